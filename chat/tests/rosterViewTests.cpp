// The roster view: the strength groups at their edges, the tree built from the member store,
// the rows by pixel, the search, the online notices that move a member inside its group, and
// the clicks and the member menu.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "chat/chatState.h"
#include "chat/tests/rosterSupport.h"
#include "chat/userlist.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace rosterview_test {

using namespace chat;

const QRgb White = qRgb(255, 255, 255);
// The picture files get one flat colour each, so a single pixel tells which file was drawn at that
// place. The arrows differ only in blue: 0 for the expanded picture, 255 for the collapsed one.
const QRgb HeadBlue = qRgb(0, 0, 255);
const QRgb IconGreen = qRgb(0, 200, 0);
const QRgb OpenArrow = qRgb(255, 0, 0);
const QRgb ClosedArrow = qRgb(255, 0, 255);
// Band, Hover and Badge do not come from the picture files: the rows paint them in code. A change
// to those colours there needs the same change here.
const QRgb Band = qRgb(0xF0, 0xF0, 0xF0);
const QRgb Hover = qRgb(0xF0, 0xF8, 0xFF);
const QRgb Badge = qRgb(0xCE, 0x60, 0x12);

// ASSERT_TRUE needs a function that returns void, and it leaves only this helper. After a failed
// save the calling test runs on and fails again at its pixel checks.
void WritePicture(const QString& Path, QRgb Colour)
{
    // QImage::save does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QImage picture(30, 30, QImage::Format_ARGB32);
    picture.fill(Colour);
    ASSERT_TRUE(picture.save(Path));
}

// Colour c drawn at opacity a over white.
QRgb OverWhite(QRgb C, double A)
{
    // Adding 0.5 before the cut to int rounds to the nearest value. HeadBlue at 0.6 gives 0 × 0.6
    // + 255 × 0.4 = 102 for red and green and 255 for blue.
    auto mix = [A](int V) { return int(V * A + 255 * (1 - A) + 0.5); };
    return qRgb(mix(qRed(C)), mix(qGreen(C)), mix(qBlue(C)));
}

// Blending in the painter may round differently from OverWhite, so each channel may be off by up
// to 3. Pixels drawn at full strength are mostly compared exactly instead.
bool Near(QRgb A, QRgb B)
{
    return std::abs(qRed(A) - qRed(B)) <= 3 && std::abs(qGreen(A) - qGreen(B)) <= 3 &&
           std::abs(qBlue(A) - qBlue(B)) <= 3;
}

// A panel 300 × 600 (the lists 293 wide) over a school whose own user is 7.
class RosterView : public ::testing::Test {
protected:
    RosterView()
    {
        // Pictures() writes below this same temporary directory, so the folder has to be set for
        // the panel to find those files.
        SetProgramFolder(dir.path());
        state.SelfUser = std::make_unique<TSelfUserObj>();
        state.SelfUser->Fid = 7;
        state.SelfUser->FSchoolId = 900;
        state.SelfUser->RoleId = 1;
        state.SelfUser->FName = QStringLiteral("我自己");
        panel =
            std::make_unique<TUserListPanel>(state, nullptr, TClassDataConfig{}, nullptr, false);
        panel->resize(300, 600);
        panel->WorkListView->CollapseTrace() = TTraceFile(QString());
        // The hooks write to one shared list, so a test can check the order of the calls as well
        // as their arguments.
        panel->Hooks.ShowAnnouncementList = [this] { calls << "announcements"; };
        panel->Hooks.ShowRightLayout = [this](TSelfUserObj& M) {
            calls << "detail " + QString::number(M.Fid);
        };
        panel->Hooks.OpenHistoryGameExe = [this](const QString& A, const QString& B,
                                                 const QString& C, const QString& D,
                                                 const QString& E, const QString& F) {
            calls << QStringList{"history", A, B, C, D, E, F}.join(u'|');
        };
        // Taking over the popup keeps a real menu from opening and waiting for input. Just the
        // address is kept, and the click test uses it after the click has returned, so the panel
        // must keep the menu alive until then.
        panel->PopupMenu = [this](QMenu& Menu) {
            calls << "menu";
            menu = &Menu;
        };
    }
    // This body runs before the members are destroyed, so the program folder no longer names the
    // temporary directory when dir removes it.
    ~RosterView() override { SetProgramFolder(QString()); }

