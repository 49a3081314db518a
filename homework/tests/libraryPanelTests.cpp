// The library board editor's libraries and problems over a scripted library host: the chooser
// and the library operations with their busy state, the problem list and its rows, loading,
// saving and exporting a problem, the upload marks, the upload pump and deleting a problem.
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include "common/selfListView.h"
#include "homework/libraryTables.h"
#include "homework/tests/historyboardForms.h"
#include "homework/tests/libraryServer.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDSqlite.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"

namespace historyboardForms {
namespace {

using homework::TCMSLibrary;
using homework::TCMSQuestion;
using hwtest::TLibraryAnswer;
using loopback::WaitUntil;

// The teacher's library 11, another teacher's 12.
// The new-board panel's place of 19 x 19.
constexpr int32_t NewBoard19 = 6;

// Fields split by a backquote: the library's key, its name, the owner's account and the owner's
// shown name. Only the first row has the account teacher1, so the teacher's tab lists one library
// and the school's tab lists both.
const QByteArray TwoLibraries =
    StringToAnsi(QStringLiteral("11`我的题库`teacher1`老师甲\r\n12`别人的库`teacher2`老师乙\r\n"));

// Fixture that runs the editor frame against the scripted host. An operation returns before its
// request has ended, so a test starts it, waits through Idle, and then reads the prompt, the lists
// and the store. Upload marks are text: "0" waits for upload, "1" is uploaded.
class LibraryPanel : public TFormFixture<homework::ThistoryboardFrame> {
protected:
    // Server is a member, so it is already constructed in this body, and gtest runs the
    // constructor before SetUp: the address and the first answers are in place by then.
    LibraryPanel()
    {
        Form.Context.LibraryUrl = Server.Url();
        Server.Set("getkulist.php", TwoLibraries);
        // An empty version list: a library opens with the problems the database holds.
        Server.Set("gettimuversion_hb.php", QByteArray());
    }
    void TearDown() override
    {
        // The order matters: the base teardown goes first, then the store is dropped while Server
        // still exists, since the fixture's members are destroyed only after TearDown returns.
        TFormFixture<homework::ThistoryboardFrame>::TearDown();
        Form.Context.LibrarySystemSlot.reset();
    }

    homework::TLibrarySystem& Store() { return Frame->Library(); }
    QString Prompt() const { return Form.Tip.Text1->text(); }
    bool Idle()
    {
        // The overlay is checked after the busy flag has fallen, so a false result means either
        // that the wait ran out or that the overlay was left showing.
        return WaitUntil([this] { return !Frame->FBusy; }, 10000) && !Frame->BusyShown();
    }
    // The chooser opened and the list fetched.
    void Choose()
    {
        Frame->Image42Click();
        // A failed ASSERT_TRUE leaves this helper alone; the calling test goes on with its next
        // line.
        ASSERT_TRUE(Idle());
    }
    // The library of row Row on tab Tab opened (0 the teacher's, 1 the school's).
    void OpenLibrary(int Tab, int Row)
    {
        // The list is fetched again at each opening, which adds to the host's request log. Tests
        // that compare request counts therefore take their first count after this call.
        Choose();
        // SynPrjContent takes no argument. The choice reaches it through the active tab and the
        // current row of that tab's list, so both are set before the call.
        Frame->TabControl1->setCurrentIndex(Tab);
        QListWidget* list = Tab == 0 ? Frame->MyLibListBox : Frame->SchoolLibList;
        ASSERT_LT(Row, list->count());
        list->setCurrentRow(Row);
        Frame->SynPrjContent();
        ASSERT_TRUE(Idle());
    }
    // Dereferences the result of Has without a check, so Kid must name a library that the store
    // already holds, as it does after Choose.
    TCMSLibrary& Lib(const char* Kid) { return *Store().Items.Has(QString::fromLatin1(Kid)); }
    // A problem of the open library with the given marks, written to its table.
    TCMSQuestion& AddProblem(const QString& File, const QString& NeedUpLoad,
                             const QString& Difficulty = QStringLiteral("1"),
                             const QString& Changed = QStringLiteral("-1"))
    {
        // A library must be open, because the pointer is dereferenced at once. The problem goes
        // into memory and the database but gets no row in the list view: a test that looks at rows
        // calls FillQuestionList afterwards. It has no game record either, which the skipped
        // upload relies on.
        TCMSLibrary& lib = *Frame->OpenLibrary();
        TCMSQuestion* q = lib.PrjContent.AddItem(File);
        q->NeedUpLoad = NeedUpLoad;
        q->Difficulty = Difficulty;
        q->Changed = Changed;
        q->HasYingShou = QStringLiteral("0");
        q->BlackFirst = QStringLiteral("0");
        q->Version = QStringLiteral("1");
        q->NeedUpdate = false;
        Store().UpdateAPrjItemToDatabase(&lib, q);
        return *q;
    }
    // Two moves on the board, saved as a new problem; its file name.
    QString SaveNew(const QStringList& Points = {QStringLiteral("DD"), QStringLiteral("PP")})
    {
        // The new board clears CurrentQuestionName. Without it the save would count as a further
        // version of the problem saved before, and no new problem would appear.
        Frame->NewBoard(NewBoard19);
        for (const QString& p : Points)
            ClickPoint(p);
        Frame->SaveQuestion();
        return Frame->CurrentQuestionName;
    }
    TCustomSelfListItem* Row(int Index) const { return Frame->QipuListView->Items(Index); }
    const homework::TQipuRecord& Record(int Index) const
    {
        // The cast checks nothing: it relies on the rows of this list carrying a TQipuRecord.
        // Index must be below Rows().
        return *static_cast<const homework::TQipuRecord*>(Row(Index)->Data());
    }
    int Rows() const { return Frame->QipuListView->Count(); }

