#pragma once
// What the match frame's fuzz targets share: the place a frame runs in, made once for the run,
// the frame logged in without a link, its lists holding the own account, three other players,
// two live games and two tables, the frame kept from one input to the next, and the clearing
// up after every input.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "fuzz/fuzzSupport.h"
#include "match/frame/bisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace fuzz::match {

using ::match::bisai::TbisaiFrame;

// The program folder and the sound recorder.
struct TPlace {
    TSoundRecorder Sounds;
    QTemporaryDir Folder;

    TPlace()
    {
        SetSoundRecorder(&Sounds);
        SetProgramFolder(Folder.path());
    }
};

// The place, made with the headless application on the first call.
inline TPlace& Place()
{
    StartHeadlessApplication();
    static TPlace* place = new TPlace;
    return *place;
}

// Frame with hand-driven timers, its rooms laid out small, made ready and logged in as "me"
// (id 1, school 23) in Role; its words go nowhere.
inline void LogIn(TbisaiFrame& Frame, int32_t Role)
{
    Frame.SetManualTimers();
    // Rooms at a small size: the rules are the same, and the boards are cheap to draw.
    Frame.OnNewRoomWindow = [](play::TMatchWindow& Room) { LayOutHidden(Room, SmallRoomSize); };
    Frame.Init();
    Frame.SetuserInfo(QStringLiteral("me"), 1, Role, 23, QString());
    Frame.onSendout = [](QString&) {};
}

// The frame kept from one input to the next; each input finds it as a new one is.
inline TKeptWindow<TbisaiFrame>& KeptFrame()
{
    static auto* kept =
        new TKeptWindow<TbisaiFrame>([] { return std::make_unique<TbisaiFrame>(); });
    return *kept;
}

// Frame's lists: the players me (1, school 23), opp (2, school 24), third (3, school 23) and
// the teacher fourth (4, school 23); game 12 of me (white) against opp of Kind12, game 13 of
// fourth against third of Kind13; a table of 3 (South) against 4 of pairing Pair1 and one of 2
// against 1 of pairing Pair2.
inline void FillLists(TbisaiFrame& Frame, TMatchType Kind12, TMatchType Kind13, int32_t Pair1,
                      int32_t Pair2)
{
    const auto player = [&Frame](int32_t Id, const char* Name, int32_t School) {
        auto user = std::make_unique<TSingleUser>();
        user->ID = Id;
        user->username = QLatin1String(Name);
        user->aliasname = QLatin1String(Name);
        user->rank = QStringLiteral("1段");
        user->groupid = School;
        user->roleid = Id == 4 ? 1 : 0;
        return Frame.Lists.AllUsers.Add(std::move(user));
    };
    const auto game = [&Frame](int32_t Id, TSingleUser* White, TSingleUser* Black,
                               TMatchType Kind) {
        auto match = std::make_unique<TSingleMatch>();
        match->id = Id;
        match->whitePlayer = White;
        match->blackPlayer = Black;
        match->MatchType = Kind;
        match->freeTime = 600;
        Frame.Lists.AddGame(std::move(match));
    };
    const auto table = [&Frame](int32_t South, int32_t North, int32_t PairId) {
        auto seats = std::make_unique<::bisai::Ttable>();
        seats->South_Player = std::make_unique<TSingleUser>();
        seats->South_Player->ID = South;
        seats->North_player = std::make_unique<TSingleUser>();
        seats->North_player->ID = North;
        seats->pairid = PairId;
        Frame.Lists.AllTables.push_back(std::move(seats));
    };
    TSingleUser* me = player(1, "me", 23);
    TSingleUser* opp = player(2, "opp", 24);
    TSingleUser* third = player(3, "third", 23);
    TSingleUser* fourth = player(4, "fourth", 23);
    game(12, me, opp, Kind12);
    game(13, fourth, third, Kind13);
    table(3, 4, Pair1);
    table(2, 1, Pair2);
}

// The rooms' windows of Frame on hand-driven timers.
inline void ManualRoomTimers(TbisaiFrame& Frame)
{
    for (const auto& room : Frame.LocalRooms()) {
        if (room->SelfMatchWindow())
            room->SelfMatchWindow()->SetManualTimers();
    }
}

// After an input, its frame gone: what it queued for deletion goes, and the messages and sounds
// it left are forgotten.
inline void ClearUp()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ForgetMessages();
    Place().Sounds.Files.clear();
}

// The end of an input of Size bytes on the kept frame: the frame is let go, or brought back
// as a lost link brings it back (every room closed, the start values, every list emptied);
// then what the input queued runs and ClearUp clears up.
inline void EndInput(size_t Size)
{
    if (!KeptFrame().LetsGo(Size))
        KeptFrame().Get().ResetAfterLinkLoss();
    KeptFrame().EndInput(Size);
    QCoreApplication::sendPostedEvents();
    ClearUp();
}

} // namespace fuzz::match
