// The match editor road: a teacher logged in to the local platform server opens the control
// centre's set-up editor, makes a new match of three rounds and submits it; the multipart post
// reaches the server, which answers the new match's id and stores its set-up and round starts,
// and the match shows in the school's list. A student's forged set-up posts are refused.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <algorithm>

#include "common/common.h"
#include "e2e/controlCentreFixture.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"

namespace {

using namespace e2e;

class MatchEditorRoad : public TControlCentreRoad {
protected:
    // A multipart post to a page of the set-up editor, as anybody may send it.
    QString Forged(const QString& Page, const QString& Uid, const QString& Mid,
                   const QByteArray& File)
    {
        const TPlatformSettings& s = Server.Settings();
        const THttpReply r = HttpPostMultipart(
            QStringLiteral("http://%1:%2/dudizuzaduz/newbisai/%3")
                .arg(s.MainWebHost)
                .arg(s.WebPort)
                .arg(Page),
            {{QStringLiteral("uid"), Uid}, {QStringLiteral("mid"), Mid}},
            {{QStringLiteral("content"), QStringLiteral("gc.txt"), File,
              QStringLiteral("application/octet-stream")}});
        EXPECT_TRUE(r.Ok) << r.Error.toStdString();
        return AnsiToString(r.Body);
    }
};

TEST_F(MatchEditorRoad, ATeacherCreatesAMatchOfThreeRoundsAndFindsItInHisList)
{
    OpenCentre(QStringLiteral("teacher1"));
    Centre->ProgramFolder = Install.Path() + u'/'; // the in-process client's program folder
    ASSERT_TRUE(Centre->TeacherTabShown());
    ASSERT_TRUE(Wait([&] { return Centre->SchoolItems().size() == 10; }))
        << Server.Log().constData();
    // A new match takes the id after the highest stored.
    int32_t next = 0;
    for (const QJsonValue& g : StoredGames())
        next = std::max(next, g.toObject().value(QStringLiteral("id")).toInt() + 1);

    Centre->NewMatchClicked();
    EXPECT_FALSE(Centre->EditorLayer()->isHidden());
    const matchcentre::TMatchEditor& e = Centre->Editor();
    e.Name->setText(QStringLiteral("三轮测试赛"));
    e.Rounds->setCurrentIndex(2);
    const QDate day = QDate::currentDate().addDays(2);
    e.Date->setDate(day);
    for (int round = 1; round <= 3; ++round) {
        e.Round->setCurrentIndex(round - 1);
        e.Time->setTime(QTime(17 + round, 0));
        Centre->SetRoundTimeClicked();
    }
    MessageRecorder()->Clear();
    Centre->SubmitMatchClicked();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QStringLiteral("创建比赛成功")}))
        << Server.Log().constData();
    const int32_t id = Centre->NowSchoolGAmeId;
    EXPECT_EQ(id, next);
    EXPECT_EQ(e.IdLabel->text(), QStringLiteral("比赛编号：") + QString::number(next));
    EXPECT_TRUE(QFile::exists(Install.File(QStringLiteral("gc.txt"))));
    EXPECT_TRUE(QFile::exists(Install.File(QStringLiteral("sj.txt"))));

    const QJsonObject stored = Stored(id);
    EXPECT_EQ(stored.value(QStringLiteral("name")).toString(), QStringLiteral("三轮测试赛"));
    EXPECT_EQ(stored.value(QStringLiteral("school")).toInt(), 101);
    EXPECT_EQ(stored.value(QStringLiteral("rounds")).toInt(), 3);
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(stored.value(QStringLiteral("start")).toString(), date + QStringLiteral(" 20:00:00"));
    QStringList times;
    for (const QJsonValue& t : stored.value(QStringLiteral("roundTimes")).toArray())
        times << QStringLiteral("%1 %2")
                     .arg(t.toObject().value(QStringLiteral("round")).toInt())
                     .arg(t.toObject().value(QStringLiteral("start")).toString());
    EXPECT_EQ(times, QStringList({"1 " + date + " 18:00:00", "2 " + date + " 19:00:00",
                                  "3 " + date + " 20:00:00"}));

    // Back in the list the new match is there, and its editor loads its round starts again.
    Centre->MyMatchListClicked();
    ASSERT_TRUE(Wait([&] { return Centre->SchoolItems().size() == 11; }));
    const matchcentre::tSchoolGame* made = Centre->SchoolGames().back().get();
    EXPECT_EQ(made->m_id, id);
    EXPECT_EQ(made->m_mc, QStringLiteral("三轮测试赛"));
    EXPECT_EQ(made->lunshu, 3);
    EXPECT_EQ(matchcentre::SchoolMatchStatusText(made->Start(), Centre->Now()),
              QStringLiteral(" [编辑] "));
    const matchcentre::tSchoolGame copy = *made;
    e.Rounds->setCurrentIndex(0); // forget the starts the editor holds
    Centre->LoadMatchIntoEditor(copy);
    ASSERT_EQ(Centre->RoundTimes().size(), 3u);
    EXPECT_EQ(Centre->RoundTimes().front().Start, date + QStringLiteral(" 20:00:00"));
}

TEST_F(MatchEditorRoad, AStudentsForgedSetUpIsRefused)
{
    const QByteArray setup =
        "101`%E4%BC%AA`2030-05-01 19:00:00`900`1200`0`2`1`5`100`x`0`3200`6399`500`250`\r\n";
    EXPECT_EQ(Forged(QStringLiteral("creatematch.php"), QStringLiteral("stu3300"),
                     QStringLiteral("-1"), setup),
              QStringLiteral("fail"));
    EXPECT_EQ(Forged(QStringLiteral("creatematch.php"), QStringLiteral("stu3300"),
                     QStringLiteral("11"), setup),
              QStringLiteral("fail"));
    EXPECT_EQ(Forged(QStringLiteral("setbssj.php"), QStringLiteral("stu3300"), QStringLiteral("11"),
                     "1`2030-05-01 19:00:00`2`2030-05-01 20:00:00`3`2030-05-01 21:00:00`\r\n"),
              QStringLiteral("fail"));
    EXPECT_EQ(StoredGames().size(), 11);
    EXPECT_EQ(Stored(11).value(QStringLiteral("name")).toString(), QStringLiteral("春季校际联赛"));
    EXPECT_EQ(Stored(11).value(QStringLiteral("roundTimes")).toArray().size(), 3);
    EXPECT_TRUE(Server.Log().contains("stu3300 is no teacher"));
}

} // namespace
