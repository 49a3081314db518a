#pragma once
// Helpers of the board tests: boards whose inner operations are reachable, a fixture of any
// board form with a record, a word recorder and a move indicator, and small builders of move
// texts and clicks.

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "go/record/qipuText.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace board_test {

// A form of the board with its inner operations open to the tests.
template <class TForm> struct TOpenBoard : TForm {
    using go::TvgWQBoard::AddBoardShapeString;
    using go::TvgWQBoard::DrawPlayingDrawings;
    using go::TvgWQBoard::getCurrentBoardShape;
    using go::TvgWQBoard::HandleRulesMessage;
    using go::TvgWQBoard::NumberLook;
    using go::TvgWQBoard::PutStep;
    using go::TvgWQBoard::SelfDraw;
    using go::TvgWQBoard::selfTimer;
    using TForm::TForm;
};
// The work board.
using TBoard = TOpenBoard<go::work::TvgWQBoard>;
// The core of the family, whose click follows the record or proposes a move.
using TCoreBoard = TOpenBoard<go::TvgWQBoard>;

// A move text of colour 1 (black) or 2 (white) at the 1-based point.
inline QString Move(int Colour, int Column, int Row)
{
    return QString(Colour == 1 ? "B[" : "W[") + go::GetCorLetter(uint8_t(Column)) +
           go::GetCorLetter(uint8_t(Row)) + "]";
}

// A ko on the upper left: black has just taken at C2 (column 3, row 2); white to play.
inline const QStringList KoTaken = {Move(1, 2, 1),   Move(2, 3, 1), Move(1, 1, 2),
                                    Move(2, 2, 2),   Move(1, 2, 3), Move(2, 3, 3),
                                    Move(1, 10, 10), Move(2, 4, 2), Move(1, 3, 2)};
// Black takes the white stone in the corner with its third move.
inline const QStringList Capture = {Move(1, 2, 1), Move(2, 1, 1), Move(1, 1, 2)};

// The colour of a pixel as 0xRRGGBB.
inline uint32_t Rgb(const QImage& Image, int X, int Y)
{
    return Image.pixel(X, Y) & 0xFFFFFF;
}

// Brightness of a pixel, 0 to 255.
inline int Gray(const QImage& Image, int X, int Y)
{
    return qGray(Image.pixel(X, Y));
}

// Pixel tests shared by the drawing tests.
namespace pixels {

// Pixels of Rect whose colour satisfies Test.
template <class F> int Count(const QImage& I, const QRect& Rect, F&& Test)
{
    int n = 0;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            n += Test(I.pixel(x, y)) ? 1 : 0;
    return n;
}

inline bool Dark(QRgb p)
{
    return qGray(p) < 80;
}

inline bool Blue(QRgb p)
{
    return qBlue(p) > 150 && qRed(p) < 120 && qGreen(p) < 120;
}

inline bool Red(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110;
}

} // namespace pixels

// The pixels in which two pictures differ; -1 when their sizes do.
inline int Differing(const QImage& A, const QImage& B)
{
    if (A.size() != B.size())
        return -1;
    int n = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            n += A.pixel(x, y) != B.pixel(x, y) ? 1 : 0;
    return n;
}

// Reader shows the frame Writer writes now, as a fresh 400 x 400 board would; the whole frame
// is read.
inline void ReadBack(go::TvgWQBoard& Writer, go::TvgWQBoard& Reader)
{
    TMemoryStream s;
    int64_t index = 0;
    Writer.WriteFrameImageToStream(42, s, index);
    Reader.resize(400, 400);
    Reader.refreshBoard();
    s.SetPosition(4);
    Reader.ReadFrameImageFromStream(s);
    EXPECT_EQ(s.Position(), s.Size());
}

// One row of a sequence table: the moves played first, what is done then, and the action
// whose words count.
struct TSequence {
    const char* Name;
    QStringList Moves;
    std::function<void()> Before;
    std::function<void()> Action;
    QStringList Words;
};

// A board in a temporary program folder (no picture files unless a test writes them), with a
// record (of the form TRecord), a recorder of the words and a move indicator.
template <class TBoardType, class TRecord = go::TAliasQipu>
class TBoardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        SetProgramFolder(Folder.path());
        MessageRecorder()->Clear();
        Make(400);
    }
    void TearDown() override
    {
        Indicator.reset();
        Board.reset();
        // Missing optional pictures never raise a message.
        EXPECT_EQ(MessageRecorder()->Texts(), Expected);
        MessageRecorder()->Clear();
        SetProgramFolder(QString());
    }

    // A new board of Side x Side pixels with the fixture's record and indicator.
    void Make(int Side)
    {
        Indicator.reset();
        Board = std::make_unique<TBoardType>();
        Board->resize(Side, Side);
        Board->pu = &Record;
        Board->OnSendOut = [this](QString& Msg) {
            Words.append(Msg);
            if (Reply)
                Reply(Msg);
        };
        Indicator = std::make_unique<QPushButton>(Board.get());
        Board->SetIndicator(Indicator.get(), 9, 9);
        Board->Clear();
    }
    // Plays the move texts as received moves.
    void Play(const QStringList& Moves)
    {
        for (const QString& m : Moves)
            Board->ReceiveStep(m);
    }
    // The words sent by Action.
    template <class F> QStringList WordsOf(F&& Action)
    {
        Words.clear();
        Action();
        return Words;
    }
    // Runs each row on a cleared board (tools off) and compares the action's words.
    template <size_t N> void Run(const TSequence (&Table)[N])
    {
        for (const TSequence& row : Table) {
            SCOPED_TRACE(row.Name);
            Board->Clear();
            Board->addGraphAlpha = false;
            Play(row.Moves);
            if (row.Before)
                row.Before();
            EXPECT_EQ(WordsOf(row.Action), row.Words);
        }
    }
    // Black D4 shown, with the next move at D16 and variations from D4 at Q4 and Q16.
    void PlayBranches()
    {
        Play({Move(1, 4, 4), Move(2, 4, 16)});
        for (const QString& variation : {Move(2, 16, 4), Move(2, 16, 16)}) {
            Board->GotoStep(-2);
            Play({variation});
        }
        Board->GotoStep(-2);
    }
    // Hovers the point, then presses and releases the left button on the move indicator with
    // the keys of Down and Up held; the words sent.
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
    // Hovers and releases the left button over the 1-based point.
    void Click(int Column, int Row)
    {
        const QPointF c = Board->Geometry().Centre(Column, Row);
        Board->MouseMove(0, float(c.x()), float(c.y()));
        Board->MouseUp(go::mbLeft, 0, float(c.x()), float(c.y()));
    }
    // The rules board's value at the 1-based point.
    int At(int Column, int Row) const { return Board->RulesBoard().Board[Row - 1][Column - 1]; }

    QTemporaryDir Folder;
    TRecord Record;
    std::unique_ptr<TBoardType> Board;
    std::unique_ptr<QPushButton> Indicator;
    QStringList Words;
    // What the host does with a word, when set.
    std::function<void(const QString&)> Reply;
    // The messages the test expects to have been shown.
    QStringList Expected;
};

// The work board.
class BoardTest : public TBoardFixture<TBoard> {};
// The core board.
class CoreBoardTest : public TBoardFixture<TCoreBoard> {};

} // namespace board_test
