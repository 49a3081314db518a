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
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

#include "chat/chatMain.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "chat/chatStore.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

// The application is made on the first call and kept to the end of the process, as it is never
// deleted. Qt holds on to argc and argv by reference, so both are static too and outlive it.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Must come before the application is made, as Qt reads the platform choice while constructing
    // it; later calls set it again without effect.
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
    // Port 0 lets the system pick a free port, which serverPort() gives back for the settings
    // below.
    mainClient.listen(QHostAddress::LocalHost, 0);
    for (auto _ : State) {
        chat::TChatMainSetup setup;
        setup.Record = chat::TLaunchRecord::Parse(QStringLiteral("stu3300`实验小学`小明`"));
        setup.Settings.LocalPort = mainClient.serverPort();
        setup.StartRosterTimer = false;
        auto form = std::make_unique<chat::TForm2>(std::move(setup));
        form->show();
        // show() leaves painting and other work queued; running the events here brings that work
        // into the measured time.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form->isVisible());
        State.PauseTiming();
        form.reset();
        // Sockets not deleted here would stay with the server as its children and pile up pass
        // after pass. The loop ends when nextPendingConnection() returns null.
        while (QTcpSocket* s = mainClient.nextPendingConnection())
            delete s;
        State.ResumeTiming();
    }
    // Both globals are put back before the local folder and recorder they refer to are destroyed
    // on return.
    SetProgramFolder(QString());
    SetMessageService(nullptr);
}
BENCHMARK(BM_ChatWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copies folder From into To, whole.
bool copyFolder(const QString& From, const QString& To)
{
    QDir().mkpath(To);
    const QDir from(From);
    for (const QFileInfo& e : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = To + u'/' + e.fileName();
        // A folder recurses, a file is copied. The first failure stops the walk and leaves a
        // partial copy. QFile::copy does not overwrite, so the target must not already hold these
        // files.
        if (e.isDir() ? !copyFolder(e.filePath(), target) : !QFile::copy(e.filePath(), target))
            return false;
    }
    return true;
}

// The seed with school 101 grown to Members more students and Announcements more
// announcements for the whole school.
bool writeGrownSeed(const QString& Folder, int Members, int Announcements)
{
    if (!copyFolder(devserver::test::SeedDir(), Folder))
        return false;
    // Reads one JSON file of the copy, appends Count generated objects to the array under Key and
    // writes the file back; the root's other keys are kept.
    const auto edit = [&](const QString& File, const QString& Key,
                          const std::function<QJsonObject(int)>& Make, int Count) {
        QFile f(Folder + u'/' + File);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        QJsonArray list = root[Key].toArray();
        for (int i = 0; i < Count; ++i)
            list.append(Make(i));
        // toArray() gave a copy, so the grown list has to be stored in the root again.
        root[Key] = list;
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(QJsonDocument(root).toJson()) > 0;
    };
    // The announcements are edited only if the accounts were written; either failure makes the
    // whole result false.
    return edit(QStringLiteral("accounts.json"), QStringLiteral("accounts"),
                [](int i) {
                    // For 2,000 members the ids run from 20000 to 21999 and the ratings from 1000
                    // to 2999, and the members alternate between classes 1 and 2.
                    return QJsonObject{{"name", QStringLiteral("gen%1").arg(i)},
                                       {"password", QStringLiteral("p%1").arg(i)},
                                       {"id", 20000 + i},
                                       {"shownName", QStringLiteral("学生%1").arg(i)},
                                       {"place", "北京"},
                                       {"role", 0},
                                       {"school", 101},
                                       {"rating", 1000 + i % 5000},
                                       {"picture", i % 16},
                                       {"classes", QJsonArray{1 + i % 2}},
                                       {"kind", "idle"}};
                },
                Members) &&
           edit(QStringLiteral("announcements.json"), QStringLiteral("announcements"),
                [](int i) {
                    // With 200 announcements the ids are 1000 to 1199 and the order values 10 to
                    // 209, so neither repeats.
                    return QJsonObject{{"id", 1000 + i},
                                       {"school", 101},
                                       {"class", -1},
                                       {"publisher", "admin1"},
                                       {"version", 1},
                                       {"order", 10 + i % 200},
                                       {"time", "2026-12-01 08:00:00"},
                                       {"title", QStringLiteral("通知%1").arg(i)},
                                       {"content", QStringLiteral("第%1条通知的内容。").arg(i)},
                                       {"link", ""}};
                },
                Announcements);
}

// Range 0: the seeded school; 1: grown by 2,000 members and 200 announcements.
void BM_ChatStartUpToUnlockedTabs(benchmark::State& State)
{
    App();
    TMessageRecorder messages;
    SetMessageService(&messages);
    {
        // The inner block destroys the client, then the server and the folders, before the message
        // recorder is taken away after it.
        e2e::TPrivateHome home;
        e2e::TInstall install;
        QTemporaryDir grown;
        QString data = devserver::test::SeedDir();
        if (State.range(0) == 1) {
            data = grown.filePath(QStringLiteral("data"));
            if (!writeGrownSeed(data, 2000, 200)) {
                // SkipWithError only marks the run as failed and does not leave the function, so
                // each such exit also clears the message service and returns.
                State.SkipWithError("the grown seed could not be written");
                SetMessageService(nullptr);
                return;
            }
        }
        e2e::TServerProcess server;
        if (!install.AddAccounts(data, {QStringLiteral("stu3300")}) ||
            !server.Start(data, install.SettingsFile(), install.File(QStringLiteral("s.log")))) {
            State.SkipWithError("the local platform server did not start");
            SetMessageService(nullptr);
            return;
        }
        e2e::TClient client(install.Path(), server.Settings());
        // A positive UserId is taken as the sign that the login is complete. The client lives in
        // this thread, so waiting must pump its events.
        if (!client.Login(QStringLiteral("stu3300")) ||
            !e2e::WaitPumping({&client}, [&] { return client.Form().Hall.SelfInfo.UserId > 0; })) {
            State.SkipWithError("the main client did not log in");
            SetMessageService(nullptr);
            return;
        }
        QDir(install.Path()).mkpath(QStringLiteral("chat"));
        const QString store = install.File(QStringLiteral("chat/bench.db"));
        // Server and logged-in client serve all passes; only the chat tool and its store are new
        // each time.
        for (auto _ : State) {
            State.PauseTiming();
            // A fresh empty store keeps one pass from finding what an earlier one saved.
            QFile::remove(store);
            chat::WriteEmptyChatStore(store);
            chat::TChatMainSetup setup;
            setup.Record = chat::TLaunchRecord::Parse(QStringLiteral("stu3300`实验小学`小明`"));
            setup.Settings = server.Settings();
            // The server's settings are kept except for the local port, which must be the one this
            // client listens on for the tool to reach it.
            setup.Settings.LocalPort = client.Form().LocalServer.Port();
            setup.StoreFile = store;
            State.ResumeTiming();
            auto tool = std::make_unique<chat::TForm2>(std::move(setup));
            // The clock runs from the constructor until isLoadOverDate is set, with the client
            // pumped meanwhile so that it can answer the tool.
            if (!e2e::WaitPumping({&client}, [&] { return tool->isLoadOverDate; }, 20000)) {
                State.SkipWithError("the tabs did not unlock");
                break;
            }
            State.PauseTiming();
            tool.reset();
            // The client must have noticed that the tool is gone before the next pass starts
            // another; this wait is not timed.
            e2e::WaitPumping({&client}, [&] { return !client.Form().ChatToolOnline.load(); });
            State.ResumeTiming();
        }
    }
    SetMessageService(nullptr);
}
// Wall time is used because much of the work happens in the server's process, which this process's
// CPU time would miss. The pass count is fixed at five instead of being chosen by the library.
BENCHMARK(BM_ChatStartUpToUnlockedTabs)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The application exists before any benchmark runs and has its own argument list, so the
    // benchmark flags in argv go only to Initialize.
    App();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
