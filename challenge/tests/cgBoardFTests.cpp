// The level problem board: the crop of a large board to its stones, fetching and caching the
// six problems, judging the board's words on a real board with a seeded problem, the right and
// wrong animations and their timers driven by hand, the close button, and the layout.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "challenge/cgBoardF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/testmain/testPaths.h"

using challenge::CropProblemBoard;
using challenge::TcgBoardFrame;
using challenge::TProblemCrop;

namespace {

// The local server's first problem of level 1-1 (13 lines, upper left corner): B2 and then C1
// solve it (white answers C2), C2 is answered by a white B2 that ends wrong, A1 by one that
// ends wrong too.
const char* const CornerProblem =
    "B[ACBBCBCCBDCBDBWADWBDWCDWDDWEDWECWEBWEA]<C 黑先活/C><V B[CB];W[BB]<C 白点眼,黑棋死了/C>"
    "<E 3/E>;/V><V B[AA];W[BB]<E 3/E>;/V>;B[BB]<C 好棋,做出眼位/C><V W[BA];B[CB]<E 1/E>;/V>;"
    "W[CB];B[CA]<C 提掉白子,活了/C><E 1/E>;";
// The same shape on 19 lines in the upper right corner, reaching the right edge.
const char* const RightEdgeProblem =
    "B[TCBSCBRCBQCBQBWTDWSDWRDWQDWPDWPCWPBWPA]<C 黑先活,注意眼位/C><V B[RB];W[SB]<E 3/E>;/V>;"
    "B[SB]<V W[SA];B[RB]<E 1/E>;/V>;W[RB];B[RA]<E 1/E>;";

QString Reply(int Size, const QString& Moves)
{
    return QStringLiteral("<Problem size=\"%1\"><Steps><![CDATA[").arg(Size) + Moves +
           QStringLiteral("]]></Steps></Problem>");
}

THttpReply Page(const QString& Text)
{
    THttpReply r;
    r.Ok = true;
    r.Status = 200;
    QStringEncoder gbk("GBK");
    r.Body = gbk(Text);
    return r;
}

class ProblemBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        SetProgramFolder(Folder.path());
        SetSoundRecorder(&Sounds);
        Make();
    }
    void TearDown() override
    {
        Frame.reset();
        SetSoundRecorder(nullptr);
        SetProgramFolder(QString());
    }

    void Make()
    {
        TPlatformSettings settings;
        settings.WebServiceHost = QStringLiteral("10.1.2.3");
        settings.WebPort = 8181;
        Frame = std::make_unique<TcgBoardFrame>(
            nullptr, settings,
            [this](const QString& Url) {
                Urls << Url;
                return Answer ? Answer(Url) : Page(Reply(13, QString::fromUtf8(CornerProblem)));
            },
            [this](int Bound) { return Draw % Bound; });
        Frame->SetManualTimers();
        Frame->resize(TcgBoardFrame::DesignWidth, TcgBoardFrame::DesignHeight);
        Frame->show();
        Frame->FOnsendout = [this](QString& Word) { Words << Word; };
    }
    // Opens level 1-1 as the map does and lets Timer1 fetch problem 1.
    void Open()
    {
        Frame->Init();
        Frame->SetServername(QString());
        Frame->setUserid(QStringLiteral("stu3300"));
        Frame->SetCgInfo(1, 1, 1);
        Frame->SetXitiTitle(QStringLiteral("25级 第1关"));
        Frame->StartGetQipu();
        EXPECT_EQ(Frame->ssText->text(), QStringLiteral("开始获取棋谱,请稍侯..."));
        Frame->Timer1.Advance(1000);
    }
    // Answers the six problems with animations off; the last right end leaves Timer3 on.
    void SolveLevel()
    {
        Frame->CheckBox1->setChecked(true);
        for (int problem = 1; problem <= 6; ++problem) {
            SCOPED_TRACE(problem);
            Click(2, 2);
            Click(3, 1);
            EXPECT_FALSE(Frame->donghuaLayout->isVisible());
            if (problem < 6) {
                EXPECT_TRUE(Frame->Timer1.Enabled());
                Frame->Timer1.Advance(1000);
                EXPECT_EQ(Frame->cixuText->text(),
                          QString::number(problem + 1) + QStringLiteral("/6"));
            }
        }
    }
    // Hovers and releases the left button over the 1-based point of the board.
    void Click(int Column, int Row)
    {
        go::forzuoye::TvgWQBoard& b = *Frame->xBoard;
        const QPointF c = b.Geometry().Centre(Column, Row);
        b.MouseMove(0, float(c.x()), float(c.y()));
        b.MouseUp(go::mbLeft, 0, float(c.x()), float(c.y()));
    }
    QString Notice() const
    {
        return Frame->ssLayout->isVisible() ? Frame->ssText->text() : QString();
    }
    // The rules board's value at the 1-based point.
    int At(int Column, int Row) const
    {
        return Frame->xBoard->RulesBoard().Board[Row - 1][Column - 1];
    }
    // Copies the animation pictures and sounds of the board, as the asset tool makes them,
    // into the program folder.
    void InstallAssets()
    {
        const QString from = testpaths::BuildPath(QStringLiteral(ANSWER_ASSETS_DIR "/donghua"));
        QDir().mkpath(Folder.filePath(QStringLiteral("donghua")));
        QStringList files;
        for (const char kind : {'a', 'b'})
            for (int set = 1; set <= 3; ++set)
                for (int frame = 1; frame <= 3; ++frame)
                    files << QStringLiteral("%1%2%3.png").arg(kind).arg(set).arg(frame);
        for (int n = 1; n <= 5; ++n)
            files << QStringLiteral("dui-%1.wav").arg(n) << QStringLiteral("cuo-%1.wav").arg(n);
        for (const QString& f : files)
            ASSERT_TRUE(
                QFile::copy(from + u'/' + f, Folder.filePath(QStringLiteral("donghua/") + f)))
                << (from + u'/' + f).toStdString();
    }

    QTemporaryDir Folder;
    TSoundRecorder Sounds;
    std::unique_ptr<TcgBoardFrame> Frame;
    std::function<THttpReply(const QString&)> Answer;
    QStringList Urls;
    QStringList Words;
    int Draw = 0;
};

} // namespace

