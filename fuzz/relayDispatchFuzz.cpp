// The relay dispatcher over frames of any type and body, with the real roster, announcement
// list and watching frame behind it: the input is a run of frames, each [u8 type][u16 length]
// [body], handed to DispatchRelayFrame in order, then a tick for the roster's lines. The
// watching frame is kept from one input to the next (fuzz::TKeptWindow): each input finds it as
// a new one is, watching game 0 of server 0 with nothing read (a frame 57 of zeros, then the
// frame cleared for a new game).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "chat/FrameGonggaoShow.h"
#include "chat/FrameLookOn.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/common.h"
#include "chat/relayDispatch.h"
#include "chat/userlist.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/streams.h"

namespace relayDispatchFuzz {

namespace {
class TQuietDispatchHost : public chat::TChatHost {
public:
    void SetChatTitle(const QString&) override {}
    void ShowChatArea() override {}
    void ShowRightLayout(chat::TSelfUserObj&) override {}
    void HideAnnouncementArea() override {}
    void HideLoadingLayout() override {}
    void ManageAnnouncements(chat::TSelfUserObj&) override {}
    void AddANewClass() override {}
};

// Frame 57 with every field zero: the game, the players and the rules of a frame just made.
QByteArray NewGameFrame()
{
    QByteArray frame(3 + 64, '\0');
    frame[0] = char(frame.size() - 2);
    frame[2] = char(57);
    return frame;
}
} // namespace

RADIZ_FUZZ_TARGET(relayDispatch)
{
    fuzz::StartHeadlessApplication();
    static auto* kept = new fuzz::TKeptWindow<chat::TGameLookOnFrame>(
        [] { return std::make_unique<chat::TGameLookOnFrame>(); });
    chat::TGameLookOnFrame& watch = kept->Get();
    chat::TChatState state;
    state.SelfUser = std::make_unique<chat::TSelfUserObj>();
    state.SelfUser->Fid = 7;
    state.SelfUser->classidArray = {1, 2};
    auto member = std::make_unique<chat::TSelfUserObj>();
    member->Fid = 5;
    member->FType = 1;
    state.ShownNode = &state.SchoolUserList.Add(QStringLiteral("5"), std::move(member));
    TQuietDispatchHost host;
    chat::TUserListPanel roster(state, nullptr, chat::TClassDataConfig{}, nullptr, false);
    chat::TGonggaoShowF list(state, nullptr, host);
    list.OpenUrl = [](const QUrl&) {};
    chat::TRelayDispatcher dispatcher(state, host);
    dispatcher.Timer1.SetManual();
    dispatcher.RegisterTimer.SetManual();
    dispatcher.Roster = &roster;
    dispatcher.AnnouncementList = &list;
    dispatcher.WatchFrame = &watch;
    {
        TMemoryStream reset(NewGameFrame());
        dispatcher.DispatchRelayFrame(reset);
        watch.ClearAll();
    }
    roster.OnSendOut = [&dispatcher](const chat::TSendOutSender& Sender, const QString& Msg) {
        dispatcher.TreatRosterWord(Sender, Msg);
    };

    size_t at = 0;
    while (at + 3 <= Size) {
        const uint8_t type = Data[at];
        const size_t length = size_t(Data[at + 1]) | size_t(Data[at + 2]) << 8;
        at += 3;
        const size_t taken = std::min(length, Size - at);
        QByteArray frame(3, '\0');
        frame[0] = char((taken + 1) & 0xFF);
        frame[1] = char((taken + 1) >> 8);
        frame[2] = char(type);
        frame.append(reinterpret_cast<const char*>(Data + at), qsizetype(taken));
        at += taken;
        TMemoryStream stream(frame);
        dispatcher.DispatchRelayFrame(stream);
    }
    for (int k = 0; k < 4; ++k)
        dispatcher.Timer1Timer();
    dispatcher.RegisterTimer.Advance(chat::TRelayDispatcher::RegisterInterval);
    dispatcher.WatchFrame = nullptr;
    kept->EndInput(Size);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace relayDispatchFuzz
