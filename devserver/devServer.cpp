/*
 * Builds a server out of link modules that share one context, runs it and takes it down. The
 * constructor creates the modules; Start then loads the data, applies settings and faults,
 * registers the pages and opens the ports, ending at the first failure with its text in Fault.
 * Each accepted connection becomes a session whose handler comes from the module that owns the
 * port. The control pages under /_dev/ read and change that same context while the server runs.
 * Stop closes the listeners and then the sessions, and the destructor calls it.
 */
#include "devserver/devServer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include "devserver/challenge/challengePages.h"
#include "devserver/chat/chatPages.h"
#include "devserver/chat/classDataServer.h"
#include "devserver/classroom/classroomServer.h"
#include "devserver/dispatchService.h"
#include "devserver/downloadServer.h"
#include "devserver/game/gameServer.h"
#include "devserver/hallServer.h"
#include "devserver/history/historyModule.h"
#include "devserver/historyPages.h"
#include "devserver/home/homePages.h"
#include "devserver/homework/homeworkPages.h"
#include "devserver/lessonFiles.h"
#include "devserver/lobby/announcementServer.h"
#include "devserver/lobby/lobbyPages.h"
#include "devserver/match/matchServer.h"
#include "devserver/platformPages.h"
#include "devserver/schoolMatchServer.h"
#include "devserver/serverContext.h"
#include "devserver/snapshotServer.h"
#include "devserver/updateService.h"
#include "devserver/usercentre/usercentrePages.h"
#include "devserver/webPages.h"