TEST(ProblemCrop, ALargeBoardShowsTheWindowAroundItsStones)
{
    const double v = 620;
    const struct {
        const char* Name;
        int Size, Left, Top, Right, Bottom;
        TProblemCrop Want;
    } rows[] = {
        {"13 lines fill the area", 13, 2, 1, 8, 6, {0, 0, 20, 20, 20, QRectF(0, 0, v, v)}},
        {"the upper left corner",
         19,
         2,
         1,
         8,
         6,
         {0, 0, 11, 9, 11, QRectF(0, 0, v / 11 * 18, v / 11 * 18)}},
        {"the right edge: widened to 20, shifted so the edges meet",
         19,
         10,
         2,
         17,
         8,
         {7, 0, 20, 11, 13, QRectF(v - v / 13 * 18, 0, v / 13 * 18, v / 13 * 18)}},
        {"the bottom edge likewise",
         19,
         2,
         12,
         8,
         19,
         {0, 9, 11, 20, 11, QRectF(0, v - v / 11 * 18, v / 11 * 18, v / 11 * 18)}},
        {"no stones: the whole board", 19, -1, -1, -1, -1, {0, 0, 20, 20, 20, QRectF(0, 0, v, v)}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        const TProblemCrop c = CropProblemBoard(r.Size, r.Left, r.Top, r.Right, r.Bottom, v);
        EXPECT_EQ(c.mostLeft, r.Want.mostLeft);
        EXPECT_EQ(c.mostTop, r.Want.mostTop);
        EXPECT_EQ(c.mostRight, r.Want.mostRight);
        EXPECT_EQ(c.mostBottom, r.Want.mostBottom);
        if (r.Size >= 14 && r.Left >= 0) {
            EXPECT_EQ(c.n, r.Want.n);
        }
        EXPECT_NEAR(c.Board.x(), r.Want.Board.x(), 1e-9);
        EXPECT_NEAR(c.Board.y(), r.Want.Board.y(), 1e-9);
        EXPECT_NEAR(c.Board.width(), r.Want.Board.width(), 1e-9);
    }
}

TEST_F(ProblemBoard, TheFirstProblemIsFetchedAndShownAtItsFirstPosition)
{
    Open();
    ASSERT_EQ(Urls.size(), 1);
    EXPECT_EQ(Urls[0], QStringLiteral("http://10.1.2.3:8181/dudizuzaduz/mobile/"
                                      "getchuangguanqipu.php?daguan=1&xiaoguan=1&tishu=1&rr=0"));
    EXPECT_FALSE(Frame->Timer1.Enabled());
    EXPECT_EQ(Notice(), QString());
    EXPECT_EQ(Frame->cixuText->text(), QStringLiteral("1/6"));
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("黑先活"));
    EXPECT_EQ(Frame->titleText->text(), QStringLiteral("25级 第1关"));
    EXPECT_TRUE(Frame->xBoard->isVisible());
    EXPECT_EQ(Frame->xBoard->BoardSize(), 13);
    EXPECT_TRUE(Frame->Indicator->isHidden()) << "no hover stone before the pointer comes";
    // 13 lines fill the board area; the setup stones stand.
    EXPECT_EQ(Frame->xBoard->geometry(), QRect(0, 0, 620, 620));
    EXPECT_EQ(At(1, 3), 1);
    EXPECT_EQ(At(5, 1), 2);
    EXPECT_EQ(At(2, 2), 0);
    EXPECT_EQ(Frame->selfPu->QipuType, go::teSihuo);
    // The board's own "1" while loading was not judged.
    EXPECT_FALSE(Frame->donghuaLayout->isVisible());
    EXPECT_FALSE(Frame->Timer4.Enabled());
    EXPECT_EQ(Frame->curTimuid, 1);

    // A host named by the map replaces the setting's.
    Frame->SetServername(QStringLiteral("127.0.0.9"));
    EXPECT_TRUE(Frame->ProblemUrl(4, 99999).startsWith(QStringLiteral("http://127.0.0.9:8181/")));
    EXPECT_TRUE(Frame->ProblemUrl(4, 99999).endsWith(QStringLiteral("&tishu=4&rr=99999")));
}

