#pragma once
// The main window's side of the hall: learning the hall's address from the dispatch
// service, making, dropping and remaking the hall connector, the two queues that carry hall
// frames between the connector's thread and the UI thread, and TreatHallFrame, which acts on
// each frame the hall sends by its kind.
//
// Threads: the dispatch link and the hall connector run threads of their own. The dispatch
// handler passes each line to the UI thread by a queued call and answers from
// DispatchSendList, which has a lock of its own. FMutex guards both hall queues and is held
// only to take a frame out or put one in: a handler that shows a modal box never blocks the
// hall thread.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "client/net/uDispatchServerConnection.h"
#include "client/net/uRadizMainHallSocket.h"
#include "common/common.h"
#include "platform/os/settings.h"

class TLobbyFrame;
namespace pages {
class TClassroomPage;
class TMatchCentrePage;
} // namespace pages

// The user's self information, hall frame kind 3.
struct THallSelfInfo {
    int32_t UserId = 0;
    QString ShownName; // big-endian UTF-16 on the wire
    int32_t SchoolId = 0;
    int32_t Wins = 0;
    int32_t Losses = 0;
    int32_t Score = 0;
    uint8_t RoleId = 0;
    int32_t Courage = 0;
    int64_t Value64 = 0;  // field 9, kept for the chat tool
    int64_t DateTime = 0; // field 10, a date-time's eight bytes as they came
    int32_t Counters11To12[2]{};
    uint8_t Sex = 0;
    int32_t Counters14To16[3]{};
    int64_t Birthday = 0; // a date-time's eight bytes as they came
    int32_t Gold = 0;
    int32_t Counters19To24[6]{};
    int32_t HeadPicture = 0;
    uint8_t Validated = 0;
    uint8_t Flag27 = 0;
    QList<uint8_t> ClassIds; // the low byte of each 16-bit class id

    // Reads the frame's fields (the bytes after the kind); raises EReadError for a frame that
    // ends early.
    static THallSelfInfo Read(TMemoryStream& Data);
};

// A dispatch service's challenge line "200001 a b" after its code: the answer line
// "300001 x y" and a carriage return, or nothing when a field is not a number.
std::optional<QString> DispatchAnswerLine(const QString& Rest, const TPlatformSettings& Settings);
// A hall address "host`port" after the code "200002": false, with the host empty and the
// port -1, when the port is not a number.
bool ParseHallAddress(const QString& Rest, QString& Host, int32_t& Port);

class THallFrames {
public:
    // What the hall side asks of the main window.
    struct THooks {
        std::function<TLobbyFrame*()> Lobby; // the lobby frame, or none
        std::function<void(const QByteArray&)> QueueFrameForChatTool;
        std::function<bool()> ChatToolOnline;
        std::function<int32_t()> SelfSchoolId;
        std::function<void(const QString&)> DispatchNotice; // a dispatch line for the notice
        // The classroom list and the match centre, or none until the user opened them.
        std::function<pages::TClassroomPage*()> ClassroomPage;
        std::function<pages::TMatchCentrePage*()> MatchCentrePage;
        // Kind 17: entering a voice classroom (room id, result, detail).
        std::function<void(int32_t, int32_t, int32_t)> UserEnterARoom;
    };
    // A whole number from 0 to Bound - 1.
    using TRandom = std::function<int(int Bound)>;

    THallFrames(const TPlatformSettings& Settings, const QString& ProgramFolder, THooks Hooks,
                TRandom Random, THallClock Clock = {});
    // Ends the dispatch link and the connector and waits for their threads.
    ~THallFrames();
    THallFrames(const THallFrames&) = delete;
    THallFrames& operator=(const THallFrames&) = delete;

    // The account the hall logs in with.
    void SetAccount(const QString& UserName, const QString& Password);

    // Login's dispatch steps with the directory page's reply (none: the request failed).
    // Answers false when the reply is "null": then neither a dispatch link nor the pump runs.
    bool StartDispatch(const std::optional<QString>& DirectoryReply);
    // The dispatch link's handler, on its thread; Generation names the link.
    void OnDispatchLine(QString& OutMsg, QString& SendMsg, uint64_t Generation);
    // What a line of the current dispatch link does, on the UI thread.
    void TreatDispatchLine(const QString& Line);

    // (Re)makes the hall connector for HallIP and HallPort.
    void ConnectHall();
    // Frees every frame of both queues.
    void ClearHallQueues();
    // The connector's handlers, on its thread.
    void OnHallFrameReceived(TMemoryStream& Frame);
    void TakeHallFrameToSend(TMemoryStream& Into);
    // Appends a copy of a whole frame to the out-queue (the classroom frame's handler).
    void SendClassroomFrameToHall(const QByteArray& Frame);
    void QueueFrameToHall(const QByteArray& Frame);

    // Pump step: drops a lost connector and remakes it 200 ticks later.
    void ServeReconnect();
    // Pump step: handles the oldest received frame, outside the lock.
    void TreatOneQueuedFrame();
    // Acts on one received frame by its kind.
    void TreatHallFrame(const QByteArray& Frame);

    void SaveServerList();
    void LoadMatchClassList();
    QString MatchSortKey(const TMatchClass& Match) const;

    // Queue lengths, read under the lock.
    int ReceivedCount();
    int SendCount();
    QStringList DispatchSendLines();

    // The current dispatch link (none before login and after the hall's address came).
    std::unique_ptr<TDispatchConnection> theDispatchThread;
    QStringList DispatchAddressList;
    QString HallIP;        // empty: none
    int32_t HallPort = -1; // -1: none
    std::unique_ptr<TMainHallConnector> FMainHallSocket;
    bool NowNeedRecon = false;
    int32_t NextConDur = 0; // pump ticks until the reconnect

    QByteArray SelfInfoData;   // the last kind-3 frame, whole
    QByteArray RoomData;       // classroom data (kinds 4, 13 to 16, 18)
    QByteArray SelfData;       // data assembled from parts (kinds 8, 9)
    QByteArray ServerListData; // the server list (kind 8)
    THallSelfInfo SelfInfo;
    int32_t CurrentYuyinShowType = 0;
    TMatchClassKeyedList MatchClassList;

private:
    TLobbyFrame* Lobby() const { return FHooks.Lobby ? FHooks.Lobby() : nullptr; }
    pages::TClassroomPage* Classroom() const
    {
        return FHooks.ClassroomPage ? FHooks.ClassroomPage() : nullptr;
    }
    pages::TMatchCentrePage* MatchCentre() const
    {
        return FHooks.MatchCentrePage ? FHooks.MatchCentrePage() : nullptr;
    }
    void Forward(const QByteArray& Frame);
    void ForwardWhenOnline(const QByteArray& Frame);
    // Adds one part of multi-part data to Target; true when the assembly is complete.
    static bool AssemblePart(TMemoryStream& Data, QByteArray& Target);

    TPlatformSettings FSettings;
    QString FProgramFolder;
    THooks FHooks;
    TRandom FRandom;
    THallClock FClock;
    QString FUserName, FPassword;
    std::recursive_mutex FMutex;
    std::deque<QByteArray> WaitingForTreateHallDataList; // received, oldest first
    std::deque<QByteArray> WaitingForSendHallDataList;   // to send, oldest first
    std::mutex FDispatchSendLock;
    QStringList DispatchSendList;      // answers for the dispatch link
    uint64_t FDispatchGeneration = 0;  // tells the current dispatch link's lines from older ones
    std::unique_ptr<QObject> FContext; // receives the dispatch lines on the UI thread
};
