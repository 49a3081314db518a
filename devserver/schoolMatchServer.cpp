/*
 * Runs the server's side of the school-match link: it takes a session through challenge, account
 * and password, then hands its lines to a match. Each session has a handler that splits the bytes
 * into lines, moves a step counter forward and closes the session on a line out of turn. The
 * server owns the matches, their extra listeners and the connection records; handlers hold plain
 * pointers to matches and enter themselves in the server's list, which the control page uses to
 * send lines. The data must be loaded before the ports open, since the listeners are made from the
 * loaded matches.
 */
#include "devserver/schoolMatchServer.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

#include "common/handshake.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"
#include "devserver/wire.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"

namespace devserver {

namespace {
// The most connections the state page keeps, and lines of each.
constexpr size_t KeptConnections = 64;
// Past this the oldest line goes and the record's Dropped count grows by one, so 502 lines
// received leave 500 kept and Dropped at 2.
constexpr qsizetype KeptLines = 500;
// The longest line a client may send; a longer one closes the link.
constexpr int64_t LineLimit = 4096;
} // namespace

TSchoolMatchLine ReadSchoolMatchLine(const QByteArray& Raw)
{
    TSchoolMatchLine line;
    const QString text = AnsiToString(Raw).trimmed();
    // The split is at the first blank only, so later blanks stay in Rest: "300003 my pass" gives
    // Code "300003" and Rest "my pass". A line without a blank is all Code with an empty Rest.
    const qsizetype blank = text.indexOf(u' ');
    line.Code = blank < 0 ? text : text.left(blank);
    line.Rest = blank < 0 ? QString() : text.mid(blank + 1);
    line.Shown = line.Code == QLatin1String("300003") ? QStringLiteral("300003 ***") : text;
    return line;
}

// Ties one session to its record and, once logged in, to one match. The server lists it by plain
// pointer from construction to destruction, so it must not outlive the server.
class TSchoolMatchHandler : public TLinkHandler, public schoolmatch::TMatchMember {
public:
    // Match: the match of the port the session came in on (none: the module's own).
    TSchoolMatchHandler(TSchoolMatchServer& Server, TSession& Session,
                        schoolmatch::TMatchPlay* Match = nullptr)
        : FServer(Server), FSession(Session), FLines(LineLimit),
          FRecord(Server.NewRecord(Session.Id())), FPortMatch(Match)
    {
        FServer.FHandlers.append(this);
    }
    ~TSchoolMatchHandler() override
    {
        // Does nothing when Closed already ran, because LeaveMatch clears FMatch. It must happen
        // here at the latest, or the match would keep a member that no longer exists.
        LeaveMatch();
        FServer.FHandlers.removeAll(this);
    }

    void Started() override
    {
        // Kept for the life of the session, because Answer checks the client's reply against this
        // very text.
        FChallenge = FSession.Context().Handshakes.MakeChallenge();
        SendLine(QStringLiteral("200001 ") + FChallenge);
        if (FSession.On("coalesce")) {
            // The account question goes out with the challenge; the answer is checked when
            // it comes, before the account line that follows it.
            SendLine(QStringLiteral("200002"));
            FGreeted = true;
        }
    }

    void Received(const QByteArray& Bytes) override
    {
        // The bytes may end in the middle of a line or hold several. Closing is asked before each
        // line, so what follows a line that closed the session is not handled.
        FLines.Append(Bytes);
        QByteArray raw;
        while (!FSession.Closing() && FLines.Next(raw))
            Line(ReadSchoolMatchLine(raw));
    }

    void Closed() override
    {
        // The record is shared with the server's list, so the state page can still show this
        // connection, as not open, after the handler is gone.
        FRecord->Open = false;
        LeaveMatch();
    }

    // The session's user once the account line came (empty before).
    const QString& User() const { return FRecord->User; }
    // True from the account line on, so before the password is checked: a line sent to a user also
    // reaches sessions still waiting for their password.
    bool PastAccount() const { return FStep >= 2; }
    void SendLine(const QString& Line) override
    {
        if (FSilenceable && FSession.On("silent"))
            return;
        FSession.Send(StringToAnsi(Line) + '\r');
    }
    const TAccount& Account() const override { return FAccount; }
    void Log(const QString& Text) override { FSession.Log(Text); }
    schoolmatch::TMatchPlay* Match() const { return FMatch; }

private:
    void Keep(const QString& Shown)
    {
        FRecord->Lines.append(Shown);
        if (FRecord->Lines.size() > KeptLines) {
            FRecord->Lines.removeFirst();
            ++FRecord->Dropped;
        }
    }

