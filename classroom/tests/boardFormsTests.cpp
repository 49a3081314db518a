// What holds across the forms of the board control: the repetition rule of every form, and
// the course board's frames as the lesson boards read them (and the other way round).
#include <QTemporaryDir>
#include <functional>

#include "classroom/vg_boards_yy.h"
#include "go/board/forms/vg_boards.h"
#include "go/board/forms/vg_boards_fordead.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "go/board/tests/boardTestUtil.h"
#include "go/board/vg_boards_fordead.h"
#include "go/board/vg_boards_fordead1.h"
#include "go/board/vg_boards_fordead_work.h"
#include "go/board/vg_boards_forplay_work.h"

namespace {

using board_test::KoTaken;
using board_test::Move;

// A board of any form with its rules board and history in reach.
class IProbe {
public:
    virtual ~IProbe() = default;
    virtual go::TvgWQBoard& Board() = 0;
    // Whether the rules board takes a Colour stone at the 1-based point.
    virtual bool Legal(int Column, int Row, uint8_t Colour) = 0;
    // Appends a position to the history.
    virtual void AddShape(const QString& Shape) = 0;
};

template <class TForm> class TProbe : public TForm, public IProbe {
public:
    go::TvgWQBoard& Board() override { return *this; }
    bool Legal(int Column, int Row, uint8_t Colour) override
    {
        return this->selfBoard->inStepCheck(uint8_t(Column - 1), uint8_t(Row - 1), Colour, 0);
    }
    void AddShape(const QString& Shape) override { this->AddBoardShapeString(Shape); }
};

template <class TForm> std::unique_ptr<IProbe> Make()
{
    return std::make_unique<TProbe<TForm>>();
}

class BoardForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        SetProgramFolder(Folder.path());
        MessageRecorder()->Clear();
    }
    void TearDown() override
    {
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList());
        SetProgramFolder(QString());
    }
    QTemporaryDir Folder;
};

} // namespace

TEST_F(BoardForms, RepetitionByForm)
{
    // After the ko is taken, white's retake at B2 brings back the position before black's last
    // move; with one more position in the history, that position is an older one.
    const struct {
        const char* Form;
        std::function<std::unique_ptr<IProbe>()> New;
        bool RefusesRetake;
        bool RefusesOlderRepeat;
    } rows[] = {
        {"core", Make<go::TvgWQBoard>, true, true},
        {"work", Make<go::work::TvgWQBoard>, true, true},
        {"answer", Make<go::answer::TvgWQBoard>, true, true},
        {"study", Make<go::study::TvgWQBoard>, true, true},
        {"viewer", Make<go::viewer::TvgWQBoard>, true, true},
        {"editor", Make<go::editor::TvgWQBoard>, true, false},
        {"play", Make<go::forplay::TvgWQBoard>, true, false},
        {"match", Make<go::formatch::TvgWQBoard>, true, true},
        {"history", Make<go::history::TvgWQBoard>, true, false},
        {"homework", Make<go::forzuoye::TvgWQBoard>, true, true},
        {"course", Make<go::kecheng::TvgWQBoard>, true, true},
        {"lesson", Make<go::lesson::TvgWQBoard>, false, false},
        {"voice lesson", Make<go::yy::TvgWQBoard>, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Form);
        go::TAliasQipu record;
        std::unique_ptr<IProbe> probe = row.New();
        go::TvgWQBoard& board = probe->Board();
        board.resize(400, 400);
        board.pu = &record;
        board.Clear();
        for (const QString& m : KoTaken)
            board.ReceiveStep(m);
        ASSERT_EQ(board.RulesBoard().Board[1][2], 1) << "black has taken the ko";
        EXPECT_EQ(!probe->Legal(2, 2, 2), row.RefusesRetake);
        probe->AddShape(QString(19 * 19, u'0'));
        EXPECT_EQ(!probe->Legal(2, 2, 2), row.RefusesOlderRepeat);
        // A move that repeats nothing stands in every form.
        EXPECT_TRUE(probe->Legal(15, 15, 2));
    }
}

TEST_F(BoardForms, CourseFramesReadBackOnTheLessonBoardsWithTheirSize)
{
    go::TAliasQipu written, shown;
    go::kecheng::TvgWQBoard course;
    course.resize(400, 400);
    course.pu = &written;
    course.Clear();
    for (const QString& m : {Move(1, 3, 3), Move(2, 7, 7), Move(1, 16, 16)})
        course.ReceiveStep(m);
    TMemoryStream frames;
    int64_t first = 0, second = 0;
    course.WriteFrameImageToStream(100, frames, first, 9);
    course.WriteFrameImageToStream(200, frames, second, 19);

    for (const bool voice : {false, true}) {
        SCOPED_TRACE(voice ? "voice lesson" : "lesson");
        std::unique_ptr<go::lesson::TvgWQBoard> lesson;
        if (voice)
            lesson = std::make_unique<go::yy::TvgWQBoard>();
        else
            lesson = std::make_unique<go::lesson::TvgWQBoard>();
        lesson->resize(400, 400);
        lesson->pu = &shown;
        lesson->JustReadStream = true;
        frames.SetPosition(first + 4);
        lesson->ReadFrameImageFromStream(frames);
        EXPECT_EQ(frames.Position(), second);
        EXPECT_EQ(lesson->BoardSize(), 9);
        EXPECT_EQ(lesson->RulesBoard().Board[2][2], 1);
        EXPECT_EQ(lesson->RulesBoard().Board[6][6], 2);
        frames.SetPosition(second + 4);
        lesson->ReadFrameImageFromStream(frames);
        EXPECT_EQ(lesson->BoardSize(), 19);
        EXPECT_EQ(lesson->RulesBoard().Board[15][15], 1);
    }

    // And the other way round: a lesson board's frame of 13 lines on the course board.
    go::TAliasQipu lessonRecord;
    go::lesson::TvgWQBoard lesson;
    lesson.resize(400, 400);
    lesson.pu = &lessonRecord;
    lesson.SetBoardsize(13);
    lesson.Clear();
    lesson.ReceiveStep(Move(2, 13, 13));
    TMemoryStream one;
    int64_t at = 0;
    lesson.WriteFrameImageToStream(5, one, at);
    one.SetPosition(4);
    course.ReadFrameImageFromStream(one);
    EXPECT_EQ(course.BoardSize(), 13);
    EXPECT_EQ(course.RulesBoard().Board[12][12], 2);
    EXPECT_EQ(course.RulesBoard().Board[2][2], 0);
}
