#pragma once
// The chat tool's window roads against the local platform server: main clients logged in in
// the test process, each with its local link on a free port, and one chat window on each
// link with a chat store of its own. The seeded accounts stu3300 and stu3350 are installed;
// a road adds the others it logs in with.

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "chat/chatMain.h"
#include "chat/chatStore.h"
#include "client/shell/main.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"

namespace e2e {

class TChatWindowFixture : public testing::Test {
protected:
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::vector<std::unique_ptr<TClient>> Clients;
    std::vector<std::unique_ptr<chat::TForm2>> Tools;

    void SetUp() override { Serve(); }
    // The server with the faults of Faults ("classdata:badproof", …).
    void Serve(const QStringList& Faults = {})
    {
        const QString data = devserver::test::SeedDir();
        ASSERT_TRUE(
            Install.AddAccounts(data, {QStringLiteral("stu3300"), QStringLiteral("stu3350")}));
        QStringList extra;
        for (const QString& fault : Faults)
            extra << QStringLiteral("--fault") << fault;
        ASSERT_TRUE(Server.Start(data, Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log")), extra))
            << Server.StartFault().toStdString();
        QDir(Install.Path()).mkpath(QStringLiteral("chat"));
    }
    void TearDown() override
    {
        Tools.clear();
        Clients.clear();
    }
    std::vector<TClient*> pumped() const
    {
        std::vector<TClient*> out;
        for (const auto& c : Clients)
            out.push_back(c.get());
        return out;
    }
    // A main client logged in as Account, and a chat window on its local link with a store
    // of its own.
    chat::TForm2& Start(const QString& Account, const QString& Shown)
    {
        Clients.push_back(std::make_unique<TClient>(Install.Path(), Server.Settings()));
        TClient& client = *Clients.back();
        EXPECT_TRUE(client.Login(Account));
        EXPECT_TRUE(WaitPumping(pumped(), [&] { return client.Form().Hall.SelfInfo.UserId > 0; }))
            << Server.Log().constData();
        chat::TChatMainSetup setup;
        setup.Record = chat::TLaunchRecord::Parse(Account + QStringLiteral("`实验小学`") + Shown);
        setup.Settings = Server.Settings();
        setup.Settings.LocalPort = client.Form().LocalServer.Port();
        setup.StoreFile = Install.File(QStringLiteral("chat/") + Account + QStringLiteral(".db"));
        chat::WriteEmptyChatStore(setup.StoreFile);
        Tools.push_back(std::make_unique<chat::TForm2>(std::move(setup)));
        return *Tools.back();
    }
    bool Loaded(chat::TForm2& Tool, int BoundMs = 20000)
    {
        return WaitPumping(
            pumped(), [&] { return Tool.isLoadOverDate; }, BoundMs);
    }
};

} // namespace e2e
