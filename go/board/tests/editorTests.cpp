// The editing board: simple ko, setup stones from Shift and Ctrl clicks on the move indicator,
// the continuation letters, the indicator beside marks, the looks it changes and the placing
// effect.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

#include "viewerTestUtil.h"

using namespace board_test;
using namespace board_test::pixels;

namespace {

// A ko in the upper left: black's ninth move takes the white stone at B2.
const QStringList Ko = {"B[BA]", "W[CA]", "B[AB]", "W[BB]", "B[BC]",
                        "W[CC]", "B[KK]", "W[DB]", "B[CB]"};

// The board's own wood: warm, red well above blue.
bool EditorWood(QRgb p)
{
    return qRed(p) > qBlue(p) + 60 && qGreen(p) > 140;
}

// A picture of one colour.
QImage Plain(QRgb Colour)
{
    QImage i(8, 8, QImage::Format_ARGB32);
    i.fill(Colour);
    return i;
}

// Which pixels of Box hold blue ink, row by row.
QList<bool> InkMask(const QImage& I, const QRect& Box)
{
    QList<bool> mask;
    for (int y = Box.top(); y <= Box.bottom(); ++y)
        for (int x = Box.left(); x <= Box.right(); ++x)
            mask.append(Blue(I.pixel(x, y)));
    return mask;
}

// The pixels in which two masks of Side x Side differ, B moved by at most one pixel either way
// and the best shift counting, so that a letter drawn a fraction of a pixel further off counts
// as the same letter however its position was rounded.
int InkDistance(const QList<bool>& A, const QList<bool>& B, int Side)
{
    int best = int(A.size());
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int differ = 0;
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x) {
                    const int bx = x + dx, by = y + dy;
                    const bool b =
                        bx >= 0 && by >= 0 && bx < Side && by < Side && B[by * Side + bx];
                    differ += A[y * Side + x] != b ? 1 : 0;
                }
            best = std::min(best, differ);
        }
    return best;
}

// The index of the mask among Letters that Mask is closest to.
qsizetype ClosestLetter(const QList<bool>& Mask, const QList<QList<bool>>& Letters, int Side)
{
    qsizetype closest = 0;
    for (qsizetype k = 1; k < Letters.size(); ++k)
        if (InkDistance(Mask, Letters[k], Side) < InkDistance(Mask, Letters[closest], Side))
            closest = k;
    return closest;
}

class EditorClicks : public EditorTest {
protected:
    // Hovers the point, then presses and releases the left button on the move indicator with
    // the keys of Down and Up held.
    QStringList IndicatorClick(int Column, int Row, Qt::KeyboardModifiers Down,
                               Qt::KeyboardModifiers Up)
    {
        const QPointF c = Board->Geometry().Centre(Column, Row);
        Board->MouseMove(0, float(c.x()), float(c.y()));
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Down);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Up);
        return WordsOf([&] {
            QCoreApplication::sendEvent(Indicator.get(), &press);
            QCoreApplication::sendEvent(Indicator.get(), &release);
        });
    }
};

} // namespace

TEST(EditorForm, OnlyThePositionTwoMovesBackRepeats)
{
    const go::TBoardForm& form = go::editor::TBoardForm::Editor();
    const QStringList history = {"a", "b", "c", "d"};
    const struct {
        QStringList History;
        const char* Shape;
        bool Repeats;
        int Index;
    } cases[] = {
        {{}, "a", false, -1},       {{"a"}, "a", false, -1},   {history, "c", true, 2},
        {history, "d", false, -1},  {history, "b", false, -1}, {history, "a", false, -1},
        {{"a", "a"}, "a", true, 0},
    };
    for (const auto& c : cases) {
        int32_t index = -1;
        EXPECT_EQ(form.FindBoardShape(c.History, c.Shape, index), c.Repeats) << c.Shape;
        EXPECT_EQ(index, c.Index) << c.Shape;
    }
}

