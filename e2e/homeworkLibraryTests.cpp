// The teacher's problem libraries: the local platform server program on free ports serves
// the library host's pages from its seed, and the homework program's library store runs in
// this process over a temporary data folder, as the arranging frame and the library editor
// drive it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "homework/FrameTip.h"
#include "homework/UserPreferneceManager.h"
#include "homework/historyboardF.h"
#include "homework/homeworkContext.h"
#include "homework/libraryTables.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDSqlite.h"
#include "platform/db/sqlQuery.h"
#include "platform/media/sound.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;
using homework::TLibrarySystem;

// The account used for the store's requests and the editor's context. The direct request for a
// problem's data spells the same name out in its address, so the two must change together.
const QString Teacher = QStringLiteral("teacher1");
// A question of the seed's library 11 at server version 4.
const QString SeedProblem = QStringLiteral("20240301093000123");

// Runs a server process and a library store for each test, both over one temporary folder. The
// members are destroyed in reverse order, so the store goes before the server and the folder it
// works on.
class HomeworkLibraryRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preference instance outlives a single test, so it is released before a store is made
        // over this test's new folder.
        homework::TUserPreference::ReleaseInstance();
        MessageRecorder()->Clear();
        // The server must be up before open(), which takes the library address from its settings.
        // A failure here is fatal, and the test body is then not run.
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(),
                                 Folder.filePath(QStringLiteral("configs/platform.ini")),
                                 Folder.filePath(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        open();
    }
    void TearDown() override
    {
        Store.reset();
        homework::TUserPreference::ReleaseInstance();
        MessageRecorder()->Clear();
    }

    // Drops the old store before making the next one, so two stores don't work on the same folder
    // at once. Called in the middle of a test it acts as a program restart: lists held in memory
    // are gone, while the database in qmvr stays.
    void open()
    {
        Store.reset();
        homework::TUserPreference::ReleaseInstance();
        Store = std::make_unique<TLibrarySystem>(Folder.filePath(QStringLiteral("qmvr")));
        Store->LibraryUrl = Server.Settings().WebUrl(Server.Settings().LibraryHost, QString());
    }
    // Runs Start with fresh handlers and waits for its report through any of them.
    QString run(const std::function<void()>& Start)
    {
        QString word;
        bool done = false;
        const auto take = [&](const QString& Text) {
            // A cancelled request is not the result being waited for; taking it would end the wait
            // too early.
            if (Text == homework::CancelledRequestText)
                return;
            word = Text;
            done = true;
        };
        // Errors get the prefix "error ", which keeps them apart from a task that finishes with
        // the plain word "ERROR". The handlers are in place before Start, so a report made during
        // the call itself is caught as well.
        Store->OnGetDataError = [&, take](const QString& T) { take(QStringLiteral("error ") + T); };
        Store->OnRequestComplete = take;
        Store->OnTaskFinished = take;
        Start();
        // On a timeout the test is marked as failed but goes on, and the word returned is empty.
        EXPECT_TRUE(WaitUntil([&] { return done; }, 20000));
        // The handlers refer to the locals word and done, so they must be gone before the return;
        // a late report would otherwise write to variables that no longer exist.
        Store->OnGetDataError = nullptr;
        Store->OnRequestComplete = nullptr;
        Store->OnTaskFinished = nullptr;
        return word;
    }
    // The first column of each row as text, read through the store's own connection. No rows give
    // an empty list.
    QStringList column(const QString& Sql)
    {
        TSqlQuery q(Store->Engine()->DBConnetion());
        q.Open(Sql);
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }
    // The kinds of the server's recorded changes, in order.
    QStringList changes() const
    {
        // An unreadable reply gives an empty list, which then fails the caller's comparison.
        const auto [status, body] = Server.Control(QStringLiteral("/_dev/homework/state"));
        QStringList kinds;
        for (const QJsonValue v :
             QJsonDocument::fromJson(body).object().value(QStringLiteral("changes")).toArray())
            kinds << v.toObject().value(QStringLiteral("kind")).toString();
        return kinds;
    }

    QTemporaryDir Folder;
    TServerProcess Server;
    std::unique_ptr<TLibrarySystem> Store;
};

