#include "chat/conversations.h"

#include <QDebug>
#include <algorithm>
#include <memory>

#include "chat/FrameChatShow.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "common/dayTime.h"

namespace chat {

namespace {
// The sides of a message in the view.
constexpr int32_t OwnSide = 1;
constexpr int32_t OtherSide = 2;
// The status of every row the tool writes.
constexpr int32_t StoredStatus = 1;

std::unique_ptr<TMessageObj> privateRecord(const TStoredMessage& Row)
{
    auto record = std::make_unique<TMessageObj>();
    record->MsgID = int32_t(Row.id);
    record->fid = Row.fuserid1;
    record->FReceiveID = Row.fuserid2;
    record->FTime = Row.ftime;
    record->ftype = uint8_t(Row.ftype);
    record->FContent = Row.fcontent;
    return record;
}

std::unique_ptr<TMessageObj> groupRecord(const TStoredGroupMessage& Row)
{
    auto record = std::make_unique<TMessageObj>();
    record->MsgID = int32_t(Row.id);
    record->fid = Row.fuserid;
    record->FClassid = Row.classid;
    record->FTime = Row.ftime;
    record->ftype = uint8_t(Row.ftype);
    record->FContent = Row.fcontent;
    return record;
}

// Widens a span by one id.
void take(TMessageSpan& Span, int32_t Id)
{
    Span.Low = Span.Count == 0 ? Id : std::min(Span.Low, Id);
    Span.High = Span.Count == 0 ? Id : std::max(Span.High, Id);
    ++Span.Count;
}
} // namespace

TConversations::TConversations(TChatState& State, TChatStore* Store) : FState(State), FStore(Store)
{
}

QDateTime TConversations::now() const
{
    return Now ? Now() : QDateTime::currentDateTime();
}

int32_t TConversations::ownId() const
{
    return FState.SelfUser ? FState.SelfUser->Fid : 0;
}

int32_t TConversations::ownSchool() const
{
    return FState.SelfUser ? FState.SelfUser->FSchoolId : 0;
}

TOwnedList<TMessageObj>& TConversations::cacheOf(const TConversation& Conversation) const
{
    return Conversation.IsPrivate() ? FState.PrivateMsgList : FState.GroupMsgList;
}

bool TConversations::Belongs(const TMessageObj& Record, const TConversation& Conversation) const
{
    if (!Conversation.IsPrivate())
        return Record.FClassid == Conversation.Id;
    const int32_t own = ownId();
    return (Record.fid == Conversation.Id && Record.FReceiveID == own) ||
           (Record.fid == own && Record.FReceiveID == Conversation.Id);
}

TMessageSpan TConversations::CountCached(const TConversation& Conversation, int32_t Below) const
{
    TMessageSpan span;
    const TOwnedList<TMessageObj>& cache = cacheOf(Conversation);
    for (int i = cache.Count() - 1; i >= 0 && span.Count < CountedRecords; --i) {
        const TMessageObj& record = cache[i];
        if (Belongs(record, Conversation) && (Below == -1 || record.MsgID < Below))
            take(span, record.MsgID);
    }
    return span;
}

void TConversations::cacheStored(TOwnedList<TMessageObj>& Cache,
                                 std::unique_ptr<TMessageObj> Record)
{
    // The cache is in id order but for its live tail, so the place is found from the end.
    int at = Cache.Count();
    for (int i = Cache.Count() - 1; i >= 0; --i) {
        if (Cache[i].MsgID > Record->MsgID)
            at = i;
        else if (Cache[i].MsgID != 0)
            break;
    }
    Cache.Insert(at, QString(), std::move(Record));
}

TMessageSpan TConversations::ReadPage(const TConversation& Conversation, int32_t Below)
{
    TMessageSpan span;
    if (!FStore)
        return span;
    std::vector<std::unique_ptr<TMessageObj>> records;
    try {
        TSqlTransaction transaction(FStore->Database(), TSqlTransaction::TKind::Deferred);
        if (Conversation.IsPrivate()) {
            const auto rows = Below == -1 ? FStore->NewestMessages(ownId(), Conversation.Id)
                                          : FStore->OlderMessages(ownId(), Conversation.Id, Below);
            for (const TStoredMessage& row : rows)
                records.push_back(privateRecord(row));
        } else {
            const auto rows = Below == -1
                                  ? FStore->NewestGroupMessages(Conversation.Id, ownSchool())
                                  : FStore->OlderGroupMessages(Conversation.Id, ownSchool(), Below);
            for (const TStoredGroupMessage& row : rows)
                records.push_back(groupRecord(row));
        }
        transaction.Commit();
    } catch (const ESqlError&) {
        qWarning("chat: a page of a conversation could not be read");
        return span;
    }
    TOwnedList<TMessageObj>& cache = cacheOf(Conversation);
    for (std::unique_ptr<TMessageObj>& record : records) {
        take(span, record->MsgID);
        cacheStored(cache, std::move(record));
    }
    return span;
}

void TConversations::ShowCached(const TConversation& Conversation, int32_t Low, int32_t High,
                                bool AtTop)
{
    TChatFrame* view = ChatView;
    if (!view)
        return;
    const TSelfUserObj* self = FState.SelfUser.get();
    const int32_t own = ownId();
    const TSelfUserObj* partner = nullptr;
    if (Conversation.IsPrivate()) {
        partner = FindSchoolMember(FState, Conversation.Id);
        if (!partner)
            return; // a partner the member store does not know shows nothing
    }
    const TOwnedList<TMessageObj>& cache = cacheOf(Conversation);
    const int count = cache.Count();
    for (int k = 0; k < count; ++k) {
        const TMessageObj& record = cache[AtTop ? count - 1 - k : k];
        if (!Belongs(record, Conversation))
            continue;
        if (Low != -1 && (record.MsgID < Low || record.MsgID > High))
            continue;
        const bool mine = record.fid == own;
        const TSelfUserObj* sender = mine      ? self
                                     : partner ? partner
                                               : FindSchoolMember(FState, record.fid);
        // A record of a group sender the member store does not know is skipped, but paging
        // goes on below it, or a run of such records would hold the older pages back for good.
        if (view->CurrentMsgID_Low == -1 || record.MsgID < view->CurrentMsgID_Low)
            view->CurrentMsgID_Low = record.MsgID;
        if (!sender)
            continue;
        const double time = DateTimeToDays(record.FTime);
        const int32_t side = mine ? OwnSide : OtherSide;
        if (AtTop) {
            view->InsertAMsg(record.FContent, sender->FName, sender->FHeadid, record.ftype, side,
                             time);
        } else {
            view->ReceiveAMsg(record.FContent, sender->FName, sender->FHeadid, record.ftype, side,
                              time);
        }
    }
    if (AtTop)
        view->RepainTheView();
}

bool TConversations::shows(const TConversation& Conversation) const
{
    return ChatView && ChatView->CurrentChatType == Conversation.ChatType &&
           ChatView->CurrentUserID == Conversation.Id;
}

void TConversations::Open(const TConversation& Conversation, bool Again)
{
    TChatFrame* view = ChatView;
    if (!view || (!Again && shows(Conversation)))
        return;
    view->CurrentChatType = Conversation.ChatType;
    view->CurrentUserID = Conversation.Id;
    view->CurrentMsgID_Low = -1;
    view->ClearAll();
    TMessageSpan shown = CountCached(Conversation, -1);
    int32_t read = 0;
    if (shown.Count == 0) {
        const TMessageSpan page = ReadPage(Conversation, -1);
        read = page.Count;
        shown.Low = page.Low;
        shown.High = page.High;
    } else if (shown.Count < EnoughCached) {
        const TMessageSpan page = ReadPage(Conversation, shown.Low);
        read = page.Count;
        if (read > 0)
            shown.Low = page.Low;
    }
    view->SetNoMoreMessage(shown.Count < EnoughCached && read == 0);
    ShowCached(Conversation, shown.Low, shown.High, false);
}

void TConversations::loadMore(bool Group)
{
    TChatFrame* view = ChatView;
    if (!view || (view->CurrentChatType != ChatTypePrivate) != Group)
        return;
    const TConversation conversation{view->CurrentChatType, view->CurrentUserID};
    const int32_t below = view->CurrentMsgID_Low;
    TMessageSpan span = CountCached(conversation, below);
    int32_t read = 0;
    if (span.Count == 0) {
        span = ReadPage(conversation, below);
        read = span.Count;
        span.Count = 0;
    } else if (span.Count < EnoughCached) {
        const TMessageSpan page = ReadPage(conversation, span.Low);
        read = page.Count;
        if (read > 0)
            span.Low = page.Low;
    }
    if (span.Count + read == 0)
        view->SetNoMoreMessage(true);
    else
        ShowCached(conversation, span.Low, span.High, true);
    view->NowLoading = false;
}

void TConversations::countUnread(TSelfUserObj& Node)
{
    if (Node.UnreadNumber < 255)
        ++Node.UnreadNumber;
    if (AddChatList)
        AddChatList(Node);
}

void TConversations::ReceivePrivateMessage(int32_t Sender, int32_t Type, const QString& Text)
{
    TSelfUserObj* member = FindSchoolMember(FState, Sender);
    if (!ChatView || !member)
        return;
    const QDateTime time = now();
    auto record = std::make_unique<TMessageObj>();
    record->fid = Sender;
    record->FReceiveID = ownId();
    record->ftype = uint8_t(Type);
    record->FContent = Text;
    record->FTime = time;
    TMessageObj& cached = FState.PrivateMsgList.Add(QString(), std::move(record));
    if (shows(TConversation::Private(Sender))) {
        ChatView->ReceiveAMsg(Text, member->FName, member->FHeadid, Type, OtherSide,
                              DateTimeToDays(time));
    } else {
        countUnread(*member);
    }
    if (FStore) {
        const int64_t id = FStore->InsertMessage(Sender, ownId(), time, Text, Type, StoredStatus,
                                                 member->FName, member->FHeadid);
        if (id > 0)
            cached.MsgID = int32_t(id);
    }
}

void TConversations::ReceiveSchoolMessage(int32_t Sender, int32_t Type, const QString& Text)
{
    TSelfUserObj* member = FindSchoolMember(FState, Sender);
    if (!ChatView || !member)
        return;
    const QDateTime time = now();
    if (shows(TConversation::Group(0))) {
        ChatView->ReceiveAMsg(Text, member->FName, member->FHeadid, Type, OtherSide,
                              DateTimeToDays(time));
    } else if (TSelfUserObj* school =
                   FState.GroupObjList.Find(QStringLiteral("ss") + QString::number(ownSchool()))) {
        countUnread(*school);
    }
    if (FStore) {
        FStore->InsertGroupMessage(Sender, ownId(), time, Text, Type, StoredStatus, 0, ownSchool(),
                                   member->FName, member->FHeadid);
    }
}

void TConversations::ReceiveClassMessage(int32_t Sender, int32_t Type, int32_t ClassId,
                                         const QString& Text)
{
    TSelfUserObj* member = FindSchoolMember(FState, Sender);
    if (!ChatView || !member)
        return;
    const QDateTime time = now();
    auto record = std::make_unique<TMessageObj>();
    record->fid = Sender;
    record->FReceiveID = ownId();
    record->ftype = uint8_t(Type);
    record->FContent = Text;
    record->FTime = time;
    record->FClassid = ClassId;
    TMessageObj& cached = FState.GroupMsgList.Add(QString(), std::move(record));
    if (shows(TConversation::Group(ClassId))) {
        ChatView->ReceiveAMsg(Text, member->FName, member->FHeadid, Type, OtherSide,
                              DateTimeToDays(time));
    } else if (TSelfUserObj* group = FState.GroupObjList.Find(QString::number(ClassId))) {
        countUnread(*group);
    }
    if (FStore) {
        const int64_t id =
            FStore->InsertGroupMessage(Sender, ownId(), time, Text, Type, StoredStatus, ClassId,
                                       ownSchool(), member->FName, member->FHeadid);
        if (id > 0)
            cached.MsgID = int32_t(id);
    }
}

void TConversations::StoreOfflineMessage(const TOfflineMessage& Message)
{
    FOffline.push_back(Message);
}

void TConversations::OfflineMessagesDone(uint8_t FrameType, int32_t SenderId, int32_t ClassId)
{
    const std::vector<TOfflineMessage> messages = std::move(FOffline);
    FOffline.clear();
    const bool toPrivate = FrameType == 24;
    const TConversation conversation = toPrivate         ? TConversation::Private(SenderId)
                                       : FrameType == 27 ? TConversation::Group(ClassId)
                                                         : TConversation::Group(0);
    std::vector<std::unique_ptr<TMessageObj>> stored;
    if (FStore && !messages.empty()) {
        try {
            TSqlTransaction transaction(FStore->Database());
            for (const TOfflineMessage& m : messages) {
                const TSelfUserObj* sender = FindSchoolMember(FState, m.SenderId);
                if (!sender)
                    continue;
                const int64_t id =
                    toPrivate
                        ? FStore->InsertMessage(m.SenderId, ownId(), m.Time, m.Text, m.MsgType,
                                                StoredStatus, sender->FName, sender->FHeadid)
                        : FStore->InsertGroupMessage(m.SenderId, ownId(), m.Time, m.Text, m.MsgType,
                                                     StoredStatus, conversation.Id, ownSchool(),
                                                     sender->FName, sender->FHeadid);
                if (id <= 0)
                    throw ESqlError(FStore->LastError());
                auto record = std::make_unique<TMessageObj>();
                record->MsgID = int32_t(id);
                record->fid = m.SenderId;
                record->FReceiveID = toPrivate ? ownId() : 0;
                record->FClassid = toPrivate ? 0 : conversation.Id;
                record->ftype = m.MsgType;
                record->FContent = m.Text;
                record->FTime = m.Time;
                stored.push_back(std::move(record));
            }
            transaction.Commit();
        } catch (const ESqlError&) {
            // The whole set is rolled back; what was stored before stays.
            qWarning("chat: a set of %d offline messages could not be stored",
                     int(messages.size()));
            stored.clear();
        }
    }
    // The stored rows join the cache, so that opening shows them even where the cache
    // already holds records of the conversation.
    TOwnedList<TMessageObj>& cache = cacheOf(conversation);
    for (std::unique_ptr<TMessageObj>& record : stored)
        cacheStored(cache, std::move(record));
    if (toPrivate && !FindSchoolMember(FState, SenderId))
        return;
    Open(conversation, true);
}

void TConversations::CacheSentMessage(const TConversation& Conversation, uint8_t Type,
                                      const QString& Text, const QDateTime& Time, int64_t StoredId)
{
    auto record = std::make_unique<TMessageObj>();
    record->MsgID = StoredId > 0 ? int32_t(StoredId) : 0;
    record->fid = ownId();
    record->FReceiveID = Conversation.IsPrivate() ? Conversation.Id : 0;
    record->FClassid = Conversation.IsPrivate() ? 0 : Conversation.Id;
    record->ftype = Type;
    record->FContent = Text;
    record->FTime = Time;
    cacheOf(Conversation).Add(QString(), std::move(record));
}

} // namespace chat
