#pragma once
// Everything one chat tool keeps while it runs: the relay link's two frame lists and their
// lock, the own record and the member, group and message stores. The main window owns one
// TChatState and hands it by reference to every component; nothing of it is process-wide, so
// two tools in one process never see each other's lists.

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "chat/common.h"

namespace chat {

class TSingleLocalClient;

class TChatState {
public:
    TChatState();
    // Ends the relay link first (StopRelayLink), then frees the stores.
    ~TChatState();
    TChatState(const TChatState&) = delete;
    TChatState& operator=(const TChatState&) = delete;

    // The relay link (chat/localClient.h). The lock guards both lists: every read and every
    // change of either, on any thread, is made while holding it. It is re-entrant because the
    // dispatcher holds it while a handler runs, and handlers queue requests.
    std::recursive_mutex FrameListLock;
    std::deque<QByteArray> SendFrameList;               // whole frames to send, oldest first
    std::deque<QByteArray> ReceiveFrameList;            // whole frames received, oldest first
    uint8_t ClientKind = 4;                             // the first byte of every request
    std::unique_ptr<TSingleLocalClient> theLocalClient; // the link thread; null when none

    std::unique_ptr<TSelfUserObj> SelfUser;  // the own user
    TSelfUserObj* ShownNode = nullptr;       // the node shown in the right pane; not owned
    TOwnedList<TSelfUserObj> SchoolUserList; // teachers and classmates by id text
    TOwnedList<TSelfUserObj> GroupObjList;   // classes by id text, the school by "ss" + id
    TOwnedList<TMessageObj> PrivateMsgList;  // private messages read or made live
    // The records the chat list shows, in the order of its entries; owned by the member and
    // group stores above.
    std::vector<TSelfUserObj*> ChatEntryList;
    TOwnedList<TMessageObj> GroupMsgList; // group messages read or made live

    // Announcements; the keys stay empty.
    TOwnedList<TAnnouncement> AnnouncementList;
    int32_t GonggaoCurId = 0; // local id of the announcement the editor works on
    // Local ids (ggid) of the publishes sent and not yet answered, oldest first: each publish
    // result applies to the oldest.
    std::deque<int32_t> PendingPublishes;
    // The running number that gives every record entering AnnouncementList its fid.
    int32_t LastAnnouncementFid = 0;
    // The chunks of the announcements asked for, collected until the last one (frame 47).
    QByteArray AnnouncementStream;

    // The collected pages of the paged relay frames: offline messages (24, 26, 27) and the
    // members playing (51).
    QByteArray UnreadPageStream;
    QByteArray PlayingPageStream;
};

// The next fid of the running number of State: every record entering AnnouncementList gets one.
int32_t NextAnnouncementFid(TChatState& State);

} // namespace chat
