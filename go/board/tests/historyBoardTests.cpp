// The history board: its label controls and layout, the indicators, counting, the effects, the
// drawings and the printout.
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QTemporaryDir>

#include "formsTestUtil.h"
#include "platform/ui/tests/pdfTools.h"

using namespace board_test;

namespace {

// The geometry of the label named Name; an empty rectangle when there is none.
QRect LabelAt(const go::TvgWQBoard& Board, const QString& Name)
{
    const auto* label = Board.findChild<QAbstractButton*>(Name);
    return label ? label->geometry() : QRect();
}

// The black stones in Area of a printed page: places whose 7 x 7 square is all dark (lines and
// text are thinner), counted once per stone.
int BlackStones(const QImage& Page, const QRect& Area)
{
    int stones = 0;
    QList<QPoint> found;
    for (int y = Area.top(); y + 7 <= Area.bottom(); ++y)
        for (int x = Area.left(); x + 7 <= Area.right(); ++x) {
            if (pixels::Count(Page, QRect(x, y, 7, 7), pixels::Dark) < 49)
                continue;
            const bool seen = std::any_of(found.begin(), found.end(), [&](QPoint p) {
                return std::abs(p.x() - x) < 14 && std::abs(p.y() - y) < 14;
            });
            if (!seen) {
                found.append({x, y});
                ++stones;
            }
        }
    return stones;
}

} // namespace

TEST_F(HistoryTest, LabelsAreControlsPlacedByTheOneLayout)
{
    ASSERT_EQ(Board->Geometry().Step(), 20);
    EXPECT_TRUE(Board->Labels().isEmpty());
    // Writing the size makes them, the same size included.
    Board->SetBoardsize(19);
    ASSERT_EQ(Board->Labels().size(), 38);
    const auto* a = Board->findChild<QAbstractButton*>("label_1_0");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), "A");
    EXPECT_EQ(a->geometry(), QRect(13, 0, 13, 13));
    EXPECT_EQ(Board->findChild<QAbstractButton*>("label_9_0")->text(), "J");
    EXPECT_EQ(Board->findChild<QAbstractButton*>("label_0_19")->text(), "19");
    EXPECT_EQ(LabelAt(*Board, "label_0_19"), QRect(0, 373, 13, 13));
    // No text is painted into the picture: the label band is wood, the star point is black.
    const QImage& picture = Board->BoardPicture();
    EXPECT_EQ(pixels::Count(picture, QRect(12, 2, 380, 10), pixels::Dark), 0);
    EXPECT_LT(Gray(Board->BoardBackGround(), 80, 80), 60);
    EXPECT_LT(Gray(Board->BoardBackGround(), 82, 80), 60);
    EXPECT_GT(Gray(Board->BoardBackGround(), 85, 85), 80);

    // A new size: 26 labels, the picture of 13 lines and the indicator parked on (9, 9).
    Board->SetBoardsize(13);
    EXPECT_EQ(Board->Labels().size(), 26);
    EXPECT_EQ(LabelAt(*Board, "label_19_0"), QRect());
    const double d = 400.0 / 14;
    EXPECT_EQ(Indicator->geometry(),
              go::RoundedRect({9 * d - d / 2, 9 * d - d / 2, d / 1.5, d / 1.5}));
    EXPECT_LT(Gray(Board->BoardBackGround(), go::RoundHalfEven(7 * d), go::RoundHalfEven(7 * d)),
              60);
}

TEST_F(HistoryTest, LabelsFollowANewSizeOfTheControlAndStayOnTheBoard)
{
    Board->SetBoardsize(19);
    Board->resize(800, 800);
    QResizeEvent resized(QSize(800, 800), QSize(400, 400));
    QCoreApplication::sendEvent(Board.get(), &resized);
    const double d = Board->Geometry().Step(), e = d / 3;
    EXPECT_EQ(LabelAt(*Board, "label_0_19"), go::RoundedRect({0, 19 * d - e, d - e, d - e}));
    EXPECT_EQ(LabelAt(*Board, "label_1_0"), go::RoundedRect({d - e, 0, d - e, d - e}));
    for (const QAbstractButton* label : Board->Labels())
        EXPECT_TRUE(Board->rect().contains(label->geometry())) << label->objectName().toStdString();
}