    hwtest::TLibraryServer Server;
};

// The name is the time as yyyyMMddHHmmss with the random number put after it without padding. 4
// March 2024, 09:05:07 gives 20240304090507, and 42 makes it 2024030409050742. The length
// therefore varies, here from 15 to 19 characters.
TEST(LibraryNames, AFirstSaveIsNamedByTheLocalTimeAndTheRandomNumber)
{
    const QDateTime at(QDate(2024, 3, 4), QTime(9, 5, 7));
    const struct {
        int32_t Random;
        const char* Name;
    } cases[] = {{42, "2024030409050742"}, {0, "202403040905070"}, {99999, "2024030409050799999"}};
    for (const auto& c : cases)
        EXPECT_EQ(homework::NewQuestionName(at, c.Random), QString::fromLatin1(c.Name));
    EXPECT_EQ(homework::NewQuestionName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), 7),
              QStringLiteral("202412312359597"));
}

// The numbers are those a save takes from the difficulty box, where index 3 is stored as "3".
// Numbers outside 0 to 5 give an empty name, among them the -1 that a problem may carry as its
// difficulty.
TEST(LibraryNames, DifficultyNamesCoverZeroToFiveAndNothingElse)
{
    const QStringList names = {QStringLiteral("入门"), QStringLiteral("初级"),
                               QStringLiteral("中级"), QStringLiteral("高级"),
                               QStringLiteral("低段"), QStringLiteral("高段")};
    for (int k = 0; k < names.size(); ++k)
        EXPECT_EQ(homework::DifficultyName(k), names[k]);
    for (int k : {-1, 6, 100})
        EXPECT_TRUE(homework::DifficultyName(k).isEmpty()) << k;
}

TEST_F(LibraryPanel, TheChooserListsOwnLibrariesWithTheirButtonsAndEveryLibraryWithItsOwner)
{
    Choose();
    ASSERT_EQ(Frame->MyLibListBox->count(), 1);
    ASSERT_EQ(Frame->SchoolLibList->count(), 2);
    // The texts and buttons are on the widget set for the list item, not on the item itself, so
    // they are looked up as named children of that widget.
    QWidget* own = Frame->MyLibListBox->itemWidget(Frame->MyLibListBox->item(0));
    EXPECT_EQ(own->findChild<QLabel*>(QStringLiteral("NameLabel"))->text(),
              QStringLiteral("我的题库"));
    auto* del = own->findChild<QPushButton*>(QStringLiteral("DelButton"));
    auto* rename = own->findChild<QPushButton*>(QStringLiteral("RenameLibBtn"));
    ASSERT_TRUE(del && rename);
    EXPECT_EQ(del->text(), QStringLiteral("删除"));
    EXPECT_EQ(rename->text(), QStringLiteral("重命名"));
    QWidget* other = Frame->SchoolLibList->itemWidget(Frame->SchoolLibList->item(1));
    EXPECT_EQ(other->findChild<QLabel*>(QStringLiteral("AliasLabel"))->text(),
              QStringLiteral("老师乙"));
    // Without a name findChild matches a push button of any name, so null means that the row has
    // no button at all.
    EXPECT_EQ(other->findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(Server.Requests().first(), QStringLiteral("getkulist.php?uid=teacher1"));

    // Nothing chosen: the chooser says so.
    Frame->MyLibListBox->setCurrentItem(nullptr);
    // With no current row the refusal comes before any request, so the prompt can be read without
    // waiting.
    Frame->SynPrjContent();
    EXPECT_EQ(Prompt(), QStringLiteral("当前未选择任何习题库"));
}

TEST_F(LibraryPanel, ASchoolLibraryOpensWithoutTheOwnersButtons)
{
    const struct {
        int Tab;
        int Row;
        bool Own;
        const char* Title;
    } cases[] = {{0, 0, true, "当前习题库: [ 我的题库 ]"},
                 {1, 1, false, "当前习题库: [ 别人的库 ]"}};
    // The teacher's own library goes first, so the second opening has to hide buttons that the
    // first one left showing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        OpenLibrary(c.Tab, c.Row);
        EXPECT_TRUE(Frame->OpenPrjPanel->isHidden());
        EXPECT_FALSE(Frame->secondLayout->isHidden());
        EXPECT_EQ(Frame->Text6->text(), QString::fromUtf8(c.Title));
        // isHidden() reads the widget's own flag. isVisible() would be false for all three as long
        // as the frame itself is not shown.
        for (QWidget* b : {Frame->Button8, Frame->Button9, Frame->Button10})
            EXPECT_EQ(b->isHidden(), !c.Own) << b->objectName().toStdString();
    }
}

TEST_F(LibraryPanel, EveryReportAndErrorEndsTheBusyStateAndBusyOperationsAreRefused)
{
    // A list fetch held by the host: the frame is busy and refuses the others.
    Server.Set("getkulist.php", [](const httplib::Request&) {
        // The last field makes the host hold the reply until Release, which keeps FBusy set while
        // the other operations are tried.
        return TLibraryAnswer{200, TwoLibraries, true};
    });
    Frame->Image42Click();
    ASSERT_TRUE(Frame->FBusy);
    EXPECT_TRUE(Frame->BusyShown());
    Frame->Edit2->setText(QStringLiteral("新库"));
    // The three refusals end differently: no dots, three dots after 再试, and three dots after 稍后.
    // Each check thus proves its own operation's refusal and cannot pass on the text left by the
    // one before.
    Frame->CreateALibraray();
    EXPECT_EQ(Prompt(), QStringLiteral("网络正忙，请稍后再试"));
    Frame->SynPrjContent();
    EXPECT_EQ(Prompt(), QStringLiteral("网络正忙，请稍后再试..."));
    Frame->RenameALibaray(QStringLiteral("11"));
    EXPECT_EQ(Prompt(), QStringLiteral("网络正忙，请稍后..."));
    // The rename is refused before its input box opens, so no name is asked for in vain.
    EXPECT_TRUE(MessageRecorder()->Inputs.isEmpty());
    // The request travels apart from the test. Waiting until the host holds it makes sure that
    // Release has something to let go.
    ASSERT_TRUE(WaitUntil([this] { return Server.Held() == 1; }));
    Server.Release();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Server.Count(QStringLiteral("chuti_kucreate.php")), 0);

    // A name the store refuses at once, a refused create, a host that fails: each report and
    // error ends the busy state with its prompt.
    const struct {
        const char* Name;
        TLibraryAnswer Answer;
        const char* Prompt;
    } cases[] = {
        {"带;号", {200, "success 30", false}, "网络错误，请检查网络..."},
        {"重复", {200, "fail", false}, "发现重复的库名，请不要重复创建"},
        {"怪", {200, "what", false}, "获取数据错误,请关闭后再打开试下"},
        {"坏", {500, "down", false}, "网络错误，请检查网络..."},
    };
    // The first answer would succeed if it were fetched, so the network prompt in that case comes
    // from the store's refusal of the name with a semicolon. The others separate a "fail", read as
    // a duplicate name, from an unknown answer and from a failed status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Prompt);
        // The handler gets its own copy of the answer, because the server keeps the handler beyond
        // this pass of the loop.
        const TLibraryAnswer answer = c.Answer;
        Server.Set("chuti_kucreate.php", [answer](const httplib::Request&) { return answer; });
        Frame->Edit2->setText(QString::fromUtf8(c.Name));
        Frame->CreateALibraray();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Prompt(), QString::fromUtf8(c.Prompt));
    }
    EXPECT_TRUE(Frame->FIsSynLibError);
}