    // Puts a member into the store and nothing more: the tree gets its row with the next
    // "onlineUser". The rank text is derived from the rating, so the two agree. The head id "5" is
    // the name of the picture that RosterPaint writes. The returned reference lets a test change
    // the stored member later.
    TSelfUserObj& Add(int32_t Id, const QString& Name, int16_t Score, uint8_t Online,
                      uint8_t Role = 0)
    {
        auto m = std::make_unique<TSelfUserObj>();
        m->Fid = Id;
        m->fUsername = "u" + QString::number(Id);
        m->FName = Name;
        m->FScore = Score;
        m->fLevel = RankTextOfRating(Score);
        m->isOnLine = Online;
        m->RoleId = Role;
        m->FType = 1;
        m->FHeadid = "5";
        return state.SchoolUserList.Add(QString::number(Id), std::move(m));
    }
    // Each group as "counts: member ids" in row order.
    QStringList Tree() const
    {
        // The counts come from the group's own record and the ids from its child rows, so a count
        // that drifts away from the rows shows up. "2/3: 11 18 10" means two online of three
        // members, followed by their ids from top to bottom. The seven group rows must exist, as
        // they are used without a check.
        QStringList out;
        for (uint8_t g = 1; g <= 7; ++g) {
            const tree::TSelfListItem* row =
                panel->LevelItemList.value("note" + QString::number(g));
            const auto* record = static_cast<const TSelfUserObj*>(row->Data());
            QString line = QStringLiteral("%1/%2:")
                               .arg(record->ChildrenOnlieCount)
                               .arg(record->ChildrenTotalCount);
            for (int32_t i = 0; i < row->ChildrenCount(); ++i)
                line += u' ' + QString::number(
                                   static_cast<const TSelfUserObj*>(row->Child(i)->Data())->Fid);
            out << line;
        }
        return out;
    }
    // Format_RGB32 reads back with full alpha, so a pixel can be compared directly with a qRgb
    // value.
    QImage Shot(QWidget* W) { return W->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Acts out one notice: the member's state is set first, then the panel gets the text, for
    // example "onLineNotify`13`1" for member 13 coming online. The fields are separated by
    // backquotes.
    void Notice(TSelfUserObj& M, uint8_t Online)
    {
        M.isOnLine = Online;
        panel->CheckMsgFromSocket(QStringLiteral("onLineNotify`%1`%2").arg(M.Fid).arg(Online));
    }

    // Members are destroyed in reverse order. The panel works on state and therefore must stay
    // declared after it; dir comes first and so outlives both.
    QTemporaryDir dir;
    TChatState state;
    std::unique_ptr<TUserListPanel> panel;
    QStringList calls;
    QMenu* menu = nullptr;
};

TEST_F(RosterView, MembersFallIntoTheBandsOfTheirRatingAndTeachersIntoTheirOwnGroup)
{
    struct TCase {
        uint8_t Role;
        int16_t Score;
        uint8_t Group;
    };
    // The ratings sit on both sides of each limit, such as 1199 in group 1 and 1200 in group 2.
    // Negative ratings stay in group 1, and 8600 opens no further group: everything from 5000 up
    // to the largest int16_t is group 6. Role 1 goes to group 7 whatever the rating.
    const TCase cases[] = {
        {0, -10, 1},  {0, 0, 1},    {0, 1199, 1},  {0, 1200, 2}, {0, 2199, 2}, {0, 2200, 3},
        {0, 3199, 3}, {0, 3200, 4}, {0, 4199, 4},  {0, 4200, 5}, {0, 4999, 5}, {0, 5000, 6},
        {0, 8599, 6}, {0, 8600, 6}, {0, 32767, 6}, {1, 0, 7},    {1, 4500, 7}, {1, 8600, 7},
    };
    for (const TCase& c : cases) {
        TSelfUserObj m;
        m.RoleId = c.Role;
        m.FScore = c.Score;
        EXPECT_EQ(TUserListPanel::GroupOfMember(m), c.Group) << c.Role << " " << c.Score;
    }
}

TEST_F(RosterView, TheTreeHoldsSevenGroupsOfMembersOnlineFirstWithoutTheOwnUser)
{
    // Before the first "onlineUser" only the seven group rows exist.
    EXPECT_EQ(panel->WorkListView->Count(), 7);
    // QStringList(7, "0/0:") is seven copies of the same text, one for each group.
    EXPECT_EQ(Tree(), QStringList(7, "0/0:"));
    Add(7, QStringLiteral("我自己"), 3000, 1); // the own user
    Add(10, "a", 1000, 0);
    Add(11, "b", 1100, 1);
    Add(12, "c", 4999, 1);
    Add(13, "d", 5000, 0);
    Add(14, "e", 8600, 1);
    Add(15, "admin", 2000, 1, 2); // a role the tree leaves out
    Add(16, QStringLiteral("王老师"), 1500, 0, 1);
    Add(17, QStringLiteral("李老师"), 6000, 1, 1);
    Add(18, "f", 1199, 1);
    panel->CheckMsgFromSocket("onlineUser");
    // In group 1, 10 was added first but is offline, so it comes after 11 and 18, which keep their
    // order. In group 6 the online 14 passes 13 for the same reason.
    EXPECT_EQ(Tree(), (QStringList{"2/3: 11 18 10", "0/0:", "0/0:", "0/0:", "1/1: 12", "1/2: 14 13",
                                   "1/2: 17 16"}));
    EXPECT_EQ(calls, QStringList{"announcements"});
    // Ten members were added; the own user 7 and member 15 with role 2 get no row, which leaves 8.
    // The list's keys are the ids as text.
    EXPECT_EQ(panel->AllItemList.size(), 8);
    EXPECT_FALSE(panel->AllItemList.contains("7"));
    EXPECT_FALSE(panel->AllItemList.contains("15"));
    EXPECT_EQ(panel->AllItemList.value("11")->Height(), 60);
    EXPECT_EQ(panel->AllItemList.value("11")->Width(), 300);
    EXPECT_EQ(panel->LevelItemList.value("note1")->Width(), 280);
    EXPECT_EQ(panel->LevelItemList.value("note1")->Height(), 30);
    // A rebuild starts again from the store: counts are not added twice.
    panel->CheckMsgFromSocket("onlineUser");
    EXPECT_EQ(Tree()[0], "2/3: 11 18 10");
    // Seven group rows and eight member rows. A rebuild that kept the old rows would give more.
    EXPECT_EQ(panel->WorkListView->Count(), 15);
}

// A notice moves the row and changes the group's online count by one. The count follows the
// notices: when 10, already online, is reported online again, it goes from 2 to 3. The new place
// is looked up without the member itself, so 10 then lands behind 11.
TEST_F(RosterView, OnlineNoticesMoveAMemberRightBehindTheLastOtherOnlineMember)
{
    struct TCase {
        const char* What;
        int32_t Id;
        uint8_t Online;
        const char* Group1;
    };
    // Group 1 starts as 10 and 11 online, 12 and 13 offline.
    const TCase cases[] = {
        {"coming online", 13, 1, "3/4: 10 11 13 12"},
        {"going offline from the top", 10, 0, "1/4: 11 10 12 13"},
        {"offline among the offline", 13, 0, "1/4: 10 11 13 12"},
        {"online again at the top", 10, 1, "3/4: 11 10 12 13"},
        {"the own user", 7, 1, "2/4: 10 11 12 13"},
        {"a role without a row", 15, 1, "2/4: 10 11 12 13"},
    };
    for (const TCase& c : cases) {
        // Every case starts from a fresh store and a rebuilt tree, because the notice before it
        // changed both the order and the counts.
        state.SchoolUserList.Clear();
        Add(7, "me", 100, 0);
        Add(10, "a", 100, 1);
        Add(11, "b", 200, 1);
        Add(12, "c", 300, 0);
        Add(13, "d", 400, 0);
        Add(15, "x", 100, 0, 3);
        panel->CheckMsgFromSocket("onlineUser");
        Notice(*FindSchoolMember(state, c.Id), c.Online);
        EXPECT_EQ(Tree()[0], c.Group1) << c.What;
    }
    // The online count never goes below 0.
    state.SchoolUserList.Clear();
    Add(20, "z", 3500, 0);
    panel->CheckMsgFromSocket("onlineUser");
    Notice(*FindSchoolMember(state, 20), 0);
    // A rating of 3500 belongs to group 4, which is index 3 in the list.
    EXPECT_EQ(Tree()[3], "0/1: 20");
}

// The search matches part of a name and minds upper and lower case: "ab" finds 15 but not "小明Ab",
// and "AB" finds nobody. It reads the store and not the tree, so it also finds the own user and
// member 15, who have no tree row.
TEST_F(RosterView, SearchFindsMembersByExactNameIncludingTheOwnUser)
{
    Add(7, QStringLiteral("我自己"), 100, 1);
    Add(10, QStringLiteral("小明Ab"), 100, 1);
    Add(11, QStringLiteral("小红"), 100, 0);
    Add(15, QStringLiteral("管理员ab"), 100, 1, 3);
    // isVisible() is true only when the parents are shown too, so the panel must be shown before
    // the checks below.
    panel->show();
    panel->CheckMsgFromSocket("onlineUser");
    struct TCase {
        QString Text;
        std::vector<int32_t> Found;
    };
    const TCase cases[] = {
        {QStringLiteral("自己"), {7}},
        {QStringLiteral("小"), {10, 11}},
        {"ab", {15}},
        {"AB", {}},
    };
    for (const TCase& c : cases) {
        panel->SearchAUser(c.Text);
        std::vector<int32_t> found;
        for (int32_t i = 0; i < panel->SearchListView->Count(); ++i) {
            const auto* row = panel->SearchListView->Items(i);
            found.push_back(static_cast<const TSelfUserObj*>(row->Data())->Fid);
            // Search rows have a size of their own: 70 high instead of the tree's 60, and as wide
            // as the list.
            EXPECT_EQ(row->Height(), 70);
            EXPECT_EQ(row->Width(), 293);
        }
        EXPECT_EQ(found, c.Found) << c.Text.toStdString();
        EXPECT_TRUE(panel->SearchListView->isVisible());
        EXPECT_FALSE(panel->WorkListView->isVisible());
        EXPECT_EQ(panel->NoteText->isVisible(), c.Found.empty()) << c.Text.toStdString();
    }
    // The last case found nobody, so the note still carries its text here.
    EXPECT_EQ(panel->NoteText->text(), QStringLiteral("未找到任何记录"));
    // Searching for nothing ends the search: the result list and its scroll bar go away and the
    // tree comes back.
    panel->SearchAUser(QString());
    EXPECT_FALSE(panel->SearchListView->isVisible());
    EXPECT_FALSE(panel->ScrollBar2->isVisible());
    EXPECT_TRUE(panel->WorkListView->isVisible());
}

TEST_F(RosterView, ClicksOpenTheDetailPaneTheMenuAndToggleGroups)
{
    Add(10, QStringLiteral("小明"), 100, 1).FHeadid = "5";
    panel->show();
    panel->CheckMsgFromSocket("onlineUser");
    tree::TSelfListView* list = panel->WorkListView;
    tree::TSelfListItem* group1 = panel->LevelItemList.value("note1");
    synthetic::Click(list, QPointF(50, 15));
    // Collapse() is true while the group's members are shown, the reverse of what the word
    // suggests. The click at y = 15 hits the group row at 0 … 30.
    EXPECT_TRUE(group1->Collapse());
    // The member row now lies at 30 … 90.
    synthetic::Click(list, QPointF(50, 60));
    synthetic::Click(list, QPointF(50, 60), Qt::RightButton);
    ASSERT_TRUE(menu);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("历史对局"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("查看七日对局数"));
    // The right click has stored the member under the pointer; the menu's actions work on this
    // stored member.
    EXPECT_EQ(panel->theSelectedUserItem, FindSchoolMember(state, 10));
    actions[0]->trigger();
    actions[1]->trigger();
    // The left click gives the first "detail 10". The right click adds "menu" but no detail entry,
    // and the second "detail 10" comes from the menu's second action.
    EXPECT_EQ(calls, (QStringList{"announcements", "detail 10", "menu",
                                  QStringLiteral("history|u10|1|900|小明|") +
                                      RankTextOfRating(100) + "|-1",
                                  "detail 10"}));
    // Collapsing again.
    synthetic::Click(list, QPointF(50, 15));
    EXPECT_FALSE(group1->Collapse());
}

// The member rows by pixel: group 1 expanded at 0 … 30, members at 30 … 90 and 90 … 150,
// indented by 10.
class RosterPaint : public RosterView {
protected:
    // Writes the files the rows draw. The seven title pictures share one colour, so the tests see
    // that an icon is there but not which of them it is. Call it before Build, which shows the
    // panel.
    void Pictures()
    {
        WritePicture(dir.filePath("chat/touxiang/5.png"), HeadBlue);
        for (int i = 0; i < 7; ++i)
            WritePicture(dir.filePath(QStringLiteral("chat/title/%1.png").arg(i)), IconGreen);
        WritePicture(dir.filePath("chat/title/xiaojiantou1-2.png"), OpenArrow);
        WritePicture(dir.filePath("chat/title/xiaojiantou1-1.png"), ClosedArrow);
    }
    // Both members have a rating of 100 and land in group 1, the online one first. The group can
    // be expanded only after "onlineUser" has built its rows.
    void Build()
    {
        online = &Add(10, "on", 100, 1);
        offline = &Add(11, "off", 100, 0);
        online->UnreadNumber = offline->UnreadNumber = 9;
        panel->show();
        panel->CheckMsgFromSocket("onlineUser");
        panel->LevelItemList.value("note1")->SetFCollapse(true);
    }
    // Changing a member's fields does not tell the list anything. MarkUserRow marks the row that
    // belongs to the member, and then the list is drawn again.
    void Repaint(TSelfUserObj& M)
    {
        panel->MarkUserRow(M);
        panel->WorkListView->Repaint();
    }
    // Whether some pixel of the area is reddish (the playing mark).
    static bool Reddish(const QImage& Shot, QRect Area)
    {
        // QRect's bottom() and right() are the last row and column inside the area, hence <=. A
        // QRect(210, 55, 60, 20) is searched over x 210 … 269 and y 55 … 74.
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x) {
                const QRgb p = Shot.pixel(x, y);
                // White fails on green and blue. The badge colour (206, 96, 18) passes, which is
                // why tests of the mark first set UnreadNumber to 0.
                if (qRed(p) > 200 && qGreen(p) < 150 && qBlue(p) < 150)
                    return true;
            }
        return false;
    }