TEST_F(HistoryTest, LabelsDrawTheirTextAloneUnderTheProgramsButtonLook)
{
    // The programs give every push button a picture frame; the labels are buttons too, and a
    // frame would cover the stones of the first row and column.
    QTemporaryDir folder;
    QImage frame(16, 16, QImage::Format_ARGB32);
    frame.fill(Qt::red);
    const QString picture = folder.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(frame.save(picture));
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QPushButton { border-image: url(\"%1\") 4 4 4 4 stretch "
                                       "stretch; border-width: 4px; background: red; color: red; }")
                            .arg(picture));
    Board->SetBoardsize(19);
    Play({Move(1, 1, 1), Move(2, 2, 1)});
    Board->show();
    QImage drawn(Board->size(), QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    Board->render(&drawn);
    qApp->setStyleSheet(before);
    EXPECT_EQ(pixels::Count(drawn, drawn.rect(), pixels::Red), 0);
    // The labels' texts are there, dark on the wood.
    EXPECT_GT(pixels::Count(drawn, LabelAt(*Board, "label_1_0"), pixels::Dark), 0);
}

TEST_F(HistoryTest, SizeAndLabelWritesKeepTheStonesAndTheProposalsRight)
{
    Board->SetShowCor(false);
    Board->SetShowCor(true);
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    const QRect indicator = Indicator->geometry();
    for (const auto& write : {std::function<void()>([&] { Board->SetShowCor(false); }),
                              std::function<void()>([&] { Board->SetShowCor(true); }),
                              std::function<void()>([&] { Board->SetBoardsize(19); })}) {
        write();
        EXPECT_EQ(At(4, 4), 1);
        EXPECT_EQ(At(16, 16), 2);
        EXPECT_EQ(Indicator->geometry(), indicator);
        EXPECT_EQ(Board->Geometry().Step(), 20);
        // A proposal on an occupied point is refused: the board it is checked on is not empty.
        Board->CurX = 4;
        Board->CurY = 4;
        EXPECT_EQ(WordsOf([&] { Board->IndicatorClick(); }), QStringList());
    }
    EXPECT_EQ(Board->Labels().size(), 38);
    Board->SetShowCor(false);
    EXPECT_TRUE(Board->Labels().isEmpty());
}

TEST_F(HistoryTest, TheMoveIndicatorHidesOverStonesAndMarksAndStaysOnAReceivedMove)
{
    Play({Move(1, 4, 4)});
    Record.AddCurrentGraph("1QQ");
    const auto hover = [&](int Column, int Row) {
        const QPointF c = Board->Geometry().Centre(Column, Row);
        Board->MouseMove(0, float(c.x()), float(c.y()));
        return !Indicator->isHidden();
    };
    EXPECT_FALSE(hover(16, 16)) << "a marked point";
    EXPECT_FALSE(hover(4, 4)) << "a stone";
    EXPECT_TRUE(hover(10, 10));
    const double d = 20;
    EXPECT_EQ(Indicator->geometry(),
              go::RoundedRect({10 * d - d / 3, 10 * d - d / 3, d / 1.5, d / 1.5}));
    Play({Move(2, 3, 3)});
    EXPECT_FALSE(Indicator->isHidden());
}

TEST_F(HistoryTest, ClicksFollowProposeAndAskForSetupStones)
{
    EXPECT_EQ(IndicatorClick(4, 4, Qt::NoModifier, Qt::NoModifier), QStringList({"STEP DD"}));
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    EXPECT_EQ(IndicatorClick(10, 10, Qt::NoModifier, Qt::NoModifier), QStringList({"STEP KK"}));
    EXPECT_EQ(Board->mColor, 1);
    EXPECT_EQ(IndicatorClick(10, 10, Qt::ShiftModifier, Qt::ShiftModifier),
              QStringList({"invalidxing"}));
    Board->GotoStep(-2);
    // The replay reports the position shown, then the click reports it again.
    EXPECT_EQ(IndicatorClick(16, 16, Qt::NoModifier, Qt::NoModifier), QStringList({"1", "1"}));
    EXPECT_EQ(Record.GetCurrentSteps(), 2);
}

TEST_F(HistoryTest, CountingAsksForStonesOnly)
{
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    Board->SetBoardType(taBTCalc);
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"STONE DD"}));
    EXPECT_EQ(WordsOf([&] { Click(10, 10); }), QStringList());
    Board->DoRemove(1, "DD");
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"UNDOR DD"}));
    Board->CurX = 16;
    Board->CurY = 16;
    EXPECT_EQ(WordsOf([&] { Board->IndicatorClick(); }), QStringList({"STONE QQ"}));
    bool handled = false;
    EXPECT_EQ(WordsOf([&] { Board->DoGesture(Board->Geometry().Centre(4, 4), handled); }),
              QStringList({"UNDOR DD"}));
    EXPECT_TRUE(handled);
    // The dead stone carries the square of the area it lies in.
    EXPECT_GT(pixels::Count(Board->BoardBackGround(), QRect(78, 78, 5, 5),
                            [](QRgb p) { return qGray(p) > 200; }),
              10);
}

