// The chat tool's start: the main window made (the chat store opened, the relay link
// connected to a listening stand-in of the main client, the roster, the message view, the
// member tiles, the chat list and the chat pane placed) and shown, offscreen; and the whole
// start-up against the local platform server as a child process, through a main client
// logged in in this process: from the window's making (the main client's hello follows at
// once) to the tabs unlocked, with the seeded school.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

#include "chat/chatMain.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/e2eFixture.h"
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

void BM_ChatStartUpToUnlockedTabs(benchmark::State& State)
{
    App();
    TMessageRecorder messages;
    SetMessageService(&messages);
    {
        e2e::TPrivateHome home;
        e2e::TInstall install;
        const QString data = devserver::test::SeedDir();
        e2e::TServerProcess server;
        if (!install.AddAccounts(data, {QStringLiteral("stu3300")}) ||
            !server.Start(data, install.SettingsFile(), install.File(QStringLiteral("s.log")))) {
            State.SkipWithError("the local platform server did not start");
            SetMessageService(nullptr);
            return;
        }
        e2e::TClient client(install.Path(), server.Settings());
        if (!client.Login(QStringLiteral("stu3300")) ||
            !e2e::WaitPumping({&client}, [&] { return client.Form().Hall.SelfInfo.UserId > 0; })) {
            State.SkipWithError("the main client did not log in");
            SetMessageService(nullptr);
            return;
        }
        QDir(install.Path()).mkpath(QStringLiteral("chat"));
        const QString store = install.File(QStringLiteral("chat/bench.db"));
        for (auto _ : State) {
            State.PauseTiming();
            QFile::remove(store);
            chat::WriteEmptyChatStore(store);
            chat::TChatMainSetup setup;
            setup.Record = chat::TLaunchRecord::Parse(QStringLiteral("stu3300`实验小学`小明`"));
            setup.Settings = server.Settings();
            setup.Settings.LocalPort = client.Form().LocalServer.Port();
            setup.StoreFile = store;
            State.ResumeTiming();
            auto tool = std::make_unique<chat::TForm2>(std::move(setup));
            if (!e2e::WaitPumping({&client}, [&] { return tool->isLoadOverDate; }, 20000)) {
                State.SkipWithError("the tabs did not unlock");
                break;
            }
            State.PauseTiming();
            tool.reset();
            e2e::WaitPumping({&client}, [&] { return !client.Form().ChatToolOnline.load(); });
            State.ResumeTiming();
        }
    }
    SetMessageService(nullptr);
}
BENCHMARK(BM_ChatStartUpToUnlockedTabs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    App();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
