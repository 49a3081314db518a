/*
 * Takes received relay frames off the shared list one at a time and routes each by its type byte.
 * Timer1Timer passes a frame to DispatchRelayFrame, which gives types 57 and 58 to the watching
 * frame as a stream placed behind the type byte and leaves the others to handleFrame as a byte
 * array of their fields. FSelfInfoArrived and RegisterTimer together repeat the registration until
 * frame 3 comes, and FEnded, set by frame 99, keeps later ticks from doing anything.
 */
#include "chat/relayDispatch.h"

#include <QByteArray>
#include <exception>
#include <mutex>

#include "chat/FrameChatShow.h"
#include "chat/FrameGonggaoShow.h"
#include "chat/FrameGroupList.h"
#include "chat/FrameLookOn.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/common.h"
#include "chat/gonggaoF.h"
#include "chat/userlist.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace chat {

namespace relaydispatch {

// Disables the timer for the handling and enables it again when the handling ends, however
// it ends, unless the program has ended meanwhile.
class TTimerHold {
public:
    TTimerHold(go::TBoardTimer& Timer, const bool& Ended)
        : FTimer(Timer), FEnded(Ended), FWasEnabled(Timer.Enabled())
    {
        FTimer.Stop();
    }
    ~TTimerHold()
    {
        // A timer that was off beforehand, as when Timer1Timer is called directly, is not switched
        // on by the hold.
        if (FWasEnabled && !FEnded)
            FTimer.Start();
    }
    TTimerHold(const TTimerHold&) = delete;
    TTimerHold& operator=(const TTimerHold&) = delete;

private:
    go::TBoardTimer& FTimer;
    // A reference, not a copy: frame 99 sets the flag while the hold exists, and the destructor
    // must see the new value.
    const bool& FEnded;
    bool FWasEnabled;
};

} // namespace relaydispatch

TRelayDispatcher::TRelayDispatcher(TChatState& State, TChatHost& Host) : FState(State), FHost(Host)
{
    Timer1.OnTimer = [this] { Timer1Timer(); };
    RegisterTimer.OnTimer = [this] {
        if (FSelfInfoArrived)
            RegisterTimer.Stop();
        else
            SendRegistration(FState);
    };
}

TRelayDispatcher::~TRelayDispatcher()
{
    // The OnTimer lambdas capture this, so neither timer may fire once destruction has begun.
    Timer1.Stop();
    RegisterTimer.Stop();
}

void TRelayDispatcher::Timer1Timer()
{
    if (FEnded)
        return;
    {
        // The hold covers the frame only; Timer1 is enabled again at the end of this block, before
        // the roster line is handled.
        relaydispatch::TTimerHold hold(Timer1, FEnded);
        QByteArray frame;
        bool taken = false;
        {
            std::lock_guard lock(FState.FrameListLock);
            if (!FState.ReceiveFrameList.empty()) {
                frame = std::move(FState.ReceiveFrameList.front());
                FState.ReceiveFrameList.pop_front();
                taken = true;
            }
        }
        if (taken) {
            TMemoryStream stream(std::move(frame));
            // An exception costs the one frame, which has already left the list; the next tick
            // goes on with the one after it.
            try {
                DispatchRelayFrame(stream);
            } catch (const std::exception& e) {
                qWarning("relay: a frame's handler failed: %s", e.what());
            }
        }
    }
    // The frame just handled may have been type 99, after which the roster line must stay
    // untouched.
    if (FEnded)
        return;
    // The roster line, after the frame.
    if (Roster && !Roster->localCmdList.isEmpty()) {
        // Taken off the list before it is handled, so a line that throws is not tried again on
        // every tick.
        const QString line = Roster->localCmdList.takeFirst();
        try {
            Roster->CheckMsgFromSocket(line);
        } catch (const std::exception& e) {
            qWarning("relay: a roster line failed: %s", e.what());
        }
    }
}

void TRelayDispatcher::DispatchRelayFrame(TMemoryStream& inData)
{
    inData.SetPosition(0);
    const QByteArray& bytes = inData.Bytes();
    // Two length bytes and the type make 3. A frame of exactly 3 bytes is dispatched with an empty
    // body.
    if (bytes.size() < 3)
        return;
    const auto type = uint8_t(bytes[2]);
    inData.SetPosition(3);
    switch (type) {
    case 57:
        if (WatchFrame)
            WatchFrame->ReadGameInfo(inData);
        return;
    case 58:
        if (WatchFrame)
            WatchFrame->ReceiveAStep(inData);
        return;
    default:
        handleFrame(type, bytes.mid(3));
        return;
    }
}

