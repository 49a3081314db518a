#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

#include "devserver/faultSwitches.h"
#include "devserver/session.h"

class TPlatformSettings;

namespace devserver {

class TServerContext;
class TWebPages;
struct TDataFolder;

// One stand-in of the server: a link with its name (in switches, logs and settings), its
// port, its own fault switches, and a handler for each connection. Later links (the game
// server, the classroom server) are added to the server as further modules.
class TLinkModule {
public:
    explicit TLinkModule(TServerContext& Context) : FContext(Context) {}
    virtual ~TLinkModule() = default;

    virtual QString Link() const = 0;
    virtual int DefaultPort() const = 0;
    // Whether the link has a port of its own; one that only adds pages has none.
    virtual bool HasPort() const { return true; }
    // Listens on the five mirror addresses rather than the service address.
    virtual bool OnMirrors() const { return false; }
    virtual QList<TSwitchDecl> OwnSwitches() const { return {}; }
    // The link opens with a challenge (so it takes "acceptany").
    virtual bool HasHandshake() const { return false; }
    // Reads the link's own files of the data folder once the folder itself has been read; a
    // bad file raises EDataError, which stops the server.
    virtual void LoadData(const TDataFolder& Data) { (void)Data; }
    // Adds the pages the link serves besides its port (a directory page, control pages).
    virtual void AddPages(TWebPages& Pages) { (void)Pages; }
    // Called once every port is known, before the first connection.
    virtual void Listening() {}
    // Puts the link's hosts and ports into the programs' settings file.
    virtual void WriteSettings(TPlatformSettings& Settings) const { (void)Settings; }
    // The module's own part of the state page (empty: none).
    virtual QJsonObject StatePart() const { return {}; }

    virtual std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) = 0;

    // The port the link listens on, once it listens.
    int Port() const { return FPort; }
    void SetPort(int Port) { FPort = Port; }

protected:
    TServerContext& FContext;

private:
    int FPort = 0;
};

} // namespace devserver
