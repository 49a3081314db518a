// The teaching zone (opening, toggling, its one request, the rows and a chosen course), the
// three hosted frames through recording views (the calls in their order, the player's status
// words and questions, the exercise frame's close), the boxes without their frames, the
// roles, and the level challenge's three roads with a recording stand-in program.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <csignal>

#include "client/user/tests/usercenterTestUtil.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/process.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"
#include "platform/ui/testmain/testPaths.h"

using namespace usercenter_test;

namespace {

// The calls a view received, one text each ("DownloadKecheng 601").
using TCallLog = QStringList;

// Stands in for the course player: it writes down the calls it gets and answers CheckStatus with a
// word set by the test. The log belongs to the fixture and is held by reference, so the view must
// be gone before the fixture's members are.
class TRecordingKecheng : public TKechengView {
public:
    TRecordingKecheng(QWidget* Parent, TCallLog& Log) : FWidget(new QWidget(Parent)), FLog(Log) {}
    QWidget* Widget() override { return FWidget; }
    // The handler is kept so that CheckStatus can answer through it, the way the frame expects to
    // hear from its player.
    void SetOnSendOut(TSendOut Handler) override { FSend = std::move(Handler); }
    void Init() override { FLog << QStringLiteral("Init"); }
    void DownloadKecheng(const QString& Id) override
    {
        FLog << QStringLiteral("DownloadKecheng ") + Id;
    }
    void CheckStatus() override
    {
        // Logged before the answer is sent: the handler may call OperateStatus while FSend is
        // still running, and the log must show CheckStatus first.
        FLog << QStringLiteral("CheckStatus");
        // A copy is handed over, so Answer stays as the test set it whatever the handler does with
        // its argument.
        QString word = Answer;
        if (FSend)
            FSend(word);
    }
    void OperateStatus(int32_t Status) override
    {
        FLog << QStringLiteral("OperateStatus %1").arg(Status);
    }
    QString Answer; // the word CheckStatus sends

private:
    // Created with Parent as its Qt parent, which deletes it; the view itself never does.
    QWidget* FWidget;
    TCallLog& FLog;
    TSendOut FSend;
};

// Stands in for the exercise frame. Its log takes in the arguments too, so one list comparison
// checks both the order of the calls and the values passed.
class TRecordingXiti : public TXitiView {
public:
    TRecordingXiti(QWidget* Parent, TCallLog& Log) : FWidget(new QWidget(Parent)), FLog(Log) {}
    QWidget* Widget() override { return FWidget; }
    void SetOnSendOut(TSendOut Handler) override { Send = std::move(Handler); }
    void Init() override { FLog << QStringLiteral("Init"); }
    void SetServerName(const QString& Host) override
    {
        FLog << QStringLiteral("SetServerName ") + Host;
    }
    void SetUserid(const QString& UserName) override
    {
        FLog << QStringLiteral("SetUserid ") + UserName;
    }
    void SetSchoolid(int32_t SchoolId) override
    {
        FLog << QStringLiteral("SetSchoolid %1").arg(SchoolId);
    }
    void setRoleid(int32_t RoleId) override { FLog << QStringLiteral("setRoleid %1").arg(RoleId); }
    void StartGetData() override { FLog << QStringLiteral("StartGetData"); }
    void resizeAll() override { FLog << QStringLiteral("resizeAll"); }
    // Public so that a test can speak as the exercise frame and send words such as "close"
    // whenever it likes.
    TSendOut Send;

private:
    QWidget* FWidget;
    TCallLog& FLog;
};

// Stands in for the frame of a teacher's students. It has no way to send words back, so the log is
// all there is to check.
class TRecordingStudent : public TStudentView {
public:
    TRecordingStudent(QWidget* Parent, TCallLog& Log) : FWidget(new QWidget(Parent)), FLog(Log) {}
    QWidget* Widget() override { return FWidget; }
    void Init() override { FLog << QStringLiteral("Init"); }
    void SetServername(const QString& Host) override
    {
        FLog << QStringLiteral("SetServername ") + Host;
    }
    void SetUserInfo(const QString& UserName, int32_t SchoolId) override
    {
        FLog << QStringLiteral("SetUserInfo %1 %2").arg(UserName).arg(SchoolId);
    }
    void GetData() override { FLog << QStringLiteral("GetData"); }

private:
    QWidget* FWidget;
    TCallLog& FLog;
};

const QString ZonePage = QStringLiteral("/dudizuzaduz/yhzx/jiaoxuequ.php");
// Three courses and one line with another key. The fields are id, size, title, teacher and date;
// the last course has a blank id, which makes it a listed course that can't be opened.
const QString ZoneReply = QStringLiteral("jxq:601`35`围棋入门第一课`王老师`2026-12-15\r\n"
                                         "other:skipped\r\n"
                                         "jxq:602`28`吃子的方法`王老师`2026-12-16\r\n"
                                         "jxq:  `0`制作中`李老师`2026-12-16");

// Gives the tests below a frame with host and user set and a zone page ready to answer, together
// with the recording views. The views are bound by BindViews on request, so a test that doesn't
// call it sees the frame without them.
class UsercenterHosted : public TFrameFixture {
protected:
    void SetUp() override
    {
        TFrameFixture::SetUp();
        // The recorder is reached through a function and is not a member of the fixture, so
        // messages of an earlier test are dropped before this one counts its own.
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
        Frame->SetServerName(QStringLiteral("web.host"));
        Frame->SetUserInfo(QStringLiteral("amy"), QStringLiteral("艾米"), 0, 23,
                           QStringLiteral("pw"));
        Pages.Replies[ZonePage] = ZoneReply;
    }
    // The order matters: the frame goes first, while the logs its views refer to still exist.
    void TearDown() override
    {
        Frame.reset();
        // These factories are static and capture this fixture. Left in place, they would be called
        // by a later test's frame with a fixture that is gone.
        TusercenterFrame::MakeKechengView = {};
        TusercenterFrame::MakeXitiView = {};
        TusercenterFrame::MakeStudentView = {};
    }