    TSelfUserObj* online = nullptr;
    TSelfUserObj* offline = nullptr;
};

TEST_F(RosterPaint, OfflineMembersAreFadedAndGroupRowsAreNot)
{
    Pictures();
    Build();
    const QImage shot = Shot(panel->WorkListView);
    // Heads at 13 + 10, 13 + row top; badges' boxes from 0.8 × 293 − 5 + 10 = 239.4, 20 down.
    EXPECT_EQ(shot.pixel(43, 30 + 33), HeadBlue);
    EXPECT_TRUE(Near(shot.pixel(43, 90 + 33), OverWhite(HeadBlue, 0.6)));
    EXPECT_TRUE(Near(shot.pixel(242, 30 + 30), Badge));
    // Over white at 0.6 the badge becomes about (226, 160, 113), far more than Near's 3 away from
    // full strength.
    EXPECT_TRUE(Near(shot.pixel(242, 90 + 30), OverWhite(Badge, 0.6)));
    // Group row 1: icon, band, the expanded arrow; row 2 collapsed; all at full strength.
    EXPECT_EQ(shot.pixel(10, 10), IconGreen);
    EXPECT_EQ(shot.pixel(230, 15), Band);
    EXPECT_EQ(shot.pixel(260, 12), OpenArrow);
    // Group row 2 starts at 150: the 30 of group row 1 and two member rows of 60.
    EXPECT_EQ(shot.pixel(260, 150 + 12), ClosedArrow);
    EXPECT_EQ(shot.pixel(10, 150 + 10), IconGreen);
    // No hover: the member row's free space is white; under the pointer it is light blue.
    EXPECT_EQ(shot.pixel(15, 30 + 5), White);
    // The pointer at y = 60 is inside the online member's row, 30 … 90. The pixel checked at (15,
    // 35) lies left of and above the head, where the row's background shows.
    synthetic::MouseMove(panel->WorkListView, QPointF(100, 60));
    EXPECT_EQ(Shot(panel->WorkListView).pixel(15, 30 + 5), Hover);
}

