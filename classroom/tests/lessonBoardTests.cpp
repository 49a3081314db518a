// The lesson board in interactive mode and its layout: moves proposed at the end of the line,
// repeats never refused, replay mode and the active flag, the board size and the labels, and
// the printout.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "lessonBoardTestUtil.h"
#include "platform/ui/printer.h"
#include "platform/ui/tests/pdfTools.h"

using namespace lesson_test;

namespace {

class LessonBoardTest : public TLessonFixture<TLesson> {};

// A ko: black takes the white stone on C3 with D3, and white retakes at once.
const QStringList Ko = {Move(1, 2, 3), Move(2, 4, 2),   Move(1, 3, 2), Move(2, 4, 4), Move(1, 3, 4),
                        Move(2, 5, 3), Move(1, 10, 10), Move(2, 3, 3), Move(1, 4, 3)};

// The words a board of form TBoard sends when white clicks to retake the ko.
template <class TBoard> QStringList KoRetakeWords()
{
    go::TAliasQipu record;
    TBoard board;
    board.resize(400, 400);
    board.pu = &record;
    board.Clear();
    QPushButton indicator(&board);
    board.SetIndicator(&indicator, 9, 9);
    for (const QString& m : Ko)
        board.ReceiveStep(m);
    EXPECT_EQ(board.RulesBoard().Board[2][2], 0);
    QStringList words;
    board.OnSendOut = [&words](QString& Msg) { words.append(Msg); };
    board.MouseMove(0, 60, 60);
    board.MouseUp(go::mbLeft, 0, 60, 60);
    return words;
}

// The dark pixels of the column labels' band above the grid.
int LabelPixels(const go::TvgWQBoard& Board)
{
    return pixels::Count(Board.BoardBackGround(), QRect(12, 4, 376, 11), pixels::Dark);
}

// A printer writing PDF files into a fresh folder and a print dialog answered by the test.
struct TPrintSetup {
    TPrintSetup() : Pdf(Dir.filePath(QStringLiteral("lesson.pdf")))
    {
        SetPrinter(&Pdf);
        SetPrintDialogService(&Dialog);
    }
    ~TPrintSetup()
    {
        SetPrinter(nullptr);
        SetPrintDialogService(nullptr);
    }
    QTemporaryDir Dir;
    TPrinter Pdf;
    TPrintDialogRecorder Dialog;
};

// The header fields a print touches.
QStringList Header(const go::TAliasQipu& R)
{
    return {R.BPlayer, R.WPlayer, R.MatchName, R.MatchTime, R.MatchResult, R.MatchLocation};
}

} // namespace

TEST_F(LessonBoardTest, MovesAreProposedOnlyAtTheEndOfTheLine)
{
    // An empty record: the student plays the first move.
    EXPECT_EQ(WordsOf([&] { Click(10, 10); }), QStringList("STEP KK"));
    Play({Move(1, 4, 4), Move(2, 16, 16), Move(1, 4, 16)});
    EXPECT_EQ(WordsOf([&] { Click(10, 10); }), QStringList("STEP KK"));
    // Inside the line an empty point proposes nothing; the next move is followed.
    Board->GotoStep(-2);
    EXPECT_EQ(WordsOf([&] { Click(10, 10); }), QStringList());
    EXPECT_EQ(WordsOf([&] { Click(4, 16); }).last(), QString("1"));
    EXPECT_EQ(Record.GetCurrentSteps(), 3);
    // The colour is the one after the record's move, unless the host forces one.
    Play({Move(2, 10, 10)});
    EXPECT_EQ(Board->GetCurrentColor(), 1);
    Board->addStonetype = 2;
    Board->ReceiveStep(Move(2, 11, 11));
    EXPECT_EQ(At(11, 11), 2);
    // No proposal after a setup press, or while clicks are off.
    Board->addStonetype = 0;
    Board->NowShiftClicked = true;
    EXPECT_EQ(WordsOf([&] { Click(12, 12); }), QStringList());
    Board->NowShiftClicked = false;
    Board->CanClick = false;
    EXPECT_EQ(WordsOf([&] { Click(12, 12); }), QStringList());
}

TEST(LessonBoardRepetition, AnImmediateKoRetakeIsProposed)
{
    EXPECT_EQ(KoRetakeWords<TLesson>(), QStringList("STEP CC"));
    EXPECT_EQ(KoRetakeWords<TVoiceLesson>(), QStringList("STEP CC"));
    // The core judges the retake against the whole history and refuses it.
    EXPECT_EQ(KoRetakeWords<board_test::TCoreBoard>(), QStringList());
}

