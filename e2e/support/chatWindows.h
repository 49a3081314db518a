#pragma once
// The chat tool's windows against the local platform server, as the end-to-end roads and the
// screen tour drive them: main clients logged in in this process, each with its local link on
// a free port, and one chat window on each link with a chat store of its own.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "chat/chatMain.h"
#include "e2e/support/e2eFixture.h"

namespace e2e {

class TChatWindows {
public:
    TChatWindows(TInstall& Install, TServerProcess& Server) : FInstall(Install), FServer(Server) {}
    ~TChatWindows();
    TChatWindows(const TChatWindows&) = delete;
    TChatWindows& operator=(const TChatWindows&) = delete;

    // Installs the seeded accounts stu3300 and stu3350 and starts the server with the seeded
    // data and Options; false, with Fault set, when either fails.
    bool Serve(const QStringList& Options = {});
    // A main client logged in as Account, and a chat window on its local link with a store of
    // its own, showing the user as Shown. The window is made even when the login fails; Fault
    // then says why.
    chat::TForm2& Start(const QString& Account, const QString& Shown);
    // A chat window on the local link of Client, logged in as Account, with the store of
    // Account (made empty the first time).
    chat::TForm2& OpenTool(TClient& Client, const QString& Account, const QString& Shown);
    // Runs the clients' pumps until Tool has loaded its lists, up to BoundMs.
    bool Loaded(chat::TForm2& Tool, int BoundMs = 20000);
    // The clients, for WaitPumping.
    std::vector<TClient*> Pumped() const;

    std::vector<std::unique_ptr<TClient>> Clients;
    std::vector<std::unique_ptr<chat::TForm2>> Tools;
    QString Fault; // the last set-up that failed, and why

private:
    TInstall& FInstall;
    TServerProcess& FServer;
};

} // namespace e2e
