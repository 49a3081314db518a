#pragma once
// The lobby roads' start: the local platform server and two students logged in to it from main
// clients in the test process, each seeing the other in the lobby's user list.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/net/mainhall.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"

namespace e2e {

class TTwoStudentsFixture : public testing::Test {
protected:
    // A seeded student: the account and the user id the server gives it.
    struct TStudent {
        QString Account;
        int32_t Id;
    };

    // Installs both accounts, starts the server with ServerOptions and logs A in as First and
    // B as Second; fails the test at the first step that fails.
    void StartServerAndLogIn(const TStudent& First, const TStudent& Second,
                             const QStringList& ServerOptions = {})
    {
        const QString data = devserver::test::SeedDir();
        ASSERT_TRUE(Install.AddAccounts(data, {First.Account, Second.Account}));
        ASSERT_TRUE(Server.Start(data, Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log")), ServerOptions))
            << Server.StartFault().toStdString();
        A = std::make_unique<TClient>(Install.Path(), Server.Settings());
        B = std::make_unique<TClient>(Install.Path(), Server.Settings());
        ASSERT_TRUE(A->Login(First.Account));
        ASSERT_TRUE(B->Login(Second.Account));
        La = A->Lobby();
        Lb = B->Lobby();
        ASSERT_TRUE(La && Lb);
        ASSERT_TRUE(Wait([&] {
            return La->selfUserId == First.Id && Lb->selfUserId == Second.Id &&
                   La->FindUserById(Second.Id) && Lb->FindUserById(First.Id);
        })) << Server.Log().constData();
    }

    // Pumps the clients there are until Condition holds; false when it never does.
    bool Wait(const std::function<bool()>& Condition)
    {
        std::vector<TClient*> clients;
        for (TClient* c : {A.get(), B.get()}) {
            if (c)
                clients.push_back(c);
        }
        return WaitPumping(clients, Condition);
    }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TClient> A, B;
    TmainhallFrame* La = nullptr;
    TmainhallFrame* Lb = nullptr;
};

} // namespace e2e
