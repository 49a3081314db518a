#pragma once

#include "devserver/game/gameHall.h"
#include "devserver/linkModule.h"

namespace devserver::game {

// The game server on port 8000 of each mirror address: a text challenge, then frames
// [i16 L][opcode or kind][L - 1 bytes] (gameFrames.h), with the hall behind them. Its
// settings: game_lists (frames or snapshot: how the lists go out), game_compress (1: the
// lists are zlib data), game_silence_ms (a client that sends nothing this long is closed;
// 0 never), game_broken_wait_ms (how long a player whose link closed may come back). Its
// control pages: /_dev/raw (kind 55 with a line to a user) and /_dev/start (a game on
// exact terms).
class TGameServer : public TLinkModule {
public:
    // Lists: the --lists option, the default of game_lists.
    TGameServer(TServerContext& Context, const QString& Lists);

    QString Link() const override { return QStringLiteral("game"); }
    int DefaultPort() const override { return 8000; }
    bool OnMirrors() const override { return true; }
    bool HasHandshake() const override { return true; }
    void AddPages(TWebPages& Pages) override;
    void Listening() override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    TGameHall& Hall() { return FHall; }

private:
    TGameHall FHall;
};

} // namespace devserver::game