TEST_F(HistoryTest, TheDeadStringNamesWhatTheLastMoveTook)
{
    Play(Capture);
    EXPECT_EQ(Board->CurrentDeadString, "A1;");
    Play({Move(2, 10, 10)});
    EXPECT_EQ(Board->CurrentDeadString, "");
    Board->GotoStep(-2);
    EXPECT_EQ(Board->CurrentDeadString, "A1;");
}

TEST_F(HistoryTest, TheEffectsStandOnTheirCellsAndEndOnTime)
{
    go::TStoneEffect& capture = Board->CaptureEffect();
    Board->ShowDeadqizi("");
    EXPECT_FALSE(capture.Running());
    capture.Timer().SetManual();
    Board->ShowDeadqizi("D4;Q16");
    ASSERT_EQ(capture.Images().size(), 2);
    EXPECT_EQ(capture.Images()[0]->geometry(), QRect(70, 70, 20, 20));
    EXPECT_EQ(capture.Images()[1]->geometry(), QRect(310, 310, 20, 20));
    capture.Timer().Advance(399);
    EXPECT_TRUE(capture.Running());
    capture.Timer().Advance(1);
    EXPECT_FALSE(capture.Running());
    EXPECT_TRUE(capture.Images()[0]->isHidden());

    // A long list shows its first 101 stones.
    QString many;
    for (int k = 0; k < 120; ++k)
        many += QString("%1%2;").arg(go::GetCorLetter(uint8_t(k % 19 + 1))).arg(k / 19 + 1);
    Board->ShowDeadqizi(many);
    EXPECT_EQ(capture.Images().size(), 101);

    go::TStoneEffect& placing = Board->PlacingEffect();
    placing.Timer().SetManual();
    Board->ShowLuozi("B[dd]");
    ASSERT_EQ(placing.Images().size(), 1);
    EXPECT_EQ(placing.Images()[0]->geometry(), QRect(70, 70, 20, 20));
    EXPECT_EQ(placing.Timer().Interval(), 20);
    placing.Timer().Advance(179);
    EXPECT_TRUE(placing.Running());
    placing.Timer().Advance(1);
    EXPECT_FALSE(placing.Running());
    Board->ShowLuozi("");
    Board->ShowLuozi("B[]");
    EXPECT_FALSE(placing.Running());
}

