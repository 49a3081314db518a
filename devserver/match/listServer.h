#pragma once

#include <QByteArray>
#include <memory>

#include "devserver/game/gamePeer.h"
#include "devserver/linkModule.h"
#include "devserver/wire.h"

namespace devserver::match {

class TMatchHall;

// One client of the list server: the greeting, then its requests, each [02][u32 n][name]
// in a frame of type 2, answered with the users and games of the match that a match server
// has just sent the account here for (served once; the request names the account and proves
// nothing), or a count of 0 for anyone else. A broken frame raises EWireError.
class TListConnection {
public:
    TListConnection(TMatchHall& Hall, game::TGamePeer& Peer);

    void Started();
    void Received(const QByteArray& Bytes);

private:
    TMatchHall& FHall;
    game::TGamePeer& FPeer;
    TFrameReader FFrames;
};

// The match servers' list server (link "matchlist", port 8013): frames [u32 N][u8 type]
// [N - 1 bytes] as the snapshot server writes them (snapshotServer.h): the greeting type 1
// (1, or 0 with "refuse"), then for a request the count, the compressed size, the zlib data
// in types 3 and 6 and the end mark 5. Switches: "silent" (nothing sent), "emptylist" (a
// count of 0), "corruptlist" (damaged zlib data), "finish7" (the end mark of type 7).
class TListServer : public TLinkModule {
public:
    TListServer(TServerContext& Context, std::shared_ptr<TMatchHall> Hall);

    QString Link() const override { return QStringLiteral("matchlist"); }
    int DefaultPort() const override { return 8013; }
    QList<TSwitchDecl> OwnSwitches() const override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

private:
    std::shared_ptr<TMatchHall> FHall;
};

} // namespace devserver::match
