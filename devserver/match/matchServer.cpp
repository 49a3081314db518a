/*
 * Runs the match servers as link modules over one shared hall, which holds the matches and does
 * the work behind the control pages. Each session gets a handler that owns a peer for sending and
 * a connection for the protocol, and passes the link's events on to the connection. What must
 * happen once for the hall is left to server 1: it loads the data, hooks into the fault switches
 * and adds the pages. MatchModules builds the servers and the list server together.
 */
#include "devserver/match/matchServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "devserver/game/gamePeer.h"
#include "devserver/match/listServer.h"
#include "devserver/match/matchConnection.h"
#include "devserver/match/matchHall.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"

namespace devserver::match {

namespace {

// A session's peer that sends nothing while "silent" is on.
class TMatchPeer : public game::TSessionPeer {
public:
    using TSessionPeer::TSessionPeer;

    // The switch is looked up on every send, so setting it in the middle of a session mutes the
    // next unit, with no reconnect.
    void Send(const QByteArray& Unit) override
    {
        if (!On(QStringLiteral("silent")))
            TSessionPeer::Send(Unit);
    }
};

class TMatchLinkHandler : public TLinkHandler {
public:
    TMatchLinkHandler(TMatchHall& Hall, TSession& Session, int Server)
        : FPeer(Session), FConnection(Hall, FPeer, Server)
    {
    }