namespace devserver {

// Options is moved into FOptions, so the body must read FOptions and not the parameter. The order
// of the AddModule calls matters: Start, StateJson and WriteSettings walk FModules in that order,
// and Module returns the first match.
TDevServer::TDevServer(TServerOptions Options, TServerClock::TMode Mode)
    : FOptions(std::move(Options)), FContext(std::make_unique<TServerContext>(Mode)),
      FWeb(std::make_unique<TWebPages>(*FContext)), FSessionParent(std::make_unique<QObject>())
{
    AddModule(std::make_unique<TUpdateService>(*FContext));
    AddModule(std::make_unique<TDownloadServer>(*FContext));
    AddModule(std::make_unique<TSnapshotServer>(*FContext));
    AddModule(std::make_unique<TDispatchService>(*FContext));
    auto hall = std::make_unique<THallServer>(*FContext);
    auto classroom = std::make_unique<classroom::TClassroomServer>(*FContext);
    // The hall keeps a pointer to a list owned by the classroom module. Moving the two unique_ptrs
    // into FModules leaves the objects where they are, so the pointer holds as long as the
    // classroom module lives.
    hall->SetClassList(&classroom->List());
    AddModule(std::move(hall));
    AddModule(std::move(classroom));
    AddModule(std::make_unique<game::TGameServer>(*FContext, FOptions.Lists));
    AddModule(std::make_unique<homework::THomeworkModule>(*FContext));
    AddModule(std::make_unique<history::THistoryModule>(*FContext));
    AddModule(std::make_unique<TSchoolMatchServer>(*FContext));
    AddModule(std::make_unique<lobby::TLobbyModule>(*FContext));
    // After the lobby: the user centre's match pages hand the lobby's matches on to it.
    AddModule(std::make_unique<usercentre::TUsercentreModule>(*FContext));
    AddModule(std::make_unique<lobby::TAnnouncementServer>(*FContext));
    AddModule(std::make_unique<challenge::TChallengeModule>(*FContext));
    AddModule(std::make_unique<home::THomeModule>(*FContext));
    // MatchModules hands back several modules at once; each is moved out into FModules and so
    // becomes a module like the others.
    for (auto& m : match::MatchModules(*FContext))
        AddModule(std::move(m));
    AddModule(std::make_unique<chat::TChatPages>(*FContext));
    AddModule(std::make_unique<chat::TClassDataServer>(*FContext));
}

TDevServer::~TDevServer()
{
    Stop();
}

void TDevServer::AddModule(std::unique_ptr<TLinkModule> Module)
{
    FModules.push_back(std::move(Module));
}

// Searches by link name and returns null when no module has it; the module stays owned by
// FModules.
TLinkModule* TDevServer::Module(const QString& Link) const
{
    for (const auto& m : FModules) {
        if (m->Link() == Link)
            return m.get();
    }
    return nullptr;
}

// A link without an entry gives 0, because QHash-style value() falls back to a default int.
// WriteSettings relies on this to tell which links have a port.
int TDevServer::Port(const QString& Link) const
{
    return FContext->Ports.value(Link);
}

// The steps depend on each other: settings decide the hosts, data fills the state, switches must
// be declared before faults name them, and ports must be open before they are published. A failure
// partway leaves the listeners opened so far in FListeners until Stop runs.
bool TDevServer::Start(QString& Fault)
{
    TServerContext& c = *FContext;
    if (!c.Log.Open(FOptions.LogFile, Fault))
        return false;
    for (const QString& set : FOptions.Settings) {
        // Splits at the first equals sign only, so "a=b=c" sets "a" to "b=c".
        const int eq = set.indexOf(u'=');
        if (!c.Settings.Set(set.left(eq), set.mid(eq + 1), Fault))
            return false;
    }
    try {
        TDataFolder data = LoadDataFolder(FOptions.DataDir);
        // Runs after the manifest is loaded, because a package the manifest already lists takes
        // precedence over the one found in this folder.
        if (!FOptions.ProgramPackages.isEmpty())
            AddProgramPackages(data, FOptions.ProgramPackages);
        AddLessonFiles(data);
        // data is moved from here, so the modules below are given the state's own copy. Faults
        // they raise as EDataError while loading end the start just as a bad file does.
        c.State = TServerState(std::move(data));
        for (const auto& m : FModules)
            m->LoadData(c.State.Data());
    } catch (const EDataError& e) {
        Fault = e.Text();
        return false;
    }

    // The web link has no module in FModules, so its switches are declared by hand; the loop below
    // does the same for each module.
    c.Switches.Declare(QStringLiteral("web"),
                       {{QStringLiteral("empty"), TSwitchValue::None},
                        {QStringLiteral("cutoff"), TSwitchValue::Count}},
                       false);
    for (const auto& m : FModules)
        c.Switches.Declare(m->Link(), m->OwnSwitches(), m->HasHandshake());
    // Setting "drop" with the value 0 acts at once on the sessions that are already open. An empty
    // or non-numeric value also converts to 0 and takes the same path, while "drop=5" does nothing
    // here.
    c.Switches.OnSet = [this](const TFaultSpec& Spec) {
        if (Spec.Switch == QLatin1String("drop") && Spec.Value.toLongLong() == 0)
            FContext->Sessions.Drop(Spec.Link, Spec.User, QStringLiteral("drop"));
    };
    for (const QString& text : FOptions.Faults) {
        TFaultSpec spec;
        // The short circuit keeps a text that failed to parse from reaching Set. Either call may
        // leave the reason in Fault, which is then wrapped with the offending option.
        if (!ParseFaultSpec(text, spec, Fault) || !c.Switches.Set(spec, Fault)) {
            Fault = QStringLiteral("--fault %1: %2").arg(text, Fault);
            return false;
        }
    }

    AddPlatformPages(*FWeb, c);
    AddHistoryPages(*FWeb, c);
    AddLessonPages(*FWeb);
    AddControlPages();
    for (const auto& m : FModules)
        m->AddPages(*FWeb);

    // Pages are registered before any port opens, so a request cannot arrive ahead of them.
    // Modules without a port take part in everything but this loop.
    for (const auto& m : FModules) {
        if (m->HasPort() && !Listen(*m, Fault))
            return false;
    }
    if (!FWeb->Start(c.Settings.MirrorHosts(), FOptions.AutoPorts ? 0 : DefaultWebPort, Fault))
        return false;
    c.Ports.insert(QStringLiteral("web"), FWeb->Port());
    // Called only once every port, the web port included, is in Ports, so a module can look up the
    // port of another link here.
    for (const auto& m : FModules)
        m->Listening();
    // Has to follow the listening, since with AutoPorts the port numbers are not known earlier.
    if (!FOptions.SettingsFile.isEmpty() && !WriteSettings(Fault))
        return false;
    FStarted = true;

    QStringList ports;
    for (auto it = c.Ports.cbegin(); it != c.Ports.cend(); ++it)
        ports << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    c.Log.Line(QStringLiteral("server"),
               QStringLiteral("listening: %1; data %2; %3 accounts, %4 games")
                   .arg(ports.join(QStringLiteral(", ")), c.State.Data().Dir)
                   .arg(c.State.Accounts().size())
                   .arg(c.State.Data().Games.size()));
    return true;
}

// Opens one port number on every host the module needs: all mirror hosts, or just the service
// host. It succeeds only when all of them accept the same number, and then records that number in
// the module and in Ports.
bool TDevServer::Listen(TLinkModule& Module, QString& Fault)
{
    const QStringList hosts = Module.OnMirrors() ? FContext->Settings.MirrorHosts()
                                                 : QStringList{FContext->ServiceHost()};
    // Port 0 asks the system for a free port, which is why up to 20 attempts make sense: the
    // number picked on the first host may be taken on another.
    const int wanted = FOptions.AutoPorts ? 0 : Module.DefaultPort();
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::vector<std::unique_ptr<QTcpServer>> servers;
        int port = wanted;
        bool ok = true;
        for (const QString& host : hosts) {
            auto server = std::make_unique<QTcpServer>();
            server->setListenBacklogSize(1024);
            if (!server->listen(QHostAddress(host), quint16(port))) {
                Fault = QStringLiteral("the %1 link cannot listen on %2:%3: %4")
                            .arg(Module.Link(), host)
                            .arg(port)
                            .arg(server->errorString());
                ok = false;
                break;
            }
            // The first host settles the number for the rest. If it is given 40112, the second
            // host is asked for 40112 too; should that fail, the whole set is dropped and the next
            // attempt starts from 0 again.
            port = server->serverPort();
            servers.push_back(std::move(server));
        }
        // A fixed port would fail the same way again, so only a system-chosen one is retried. The
        // servers opened in this attempt close when the vector goes out of scope.
        if (!ok) {
            if (wanted != 0)
                return false;
            continue;
        }
        // Connections are hooked up only after the full set is listening, so a discarded attempt
        // never creates sessions.
        for (auto& server : servers) {
            QTcpServer* s = server.get();
            TLinkModule* m = &Module;
            connect(s, &QTcpServer::newConnection, this, [this, s, m] {
                // Drains the queue, as more than one connection may be waiting when the signal is
                // handled; nextPendingConnection returns null at the end.
                while (QTcpSocket* socket = s->nextPendingConnection()) {
                    // The local address tells which mirror the client dialled, since the mirrors
                    // share a port and differ only by host. Links that are not on mirrors use 0.
                    const int mirror =
                        m->OnMirrors()
                            ? FContext->Settings.MirrorOf(socket->localAddress().toString())
                            : 0;
                    // FSessionParent is passed as the parent, through which Stop disposes of all
                    // sessions together. The handler is set before Start so that the session has
                    // one from its first activity.
                    auto* session =
                        new TSession(*FContext, socket, m->Link(), mirror, FSessionParent.get());
                    session->SetHandler(m->NewHandler(*session));
                    session->Start();
                }
            });
            // Ownership moves to FListeners, while the raw pointer captured above still points at
            // the same server object.
            FListeners.push_back(std::move(server));
        }
        Module.SetPort(port);
        FContext->Ports.insert(Module.Link(), port);
        return true;
    }
    // Reached only when every attempt with a system-chosen port failed; Fault holds the text of
    // the last one.
    return false;
}

