// The school homework tab over a scripted page helper: the school list, an issue solved in
// parts of four with each part's upload and its wrong answers, resuming, the wrong-answer
// book, and a part the server did not take sent again.
#include <gtest/gtest.h>

#include "client/learn/tests/zuoyeTestUtil.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/rtl/streams.h"
#include "platform/ui/testmain/printers.h"

namespace {

using namespace learn;
using namespace zuoye_test;

// Scripted replies and recorded requests are keyed by path and query, without host or port, so
// each library page name is put behind this prefix.
const QString Lib = QStringLiteral("/qipuku/zuoye/");

// The stream of a capture problem, as the library sends it.
QByteArray problemStream()
{
    // The record is read from text and written out by its own class, so the bytes have the form
    // that the frame reads back.
    go::fordead::TAliasQipu record;
    record.LoadFromString(CaptureProblem(QString(), QString()));
    TMemoryStream out;
    record.SaveToStream(out);
    return out.Bytes();
}

// The frame talks to the scripted Pages through a wrapped Get. A test seeds the replies first,
// then opens the tab, clicks a row and answers, and reads the outcome from the widgets and from
// the recorded requests.
class ZuoyeSchool : public history_test::BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        Settings.WebPort = 8080;
        Settings.LibraryHost = QStringLiteral("lib.test");
        // The uploads are taken unless a test says otherwise; their connect time-outs are kept.
        history::THistoryNet net = Pages.Net();
        // The old Get is captured as inner before the new one is assigned, so the wrapper calls
        // the scripted helper and not itself. It also holds this, so the fixture has to outlive
        // the frame.
        net.Get = [this, inner = net.Get](const QString& Url, int32_t Connect, int32_t Read) {
            const bool upload = Url.contains(QLatin1String("wanchengzuoye_new.php")) ||
                                Url.contains(QLatin1String("sccuoti.php"));
            if (upload)
                UploadTimeouts << Connect;
            // The scripted helper is asked first, so the request is recorded and a scripted reply
            // wins. Only a failed upload is turned into an "ok".
            THttpReply reply = inner(Url, Connect, Read);
            if (!reply.Ok && upload && UploadsTaken)
                reply = THttpReply{true, 200, QByteArray("ok"), {}};
            return reply;
        };
        // Built only now, because the settings and the wrapped Get must be in place before they
        // are handed over.
        Frame = std::make_unique<TzuoyeFrame>(nullptr, Settings, net);
        for (go::TBoardTimer* t : {&Frame->Timer1, &Frame->Timer2, &Frame->Timer3, &Frame->Timer4})
            t->SetManual();
        // A fixed size and a shown frame give the list and the board the geometry from which
        // ClickRow and Play work out their positions.
        Frame->resize(1000, 700);
        Frame->show();
        Frame->Init();
        // Records the pauses instead of waiting, so the tests can check their number and length
        // without losing time.
        Frame->Pause = [this](int32_t Ms) { Pauses << Ms; };
    }
    void TearDown() override
    {
        // The frame goes before the base fixture is torn down, since its Get leads into Pages and
        // into this object.
        Frame.reset();
        BrowserFixture::TearDown();
    }
    // Issue 201 of Total problems with Done answered on the list, problems 1001, 1002 ...
    void Seed(int Total, int Done)
    {
        // Done and Total are the last two fields of the first row. Issue 202 in the second row has
        // 3 problems, none of them answered. Seeding again replaces the replies, but the frame
        // sees them only when it reads the list anew.
        Pages.Answer(
            Lib + QStringLiteral("getzuoyelist.php?a=stu3300"),
            QStringLiteral("zuoyelist:1`第一期`2026-12-01`2026-12-31`未完成`0`201`%1`%2\r\n"
                           "zuoyelist:2`第二期`2026-12-01`2026-12-31`未完成`0`202`0`3\r\n")
                .arg(Done)
                .arg(Total));
        QString list;
        for (int k = 1; k <= Total; ++k) {
            // Each entry is number, id and title: problem 1 gives "1`1001`题1`". The first arg
            // fills both places marked %1.
            list += QStringLiteral("%1`%2`题%1`").arg(k).arg(1000 + k);
            Pages.AnswerBytes(Lib + QStringLiteral("getqipu.php?a=%1").arg(1000 + k),
                              problemStream());
        }
        Pages.Answer(Lib + QStringLiteral("getzuoyetimu.php?a=201"), list);
    }
    // The tab opened for stu3300 (Timer4), the list read.
    void OpenTab()
    {
        Frame->SetMyUserInfo(QStringLiteral("stu3300"), QStringLiteral("101"), 0);
        // Timer2 is stopped and Timer4 moved on by hand. The timers are manual, so the list is not
        // read before this Advance.
        Frame->Timer2.Stop();
        Frame->Timer4.Advance(300);
    }
    void ClickRow(int32_t Row)
    {
        const float w = float(Frame->ListView_schoolZuoye->width());
        // The click handler gets only the item, so the horizontal position has to be set
        // beforehand. It lies at 20/21 of the width, in the last part of the row.
        Frame->MoveOnItem_schoolzuoye(w * 20 / 21);
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_LT(Row, Frame->ListView_schoolZuoye->Count());
        Frame->clickItem_schoolzuoye(Frame->ListView_schoolZuoye->Items(Row));
    }
    void Play(int Column, int Row)
    {
        const QPointF c = Frame->yBoard->Geometry().Centre(Column, Row);
        // IndicatorClick takes no position, so the mouse must first be moved to the centre of the
        // point.
        Frame->yBoard->MouseMove(0, float(c.x()), float(c.y()));
        Frame->yBoard->IndicatorClick();
    }
    void Answer(bool Right)
    {
        // The point (3, 4) solves the capture problem. The point (16, 16) is wrong and turns up in
        // the uploads as B[QQ], as Q is letter 16 when A counts as 0.
        if (Right)
            Play(3, 4);
        else
            Play(16, 16);
        Frame->SchoolSubmitClick();
    }
    // The upload page of a part with score B and answers D.
    static QString PartPage(int B, const QString& D)
    {
        // D is appended after arg has run. It is full of "%60", which arg could take for a place
        // marker.
        return QStringLiteral("wanchengzuoye_new.php?a=201&b=%1&c=stu3300&d=").arg(B) + D;
    }
    // The answers of problems From, From + 1 ... marked 1 (right) or 0 in Marks, encoded.
    static QString Answers(int From, const QString& Marks)
    {
        // Each answer is id and mark, both closed by an encoded backquote: Answers(9, "10") gives
        // 1009%601%601010%600%60.
        QString d;
        for (qsizetype i = 0; i < Marks.size(); ++i)
            d += QString::number(1000 + From + i) + QStringLiteral("%60") + Marks[i] +
                 QStringLiteral("%60");
        return d;
    }
    QStringList LibraryRequests(const QString& Page) const
    {
        // Keeps the order of sending and cuts the prefix off, so that whole lists can be compared
        // with short page names.
        QStringList r;
        for (const QString& q : Pages.Requests)
            if (q.startsWith(Lib + Page))
                r << q.mid(Lib.size());
        return r;
    }

    std::unique_ptr<TzuoyeFrame> Frame;
    QList<int32_t> Pauses;
    QList<int32_t> UploadTimeouts;
    // While false, an upload succeeds only if the test has scripted a reply for it. Each test gets
    // a fresh fixture, so a change does not carry over.
    bool UploadsTaken = true;
};

