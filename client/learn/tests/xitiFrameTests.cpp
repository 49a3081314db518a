// The exercise sets over a scripted page helper: the school's list and starting a set, the
// problem board cropped and judged, the feedback with and without animations, the navigation
// and jump field, the cache, and the research board.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "client/history/tests/browserTestUtil.h"
#include "client/learn/xitiF.h"
#include "platform/media/sound.h"
#include "platform/ui/testmain/printers.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace learn;

// The scripted pages are matched by path and query without a host, so an answer must repeat the
// frame's request to the letter, the order of its parameters included.
const QString Mobile = QStringLiteral("/dudizuzaduz/mobile/");

// A problem reply of Size lines around Record.
QString problemText(int Size, const QString& Record)
{
    // Only the first literal goes through arg, so nothing in Record can be taken for a place
    // marker.
    return QStringLiteral("<Qipu size=\"%1\" kind=\"1\">\r\n<Steps>\r\n<![CDATA[ ").arg(Size) +
           Record + QStringLiteral("]]></Steps>\r\n</Qipu>");
}
// Black to take the white stone at D-D by C-D (a right end); any other point is outside.
const QString Capture = QStringLiteral("B[EDBDEBDCWDD];B[CD]<E 1/E>;");
// Stones in the lower right corner of 19 lines, white to play after black and white.
const QString Corner = QStringLiteral("B[QQRPWRQ];B[PP];W[OO];");

// Keeps one list frame over scripted pages, with its timers moved by hand. A test first calls Seed
// for the sets it needs, then OpenList to read the school's list, then Start to open a set, and
// answers problems with Play. Seed must come before Start, which asks for the pages at once.
class XitiFrames : public history_test::BrowserFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because the lines after it use its Settings and Pages.
        BrowserFixture::SetUp();
        Settings.WebPort = 8080;
        // The recorder is handed over as a plain pointer to a member, so TearDown has to take it
        // back before the fixture goes.
        SetSoundRecorder(&Sounds);
        Make();
        Pages.Answer(Mobile + QStringLiteral("xuexiaoxiti.htm?myschoolid=101&myscore=4100&"
                                             "myroleid=0&rr=0"),
                     QStringLiteral("死活入门`12`角上练习`13`"));
    }
    // A new list frame over the program folder as it is.
    void Make()
    {
        // The new frame is built before the assignment destroys the old one, so pointers kept from
        // an earlier frame are dead after a second Make.
        Frame = std::make_unique<TxitiFrame>(nullptr, Settings, Pages.Net());
        // A manual timer runs out when a test calls Advance, so the waits cost no real time and
        // their lengths can be checked to the millisecond.
        Frame->Timer1.SetManual();
        Frame->Timer2.SetManual();
        Frame->ManualTimers = true;
        // Each draw gives its lower bound, so the page queries and file names expected as fixed
        // texts hold on every run.
        Frame->Random = [](int32_t From, int32_t) { return From; };
        Frame->resize(1090, 720);
        Frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, while the recorder and the base's Settings and Pages that it was
        // built over are still there.
        Frame.reset();
        SetSoundRecorder(nullptr);
        BrowserFixture::TearDown();
    }
    // Set Id of the problems Texts (ids 100 + k).
    void Seed(int Id, const QStringList& Texts)
    {
        // The problem ids follow from the set's: set 12 with two texts has 1201 and 1202, and the
        // reply is both ids, each closed by a backquote.
        QString ids;
        for (qsizetype k = 0; k < Texts.size(); ++k) {
            ids += QString::number(100 * Id + k + 1) + u'`';
            // An empty text puts the id in the list but leaves its page without an answer, which
            // makes long sets cheap when just their numbering matters.
            if (!Texts[k].isEmpty())
                Pages.Answer(ProblemPage(100 * Id + int(k) + 1), Texts[k]);
        }
        Pages.Answer(Mobile + QStringLiteral("getxiti.php?id=%1&rr=0").arg(Id), ids);
    }
    static QString ProblemPage(int Id)
    {
        return Mobile + QStringLiteral("getxitiqipu.php?id=%1&rr=0").arg(Id);
    }
    // The list as the user centre opens it.
    void OpenList()
    {
        // The user, school and role go in before the fetch, since the page answered in SetUp names
        // school 101 and role 0. StartGetData itself just starts the wait; the list is there once
        // Timer1 has run its 1000 ms.
        Frame->Init();
        Frame->SetServerName(QStringLiteral("web.test"));
        Frame->SetUserid(QStringLiteral("stu3300"));
        Frame->SetSchoolid(101);
        Frame->setRoleid(0);
        Frame->StartGetData();
        Frame->Timer1.Advance(1000);
    }
    // Row Row started and its first problem loaded.
    TxitiBoardFrame* Start(int32_t Row)
    {
        // StartClick acts on the selected row, so the selection comes first. Two waits follow,
        // Timer1's and then Timer3's; the second one loads the problem, and before it there is no
        // position to play on.
        Frame->workListView->Selected = Frame->workListView->Items(Row);
        Frame->StartClick();
        TxitiBoardFrame* b = Frame->xitiBoardFrame.get();
        b->Timer1.Advance(500);
        b->Timer3.Advance(500);
        return b;
    }
    static void Play(go::forzuoye::TvgWQBoard* Board, int Column, int Row)
    {
        // IndicatorClick takes no point: it plays where the last MouseMove left the indicator. The
        // move therefore has to come first, at the centre of the wanted point.
        const QPointF c = Board->Geometry().Centre(Column, Row);
        Board->MouseMove(0, float(c.x()), float(c.y()));
        Board->IndicatorClick();
    }
    // How often a page was asked for. A count that stays at 1 after a second load shows that the
    // text came from the cache.
    qsizetype Asked(const QString& Page) const { return Pages.Requests.count(Page); }

    TSoundRecorder Sounds;
    std::unique_ptr<TxitiFrame> Frame;
};

