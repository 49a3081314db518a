/*
 * Keeps chat entries, messages, unread messages and announcements in one SQLite file.
 * WriteEmptyChatStore makes the file and its tables; the constructor opens it, checks it and
 * prepares the statements that the methods then bind and run. Reads go through select or number
 * and writes through exec or insert, which turn an SQL error into an empty, negative or false
 * result and note it in FLastError and FFailures. Work that must happen as a whole opens a
 * transaction, calls these same methods and commits last, so an early return leaves it
 * uncommitted.
 */
#include "chat/chatStore.h"

#include <QFile>
#include <algorithm>

namespace chat {

// AUTOINCREMENT gives rising ids that are not used twice, so the order of ids is the order of
// storing; paging and MaxAnnouncementId rest on that. The two message indexes end in id, which
// lets a conversation be read newest first without sorting. No index is unique, so doubles are
// kept out by counting before inserting, as SaveChatEntries and StoreReceivedAnnouncement do.
QString ChatStoreSchema()
{
    return QStringLiteral(R"(
CREATE TABLE ChatList (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tofid INTEGER NOT NULL,
    selfFid INTEGER NOT NULL,
    unReadMsgCount INTEGER NOT NULL DEFAULT 0,
    type INTEGER NOT NULL
);
CREATE INDEX ChatList_entry ON ChatList (selfFid, tofid, type);
CREATE TABLE message (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fuserid1 INTEGER NOT NULL,
    fuserid2 INTEGER NOT NULL,
    ftime TEXT,
    fcontent TEXT,
    ftype INTEGER,
    status INTEGER,
    realname TEXT,
    headid TEXT
);
CREATE INDEX message_conversation ON message (fuserid1, fuserid2, id);
CREATE TABLE groupmessage (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fuserid INTEGER NOT NULL,
    selfuserid INTEGER,
    ftime TEXT,
    fcontent TEXT,
    ftype INTEGER,
    status INTEGER,
    classid INTEGER NOT NULL,
    schoolid INTEGER NOT NULL,
    realName TEXT,
    headid TEXT
);
CREATE INDEX groupmessage_group ON groupmessage (classid, schoolid, id);
CREATE TABLE message_unread (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fuserid1 INTEGER NOT NULL,
    fuserid2 INTEGER NOT NULL,
    fcontent TEXT,
    ftype INTEGER,
    ftime TEXT
);
CREATE TABLE groupmessage_unread (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fuserid INTEGER NOT NULL,
    fcontent TEXT,
    ftype INTEGER,
    ftime TEXT,
    classid INTEGER NOT NULL,
    schoolid INTEGER NOT NULL
);
CREATE TABLE gonggao (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    gid INTEGER,
    fabuzhe INTEGER,
    classid INTEGER,
    schoolid INTEGER,
    title TEXT,
    content TEXT,
    version INTEGER,
    shijian TEXT,
    status INTEGER,
    link TEXT
);
CREATE INDEX gonggao_school ON gonggao (schoolid, gid);
)");
}

// Unlike the methods of the store, this reports by exception: any ESqlError goes on to the caller
// after the new file is removed.
void WriteEmptyChatStore(const QString& Path)
{
    // Stands before the try block on purpose: thrown inside it, the error would reach the handler,
    // which would delete the file just found.
    if (QFile::exists(Path))
        throw ESqlError(QStringLiteral("The file \"%1\" exists already").arg(Path));
    try {
        TSqlDatabase db(Path, {TSqlOpenMode::Create, 2000, 0});
        // One transaction around the schema keeps a file with only some of its tables from being
        // committed.
        TSqlTransaction transaction(db);
        db.Exec(ChatStoreSchema());
        transaction.Commit();
    } catch (const ESqlError&) {
        // db is local to the try block and is destroyed before this handler runs, so the file is
        // not removed under an open connection, which Windows would refuse.
        QFile::remove(Path);
        throw;
    }
}

// Every statement of the store, prepared once.
struct TChatStore::TStatements {
    TSqlStatement GroupEntries, PrivateEntries, DeleteEntry, CountEntries, UpdateEntry, InsertEntry;
    TSqlStatement InsertMessage, NewestMessages, OlderMessages;
    TSqlStatement InsertGroupMessage, NewestGroupMessages, OlderGroupMessages;
    TSqlStatement UnreadCounts, UnreadMessages, UnreadGroupMessages, DeleteUnread,
        DeleteUnreadGroup;
    TSqlStatement Published, InsertAnnouncement, MaxAnnouncementId, UpdateAnnouncement, SetServerId,
        SetStatus, DeleteByServerId, CountAnnouncements, InsertReceived, DeleteAnnouncement,
        DeletePublished, InsertPublished;