TEST_F(EditorTest, OnlyTheImmediateKoRetakeIsRefused)
{
    Play(Ko);
    QStringList log;
    Board->LogRules(log);
    EXPECT_EQ(WordsOf([&] { Click(2, 2); }), QStringList());
    // The retake restores the position after white's D2, two entries back: 0-based place 7.
    EXPECT_EQ(log, QStringList({"6->OK 7"}));
    // A move that restores an older position is proposed: here the position after white's
    // G7 stands three entries back.
    Board->Clear();
    Play({"B[DD]", "W[EE]", "B[FF]"});
    QString older = Board->getCurrentBoardShape();
    older[6 * 19 + 6] = u'2';
    Board->AddBoardShapeString(older);
    Board->AddBoardShapeString("x");
    Board->AddBoardShapeString("y");
    EXPECT_EQ(WordsOf([&] { Click(7, 7); }), QStringList({"STEP GG"}));
    // Two back, the same position is refused.
    Board->AddBoardShapeString(older);
    Board->AddBoardShapeString("z");
    EXPECT_EQ(WordsOf([&] { Click(7, 7); }), QStringList());
}

TEST_F(EditorClicks, ShiftAndCtrlPutSetupStones)
{
    // The keys at the press and at the release, the moves of the line, and what follows.
    const struct {
        const char* Name;
        Qt::KeyboardModifiers Down, Up;
        QStringList Moves;
        QStringList Words;
        int Stone; // the stone left on F6
        const char* Setup;
    } cases[] = {
        {"Shift: black", Qt::ShiftModifier, Qt::ShiftModifier, {"W[DD]"}, {}, 1, "BFF"},
        {"Ctrl: white", Qt::ControlModifier, Qt::ControlModifier, {"W[DD]"}, {}, 2, "WFF"},
        {"both: the move's colour",
         Qt::ShiftModifier | Qt::ControlModifier,
         Qt::ShiftModifier | Qt::ControlModifier,
         {"W[DD]"},
         {},
         2,
         "WFF"},
        {"a line of two moves",
         Qt::ShiftModifier,
         Qt::ShiftModifier,
         {"B[DD]", "W[EE]"},
         {"invalidxing"},
         0,
         ""},
        {"Shift let go before the release",
         Qt::ShiftModifier,
         Qt::NoModifier,
         {"B[DD]"},
         {"STEP FF"},
         0,
         ""},
        {"no keys", Qt::NoModifier, Qt::NoModifier, {"B[DD]"}, {"STEP FF"}, 0, ""},
        {"Alt with Shift",
         Qt::ShiftModifier | Qt::AltModifier,
         Qt::ShiftModifier | Qt::AltModifier,
         {"B[DD]"},
         {"STEP FF"},
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Board->Clear();
        Play(c.Moves);
        EXPECT_EQ(IndicatorClick(6, 6, c.Down, c.Up), c.Words);
        EXPECT_EQ(At(6, 6), c.Stone);
        EXPECT_EQ(Record.GetCurrentStep()->ShapeStr, c.Setup);
    }
    // A continuation is followed whatever the keys.
    Board->Clear();
    Play({"B[DD]", "W[FF]"});
    Board->GotoStep(-2);
    EXPECT_EQ(IndicatorClick(6, 6, Qt::ShiftModifier, Qt::NoModifier), QStringList({"1", "1"}));
}

TEST_F(EditorTest, CountingClicksOnTheIndicatorDoNothing)
{
    Play({"B[DD]", "W[EE]"});
    Board->SetBoardType(taBTCalc);
    // The indicator shows over the empty point, yet only the board's own counting word comes.
    EXPECT_EQ(WordsOf([&] { Click(6, 6); }), QStringList({"UNDOR FF"}));
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"STONE DD"}));
    EXPECT_EQ(WordsOf([&] { Board->IndicatorClick(); }), QStringList());
}