    // Binds the three recording views; each is made at most once.
    void BindViews()
    {
        // The frame receives the view and owns it; the fixture keeps a plain pointer to talk to
        // it, good until the frame is reset.
        TusercenterFrame::MakeKechengView = [this](QWidget* Parent) {
            auto view = std::make_unique<TRecordingKecheng>(Parent, KechengCalls);
            Kecheng = view.get();
            return view;
        };
        TusercenterFrame::MakeXitiView = [this](QWidget* Parent) {
            auto view = std::make_unique<TRecordingXiti>(Parent, XitiCalls);
            Xiti = view.get();
            return view;
        };
        TusercenterFrame::MakeStudentView = [this](QWidget* Parent) {
            // No pointer is kept, as the students' view is checked through its log alone.
            auto view = std::make_unique<TRecordingStudent>(Parent, StudentCalls);
            return view;
        };
    }
    int ZoneRequests() const
    {
        // Counts by the page's name within the address, so the host and the parameters don't
        // matter.
        return int(std::count_if(Pages.Asked.begin(), Pages.Asked.end(), [](const QString& U) {
            return U.contains(QLatin1String("jiaoxuequ.php"));
        }));
    }
    // A click on the title of course Row.
    void ChooseCourse(int Row)
    {
        // The click acts on the column remembered from the last mouse move, so the move has to
        // come first. At 0.3 of the width it lies in the title column, which runs from 0.07 to
        // 0.70.
        Frame->JiaoxueItemMouseMove(0.3f * float(Frame->jiaoxueListView->width()));
        Frame->clickJiaoxueItem(Frame->jiaoxueItemList[size_t(Row)]);
    }
    // Asks for the widget's own hidden flag. isVisible would also need its parents to be on
    // screen, which these tests don't require.
    static bool Shows(QWidget* W) { return !W->isHidden(); }
    // Whether Area shows the line that its frame is not available.
    static bool ShowsUnavailable(QWidget* Area)
    {
        // findChildren looks through the whole tree below Area, so the label is found however deep
        // it sits; a hidden one doesn't count.
        for (const QLabel* l : Area->findChildren<QLabel*>()) {
            if (!l->isHidden() && l->text() == QStringLiteral("暂不可用"))
                return true;
        }
        return false;
    }

    TCallLog KechengCalls, XitiCalls, StudentCalls;
    // Null until the frame first makes the view, which lets a test see that it was really made.
    TRecordingKecheng* Kecheng = nullptr;
    TRecordingXiti* Xiti = nullptr;
};

} // namespace

