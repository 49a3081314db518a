/*
 * Ties the game hall to the server's listener, settings and control pages. The constructor
 * declares the settings, Listening loads the hall, and NewHandler then gives each session a
 * handler that passes its events to a connection on the one shared hall. The control pages reach
 * the same hall directly, so what they do affects the players who are logged in.
 */
#include "devserver/game/gameServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "devserver/game/gameConnection.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"

namespace devserver::game {

namespace {

// Owns what one session needs for its whole life: the peer that wraps the session and the
// connection that talks through it.
class TGameLinkHandler : public TLinkHandler {
public:
    TGameLinkHandler(TGameHall& Hall, TSession& Session) : FPeer(Session), FConnection(Hall, FPeer)
    {
    }

    void Started() override { FConnection.Started(); }
    void Received(const QByteArray& Bytes) override { FConnection.Received(Bytes); }
    void Closed() override { FConnection.Closed(); }

private:
    // Must stay declared before FConnection, which is constructed with it; members are built in
    // this order and destroyed in reverse, so the peer outlasts the connection.
    TSessionPeer FPeer;
    TGameConnection FConnection;
};

} // namespace

TGameServer::TGameServer(TServerContext& Context, const QString& Lists)
    : TLinkModule(Context), FHall(Context)
{
    // Only "snapshot" is carried over from the option; any other text, an empty one included,
    // makes the default "frames".
    Context.Settings.Declare(QStringLiteral("game_lists"),
                             Lists == QLatin1String("snapshot") ? Lists : QStringLiteral("frames"),
                             QStringLiteral("how the game server sends the lists: frames, or "
                                            "snapshot (the address of the snapshot server)"));
    Context.Settings.Declare(QStringLiteral("game_compress"), QStringLiteral("1"),
                             QStringLiteral("1: the game server's lists are zlib data; 0: plain"));
    Context.Settings.Declare(QStringLiteral("game_silence_ms"), QStringLiteral("60000"),
                             QStringLiteral("a game-server client silent this long is closed "
                                            "(0: never)"));
    Context.Settings.Declare(QStringLiteral("game_broken_wait_ms"), QStringLiteral("300000"),
                             QStringLiteral("how long a player whose link closed may come back"));
}

void TGameServer::Listening()
{
    FHall.Load();
}

std::unique_ptr<TLinkHandler> TGameServer::NewHandler(TSession& Session)
{
    return std::make_unique<TGameLinkHandler>(FHall, Session);
}

void TGameServer::AddPages(TWebPages& Pages)
{
    // The page handlers keep this plain pointer, so they must not run once the server that holds
    // FHall is gone.
    TGameHall* hall = &FHall;
    Pages.Add(
        QStringLiteral("/_dev/raw"),
        [hall](const TPageRequest& R) {
            const QString user = R.Value(QStringLiteral("user"));
            const QString line = R.Value(QStringLiteral("line"));
            if (user.isEmpty() || line.isEmpty())
                return TPageReply::Error(400, QStringLiteral("raw?user=NAME&line=TEXT"));
            // False means that the user has no connection here, which is answered with 404 to tell
            // it apart from a request with missing values.
            if (!hall->SendRaw(user, line.toLatin1()))
                return TPageReply::Error(
                    404, QStringLiteral("%1 is not logged in to the game server").arg(user));
            return TPageReply::Text(QStringLiteral("ok"));
        },
        true, true);
    Pages.Add(
        QStringLiteral("/_dev/start"),
        [hall](const TPageRequest& R) {
            const QString usage = QStringLiteral(
                "start?black=NAME&white=NAME[&kind=normal|low|capture][&time=SECONDS]"
                "[&handicap=N]");
            const QString black = R.Value(QStringLiteral("black"));
            const QString white = R.Value(QStringLiteral("white"));
            const QString kind = R.Value(QStringLiteral("kind"));
            TGameTerms terms;
            // An absent kind leaves the normal game of the default terms, while an unknown word is
            // refused instead of being treated as normal.
            if (kind == QLatin1String("low"))
                terms.Kind = TGameKind::LowLevel;
            else if (kind == QLatin1String("capture"))
                terms.Kind = TGameKind::Capture;
            else if (!kind.isEmpty() && kind != QLatin1String("normal"))
                return TPageReply::Error(400, usage);
            QString fault;
            int time = 0;
            int handicap = 0;
            const bool capture = terms.Kind == TGameKind::Capture;
            // The main time is 600 seconds unless given. The handicap defaults to 0 and may go to
            // 9 in a normal game, must be 0 in the low one, and in a capture game is the number of
            // stones to take, from 1 to 99 with 5 as the default. The order matters: terms.Kind
            // has to be settled before these limits are chosen.
            if (black.isEmpty() || white.isEmpty() ||
                !R.Number(QStringLiteral("time"), 600, 0, 32767, time, fault) ||
                !R.Number(QStringLiteral("handicap"), capture ? 5 : 0, capture ? 1 : 0,
                          terms.Kind == TGameKind::LowLevel ? 0
                          : capture                         ? 99
                                                            : 9,
                          handicap, fault))
                return TPageReply::Error(400, fault.isEmpty() ? usage : fault);
            terms.FreeTime = time;
            terms.Handicap = handicap;
            const int32_t id = hall->StartGame(black, white, terms, fault);
            // Game ids are never 0 on success, so 0 marks a refusal and the reason is in fault.
            if (id == 0)
                return TPageReply::Error(409, fault);
            return TPageReply::Json(QJsonDocument(QJsonObject{{"game", id}}));
        },
        true, true);
}

} // namespace devserver::game
