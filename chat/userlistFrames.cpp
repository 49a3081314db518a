// The readers of the relayed hall frames that concern people and chats.

#include <QDebug>
#include <QHash>
#include <algorithm>
#include <exception>

#include "chat/chatStore.h"
#include "chat/userlist.h"
#include "common/myUtils.h"

namespace chat {

namespace {
// The collected pages of one paged frame may not grow past this; what was collected is then
// dropped and the gathering starts again with the next first page.
constexpr qsizetype MaxCollectedPages = qsizetype(16) << 20;
// The highest rating with a rank text of its own; stronger players keep the top rank.
constexpr int32_t HighestRankedRating = 8599;

TSelfUserObj& ownRecord(TChatState& State)
{
    if (!State.SelfUser)
        State.SelfUser = std::make_unique<TSelfUserObj>();
    return *State.SelfUser;
}

// Appends Data to Pages unless they would pass the cap; false when the pages were dropped.
bool collectPage(QByteArray& Pages, const QByteArray& Data)
{
    if (Pages.size() + Data.size() > MaxCollectedPages) {
        Pages.clear();
        qWarning("roster: collected pages past %lld bytes are dropped",
                 static_cast<long long>(MaxCollectedPages));
        return false;
    }
    Pages += Data;
    return true;
}
// The members by id, the last of an id winning as in FindSchoolMember, for the frames that
// name many members.
class TMemberIndex {
public:
    explicit TMemberIndex(const TChatState& State) : FState(State) {}
    TSelfUserObj* Find(int32_t Id)
    {
        // A frame naming a few members is served by the plain search.
        if (++FLookups <= 8)
            return FindSchoolMember(FState, Id);
        if (!FBuilt) {
            const TOwnedList<TSelfUserObj>& list = FState.SchoolUserList;
            FById.reserve(list.Count());
            for (int i = 0; i < list.Count(); ++i)
                FById.insert(list[i].Fid, &list[i]);
            FBuilt = true;
        }
        return FById.value(Id, nullptr);
    }

private:
    const TChatState& FState;
    QHash<int32_t, TSelfUserObj*> FById;
    int FLookups = 0;
    bool FBuilt = false;
};
} // namespace

QString RankTextOfRating(int32_t Rating)
{
    return RatingToRankText(std::min(Rating, HighestRankedRating));
}

void TUserListPanel::ReadSelfUserInfo(const QByteArray& Data)
{
    TRelayReader r(Data);
    TSelfUserObj& self = ownRecord(FState);
    self.Fid = int32_t(r.U32());
    const uint8_t nameLength = r.U8();
    const QByteArray name = r.Raw(nameLength);
    self.FName = DecodeUtf16BeText(name.constData(), name.size());
    self.FSchoolId = int32_t(r.U32());
    self.Fwins = int32_t(r.U32());
    self.Flose = int32_t(r.U32());
    self.FScore = int16_t(r.U32() & 0xFFFF);
    self.RoleId = r.U8();
    self.Fbrave = int32_t(r.U32());
    r.Skip(8 + 8 + 2 * 4);
    self.FSex = r.U8();
    r.Skip(3 * 4);
    self.FBirthday = r.Time();
    r.Skip(7 * 4);
    const uint32_t head = r.U32();
    self.FHeadid = QString::number(head == 0 ? 1 : head);
    r.Skip(1);
    self.isadmin = r.U8() != 0;
    const int16_t classes = r.I16();
    if (classes > 0) {
        self.classidArray.clear();
        for (int i = 0; i < classes && !r.AtEnd(); ++i)
            self.classidArray.push_back(int16_t(r.U16()));
    }
    self.fLevel = RankTextOfRating(self.FScore);
    localCmdList << QStringLiteral("selfInformation") << QStringLiteral("CON_Success");
}

void TUserListPanel::ReadUnReadMessageCount(const QByteArray& Data)
{
    TRelayReader r(Data);
    TMemberIndex members(FState);
    while (!r.AtEnd()) {
        const auto id = int32_t(r.U32());
        const uint8_t count = r.U8();
        if (TSelfUserObj* member = members.Find(id)) {
            member->UnOnlineMsgNumber = count;
            member->UnreadNumber = count;
        }
    }
    if (FStore) {
        const TSelfUserObj& self = ownRecord(FState);
        FStore->DrainUnread(self.Fid, self.FSchoolId,
                            [this](int32_t Id) { return FindSchoolMember(FState, Id); });
    }
    sendRequest(9);
}

void TUserListPanel::ReadPageInfoStream(const QByteArray& Data, uint8_t Type)
{
    if (Data.size() < 4)
        return; // no room for the page header: no data
    TRelayReader r(Data);
    const int16_t page = r.I16();
    if (page == 0)
        return;
    const int16_t pages = r.I16();
    if (page == 1)
        FState.UnreadPageStream.clear();
    if (!collectPage(FState.UnreadPageStream, r.Rest()))
        return;
    if (page == pages)
        readPagedMessages(Type);
}

void TUserListPanel::readPagedMessages(uint8_t Type)
{
    const QByteArray pages = FState.UnreadPageStream;
    TRelayReader r(pages);
    TOfflineMessage message;
    message.FrameType = Type;
    if (Type == 24)
        message.SenderId = int32_t(r.U32());
    else if (Type == 27)
        message.ClassId = r.U16();
    while (r.Remaining() >= 2) {
        if (Type != 24)
            message.SenderId = int32_t(r.U32());
        message.Time = r.Time();
        message.MsgType = r.U8();
        message.Text = r.Text();
        if (Hooks.OfflineMessageArrived)
            Hooks.OfflineMessageArrived(message);
    }
    if (Hooks.OfflineMessagesDone)
        Hooks.OfflineMessagesDone(Type, Type == 24 ? message.SenderId : 0, message.ClassId);
}

void TUserListPanel::ReadGroupChatMsgCount(const QByteArray& Data)
{
    TRelayReader r(Data);
    QString line = QStringLiteral("classMessageNumber`") + QString::number(r.U8()) + u'`';
    while (!r.AtEnd()) {
        const uint16_t classId = r.U16();
        const uint8_t count = r.U8();
        line += QString::number(classId) + u':' + QString::number(count) + u'`';
    }
    localCmdList << line;
}

void TUserListPanel::ReadOnLineUser(const QByteArray& Data)
{
    TRelayReader r(Data);
    TMemberIndex members(FState);
    while (!r.AtEnd()) {
        const auto id = int32_t(r.U32());
        const uint8_t device = r.U8();
        if (TSelfUserObj* member = members.Find(id)) {
            member->isOnLine = 1;
            member->device = device;
        }
    }
    localCmdList << QStringLiteral("onlineUser");
}

void TUserListPanel::ReadOnLineNotify(const QByteArray& Data)
{
    TRelayReader r(Data);
    TMemberIndex members(FState);
    while (!r.AtEnd()) {
        const uint8_t state = r.U8();
        const auto id = int32_t(r.U32());
        const uint8_t device = r.U8();
        if (TSelfUserObj* member = members.Find(id)) {
            // A notice of the state a member is already in (a repeated one) changes no group's
            // online count and moves no row: only the device is taken.
            const bool changed = member->isOnLine != state;
            member->isOnLine = state;
            member->device = device;
            if (changed)
                localCmdList << QStringLiteral("onLineNotify`") + QString::number(id) + u'`' +
                                    QString::number(state);
        }
    }
}

void TUserListPanel::ReadOnlineMsg(const QByteArray& Data)
{
    TRelayReader r(Data);
    const uint32_t sender = r.U32();
    const uint8_t type = r.U8();
    const QString text = r.Text();
    localCmdList << QStringLiteral("onlineMsg`") + QString::number(sender) + u'`' +
                        QString::number(type) + u'`' + text;
}

void TUserListPanel::ReadSchoolOnlineMsg(const QByteArray& Data)
{
    TRelayReader r(Data);
    const auto sender = int32_t(r.U32());
    if (sender == ownRecord(FState).Fid)
        return;
    const uint8_t type = r.U8();
    const QString text = r.Text();
    localCmdList << QStringLiteral("schoolOnlineMsg`") + QString::number(sender) + u'`' +
                        QString::number(type) + u'`' + text;
}

void TUserListPanel::ReadClassOnlineMsg(const QByteArray& Data)
{
    TRelayReader r(Data);
    const auto sender = int32_t(r.U32());
    if (sender == ownRecord(FState).Fid)
        return;
    const uint16_t classId = r.U16();
    const uint8_t type = r.U8();
    const QString text = r.Text();
    localCmdList << QStringLiteral("classOnlineMsg`") + QString::number(sender) + u'`' +
                        QString::number(type) + u'`' + QString::number(classId) + u'`' + text;
}

void TUserListPanel::ReadHead(const QByteArray& Data)
{
    TRelayReader r(Data);
    ownRecord(FState).FHeadid = QString::number(r.U32());
    localCmdList << QStringLiteral("setHeadid");
}

void TUserListPanel::ReadStudentInfo(const QByteArray& Data)
{
    TRelayReader r(Data);
    TSelfUserObj* member = FindSchoolMember(FState, int32_t(r.U32()));
    if (!member)
        return;
    member->FSex = r.U8();
    member->FBirthday = r.Time();
    member->Fbrave = int32_t(r.U32());
    member->Fwins = int32_t(r.U32());
    member->Flose = int32_t(r.U32());
    if (OnSendOut)
        OnSendOut(TSendOutSender{member, nullptr}, QStringLiteral("userinfo`"));
}

void TUserListPanel::ReadGongGaoIdStatus(const QByteArray& Data)
{
    TRelayReader r(Data);
    const uint8_t result = r.U8();
    const auto serverId = int32_t(r.U32());
    // The answer belongs to the oldest publish still waiting for one.
    if (FState.PendingPublishes.empty())
        return;
    const int32_t localId = FState.PendingPublishes.front();
    FState.PendingPublishes.pop_front();
    TAnnouncement* record = nullptr;
    for (int i = 0; i < FState.AnnouncementList.Count() && !record; ++i) {
        if (FState.AnnouncementList[i].ggid == localId)
            record = &FState.AnnouncementList[i];
    }
    QString message;
    switch (result) {
    case 1:
        if (FStore)
            FStore->SetAnnouncementServerId(serverId, 1, localId);
        if (record) {
            record->fStatus = 1;
            record->serverDBid = serverId;
        }
        message = QStringLiteral("发送成功");
        break;
    case 0:
    case 2:
        if (FStore)
            FStore->SetAnnouncementStatus(0, localId);
        if (record)
            record->fStatus = 0;
        message = result == 2 ? QStringLiteral("无权限发布公告") : QStringLiteral("发送失败");
        break;
    default:
        qWarning("roster: publish result %d is not known; nothing changes", int(result));
        return;
    }
    if (Hooks.ShowMessage)
        Hooks.ShowMessage(message);
    if (record && OnSendOut)
        OnSendOut(TSendOutSender{nullptr, record},
                  QStringLiteral("fabugonggao`") + QString::number(localId));
}

void TUserListPanel::ReadWhoChessOnLine(const QByteArray& Data)
{
    if (Data.size() < 4)
        return; // no room for the page header
    TRelayReader r(Data);
    const int16_t page = r.I16();
    const int16_t pages = r.I16();
    if (page <= 1)
        FState.PlayingPageStream.clear();
    if (!collectPage(FState.PlayingPageStream, r.Rest()) || page != pages)
        return;
    const QByteArray playing = FState.PlayingPageStream;
    TRelayReader p(playing);
    TMemberIndex members(FState);
    while (!p.AtEnd()) {
        const uint16_t server = p.U16();
        const int32_t count = p.I32();
        for (int32_t i = 0; i < count && !p.AtEnd(); ++i) {
            const auto id = int32_t(p.U32());
            const uint16_t game = p.U16();
            if (TSelfUserObj* member = members.Find(id)) {
                member->FNowServerID = int16_t(server);
                member->FNowGameID = int16_t(game);
                if (Hooks.MarkMemberRow)
                    Hooks.MarkMemberRow(*member);
            }
        }
    }
    if (Hooks.RepaintRoster)
        Hooks.RepaintRoster();
}

QString TUserListPanel::ReadWhoChessStatus(const QByteArray& Data, int32_t& inUID, uint8_t& inS)
{
    TRelayReader r(Data);
    inUID = int32_t(r.U32());
    const uint16_t server = r.U16();
    const uint16_t game = r.U16();
    inS = r.U8();
    QString text;
    if (!r.AtEnd())
        text = QString::number(server) + u' ' + QString::number(game) + u' ' + r.Latin1Text();
    TSelfUserObj* member = FindSchoolMember(FState, inUID);
    if (!member)
        return text;
    if (inS == 0) {
        member->FNowServerID = 0;
        member->FNowGameID = 0;
    } else if (inS == 1) {
        member->FNowServerID = int16_t(server);
        member->FNowGameID = int16_t(game);
    }
    if (Hooks.MarkMemberRow)
        Hooks.MarkMemberRow(*member);
    if (Hooks.RepaintRoster)
        Hooks.RepaintRoster();
    return text;
}

bool TUserListPanel::ReadFrame(uint8_t Type, const QByteArray& Data)
{
    try {
        switch (Type) {
        case 3:
            ReadSelfUserInfo(Data);
            break;
        case 23:
            ReadUnReadMessageCount(Data);
            break;
        case 24:
        case 26:
        case 27:
            ReadPageInfoStream(Data, Type);
            break;
        case 25:
            ReadGroupChatMsgCount(Data);
            break;
        case 30:
            ReadOnLineUser(Data);
            break;
        case 31:
            ReadOnLineNotify(Data);
            break;
        case 32:
            ReadOnlineMsg(Data);
            break;
        case 33:
            ReadSchoolOnlineMsg(Data);
            break;
        case 34:
            ReadClassOnlineMsg(Data);
            break;
        case 36:
            ReadHead(Data);
            break;
        case 39:
            ReadStudentInfo(Data);
            break;
        case 40:
            ReadGongGaoIdStatus(Data);
            break;
        case 51:
            ReadWhoChessOnLine(Data);
            break;
        case 52: {
            int32_t id = 0;
            uint8_t state = 0;
            ReadWhoChessStatus(Data, id, state);
            break;
        }
        default:
            return false;
        }
    } catch (const std::exception&) {
        qWarning("roster: frame %d dropped", int(Type));
    }
    return true;
}

} // namespace chat