TEST_F(HomeworkLibraryRoad, ATeacherListsCreatesRenamesSyncsAndDeletesALibrary)
{
    EXPECT_EQ(run([&] { Store->GetLibraryList(Teacher); }), u"OK");
    // Fatal, because the next line goes through the pointer.
    ASSERT_NE(Store->Items.Has(QStringLiteral("11")), nullptr);
    EXPECT_EQ(Store->Items.Has(QStringLiteral("11"))->Name, u"死活题库");
    ASSERT_NE(Store->Items.Has(QStringLiteral("13")), nullptr);
    EXPECT_EQ(Store->Items.Has(QStringLiteral("13"))->UserName, u"admin1");

    EXPECT_EQ(run([&] { Store->CreateALibrary(QStringLiteral("布局题"), Teacher); }), u"OK");
    // The new library's ID isn't reported by run, so it is looked up by name in the refreshed
    // list.
    QString kid;
    for (const auto& lib : Store->Items) {
        if (lib->Name == u"布局题")
            kid = lib->ID;
    }
    ASSERT_FALSE(kid.isEmpty());
    EXPECT_EQ(run([&] { Store->ModifyANameOfALibrary(QStringLiteral("布局题二"), kid, Teacher); }),
              u"MODIFYNAME_SUCESS");
    // The table's name is built from the library's name and ID, so a rename has to carry the table
    // along. Plain is the form for ExistTable, Quoted the one for SQL text.
    EXPECT_TRUE(Store->Engine()->ExistTable(
        homework::librarytables::QuestionTable(QStringLiteral("布局题二"), kid).Plain));

    EXPECT_EQ(run([&] { Store->GetAllChessDataOfALibrary(QStringLiteral("11"), Teacher); }), u"OK");
    // The problem as the server serves it, fetched past the store, to compare byte for byte with
    // what the sync saved.
    const auto [status, served] = Server.Control(
        QStringLiteral("/wxqipuku/chuti_getallqipu.php?a=teacher1&b=") + SeedProblem);
    ASSERT_EQ(status, 200);
    ASSERT_FALSE(served.isEmpty());
    // Finds a problem by its name alone, without a library. In spite of the method's name, this
    // problem has not been deleted.
    const std::unique_ptr<TMemoryStream> stored =
        Store->LoadDeletedChessDataFromDatabase(SeedProblem);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Bytes(), served);
    const QString table =
        homework::librarytables::QuestionTable(QStringLiteral("死活题库"), QStringLiteral("11"))
            .Quoted;
    EXPECT_EQ(
        column(
            QStringLiteral("SELECT VERSION FROM %1 WHERE FILENAME = '%2'").arg(table, SeedProblem)),
        QStringList{"4"});
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"3"});

    EXPECT_EQ(run([&] { Store->DeleteALibaray(Teacher, kid); }), u"DEL_SUCESS");
    EXPECT_EQ(Store->Items.Has(kid), nullptr);
    EXPECT_FALSE(Store->Engine()->ExistTable(
        homework::librarytables::QuestionTable(QStringLiteral("布局题二"), kid).Plain));
    // Listing and syncing leave no entry among the server's changes; the three edits do, in the
    // order made.
    EXPECT_EQ(changes(), (QStringList{"createLibrary", "renameLibrary", "deleteLibrary"}));
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty())
        << MessageRecorder()->Texts().join(u'\n').toStdString();
}

TEST_F(HomeworkLibraryRoad, ARefusedListComesFromTheDatabaseAndTheRecordsStay)
{
    ASSERT_EQ(run([&] { Store->GetLibraryList(Teacher); }), u"OK");
    ASSERT_EQ(run([&] { Store->GetAllChessDataOfALibrary(QStringLiteral("11"), Teacher); }), u"OK");
    // The library rows enter the database once one library has been opened.
    ASSERT_EQ(run([&] { Store->GetLibraryList(Teacher); }), u"OK");
    // Set after the lists and problems have been stored; the steps before it need a server that
    // answers.
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?set=web:refuse")).first, 200);

    // The new store starts with nothing in memory, so whatever shows up below was read from the
    // database.
    open();
    EXPECT_TRUE(run([&] { Store->GetLibraryList(Teacher); }).startsWith(u"error HTTP 503"));
    // A refused list does not fall back by itself: Items stays empty until the caller asks for the
    // database's list.
    EXPECT_EQ(Store->Items.Count(), 0);
    Store->LoadLibListFromDatabase();
    ASSERT_EQ(Store->Items.Count(), 3);
    EXPECT_EQ(Store->Items.Has(QStringLiteral("12"))->Name, u"手筋练习");
    // Opening a library offline ends in an error with its problems read from the table.
    EXPECT_EQ(run([&] { Store->GetAllChessDataOfALibrary(QStringLiteral("11"), Teacher); }),
              u"ERROR");
    EXPECT_EQ(Store->Items.Has(QStringLiteral("11"))->PrjContent.Count(), 3);
    const homework::TCMSQuestion* q =
        Store->LoadChessDataFromDatabase(QStringLiteral("11"), SeedProblem);
    ASSERT_NE(q, nullptr);
    EXPECT_GT(q->ChessData->Size(), 0);
}

