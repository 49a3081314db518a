#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "go/record/PrintQipu.h"
#include "go/record/qipuText.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/printer.h"
#include "platform/ui/tests/pdfTools.h"

using namespace go;

namespace {

// Moves 1 to Count coloured by their number, row by row from column A and row A: the first
// 361 each on a point of its own, later ones on the points again.
QString DistinctMoves(int Count)
{
    QString s;
    for (int k = 0; k < Count; ++k)
        s += (k % 2 ? u'W' : u'B') + QStringLiteral("[") + GetCorLetter(uint8_t(k % 19 + 1)) +
             GetCorLetter(uint8_t(k / 19 % 19 + 1)) + QStringLiteral("];");
    return s;
}

// A record as the line text the record writes, with the given moves and white player.
QString RecordText(const QString& Moves, const QString& White = QStringLiteral("李四"))
{
    TLegacyQipuLines r;
    r.MatchTime = QStringLiteral("2023-05-01");
    r.WPlayer = White;
    r.BPlayer = QStringLiteral("张三");
    r.MatchLocation = QStringLiteral("少儿围棋赛");
    r.MatchName = QStringLiteral("第一轮");
    r.MatchResult = QStringLiteral("黑中盘胜");
    r.Moves = Moves;
    return WriteLegacyQipuLines(r);
}

// A print job of a record text with Total moves in the scheme Status.
TPrintQipu Job(const QString& Text, int32_t Total, const QString& Status, int32_t Step = -1)
{
    TPrintQipu job;
    job.SetTotalStep(Total);
    job.SetPrintTotal(Status);
    job.SetPrintStep(Step);
    job.LoadQipu(Text);
    return job;
}

// A landscape page of 11 by 8.5 inches: the board is 513 units wide at (132, B0).
constexpr int32_t PageW = 1056, PageH = 816;

// The stones on the board of a drawn page (not those of the notes below it).
QList<TCanvasCall> BoardStones(const TCanvasRecorder& Rec, const TPrintQipu& Job)
{
    QList<TCanvasCall> stones;
    for (const TCanvasCall& c : Rec.Of(TCanvasOp::FillEllipse))
        if (c.Rect.width() >= 15 && c.Centre().y() < Job.PStyle.YPos)
            stones.append(c);
    return stones;
}

// The centre of the board stone at column i and printed row j (both from 1, row 1 on top)
// of a page drawn without coordinates.
QPointF StoneCentre(const TPrintQipu& Job, int i, int j)
{
    const double step = Job.PStyle.BoardWidth / 19.0;
    const double top = Job.PStyle.YPos - PageW / 2 / 40 - PageW / 2;
    return {double(Job.PStyle.XPos + std::lrint(step * (i - 0.5))),
            top + double(std::lrint(step * (j - 0.5)))};
}

// The texts drawn inside the board area: the labels of its stones.
QList<TCanvasCall> BoardLabelCalls(const TCanvasRecorder& Rec, const TPrintQipu& Job)
{
    QList<TCanvasCall> labels;
    for (const TCanvasCall& c : Rec.Of(TCanvasOp::FillText))
        if (c.Rect.left() >= Job.PStyle.XPos &&
            c.Rect.right() <= Job.PStyle.XPos + Job.PStyle.BoardWidth &&
            c.Centre().y() < Job.PStyle.YPos && c.Centre().y() > StoneCentre(Job, 1, 1).y() - 20)
            labels.append(c);
    return labels;
}

QStringList BoardLabels(const TCanvasRecorder& Rec, const TPrintQipu& Job)
{
    QStringList texts;
    for (const TCanvasCall& c : BoardLabelCalls(Rec, Job))
        texts.append(c.Text);
    return texts;
}

// The printer and print dialog of a test: PDF files in a fresh folder and a scripted dialog.
struct TPrintSetup {
    TPrintSetup() : Pdf(Dir.filePath(QStringLiteral("qipu.pdf")))
    {
        SetPrinter(&Pdf);
        SetPrintDialogService(&Dialog);
        MessageRecorder()->Clear();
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

// The text of a printed file with its runs of blanks made single.
QString PrintedText(const QString& File)
{
    return PdfText(File).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

} // namespace

TEST(PrintQipu, RowLettersAreMirroredForEachBoardSize)
{
    const struct {
        char16_t In;
        int32_t Size;
        char16_t Out;
    } cases[] = {
        {u'A', 19, u'T'}, {u'K', 19, u'K'}, {u't', 19, u'A'}, {u'U', 19, u'U'}, {u'W', 19, u'W'},
        {u'5', 19, u'5'}, {u'J', 9, u'A'},  {u'E', 9, u'E'},  {u'K', 9, u'K'},  {u'L', 11, u'A'},
        {u'N', 13, u'A'}, {u'P', 15, u'A'}, {u'R', 17, u'A'}, {u'A', 21, u'A'}, {u'A', 10, u'A'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MirrorRowLetter(QChar(c.In), c.Size), QChar(c.Out)) << char(c.In) << c.Size;
}

TEST(PrintQipu, MoveTextKeepsTheMainLineWithRowsMirrored)
{
    const struct {
        const char* Moves;
        int32_t Size;
        const char* Printed;
    } cases[] = {
        {"B[DD];W[QC];", 19, "B[DQ];W[QR];"},
        // Variations, nested ones too, go with the separator of the move they hang on.
        {"B[DD];W[EE]<V B[FF];<V W[GG];/V>/V>;B[HH];", 19, "B[DQ];W[EP];B[HM];"},
        {"B[DD];W[EE]<V B[FF];/V>;", 19, "B[DQ];W[EP];"},
        // Comments and marks never reach the diagram.
        {"B[DD]<C 好棋/C><T ADD/T>;W[EE]<C 提/C>;", 19, "B[DQ];W[EP];"},
        {"B[AJ];W[CC];", 9, "B[AA];W[CG];"},
        {"B[dd];", 19, "B[dQ];"},
        {"B[WW];W[DD];", 19, "B[WW];W[DQ];"},
        {"B[0];W[DD];", 19, "B[00];W[DQ];"},
        {"B[DD];", 21, "B[DD];"},
        // A handicap placement becomes its stone list; counts without one leave the ";".
        {"B[Z4];W[QC];", 19, "B[DQBQDBQQBDD];W[QR];"},
        {"B[Z9];", 19, "B[DDBQQBQDBDQBDKBQKBKDBKQBKK];"},
        {"B[Z1];W[QC];", 19, ";W[QR];"},
        // Anything but a run of six-character moves reads as nothing.
        {"B[DD];W[EE]x;", 19, ""},
        {"B[DD];W[E", 19, ""},
        {"B[DD];W[EE]<V B[FF];", 19, ""},
        {"B[DD]; W[EE];", 19, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintMoveText(QString::fromUtf8(c.Moves), c.Size), QString::fromUtf8(c.Printed))
            << c.Moves;
}

TEST(PrintQipu, LoadReadsTheHeaderAndTheDiagramFromTextOrStream)
{
    const QString text = RecordText(QStringLiteral("B[DD];W[QC]<C 好/C>;B[DD];"), QString());
    TPrintQipu fromText;
    fromText.LoadQipu(text);
    TPrintQipu fromStream;
    TMemoryStream stream(StringToAnsi(text));
    fromStream.LoadQipu(stream);

    for (const TPrintQipu* job : {&fromText, &fromStream}) {
        EXPECT_EQ(job->BoardSize, 19);
        EXPECT_EQ(job->EditMatchTime, QStringLiteral("2023-05-01"));
        EXPECT_EQ(job->EditWhite, QStringLiteral("不详"));
        EXPECT_EQ(job->EditBlack, QStringLiteral("张三"));
        EXPECT_EQ(job->EditMatchAddr, QStringLiteral("少儿围棋赛"));
        EXPECT_EQ(job->EditMatchName, QStringLiteral("第一轮"));
        EXPECT_EQ(job->EditMatchResult, QStringLiteral("黑中盘胜"));
        ASSERT_NE(job->PrintBoard, nullptr);
        const TPrintBoard& board = *job->PrintBoard;
        EXPECT_EQ(board.StartStep, 1);
        EXPECT_EQ(board.BoardSize, 19);
        // D/D of the record is stored at the mirrored row, so it prints on row 4 from the top.
        EXPECT_EQ(board.Board[3][15], 1);
        EXPECT_EQ(board.Board[15][16], 2);
        EXPECT_EQ(board.JieList, std::vector<TEqualHand>({{3, 1}}));
    }

    // Empty header lines of a text become "不详" where the page prints them; a size that is no
    // number is 19.
    QString odd = text;
    odd.replace(QStringLiteral("19\r\n2023-05-01\r\n"), QStringLiteral("x\r\n\r\n"));
    TPrintQipu job;
    job.LoadQipu(odd);
    EXPECT_EQ(job.BoardSize, 19);
    EXPECT_EQ(job.EditMatchTime, QStringLiteral("不详"));
    EXPECT_NE(job.PrintBoard, nullptr);
}

TEST(PrintQipu, ShortOrUnreadableTextsLoadNoDiagram)
{
    const QString tenLines = QStringLiteral("19\r\n").repeated(10);
    const QString cases[] = {
        QString(),
        tenLines,
        RecordText(QStringLiteral("B[DD]")),
        RecordText(QStringLiteral("B[DD];W[QC];B[")),
        // Lines end at carriage returns only.
        RecordText(DistinctMoves(3)).replace(QStringLiteral("\r"), QString()),
    };
    for (const QString& text : cases) {
        TPrintQipu job;
        job.LoadQipu(RecordText(DistinctMoves(3)));
        ASSERT_NE(job.PrintBoard, nullptr);
        // A failed load leaves no diagram from the record before it.
        job.LoadQipu(text);
        EXPECT_EQ(job.PrintBoard, nullptr) << text.toStdString();
    }
}

TEST(PrintQipu, PagePlanFollowsTheSchemeAndTheMovesAsked)
{
    using TPages = std::vector<TQipuPage>;
    const struct {
        int32_t Total;
        const char* Status;
        int32_t Step;
        TPages Pages;
    } cases[] = {
        {120, "0", -1, {{1, 3, 1, 50}, {2, 3, 51, 100}, {3, 3, 101, 120}}},
        {120, "-1", -1, {{1, 1, 1, 120}}},
        {120, "0", 30, {{1, 1, 1, 30}}},
        {120, "1", -1, {{1, 2, 1, 100}, {2, 2, 101, 120}}},
        {100, "0", -1, {{1, 2, 1, 50}, {2, 2, 51, 100}}},
        // Pages past the record's end are left out.
        {40, "0", 120, {{1, 1, 1, 40}}},
        {651, "0", -1, {}},
        {701, "1", -1, {}},
        {120, "2", -1, {}},
        {0, "-1", -1, {}},
    };
    for (const auto& c : cases) {
        TPrintQipu job = Job(RecordText(DistinctMoves(3)), c.Total, c.Status, c.Step);
        EXPECT_EQ(job.PagePlan(), c.Pages) << c.Total << " " << c.Status << " " << c.Step;
    }
    EXPECT_EQ(Job(RecordText(DistinctMoves(650)), 650, "0").PagePlan().size(), 13u);
    EXPECT_EQ(Job(RecordText(DistinctMoves(700)), 700, "1").PagePlan().size(), 7u);
}

TEST(PrintQipu, FiftyMovePagesPrintAsThreeDocumentsWithCaptionsAndRanges)
{
    if (!PdfToolsFound())
        GTEST_SKIP() << "poppler-utils missing";
    TPrintSetup setup;
    TPrintQipu job = Job(RecordText(DistinctMoves(120)), 120, "0");
    job.PrintOut();
    EXPECT_EQ(setup.Dialog.Calls, 1);
    const QStringList files = setup.Pdf.PrintedFiles();
    ASSERT_EQ(files.size(), 3);
    const char* ranges[] = {"1---50", "51---100", "101---120"};
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(PdfPageCount(files[p]), 1);
        const QString text = PrintedText(files[p]);
        EXPECT_TRUE(text.contains(QStringLiteral("分谱") + QString::number(p + 1)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1StringView(ranges[p]))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("白方： 李四"))) << text.toStdString();
    }
    EXPECT_EQ(setup.Pdf.Orientation(), TPrinterOrientation::poLandscape);

    // Page 2 shows stones 1 to 100, numbered from 51 on.
    TCanvasRecorder rec;
    job.DrawPage(rec, PageW, PageH, job.PagePlan()[1]);
    EXPECT_EQ(BoardStones(rec, job).size(), 100);
    QStringList expected;
    for (int k = 51; k <= 100; ++k)
        expected.append(QString::number(k));
    QStringList labels = BoardLabels(rec, job);
    std::sort(labels.begin(), labels.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(labels, expected);
    EXPECT_TRUE(rec.Texts().contains(QStringLiteral("分谱2")));
    EXPECT_TRUE(rec.Texts().contains(QStringLiteral("51---100")));
}

TEST(PrintQipu, TheWholeRecordPrintsOnOnePageCaptionedTotal)
{
    if (!PdfToolsFound())
        GTEST_SKIP() << "poppler-utils missing";
    TPrintSetup setup;
    TPrintQipu job = Job(RecordText(DistinctMoves(120), QString()), 120, "-1");
    job.PrintOut();
    const QStringList files = setup.Pdf.PrintedFiles();
    ASSERT_EQ(files.size(), 1);
    const QString text = PrintedText(files[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("总 谱"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1---120"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("白方： 不详"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("日期：2023-05-01"))) << text.toStdString();

    TCanvasRecorder rec;
    job.DrawPage(rec, PageW, PageH, job.PagePlan()[0]);
    const QStringList texts = rec.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("总  谱")));
    EXPECT_TRUE(texts.contains(QStringLiteral("白方：  不详")));
    EXPECT_TRUE(texts.contains(QStringLiteral("黑方：  张三")));
    EXPECT_TRUE(texts.contains(QStringLiteral("结果：  黑中盘胜")));
    EXPECT_EQ(BoardLabels(rec, job).size(), 120);

    // On the printed picture move 1 (column A, row 1) is a black stone with a white number.
    const QImage page = PdfPage(files[0]);
    ASSERT_FALSE(page.isNull());
    const QPoint origin =
        setup.Pdf.Device().pageLayout().paintRectPixels(CanvasUnitsPerInch).topLeft();
    const double scale =
        page.width() /
        double(setup.Pdf.Device().pageLayout().fullRectPixels(CanvasUnitsPerInch).width());
    const QPointF centre = (StoneCentre(job, 1, 1) + origin) * scale;
    const QPointF rim = centre + QPointF(job.PStyle.BoardWidth / 19.0 * 0.35 * scale, 0);
    EXPECT_LT(qGray(page.pixel(rim.toPoint())), 60);
    // An empty point between the stones of row 19 shows the white board.
    const QPointF empty = (StoneCentre(job, 10, 19) + origin) * scale + QPointF(6, 6);
    EXPECT_GT(qGray(page.pixel(empty.toPoint())), 200);
}

TEST(PrintQipu, HandicapStonesAreBlackAndUnlabelledAndWhiteStartsAtOne)
{
    TPrintQipu job = Job(RecordText(QStringLiteral("B[Z4];W[QC];B[CQ];")), 3, "-1");
    ASSERT_NE(job.PrintBoard, nullptr);
    TCanvasRecorder rec;
    job.DrawPage(rec, PageW, PageH, job.PagePlan()[0]);
    const QList<TCanvasCall> stones = BoardStones(rec, job);
    ASSERT_EQ(stones.size(), 6);
    const QPointF handicap[] = {StoneCentre(job, 4, 4), StoneCentre(job, 16, 16),
                                StoneCentre(job, 16, 4), StoneCentre(job, 4, 16)};
    for (const QPointF& p : handicap) {
        int found = 0;
        for (const TCanvasCall& s : stones)
            found += s.Centre() == p && s.State.Fill.Color == TAlphaColors::Black;
        EXPECT_EQ(found, 1) << p.x() << " " << p.y();
    }
    // White's first move at Q3 is labelled 1, black's answer at C16 is 2; nothing else.
    const QList<TCanvasCall> labels = BoardLabelCalls(rec, job);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].Text, QStringLiteral("2"));
    EXPECT_EQ(labels[0].Centre().x(), StoneCentre(job, 3, 16).x());
    EXPECT_EQ(labels[1].Text, QStringLiteral("1"));
    EXPECT_EQ(labels[1].Centre().x(), StoneCentre(job, 16, 3).x());
    for (const TCanvasCall& s : stones) {
        if (s.Centre() == StoneCentre(job, 16, 3)) {
            EXPECT_EQ(s.State.Fill.Color, TAlphaColors::White);
        }
    }
}

TEST(PrintQipu, RecordsThatCannotBePrintedSayWhyAndAskForNoPrinter)
{
    TPrintSetup setup;
    const struct {
        QString Text;
        int32_t Total;
        const char* Status;
        const char* Message;
    } cases[] = {
        {RecordText(DistinctMoves(651)), 651, "0", "棋谱超过650手，无法按每页50手打印"},
        {RecordText(DistinctMoves(701)), 701, "1", "棋谱超过700手，无法按每页100手打印"},
        {RecordText(QStringLiteral("B[DD];W[QC]x;")), 2, "-1", "棋谱内容有误，无法打印"},
        {QString(), 2, "-1", "棋谱内容有误，无法打印"},
        {RecordText(DistinctMoves(3)), 3, "5", "打印方式有误，无法打印"},
        {RecordText(DistinctMoves(3)), 0, "-1", "棋谱中没有着手，无法打印"},
    };
    for (const auto& c : cases) {
        MessageRecorder()->Clear();
        TPrintQipu job = Job(c.Text, c.Total, c.Status);
        job.PrintOut();
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QString::fromUtf8(c.Message)}))
            << c.Total << " " << c.Status;
    }
    EXPECT_EQ(setup.Dialog.Calls, 0);
    EXPECT_EQ(setup.Pdf.DocumentCount(), 0);
}

TEST(PrintQipu, CopiesRepeatTheWholeSetAndCancelPrintsNothing)
{
    if (!PdfToolsFound())
        GTEST_SKIP() << "poppler-utils missing";
    TPrintSetup setup;
    TPrintQipu job = Job(RecordText(DistinctMoves(120)), 120, "0");
    setup.Dialog.Answers = {{false, 1}, {true, 2}};
    job.PrintOut();
    EXPECT_EQ(setup.Pdf.DocumentCount(), 0);
    job.PrintOut();
    EXPECT_EQ(setup.Dialog.Calls, 2);
    const QStringList files = setup.Pdf.PrintedFiles();
    ASSERT_EQ(files.size(), 6);
    for (int d = 0; d < 6; ++d)
        EXPECT_TRUE(
            PrintedText(files[d]).contains(QStringLiteral("分谱") + QString::number(d % 3 + 1)))
            << d;
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
}