TEST_F(XitiFrames, TwoPairsGiveTwoRowsThatStartTheirSets)
{
    Seed(12, {problemText(13, Capture), problemText(13, Capture)});
    Seed(13, {problemText(19, Corner)});
    OpenList();
    ASSERT_EQ(Frame->xitiList.size(), 2u);
    EXPECT_EQ(Frame->xitiList[1]->title, QStringLiteral("角上练习"));
    EXPECT_EQ(Frame->workListView->Count(), 2);
    // With no row selected a start is refused with a tip, and Timer2 takes the tip away after 2000
    // ms.
    Frame->StartClick();
    EXPECT_EQ(Frame->tipText->text(), QStringLiteral("请先选择你要做的习题集!!"));
    Frame->Timer2.Advance(2000);

    // Down with nothing selected takes the first row.
    Frame->DownClick();
    EXPECT_EQ(Frame->workListView->Selected, Frame->workListView->Items(0));
    TxitiBoardFrame* board = Start(0);
    EXPECT_FALSE(Frame->boardLayer->isHidden());
    EXPECT_EQ(board->titleText->text(), QStringLiteral("死活入门"));
    EXPECT_EQ(board->xitiList, QStringList({"1201", "1202"}));
    EXPECT_EQ(board->counterText->text(), QStringLiteral("1/2"));
    EXPECT_EQ(board->tishiText->text(), QStringLiteral("黑先,请做题"));
    EXPECT_FALSE(board->TipShown());
    // Thirteen lines fill the square area.
    const int side = std::min(board->boardArea->width(), board->boardArea->height());
    // The area need not be square, so the board takes the shorter of its two sides.
    EXPECT_EQ(board->xBoard->geometry(), QRect(0, 0, side, side));

    QStringList words;
    Frame->OnSendOut = [&](QString& W) { words << W; };
    board->CloseClick();
    EXPECT_TRUE(Frame->boardLayer->isHidden());
    // The same board frame starts the other set; the list is not fetched again.
    TxitiBoardFrame* again = Start(1);
    // Closing just hides the layer, so the same frame serves the next set. Whatever it holds of
    // the old set, such as NowXitiId, has to be replaced by the start.
    EXPECT_EQ(again, board);
    EXPECT_EQ(board->NowXitiId, 13);
    EXPECT_EQ(board->tishiText->text(), QStringLiteral("黑先,请做题"));
    // The corner of 19 lines is cropped: the board is larger than its area, its far edges on
    // the area's.
    const QRect g = board->xBoard->geometry();
    EXPECT_GT(g.width(), side);
    // QRect's right and bottom name the last pixel inside, hence the added 1. Two pixels are
    // allowed for rounding the fitted board to whole pixels.
    EXPECT_NEAR(g.right() + 1, side, 2);
    EXPECT_NEAR(g.bottom() + 1, side, 2);
    // Opening the page a second time goes through the same calls and the same wait, but a list
    // that already has rows is kept. The first request of all was the school's list, and it must
    // still count once.
    Frame->Init();
    Frame->StartGetData();
    Frame->Timer1.Advance(1000);
    EXPECT_EQ(Pages.Requests.count(Pages.Requests.first()), 1);
    EXPECT_EQ(Frame->xitiList.size(), 2u);
}

