/*
 * Runs TChatStore against a real SQLite file in a temporary folder, with a fresh empty store for
 * each test. TStoreFile writes that store, opens TChatStore objects on it, and sets up or counts
 * rows over connections of its own, so a count shows what reached the file and not what the tested
 * object believes. Rows are put in through the store's insert, save and drain methods or by plain
 * SQL, then read back through its page and list methods. Failures are forced with SQL triggers or
 * dropped tables, after which the tests check that old rows survive and no transaction stays open.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "chat/chatStore.h"

using namespace chat;

namespace {
// A temporary copy of the empty store of an install, and its query log.
struct TStoreFile {
    // Dir must stay the first member: the initialisers of Path and LogPath use it, and being
    // destroyed last it keeps the folder until the other members are gone.
    QTemporaryDir Dir;
    QString Path = Dir.filePath("chat.db");
    QString LogPath = Dir.filePath("dbdb.txt");

    TStoreFile() { WriteEmptyChatStore(Path); }
    // The returned store works on files inside Dir, so it must not outlive this object. The tests
    // declare the TStoreFile first, which destroys the store before the folder.
    std::unique_ptr<TChatStore> Open() { return std::make_unique<TChatStore>(Path, LogPath); }
    // Runs a statement of the fixture's own on the file.
    void Exec(const QString& Sql)
    {
        // A second connection beside the store under test, so what it writes must be committed
        // before the store can see it. The text may hold several statements separated by
        // semicolons.
        TSqlDatabase db(Path, {TSqlOpenMode::ReadWrite, 2000, 0});
        db.Exec(Sql);
    }
    // Counts rows over a fresh connection, which sees committed rows only. Table and Where are
    // pasted into the SQL as they are, so pass literals of the test; the default condition keeps
    // the where clause valid when there is nothing to filter.
    int64_t Count(const QString& Table, const QString& Where = "1=1")
    {
        TSqlDatabase db(Path, {TSqlOpenMode::ReadWrite, 2000, 0});
        TSqlStatement s(db, "select count(*) from " + Table + " where " + Where);
        // A count(*) yields one row even for an empty table, so -1 can't be mistaken for a count
        // of zero.
        return s.Step() ? s.Int64(0) : -1;
    }
};

// A fixed day, with the minute as the only variable: At(1) is 2024-03-15 09:01:30. Minute must lie
// in 0 to 59, or QTime becomes invalid.
QDateTime At(int Minute)
{
    return QDateTime(QDate(2024, 3, 15), QTime(9, Minute, 30));
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the
// selection.
std::vector<int64_t> Ids(const std::vector<TStoredMessage>& Rows)
{
    std::vector<int64_t> ids;
    for (const auto& r : Rows)
        ids.push_back(r.id);
    return ids;
}

std::vector<int64_t> Ids(const std::vector<TStoredGroupMessage>& Rows)
{
    std::vector<int64_t> ids;
    for (const auto& r : Rows)
        ids.push_back(r.id);
    return ids;
}

// Both ends are included: Descending(89, 51, 2) gives 89, 87, …, 51, which is 20 ids. Step must be
// positive, or the loop doesn't end as intended.
std::vector<int64_t> Descending(int64_t From, int64_t To, int64_t Step)
{
    std::vector<int64_t> ids;
    for (int64_t i = From; i >= To; i -= Step)
        ids.push_back(i);
    return ids;
}
} // namespace

TEST(ChatStore, OpeningNeverCreatesAMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chat/chat.db");
    EXPECT_THROW(TChatStore store(path), ESqlError);
    EXPECT_FALSE(QFile::exists(path));
    // With the folder in place SQLite could create the file if it were opened with permission to
    // do so. The second attempt therefore tests the open mode, where the first could fail on the
    // missing folder alone.
    QDir().mkpath(dir.filePath("chat"));
    EXPECT_THROW(TChatStore store(path), ESqlError);
    EXPECT_FALSE(QFile::exists(path));
    // A file that is no store is refused with the library's message.
    QFile other(dir.filePath("other.db"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a database at all, not even close to one....................");
    // Closing flushes the text to disk. SQLite takes a file of zero bytes for a new, empty
    // database, so unflushed text would defeat the check.
    other.close();
    EXPECT_THROW(TChatStore store(other.fileName()), ESqlError);
}

TEST(ChatStore, TheEmptyStoreHoldsTheSixTablesAndIsNeverOverwritten)
{
    TStoreFile file;
    TSqlDatabase db(file.Path, {TSqlOpenMode::ReadWrite, 2000, 0});
    // Leaves out SQLite's own tables, such as the sqlite_sequence it keeps for autoincrement ids.
    // Names sort by byte value, so the capital C puts ChatList first.
    TSqlStatement s(db, "select name from sqlite_master where type='table' and "
                        "name not like 'sqlite_%' order by name");
    QStringList tables;
    while (s.Step())
        tables << s.Text(0);
    EXPECT_EQ(tables, (QStringList{"ChatList", "gonggao", "groupmessage", "groupmessage_unread",
                                   "message", "message_unread"}));
    // Asks SQLite how it would run one direction of a conversation page. The plan's detail names
    // the index it picks, so the check fails if message_conversation is lost or no longer fits
    // this filter.
    TSqlStatement plan(db, "explain query plan select * from message where fuserid1=1 and "
                           "fuserid2=2 order by id desc limit 20");
    ASSERT_TRUE(plan.Step());
    EXPECT_TRUE(plan.Text("detail").contains("message_conversation"));
    // Both statements were prepared on db, and SQLite doesn't fully close a connection while
    // statements on it are still open. They are finalized before Close() so that the next write
    // attempt meets a file nobody holds.
    s.Finalize();
    plan.Finalize();
    db.Close();
    EXPECT_THROW(WriteEmptyChatStore(file.Path), ESqlError);
    EXPECT_EQ(file.Count("message"), 0);
    EXPECT_THROW(WriteEmptyChatStore(file.Dir.filePath("no/such/folder/chat.db")), ESqlError);
}

TEST(ChatStore, ChatListRowsKeepAClassAndAMemberOfTheSameNumberApart)
{
    TStoreFile file;
    auto store = file.Open();
    // The arguments are tofid, selfFid, the unread count and the type. Rows one and three share
    // tofid 12 and selfFid 5 and differ in type alone, so a lookup that ignored the type would mix
    // them up.
    ASSERT_TRUE(store->InsertChatEntry(12, 5, 3, 2));
    ASSERT_TRUE(store->InsertChatEntry(30, 5, 0, 3));
    ASSERT_TRUE(store->InsertChatEntry(12, 5, 7, 1));
    ASSERT_TRUE(store->InsertChatEntry(12, 6, 1, 2));
    // Of user 5's three rows the one of type 1 is left out, and so is the row of user 6. What
    // remains is type 2 for 12 and type 3 for 30.
    const auto groups = store->GroupChatEntries(5);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].tofid, 12);
    EXPECT_EQ(groups[0].unReadMsgCount, 3);
    EXPECT_EQ(groups[0].type, 2);
    EXPECT_EQ(groups[1].tofid, 30);
    EXPECT_EQ(groups[1].type, 3);
    EXPECT_EQ(store->CountChatEntries(12, 5, 2), 1);
    EXPECT_EQ(store->CountChatEntries(12, 5, 1), 1);
    EXPECT_EQ(store->CountChatEntries(12, 5, 3), 0);
    // Here the new unread count comes first, followed by tofid, selfFid and type. The counts below
    // show 9 in the row of type 1 while the row of type 2 keeps its 3.
    ASSERT_TRUE(store->UpdateChatEntry(9, 12, 5, 1));
    EXPECT_EQ(file.Count("ChatList", "tofid=12 and selfFid=5 and type=1 and unReadMsgCount=9"), 1);
    EXPECT_EQ(file.Count("ChatList", "tofid=12 and selfFid=5 and type=2 and unReadMsgCount=3"), 1);
    ASSERT_TRUE(store->DeleteChatEntry(12, 5, 2));
    EXPECT_EQ(store->CountChatEntries(12, 5, 2), 0);
    EXPECT_EQ(store->CountChatEntries(12, 5, 1), 1);
    EXPECT_EQ(store->CountChatEntries(12, 6, 2), 1);
}

TEST(ChatStore, TheShutdownSaveUpdatesOrInsertsEachEntryInOneTransaction)
{
    TStoreFile file;
    auto store = file.Open();
    ASSERT_TRUE(store->InsertChatEntry(40, 5, 1, 3));
    // Each entry is tofid, unread count and type. The row for 40 with type 3 exists and goes from
    // 1 to 2, while the two entries for 12 are new, which makes three rows and not four.
    ASSERT_TRUE(store->SaveChatEntries(5, {{12, 4, 2}, {12, 9, 1}, {40, 2, 3}}));
    EXPECT_EQ(file.Count("ChatList"), 3);
    EXPECT_EQ(file.Count("ChatList", "tofid=12 and type=2 and unReadMsgCount=4"), 1);
    EXPECT_EQ(file.Count("ChatList", "tofid=12 and type=1 and unReadMsgCount=9"), 1);
    EXPECT_EQ(file.Count("ChatList", "tofid=40 and type=3 and unReadMsgCount=2"), 1);
    // Entries missing from the list are left alone: 40 isn't named here, yet three rows remain. A
    // count of 0 is written as 0 and doesn't remove the row.
    ASSERT_TRUE(store->SaveChatEntries(5, {{12, 0, 1}, {12, 6, 2}}));
    EXPECT_EQ(file.Count("ChatList"), 3);
    EXPECT_EQ(file.Count("ChatList", "tofid=12 and type=1 and unReadMsgCount=0"), 1);
    EXPECT_EQ(file.Count("ChatList", "tofid=12 and type=2 and unReadMsgCount=6"), 1);
    EXPECT_FALSE(store->Database().InTransaction());
}

TEST(ChatStore, ASentPrivateMessageIsFoundBesideTheReceivedOnes)
{
    TStoreFile file;
    auto store = file.Open();
    const int64_t received = store->InsertMessage(7, 5, At(1), "你好", 1, 1, "小明", "3");
    // The quotes and the semicolon would end the SQL string early if the text were pasted into the
    // statement. Reading back the identical text shows that it is passed as a value.
    const int64_t sent =
        store->InsertMessage(5, 7, At(2), "hi ' \"; drop table message; --", 1, 1, "老师", "shi");
    const int64_t other = store->InsertMessage(8, 5, At(3), "other", 1, 1, "x", "1");
    EXPECT_GT(received, 0);
    EXPECT_EQ(sent, received + 1);
    EXPECT_EQ(other, sent + 1);
    // The page joins both directions between 5 and 7, newest first. The message from 8 to the same
    // user has the highest id, so it would come first if the partner weren't part of the filter.
    const auto page = store->NewestMessages(5, 7);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].id, sent);
    EXPECT_EQ(page[0].fuserid1, 5);
    EXPECT_EQ(page[0].fuserid2, 7);
    EXPECT_EQ(page[0].fcontent, "hi ' \"; drop table message; --");
    EXPECT_EQ(page[0].ftime, At(2));
    EXPECT_EQ(page[0].status, 1);
    EXPECT_EQ(page[0].realname, "老师");
    EXPECT_EQ(page[0].headid, "shi");
    EXPECT_EQ(page[1].id, received);
    EXPECT_EQ(page[1].fcontent, "你好");
    EXPECT_EQ(page[1].ftype, 1);
    // The partner's side sees the same conversation.
    EXPECT_EQ(Ids(store->NewestMessages(7, 5)), (std::vector<int64_t>{sent, received}));
    EXPECT_EQ(Ids(store->NewestMessages(5, 8)), (std::vector<int64_t>{other}));
}

TEST(ChatStore, PrivatePagesHoldTwentyRowsAndGroupPagesTwentyThenThirty)
{
    TStoreFile file;
    auto store = file.Open();
    {
        // Groups 90 private and 165 group inserts into one commit. Without it SQLite would commit
        // each insert on its own, which is much slower on disk.
        TSqlTransaction transaction(store->Database());
        for (int i = 0; i < 45; ++i) {
            // Even i goes from 7 to 5 and odd i from 5 to 7, so a page has to merge both
            // directions. The row from 9 after each one leaves gaps in the ids, which shows that a
            // page counts matching rows and not id distance.
            store->InsertMessage(i % 2 ? 5 : 7, i % 2 ? 7 : 5, At(i % 60), "m", 1, 1, "", "");
            store->InsertMessage(9, 5, At(0), "elsewhere", 1, 1, "", "");
        }
        for (int i = 0; i < 55; ++i) {
            store->InsertGroupMessage(7, 5, At(0), "g", 1, 1, 12, 3, "", "");
            store->InsertGroupMessage(7, 5, At(0), "school", 1, 1, 0, 3, "", "");
            store->InsertGroupMessage(7, 5, At(0), "other school", 1, 1, 12, 4, "", "");
        }
        transaction.Commit();
    }
    // Conversation rows have the odd ids 1, 3, …, 89.
    const auto newest = store->NewestMessages(5, 7);
    EXPECT_EQ(Ids(newest), Descending(89, 51, 2));
    // The bound is exclusive: the last id on the first page is 51, so the next page starts at 49.
    // The 45 rows split into 20, 20 and 5.
    const auto older = store->OlderMessages(5, 7, newest.back().id);
    EXPECT_EQ(Ids(older), Descending(49, 11, 2));
    EXPECT_EQ(store->OlderMessages(5, 7, older.back().id).size(), 5u);
    EXPECT_TRUE(store->OlderMessages(5, 7, 1).empty());
    EXPECT_TRUE(store->OlderMessages(5, 7, 0).empty());

    // Class 12 of school 3 has the ids 1, 4, …, 163.
    const auto groupNewest = store->NewestGroupMessages(12, 3);
    ASSERT_EQ(groupNewest.size(), 20u);
    EXPECT_EQ(groupNewest.front().id, 163);
    EXPECT_EQ(groupNewest.front().classid, 12);
    EXPECT_EQ(groupNewest.front().schoolid, 3);
    EXPECT_EQ(groupNewest.front().selfuserid, 5);
    // The first group page runs from 163 down to 106, so this one starts at 103 and its 30 rows
    // end at 16. That leaves 13, 10, 7, 4 and 1 for the last page: 20 + 30 + 5 = 55.
    const auto groupOlder = store->OlderGroupMessages(12, 3, groupNewest.back().id);
    ASSERT_EQ(groupOlder.size(), 30u);
    EXPECT_EQ(groupOlder.front().id, groupNewest.back().id - 3);
    EXPECT_EQ(store->OlderGroupMessages(12, 3, groupOlder.back().id).size(), 5u);
    // Class 0 selects the rows stored with classid 0, not those of every class. Their ids are 2,
    // 5, …, 164.
    const auto school = store->NewestGroupMessages(0, 3);
    ASSERT_EQ(school.size(), 20u);
    EXPECT_EQ(school.front().fcontent, "school");
    EXPECT_EQ(Ids(store->NewestGroupMessages(12, 4)), Descending(165, 108, 3));
}

TEST(ChatStore, EveryPageReadOfAConversationIsLoggedWithItsValues)
{
    TStoreFile file;
    {
        QFile old(file.LogPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("from an earlier run\n");
    }
    ::chmod(QFile::encodeName(file.LogPath).constData(), 0644);
    auto store = file.Open();
    store->InsertMessage(7, 5, At(1), "secret text", 1, 1, "", "");
    // The earlier text is 20 bytes long. The size is unchanged after opening the store and
    // inserting a message, so neither touches the log; the first page read is what starts it
    // afresh.
    EXPECT_EQ(QFileInfo(file.LogPath).size(), 20);
    store->NewestMessages(5, 7);
    store->OlderMessages(5, 7, 33);
    store->NewestGroupMessages(12, 3);
    QFile log(file.LogPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // Three pages were read but two lines are logged: the group page leaves no entry.
    ASSERT_EQ(lines.size(), 2);
    // Each direction is limited to 20 rows before the union, and the outer limit cuts the merged
    // rows to 20 again. The newest 20 overall are sure to be among the two inner sets.
    EXPECT_EQ(lines[0], "select * from (select * from message where fuserid1=7 and fuserid2=5 "
                        "order by id desc limit 20) union select * from (select * from message "
                        "where fuserid1=5 and fuserid2=7 order by id desc limit 20) "
                        "order by id desc limit 20");
    // The id bound has to stand in both inner selects. In one alone, the other direction would
    // return its newest rows again on every older page.
    EXPECT_EQ(lines[1].count("and id<33 order by id desc limit 20"), 2) << lines[1].toStdString();
    EXPECT_FALSE(lines.join("").contains("secret"));
    // The file already existed with mode 0644, so asking for a narrow mode at creation wouldn't be
    // enough. The permissions of an existing log have to be cut down too.
    EXPECT_EQ(QFileInfo(file.LogPath).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              0);
    // A second store of a new run starts the log again.
    auto again = std::make_unique<TChatStore>(file.Path, file.LogPath);
    again->NewestMessages(5, 8);
    // Closing and opening again puts the read position back to the start, as the first readAll()
    // left it at the end of the old contents.
    log.close();
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count('\n'), 1);
    // No log at all when none is named.
    ASSERT_TRUE(QFile::remove(file.LogPath));
    // The two earlier stores read no more pages from here on, so a log that reappeared could come
    // from this one alone.
    TChatStore quiet(file.Path, QString());
    quiet.NewestMessages(5, 9);
    EXPECT_FALSE(QFile::exists(file.LogPath));
}

TEST(ChatStore, DrainingStoresTheRowsOfKnownSendersAndEmptiesTheTables)
{
    TStoreFile file;
    // The rows cover the cases a drain must tell apart: known senders 7 and 8, the unknown sender
    // 99, a private row for user 6 and a group row for school 4. The last two don't belong to user
    // 5 in school 3 and must stay.
    file.Exec(R"(
insert into message_unread(fuserid1, fuserid2, fcontent, ftype, ftime) values
    (7, 5, 'one', 1, '2024-03-15 08:00:01'), (99, 5, 'stranger', 1, '2024-03-15 08:00:02'),
    (7, 5, 'two', 2, '2024-03-15 08:00:03'), (7, 6, 'for another user', 1, '2024-03-15 08:00:04'),
    (8, 5, 'three', 1, '2024-03-15 08:00:05');
insert into groupmessage_unread(fuserid, fcontent, ftype, ftime, classid, schoolid) values
    (7, 'class', 1, '2024-03-15 08:01:00', 12, 3), (99, 'stranger', 1, '2024-03-15 08:02:00', 0, 3),
    (8, 'school', 1, '2024-03-15 08:03:00', 0, 3), (7, 'other school', 1, '2024-03-15 08:04:00', 12, 4);
)");
    TSelfUserObj seven, eight;
    seven.Fid = 7;
    seven.FName = "小明";
    seven.FHeadid = "4";
    seven.UnreadNumber = 254;
    eight.Fid = 8;
    eight.FName = "小红";
    eight.FHeadid = "shi";
    // Returns a pointer to the live record and null for an unknown sender. The drain raises
    // UnreadNumber through that pointer and takes the name and head for the stored row from it, as
    // the unread tables hold neither.
    auto find = [&](int32_t Id) -> TSelfUserObj* {
        return Id == 7 ? &seven : Id == 8 ? &eight : nullptr;
    };
    auto store = file.Open();
    const auto counts = store->UnreadCounts(5);
    // Four private rows wait for user 5, but from three senders: the two from 7 share an entry,
    // and 99 has one although nobody knows that sender.
    ASSERT_EQ(counts.size(), 3u);
    ASSERT_TRUE(store->DrainUnread(5, 3, find));
    EXPECT_EQ(seven.UnreadNumber, 255); // 254 + 2, held at the byte's top
    // User 8 sent one private and one group message and ends at 1, so group messages don't raise
    // this number.
    EXPECT_EQ(eight.UnreadNumber, 1);

    const auto fromSeven = store->NewestMessages(5, 7);
    ASSERT_EQ(fromSeven.size(), 2u);
    EXPECT_EQ(fromSeven[0].fcontent, "two");
    EXPECT_EQ(fromSeven[0].ftype, 2);
    EXPECT_EQ(fromSeven[0].fuserid2, 5);
    EXPECT_EQ(fromSeven[0].ftime, QDateTime(QDate(2024, 3, 15), QTime(8, 0, 3)));
    EXPECT_EQ(fromSeven[0].realname, "小明");
    EXPECT_EQ(fromSeven[0].headid, "4");
    EXPECT_EQ(fromSeven[1].fcontent, "one");
    // The stranger's message is dropped, not kept for later: it isn't in message, and the counts
    // below show it gone from message_unread as well.
    EXPECT_TRUE(store->NewestMessages(5, 99).empty());
    EXPECT_EQ(file.Count("message"), 3);
    EXPECT_EQ(file.Count("message_unread"), 1); // the other user's row stays
    EXPECT_EQ(file.Count("message_unread", "fuserid2=6"), 1);

    const auto cls = store->NewestGroupMessages(12, 3);
    ASSERT_EQ(cls.size(), 1u);
    EXPECT_EQ(cls[0].fcontent, "class");
    EXPECT_EQ(cls[0].fuserid, 7);
    EXPECT_EQ(cls[0].selfuserid, 5);
    EXPECT_EQ(cls[0].status, 1);
    EXPECT_EQ(cls[0].realName, "小明");
    const auto school = store->NewestGroupMessages(0, 3);
    ASSERT_EQ(school.size(), 1u);
    EXPECT_EQ(school[0].headid, "shi");
    EXPECT_EQ(file.Count("groupmessage"), 2);
    EXPECT_EQ(file.Count("groupmessage_unread"), 1);
    EXPECT_EQ(file.Count("groupmessage_unread", "schoolid=4"), 1);

    // Nothing left to take: a second drain changes nothing.
    ASSERT_TRUE(store->DrainUnread(5, 3, find));
    EXPECT_EQ(file.Count("message"), 3);
    EXPECT_EQ(eight.UnreadNumber, 1);
}

TEST(ChatStore, AFailedDrainChangesNothing)
{
    TStoreFile file;
    // The trigger refuses the first group insert, while the private row could be stored. In
    // SQLite, raise(abort) undoes the failing statement but leaves the transaction open, so the
    // store has to roll back by itself.
    file.Exec("insert into message_unread(fuserid1, fuserid2, fcontent, ftype, ftime) values "
              "(7, 5, 'one', 1, '2024-03-15 08:00:01');"
              "create trigger refuse before insert on groupmessage "
              "begin select raise(abort, 'refused'); end;"
              "insert into groupmessage_unread(fuserid, fcontent, ftype, ftime, classid, "
              "schoolid) values (7, 'class', 1, '2024-03-15 08:01:00', 12, 3);");
    TSelfUserObj seven;
    seven.Fid = 7;
    auto store = file.Open();
    EXPECT_FALSE(store->DrainUnread(5, 3, [&](int32_t Id) { return Id == 7 ? &seven : nullptr; }));
    EXPECT_TRUE(store->LastError().contains("refused"));
    // The number in memory isn't covered by a rollback. It must not be raised for a drain that
    // fails, or the next successful one would count the same message twice.
    EXPECT_EQ(seven.UnreadNumber, 0);
    EXPECT_EQ(file.Count("message"), 0);
    EXPECT_EQ(file.Count("message_unread"), 1);
    EXPECT_EQ(file.Count("groupmessage_unread"), 1);
    EXPECT_FALSE(store->Database().InTransaction());
}

TEST(ChatStore, AnnouncementsGoThroughTheirStatements)
{
    TStoreFile file;
    auto store = file.Open();
    // SQL's max() over an empty table is null, and the store turns that into 0.
    EXPECT_EQ(store->MaxAnnouncementId(), 0);
    ASSERT_TRUE(store->InsertAnnouncement(5, 12, 3, "标题", "内容", 1, At(1), 99, ""));
    const int64_t local = store->MaxAnnouncementId();
    EXPECT_EQ(local, 1);
    // The row was inserted with status 99, and the published list leaves it out.
    // SetAnnouncementServerId below gives it the server's id and status 1, after which it appears.
    EXPECT_TRUE(store->PublishedAnnouncements(3).empty());
    ASSERT_TRUE(store->UpdateAnnouncement("新标题", "新内容", 2, "http://a.example/", local));
    ASSERT_TRUE(store->SetAnnouncementServerId(501, 1, local));
    ASSERT_TRUE(store->InsertAnnouncement(5, -1, 3, "later", "c", 1, At(5), 99, "l"));
    ASSERT_TRUE(store->SetAnnouncementServerId(502, 1, 2));
    auto published = store->PublishedAnnouncements(3);
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0].title, "later"); // newest first
    EXPECT_EQ(published[0].classid, -1);
    EXPECT_EQ(published[1].id, local);
    EXPECT_EQ(published[1].gid, 501);
    EXPECT_EQ(published[1].fabuzhe, 5);
    EXPECT_EQ(published[1].title, "新标题");
    EXPECT_EQ(published[1].content, "新内容");
    EXPECT_EQ(published[1].version, 2);
    EXPECT_EQ(published[1].link, "http://a.example/");
    EXPECT_EQ(published[1].shijian, "2024-03-15 09:01:30");
    EXPECT_EQ(published[1].status, 1);
    // The new status comes first, then the local id. Status 0 takes row 2 out of the published
    // list but leaves it in the table until DeleteAnnouncement(2).
    ASSERT_TRUE(store->SetAnnouncementStatus(0, 2));
    EXPECT_EQ(store->PublishedAnnouncements(3).size(), 1u);
    ASSERT_TRUE(store->DeleteAnnouncementByServerId(501));
    EXPECT_TRUE(store->PublishedAnnouncements(3).empty());
    ASSERT_TRUE(store->DeleteAnnouncement(2));
    EXPECT_EQ(file.Count("gonggao"), 0);
    // Ids keep rising after the rows are gone.
    ASSERT_TRUE(store->InsertAnnouncement(5, 12, 3, "t", "c", 1, At(6), 99, ""));
    // The new row gets 3 although the table was empty. An ordinary SQLite rowid would have started
    // at 1 again, and an old local id could then have named a different announcement.
    EXPECT_EQ(store->MaxAnnouncementId(), 3);
}

TEST(ChatStore, AReceivedAnnouncementIsStoredOncePerSchoolAndServerId)
{
    TStoreFile file;
    auto store = file.Open();
    EXPECT_EQ(store->CountAnnouncements(3, 700), 0);
    EXPECT_TRUE(store->StoreReceivedAnnouncement(700, 9, 12, 3, "t", "c", 1, At(1), ""));
    // The same school and server id again: the call returns false and the newer title and version
    // are ignored, as the check on rows[0] shows. The same id for school 4 is a separate
    // announcement.
    EXPECT_FALSE(store->StoreReceivedAnnouncement(700, 9, 12, 3, "t2", "c2", 2, At(2), ""));
    EXPECT_TRUE(store->StoreReceivedAnnouncement(700, 9, 12, 4, "t", "c", 1, At(1), ""));
    EXPECT_EQ(store->CountAnnouncements(3, 700), 1);
    const auto rows = store->PublishedAnnouncements(3);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "t");
    EXPECT_EQ(rows[0].fabuzhe, 9);
    EXPECT_EQ(rows[0].status, 1);
    ASSERT_TRUE(store->InsertReceivedAnnouncement(701, 9, 12, 3, "direct", "c", 1, At(3), 1, ""));
    EXPECT_EQ(store->CountAnnouncements(3, 701), 1);
    EXPECT_FALSE(store->Database().InTransaction());
}

TEST(ChatStore, RewritingTheAnnouncementsReplacesThePublishedRowsOrKeepsThemAll)
{
    TStoreFile file;
    auto store = file.Open();
    store->StoreReceivedAnnouncement(1, 9, 12, 3, "old one", "c", 1, At(1), "");
    store->StoreReceivedAnnouncement(2, 9, 12, 3, "old two", "c", 1, At(2), "");
    store->StoreReceivedAnnouncement(1, 9, 12, 4, "other school", "c", 1, At(2), "");
    store->InsertAnnouncement(5, 12, 3, "being sent", "c", 1, At(3), 99, "");

    std::vector<TAnnouncementRow> rows(2);
    rows[0].gid = 10;
    rows[0].classid = -1;
    rows[0].title = "new";
    rows[0].content = "body";
    rows[0].link = "http://x.example/";
    rows[0].version = 3;
    rows[0].fabuzhe = 8;
    rows[0].shijian = "2024-03-16 10:00";
    rows[0].schoolid = 77; // the school of the rewrite wins
    rows[1] = rows[0];
    rows[1].gid = 11;
    rows[1].title = "boom";
    rows[1].shijian = "2024-03-16 11:00";

    // A failure midway keeps every old row.
    file.Exec("create trigger refuse before insert on gonggao when new.title='boom' "
              "begin select raise(abort, 'refused'); end;");
    auto failing = file.Open();
    EXPECT_EQ(failing->RewriteAnnouncements(3, rows), "SaveGGLocalData error");
    EXPECT_TRUE(failing->LastError().contains("refused"));
    EXPECT_FALSE(failing->Database().InTransaction());
    QStringList titles;
    for (const auto& r : failing->PublishedAnnouncements(3))
        titles << r.title;
    EXPECT_EQ(titles, (QStringList{"old two", "old one"}));
    failing.reset();
    file.Exec("drop trigger refuse;");

    // The same rows go through once the trigger is gone. The rewrite replaces school 3's published
    // rows, while its row with status 99 and the row of school 4 stay, as the last two counts
    // show.
    EXPECT_EQ(store->RewriteAnnouncements(3, rows), "");
    const auto now = store->PublishedAnnouncements(3);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].title, "boom");
    EXPECT_EQ(now[1].gid, 10);
    EXPECT_EQ(now[1].classid, -1);
    EXPECT_EQ(now[1].schoolid, 3);
    EXPECT_EQ(now[1].content, "body");
    EXPECT_EQ(now[1].link, "http://x.example/");
    EXPECT_EQ(now[1].version, 3);
    EXPECT_EQ(now[1].fabuzhe, 8);
    // The time is kept as the text it came as, without seconds, and isn't converted to the format
    // that InsertAnnouncement writes.
    EXPECT_EQ(now[1].shijian, "2024-03-16 10:00");
    EXPECT_EQ(now[1].status, 1);
    EXPECT_EQ(file.Count("gonggao", "status=99 and schoolid=3"), 1);
    EXPECT_EQ(file.Count("gonggao", "schoolid=4"), 1);
}

TEST(ChatStore, AFailingStatementIsReportedAndDropped)
{
    TStoreFile file;
    auto store = file.Open();
    store->InsertMessage(7, 5, At(1), "kept", 1, 1, "", "");
    // The tables vanish through another connection while the store is open. SQLite notices the
    // changed schema when the store next runs a statement on them.
    file.Exec("drop table message; drop table ChatList;");
    EXPECT_EQ(store->InsertMessage(7, 5, At(1), "lost", 1, 1, "", ""), -1);
    EXPECT_TRUE(store->LastError().contains("message")) << store->LastError().toStdString();
    // A failed page read looks the same as an empty conversation, so LastError() is what tells
    // them apart. Counting does differ: it gives -1 on failure and 0 for no rows.
    EXPECT_TRUE(store->NewestMessages(5, 7).empty());
    EXPECT_EQ(store->CountChatEntries(1, 5, 1), -1);
    EXPECT_FALSE(store->SaveChatEntries(5, {{1, 2, 1}}));
    EXPECT_FALSE(store->Database().InTransaction());
    // The rest of the store goes on working.
    EXPECT_GT(store->InsertGroupMessage(7, 5, At(1), "g", 1, 1, 0, 3, "", ""), 0);
}