TEST_F(ZuoyeSchool, TheTabListsTheSchoolIssuesAndTellsEmptyLists)
{
    Seed(10, 0);
    OpenTab();
    EXPECT_TRUE(Frame->TabControl1->isTabVisible(2));
    EXPECT_EQ(Frame->TabControl1->currentIndex(), 2);
    EXPECT_FALSE(Frame->schoolListLayer->isHidden());
    ASSERT_EQ(Frame->SchoolZuoyeList.size(), 2u);
    EXPECT_EQ(Frame->ListView_schoolZuoye->Count(), 2);
    EXPECT_EQ(Frame->SchoolZuoyeList[0]->totalTimu, 10);
    // The score column is red.
    const QImage list = Frame->ListView_schoolZuoye->grab().toImage();
    // Looks for a single clearly red pixel in the strip from 16/21 to 18.5/21 of the width. One is
    // enough, as the smoothed edges of the letters have mixed colours.
    bool red = false;
    for (int y = 34; y < 56 && !red; ++y)
        for (int x = int(list.width() * 16.0 / 21) + 1; x < int(list.width() * 18.5 / 21); ++x) {
            const QColor c = list.pixelColor(x, y);
            red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
        }
    EXPECT_TRUE(red);

    struct Case {
        QString Reply;
        QString Tip;
    };
    // A blank reply and the word nozuoye both leave the list empty, but the tips must keep the
    // failed query apart from the case without homework.
    const Case cases[] = {
        {QStringLiteral(" \r\n"), QStringLiteral("无法获取学校作业信息！！请咨询平台管理方！！")},
        {QStringLiteral("nozuoye"), QStringLiteral("当前无学校作业！！请咨询平台管理方！！")},
    };
    for (const Case& c : cases) {
        Pages.Answer(Lib + QStringLiteral("getzuoyelist.php?a=stu3300"), c.Reply);
        Frame->GetSchoolHomeworkList(QStringLiteral("stu3300"));
        EXPECT_EQ(Frame->tishiText->text(), c.Tip);
        EXPECT_EQ(Frame->ListView_schoolZuoye->Count(), 0);
        Frame->Timer1.Advance(2000);
    }
    // With the list empty the switch buttons do nothing.
    for (QPushButton* b : Frame->switchButtons) {
        b->click();
        EXPECT_FALSE(Frame->schoolListLayer->isHidden());
    }
}