// With the install's pictures, every control of the list and of the board shows its picture,
// and the auto picture tells its state.
TEST_F(XitiFrames, TheControlsShowTheInstallsPictures)
{
    const QDir install(testpaths::BuildPath(QStringLiteral(RADIZ_ASSETS_DIR "/xiti")));
    // The folder has to exist before the copying, because QFile::copy does not create one.
    ASSERT_TRUE(QDir().mkpath(Folder.filePath(QStringLiteral("xiti"))));
    for (const QString& name : install.entryList(QDir::Files))
        ASSERT_TRUE(
            QFile::copy(install.filePath(name), Folder.filePath(QStringLiteral("xiti/") + name)));
    // The frame from SetUp was built when the program folder had no pictures, so a new one is
    // needed to find them.
    Make();
    // The name alone is not enough: a file that cannot be read as a picture could still be named,
    // so the pixmap must hold something too.
    const auto shows = [](const TZuoyePicture* Picture, const char* File) {
        return Picture->Shown().endsWith(QLatin1String(File)) && !Picture->pixmap().isNull();
    };
    EXPECT_TRUE(shows(Frame->closePicture, "xiti/close.png"));
    EXPECT_TRUE(shows(Frame->startPicture, "xiti/start.png"));
    EXPECT_TRUE(shows(Frame->upPicture, "xiti/up.png"));
    EXPECT_TRUE(shows(Frame->downPicture, "xiti/down.png"));

    Seed(12, {problemText(13, Capture)});
    OpenList();
    ASSERT_EQ(Frame->workListView->Count(), 2);
    TxitiBoardFrame* b = Start(0);
    for (const TZuoyePicture* p : b->panelPictures)
        EXPECT_TRUE(p->Shown().contains(QLatin1String("xiti/"))) << p->text().toStdString();
    EXPECT_TRUE(shows(b->jumpPicture, "xiti/jump.png"));
    EXPECT_TRUE(shows(b->morePicture, "xiti/more.png"));
    EXPECT_TRUE(shows(b->hidePicture, "xiti/hide.png"));
    EXPECT_TRUE(shows(b->autoPicture, "xiti/auto-on.png"));
    // A new board starts with auto on, so one click turns it off, and the picture has to change
    // with it.
    b->AutoClick();
    EXPECT_TRUE(shows(b->autoPicture, "xiti/auto-off.png"));
}

TEST_F(XitiFrames, TheListTellsAFailedEmptyOrMalformedReply)
{
    const QString page = Mobile + QStringLiteral("xuexiaoxiti.htm?myschoolid=101&myscore=4100&"
                                                 "myroleid=0&rr=0");
    struct Case {
        bool Answered;
        QString Reply;
        QString Tip;
    };
    // In the third reply the first pair is good and the second is not. The whole list is refused
    // all the same, so one bad id leaves no rows, although ReadXitiSets by itself would return the
    // good one.
    const Case cases[] = {
        {false, QString(), QStringLiteral("数据获取失败!请检查网络连接!")},
        {true, QStringLiteral(" \r\n"), QStringLiteral("学校习题未设置,请联系学校老师!")},
        {true, QStringLiteral("甲`12`乙`x`"),
         QStringLiteral("习题格式错误,获取失败!请联络学校老师!")},
    };
    for (const Case& c : cases) {
        // SetUp has already answered this page, so the case without an answer must take that reply
        // out again.
        if (c.Answered)
            Pages.Answer(page, c.Reply);
        else
            Pages.Replies.remove(page);
        // The same frame is opened three times. As every case leaves the list empty, each opening
        // asks for the page again and gets the new reply.
        OpenList();
        EXPECT_EQ(Frame->tipText->text(), c.Tip);
        EXPECT_TRUE(Frame->xitiList.empty());
        EXPECT_EQ(Frame->Timer2.Enabled(), true);
        Frame->Timer2.Advance(2000);
        EXPECT_TRUE(Frame->tipLayer->isHidden());
    }
}