TEST_F(HistoryTest, DrawingsOnAMoveAreFilledAndThoseOfTheStartAreNot)
{
    const auto rectangle = [&] {
        Record.SetCurrentStepDrawMethod(go::tdRectangle);
        Record.SetCurrentStepDrawPoint(go::tdRectangle, go::TRealPoint{0.51f, 0.51f});
        Record.SetCurrentStepDrawPoint(go::tdRectangle, go::TRealPoint{0.69f, 0.69f});
        Board->SelfDraw();
    };
    rectangle();
    const QImage& shown = Board->BoardBackGround();
    EXPECT_EQ(shown.pixel(250, 250), Board->BoardPicture().pixel(250, 250));
    Play({Move(1, 4, 4)});
    rectangle();
    EXPECT_TRUE(Board->NowHasDrawing);
    EXPECT_NE(shown.pixel(250, 250), Board->BoardPicture().pixel(250, 250));
    // Blue outline.
    EXPECT_GT(
        pixels::Count(shown, QRect(230, 202, 20, 4), [](QRgb p) { return qBlue(p) > qRed(p); }),
        10);
    Board->Clear();
    EXPECT_FALSE(Board->NowHasDrawing);
}

TEST_F(HistoryTest, PrintingGoesThroughTheRecordPrinterAndKeepsTheHeader)
{
    TPdfPrintSetup setup;
    Record.BoardSize = 19;
    Play(DistinctMoves(120));
    Record.BPlayer = QStringLiteral("黑方");
    Record.MatchLocation = QStringLiteral("棋院");
    const QStringList header = {Record.BPlayer,   Record.WPlayer,     Record.MatchName,
                                Record.MatchTime, Record.MatchResult, Record.MatchLocation};
    const auto headerNow = [&] {
        return QStringList{Record.BPlayer,   Record.WPlayer,     Record.MatchName,
                           Record.MatchTime, Record.MatchResult, Record.MatchLocation};
    };
    const QString text = Record.SaveToString();
    Board->printout(QStringLiteral("0`-1`1`张三`李四`120`新年赛`2024-01-01`黑中盘胜"));
    EXPECT_EQ(setup.Dialog.Calls, 1);
    EXPECT_EQ(headerNow(), header);
    EXPECT_EQ(Record.SaveToString(), text);
    // Fifty moves a sheet up to the move shown, one document a sheet.
    const QStringList files = setup.Pdf.PrintedFiles();
    ASSERT_EQ(files.size(), 3);
    if (!PdfToolsFound())
        GTEST_SKIP() << "poppler-utils missing";
    for (const QString& f : files)
        EXPECT_EQ(PdfPageCount(f), 1);
    EXPECT_TRUE(PdfText(files[0]).contains(QStringLiteral("张三")));

    // The first sheet shows the black stones of the first moves along the top rows of its
    // diagram (left of the page), and no stone on the lower rows, which no move reaches.
    const QImage page = PdfPage(files[0]);
    ASSERT_FALSE(page.isNull());
    const QRect diagram(0, page.height() * 13 / 100, page.width() * 62 / 100,
                        page.height() * 70 / 100);
    const QRect upper = diagram.adjusted(0, 0, 0, -diagram.height() * 3 / 4);
    const QRect lower = diagram.adjusted(0, diagram.height() * 3 / 5, 0, 0);
    EXPECT_GE(BlackStones(page, upper), 10);
    EXPECT_EQ(BlackStones(page, lower), 0);
}

TEST_F(HistoryTest, ABadPrintRequestIsNamedAndPrintsNothing)
{
    TPdfPrintSetup setup;
    Play({Move(1, 4, 4)});
    const struct {
        const char* Info;
        const char* Message;
    } bad[] = {
        {"0`all`1`张三`李四`120`赛`日`果", "打印请求有误: \"all\" 不是整数, 没有打印"},
        {"0`-1`0`张三`李四`1.5`赛`日`果", "打印请求有误: \"1.5\" 不是整数, 没有打印"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.Info);
        MessageRecorder()->Clear();
        Board->printout(QString::fromUtf8(c.Info));
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList(QString::fromUtf8(c.Message)));
    }
    MessageRecorder()->Clear();
    EXPECT_EQ(setup.Dialog.Calls, 0);
    // An empty record prints nothing and says nothing.
    Board->Clear();
    Board->printout(QStringLiteral("0`-1`1`张三`李四`0`赛`日`果"));
    EXPECT_EQ(setup.Dialog.Calls, 0);
}
