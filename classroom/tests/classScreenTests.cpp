// The class screen: the class state lines and the clock, the notices, the end of the class,
// the caption, the student list as the screen fills it, the chat and mutes, the praise, the
// homework host and the layout.
#include <QScrollBar>
#include <gtest/gtest.h>

#include "classScreenUtil.h"
#include "classroom/vg_boards_lesson.h"
#include "common/myUtils.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace screen_test;
using classroom::ClassTimeText;

namespace {

const QString TeacherCame = QStringLiteral("老师已经来了,课程即将开始!");
const QString TeacherNotYet = QStringLiteral("老师还没来,请耐心等待!");
const QString TeacherLost = QStringLiteral("老师断线了,正在努力重连中,请等待...");

class ClassScreen : public ::testing::Test {
protected:
    TScreenRig Rig;
    // F is bound to the first screen, so Rig must stay declared before it. A test that resets
    // Rig.Frame must go on through Rig.Frame, because F then refers to a destroyed screen.
    classroom::TWQBoardFrame& F = *Rig.Frame;

    // The text the prompt overlay shows, or empty while its host is hidden.
    QString Prompt() const
    {
        // isHidden asks for the widget's own state, so the answer does not depend on whether its
        // parents are shown. The second test keeps a missing prompt frame from being dereferenced.
        if (F.Layout6->isHidden() || !Rig.State.TishiFrame)
            return {};
        return Rig.State.TishiFrame->FText();
    }
    // The chat lines' texts.
    QStringList ChatTexts() const
    {
        QStringList texts;
        for (const classroom::TChatInfo* l : F.chatInfoList)
            texts.append(l->info);
        return texts;
    }
    // A chat line as the server sends it.
    static QString Line(const QString& Text) { return Base64EncodeText(Text); }
};

// ---- class state ----

TEST(ClassScreenState, LinesSetTheBoxTheClockAndTheBreak)
{
    // The fields of a line are: class begun, teacher state, seconds to the start, number of
    // students, then optionally break on and break seconds. So "0 1 600 3" shows 00:10:00 and 3
    // students, and a negative time shows as 0. Once the class has begun the box is hidden, its
    // countdown and student texts keep their first values, and the screen sends SecondCount. A
    // dropped line leaves the fresh screen as it was.
    const struct {
        const char* Line;
        bool Begun;
        bool BoxShown;
        const char* Countdown;
        QString Teacher;
        const char* Students;
        QString Prompt;
        bool Paused;
        const char* PauseClock;
        QStringList Words;
    } cases[] = {
        // clang-format off
        {"0 1 600 3", false, true, "00:10:00", TeacherCame, "3", {}, false, "00:00:00", {}},
        {"0 2 600 3", false, true, "00:10:00", TeacherNotYet, "3", {}, false, "00:00:00", {}},
        {"0 1 -5 2", false, true, "00:00:00", TeacherCame, "2", {}, false, "00:00:00", {}},
        {"1 1 0 3", true, false, "00:00:00", TeacherCame, "0", {}, false, "00:00:00",
         {"SecondCount"}},
        {"1 0 0 3", true, false, "00:00:00", TeacherCame, "0", TeacherLost, false, "00:00:00",
         {"SecondCount"}},
        {"1 1 0 3 1 40", true, false, "00:00:00", TeacherCame, "0", {}, true, "00:00:40",
         {"SecondCount"}},
        // A break field that is not a number counts both as 0.
        {"1 1 0 3 1 x", true, false, "00:00:00", TeacherCame, "0", {}, false, "00:00:00",
         {"SecondCount"}},
        // Lines whose first four fields are not whole numbers are dropped.
        {"1 1 zero 3", false, true, "00:00:00", TeacherCame, "0", {}, false, "00:00:00", {}},
        {"1 1 0", false, true, "00:00:00", TeacherCame, "0", {}, false, "00:00:00", {}},
        {"", false, true, "00:00:00", TeacherCame, "0", {}, false, "00:00:00", {}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        TScreenRig rig;
        classroom::TWQBoardFrame& f = *rig.Frame;
        f.SetCurrentStatus(QString::fromLatin1(c.Line));
        EXPECT_EQ(f.ClassBegins, c.Begun);
        EXPECT_EQ(!f.ClassInfoLayout->isHidden(), c.BoxShown);
        EXPECT_EQ(f.Text6->Text(), c.Countdown);
        EXPECT_EQ(f.Text2->Text(), c.Teacher);
        EXPECT_EQ(f.Text8->Text(), c.Students);
        EXPECT_EQ(!f.Layout6->isHidden(), !c.Prompt.isEmpty());
        if (!c.Prompt.isEmpty()) {
            EXPECT_EQ(rig.State.TishiFrame->FText(), c.Prompt);
        }
        EXPECT_EQ(f.ClassPause, c.Paused);
        EXPECT_EQ(!f.PauseLayout->isHidden(), c.Paused);
        EXPECT_EQ(f.Text14->Text(), c.PauseClock);
        EXPECT_EQ(f.Edit1->isEnabled(), !c.Paused);
        EXPECT_EQ(rig.State.CanSendChat, !c.Paused);
        EXPECT_EQ(rig.Words, c.Words);
    }
}

TEST_F(ClassScreen, ClockCountsDownBeforeAndUpDuringTheClass)
{
    F.SetCurrentStatus("0 1 3 1");
    EXPECT_TRUE(F.Timer1.Enabled());
    Rig.Seconds(1);
    EXPECT_EQ(F.Text6->Text(), "00:00:02");
    // Six seconds have now passed of three: the countdown stops at 0 and does not go negative.
    Rig.Seconds(5);
    EXPECT_EQ(F.Text6->Text(), "00:00:00");

    // The break starts at 58 seconds and runs on: 58 + 3 = 61, shown as 00:01:01. The class clock
    // goes on during the break, from 0 to 3.
    F.SetCurrentStatus("1 1 0 1 1 58");
    Rig.Seconds(3);
    EXPECT_EQ(F.Text1->Text(), "00:00:03");
    EXPECT_EQ(F.Text14->Text(), "00:01:01");
    F.SetClassPause(0, 0);
    EXPECT_TRUE(F.PauseLayout->isHidden());
    EXPECT_TRUE(F.Edit1->isEnabled());
    EXPECT_TRUE(F.Edit1->text().isEmpty());
    Rig.Seconds(1);
    // One more second has passed, but the break clock stays at its last value once the break is
    // over.
    EXPECT_EQ(F.Text14->Text(), "00:01:01");
    // Other values change nothing.
    F.SetClassPause(2, 9);
    EXPECT_FALSE(F.ClassPause);
}

TEST(ClassTime, ReadsHoursMinutesAndSeconds)
{
    // Hours are not cut to two digits or wrapped into days: 363599 is 100 * 3600 + 59 * 60 + 59.
    // Below zero the text is that of 0.
    const struct {
        int64_t Seconds;
        const char* Text;
    } cases[] = {{0, "00:00:00"},       {-3, "00:00:00"},     {59, "00:00:59"},
                 {3661, "01:01:01"},    {36000, "10:00:00"},  {359999, "99:59:59"},
                 {360000, "100:00:00"}, {363599, "100:59:59"}};
    for (const auto& c : cases)
        EXPECT_EQ(ClassTimeText(c.Seconds), c.Text) << c.Seconds;
}

TEST_F(ClassScreen, JoinTimesRoundAndTruncateToSeconds)
{
    // SetStartTime rounds to the nearest second, with halves going to the even one: 2500 gives 2
    // but 3500 gives 4. SetSecondCount drops the rest: 1999 gives 1.
    const struct {
        bool Start;
        int32_t Ms;
        int32_t Seconds;
    } cases[] = {
        {true, 2500, 2}, {true, 3500, 4}, {true, 2501, 3}, {false, 1999, 1}, {false, 2000, 2}};
    for (const auto& c : cases) {
        if (c.Start)
            F.SetStartTime(c.Ms);
        else
            F.SetSecondCount(c.Ms);
        EXPECT_EQ(F.SecondCount, c.Seconds) << c.Ms;
    }
    F.StartToCount();
    EXPECT_TRUE(F.ClassBegins);
    EXPECT_TRUE(F.ClassInfoLayout->isHidden());
    EXPECT_FALSE(F.Timer1.Enabled()) << "the clock is started by a state line only";
}

TEST_F(ClassScreen, TeacherNoticesDependOnTheClassAndStopAtItsEnd)
{
    // Before the class the teacher's state goes to the text of the waiting box. Once the class
    // runs, the loss of the teacher brings up the prompt over the screen, and the return takes it
    // away.
    F.NoticetheTeacherComingOrLeave(0);
    EXPECT_EQ(F.Text2->Text(), TeacherNotYet);
    F.NoticetheTeacherComingOrLeave(1);
    EXPECT_EQ(F.Text2->Text(), TeacherCame);
    EXPECT_TRUE(Prompt().isEmpty());

    F.SetCurrentStatus("1 1 0 1");
    F.NoticetheTeacherComingOrLeave(2);
    EXPECT_EQ(Prompt(), TeacherLost);
    // Half of 800 - 421 is 189.5 and half of 600 - 283 is 158.5; in whole pixels these become 190
    // and 159.
    EXPECT_EQ(F.Layout6->geometry(), QRect(190, 159, 421, 283));
    F.NoticetheTeacherComingOrLeave(1);
    EXPECT_TRUE(Prompt().isEmpty());

    // SetClassEnd asks a question, so its answer is set beforehand. After the end of the class, a
    // notice that the teacher is absent no longer brings up the prompt.
    MessageRecorder()->Answers = {mrNo};
    F.SetClassEnd(true);
    F.NoticetheTeacherComingOrLeave(0);
    EXPECT_TRUE(Prompt().isEmpty());
    F.NoticetheTeacherComingOrLeave(1);
    EXPECT_TRUE(Prompt().isEmpty());
}

TEST_F(ClassScreen, EndOfClassAndLostLinkAskAndSendLeave)
{
    // Leave carries 1 or 0 for saving and then the room id 5. Yes saves, No leaves without saving,
    // OK leaves where there is nothing to save, and closing that last box with Cancel sends no
    // word.
    const struct {
        bool Save;
        TModalResult Answer;
        const char* Word;
    } cases[] = {{true, mrYes, "Leave 1 5"},
                 {true, mrNo, "Leave 0 5"},
                 {false, mrOk, "Leave 0 5"},
                 {false, mrCancel, nullptr}};
    for (const auto& c : cases) {
        MessageRecorder()->Clear();
        Rig.Words.clear();
        MessageRecorder()->Answers = {c.Answer};
        F.SetClassEnd(c.Save);
        EXPECT_TRUE(F.ClassEnds);
        ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
        const TMessageRecord& m = MessageRecorder()->Messages[0];
        EXPECT_EQ(m.Text, c.Save ? QStringLiteral("课程已经结束了,是否保存课程数据?")
                                 : QStringLiteral("课程已经结束了"));
        EXPECT_EQ(m.Buttons, c.Save ? TMsgButtons::YesNo : TMsgButtons::OK);
        EXPECT_EQ(Rig.Words, c.Word ? QStringList{c.Word} : QStringList{});
    }
    MessageRecorder()->Clear();
    Rig.Words.clear();
    F.SetSocketError();
    EXPECT_EQ(Rig.Messages(), QStringList{"您与服务器的连接已中断,请检查您的网络是否正常!"});
    // A lost link sends Leave bare, without a save flag or a room id.
    EXPECT_EQ(Rig.Words, QStringList{"Leave"});
}

TEST_F(ClassScreen, ExitPictureSendsOutAndStopsLessonFramesUntilCleared)
{
    F.Image2MouseDown();
    EXPECT_TRUE(F.Image2OnMouseDown);
    // One step of 200 ms moves the picture forward while the button is down, and one step moves it
    // back after the release.
    F.BitmapAnimation1.Timer.Advance(200);
    EXPECT_EQ(F.BitmapAnimation1.Progress(), 1);
    F.Image2MouseUp();
    F.BitmapAnimation1.Timer.Advance(200);
    EXPECT_EQ(F.BitmapAnimation1.Progress(), 0);
    F.Image2Click();
    EXPECT_FALSE(F.Cleaned);
    EXPECT_EQ(Rig.Words, QStringList{"Out 5"});
    F.ClearTheFrame();
    EXPECT_TRUE(F.Cleaned);
    // The homework frame's leave does the same.
    MessageRecorder()->Answers = {mrYes};
    F.ClassWorkF->Image6Click();
    EXPECT_FALSE(F.Cleaned);
    EXPECT_EQ(Rig.Words, (QStringList{"Out 5", "Out 5"}));
}

TEST_F(ClassScreen, RoomInfoNeedsAWholeRoomId)
{
    EXPECT_EQ(F.theRID, 5);
    EXPECT_EQ(F.RoomNameText->Text(), QStringLiteral("围棋一班"));
    EXPECT_EQ(F.TeacherNameText->Text(), QStringLiteral("老师乙"));
    EXPECT_EQ(F.theTeacherUserName, "tea");
    // 7x is no whole number, so the entire line is dropped; the room name must not change while
    // the id stays at 5.
    F.SetRoomInfo(QStringLiteral("7x`二班`老师丙`tea2"));
    EXPECT_EQ(F.theRID, 5);
    EXPECT_EQ(F.theRName, QStringLiteral("围棋一班"));
    // The names are fitted into their boxes.
    for (const classroom::TTextPart* t : {F.RoomNameText, F.TeacherNameText}) {
        EXPECT_LE(classroom::TextWidth(t->Text(), t->Family, t->FontSize()), t->width() + 0.5);
        // The height bounds the font size: a box 40 high allows 40 * 0.9 * 0.75 = 27. The tiny
        // addend allows for floating-point error.
        EXPECT_LE(t->FontSize(), t->height() * 0.9 * 0.75 + 1e-6);
    }
}

TEST_F(ClassScreen, CaptionNamesTheRecordAndFitsItsBox)
{
    // Both fields null means no record, and a first field of 1 marks the homework of the one named
    // second. Otherwise the fields are White and Black in that order, and a single null is shown
    // as a name.
    const struct {
        const char* Info;
        QString Caption;
    } cases[] = {
        {"null`null", QStringLiteral("棋谱信息: 无")},
        {"1`小明", QStringLiteral("棋谱信息: 小明的作业")},
        {"甲`乙", QStringLiteral("棋谱信息: 甲(白) vs 乙(黑)")},
        {"null`乙", QStringLiteral("棋谱信息: null(白) vs 乙(黑)")},
    };
    for (const auto& c : cases) {
        F.SetPuInfo(QString::fromUtf8(c.Info));
        EXPECT_EQ(F.Text12->Text(), c.Caption);
        EXPECT_LE(F.Text12->FontSize(), 0.7 * 0.75 * F.Text12->height() + 1e-6);
        EXPECT_LE(classroom::TextWidth(c.Caption, F.Text12->Family, F.Text12->FontSize()),
                  0.9 * F.Text12->width() + 0.5);
    }
}

TEST_F(ClassScreen, NoticesOverTheBoard)
{
    F.SetWaitNotice(1);
    EXPECT_FALSE(F.TopLayout->isHidden());
    EXPECT_EQ(F.TopLayout->geometry(), F.rect());
    EXPECT_TRUE(F.Text9->isHidden());
    // The notice spans the frame's width and is centred in its height: (600 - 80) / 2 = 260.
    EXPECT_EQ(F.Text11->geometry(), QRect(0, 260, 800, 80));
    EXPECT_EQ(F.Text11->Text(), QStringLiteral("课程已经开始了,正在悄悄进入教室中..."));
    F.SetWaitNotice(0);
    EXPECT_TRUE(F.TopLayout->isHidden());

    F.SetClassWorkStatus(1);
    const QRectF board = classroom::ClassScreenLayout(F.size()).Board;
    EXPECT_EQ(F.tishiLayout->geometry(), classroom::PixelRect(board));
    EXPECT_EQ(F.Text3->Text(), QStringLiteral("老师正在布置作业,请等待..."));
    F.SetClassWorkStatus(0);
    EXPECT_TRUE(F.tishiLayout->isHidden());

    // A tenth of the cover's height would make the notice wider than the cover: it is lowered
    // to the cover's width.
    for (QSize size : {QSize(800, 600), QSize(1600, 1000)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        F.resize(size);
        F.SetClassWorkStatus(1);
        EXPECT_LT(F.Text3->FontSize(), F.tishiLayout->height() / 10.0);
        const double width =
            classroom::TextWidth(F.Text3->Text(), F.Text3->Family, F.Text3->FontSize());
        EXPECT_LE(width, F.Text3->width());
        // Together the two bounds check that the font was lowered to fit the width, but no further
        // than needed: the text fills between 85 and 100 percent of its box.
        EXPECT_GE(width, 0.85 * F.Text3->width());
    }
}

// ---- students ----

TEST_F(ClassScreen, StudentListCountsAtTheStopAndReusesSlots)
{
    // A list comes as a start mark, one line for a student and a stop mark. The head count is
    // written at the stop, so it stays empty in between, while later comings and goings update it
    // at once. s3 without a level is still counted.
    F.ReceiveStudentList("--start--");
    F.ReceiveStudentList(QStringLiteral("s1`一号`5级"));
    F.ReceiveStudentList(QStringLiteral("s2`二号`3级"));
    F.ReceiveStudentList(QStringLiteral("s3`三号"));
    EXPECT_TRUE(F.Text13->Text().isEmpty());
    F.ReceiveStudentList("--stop--");
    EXPECT_EQ(F.Text13->Text(), QStringLiteral("3人"));
    EXPECT_EQ(F.StudentListView->ValidNum, 3);

    F.AStudentLeave("s2");
    EXPECT_EQ(F.Text13->Text(), QStringLiteral("2人"));
    F.AStudentComeIn(QStringLiteral("s4`四号`1段"));
    EXPECT_EQ(F.Text13->Text(), QStringLiteral("3人"));
    // s2 left slot 1 empty and s4 takes it over, instead of getting a new slot at the end. The
    // cast is unchecked, so the slot's data must be a TSingleStudent.
    const auto* second =
        static_cast<const classroom::TSingleStudent*>(F.StudentListView->Slot(1)->Data());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->UserName, "s4");

    // Nobody of that name: nothing changes.
    F.AStudentLeave("S1");
    // User names are compared with case, so S1 is not s1 and the three students stay.
    EXPECT_EQ(F.StudentList.size(), 3u);
    // A new list replaces the old one.
    F.ReceiveStudentList("--start--");
    EXPECT_TRUE(F.StudentList.empty());
    EXPECT_EQ(F.StudentListView->ValidNum, 0);
}

// Entries are not merged by user name, and a leave removes one entry only.
TEST_F(ClassScreen, SameStudentTwiceIsListedTwiceAndLeavesOnce)
{
    F.AStudentComeIn(QStringLiteral("s1`一号`5级"));
    F.AStudentComeIn(QStringLiteral("s1`一号`5级"));
    EXPECT_EQ(F.Text13->Text(), QStringLiteral("2人"));
    F.AStudentLeave("s1");
    EXPECT_EQ(F.Text13->Text(), QStringLiteral("1人"));
    EXPECT_EQ(F.StudentListView->ValidNum, 1);
}

TEST_F(ClassScreen, StudentRowsAndHeaderArePaintedByTheScreen)
{
    F.AStudentComeIn(QStringLiteral("s1`一号`5级"));
    F.AStudentComeIn(QStringLiteral("s2`二号`3级"));
    classroom::TSelfListView& list = *F.StudentListView;
    // The samples at heights 15, 45 and 75 fall in the header, the first row and the second row.
    // The x positions near the right edge avoid texts and pictures, so the plain background is
    // read there.
    QImage shot = Snapshot(list);
    const int w = list.width();
    // Header grey, its pictures from the package in the first and third quarter.
    EXPECT_EQ(shot.pixelColor(w * 95 / 100, 15), QColor::fromRgba(0xFFE7E7E7));
    EXPECT_NE(shot.pixelColor(w * 175 / 1000, 15), QColor::fromRgba(0xFFE7E7E7));
    EXPECT_NE(shot.pixelColor(w * 625 / 1000, 15), QColor::fromRgba(0xFFE7E7E7));
    // Rows: even light grey, odd white, away from the texts.
    EXPECT_EQ(shot.pixelColor(w - 5, 45), QColor::fromRgba(0xFFF5F5F5));
    EXPECT_EQ(shot.pixelColor(w - 5, 75), QColor(Qt::white));
    // The name is written on the left, the level in the middle.
    const auto inked = [&shot](int x0, int x1, int y) {
        for (int x = x0; x < x1; ++x) {
            if (shot.pixelColor(x, y).lightness() < 100)
                return true;
        }
        return false;
    };
    bool nameInk = false;
    bool levelInk = false;
    // Where a glyph has ink depends on the font, so a whole band of the first row is searched for
    // a dark pixel instead of testing one point.
    for (int y = 36; y < 54; ++y) {
        nameInk = nameInk || inked(w * 5 / 100, w * 35 / 100, y);
        levelInk = levelInk || inked(w * 50 / 100, w * 70 / 100, y);
    }
    EXPECT_TRUE(nameInk);
    EXPECT_TRUE(levelInk);
    // A press selects the row under it.
    synthetic::MouseDown(&list, {5, 45});
    shot = Snapshot(list);
    // The press was at x 5 and the colour is read near the right edge, so the selection has to
    // paint the full row.
    EXPECT_EQ(shot.pixelColor(w - 5, 45), QColor::fromRgba(0xFFA6A4FF));
}

// ---- chat ----

TEST_F(ClassScreen, SendingEncodesTheLineAndWaitsForItsEcho)
{
    // The blanks around the text are cut from the line that is sent but stay in the box, which the
    // echo empties.
    F.Edit1->setText(QStringLiteral("  老师好  "));
    F.Button2Click();
    const QString line = QStringLiteral("学生甲(stu) 老师好");
    EXPECT_EQ(Rig.Words, QStringList{"MSG 5 " + Base64EncodeText(line)});
    EXPECT_EQ(F.MsgSendCount, 30);
    F.Button2Click();
    EXPECT_EQ(Rig.Words.size(), 1) << "no second line before the echo";

    // A classmate of the same display name does not end the wait.
    F.ReceiveUserMsg(Line(QStringLiteral("学生甲(other) 你好")), 0);
    // The sender is matched by the user name in the brackets, stu, and not by the display name
    // 学生甲, which both share.
    EXPECT_EQ(F.MsgSendCount, 30);
    EXPECT_EQ(F.Edit1->text(), QStringLiteral("  老师好  "));
    F.ReceiveUserMsg(Line(line), 0);
    EXPECT_EQ(F.MsgSendCount, 0);
    EXPECT_TRUE(F.Edit1->text().isEmpty());
    EXPECT_EQ(ChatTexts(),
              (QStringList{QStringLiteral("学生甲: 你好"), QStringLiteral("学生甲: 老师好")}));
}

TEST_F(ClassScreen, CoolDownRunsOnlyWhileTheClassRuns)
{
    F.Edit1->setText("a");
    F.Button2Click();
    Rig.Seconds(40);
    EXPECT_EQ(F.MsgSendCount, 30) << "the countdown to the class does not lower it";
    F.SetCurrentStatus("1 1 0 1");
    // Drops the first MSG and the SecondCount that the state line sent. The wait is still 30:
    // after 29 seconds 1 is left and the click is refused, and the thirtieth second brings it to
    // 0.
    Rig.Words.clear();
    Rig.Seconds(29);
    F.Button2Click();
    EXPECT_TRUE(Rig.Words.isEmpty());
    Rig.Seconds(1);
    F.Button2Click();
    EXPECT_EQ(Rig.Words.size(), 1);
}

TEST_F(ClassScreen, TextsThatAreEmptyOrLongAreRefused)
{
    F.Edit1->setText("   ");
    F.Button2Click();
    // The limit of 200 is inclusive: 201 characters are refused with a message and stay in the
    // box, 200 are sent. A text of blanks counts as empty.
    F.Edit1->setText(QString(201, u'棋'));
    F.Button2Click();
    EXPECT_EQ(Rig.Messages(), (QStringList{"请输入您要说话的内容", "您输入的内容过长.."}));
    EXPECT_TRUE(Rig.Words.isEmpty());
    EXPECT_EQ(F.Edit1->text(), QString(201, u'棋'));
    F.Edit1->setText(QString(200, u'棋'));
    F.Button2Click();
    EXPECT_EQ(Rig.Words.size(), 1);
    // Nothing goes while the student may not speak.
    F.ReceiveUserMsg(Line(QStringLiteral("学生甲(stu) x")), 0);
    Rig.State.CanSendChat = false;
    F.Button2Click();
    EXPECT_EQ(Rig.Words.size(), 1);
}

TEST_F(ClassScreen, AdministratorLinesAreBlueAndTheFirstKindIsPinned)
{
    // Kinds 1 and 2 are both blue in the list, while kind 0 is dark grey. Kind 1 is in addition
    // copied to the pinned notice, in green on yellow, and a later line of kind 2 does not replace
    // it.
    F.ReceiveUserMsg(Line(QStringLiteral("老师乙(tea) 请看棋盘")), 1);
    ASSERT_EQ(F.chatInfoList.size(), 1u);
    EXPECT_EQ(F.chatInfoList[0]->color, QColor::fromRgba(0xFF0000FF));
    ASSERT_NE(F.theAdminInfo, nullptr);
    EXPECT_FALSE(F.theAdminInfo->isHidden());
    EXPECT_EQ(F.theAdminInfo->info, QStringLiteral("老师乙: 请看棋盘"));
    EXPECT_EQ(F.theAdminInfo->color, QColor::fromRgba(0xFF008000));
    const QImage pinned = F.theAdminInfo->Buffer();
    EXPECT_EQ(pinned.pixelColor(pinned.width() - 2, pinned.height() - 2), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(F.theAdminInfo->geometry().topLeft(), QPoint(2, 2));
    EXPECT_EQ(F.theAdminInfo->width(), F.Rectangle7->width() - 4);

    F.ReceiveUserMsg(Line(QStringLiteral("助教(ta) 第二条")), 2);
    F.ReceiveUserMsg(Line(QStringLiteral("同学(s2) 第三条")), 0);
    EXPECT_EQ(F.chatInfoList[1]->color, QColor::fromRgba(0xFF0000FF));
    EXPECT_EQ(F.chatInfoList[2]->color, QColor::fromRgba(0xFF333333));
    EXPECT_EQ(F.theAdminInfo->info, QStringLiteral("老师乙: 请看棋盘"));
}

TEST_F(ClassScreen, ThePinnedNoticeHidesNoChatLine)
{
    // The top of the chat box's viewport and the bottom of the pinned notice, in the frame
    // that holds both.
    const auto viewportTop = [this] {
        return F.VertScrollBox1->viewport()->mapTo(F.Rectangle7, QPoint(0, 0)).y();
    };
    // Taken before any notice exists, as the value to which the box must return after
    // ClearTheFrame.
    const int fullTop = viewportTop();
    for (int i = 0; i < 12; ++i)
        F.ReceiveUserMsg(Line(QStringLiteral("同学(s2) 第%1条").arg(i)), 0);
    const QString farewell = QStringLiteral("老师乙(tea) 下课了，同学们再见！两行长的一句话，"
                                            "写满这一行还要折到下一行去才能写完");
    F.ReceiveUserMsg(Line(farewell), 1);
    ASSERT_NE(F.theAdminInfo, nullptr);
    // Once in the list and once pinned, as an administrator's line is.
    EXPECT_EQ(ChatTexts().count(F.theAdminInfo->info), 1);
    for (const QSize size : {F.size(), QSize(1000, 700)}) {
        SCOPED_TRACE(size.width());
        F.resize(size);
        const QRect pinned = F.theAdminInfo->geometry();
        // A row of one line is 24 high, so more than that means the notice has wrapped; otherwise
        // the overlap would be tested with a small notice only.
        EXPECT_GT(pinned.height(), 24) << "the long notice takes two lines";
        EXPECT_GE(viewportTop(), pinned.bottom() + 1);
        // The newest line stays in sight below it.
        const QWidget* view = F.VertScrollBox1->viewport();
        const classroom::TChatInfo* last = F.chatInfoList.back();
        const QRect shown(last->mapTo(view, QPoint(0, 0)), last->size());
        EXPECT_TRUE(view->rect().contains(shown)) << shown.y() << " in " << view->height();
    }
    // Without the notice the box takes its whole frame again.
    F.ClearTheFrame();
    EXPECT_EQ(viewportTop(), fullTop);
}

TEST_F(ClassScreen, LinesArePlainTextStackedAndScrolledToTheEnd)
{
    const QString markup = QStringLiteral("同学(s2) <b>粗体</b> &amp;");
    F.ReceiveUserMsg(Line(markup), 0);
    // Neither the tags nor the entity are interpreted: the text is shown as typed.
    EXPECT_EQ(F.chatInfoList[0]->info, QStringLiteral("同学: <b>粗体</b> &amp;"));
    // A sender without "(" is shown whole, with no user name.
    F.ReceiveUserMsg(Line(QStringLiteral("无名 消息")), 0);
    EXPECT_EQ(F.chatInfoList[1]->info, QStringLiteral("无名: 消息"));
    EXPECT_TRUE(F.chatInfoList[1]->UserName.isEmpty());
    for (int i = 0; i < 30; ++i)
        F.ReceiveUserMsg(Line(QStringLiteral("同学(s2) 第%1条").arg(i)), 0);
    const classroom::TChatInfo* a = F.chatInfoList[0];
    const classroom::TChatInfo* b = F.chatInfoList[1];
    EXPECT_EQ(b->y(), a->y() + a->height() + 2);
    EXPECT_EQ(a->width(), F.VertScrollBox1->width() - 22);
    const QScrollBar* bar = F.VertScrollBox1->verticalScrollBar();
    // Makes sure there is something to scroll; with a maximum of 0 the next check would hold by
    // itself.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ClassScreen, OnlyOtherStudentsLinesGetTheMuteMenuAndItSendsForbiden)
{
    // The menu is attached when a line arrives, so the right has to be set before the first line.
    // After it is taken away below, the next line gets none.
    Rig.State.CanMuteOthers = 1;
    F.ReceiveUserMsg(Line(QStringLiteral("同学(s2) 你好")), 0);
    F.ReceiveUserMsg(Line(QStringLiteral("老师乙(tea) 上课")), 1);
    F.ReceiveUserMsg(Line(QStringLiteral("学生甲(stu) 我来了")), 0);
    F.AStudentComeIn(QStringLiteral("s2`同学`3级"));
    F.SomeoneDisableSendMsg("s2 1 10");
    const std::vector<classroom::TChatInfo*>& lines = F.chatInfoList;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0]->thePopupMenu, nullptr);
    EXPECT_EQ(lines[1]->thePopupMenu, nullptr) << "the teacher's line";
    EXPECT_EQ(lines[2]->thePopupMenu, nullptr) << "the own line";
    EXPECT_EQ(lines[3]->thePopupMenu, nullptr) << "a notice";
    lines[0]->pItem3->trigger();
    EXPECT_EQ(Rig.Words, QStringList{"Forbiden s2 30 5"});

    Rig.State.CanMuteOthers = 0;
    F.ReceiveUserMsg(Line(QStringLiteral("同学(s3) 再见")), 0);
    EXPECT_EQ(lines.back()->thePopupMenu, nullptr);
}

TEST_F(ClassScreen, MuteWordsNamingNobodyOrThisStudentAreNotSent)
{
    Rig.State.CanMuteOthers = 1;
    F.ReceiveUserMsg(Line(QStringLiteral("同学(s2) 你好")), 0);
    classroom::TChatInfo* line = F.chatInfoList[0];
    for (const char* name : {"null", "stu", "tea"}) {
        // The menu came with the line of s2; the user name is now swapped so that the check made
        // on the menu's click is reached. null is the name that notices carry, stu is this student
        // and tea the teacher.
        line->UserName = QString::fromLatin1(name);
        line->pItem1->trigger();
    }
    EXPECT_TRUE(Rig.Words.isEmpty());
}

TEST_F(ClassScreen, MutesOfThisStudentApplyWithoutTheOwnRow)
{
    // The fields are user name, mute on or off, and minutes. This student is not in the list, yet
    // the mute must take effect.
    F.SomeoneDisableSendMsg("stu 1 10");
    EXPECT_FALSE(F.Edit1->isEnabled());
    EXPECT_EQ(F.Edit1->text(), QStringLiteral("禁言中..."));
    EXPECT_FALSE(Rig.State.CanSendChat);
    ASSERT_EQ(F.chatInfoList.size(), 1u);
    EXPECT_EQ(F.chatInfoList[0]->info, QStringLiteral("你已经被老师禁言10分钟"));
    EXPECT_EQ(F.chatInfoList[0]->color, QColor::fromRgba(0xFFFF0000));
    EXPECT_EQ(F.chatInfoList[0]->UserName, "null");

    F.SomeoneDisableSendMsg("stu 0 0");
    EXPECT_TRUE(F.Edit1->isEnabled());
    EXPECT_TRUE(Rig.State.CanSendChat);
    EXPECT_EQ(ChatTexts().last(), QStringLiteral("你已经被解除禁言"));

    // Others: only those of the list.
    F.SomeoneDisableSendMsg("ghost 1 10");
    EXPECT_EQ(F.chatInfoList.size(), 2u);
    F.AStudentComeIn(QStringLiteral("s2`同学`3级"));
    F.SomeoneDisableSendMsg("s2 1 20");
    F.SomeoneDisableSendMsg("s2 0 0");
    EXPECT_EQ(ChatTexts().mid(2), (QStringList{QStringLiteral("同学被老师禁言20分钟"),
                                               QStringLiteral("同学禁言被解除")}));
    EXPECT_TRUE(F.Edit1->isEnabled());

    F.SetCanSendMsg(false);
    // Set this way, the box says 禁言中 without the dots that a mute by the teacher shows.
    EXPECT_EQ(F.Edit1->text(), QStringLiteral("禁言中"));
    EXPECT_FALSE(F.Edit1->isEnabled());
    F.SetCanSendMsg(true);
    EXPECT_TRUE(F.Edit1->isEnabled());
}

TEST_F(ClassScreen, ChatLinesRelayForANewWidthWithoutGaps)
{
    for (int i = 0; i < 3; ++i)
        F.ReceiveUserMsg(Line(QStringLiteral("同学(s2) 第%1条").arg(i)), 0);
    F.resize(1200, 700);
    const int width = F.VertScrollBox1->width() - 22;
    // After a change of width the lines are laid one under the other from 0 with no space between
    // them, unlike the 2 pixels left on arrival.
    int y = 0;
    for (const classroom::TChatInfo* l : F.chatInfoList) {
        EXPECT_EQ(l->geometry(), QRect(2, y, width, 24));
        y += l->height();
    }
    // A line's picture is drawn again for its new width when it is painted.
    classroom::TChatInfo& last = *F.chatInfoList.back();
    const QImage shot = Snapshot(last);
    EXPECT_EQ(last.Buffer().size(), last.size());
    EXPECT_EQ(shot.pixelColor(width - 3, 12), QColor(Qt::white));
}

// ---- praise ----

TEST_F(ClassScreen, PraiseHostHidesWhenTheAnimationIsOver)
{
    F.ReceiveSpecialActive(1);
    EXPECT_FALSE(F.AnimationLayout->isHidden());
    classroom::TAnimationF* animation = Rig.State.AnimationFrame.get();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(F.AnimationLayout->size(), QSize(400, 400));
    // Fifteen steps of 250 ms, 3750 ms in all, carry the animation past its end, and that end
    // hides the host.
    animation->Timer1.Advance(250 * 15);
    EXPECT_TRUE(F.AnimationLayout->isHidden());

    // A kind that plays nothing hides the host at once.
    F.ReceiveSpecialActive(1);
    F.ReceiveSpecialActive(7);
    EXPECT_TRUE(F.AnimationLayout->isHidden());
    EXPECT_EQ(Rig.State.AnimationFrame.get(), animation) << "one animation for the run";
}

TEST_F(ClassScreen, ThumbsUpSoundThatOutlastsItsPicturesDoesNotHideTheNextPraise)
{
    QDir(Rig.Folder.path()).mkpath("yyAnimation");
    QFile sound(Rig.Folder.filePath("yyAnimation/dz.ogg"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.write(QByteArray("OggS") + QByteArray(100, 'v'));
    sound.close();
    F.ReceiveSpecialActive(2);
    const TSoundId thumbs = Rig.Sounds.Open().value(0);
    ASSERT_NE(thumbs, 0);
    Rig.State.AnimationFrame->Timer1.Advance(250 * 15);
    EXPECT_TRUE(F.AnimationLayout->isHidden());
    // The pictures are over but the sound is still open. If the new praise left it open, its late
    // end could be taken for the end of the new one and hide the host.
    F.ReceiveSpecialActive(1);
    EXPECT_FALSE(Rig.Sounds.EndSound(thumbs)) << "the new praise closed the old sound";
    EXPECT_FALSE(F.AnimationLayout->isHidden());
}

TEST_F(ClassScreen, OverlaysOutliveTheScreenThatMadeThem)
{
    F.SetCurrentStatus("1 0 0 1");
    F.ReceiveSpecialActive(2);
    ASSERT_TRUE(Rig.State.TishiFrame && Rig.State.AnimationFrame);
    // Both frames belong to the shared state. Qt deletes child widgets with their parent, so the
    // screen must take them out of its tree when it is destroyed.
    Rig.Frame.reset();
    EXPECT_EQ(Rig.State.TishiFrame->parentWidget(), nullptr);
    EXPECT_EQ(Rig.State.AnimationFrame->parentWidget(), nullptr);
    Rig.Frame = std::make_unique<classroom::TWQBoardFrame>(&Rig.Host, Rig.State);
    Rig.Frame->UseManualTimers();
    Rig.Frame->SetCurrentStatus("1 0 0 1");
    EXPECT_EQ(Rig.State.TishiFrame->parentWidget(), Rig.Frame->Layout6);
}

// ---- homework ----

TEST_F(ClassScreen, HomeworkArrivesWithReceiveAndItsWordsCarryTheRoom)
{
    go::forkecheng::TAliasQipu work;
    work.BoardSize = 19;
    work.QipuType = go::TEditType(classroom::teSihuo1);
    work.AddToLast("B[dd]");
    TMemoryStream stream;
    work.SaveToStream(stream);
    // Saving leaves the position at the end, so the stream is set back for reading.
    stream.SetPosition(0);
    F.ReadClassWorkFromStream(stream);
    EXPECT_FALSE(F.Layout3->isHidden());
    EXPECT_EQ(F.Layout3->geometry(), F.rect());
    EXPECT_FALSE(F.ClassWorkF->Image4->isHidden());
    EXPECT_EQ(Rig.Words, QStringList{"Receive 5"});
    EXPECT_TRUE(F.ClassWorkF->RadioButton1->isChecked());

    QString step = QStringLiteral("STEP pd");
    F.ClassWorkF->msgfromboard(step);
    MessageRecorder()->Answers = {mrYes};
    F.ClassWorkF->Image4Click();
    // The board's pd is sent as a black move with the room id, and Finish follows the Yes that was
    // set for Image4Click.
    EXPECT_EQ(Rig.Words, (QStringList{"Receive 5", "Action 5 STEP B[pd]", "Finish 5"}));

    F.SetClassWorkStatus(0);
    EXPECT_TRUE(F.Layout3->isHidden());
}

TEST_F(ClassScreen, ScoreThatIsNoNumberEndsItsListQuietly)
{
    // The actions are split at the backtick and run in order: Finish takes effect, then 4x is no
    // number and ends the list with no message. A score given directly still works afterwards.
    F.ReceiveWorkActions("Finish`Score 4x`Undo");
    EXPECT_TRUE(F.ClassWorkF->WorkFinished);
    EXPECT_TRUE(Rig.Messages().isEmpty());
    F.SetScore(2);
    EXPECT_FALSE(F.ClassWorkF->Image1->Picture().isNull());
}

// ---- clearing, layout, an empty folder ----

TEST_F(ClassScreen, ClearingTheFrameStartsTheNextStayAfresh)
{
    F.SetCurrentStatus("1 1 0 1 1 5");
    F.AStudentComeIn(QStringLiteral("s1`一号`5级"));
    F.ReceiveUserMsg(Line(QStringLiteral("老师乙(tea) 注意")), 1);
    F.SetPuInfo("1`x");
    F.Edit1->setText("draft");
    F.Button2Click();
    // TimeLeft gets a value of its own here because clearing must leave it, like the running
    // clock, as it is.
    F.TimeLeft = 9;
    F.ClearTheFrame();
    EXPECT_TRUE(F.StudentList.empty());
    EXPECT_EQ(F.StudentListView->ValidNum, 0);
    EXPECT_TRUE(F.chatInfoList.empty());
    EXPECT_TRUE(F.theAdminInfo->isHidden());
    EXPECT_TRUE(F.Text12->Text().isEmpty());
    EXPECT_TRUE(F.Edit1->isEnabled());
    EXPECT_TRUE(F.Edit1->text().isEmpty());
    EXPECT_TRUE(Rig.State.CanSendChat);
    EXPECT_FALSE(F.ClassBegins);
    EXPECT_FALSE(F.ClassPause);
    EXPECT_TRUE(F.PauseLayout->isHidden());
    EXPECT_EQ(F.MsgSendCount, 0);
    EXPECT_EQ(F.SecondCount, 0);
    EXPECT_EQ(F.TimeLeft, 9);
    EXPECT_TRUE(F.Timer1.Enabled());
}

TEST(ClassScreenLayout, IsOneFunctionOfTheFrameSize)
{
    const auto L = classroom::ClassScreenLayout(QSizeF(800, 600));
    EXPECT_EQ(L.qipanLayout, QRectF(0, 3, 500, 592));
    // The board is the largest square in its area, centred: 592 - 500 leaves 92, so 46 above. In
    // the wide frame below, the height is the limit, and (1000 - 892) / 2 = 54 is left at the
    // sides.
    EXPECT_EQ(L.Board, QRectF(0, 46, 500, 500));
    // The right panel starts where the board area ends.
    EXPECT_EQ(L.InfoLayout, QRectF(500, 4, 300, 592));
    EXPECT_EQ(L.ClassInfoLayout, QRectF(100, 146, 300, 300));
    EXPECT_EQ(L.ClassInfoScale, 1);
    EXPECT_EQ(L.AnimationLayout, QRectF(50, 96, 400, 400));
    EXPECT_EQ(L.Layout6, QRectF(189.5, 158.5, 421, 283));
    EXPECT_EQ(L.SelectLayout, QRectF(125.5, 130.5, 549, 339));
    EXPECT_EQ(L.Layout4.width(), 150);
    // The room panel: the title at 0.8 of the width, four steps below it.
    EXPECT_EQ(L.Image6, QRectF(15, 2, 120, 120 * 72.0 / 195));
    // The title is 120 * 72 / 195 = 44.3 high. The 321 of the panel less the title and the margin
    // of 2 leaves 274.7, so a step is 68.7 and the second picture starts at 2 + 44.3 + 68.7 = 115.
    const double s = (321 - 120 * 72.0 / 195 - 2) / 4;
    EXPECT_EQ(L.Pics[1], QRectF(2, 2 + 120 * 72.0 / 195 + s, 50, 50));
    EXPECT_EQ(L.PicTexts[3].width(), 150 - 50 - 2 - 10);
    // The send button: 0.8 of the strip's height at 81 : 50, 5 from the right.
    EXPECT_EQ(L.Button2.height(), 36);
    EXPECT_NEAR(L.Button2.width(), 36 * 81 / 50.0, 1e-9);
    EXPECT_NEAR(L.Button2.right(), L.Layout10.width() - 5, 1e-9);
    EXPECT_NEAR(L.Edit1.width(), L.Layout10.width() - L.Button2.width() - 15, 1e-9);
    // The play panel's texts at one to four sixths.
    EXPECT_EQ(L.PlayTexts[3], QRectF(30, 4 * 321 / 6.0, 240, 321 / 6.0));

    const auto small = classroom::ClassScreenLayout(QSizeF(400, 250));
    // A height of 250 leaves 242 for the board, as 600 left 592. That is less than the 300 of the
    // box, so the box and its text shrink in the same ratio, about 0.807.
    EXPECT_NEAR(small.ClassInfoScale, 242 / 300.0, 1e-9);
    EXPECT_NEAR(small.Text6Size, 50 * 242 / 300.0, 1e-9);
    // The choice panel is 549 wide, more than the frame's 400, so it is scaled down to just that
    // width.
    EXPECT_NEAR(small.SelectLayout.width(), 549 * (400 / 549.0), 1e-9);
    const auto wide = classroom::ClassScreenLayout(QSizeF(1600, 900));
    EXPECT_EQ(wide.Board, QRectF(54, 0, 892, 892));
    EXPECT_EQ(wide.Pics[0].width(), 50);
}

TEST(ClassScreenLayout, PartsStandWhereTheFunctionSays)
{
    TScreenRig rig(true, QSize(1000, 700));
    const auto L = classroom::ClassScreenLayout(QSizeF(1000, 700));
    const classroom::TWQBoardFrame& f = *rig.Frame;
    EXPECT_EQ(f.qipanLayout->geometry(), classroom::PixelRect(L.qipanLayout));
    EXPECT_EQ(f.xBoard->geometry(), classroom::PixelRect(L.Board));
    EXPECT_EQ(f.InfoLayout->geometry(), classroom::PixelRect(L.InfoLayout));
    EXPECT_EQ(f.Button2->geometry(), classroom::PixelRect(L.Button2));
    EXPECT_EQ(f.StudentListView->size(), classroom::PixelRect(L.Panel1).size());
    EXPECT_EQ(f.Text1->Text(), "00:00:00");
}

TEST(ClassScreenEmptyFolder, WorksWithoutPicturesPackageOrSounds)
{
    // With false the rig has no pictures, package or sounds. The calls below take the list, the
    // prompt, the break, the praise, the score and the painting through that state.
    TScreenRig rig(false);
    classroom::TWQBoardFrame& f = *rig.Frame;
    f.SetCurrentStatus("0 1 60 2");
    f.ReceiveStudentList("--start--");
    f.ReceiveStudentList(QStringLiteral("s1`一号`5级"));
    f.ReceiveStudentList("--stop--");
    (void)Snapshot(*f.StudentListView);
    f.SetCurrentStatus("1 0 0 2 1 3");
    f.ReceiveSpecialActive(1);
    f.ReceiveSpecialActive(3);
    rig.State.AnimationFrame->Timer1.Advance(250 * 15);
    EXPECT_TRUE(f.AnimationLayout->isHidden());
    f.SetScore(3);
    EXPECT_TRUE(f.ClassWorkF->Image1->Picture().isNull());
    f.ReceiveUserMsg(Base64EncodeText(QStringLiteral("老师乙(tea) 好")), 1);
    (void)Snapshot(f);
    // The message about the resource file comes once over the whole run of calls, not again for
    // each picture.
    EXPECT_EQ(rig.Messages(), QStringList{"资源文件损坏,请重新下载.."});
}

} // namespace