TEST_F(XitiFrames, NavigationKeepsWithinTheSet)
{
    // A hundred ids, but just the first problem has a text, which is what Start needs. The other
    // pages are not reached, because Timer3 is stopped or left waiting after each click.
    QStringList hundred;
    for (int k = 0; k < 100; ++k)
        hundred << QString();
    hundred[0] = problemText(13, Capture);
    Seed(12, hundred);
    OpenList();
    TxitiBoardFrame* b = Start(0);
    struct Case {
        const char* Name;
        int32_t From;
        std::function<void()> Click;
        int32_t To;
        bool Loads;
    };
    // Steps of ten are cut to the ends of the set: 5 - 10 gives 1 and 95 + 10 gives 100, and both
    // load. A single step beyond an end changes nothing and starts no load.
    const Case cases[] = {
        {"back ten from 5", 5, [b] { b->BackTenClick(); }, 1, true},
        {"forward ten from 95", 95, [b] { b->ForwardTenClick(); }, 100, true},
        {"next on the last", 100, [b] { b->NextClick(); }, 100, false},
        {"previous on the first", 1, [b] { b->PreviousClick(); }, 1, false},
        {"next", 7, [b] { b->NextClick(); }, 8, true},
    };
    for (const Case& c : cases) {
        // Stopped before each click, so that Enabled afterwards tells about this click and not
        // about the one before.
        b->Timer3.Stop();
        b->NowQipuid = c.From;
        c.Click();
        EXPECT_EQ(b->NowQipuid, c.To) << c.Name;
        EXPECT_EQ(b->Timer3.Enabled(), c.Loads) << c.Name;
    }
    struct Jump {
        QString Field;
        int32_t To;
        QString After;
        bool Loads;
    };
    // Text that is no number leaves the problem and the field as they were. A number is trimmed
    // and cut to 1 to 100, and the field then shows the number really used, so 500 turns into 100.
    const Jump jumps[] = {{QStringLiteral("ab"), 8, QStringLiteral("ab"), false},
                          {QStringLiteral(" 0 "), 1, QStringLiteral("1"), true},
                          {QStringLiteral("500"), 100, QStringLiteral("100"), true},
                          {QStringLiteral("42"), 42, QStringLiteral("42"), true}};
    for (const Jump& j : jumps) {
        b->Timer3.Stop();
        b->NowQipuid = 8;
        b->numberField->setText(j.Field);
        b->JumpClick();
        EXPECT_EQ(b->NowQipuid, j.To) << j.Field.toStdString();
        EXPECT_EQ(b->numberField->text(), j.After);
        EXPECT_EQ(b->Timer3.Enabled(), j.Loads);
    }
}

TEST_F(XitiFrames, WithoutAnimationsARightEndGoesOnAndAWrongOneOnlyTells)
{
    Seed(12, {problemText(13, Capture), problemText(13, Capture)});
    OpenList();
    TxitiBoardFrame* b = Start(0);
    b->noAnimationBox->setChecked(true);
    Play(b->xBoard, 16, 16);
    EXPECT_EQ(b->tipText->text(), QStringLiteral("错了,请再思考一下。"));
    // Nothing loads by itself after a wrong answer here: the flag notes that the board needs its
    // problem again, and the student has to press restart.
    EXPECT_TRUE(b->NeedReloadQipu);
    EXPECT_FALSE(b->Timer3.Enabled());
    EXPECT_TRUE(b->animationLayer->isHidden());
    EXPECT_EQ(b->NowQipuid, 1);
    b->Timer2.Advance(2000);

    // Restart puts the position back at once, without Timer3, so the next move can be played
    // straight away.
    b->RestartClick();
    Play(b->xBoard, 3, 4);
    EXPECT_EQ(b->tipText->text(), QStringLiteral("恭喜你，正确完成本题"));
    // The number moves on at the answer, but the board still shows the old problem until Timer3
    // ends. The counter text follows at the load.
    EXPECT_EQ(b->NowQipuid, 2);
    EXPECT_TRUE(b->Timer3.Enabled());
    EXPECT_EQ(b->Timer3.Interval(), 1000);
    b->Timer3.Advance(999);
    EXPECT_EQ(Asked(ProblemPage(1202)), 0);
    b->Timer3.Advance(1);
    EXPECT_EQ(Asked(ProblemPage(1202)), 1);
    EXPECT_EQ(b->counterText->text(), QStringLiteral("2/2"));
    // The 1000 ms are meant for the pause after a right answer. Once the problem is loaded the
    // wait is back at 500 ms, the one Start relies on.
    EXPECT_EQ(b->Timer3.Interval(), 500);

    // A right end on the last problem stays there.
    Play(b->xBoard, 3, 4);
    EXPECT_EQ(b->NowQipuid, 2);
    EXPECT_FALSE(b->Timer3.Enabled());
}