TEST_F(LibraryPanel, ACreatedLibraryShowsInTheChooserWhichOpensAgain)
{
    // A name of spaces counts as empty. It is answered by a message box, where the other refusals
    // of a create use the prompt.
    Frame->Edit2->setText(QStringLiteral("   "));
    Frame->CreateALibraray();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QStringLiteral("请输入棋谱库名称！")}));
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("工具提示"));

    Server.Set("chuti_kucreate.php", QByteArray("success 30"));
    // The longer list is set before the create, because a successful create fetches the list by
    // itself. Library 30 matches the key in "success 30".
    Server.Set("getkulist.php",
               TwoLibraries + StringToAnsi(QStringLiteral("30`新库`teacher1`老师甲\r\n")));
    Frame->Image26Click();
    Frame->Edit2->setText(QStringLiteral(" 新库 "));
    Frame->CreateALibraray();
    // The fetch that follows the create is awaited first, so that Idle cannot pass before the list
    // has been asked for.
    ASSERT_TRUE(WaitUntil([this] { return Server.Count(QStringLiteral("getkulist.php")) == 1; }));
    ASSERT_TRUE(Idle());
    // The spaces around the name are gone and its two characters are percent-encoded as UTF-8,
    // unlike the ANSI text of the list. A create sends kid=0, as the library has no key yet.
    EXPECT_TRUE(Server.Requests().first().startsWith(
        QStringLiteral("chuti_kucreate.php?uid=teacher1&ku=%E6%96%B0%E5%BA%93&kid=0")))
        << Server.Requests().first().toStdString();
    EXPECT_TRUE(Frame->NewPrjPanel->isHidden());
    EXPECT_FALSE(Frame->OpenPrjPanel->isHidden());
    // Libraries 11 and 30 belong to teacher1; 12 has another owner and stays out of this list.
    EXPECT_EQ(Frame->MyLibListBox->count(), 2);
}