// Ten problems make parts of 4, 4 and 2: a part ends after each fourth problem or with the last
// one of the issue.
TEST_F(ZuoyeSchool, AnIssueOfTenEndsItsPartsAfterFourEightAndTen)
{
    Seed(10, 0);
    OpenTab();
    ClickRow(0);
    EXPECT_TRUE(Frame->schoolListLayer->isHidden());
    EXPECT_EQ(Frame->schoolTitle->text(), QStringLiteral("第一期"));
    EXPECT_EQ(Frame->schoolCaption->text(), QStringLiteral("第1题/共10题"));

    // Part 1: problems 2 and 4 wrong.
    Answer(true);
    EXPECT_EQ(Frame->schoolCaption->text(), QStringLiteral("第2题/共10题"));
    Answer(false);
    Answer(true);
    Answer(false);
    // The notice counts the right answers of this part and names the wrong ones by their number in
    // the issue.
    EXPECT_EQ(Frame->schoolNotice->text(),
              QStringLiteral("本部分作业完成\n你共答对 2 题\n第[2][4]题答错了\n"
                             "你可以继续完成作业或查看答错的题目！"));
    EXPECT_TRUE(Frame->schoolSubmitPicture->isHidden());
    EXPECT_FALSE(Frame->continuePicture->isHidden());
    // The picture has two places: this one while the continue picture is shown beside it, and (72,
    // 50) when it stands without it.
    EXPECT_EQ(Frame->cuotiPicture->pos(), QPoint(17, 72));
    // The score is the share of the whole issue: 2 right of 10 give 20, not the 50 that the part
    // by itself would give.
    EXPECT_EQ(LibraryRequests(QStringLiteral("wanchengzuoye_new.php")),
              QStringList({PartPage(20, Answers(1, QStringLiteral("1010")))}));
    // Each wrong answer is stored on its own, its line encoded, with a pause between them.
    EXPECT_EQ(LibraryRequests(QStringLiteral("sccuoti.php")),
              QStringList({"sccuoti.php?b=201&c=1002&a=stu3300&d=2&e=B%5BQQ%5D",
                           "sccuoti.php?b=201&c=1004&a=stu3300&d=4&e=B%5BQQ%5D"}));
    EXPECT_EQ(Pauses, QList<int32_t>({50}));
    // The part goes first with a connect time-out of 5000, then each of the two wrong answers with
    // 2000.
    EXPECT_EQ(UploadTimeouts, QList<int32_t>({5000, 2000, 2000}));
    EXPECT_TRUE(Frame->UnsentParts.empty());
    // The list was read again after the upload.
    EXPECT_EQ(LibraryRequests(QStringLiteral("getzuoyelist.php")).size(), 2);

    Frame->SchoolContinueClick();
    EXPECT_EQ(Frame->schoolCaption->text(), QStringLiteral("第5题/共10题"));
    for (int k = 5; k <= 8; ++k)
        Answer(true);
    // A part without a wrong answer gets its own notice, with no count and no numbers.
    EXPECT_EQ(Frame->schoolNotice->text(), QStringLiteral("恭喜你，本部分习题全部正确！"));
    Frame->SchoolContinueClick();
    Answer(true);
    Answer(false);
    // After the last problem there is nothing to go on to, although this part held only two.
    EXPECT_TRUE(Frame->continuePicture->isHidden());
    EXPECT_EQ(Frame->cuotiPicture->pos(), QPoint(72, 50));
    // The part scores 20, 40 and 10 add up to 70, for 7 right answers of 10.
    EXPECT_EQ(LibraryRequests(QStringLiteral("wanchengzuoye_new.php")),
              QStringList({PartPage(20, Answers(1, QStringLiteral("1010"))),
                           PartPage(40, Answers(5, QStringLiteral("1111"))),
                           PartPage(10, Answers(9, QStringLiteral("10")))}));
    // Two from the first part, none from the second and one, problem 10, from the third.
    EXPECT_EQ(LibraryRequests(QStringLiteral("sccuoti.php")).size(), 3);
}

