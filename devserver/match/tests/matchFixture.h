#pragma once

// The match servers in-process on free ports with a manual clock, and scripted clients of
// the seeded accounts.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "devserver/devServer.h"
#include "devserver/match/matchHall.h"
#include "devserver/match/matchServer.h"
#include "devserver/serverContext.h"
#include "matchClient.h"

namespace devserver::match::test {

// The seed folder, copied, with the first match starting at once unless Starting is set.
inline std::unique_ptr<devserver::test::TDataDir> MatchData(bool Starting = false)
{
    auto dir = std::make_unique<devserver::test::TDataDir>();
    QFile f(dir->Path() + QStringLiteral("/matches.json"));
    if (!Starting && f.open(QIODevice::ReadOnly)) {
        QByteArray text = f.readAll();
        f.close();
        text.replace("\"startsAt\": 30", "\"startsAt\": \"now\"");
        dir->Write(QStringLiteral("matches.json"), text);
    }
    return dir;
}

class TMatchServerTest : public ::testing::Test {
protected:
    explicit TMatchServerTest(const QStringList& Settings = {}, bool Starting = false)
        : Data(MatchData(Starting)), Server(Data->Path(), Settings)
    {
    }

    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    QString Password(const QString& Name)
    {
        QString password;
        Server.Run([&](TDevServer& S) {
            if (const TAccount* a = S.Context().State.FindAccount(Name))
                password = a->Password;
        });
        return password;
    }
    int32_t Id(const QString& Name)
    {
        int32_t id = 0;
        Server.Run([&](TDevServer& S) {
            if (const TAccount* a = S.Context().State.FindAccount(Name))
                id = a->Id;
        });
        return id;
    }

    // A seeded account logged in to a match server, its match list read.
    std::unique_ptr<TMatchClient> LogIn(const QString& Name, int ServerNumber = 1)
    {
        auto c = std::make_unique<TMatchClient>(Server);
        EXPECT_TRUE(c->Connect(ServerNumber)) << Name.toStdString();
        EXPECT_TRUE(c->Login(Name, Password(Name))) << Name.toStdString();
        return c;
    }
    // Logged in and joined to a match; what the join sent is read.
    std::unique_ptr<TMatchClient> Joined(const QString& Name, int32_t Match, int ServerNumber = 1)
    {
        auto c = LogIn(Name, ServerNumber);
        c->Join(Match);
        return c;
    }

    devserver::test::TScriptedHttpReply Page(const QString& PathAndQuery)
    {
        return devserver::test::HttpGet(QStringLiteral("127.0.0.1"),
                                        Server.Port(QStringLiteral("web")), PathAndQuery);
    }
    // A game started by the control page; its id, or 0.
    int32_t StartGame(const QString& Query)
    {
        const auto reply = Page(QStringLiteral("/_dev/match/start?") + Query);
        EXPECT_EQ(reply.Status, 200) << reply.Body.toStdString();
        return reply.Status == 200
                   ? QJsonDocument::fromJson(reply.Body).object().value("game").toInt()
                   : 0;
    }
    QJsonObject State()
    {
        return QJsonDocument::fromJson(Page(QStringLiteral("/_dev/match/state")).Body).object();
    }

    std::unique_ptr<devserver::test::TDataDir> Data;
    TServerFixture Server;
};

} // namespace devserver::match::test