TEST_F(LibraryPanel, ARenameRefusesABadNameBeforeSendingAndShowsTheNewNameOnceTaken)
{
    Choose();
    for (const char* bad : {"a?b", "a/b", "a|b", "a`b", "a~b", "a&b", ""}) {
        SCOPED_TRACE(bad);
        // The recorder hands this text back in place of a typed name. The prompt stays the same
        // for all seven, so FBusy and the request count below show that nothing was sent.
        MessageRecorder()->InputAnswers = {QString::fromUtf8(bad)};
        Frame->RenameALibaray(QStringLiteral("11"));
        EXPECT_EQ(Prompt(), QStringLiteral("请输入完整的用户名，不可以包含|·~&?/等符号"));
        EXPECT_FALSE(Frame->FBusy);
    }
    // A cancelled box gives its empty default: refused the same way.
    Frame->RenameALibaray(QStringLiteral("11"));
    EXPECT_EQ(Prompt(), QStringLiteral("请输入完整的用户名，不可以包含|·~&?/等符号"));
    EXPECT_EQ(Server.Count(QStringLiteral("chuti_kucreate.php")), 0);
    ASSERT_FALSE(MessageRecorder()->Inputs.isEmpty());
    EXPECT_EQ(MessageRecorder()->Inputs[0].Title, QStringLiteral("重命名习题库"));
    EXPECT_EQ(MessageRecorder()->Inputs[0].Prompt, QStringLiteral("请输入新名称"));

    // Renaming uses the same page as creating, but the accepting answer differs: "updatesuccess"
    // here, "success" with a new key there.
    Server.Set("chuti_kucreate.php", QByteArray("updatesuccess"));
    MessageRecorder()->InputAnswers = {QStringLiteral("改名")};
    Frame->RenameALibaray(QStringLiteral("11"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lib("11").Name, QStringLiteral("改名"));
    QWidget* own = Frame->MyLibListBox->itemWidget(Frame->MyLibListBox->item(0));
    EXPECT_EQ(own->findChild<QLabel*>(QStringLiteral("NameLabel"))->text(), QStringLiteral("改名"));

    // For a rename, "fail" gives the general data error and not the duplicate-name prompt of a
    // create. The name in the store stays at the last one the host accepted.
    Server.Set("chuti_kucreate.php", QByteArray("fail"));
    MessageRecorder()->InputAnswers = {QStringLiteral("再改")};
    Frame->RenameALibaray(QStringLiteral("11"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Prompt(), QStringLiteral("获取数据错误,请关闭后再打开试下"));
    EXPECT_EQ(Lib("11").Name, QStringLiteral("改名"));
}

TEST_F(LibraryPanel, DeletingALibraryReportsItsOutcomeAndForgetsTheOpenLibrary)
{
    OpenLibrary(0, 0);
    ASSERT_NE(Frame->OpenLibrary(), nullptr);
    const struct {
        TLibraryAnswer Answer;
        const char* Prompt;
        bool Gone;
    } cases[] = {
        {{200, "fail", false}, "删除失败", false},
        {{500, "down", false}, "网络错误，未能完成删除操作...", false},
        {{200, "deleteok", false}, "删除成功", true},
    };
    // The two failures come first and must leave the library open and listed; the success ends the
    // loop because it removes library 11 for good.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Prompt);
        const TLibraryAnswer answer = c.Answer;
        Server.Set("chuti_deleteku.php", [answer](const httplib::Request&) { return answer; });
        Frame->DelButtonClick(QStringLiteral("11"));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Prompt(), QString::fromUtf8(c.Prompt));
        EXPECT_EQ(Frame->OpenLibrary() == nullptr, c.Gone);
        EXPECT_EQ(Frame->MyLibListBox->count(), c.Gone ? 0 : 1);
    }
    EXPECT_EQ(Frame->FCurrentLib, nullptr);
    // Deleting a library asks no question in a message box; its outcome is told by the prompt
    // alone.
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(LibraryPanel, AFailedListFetchOffersTheLibrariesKeptInTheDatabase)
{
    Choose(); // the list reaches the database
    Server.Set("getkulist.php", QByteArray("down"), 500);
    for (TModalResult answer : {mrNo, mrYes}) {
        // Emptied by hand, so that a row found after the failed fetch was loaded from the database
        // and is not left over from the earlier list. With "no" the list stays empty.
        Frame->MyLibListBox->clear();
        MessageRecorder()->Clear();
        MessageRecorder()->Answers = {answer};
        Choose();
        EXPECT_EQ(MessageRecorder()->Texts(),
                  QStringList({QStringLiteral("网络错误导致同步题库列表失败，是否加载本地？")}));
        EXPECT_EQ(Frame->MyLibListBox->count(), answer == mrYes ? 1 : 0);
        EXPECT_TRUE(Frame->FIsSynLibError);
    }
}

TEST_F(LibraryPanel, SavingNamesAProblemOnceRaisesItsVersionAndMarksItForUpload)
{
    // A fixed number makes the end of the name known: 14 digits of time and "42" give the 16
    // characters checked below.
    Form.Context.RandomSource = [](int32_t, int32_t) { return 42; };
    // Without an open library: a message box.
    ClickPoint(QStringLiteral("DD"));
    Frame->SaveQuestion();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList({QStringLiteral("请选择一个棋谱库，或新建棋谱库")}));
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("提示"));
    MessageRecorder()->Clear();

    OpenLibrary(0, 0);
    // These choices are stored with the problem: index 3 as Difficulty "3", RadioButton2 as
    // HasYingShou "1", and RadioButton6, white to play first, as BlackFirst "1". The value "1" in
    // BlackFirst thus stands for white first.
    Frame->ComboBox3->setCurrentIndex(3);
    Frame->RadioButton2->setChecked(true);
    Frame->RadioButton6->setChecked(true);
    // The save reads the clock itself, so its time is bracketed by two readings. Comparing them as
    // text is sound because the digits have a fixed width and run from year to second.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString name = SaveNew();
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    ASSERT_EQ(name.size(), 16);
    EXPECT_TRUE(name.endsWith(u"42"));
    EXPECT_GE(name.left(14), before);
    EXPECT_LE(name.left(14), after);
    EXPECT_EQ(Prompt(), QStringLiteral("保存成功！"));
    TCMSQuestion* q = Lib("11").PrjContent.Has(name);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Version, QStringLiteral("1"));
    // "0" means that the problem still waits for upload; the row shows the same state as modified.
    EXPECT_EQ(q->NeedUpLoad, QStringLiteral("0"));
    EXPECT_EQ(q->Difficulty, QStringLiteral("3"));
    EXPECT_EQ(q->HasYingShou, QStringLiteral("1"));
    EXPECT_EQ(q->BlackFirst, QStringLiteral("1"));
    EXPECT_FALSE(q->Xing.isEmpty());
    ASSERT_TRUE(q->ChessData && q->ChessData->Size() > 0);
    ASSERT_EQ(Rows(), 1);
    EXPECT_TRUE(Record(0).modified);
    EXPECT_EQ(Record(0).attfile, name);

    // Saved again: the same problem, one version on; the record is in the database.
    ClickPoint(QStringLiteral("QQ"));
    // No new board comes between the two saves, so the current name is kept and the version goes
    // from "1" to "2" without a second problem.
    Frame->SaveQuestion();
    EXPECT_EQ(Frame->CurrentQuestionName, name);
    EXPECT_EQ(Lib("11").PrjContent.Count(), 1);
    EXPECT_EQ(q->Version, QStringLiteral("2"));
    // Dropping the record from memory forces the next call to read it from the database, which
    // also puts it back into the problem.
    q->ChessData.reset();
    ASSERT_NE(Store().LoadChessDataFromDatabase(QStringLiteral("11"), name), nullptr);
    EXPECT_GT(q->ChessData->Size(), 0);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(LibraryPanel, SavingOnAnotherOwnersLibraryOrAnEmptyBoardChangesNothing)
{
    OpenLibrary(1, 1);
    // Kept to show that the refusal is silent: the prompt after the save must be the one from
    // before it.
    const QString prompt = Prompt();
    SaveNew();
    EXPECT_EQ(Lib("12").PrjContent.Count(), 0);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Prompt(), prompt);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());

    OpenLibrary(0, 0);
    // With the board cleared there are no moves to save, and the teacher's own library stays empty
    // too.
    Frame->ClearFrame();
    Frame->SaveQuestion();
    EXPECT_EQ(Lib("11").PrjContent.Count(), 0);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(LibraryPanel, RowsAreGreyWhiteRedOrOrangeByPlaceMarkAndSelection)
{
    OpenLibrary(0, 0);
    AddProblem(QStringLiteral("p1"), QStringLiteral("1"));
    AddProblem(QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("-1"));
    AddProblem(QStringLiteral("p3"), QStringLiteral("1"));
    AddProblem(QStringLiteral("p4"), QStringLiteral("0"));
    AddProblem(QStringLiteral("p5"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    Frame->FillQuestionList();
    ASSERT_EQ(Rows(), 5);
    // Row 2 is selected before the second fill, which makes new rows; the comparison is with the
    // row now at that number.
    Frame->QipuListView->Selected = Row(2);
    Frame->FillQuestionList(); // the selection is kept by number
    ASSERT_EQ(Frame->QipuListView->Selected, Row(2));
    Frame->show();
    // Rendering the list paints its rows at once, so their pictures can be read without running
    // the event loop.
    Frame->QipuListView->grab();
    const struct {
        int Row;
        QRgb Back;
    } cases[] = {
        {0, 0xFFFFFFFF}, {1, 0xFFE6E6E6}, {2, 0xFFEFAB28}, {3, 0xFFFF0000}, {4, 0xFF000000}};
    // Row 0 is white and row 1 grey by their places, row 2 orange as the selected one, and row 3
    // red because its mark is "0". Row 4, with Changed at "3", comes out black.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        // The pixel lies near the top right corner, where the row's background is expected.
        const QImage& picture = Row(c.Row)->Picture();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixel(picture.width() - 2, 2), c.Back);
    }
    EXPECT_EQ(Record(1).difficult, -1);
    // The id is the row's place counted from one, so row 3 has id 4.
    EXPECT_EQ(Record(3).id, 4);
    EXPECT_TRUE(Record(3).modified);
    EXPECT_EQ(Record(4).xiugai, 3);
    EXPECT_EQ(Row(0)->Height(), 25);
    EXPECT_EQ(Frame->QipuListView->HeaderHeight(), 30);
}