TEST_F(RosterPaint, TheBadgeWidensWithTheCountAndShows250PlusAboveIt)
{
    Pictures();
    Build();
    struct TCase {
        uint8_t Count;
        float Width;
    };
    // The width grows with the number of digits: 20, 30 and 40 for one, two and three. 250 is the
    // last count shown as a number; 251 takes the wider text.
    const TCase cases[] = {{9, 20}, {99, 30}, {180, 40}, {250, 40}, {251, 46}};
    for (const TCase& c : cases) {
        online->UnreadNumber = c.Count;
        Repaint(*online);
        const QImage shot = Shot(panel->WorkListView);
        // For a count of 9 the box ends at int(239.4 + 20) = 259, so x = 255 must have the badge
        // colour and x = 261 must be white. Checking both sides pins the width closely.
        const int right = int(239.4f + c.Width);
        // Near the box's right end, past the text.
        EXPECT_TRUE(Near(shot.pixel(right - 4, 30 + 36), Badge)) << int(c.Count);
        EXPECT_EQ(shot.pixel(right + 2, 30 + 36), White) << int(c.Count);
    }
    online->UnreadNumber = 0;
    Repaint(*online);
    EXPECT_EQ(Shot(panel->WorkListView).pixel(242, 30 + 30), White);
}