TEST_F(EditorTest, ContinuationsAreLetteredInTheirOrder)
{
    // D4, with the next move E5 and three lines starting at F6, G7 and H8.
    Play({"B[DD]", "W[EE]"});
    for (const char* head : {"W[FF]", "W[GG]", "W[HH]"}) {
        Board->GotoStep(-2);
        Play({head});
    }
    Board->GotoStep(-2);
    EXPECT_EQ(Board->CurrentWritedStr, "EEFFGGHH");
    const QImage& img = Board->BoardBackGround();
    // The cell of point k at step 20.
    auto cell = [](int k) { return QRect(20 * k - 10, 20 * k - 10, 20, 20); };
    QList<QList<bool>> letters;
    for (int k : {5, 6, 7, 8}) {
        letters.append(InkMask(img, cell(k)));
        EXPECT_GT(letters.last().count(true), 15) << k;
    }
    EXPECT_NE(letters[0], letters[1]);
    EXPECT_NE(letters[1], letters[2]);
    EXPECT_NE(letters[2], letters[3]);
    // Without a next move (taken back) the first line takes "A", the next move's letter.
    Board->Clear();
    Play({"B[DD]", "W[EE]"});
    Board->GotoStep(-2);
    Play({"W[FF]"});
    Board->GotoStep(-2);
    Board->GotoStep(-3);
    ASSERT_EQ(Record.GetCurrentStep()->x, 5);
    Board->Undo();
    ASSERT_EQ(Board->CurrentWritedStr, "FF");
    EXPECT_EQ(ClosestLetter(InkMask(img, cell(6)), letters, 20), 0);
    // A move with only a next move has no letters at all.
    Board->Clear();
    Play({"B[DD]", "W[EE]"});
    Board->GotoStep(-2);
    EXPECT_EQ(Board->CurrentWritedStr, "");
    EXPECT_EQ(InkMask(img, cell(5)).count(true), 0);
}

TEST_F(EditorTest, TheIndicatorStepsAsideFromTheMarksOfTheMove)
{
    Play({"B[DD]"});
    Record.GetCurrentStep()->SetGraph("0FF");
    const QPointF f6 = Board->Geometry().Centre(6, 6);
    Board->MouseMove(0, float(f6.x()), float(f6.y()));
    EXPECT_TRUE(Indicator->isHidden());
    // The clicks reach the board itself: the right button asks to delete the mark, the left
    // one proposes nothing.
    EXPECT_EQ(WordsOf([&] { Board->MouseUp(go::mbRight, 0, float(f6.x()), float(f6.y())); }),
              QStringList({"deletegraph FF"}));
    EXPECT_EQ(WordsOf([&] { Click(6, 6); }), QStringList());
    // An unmarked point keeps the indicator, and a move received leaves it shown.
    Board->MouseMove(0, 140, 140);
    EXPECT_FALSE(Indicator->isHidden());
    Play({"W[GG]"});
    EXPECT_FALSE(Indicator->isHidden());
    // At the initial position marks do not hide it.
    Board->Clear();
    Record.InitStep->SetGraph("0FF");
    Board->MouseMove(0, float(f6.x()), float(f6.y()));
    EXPECT_FALSE(Indicator->isHidden());
    // With labels the indicator put by SetIndicator has its corner half a step before the
    // point; the research board without labels keeps the core's cell corner.
    Board->CurX = -1;
    Board->CurY = -1;
    Board->SetIndicator(Indicator.get(), 3, 4);
    EXPECT_EQ(Indicator->geometry(), go::RoundedRect({50, 70, 40 / 3.0, 40 / 3.0}));
    Board->SetShowCor(false);
    Board->SetIndicator(Indicator.get(), 3, 4);
    const double s = 400.0 / 19;
    EXPECT_EQ(Indicator->geometry(), go::RoundedRect({2 * s, 3 * s, s / 1.5, s / 1.5}));
}

