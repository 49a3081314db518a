#pragma once
// The chat store: the SQLite file chat/chat.db of the install, which keeps the private and
// group messages, the open chats of the chat list and the school's announcements between
// runs. The tool never creates or alters tables; the empty file is written at build time from
// ChatStoreSchema. Every statement the tool issues is one method here, prepared once and kept
// for the life of the store, every value a bound parameter (message texts, names, titles,
// contents and links come from other users). Only the UI thread uses a store.
//
// Failures. A statement that fails is reported by the method's answer (false, -1 or no rows)
// and LastError keeps the library's message; nothing is raised but by the constructor. A
// transaction a method opens is rolled back when it fails. Callers that write many rows as
// one (offline pages) open a TSqlTransaction on Database() around the single methods.
//
// The query log: every read of a page of a private conversation adds the statement with its
// values filled in (for reading only; it is never run) as one line of the log file, by
// default "dbdb.txt" in the working folder, which the store empties at its first line and
// appends to after; only its owner may read it.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "chat/common.h"
#include "chat/traceFile.h"
#include "platform/db/sqlDatabase.h"

namespace chat {

// The six tables and the indexes of the pages, as one SQL text.
QString ChatStoreSchema();
// Writes an empty store at Path; raises ESqlError when the file exists already or cannot be
// made (nothing is left behind then).
void WriteEmptyChatStore(const QString& Path);

// A row of ChatList as the chat list restores it.
struct TChatListRow {
    int32_t tofid = 0;          // member, class or school id
    int32_t unReadMsgCount = 0; // unread when the tool last closed
    int32_t type = 0;           // 1 private, 2 class group, 3 school group
};

// An entry of the chat list as the shutdown saves it.
struct TChatEntryCount {
    int32_t Id = 0; // the entry's member, class or school id
    uint8_t UnreadNumber = 0;
    uint8_t FType = 0; // its node kind: 1, 2 or 3
};

// A row of message.
struct TStoredMessage {
    int64_t id = 0;
    int32_t fuserid1 = 0; // sender
    int32_t fuserid2 = 0; // receiver
    QDateTime ftime;
    QString fcontent;
    int32_t ftype = 0;
    int32_t status = 0;
    QString realname; // the sender's display name
    QString headid;   // the sender's head picture
};

// A row of groupmessage.
struct TStoredGroupMessage {
    int64_t id = 0;
    int32_t fuserid = 0;    // sender
    int32_t selfuserid = 0; // own user when stored
    QDateTime ftime;
    QString fcontent;
    int32_t ftype = 0;
    int32_t status = 0;
    int32_t classid = 0; // 0 the school group
    int32_t schoolid = 0;
    QString realName;
    QString headid;
};

// Unread messages held for the user per sender.
struct TUnreadCount {
    int32_t shu = 0;
    int32_t fuserid1 = 0;
};

// A row of message_unread; the time as the table holds it.
struct TUnreadMessage {
    int32_t fuserid1 = 0;
    QString fcontent;
    int32_t ftype = 0;
    QString ftime;
};

// A row of groupmessage_unread; the time as the table holds it.
struct TUnreadGroupMessage {
    int64_t id = 0;
    int32_t fuserid = 0;
    QString fcontent;
    int32_t ftype = 0;
    QString ftime;
    int32_t classid = 0;
    int32_t schoolid = 0;
};

// A row of gonggao; shijian as its text.
struct TAnnouncementRow {
    int64_t id = 0;      // local id
    int32_t gid = 0;     // the server's id
    int32_t fabuzhe = 0; // publisher
    int32_t classid = 0;
    int32_t schoolid = 0;
    QString title;
    QString content;
    int32_t version = 0;
    QString shijian;
    int32_t status = 0; // 99 being sent, 1 published, 0 refused or failed
    QString link;
};

class TChatStore {
public:
    // Named values of one statement run.
    using TParams = std::initializer_list<std::pair<const char*, QVariant>>;

    // The words the announcement rewrite reports on failure.
    static constexpr const char* SaveGGLocalDataError = "SaveGGLocalData error";
    // Rows of the pages.
    static constexpr int PrivatePage = 20;
    static constexpr int GroupFirstPage = 20;
    static constexpr int GroupOlderPage = 30;

    // Opens the existing file Path read-write; a missing file is not created. Raises ESqlError
    // when the file is missing, is no database, fails the quick check (both a damage, see
    // ESqlError::IsDamage) or lacks a table. An empty QueryLogPath keeps no query log.
    explicit TChatStore(const QString& Path, const QString& QueryLogPath = "dbdb.txt");
    ~TChatStore();
    TChatStore(const TChatStore&) = delete;
    TChatStore& operator=(const TChatStore&) = delete;

    TSqlDatabase& Database() { return FDb; }
    QString LastError() const { return FLastError; }

    // The chat list. Entries are told apart by id, own id and type, so a class and a member
    // of the same number keep a row each.
    std::vector<TChatListRow> GroupChatEntries(int32_t SelfFid);            // types 2 and 3
    std::vector<TChatListRow> PrivateChatEntries(int32_t SelfFid);          // type 1
    bool DeleteChatEntry(int32_t ToFid, int32_t SelfFid, int32_t Type);     // own transaction
    int32_t CountChatEntries(int32_t ToFid, int32_t SelfFid, int32_t Type); // -1 on failure
    bool UpdateChatEntry(int32_t UnreadCount, int32_t ToFid, int32_t SelfFid, int32_t Type);
    bool InsertChatEntry(int32_t ToFid, int32_t SelfFid, int32_t UnreadCount, int32_t Type);
    // The shutdown's save, in one transaction: each entry's row updated, or inserted when it
    // has none.
    bool SaveChatEntries(int32_t SelfFid, const std::vector<TChatEntryCount>& Entries);