TEST_F(RosterPaint, ThePlayingMarkNeedsBothIdsAboveZero)
{
    Build();
    online->UnreadNumber = 0; // the badge's colour is reddish too
    struct TCase {
        int16_t Server;
        int16_t Game;
        bool Marked;
    };
    // Zero in either id hides the mark, and so does a negative server id: the test is for above
    // zero, not for non-zero.
    const TCase cases[] = {{3, 5, true}, {0, 5, false}, {3, 0, false}, {-1, 5, false}};
    for (const TCase& c : cases) {
        online->FNowServerID = c.Server;
        online->FNowGameID = c.Game;
        Repaint(*online);
        // "对弈中" at 200 + 10 across, centred in 7 … 62 of the row.
        EXPECT_EQ(Reddish(Shot(panel->WorkListView), QRect(210, 30 + 25, 60, 20)), c.Marked)
            << c.Server << " " << c.Game;
    }
}

TEST_F(RosterPaint, AGameStartingOrEndingRepaintsTheMembersRow)
{
    Build();
    online->UnreadNumber = 0;
    const QRect mark(210, 30 + 25, 60, 20);
    // Without this check a mark left over from Build would make the next expectation pass for the
    // wrong reason.
    ASSERT_FALSE(Reddish(Shot(panel->WorkListView), mark));
    // Frame 52: member, game server, game, state.
    const QByteArray started = test::TBody().U32(10).U16(3).U16(44).U8(1);
    // Repaint() is not called here on purpose: reading the frame has to mark the member's row by
    // itself.
    ASSERT_TRUE(panel->ReadFrame(52, started));
    EXPECT_TRUE(Reddish(Shot(panel->WorkListView), mark));
    ASSERT_TRUE(panel->ReadFrame(52, test::TBody().U32(10).U16(3).U16(44).U8(0)));
    EXPECT_FALSE(Reddish(Shot(panel->WorkListView), mark));
}

