// The match frame's line dispatcher (TreatMatchCommand): lines of the match server, one a line,
// into a frame whose lists hold the own account, three other players, two live games and two
// tables, with the own game open. Between the lines the frame's queued deletions run; at the
// end its timers are advanced past every interval.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "match/frame/bisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace matchLinesFuzz {

namespace {

using match::bisai::TbisaiFrame;

// The program folder and the sound recorder, made once for the run.
struct TMatchLinesPlace {
    TSoundRecorder Sounds;
    QTemporaryDir Folder;

    TMatchLinesPlace()
    {
        SetSoundRecorder(&Sounds);
        SetProgramFolder(Folder.path());
    }
};

TSingleUser* addLinesPlayer(TbisaiFrame& Frame, int32_t Id, const char* Name, int32_t School)
{
    auto user = std::make_unique<TSingleUser>();
    user->ID = Id;
    user->username = QLatin1String(Name);
    user->aliasname = QLatin1String(Name);
    user->rank = QStringLiteral("1段");
    user->groupid = School;
    user->roleid = Id == 4 ? 1 : 0;
    return Frame.Lists.AllUsers.Add(std::move(user));
}

void addLinesGame(TbisaiFrame& Frame, int32_t Id, TSingleUser* White, TSingleUser* Black)
{
    auto game = std::make_unique<TSingleMatch>();
    game->id = Id;
    game->whitePlayer = White;
    game->blackPlayer = Black;
    game->freeTime = 600;
    Frame.Lists.AddGame(std::move(game));
}

void seatLinesTable(TbisaiFrame& Frame, int32_t South, int32_t North, int32_t PairId)
{
    auto table = std::make_unique<bisai::Ttable>();
    table->South_Player = std::make_unique<TSingleUser>();
    table->South_Player->ID = South;
    table->North_player = std::make_unique<TSingleUser>();
    table->North_player->ID = North;
    table->pairid = PairId;
    Frame.Lists.AllTables.push_back(std::move(table));
}

} // namespace

RADIZ_FUZZ_TARGET(matchLines)
{
    fuzz::StartHeadlessApplication();
    static TMatchLinesPlace* env = new TMatchLinesPlace;
    const QByteArray in(reinterpret_cast<const char*>(Data), qsizetype(Size));
    {
        TbisaiFrame frame;
        frame.SetManualTimers();
        // Rooms at a small size: the rules are the same, and the boards are cheap to draw.
        frame.OnNewRoomWindow = [](play::TMatchWindow& Room) {
            fuzz::LayOutHidden(Room, fuzz::SmallRoomSize);
        };
        frame.Init();
        frame.SetuserInfo(QStringLiteral("me"), 1, 1, 23, QString());
        frame.onSendout = [](QString&) {};
        frame.RandomDigit = [] { return 6; };
        frame.CurrentTime = [] { return QTime(15, 5); };
        TSingleUser* me = addLinesPlayer(frame, 1, "me", 23);
        TSingleUser* opp = addLinesPlayer(frame, 2, "opp", 24);
        TSingleUser* third = addLinesPlayer(frame, 3, "third", 23);
        TSingleUser* fourth = addLinesPlayer(frame, 4, "fourth", 23);
        addLinesGame(frame, 12, me, opp);
        addLinesGame(frame, 13, fourth, third);
        seatLinesTable(frame, 3, 4, 1);
        seatLinesTable(frame, 2, 1, 2);
        frame.OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
        for (const auto& room : frame.LocalRooms())
            room->SelfMatchWindow()->SetManualTimers();
        for (const QByteArray& bytes : in.split('\n')) {
            frame.TreatMatchCommand(QString::fromUtf8(bytes));
            for (const auto& room : frame.LocalRooms()) {
                if (room->SelfMatchWindow())
                    room->SelfMatchWindow()->SetManualTimers();
            }
            QCoreApplication::sendPostedEvents();
        }
        frame.AdvanceTimers(20000);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fuzz::ForgetMessages();
    env->Sounds.Files.clear();
    return 0;
}

} // namespace matchLinesFuzz