    // Private messages. The insert answers the new row's id, or -1.
    int64_t InsertMessage(int32_t UserId1, int32_t UserId2, const QDateTime& Time,
                          const QString& Content, int32_t Type, int32_t Status,
                          const QString& RealName, const QString& HeadId);
    // The newest rows of the conversation of Own and Partner, newest first; and those below
    // BelowId.
    std::vector<TStoredMessage> NewestMessages(int32_t Own, int32_t Partner);
    std::vector<TStoredMessage> OlderMessages(int32_t Own, int32_t Partner, int64_t BelowId);

    // Group messages (class 0: the school group). The insert answers the new row's id, or -1.
    int64_t InsertGroupMessage(int32_t UserId, int32_t SelfUserId, const QDateTime& Time,
                               const QString& Content, int32_t Type, int32_t Status,
                               int32_t ClassId, int32_t SchoolId, const QString& RealName,
                               const QString& HeadId);
    std::vector<TStoredGroupMessage> NewestGroupMessages(int32_t ClassId, int32_t SchoolId);
    std::vector<TStoredGroupMessage> OlderGroupMessages(int32_t ClassId, int32_t SchoolId,
                                                        int64_t BelowId);

    // The unread tables.
    std::vector<TUnreadCount> UnreadCounts(int32_t Own);
    std::vector<TUnreadMessage> UnreadMessages(int32_t Own);
    std::vector<TUnreadGroupMessage> UnreadGroupMessages(int32_t SchoolId);
    bool DeleteUnreadMessages(int32_t Own);
    bool DeleteUnreadGroupMessages(int32_t SchoolId);
    // A member of the store by id, or nullptr.
    using TFindMember = std::function<TSelfUserObj*(int32_t Id)>;
    // Takes the unread tables over, in one transaction: the private rows of known senders
    // become messages of Own, the group rows of known senders group messages of the school,
    // both with the sender's name and head picture, and both tables are emptied, so rows of
    // unknown senders go unstored. Once committed, every known sender's UnreadNumber grows by
    // its count of private rows (at most to 255). False, with nothing changed, on a failure.
    bool DrainUnread(int32_t Own, int32_t OwnSchoolId, const TFindMember& FindMember);

    // Announcements.
    std::vector<TAnnouncementRow> PublishedAnnouncements(int32_t SchoolId); // newest first
    bool InsertAnnouncement(int32_t Publisher, int32_t ClassId, int32_t SchoolId,
                            const QString& Title, const QString& Content, int32_t Version,
                            const QDateTime& Time, int32_t Status, const QString& Link);
    int64_t MaxAnnouncementId(); // -1 on failure, 0 for an empty table
    bool UpdateAnnouncement(const QString& Title, const QString& Content, int32_t Version,
                            const QString& Link, int64_t Id);
    bool SetAnnouncementServerId(int32_t ServerId, int32_t Status, int64_t Id);
    bool SetAnnouncementStatus(int32_t Status, int64_t Id);
    bool DeleteAnnouncementByServerId(int32_t ServerId);
    int32_t CountAnnouncements(int32_t SchoolId, int32_t ServerId); // -1 on failure
    bool InsertReceivedAnnouncement(int32_t ServerId, int32_t Publisher, int32_t ClassId,
                                    int32_t SchoolId, const QString& Title, const QString& Content,
                                    int32_t Version, const QDateTime& Time, int32_t Status,
                                    const QString& Link);
    // A received announcement, stored only when the school holds no row of its server id,
    // count and insert in one transaction; answers whether a row was inserted.
    bool StoreReceivedAnnouncement(int32_t ServerId, int32_t Publisher, int32_t ClassId,
                                   int32_t SchoolId, const QString& Title, const QString& Content,
                                   int32_t Version, const QDateTime& Time, const QString& Link);
    bool DeleteAnnouncement(int64_t Id);
    // Replaces the school's published rows by Rows (each stored with the school and status
    // 1), in one transaction. Answers the empty text, or SaveGGLocalDataError with the old rows
    // kept.
    QString RewriteAnnouncements(int32_t SchoolId, const std::vector<TAnnouncementRow>& Rows);

private:
    struct TStatements;

    // Keeps the library's message and answers false.
    bool failed(const ESqlError& Error);
    void logQuery(const TSqlStatement& Statement);
    // Binds and runs a statement; false on a failure.
    bool exec(TSqlStatement& Statement, TParams Params);
    // Runs an insert; the new row's id, or -1.
    int64_t insert(TSqlStatement& Statement, TParams Params);
    // The first column of the first row (0 for none), or -1.
    int64_t number(TSqlStatement& Statement, TParams Params);
    // Every row, each read by a TReader made once for the run; none on a failure. A Logged
    // read goes to the query log.
    template <class TReader>
    auto select(TSqlStatement& Statement, TParams Params, bool Logged = false)
        -> std::vector<decltype(std::declval<TReader>()(Statement))>;
    int64_t insertMessage(int32_t UserId1, int32_t UserId2, const QVariant& Time,
                          const QString& Content, int32_t Type, int32_t Status,
                          const QString& RealName, const QString& HeadId);
    int64_t insertGroupMessage(int32_t UserId, int32_t SelfUserId, const QVariant& Time,
                               const QString& Content, int32_t Type, int32_t Status,
                               int32_t ClassId, int32_t SchoolId, const QString& RealName,
                               const QString& HeadId);

    TSqlDatabase FDb;
    std::unique_ptr<TStatements> S; // every statement, prepared once
    QString FLastError;
    int64_t FFailures = 0; // statements failed so far
    TTraceFile FQueryLog;  // dbdb.txt
};

} // namespace chat
