#pragma once
// The beginning of the homework page's roads: the local server on the seed data, and a main
// form of the client in this process whose homework page is the learning page; every message
// box recorded.

#include <QPointF>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "client/learn/zuoyeF.h"
#include "client/net/mainhall.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "platform/ui/messageBox.h"

namespace e2e {

class THomeworkRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
    }
    void TearDown() override
    {
        Client.reset();
        MessageRecorder()->Clear();
    }
    bool Wait(const std::function<bool()>& Condition)
    {
        std::vector<TClient*> clients;
        if (Client)
            clients.push_back(Client.get());
        return WaitPumping(clients, Condition);
    }
    // A click at the 1-based point of Board.
    static void Play(go::forzuoye::TvgWQBoard* Board, int Column, int Row)
    {
        const QPointF c = Board->Geometry().Centre(Column, Row);
        Board->MouseMove(0, float(c.x()), float(c.y()));
        Board->IndicatorClick();
    }
    // Logs the seeded student User in, opens the homework page by the lobby's homework word
    // and waits until Ready holds of the page; the page, or null (a failure is recorded).
    learn::TzuoyeFrame* OpenHomeworkPage(const QString& User,
                                         const std::function<bool(learn::TzuoyeFrame&)>& Ready)
    {
        if (!Install.AddAccounts(devserver::test::SeedDir(), {User})) {
            ADD_FAILURE() << "no account " << User.toStdString();
            return nullptr;
        }
        Client = std::make_unique<TClient>(
            Install.Path(), Server.Settings(), [](TForm2::TOptions& Options) {
                Options.Pages.Homework = [S = Options.Settings](QWidget* Parent) {
                    return learn::MakeZuoyeFrame(Parent, S);
                };
            });
        if (!Client->Login(User)) {
            ADD_FAILURE() << "no login of " << User.toStdString();
            return nullptr;
        }
        if (!Wait([&] { return Client->Lobby() != nullptr; })) {
            ADD_FAILURE() << "no lobby: " << Server.Log().constData();
            return nullptr;
        }
        Client->Lobby()->CheckZuoye();
        learn::TzuoyeFrame* page = nullptr;
        if (!Wait([&] {
                page = dynamic_cast<learn::TzuoyeFrame*>(Client->Form().HomeworkPage());
                return page && Ready(*page);
            })) {
            ADD_FAILURE() << "no homework page: " << Server.Log().constData();
            return nullptr;
        }
        return page;
    }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TClient> Client;
};

} // namespace e2e
