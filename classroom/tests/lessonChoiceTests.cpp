// The lesson board's choice mode: the lettered points of a frame become choices, a click on
// one sends the choice word, and the answer is ringed; the voice-lesson board has none of it.
#include <gtest/gtest.h>

#include "lessonBoardTestUtil.h"

using namespace lesson_test;

namespace {

class LessonChoiceTest : public TLessonFixture<TLesson> {};
class VoiceLessonChoiceTest : public TLessonFixture<TVoiceLesson> {};

// The question of the tests: a on C3, b and then c on E5, the variation label A on G7 and a
// disk on the empty J9.
const QList<go::TFrameMark> Question = {
    {'a', 3, 3}, {'b', 5, 5}, {'A', 7, 7}, {0x00, 9, 9}, {'c', 5, 5}};

// The red pixels of a ring around the cell of a point (its edge, a pixel either side).
int RingPixels(const go::TvgWQBoard& Board, int Column, int Row)
{
    const QRect cell = Board.Geometry().Cell(Column, Row).toRect().adjusted(-2, -2, 2, 2);
    return pixels::Count(Board.BoardBackGround(), cell, pixels::Red);
}

} // namespace

TEST_F(LessonChoiceTest, LettersOfAFrameBecomeChoicesAndAClickSendsOne)
{
    Replay();
    Show(MarksFrame(Question));
    EXPECT_EQ(Board->allchoose[0], QString("CC`a"));
    EXPECT_EQ(Board->allchoose[1], QString("EE`b"));
    EXPECT_EQ(Board->allchoose[2], QString("GG`A"));
    EXPECT_EQ(Board->allchoose[3], QString("EE`c"));
    EXPECT_TRUE(Board->allchoose[4].isEmpty());
    // Lower-case letters are drawn, the variation label is a choice without a drawing.
    EXPECT_GT(InCell(3, 3, pixels::Blue), 5);
    EXPECT_EQ(InCell(7, 7, pixels::Blue), 0);
    EXPECT_GT(InCell(9, 9, pixels::Blue), 40);

    // Outside choice mode a lettered point sends nothing.
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList());
    Board->ischoose = true;
    // The earlier of two choices on one point wins; a point without a choice and the margin
    // send nothing.
    EXPECT_EQ(WordsOf([&] { Click(5, 5); }), QStringList("CHOOSE EE`b"));
    EXPECT_EQ(WordsOf([&] { Click(7, 7); }), QStringList("CHOOSE GG`A"));
    EXPECT_EQ(WordsOf([&] { Click(9, 9); }), QStringList());
    EXPECT_EQ(WordsOf([&] { Board->MouseUp(go::mbLeft, 0, 5, 5); }), QStringList());
    // Exactly half a step from two lines is on neither.
    Show(MarksFrame({{'d', 12, 12}, {'e', 13, 12}}));
    EXPECT_EQ(WordsOf([&] { Board->MouseUp(go::mbLeft, 0, 250, 240); }), QStringList());
    EXPECT_EQ(WordsOf([&] { Board->MouseUp(go::mbLeft, 0, 249.9f, 240); }),
              QStringList("CHOOSE MM`d"));
    // Clicks are taken only while they are allowed.
    Board->CanClick = false;
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList());
}

TEST_F(LessonChoiceTest, TheAnswerIsRingedInRed)
{
    Replay();
    Show(MarksFrame(Question));
    EXPECT_EQ(RingPixels(*Board, 5, 5), 0);
    Board->checkchosen("b");
    EXPECT_EQ(Board->SelectedPosition, QString("EE"));
    EXPECT_GT(RingPixels(*Board, 5, 5), 30);
    // A plain redraw keeps the ring and the frame's marks.
    Board->refreshBoard();
    EXPECT_GT(RingPixels(*Board, 5, 5), 30);
    EXPECT_GT(InCell(3, 3, pixels::Blue), 5);
    // A letter no choice has removes the ring; the host can ring a point itself.
    Board->checkchosen("z");
    EXPECT_TRUE(Board->SelectedPosition.isEmpty());
    EXPECT_EQ(RingPixels(*Board, 5, 5), 0);
    Board->SetSelectPosition("CC");
    EXPECT_GT(RingPixels(*Board, 3, 3), 30);
    Board->SetSelectPosition("");
    EXPECT_EQ(RingPixels(*Board, 3, 3), 0);
    // Clearing the board (a new stay in the room) takes the question with it.
    Board->checkchosen("a");
    Board->Clear();
    EXPECT_EQ(RingPixels(*Board, 3, 3), 0);
    EXPECT_EQ(InCell(3, 3, pixels::Blue), 0);
    Board->ischoose = true;
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList());
}

