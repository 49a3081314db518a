// The pairing road: a teacher logged in to the local platform server opens the seeded
// preset-list match of his school, opens its pairing editor, loads the school's students,
// moves six into the entrants, seats them at random from a fixed source and uploads; the
// server holds the pairing, and the editor opened again loads it back. A student's forged
// upload is refused and changes nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include "e2e/controlCentreFixture.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"

namespace {

using namespace e2e;

class MatchPairingRoad : public TControlCentreRoad {
protected:
    // The match opened in the set-up editor from its row, then its pairing button.
    void OpenPairingOf(int32_t Id)
    {
        Click(Id, 8);
        ASSERT_FALSE(Centre->EditorLayer()->isHidden());
        Centre->PairingButtonClicked();
    }
    void Press(const QString& Caption)
    {
        QPushButton* b = Centre->PairingButton(Caption);
        ASSERT_NE(b, nullptr) << Caption.toStdString();
        b->click();
    }
    // The pairing rounds the server holds for match Id.
    QJsonArray StoredPairings(int32_t Id) const
    {
        return Stored(Id).value(QStringLiteral("pairings")).toArray();
    }
    // The editor's tables as [A, B] account ids, 0 for an empty seat.
    QJsonArray EditorTables() const
    {
        QJsonArray tables;
        for (const auto& t : Centre->Pairing().duizhenList)
            tables.append(QJsonArray{t->AFilled() ? t->blackid : 0, t->BFilled() ? t->whiteid : 0});
        return tables;
    }
};

TEST_F(MatchPairingRoad, ATeacherSeatsSixStudentsAtRandomAndReadsThePairingBack)
{
    OpenCentre(QStringLiteral("teacher1"));
    ASSERT_TRUE(Wait([&] { return Game(18) != nullptr; })) << Server.Log().constData();
    EXPECT_EQ(Game(18)->gametype, 0) << "a preset entrant list";
    EXPECT_TRUE(StoredPairings(18).isEmpty());
    Centre->ProgramFolder = Install.Path() + u'/'; // the in-process client's program folder
    int32_t draws = 0;
    Centre->PairingRandom = [&draws](int32_t Bound) { return (draws++ * 5) % Bound; };

    OpenPairingOf(18);
    EXPECT_EQ(Centre->PairingTitle()->text(), QStringLiteral("[预设名单赛 第1轮] 比赛对阵"));
    Centre->AdvanceTimers(500);
    ASSERT_EQ(Centre->Pairing().allStudentList.size(), 11u) << Server.Log().constData();
    EXPECT_TRUE(Centre->Pairing().duizhenList.empty());

    auto& students = Centre->Pairing().allStudentList;
    Centre->ClickStudentRow(students[1].get(), Qt::NoModifier);
    Centre->ClickStudentRow(students[6].get(), Qt::ShiftModifier);
    EXPECT_EQ(Centre->StudentCount()->text(), QStringLiteral("选中人数：6"));
    Press(QStringLiteral("<<"));
    ASSERT_EQ(Centre->Pairing().cansaiStudentList.size(), 6u);
    for (int i = 0; i < 3; ++i)
        Press(QStringLiteral("新增一台"));
    Press(QStringLiteral("全选"));
    Press(QStringLiteral("随机添加到空位"));
    EXPECT_TRUE(Centre->Pairing().cansaiStudentList.empty());
    EXPECT_EQ(Centre->Pairing().FirstBlankTable(), -1);
    const QJsonArray seated = EditorTables();
    for (const QJsonValue& t : seated)
        EXPECT_TRUE(t[0].toInt() > 0 && t[1].toInt() > 0);

    MessageRecorder()->Clear();
    Press(QStringLiteral("上传对阵"));
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"对阵上传成功!!"}))
        << Server.Log().constData();
    const QJsonArray stored = StoredPairings(18);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][QStringLiteral("round")].toInt(), 1);
    EXPECT_EQ(stored[0][QStringLiteral("tables")].toArray(), seated);
    QFile dz(Install.File(QStringLiteral("dz.txt")));
    ASSERT_TRUE(dz.open(QIODevice::ReadOnly));
    EXPECT_EQ(dz.readAll(),
              StringToAnsi(matchcentre::PairingRecord(Centre->Pairing().duizhenList)) + "\r\n");

    // The editor opened again loads the stored pairing and leaves its players out of the
    // school list.
    Press(QStringLiteral("返回"));
    EXPECT_FALSE(Centre->EditorLayer()->isHidden());
    Centre->PairingButtonClicked();
    EXPECT_TRUE(Centre->Pairing().duizhenList.empty());
    Centre->AdvanceTimers(500);
    EXPECT_EQ(EditorTables(), seated);
    EXPECT_EQ(Centre->Pairing().allStudentList.size(), 5u);
    EXPECT_EQ(Centre->StudentHead()->text(), QStringLiteral("学校学生(5人)"));

    // A student's forged upload, for his own school and the same match, is refused.
    const TPlatformSettings& s = Server.Settings();
    const THttpReply forged = HttpPostMultipart(
        s.WebUrl(s.MainWebHost, QStringLiteral("/dudizuzaduz/newbisai/setbsdz.php")),
        {{"uid", "stu3300"}, {"mid", "18"}, {"sid", "101"}, {"mlc", "1"}},
        {{"content", "dz.txt", "1001`1002`\r\n", "text/plain"}}, 2000, 5000);
    ASSERT_TRUE(forged.Ok) << forged.Error.toStdString();
    EXPECT_EQ(AnsiToString(forged.Body), QStringLiteral("fail"));
    EXPECT_EQ(StoredPairings(18)[0][QStringLiteral("tables")].toArray(), seated);
}

} // namespace