TEST_F(ZuoyeSchool, APartScoreIsTruncatedOverTheWholeIssue)
{
    Seed(7, 0);
    OpenTab();
    ClickRow(0);
    Answer(true);
    Answer(true);
    Answer(false);
    Answer(true);
    // Three right of 7 are 42.86 percent, and the part score drops the fraction: 42, where
    // rounding would give 43.
    EXPECT_EQ(LibraryRequests(QStringLiteral("wanchengzuoye_new.php")),
              QStringList({PartPage(42, Answers(1, QStringLiteral("1101")))}));
}

TEST_F(ZuoyeSchool, ReopeningResumesAfterTheAnsweredProblems)
{
    Seed(10, 4);
    OpenTab();
    ClickRow(0);
    // The list row says that 4 problems are answered, so solving goes on with number 5.
    EXPECT_EQ(Frame->NowSchoolXitiId, 5);
    EXPECT_EQ(Frame->schoolCaption->text(), QStringLiteral("第5题/共10题"));
    // The answered problems are not fetched again; 1005 is the first one asked for.
    EXPECT_EQ(LibraryRequests(QStringLiteral("getqipu.php")), QStringList({"getqipu.php?a=1005"}));
    // The part still ends after problem 8.
    for (int k = 5; k <= 8; ++k)
        Answer(true);
    EXPECT_EQ(LibraryRequests(QStringLiteral("wanchengzuoye_new.php")),
              QStringList({PartPage(40, Answers(5, QStringLiteral("1111")))}));

    // With all ten answered there is no problem left to open. The list is read again so that the
    // frame knows the new count.
    Seed(10, 10);
    Frame->GetSchoolHomeworkList(QStringLiteral("stu3300"));
    ClickRow(0);
    EXPECT_EQ(Frame->schoolNotice->text(), QStringLiteral("本期作业已完成\n"));
    EXPECT_FALSE(Frame->schoolNotice->isHidden());
    EXPECT_TRUE(Frame->schoolRedoPicture->isHidden());
    EXPECT_TRUE(Frame->schoolSubmitPicture->isHidden());
    EXPECT_TRUE(Frame->continuePicture->isHidden());
    EXPECT_FALSE(Frame->cuotiPicture->isHidden());
    EXPECT_EQ(Frame->cuotiPicture->pos(), QPoint(72, 50));
}

