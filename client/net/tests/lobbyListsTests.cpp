/*
 * Checks what the user and game lists show and what clicks on their rows do. Lists are loaded into
 * an offline lobby; then a filter box, a list button or a mouse handler is used, and the result is
 * read from the rows, the recorded messages and challenges, or the sent bytes. Two tests paint the
 * lists and compare single pixels, since row colours and the challenge picture appear only there.
 * The row handlers work in pairs: a move stores the column under the mouse, and the release acts
 * on the stored column.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "client/net/tests/lobbyTestSupport.h"
#include "common/selfListView.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace lobbytest;

namespace {

// The users of the rows the user list shows, in order.
QList<int32_t> Rows(const TmainhallFrame& Lobby)
{
    // Data() is untyped, so the cast holds only for AllItemList, whose rows carry users. The rows
    // of the game list carry TSingleMatch.
    QList<int32_t> ids;
    for (const TSelfListItem* row : Lobby.AllItemList)
        ids.append(static_cast<const TSingleUser*>(row->Data())->ID);
    return ids;
}

// Returns the colour as 0xAARRGGBB, so it can be compared with hex literals. X and Y count image
// pixels, which match widget coordinates at a device pixel ratio of one.
QRgb At(const QImage& Image, int X, int Y)
{
    return Image.pixel(X, Y);
}

} // namespace

class LobbyLists : public LobbyTest {
protected:
    // The own account at Score, and one user at each of Scores (ids 1, 2, ...; another school).
    void Login(int Score, const QList<int>& Scores, int Role = 0)
    {
        // Building the lobby anew on each call lets a test loop over several own scores.
        MakeOffline();
        // The own id 100 stays distinct as long as fewer than 100 scores are passed, since the
        // others are numbered from 1.
        QList<TUserSpec> users{{100, QStringLiteral("me"), Score, 7, Role}};
        for (int i = 0; i < Scores.size(); ++i)
            users.append({i + 1, QStringLiteral("u%1").arg(i + 1), Scores[i], 3});
        LoadLists(users);
    }
    // The users (other than the own account) the user list shows, by score.
    QList<int> ShownScores() const
    {
        // The own row is left out because it is shown whatever the filter says. The rest keep the
        // order of the rows.
        QList<int> scores;
        for (const TSelfListItem* row : Lobby->AllItemList) {
            const auto* u = static_cast<const TSingleUser*>(row->Data());
            if (u->ID != 100)
                scores.append(u->levelscore);
        }
        return scores;
    }
};

TEST_F(LobbyLists, CloseLevelFilterShowsTheOwnBandAndTheUserHimself)
{
    struct TCase {
        int Own;
        QList<int> Shown;
    };
    // Mostly pairs on both sides of a band's edge, such as 999 and 1000 or 2199 and 2200, so an
    // edge moved by one point changes the result.
    const QList<int> scores = {0, 999, 1000, 2199, 2200, 3199, 3200, 3499, 3500, 3799, 3800};
    // The bands are not the same for all who share scores: 3500 sees 3200 up to 3799, while 3300
    // sees 3500 but no longer 3799. None of these own scores is shown 3800.
    const TCase cases[] = {{1500, {1000, 2199}},
                           {500, {0, 999}},
                           {2500, {2200, 3199}},
                           {3500, {3200, 3499, 3500, 3799}},
                           {3300, {3200, 3499, 3500}}};
    for (const TCase& c : cases) {
        Login(c.Own, scores);
        Lobby->ComboBox18->setCurrentIndex(1);
        EXPECT_EQ(ShownScores(), c.Shown) << c.Own;
        // ShownScores() skips the own row, so its place at the top needs a check of its own.
        EXPECT_EQ(Rows(*Lobby).first(), 100);
    }
}

TEST_F(LobbyLists, RangeFilterRunsBetweenTheBoxesInEitherOrder)
{
    Login(1500, {999, 1000, 2399, 2400, 8000});
    Lobby->ComboBox18->setCurrentIndex(2);
    EXPECT_FALSE(Lobby->jibieLayout->isHidden());
    // Preset for 1500: "25级" to "15级".
    EXPECT_EQ(Lobby->ComboBox19->currentIndex(), 0);
    EXPECT_EQ(Lobby->ComboBox20->currentIndex(), 2);
    EXPECT_EQ(ShownScores(), (QList<int>{999, 1000}));

    // The scores sit right at the edges: 20级 starts at 1000, which drops 999, and 14级 ends at
    // 2399, which drops 2400. Both texts must match entries of the boxes, as setCurrentText on a
    // box that cannot be edited ignores an unknown text.
    Lobby->ComboBox19->setCurrentText(QStringLiteral("20级"));
    Lobby->ComboBox20->setCurrentText(QStringLiteral("14级"));
    EXPECT_EQ(ShownScores(), (QList<int>{1000, 2399}));
    Lobby->ComboBox19->setCurrentText(QStringLiteral("14级"));
    Lobby->ComboBox20->setCurrentText(QStringLiteral("20级"));
    EXPECT_EQ(ShownScores(), (QList<int>{1000, 2399}));
    // The lower end is now 14级, which still holds 2399, and even 8000 falls within the top entry.
    Lobby->ComboBox20->setCurrentText(QStringLiteral("顶阶"));
    EXPECT_EQ(ShownScores(), (QList<int>{2399, 2400, 8000}));

    Lobby->ComboBox18->setCurrentIndex(0);
    EXPECT_TRUE(Lobby->jibieLayout->isHidden());
    EXPECT_EQ(ShownScores().size(), 5);
}

TEST_F(LobbyLists, RangePresetFollowsTheOwnScore)
{
    // Own score, then the expected indexes of the two boxes. 2200 and 3199 are the ends of one
    // band and share the preset 3 to 7, while 2000 still gets 0 to 2. At 6900 both boxes stand on
    // entry 23, so the range shrinks to a single entry.
    const std::tuple<int, int, int> cases[] = {{2000, 0, 2},  {2200, 3, 7},   {3199, 3, 7},
                                               {3350, 6, 10}, {4000, 10, 14}, {6900, 23, 23}};
    for (const auto& [score, from, to] : cases) {
        Login(score, {});
        Lobby->ComboBox18->setCurrentIndex(2);
        EXPECT_EQ(Lobby->ComboBox19->currentIndex(), from) << score;
        EXPECT_EQ(Lobby->ComboBox20->currentIndex(), to) << score;
    }
}

TEST_F(LobbyLists, ListTypesShowClassmatesFriendsOrTeachers)
{
    MakeOffline();
    LoadLists({{100, QStringLiteral("me"), 1500, 7},
               {1, QStringLiteral("mate"), 900, 7},
               {2, QStringLiteral("ownteacher"), 900, 7, 1},
               {3, QStringLiteral("farteacher"), 900, 3, 1},
               {4, QStringLiteral("admin"), 900, 3, 2},
               {5, QStringLiteral("supervisor"), 900, 4, 3},
               {6, QStringLiteral("pal"), 900, 3},
               {8, QStringLiteral("foe"), 900, 3}});
    // Both lists are filled after the users were loaded; the click on Button6 below brings them
    // into effect.
    Lobby->FriendList = {QStringLiteral("pal")};
    Lobby->BlackList = {QStringLiteral("foe")};
    Lobby->Button5->click();
    EXPECT_EQ(Rows(*Lobby), (QList<int32_t>{100, 1, 2}));
    EXPECT_TRUE(Lobby->ComboBox18->isHidden());
    // Red text marks the chosen list button; blue is the colour of one that is not chosen.
    EXPECT_EQ(Lobby->Button5->palette().color(QPalette::ButtonText), QColor(0xFFFF0000));
    EXPECT_EQ(Lobby->Button4->palette().color(QPalette::ButtonText), QColor(0xFF0000FF));
    Lobby->Button6->click();
    // Blocked users appear here as well: foe is in the result only because of BlackList.
    EXPECT_EQ(Rows(*Lobby), (QList<int32_t>{100, 6, 8}));
    Lobby->Button7->click();
    // A teacher counts only at the own school, so user 2 is shown and user 3 is not. Roles 2 and
    // 3, users 4 and 5, are shown although their schools differ.
    EXPECT_EQ(Rows(*Lobby), (QList<int32_t>{100, 2, 4, 5}));
    Lobby->Button4->click();
    EXPECT_EQ(Rows(*Lobby).size(), 8);
    EXPECT_FALSE(Lobby->ComboBox18->isHidden());
    // The count includes the own row.
    EXPECT_EQ(Lobby->Label5->text(), QStringLiteral("当前窗口人数:8"));
}

TEST_F(LobbyLists, ChallengeColumnClicksOpenTheDialogOnlyForUsersWhoTakeChallenges)
{
    MakeOffline();
    TUserSpec shy{2, QStringLiteral("shy"), 900, 3};
    shy.CanDare = false;
    LoadLists({{100, QStringLiteral("me"), 1500, 7}, {1, QStringLiteral("bold"), 900, 3}, shy});
    TSelfListItem* bold = Lobby->AllItemList[1];
    TSelfListItem* shyRow = Lobby->AllItemList[2];
    // A point just inside the right edge falls into the last column, number 7, whatever the width
    // of the row.
    const float challengeX = bold->Width() - 2;

    Lobby->UserRowMouseMove(bold, 1);
    EXPECT_EQ(Lobby->CurUserColumnSelect, 0);
    Lobby->UserRowMouseUp(bold, Qt::LeftButton);
    EXPECT_TRUE(Lobby->Challenged.isEmpty());

    Lobby->UserRowMouseMove(shyRow, challengeX);
    EXPECT_EQ(Lobby->CurUserColumnSelect, 7);
    // The hand cursor says nothing about the user: it also appears over a row whose challenge
    // click has no effect.
    EXPECT_EQ(Lobby->WorkListView->Cursor(), TCursor::crHandPoint);
    Lobby->UserRowMouseUp(shyRow, Qt::LeftButton);
    EXPECT_TRUE(Lobby->Challenged.isEmpty());
    Lobby->UserRowMouseMove(bold, challengeX);
    Lobby->UserRowMouseUp(bold, Qt::LeftButton);
    EXPECT_EQ(Lobby->Challenged, QList<int32_t>{1});
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());

    // Low courage warns and goes on; a closed gate, a game in progress or a parent account
    // stop the click.
    Lobby->selfBrave = 79;
    // The column stored by the last move is still 7, so this release and the ones after it need no
    // new move.
    Lobby->UserRowMouseUp(bold, Qt::LeftButton);
    EXPECT_EQ(Lobby->Challenged.size(), 2);
    EXPECT_EQ(MessageRecorder()->Messages.last().Title, QStringLiteral("警告"));
    MessageRecorder()->Clear();
    Lobby->selfBrave = 100;
    Lobby->ChallengeSendAllowed = false;
    Lobby->UserRowMouseUp(bold, Qt::LeftButton);
    Lobby->ChallengeSendAllowed = true;
    AddRoom(12, 1);
    Lobby->UserRowMouseUp(bold, Qt::LeftButton);
    // The room added above is still being played, yet the parent text is the one expected, so the
    // role is checked before the game.
    Lobby->selfRoleID = 6;
    Lobby->UserRowMouseUp(bold, Qt::LeftButton);
    EXPECT_EQ(
        MessageRecorder()->Texts(),
        (QStringList{QStringLiteral("请不要频繁发出挑战申请！"),
                     QStringLiteral("你有对局还在进行中，请先结束对局，再向其他小朋友发出挑战！"),
                     QStringLiteral("家长帐号,禁止挑战！")}));
    EXPECT_EQ(Lobby->Challenged.size(), 2);

    // The right button opens the user menu with the row's fifteen fields.
    Lobby->UserRowMouseUp(bold, Qt::RightButton);
    EXPECT_EQ(Lobby->Menus, QStringList{QStringLiteral("1;bold;bold;") + RatingToRankText(900) +
                                        QStringLiteral(";900;3;4;0;3;北京;0;0;1;100;0")});
}

TEST_F(LobbyLists, WatchColumnBringsAnOpenRoomToTheFrontOrAsksToWatch)
{
    MakeOffline();
    LoadLists({{100, QStringLiteral("me"), 1500, 7},
               {1, QStringLiteral("a"), 900, 3},
               {2, QStringLiteral("b"), 900, 3}},
              {GameRow(12, 1, 2), GameRow(13, 2, 1)});
    EXPECT_EQ(Lobby->Text5->text(), QStringLiteral("对局列表( 2 对局进行中)"));
    // Game 12 now has an open room and game 13 has none, which is the difference between the two
    // clicks below.
    TRecordingRoom& room = AddRoom(12, 2);
    ForgetSent();
    TSelfListItem* row12 = Lobby->AllGameList[0];
    TSelfListItem* row13 = Lobby->AllGameList[1];
    Lobby->GameRowMouseMove(row12, row12->Width() - 2);
    EXPECT_EQ(Lobby->CurGameColumnSelect, 6);
    Lobby->GameRowMouseUp(row12, Qt::LeftButton);
    EXPECT_EQ(Lobby->TabControl1->currentWidget(), room.TabItem());
    EXPECT_TRUE(Sent().isEmpty());
    Lobby->GameRowMouseMove(row13, row13->Width() - 2);
    Lobby->GameRowMouseUp(row13, Qt::RightButton);
    // Code 1C asks to watch, followed by game 13 as 0D 00. The right button works like the left
    // one in this column.
    EXPECT_EQ(Hex(Sent()), "03 00 1C 0D 00");
    // At x = 5 the mouse is outside the watch column, so the stored column changes and the click
    // asks for nothing.
    Lobby->GameRowMouseMove(row13, 5);
    Lobby->GameRowMouseUp(row13, Qt::LeftButton);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(LobbyLists, RowBackgroundsAndHeadersAreReadFromThePaintedList)
{
    MakeOffline();
    Lobby->show();
    QList<TUserSpec> users{{100, QStringLiteral("me"), 1500, 7}};
    for (int i = 1; i <= 7; ++i)
        users.append({i, QStringLiteral("u%1").arg(i), 100 * i, 3});
    Lobby->FriendList = {QStringLiteral("u3")};
    Lobby->BlackList = {QStringLiteral("u4")};
    LoadLists(users, {GameRow(12, 1, 2), GameRow(13, 3, 4), GameRow(14, 5, 6)});
    // The header takes 30 pixels and each of the eight rows 25, which makes 230. In a lower list
    // the last rows would not be painted and could not be probed.
    ASSERT_GT(Lobby->WorkListView->height(), 30 + 25 * 8);

    // Row i's middle at the list's left edge, where no text or picture is drawn.
    const auto rowY = [](int Row) { return 30 + 25 * Row + 12; };
    // Row 2 lies at 30 + 50 + 12 = 92. The click comes first because the move has to leave the
    // mouse on row 5 for the hover colour.
    synthetic::Click(Lobby->WorkListView, QPointF(60, rowY(2)));
    synthetic::MouseMove(Lobby->WorkListView, QPointF(60, rowY(5)));
    const QImage users_ = Lobby->WorkListView->grab().toImage();
    EXPECT_EQ(At(users_, 3, 5), 0xFFEAEBEDu);
    EXPECT_EQ(At(users_, 3, rowY(0)), 0xFFE3D34Bu); // own
    EXPECT_EQ(At(users_, 3, rowY(1)), 0xFFE6E6E6u); // odd
    // Rows 2 to 5 would be striped like rows 1 and 6, so their colours show that selection,
    // friend, blocked and hover each win over the stripe.
    EXPECT_EQ(At(users_, 3, rowY(2)), 0xFFEFAB28u); // selected
    EXPECT_EQ(At(users_, 3, rowY(3)), 0xFFD999AEu); // friend
    EXPECT_EQ(At(users_, 3, rowY(4)), 0xFFA5A2A4u); // blocked
    EXPECT_EQ(At(users_, 3, rowY(5)), 0xFFF0F8FFu); // under the mouse
    EXPECT_EQ(At(users_, 3, rowY(6)), 0xFFFFFFFFu); // even

    synthetic::Click(Lobby->GameListView, QPointF(3, rowY(2)));
    synthetic::MouseMove(Lobby->GameListView, QPointF(3, rowY(0)));
    const QImage games = Lobby->GameListView->grab().toImage();
    EXPECT_EQ(At(games, 3, 5), 0xFFEAEBEDu);
    EXPECT_EQ(At(games, 3, rowY(0)), 0xFFF0F8FFu);
    EXPECT_EQ(At(games, 3, rowY(1)), 0xFFE6E6E6u);
    EXPECT_EQ(At(games, 3, rowY(2)), 0xFFEFAB28u);

    // A rebuild keeps the selection.
    Lobby->Timer4Timer();
    ASSERT_NE(Lobby->WorkListView->Selected, nullptr);
    // Compared by id and not by row pointer, since a rebuild may put other row objects into the
    // list.
    EXPECT_EQ(static_cast<TSingleUser*>(Lobby->WorkListView->Selected->Data())->ID, 2);
    ASSERT_NE(Lobby->GameListView->Selected, nullptr);
    // The third row holds game 12 although it was loaded first, so a row's place cannot be taken
    // from the load order.
    EXPECT_EQ(static_cast<TSingleMatch*>(Lobby->GameListView->Selected->Data())->id, 12);
}

TEST_F(LobbyLists, ChallengePictureMarksOnlyOtherUsersWhoTakeChallenges)
{
    QDir(Dir.path()).mkpath(QStringLiteral("radiz"));
    QImage red(12, 12, QImage::Format_ARGB32);
    // Plain red is none of the row colours, so a single pixel inside the picture is enough to tell
    // whether it was drawn.
    red.fill(QColor(0xFFFF0000));
    ASSERT_TRUE(red.save(Dir.filePath(QStringLiteral("radiz/tz.png"))));
    // The picture file is written before the lobby is built, so it is there whenever the lobby
    // comes to load it.
    MakeOffline();
    Lobby->show();
    TUserSpec shy{2, QStringLiteral("shy"), 200, 3};
    shy.CanDare = false;
    LoadLists({{100, QStringLiteral("me"), 1500, 7},
               {1, QStringLiteral("bold"), 100, 3},
               shy,
               {3, QStringLiteral("teacher"), 300, 3, 1}});
    const QImage image = Lobby->WorkListView->grab().toImage();
    // 0.975 of the row's width lies in the challenge column at the right end, where the picture is
    // drawn.
    const int x = int(Lobby->AllItemList[0]->Width() * 0.975);
    const auto red_ = [&](int Row) { return At(image, x, 30 + 25 * Row + 12) == 0xFFFF0000u; };
    // Row 0 is the own user and row 2 has CanDare off. Row 3 keeps the same CanDare default as row
    // 1, so it is the teacher role 1 that leaves it without the picture.
    EXPECT_FALSE(red_(0));
    EXPECT_TRUE(red_(1));
    EXPECT_FALSE(red_(2));
    EXPECT_FALSE(red_(3));
}
