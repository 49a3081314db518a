#pragma once
// The roads of the match centre and of the teacher's control centre: the local platform
// server on the seed, a client in process with the match centre as the program binds it, the
// message recorder answering with the first button, helpers to find and click the school's
// matches, and the school matches the server's state holds.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <memory>

#include "client/match/uMatchListUnit.h"
#include "client/shell/mainWindow.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace e2e {

class TControlCentreRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString data = devserver::test::SeedDir();
        ASSERT_TRUE(
            Install.AddAccounts(data, {QStringLiteral("teacher1"), QStringLiteral("stu3300")}));
        ASSERT_TRUE(Server.Start(data, Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        // The binding of the program (apps/radiz/main.cpp).
        Client = std::make_unique<TClient>(
            Install.Path(), Server.Settings(), [](TForm2::TOptions& Options) {
                Options.Pages.MatchCentre = matchcentre::MakeMatchCentreFrame;
            });
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone; // the first button: Yes, OK
    }
    void TearDown() override { MessageRecorder()->Clear(); }

    TForm2& Form() { return Client->Form(); }
    bool Wait(const std::function<bool()>& Condition)
    {
        return WaitPumping({Client.get()}, Condition, 8000);
    }
    // Logs Account in and opens the match centre.
    void OpenCentre(const QString& Account)
    {
        ASSERT_TRUE(Client->Login(Account));
        ASSERT_TRUE(Wait([&] {
            return Form().LoggedIn() && Form().Hall.FMainHallSocket &&
                   Form().Hall.SelfInfo.UserId != 0;
        })) << Server.Log().constData();
        Form().resize(1600, 1000);
        Form().show();
        Form().Image23->OnClick();
        Centre = dynamic_cast<matchcentre::TMatchF*>(Form().MatchCentrePage());
        ASSERT_NE(Centre, nullptr);
        Centre->SetManualTimers();
    }
    matchcentre::tSchoolGame* Game(int32_t Id) const
    {
        for (const auto& g : Centre->SchoolGames())
            if (g->m_id == Id)
                return g.get();
        return nullptr;
    }
    void Click(int32_t Id, int Column)
    {
        for (TCustomSelfListItem* row : Centre->SchoolItems()) {
            if (Centre->SchoolGameOf(row)->m_id == Id) {
                Centre->CurSchoolGameColumnSelect = Column;
                Centre->HandleSchoolMatchClick(row);
                return;
            }
        }
        ADD_FAILURE() << "no row of match " << Id;
    }
    QString Status(int32_t Id) const
    {
        return matchcentre::SchoolMatchStatusText(Game(Id)->Start(), Centre->Now());
    }
    // The school matches of the server's state.
    QJsonArray StoredGames() const
    {
        return Server.State()
            .value(QStringLiteral("schoolmatch"))
            .toObject()
            .value(QStringLiteral("schoolGames"))
            .toArray();
    }
    // The state's entry of a school match: "kj", "deleted", its set-up and round starts.
    QJsonObject Stored(int32_t Id) const
    {
        for (const QJsonValue& g : StoredGames())
            if (g.toObject().value(QStringLiteral("id")).toInt() == Id)
                return g.toObject();
        return {};
    }
    bool Shown(const QString& Text) { return MessageRecorder()->Texts().contains(Text); }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TClient> Client;
    matchcentre::TMatchF* Centre = nullptr;
};

} // namespace e2e
