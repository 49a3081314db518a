/*
 * Sets up chat windows, each tied to a logged-in main client of the same process. Serve has to
 * succeed first, as the clients and windows take their settings from the running server and the
 * stores lie in the folder it makes. Start adds a client and passes it to OpenTool, which adds the
 * window; waits pump all the clients together, so that none stalls while another is awaited.
 */
#include "e2e/support/chatWindows.h"

#include <QDir>
#include <QFile>

#include "chat/chatStore.h"
#include "devserver/tests/scriptedPeer.h"

namespace e2e {

TChatWindows::~TChatWindows()
{
    // The windows hold links to their clients.
    Tools.clear();
    Clients.clear();
}

bool TChatWindows::Serve(const QStringList& Options)
{
    const QString data = devserver::test::SeedDir();
    if (!FInstall.AddAccounts(data, {QStringLiteral("stu3300"), QStringLiteral("stu3350")})) {
        Fault = QStringLiteral("the seeded accounts could not be installed");
        return false;
    }
    if (!FServer.Start(data, FInstall.SettingsFile(),
                       FInstall.File(QStringLiteral("devserver.log")), Options)) {
        Fault = FServer.StartFault();
        return false;
    }
    QDir(FInstall.Path()).mkpath(QStringLiteral("chat"));
    return true;
}

std::vector<TClient*> TChatWindows::Pumped() const
{
    std::vector<TClient*> out;
    for (const auto& c : Clients)
        out.push_back(c.get());
    return out;
}

chat::TForm2& TChatWindows::Start(const QString& Account, const QString& Shown)
{
    Clients.push_back(std::make_unique<TClient>(FInstall.Path(), FServer.Settings()));
    TClient& client = *Clients.back();
    // A failure is only noted and the window still opens, so callers have to look at Fault, which
    // a later success does not clear.
    if (!client.Login(Account))
        Fault = Account + QStringLiteral(" could not log in");
    else if (!WaitPumping(Pumped(), [&] { return client.Form().Hall.SelfInfo.UserId > 0; }))
        Fault = Account + QStringLiteral(" got no user id: ") + QString::fromUtf8(FServer.Log());
    return OpenTool(client, Account, Shown);
}

chat::TForm2& TChatWindows::OpenTool(TClient& Client, const QString& Account, const QString& Shown)
{
    chat::TChatMainSetup setup;
    setup.Record = chat::TLaunchRecord::Parse(Account + QStringLiteral("`实验小学`") + Shown);
    setup.Settings = FServer.Settings();
    // The server's settings are common to all the clients; the port of this one is what ties the
    // window to it.
    setup.Settings.LocalPort = Client.Form().LocalServer.Port();
    setup.StoreFile = FInstall.File(QStringLiteral("chat/") + Account + QStringLiteral(".db"));
    // An existing store is kept, so a second window for the same account opens on what is already
    // there.
    if (!QFile::exists(setup.StoreFile))
        chat::WriteEmptyChatStore(setup.StoreFile);
    Tools.push_back(std::make_unique<chat::TForm2>(std::move(setup)));
    return *Tools.back();
}

bool TChatWindows::Loaded(chat::TForm2& Tool, int BoundMs)
{
    return WaitPumping(
        Pumped(), [&] { return Tool.isLoadOverDate; }, BoundMs);
}

} // namespace e2e
