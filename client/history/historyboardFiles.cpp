// The history board's record files, printing and the teacher's comment upload.
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "client/history/historyboardF.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/fileDialog.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/printer.h"

namespace history {

namespace {

// Writes Bytes as the whole of FileName: beside it first, then renamed over it once complete,
// so that a failed write leaves the old file. Reason says why it failed.
bool WriteWhole(const QString& FileName, const QByteArray& Bytes, QString& Reason)
{
    QSaveFile file(FileName);
    // Unbuffered, so that a short write shows here and not as a silently short file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Reason = file.errorString();
        return false;
    }
    for (qsizetype done = 0; done < Bytes.size();) {
        const qint64 n = file.write(Bytes.constData() + done, Bytes.size() - done);
        if (n <= 0) {
            Reason = file.errorString();
            file.cancelWriting();
            return false;
        }
        done += qsizetype(n);
    }
    if (!file.commit()) {
        Reason = file.errorString();
        return false;
    }
    return true;
}

// The SGF bytes of a record, as its SGF writer makes them; empty for an empty main line.
QByteArray SgfBytes(go::TAliasQipu& Record)
{
    QTemporaryFile scratch;
    if (!scratch.open())
        throw EWriteError(QStringLiteral("no scratch file for the SGF text: ") +
                          scratch.errorString());
    scratch.close();
    Record.SaveToSgfFile(scratch.fileName());
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return {};
    return written.readAll();
}

} // namespace

// ----- save

void ThistoryboardFrame::SaveRecordFile()
{
    if (!xBoard)
        return;
    QString name;
    if (!ExecuteSaveDialog(QStringLiteral("SGF棋谱|*.SGF|CTN棋谱|*.CTN"), QStringLiteral("SGF"),
                           name))
        return;
    SaveRecordFileNamed(name);
}

void ThistoryboardFrame::SaveRecordFileNamed(const QString& FileName)
{
    if (!xBoard || !selfPu)
        return;
    const QString ext = QFileInfo(FileName).suffix().toUpper();
    const bool sgf = ext == u"SGF";
    if (!sgf && ext != u"CTN") {
        ShowMessage(QStringLiteral("未定义的文件扩展名，保存失败！"));
        return;
    }
    if (QFileInfo::exists(FileName) &&
        MessageDlg(QStringLiteral("警告：棋谱文件") + FileName +
                       QStringLiteral("已存在，是否覆盖？"),
                   TMsgButtons::YesNo, QStringLiteral("警告")) != mrYes)
        return;
    // The header goes into the record only once the save goes ahead.
    selfPu->MatchLocation = QStringLiteral("Qelvar");
    selfPu->CommentBy.clear();
    selfPu->CopyRight = QStringLiteral("Dravik围棋");
    QString reason;
    try {
        QByteArray bytes;
        if (sgf) {
            bytes = SgfBytes(*selfPu);
        } else {
            TMemoryStream stream;
            selfPu->SaveToStream(stream);
            bytes = stream.Bytes();
        }
        // An empty main line writes no SGF file, as the record's writer does.
        if (!bytes.isEmpty() && !WriteWhole(FileName, bytes, reason)) {
            ShowMessage(QStringLiteral("棋谱保存失败！") + reason);
            return;
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("棋谱保存失败！") + QString::fromUtf8(e.what()));
        return;
    }
    ShowMessage(sgf ? QStringLiteral("棋谱保存成功！注意：SGF格式棋谱只保存主谱部分！")
                    : QStringLiteral("棋谱保存成功！"));
}

// ----- printing

void ThistoryboardFrame::ShowPrintPanel()
{
    printLayout->show();
    printLayout->raise();
}

QString ThistoryboardFrame::PrintText() const
{
    const QString layout = RadioButton1->isChecked()   ? QStringLiteral("-1")
                           : RadioButton2->isChecked() ? QStringLiteral("0")
                                                       : QStringLiteral("1");
    QString steps = QStringLiteral("-1");
    const int k = ComboBox2->currentIndex();
    if (CheckBox1->isChecked() && k >= 0 && k <= 4)
        steps = QString::number(50 * (k + 1));
    const QStringList fields = {layout,
                                steps,
                                CheckBox3->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                                selfPu->BPlayer,
                                selfPu->WPlayer,
                                QString::number(selfPu->GetTotalSteps()),
                                selfPu->MatchName,
                                selfPu->MatchTime,
                                selfPu->MatchResult};
    return fields.join(u'`') + u'`';
}

void ThistoryboardFrame::StartPrint()
{
    printLayout->hide();
    if (!xBoard || !selfPu || selfPu->GetTotalSteps() == 0)
        return;
    Printer().SetOrientation(TPrinterOrientation::poLandscape);
    xBoard->printout(PrintText());
}

// ----- the upload

void ThistoryboardFrame::UploadComment()
{
    if (!xBoard || !selfPu)
        return;
    const auto refuse = [](const QString& Text) { MessageDlg(Text); };
    if (selfroleid == 0)
        return refuse(QStringLiteral("只有老师可上传棋谱评论！"));
    if (qipuid.isEmpty())
        return refuse(QStringLiteral("非平台对局无法上传评论！"));
    if (selfUsername.isEmpty())
        return refuse(QStringLiteral("请登陆后再上传棋谱！"));
    if (!canShangchuan)
        return refuse(QStringLiteral("请不要频繁上传评论棋谱！"));
    if (selfPu->GetTotalSteps() == 0)
        return refuse(QStringLiteral("棋谱内容为空，上传失败！"));
    if (MessageDlg(QStringLiteral("上传棋谱评论，如评论已存在，本操作将覆盖旧的评论。是否继续？"),
                   TMsgButtons::YesNo, QStringLiteral("提示")) != mrYes)
        return;
    // The record file is made in memory; the page reads it as the file "tmp.tmp".
    TMemoryStream record;
    selfPu->SaveToStream(record);
    const THttpReply reply = HttpPostMultipart(
        UploadUrl, {{QStringLiteral("teacher"), selfUsername}, {QStringLiteral("gameno"), qipuid}},
        {{QStringLiteral("content"), QStringLiteral("tmp.tmp"), record.Bytes(),
          QStringLiteral("application/octet-stream")}},
        UploadConnectTimeout, UploadReadTimeout);
    // Success only for a page that took the record: status 200 and no "fail".
    if (!reply.Ok || reply.Status != 200 || reply.Body.trimmed() == "fail") {
        MessageDlg(QStringLiteral("你的网络连接中断，上传失败！请连通网络后再次上传！"));
        return;
    }
    shangchuanCount = UploadPauseSeconds;
    canShangchuan = false;
    Timer1.Start();
    MessageDlg(QStringLiteral("对局评论上传成功！"));
}

void ThistoryboardFrame::UploadPauseTick()
{
    if (--shangchuanCount > 0)
        return;
    shangchuanCount = UploadPauseSeconds;
    canShangchuan = true;
    Timer1.Stop();
}

} // namespace history
