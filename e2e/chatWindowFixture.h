#pragma once
// The chat tool's window roads against the local platform server (e2e/support/chatWindows.h):
// main clients logged in in the test process, each with its local link on a free port, and
// one chat window on each link with a chat store of its own. The seeded accounts stu3300 and
// stu3350 are installed; a road adds the others it logs in with.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "chat/chatMain.h"
#include "chat/chatStore.h"
#include "client/shell/main.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/chatWindows.h"
#include "e2e/support/e2eFixture.h"

namespace e2e {

class TChatWindowFixture : public testing::Test {
protected:
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    TChatWindows Windows{Install, Server};
    std::vector<std::unique_ptr<TClient>>& Clients = Windows.Clients;
    std::vector<std::unique_ptr<chat::TForm2>>& Tools = Windows.Tools;

    void SetUp() override { Serve(); }
    // The server with the faults of Faults ("classdata:badproof", …).
    void Serve(const QStringList& Faults = {})
    {
        QStringList extra;
        for (const QString& fault : Faults)
            extra << QStringLiteral("--fault") << fault;
        ASSERT_TRUE(Windows.Serve(extra)) << Windows.Fault.toStdString();
    }
    void TearDown() override
    {
        Tools.clear();
        Clients.clear();
    }
    std::vector<TClient*> pumped() const { return Windows.Pumped(); }
    // A main client logged in as Account, and a chat window on its local link with a store
    // of its own.
    chat::TForm2& Start(const QString& Account, const QString& Shown)
    {
        Windows.Fault.clear();
        chat::TForm2& tool = Windows.Start(Account, Shown);
        EXPECT_TRUE(Windows.Fault.isEmpty()) << Windows.Fault.toStdString();
        return tool;
    }
    bool Loaded(chat::TForm2& Tool, int BoundMs = 20000) { return Windows.Loaded(Tool, BoundMs); }
};

} // namespace e2e