TEST_F(ProblemBoard, ALargeProblemIsCroppedToItsCorner)
{
    Answer = [](const QString&) { return Page(Reply(19, QString::fromUtf8(RightEdgeProblem))); };
    Open();
    EXPECT_EQ(Frame->xBoard->BoardSize(), 19);
    // Stones from column 15 to 19 and row 1 to 4: the window 12 to 20 across, 0 to 7 down.
    EXPECT_EQ(Frame->mostLeft, 12);
    EXPECT_EQ(Frame->mostRight, 20);
    EXPECT_EQ(Frame->mostTop, 0);
    EXPECT_EQ(Frame->mostBottom, 7);
    const QRect g = Frame->xBoard->geometry();
    EXPECT_NEAR(g.width(), 620.0 / 8 * 18, 1);
    EXPECT_NEAR(g.right() + 1, 620, 1); // the board's right edge meets the area's
    EXPECT_EQ(g.top(), 0);
}

TEST_F(ProblemBoard, AMoveOutsideTheTreeIsWrongAndTheSameProblemComesBackFromTheCache)
{
    Open();
    Click(1, 2); // A2: not a move of the problem
    EXPECT_EQ(Notice(), QStringLiteral("你答错了,请重新解答本题!!"));
    EXPECT_FALSE(Frame->NowCorrect);
    EXPECT_FALSE(Frame->xBoard->CanClick);
    EXPECT_TRUE(Frame->donghuaLayout->isVisible());
    EXPECT_TRUE(Frame->Timer4.Enabled());
    EXPECT_TRUE(Frame->Timer5.Enabled());
    EXPECT_EQ(Frame->Timer5.Interval(), 3000);
    EXPECT_EQ(Frame->Timer4.Interval(), 300);
    // Nothing installed: no picture, no sound.
    EXPECT_EQ(Frame->ShownPicture, QString());
    EXPECT_TRUE(Sounds.Files.isEmpty());

    Frame->Timer5.Advance(3000);
    EXPECT_FALSE(Frame->donghuaLayout->isVisible());
    EXPECT_TRUE(Frame->Timer1.Enabled());
    EXPECT_FALSE(Frame->Timer4.Enabled());
    Frame->Timer1.Advance(1000);
    EXPECT_EQ(Urls.size(), 1); // no new request
    EXPECT_TRUE(Frame->xBoard->CanClick);
    // The pointer is away: the hover stone waits hidden, not parked on the board.
    EXPECT_TRUE(Frame->Indicator->isHidden());
    EXPECT_EQ(Frame->curTimuid, 1);
    EXPECT_EQ(Frame->selfPu->GetCurrentStep(), Frame->selfPu->GetContent()->CurrentSub->HeadNode);

    // A wrong end: C2 is answered by B2, which ends wrong.
    Click(3, 2);
    EXPECT_EQ(At(2, 2), 2);
    EXPECT_EQ(Notice(), QStringLiteral("你答错了,请重新解答本题!!"));
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("白点眼,黑棋死了"));
    EXPECT_FALSE(Frame->NowCorrect);
    EXPECT_EQ(Frame->curTimuid, 1);
}