TEST(UsercenterHostedParts, ColumnsRecordAndWords)
{
    const float w = 1000;
    // The columns end at 0.07, 0.70, 0.85 and 1.00 of the width, here 70, 700, 850 and 1000.
    // Points one unit to either side are tried, as the exact bounds could fall either way in float
    // arithmetic. Beyond the last bound there is no column, hence -1.
    const std::pair<float, int32_t> columns[] = {{0, 0},   {69, 0},  {71, 1},  {699, 1},  {701, 2},
                                                 {849, 2}, {851, 3}, {999, 3}, {1001, -1}};
    for (const auto& [x, column] : columns)
        EXPECT_EQ(JiaoxueColumnAt(x, w), column) << x;
    // Name, role, score and host, with a separator after the last field as well. Empty fields keep
    // their separators, so the places never shift.
    EXPECT_EQ(LevelChallengeRecord(QStringLiteral("amy"), 1, 3100, QStringLiteral("web.host")),
              QStringLiteral("amy`1`3100`web.host`"));
    EXPECT_EQ(LevelChallengeRecord(QString(), 0, 0, QString()), QStringLiteral("`0`0``"));
    // The cut is made at the first blank and takes away that one alone: "status  2 x" leaves " 2
    // x" with its leading blank. Without a blank the whole text is the word.
    const std::pair<QString, THostedWord> words[] = {
        {QStringLiteral("status 1"), {QStringLiteral("status"), QStringLiteral("1")}},
        {QStringLiteral("status"), {QStringLiteral("status"), QString()}},
        {QStringLiteral("status  2 x"), {QStringLiteral("status"), QStringLiteral(" 2 x")}},
        {QString(), {QString(), QString()}},
    };
    for (const auto& [text, word] : words) {
        const THostedWord got = SplitHostedWord(text);
        EXPECT_EQ(got.Word, word.Word) << text.toStdString();
        EXPECT_EQ(got.Rest, word.Rest) << text.toStdString();
    }
}

TEST_F(UsercenterHosted, TheZoneOpensAndFetchesOnceThenToggles)
{
    // The list view is made on the first opening, so code that runs earlier has to expect null
    // here.
    EXPECT_EQ(Frame->jiaoxueListView, nullptr);
    Frame->Image8Click();
    ASSERT_NE(Frame->jiaoxueListView, nullptr);
    EXPECT_TRUE(Shows(Frame->jiaoxueLayout));
    ASSERT_EQ(ZoneRequests(), 1);
    EXPECT_TRUE(Pages.Asked.last().endsWith(QStringLiteral("jiaoxuequ.php?myid=amy")))
        << Pages.Asked.last().toStdString();
    EXPECT_EQ(Frame->jiaoxueListView->HeaderHeight(), 26);
    // The other key is skipped; the course without an id is still listed.
    ASSERT_EQ(Frame->jiaoxueList.size(), 3u);
    // Rows and records run in parallel, one row per course at the same index; ChooseCourse relies
    // on that.
    ASSERT_EQ(Frame->jiaoxueItemList.size(), 3u);
    const Tjiaoxue& first = *Frame->jiaoxueList[0];
    EXPECT_EQ(first.id, QStringLiteral("601"));
    EXPECT_EQ(first.filesize, QStringLiteral("35"));
    EXPECT_EQ(first.title, QStringLiteral("围棋入门第一课"));
    EXPECT_EQ(first.teachername, QStringLiteral("王老师"));
    EXPECT_EQ(first.fbdate, QStringLiteral("2026-12-15"));
    EXPECT_EQ(Frame->jiaoxueItemList[0]->Height(), 30);

    // From here on the clicks just hide and show the zone. The third opens it again with the three
    // courses it holds, so the count of requests stays at one.
    Frame->Image8Click();
    EXPECT_FALSE(Shows(Frame->jiaoxueLayout));
    Frame->Image8Click();
    EXPECT_TRUE(Shows(Frame->jiaoxueLayout));
    EXPECT_EQ(ZoneRequests(), 1);
    EXPECT_EQ(Frame->jiaoxueList.size(), 3u);
}