TEST_F(XitiFrames, WithAnimationsAWrongAnswerReloadsTheSameProblemFromTheCache)
{
    // The sound and pictures the feedback uses, as the program folder holds them.
    QDir(Folder.path()).mkpath(QStringLiteral("donghua"));
    QDir(Folder.path()).mkpath(QStringLiteral("wav"));
    // The files are created empty. Their being there is enough, since the recorder notes the names
    // and no sound is played.
    for (const char* f : {"donghua/cuo-1.wav", "wav/dang.wav", "donghua/dui-1.wav"}) {
        QFile file(Folder.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Twice as wide as high, which is why the height expected below is half the width.
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Folder.filePath(QStringLiteral("donghua/a11.png"))));
    Seed(12, {problemText(13, Capture), problemText(13, Capture)});
    OpenList();
    TxitiBoardFrame* b = Start(0);
    EXPECT_EQ(Asked(ProblemPage(1201)), 1);
    Play(b->xBoard, 16, 16);
    EXPECT_EQ(Sounds.Files, QStringList({"donghua/cuo-1.wav"}));
    EXPECT_FALSE(b->animationLayer->isHidden());
    // Timer6 ends the whole feedback and Timer5 changes its pictures, so 3000 ms hold ten changes
    // of 300 ms. The fast box below shortens them to 1000 and 150.
    EXPECT_EQ(b->Timer6.Interval(), 3000);
    EXPECT_EQ(b->Timer5.Interval(), 300);
    // The picture keeps its aspect at four fifths of the layer's width.
    EXPECT_EQ(b->animationImage->width(), b->animationLayer->width() * 4 / 5);
    EXPECT_EQ(b->animationImage->height(), b->animationImage->width() / 2);
    // 900 ms are three ticks of 300 ms, which take a cycle of three pictures back to where it
    // began.
    b->Timer5.Advance(900);
    EXPECT_EQ(b->CurPngTurn, 1); // three pictures for animations 1 to 3
    // The layer is hidden first and the reload then waits for Timer3, so the two timers have to be
    // run in this order.
    b->Timer6.Advance(3000);
    EXPECT_TRUE(b->animationLayer->isHidden());
    EXPECT_EQ(b->NowQipuid, 1);
    b->Timer3.Advance(1000);
    // The same problem again, from the cache.
    EXPECT_EQ(Asked(ProblemPage(1201)), 1);
    EXPECT_EQ(b->counterText->text(), QStringLiteral("1/2"));

    // The box is read when an answer is judged, so ticking it between two answers changes the
    // second one's feedback.
    b->fastAnimationBox->setChecked(true);
    Play(b->xBoard, 3, 4);
    EXPECT_EQ(Sounds.Files.mid(1), QStringList({"wav/dang.wav", "donghua/dui-1.wav"}));
    EXPECT_EQ(b->Timer6.Interval(), 1000);
    EXPECT_EQ(b->Timer5.Interval(), 150);
    b->Timer6.Advance(1000);
    b->Timer3.Advance(1000);
    EXPECT_EQ(b->counterText->text(), QStringLiteral("2/2"));
}