TEST_F(LibraryPanel, AMarkThatIsNotANumberEndsTheListAtItsProblem)
{
    OpenLibrary(0, 0);
    AddProblem(QStringLiteral("p1"), QStringLiteral("1"));
    AddProblem(QStringLiteral("p2"), QStringLiteral("x"));
    AddProblem(QStringLiteral("p3"), QStringLiteral("1"));
    // Filling goes in order and stops at the first mark that does not read as a number. p1 gets a
    // row, the "x" of p2 ends the work, and p3 gets none although its own mark is good.
    Frame->FillQuestionList();
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Frame->AllItemList, QStringList({QStringLiteral("p1")}));
}

TEST_F(LibraryPanel, ARightClickPicksAProblemWithoutLoadingAndAnyOtherLoadsIt)
{
    OpenLibrary(0, 0);
    Frame->ComboBox3->setCurrentIndex(4);
    Frame->RadioButton6->setChecked(true);
    const QString name =
        SaveNew({QStringLiteral("DD"), QStringLiteral("PP"), QStringLiteral("QQ")});
    // The board and both choices are set to other values than those saved, so that the left click
    // below has something to restore.
    Frame->NewBoard(NewBoard19);
    Frame->ComboBox3->setCurrentIndex(0);
    Frame->RadioButton5->setChecked(true);
    const int before = Server.Requests().size();

    Frame->QuestionRowMouseUp(Row(0), Qt::RightButton);
    EXPECT_EQ(Frame->Popups, QStringList({QStringLiteral("导出棋谱(&O)")}));
    // Picking and loading are kept apart: a right click sets the picked problem for the menu,
    // while CurrentQuestionName and the board change only when a problem is loaded.
    EXPECT_EQ(Frame->PickedQuestion(), Lib("11").PrjContent.Has(name));
    EXPECT_EQ(Frame->FCurrentQuestion, Frame->PickedQuestion());
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 0);
    EXPECT_TRUE(Frame->CurrentQuestionName.isEmpty());

    Frame->QuestionRowMouseUp(Row(0), Qt::LeftButton);
    EXPECT_EQ(Frame->CurrentQuestionName, name);
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 3);
    EXPECT_EQ(Frame->ComboBox3->currentIndex(), 4);
    EXPECT_TRUE(Frame->RadioButton6->isChecked());
    EXPECT_EQ(Server.Requests().size(), before); // from memory
}

TEST_F(LibraryPanel, AProblemWithoutItsRecordIsFetchedOrSaysWhyNot)
{
    OpenLibrary(0, 0);
    const QString name = SaveNew();
    // The bytes are kept before the copies are wiped, so that the host can serve the same two
    // moves later.
    const QByteArray record = Lib("11").PrjContent.Has(name)->ChessData->Bytes();
    // Not in memory nor in the database: fetched from the host.
    const struct {
        TLibraryAnswer Answer;
        bool NeedUpdate;
        const char* Prompt; // empty: loaded
    } cases[] = {
        {{200, record, false}, false, ""},
        {{500, "down", false}, false, "网络错误，请检查网络"},
        {{200, "", false}, false, "数据错误，可能此题内是空棋谱"},
        {{200, "", false}, true, "数据为空，可能是他人上传了空棋谱"},
        {{200, record, false}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Prompt);
        // The record has to be missing in three places before the host is asked: the problem's row
        // and the record table in the database, and ChessData in memory. The problem itself stays
        // in the open library, so its list row can still be clicked.
        Store().RemoveAQuestionFromDatabase(QStringLiteral("我的题库"), QStringLiteral("11"), name);
        Store().Engine()->DBConnetion().Exec(QStringLiteral("DELETE FROM ") +
                                             homework::librarytables::RecordTable);
        TCMSQuestion* q = Lib("11").PrjContent.Has(name);
        ASSERT_NE(q, nullptr);
        q->ChessData.reset();
        // This flag decides the wording for an empty answer: false blames an empty record, true an
        // empty one uploaded by somebody else. With a good record it makes no difference.
        q->NeedUpdate = c.NeedUpdate;
        const TLibraryAnswer answer = c.Answer;
        Server.Set("chuti_getallqipu.php", [answer](const httplib::Request&) { return answer; });
        // The old prompt and the old moves are cleared first, since the wait below takes either of
        // them as a sign that this fetch has ended.
        Frame->ShowPrompt(QString());
        Frame->ClearFrame();
        const int fetched = Server.Count(QStringLiteral("chuti_getallqipu.php"));
        Frame->QuestionRowMouseUp(Row(0), Qt::LeftButton);
        // The count shows that the host was asked exactly once more, but it can rise before the
        // frame has dealt with the answer. The second condition therefore waits for moves on the
        // board or for a prompt.
        ASSERT_TRUE(WaitUntil([&] {
            return Server.Count(QStringLiteral("chuti_getallqipu.php")) == fetched + 1 &&
                   (Frame->selfPu->GetTotalSteps() > 0 || !Prompt().isEmpty());
        }));
        EXPECT_EQ(Prompt(), QString::fromUtf8(c.Prompt));
        // An empty prompt marks the cases that load: they must show the two saved moves, the
        // others none.
        EXPECT_EQ(Frame->selfPu->GetTotalSteps(), *c.Prompt ? 0 : 2);
    }
}