TEST_F(HomeworkLibraryRoad, GarbledRepliesKeepWhatTheStoreHeld)
{
    ASSERT_EQ(run([&] { Store->GetLibraryList(Teacher); }), u"OK");
    ASSERT_EQ(run([&] { Store->GetAllChessDataOfALibrary(QStringLiteral("11"), Teacher); }), u"OK");
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?set=homework:garbage")).first, 200);
    EXPECT_EQ(run([&] { Store->GetLibraryList(Teacher); }), u"error PARSE_ERROR");
    // The three libraries listed earlier survive the unreadable reply. The store is the same one
    // here, unlike in the refused case, so they are still in memory.
    EXPECT_EQ(Store->Items.Count(), 3);
    // The version list breaks off inside its first question: the sync ends from the table.
    EXPECT_EQ(run([&] { Store->GetAllChessDataOfALibrary(QStringLiteral("11"), Teacher); }),
              u"ERROR");
    EXPECT_EQ(Store->Items.Has(QStringLiteral("11"))->PrjContent.Count(), 3);
    EXPECT_NE(Store->LoadDeletedChessDataFromDatabase(SeedProblem), nullptr);
}

// The library board editor in this process over the server: the frame's own store, as the
// arranging frame lends it.
class HomeworkLibraryEditorRoad : public HomeworkLibraryRoad {
protected:
    void SetUp() override
    {
        // The base part comes first because it starts the server; the store it opens is then given
        // up again.
        HomeworkLibraryRoad::SetUp();
        // The editor's store takes the data folder over.
        Store.reset();
        homework::TUserPreference::ReleaseInstance();
        // The recorder is set for the whole process and points to a member of this fixture, so
        // TearDown has to take it out again.
        SetSoundRecorder(&Sounds);
        // A question no test has prepared for gets no real answer. Tests that need a Yes put it
        // into Answers first.
        MessageRecorder()->DefaultAnswer = mrNone;
        Tip.Timer1.SetManual();
        makeEditor();
    }
    void TearDown() override
    {
        // The editor was built on the context, so it has to go first. The base part, which
        // releases the preferences, comes last.
        Editor.reset();
        Context.reset();
        SetSoundRecorder(nullptr);
        HomeworkLibraryRoad::TearDown();
    }
    // A new editor with a new store, as after the program started again.
    void makeEditor()
    {
        Editor.reset();
        Context.reset();
        homework::TUserPreference::ReleaseInstance();
        Context = std::make_unique<homework::THomeworkContext>();
        // The closing slash is added here because the temporary folder's path comes without one.
        Context->ProgramFolder = Folder.path() + u'/';
        Context->CurrentUserName = Teacher;
        Context->LibraryUrl = Server.Settings().WebUrl(Server.Settings().LibraryHost, QString());
        Context->TipFrame = &Tip;
        // Draws count 1, 2, 3 and so on, whatever range is asked for, which makes them repeatable
        // and distinct.
        Context->RandomSource = [this](int32_t, int32_t) { return ++Drawn; };
        Editor = std::make_unique<homework::ThistoryboardFrame>(*Context);
        Editor->resize(1000, 700);
        // The upload is driven by this timer; by hand, the test decides when each tick comes.
        Editor->Timer2.SetManual();
        Editor->InitBoard();
    }
    bool idle()
    {
        // True at once when nothing is running, false when the work hasn't ended within 20
        // seconds.
        return WaitUntil([this] { return !Editor->FBusy; }, 20000);
    }
    // The chooser opened and the list fetched; the row of the library named Name chosen.
    int choose(const QString& Name)
    {
        // Each call opens the chooser and fetches the list anew, so it shows the server's current
        // state. With no row of that name the result is -1 and no row is selected.
        Editor->Image42Click();
        EXPECT_TRUE(idle());
        for (int k = 0; k < Editor->MyLibListBox->count(); ++k) {
            QWidget* row = Editor->MyLibListBox->itemWidget(Editor->MyLibListBox->item(k));
            if (row->findChild<QLabel*>(QStringLiteral("NameLabel"))->text() == Name) {
                Editor->TabControl1->setCurrentIndex(0);
                Editor->MyLibListBox->setCurrentRow(k);
                return k;
            }
        }
        return -1;
    }
    // Moves at Points on an empty board, saved as a new problem; its name.
    QString save(const QStringList& Points)
    {
        Editor->NewBoard(6); // 19 x 19
        for (const QString& p : Points) {
            // Imitates the message the board sends for a move: the point "dd" becomes "STEP dd".
            QString word = QStringLiteral("STEP ") + p;
            Editor->msgfromboard(word);
        }
        Editor->SaveQuestion();
        return Editor->CurrentQuestionName;
    }
    // The full entries of one kind, for checking their fields, where changes() keeps just the
    // kinds.
    QJsonArray changesOf(const QString& Kind) const
    {
        const auto [status, body] = Server.Control(QStringLiteral("/_dev/homework/state"));
        QJsonArray out;
        for (const QJsonValue v :
             QJsonDocument::fromJson(body).object().value(QStringLiteral("changes")).toArray())
            if (v.toObject().value(QStringLiteral("kind")).toString() == Kind)
                out.append(v);
        return out;
    }