TEST_F(XitiFrames, AMalformedReplyIsKeptAndTellsAgainWithoutARequest)
{
    // The second problem has no steps and the third claims 33 lines, so both replies arrive but
    // neither can be shown.
    Seed(12, {problemText(13, Capture), QStringLiteral("size=\"19\" no steps"),
              problemText(33, Capture)});
    OpenList();
    TxitiBoardFrame* b = Start(0);
    const QRect shown = b->xBoard->geometry();
    // The second pass finds the reply in the cache: the tip comes again while the count of
    // requests stays at 1. The counter keeps 1/3, so it tells the problem on the board and not
    // NowQipuid.
    for (int pass = 0; pass < 2; ++pass) {
        b->Timer2.Advance(2000);
        b->NowQipuid = 2;
        b->RestartClick();
        EXPECT_EQ(b->tipText->text(), QStringLiteral("习题格式错误,获取失败!请联络学校老师!"));
        EXPECT_EQ(Asked(ProblemPage(1202)), 1);
        EXPECT_EQ(b->counterText->text(), QStringLiteral("1/3"));
    }
    // A size no board has tells the same.
    b->Timer2.Advance(2000);
    b->NowQipuid = 3;
    b->RestartClick();
    EXPECT_EQ(b->tipText->text(), QStringLiteral("习题格式错误,获取失败!请联络学校老师!"));
    EXPECT_EQ(b->xBoard->geometry(), shown);
    // A page that fails tells so and leaves the cache empty.
    b->Timer2.Advance(2000);
    Pages.Replies.clear();
    // With its slot emptied the first problem must be fetched again, and now no page answers. The
    // slot has to stay empty, or a later try would take the failure for a kept reply.
    b->qipuList[0].clear();
    b->NowQipuid = 1;
    b->RestartClick();
    EXPECT_EQ(b->tipText->text(), QStringLiteral("习题获取失败!请检查网络连接!"));
    EXPECT_TRUE(b->qipuList[0].isEmpty());
}

TEST_F(XitiFrames, WordsWhileAProblemLoadsAreIgnored)
{
    Seed(12, {problemText(13, Capture)});
    OpenList();
    TxitiBoardFrame* b = Start(0);
    b->noAnimationBox->setChecked(true);
    // Set by hand to hold the frame in the middle of a load. With animations off, a judged wrong
    // answer would show a tip and set NeedReloadQipu, so their absence shows that the word was
    // dropped.
    b->NowLoadingQipu = true;
    // JudgeXitiAnswer takes its word by a reference that is not const, so it needs a variable.
    QString word = QStringLiteral("NULL");
    b->JudgeXitiAnswer(word);
    EXPECT_FALSE(b->NeedReloadQipu);
    EXPECT_FALSE(b->TipShown());
    EXPECT_TRUE(Sounds.Files.isEmpty());
}

TEST_F(XitiFrames, ResearchCopiesThePositionAndItsColourRule)
{
    Seed(12, {problemText(19, Corner)});
    OpenList();
    TxitiBoardFrame* b = Start(0);
    // The two calls lead to the position after white's move at O-O. In GetCurrentColor 2 is white
    // and 1 is black, and it tells the colour of the last move, not of the next.
    b->xBoard->GotoStep(-3);
    b->xBoard->GotoStep(-3);
    ASSERT_EQ(b->selfPu->GetCurrentColor(), 2);
    // The box asks for white first, but with a last move on the copied board the turn follows from
    // that move, so black plays next.
    b->rsColour->setCurrentIndex(1); // "白先"
    b->ResearchClick();
    ASSERT_NE(b->rsBoard, nullptr);
    EXPECT_FALSE(b->rsLayer->isHidden());
    // The main layer is locked while research is open, and ExitResearch has to unlock it or the
    // problem could not be gone on with.
    EXPECT_FALSE(b->mainLayer->isEnabled());
    EXPECT_EQ(b->rsPu->GetCurrentSteps(), b->selfPu->GetCurrentSteps());
    // After white's move the next research move is black.
    Play(b->rsBoard, 3, 3);
    EXPECT_EQ(b->rsPu->GetCurrentColor(), 1);

    // "黑先" makes it black whatever came last; leaving gives the main layer back.
    b->rsColour->setCurrentIndex(0);
    b->ReloadResearch(true);
    EXPECT_TRUE(b->rsBoard->FirstIsBlack);
    b->ExitResearch();
    EXPECT_TRUE(b->rsLayer->isHidden());
    EXPECT_TRUE(b->mainLayer->isEnabled());
}

} // namespace
