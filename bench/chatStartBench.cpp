// The chat tool's start: the main window made (the chat store opened, the relay link
// connected to a listening stand-in of the main client, the roster, the message view, the
// member tiles, the chat list and the chat pane placed) and shown, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

#include "chat/chatMain.h"
#include "chat/chatStore.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_ChatWindowShown(benchmark::State& State)
{
    App();
    TMessageRecorder messages;
    SetMessageService(&messages);
    QTemporaryDir dir;
    SetProgramFolder(dir.path() + u'/');
    QDir(dir.path()).mkpath(QStringLiteral("chat"));
    chat::WriteEmptyChatStore(dir.filePath(QStringLiteral("chat/chat.db")));
    QTcpServer mainClient;
    mainClient.listen(QHostAddress::LocalHost, 0);
    for (auto _ : State) {
        chat::TChatMainSetup setup;
        setup.Record = chat::TLaunchRecord::Parse(QStringLiteral("stu3300`实验小学`小明`"));
        setup.Settings.LocalPort = mainClient.serverPort();
        setup.StartRosterTimer = false;
        auto form = std::make_unique<chat::TForm2>(std::move(setup));
        form->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form->isVisible());
        State.PauseTiming();
        form.reset();
        while (QTcpSocket* s = mainClient.nextPendingConnection())
            delete s;
        State.ResumeTiming();
    }
    SetProgramFolder(QString());
    SetMessageService(nullptr);
}
BENCHMARK(BM_ChatWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