    void Started() override
    {
        if (FPeer.On(QStringLiteral("silent")))
            FPeer.Log(QStringLiteral("silent"));
        // The connection starts even when silent, so it moves on as usual while the peer drops
        // what it sends.
        FConnection.Started();
    }
    void Received(const QByteArray& Bytes) override
    {
        if (FPeer.On(QStringLiteral("silent"))) {
            FPeer.Log(QStringLiteral("%1 bytes not answered (silent)").arg(Bytes.size()));
            // These bytes are dropped, not kept for later: once the switch is off, the connection
            // goes on with whatever arrives next.
            return;
        }
        FConnection.Received(Bytes);
    }
    void Closed() override { FConnection.Closed(); }

private:
    // Must stay ahead of FConnection, which is built with a reference to it and is destroyed
    // first.
    TMatchPeer FPeer;
    TMatchConnection FConnection;
};

// The game kind of the start page: 1, 2, 3 or normal, low, capture; the match's own when
// none is given.
bool readKind(const QString& Text, TMatchGameType Default, game::TGameKind& Kind)
{
    // The match's own type takes the same path as typed text, so a type numbered outside 1 to 3
    // fails here too and leaves Kind as it was.
    const QString k = Text.isEmpty() ? QString::number(int(Default)) : Text;
    if (k == u"1" || k == u"normal")
        Kind = game::TGameKind::Normal;
    else if (k == u"2" || k == u"low")
        Kind = game::TGameKind::LowLevel;
    else if (k == u"3" || k == u"capture")
        Kind = game::TGameKind::Capture;
    else
        return false;
    return true;
}

TPageReply startPage(TMatchHall& Hall, const TPageRequest& R)
{
    const QString usage =
        QStringLiteral("match/start?match=ID&black=NAME&white=NAME[&kind=1|2|3][&freeTime=SECONDS]"
                       "[&handicap=N]");
    bool ok = false;
    const int32_t id = R.Value(QStringLiteral("match")).toInt(&ok);
    const TMatch* m = ok ? Hall.Match(id) : nullptr;
    const QString black = R.Value(QStringLiteral("black"));
    const QString white = R.Value(QStringLiteral("white"));
    // An unknown id such as 7 gives "no match 7", even if a name is missing too; "match=abc", or a
    // known match without both names, gets the usage text.
    if (!m || black.isEmpty() || white.isEmpty())
        return TPageReply::Error(400, m || !ok ? usage : QStringLiteral("no match %1").arg(id));
    game::TGameTerms terms;
    if (!readKind(R.Value(QStringLiteral("kind")), m->Config.Type, terms.Kind))
        return TPageReply::Error(400, usage);
    const bool capture = terms.Kind == game::TGameKind::Capture;
    // Low level takes no handicap and normal up to 9; capture goes from 1 to 99, with 5 when none
    // is given.
    const int maxHandicap = terms.Kind == game::TGameKind::LowLevel ? 0 : capture ? 99 : 9;
    QString fault;
    int time = 0;
    int handicap = 0;
    if (!R.Number(QStringLiteral("freeTime"), 600, 0, 32767, time, fault) ||
        !R.Number(QStringLiteral("handicap"), capture ? 5 : 0, capture ? 1 : 0, maxHandicap,
                  handicap, fault))
        return TPageReply::Error(400, fault);
    terms.FreeTime = time;
    terms.Handicap = handicap;
    const int32_t game = Hall.StartGame(id, black, white, terms, fault);
    if (game == 0)
        return TPageReply::Error(409, fault);
    return TPageReply::Json(QJsonDocument(QJsonObject{{"match", id}, {"game", game}}));
}

TPageReply rawPage(TMatchHall& Hall, const TPageRequest& R)
{
    const QString user = R.Value(QStringLiteral("user"));
    const QString line = R.Value(QStringLiteral("line"));
    // Starts true so that a request without a match passes as match 0; a match that is given but
    // is not a number fails.
    bool ok = true;
    const int32_t match =
        R.Query.contains(QStringLiteral("match")) ? R.Value(QStringLiteral("match")).toInt(&ok) : 0;
    if (user.isEmpty() || line.isEmpty() || !ok)
        return TPageReply::Error(400, QStringLiteral("match/raw?user=NAME[&match=ID]&line=TEXT"));
    // The line travels one byte a character.
    for (QChar c : line) {
        // toLatin1 cannot carry such a character, so the line is refused rather than sent altered.
        if (c.unicode() > 255)
            return TPageReply::Error(400, QStringLiteral("the line must be single-byte text"));
    }
    const int sent = Hall.SendRaw(user, match, line.toLatin1());
    if (sent == 0)
        return TPageReply::Error(
            404, match ? QStringLiteral("%1 has not joined match %2").arg(user).arg(match)
                       : QStringLiteral("%1 is not logged in to a match "
                                        "server")
                             .arg(user));
    return TPageReply::Text(QString::number(sent));
}

} // namespace

TMatchServer::TMatchServer(TServerContext& Context, std::shared_ptr<TMatchHall> Hall, int Server)
    : TLinkModule(Context), FHall(std::move(Hall)), FServer(Server)
{
}

QString TMatchServer::Link() const
{
    return MatchLink(FServer);
}

QList<TSwitchDecl> TMatchServer::OwnSwitches() const
{
    return {{QStringLiteral("noprobe"), TSwitchValue::None},
            {QStringLiteral("silent"), TSwitchValue::None},
            {QStringLiteral("badlength"), TSwitchValue::None},
            {QStringLiteral("disconnectline"), TSwitchValue::None},
            {QStringLiteral("deadlist"), TSwitchValue::None}};
}

void TMatchServer::LoadData(const TDataFolder& Data)
{
    if (FServer == 1)
        FHall->Load(Data);
}

void TMatchServer::Listening()
{
    if (FServer != 1)
        return;
    // The one-shot switches act on the connections they apply to when they are set.
    auto previous = FContext.Switches.OnSet;
    // A plain pointer: the callback does not keep the hall alive, the modules that share it do.
    TMatchHall* hall = FHall.get();
    FContext.Switches.OnSet = [hall, previous](const TFaultSpec& Spec) {
        // Assigning OnSet replaces the hook that was there, so the earlier one is captured and
        // called first; without that its owner would hear of no more switches.
        if (previous)
            previous(Spec);
        hall->SwitchSet(Spec);
    };
}

void TMatchServer::AddPages(TWebPages& Pages)
{
    if (FServer != 1)
        return;
    TMatchHall* hall = FHall.get();
    Pages.Add(
        QStringLiteral("/_dev/match/start"),
        [hall](const TPageRequest& R) { return startPage(*hall, R); }, true, true);
    Pages.Add(
        QStringLiteral("/_dev/match/raw"),
        [hall](const TPageRequest& R) { return rawPage(*hall, R); }, true, true);
    Pages.Add(
        QStringLiteral("/_dev/match/state"),
        [hall](const TPageRequest&) { return TPageReply::Json(QJsonDocument(hall->StateJson())); },
        true, true);
}

std::unique_ptr<TLinkHandler> TMatchServer::NewHandler(TSession& Session)
{
    return std::make_unique<TMatchLinkHandler>(*FHall, Session, FServer);
}

// Each module holds a share of the hall, so it lives until the last of them is gone. The numbering
// has to begin at 1, since that server alone loads the data.
std::vector<std::unique_ptr<TLinkModule>> MatchModules(TServerContext& Context)
{
    auto hall = std::make_shared<TMatchHall>(Context);
    std::vector<std::unique_ptr<TLinkModule>> modules;
    for (int server = 1; server <= MatchServers; ++server)
        modules.push_back(std::make_unique<TMatchServer>(Context, hall, server));
    modules.push_back(std::make_unique<TListServer>(Context, hall));
    return modules;
}

} // namespace devserver::match
