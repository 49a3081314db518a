// The match frame: opening the user's own game in a room tab of a frame at 1001 x 666
// (offscreen), laying out an info list of 1,000 items, and CheckIfPlayingGame over 20 open
// rooms and 500 live games, none of them the user's (every room is looked at). The line
// dispatcher: a pairing list of 1,000 rows (500 tables) and a user list of 2,000 rows; the
// tables grid rebuilt over 500 tables and its visible tiles painted at 1000 x 700 (pictures
// in place); the score ranking built over 10 rounds of 500 players.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "bench/benchTiles.h"
#include "common/selfListView2.h"
#include "match/frame/bisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

using match::bisai::TbisaiFrame;

// Moves the new user into the frame's user list and returns the pointer that Add gives back, so a
// caller can seat the user in a game. The name comes from the id: 1 becomes u1, the name that
// benchFrame sets as the frame's own user.
TSingleUser* addBenchUser(TbisaiFrame& Frame, int32_t Id)
{
    auto user = std::make_unique<TSingleUser>();
    user->ID = Id;
    user->username = QStringLiteral("u%1").arg(Id);
    user->aliasname = user->username;
    user->rank = QStringLiteral("1段");
    return Frame.Lists.AllUsers.Add(std::move(user));
}

// White comes before Black here; both have the same type, so swapped arguments would compile
// unnoticed.
void addBenchGame(TbisaiFrame& Frame, int32_t Id, TSingleUser* White, TSingleUser* Black)
{
    auto game = std::make_unique<TSingleMatch>();
    game->id = Id;
    game->whitePlayer = White;
    game->blackPlayer = Black;
    game->freeTime = 600;
    Frame.Lists.AddGame(std::move(game));
}

// The frame with its tables grid in reach.
class TBenchFrame : public TbisaiFrame {
public:
    using TbisaiFrame::WorkListView;
};

// A frame set up in the hall's order for the user u1.
std::unique_ptr<TBenchFrame> benchFrame()
{
    auto frame = std::make_unique<TBenchFrame>();
    frame->SetManualTimers();
    frame->Init();
    // The name must stay equal to what addBenchUser makes of id 1, since the benchmarks add the
    // frame's own user that way.
    frame->SetuserInfo(QStringLiteral("u1"), 1, 0, 23, QString());
    frame->resize(1001, 666);
    frame->show();
    return frame;
}

