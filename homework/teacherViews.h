#pragma once
// The views the arranging frame opens over its status area: the students' status of a
// submitted issue and the board one problem is shown on. The arranging frame reaches them
// through these interfaces; the program binds the real frames, tests bind recording ones.

#include <QString>
#include <cstdint>
#include <functional>

class TMemoryStream;

namespace homework {

class THistoryWorkSeries;
struct TPreviewAnswers;

// Where the problem shown on the board came from, and so which modes the board offers.
enum class TChessBoardLoadMode { cblmNone, cblmFromHomeWorkStatus, cblmFromPlatformHomework };

// The board a problem opens on.
class THomeworkBoardView {
public:
    virtual ~THomeworkBoardView() = default;
    // Set by the caller before it loads.
    virtual void SetChessBoardLoadMode(TChessBoardLoadMode Mode) { (void)Mode; }
    // A record with the student's moves to play out (none: the record as it is).
    virtual void LoadDataToFrame(TMemoryStream& Stream, const QString& StepStr) = 0;
    // A platform problem: its question (a record text) and its answer.
    virtual void LoadPlatformProblem(const QString& AQuestion, const QString& AAnswer)
    {
        (void)AQuestion;
        (void)AAnswer;
    }
    // The board was left with its return button: the host shows what lay under it again.
    std::function<void()> OnClose;
};

// The students' status of a submitted issue.
class THomeworkStatusView {
public:
    virtual ~THomeworkStatusView() = default;
    virtual void LoadDataToFrame(const THistoryWorkSeries& workSeries) = 0;
    // Shows problem Index of the issue, whose record is Stream, on the board.
    virtual void LoadDataToChessBoard(int32_t Index, TMemoryStream& Stream) = 0;
    // The status view asks for the problems.
    std::function<void()> OnCallPreview;
    // A student was chosen: the problems with that student's answers.
    std::function<void(const TPreviewAnswers* Answers)> OnSelectStudent;
    // Back to the list of submitted issues.
    std::function<void()> OnReturn;
    // The one board of the arranging frame, made on first use.
    std::function<THomeworkBoardView*()> BoardFrame;
};

} // namespace homework
