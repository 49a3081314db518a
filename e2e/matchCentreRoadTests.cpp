// The match centre road: a student logged in to the local platform server opens page 8 from
// the navigation bar; the hall's list fills the centre in its sorted order; registering for
// the free match and registering and cancelling the fee match go through the hall and
// change the gold as the server counts it; the finished match's results and rules are read
// from the web pages; the registered match turns to "进入比赛" as its start comes within 900
// seconds, and entering hands the match client's record to the shell, with the password left
// out of it.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "client/match/uMatchListUnit.h"
#include "client/shell/mainWindow.h"
#include "common/common.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

class MatchCentreRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString data = devserver::test::SeedDir();
        ASSERT_TRUE(Install.AddAccounts(data, {QStringLiteral("stu3300")}));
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
    // The row showing match Id, or none.
    TCustomSelfListItem* RowOf(int32_t Id) const
    {
        for (TCustomSelfListItem* row : Centre->GameItems())
            if (const TMatchClass* m = Centre->MatchOf(row); m && m->MatchIndexNumber == Id)
                return row;
        return nullptr;
    }
    void Click(int32_t Id, int Column)
    {
        TCustomSelfListItem* row = RowOf(Id);
        ASSERT_NE(row, nullptr) << Id;
        Centre->CurGameColumnSelect = Column;
        Centre->HandleMatchClick(row);
    }
    bool Shown(const QString& Text) { return MessageRecorder()->Texts().contains(Text); }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TClient> Client;
    matchcentre::TMatchF* Centre = nullptr;
};

TEST_F(MatchCentreRoad, AStudentRegistersCancelsReadsResultsAndEntersAMatch)
{
    ASSERT_TRUE(Client->Login(QStringLiteral("stu3300")));
    ASSERT_TRUE(Wait([&] {
        return Form().LoggedIn() && Form().Hall.FMainHallSocket && Form().Hall.SelfInfo.UserId != 0;
    })) << Server.Log().constData();
    Form().resize(1600, 1000);
    Form().show();
    Form().Image23->OnClick();
    Centre = dynamic_cast<matchcentre::TMatchF*>(Form().MatchCentrePage());
    ASSERT_NE(Centre, nullptr);
    Centre->SetManualTimers();
    ASSERT_TRUE(Wait([&] { return Centre->GameItems().size() == 7; })) << Server.Log().constData();
    QList<int32_t> order;
    for (TCustomSelfListItem* row : Centre->GameItems())
        order << Centre->MatchOf(row)->MatchIndexNumber;
    // Own school first, the registered among them first, in the order the hall sent them.
    EXPECT_EQ(order, QList<int32_t>({802, 807, 803, 804, 805, 806, 801}));
    EXPECT_EQ(Centre->GoldLine()->text(), QStringLiteral("我的金币: 120"));

    Click(803, 3);
    ASSERT_TRUE(Wait([&] { return Shown(QStringLiteral("比赛报名成功!!")); }));
    EXPECT_EQ(MessageRecorder()->Texts().first(),
              QStringLiteral("报名参加 [免费练习赛] ,该比赛报名免费，是否继续？"));
    EXPECT_EQ(Centre->GoldLine()->text(), QStringLiteral("我的金币: 120"));

    MessageRecorder()->Clear();
    Click(804, 3);
    ASSERT_TRUE(Wait([&] { return Shown(QStringLiteral("比赛报名成功!!")); }));
    EXPECT_EQ(Centre->GoldLine()->text(), QStringLiteral("我的金币: 115"));
    MessageRecorder()->Clear();
    Click(804, 3);
    ASSERT_TRUE(Wait([&] { return Shown(QStringLiteral("比赛取消报名成功!!")); }));
    EXPECT_EQ(MessageRecorder()->Texts().first(),
              QStringLiteral("取消报名不返还报名金币,是否继续?"));
    EXPECT_EQ(Centre->GoldLine()->text(), QStringLiteral("我的金币: 115"));
    const QJsonObject state = Server.State();
    EXPECT_NE(QJsonDocument(state).toJson().indexOf("\"免费练习赛\""), -1);

    Click(807, 3);
    ASSERT_TRUE(Centre->ResultsPanel()->isVisible());
    ASSERT_EQ(Centre->ResultsGrid()->rowCount(), 2);
    EXPECT_EQ(Centre->ResultsGrid()->item(0, 3)->text(), QStringLiteral("黑中盘胜"));
    Click(807, 1);
    EXPECT_TRUE(Centre->RulesPanel()->isVisible());
    EXPECT_EQ(Centre->RulesMemo()->toPlainText(), QStringLiteral("秋季联赛共两轮。"));

    // The registered match: its start comes within 900 s a few ticks on.
    const auto link = [&] {
        bool underlined = false;
        return matchcentre::MatchStatusText(*Centre->MatchOf(RowOf(802)), 0, 3300, underlined);
    };
    EXPECT_EQ(link(), QStringLiteral("取消报名"));
    for (int i = 0; i < 8 && link() != QStringLiteral("进入比赛"); ++i)
        Centre->AdvanceTimers(1000);
    EXPECT_EQ(link(), QStringLiteral("进入比赛"));
    MessageRecorder()->Clear();
    MessageRecorder()->DefaultAnswer = mrNo; // the repair of the match client is declined
    Click(802, 3);
    const QStringList fields = Form().NowBisaiString.split(u'`');
    ASSERT_GE(fields.size(), 9) << Form().NowBisaiString.toStdString();
    EXPECT_FALSE(fields[0].isEmpty()) << "the match server's address";
    EXPECT_EQ(fields[1], QStringLiteral("8010"));
    EXPECT_EQ(fields[2], QStringLiteral("802"));
    EXPECT_EQ(fields[3], QStringLiteral("stu3300"));
    EXPECT_EQ(fields[4], QString()) << "the password stays off the record";
    EXPECT_FALSE(Form().NowBisaiString.contains(QStringLiteral("pass3300")));
}

} // namespace
