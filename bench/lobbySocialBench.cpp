// The lobby's chat area and the school-match link, offscreen: re-laying 500 chat lines after a
// resize, a pump call of the school-match link with nothing to do, and cutting and decoding
// 1 MB of the link's lines.
#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <deque>
#include <memory>

#include "bench/benchMain.h"
#include "client/net/SocketUnit.h"
#include "client/net/mainhall.h"
#include "client/net/tests/scriptedConnectorSocket.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

void BM_ChatAreaRelaidAfterResize(benchmark::State& State)
{
    TPlatformSettings settings;
    settings.WebPort = 9; // discard: refused at once on loopback
    TmainhallFrame lobby(settings);
    lobby.resize(1200, 800);
    lobby.show();
    QCoreApplication::processEvents();
    lobby.Init();
    lobby.SetServerInfo(QStringLiteral("127.0.0.1"), 0, QStringLiteral("me"), QStringLiteral("pw"));
    for (int i = 0; i < 500; ++i)
        lobby.AddChatInfo(QStringLiteral("第%1行：").arg(i) + QString(i % 90 + 1, u'棋'), Qt::black,
                          QString(), 0);
    QCoreApplication::processEvents();
    // Each round two widths, so every round changes the lines' heights.
    int round = 0;
    for (auto _ : State) {
        lobby.resize(round++ % 2 == 0 ? 1000 : 1500, 800);
        QCoreApplication::sendPostedEvents();        // the resize reaches the chat area: re-laid
        lobby.VertScrollBox1->viewport()->repaint(); // the visible lines drawn anew
    }
    if (lobby.ChatInfoList.size() != 500)
        State.SkipWithError("the chat lines were not added");
}
BENCHMARK(BM_ChatAreaRelaidAfterResize)->Unit(benchmark::kMillisecond);

// A logged-in link whose peer sends nothing.
void BM_SchoolMatchIdlePump(benchmark::State& State)
{
    TPlatformSettings settings;
    auto script = std::make_shared<connectortest::TScript>();
    TConnector link(settings);
    connectortest::UseScript(link, script);
    link.ServerIP = QStringLiteral("127.0.0.1");
    link.ServerPort = 8005;
    link.ConnecteTo();
    link.ConnecteStatue = 1;
    for (auto _ : State) {
        link.LastSendCount = 0; // stays idle: no keep-alive query
        link.CallAction();
    }
    if (!link.Connected)
        State.SkipWithError("the link ended");
}
BENCHMARK(BM_SchoolMatchIdlePump)->Unit(benchmark::kNanosecond);

// The same over a loopback connection: the socket's readiness check included.
void BM_SchoolMatchIdlePumpTcp(benchmark::State& State)
{
    TPlatformSettings settings;
    loopback::TListener listener;
    TConnector link(settings);
    link.ServerIP = QStringLiteral("127.0.0.1");
    link.ServerPort = listener.Port();
    link.ConnecteTo();
    const loopback::TPeer peer = listener.Accept();
    link.ConnecteStatue = 1;
    for (auto _ : State) {
        link.LastSendCount = 0;
        link.CallAction();
    }
    if (!link.Connected || !peer.Valid())
        State.SkipWithError("no connection");
}
BENCHMARK(BM_SchoolMatchIdlePumpTcp)->Unit(benchmark::kNanosecond);

// 1 MB of lines of 60 to 100 bytes, half of them Chinese in the legacy code page, handed over
// in reads of 4 KB as a socket would.
void BM_SchoolMatchCutAndDecode1MB(benchmark::State& State)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < 1024 * 1024; ++i) {
        QString line = QStringLiteral("360009 %1`").arg(i);
        line += i % 2 == 0 ? QString(20 + i % 10, u'弈') : QString(60 + i % 30, u'x');
        bytes += StringToAnsi(line) + '\r';
    }
    bytes.truncate(1024 * 1024);
    std::deque<QString> lines;
    for (auto _ : State) {
        QByteArray trail;
        lines.clear();
        for (qsizetype at = 0; at < bytes.size(); at += 4096)
            TConnector::CutLines(trail, bytes.mid(at, 4096), lines);
        benchmark::DoNotOptimize(lines.size());
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * bytes.size());
    State.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_SchoolMatchCutAndDecode1MB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBenchmarks(argc, argv);
}