TEST_F(UsercenterHosted, AnEmptyOrFailedZoneShowsItsHintAndAsksAgainNextTime)
{
    const struct {
        bool Fail;
        QString Reply;
        QString Hint;
    } cases[] = {
        {false, QString(), QStringLiteral("暂无教学专区信息!!")},
        {true, QString(), QStringLiteral("数据获取失败!请检查网络连接!!")},
    };
    for (const auto& c : cases) {
        // A new frame for each case, so that the hint and the list can't be left over from the
        // case before; the user has to be set again on it.
        Make();
        Frame->SetUserInfo(QStringLiteral("amy"), QString(), 0, 23, QStringLiteral("pw"));
        // Making the frame or an earlier case may have asked for pages, and the count below must
        // start from zero.
        Pages.Asked.clear();
        Pages.Fail = c.Fail;
        Pages.Replies[ZonePage] = c.Reply;
        Frame->Image8Click();
        EXPECT_EQ(Frame->ssText->text(), c.Hint);
        EXPECT_TRUE(Shows(Frame->ssLayout));
        EXPECT_TRUE(Frame->jiaoxueList.empty());
        // Still empty: the next opening asks again.
        Frame->Image8Click();
        Frame->Image8Click();
        // Three clicks, three requests: while no course is held, no click is spent on merely
        // closing the zone, as the second one is when the list has rows.
        EXPECT_EQ(ZoneRequests(), 3);
    }
}

TEST_F(UsercenterHosted, ChoosingACourseFillsTheDownloadBoxOnlyForAnId)
{
    Frame->Image8Click();
    // Row 1 is course 602 of 28 M. The title goes to two labels, and the id and size are kept in
    // CurJxId and CurFileSize for the download.
    ChooseCourse(1);
    EXPECT_EQ(Frame->Text63->text(), QStringLiteral("吃子的方法"));
    EXPECT_EQ(Frame->Text66->text(), QStringLiteral("吃子的方法"));
    EXPECT_EQ(Frame->Text64->text(), QStringLiteral("主讲老师:  王老师"));
    EXPECT_EQ(Frame->Text65->text(), QStringLiteral("文件大小:  28 M"));
    EXPECT_EQ(Frame->CurJxId, QStringLiteral("602"));
    EXPECT_EQ(Frame->CurFileSize, QStringLiteral("28"));
    EXPECT_TRUE(Shows(Frame->openjxLayout));

    // Hidden by hand, so that the check below shows whether the next click opened it again.
    Frame->openjxLayout->hide();
    // The course with the blank id still puts its title in the box's text and replaces the id 602,
    // so the former course can't be downloaded under the new title. The box itself stays closed.
    ChooseCourse(2);
    EXPECT_EQ(Frame->Text63->text(), QStringLiteral("制作中"));
    EXPECT_TRUE(Frame->CurJxId.trimmed().isEmpty());
    EXPECT_FALSE(Shows(Frame->openjxLayout));

    // Only the title column chooses.
    Frame->JiaoxueItemMouseMove(0.8f * float(Frame->jiaoxueListView->width()));
    EXPECT_EQ(Frame->CurJiaoxueColumnSelect, 2);
    Frame->clickJiaoxueItem(Frame->jiaoxueItemList[0]);
    EXPECT_TRUE(Frame->CurJxId.trimmed().isEmpty());
    EXPECT_FALSE(Shows(Frame->openjxLayout));
}

// The download box's picture is a picture of its own, not the teaching zone's button.
TEST_F(UsercenterHosted, TheDownloadPictureIsNotTheZonesButton)
{
    // The two pictures are written before Make, so that the new frame finds them when it looks for
    // its files.
    Picture(QStringLiteral("a18"), qRgb(0, 0, 255));
    Picture(QStringLiteral("a26"), qRgb(0, 255, 0));
    Make();
    // Without this, an Image97 that found no picture at all would pass the comparison below, since
    // an empty name differs from the other one too.
    ASSERT_FALSE(Frame->Image97->PictureFile().isEmpty());
    EXPECT_NE(Frame->Image97->PictureFile(), Frame->Image8->PictureFile());
}

