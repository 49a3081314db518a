// The watching frame with its board at 800 x 800, offscreen: a game-info frame of a 300-move
// game read (the frame's fields, the record loaded from the move text, the board at the last
// move, the picture rebuilt); the 301st move's frame received and the board painted; and the
// relay dispatcher's tick with 1,000 frames waiting, on a frame type no component reads, so
// that what is measured is the taking of the frame and its dispatch, not a handler.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <mutex>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "chat/FrameLookOn.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/relayDispatch.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"
#include "platform/rtl/streams.h"

namespace {

class TQuietWatchHost : public chat::TChatHost {
public:
    void SetChatTitle(const QString&) override {}
    void ShowChatArea() override {}
    void ShowRightLayout(chat::TSelfUserObj&) override {}
    void HideAnnouncementArea() override {}
    void HideLoadingLayout() override {}
    void ManageAnnouncements(chat::TSelfUserObj&) override {}
    void AddANewClass() override {}
};

void put(QByteArray& Bytes, uint32_t Value, int Width)
{
    for (int k = 0; k < Width; ++k)
        Bytes.append(char((Value >> (8 * k)) & 0xFF));
}

// Frame 57's body (behind the type byte) for server 3, game 8 with the moves.
QByteArray GameInfo(const QString& Moves)
{
    QByteArray b;
    put(b, 3, 2);
    put(b, 8, 2);
    for (uint32_t id : {11u, 12u}) {
        put(b, id, 4);
        put(b, 900, 2);
        put(b, 4, 2);
        b.append("\x4e\x00\x4e\x01", 4);
    }
    b.append(char(0)).append(char(1));
    put(b, 30, 2);
    b.append(char(0));
    put(b, 3, 2);
    b.append("6.5");
    put(b, uint32_t(Moves.size()), 2);
    b.append(Moves.toLatin1());
    return b;
}

// A frame big enough that its board is 800 x 800: the board area is the frame less two bars
// of 50, and the board's side is the area's height less 4 when the area is wider.
struct TWatched {
    chat::TGameLookOnFrame Frame;
    QStringList Moves = bench::MoveTexts(bench::RulesGame(301, 3));
    TWatched()
    {
        // The frame places its board when it is shown, as a hidden widget gets its resize
        // event only then.
        Frame.resize(800, 800 + 4 + 100);
        Frame.show();
    }
    void Read(const QString& MoveText)
    {
        TMemoryStream s(GameInfo(MoveText));
        Frame.ReadGameInfo(s);
    }
};

void BM_ReadGameInfo300(benchmark::State& State)
{
    TWatched w;
    const QString moves = w.Moves.mid(0, 300).join(u';') + u';';
    if (w.Frame.Board()->width() != 800)
        State.SkipWithError("the board is not 800 x 800");
    for (auto _ : State)
        w.Read(moves);
    if (w.Frame.Record()->GetTotalSteps() != 300)
        State.SkipWithError("the game was not loaded whole");
}

void BM_MoveFrameAndRepaint(benchmark::State& State)
{
    TWatched w;
    w.Read(w.Moves.mid(0, 300).join(u';') + u';');
    QByteArray body;
    put(body, 3, 2);
    put(body, 8, 2);
    body.append(char(w.Moves[300].size())).append(w.Moves[300].toLatin1());
    go::forplay::TvgWQBoard& board = *w.Frame.Board();
    QImage picture(board.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        TMemoryStream s(body);
        w.Frame.ReceiveAStep(s);
        board.render(&picture);
        State.PauseTiming();
        board.Undo();
        State.ResumeTiming();
    }
    if (w.Frame.Record()->GetTotalSteps() != 300)
        State.SkipWithError("the move was not taken back");
}

void BM_DispatcherTick1000Waiting(benchmark::State& State)
{
    chat::TChatState state;
    TQuietWatchHost host;
    chat::TRelayDispatcher dispatcher(state, host);
    dispatcher.Timer1.SetManual();
    QByteArray frame;
    put(frame, 33, 2);
    frame.append(char(200)).append(QByteArray(32, 'x'));
    for (int k = 0; k < 1000; ++k)
        state.ReceiveFrameList.push_back(frame);
    for (auto _ : State) {
        dispatcher.Timer1Timer();
        std::lock_guard lock(state.FrameListLock);
        state.ReceiveFrameList.push_back(frame);
    }
    if (state.ReceiveFrameList.size() != 1000)
        State.SkipWithError("the list did not stay at 1,000 frames");
}

BENCHMARK(BM_ReadGameInfo300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFrameAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatcherTick1000Waiting)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
