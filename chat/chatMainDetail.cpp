// The right area's detail pane: a person's details over the relay link and three web pages,
// the seven-day record, and watching the person's game; the school and class nodes go to
// their panes.
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "chat/FrameLookOn.h"
#include "chat/chatMain.h"
#include "chat/common.h"
#include "chat/relayDispatch.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/ui/pictureFile.h"

namespace chat {

namespace {
QLabel* detailLabel(QWidget* Parent, int X, int Y, int W = 400, int H = 24)
{
    auto* l = new QLabel(Parent);
    l->setGeometry(X, Y, W, H);
    return l;
}

// Drops the alpha byte and pads with zeros to six digits, as a style sheet expects: 0xFF00A1B2
// gives "#00a1b2". Without the padding, a colour with little red would lose its leading digits.
QString colourName(uint32_t Argb)
{
    return QStringLiteral("#%1").arg(Argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// A rounded 70 × 25 tile of Colour holding Text in white, centred.
QLabel* recordTile(QWidget* Parent, int Y, uint32_t Colour, const QString& Text)
{
    auto* tile = new QLabel(Text, Parent);
    tile->setGeometry(0, Y, TForm2::RecordTileWidth, TForm2::RecordTileHeight);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(
        QStringLiteral("background-color: %1; color: white; border: none; border-radius: 5px;")
            .arg(colourName(Colour)));
    return tile;
}
} // namespace

// Reads two numbers parted by a space: "3 12" stands for Big 3 and Small 12. A part that is not a
// number becomes 0, so an unusable reply gives a level of zero instead of an error.
TLevelProgress ParseLevelReply(const QString& Reply)
{
    QString rest = Reply;
    QString big, small;
    CutField(rest, u' ', big);
    CutField(rest, u' ', small);
    return {big.toInt(), small.toInt()};
}

// The word must match exactly, which works because readPage has already trimmed the reply; any
// other text is shown as it came.
QString LastLoginText(const QString& Reply)
{
    return Reply == u"wu" ? QStringLiteral("三天内未登录") : Reply;
}

// Takes the label, wins and losses in this order from one line and keeps them as text, since they
// are only drawn: "Mon 3 2" gives a tile for 3 wins, one for 2 losses, and Mon beneath.
TPlayRecordDay ParsePlayRecordLine(const QString& Line)
{
    QString rest = Line;
    TPlayRecordDay day;
    CutField(rest, u' ', day.Label);
    CutField(rest, u' ', day.Wins);
    CutField(rest, u' ', day.Losses);
    return day;
}

void TForm2::buildDetailPane()
{
    const int w = RightLayout->width();
    RLayout2 = RightLayout->AddPane(new QWidget);
    RightHead = detailLabel(RLayout2, 30, 20, 100, 100);
    RName = detailLabel(RLayout2, 150, 24);
    RSex = detailLabel(RLayout2, 150, 52);
    shengriLabel = detailLabel(RLayout2, 150, 80);
    chuangguanLabel = detailLabel(RLayout2, 30, 140);
    yongqiLabel = detailLabel(RLayout2, 30, 168);
    lastLoginLabel = detailLabel(RLayout2, 30, 196);
    Text3 = detailLabel(RLayout2, 30, 236);
    Text3->setText(QStringLiteral("七日对局"));
    // Seven days' columns, centred: the pane has no room for them beside the labels' margin.
    PlayRecordLayout = new QWidget(RLayout2);
    // Seven columns have six steps between them, and the last adds its own width without the gap
    // after it. Counting seven steps would push the row off centre.
    const int record = 6 * RecordStep + RecordTileWidth;
    // Three rows of 30: wins, losses and the day's label, the same offsets that DrawPlayRecord
    // uses.
    PlayRecordLayout->setGeometry((w - record) / 2, 264, record, 3 * 30);
    SkinFMXButton33 = new QPushButton(QStringLiteral("修改资料"), RLayout2);
    SkinFMXButton33->setGeometry(w - 120, 24, 90, 28);
    // Hidden until fillDetailLabels has found out whether the own user is a teacher.
    SkinFMXButton33->hide();
    connect(SkinFMXButton33, &QPushButton::clicked, this, [this] { SkinFMXButton33Click(); });
    userBtnPanel = new QWidget(RLayout2);
    userBtnPanel->setGeometry(30, 380, w - 60, 40);
    LookOnBtn = new QPushButton(QStringLiteral("观看对局"), userBtnPanel);
    LookOnBtn->setGeometry(0, 0, 120, 36);
    LookOnBtn->hide();
    SkinFMXButton22 = new QPushButton(QStringLiteral("查看历史对局"), userBtnPanel);
    SkinFMXButton22->setGeometry(140, 0, 120, 36);
    connect(LookOnBtn, &QPushButton::clicked, this, [this] { LookOnBtnClick(); });
    connect(SkinFMXButton22, &QPushButton::clicked, this, [this] { SkinFMXButton22Click(); });
    userinfoloadingLabel = new QLabel(QStringLiteral("获取资料中..."), RLayout2);
    // Covers the whole pane while details are being fetched. It is translucent, so the old labels
    // stay faintly visible behind it.
    userinfoloadingLabel->setGeometry(RLayout2->rect());
    userinfoloadingLabel->setAlignment(Qt::AlignCenter);
    userinfoloadingLabel->setStyleSheet(
        QStringLiteral("background-color: rgba(255, 255, 255, 200);"));
    userinfoloadingLabel->hide();

    ManagementLayout = RightLayout->AddPane(new QWidget);
}

// Shows a node in the right area by its type: 1 is a person, 3 the school, and anything else is
// treated as a class. Node is kept as State.ShownNode, so it must outlive its time on screen.
void TForm2::ShowRightLayout(TSelfUserObj& Node)
{
    // A fetch is out: every other node waits until it has been answered (or has timed out).
    if (!isLoadUserInfo)
        return;
    // Must come before ShownNode changes: ReturnButtonClick reads the server and game to leave
    // from the node shown, and would otherwise take them from the new one.
    if (Watching)
        ReturnButtonClick();
    State.ShownNode = &Node;
    if (Node.FType == 1) {
        // Tells ShowUserInfo where the answer belongs: 1 for these labels, 2 for the member editor
        // that waits for it.
        getUserInfoType = 1;
        Text2->setText(Node.FName);
        SkinFMXButton22->show();
        if (Node.isReadUserInfo) {
            fillDetailLabels(Node);
        } else {
            // False means that a fetch is under way, despite the name. It is lowered before the
            // command goes out and raised again by ShowUserInfo or by the time-out, whichever
            // comes first; until then clicks on other nodes are dropped.
            isLoadUserInfo = false;
            userinfoloadingLabel->show();
            userinfoloadingLabel->raise();
            SendCmdInt(State, 31, Node.Fid);
            UserInfoTimer.start();
        }
        const QString path =
            SafeJoin(ProgramFolder(), QStringLiteral("chat/touxiang/%1.png").arg(Node.FHeadid));
        const QPixmap head = path.isEmpty() ? QPixmap() : LoadPixmap(path);
        if (!head.isNull())
            RightHead->setPixmap(
                head.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Text3->show();
        RName->setText(QStringLiteral("姓名：") + Node.FName + QStringLiteral("[") + Node.fLevel +
                       QStringLiteral("]"));
        showPlayRecord(Node);
        // Offered while the person has both a server and a game; either one alone does not name a
        // game to watch.
        LookOnBtn->setVisible(Node.FNowServerID > 0 && Node.FNowGameID > 0);
        showDetailPane(RLayout2);
        return;
    }
    if (Node.FType == 3) {
        if (State.SelfUser && State.SelfUser->isadmin) {
            ShowSchoolPane();
        } else {
            // Without administrator rights there is no school pane: its buttons and the panes are
            // hidden, and the view changes as if the radio button had been clicked.
            SkinFMXPanel5->hide();
            RightLayout->HidePanes();
            SkinFMXRadioButton2Click();
        }
        return;
    }
    ShowClassPane(Node);
}

void TForm2::setSexLabel(const TSelfUserObj& Person)
{
    RSex->setText(QStringLiteral("性别：") +
                  (Person.FSex != 0 ? QStringLiteral("女") : QStringLiteral("男")));
}

// Fills the labels from the record alone, without a request. It serves both a person read earlier
// and an answer that has just arrived.
void TForm2::fillDetailLabels(const TSelfUserObj& Person)
{
    setSexLabel(Person);
    shengriLabel->setText(QStringLiteral("生日：") +
                          Person.FBirthday.toString(QStringLiteral("yyyy-MM-dd")));
    chuangguanLabel->setText(QStringLiteral("闯 关 数：第") + QString::number(Person.daguan) +
                             QStringLiteral("大关，") + QString::number(Person.xiaoguan) +
                             QStringLiteral("小关"));
    yongqiLabel->setText(QStringLiteral("勇 气 值：") + QString::number(Person.Fbrave));
    lastLoginLabel->setText(QStringLiteral("最后一次登录时间：") + Person.lastLoginDate);
    // Depends on the user who is looking, not on the person shown.
    SkinFMXButton33->setVisible(selfIsTeacher());
}

// Only Value is encoded. Path goes in as it is and so has to end with the name of the parameter
// and its equals sign.
QString TForm2::pageUrl(const QString& Host, const QString& Path, const QString& Value) const
{
    return FSetup.Settings.WebUrl(Host, Path + EncodeQueryValue(Value));
}

// Text is written on success alone, so a failed request leaves the caller's value as it was. A
// page that answers with nothing still counts as read.
bool TForm2::readPage(const QString& Url, QString& Text) const
{
    const THttpReply reply = FSetup.GetPage(Url);
    if (!reply.Ok)
        return false;
    Text = AnsiToString(reply.Body).trimmed();
    return true;
}

void TForm2::showPlayRecord(TSelfUserObj& Person)
{
    // The record is fetched once and kept with the person. One without lines is not taken as known
    // and is asked for again the next time.
    if (Person.FPlsyRecordList.Count() > 0) {
        DrawPlayRecord(Person.FPlsyRecordList);
        return;
    }
    QString reply;
    if (!readPage(pageUrl(FSetup.Settings.TeacherWebHost,
                          QStringLiteral("/teacherAdmin/GetPlayRecordPc.php?username="),
                          Person.fUsername),
                  reply)) {
        // Nothing to draw: the tiles of the person shown before go too.
        DrawPlayRecord(TStringList());
        return;
    }
    Person.FPlsyRecordList.SetText(reply);
    DrawPlayRecord(Person.FPlsyRecordList);
}

void TForm2::DrawPlayRecord(const TStringList& Lines)
{
    // Deleting a column deletes its three labels with it. The list of pointers must be emptied
    // right after, or the next drawing would delete them a second time.
    for (QWidget* column : PlayRecordColumns)
        delete column;
    PlayRecordColumns.clear();
    PlayRecordLayout->show();
    for (int i = 0; i < Lines.Count(); ++i) {
        const TPlayRecordDay day = ParsePlayRecordLine(Lines[i]);
        auto* column = new QWidget(PlayRecordLayout);
        column->setGeometry(RecordStep * i, 0, RecordTileWidth, 3 * 30);
        recordTile(column, 0, WinColour, QStringLiteral("胜：") + day.Wins);
        recordTile(column, 30, LossColour, QStringLiteral("负：") + day.Losses);
        auto* text = new QLabel(day.Label, column);
        text->setGeometry(0, 60, RecordTileWidth, RecordTileHeight);
        text->setAlignment(Qt::AlignCenter);
        // A widget added to a parent that is already visible stays hidden until it is shown
        // itself.
        column->show();
        PlayRecordColumns.push_back(column);
    }
}

// Completes a person once the details have come: it adds the level and the last login from two
// pages, then fills the labels or opens the member editor, whichever asked.
void TForm2::ShowUserInfo(TSelfUserObj& Member)
{
    userinfoloadingLabel->hide();
    // Stopped before the pages are read, so a slow page cannot be mistaken for a missing answer.
    UserInfoTimer.stop();
    QString reply;
    if (readPage(pageUrl(FSetup.Settings.TeacherWebHost,
                         QStringLiteral("/teacherAdmin/GetChuangguan.php?username="),
                         Member.fUsername),
                 reply)) {
        // Read into the record only if the page answered; otherwise the person keeps the level
        // known so far. The last login below follows the same rule.
        const TLevelProgress level = ParseLevelReply(reply);
        Member.daguan = level.Big;
        Member.xiaoguan = level.Small;
    }
    if (readPage(pageUrl(FSetup.Settings.WebServiceHost,
                         QStringLiteral("/tarno/getLastLogin.php?f_userid="), Member.fUsername),
                 reply))
        Member.lastLoginDate = LastLoginText(reply);
    isLoadUserInfo = true;
    // From now on ShowRightLayout fills the labels from the record instead of asking again.
    Member.isReadUserInfo = true;
    if (getUserInfoType == 1) {
        // An answer that came after its time-out is kept, but shown only for the person shown.
        if (State.ShownNode == &Member)
            fillDetailLabels(Member);
    } else if (!tishiPanel->isHidden() && CurentUser == &Member) {
        // The editor opens only while it still waits: after its time-out it has said so.
        OpenMemberEditor(Member);
    }
}

void TForm2::UserInfoTimerTimer()
{
    // The answer has come in the meantime, so there is nothing left to give up.
    if (isLoadUserInfo)
        return;
    // No answer: the fetch counts as failed and the labels keep what they had; the member
    // editor waiting for it says so and goes back to the search.
    isLoadUserInfo = true;
    userinfoloadingLabel->hide();
    if (getUserInfoType == 2 && !tishiPanel->isHidden()) {
        AniIndicator1->setRange(0, 1); // stopped
        tishiPanel->hide();
        ShowMessage(QStringLiteral("获取资料失败，请稍后再试"));
    }
}

void TForm2::LookOnBtnClick()
{
    TSelfUserObj* shown = State.ShownNode;
    // Checked again at the click, since the person's server or game may have changed after the
    // button was shown.
    if (!shown || shown->FNowServerID == 0 || shown->FNowGameID == 0)
        return;
    // The board is made when a game is first watched and then reused. The dispatcher gets the
    // pointer too, before any game is asked for.
    if (!WatchFrame) {
        WatchFrame = BoardLayout->AddPane(new TGameLookOnFrame, true);
        Dispatcher->WatchFrame = WatchFrame;
    }
    WatchFrame->ClearAll();
    Watching = true;
    showRightPane(BoardLayout);
    ReturnButton->show();
    Text2->setText(QStringLiteral("观战室"));
    // Sent last, when the board is empty and in front, so nothing from an earlier game is left
    // when the new one arrives. The ids go out as 16-bit numbers.
    SendWatchGame(State, 45, uint16_t(shown->FNowServerID), uint16_t(shown->FNowGameID));
    log(QStringLiteral("LookOn::%1,%2").arg(shown->FNowServerID).arg(shown->FNowGameID));
}

// Leaves the watched game and restores the heading. ShowRightLayout calls it too, before it
// changes to another node, so it has to work on the node still shown.
void TForm2::ReturnButtonClick()
{
    // The board gives way to the detail pane it was opened from.
    Watching = false;
    // The panes change only if the board is still in front; another pane opened since then is left
    // where it is.
    if (RightPanes->Shown() == BoardLayout)
        RightPanes->ShowPane(RightLayout);
    ReturnButton->hide();
    TSelfUserObj* shown = State.ShownNode;
    if (!shown)
        return;
    Text2->setText(shown->FName);
    if (shown->FNowServerID == 0 || shown->FNowGameID == 0)
        return;
    if (WatchFrame)
        WatchFrame->FNowServerID = 0;
    // Asked whether or not a game was being watched.
    SendWatchGame(State, 46, uint16_t(shown->FNowServerID), uint16_t(shown->FNowGameID));
}

void TForm2::SkinFMXButton22Click()
{
    const TSelfUserObj* shown = State.ShownNode;
    // Goes on for a person only; a class's games are opened from the class pane, through
    // SkinFMXButton34Click.
    if (!shown || shown->FType != 1 || !State.SelfUser)
        return;
    OpenHistoryGameExe(shown->fUsername, QString::number(State.SelfUser->RoleId),
                       QString::number(State.SelfUser->FSchoolId), shown->FName, shown->fLevel,
                       QStringLiteral("-1"));
}

void TForm2::ListView_StudentClickItem(TSelfUserObj* Member)
{
    if (!Member)
        return;
    // Remembered apart from ShownNode, which ShowRightLayout leaves unchanged if a fetch is still
    // out. The picture of an empty class arrives as null and has been turned away above.
    CurentUser = Member;
    ShowRightLayout(*Member);
}

} // namespace chat