// Incoming work is cut off first, web pages and listeners, so that no new session appears while
// the open ones are aborted. The null check on FSessionParent lets the destructor call this again
// after an explicit Stop.
void TDevServer::Stop()
{
    if (FWeb)
        FWeb->Stop();
    for (auto& l : FListeners)
        l->close();
    FListeners.clear();
    if (FSessionParent) {
        for (TSession* s : FContext->Sessions.All())
            s->Abort(QStringLiteral("server stopping"));
        // Sessions go before the modules and the context they use.
        FSessionParent.reset();
    }
    // A server whose Start failed never set FStarted, so it logs no "stopped" line.
    if (FStarted)
        FContext->Log.Line(QStringLiteral("server"), QStringLiteral("stopped"));
    FStarted = false;
}

// Each page is a lambda kept by FWeb that captures raw pointers to the context, to FWeb or to this
// object, so these must outlive the serving of requests.
void TDevServer::AddControlPages()
{
    TServerContext* c = FContext.get();
    const auto add = [this](const QString& Name, TPage Page) {
        FWeb->Add(QStringLiteral("/_dev/") + Name, std::move(Page), true, true);
    };
    TWebPages* web = FWeb.get();
    add(QStringLiteral("reply"), [c, web](const TPageRequest& R) {
        // One page answers a canned text until it is cleared.
        if (R.Query.contains(QStringLiteral("clear"))) {
            const QString what = R.Value(QStringLiteral("clear"));
            // "all" is passed on as a null string in place of a path; any other value names the
            // one page to clear.
            web->ClearCanned(what == QLatin1String("all") ? QString() : what);
            c->Log.Line(QStringLiteral("server"),
                        QStringLiteral("canned reply cleared: %1").arg(what));
            return TPageReply::Text(QStringLiteral("ok"));
        }
        const QString page = R.Value(QStringLiteral("page"));
        // Only the presence of text is checked, so an empty text is a valid canned reply, whereas
        // a page path must begin with a slash.
        if (!page.startsWith(u'/') || !R.Query.contains(QStringLiteral("text")))
            return TPageReply::Error(400, QStringLiteral("give page=PATH&text=TEXT or clear=PATH"));
        web->SetCanned(page, R.Value(QStringLiteral("text")));
        c->Log.Line(QStringLiteral("server"), QStringLiteral("canned reply set: %1").arg(page));
        return TPageReply::Text(QStringLiteral("ok"));
    });
    add(QStringLiteral("fault"), [c](const TPageRequest& R) {
        QString fault;
        TFaultSpec spec;
        // set is looked at before clear, so a request carrying both only sets.
        if (R.Query.contains(QStringLiteral("set"))) {
            if (!ParseFaultSpec(R.Value(QStringLiteral("set")), spec, fault) ||
                !c->Switches.Set(spec, fault))
                return TPageReply::Error(400, fault);
            c->Log.Line(QStringLiteral("server"),
                        QStringLiteral("switch set: %1").arg(spec.Text()));
            return TPageReply::Text(QStringLiteral("ok"));
        }
        if (R.Query.contains(QStringLiteral("clear"))) {
            const QString what = R.Value(QStringLiteral("clear"));
            if (what == QLatin1String("all")) {
                c->Switches.ClearAll();
            } else {
                // LINK, LINK:SWITCH or either with @USER.
                QString text = what;
                QString user;
                // The user is cut off first, then the link, then the switch. "game:drop=3@bob"
                // gives the user "bob", the link "game" and the switch "drop", the "=3" being
                // discarded; plain "game" leaves switch and user empty.
                const int at = text.indexOf(u'@');
                if (at >= 0) {
                    user = text.mid(at + 1);
                    text = text.left(at);
                }
                const int colon = text.indexOf(u':');
                spec.Link = colon < 0 ? text : text.left(colon);
                spec.Switch = colon < 0 ? QString() : text.mid(colon + 1).section(u'=', 0, 0);
                spec.User = user;
                // Without this check a mistyped link would be answered with "ok". The switch name
                // is not checked here.
                if (!c->Switches.Known(spec.Link))
                    return TPageReply::Error(400,
                                             QStringLiteral("unknown link \"%1\"").arg(spec.Link));
                c->Switches.Clear(spec);
            }
            c->Log.Line(QStringLiteral("server"), QStringLiteral("switch cleared: %1").arg(what));
            return TPageReply::Text(QStringLiteral("ok"));
        }
        return TPageReply::Error(400, QStringLiteral("fault?set=LINK:SWITCH[=VALUE][@USER] or "
                                                     "fault?clear=LINK[:SWITCH][@USER]|all"));
    });
    add(QStringLiteral("drop"), [c](const TPageRequest& R) {
        const QString user = R.Value(QStringLiteral("user"));
        // A user is required, while link may be left out. The reply is the number that Drop
        // returns.
        if (user.isEmpty())
            return TPageReply::Error(400, QStringLiteral("drop?user=NAME[&link=LINK]"));
        const int n = c->Sessions.Drop(R.Value(QStringLiteral("link")), user,
                                       QStringLiteral("dropped by the control page"));
        return TPageReply::Text(QString::number(n));
    });
    add(QStringLiteral("clock"), [c](const TPageRequest& R) {
        if (R.Query.contains(QStringLiteral("advance"))) {
            bool ok = false;
            const qlonglong ms = R.Value(QStringLiteral("advance")).toLongLong(&ok);
            // The clock can only be moved forward: text that is no number and negative values are
            // refused. Without advance the page just reports the current time.
            if (!ok || ms < 0)
                return TPageReply::Error(400, QStringLiteral("clock?advance=MILLISECONDS"));
            c->Clock.Advance(ms);
            c->Log.Line(QStringLiteral("server"), QStringLiteral("clock advanced %1 ms").arg(ms));
        }
        return TPageReply::Json(QJsonDocument(QJsonObject{{"now", double(c->Clock.Now())}}));
    });
    add(QStringLiteral("state"),
        [this](const TPageRequest&) { return TPageReply::Json(QJsonDocument(StateJson())); });
}

