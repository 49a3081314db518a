#pragma once

// The game server in-process on free ports with a manual clock, and scripted clients of the
// seeded accounts.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "devserver/devServer.h"
#include "devserver/serverContext.h"
#include "gameClient.h"

namespace devserver::game::test {

class TGameServerTest : public ::testing::Test {
protected:
    // The silence limit is off: tests move the clock far.
    explicit TGameServerTest(const QStringList& Settings = {QStringLiteral("game_silence_ms=0")},
                             const QString& DataDir = QString())
        : Server(DataDir, Settings)
    {
    }

    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    // A seeded account logged in; its lists read (they are in Taken) unless Lists is false.
    std::unique_ptr<TGameClient> LogIn(const QString& Name, bool Lists = true)
    {
        QString password;
        Server.Run([&](TDevServer& S) {
            if (const TAccount* a = S.Context().State.FindAccount(Name))
                password = a->Password;
        });
        auto c = std::make_unique<TGameClient>(Server);
        EXPECT_TRUE(c->Login(Name, password, Lists)) << Name.toStdString();
        return c;
    }

    // A control page on the main host: its status and body.
    devserver::test::TScriptedHttpReply Page(const QString& PathAndQuery)
    {
        return devserver::test::HttpGet(QStringLiteral("127.0.0.1"),
                                        Server.Port(QStringLiteral("web")), PathAndQuery);
    }

    // A game started on exact terms by the control page; its id, or 0.
    int32_t StartGame(const QString& Query)
    {
        const auto reply = Page(QStringLiteral("/_dev/start?") + Query);
        return reply.Status == 200
                   ? QJsonDocument::fromJson(reply.Body).object().value("game").toInt()
                   : 0;
    }

    TServerFixture Server;
};

} // namespace devserver::game::test
