/*
 * Checks the observer rows, the chat lines and the search record of the lobby. The controls are
 * tested without a window being shown: a test sets their fields, lets them draw, and reads pixels
 * from their buffer or sends them a made-up mouse event. Observer rows take their role icons from
 * the program folder, which the fixture points at a temporary one.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/myUtilsItems.h"
#include "common/tests/listTestUtils.h"
#include "platform/rtl/paths.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {
// The folder and its icon must be ready before a row is made, because a new row already holds the
// icon path. Only role 7 has a picture, a green square of 10 pixels. The destructor resets the
// program folder so that later tests do not use a deleted one.
class ObserverRow : public ::testing::Test {
protected:
    ObserverRow()
    {
        SetProgramFolder(folder.path());
        QDir(folder.path()).mkpath(QStringLiteral("radiz"));
        QImage icon(10, 10, QImage::Format_RGB32);
        icon.fill(Qt::green);
        icon.save(folder.filePath(QStringLiteral("radiz/sf7.bmp")), "BMP");
    }
    ~ObserverRow() override { SetProgramFolder(QString()); }

    QTemporaryDir folder;
};

TEST_F(ObserverRow, TheBackgroundAlternatesAndShowsTheSelection)
{
    struct Case {
        int32_t Index;
        bool Selected;
        QColor Background;
    };
    // Even rows are grey and odd ones white; the selection colour replaces both.
    const Case cases[] = {
        {0, false, QColor(0xF5, 0xF5, 0xF5)},
        {1, false, QColor(Qt::white)},
        {0, true, QColor(0xA6, 0xA4, 0xFF)},
        {3, true, QColor(0xA6, 0xA4, 0xFF)},
    };
    for (const Case& c : cases) {
        Tobserver row;
        row.resize(100, 30);
        row.theIndex = c.Index;
        // The index is a plain field, so the row is asked to draw again after it was set.
        row.refreshDraw();
        row.SetSelected(c.Selected);
        EXPECT_EQ(row.Buffer().pixelColor(50, 15), c.Background) << c.Index << c.Selected;
    }
}

TEST_F(ObserverRow, SetInfoCutsTheFieldsAndLoadsTheRoleIcon)
{
    Tobserver row;
    EXPECT_EQ(row.filepath, folder.path() + QStringLiteral("/radiz/"));
    row.resize(100, 30);
    // The fields are id, name, rank and role number, split at backquotes.
    row.SetInfo(QStringLiteral("u1`小明`3段`7"));
    EXPECT_EQ(row.Userid, "u1");
    EXPECT_EQ(row.UserName, "小明");
    EXPECT_EQ(row.rank, "3段");
    EXPECT_EQ(row.roleid, 7);
    const QImage& shot = row.Buffer();
    // A square of 20, the icon column's width, centred in the first 20 pixels.
    EXPECT_EQ(shot.pixelColor(1, 6), QColor(Qt::green));
    // The icon is scaled from 10 to 20 pixels. In a row 30 high it covers y 5 to 24, so y 3 and 27
    // below still show the background.
    EXPECT_EQ(shot.pixelColor(18, 24), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(10, 3), QColor(0xF5, 0xF5, 0xF5));
    EXPECT_EQ(shot.pixelColor(10, 27), QColor(0xF5, 0xF5, 0xF5));
    EXPECT_EQ(listtest::Snapshot(row).pixelColor(10, 15), QColor(Qt::green));

    row.SetInfo(QStringLiteral("u2`小红`1级`管理员"));
    EXPECT_EQ(row.UserName, "小红");
    EXPECT_EQ(row.rank, "1级");
    EXPECT_EQ(row.roleid, 7) << "a role that is no number keeps the old one";
    EXPECT_EQ(row.Buffer().pixelColor(10, 15), QColor(Qt::green));
    EXPECT_FALSE(row.HitTest());
}

TEST_F(ObserverRow, WithoutAnIconFileTheRowShowsNoIcon)
{
    Tobserver row;
    row.resize(100, 30);
    row.SetInfo(QStringLiteral("u1`名字`2级`9"));
    // The role number is taken even though there is no sf9.bmp to show for it.
    EXPECT_EQ(row.roleid, 9);
    EXPECT_EQ(row.Buffer().pixelColor(10, 15), QColor(0xF5, 0xF5, 0xF5));
}

TEST(ChatLine, ALinkSendsItsCommandWhenClicked)
{
    struct Case {
        int32_t Type;
        const char* GameInfo;
        const char* Command; // empty: takes no clicks
    };
    // Type 1 trims the user id. Type 2 rebuilds its text with the number as read and adds a
    // closing backquote, so "x" becomes 0. Type 3 passes the text on unchanged, and type 0 is
    // plain text that sends nothing.
    const Case cases[] = {
        {1, " u9 ", "chat u9"},
        {2, "B`W`88", "highgame B`W`88`"},
        {3, "黑方`白方`5`", "askteacher 黑方`白方`5`"},
        {2, "B`W`x", "highgame B`W`0`"}, // a game number that does not read stays 0
        {0, "B`W`88", ""},
    };
    for (const Case& c : cases) {
        TChatInfo line;
        line.resize(200, 40);
        QStringList sent;
        line.onSendOut = [&](QString& Msg) { sent << Msg; };
        line.InfoType = c.Type;
        line.SetGameInfo(QString::fromUtf8(c.GameInfo));
        line.SetInfo(QStringLiteral("请点击这里"), Qt::blue);
        synthetic::MouseUp(&line, {10, 10});
        const QString command = QString::fromUtf8(c.Command);
        EXPECT_EQ(sent, command.isEmpty() ? QStringList() : QStringList({command}))
            << "type " << c.Type;
        EXPECT_EQ(line.HitTest(), !command.isEmpty());
        EXPECT_EQ(line.Cursor(), command.isEmpty() ? TCursor::crDefault : TCursor::crHandPoint);
    }
}

TEST(ChatLine, AnEmptyLineIsDrawnBlankAndNeverClickable)
{
    TChatInfo line;
    line.resize(200, 40);
    QStringList sent;
    line.onSendOut = [&](QString& Msg) { sent << Msg; };
    // The same link data sends a command in the test above, so the empty text alone makes the
    // difference here.
    line.InfoType = 2;
    line.SetGameInfo(QStringLiteral("B`W`88"));
    line.SetInfo(QString(), Qt::red);
    synthetic::MouseUp(&line, {10, 10});
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(line.HitTest());
    const QImage& shot = line.Buffer();
    // A grid of sample points is enough to find stray drawing.
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ(shot.pixelColor(x, y), QColor(Qt::white));
}

TEST(ChatLine, TheTextIsDrawnInTheLinesColour)
{
    TChatInfo line;
    line.resize(200, 40);
    line.SetInfo(QStringLiteral("你好"), QColor(0xFF, 0, 0));
    const QImage& shot = line.Buffer();
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            red += shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 60;
    EXPECT_GT(red, 10);
}

TEST(SearchRecord, StartsWithTheLobbysDefaults)
{
    const Tsearch found;
    EXPECT_TRUE(found.userid.isEmpty());
    EXPECT_EQ(found.schoolid, 23);
    EXPECT_EQ(found.score, 0);
    EXPECT_EQ(found.status, -2);
}
} // namespace
