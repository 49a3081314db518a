// The school-match frame: a pairing block of 128 tables (256 listed users; "--start--", one
// row a table, "--stop--" rebuilding the grid) given straight to the dispatcher, apart from the
// link's pacing; and the grid of 128 cards rebuilt and the frame's first paint at 1001 x 666
// (offscreen, the cards' pictures in place); a watched game of 300 moves opened in its room at
// 800 x 800 and painted, and one move of the server into that room with its repaint.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "bench/benchTiles.h"
#include "client/match/bisaiF.h"
#include "client/play/gameboard.h"
#include "go/record/aliasQipu_forplay.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

const TPlatformSettings& benchSettings()
{
    static const TPlatformSettings settings;
    return settings;
}

void treat(school::TbisaiFrame& Frame, const QString& Text)
{
    QString line = Text;
    Frame.TreatMatchCommand(line);
}

// A frame of the user u0 with 256 users listed.
std::unique_ptr<school::TbisaiFrame> schoolFrame()
{
    auto frame = std::make_unique<school::TbisaiFrame>(benchSettings());
    frame->SetManualTimers();
    frame->RandomDigit = [] { return 6; };
    frame->Init();
    treat(*frame, QStringLiteral("210003 --start--"));
    for (int i = 0; i < 256; ++i)
        treat(*frame, QStringLiteral("210003 u%1 名%1 5200 x 1 1 23 bj 1_0 0_0 1 x 1").arg(i));
    treat(*frame, QStringLiteral("210003 --stop--"));
    frame->resize(1001, 666);
    frame->show();
    return frame;
}

QStringList pairingBlock()
{
    QStringList lines{QStringLiteral("210007 --start--")};
    for (int t = 0; t < 128; ++t)
        lines << QStringLiteral("210007 u%1 名%1 5200 u%2 名%2 5100 %3 0")
                     .arg(2 * t)
                     .arg(2 * t + 1)
                     .arg(t % 4);
    lines << QStringLiteral("210007 --stop--");
    return lines;
}

void BM_SchoolPairingBlock128(benchmark::State& State)
{
    const QStringList lines = pairingBlock();
    for (auto _ : State) {
        State.PauseTiming();
        auto frame = schoolFrame();
        State.ResumeTiming();
        for (const QString& line : lines)
            treat(*frame, line);
        State.PauseTiming();
        frame.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_SchoolPairingBlock128)->Unit(benchmark::kMillisecond);

void BM_SchoolRefreshAndFirstPaint128(benchmark::State& State)
{
    auto frame = schoolFrame();
    for (const QString& line : pairingBlock())
        treat(*frame, line);
    QImage image(frame->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        frame->RefreshTables();
        frame->render(&image);
    }
}
BENCHMARK(BM_SchoolRefreshAndFirstPaint128)->Unit(benchmark::kMillisecond);

// A point of the board as the rooms write it ("B[QD]"); the ninth column and row, written
// "I", are left out (the room's record text reads that letter as a marker).
QString movePoint(int X, int Y)
{
    static const auto letter = [](int N) { return QChar(u'A' + N + (N >= 8 ? 1 : 0)); };
    return QString(letter(X)) + letter(Y);
}

// 300 moves without a capture: Black fills the top eight lines and six points of the tenth,
// White the bottom eight and six points of the eleventh (18 points a line without "I").
QString watchedMoves()
{
    const auto point = [](int N, int Row, int Extra) {
        return N < 144 ? movePoint(N % 18, Row + (Row == 0 ? 1 : -1) * (N / 18))
                       : movePoint(N - 144, Extra);
    };
    QString moves;
    for (int n = 0; n < 150; ++n) {
        moves += QStringLiteral("B[") + point(n, 0, 8) + QStringLiteral("];");
        moves += QStringLiteral("W[") + point(n, 17, 9) + QStringLiteral("];");
    }
    return moves;
}

// The frame of the benchmark with game 1 of u1 and u2 listed.
std::unique_ptr<school::TbisaiFrame> watchingFrame()
{
    auto frame = schoolFrame();
    treat(*frame, QStringLiteral("240003 1 u1 u2 0 6.5 1 600 1"));
    frame->resize(800 + 24, 800 + 60);
    return frame;
}

play::TMatchWindow* openWatched(school::TbisaiFrame& Frame, const QString& Moves)
{
    Frame.CreateObsWindow(QStringLiteral("1 600 600 ") + Moves);
    bisai::TLocalRoom* room = Frame.RoomOfGame(1);
    play::TMatchWindow* w = room ? room->SelfMatchWindow() : nullptr;
    if (w)
        w->resize(800, 800);
    return w;
}

void BM_SchoolWatchedGame300Opened(benchmark::State& State)
{
    const QString moves = watchedMoves();
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        State.PauseTiming();
        auto frame = watchingFrame();
        State.ResumeTiming();
        play::TMatchWindow* w = openWatched(*frame, moves);
        if (w)
            w->render(&image);
        State.PauseTiming();
        if (!w || w->selfPu->Count() != 300) {
            State.SkipWithError("the watched game did not open with its 300 moves");
            break;
        }
        frame.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_SchoolWatchedGame300Opened)->Unit(benchmark::kMillisecond);

void BM_SchoolMoveIntoWatchedRoom(benchmark::State& State)
{
    const QString moves = watchedMoves();
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    std::unique_ptr<school::TbisaiFrame> frame;
    play::TMatchWindow* w = nullptr;
    int n = 12;
    for (auto _ : State) {
        if (n == 12) {
            // The free points of the tenth line take 12 stones; then the room starts again.
            State.PauseTiming();
            frame = watchingFrame();
            w = openWatched(*frame, moves);
            n = 0;
            State.ResumeTiming();
        }
        const QString colour = n % 2 == 0 ? QStringLiteral("B[") : QStringLiteral("W[");
        treat(*frame, QStringLiteral("250001 1 590 600 ") + colour + movePoint(n + 6, 8) + u']');
        if (w)
            w->render(&image);
        ++n;
    }
}
BENCHMARK(BM_SchoolMoveIntoWatchedRoom)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(
        argc, argv, {.ProgramFolder = true, .Messages = true, .Prepare = [](const QString& Folder) {
                         bench::WriteTilePictures(Folder, 19);
                     }});
}