TEST_F(LessonChoiceTest, EveryFrameBringsItsOwnChoices)
{
    Replay();
    // The first 26 of more lettered points are kept.
    QList<go::TFrameMark> many;
    for (int k = 0; k < 30; ++k)
        many.append({uint8_t('a' + k % 26), uint8_t(k % 19 + 1), uint8_t(k / 19 + 1)});
    Show(MarksFrame(many));
    EXPECT_EQ(Board->allchoose[25], QString("GB`z"));

    struct {
        const char* Name;
        QList<go::TFrameMark> Marks;
        const char* First;
    } Cases[] = {
        {"shapes only", {{0x10, 4, 4}, {0x03, 5, 5}}, ""},
        // A frame without marks is a question no longer open.
        {"no marks", {}, ""},
        {"letters again", {{'d', 4, 4}}, "DD`d"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        Show(MarksFrame(Question));
        Show(MarksFrame(c.Marks));
        EXPECT_EQ(Board->allchoose[0], QString(c.First));
        EXPECT_TRUE(Board->allchoose[1].isEmpty());
        EXPECT_EQ(Board->CurrentGraphStr, go::FrameMarksText(c.Marks));
    }
}

TEST_F(LessonChoiceTest, VariationsPastTheAlphabetHaveNoLabel)
{
    // A teacher's move with a next move and 27 variations: 28 moves go on from it.
    go::TAliasQipu record;
    TLesson teacher;
    teacher.resize(400, 400);
    teacher.pu = &record;
    teacher.Clear();
    teacher.ReceiveStep(Move(1, 10, 10));
    for (int k = 0; k < 28; ++k) {
        teacher.ReceiveStep(Move(2, k % 19 + 1, k < 19 ? 1 : 19));
        teacher.GotoStep(-2);
    }
    TMemoryStream s;
    int64_t index = 0;
    teacher.WriteFrameImageToStream(0, s, index);
    s.SetPosition(4);
    go::TBoardFrame frame;
    go::ReadBoardFrame(s, frame);
    ASSERT_EQ(frame.Marks.size(), 26);
    EXPECT_EQ(frame.Marks.back(), (go::TFrameMark{'Z', 7, 19}));

    Replay();
    Show(frame);
    EXPECT_EQ(Board->allchoose[25], QString("GT`Z"));
    EXPECT_EQ(Board->CurrentGraphStr.size(), 26 * 3);
}

TEST_F(VoiceLessonChoiceTest, NoPointerActionChoosesOrRings)
{
    go::lesson::TvgWQBoard& lesson = *Board;
    Replay();
    Show(MarksFrame(Question));
    EXPECT_TRUE(lesson.allchoose[0].isEmpty());
    EXPECT_TRUE(lesson.CurrentGraphStr.isEmpty());
    lesson.ischoose = true;
    for (int column : {3, 5, 7, 9})
        EXPECT_EQ(WordsOf([&] { Click(column, column); }), QStringList()) << column;
    lesson.checkchosen("a");
    lesson.SetSelectPosition("EE");
    EXPECT_EQ(RingPixels(*Board, 5, 5), 0);
    EXPECT_EQ(RingPixels(*Board, 3, 3), 0);
}

// The voice-lesson board draws a frame's marks with the frame, and the record's marks on every
// later redraw; the lesson board keeps drawing the frame's.
TEST_F(VoiceLessonChoiceTest, APlainRedrawShowsTheRecordsMarks)
{
    Record.AddToLast(Move(1, 16, 16));
    Record.GetCurrentStep()->SetGraph_EX("0KK");
    Replay();
    Show(MarksFrame({{'a', 3, 3}}));
    EXPECT_GT(InCell(3, 3, pixels::Blue), 5);
    Board->refreshBoard();
    EXPECT_EQ(InCell(3, 3, pixels::Blue), 0);
    EXPECT_GT(InCell(10, 10, pixels::Blue), 40);

    TLesson lesson;
    lesson.resize(400, 400);
    lesson.pu = &Record;
    lesson.JustReadStream = true;
    TMemoryStream s;
    go::WriteBoardFrame(s, MarksFrame({{'a', 3, 3}}));
    s.SetPosition(4);
    lesson.ReadFrameImageFromStream(s);
    lesson.refreshBoard();
    const QImage& b = lesson.BoardBackGround();
    EXPECT_GT(pixels::Count(b, CellOf(3, 3), pixels::Blue), 5);
    EXPECT_EQ(pixels::Count(b, CellOf(10, 10), pixels::Blue), 0);
}