    // The sounds and the tip are declared before the context and the editor that use them, so they
    // are destroyed after those.
    TSoundRecorder Sounds;
    homework::TTipFrame Tip;
    std::unique_ptr<homework::THomeworkContext> Context;
    std::unique_ptr<homework::ThistoryboardFrame> Editor;
    // The last number drawn. It isn't set back for a new editor, so a number from before the
    // restart doesn't come again.
    int32_t Drawn = 0;
};

TEST_F(HomeworkLibraryEditorRoad, ALibraryIsMadeFilledUploadedReopenedAndDeleted)
{
    const QString name = QStringLiteral("编辑器题库");
    // The name must be free at the start. The call also leaves the chooser open for the creation
    // below.
    ASSERT_EQ(choose(name), -1);
    Editor->Image26Click();
    Editor->Edit2->setText(name);
    Editor->CreateALibraray();
    // The chooser opens again with the new library.
    ASSERT_TRUE(WaitUntil([&] { return choose(name) >= 0; }, 20000));
    Editor->SynPrjContent();
    ASSERT_TRUE(idle());
    // A pointer into the current editor's store; it must be fetched again once makeEditor has
    // replaced that editor.
    homework::TCMSLibrary* lib = Editor->OpenLibrary();
    ASSERT_NE(lib, nullptr);
    const QString kid = lib->ID;
    EXPECT_EQ(Editor->Text6->text(), QStringLiteral("当前习题库: [ 编辑器题库 ]"));

    // Braced lists are evaluated from left to right, so names[0] is the problem of two moves and
    // names[1] that of three. The checks of the upload order and of the loaded steps rest on this.
    const QStringList names = {
        save({QStringLiteral("dd"), QStringLiteral("pp")}),
        save({QStringLiteral("cc"), QStringLiteral("qq"), QStringLiteral("dp")})};
    ASSERT_EQ(Editor->QipuListView->Count(), 2);
    // The sizes are taken before the upload, so the server's figures are compared with the data as
    // it was saved.
    QList<qsizetype> sizes;
    for (const QString& n : names)
        sizes << lib->PrjContent.Has(n)->ChessData->Size();

    MessageRecorder()->Answers = {mrYes};
    Editor->UploadLibrary();
    ASSERT_TRUE(Editor->Timer2.Enabled());
    // The condition also does the work: whenever the editor can upload, it ticks the timer by one
    // second, and the wait is over when the timer has been switched off.
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (Editor->CanUpload)
                Editor->Timer2.Advance(1000);
            return !Editor->Timer2.Enabled();
        },
        20000));
    EXPECT_TRUE(Editor->AllQuestionsUploaded());
    const QJsonArray uploads = changesOf(QStringLiteral("upload"));
    ASSERT_EQ(uploads.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const QJsonObject u = uploads[k].toObject();
        const homework::TCMSQuestion& q = *lib->PrjContent.Has(names[k]);
        // The uploads are expected in the order in which the problems were saved, so entry k
        // belongs to names[k].
        EXPECT_EQ(u.value(QStringLiteral("attr")).toString(), names[k]);
        EXPECT_EQ(u.value(QStringLiteral("teacher")).toString(), Teacher);
        EXPECT_EQ(u.value(QStringLiteral("kid")).toString(), kid);
        EXPECT_EQ(u.value(QStringLiteral("xing")).toString(), q.Xing);
        EXPECT_EQ(u.value(QStringLiteral("daan")).toString(), q.Jie);
        EXPECT_EQ(u.value(QStringLiteral("difficult")).toString(), q.Difficulty);
        EXPECT_EQ(u.value(QStringLiteral("size")).toInt(), sizes[k]);
        EXPECT_TRUE(u.value(QStringLiteral("stored")).toBool())
            << u.value(QStringLiteral("fault")).toString().toStdString();
    }

    // A new editor: the sync brings both problems back from the server.
    makeEditor();
    ASSERT_GE(choose(name), 0);
    Editor->SynPrjContent();
    ASSERT_TRUE(idle());
    // The earlier pointer belonged to the editor that makeEditor has just destroyed.
    lib = Editor->OpenLibrary();
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(lib->PrjContent.Count(), 2);
    ASSERT_EQ(Editor->QipuListView->Count(), 2);
    EXPECT_TRUE(Editor->AllQuestionsUploaded());

    // The first problem loaded and deleted on the server.
    Editor->QuestionRowMouseUp(Editor->QipuListView->Items(0), Qt::LeftButton);
    // Two steps on the board show that the first problem, with its moves dd and pp, has arrived.
    ASSERT_TRUE(WaitUntil([&] { return Editor->selfPu->GetTotalSteps() == 2; }, 20000));
    EXPECT_EQ(Editor->CurrentQuestionName, names[0]);
    MessageRecorder()->Answers = {mrYes};
    Editor->DeleteCurrentQuestion();
    ASSERT_TRUE(idle());
    EXPECT_EQ(lib->PrjContent.Has(names[0]), nullptr);
    EXPECT_EQ(Editor->QipuListView->Count(), 1);
    // The server's version list is asked directly, as a row gone from the editor alone would not
    // prove the deletion there.
    const auto [status, versions] =
        Server.Control(QStringLiteral("/wxqipuku/gettimuversion_hb.php?kid=") + kid);
    EXPECT_EQ(status, 200);
    EXPECT_FALSE(versions.contains(names[0].toLatin1()));
    EXPECT_TRUE(versions.contains(names[1].toLatin1()));

    // The library deleted on the server.
    Editor->DelButtonClick(kid);
    ASSERT_TRUE(idle());
    EXPECT_EQ(Editor->OpenLibrary(), nullptr);
    EXPECT_EQ(changesOf(QStringLiteral("deleteLibrary")).size(), 1);
    EXPECT_EQ(choose(name), -1);
    // The two questions are the whole test's messages; deleting the library through DelButtonClick
    // asks nothing.
    EXPECT_EQ(MessageRecorder()->Texts(),
              (QStringList{QStringLiteral("上传所有棋谱至平台服务器，是否继续？"),
                           QStringLiteral("删除选定棋谱，该操作不可逆转，是否继续？")}));
}

TEST_F(HomeworkLibraryEditorRoad, ARefusingServerLeavesTheChooserWithTheLibrariesOfTheDatabase)
{
    // One library opened, then the list fetched again: the list is in the database.
    ASSERT_GE(choose(QStringLiteral("死活题库")), 0);
    Editor->SynPrjContent();
    ASSERT_TRUE(idle());
    ASSERT_GE(choose(QStringLiteral("死活题库")), 0);
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?set=web:refuse")).first, 200);
    // A new editor holds no list in memory, so the rows found after the refusal have to come from
    // the database.
    makeEditor();
    MessageRecorder()->Clear();
    // Accepts the offer to load the local list; the default answer set in SetUp is not a Yes.
    MessageRecorder()->Answers = {mrYes};
    EXPECT_GE(choose(QStringLiteral("死活题库")), 0);
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("网络错误导致同步题库列表失败，是否加载本地？")});
    // The failed fetch stays marked even though the local list was loaded in its place.
    EXPECT_TRUE(Editor->FIsSynLibError);
    EXPECT_EQ(Editor->SchoolLibList->count(), 3);
}

} // namespace