// Gathers a snapshot for the "state" page from the context and the modules, changing nothing
// itself.
QJsonObject TDevServer::StateJson() const
{
    const TServerContext& c = *FContext;
    QJsonArray sessions;
    for (const TSession* s : c.Sessions.All()) {
        QJsonObject session{{"id", double(s->Id())},
                            {"link", s->Link()},
                            {"user", s->User()},
                            {"mirror", s->Mirror()},
                            {"peer", s->Peer()}};
        // A session may have no handler; one that exists adds its own fields to the session's
        // object.
        if (s->Handler())
            s->Handler()->AddState(session);
        sessions.append(session);
    }
    QJsonObject ports;
    for (auto it = c.Ports.cbegin(); it != c.Ports.cend(); ++it)
        ports[it.key()] = it.value();
    QJsonObject state{{"now", double(c.Clock.Now())},
                      {"ports", ports},
                      {"sessions", sessions},
                      {"users", c.State.UsersJson()},
                      {"online", QJsonArray::fromStringList(c.State.Online())},
                      {"games", c.State.GamesJson()},
                      {"reviews", c.State.ReviewsJson()},
                      {"switches", c.Switches.ToJson()}};
    // The modules that keep state of their own show it under their link's name.
    for (const auto& m : FModules) {
        // An empty part is left out. Assigning by key replaces an existing entry, so a module with
        // a state part must not have a link named like one of the keys above, such as "games" or
        // "ports".
        const QJsonObject part = m->StatePart();
        if (!part.isEmpty())
            state[m->Link()] = part;
    }
    return state;
}