    void Line(const TSchoolMatchLine& L)
    {
        // Kept before it is dispatched, so a line that closes the session is recorded too. Only
        // the shown form goes in, which hides the password.
        Keep(L.Shown);
        if (L.Code == QLatin1String("300001")) {
            Answer(L.Rest);
        } else if (L.Code == QLatin1String("300002")) {
            Account(L.Rest.trimmed());
        } else if (L.Code == QLatin1String("300003")) {
            Password(L.Rest);
        } else if (FStep < 3) {
            // Just the first 12 characters of the code are logged, so a long unknown line can't
            // flood the log.
            FSession.Log(QStringLiteral("\"%1\" before the login: closed").arg(L.Code.left(12)));
            FSession.Close(QStringLiteral("a line before the login"));
        } else if (L.Code == QLatin1String("360008") && FSession.On("nokeepalive")) {
            // The keep-alive goes unanswered.
        } else if (FMatch) {
            // A session in a match passes its keep-alive on as well; the "910005" below is for
            // sessions without a match. The "nokeepalive" test has to stand before this branch, or
            // the match would still get the line.
            FMatch->Line(*this, L.Code, L.Rest);
        } else if (L.Code == QLatin1String("360008")) {
            SendLine(QStringLiteral("910005"));
        }
    }

    void LeaveMatch()
    {
        if (FMatch)
            FMatch->Leave(*this);
        // Cleared so that the second call, from the destructor after Closed, doesn't leave the
        // match twice.
        FMatch = nullptr;
    }

    void Answer(const QString& Text)
    {
        if (FStep != 0) {
            FSession.Close(QStringLiteral("a second answer"));
            return;
        }
        // With "acceptany" the answer isn't compared at all, and the log then says "right" for
        // whatever came.
        const bool right = FSession.On("acceptany") ||
                           FSession.Context().Handshakes.SchoolMatchAnswerRight(FChallenge, Text);
        FSession.Log(QStringLiteral("300001 answer %1").arg(right ? "right" : "wrong"));
        if (!right) {
            FSession.Close(QStringLiteral("wrong answer"));
            return;
        }
        FStep = 1;
        // Already set when "coalesce" sent the question along with the challenge, so the client
        // sees "200002" once.
        if (!FGreeted) {
            FGreeted = true;
            SendLine(QStringLiteral("200002"));
        }
    }

    void Account(const QString& Name)
    {
        if (FStep != 1 || Name.isEmpty()) {
            FSession.Close(QStringLiteral("an account line out of turn"));
            return;
        }
        // This is the name Password looks up and SendToUser compares, so it must be set before the
        // step becomes 2.
        FRecord->User = Name;
        FSession.SetUser(Name);
        FSession.Log(QStringLiteral("300002 account"));
        FStep = 2;
        SendLine(QStringLiteral("200003"));
    }

    void Password(const QString& Password)
    {
        if (FStep != 2) {
            FSession.Close(QStringLiteral("a password line out of turn"));
            return;
        }
        // The password itself is never logged.
        const TAccount* account = FSession.Context().State.FindAccount(FRecord->User);
        // Tested before the password, so the switch turns away a correct login as well.
        if (FSession.On("refuse")) {
            FSession.Log(QStringLiteral("300003 refused"));
            FSession.Close(QStringLiteral("refuse"));
            return;
        }
        // An unknown account and a wrong password end in the same way, with the same log line and
        // close reason.
        if (!account || account->Password != Password) {
            FSession.Log(QStringLiteral("300003 wrong password or account"));
            FSession.Close(QStringLiteral("wrong password"));
            return;
        }
        FSession.Log(QStringLiteral("300003 accepted"));
        FStep = 3;
        FRecord->LoggedIn = true;
        // A copy, so Account() stays valid for the match whatever happens later to the entry in
        // the server's state.
        FAccount = *account;
        SendLine(QStringLiteral("200004"));
        // Set after "200004" and before Join: under "silent" the client still sees its login
        // succeed, but none of the lines the match sends on joining.
        FSilenceable = true;
        // A session from a match's own listener plays that match. One from the module's port has
        // no match of its own and takes the served one, which may be null; it then stays logged in
        // without a match.
        FMatch = FPortMatch ? FPortMatch : FServer.Served();
        if (FMatch)
            FMatch->Join(*this);
    }

