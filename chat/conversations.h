#pragma once
// The conversations of the chat tool: the private chat with one member, the chat of a class
// and the chat of the whole school, as the message view shows them. Opening one fills the view
// from the message caches of TChatState and the chat store, scrolling to the top brings older
// pages, and messages that arrive live or as a set of offline messages are cached, shown or
// counted as unread, and stored. The roster panel, the group list and the chat list all call
// these operations; none of them needs the others to exist.
//
// Cached records carry the id of the row they are stored under: records read from the store
// are put before the first record with a larger id, records received live are appended and
// take the id the store answers when they are written, so that older pages are always read
// below the lowest id shown.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "chat/common.h"

namespace chat {

class TChatFrame;
class TChatState;
class TChatStore;

// The kinds of conversation as the message view counts them (its CurrentChatType); the
// nodes' FType counts them otherwise (NodePerson, NodeClass, NodeSchool).
inline constexpr uint8_t ChatTypePrivate = 1;
inline constexpr uint8_t ChatTypeSchool = 2;
inline constexpr uint8_t ChatTypeClass = 3;
inline constexpr uint8_t NodePerson = 1;
inline constexpr uint8_t NodeClass = 2;
inline constexpr uint8_t NodeSchool = 3;

// One conversation: its kind and the partner's id, the class id, or 0 for the school.
struct TConversation {
    uint8_t ChatType = ChatTypePrivate;
    int32_t Id = 0;

    static TConversation Private(int32_t Partner) { return {ChatTypePrivate, Partner}; }
    // GroupId 0 is the school group.
    static TConversation Group(int32_t GroupId)
    {
        return {GroupId == 0 ? ChatTypeSchool : ChatTypeClass, GroupId};
    }
    bool IsPrivate() const { return ChatType == ChatTypePrivate; }
    bool operator==(const TConversation&) const = default;
};

// A run of messages: how many, and the lowest and highest id among them (-1 and -1 for none).
struct TMessageSpan {
    int32_t Count = 0;
    int32_t Low = -1;
    int32_t High = -1;
};

// One offline message of the paged frames 24, 26 and 27.
struct TOfflineMessage {
    uint8_t FrameType = 0;
    int32_t SenderId = 0;
    int32_t ClassId = 0; // frame 27's class; 0 otherwise
    QDateTime Time;
    uint8_t MsgType = 0;
    QString Text;
};

class TConversations {
public:
    // CountCached takes at most this many records; with this many cached the store is not read.
    static constexpr int32_t CountedRecords = 20;
    static constexpr int32_t EnoughCached = 10;

    // Store may be null: nothing is read or written then.
    TConversations(TChatState& State, TChatStore* Store);

    // Whether Record belongs to the conversation (private records by sender and receiver,
    // group records by class; the cache to look in follows from the kind).
    bool Belongs(const TMessageObj& Record, const TConversation& Conversation) const;
    // Walks the conversation's cache from its last record back and takes the records of the
    // conversation below the id Below (all for -1), at most CountedRecords.
    TMessageSpan CountCached(const TConversation& Conversation, int32_t Below) const;
    // The newest page (Below -1) or the page below an id from the store, in one transaction,
    // each row cached by the order rule.
    TMessageSpan ReadPage(const TConversation& Conversation, int32_t Below);
    // Shows the cached records of the conversation with ids from Low to High (all for Low -1):
    // at the bottom in cache order, or at the top in reverse order, then repainted.
    void ShowCached(const TConversation& Conversation, int32_t Low, int32_t High, bool AtTop);

    // Opens a conversation in the view; nothing when there is no view or it shows this one
    // already, unless Again.
    void Open(const TConversation& Conversation, bool Again = false);
    void OpenPrivateChat(int32_t Partner) { Open(TConversation::Private(Partner)); }
    // 0: the school group.
    void OpenGroupChat(int32_t GroupId) { Open(TConversation::Group(GroupId)); }
    // The next older page of the view's conversation, when it is private (LoadMorePrivate) or
    // a group (LoadMoreGroup); the view's NowLoading is cleared then.
    void LoadMorePrivate() { loadMore(false); }
    void LoadMoreGroup() { loadMore(true); }

    // Messages arriving live. A sender not in the member store, or no view, drops the message.
    void ReceivePrivateMessage(int32_t Sender, int32_t Type, const QString& Text);
    // Not cached.
    void ReceiveSchoolMessage(int32_t Sender, int32_t Type, const QString& Text);
    void ReceiveClassMessage(int32_t Sender, int32_t Type, int32_t ClassId, const QString& Text);

    // The offline messages of one paged frame, one by one, then the end of the set: the
    // messages of known senders are stored in one transaction with their own times and
    // cached, then the conversation is opened anew (24: with the sender, when known; 26: the
    // school; 27: the class). SenderId and ClassId are the frame's (24 and 27).
    void StoreOfflineMessage(const TOfflineMessage& Message);
    void OfflineMessagesDone(uint8_t FrameType, int32_t SenderId, int32_t ClassId);

    // Caches a message the user sent, under the id of the row it was stored under (0 when it
    // could not be stored).
    void CacheSentMessage(const TConversation& Conversation, uint8_t Type, const QString& Text,
                          const QDateTime& Time, int64_t StoredId);

    TChatFrame* ChatView = nullptr;                      // the message view; not owned, null: none
    std::function<void(TSelfUserObj& Node)> AddChatList; // the chat list adds or updates an entry
    std::function<QDateTime()> Now;                      // the clock; the wall clock unless set

private:
    TOwnedList<TMessageObj>& cacheOf(const TConversation& Conversation) const;
    // Puts a record read from the store before the first record with a larger id.
    void cacheStored(TOwnedList<TMessageObj>& Cache, std::unique_ptr<TMessageObj> Record);
    void loadMore(bool Group);
    bool shows(const TConversation& Conversation) const;
    QDateTime now() const;
    int32_t ownId() const;
    int32_t ownSchool() const;
    // The node's unread count grows by one (at most 255) and the chat list hears of it.
    void countUnread(TSelfUserObj& Node);

    TChatState& FState;
    TChatStore* FStore;
    std::vector<TOfflineMessage> FOffline; // the set being collected
};

} // namespace chat
