// What the chat tool's stand-ins read: the first byte picks the reader, the rest is the input.
// 0: hall frames of a logged-in hall session, each handed to the chat relay; 1: the bytes a
// client sends to the class-data server; 2: schoolclasses.json; 3: announcements.json;
// 4: chat.json. A broken frame must give EWireError and a bad file EDataError, never anything
// worse. The sessions write to a loopback peer that reads and drops what comes.
#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "devserver/chat/chatData.h"
#include "devserver/chat/chatRelay.h"
#include "devserver/chat/classDataServer.h"
#include "devserver/serverContext.h"
#include "devserver/session.h"
#include "devserver/wire.h"
#include "fuzz/fuzzTarget.h"

namespace chatServerFuzz {

using namespace devserver;

namespace {

TAccount chatAccount(const char* Name, int32_t Id, int Role, QList<int> Classes)
{
    TAccount a;
    a.Name = QString::fromLatin1(Name);
    a.Password = QStringLiteral("pw");
    a.Id = Id;
    a.ShownName = a.Name;
    a.Role = Role;
    a.School = 1;
    a.Classes = std::move(Classes);
    a.Admin = Role == 2;
    return a;
}

// Two accounts of one school with a class, a hall session of the first and a class-data
// session, kept for the run.
struct TChatWorld {
    TChatWorld() : Context(TServerClock::TMode::Manual), Relay(Context), ClassData(Context)
    {
        Context.Log.SetEcho(false);
        TDataFolder data;
        data.Accounts = {chatAccount("a", 1, 2, {}), chatAccount("b", 2, 0, {1})};
        Context.State = TServerState(data);
        chat::TChatClass c{1, 1, QStringLiteral("c"), {QStringLiteral("a")}};
        Initial.Classes = {c};
        chat::TChatAnnouncement ann;
        ann.Id = 1;
        ann.School = 1;
        ann.Publisher = 1;
        ann.Title = "dA==";
        Initial.Announcements = {ann};
        Context.Switches.Declare(QStringLiteral("hall"), {}, true);
        Context.Switches.Declare(QStringLiteral("classdata"), ClassData.OwnSwitches(), true);
        Listener.listen(QHostAddress::LocalHost, 0);
    }

    // A session of Link whose peer is a socket of Sinks, or null.
    TSession* Open(const QString& Link)
    {
        auto* socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, Listener.serverPort());
        if (!socket->waitForConnected(2000) || !Listener.waitForNewConnection(2000)) {
            delete socket;
            return nullptr;
        }
        Sinks.emplace_back(Listener.nextPendingConnection());
        return new TSession(Context, socket, Link, 1, &Parent);
    }

    TSession* HallSession()
    {
        if (!Hall || Hall->Closing()) {
            Hall = Open(QStringLiteral("hall"));
            if (Hall) {
                Hall->SetUser(QStringLiteral("a"));
                Hall->Start();
            }
        }
        return Hall;
    }

    // Lets the sessions write and the sinks drop what came.
    void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto& s : Sinks) {
            if (s)
                s->readAll();
        }
    }

    TServerContext Context;
    chat::TChatRelay Relay;
    chat::TClassDataServer ClassData;
    chat::TChatState Initial;
    QTcpServer Listener;
    QObject Parent;
    std::vector<std::unique_ptr<QTcpSocket>> Sinks;
    QPointer<TSession> Hall;
};

TChatWorld& World()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    static TChatWorld* world = new TChatWorld;
    return *world;
}

void hallFrames(TChatWorld& W, const QByteArray& Bytes)
{
    TSession* hall = W.HallSession();
    if (!hall)
        return;
    TFrameReader reader(TFrameReader::TLength::I16, 32767);
    reader.Append(Bytes);
    TFrame f;
    try {
        while (reader.Next(f)) {
            try {
                W.Relay.Frame(*hall, f.Type, f.Body);
            } catch (const EWireError&) {
                // The session logs it and closes the connection.
            }
        }
    } catch (const EWireError&) {
    }
}

void classDataBytes(TChatWorld& W, const QByteArray& Bytes)
{
    TSession* s = W.Open(QStringLiteral("classdata"));
    if (!s)
        return;
    auto handler = W.ClassData.NewHandler(*s);
    handler->Started();
    // Fed in two pieces, as a socket may hand them over.
    const qsizetype half = Bytes.size() / 2;
    try {
        for (const QByteArray& piece : {Bytes.left(half), Bytes.mid(half)})
            handler->Received(piece);
    } catch (const EWireError&) {
    }
    W.Settle();
    s->Abort(QStringLiteral("fuzz input done"));
    W.Settle();
}

} // namespace

RADIZ_FUZZ_TARGET(chatServer)
{
    if (Size < 1)
        return 0;
    TChatWorld& w = World();
    w.Context.State.Chat = w.Initial;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    const QList<TAccount>& accounts = w.Context.State.Accounts();
    try {
        switch (Data[0] % 5) {
        case 0:
            hallFrames(w, bytes);
            break;
        case 1:
            classDataBytes(w, bytes);
            break;
        case 2:
            chat::ParseSchoolClasses(bytes, QStringLiteral("schoolclasses.json"), accounts);
            break;
        case 3:
            chat::ParseAnnouncements(bytes, QStringLiteral("announcements.json"), accounts,
                                     w.Initial.Classes);
            break;
        default:
            chat::ParseChatMessages(bytes, QStringLiteral("chat.json"), accounts,
                                    w.Initial.Classes);
            break;
        }
    } catch (const EDataError&) {
        // A bad file stops the server with its file and line.
    }
    w.Settle();
    // What the sinks of closed sessions held is gone with them.
    std::erase_if(w.Sinks,
                  [](const auto& S) { return S->state() != QAbstractSocket::ConnectedState; });
    return 0;
}

} // namespace chatServerFuzz
