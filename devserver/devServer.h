#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "devserver/linkModule.h"
#include "devserver/serverClock.h"
#include "devserver/serverOptions.h"

class QTcpServer;

namespace devserver {

class TServerContext;
class TWebPages;

// The local platform server: every stand-in of this part (update service, download
// servers, snapshot server, dispatch service, hall, web pages) on its own port, sharing one
// state, one clock, one log and one set of fault switches, on the thread that made it.
class TDevServer : public QObject {
public:
    explicit TDevServer(TServerOptions Options,
                        TServerClock::TMode Mode = TServerClock::TMode::Real);
    ~TDevServer() override;

    // Adds a stand-in (before Start); the server's own are there from the start.
    void AddModule(std::unique_ptr<TLinkModule> Module);

    // Loads the data folder, sets the switches, listens on every port and writes the
    // settings file. False with a readable fault (a bad data file names file and line).
    bool Start(QString& Fault);
    void Stop();

    TServerContext& Context() { return *FContext; }
    TWebPages& Web() { return *FWeb; }
    const TServerOptions& Options() const { return FOptions; }
    // The port of a link ("web" for the pages); 0 when it does not listen.
    int Port(const QString& Link) const;
    TLinkModule* Module(const QString& Link) const;

    QJsonObject StateJson() const;

private:
    bool Listen(TLinkModule& Module, QString& Fault);
    void AddControlPages();
    bool WriteSettings(QString& Fault) const;

    TServerOptions FOptions;
    std::unique_ptr<TServerContext> FContext;
    std::vector<std::unique_ptr<TLinkModule>> FModules;
    std::vector<std::unique_ptr<QTcpServer>> FListeners;
    std::unique_ptr<TWebPages> FWeb;
    std::unique_ptr<QObject> FSessionParent;
    bool FStarted = false;
};

// Default port of the web pages.
constexpr int DefaultWebPort = 8080;

} // namespace devserver
