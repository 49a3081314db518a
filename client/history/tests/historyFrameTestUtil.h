#pragma once
// The history frame of the tests: alone in a program folder of its own, with the message,
// file-dialog, print-dialog and sound recorders, hand-driven timers, and a host that records
// the frame's words and answers "pos" at once. Menus the frame opens are recorded, not shown.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "client/history/historyboardF.h"
#include "go/record/qipuText.h"
#include "go/record/stepNode.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/fileDialog.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/printer.h"

namespace history_test {

// A move text of colour 1 (black) or 2 (white) at the 1-based point.
inline QString Mv(int Colour, int Column, int Row)
{
    return QString(Colour == 1 ? "B[" : "W[") + go::GetCorLetter(uint8_t(Column)) +
           go::GetCorLetter(uint8_t(Row)) + "]";
}

// Count moves that take nothing, alternating from black, as record text.
inline QString Moves(int Count, int From = 0)
{
    QString text;
    for (int k = From; k < From + Count; ++k)
        text += Mv(k % 2 == 0 ? 1 : 2, k % 19 + 1, 2 * (k / 19) + 1) + u';';
    return text;
}

// Three main-line moves and a variation of two moves branching from move 2.
inline const QString ThreeAndTwo = QStringLiteral("B[DD];W[PP]<V B[QQ];W[QR];/V>;B[DP];");

// The frame with its menus recorded.
class TTestFrame : public history::ThistoryboardFrame {
public:
    using ThistoryboardFrame::SendOut;
    using ThistoryboardFrame::ThistoryboardFrame;
    QStringList Popups; // the first item of each menu opened

protected:
    void ShowPopup(QMenu& Menu) override
    {
        Popups << (Menu.actions().isEmpty() ? QString() : Menu.actions().constFirst()->text());
    }
};

class HistoryFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(Folder.path());
        SetSoundRecorder(&Sounds);
        SetFileDialogService(&Dialogs);
        Messages()->Clear();
        Messages()->DefaultAnswer = mrNone;
        MakeFrame();
    }
    void TearDown() override
    {
        Frame.reset();
        SetFileDialogService(nullptr);
        SetSoundRecorder(nullptr);
        SetProgramFolder(QString());
        Messages()->Clear();
    }

    void MakeFrame()
    {
        Frame = std::make_unique<TTestFrame>();
        Frame->resize(1000, 700);
        Frame->Timer2.SetManual();
        Frame->Timer1.SetManual();
        Frame->OnSendOut = [this](QString& Word) {
            Words << Word;
            if (Word == u"pos")
                Frame->SetFormPos(FormX, FormY);
        };
        Frame->InitBoard();
    }

    // The host's order for a game: user, look, game data, size, record.
    void Open(const QString& Record, int Role = 1, const QString& Info = DefaultInfo, int Size = 19)
    {
        Frame->SetUserInfo(Role, QStringLiteral("teacher1"));
        Frame->ChangeQipan(QStringLiteral("11"));
        Frame->SetQipuInfo(Info);
        Frame->SetBoardSize(Size);
        Frame->SetQipu(Record);
    }

    static TMessageRecorder* Messages() { return MessageRecorder(); }
    QStringList Texts() const { return MessageRecorder()->Texts(); }
    go::TStepNode* Current() const { return Frame->selfPu->GetCurrentStep(); }
    TSelfListItem_qipu* Selected() const
    {
        return static_cast<TSelfListItem_qipu*>(Frame->t1->Selected);
    }
    // The top-level rows of the move list, in order.
    QList<TSelfListItem_qipu*> TopRows() const
    {
        QList<TSelfListItem_qipu*> rows;
        for (int32_t i = 0; i < Frame->t1->Count(); ++i) {
            auto* r = static_cast<TSelfListItem_qipu*>(Frame->t1->Items(i));
            if (!r->parent)
                rows << r;
        }
        return rows;
    }
    // A click on a row as the list delivers it: selected first, then its release.
    void ClickRow(TSelfListItem_qipu* Row, Qt::MouseButton Button = Qt::LeftButton)
    {
        Frame->t1->Selected = Row;
        Frame->RowMouseUp(Row, Button);
    }
    // The board's word for a click on an empty point.
    void ClickPoint(const QString& Point)
    {
        QString word = QStringLiteral("STEP ") + Point;
        Frame->msgfromboard(word);
    }
    // An empty file under the program folder.
    void Touch(const QString& Relative)
    {
        QDir(Folder.path()).mkpath(QFileInfo(Relative).path());
        QFile f(Folder.filePath(Relative));
        (void)f.open(QIODevice::WriteOnly);
    }
    // A one-coloured picture under the program folder.
    void Picture(const QString& Relative, const QColor& Colour, int Side = 16)
    {
        QDir(Folder.path()).mkpath(QFileInfo(Relative).path());
        QImage i(Side, Side, QImage::Format_ARGB32);
        i.fill(Colour);
        i.save(Folder.filePath(Relative));
    }

    static inline const QString DefaultInfo =
        QStringLiteral("1001`黑方`白方`分先:黑贴7目半`黑胜`2015-01-01`");

    QTemporaryDir Folder;
    TSoundRecorder Sounds;
    TFileDialogRecorder Dialogs;
    std::unique_ptr<TTestFrame> Frame;
    QStringList Words;
    int FormX = 0;
    int FormY = 0;
};

} // namespace history_test