TEST_F(ProblemBoard, ARightEndMovesOnToTheNextProblem)
{
    Open();
    Click(2, 2); // B2, answered by C2: the problem goes on
    EXPECT_EQ(At(3, 2), 2);
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("黑先活"));
    EXPECT_FALSE(Frame->donghuaLayout->isVisible());
    Click(3, 1); // C1 takes the white stone: a right end
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("提掉白子,活了"));
    EXPECT_TRUE(Frame->NowAnswerCorrect);
    EXPECT_TRUE(Frame->NowCorrect);
    EXPECT_EQ(Frame->curTimuid, 2);
    Frame->Timer5.Advance(3000);
    Frame->Timer1.Advance(1000);
    ASSERT_EQ(Urls.size(), 2);
    EXPECT_TRUE(Urls[1].contains(QStringLiteral("&tishu=2&")));
    EXPECT_EQ(Frame->cixuText->text(), QStringLiteral("2/6"));

    // Words that are no answer change nothing.
    for (const char* word : {"909 1", "908 x", "99", "BLACKD 1"}) {
        QString w = QString::fromLatin1(word);
        Frame->JudgeAnswer(w);
    }
    EXPECT_FALSE(Frame->donghuaLayout->isVisible());
    EXPECT_EQ(Frame->curTimuid, 2);
}

TEST_F(ProblemBoard, TheAnimationStepsItsFramesAndPlaysItsSoundFromTheInstall)
{
    InstallAssets();
    Draw = 2; // the third sound, the third animation
    Open();
    Click(2, 2);
    Click(3, 1);
    EXPECT_EQ(Sounds.Files, QStringList{QStringLiteral("donghua/dui-3.wav")});
    EXPECT_EQ(Frame->NowPng, 3);
    QStringList shown{Frame->ShownPicture};
    for (int k = 0; k < 3; ++k) {
        Frame->Timer4.Advance(300);
        shown << Frame->ShownPicture;
    }
    EXPECT_EQ(shown, (QStringList{"donghua/b31.png", "donghua/b32.png", "donghua/b33.png",
                                  "donghua/b31.png"}));
    // Four fifths of the area's width, with the picture's proportions.
    EXPECT_EQ(Frame->donghuaImage->width(), 240);
    EXPECT_EQ(Frame->donghuaImage->height(), 240);
    Frame->Timer5.Advance(3000);
    EXPECT_FALSE(Frame->Timer4.Enabled());
    EXPECT_FALSE(Frame->donghuaLayout->isVisible());
    EXPECT_TRUE(Frame->Timer1.Enabled());

    // A wrong answer of the fast animation: the cross, at 150 and 1000 ms.
    Frame->Timer1.Advance(1000);
    Frame->CheckBox2->setChecked(true);
    Click(1, 2);
    EXPECT_EQ(Frame->Timer4.Interval(), 150);
    EXPECT_EQ(Frame->Timer5.Interval(), 1000);
    EXPECT_EQ(Frame->ShownPicture, QStringLiteral("donghua/a31.png"));
    EXPECT_EQ(Sounds.Files.last(), QStringLiteral("donghua/cuo-3.wav"));
    Frame->Timer5.Advance(1000);
    EXPECT_TRUE(Frame->Timer1.Enabled());
}

TEST_F(ProblemBoard, WithoutAnimationsTheSixthRightAnswerSendsOkTwoSecondsLater)
{
    Open();
    SolveLevel();
    EXPECT_EQ(Frame->curTimuid, 7);
    EXPECT_EQ(Notice(), QStringLiteral("恭喜你顺利通过本关卡"));
    EXPECT_FALSE(Frame->Timer1.Enabled());
    EXPECT_TRUE(Frame->Timer3.Enabled());
    Frame->Timer3.Advance(1999);
    EXPECT_TRUE(Words.isEmpty());
    Frame->Timer3.Advance(1);
    EXPECT_EQ(Words, QStringList{QStringLiteral("ok")});
    EXPECT_FALSE(Frame->Timer3.Enabled());
    // The notice hides by itself.
    Frame->Timer2.Advance(2000);
    EXPECT_EQ(Notice(), QString());

    // The close button tells the host at any time.
    Frame->Image11->OnClick();
    EXPECT_EQ(Words.last(), QStringLiteral("close"));
    // A new opening empties the cache: problem 1 is asked for again.
    const qsizetype asked = Urls.size();
    Open();
    EXPECT_EQ(Urls.size(), asked + 1);
}