// Reads the ports from the context, so it gives useful numbers only after all links are listening.
// The result is written to FOptions.SettingsFile.
bool TDevServer::WriteSettings(QString& Fault) const
{
    // The programs' settings as they are built in, with the hosts and ports in use.
    const TServerContext& c = *FContext;
    // Works on a local object that starts from the handshake keys, so the assignments below do not
    // alter the context.
    TPlatformSettings s = c.Handshakes.Keys();
    s.UpdateHost = c.ServiceHost();
    s.UpdatePort = Port(QStringLiteral("update"));
    s.DownloadPort = Port(QStringLiteral("download"));
    const QStringList mirrors = c.Settings.MirrorHosts();
    // value(i) yields an empty string when fewer than five mirror hosts are configured, where
    // at(i) would be out of range.
    for (int i = 0; i < 5; ++i)
        s.MirrorHosts[size_t(i)] = mirrors.value(i);
    s.WebPort = Port(QStringLiteral("web"));
    s.MainWebHost = c.Settings.MainHost();
    s.UploadHost = c.Settings.MainHost();
    s.LessonHost = c.Settings.MainHost();
    s.WebServiceHost = mirrors.value(0);
    s.SnapshotPort = Port(QStringLiteral("snapshot"));
    s.DispatchPort = Port(QStringLiteral("dispatch"));
    s.HallPort = Port(QStringLiteral("hall"));
    // For this link and the two below, a port of 0 means it is not listening, and the value
    // already in s is kept.
    if (Port(QStringLiteral("game")) > 0)
        s.GamePort = Port(QStringLiteral("game"));
    if (Port(QStringLiteral("classroom")) > 0)
        s.ClassroomPort = Port(QStringLiteral("classroom"));
    if (Port(QStringLiteral("schoolmatch")) > 0)
        s.SchoolMatchPort = Port(QStringLiteral("schoolmatch"));
    // WebUrl is called on s itself, so this comes after the web port and the main host have been
    // filled in.
    s.RankingUrl = s.WebUrl(s.MainWebHost, QStringLiteral("/paihang.htm"));
    // The modules come last and may therefore replace anything set above.
    for (const auto& m : FModules)
        m->WriteSettings(s);
    if (!s.Save(FOptions.SettingsFile)) {
        Fault = QStringLiteral("cannot write the settings %1").arg(FOptions.SettingsFile);
        return false;
    }
    return true;
}

} // namespace devserver