TEST_F(LibraryPanel, DeletingAMarkedProblemAsksNothingAndCallsNoPage)
{
    OpenLibrary(0, 0);
    const QString name = SaveNew();
    const int before = Server.Requests().size();
    // The problem was just saved, so its mark is still "0" and it has not gone to the host. The
    // deletion is local and finished when the call returns, hence no wait.
    Frame->DeleteCurrentQuestion();
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_EQ(Server.Requests().size(), before);
    EXPECT_EQ(Lib("11").PrjContent.Count(), 0);
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(Frame->CurrentQuestionName.isEmpty());
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 0);
    // Its row left the database: the library opens without it.
    OpenLibrary(0, 0);
    EXPECT_EQ(Lib("11").PrjContent.Has(name), nullptr);
}

TEST_F(LibraryPanel, DeletingAnUploadedProblemAsksThenFollowsTheHostsAnswer)
{
    OpenLibrary(0, 0);
    const struct {
        TModalResult Answer;
        TLibraryAnswer Reply;
        bool Kept;
        const char* Message; // the box after the question, if any
    } cases[] = {
        {mrNo, {200, "ok", false}, true, ""},
        {mrYes,
         {200, "  zuoye \r\n", false},
         true,
         "该题目已经布置成作业，您将无法删除，请尝试其他操作！"},
        {mrYes,
         {500, "down", false},
         true,
         "指定棋谱删除失败！请检查该棋谱是否有其他应用程序打开！"},
        {mrYes, {200, "ok", false}, false, ""},
    };
    // The reply is trimmed before it is compared: "  zuoye \r\n" reads as zuoye and keeps the
    // problem, as does a failed status. "ok" after a yes removes it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        const QString name = SaveNew();
        // Set by hand to stand as uploaded; with the "0" left by the save, the deletion would ask
        // nothing and skip the host.
        Lib("11").PrjContent.Has(name)->NeedUpLoad = QStringLiteral("1");
        const TLibraryAnswer reply = c.Reply;
        Server.Set("chuti_deleteqipu.php", [reply](const httplib::Request&) { return reply; });
        MessageRecorder()->Clear();
        MessageRecorder()->Answers = {c.Answer};
        const int asked = Server.Count(QStringLiteral("chuti_deleteqipu.php"));
        Frame->DeleteCurrentQuestion();
        ASSERT_FALSE(MessageRecorder()->Messages.isEmpty());
        EXPECT_EQ(MessageRecorder()->Messages[0].Text,
                  QStringLiteral("删除选定棋谱，该操作不可逆转，是否继续？"));
        if (c.Answer == mrYes) {
            EXPECT_TRUE(Frame->BusyShown());
            ASSERT_TRUE(Idle());
            EXPECT_EQ(Server.Requests().last(),
                      QStringLiteral("chuti_deleteqipu.php?a=teacher1&b=") + name);
        }
        EXPECT_EQ(Server.Count(QStringLiteral("chuti_deleteqipu.php")),
                  asked + (c.Answer == mrYes ? 1 : 0));
        EXPECT_EQ(Lib("11").PrjContent.Has(name) != nullptr, c.Kept);
        const QStringList texts = MessageRecorder()->Texts();
        // The first text is the question itself. A second box is there only if the host's answer
        // kept the problem, and its absence compares equal to the empty message.
        EXPECT_EQ(texts.size() > 1 ? texts[1] : QString(), QString::fromUtf8(c.Message));
        if (c.Kept) {
            Frame->NewBoard(NewBoard19); // the next save is a new problem
            Lib("11").PrjContent.Has(name)->NeedUpLoad = QStringLiteral("1");
        }
    }
}

TEST_F(LibraryPanel, MarksFollowTheMenuAndMarkAllAsksFirst)
{
    OpenLibrary(0, 0);
    AddProblem(QStringLiteral("p1"), QStringLiteral("1"));
    AddProblem(QStringLiteral("p2"), QStringLiteral("1"));
    Frame->FillQuestionList();
    // The menu actions take no problem as argument; they work on the one picked by this right
    // click, here p2.
    Frame->QuestionRowMouseUp(Row(1), Qt::RightButton);
    Frame->MenuItem6->trigger();
    EXPECT_EQ(Lib("11").PrjContent.Has(QStringLiteral("p2"))->NeedUpLoad, QStringLiteral("0"));
    EXPECT_TRUE(Record(1).modified);
    EXPECT_FALSE(Frame->AllQuestionsUploaded());
    // MenuItem8 undoes what MenuItem6 did: the mark goes from "0" back to "1", and no problem is
    // left waiting.
    Frame->MenuItem8->trigger();
    EXPECT_TRUE(Frame->AllQuestionsUploaded());

    // The answers are used in order, so the first call is declined and must leave the marks alone,
    // and the second goes through.
    MessageRecorder()->Answers = {mrNo, mrYes};
    Frame->MarkAllForUpload();
    EXPECT_TRUE(Frame->AllQuestionsUploaded());
    Frame->MarkAllForUpload();
    EXPECT_EQ(MessageRecorder()->Texts().last(),
              QStringLiteral("标记所有棋谱为需要上传，是否继续？"));
    for (const auto& q : Lib("11").PrjContent)
        EXPECT_EQ(q->NeedUpLoad, QStringLiteral("0"));
    // The marks reach the database: the library opens with them.
    OpenLibrary(0, 0);
    EXPECT_EQ(Lib("11").PrjContent.Has(QStringLiteral("p1"))->NeedUpLoad, QStringLiteral("0"));
}

