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
#include "e2e/e2eFixture.h"
#include "homework/UserPreferneceManager.h"
#include "homework/libraryTables.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDSqlite.h"
#include "platform/db/sqlQuery.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;
using homework::TLibrarySystem;

const QString Teacher = QStringLiteral("teacher1");
// A question of the seed's library 11 at server version 4.
const QString SeedProblem = QStringLiteral("20240301093000123");

class HomeworkLibraryRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        homework::TUserPreference::ReleaseInstance();
        MessageRecorder()->Clear();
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
            if (Text == homework::CancelledRequestText)
                return;
            word = Text;
            done = true;
        };
        Store->OnGetDataError = [&, take](const QString& T) { take(QStringLiteral("error ") + T); };
        Store->OnRequestComplete = take;
        Store->OnTaskFinished = take;
        Start();
        EXPECT_TRUE(WaitUntil([&] { return done; }, 20000));
        Store->OnGetDataError = nullptr;
        Store->OnRequestComplete = nullptr;
        Store->OnTaskFinished = nullptr;
        return word;
    }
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
    ASSERT_NE(Store->Items.Has(QStringLiteral("11")), nullptr);
    EXPECT_EQ(Store->Items.Has(QStringLiteral("11"))->Name, u"死活题库");
    ASSERT_NE(Store->Items.Has(QStringLiteral("13")), nullptr);
    EXPECT_EQ(Store->Items.Has(QStringLiteral("13"))->UserName, u"admin1");

    EXPECT_EQ(run([&] { Store->CreateALibrary(QStringLiteral("布局题"), Teacher); }), u"OK");
    QString kid;
    for (const auto& lib : Store->Items) {
        if (lib->Name == u"布局题")
            kid = lib->ID;
    }
    ASSERT_FALSE(kid.isEmpty());
    EXPECT_EQ(run([&] { Store->ModifyANameOfALibrary(QStringLiteral("布局题二"), kid, Teacher); }),
              u"MODIFYNAME_SUCESS");
    EXPECT_TRUE(Store->Engine()->ExistTable(u'K' + QStringLiteral("布局题二") + kid));

    EXPECT_EQ(run([&] { Store->GetAllChessDataOfALibrary(QStringLiteral("11"), Teacher); }), u"OK");
    const auto [status, served] = Server.Control(
        QStringLiteral("/wxqipuku/chuti_getallqipu.php?a=teacher1&b=") + SeedProblem);
    ASSERT_EQ(status, 200);
    ASSERT_FALSE(served.isEmpty());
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
    EXPECT_FALSE(Store->Engine()->ExistTable(u'K' + QStringLiteral("布局题二") + kid));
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
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?set=web:refuse")).first, 200);

    open();
    EXPECT_TRUE(run([&] { Store->GetLibraryList(Teacher); }).startsWith(u"error HTTP 503"));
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
    EXPECT_EQ(Store->Items.Count(), 3);
    // The version list breaks off inside its first question: the sync ends from the table.
    EXPECT_EQ(run([&] { Store->GetAllChessDataOfALibrary(QStringLiteral("11"), Teacher); }),
              u"ERROR");
    EXPECT_EQ(Store->Items.Has(QStringLiteral("11"))->PrjContent.Count(), 3);
    EXPECT_NE(Store->LoadDeletedChessDataFromDatabase(SeedProblem), nullptr);
}

} // namespace