    TSchoolMatchServer& FServer;
    TSession& FSession;
    TLineReader FLines;
    std::shared_ptr<TSchoolMatchRecord> FRecord;
    QString FChallenge;
    // 0 waiting for the answer, 1 for the account, 2 for the password, 3 logged in.
    int FStep = 0;
    bool FGreeted = false;
    // Past the login's last line: "silent" holds back everything from here on.
    bool FSilenceable = false;
    TAccount FAccount;
    schoolmatch::TMatchPlay* FPortMatch;
    schoolmatch::TMatchPlay* FMatch = nullptr;
};

// Members are destroyed in reverse order of declaration, so the listeners and their sessions go
// while the matches and the handler list, which the handlers' destructors use, still exist.
TSchoolMatchServer::~TSchoolMatchServer() = default;

QList<TSwitchDecl> TSchoolMatchServer::OwnSwitches() const
{
    return {{QStringLiteral("nokeepalive"), TSwitchValue::None},
            {QStringLiteral("silent"), TSwitchValue::None}};
}

void TSchoolMatchServer::LoadData(const TDataFolder& Data)
{
    // A data folder without this file is valid and leaves the server without matches; a file that
    // exists but can't be opened is an error.
    const QString file = Data.Dir + QStringLiteral("/schoolmatches.json");
    QFile f(file);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw EDataError(file, 0, QStringLiteral("cannot be read"));
    const QList<schoolmatch::TSchoolMatchConfig> configs =
        schoolmatch::ParseSchoolMatches(f.readAll(), file, Data.Accounts, Data.Dir);
    TServerState& state = FContext.State;
    // AddPages builds the desk in the same way, so whichever of the two runs first creates it and
    // the other one uses it.
    if (!FDesk)
        FDesk = std::make_unique<schoolmatch::TSchoolGameDesk>(
            FContext, TPlatformSettings().PrivilegedSchoolId);
    FDesk->Load(configs);
    for (const auto& c : configs) {
        FMatches.push_back(std::make_unique<schoolmatch::TMatchPlay>(
            c, [&state](const QString& Name) { return state.FindAccount(Name); }, FContext.Clock));
    }
}

void TSchoolMatchServer::Listening()
{
    const schoolmatch::TMatchPlay* served = Served();
    for (const auto& m : FMatches) {
        if (m.get() == served)
            continue;
        // On the default port 8005 a match with port 8010 listens on 8010. With the module on,
        // say, 9000 the wanted port is 0, and the system picks a free one.
        const int wanted = Port() == DefaultPort() ? m->Config().Port : 0;
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress(FContext.ServiceHost()), quint16(wanted))) {
            FContext.Log.Line(Link(), QStringLiteral("match %1 cannot listen on port %2: %3")
                                          .arg(m->Config().Id)
                                          .arg(wanted)
                                          .arg(server->errorString()));
            // A match that can't listen is logged and passed over; the remaining ones still get
            // their ports.
            continue;
        }
        // Plain pointers do for the lambda: the listener and the match live on the heap under
        // unique_ptr, so moving the pointer or growing the vectors doesn't move them.
        QTcpServer* s = server.get();
        schoolmatch::TMatchPlay* match = m.get();
        QObject::connect(s, &QTcpServer::newConnection, s, [this, s, match] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* socket = s->nextPendingConnection()) {
                auto* session = new TSession(FContext, socket, Link(), 0, s);
                session->SetHandler(std::make_unique<TSchoolMatchHandler>(*this, *session, match));
                session->Start();
            }
        });
        // The port really bound is published, since the wanted one may have been 0.
        FContext.Ports.insert(QStringLiteral("schoolmatch-%1").arg(m->Config().Id),
                              s->serverPort());
        FMatchListeners.push_back(std::move(server));
    }
}

schoolmatch::TMatchPlay* TSchoolMatchServer::Served()
{
    // The match whose port is the module's, else the first.
    for (const auto& m : FMatches) {
        if (m->Config().Port == Port())
            return m.get();
    }
    // With the module on 8005, matches on 8010 and 8005 give the second; matches on 8010 and 8011
    // give the first.
    return FMatches.empty() ? nullptr : FMatches.front().get();
}

schoolmatch::TMatchPlay* TSchoolMatchServer::Match(int32_t Id)
{
    for (const auto& m : FMatches) {
        if (m->Config().Id == Id)
            return m.get();
    }
    return nullptr;
}

