// The match centre road: a student logged in to the local platform server opens page 8 from
// the navigation bar; the hall's list fills the centre in its sorted order; registering for
// the free match and registering and cancelling the fee match go through the hall and
// change the gold as the server counts it; the finished match's results and rules are read
// from the web pages; the registered match turns to "进入比赛" as its start comes within 900
// seconds, and entering hands the match client's record to the shell, with the password left
// out of it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "client/match/uMatchListUnit.h"
#include "client/shell/mainWindow.h"
#include "common/common.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/controlCentreFixture.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

// The control centre's fixture: the server on the seed, the client with the match centre as
// the program binds it, every message answered with its first button.
class MatchCentreRoad : public TControlCentreRoad {
protected:
    void TearDown() override
    {
        TControlCentreRoad::TearDown();
        // The match client the centre started, found by its file in this install.
        EXPECT_TRUE(EndProgramsOf(Install.Path(), QStringLiteral("Marvesk")));
    }

    // The row showing match Id, or none.
    TCustomSelfListItem* RowOf(int32_t Id) const
    {
        for (TCustomSelfListItem* row : Centre->GameItems())
            if (const TMatchClass* m = Centre->MatchOf(row); m && m->MatchIndexNumber == Id)
                return row;
        return nullptr;
    }
    void ClickMatch(int32_t Id, int Column)
    {
        TCustomSelfListItem* row = RowOf(Id);
        ASSERT_NE(row, nullptr) << Id;
        Centre->CurGameColumnSelect = Column;
        Centre->HandleMatchClick(row);
    }
    QJsonObject MatchState() const
    {
        return QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/match/state")).second)
            .object();
    }
    // The port of match server Number (from 1).
    int MatchServerPort(int Number) const
    {
        return MatchState()["servers"].toArray()[Number - 1].toObject()["port"].toInt();
    }
    // Whether match server Number shows User joined to Match.
    bool Joined(int Number, const QString& User, int32_t Match) const
    {
        for (const QJsonValue& c :
             MatchState()["servers"].toArray()[Number - 1].toObject()["connections"].toArray())
            if (c["user"].toString() == User && c["joined"].toArray().contains(Match))
                return true;
        return false;
    }
    // Logged in as stu3300 with the match centre open and its list filled.
    void OpenCentre()
    {
        TControlCentreRoad::OpenCentre(QStringLiteral("stu3300"));
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Wait([&] { return Centre->GameItems().size() == 7; }))
            << Server.Log().constData();
    }
};

TEST_F(MatchCentreRoad, AStudentRegistersCancelsReadsResultsAndEntersAMatch)
{
    OpenCentre();
    if (HasFatalFailure())
        return;
    QList<int32_t> order;
    for (TCustomSelfListItem* row : Centre->GameItems())
        order << Centre->MatchOf(row)->MatchIndexNumber;
    // Own school first, the registered among them first, in the order the hall sent them.
    EXPECT_EQ(order, QList<int32_t>({802, 807, 803, 804, 805, 806, 801}));
    EXPECT_EQ(Centre->GoldLine()->text(), QStringLiteral("我的金币: 120"));

    ClickMatch(803, 3);
    ASSERT_TRUE(Wait([&] { return Shown(QStringLiteral("比赛报名成功!!")); }));
    EXPECT_EQ(MessageRecorder()->Texts().first(),
              QStringLiteral("报名参加 [免费练习赛] ,该比赛报名免费，是否继续？"));
    EXPECT_EQ(Centre->GoldLine()->text(), QStringLiteral("我的金币: 120"));

    MessageRecorder()->Clear();
    ClickMatch(804, 3);
    ASSERT_TRUE(Wait([&] { return Shown(QStringLiteral("比赛报名成功!!")); }));
    EXPECT_EQ(Centre->GoldLine()->text(), QStringLiteral("我的金币: 115"));
    MessageRecorder()->Clear();
    ClickMatch(804, 3);
    ASSERT_TRUE(Wait([&] { return Shown(QStringLiteral("比赛取消报名成功!!")); }));
    EXPECT_EQ(MessageRecorder()->Texts().first(),
              QStringLiteral("取消报名不返还报名金币,是否继续?"));
    EXPECT_EQ(Centre->GoldLine()->text(), QStringLiteral("我的金币: 115"));
    const QJsonObject state = Server.State();
    EXPECT_NE(QJsonDocument(state).toJson().indexOf("\"免费练习赛\""), -1);

    ClickMatch(807, 3);
    ASSERT_TRUE(Centre->ResultsPanel()->isVisible());
    ASSERT_EQ(Centre->ResultsGrid()->rowCount(), 2);
    EXPECT_EQ(Centre->ResultsGrid()->item(0, 3)->text(), QStringLiteral("黑中盘胜"));
    // The players by their shown names.
    EXPECT_EQ(Centre->ResultsGrid()->item(0, 1)->text(), QStringLiteral("小明"));
    EXPECT_EQ(Centre->ResultsGrid()->item(0, 2)->text(), QStringLiteral("小丽"));
    ClickMatch(807, 1);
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
    ClickMatch(802, 3);
    const QStringList fields = Form().NowBisaiString.split(u'`');
    ASSERT_GE(fields.size(), 9) << Form().NowBisaiString.toStdString();
    EXPECT_FALSE(fields[0].isEmpty()) << "the match server's address";
    EXPECT_EQ(fields[1].toInt(), MatchServerPort(3)) << "the server that holds the match";
    EXPECT_EQ(fields[2], QStringLiteral("802"));
    EXPECT_EQ(fields[3], QStringLiteral("stu3300"));
    EXPECT_EQ(fields[4], QString()) << "the password stays off the record";
    EXPECT_FALSE(Form().NowBisaiString.contains(QStringLiteral("pass3300")));
}

// "进入比赛" starts the match client with the record of the server that holds the match, and
// the match client joins that match there.
TEST_F(MatchCentreRoad, EnteringAMatchJoinsTheMatchClientToItOnItsServer)
{
    ASSERT_TRUE(Install.AddPrograms({QStringLiteral("Marvesk")}));
    OpenCentre();
    if (HasFatalFailure())
        return;
    const auto link = [&] {
        bool underlined = false;
        return matchcentre::MatchStatusText(*Centre->MatchOf(RowOf(802)), 0, 3300, underlined);
    };
    for (int i = 0; i < 8 && link() != QStringLiteral("进入比赛"); ++i)
        Centre->AdvanceTimers(1000);
    ASSERT_EQ(link(), QStringLiteral("进入比赛"));
    ClickMatch(802, 3);
    EXPECT_TRUE(Wait([&] { return Joined(3, QStringLiteral("stu3300"), 802); }))
        << Server.Log().constData();
    EXPECT_EQ(Server.Log().indexOf("does not hold"), -1) << Server.Log().constData();
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty())
        << MessageRecorder()->Texts().join(u'|').toStdString();
}

} // namespace
