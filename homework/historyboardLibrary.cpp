// The library side of the library board editor: the chooser and the new-library panel, the
// library operations over the shared store, the problem list, loading and saving a problem,
// exporting it, the upload marks, the upload pump and deleting a problem.
#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QSaveFile>
#include <QVBoxLayout>
#include <cmath>

#include "common/selfListView.h"
#include "homework/historyboardF.h"
#include "homework/homeworkContext.h"
#include "homework/qipuUpload.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDHttpPool.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"
#include "platform/ui/fileDialog.h"
#include "platform/ui/messageBox.h"

namespace homework {

namespace historyboardLibrary {

// Each request to the shared store is answered later through handlers: an operation installs them
// with SetHandlers, usually after StartBusy, and they refill the lists and call EndBusy. Between
// request and answer the store's lists may be made again, so libraries are found again by kid and
// problems by file name instead of keeping pointers. A problem's marks are strings in the store;
// FillQuestionList turns them into row records, which the rows draw and hand on when clicked.
// Loading and exporting try memory, then the local database, then the server. The upload pump
// sends one problem at a time from a list of names, driven by Timer2.
const QString TipTitle = QStringLiteral("提示");
// The problem list's rows and the characters a library name may not hold.
constexpr float QuestionRowHeight = 25;
// The shares add up to 1. For a width of 300 the columns are 45, 45, 120 and 90 wide and start at
// 0, 45, 90 and 210.
constexpr std::array<double, 4> QuestionColumns = {0.15, 0.15, 0.40, 0.30};
// RenameALibaray tests each character by itself, so one of them anywhere in the name is enough to
// refuse it.
const QString BadNameChars = QStringLiteral("|`~&?/");
// The time-outs of the delete on the server (ms).
constexpr int32_t DeleteConnectTimeout = 5000;
constexpr int32_t DeleteReadTimeout = 15000;

// The upload and the delete both read the server's reply through this, then trim it and compare it
// with a fixed word such as "fail" or "zuoye".
QString DecodeReply(const QByteArray& Body)
{
    return AnsiToString(Body);
}

// Takes null, and counts a stream that exists but holds no byte as no data. Callers use it to
// decide whether the next source has to be asked.
bool HasData(const TCMSQuestion* Q)
{
    return Q && Q->ChessData && Q->ChessData->Size() > 0;
}

// Writes Data to FileName through a temporary file renamed into place: a failed write keeps
// any older file.
bool SaveRecordFile(const TMemoryStream& Data, const QString& FileName)
{
    // Until commit the data stands only in the temporary file, so the early returns leave FileName
    // untouched.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // write answers the number of bytes taken, or -1, so a partial write is caught here as well as
    // a failed one.
    if (file.write(Data.Bytes()) != Data.Bytes().size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace historyboardLibrary

namespace hl = historyboardLibrary;

// SaveQuestion stores -1 when no difficulty is chosen, so an index outside the names is a normal
// value and gives an empty cell.
QString DifficultyName(int32_t Index)
{
    static const QStringList names = {QStringLiteral("入门"), QStringLiteral("初级"),
                                      QStringLiteral("中级"), QStringLiteral("高级"),
                                      QStringLiteral("低段"), QStringLiteral("高段")};
    return Index >= 0 && Index < names.size() ? names[Index] : QString();
}

// The loop ends at the shorter of columns and cells, so a short list leaves its last columns
// blank.
void DrawQuestionCells(QPainter& Canvas, const QRectF& DST, const QStringList& Cells)
{
    double x = DST.left();
    for (size_t k = 0; k < hl::QuestionColumns.size() && qsizetype(k) < Cells.size(); ++k) {
        const double w = DST.width() * hl::QuestionColumns[k];
        Canvas.drawText(QRectF(x, DST.top(), w, DST.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        Cells[qsizetype(k)]);
        x += w;
    }
}

// Random is not padded. With the range 0 to 99999 that SaveQuestion uses, a name has 15 to 19
// digits, and the random part keeps apart two problems first saved within the same second.
QString NewQuestionName(const QDateTime& Now, int32_t Random)
{
    return Now.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(Random);
}

// The field names differ from the members they carry: "attr" is the file name, "qipu_type" the
// answering mark and "daan" the Jie text. The values go out as the stored strings; the record's
// bytes are not among them and are handed to Post separately.
QList<THttpFormField> UploadFormFields(const TCMSQuestion& Q, const QString& Teacher,
                                       const QString& Kid)
{
    return {{QStringLiteral("teacher"), Teacher},
            {QStringLiteral("attr"), Q.FileName},
            {QStringLiteral("qipu_type"), Q.HasYingShou},
            {QStringLiteral("difficult"), Q.Difficulty},
            {QStringLiteral("xing"), Q.Xing},
            {QStringLiteral("daan"), Q.Jie},
            {QStringLiteral("hb"), Q.BlackFirst},
            {QStringLiteral("kid"), Kid}};
}

// ----- the chooser

void ThistoryboardFrame::BuildLibraryLists()
{
    // The titles share the width equally. The school list's rows do the same with their two
    // labels, which keeps the names and the creators under their headings.
    const auto heading = [](QWidget* Page, const QStringList& Titles) {
        QWidget* row = NewBox(Page, Page->objectName() + QStringLiteral("Heading"), false, 6);
        for (const QString& t : Titles)
            BoxOf(row)->addWidget(NewText(QString(), t, row), 1);
        return row;
    };
    const auto list = [](QWidget* Page, const QString& Name) {
        auto* l = new QListWidget(Page);
        l->setObjectName(Name);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        return l;
    };
    auto* my = new QVBoxLayout(MyLibPage);
    my->setContentsMargins(2, 2, 2, 2);
    my->addWidget(heading(MyLibPage, {QStringLiteral("题库名称")}));
    MyLibListBox = list(MyLibPage, QStringLiteral("MyLibListBox"));
    my->addWidget(MyLibListBox, 1);
    auto* school = new QVBoxLayout(SchoolLibPage);
    school->setContentsMargins(2, 2, 2, 2);
    school->addWidget(
        heading(SchoolLibPage, {QStringLiteral("题库名称"), QStringLiteral("创建者")}));
    SchoolLibList = list(SchoolLibPage, QStringLiteral("SchoolLibList"));
    school->addWidget(SchoolLibList, 1);
}

// The store lives in the context's slot, so everything that uses this context shares one store.
// The address is copied only when the store is made here; one that already exists keeps its own.
TLibrarySystem& ThistoryboardFrame::Library()
{
    if (!FContext.LibrarySystemSlot) {
        FContext.LibrarySystemSlot = std::make_unique<TLibrarySystem>(FContext.DataFolder());
        FContext.LibrarySystemSlot->LibraryUrl = FContext.LibraryUrl;
    }
    return *FContext.LibrarySystemSlot;
}

// Reads the slot directly instead of calling Library(), so a mere lookup never makes a store. Null
// stands for an empty kid or no store as well, and callers take it as "gone".
TCMSLibrary* ThistoryboardFrame::LibraryOf(const QString& Kid) const
{
    const TLibrarySystem* store = FContext.LibrarySystemSlot.get();
    return store && !Kid.isEmpty() ? store->Items.Has(Kid) : nullptr;
}

TCMSLibrary* ThistoryboardFrame::OpenLibrary() const
{
    return LibraryOf(FCurrentLibID);
}

// Both steps are looked up afresh, the library by its kid and then the problem by its file name,
// so a list made again since the pick cannot leave a stale pointer.
TCMSQuestion* ThistoryboardFrame::PickedQuestion() const
{
    TCMSLibrary* lib = OpenLibrary();
    return lib && !FCurrentQuestionFile.isEmpty() ? lib->PrjContent.Has(FCurrentQuestionFile)
                                                  : nullptr;
}

// The store has one place for each event, so this replaces the handlers of the operation before.
// It has to run before the request is started, or the answer would reach the old ones. Null is
// allowed for each of them; for OnError the wrapper below tests it at the call.
void ThistoryboardFrame::SetHandlers(std::function<void(const QString&)> OnComplete,
                                     std::function<void(const QString&)> OnError,
                                     std::function<void(const QString&)> OnFinished)
{
    TLibrarySystem& store = Library();
    store.OnRequestComplete = std::move(OnComplete);
    // A request cancelled by a newer one leaves the frame as it is.
    store.OnGetDataError = [OnError = std::move(OnError)](const QString& Error) {
        if (Error != CancelledRequestText && OnError)
            OnError(Error);
    };
    store.OnTaskFinished = std::move(OnFinished);
}

// Each success needs one EndBusy on every way the operation can end, or later operations stay
// refused. Callers that have already tested FBusy pass an empty Refusal, as it would not be shown.
bool ThistoryboardFrame::StartBusy(const QString& Refusal)
{
    if (FBusy) {
        ShowPrompt(Refusal);
        return false;
    }
    FBusy = true;
    ShowBusy(true);
    return true;
}

void ThistoryboardFrame::EndBusy()
{
    FBusy = false;
    ShowBusy(false);
}

// The returned handler holds its own copy of Prompt and does not look at the error text. Cancelled
// requests do not reach it, because SetHandlers filters them out first.
std::function<void(const QString&)> ThistoryboardFrame::NetworkError(const QString& Prompt)
{
    return [this, Prompt](const QString&) {
        ShowPrompt(Prompt);
        FIsSynLibError = true;
        EndBusy();
    };
}

// Null has two meanings, busy or no such library, and only the first shows a prompt. Callers
// simply return on either.
const TCMSLibrary* ThistoryboardFrame::BusyOrMissing(const QString& Kid)
{
    if (FBusy) {
        ShowPrompt(QStringLiteral("网络正忙，请稍后..."));
        return nullptr;
    }
    return LibraryOf(Kid);
}

// The chooser comes up before the fetch starts, so it shows the rows it already has even when the
// fetch is refused as busy.
void ThistoryboardFrame::Image42Click()
{
    OpenPrjPanel->show();
    OpenPrjPanel->raise();
    SynLibFromNetwork();
}

void ThistoryboardFrame::SynLibFromNetwork()
{
    // This test stands before StartBusy, so leaving here does not leave the busy flag set.
    if (UserAccount.isEmpty()) {
        ShowPrompt(QStringLiteral("Logic Error @SynLibFromNetwork in historyboardF"));
        return;
    }
    if (!StartBusy(QStringLiteral("网络正忙，请稍后再试")))
        return;
    // A word other than "OK" leaves the lists as they were; the busy state ends either way.
    SetHandlers(
        [this](const QString& Word) {
            if (Word == u"OK")
                FillLibraryLists();
            EndBusy();
        },
        [this](const QString&) {
            // The busy flag stays set while this question is open and is let go only after the
            // answer, so an operation that tests it cannot start in between.
            if (MessageDlg(QStringLiteral("网络错误导致同步题库列表失败，是否加载本地？"),
                           TMsgButtons::YesNo) == mrYes) {
                Library().LoadLibListFromDatabase();
                FillLibraryLists();
            }
            FIsSynLibError = true;
            EndBusy();
        });
    Library().GetLibraryList(UserAccount);
}

void ThistoryboardFrame::AddLibraryRow(QListWidget* List, const TCMSLibrary& Lib, bool Own)
{
    auto* item = new QListWidgetItem(List);
    item->setData(Qt::UserRole, Lib.ID);
    QWidget* row = NewBox(nullptr, QStringLiteral("libraryRow"), false, 6);
    BoxOf(row)->setContentsMargins(4, 1, 4, 1);
    BoxOf(row)->addWidget(NewText(QStringLiteral("NameLabel"), Lib.Name, row), 1);
    if (Own) {
        // The buttons' handlers live as long as the row and may outlive Lib, so they keep a copy
        // of the kid and look the library up when clicked.
        const QString kid = Lib.ID;
        QPushButton* del = NewPushButton(QStringLiteral("DelButton"), QStringLiteral("删除"), row);
        del->setStyleSheet(QStringLiteral("color: red;"));
        QPushButton* rename =
            NewPushButton(QStringLiteral("RenameLibBtn"), QStringLiteral("重命名"), row);
        rename->setStyleSheet(QStringLiteral("color: blue;"));
        BoxOf(row)->addWidget(del);
        BoxOf(row)->addWidget(rename);
        connect(del, &QPushButton::clicked, this, [this, kid] { DelButtonClick(kid); });
        connect(rename, &QPushButton::clicked, this, [this, kid] { RenameALibaray(kid); });
    } else {
        BoxOf(row)->addWidget(NewText(QStringLiteral("AliasLabel"), Lib.AliasName, row), 1);
    }
    // The item has no text of its own to size it, so its height comes from the row widget, with 28
    // pixels as the least.
    item->setSizeHint(QSize(0, std::max(28, row->sizeHint().height())));
    List->setItemWidget(item, row);
}

// Each library gets a row in the school list, and the teacher's own get a second one, with
// buttons, in the other list. Clearing drops the chooser's selection, so ChosenLibrary answers
// null until a row is picked again. FCurrentLib is looked up last because the store's libraries
// may be new objects.
void ThistoryboardFrame::FillLibraryLists()
{
    MyLibListBox->clear();
    SchoolLibList->clear();
    for (const auto& lib : Library().Items) {
        AddLibraryRow(SchoolLibList, *lib, false);
        if (lib->UserName == UserAccount)
            AddLibraryRow(MyLibListBox, *lib, true);
    }
    FCurrentLib = OpenLibrary();
}

// Changes only the label texts, so the selection survives a rename, which FillLibraryLists would
// lose. A row whose library is gone keeps its old text.
void ThistoryboardFrame::RepaintLibLists()
{
    for (QListWidget* list : {MyLibListBox, SchoolLibList}) {
        for (int k = 0; k < list->count(); ++k) {
            QListWidgetItem* item = list->item(k);
            const TCMSLibrary* lib = LibraryOf(item->data(Qt::UserRole).toString());
            auto* name =
                list->itemWidget(item)
                    ? list->itemWidget(item)->findChild<QLabel*>(QStringLiteral("NameLabel"))
                    : nullptr;
            if (lib && name)
                name->setText(lib->Name);
        }
        list->viewport()->update();
    }
}

// Tab 1 is the school list; any other index falls back to the teacher's own list.
TCMSLibrary* ThistoryboardFrame::ChosenLibrary() const
{
    const QListWidget* list = TabControl1->currentIndex() == 1 ? SchoolLibList : MyLibListBox;
    const QListWidgetItem* item = list->currentItem();
    return item ? LibraryOf(item->data(Qt::UserRole).toString()) : nullptr;
}

void ThistoryboardFrame::CreateALibraray()
{
    const QString name = Edit2->text().trimmed();
    if (name.isEmpty()) {
        MessageDlg(QStringLiteral("请输入棋谱库名称！"), TMsgButtons::OK,
                   QStringLiteral("工具提示"));
        return;
    }
    if (!StartBusy(QStringLiteral("网络正忙，请稍后再试")))
        return;
    SetHandlers(
        [this](const QString& Word) {
            if (Word == u"OK") {
                FillLibraryLists();
                NewPrjPanel->hide();
                ShowPrompt(QStringLiteral("创建成功"));
                // The busy state must end before Image42Click, because that starts a fetch of its
                // own and StartBusy would refuse it.
                EndBusy();
                RepaintLibLists();
                Image42Click();
                return;
            }
            // The store's word "FAIL_CREATE" stands for a name that is already taken; any other
            // word gets the general data error. The new-library panel stays open in both cases, so
            // the name can be changed.
            ShowPrompt(Word == u"FAIL_CREATE" ? QStringLiteral("发现重复的库名，请不要重复创建")
                                              : QStringLiteral("获取数据错误,请关闭后再打开试下"));
            EndBusy();
            RepaintLibLists();
        },
        NetworkError(QStringLiteral("网络错误，请检查网络...")));
    Library().CreateALibrary(name, UserAccount);
}

void ThistoryboardFrame::RenameALibaray(const QString& Kid)
{
    const TCMSLibrary* lib = BusyOrMissing(Kid);
    if (!lib)
        return;
    const QString name =
        InputBox(QStringLiteral("重命名习题库"), QStringLiteral("请输入新名称"), QString());
    // An empty name is refused with the same prompt as one that holds a forbidden character.
    bool bad = name.isEmpty();
    for (const QChar c : hl::BadNameChars)
        bad = bad || name.contains(c);
    if (bad) {
        ShowPrompt(QStringLiteral("请输入完整的用户名，不可以包含|·~&?/等符号"));
        return;
    }
    StartBusy(QString());
    SetHandlers(
        [this](const QString& Word) {
            // The word is compared in the store's own spelling; correcting it only here would turn
            // each success into the error prompt. Success shows no prompt: the new name appears
            // through RepaintLibLists.
            if (Word != u"MODIFYNAME_SUCESS")
                ShowPrompt(QStringLiteral("获取数据错误,请关闭后再打开试下"));
            EndBusy();
            RepaintLibLists();
        },
        NetworkError(QStringLiteral("网络错误，未能完成本次操作")));
    Library().ModifyANameOfALibrary(name, lib->ID, UserAccount);
}

void ThistoryboardFrame::DelButtonClick(const QString& Kid)
{
    const TCMSLibrary* lib = BusyOrMissing(Kid);
    if (!lib)
        return;
    StartBusy(QString());
    SetHandlers(
        [this](const QString& Word) {
            if (Word == u"DEL_SUCESS") {
                FillLibraryLists();
                // With no current row in either list, ChosenLibrary answers null until the teacher
                // picks a library again.
                MyLibListBox->setCurrentItem(nullptr);
                SchoolLibList->setCurrentItem(nullptr);
                FCurrentLib = nullptr;
                FCurrentLibID.clear();
                ShowPrompt(QStringLiteral("删除成功"));
            } else {
                ShowPrompt(QStringLiteral("删除失败"));
            }
            EndBusy();
            RepaintLibLists();
        },
        NetworkError(QStringLiteral("网络错误，未能完成删除操作...")));
    Library().DeleteALibaray(UserAccount, lib->ID);
}

void ThistoryboardFrame::SynPrjContent()
{
    if (FBusy) {
        ShowPrompt(QStringLiteral("网络正忙，请稍后再试..."));
        return;
    }
    TCMSLibrary* lib = ChosenLibrary();
    if (!lib) {
        ShowPrompt(QStringLiteral("当前未选择任何习题库"));
        return;
    }
    // Name, pointer and kid are set before the request starts, because the finishing handler reads
    // the name and finds the library again by the kid.
    CurrentLibName = lib->Name.trimmed();
    FCurrentLib = lib;
    FCurrentLibID = lib->ID;
    StartBusy(QString());
    // Only the end of the whole task is handled. The words and errors of single requests are
    // dropped, so the chooser closes and the busy state ends once, when the task is finished.
    SetHandlers(nullptr, nullptr, [this](const QString&) {
        if (!CurrentLibName.isEmpty())
            ShowLibraryHeader();
        Button50Click();
        OpenPrjPanel->hide();
        EndBusy();
    });
    Library().GetAllChessDataOfALibrary(FCurrentLibID, UserAccount);
}

// ----- the problem list

void ThistoryboardFrame::ShowLibraryHeader()
{
    const TCMSLibrary* lib = OpenLibrary();
    // Another owner's library can be opened and read, but its marking, uploading and deleting
    // buttons stay hidden. No open library counts as not own.
    const bool own = lib && lib->UserName == UserAccount;
    for (QWidget* b : {Button9, Button10, Button8})
        b->setHidden(!own);
    Text6->setText(QStringLiteral("当前习题库: [ ") + CurrentLibName + QStringLiteral(" ]"));
    FillQuestionList();
}

void ThistoryboardFrame::FillQuestionList()
{
    if (!QipuListView)
        return;
    // The selection is kept by row number, not by problem. If row 3 is selected and its problem
    // deleted, the problem that was fourth becomes row 3 and is selected. The number is read here
    // because the records are freed below.
    int32_t keep = -1;
    if (const TCustomSelfListItem* selected = QipuListView->Selected)
        if (const auto* rec = static_cast<const TQipuRecord*>(selected->Data()))
            keep = rec->id;
    // The rows go before the records: each row holds a plain pointer to its record in QipuRecords.
    QipuListView->ClearAll();
    AllItemList.clear();
    QipuRecords.clear();
    FCurrentLib = OpenLibrary();
    if (FCurrentLib) {
        const float width = QuestionRowWidth();
        int32_t i = 1;
        for (const auto& q : FCurrentLib->PrjContent) {
            // A mark that is not a whole number ends the list at its problem.
            bool ok[4] = {};
            auto rec = std::make_unique<TQipuRecord>();
            rec->difficult = q->Difficulty.toInt(&ok[0]);
            // "0" means waiting for upload. toInt also gives 0 for text that is no number, but
            // such a problem does not get past the ok test below.
            rec->modified = q->NeedUpLoad.toInt(&ok[1]) == 0;
            rec->xiugai = q->Changed.toInt(&ok[2]);
            rec->NeedYingshou = q->HasYingShou.toInt(&ok[3]) == 0;
            // If the second of three problems has an empty difficulty, only the first gets a row.
            // The number is given after this test, so the rows count on without gaps.
            if (!(ok[0] && ok[1] && ok[2] && ok[3]))
                break;
            rec->id = i++;
            rec->attfile = q->FileName.trimmed();
            rec->BlackFirst = q->BlackFirst;
            auto row = std::make_unique<TSelfListItem>();
            row->SetFWidth(width);
            row->SetFHeight(hl::QuestionRowHeight);
            row->SetData(rec.get());
            row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                     float&) { DrawQuestionRow(Sender, Canvas, DST); };
            row->OnMouseUp = [this](TListObject* Sender, TMouseButton Button, TShiftState, float,
                                    float) { QuestionRowMouseUp(Sender, Button); };
            TSelfListItem* added = QipuListView->Add(std::move(row));
            if (rec->id == keep)
                QipuListView->Selected = added;
            AllItemList << rec->attfile;
            // Moving the unique_ptr does not move the record itself, so the pointer given to the
            // row stays good until QipuRecords is cleared.
            QipuRecords.push_back(std::move(rec));
        }
    }
    QipuListView->Repaint();
}

float ThistoryboardFrame::QuestionRowWidth() const
{
    // A panel 300 wide gives rows of 286. One of 50 would give 36, so the floor of 60 applies; it
    // also covers a panel that has no real width yet.
    return float(std::max(secondLayout->width() - 14, 60));
}

void ThistoryboardFrame::SizeQuestionRows()
{
    if (!QipuListView)
        return;
    const float width = QuestionRowWidth();
    for (int32_t i = 0; i < QipuListView->Count(); ++i)
        QipuListView->Items(i)->SetFWidth(width);
    QipuListView->Repaint();
}

void ThistoryboardFrame::DrawQuestionRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    auto* row = dynamic_cast<TCustomSelfListItem*>(Sender);
    const auto* rec = row ? static_cast<const TQipuRecord*>(row->Data()) : nullptr;
    if (!rec)
        return;
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(15);
    Canvas.setFont(font);
    QColor text = QColor::fromRgba(0xFF3333CC);
    QColor back;
    // The background is settled in steps, each overriding the one before: pointer or stripe, then
    // mark, then selection. Row 2 gives (2 - 1) % 2 = 1 and is grey, row 1 is white.
    if (row == QipuListView->MouseInItem)
        back = QColor::fromRgba(0xFFF0F8FF);
    else
        back = (rec->id - 1) % 2 == 1 ? QColor::fromRgba(0xFFE6E6E6) : QColor(Qt::white);
    // The upload mark wins over a Changed value other than -1. The selection below replaces only
    // the background, so a selected row still shows its mark in the text colour.
    if (rec->modified) {
        back = QColor::fromRgba(0xFFFF0000);
        text = QColor::fromRgba(0xFFFFFF00);
    } else if (rec->xiugai != -1) {
        back = Qt::black;
        text = Qt::white;
    }
    if (row == QipuListView->Selected)
        back = QColor::fromRgba(0xFFEFAB28);
    Canvas.fillRect(DST, back);
    Canvas.setPen(text);
    const QStringList cells = {QString::number(rec->id), DifficultyName(rec->difficult),
                               rec->NeedYingshou ? QStringLiteral("自动应手")
                                                 : QStringLiteral("不自动应手"),
                               rec->modified ? QStringLiteral("需上传") : QStringLiteral("已上传")};
    DrawQuestionCells(Canvas, DST, cells);
}

void ThistoryboardFrame::QuestionRowMouseUp(TListObject* Sender, Qt::MouseButton Button)
{
    const auto* row = dynamic_cast<TCustomSelfListItem*>(Sender);
    const auto* rec = row ? static_cast<const TQipuRecord*>(row->Data()) : nullptr;
    if (!rec)
        return;
    // The values are copied out of the record because refilling the list frees it, and the code
    // below must not depend on it after the board is cleared.
    const QString file = rec->attfile;
    // A right click only picks the problem for the menu; the board and its current problem stay as
    // they are.
    if (Button == Qt::RightButton) {
        FCurrentQuestionFile = file;
        FCurrentQuestion = PickedQuestion();
        ShowPopup(*PopupMenu4);
        return;
    }
    if (CurrentLibName.isEmpty())
        return;
    const int32_t difficult = rec->difficult;
    const bool answers = rec->NeedYingshou;
    const bool black = rec->BlackFirst == u"0";
    // The board is cleared first (and the row's list with it may be filled again later).
    CurrentQuestionName.clear();
    ClearFrame();
    // A difficulty outside the box's entries, such as the -1 of a problem saved without one,
    // leaves the box without a choice.
    ComboBox3->setCurrentIndex(difficult >= 0 && difficult < ComboBox3->count() ? difficult : -1);
    (answers ? RadioButton1 : RadioButton2)->setChecked(true);
    (black ? RadioButton5 : RadioButton6)->setChecked(true);
    if (TCMSLibrary* lib = OpenLibrary())
        DoLoadChessDataLogic(lib->PrjContent.Has(file));
}

void ThistoryboardFrame::DoLoadChessDataLogic(TCMSQuestion* Q)
{
    if (!Q)
        return;
    const QString file = Q->FileName;
    // Set before any data has arrived, so a save from here on goes to this problem rather than to
    // a new one.
    CurrentQuestionName = file;
    const QString kid = FCurrentLibID;
    // Used when the server's answer comes in later: the problem is found again by kid and file
    // name, and nothing happens if it has been removed meanwhile.
    const auto putWhenListed = [this, kid, file] {
        TCMSLibrary* lib = LibraryOf(kid);
        if (TCMSQuestion* q = lib ? lib->PrjContent.Has(file) : nullptr; hl::HasData(q))
            PutOnBoard(*q);
    };
    // Such a problem goes to the server even when memory already holds a record for it.
    // SaveQuestion clears the mark, after which the local copy counts again.
    if (Q->NeedUpdate) {
        GetCurrentChessData(file, [this, putWhenListed](const QString& Word) {
            if (Word == u"NETERROR")
                ShowPrompt(QStringLiteral("网络错误，请检查网络"));
            else if (Word == u"DATAERROR")
                ShowPrompt(QStringLiteral("数据为空，可能是他人上传了空棋谱"));
            else
                putWhenListed();
        });
        return;
    }
    // The database read puts its result into the listed problem, so the data is tested a second
    // time before the server is asked.
    if (!hl::HasData(Q))
        Library().LoadChessDataFromDatabase(kid, file);
    if (hl::HasData(Q)) {
        PutOnBoard(*Q);
        return;
    }
    GetCurrentChessData(file, [this, putWhenListed](const QString& Word) {
        if (Word == u"NETERROR")
            ShowPrompt(QStringLiteral("网络错误，请检查网络"));
        else if (Word == u"DATAERROR")
            ShowPrompt(QStringLiteral("数据错误，可能此题内是空棋谱"));
        else
            putWhenListed();
    });
}

void ThistoryboardFrame::PutOnBoard(TCMSQuestion& Q)
{
    if (!xBoard || !selfPu || !Q.ChessData)
        return;
    TMemoryStream& stored = *Q.ChessData;
    // A stored record that does not read leaves the board as it was.
    try {
        // A trial read into a throwaway record, made before the board is cleared. It moves the
        // stream's position, which is why the real read below sets it back to 0.
        stored.SetPosition(0);
        NewRecord()->LoadFromStream(stored);
    } catch (const std::exception&) {
        Inform(QStringLiteral("不能识别的文件格式!"));
        return;
    }
    // A cleared board counts as a new problem, so the name is put back after ClearFrame; without
    // it the next save would make a second problem instead of updating this one.
    const QString name = CurrentQuestionName;
    ClearFrame();
    CurrentQuestionName = name;
    try {
        stored.SetPosition(0);
        selfPu->LoadFromStream(stored);
    } catch (const std::exception&) {
        Inform(QStringLiteral("不能识别的文件格式!"));
    }
    // A record without a size, read as 0, is shown on a 19 line board.
    xBoard->SetBoardsize(selfPu->BoardSize != 0 ? selfPu->BoardSize : 19);
    selfPu->SwitchToMain();
    xBoard->GotoStep(go::rcFirst);
}

void ThistoryboardFrame::GetCurrentChessData(const QString& File,
                                             std::function<void(const QString&)> Then)
{
    const TCMSLibrary* lib = OpenLibrary();
    // For a problem that is not listed nothing is sent, and Then is not called at all.
    if (!lib || !lib->PrjContent.Has(File))
        return;
    const QString kid = lib->ID;
    SetHandlers(
        [this, kid, File, Then](const QString& Word) {
            if (Word == u"OK") {
                Then(Word);
                return;
            }
            // A word other than "OK" still counts as success when memory now holds a record for
            // the problem; "DATAERROR" is left for the case where there is none.
            const TCMSLibrary* now = LibraryOf(kid);
            Then(hl::HasData(now ? now->PrjContent.Has(File) : nullptr)
                     ? QStringLiteral("OK")
                     : QStringLiteral("DATAERROR"));
        },
        [this, Then](const QString&) {
            EndBusy();
            Then(QStringLiteral("NETERROR"));
        });
    // The request names the library's owner, not the signed-in account, since the open library may
    // belong to another teacher.
    Library().GetChessManual(kid, lib->Name, File, lib->UserName);
}

// ----- saving, marks, deleting

void ThistoryboardFrame::SaveQuestion()
{
    // A board without a single move is not saved, and no prompt is shown.
    if (!selfPu || selfPu->GetTotalSteps() < 1)
        return;
    if (CurrentLibName.isEmpty()) {
        MessageDlg(QStringLiteral("请选择一个棋谱库，或新建棋谱库"), TMsgButtons::OK, hl::TipTitle);
        return;
    }
    // A problem already named is saved over under the same name; only an unnamed board gets a new
    // one.
    const QString name =
        !CurrentQuestionName.isEmpty()
            ? CurrentQuestionName
            : NewQuestionName(QDateTime::currentDateTime(), FContext.RandomBetween(0, 99999));
    // Only the teacher's own libraries take problems; another owner's changes nothing.
    TCMSLibrary* lib = OpenLibrary();
    if (!lib || lib->UserName != UserAccount)
        return;
    TCMSQuestion* q = lib->PrjContent.AddItem(name);
    q->Xing = selfPu->GetXing();
    q->Jie = selfPu->GetJie();
    if (!q->ChessData)
        q->ChessData = std::make_unique<TMemoryStream>();
    // A stream in use from an earlier save is emptied first, or a shorter record would keep the
    // tail of the longer one.
    q->ChessData->Clear();
    selfPu->SaveToStream(*q->ChessData);
    ContentModified = true;
    q->HasYingShou = RadioButton1->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    // A save marks the problem for upload again. With Changed at -1, the upload mark alone colours
    // its row.
    q->NeedUpLoad = QStringLiteral("0");
    q->Changed = QStringLiteral("-1");
    // An empty version becomes "1" and "4" becomes "5"; text that is no number counts as 0 and
    // gives "1".
    q->Version =
        q->Version.isEmpty() ? QStringLiteral("1") : QString::number(q->Version.toInt() + 1);
    q->Difficulty = QString::number(ComboBox3->currentIndex());
    // With neither button checked the problem keeps the value it had.
    if (RadioButton5->isChecked())
        q->BlackFirst = QStringLiteral("0");
    else if (RadioButton6->isChecked())
        q->BlackFirst = QStringLiteral("1");
    // A saved problem is the library's own again, not one waiting for the server's copy.
    q->NeedUpdate = false;
    FillQuestionList();
    CurrentQuestionName = name;
    // The second write runs only if the first succeeded, and the prompt needs both. A failure does
    // not undo the change in memory, so the list already shows the saved state.
    const bool saved = Library().UpdateAPrjItemToDatabase(lib, q) &&
                       Library().InsertOrUpdateAQuestionIntoDatabase(lib->ID, name);
    ShowPrompt(saved ? QStringLiteral("保存成功！") : QStringLiteral("保存失败！"));
}

// The database goes first: if it refuses, nothing in memory, the list or the board has changed,
// and false tells the caller so.
bool ThistoryboardFrame::RemoveQuestion(TCMSLibrary& Lib, const QString& File)
{
    if (!Library().RemoveAQuestionFromDatabase(Lib.Name, Lib.ID, File))
        return false;
    Library().DeleteAQuestion(Lib.ID, File);
    if (FCurrentQuestionFile == File) {
        FCurrentQuestionFile.clear();
        FCurrentQuestion = nullptr;
    }
    ClearFrame();
    CurrentQuestionName.clear();
    FillQuestionList();
    return true;
}

void ThistoryboardFrame::DeleteCurrentQuestion()
{
    TCMSLibrary* lib = OpenLibrary();
    if (FBusy || !lib || lib->PrjContent.Count() == 0 || UserAccount.isEmpty())
        return;
    // The problem deleted is the one on the board, not the one picked with a right click.
    TCMSQuestion* q = lib->PrjContent.Has(CurrentQuestionName);
    if (!q)
        return;
    // A copy, because the problem and its own FileName go away while RemoveQuestion still needs
    // the name.
    const QString file = q->FileName;
    // Never uploaded since its last change: the server holds nothing of it to delete.
    if (q->NeedUpLoad == u"0") {
        RemoveQuestion(*lib, file);
        return;
    }
    FCurrentQuestion = q;
    FCurrentQuestionFile = file;
    if (MessageDlg(QStringLiteral("删除选定棋谱，该操作不可逆转，是否继续？"), TMsgButtons::YesNo,
                   hl::TipTitle) != mrYes) {
        FillQuestionList();
        return;
    }
    const QString kid = lib->ID;
    FBusy = true;
    ShowBusy(true);
    // An earlier worker is handed to the event loop for deletion rather than destroyed on the
    // spot, so it is not pulled away while still handling its own events.
    if (FDeleteWorker)
        FDeleteWorker.release()->deleteLater();
    FDeleteWorker = std::make_unique<TDHttpWorker>();
    FDeleteWorker->ConnectionTimeout = hl::DeleteConnectTimeout;
    FDeleteWorker->ResponseTimeout = hl::DeleteReadTimeout;
    FDeleteWorker->OnRequestCompleted = [this, kid, file](int32_t, const QByteArray& Body) {
        DeleteReplied(kid, file, true, hl::DecodeReply(Body));
    };
    FDeleteWorker->OnRequestError = [this, kid, file](const QString&) {
        DeleteReplied(kid, file, false, QString());
    };
    // Both values go in with one arg call. Encoded text can hold signs such as "%2F", and in a
    // second call its "%2" would be taken for the place of the second value.
    FDeleteWorker->Get(Library().LibraryUrl +
                       QStringLiteral("/wxqipuku/chuti_deleteqipu.php?a=%1&b=%2")
                           .arg(EncodeQueryValue(UserAccount), EncodeQueryValue(file)));
}

void ThistoryboardFrame::DeleteReplied(const QString& Kid, const QString& File, bool Ok,
                                       const QString& Reply)
{
    // The busy state ends before any message box, so each way out of this method leaves the editor
    // usable.
    EndBusy();
    const QString failed = QStringLiteral("指定棋谱删除失败！请检查该棋谱是否有其他应用程序打开！");
    if (!Ok) {
        MessageDlg(failed, TMsgButtons::OK, hl::TipTitle);
        return;
    }
    // "zuoye" is the server's refusal for a problem already set as homework, and the local copy
    // then stays too. Any other reply goes on to the local removal.
    if (Reply.trimmed() == u"zuoye") {
        MessageDlg(QStringLiteral("该题目已经布置成作业，您将无法删除，请尝试其他操作！"),
                   TMsgButtons::OK, PlatformTitle);
        return;
    }
    TCMSLibrary* lib = LibraryOf(Kid);
    if (!lib || !lib->PrjContent.Has(File) || !RemoveQuestion(*lib, File))
        MessageDlg(failed, TMsgButtons::OK, hl::TipTitle);
}

void ThistoryboardFrame::MarkAllForUpload()
{
    TCMSLibrary* lib = OpenLibrary();
    if (!lib || lib->PrjContent.Count() == 0)
        return;
    if (MessageDlg(QStringLiteral("标记所有棋谱为需要上传，是否继续？"), TMsgButtons::YesNo,
                   hl::TipTitle) != mrYes)
        return;
    // Problems already uploaded are marked as well, so the next upload sends the whole library.
    // Each mark is written to the database at once.
    for (const auto& q : lib->PrjContent) {
        q->NeedUpLoad = QStringLiteral("0");
        Library().UpdateAPrjItemToDatabase(lib, q.get());
    }
    FillQuestionList();
}

void ThistoryboardFrame::MarkPicked(bool NeedUpload)
{
    TCMSLibrary* lib = OpenLibrary();
    TCMSQuestion* q = PickedQuestion();
    if (!lib || !q)
        return;
    // "1" takes the problem out of the next upload without sending it; its record is not touched.
    q->NeedUpLoad = NeedUpload ? QStringLiteral("0") : QStringLiteral("1");
    Library().UpdateAPrjItemToDatabase(lib, q);
    FillQuestionList();
}

void ThistoryboardFrame::ExportQuestion()
{
    TCMSLibrary* lib = OpenLibrary();
    TCMSQuestion* q = PickedQuestion();
    if (!lib || !q)
        return;
    QString fileName;
    if (!ExecuteSaveDialog(QStringLiteral("CTN棋谱|*.CTN"), QStringLiteral("CTN"), fileName))
        return;
    // Reports a failure itself and leaves the success message to its caller. It holds a copy of
    // the file name because the server's answer may come after this method has returned.
    const auto save = [this, fileName](const TMemoryStream& Data) {
        const bool saved = hl::SaveRecordFile(Data, fileName);
        if (!saved)
            ShowPrompt(QStringLiteral("保存失败！"));
        return saved;
    };
    if (q->ChessData) {
        if (save(*q->ChessData))
            ShowPrompt(QStringLiteral("保存成功！"));
        return;
    }
    const QString kid = lib->ID;
    const QString file = q->FileName;
    Library().LoadChessDataFromDatabase(kid, file);
    if (hl::HasData(q)) {
        if (save(*q->ChessData))
            ShowPrompt(QStringLiteral("保存成功！"));
        return;
    }
    GetCurrentChessData(file, [this, kid, file, save](const QString& Word) {
        if (Word == u"NETERROR") {
            ShowPrompt(QStringLiteral("网络错误，未能成功保存"));
        } else if (Word == u"DATAERROR") {
            ShowPrompt(QStringLiteral("数据错误，未能成功保存"));
        } else {
            const TCMSLibrary* now = LibraryOf(kid);
            const TCMSQuestion* got = now ? now->PrjContent.Has(file) : nullptr;
            if (got && got->ChessData)
                save(*got->ChessData);
        }
    });
}

// ----- the upload

void ThistoryboardFrame::UploadLibrary()
{
    uploadCount = 0;
    TCMSLibrary* lib = OpenLibrary();
    if (!lib || lib->PrjContent.Count() == 0)
        return;
    if (CurrentLibName.isEmpty()) {
        MessageDlg(QStringLiteral("请选择棋谱库！"), TMsgButtons::OK, hl::TipTitle);
        return;
    }
    if (MessageDlg(QStringLiteral("上传所有棋谱至平台服务器，是否继续？"), TMsgButtons::YesNo,
                   hl::TipTitle) != mrYes)
        return;
    // This call has to come first: it gathers the waiting problems into NeedUploadList, which the
    // loop below reads.
    const int32_t n = lib->GetNeedUpLoadQuestion();
    uploadTotalCount = n;
    // The pump keeps names: the store's lists may be made again while it runs.
    UploadList.clear();
    for (const TCMSQuestion* q : lib->NeedUploadList)
        UploadList << q->FileName;
    // The list holds plain pointers to problems, so it is emptied once their names are taken.
    lib->NeedUploadList.clear();
    if (n == 0) {
        uploadPanel->hide();
        MessageDlg(QStringLiteral("所有习题都已上传！无须再次上传！"), TMsgButtons::OK,
                   hl::TipTitle);
        return;
    }
    uploadFileSize = 0;
    label25->setText(QStringLiteral("正在上传：第1题/共%1题").arg(n));
    ProgressBar1->setValue(0);
    uploadPanel->show();
    uploadPanel->raise();
    CanUpload = true;
    // Nothing is sent here. Each tick takes one name, and ticks during a running post return at
    // once.
    Timer2.Start();
}

void ThistoryboardFrame::UploadTick()
{
    // A post of an earlier tick has not ended yet.
    if (!CanUpload)
        return;
    TCMSLibrary* lib = OpenLibrary();
    // Reached only when no post is running, so the panel closes after the last problem has been
    // answered, or when the library is no longer open.
    if (UploadList.isEmpty() || !lib) {
        Timer2.Stop();
        uploadPanel->hide();
        ProgressBar1->setValue(0);
        FillQuestionList();
        return;
    }
    // The name leaves the list whatever happens next, so a problem that cannot be sent does not
    // hold up the pump; the next tick goes on with the one after it.
    const QString file = UploadList.takeFirst();
    TCMSQuestion* q = lib->PrjContent.Has(file);
    if (!q)
        return;
    if (!hl::HasData(q))
        Library().LoadChessDataFromDatabase(lib->ID, file);
    ProgressBar1->setValue(0);
    // Counted before the data is tested. With three names of which the second has an empty record,
    // the label goes from 1/3 to 3/3.
    ++uploadCount;
    CurUpload = file;
    // An empty record is not sent and keeps its mark; so does one that does not read.
    if (!hl::HasData(q))
        return;
    // What is sent is the record read in and written out again, not the stored bytes, so a record
    // that does not read is found before anything goes out.
    QByteArray record;
    try {
        std::unique_ptr<go::TAliasQipu> pu = NewRecord();
        q->ChessData->SetPosition(0);
        pu->LoadFromStream(*q->ChessData);
        TMemoryStream out;
        pu->SaveToStream(out);
        record = out.Bytes();
    } catch (const std::exception&) {
        return;
    }
    uploadFileSize = record.size();
    FCurrentQuestion = q;
    FCurrentQuestionFile = file;
    // Cleared before Post, so that an end reported at once can set it again without being
    // overwritten here.
    CanUpload = false;
    if (!FUpload)
        FUpload = std::make_unique<TQipuUpload>(this);
    TQipuUpload::TEvents events;
    events.OnBegin = [this] { UploadBegan(); };
    events.OnProgress = [this](int64_t Sent, int64_t) { UploadProgress(Sent); };
    events.OnEnd = [this](const THttpReply& Reply) { UploadEnded(Reply); };
    FUpload->Post(Library().LibraryUrl + QStringLiteral("/wxqipuku/chuti_kushangchuan.php"),
                  UploadFormFields(*q, UserAccount, lib->ID), record, std::move(events));
}

// For a size of 1000, 125 bytes sent give 12.5 and show 12, 375 give 37.5 and show 38, and 1100
// are held at 100. Without a size the answer is 0, which avoids the division.
int32_t ThistoryboardFrame::UploadPercent(int64_t Sent) const
{
    if (uploadFileSize <= 0)
        return 0;
    // Halves go to the even neighbour; the form around the record may carry it past 100.
    const double percent = std::nearbyint(double(Sent) / double(uploadFileSize) * 100.0);
    return int32_t(std::clamp(percent, 0.0, 100.0));
}

void ThistoryboardFrame::UploadBegan()
{
    ProgressBar1->setValue(0);
    label25->setText(
        QStringLiteral("正在上传：第%1题/共%2题").arg(uploadCount).arg(uploadTotalCount));
}

void ThistoryboardFrame::UploadProgress(int64_t Sent)
{
    if (uploadFileSize > 0)
        ProgressBar1->setValue(UploadPercent(Sent));
}

void ThistoryboardFrame::UploadEnded(const THttpReply& Reply)
{
    // Lets the next tick go on to the next problem; on a failure UploadFailed stops the timer as
    // well.
    CanUpload = true;
    // Only a reply that took the problem counts; anything else stops the pump.
    if (!Reply.Ok || hl::DecodeReply(Reply.Body).trimmed() == u"fail") {
        UploadFailed();
        return;
    }
    // The problem sent, even when another was picked in the list meanwhile.
    TCMSLibrary* lib = OpenLibrary();
    if (TCMSQuestion* q = lib ? lib->PrjContent.Has(CurUpload) : nullptr) {
        q->NeedUpLoad = QStringLiteral("1");
        Library().UpdateAPrjItemToDatabase(lib, q);
    }
    FillQuestionList();
}

void ThistoryboardFrame::UploadFailed()
{
    // The timer stops before the message box opens, so no tick runs while it waits. The names left
    // are dropped, but their problems keep the "0" mark and the next UploadLibrary gathers them
    // again.
    Timer2.Stop();
    CanUpload = true;
    uploadPanel->hide();
    UploadList.clear();
    MessageDlg(QStringLiteral("你的网络连接中断，上传失败！请连通网络后再次上传！"),
               TMsgButtons::OK, hl::TipTitle);
}

} // namespace homework
