// The local platform server: the stand-ins of the platform's servers on this machine.
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "devserver/devServer.h"
#include "devserver/serverLoop.h"

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char** argv)
{
    // The seeded pictures' texts need a GUI application, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The server runs on the servers' event loop.
    const devserver::TServerLoopChoice loop;
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(devserver::ServerUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    devserver::TServerOptions options;
    QString fault;
    if (!devserver::ParseServerOptions(args, options, fault)) {
        std::fprintf(stderr, "devserver: %s\n%s", fault.toLocal8Bit().constData(),
                     devserver::ServerUsage().toLocal8Bit().constData());
        return 2;
    }

    // SIGTERM and SIGINT end the event loop, so the server closes its ports cleanly.
    if (::pipe(signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QGuiApplication::quit);

    const auto start = [&] {
        auto server = std::make_unique<devserver::TDevServer>(
            options, options.ManualClock ? devserver::TServerClock::TMode::Manual
                                         : devserver::TServerClock::TMode::Real);
        if (!server->Start(fault))
            server.reset();
        return server;
    };
    std::unique_ptr<devserver::TDevServer> server = start();
    if (!server && options.AutoWhenTaken) {
        std::printf("devserver: %s; it takes free ports instead\n",
                    fault.toLocal8Bit().constData());
        std::fflush(stdout);
        options.AutoPorts = true;
        server = start();
    }
    if (!server) {
        std::fprintf(stderr, "devserver: %s\n", fault.toLocal8Bit().constData());
        return 1;
    }
    const int rc = app.exec();
    server->Stop();
    return rc;
}