TEST_F(ProblemBoard, ReopeningALevelDropsTheWordStillDueFromTheLastOne)
{
    Open();
    SolveLevel();
    ASSERT_TRUE(Frame->Timer3.Enabled());
    Frame->Init();
    EXPECT_FALSE(Frame->Timer3.Enabled());
    EXPECT_FALSE(Frame->xBoard->isVisible());
    EXPECT_EQ(Frame->cixuText->text(), QStringLiteral("1/6"));
    EXPECT_EQ(Frame->tishiText->text(), QString());
    Frame->Timer3.Advance(2000);
    EXPECT_TRUE(Words.isEmpty());
}

TEST_F(ProblemBoard, ABrokenReplyShowsItsNoticeAndIsAskedForAgain)
{
    QString text;
    Answer = [&](const QString&) { return Page(text); };
    const struct {
        QString Reply;
        QString Notice;
    } rows[] = {
        {QStringLiteral("<Problem><Steps><![CDATA[B[AA];]]></Steps></Problem>"),
         QStringLiteral("题目格式错误!请与平台联络!")},
        {Reply(13, QString::fromUtf8(CornerProblem)).remove(QStringLiteral("]]>")),
         QStringLiteral("习题格式错误,获取失败!请联络学校老师!")},
        {QString(), QStringLiteral("题目格式错误!请与平台联络!")},
        // An end mark the record's loader cannot read.
        {Reply(13, QStringLiteral("B[AA];B[BB]<E x/E>;")),
         QStringLiteral("习题格式错误,获取失败!请联络学校老师!")},
    };
    Open();
    const QString shown = Frame->selfPu->GetContent()->SGFStr();
    for (const auto& r : rows) {
        text = r.Reply;
        Frame->FetchProblem(1);
        EXPECT_EQ(Notice(), r.Notice);
        EXPECT_TRUE(Frame->qipuList[1].isEmpty());
        EXPECT_EQ(Frame->selfPu->GetContent()->SGFStr(), shown);
    }
    // A failed request: its notice, and the board keeps what it showed.
    Answer = [](const QString&) { return THttpReply(); };
    text = Reply(13, QString::fromUtf8(CornerProblem));
    const int before = At(1, 3);
    Frame->FetchProblem(1);
    EXPECT_EQ(Notice(), QStringLiteral("习题获取失败!请检查网络连接!"));
    EXPECT_EQ(At(1, 3), before);
    // Every try was a request: nothing broken was kept.
    EXPECT_EQ(Urls.size(), 6);
}

TEST_F(ProblemBoard, TheLayoutScalesWithTheFrame)
{
    Open();
    Frame->resize(545, 360);
    EXPECT_EQ(Frame->Layout1->geometry(), QRect(35, 44, 310, 310));
    EXPECT_EQ(Frame->Layout14->geometry(), QRect(355, 200, 185, 54));
    EXPECT_EQ(Frame->titleText->font().pixelSize(), 13);
    EXPECT_EQ(Frame->tishiText->font().pixelSize(), 11);
    EXPECT_EQ(Frame->xBoard->geometry(), QRect(0, 0, 310, 310));
    // The notice bar stays 500 x 40, centred.
    EXPECT_EQ(Frame->ssLayout->geometry(), QRect(22, 160, 500, 40));
}

TEST_F(ProblemBoard, ARecordWhoseMoveNumbersDoNotReadIsRefusedWithTheFormatNotice)
{
    // A comment holding the markup of a counted block: the loader takes it, the move
    // numbers of the board's first position do not read.
    QString moves = QString::fromUtf8(CornerProblem);
    moves.replace(QStringLiteral("<C 黑先活/C>"), QStringLiteral("<C 黑先<C/>V B[CB];W[BB] 活/C>"));
    go::TAliasQipu loaded;
    EXPECT_NO_THROW(loaded.LoadFromString_EX(moves));
    Answer = [&](const QString&) { return Page(Reply(13, moves)); };
    Open();
    EXPECT_EQ(Notice(), QStringLiteral("习题格式错误,获取失败!请联络学校老师!"));
    EXPECT_FALSE(Frame->xBoard->isVisible());
    EXPECT_TRUE(Frame->qipuList[1].isEmpty());
    EXPECT_FALSE(Frame->NowLoadingQipu);
}
