#pragma once
// The problem board frame of the teacher side: one problem of an issue on a board at the
// left, a dashboard at the right with the mode box "当前模式:" and buttons to step, play and
// place stones. "正解模式" shows the correct answer on an answer board laid over the board,
// "学生模式" replays a student's moves on the problem, "研究模式" opens a free study board.

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <memory>

#include "go/board/boardTimer.h"
#include "homework/problemBoardPane.h"
#include "homework/teacherViews.h"

class TMemoryStream;

namespace go::viewer {
class TvgWQBoard;
}

namespace homework {

class THoverPicture;
class TRigthModeBoardFrame;
class TStudyChessBoard;

// The frame's own board, whose area the two overlay boards cover.
class TProblemMainPane : public TProblemBoardPane {
public:
    explicit TProblemMainPane(QWidget* Parent);
    go::viewer::TvgWQBoard* Board() const;

protected:
    void resizeEvent(QResizeEvent* Event) override;
};

class TChessBoardFrame : public QWidget, public THomeworkBoardView {
public:
    static constexpr int DesignWidth = 699;
    static constexpr int DesignHeight = 463;

    // A hidden frame inside AParent.
    explicit TChessBoardFrame(QWidget* AParent);
    ~TChessBoardFrame() override;

    TChessBoardLoadMode ChessBoardLoadMode = TChessBoardLoadMode::cblmNone;
    void SetChessBoardLoadMode(TChessBoardLoadMode Mode) override { ChessBoardLoadMode = Mode; }

    // A record; StepStr the student's moves, empty when none. Nothing for an empty stream.
    void LoadDataToFrame(TMemoryStream& AStream, const QString& StepStr) override;
    // A platform problem; nothing for an empty question.
    void LoadDataToFrame(const QString& AQuestion, const QString& AAnswer);
    void LoadPlatformProblem(const QString& AQuestion, const QString& AAnswer) override
    {
        LoadDataToFrame(AQuestion, AAnswer);
    }
    // Refills the mode box for the load mode and selects its default mode.
    void DoSwitchLogic();
    void OpenStudyMode();
    void CloseStudyMode();

    // The dashboard.
    void ModeChanged();
    void img_playClick();
    void img_pauseClick();
    void img_backStepClick();
    void img_forwardStepClick();
    void img_blackClick();
    void img_whiteClick();
    void img_alternateClick();
    void img_returnClick();
    void tmr_playTimer();
    // Playback stops (a press on the mode box).
    void StopPlay();

    QString CurrentMode() const { return cbb_mode->currentText(); }
    bool Playing() const { return tmr_play.Enabled(); }
    const QString& AnswerMoves() const { return FStepStr; }

    TProblemMainPane* lyt_board;      // the square board area
    TRigthModeBoardFrame* AnswerBoard; // laid over the board
    TStudyChessBoard* StudyBoard;      // laid over the board
    QWidget* lyt_dashboard;
    QLabel* lbl_mode; // "当前模式:"
    QComboBox* cbb_mode;
    THoverPicture* img_backStep;
    THoverPicture* img_forwardStep;
    THoverPicture* img_play;
    THoverPicture* img_pause;
    THoverPicture* img_return;
    THoverPicture* img_black;
    THoverPicture* img_white;
    THoverPicture* img_alternate;
    QWidget* rect_chosen; // the red frame of the placing colour
    go::TBoardTimer tmr_play{1000};

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The frame's own board shows the kept record with the student's moves, at the end of
    // them when AtEnd, else at the first position.
    void ShowStudentMoves(bool AtEnd);
    void SquareBoardArea();
    void LayoutDashboard();
    void ShowPlayButtons(bool Show);
    void ShowPlacingButtons(bool Show);
    void ChoosePlacing(THoverPicture* Button);
    bool IsPlatformProblem() const
    {
        return ChessBoardLoadMode == TChessBoardLoadMode::cblmFromPlatformHomework;
    }

    std::unique_ptr<TMemoryStream> FStream;
    QString FQuestion;
    QString FAnswer;
    QString FStepStr;
};

} // namespace homework