TEST_F(UsercenterHosted, TheRowsPaintStripesTheSelectionAndAnUnderlinedTitle)
{
    Frame->Image8Click();
    // Calls the row's own drawing on an image of its size, with no window needed. The black ground
    // differs from the three colours expected, so a row that paints nothing is noticed.
    const auto paint = [](TSelfListItem* Row) {
        QImage image(int(Row->Width()), int(Row->Height()), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        float needed = 0;
        Row->OnDrawItem(Row, painter, QRectF(0, 0, Row->Width(), Row->Height()), needed);
        return image;
    };
    // Pixel (2, 2) lies in the corner, away from the text, and shows the plain ground: white for
    // row 0, grey for row 1.
    EXPECT_EQ(paint(Frame->jiaoxueItemList[0]).pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(paint(Frame->jiaoxueItemList[1]).pixel(2, 2), QColor(0xFFE6E6E6).rgb());
    // The selection is read while the row is drawn, so it is set just for this one painting and
    // taken back before the next. Its colour wins over the grey stripe of row 1.
    Frame->jiaoxueListView->Selected = Frame->jiaoxueItemList[1];
    const QImage selected = paint(Frame->jiaoxueItemList[1]);
    Frame->jiaoxueListView->Selected = nullptr;
    EXPECT_EQ(selected.pixel(2, 2), QColor(0xFFEFAB28).rgb());
    // The title's text colour reaches its lowest rows as a line (the underline).
    const QImage row = paint(Frame->jiaoxueItemList[0]);
    // The left edge of the title column, from which 60 pixels are searched in each line of the
    // image.
    const int left = int(0.07f * float(Frame->jiaoxueListView->width()));
    int longest = 0;
    for (int y = 0; y < row.height(); ++y) {
        int run = 0;
        for (int x = left; x < left + 60; ++x) {
            const QColor c = row.pixelColor(x, y);
            // Counts neighbouring pixels of the title's bluish colour and starts again at any
            // other pixel, so separate strokes of the characters don't add up.
            run = c.blue() > 150 && c.red() < 120 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    // 40 pixels without a gap in a row 30 high is more than the strokes of a character should
    // give, but an underline below the title reaches it easily.
    EXPECT_GE(longest, 40);
}

TEST_F(UsercenterHosted, ThePlayerIsMadeOnceAndStartsTheChosenCourse)
{
    // The factories must be in place before the first click on Image97, as the player is made at
    // that moment.
    BindViews();
    Frame->Image8Click();
    ChooseCourse(0);
    Frame->Image97Click();
    ASSERT_NE(Kecheng, nullptr);
    EXPECT_EQ(KechengCalls,
              (TCallLog{QStringLiteral("Init"), QStringLiteral("DownloadKecheng 601")}));
    EXPECT_TRUE(Shows(Frame->kechengLayout));
    EXPECT_EQ(Frame->kechengLayout->size(), QSize(750, 540));
    // The view's widget has to hang in the box's area; that also ties its life to the frame.
    EXPECT_EQ(Kecheng->Widget()->parentWidget(), Frame->Rectangle63);
    EXPECT_FALSE(ShowsUnavailable(Frame->Rectangle63));
    TRecordingKecheng* first = Kecheng;
    Frame->Image97Click();
    EXPECT_EQ(Kecheng, first);
    // Two calls for each of the two openings: the player is kept, yet the course is started anew.
    EXPECT_EQ(KechengCalls.size(), 4);
}

// Closing is a talk between box and player: the close picture calls CheckStatus, the player
// answers with a status word, and the frame then hides the box, asks the user first, or does
// nothing. After a yes, OperateStatus gets the same number that was reported.
TEST_F(UsercenterHosted, ClosingThePlayerFollowsItsStatus)
{
    const struct {
        QString Answer;
        // A yes is queued even for cases that should ask nothing, so a question asked by mistake
        // would have an effect and show up in the log as well as among the messages.
        TModalResult Reply;
        QString Question;  // empty: none asked
        QString Operation; // empty: none
        bool StaysOpen;
    } cases[] = {
        {QStringLiteral("status 0"), mrNone, QString(), QString(), false},
        {QStringLiteral("status 1"), mrNo, QStringLiteral("正在下载语音课程,是否取消下载?"),
         QString(), true},
        {QStringLiteral("status 1"), mrYes, QStringLiteral("正在下载语音课程,是否取消下载?"),
         QStringLiteral("OperateStatus 1"), false},
        {QStringLiteral("status 2"), mrNo, QStringLiteral("正在播放课程,是否退出?"), QString(),
         true},
        {QStringLiteral("status 2"), mrYes, QStringLiteral("正在播放课程,是否退出?"),
         QStringLiteral("OperateStatus 2"), false},
        {QStringLiteral("status 3"), mrYes, QString(), QString(), true},
        {QStringLiteral("status x"), mrYes, QString(), QString(), true},
        {QStringLiteral("statusx 0"), mrYes, QString(), QString(), true},
        {QStringLiteral("ready"), mrYes, QString(), QString(), true},
    };
    BindViews();
    // No course has been chosen, but the click still makes the player, which the loop needs in
    // order to set its answer.
    Frame->Image97Click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer.toStdString());
        // An earlier case may have closed the box, so each one starts with it open.
        Frame->kechengLayout->show();
        KechengCalls.clear();
        MessageRecorder()->Clear();
        MessageRecorder()->Answers << c.Reply;
        Kecheng->Answer = c.Answer;
        // The box's close picture asks the player rather than hiding the box.
        synthetic::Click(Frame->Image98, QPointF(5, 5));
        // The status is always asked for first. An operation may follow only where the user agreed
        // to stop a download or a lesson.
        TCallLog expected{QStringLiteral("CheckStatus")};
        if (!c.Operation.isEmpty())
            expected << c.Operation;
        EXPECT_EQ(KechengCalls, expected);
        EXPECT_EQ(Shows(Frame->kechengLayout), c.StaysOpen);
        if (c.Question.isEmpty()) {
            EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
        } else {
            ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
            EXPECT_EQ(MessageRecorder()->Messages[0].Text, c.Question);
            EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
            EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
        }
    }
}

TEST_F(UsercenterHosted, TheExercisesAreInitialisedOnEveryOpeningAndCloseToTheMainPage)
{
    BindViews();
    Frame->SetUserInfo(QStringLiteral("amy"), QString(), 2, 41, QStringLiteral("pw"));
    // Host, user, school and role must all be known before StartGetData, so it comes last; Init
    // comes first.
    const TCallLog opening{
        QStringLiteral("Init"),          QStringLiteral("SetServerName web.host"),
        QStringLiteral("SetUserid amy"), QStringLiteral("SetSchoolid 41"),
        QStringLiteral("setRoleid 2"),   QStringLiteral("StartGetData")};
    Frame->Image7Click();
    ASSERT_NE(Xiti, nullptr);
    EXPECT_EQ(XitiCalls, opening);
    EXPECT_TRUE(Shows(Frame->xitiLayout));
    EXPECT_TRUE(Frame->xitiLayout->isEnabled());
    EXPECT_EQ(Xiti->Widget()->parentWidget(), Frame->Layout171);

    // The main page is hidden by hand, so that its return can be put down to the word "close".
    Frame->mainLayout->hide();
    // "closed" begins with the right letters but is another word, and must leave the exercises
    // open.
    QString other = QStringLiteral("closed");
    Xiti->Send(other);
    EXPECT_TRUE(Shows(Frame->xitiLayout));
    QString close = QStringLiteral("close");
    Xiti->Send(close);
    EXPECT_FALSE(Shows(Frame->xitiLayout));
    EXPECT_TRUE(Shows(Frame->mainLayout));

    XitiCalls.clear();
    TRecordingXiti* first = Xiti;
    Frame->Image7Click();
    EXPECT_EQ(Xiti, first);
    // The view is the same object, but all six calls are made again, so a change of user or host
    // in between would reach it. The students' view below is treated differently.
    EXPECT_EQ(XitiCalls, opening);
    XitiCalls.clear();
    Frame->resizeAll();
    // The exercise view lays itself out, so the frame has to pass its own resizing on to it.
    EXPECT_EQ(XitiCalls, TCallLog{QStringLiteral("resizeAll")});
}

TEST_F(UsercenterHosted, MyStudentsAreMadeAndFetchedTheFirstTimeOnly)
{
    BindViews();
    Frame->SetUserInfo(QStringLiteral("tea"), QString(), 1, 41, QStringLiteral("pw"));
    // A teacher's social menu holds the button.
    Frame->Image4Click();
    EXPECT_TRUE(Shows(Frame->Layout54));
    EXPECT_EQ(Frame->Image47->parentWidget(), Frame->Layout54);
    Frame->Image47Click();
    const TCallLog calls{QStringLiteral("Init"), QStringLiteral("SetServername web.host"),
                         QStringLiteral("SetUserInfo tea 41"), QStringLiteral("GetData")};
    EXPECT_EQ(StudentCalls, calls);
    EXPECT_TRUE(Shows(Frame->studentLayout));
    // Hidden by hand, so that the second click has something to open. The unchanged log then shows
    // that the box is merely shown again and nothing is set or fetched anew.
    Frame->studentLayout->hide();
    Frame->Image47Click();
    EXPECT_TRUE(Shows(Frame->studentLayout));
    EXPECT_EQ(StudentCalls, calls);
}

// BindViews is left out, so the three factories are empty. The boxes must still open and close,
// with a line of text where the frame would be.
TEST_F(UsercenterHosted, WithoutTheirFramesTheBoxesShowThatTheyAreNotAvailable)
{
    Frame->Image8Click();
    ChooseCourse(0);
    synthetic::Click(Frame->Image97, QPointF(5, 5));
    // With no player to ask for its status, the close picture hides the box directly.
    synthetic::Click(Frame->Image98, QPointF(5, 5));
    EXPECT_FALSE(Shows(Frame->kechengLayout));
    Frame->Image97Click();
    Frame->Image7Click();
    Frame->Image47Click();
    // A second click on the students' box must cope with the view still not being there.
    Frame->Image47Click();
    EXPECT_TRUE(Shows(Frame->kechengLayout));
    EXPECT_TRUE(Shows(Frame->xitiLayout));
    EXPECT_TRUE(Shows(Frame->studentLayout));
    for (QWidget* area : {Frame->Rectangle63, Frame->Layout171, Frame->Layout68})
        EXPECT_TRUE(ShowsUnavailable(area));
    // The player's box has been opened twice by now, yet holds one label: the line is made once
    // and not added at each opening.
    EXPECT_EQ(Frame->Rectangle63->findChildren<QLabel*>().size(), 1);
    // Passing the resize on must also work while there is no exercise view.
    Frame->resizeAll();
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(UsercenterHosted, AParentOpensNeitherTheZoneTheExercisesNorTheChallenge)
{
    BindViews();
    // Role 6 is the parent. The views are bound on purpose, so an opened box would leave calls in
    // the logs.
    Frame->SetUserInfo(QStringLiteral("dad"), QString(), 6, 23, QStringLiteral("pw"));
    // Drops whatever was asked before, so that the check below sees the three clicks alone.
    Pages.Asked.clear();
    // Real mouse clicks are used, because calling Image8Click and the others directly would go
    // past a button that doesn't react for this role.
    for (TUserPicture* button : {Frame->Image8, Frame->Image7, Frame->Image6})
        synthetic::Click(button, QPointF(5, 5));
    EXPECT_TRUE(Pages.Asked.isEmpty());
    EXPECT_EQ(Frame->jiaoxueListView, nullptr);
    EXPECT_FALSE(Shows(Frame->jiaoxueLayout));
    EXPECT_FALSE(Shows(Frame->xitiLayout));
    EXPECT_TRUE(XitiCalls.isEmpty());
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_TRUE(Words.isEmpty());
}

// ----- the level challenge, with the recording stand-in copied in as the program's file.
// These tests take the "Pindrel" resource lock: the running check looks at every process of
// this user by the program's name.

namespace {

// Adds the program's file, its record and its marker file to the hosted fixture, all within the
// test's own folder. Processes started by a test go into Started, so that TearDown can end them.
class UsercenterLevelChallenge : public UsercenterHosted {
protected:
    void TearDown() override
    {
        // The processes are ended before the base class takes the frame down.
        for (int64_t pid : Started) {
            ::kill(pid_t(pid), SIGTERM);
            // SIGTERM only asks for the end, so the test waits up to 5 seconds for it. A process
            // still alive would be found by name in the next test, which expects none running.
            EXPECT_TRUE(loopback::WaitUntil([pid] { return !IsProcessAlive(pid); }, 5000));
        }
        UsercenterHosted::TearDown();
    }
    QString Program() const
    {
        return ProgramExecutable(Folder.path() + u'/', QStringLiteral("Pindrel"));
    }
    void AddStandIn() const
    {
        ASSERT_TRUE(QFile::copy(testpaths::BuildPath(CHILD_RECORDER), Program()));
        // The copy must be executable by its owner, whatever rights it brought along.
        QFile::setPermissions(Program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString RecordFile() const { return Folder.path() + QStringLiteral("/Pindrel.record"); }
    QStringList Recorded() const
    {
        // A file that can't be opened gives an empty list, which then fails the comparison in the
        // test.
        QFile f(RecordFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString Marker() const { return Folder.path() + QStringLiteral("/system/opengame.txt"); }
    void Click()
    {
        Frame->SetServerName(QStringLiteral("web.host"));
        Frame->SetUserInfo(QStringLiteral("amy"), QString(), 1, 23, QStringLiteral("pw"));
        // The score is set directly, without a rank reply; it becomes the third field of the
        // record.
        Frame->myScore = 3100;
        synthetic::Click(Frame->Image6, QPointF(5, 5));
    }
    // What Click must produce: the user amy, role 1, score 3100 and the host, each closed by a
    // separator.
    const QString Record = QStringLiteral("amy`1`3100`web.host`");
    QList<int64_t> Started;
};

} // namespace

TEST_F(UsercenterLevelChallenge, PresentAndNotRunningItIsStartedWithTheRecordAlone)
{
    // Needed for the road tested here: with such a program already running, the frame would write
    // the marker file and start nothing.
    ASSERT_FALSE(IsProgramRunning(QStringLiteral("Pindrel")));
    AddStandIn();
    Click();
    // The program starts on its own time, so its record file is waited for before it is read.
    ASSERT_TRUE(loopback::WaitUntil([&] { return QFile::exists(RecordFile()); }, 5000));
    // The started process reports its folder with links resolved. The temporary folder may be
    // reached through a link, so both sides have to be in the same form.
    const QString folder = QFileInfo(Folder.path()).canonicalFilePath();
    // The whole record travels as one argument, with nothing on standard input, and the program
    // runs in the platform's folder.
    EXPECT_EQ(Recorded(), (QStringList{QStringLiteral("cwd=") + folder, QStringLiteral("stdin="),
                                       QStringLiteral("arg=") + Record}));
    EXPECT_FALSE(QFile::exists(Marker()));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_TRUE(Words.isEmpty());
}

TEST_F(UsercenterLevelChallenge, RunningItOnlyGetsTheRecordInItsMarkerFile)
{
    AddStandIn();
    const int64_t pid = StartDetached({Program(), {QStringLiteral("--stay")}, Folder.path()});
    ASSERT_GT(pid, 0);
    // Noted at once, so that TearDown ends the process even when a later assertion leaves the test
    // early.
    Started << pid;
    ASSERT_TRUE(loopback::WaitUntil([&] { return QFile::exists(RecordFile()); }, 5000));
    ASSERT_TRUE(QFile::remove(RecordFile()));
    QDir(Folder.path()).mkpath(QStringLiteral("system"));
    QFile old(Marker());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new record on purpose: writing over it without cutting it off would leave
    // the old tail behind and fail the comparison.
    old.write("a much longer record of the game program`that was waiting here`\r\n");
    old.close();

    Click();
    QFile marker(Marker());
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // The marker is compared as bytes: the record in the ANSI code page with one line end.
    EXPECT_EQ(marker.readAll(), StringToAnsi(Record) + "\r\n");
    // Written whole through a renamed temporary file: nothing is left beside it.
    EXPECT_EQ(QDir(Folder.path() + QStringLiteral("/system")).entryList(QDir::Files),
              QStringList{QStringLiteral("opengame.txt")});
    // Nothing else was started.
    EXPECT_FALSE(QFile::exists(RecordFile()));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_TRUE(Words.isEmpty());
}

TEST_F(UsercenterLevelChallenge, MissingItOffersTheRepairThroughTheShell)
{
    ASSERT_FALSE(IsProgramRunning(QStringLiteral("Pindrel")));
    for (const TModalResult answer : {mrNo, mrYes}) {
        MessageRecorder()->Clear();
        MessageRecorder()->Answers << answer;
        Words.clear();
        Click();
        ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
        EXPECT_EQ(MessageRecorder()->Messages[0].Text,
                  QStringLiteral("闯关夺宝文件丢失，是否立即修复?"));
        EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
        EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
        // A yes hands the repair to the shell, with the record attached behind the word; a no
        // sends nothing.
        EXPECT_EQ(Words, answer == mrYes ? QStringList{QStringLiteral("chuangguan ") + Record}
                                         : QStringList{});
    }
    // Neither answer may leave a marker file, as there is no program to read it.
    EXPECT_FALSE(QFile::exists(Marker()));
}