TEST_F(ZuoyeSchool, ASubmitWithoutAMoveAsksForOne)
{
    Seed(10, 0);
    OpenTab();
    ClickRow(0);
    Frame->SchoolSubmitClick();
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("请解答本题！"));
    EXPECT_FALSE(Frame->tishiLayer->isHidden());
    // The problem stays open and no answer is stored, so a submit without a move does not count as
    // a wrong one.
    EXPECT_EQ(Frame->NowSchoolXitiId, 1);
    EXPECT_TRUE(Frame->DaanList.isEmpty());
}

TEST_F(ZuoyeSchool, AnIssueWithoutProblemsAndAProblemThatDoesNotComeTellSo)
{
    Seed(3, 0);
    // The reply "kong" stands for an issue without problems.
    Pages.Answer(Lib + QStringLiteral("getzuoyetimu.php?a=202"), QStringLiteral("kong"));
    OpenTab();
    ClickRow(1);
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    EXPECT_EQ(MessageRecorder()->Messages[0].Text,
              QStringLiteral("该作业没有习题，请联络平台管理方或学校老师！"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_FALSE(Frame->schoolListLayer->isHidden());

    // A problem that cannot be fetched, or whose bytes do not read, keeps the board.
    ClickRow(0);
    Play(3, 4);
    // Taken after a move, so that a board cleared or set up anew by the failed redo would show in
    // the count.
    const int32_t steps = Frame->yPu->GetCurrentSteps();
    // With its reply gone the fetch fails. The second redo below gets a reply whose bytes make no
    // record.
    Pages.Replies.remove(Lib + QStringLiteral("getqipu.php?a=1001"));
    Frame->SchoolRedoClick();
    // The length is given because the bytes contain zeros, which would otherwise end the array
    // early.
    Pages.AnswerBytes(Lib + QStringLiteral("getqipu.php?a=1001"),
                      QByteArray("\xb8\x0b\0\0\xff\xff\xff\x7f", 8));
    Frame->SchoolRedoClick();
    // Both redos tell the same message: unreadable bytes are treated like a broken connection.
    EXPECT_EQ(Texts(), QStringList({"该作业没有习题，请联络平台管理方或学校老师！",
                                    "你的网络连接中断！", "你的网络连接中断！"}));
    EXPECT_EQ(Frame->yPu->GetCurrentSteps(), steps);
}

TEST_F(ZuoyeSchool, TheWrongAnswerBookReplaysEachWrongLine)
{
    Seed(10, 0);
    OpenTab();
    ClickRow(0);
    Pages.Answer(Lib + QStringLiteral("chacuoti.php?b=201&a=stu3300"), QStringLiteral("kong"));
    // "kong" means no wrong answers here. The tip is shown and the solving panel stays, without a
    // switch to an empty review.
    Frame->GetCuotiHistory();
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("本期作业没有答错题的记录！"));
    EXPECT_FALSE(Frame->solvingPanel->isHidden());
    EXPECT_TRUE(Frame->reviewPanel->isHidden());
    Frame->Timer1.Advance(2000);

    // Each row carries the problem id, its number in the issue and the line that was played. The
    // first has two moves, the second one.
    Pages.Answer(Lib + QStringLiteral("chacuoti.php?b=201&a=stu3300"),
                 QStringLiteral("x`1002`2`B[PD]W[QC]\r\nx`1004`4`B[PP]\r\n"));
    Frame->GetCuotiHistory();
    EXPECT_TRUE(Frame->solvingPanel->isHidden());
    EXPECT_FALSE(Frame->reviewPanel->isHidden());
    EXPECT_EQ(Frame->schoolCaption->text(), QStringLiteral("第2题/共10题"));
    EXPECT_EQ(Pages.Last(), Lib + QStringLiteral("getqipu.php?a=1002"));
    // The board takes no clicks during the review, so the stored line cannot be played over.
    EXPECT_FALSE(Frame->yBoard->CanClick);
    // Two moves after the position, one after the other.
    EXPECT_EQ(Frame->yPu->GetCurrentSteps(), 3);
    Frame->CuotiStepBackClick();
    EXPECT_EQ(Frame->yPu->GetCurrentSteps(), 2);
    Frame->CuotiStepForwardClick();
    EXPECT_EQ(Frame->yPu->GetCurrentSteps(), 3);

    Frame->CuotiNextClick();
    EXPECT_EQ(Frame->CurCuotiCixu, 2);
    EXPECT_EQ(Frame->schoolCaption->text(), QStringLiteral("第4题/共10题"));
    EXPECT_EQ(Frame->yPu->GetCurrentSteps(), 2);
    // At the last row a further step forward changes nothing. Likewise the second of the two steps
    // back below stays at 1.
    Frame->CuotiNextClick();
    EXPECT_EQ(Frame->CurCuotiCixu, 2);
    Frame->CuotiPreviousClick();
    Frame->CuotiPreviousClick();
    EXPECT_EQ(Frame->CurCuotiCixu, 1);

    Frame->BackToSolvingClick();
    EXPECT_FALSE(Frame->solvingPanel->isHidden());
    EXPECT_EQ(Frame->schoolCaption->text(), QStringLiteral("第1题/共10题"));
    EXPECT_TRUE(Frame->yBoard->CanClick);
    // The review has put other problems on the board, so the open one, number 1, is fetched anew.
    EXPECT_EQ(Pages.Last(), Lib + QStringLiteral("getqipu.php?a=1001"));

    // With rows, the switch buttons go to the list and back.
    Frame->switchButtons[1]->click();
    EXPECT_FALSE(Frame->schoolListLayer->isHidden());
    Frame->switchButtons[0]->click();
    EXPECT_TRUE(Frame->schoolListLayer->isHidden());
}

TEST_F(ZuoyeSchool, APartTheServerDidNotTakeIsSentAgain)
{
    Seed(10, 0);
    OpenTab();
    ClickRow(0);
    // One right answer of ten gives the part score 10.
    const QString part1 = Lib + PartPage(10, Answers(1, QStringLiteral("1000")));
    // From here on no upload is scripted, so the part's own upload fails.
    UploadsTaken = false;
    Answer(true);
    Answer(false);
    Answer(false);
    Answer(false);
    EXPECT_EQ(Texts(), QStringList({"你的网络连接中断，上传失败！请连通网络后再次上传！"}));
    ASSERT_EQ(Frame->UnsentParts.size(), 1u);
    // Its wrong answers wait with it.
    EXPECT_TRUE(LibraryRequests(QStringLiteral("sccuoti.php")).isEmpty());

    // The server is back, but takes only one wrong answer of the three.
    Pages.Answer(part1, QStringLiteral("ok"));
    Pages.Answer(Lib + QStringLiteral("sccuoti.php?b=201&c=1003&a=stu3300&d=3&e=B%5BQQ%5D"),
                 QStringLiteral("ok"));
    Frame->SchoolContinueClick();
    // The first failed try and the repeat made by the continue click.
    EXPECT_EQ(LibraryRequests(QStringLiteral("wanchengzuoye_new.php")).size(), 2);
    EXPECT_EQ(LibraryRequests(QStringLiteral("sccuoti.php")).size(), 3);
    // The part itself has been taken now, but its entry stays as long as a wrong answer is left to
    // send.
    ASSERT_EQ(Frame->UnsentParts.size(), 1u);
    // Problem 3 was taken and is gone from the list. Only the two refused ones are kept, each with
    // its number and line.
    EXPECT_EQ(Frame->UnsentParts[0].Wrong, QStringList({"2`B[QQ]`", "4`B[QQ]`"}));
    // What is still unsent does not keep the next part from starting.
    EXPECT_EQ(Frame->schoolCaption->text(), QStringLiteral("第5题/共10题"));

    // The next part's end sends them before its own, and its own goes through.
    UploadsTaken = true;
    for (int k = 5; k <= 8; ++k)
        Answer(true);
    EXPECT_TRUE(Frame->UnsentParts.empty());
    // One message has been added since the first failure; the end of the second part, where all
    // went through, is quiet.
    EXPECT_EQ(Texts().size(), 2);
}

} // namespace