void TRelayDispatcher::handleFrame(uint8_t Type, const QByteArray& Body)
{
    switch (Type) {
    case 1:
        SendRegistration(FState);
        // A hello that comes after frame 3 is answered with one registration and starts no
        // repeats.
        if (!FSelfInfoArrived)
            RegisterTimer.Start();
        return;
    case 3:
        // Set whether or not a roster exists, so the repeats end even when the frame's fields are
        // dropped.
        FSelfInfoArrived = true;
        RegisterTimer.Stop();
        if (Roster)
            Roster->ReadFrame(Type, Body);
        return;
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 36:
    case 39:
    case 40:
    case 51:
        if (Roster)
            Roster->ReadFrame(Type, Body);
        return;
    case 41:
        if (AnnouncementList)
            AnnouncementList->ReadFromStream_New(Body);
        return;
    case 42: {
        TRelayReader in(Body);
        in.I32(); // the announcement
        // Shown without asking for AnnouncementList, unlike the result of type 44.
        announcementResult(Type, in.I32());
        return;
    }
    case 43:
        if (AnnouncementList)
            AnnouncementList->DeleteAnAnnouncement(TRelayReader(Body).I32());
        return;
    case 44:
        if (AnnouncementList) {
            TRelayReader in(Body);
            in.I32();
            announcementResult(Type, in.I32());
        }
        return;
    case 45:
        if (AnnouncementList)
            AnnouncementList->UpdateAnAnnouncement(Body);
        return;
    case 46:
        if (AnnouncementList)
            AnnouncementList->ReceiveAllAnnouncementID(Body);
        return;
    case 47:
        if (AnnouncementList)
            AnnouncementList->SetInfoStream(Body, Type);
        return;
    case 52: {
        if (!Roster)
            return;
        int32_t member = 0;
        uint8_t status = 0;
        const QString text = Roster->ReadWhoChessStatus(Body, member, status);
        if (!text.isEmpty() && WatchFrame)
            WatchFrame->ReceiveGameEndInfo(text);
        const TSelfUserObj* shown = FState.ShownNode;
        // Only a frame about the member in ShownNode touches the button: status 1 shows it,
        // another status hides it.
        if (shown && shown->FType == 1 && shown->Fid == member)
            FHost.SetLookOnButtonVisible(status == 1);
        return;
    }
    case 98:
        FHost.BringToFront();
        return;
    case 99:
        // Set before EndProgram, so that the TTimerHold still on the stack does not start Timer1
        // again when this returns.
        FEnded = true;
        Timer1.Stop();
        RegisterTimer.Stop();
        FHost.EndProgram();
        return;
    default: // 14 and the types no part of the tool reads
        return;
    }
}

// Results 0 and 3 are told for both types, 1 and 4 for type 44 only. So result 1 reports success
// for a type 44 frame and shows nothing for a type 42 frame; a value outside these, such as 2, is
// silent.
void TRelayDispatcher::announcementResult(uint8_t Type, int32_t Result)
{
    switch (Result) {
    case 0:
        ShowMessage(QStringLiteral("服务器繁忙，请稍后修改"));
        break;
    case 1:
        if (Type == 44)
            ShowMessage(QStringLiteral("修改成功"));
        break;
    case 3:
        ShowMessage(QStringLiteral("您没有权限修改"));
        break;
    case 4:
        if (Type == 44)
            ShowMessage(QStringLiteral("修改次数过多，请不要频繁修改"));
        break;
    default:
        break;
    }
}

void TRelayDispatcher::TreatRosterWord(const TSendOutSender& Sender, const QString& Msg)
{
    QString rest = Msg;
    QString keyword;
    // The word before the backquote chooses the action: "userinfo`" gives the keyword "userinfo".
    // An unknown keyword is ignored.
    CutField(rest, u'`', keyword);
    if (keyword == u"fabugonggao") {
        if (AnnouncementEditor)
            AnnouncementEditor->DrawGGList();
    } else if (keyword == u"userinfo") {
        if (Sender.Member)
            FHost.ShowUserInfo(*Sender.Member);
    }
}

void TRelayDispatcher::TreatChatViewWord(int32_t Head, const QString& Msg)
{
    (void)Msg;
    if (Head != 1 || !Roster || !ChatView)
        return;
    // Chat type 1 is loaded by the roster, every other type by the group list if there is one. The
    // test above demands a roster in both cases.
    if (ChatView->CurrentChatType == 1)
        Roster->LoadMoreChatData();
    else if (GroupList)
        GroupList->LoadMoreChatData();
}

} // namespace chat