TEST_F(LessonBoardTest, ReplayModeIgnoresThePointer)
{
    Play({Move(1, 4, 4)});
    ASSERT_FALSE(Active->isHidden());
    EXPECT_EQ(Active->geometry(), QRect(70, 70, 7, 7));
    Replay();
    EXPECT_TRUE(Indicator->isHidden());
    Board->MouseMove(0, 200, 200);
    EXPECT_TRUE(Indicator->isHidden());
    EXPECT_EQ(Board->CurX, -1);
    // Painting leaves the last-move indicator where the frames put it.
    Active->setGeometry(0, 0, 5, 5);
    QImage screen(400, 400, QImage::Format_ARGB32_Premultiplied);
    Board->render(&screen);
    EXPECT_EQ(Active->geometry(), QRect(0, 0, 5, 5));
    Board->JustReadStream = false;
    Board->render(&screen);
    EXPECT_EQ(Active->geometry(), QRect(70, 70, 7, 7));
    Board->MouseMove(0, 200, 200);
    EXPECT_FALSE(Indicator->isHidden());
    EXPECT_EQ(Board->CurX, 10);
}

TEST_F(LessonBoardTest, AnInactiveBoardPaintsNothing)
{
    QImage screen(400, 400, QImage::Format_ARGB32_Premultiplied);
    for (bool active : {false, true}) {
        Board->NowActive = active;
        screen.fill(Qt::magenta);
        Board->render(&screen, QPoint(), QRegion(), QWidget::RenderFlags());
        EXPECT_EQ(screen.pixel(200, 150) == QColor(Qt::magenta).rgba(), !active) << active;
    }
}

TEST_F(LessonBoardTest, TheBoardIsRebuiltOnlyForANewSize)
{
    Play({Move(1, 4, 4)});
    const qint64 picture = Board->BoardPicture().cacheKey();
    Board->SetBoardsize(19);
    EXPECT_EQ(Board->BoardPicture().cacheKey(), picture);
    EXPECT_EQ(At(4, 4), 1);
    // Nine lines, a step of 40: five star points.
    Board->SetBoardsize(9);
    EXPECT_EQ(Board->RulesBoard().GetBoardSize(), 9);
    const QImage& b = Board->BoardBackGround();
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r) {
            const bool star = (c == 5 && r == 5) || ((c == 3 || c == 7) && (r == 3 || r == 7));
            EXPECT_EQ(pixels::Dark(b.pixel(40 * c + 4, 40 * r + 4)), star) << c << "," << r;
        }
}

TEST_F(LessonBoardTest, WithoutLabelsTheMarginStays)
{
    EXPECT_GT(LabelPixels(*Board), 20);
    Board->SetShowCor(false);
    EXPECT_EQ(LabelPixels(*Board), 0);
    // The first lines still lie one step in.
    const QImage& b = Board->BoardBackGround();
    EXPECT_TRUE(pixels::Dark(b.pixel(20, 205)));
    EXPECT_TRUE(pixels::Dark(b.pixel(205, 20)));
    EXPECT_FALSE(pixels::Dark(b.pixel(10, 205)));
    EXPECT_EQ(Board->Geometry().Step(), 20);
    Board->SetShowCor(true);
    EXPECT_GT(LabelPixels(*Board), 20);
}

TEST_F(LessonBoardTest, PrintingKeepsTheRecordsHeader)
{
    TPrintSetup setup;
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    Record.BPlayer = QStringLiteral("黑方");
    Record.MatchLocation = QStringLiteral("教室");
    const QStringList header = Header(Record);
    Board->printout(QStringLiteral("0`-1`张三`李四`120`新年赛`2024-01-01`黑中盘胜"));
    EXPECT_EQ(setup.Dialog.Calls, 1);
    ASSERT_EQ(setup.Pdf.DocumentCount(), 1);
    EXPECT_EQ(Header(Record), header);
    if (PdfToolsFound()) {
        const QString text = PdfText(setup.Pdf.PrintedFiles()[0]);
        for (const char* field : {"张三", "李四", "新年赛", "Qelvar对局"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(field))) << field;
    }

    // A number field that is not an integer is a bad request: nothing is asked or printed.
    const struct {
        const char* Info;
        const char* Message;
    } Bad[] = {
        {"0`all`张三`李四`120`赛`日`果", "打印请求有误: \"all\" 不是整数, 没有打印"},
        {"0`-1`张三`李四`many`赛`日`果", "打印请求有误: \"many\" 不是整数, 没有打印"},
    };
    for (const auto& c : Bad) {
        SCOPED_TRACE(c.Info);
        MessageRecorder()->Clear();
        Board->printout(QString::fromUtf8(c.Info));
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList(QString::fromUtf8(c.Message)));
        EXPECT_EQ(Header(Record), header);
    }
    EXPECT_EQ(setup.Dialog.Calls, 1);

    // A printer that fails is reported as such, and the header is put back.
    MessageRecorder()->Clear();
    TPrinter broken(setup.Dir.filePath(QStringLiteral("missing/lesson.pdf")));
    SetPrinter(&broken);
    Board->printout(QStringLiteral("-1`-1`张三`李四`120`赛`日`果"));
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList(QStringLiteral("打印机未正确配置,打印失败!")));
    EXPECT_EQ(Header(Record), header);
    MessageRecorder()->Clear();
}