std::unique_ptr<TLinkHandler> TSchoolMatchServer::NewHandler(TSession& Session)
{
    // No match is passed, so Password asks Served() at the time of the login.
    return std::make_unique<TSchoolMatchHandler>(*this, Session);
}

std::shared_ptr<TSchoolMatchRecord> TSchoolMatchServer::NewRecord(uint64_t Id)
{
    auto record = std::make_shared<TSchoolMatchRecord>();
    record->Id = Id;
    // The 65th connection pushes out the oldest record even if that one is still open. Its handler
    // shares the record and goes on writing to it, but the state page no longer lists it.
    FConnections.push_back(record);
    while (FConnections.size() > KeptConnections)
        FConnections.pop_front();
    return record;
}

int TSchoolMatchServer::SendToUser(const QString& User, const QString& Line)
{
    int sent = 0;
    for (TSchoolMatchHandler* h : FHandlers) {
        if (h->PastAccount() && h->User() == User) {
            h->SendLine(Line);
            ++sent;
        }
    }
    return sent;
}

QJsonObject TSchoolMatchServer::StatePart() const
{
    if (!FDesk)
        return {};
    return QJsonObject{{"schoolGames", FDesk->StateJson()}};
}

void TSchoolMatchServer::AddPages(TWebPages& Pages)
{
    if (!FDesk)
        FDesk = std::make_unique<schoolmatch::TSchoolGameDesk>(
            FContext, TPlatformSettings().PrivilegedSchoolId);
    FDesk->AddPages(Pages);
    Pages.Add(
        QStringLiteral("/_dev/schoolmatch"),
        [this](const TPageRequest& R) {
            const QString user = R.Value(QStringLiteral("user"));
            const QString match = R.Value(QStringLiteral("match"));
            const QString line = R.Value(QStringLiteral("line"));
            // A carriage return ends a line on the link, so text with a line break in it would
            // reach the client as more than one line.
            if ((user.isEmpty() && match.isEmpty()) || line.isEmpty() || line.contains(u'\r') ||
                line.contains(u'\n'))
                return TPageReply::Error(
                    400, QStringLiteral("schoolmatch?user=NAME&line=TEXT or ?match=ID&line=TEXT"));
            // When both are given, user wins and match is ignored.
            if (user.isEmpty()) {
                bool ok = false;
                schoolmatch::TMatchPlay* m = Match(int32_t(match.toInt(&ok)));
                if (!ok || !m)
                    return TPageReply::Error(404, QStringLiteral("no school match ") + match);
                m->ToAll(line);
                return TPageReply::Text(QStringLiteral("ok"));
            }
            if (SendToUser(user, line) == 0)
                return TPageReply::Error(404, QStringLiteral("no school-match session of ") + user);
            return TPageReply::Text(QStringLiteral("ok"));
        },
        true, true);
    // A finished table's game: a and b the two logins, c the match, d the round.
    Pages.Add(QStringLiteral("/dudizuzaduz/getbisaiqipu.php"), [this](const TPageRequest& R) {
        bool ok = false;
        const int32_t id = R.Value(QStringLiteral("c")).toInt(&ok);
        bool roundOk = false;
        const int round = R.Value(QStringLiteral("d")).toInt(&roundOk);
        // A missing or malformed number, or an unknown match, gives an empty text reply and not an
        // error page.
        const schoolmatch::TMatchPlay* m = ok && roundOk ? Match(id) : nullptr;
        return TPageReply::Text(
            m ? m->RecordPage(R.Value(QStringLiteral("a")), R.Value(QStringLiteral("b")), round)
              : QString());
    });
    Pages.Add(
        QStringLiteral("/_dev/schoolmatch/state"),
        [this](const TPageRequest&) { return TPageReply::Json(QJsonDocument(StateJson())); }, true,
        true);
}

QJsonObject TSchoolMatchServer::StateJson() const
{
    QJsonArray connections;
    for (const auto& c : FConnections) {
        // JSON numbers are doubles, hence the casts of the 64-bit counts.
        connections.append(QJsonObject{{"id", double(c->Id)},
                                       {"user", c->User},
                                       {"open", c->Open},
                                       {"loggedIn", c->LoggedIn},
                                       {"dropped", double(c->Dropped)},
                                       {"lines", QJsonArray::fromStringList(c->Lines)}});
    }
    QJsonArray matches;
    for (const auto& m : FMatches)
        matches.append(m->StateJson());
    return QJsonObject{{"connections", connections}, {"matches", matches}};
}

} // namespace devserver
