#pragma once

#include <memory>
#include <vector>

#include "devserver/linkModule.h"

namespace devserver::match {

class TMatchHall;

// One match server (links "match1" to "match3" on ports 8010 to 8012): a text challenge,
// then frames [i16 L][opcode or kind][L - 1 bytes] (matchFrames.h), with the match hall behind
// them; the matches it holds come from the data folder's matches.json, which the first server
// reads for the three. Its settings: match_lists (frames, or bulk: the users and games by the
// list server) and match_compress (1: the lists are zlib data). Its own switches, per link or
// user: "noprobe", "silent", "badlength", "disconnectline", "deadlist". The first server adds
// the control pages /_dev/match/start, /_dev/match/raw and /_dev/match/state.
class TMatchServer : public TLinkModule {
public:
    TMatchServer(TServerContext& Context, std::shared_ptr<TMatchHall> Hall, int Server);

    QString Link() const override;
    int DefaultPort() const override { return 8009 + FServer; }
    bool HasHandshake() const override { return true; }
    QList<TSwitchDecl> OwnSwitches() const override;
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    void Listening() override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    int Server() const { return FServer; }
    TMatchHall& Hall() { return *FHall; }

private:
    std::shared_ptr<TMatchHall> FHall;
    int FServer;
};

// The three match servers and their list server, sharing one hall.
std::vector<std::unique_ptr<TLinkModule>> MatchModules(TServerContext& Context);

} // namespace devserver::match
