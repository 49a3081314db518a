#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <cstdint>

#include "devserver/deadPorts.h"
#include "devserver/faultSwitches.h"
#include "devserver/handshakes.h"
#include "devserver/serverClock.h"
#include "devserver/serverLog.h"
#include "devserver/serverSettings.h"
#include "devserver/serverState.h"
#include "devserver/session.h"

namespace devserver {

// What every stand-in shares: settings, the clock, the fault switches, the log, the open
// sessions and the state. It lives on the server thread.
class TServerContext {
public:
    explicit TServerContext(TServerClock::TMode Mode) : Clock(Mode) {}

    TServerSettings Settings;
    TServerClock Clock;
    TFaultSwitches Switches;
    TServerLog Log;
    TSessions Sessions;
    TServerState State;
    THandshakes Handshakes;
    // Files the download server serves besides the manifest's, by their remote names; a
    // module fills the table when it reads its data.
    QHash<QString, QByteArray> ExtraDownloads;
    // The port each link listens on ("web" included), once the server listens.
    QMap<QString, int> Ports;
    // Ports on the service host where nothing listens (for the dead-server fault switches).
    TDeadPorts DeadPorts;

    // The address of the single-host links (update, download, snapshot, dispatch, hall).
    QString ServiceHost() const { return Settings.Text(QStringLiteral("service_host")); }

    uint64_t NextSessionId() { return ++FLastSession; }
    // Live sessions of the game server on mirror 1 to 5 (for the player counts).
    int LiveOnMirror(int Mirror) const;

private:
    uint64_t FLastSession = 0;
};

} // namespace devserver