TEST_F(EditorTest, LettersNumbersAndShapesHaveTheEditorsLook)
{
    // An unwashed letter: the corner of F6's cell is the wood around it.
    Record.InitStep->SetGraph("cFF");
    Record.InitStep->DrawingData = {{go::tdRectangle, {{0.25f, 0.25f}, {0.75f, 0.75f}}}};
    Board->refreshBoard();
    const QImage& img = Board->BoardBackGround();
    EXPECT_EQ(img.pixel(111, 111), img.pixel(108, 111));
    EXPECT_GT(Count(img, QRect(110, 110, 20, 20), Blue), 5);
    // The rectangle is outlined only.
    EXPECT_TRUE(EditorWood(img.pixel(230, 215)));
    // Numbers in a box of 0.7 of a step, at the viewer's sizes.
    const go::TNumberLook look = Board->NumberLook(9, Board->Geometry());
    EXPECT_DOUBLE_EQ(look.BoxSide, 0.7 * 20);
    EXPECT_EQ(look.Font.pixelSize(), 11);
    EXPECT_EQ(Board->QiziType(), "2");
}

TEST_F(EditorTest, ANewBoardPictureShowsAtOnce)
{
    QDir(Folder.path()).mkpath("radiz");
    ASSERT_TRUE(Plain(0xFF3366CC).save(Folder.filePath("radiz/board2.png")));
    ASSERT_TRUE(Plain(0xFF22AA44).save(Folder.filePath("radiz/board1.png")));
    Play({"B[AA]"});
    Board->refreshBoard();
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 5, 5), 0x3366CCu);
    Board->SetQiziAndBoardtype("31");
    EXPECT_EQ(Board->QiziType(), "3");
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 5, 5), 0x22AA44u);
    // The stones stand over the new picture.
    EXPECT_LT(Gray(Board->BoardBackGround(), 20, 20), 90);
}

TEST_F(EditorTest, ThePlacingEffectShowsEightFramesOnTheStone)
{
    QDir(Folder.path()).mkpath("stoneeffect");
    for (int k = 1; k <= 8; ++k)
        ASSERT_TRUE(Plain(qRgb(k * 20, 0, 0))
                        .save(Folder.filePath(QString("stoneeffect/xiazi-%1.png").arg(k))));
    go::TStoneEffect& e = Board->Placing();
    e.Timer().SetManual();
    Board->ShowLuozi("");
    Board->ShowLuozi("B[]");
    Board->ShowLuozi("no point");
    EXPECT_FALSE(e.Running());
    EXPECT_TRUE(e.Images().isEmpty());
    Board->ShowLuozi("B[CC]");
    ASSERT_EQ(e.Images().size(), 1);
    EXPECT_TRUE(e.Running());
    EXPECT_EQ(e.Timer().Interval(), 20);
    EXPECT_EQ(e.Images()[0]->geometry(), QRect(50, 50, 20, 20));
    EXPECT_FALSE(e.Images()[0]->isHidden());
    e.Timer().Advance(60);
    EXPECT_EQ(e.Turn(), 3);
    EXPECT_EQ(e.Images()[0]->pixmap().toImage().pixel(1, 1), qRgb(60, 0, 0));
    // A second run moves to its point and starts again.
    Board->ShowLuozi("W[DE]");
    EXPECT_EQ(e.Turn(), 0);
    EXPECT_EQ(e.Images()[0]->geometry(), QRect(70, 90, 20, 20));
    e.Timer().Advance(160);
    EXPECT_EQ(e.Images()[0]->pixmap().toImage().pixel(1, 1), qRgb(160, 0, 0));
    EXPECT_TRUE(e.Running());
    e.Timer().Advance(20);
    EXPECT_FALSE(e.Running());
    EXPECT_TRUE(e.Images()[0]->isHidden());
    // The capture effect runs beside it on its own timer.
    Board->ShowLuozi("B[CC]");
    Board->ShowDeadqizi("D4;");
    EXPECT_TRUE(e.Running());
    EXPECT_TRUE(Board->CaptureEffect().Running());
}