TEST_F(LibraryPanel, TheExportWritesTheRecordStreamWhereTheDialogSays)
{
    OpenLibrary(0, 0);
    const QString name = SaveNew();
    Frame->QuestionRowMouseUp(Row(0), Qt::RightButton);
    const QString file = Folder.filePath(QStringLiteral("out.CTN"));
    // One answer for each of the three exports: an empty name cancels, the second is a good path,
    // and the third lies in a folder that does not exist.
    Dialogs.Answers = {QString(), file, Folder.filePath(QStringLiteral("missing/out.CTN"))};
    Frame->MenuItem5->trigger(); // cancelled
    EXPECT_FALSE(QFile::exists(file));
    Frame->MenuItem5->trigger();
    ASSERT_EQ(Dialogs.Requests.size(), 2);
    EXPECT_TRUE(Dialogs.Requests[1].Save);
    EXPECT_EQ(Dialogs.Requests[1].Filter, QStringLiteral("CTN棋谱|*.CTN"));
    EXPECT_EQ(Dialogs.Requests[1].DefaultExt, QStringLiteral("CTN"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), Lib("11").PrjContent.Has(name)->ChessData->Bytes());
    EXPECT_EQ(Prompt(), QStringLiteral("保存成功！"));
    // The exported file opens on the board.
    Frame->ClearFrame();
    Frame->OpenRecordFileNamed(file);
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 2);
    // A folder that is not there: the write fails and says so.
    Frame->MenuItem5->trigger();
    EXPECT_EQ(Prompt(), QStringLiteral("保存失败！"));
}

