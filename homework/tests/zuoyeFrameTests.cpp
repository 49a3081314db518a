/*
 * Checks the platform homework screen from the page text to the uploaded score. The plain tests
 * call the page readers, the score functions and the list box directly; the ZuoyeFrameTest ones
 * run a whole TzuoyeFrame against a local scripted server. Such a test sets the page texts, calls
 * Show, which fires the load timer by hand, clicks a row and then looks at labels, requests and
 * uploads. The server's handlers share the texts and the upload record with the test, so both
 * sides take FLock.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "go/record/aliasQipu_fordead_work.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/lylf.h"
#include "homework/skinList.h"
#include "homework/tests/scriptedPages.h"
#include "homework/zuoyeF.h"
#include "platform/media/sound.h"
#include "platform/net/tests/loopback.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace zuoyetest {

// A row of the list page.
QString ZuoyeRow(const QString& Kind, const QString& Id, const QString& Name, const QString& Score)
{
    // Nine fields after the colon, parted by backquotes. Counted from 0, field 1 is the name, 5
    // the score, 6 the homework id, and 7 and 8 the finished and total problems, here 0 of 3.
    return Kind + QStringLiteral(":") +
           QStringList{"7", Name, "2026-01-01", "2026-02-01", "未完成", Score, Id, "0", "3"}.join(
               u'`');
}

// A problem page: title, id, then per problem a question block and an answer block, each
// with its 11 lines before the record and the record's last line ending in "|".
QString ZuoyeProblemPage(const QString& Title, const QString& Id, const QStringList& Records)
{
    QStringList lines{Title, Id};
    for (const QString& record : Records) {
        for (const QString& text : {record, QStringLiteral("")}) {
            // Only the very first block starts with two lines present. The id line counts as one
            // of its eleven, so ten fillers follow; later blocks get all eleven. One record gives
            // 2 + 10 + 1 + 11 + 1 = 25 lines.
            const int filler = lines.size() == 2 ? 10 : 11;
            for (int k = 0; k < filler; ++k)
                lines << QStringLiteral("h%1").arg(k);
            // The bar ends the record; "end" is there to show that the reader drops what follows
            // it.
            lines << text + QStringLiteral("|end");
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

// The text of a record the practice frame can read: a 19-line board with a single step at X, Y.
QString OneMove(uint8_t X, uint8_t Y)
{
    go::work::TAliasQipu r;
    r.BoardSize = 19;
    r.AddStep(X, Y, 1);
    return r.GetToCurrent(true);
}

// Sets up the screen, its context and the scripted server for each test. Pages set through SetList
// and SetProblems are served from the next request on, so a test can change them between two
// loads.
class ZuoyeFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder outlives a single test. Open stops waiting as soon as it holds a text, so
        // one left from an earlier test would end that wait too soon.
        MessageRecorder()->Clear();
        // The recorder is a member of this fixture, so TearDown takes it off again before it is
        // destroyed.
        SetSoundRecorder(&Sounds);
        FContext.ProgramFolder = FDir.path() + u'/';
        FContext.CurrentRoleId = "0";
        FContext.ImageData = &FImages;
        FContext.TipFrame = FTip.get();
        FContext.WebServiceUrl = Pages.Host();
        Frame = std::make_unique<TzuoyeFrame>(FContext, nullptr);
        Frame->resize(TzuoyeFrame::DesignWidth, TzuoyeFrame::DesignHeight);
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        // Both timers become manual before Init: the notice and the delayed list load then run
        // only when a test advances them.
        Frame->Timer1.SetManual();
        Frame->Timer2.SetManual();
        Frame->Init();
        // The handlers run on the server's threads while the test may be setting a new text, hence
        // the lock in each of them.
        Pages.On("/dudizuzaduz/homework_all.php", [this](const httplib::Request&) {
            std::lock_guard<std::mutex> lock(FLock);
            return FList;
        });
        Pages.On("/dudizuzaduz/getalltimu_test.php", [this](const httplib::Request&) {
            std::lock_guard<std::mutex> lock(FLock);
            return FProblems;
        });
        Pages.On("/dudizuzaduz/addscore_test.php", [this](const httplib::Request& R) {
            std::lock_guard<std::mutex> lock(FLock);
            // One entry an upload, as user, homework id and score: "kid 31 33".
            FUploads << QString::fromStdString(R.get_param_value("user_name") + " " +
                                               R.get_param_value("zuoyeid") + " " +
                                               R.get_param_value("score"));
            return QStringLiteral("ok");
        });
    }
    void TearDown() override
    {
        // The frame goes first, so that it starts no more requests. The runner is released only
        // when its threads have ended, with up to 20 s for requests still under way.
        Frame.reset();
        EXPECT_TRUE(loopback::WaitUntil(
            [] {
                return !THttpThreadRunner::Exists() ||
                       THttpThreadRunner::GetInstance().ThreadCount() == 0;
            },
            20000));
        THttpThreadRunner::ReleaseInstance();
        SetSoundRecorder(nullptr);
    }
    void SetList(const QString& Text)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FList = Text;
    }
    void SetProblems(const QString& Text)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FProblems = Text;
    }
    QStringList Uploads()
    {
        std::lock_guard<std::mutex> lock(FLock);
        // A copy made under the lock, so the caller can compare it while the server goes on.
        return FUploads;
    }
    // The chooser's showing, then the list load 300 ms later.
    void Show(int32_t Role = 0, const QString& User = "kid")
    {
        // The host and the user are set before the timer fires, as the load needs both. The load
        // is finished when Advance returns, so callers look at the rows right away without
        // waiting.
        Frame->SetServerName(Pages.Host());
        Frame->SetMyUserInfo(User, "9", Role);
        EXPECT_EQ(Frame->ssText->text(), QStringLiteral("正在获取数据,请稍侯..."));
        EXPECT_FALSE(Frame->ssLayout->isHidden());
        Frame->Timer2.Advance(300);
    }
    QString Column(int Row, const char* Name) const
    {
        return Frame->ulbx_platformWork->LabelText(Row, QString::fromLatin1(Name));
    }
    // Opens row Index and waits for the practice frame.
    void Open(int Index)
    {
        Frame->ulbx_platformWork->ClickButton(Index);
        // The problems are fetched on another thread, so the click returns before anything opens.
        // A message ends the wait as well: failed loads show one instead of the practice frame.
        // Callers must check which of the two happened.
        ASSERT_TRUE(loopback::WaitUntil(
            [this] {
                return (Frame->lylFrame && !Frame->lyt_lyl->isHidden()) ||
                       !MessageRecorder()->Texts().isEmpty();
            },
            10000));
    }

    QTemporaryDir FDir;
    THomeworkContext FContext;
    TImageDataModule FImages;
    std::unique_ptr<TTipFrame> FTip = std::make_unique<TTipFrame>();
    TSoundRecorder Sounds;
    std::unique_ptr<TzuoyeFrame> Frame;
    QStringList Words;
    // Guards FList, FProblems and FUploads.
    std::mutex FLock;
    QString FList;
    QString FProblems;
    QStringList FUploads;
    // Last: its handlers read the fields above until it has stopped.
    hwtest::TScriptedPages Pages;
};

} // namespace zuoyetest

using zuoyetest::ZuoyeFrameTest;
using zuoyetest::ZuoyeProblemPage;
using zuoyetest::ZuoyeRow;

TEST(PlatformHomeworkPages, ListLinesOfTheirKindsOnly)
{
    // The word before the colon decides: zuoyelist gives kind 1, laoshizuoyelist kind 2, and other
    // words give no row, even if they end in zuoyelist. Spaces around the word and the colon are
    // ignored, but a line without a colon is no row.
    struct Case {
        QString Line;
        int Kind; // 0 no row
    } cases[] = {
        {ZuoyeRow("zuoyelist", "31", "第一期", "85"), 1},
        {ZuoyeRow("laoshizuoyelist", "32", "老师", "x"), 2},
        {ZuoyeRow("studentzuoyelist", "33", "学生", "1"), 0},
        {ZuoyeRow("paihang", "34", "排行", "1"), 0},
        {"zuoyelist 31`a`b", 0},
        {"", 0},
        {"  zuoyelist :  5`名`s`e`f`90`44`1`2  ", 1},
        // Counts that are no numbers: no row (the page's other rows still show).
        {"zuoyelist:1`a`b`c`d`e`f`x`y", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        const std::unique_ptr<TzuoyeList> row = ReadHomeworkListLine(c.Line);
        // No row is a null pointer, counted here as kind 0.
        EXPECT_EQ(row ? row->zuoyetype : 0, c.Kind);
    }
    // An empty count reads as 0, unlike the "x" and "y" above, which cost the line its row.
    const std::unique_ptr<TzuoyeList> row = ReadHomeworkListLine("zuoyelist: 5`名`s`e`f`90`44``2");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, "5");
    EXPECT_EQ(row->zuoyename, QStringLiteral("名"));
    EXPECT_EQ(row->score, "90");
    EXPECT_EQ(row->zuoyeid, "44");
    EXPECT_EQ(row->FinishedTimu, 0);
    EXPECT_EQ(row->totalTimu, 2);

    TzuoyeRows rows;
    EXPECT_EQ(ReadHomeworkListReply(" \r\n ", rows),
              QStringLiteral("无法获取作业信息！！请咨询平台管理方！！"));
    // The word nozuoye wins over a row that stands before it: the reply is the notice, and the
    // rows come back empty.
    EXPECT_EQ(ReadHomeworkListReply(ZuoyeRow("zuoyelist", "1", "a", "1") + "\nnozuoye", rows),
              QStringLiteral("当前无作业！！请咨询平台管理方！！"));
    EXPECT_TRUE(rows.empty());
    // An empty result string means success. The blank line and the unreadable one are skipped, and
    // the two good rows keep the page's order.
    EXPECT_EQ(ReadHomeworkListReply(ZuoyeRow("zuoyelist", "1", "a", "1") + "\r\n\r\nbad\r\n" +
                                        ZuoyeRow("laoshizuoyelist", "2", "b", "2"),
                                    rows),
              QString());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->zuoyeid, "2");
}

TEST(PlatformHomeworkPages, StarsAndScores)
{
    // One star for each full 20 points, but at least one: 85 gives 4, 59 gives 2, and both 39 and
    // 0 give 1. Fractions are read as well, and text that is no number is shown unchanged.
    const std::pair<QString, QString> stars[] = {
        {"100", "★★★★★"}, {"85", "★★★★"}, {"80", "★★★★"}, {"60", "★★★"},
        {"59", "★★"},     {"40", "★★"},   {"39", "★"},    {"0", "★"},
        {"x7", "x7"},     {"", ""},       {"7.5", "★"},   {"100.0", "★★★★★"},
    };
    for (const auto& [score, shown] : stars)
        EXPECT_EQ(StarsOfScore(score), shown) << score.toStdString();
    EXPECT_EQ(PlatformScore(1, 3), 33);
    // Halves go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    EXPECT_EQ(PlatformScore(1, 8), 12);
    EXPECT_EQ(PlatformScore(3, 8), 38);
    EXPECT_EQ(PlatformScore(2, 2), 100);
    // No problems at all give 0 instead of a division by zero.
    EXPECT_EQ(PlatformScore(0, 0), 0);
}

TEST(PlatformHomeworkPages, ProblemBlocksDropTheirHeadersAndPair)
{
    // The id may have spaces around it. Blocks alternate between question and answer, so two
    // records give two of each, and the empty answers keep their places.
    TPlatformHomeworkText page =
        ReadPlatformHomework(ZuoyeProblemPage("标题", " 17 ", {"AB", "CD"}));
    EXPECT_EQ(page.Title, QStringLiteral("标题"));
    EXPECT_TRUE(page.IdOk);
    EXPECT_EQ(page.Id, 17);
    EXPECT_EQ(page.Questions, (QStringList{"AB", "CD"}));
    EXPECT_EQ(page.Answers, (QStringList{"", ""}));

    // A record of several lines is joined without separators; the text after "|" goes.
    QStringList lines{"t", "3"};
    // Ten lines here and eleven before the answer, as in ZuoyeProblemPage: the id line counts for
    // the first block.
    for (int k = 0; k < 10; ++k)
        lines << "x";
    lines << "part1"
          << "part2"
          << " part3 |dropped";
    for (int k = 0; k < 11; ++k)
        lines << "y";
    lines << "answer|";
    // A short block keeps its place with an empty record.
    lines << "short"
          << "q|";
    lines << "after";
    // Joined with a bare line feed, where ZuoyeProblemPage uses a carriage return too; the reader
    // takes both.
    page = ReadPlatformHomework(lines.join("\n"));
    EXPECT_EQ(page.Questions, (QStringList{"part1part2part3", ""}));
    EXPECT_EQ(page.Answers, (QStringList{"answer", ""}));

    // More than 20 question blocks keep the first 20.
    QStringList records;
    // Records "0" to "22": the last one kept is "19", and the three left out are counted in
    // Dropped.
    for (int i = 0; i < 23; ++i)
        records << QString::number(i);
    page = ReadPlatformHomework(ZuoyeProblemPage("t", "1", records));
    EXPECT_EQ(page.Questions.size(), 20);
    EXPECT_EQ(page.Questions.last(), "19");
    EXPECT_EQ(page.Dropped, 3);

    // An id that is no number and a page without an id line both leave IdOk false; callers must
    // look at it before they use Id.
    EXPECT_FALSE(ReadPlatformHomework("t\nabc\nx|").IdOk);
    EXPECT_FALSE(ReadPlatformHomework("").IdOk);
}

TEST(SkinList, RowsCarryTheirTextsBackgroundsAndButton)
{
    TSkinListBox list;
    list.resize(800, 200);
    // Field -1 shows the item's caption, and 0 or more picks the Detail text of that index.
    list.Labels = {{.Name = "title", .Field = -1, .Rect = QRect(0, 0, 100, 60)},
                   {.Name = "start", .Field = 0, .Rect = QRect(100, 0, 100, 60)}};
    list.ButtonRect = QRect(700, 10, 80, 40);
    QImage back(10, 10, QImage::Format_ARGB32);
    back.fill(Qt::blue);
    list.Backgrounds = {back};
    int clicked = -1;
    list.OnButtonClick = [&](int32_t Index, const TSkinListItem&) { clicked = Index; };
    TSkinListItem a;
    a.Caption = "A";
    a.Detail[0] = "d";
    list.AddItems({a, a});
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.LabelText(1, "title"), "A");
    EXPECT_EQ(list.LabelText(1, "start"), "d");
    EXPECT_EQ(list.LabelText(1, "none"), "");
    // The list is not shown, so nothing lays out its rows; the row gets its size by hand before it
    // is painted.
    list.Row(1)->resize(800, 60);
    const QImage painted = list.Row(1)->grab().toImage();
    // The point (300, 30) lies right of both labels, which end at 200, and left of the button at
    // 700, so only the background can colour it.
    EXPECT_EQ(painted.pixelColor(300, 30), QColor(Qt::blue));
    // A release over the button reports the row; elsewhere nothing.
    QMouseEvent off(QEvent::MouseButtonRelease, QPointF(10, 30), QPointF(10, 30), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.Row(1), &off);
    EXPECT_EQ(clicked, -1);
    // x 740 and y 30 lie inside the button's rectangle, which starts at (700, 10) and is 80 by 40.
    QMouseEvent on(QEvent::MouseButtonRelease, QPointF(740, 30), QPointF(740, 30), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.Row(1), &on);
    EXPECT_EQ(clicked, 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // After Clear, asking for a row gives null.
    EXPECT_EQ(list.Row(0), nullptr);
}

TEST(SkinList, BesideItsRowsTheListShowsWhatLiesUnderIt)
{
    // What the window's screen holds, not a fresh drawing of the list: a part nobody paints keeps
    // the pixels of the frame shown before.
    QWidget window;
    window.resize(400, 300);
    window.setAutoFillBackground(true);
    QPalette cream = window.palette();
    // The window's own colour differs from red, so a red pixel can only come from the widget that
    // covered the window before.
    cream.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xEC));
    window.setPalette(cream);
    auto* before = new QWidget(&window);
    before->setAutoFillBackground(true);
    QPalette red = before->palette();
    red.setColor(QPalette::Window, Qt::red);
    before->setPalette(red);
    before->setGeometry(window.rect());
    auto* list = new TSkinListBox(&window);
    list->setGeometry(0, 40, 400, 260);
    list->hide();
    window.show();
    const auto screen = [&] { return window.screen()->grabWindow(window.winId()).toImage(); };
    // The first grabs may come before the window is on the screen, or be empty, so the size is
    // checked before the pixel. Without red on the screen first, the count below would prove
    // nothing.
    ASSERT_TRUE(loopback::WaitUntil([&] {
        const QImage shot = screen();
        return shot.rect().contains(200, 40) && shot.pixelColor(200, 40) == QColor(Qt::red);
    }));

    // With no row the whole list area is bare; with one row, the part below it. Both must show the
    // window's colour.
    for (const int rows : {0, 1}) {
        SCOPED_TRACE(rows);
        list->Clear();
        TSkinListItem item;
        item.IconIndex = -1;
        for (int i = 0; i < rows; ++i)
            list->AddItem(item);
        before->hide();
        list->show();
        // Paints at once instead of at the next event, so the grab sees the new state.
        window.repaint();
        const QImage shot = screen();
        int stale = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                stale += shot.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        EXPECT_EQ(stale, 0);
        // Covers the window with red again, so the next round starts from the same picture.
        list->hide();
        before->show();
        window.repaint();
    }
}

TEST_F(ZuoyeFrameTest, TheListShowsItsRowsWithStarsAndBackgrounds)
{
    // Four lines but three rows: the paihang line is not one for this list.
    SetList(QStringList{ZuoyeRow("zuoyelist", "31", QStringLiteral("第一期"), "100"),
                        ZuoyeRow("zuoyelist", "32", QStringLiteral("第二期"), "59"),
                        "paihang:1`2`3",
                        ZuoyeRow("laoshizuoyelist", "33", QStringLiteral("老师"), "85")}
                .join("\r\n"));
    Show();
    EXPECT_TRUE(Frame->ssLayout->isHidden());
    ASSERT_EQ(Frame->ulbx_platformWork->Count(), 3);
    EXPECT_EQ(Column(0, "ulab_title"), QStringLiteral("第一期"));
    EXPECT_EQ(Column(0, "ulab_startTime"), "2026-01-01");
    EXPECT_EQ(Column(0, "ulab_stopTime"), "2026-02-01");
    EXPECT_EQ(Column(0, "ulab_status"), QStringLiteral("未完成"));
    EXPECT_EQ(Column(0, "ulab_result"), QStringLiteral("★★★★★"));
    EXPECT_EQ(Column(1, "ulab_result"), QStringLiteral("★★"));
    // A teacher's issue row shows its score as it is.
    EXPECT_EQ(Column(2, "ulab_result"), "85");
    // The first row takes background 0 and the last one 2; the row between them takes 1.
    EXPECT_EQ(Frame->ulbx_platformWork->Item(0).IconIndex, 0);
    EXPECT_EQ(Frame->ulbx_platformWork->Item(1).IconIndex, 1);
    EXPECT_EQ(Frame->ulbx_platformWork->Item(2).IconIndex, 2);

    // Two rows: 0 and 2; the state column is "---" for a role other than "0".
    SetList(ZuoyeRow("zuoyelist", "31", "a", "1") + "\n" + ZuoyeRow("zuoyelist", "32", "b", "2"));
    // The frame sees the change although it was built earlier, so the next load already uses the
    // new role.
    FContext.CurrentRoleId = "1";
    Show();
    ASSERT_EQ(Frame->ulbx_platformWork->Count(), 2);
    EXPECT_EQ(Frame->ulbx_platformWork->Item(1).IconIndex, 2);
    EXPECT_EQ(Column(1, "ulab_status"), "---");

    // A teacher keeps a filled list.
    SetList("nozuoye");
    Show(1);
    EXPECT_EQ(Frame->ulbx_platformWork->Count(), 2);
    EXPECT_TRUE(Frame->ssLayout->isHidden());

    // Back.
    Frame->Image22->Click();
    EXPECT_EQ(Words, QStringList{"close"});
}

TEST_F(ZuoyeFrameTest, FailuresShowTheirNoticeForTwoSeconds)
{
    struct Case {
        QString Page;
        QString Notice;
    } cases[] = {
        {"", QStringLiteral("无法获取作业信息！！请咨询平台管理方！！")},
        {ZuoyeRow("zuoyelist", "31", "a", "1") + "\nnozuoye",
         QStringLiteral("当前无作业！！请咨询平台管理方！！")},
    };
    for (const Case& c : cases) {
        SetList(c.Page);
        Show();
        EXPECT_EQ(Frame->ssText->text(), c.Notice);
        EXPECT_FALSE(Frame->ssLayout->isHidden());
        // The screen below the notice is locked until the two seconds are over.
        EXPECT_FALSE(Frame->lyt_main->isEnabled());
        EXPECT_EQ(Frame->ulbx_platformWork->Count(), 0);
        Frame->Timer1.Advance(2000);
        EXPECT_TRUE(Frame->ssLayout->isHidden());
        EXPECT_TRUE(Frame->lyt_main->isEnabled());
    }
    // A page that never answers: the notice once the time-outs have passed.
    Pages.Hold("/dudizuzaduz/homework_all.php");
    // Shortens the wait for the held page. The 5 s allowed below leave room for more than one
    // time-out and for a slow machine.
    Frame->ListReadTimeout = 400;
    QElapsedTimer clock;
    clock.start();
    Show();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("获取作业信息失败,请检查网络连接！"));
    // Lets the held request go before the fixture is taken down.
    Pages.Release("/dudizuzaduz/homework_all.php");
}

TEST_F(ZuoyeFrameTest, AHomeworkOpensIsSolvedAndItsScoreUploaded)
{
    SetList(ZuoyeRow("zuoyelist", "31", QStringLiteral("第一期"), QStringLiteral("未做")));
    SetProblems(ZuoyeProblemPage(
        QStringLiteral("第一期"), "31",
        {zuoyetest::OneMove(4, 4), zuoyetest::OneMove(5, 5), zuoyetest::OneMove(6, 6)}));
    Show();
    ASSERT_EQ(Frame->ulbx_platformWork->Count(), 1);
    Open(0);
    ASSERT_TRUE(Frame->lylFrame);
    // Open also returns on a message, so this makes sure it was the practice frame that came.
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
    EXPECT_EQ(Frame->Curzuoyeid, 31);
    EXPECT_EQ(Frame->question_num, 3);
    EXPECT_TRUE(FContext.PracticeWorkMode);
    EXPECT_TRUE(FContext.PracticeSubmitEnabled);
    EXPECT_EQ(Frame->lylFrame->ProblemCount(), 3);
    EXPECT_EQ(Frame->lylFrame->Text1->text(), QStringLiteral("第一期"));
    EXPECT_FALSE(Frame->lylFrame->Image12->isHidden());
    // The last request is the one for the problems; it names the homework of the clicked row and
    // the user set in Show.
    EXPECT_TRUE(Pages.Requests().last().contains("zuoyeid=31"));
    EXPECT_TRUE(Pages.Requests().last().contains("user_name=kid"));

    // One right of three: 33.
    QString right = "CHOSENOK";
    // Marks the current problem as solved. With 1 of 3 right, PlatformScore gives 33.
    Frame->lylFrame->JudgeBoardMessage(right);
    // Changed before submitting, because the screen loads the list again after the upload and must
    // then find the new score.
    SetList(ZuoyeRow("zuoyelist", "31", QStringLiteral("第一期"), "33"));
    Frame->lylFrame->Image12Click();
    EXPECT_TRUE(Frame->lyt_lyl->isHidden());
    // The upload runs on another thread. Timer2 running again shows that it is over and that the
    // list load is due in 300 ms.
    ASSERT_TRUE(loopback::WaitUntil([this] { return Frame->Timer2.Enabled(); }, 10000));
    EXPECT_EQ(Uploads(), QStringList{"kid 31 33"});
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("正在获取数据,请稍侯..."));
    Frame->Timer2.Advance(300);
    ASSERT_EQ(Frame->ulbx_platformWork->Count(), 1);
    // 33 is below 40, so the row shows one star.
    EXPECT_EQ(Column(0, "ulab_result"), QStringLiteral("★"));
}

TEST_F(ZuoyeFrameTest, OnlyAStudentWithANameUploads)
{
    SetProblems(ZuoyeProblemPage("t", "8", {zuoyetest::OneMove(4, 4)}));
    // Each case breaks one condition: a teacher who has a name, and a student who has none.
    struct Case {
        int32_t Role;
        QString User;
    } cases[] = {{1, "teacher"}, {0, ""}};
    for (const Case& c : cases) {
        SetList(ZuoyeRow("zuoyelist", "8", "a", "1"));
        Show(c.Role, c.User);
        Frame->RequestHomeworkProblems("x", "8");
        // The "close" at the end of a round hides this layer again, so the second round waits for
        // its own opening.
        ASSERT_TRUE(loopback::WaitUntil([this] { return !Frame->lyt_lyl->isHidden(); }, 10000));
        QString submit = "submit 1";
        Frame->HandlePracticeEvent(submit);
        QString close = "close";
        Frame->HandlePracticeEvent(close);
        EXPECT_TRUE(Frame->lyt_lyl->isHidden());
    }
    // An upload would run on a thread of its own, so the empty record proves something only once
    // all of them have ended.
    EXPECT_TRUE(loopback::WaitUntil(
        [] { return THttpThreadRunner::GetInstance().ThreadCount() == 0; }, 10000));
    EXPECT_TRUE(Uploads().isEmpty());
}

TEST_F(ZuoyeFrameTest, BadProblemPagesOpenNothing)
{
    SetList(ZuoyeRow("zuoyelist", "8", "a", "1"));
    Show();
    struct Case {
        QString Page;
        QString Message;
    } cases[] = {
        {"t\nnot a number\nx|", QStringLiteral("获取作业失败，请检查网络链接")},
        {"", QStringLiteral("获取作业失败，请检查网络链接")},
        {"error", QStringLiteral("获取作业失败，请检查网络链接")},
    };
    for (const Case& c : cases) {
        // A text left from the round before would end the wait in Open at once.
        MessageRecorder()->Clear();
        SetProblems(c.Page);
        Open(0);
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList{c.Message});
        EXPECT_TRUE(Frame->lyt_lyl->isHidden());
        // Neither a bad id nor an empty page gets as far as making the practice frame.
        EXPECT_EQ(Frame->lylFrame, nullptr);
    }
    // A record that does not read is reported by the practice frame, which carries on.
    MessageRecorder()->Clear();
    // The broken record comes first, and it still counts as a problem, so the frame holds two.
    SetProblems(ZuoyeProblemPage("t", "8", {"<<<broken", zuoyetest::OneMove(4, 4)}));
    Open(0);
    // Open may have returned on the message alone, so the frame itself is waited for here.
    ASSERT_TRUE(loopback::WaitUntil([this] { return Frame->lylFrame != nullptr; }, 10000));
    EXPECT_EQ(Frame->lylFrame->ProblemCount(), 2);
    // Goes on to the second problem, which shows that the bad record does not block the way.
    Frame->lylFrame->Image3MouseUp();
    EXPECT_EQ(Frame->lylFrame->Text3->text(), "2/2");
}

} // namespace homework

namespace homework {

TEST_F(ZuoyeFrameTest, ATeachersIssueRowAsksForTheClassResultsOnly)
{
    SetList(ZuoyeRow("laoshizuoyelist", "55", QStringLiteral("一班"), "12/30"));
    Show(1, "t1");
    ASSERT_EQ(Frame->ulbx_platformWork->Count(), 1);
    // Without the results page: its failure notice; nothing opens.
    Frame->ulbx_platformWork->ClickButton(0);
    EXPECT_EQ(Frame->CurQishu, "55");
    EXPECT_TRUE(Pages.Requests().last().startsWith("/dudizuzaduz/Myzuoye_test.php?"));
    EXPECT_TRUE(Pages.Requests().last().contains("qishu=55"));
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("获取作业信息失败,请检查网络连接！"));
    EXPECT_EQ(Frame->lylFrame, nullptr);
    // With it: its student rows are kept aside, the list stays.
    Pages.On("/dudizuzaduz/Myzuoye_test.php", [](const httplib::Request&) {
        return ZuoyeRow("studentzuoyelist", "55", "kid", "90") + "\r\n" +
               ZuoyeRow("paihang", "1", "x", "1");
    });
    Frame->ulbx_platformWork->ClickButton(0);
    // Only the studentzuoyelist line counts; the paihang line of the same page is left out.
    EXPECT_EQ(Frame->studentZuoyeList.size(), 1u);
    EXPECT_EQ(Frame->ulbx_platformWork->Count(), 1);
}

} // namespace homework
