#pragma once
// The problem library store of the teacher side: the teacher's and the school's problem
// libraries as the problem-library host lists them, their local mirror in CHESSLIBRARY.sdb
// (the library list, one question table per library, the records by file name), and the sync
// that downloads the records of new or changed questions through the request pool. Everything
// runs on the UI thread; the web requests report later through the three handlers.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/streams.h"

class TSqlDatabase;

namespace homework {

class TDHttpPool;
class TDHttpWorker;
class TSqliteEngine;
class TCMSLibrary;

// What a request reports when a newer request of the store cancelled it; every caller ignores
// it (compare with this constant).
inline const QString CancelledRequestText =
    QStringLiteral("Error receiving data: (12017) 操作已被取消");

// Where the store keeps its libraries; the program runs on the database only.
enum class TDataLogicMode { dlmFromDataBase, dlmFromFile };

// One problem of a library.
class TCMSQuestion {
public:
    QString ID;          // the server's question id (QID)
    QString FileName;    // the key in its library and in the record table
    QString Version;     // an integer as text
    QString Difficulty;  // "0" to "5"
    QString HasYingShou; // "0" the board answers the student's moves, "1" not
    QString BlackFirst;  // "0" black first, "1" white
    QString Xing;        // the starting shape (SGF text)
    QString Jie;         // the answer lines, each closed by "`"
    QString NeedUpLoad;  // "0" changed locally and marked for upload, "1" not
    QString Changed = QStringLiteral("-1");
    bool NeedUpdate = true;                   // the local record is older than the server's
    std::unique_ptr<TMemoryStream> ChessData; // the record's stream form; absent until loaded
    bool Download = false;                    // fetched by GetChessManual
    bool NeedGetChessData = true;             // cleared once fetched by GetChessManual
    int32_t Tag = 0;                          // 1-based place in the upload list
};

// An owning list with a map beside it: entries in the order added, keyed by Key.
template <class T> class TCMSKeyedList {
public:
    TCMSKeyedList() = default;
    TCMSKeyedList(const TCMSKeyedList&) = delete;
    TCMSKeyedList& operator=(const TCMSKeyedList&) = delete;
    TCMSKeyedList(TCMSKeyedList&&) noexcept = default;
    TCMSKeyedList& operator=(TCMSKeyedList&&) noexcept = default;

    // The entry of Key, or a new one with that key appended.
    T* AddItem(const QString& Key)
    {
        if (T* found = Has(Key))
            return found;
        auto item = std::make_unique<T>();
        setKey(*item, Key);
        T* raw = item.get();
        FItems.push_back(std::move(item));
        FMap.insert(Key, raw);
        return raw;
    }
    // The entry of Key, or null.
    T* Has(const QString& Key) const { return FMap.value(Key, nullptr); }
    // Removes and frees the entry of Key; false when there is none.
    bool RemoveAItem(const QString& Key)
    {
        T* found = Has(Key);
        if (!found)
            return false;
        FMap.remove(Key);
        for (auto it = FItems.begin(); it != FItems.end(); ++it) {
            if (it->get() == found) {
                FItems.erase(it);
                break;
            }
        }
        return true;
    }
    // Empties list and map and frees the entries.
    void ClearItems()
    {
        FMap.clear();
        FItems.clear();
    }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    T* Items(int32_t Index) const { return FItems[Index].get(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    static void setKey(T& Item, const QString& Key);

    std::vector<std::unique_ptr<T>> FItems;
    QHash<QString, T*> FMap;
};

// The questions of a library, keyed by file name.
using TCMSQuestionList = TCMSKeyedList<TCMSQuestion>;
template <> inline void TCMSQuestionList::setKey(TCMSQuestion& Item, const QString& Key)
{
    Item.FileName = Key;
}

// One problem library.
class TCMSLibrary {
public:
    QString ID;        // the server's kid
    QString Name;      // the library's name
    QString UserName;  // the owner's account
    QString AliasName; // the owner's display name
    TCMSQuestionList PrjContent;
    // The questions marked for upload, in list order (not owned); see GetNeedUpLoadQuestion.
    std::vector<TCMSQuestion*> NeedUploadList;
    void* Data = nullptr; // the screens'
    bool NeedRemove = false;

    TCMSQuestionList& Items() { return PrjContent; }
    // Fills NeedUploadList with every question whose NeedUpLoad is "0", numbering their Tag
    // from 1; answers how many.
    int32_t GetNeedUpLoadQuestion();
};

// The libraries, keyed by kid.
using TCMSLibraryList = TCMSKeyedList<TCMSLibrary>;
template <> inline void TCMSLibraryList::setKey(TCMSLibrary& Item, const QString& Key)
{
    Item.ID = Key;
}

// One asynchronous GET of the store on a request worker of its own: a whole reply with a
// status of 200 to 299 and at most MaxBytes goes to OnReply, anything else to OnError, both on
// the UI thread. Freeing the client cancels its transfer and raises nothing more.
class TCMSHttpClient : public QObject {
public:
    static constexpr int32_t ConnectTimeout = 10000; // ms
    static constexpr int32_t ReadTimeout = 15000;    // ms of silence

    TCMSHttpClient();
    ~TCMSHttpClient() override;

    void* Data = nullptr;
    QString TagString;
    TCMSLibrary* TagObject = nullptr;
    QString Tag;
    int64_t MaxBytes = 16 * 1024 * 1024; // a longer reply is refused

    std::function<void(const QByteArray& Body)> OnReply;
    std::function<void(const QString& Error)> OnError;

    void Get(const QString& Url);
    // A request is under way (started and not yet reported).
    bool Running() const { return FRunning; }
    // Nothing more is raised; freeing the client then ends the transfer.
    void Abandon();

private:
    void refuseOversize();

    std::unique_ptr<TDHttpWorker> FWorker;
    bool FRunning = false;
};

class TLibrarySystem {
public:
    using TTextEvent = std::function<void(const QString& Text)>;

    // The largest record reply, and the largest list reply.
    static constexpr int64_t MaxRecordBytes = 1024 * 1024;
    static constexpr int64_t MaxListBytes = 16 * 1024 * 1024;

    // Opens (or makes) CHESSLIBRARY.sdb in ADatabasePath (a folder, made when missing); the
    // preference store is ADatabasePath + "preference.pre".
    explicit TLibrarySystem(const QString& ADatabasePath);
    ~TLibrarySystem();
    TLibrarySystem(const TLibrarySystem&) = delete;
    TLibrarySystem& operator=(const TLibrarySystem&) = delete;

    TDataLogicMode DataLogicMode = TDataLogicMode::dlmFromDataBase;
    TCMSLibraryList Items;
    // "http://host:port" of the problem-library host.
    QString LibraryUrl;
    // The signed-in teacher: libraries of other owners are the school's. GetLibraryList and
    // the sync set it from their account.
    QString CurrentUserName;

    // One handler of each kind; an assignment replaces the previous one.
    TTextEvent OnGetDataError;
    TTextEvent OnRequestComplete;
    TTextEvent OnTaskFinished;

    // The web operations; each starts a request (cancelling the one under way) and reports
    // later.
    void GetLibraryList(const QString& AUserName);
    // "BADNAME" (nothing sent, also reported) or "UNKNOW".
    QString CreateALibrary(const QString& AName, const QString& AUserName);
    // "CAN NOT FIND" (nothing sent, also reported) or "UNKNOW".
    QString ModifyANameOfALibrary(const QString& AModifyName, const QString& AId,
                                  const QString& AUserName);
    void DeleteALibaray(const QString& AUserName, const QString& AId);
    void GetPrjContent(const QString& AKid);
    void GetChessManual(const QString& ALibId, const QString& ALibName,
                        const QString& AChessManualName, const QString& AUserName);
    // Syncs one library: its version list, then the records it lacks; OnTaskFinished "OK" or
    // "ERROR".
    void GetAllChessDataOfALibrary(const QString& ALibId, const QString& AUserName);

    TCMSQuestion* FindAQuestion(const QString& ALibId, const QString& AQuestionName) const;
    // Removes the question from the library in memory only.
    void DeleteAQuestion(const QString& ALibId, const QString& AQuestionName);

    // The local mirror.
    void LoadLibListFromDatabase();
    bool LoadALibFromDatabase(const QString& LibId, const QString& LibName);
    // The question with its record loaded; null when the library, the question or the stored
    // record is missing.
    TCMSQuestion* LoadChessDataFromDatabase(const QString& ALibId, const QString& LQName);
    // A record by file name alone, owned by the caller; null when none is stored.
    std::unique_ptr<TMemoryStream> LoadDeletedChessDataFromDatabase(const QString& LQName);
    bool InsertOrUpdateAQuestionIntoDatabase(const QString& AOwnerDatabaseId,
                                             const QString& AQuestionName);
    bool InsertOrUpdateAQuestionIntoDatabase(const QString& AQuestionName,
                                             const TMemoryStream& APuStream);
    bool UpdateAPrjItemToDatabase(TCMSLibrary* ALib, TCMSQuestion* AQuestion);
    bool RemoveAQuestionFromDatabase(const QString& ADatabaseName, const QString& ADatabaseId,
                                     const QString& AQuestionName);

    bool DatabaseReady() const { return FDatabaseReady; }
    TSqliteEngine* Engine() const { return FEngine.get(); }
    QString DatabaseFile() const;
    // The sync's pool, once a sync has made it.
    TDHttpPool* Pool() const { return FPool.get(); }

    // Reply parsers, apart from the requests (the fuzz target drives them). Each answers
    // false with Fault set for a reply that does not read whole.
    // The library list: into List, kid`name`owner`alias a line; lines with a kid that is not
    // decimal digits are dropped.
    static bool ParseLibraryList(const QString& Text, TCMSLibraryList& List, QString& Fault);
    // The version list into the library's questions (cleared first); the questions before a
    // broken run stay.
    static bool ParseVersionList(const QString& Text, TCMSLibrary& Lib, QString& Fault);
    // A create reply's kid, for "success KID"; false otherwise.
    static bool ParseCreateReply(const QString& Text, QString& Kid);

    // The reply handlers of the requests, given the request's client with its tags; the fuzz
    // target and the benchmark feed them directly.
    void AfterGetLibraryList(TCMSHttpClient& C, const QByteArray& Body);
    void AfterCreateALibrary(TCMSHttpClient& C, const QByteArray& Body);
    void AfterModifyANameOfLibrary(TCMSHttpClient& C, const QByteArray& Body);
    void AfterDeleteALibrary(TCMSHttpClient& C, const QByteArray& Body);
    void AfterGetPrjContent(TCMSHttpClient& C, const QByteArray& Body);
    void AfterGetChessManual(TCMSHttpClient& C, const QByteArray& Body);

private:
    void InitSqlite(const QString& ADatabasePath);
    bool keepOldDatabase(const QString& File) const;
    void moveLegacyQuestionTables(TSqlDatabase& Db);

    bool UpdateLibListToDatabase();
    bool CreateALibIntoDatabase(const TCMSLibrary& ALib);
    bool RenameALibInDatabase(TCMSLibrary& ALib, const QString& ANewName);
    bool DeleteALibFromDatabase(const QString& AName, const QString& AKid);
    // AllowDrop: rows the list no longer holds may go (not after a broken list).
    bool MergeLibWithDatabase(TCMSLibrary& ALib, bool AllowDrop);
    bool UpdateALibToDatabase(TCMSLibrary& ALib);

    // The sync's step after the version list.
    void SyncRecords(const QString& AKid);
    void EndSync(const QString& Word);
    // Writes the records a sync has fetched and not yet stored, in one transaction.
    void FlushRecords();

    // A new current client (the previous one cancelled and freed), its error going to
    // OnGetDataError and its reply to OnReply.
    TCMSHttpClient& NewClient(int64_t MaxBytes, std::function<void(const QByteArray&)> OnReply);
    QString PageUrl(const QString& Page, const QString& Query) const;
    // Raises a handler (a copy, so that it may replace itself).
    static void Report(const TTextEvent& Handler, const QString& Text);
    // Shows a database failure: the message, a comma and the label.
    static void ShowFault(const QString& Message, const QString& Label);

    bool FDatabaseReady = false;
    QString FDatabasePath; // the folder, ending in "/"
    std::unique_ptr<TSqliteEngine> FEngine;
    QObject FEvents;                         // the context of queued reports
    std::unique_ptr<TCMSHttpClient> FClient; // the current request
    bool FSyncFailed = false;                // a record of the running sync was refused
    // Records the sync fetched, by file name, not yet written: they go in one transaction
    // every RecordBatch records, when the sync ends, before any record is read or written
    // and with the store, so that a sync does not wait for one commit per record.
    static constexpr size_t RecordBatch = 50;
    std::vector<std::pair<QString, QByteArray>> FPendingRecords;
    std::unique_ptr<TDHttpPool> FPool; // made by the first sync; goes first
};

} // namespace homework