TEST_F(LibraryPanel, TheUploadPercentRoundsHalvesToEvenAndStopsAtAHundred)
{
    // With 200 bytes in all, each byte is half a percent. 1 byte is 0.5 and gives 0, 3 are 1.5 and
    // give 2, 5 are 2.5 and give 2, 7 are 3.5 and give 4. 900 bytes would be 450 percent and are
    // held at 100.
    Frame->uploadFileSize = 200;
    const struct {
        int64_t Sent;
        int32_t Percent;
    } cases[] = {{0, 0}, {1, 0}, {3, 2}, {5, 2}, {7, 4}, {199, 100}, {200, 100}, {900, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(Frame->UploadPercent(c.Sent), c.Percent) << c.Sent;
    // A size of zero gives 0 percent instead of a division by zero.
    Frame->uploadFileSize = 0;
    EXPECT_EQ(Frame->UploadPercent(50), 0);
}

// Adds what the upload pump needs. UploadLibrary starts Timer2, a tick of it sends at most one
// problem, and CanUpload is false while that post is under way. A good answer turns the problem's
// mark to "1"; a refusal ends the pump.
class LibraryUpload : public LibraryPanel {
protected:
    // Three problems saved in the teacher's library; their names in list order.
    QStringList ThreeSaved()
    {
        OpenLibrary(0, 0);
        QStringList names;
        // Saves within one second share the 14 digits of time. The rising number, 1, 2 and 3,
        // keeps their names apart, so three problems result and not one saved three times.
        Form.Context.RandomSource = [this](int32_t, int32_t) { return ++Drawn; };
        for (const char* p : {"DD", "PP", "QQ"})
            names << SaveNew({QString::fromLatin1(p)});
        return names;
    }
    int32_t Drawn = 0; // the random numbers drawn so far
    QString Mark(const QString& Name) { return Lib("11").PrjContent.Has(Name)->NeedUpLoad; }
    // One tick of the pump, then its post's end.
    void Tick()
    {
        Frame->Timer2.Advance(1000);
        // CanUpload is also true when the tick had nothing to send, so passing this wait does not
        // prove that a post was made; tests count the requests for that.
        ASSERT_TRUE(WaitUntil([this] { return Frame->CanUpload; }, 10000));
    }
};

TEST_F(LibraryUpload, ThreeMarkedProblemsGoOnePerTickAndEachIsMarkedUploaded)
{
    const QStringList names = ThreeSaved();
    Server.Set("chuti_kushangchuan.php", [](const httplib::Request&) {
        return TLibraryAnswer{200, "ok", true};
    });
    MessageRecorder()->Answers = {mrYes};
    Frame->Button9->click();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList({QStringLiteral("上传所有棋谱至平台服务器，是否继续？")}));
    EXPECT_FALSE(Frame->uploadPanel->isHidden());
    EXPECT_EQ(Frame->label25->text(), QStringLiteral("正在上传：第1题/共3题"));
    EXPECT_TRUE(Frame->Timer2.Enabled());

    // The first post is held: later ticks send nothing more.
    Frame->Timer2.Advance(1000);
    ASSERT_TRUE(WaitUntil([this] { return Server.Held() == 1; }));
    // Three more intervals pass while the post is held, and the count must stay at one.
    Frame->Timer2.Advance(3000);
    EXPECT_EQ(Server.Count(QStringLiteral("chuti_kushangchuan.php")), 1);
    EXPECT_EQ(Mark(names[0]), QStringLiteral("0"));
    // Another problem picked meanwhile: the mark still goes to the one sent.
    Frame->QuestionRowMouseUp(Row(2), Qt::RightButton);
    Server.Release();
    ASSERT_TRUE(WaitUntil([this] { return Frame->CanUpload; }, 10000));
    EXPECT_EQ(Mark(names[0]), QStringLiteral("1"));
    EXPECT_EQ(Mark(names[2]), QStringLiteral("0"));
    // The counter moves when the next problem is sent, not when a post ends, so it still says 1
    // here.
    EXPECT_EQ(Frame->label25->text(), QStringLiteral("正在上传：第1题/共3题"));
    Tick();
    EXPECT_EQ(Frame->label25->text(), QStringLiteral("正在上传：第2题/共3题"));
    Tick();
    EXPECT_EQ(Server.Count(QStringLiteral("chuti_kushangchuan.php")), 3);
    for (const QString& n : names)
        EXPECT_EQ(Mark(n), QStringLiteral("1")) << n.toStdString();
    // The next tick finds the list empty and ends the pump.
    Frame->Timer2.Advance(1000);
    EXPECT_FALSE(Frame->Timer2.Enabled());
    EXPECT_TRUE(Frame->uploadPanel->isHidden());
    EXPECT_TRUE(Frame->AllQuestionsUploaded());

    // Each post carries the problem's fields and its record as the file part.
    const auto posts = Server.Posts();
    ASSERT_EQ(posts.size(), 3u);
    // Problems are sent in list order, so the second post belongs to the second name.
    const TCMSQuestion& q = *Lib("11").PrjContent.Has(names[1]);
    const auto& post = posts[1];
    EXPECT_EQ(post.at("teacher"), "teacher1");
    EXPECT_EQ(post.at("attr"), names[1].toStdString());
    EXPECT_EQ(post.at("kid"), "11");
    EXPECT_EQ(post.at("qipu_type"), q.HasYingShou.toStdString());
    EXPECT_EQ(post.at("difficult"), q.Difficulty.toStdString());
    EXPECT_EQ(post.at("hb"), q.BlackFirst.toStdString());
    EXPECT_EQ(post.at("xing"), q.Xing.toStdString());
    EXPECT_EQ(post.at("daan"), q.Jie.toStdString());
    // The server keeps a file part as its file name, content type and bytes joined by bars; the
    // bytes must be the stored record unchanged.
    EXPECT_EQ(post.at("content"),
              "tmp.tmp|application/octet-stream|" + q.ChessData->Bytes().toStdString());

    // Nothing left to send: said at once.
    MessageRecorder()->Clear();
    MessageRecorder()->Answers = {mrYes};
    // The question is still asked and answered yes; then the empty upload list is reported and the
    // timer is not started.
    Frame->UploadLibrary();
    EXPECT_EQ(MessageRecorder()->Texts().last(),
              QStringLiteral("所有习题都已上传！无须再次上传！"));
    EXPECT_FALSE(Frame->Timer2.Enabled());
}

TEST_F(LibraryUpload, APostTheHostDidNotTakeStopsThePumpAndKeepsTheMarks)
{
    const struct {
        const char* Name;
        TLibraryAnswer Refusal;
    } cases[] = {
        {"refused with 400", {400, "fail", false}},
        {"server error", {500, "", false}},
        {"fail with 200", {200, "fail", false}},
    };
    const QStringList names = ThreeSaved();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The pass before left the first problem marked as uploaded, so all three are put back to
        // waiting.
        for (const QString& n : names)
            Lib("11").PrjContent.Has(n)->NeedUpLoad = QStringLiteral("0");
        // The second post is refused.
        auto count = std::make_shared<std::atomic<int>>(0);
        const TLibraryAnswer refusal = c.Refusal;
        Server.Set("chuti_kushangchuan.php", [count, refusal](const httplib::Request&) {
            // The first post succeeds and the second is refused. The last case shows that a status
            // of 200 is not enough: a body of "fail" counts as a refusal too.
            return ++*count == 2 ? refusal : TLibraryAnswer{200, "ok", false};
        });
        MessageRecorder()->Clear();
        MessageRecorder()->Answers = {mrYes};
        Frame->UploadLibrary();
        Tick();
        Tick();
        EXPECT_FALSE(Frame->Timer2.Enabled());
        EXPECT_TRUE(Frame->uploadPanel->isHidden());
        EXPECT_TRUE(Frame->UploadList.isEmpty());
        EXPECT_EQ(MessageRecorder()->Texts().last(),
                  QStringLiteral("你的网络连接中断，上传失败！请连通网络后再次上传！"));
        // What was taken before the refusal keeps its new mark. The third problem was not sent, as
        // the count of two confirms, and both remaining ones wait for another upload.
        EXPECT_EQ(Mark(names[0]), QStringLiteral("1"));
        EXPECT_EQ(Mark(names[1]), QStringLiteral("0"));
        EXPECT_EQ(Mark(names[2]), QStringLiteral("0"));
        EXPECT_EQ(*count, 2);
    }
}

TEST_F(LibraryUpload, AProblemWithoutARecordIsSkippedAndKeepsItsMark)
{
    OpenLibrary(0, 0);
    // Added first, so it stands ahead of the saved problem in the upload list and meets the first
    // tick.
    AddProblem(QStringLiteral("empty"), QStringLiteral("0"));
    const QString saved = SaveNew();
    Server.Set("chuti_kushangchuan.php", QByteArray("ok"));
    MessageRecorder()->Answers = {mrYes};
    Frame->UploadLibrary();
    Tick(); // the empty one: nothing sent
    EXPECT_EQ(Server.Count(QStringLiteral("chuti_kushangchuan.php")), 0);
    Tick();
    // The third tick finds the list empty and ends the pump, so the skipped problem is not tried
    // again in this run.
    Frame->Timer2.Advance(1000);
    EXPECT_FALSE(Frame->Timer2.Enabled());
    EXPECT_EQ(Server.Count(QStringLiteral("chuti_kushangchuan.php")), 1);
    EXPECT_EQ(Mark(QStringLiteral("empty")), QStringLiteral("0"));
    EXPECT_EQ(Mark(saved), QStringLiteral("1"));
}

} // namespace
} // namespace historyboardForms