    // The parameter letters belong to each statement alone: :a is the publisher in
    // InsertAnnouncement but the server id in InsertReceived. The SQL here and the list in the
    // method that runs it must therefore change together.
    explicit TStatements(TSqlDatabase& Db)
    {
        // Types 2 and 3 count as group entries and type 1 as private, so this select and the next
        // share no row.
        GroupEntries.Prepare(Db, "select tofid, unReadMsgCount, type from ChatList "
                                 "where (type=2 or type=3) and selfFid=:a");
        PrivateEntries.Prepare(Db, "select tofid, unReadMsgCount, type from ChatList "
                                   "where type=1 and selfFid=:a");
        DeleteEntry.Prepare(Db, "delete from ChatList where tofid=:a and selfFid=:b and type=:c");
        CountEntries.Prepare(Db, "select count(1) as shu from ChatList "
                                 "where tofid=:a and selfFid=:b and type=:c");
        UpdateEntry.Prepare(Db, "update ChatList set unReadMsgCount=:a "
                                "where tofid=:b and selfFid=:c and type=:d");
        InsertEntry.Prepare(Db, "insert into ChatList(tofid,selfFid,unReadMsgCount,type)"
                                "values(:a, :b, :c, :d)");

        InsertMessage.Prepare(
            Db, "insert into message(fuserid1, fuserid2, ftime, fcontent, ftype, "
                "status,realname,headid) values (:userid1, :userid2, :ftime, :fcontent, "
                ":ftype, :status,:realname,:headid)");
        // A conversation is the rows of two index ranges, one for each direction; each range
        // gives its newest rows and the page is the newest of both.
        NewestMessages.Prepare(
            Db, "select * from (select * from message where fuserid1=:b and fuserid2=:a "
                "order by id desc limit 20) union select * from (select * from message "
                "where fuserid1=:a and fuserid2=:b order by id desc limit 20) "
                "order by id desc limit 20");
        // Each direction is cut to ids below :c. Twenty rows a side are enough, since a page
        // cannot hold more from either: with 25 sent and 3 received, the ranges give 20 and 3, and
        // the outer limit keeps 20 of those 23. A plain union also drops the doubles that arise
        // when :a and :b are the same user and both ranges give the same rows.
        OlderMessages.Prepare(
            Db, "select * from (select * from message where fuserid1=:b and fuserid2=:a "
                "and id<:c order by id desc limit 20) union select * from (select * from "
                "message where fuserid1=:a and fuserid2=:b and id<:c order by id desc "
                "limit 20) order by id desc limit 20");

        InsertGroupMessage.Prepare(
            Db, "insert into groupmessage(fuserid, selfuserid, ftime, fcontent, ftype, "
                "status,classid,schoolid,realName,headid) values (:userid1, :userid2, :ftime, "
                ":fcontent, :ftype, :status, :classid, :schoolid,:realName,:headid)");
        NewestGroupMessages.Prepare(Db, "select * from groupmessage where classid=:a and "
                                        "schoolid=:b order by id desc limit 20");
        // An older page holds up to 30 rows while the newest holds up to 20, so the two sizes must
        // not be taken for one another.
        OlderGroupMessages.Prepare(Db, "select * from groupmessage where classid=:a and "
                                       "schoolid=:b and id<:c order by id desc limit 30");

        UnreadCounts.Prepare(Db, "select count(*) as shu, fuserid1 from message_unread "
                                 "where fuserid2=:a group by fuserid1");
        // Oldest first, so that DrainUnread copies the rows in their order and the new ids in
        // message keep it.
        UnreadMessages.Prepare(Db, "select fuserid1, fcontent, ftype, ftime from message_unread "
                                   "where fuserid2=:a order by id asc");
        // Reads the rows of every class of the school, not only those of one class.
        UnreadGroupMessages.Prepare(Db, "select * from groupmessage_unread where schoolid=:b "
                                        "order by id asc");
        DeleteUnread.Prepare(Db, "delete from message_unread where fuserid2=:a");
        DeleteUnreadGroup.Prepare(Db, "delete from groupmessage_unread where schoolid=:b ");

        Published.Prepare(Db, "select * from gonggao where schoolid=:a and status=1 "
                              "order by shijian desc");
        // gid is not among the columns, so it is NULL until SetServerId fills it, and a test such
        // as gid=:b does not match the row before that.
        InsertAnnouncement.Prepare(
            Db, "insert into gonggao(fabuzhe,classid,schoolid, title, content, version, "
                "shijian, status, link) values (:a, :b, :c, :d, :e, :f, :g, :k, :m)");
        MaxAnnouncementId.Prepare(Db, "Select max(id) as id from gonggao");
        UpdateAnnouncement.Prepare(
            Db, "update gonggao set title=:a, content=:b, version=:c, link=:e where id=:d");
        SetServerId.Prepare(Db, "update gonggao set gid=:a, status=:c where id=:b");
        SetStatus.Prepare(Db, "update gonggao set status=:c where id=:b");
        DeleteByServerId.Prepare(Db, "delete from gonggao where gid=:b");
        CountAnnouncements.Prepare(Db, "select count(1) as shu from gonggao "
                                       "where schoolid=:a and gid=:b");
        InsertReceived.Prepare(
            Db, "insert into gonggao(gid,fabuzhe,classid,schoolid, title, content, version, "
                "shijian, status, link) values (:a, :b, :c, :d, :e, :f, :g, :k, :m, :n)");
        DeleteAnnouncement.Prepare(Db, "delete from gonggao where id=:a");
        // Takes only rows with status 1; announcements in another state outlive
        // RewriteAnnouncements.
        DeletePublished.Prepare(Db, "delete from gonggao where schoolid=:b and status=1");
        InsertPublished.Prepare(
            Db, "insert into gonggao (gid,classid,schoolid,title,content,link,version,"
                "fabuzhe,shijian,status) values(:a,:b,:c,:d,:e,:f,:g,:h,:i,:j)");
    }
};

namespace {
// Rewinds a select on every way out, so no statement is left holding the file.
class TRewind {
public:
    explicit TRewind(TSqlStatement& Statement) : FStatement(Statement) {}
    ~TRewind()
    {
        // A destructor is noexcept unless declared otherwise, so an error leaving it would end the
        // program.
        try {
            FStatement.Reset();
        } catch (const ESqlError&) {
        }
    }
    TRewind(const TRewind&) = delete;
    TRewind& operator=(const TRewind&) = delete;

private:
    TSqlStatement& FStatement;
};

// A time bound as its text, or as NULL when it is not valid.
QVariant timeValue(const QDateTime& Time)
{
    return Time.isValid() ? QVariant(Time) : QVariant();
}

// Binds by name, so the order of a parameter list does not matter, but each name must be spelled
// as in the SQL, colon included.
void bindAll(TSqlStatement& Statement, TChatStore::TParams Params)
{
    for (const auto& [name, value] : Params)
        Statement.Bind(QString::fromLatin1(name), value);
}

// Readers of one result row each; the columns are found by name once per statement run.
struct TMessageReader {
    // The statements behind this reader select every column, so positions are looked up by name
    // and do not depend on the order of the table. The lookup happens once, before the first row,
    // and the call operator then reads by number.
    int id, from, to, time, content, type, status, name, head;
    explicit TMessageReader(const TSqlStatement& s)
        : id(s.ColumnIndex("id")), from(s.ColumnIndex("fuserid1")), to(s.ColumnIndex("fuserid2")),
          time(s.ColumnIndex("ftime")), content(s.ColumnIndex("fcontent")),
          type(s.ColumnIndex("ftype")), status(s.ColumnIndex("status")),
          name(s.ColumnIndex("realname")), head(s.ColumnIndex("headid"))
    {
    }
    TStoredMessage operator()(const TSqlStatement& s) const
    {
        // The braces fill the result by position, so their order must follow the fields of
        // TStoredMessage.
        return {s.Int64(id), s.Int(from),   s.Int(to),    s.DateTime(time), s.Text(content),
                s.Int(type), s.Int(status), s.Text(name), s.Text(head)};
    }
};

// from is the writer of the message and self the own user for whom the row was stored; for a sent
// message they are the same.
struct TGroupMessageReader {
    int id, from, self, time, content, type, status, cls, school, name, head;
    explicit TGroupMessageReader(const TSqlStatement& s)
        : id(s.ColumnIndex("id")), from(s.ColumnIndex("fuserid")),
          self(s.ColumnIndex("selfuserid")), time(s.ColumnIndex("ftime")),
          content(s.ColumnIndex("fcontent")), type(s.ColumnIndex("ftype")),
          status(s.ColumnIndex("status")), cls(s.ColumnIndex("classid")),
          school(s.ColumnIndex("schoolid")), name(s.ColumnIndex("realName")),
          head(s.ColumnIndex("headid"))
    {
    }
    TStoredGroupMessage operator()(const TSqlStatement& s) const
    {
        return {s.Int64(id),     s.Int(from),  s.Int(self),   s.DateTime(time),
                s.Text(content), s.Int(type),  s.Int(status), s.Int(cls),
                s.Int(school),   s.Text(name), s.Text(head)};
    }
};

// The time is read as text, not as a date, so that DrainUnread can hand it on exactly as it was
// stored.
struct TUnreadGroupReader {
    int id, from, content, type, time, cls, school;
    explicit TUnreadGroupReader(const TSqlStatement& s)
        : id(s.ColumnIndex("id")), from(s.ColumnIndex("fuserid")),
          content(s.ColumnIndex("fcontent")), type(s.ColumnIndex("ftype")),
          time(s.ColumnIndex("ftime")), cls(s.ColumnIndex("classid")),
          school(s.ColumnIndex("schoolid"))
    {
    }
    TUnreadGroupMessage operator()(const TSqlStatement& s) const
    {
        return {s.Int64(id),  s.Int(from), s.Text(content), s.Int(type),
                s.Text(time), s.Int(cls),  s.Int(school)};
    }
};

// The time stays text here too, and RewriteAnnouncements can bind a row it is given without
// converting it.
struct TAnnouncementReader {
    int id, gid, publisher, cls, school, title, content, version, time, status, link;
    explicit TAnnouncementReader(const TSqlStatement& s)
        : id(s.ColumnIndex("id")), gid(s.ColumnIndex("gid")), publisher(s.ColumnIndex("fabuzhe")),
          cls(s.ColumnIndex("classid")), school(s.ColumnIndex("schoolid")),
          title(s.ColumnIndex("title")), content(s.ColumnIndex("content")),
          version(s.ColumnIndex("version")), time(s.ColumnIndex("shijian")),
          status(s.ColumnIndex("status")), link(s.ColumnIndex("link"))
    {
    }
    TAnnouncementRow operator()(const TSqlStatement& s) const
    {
        return {s.Int64(id),   s.Int(gid),    s.Int(publisher), s.Int(cls),
                s.Int(school), s.Text(title), s.Text(content),  s.Int(version),
                s.Text(time),  s.Int(status), s.Text(link)};
    }
};

// Readers by position, for the statements that name their columns.
struct TChatListReader {
    // Needs nothing from the statement; the parameter is there because select builds each reader
    // from one.
    explicit TChatListReader(const TSqlStatement&) {}
    TChatListRow operator()(const TSqlStatement& s) const { return {s.Int(0), s.Int(1), s.Int(2)}; }
};

struct TUnreadCountReader {
    explicit TUnreadCountReader(const TSqlStatement&) {}
    // The order is that of the select: the count first, then the sender.
    TUnreadCount operator()(const TSqlStatement& s) const { return {s.Int(0), s.Int(1)}; }
};

struct TUnreadReader {
    explicit TUnreadReader(const TSqlStatement&) {}
    TUnreadMessage operator()(const TSqlStatement& s) const
    {
        return {s.Int(0), s.Text(1), s.Int(2), s.Text(3)};
    }
};
} // namespace

// Errors are not caught here, so a file that cannot be opened, checked or prepared for gives an
// exception and no store. The statements come last because they are prepared against the open
// database and its tables.
TChatStore::TChatStore(const QString& Path, const QString& QueryLogPath) : FQueryLog(QueryLogPath)
{
    FDb.Open(Path, {TSqlOpenMode::ReadWrite, 2000, 0});
    FDb.CheckIntact();
    S = std::make_unique<TStatements>(FDb);
}

// Defined here, where TStatements is complete; the unique_ptr could not delete it where the type
// is only declared.
TChatStore::~TChatStore() = default;

// Returns false so that a handler can note the error and leave in one statement. FFailures only
// grows, which lets DrainUnread see by comparing two values whether something failed in between.
bool TChatStore::failed(const ESqlError& Error)
{
    FLastError = Error.Message;
    ++FFailures;
    return false;
}

// Has to run after the parameters are bound, since the expanded text is the SQL with their values
// filled in.
void TChatStore::logQuery(const TSqlStatement& Statement)
{
    FQueryLog.Append({Statement.ExpandedSql()});
}

// Lets no ESqlError out, so a caller inside a transaction has to test the result; its own catch
// block is left with errors from the transaction itself.
bool TChatStore::exec(TSqlStatement& Statement, TParams Params)
{
    try {
        bindAll(Statement, Params);
        Statement.Exec();
    } catch (const ESqlError& e) {
        return failed(e);
    }
    return true;
}

// The row id belongs to the connection's latest insert, so it is read directly after the statement
// succeeds.
int64_t TChatStore::insert(TSqlStatement& Statement, TParams Params)
{
    return exec(Statement, Params) ? FDb.LastInsertRowId() : -1;
}

// Gives the first column of the first row, 0 when there is no row and -1 after an error. Callers
// have to tell a negative answer from a count of zero.
int64_t TChatStore::number(TSqlStatement& Statement, TParams Params)
{
    try {
        // Made before the binding, so the statement is also rewound when a bind fails. SQLite
        // refuses new values on a statement still in the middle of its rows, so the next use
        // depends on this.
        TRewind rewind(Statement);
        bindAll(Statement, Params);
        return Statement.Step() ? Statement.Int64(0) : 0;
    } catch (const ESqlError& e) {
        failed(e);
        return -1;
    }
}

// Runs a select and turns each row into a value through TReader, whose result type sets the type
// of the vector. The reader is built once after binding and then called for each row.
template <class TReader>
auto TChatStore::select(TSqlStatement& Statement, TParams Params, bool Logged)
    -> std::vector<decltype(std::declval<TReader>()(Statement))>
{
    std::vector<decltype(std::declval<TReader>()(Statement))> rows;
    try {
        TRewind rewind(Statement);
        bindAll(Statement, Params);
        if (Logged)
            logQuery(Statement);
        const TReader read(Statement);
        while (Statement.Step())
            rows.push_back(read(Statement));
    } catch (const ESqlError& e) {
        failed(e);
        // Rows read before the error are dropped, so a caller never gets part of a result. An
        // empty answer may mean no rows or a failure; only FFailures tells them apart.
        return {};
    }
    return rows;
}

std::vector<TChatListRow> TChatStore::GroupChatEntries(int32_t SelfFid)
{
    return select<TChatListReader>(S->GroupEntries, {{":a", SelfFid}});
}

std::vector<TChatListRow> TChatStore::PrivateChatEntries(int32_t SelfFid)
{
    return select<TChatListReader>(S->PrivateEntries, {{":a", SelfFid}});
}

// True means that the delete ran, not that there was an entry to remove.
bool TChatStore::DeleteChatEntry(int32_t ToFid, int32_t SelfFid, int32_t Type)
{
    try {
        TSqlTransaction transaction(FDb);
        if (!exec(S->DeleteEntry, {{":a", ToFid}, {":b", SelfFid}, {":c", Type}}))
            return false;
        transaction.Commit();
    } catch (const ESqlError& e) {
        return failed(e);
    }
    return true;
}

// Answers -1 when the count could not be read, which SaveChatEntries checks.
int32_t TChatStore::CountChatEntries(int32_t ToFid, int32_t SelfFid, int32_t Type)
{
    return int32_t(number(S->CountEntries, {{":a", ToFid}, {":b", SelfFid}, {":c", Type}}));
}

// Opens no transaction of its own and so can run inside the one of SaveChatEntries. It also
// succeeds when no row matches, so it cannot show whether the entry exists.
bool TChatStore::UpdateChatEntry(int32_t UnreadCount, int32_t ToFid, int32_t SelfFid, int32_t Type)
{
    return exec(S->UpdateEntry,
                {{":a", UnreadCount}, {":b", ToFid}, {":c", SelfFid}, {":d", Type}});
}

// Does not look for an existing entry; a second call with the same ids and type adds a second row.
bool TChatStore::InsertChatEntry(int32_t ToFid, int32_t SelfFid, int32_t UnreadCount, int32_t Type)
{
    return exec(S->InsertEntry,
                {{":a", ToFid}, {":b", SelfFid}, {":c", UnreadCount}, {":d", Type}});
}

// Writes all entries or none: each return before Commit leaves the transaction open to be undone.
// An entry that occurs twice in Entries is inserted the first time and updated the second, so the
// later unread number stays.
bool TChatStore::SaveChatEntries(int32_t SelfFid, const std::vector<TChatEntryCount>& Entries)
{
    try {
        TSqlTransaction transaction(FDb);
        for (const TChatEntryCount& e : Entries) {
            const int32_t count = CountChatEntries(e.Id, SelfFid, e.FType);
            // A failed count must not pass for zero, or a double of an existing entry could be
            // inserted.
            if (count < 0)
                return false;
            const bool saved = count > 0 ? UpdateChatEntry(e.UnreadNumber, e.Id, SelfFid, e.FType)
                                         : InsertChatEntry(e.Id, SelfFid, e.UnreadNumber, e.FType);
            if (!saved)
                return false;
        }
        transaction.Commit();
    } catch (const ESqlError& e) {
        return failed(e);
    }
    return true;
}

// Takes the time as a QVariant so that both kinds fit: a date from InsertMessage, or the unchanged
// text that DrainUnread copies.
int64_t TChatStore::insertMessage(int32_t UserId1, int32_t UserId2, const QVariant& Time,
                                  const QString& Content, int32_t Type, int32_t Status,
                                  const QString& RealName, const QString& HeadId)
{
    return insert(S->InsertMessage, {{":userid1", UserId1},
                                     {":userid2", UserId2},
                                     {":ftime", Time},
                                     {":fcontent", Content},
                                     {":ftype", Type},
                                     {":status", Status},
                                     {":realname", RealName},
                                     {":headid", HeadId}});
}

// UserId1 is the sender and UserId2 the receiver; both message selects rely on this to tell the
// directions apart. Returns the new row id, or -1 on failure.
int64_t TChatStore::InsertMessage(int32_t UserId1, int32_t UserId2, const QDateTime& Time,
                                  const QString& Content, int32_t Type, int32_t Status,
                                  const QString& RealName, const QString& HeadId)
{
    return insertMessage(UserId1, UserId2, timeValue(Time), Content, Type, Status, RealName,
                         HeadId);
}

// Holds up to 20 messages of both directions, newest first, so a view that shows the oldest at the
// top has to turn them round.
std::vector<TStoredMessage> TChatStore::NewestMessages(int32_t Own, int32_t Partner)
{
    return select<TMessageReader>(S->NewestMessages, {{":a", Own}, {":b", Partner}}, true);
}

// BelowId itself is left out. If the oldest message on view has id 81, passing 81 gives the rows
// from 80 downwards, with neither a gap nor a repeat.
std::vector<TStoredMessage> TChatStore::OlderMessages(int32_t Own, int32_t Partner, int64_t BelowId)
{
    return select<TMessageReader>(S->OlderMessages,
                                  {{":a", Own}, {":b", Partner}, {":c", qint64(BelowId)}}, true);
}

// The counterpart of insertMessage for groups, with the time again as a date or as stored text.
int64_t TChatStore::insertGroupMessage(int32_t UserId, int32_t SelfUserId, const QVariant& Time,
                                       const QString& Content, int32_t Type, int32_t Status,
                                       int32_t ClassId, int32_t SchoolId, const QString& RealName,
                                       const QString& HeadId)
{
    return insert(S->InsertGroupMessage, {{":userid1", UserId},
                                          {":userid2", SelfUserId},
                                          {":ftime", Time},
                                          {":fcontent", Content},
                                          {":ftype", Type},
                                          {":status", Status},
                                          {":classid", ClassId},
                                          {":schoolid", SchoolId},
                                          {":realName", RealName},
                                          {":headid", HeadId}});
}

// An invalid Time is stored as NULL rather than refused. Returns the new row id, or -1 on failure.
int64_t TChatStore::InsertGroupMessage(int32_t UserId, int32_t SelfUserId, const QDateTime& Time,
                                       const QString& Content, int32_t Type, int32_t Status,
                                       int32_t ClassId, int32_t SchoolId, const QString& RealName,
                                       const QString& HeadId)
{
    return insertGroupMessage(UserId, SelfUserId, timeValue(Time), Content, Type, Status, ClassId,
                              SchoolId, RealName, HeadId);
}

// Asks for the class and the school together; the pane stores messages to the whole school under
// class 0, so 0 reads those.
std::vector<TStoredGroupMessage> TChatStore::NewestGroupMessages(int32_t ClassId, int32_t SchoolId)
{
    return select<TGroupMessageReader>(S->NewestGroupMessages, {{":a", ClassId}, {":b", SchoolId}});
}

// Works as OlderMessages does, with BelowId left out and the newest row first.
std::vector<TStoredGroupMessage> TChatStore::OlderGroupMessages(int32_t ClassId, int32_t SchoolId,
                                                                int64_t BelowId)
{
    return select<TGroupMessageReader>(
        S->OlderGroupMessages, {{":a", ClassId}, {":b", SchoolId}, {":c", qint64(BelowId)}});
}

// Has one row for each sender with unread messages; a sender without any is missing rather than
// listed with 0.
std::vector<TUnreadCount> TChatStore::UnreadCounts(int32_t Own)
{
    return select<TUnreadCountReader>(S->UnreadCounts, {{":a", Own}});
}

std::vector<TUnreadMessage> TChatStore::UnreadMessages(int32_t Own)
{
    return select<TUnreadReader>(S->UnreadMessages, {{":a", Own}});
}

std::vector<TUnreadGroupMessage> TChatStore::UnreadGroupMessages(int32_t SchoolId)
{
    return select<TUnreadGroupReader>(S->UnreadGroupMessages, {{":b", SchoolId}});
}

bool TChatStore::DeleteUnreadMessages(int32_t Own)
{
    return exec(S->DeleteUnread, {{":a", Own}});
}

// Clears the unread messages of all classes of the school, matching what UnreadGroupMessages
// reads.
bool TChatStore::DeleteUnreadGroupMessages(int32_t SchoolId)
{
    return exec(S->DeleteUnreadGroup, {{":b", SchoolId}});
}

// Moves the unread messages into the message tables and raises the senders' unread numbers.
// Reading, copying and deleting share one transaction, so a failure neither loses a message nor
// leaves it in both places. A row whose sender FindMember does not find is not copied, though the
// deletes still cover it.
bool TChatStore::DrainUnread(int32_t Own, int32_t OwnSchoolId, const TFindMember& FindMember)
{
    // Remembered because a failed select looks like an empty one; the check before the deletes
    // compares against it.
    const int64_t failuresBefore = FFailures;
    std::vector<TUnreadCount> counts;
    try {
        TSqlTransaction transaction(FDb);
        // Read before the deletes empty the table it counts.
        counts = UnreadCounts(Own);
        // The times go over as the unread tables hold them.
        for (const TUnreadMessage& m : UnreadMessages(Own)) {
            const TSelfUserObj* sender = FindMember ? FindMember(m.fuserid1) : nullptr;
            if (sender && insertMessage(m.fuserid1, Own, m.ftime, m.fcontent, m.ftype, 1,
                                        sender->FName, sender->FHeadid) < 0)
                return false;
        }
        // The rows go in under the own school and keep their class, so that the group selects find
        // them.
        for (const TUnreadGroupMessage& m : UnreadGroupMessages(OwnSchoolId)) {
            const TSelfUserObj* sender = FindMember ? FindMember(m.fuserid) : nullptr;
            if (sender &&
                insertGroupMessage(m.fuserid, Own, m.ftime, m.fcontent, m.ftype, 1, m.classid,
                                   OwnSchoolId, sender->FName, sender->FHeadid) < 0)
                return false;
        }
        // A read that failed answered no rows: the rows it missed must not be deleted.
        if (FFailures != failuresBefore || !DeleteUnreadMessages(Own) ||
            !DeleteUnreadGroupMessages(OwnSchoolId))
            return false;
        transaction.Commit();
    } catch (const ESqlError& e) {
        return failed(e);
    }
    // Only after the commit: had the numbers been raised earlier, a failed run followed by another
    // would count the same messages twice.
    for (const TUnreadCount& c : counts) {
        // UnreadNumber is written as one byte, so the sum is held at 255: 250 with 10 more gives
        // 255, where a plain cast of 260 would give 4.
        if (TSelfUserObj* member = FindMember ? FindMember(c.fuserid1) : nullptr)
            member->UnreadNumber = uint8_t(std::clamp(member->UnreadNumber + c.shu, 0, 255));
    }
    return true;
}

std::vector<TAnnouncementRow> TChatStore::PublishedAnnouncements(int32_t SchoolId)
{
    return select<TAnnouncementReader>(S->Published, {{":a", SchoolId}});
}

// Stores an announcement that has no server id yet and does not return its local id. Since ids
// only rise, MaxAnnouncementId gives it right after a successful insert.
bool TChatStore::InsertAnnouncement(int32_t Publisher, int32_t ClassId, int32_t SchoolId,
                                    const QString& Title, const QString& Content, int32_t Version,
                                    const QDateTime& Time, int32_t Status, const QString& Link)
{
    return exec(S->InsertAnnouncement, {{":a", Publisher},
                                        {":b", ClassId},
                                        {":c", SchoolId},
                                        {":d", Title},
                                        {":e", Content},
                                        {":f", Version},
                                        {":g", timeValue(Time)},
                                        {":k", Status},
                                        {":m", Link}});
}

// Looks at the announcements of all schools; -1 means that the query failed.
int64_t TChatStore::MaxAnnouncementId()
{
    return number(S->MaxAnnouncementId, {});
}

// Id is the local row id, not the server's. Status, time and server id keep their values.
bool TChatStore::UpdateAnnouncement(const QString& Title, const QString& Content, int32_t Version,
                                    const QString& Link, int64_t Id)
{
    return exec(
        S->UpdateAnnouncement,
        {{":a", Title}, {":b", Content}, {":c", Version}, {":e", Link}, {":d", qint64(Id)}});
}

// Ties the local row to the server's number and sets its state in the same statement, so neither
// is ever stored without the other. From then on CountAnnouncements and
// DeleteAnnouncementByServerId can find the row.
bool TChatStore::SetAnnouncementServerId(int32_t ServerId, int32_t Status, int64_t Id)
{
    return exec(S->SetServerId, {{":a", ServerId}, {":c", Status}, {":b", qint64(Id)}});
}

bool TChatStore::SetAnnouncementStatus(int32_t Status, int64_t Id)
{
    return exec(S->SetStatus, {{":c", Status}, {":b", qint64(Id)}});
}

// Goes by the server id alone, without the school.
bool TChatStore::DeleteAnnouncementByServerId(int32_t ServerId)
{
    return exec(S->DeleteByServerId, {{":b", ServerId}});
}

// Tells whether a server announcement is already stored; -1 means that this could not be read.
int32_t TChatStore::CountAnnouncements(int32_t SchoolId, int32_t ServerId)
{
    return int32_t(number(S->CountAnnouncements, {{":a", SchoolId}, {":b", ServerId}}));
}

bool TChatStore::InsertReceivedAnnouncement(int32_t ServerId, int32_t Publisher, int32_t ClassId,
                                            int32_t SchoolId, const QString& Title,
                                            const QString& Content, int32_t Version,
                                            const QDateTime& Time, int32_t Status,
                                            const QString& Link)
{
    return exec(S->InsertReceived, {{":a", ServerId},
                                    {":b", Publisher},
                                    {":c", ClassId},
                                    {":d", SchoolId},
                                    {":e", Title},
                                    {":f", Content},
                                    {":g", Version},
                                    {":k", timeValue(Time)},
                                    {":m", Status},
                                    {":n", Link}});
}

// Stores an announcement from the server with status 1 unless the school has it already. False
// covers both a failure and an announcement already there; only a failure changes FLastError and
// FFailures.
bool TChatStore::StoreReceivedAnnouncement(int32_t ServerId, int32_t Publisher, int32_t ClassId,
                                           int32_t SchoolId, const QString& Title,
                                           const QString& Content, int32_t Version,
                                           const QDateTime& Time, const QString& Link)
{
    try {
        TSqlTransaction transaction(FDb);
        // Unequal to zero takes in both cases: a row found, and the -1 of a failed count, after
        // which an insert could make a double.
        if (CountAnnouncements(SchoolId, ServerId) != 0)
            return false;
        if (!InsertReceivedAnnouncement(ServerId, Publisher, ClassId, SchoolId, Title, Content,
                                        Version, Time, 1, Link))
            return false;
        transaction.Commit();
    } catch (const ESqlError& e) {
        return failed(e);
    }
    return true;
}

bool TChatStore::DeleteAnnouncement(int64_t Id)
{
    return exec(S->DeleteAnnouncement, {{":a", qint64(Id)}});
}

// Replaces the published announcements of one school by Rows and returns an empty text on success.
// The rows are new ones, so local ids read before the call no longer lead to them.
QString TChatStore::RewriteAnnouncements(int32_t SchoolId,
                                         const std::vector<TAnnouncementRow>& Rows)
{
    const QString error = QString::fromLatin1(SaveGGLocalDataError);
    try {
        TSqlTransaction transaction(FDb);
        // Comes before the inserts, which write status 1 as well and would otherwise be deleted
        // with the old rows. Until the commit the old rows are not lost.
        if (!exec(S->DeletePublished, {{":b", SchoolId}}))
            return error;
        // Every row is stored under SchoolId and status 1, whatever its own fields say, so that
        // the next rewrite finds and replaces exactly these rows.
        for (const TAnnouncementRow& r : Rows) {
            if (!exec(S->InsertPublished, {{":a", r.gid},
                                           {":b", r.classid},
                                           {":c", SchoolId},
                                           {":d", r.title},
                                           {":e", r.content},
                                           {":f", r.link},
                                           {":g", r.version},
                                           {":h", r.fabuzhe},
                                           {":i", r.shijian},
                                           {":j", 1}}))
                return error;
        }
        transaction.Commit();
    } catch (const ESqlError& e) {
        failed(e);
        return error;
    }
    return {};
}

} // namespace chat