TEST_F(RosterPaint, WithoutPictureFilesNothingIsDrawnAndNothingIsRaised)
{
    // The recorder may be null, in which case the message check is skipped. Clearing it before
    // Build leaves just the messages raised while building and painting.
    TMessageRecorder* recorder = MessageRecorder();
    if (recorder)
        recorder->Clear();
    Build();
    const QImage shot = Shot(panel->WorkListView);
    // The group row's band runs under the icon and the arrow, so its colour shows where those
    // pictures would be.
    EXPECT_EQ(shot.pixel(10, 10), Band);
    EXPECT_EQ(shot.pixel(260, 12), Band);
    EXPECT_EQ(shot.pixel(43, 30 + 33), White);
    if (recorder) {
        EXPECT_TRUE(recorder->Messages.isEmpty());
    }
}

TEST_F(RosterPaint, SearchRowsShowHeadAndBadgeHigherUp)
{
    Pictures();
    Build();
    // "o" is part of both "on" and "off", so the two members fill rows 0 and 1.
    panel->SearchAUser("o");
    const QImage shot = Shot(panel->SearchListView);
    // Row 0 "on" at 0 … 70 with its head at 5 … 65; the badge box from 15.
    EXPECT_EQ(shot.pixel(30, 30), HeadBlue);
    // Search rows are not indented by the tree's 10, so the badge starts at 229.4 instead of
    // 239.4, and x = 232 lies just inside it.
    EXPECT_TRUE(Near(shot.pixel(232, 25), Badge));
    EXPECT_TRUE(Near(shot.pixel(30, 70 + 30), OverWhite(HeadBlue, 0.6)));
}

} // namespace rosterview_test