void BM_OpenOwnGameRoom(benchmark::State& State)
{
    auto frame = benchFrame();
    addBenchGame(*frame, 12, addBenchUser(*frame, 1), addBenchUser(*frame, 2));
    for (auto _ : State) {
        frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
        QCoreApplication::processEvents();
        // Closing is kept out of the figure. Objects given to deleteLater are not deleted by a
        // plain processEvents call outside a running event loop, so their DeferredDelete events
        // are sent explicitly; otherwise closed widgets could pile up from pass to pass.
        State.PauseTiming();
        frame->CloseAllRooms();
        frame->DisposeClosedRooms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOwnGameRoom)->Unit(benchmark::kMillisecond);

void BM_LayoutInfoList(benchmark::State& State)
{
    auto frame = benchFrame();
    for (int i = 0; i < 1000; ++i)
        frame->AddInfoItem(
            QStringLiteral("第%1条: 一条比赛大厅的通知信息,有时长到要换行显示的长度").arg(i),
            Qt::black, QString(), 0);
    // The items are added once above, so each pass lays out the same 1,000 items.
    for (auto _ : State)
        frame->LayoutInfoItems();
}
BENCHMARK(BM_LayoutInfoList)->Unit(benchmark::kMillisecond);

void BM_CheckIfPlayingGame(benchmark::State& State)
{
    auto frame = benchFrame();
    addBenchUser(*frame, 1);
    // Game id n gets the players 10 + 2n and 11 + 2n: 10 and 11 for the first game, 1008 and 1009
    // for the last. No player sits in two games and none is user 1.
    for (int32_t id = 0; id < 500; ++id)
        addBenchGame(*frame, 100 + id, addBenchUser(*frame, 10 + 2 * id),
                     addBenchUser(*frame, 11 + 2 * id));
    // Opens rooms for the first 20 of the 500 games, ids 100 to 119.
    for (int32_t id = 0; id < 20; ++id)
        frame->CreateObsWindow(QString::number(100 + id) + QStringLiteral(" 600 600"));
    for (auto _ : State)
        benchmark::DoNotOptimize(frame->CheckIfPlayingGame());
}
BENCHMARK(BM_CheckIfPlayingGame)->Unit(benchmark::kMicrosecond);

// The lines of a pairing list: every table's row and then its update (player 1 ready).
QStringList pairingLines(int32_t Tables)
{
    QStringList lines{QStringLiteral("210007 --start--")};
    for (int32_t t = 0; t < Tables; ++t) {
        const int32_t a = 10 + 2 * t, b = 11 + 2 * t;
        // Both lines of a table differ only in the code. Table 0 gives "210007 10 u10 5100 11 u11
        // 5300 0 -9 0 -1" and then the same with 1 in place of the 0 after 5300. With the start
        // and stop lines, 500 tables make 1,002 lines.
        for (int code : {0, 1})
            lines << QStringLiteral("210007 %1 u%1 5100 %2 u%2 5300 %3 -9 %4 -1")
                         .arg(a)
                         .arg(b)
                         .arg(code)
                         .arg(t);
    }
    lines << QStringLiteral("210007 --stop--");
    return lines;
}

void BM_MatchPairingList1000(benchmark::State& State)
{
    auto frame = benchFrame();
    frame->RandomDigit = [] { return 6; };
    const QStringList lines = pairingLines(500);
    for (auto _ : State) {
        for (const QString& line : lines)
            frame->TreatMatchCommand(line);
        // The tables are emptied outside the timing, so the next pass has to add all 500 again
        // instead of updating those it finds. RefreshTables then brings the grid in line with the
        // empty list.
        State.PauseTiming();
        frame->Lists.AllTables.clear();
        frame->RefreshTables();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_MatchPairingList1000)->Unit(benchmark::kMillisecond);

void BM_MatchUserList2000(benchmark::State& State)
{
    auto frame = benchFrame();
    QStringList lines{QStringLiteral("210003 --start--")};
    for (int32_t id = 0; id < 2000; ++id)
        lines << QStringLiteral("210003 %1 u%1 a%1 5100 3 2 23 bj 1_0 0").arg(id + 10);
    lines << QStringLiteral("210003 --stop--");
    for (auto _ : State) {
        for (const QString& line : lines)
            frame->TreatMatchCommand(line);
        // Emptied untimed, so each pass adds the users 10 to 2009 as new ones.
        State.PauseTiming();
        frame->Lists.AllUsers.Clear();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_MatchUserList2000)->Unit(benchmark::kMillisecond);

// A frame whose round has 500 tables, its grid 1000 x 700.
std::unique_ptr<TBenchFrame> tablesFrame()
{
    auto frame = benchFrame();
    // Set before the lines are fed, because the tables are made while they are treated; a constant
    // digit keeps runs comparable.
    frame->RandomDigit = [] { return 6; };
    for (const QString& line : pairingLines(500))
        frame->TreatMatchCommand(line);
    frame->resize(1000 + 238 + 20, 740);
    return frame;
}

void BM_MatchRefreshTables500(benchmark::State& State)
{
    auto frame = tablesFrame();
    for (auto _ : State)
        frame->RefreshTables();
}
BENCHMARK(BM_MatchRefreshTables500)->Unit(benchmark::kMillisecond);

void BM_MatchPaintVisibleTiles(benchmark::State& State)
{
    auto frame = tablesFrame();
    grid::TSelfListView* grid = frame->WorkListView;
    // Sized directly, so the image made from grid->size() below is 1000 x 700 whatever the frame's
    // layout gave. The refresh follows the resize, so the tiles are built for the size that is
    // painted.
    grid->resize(1000, 700);
    frame->RefreshTables();
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        // Without this, render could reuse pictures kept from the pass before. The walk covers all
        // items, not just the visible ones, and is part of the measured time.
        for (int32_t i = 0; i < grid->Count(); ++i)
            grid->Items(i)->Invalidate();
        grid->render(&image);
    }
}
BENCHMARK(BM_MatchPaintVisibleTiles)->Unit(benchmark::kMillisecond);

void BM_MatchBuildRanking(benchmark::State& State)
{
    auto frame = benchFrame();
    frame->TreatMatchCommand(QStringLiteral("220010 --start--"));
    for (int32_t round = 1; round <= 10; ++round) {
        for (int32_t pair = 0; pair < 250; ++pair) {
            // Black ids are even and white ids odd, from 10 to 509, so each round names all 500
            // players once. The round only shifts the order of the pairs: in round 1, pair 0 is 12
            // against 13 and pair 249 wraps round to 10 against 11.
            const int32_t black = 10 + 2 * ((pair + round) % 250), white = black + 1;
            frame->TreatMatchCommand(
                QStringLiteral("220010 %1`%2`b%2`%3`5100`%4`w%4`%5`5100`9`%6`%7")
                    .arg(round)
                    .arg(black)
                    .arg(round * 2 + pair % 3)
                    .arg(white)
                    .arg(round + pair % 5)
                    .arg(pair % 7)
                    .arg(pair % 4));
        }
    }
    for (auto _ : State)
        frame->BuildRanking();
}
BENCHMARK(BM_MatchBuildRanking)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Designated initializers must follow the order in which the options type declares its fields.
    // Prepare writes the tile pictures into the folder it is handed.
    return bench::RunBenchmarks(
        argc, argv,
        {.ProgramFolder = true,
         .Messages = true,
         .Sounds = true,
         .Prepare = [](const QString& Folder) { bench::WriteTilePictures(Folder, 16); }});
}
