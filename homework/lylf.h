#pragma once
// The student's practice frame: one board on which a list of Go problems is solved one after
// the other, with a problem counter, a message area, previous / next / redo / answer / study /
// back buttons, the answer choices, the right-or-wrong effect and, in homework use, per-problem
// result marks and a submit button. Six sources feed it (TLoadPuMode); the board is fitted to
// each problem's stones; the study board opens over it on the position reached.
//
// Every opener creates the frame once, sets OnSendOut and the practice switches of the
// context, calls SetClassTitle, prepare and then one loader. Lists handed to a loader stay the
// opener's; the frame lets go of them when it is left ("close", or "return" in source 4).

#include <QImage>
#include <QLabel>
#include <QString>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "common/BasicClass.h"
#include "common/zipPackage.h"
#include "go/board/boardTimer.h"
#include "homework/BaseDataStructure.h"
#include "homework/CommonUtils.h"
#include "homework/boardFit.h"
#include "platform/media/sound.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringList.h"

class QAbstractButton;
class QPropertyAnimation;

namespace go::work {
class TAliasQipu;
class TvgWQBoard;
} // namespace go::work

namespace homework {

class THomeworkContext;
class THoverPicture;
class THttpThread;
class TyanjiuFrame;

// Where the problems of a practice come from.
enum TLoadPuMode : uint8_t {
    lpFromNormalDat,      // a lesson's course data package
    lpFromSpecialDat,     // the chapter's exercise package under qmvr/
    lpFromStream,         // record streams handed over by the opener
    lpFromPlatformStr,    // record texts of a platform homework
    lpFromExerciseBranch, // record streams of one branch of a chapter's problems
    lpFromWorkSeries,     // record streams of an arranged issue with its problem list
};

// The record streams and the problem list an opener lends the frame.
using TPuStreamList = TObjectStringList<TMemoryStream>;
using THomeworkList = TObjectStringList<TSingleHomeWork>;

// The problem members a chapter's exercise package lists in its member "chapter" + ChapterId +
// ".txt", one name a line, blank lines skipped; false when the package has no such member.
bool ReadChapterProblemList(::tZipRecord& Package, const QString& ChapterId, QStringList& Names);

// A strip of frames side by side shown one frame at a time on a picture.
class TBitmapListAnimation {
public:
    TBitmapListAnimation();
    TBitmapListAnimation(const TBitmapListAnimation&) = delete;
    TBitmapListAnimation& operator=(const TBitmapListAnimation&) = delete;

    // The picture the frames are shown on.
    void SetTarget(TStretchedPicture* Target) { FTarget = Target; }

    // The strip and its frame count; an empty strip or a count below 1 shows nothing.
    void SetStrip(const QImage& Strip, int32_t Frames);
    void Start();
    void Stop();
    bool Running() const { return Timer.Enabled(); }
    int32_t Frame() const { return FFrame; }
    int32_t Frames() const { return FFrames; }

    go::TBoardTimer Timer{100};

private:
    void showFrame();

    TStretchedPicture* FTarget = nullptr;
    QImage FStrip;
    int32_t FFrames = 0;
    int32_t FFrame = 0;
};

// A text drawn turned by Angle degrees about its centre, in Colour.
class TTurnedText : public QWidget {
public:
    using QWidget::QWidget;
    void setText(const QString& Text);
    QString text() const { return FText; }
    void SetAngle(int32_t Angle);
    int32_t Angle() const { return FAngle; }
    void SetColour(const QColor& Colour);
    const QColor& Colour() const { return FColour; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FText;
    int32_t FAngle = 0;
    QColor FColour = QColor(0x80, 0x52, 0x0F);
};

class TlylFrame : public QWidget {
public:
    static constexpr int DesignWidth = 1100;
    static constexpr int DesignHeight = 817;
    // The two title colours a skin chooses from.
    static constexpr QRgb TitleColours[2] = {0xFF80520F, 0xFFFFF45E};

    TlylFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TlylFrame() override;

    TSendOut OnSendOut; // "close", "return" (source 4) and the submit line

    // ----- what the openers call
    // Resets the frame for a new problem set; makes the board, its indicators, the record and
    // the study frame the first time.
    void prepare();
    void SetClassTitle(const QString& title);
    void SetKechengNo(int32_t inNo);
    void LoadLocalExercise(const TSingleChapterItem& chapter);
    void LoadTeacherExercise(TPuStreamList* streamList, bool isDone, int32_t sequence);
    void LoadArrangedExercise(TPuStreamList* AStreamList, THomeworkList* AWorkList, bool AIsDone,
                              int32_t ASequence);
    void LoadPlatformHomework(TPlatHomework* pWork);
    void LoadExerciseBranch(TPuStreamList* streamList, int32_t startID);
    // The lesson's course data package: no part of the system supplies it, so this says so.
    void loadQipuFromdat();
    void BackPress();
    void resizeFrame();

    // ----- loading and moving between problems
    void PrepareSkin();
    void LoadClassSkin(const QString& n);
    void DoShowWorkHistoryTip();
    void SaveExerciseProgress();
    // Wraps currentCixu into the problems, rewrites the counter and loads the problem.
    void ShowCurrentExercise();
    void LoadPackageExercise(int32_t n);
    // A record stream when it holds bytes, else the record text Text.
    void LoadExerciseRecord(TMemoryStream* stream, const QString& Text);
    void LoadArrangedRecord(TMemoryStream* stream, const TSingleHomeWork* work);
    void FitBoardToStones();
    void LayoutPracticeFrame();
    // The number of problems of the current source.
    int32_t ProblemCount() const;
    // The preference key of the chapter's last problem reached.
    QString ProgressKey() const;

    // ----- answering, judging and the effect
    // The message area: the text at the base size, smaller when it needs more than 3 lines.
    void ShowContent(const QString& Text);
    // The work board's words.
    void JudgeBoardMessage(QString& Msg);
    // The choices of a choice text: the count, that many texts, the right number, joined by
    // "`". A count that is no number shows nothing.
    void ShowChoices(const QString& Text);
    // A click on choice i (1 to 4): the first of a problem is judged.
    void ChooseAnswer(int32_t i);
    // The right or wrong mark over choice i.
    void MarkChoice(int32_t i);
    void ResetChoices();
    // Places the choice panel for the size of the board area.
    void LayoutChoices();
    // Runs choice i's animation (1 to 4) forwards or backwards.
    void PlayChoiceAnimation(int32_t i, bool Forward);
    void ShowAnswerEffect(bool right);
    void HideAnswerEffect();
    void PlayAnswerSound(bool right);
    // Stops both sound players.
    void CloseSoundPlayers();
    void ShowResultMark();
    // The study frame's words: "close" hides it.
    void OnStudyFrameMessage(QString& Msg);
    // The answer check's reply: the request number, a blank and the page.
    void OnAnswerCheckReply(QString& Msg);

    // ----- the score
    // The submit line of the current source; empty for sources that send none.
    QString SubmitLine() const;
    // Per problem "1~" or "0~" followed by its moves, joined by "|".
    QString AnswerDetail() const;

    // ----- buttons
    void Image2MouseUp(); // previous
    void Image3MouseUp(); // next
    void Image4Click();   // redo
    void Image5Click();   // answer
    void Image6Click();   // back
    void Image7Click();   // study
    void Image12Click();  // submit
    void img_completeClick();
    // The solution panel and its back, forward and close buttons.
    void ShowHandBoard();
    void buildHandBoard();
    // Sizes the panel and its buttons to the redo and answer buttons; the panel stays where it
    // stands.
    void placeHandBoard();
    // The close button to the panel's corner, shown with it.
    void followHandBoard();
    void img_handBackClick();
    void img_handForwardClick();
    void img_handCloseClick();
    void Timer1Timer(); // the solution replay steps
    void Timer3Timer(); // the navigation lock ends
    void Timer4Timer(); // the effect's next frame

    // ----- state
    THomeworkContext& FContext;
    TLoadPuMode FLoadMode = lpFromSpecialDat;
    int32_t currentCixu = 1;
    TStringList qipuList;
    TPuStreamList* FPuStreamList = nullptr;    // borrowed
    THomeworkList* FHomeworkManager = nullptr; // borrowed
    TPlatHomework* FPlatHomework = nullptr;    // borrowed
    int32_t FStartID = 0;
    int32_t FKechengNo = 0;
    std::unique_ptr<forzuoye::tZipRecord> FSGFManager;
    TMemoryStream filestream;
    TMemoryStream filestream1;
    TMemoryStream filestream2;
    std::unique_ptr<go::work::TAliasQipu> selfPu;
    go::work::TvgWQBoard* xBoard = nullptr;
    QAbstractButton* Indicator = nullptr;
    QAbstractButton* ActiveIndicator = nullptr;
    QAbstractButton* ActiveIndicator1 = nullptr;
    int32_t mostLeft = 0;
    int32_t mostTop = 0;
    int32_t mostRight = 20;
    int32_t mostBottom = 20;
    float FBoardOrginalX = 0;
    float FBoardOrginalY = 0;
    boardFit::TBoardFit FLastFit;
    QVector<int32_t> FAnswerArray;
    QStringList FAnswerStepArray;
    bool FWorkHasSubmited = false;
    bool FIsCustomedExercise = false;
    bool FIsFirstStep = false;
    uint8_t FCurrentColorForCustomed = 1;
    bool FIsPlayingSound = false;
    TyanjiuFrame* yanjiuFrame = nullptr;
    float FContentOrgFontSize = 20;
    QString FCurrentContent; // the message shown, shown again at a new size
    int32_t FAnimationCount = 0;

    // The answering state.
    QString FChooseRightPos = QStringLiteral("0");
    bool FHasChooseAnswer = false;
    bool FIsWatchAnswer = false;
    // The answer was shown on this problem: until it is loaded again nothing judges it.
    bool FAnswerShown = false;
    bool FNowCorrect = false;
    int32_t FNowPng = 0;
    int32_t FCurPngTurn = 0;
    int32_t donghuaCount = 3;
    int32_t LastStepCount = 0;
    bool NowMovieLoaded1 = false;
    bool NowMovieLoaded2 = false;
    THttpThread* FCheckAnswerThread = nullptr; // the check running; the runner frees it
    TSoundId AVPlayer1 = 0;                    // the answer sound
    TSoundId AVPlayer2 = 0;                    // the second player

    go::TBoardTimer Timer1{1000}; // solution replay
    go::TBoardTimer Timer2{1000}; // effect countdown
    go::TBoardTimer Timer3{300};  // navigation lock
    go::TBoardTimer Timer4{300};  // effect frames

    // ----- controls
    QImage blackimg;
    QImage whiteimg;
    TStretchedPicture* Image1; // background
    QWidget* Layout1;          // everything but the overlays
    QWidget* Layout2;          // the board area
    QWidget* Rectangle1;       // fills the board area and clips the board
    TTurnedText* Text1;        // title
    QLabel* Text2;             // message
    QLabel* Text3;             // counter
    THoverPicture* Image2;     // previous
    THoverPicture* Image3;     // next
    THoverPicture* Image4;     // redo
    THoverPicture* Image5;     // answer
    THoverPicture* Image6;     // back
    THoverPicture* Image7;     // study
    THoverPicture* Image12;    // submit
    THoverPicture* img_complete;
    TStretchedPicture* img_homeworkResult;
    TStretchedPicture* img_role; // the character animation
    TBitmapListAnimation BitmapListAnimation1;
    TBitmapListAnimation BitmapListAnimation2;
    QWidget* lyt_answerDashboard;
    TStretchedPicture* img_choiceBackBig;
    TStretchedPicture* img_choiceBackSmall;
    QWidget* lyt_answer1;
    QWidget* lyt_answer2;
    QWidget* lyt_answer3;
    QWidget* lyt_answer4;
    THoverPicture* img_answer1;
    THoverPicture* img_answer2;
    THoverPicture* img_answer3;
    THoverPicture* img_answer4;
    QLabel* txt_answer1;
    QLabel* txt_answer2;
    QLabel* txt_answer3;
    QLabel* txt_answer4;
    TStretchedPicture* lyt_chooseResult;
    QWidget* lyt_answerEffect;  // the effect area
    TStretchedPicture* Image10; // the effect picture
    // The solution panel, on its plate (made after filters that watch other parts may run).
    TStretchedPicture* lyt_handBoard = nullptr;
    THoverPicture* img_handBack = nullptr;
    THoverPicture* img_handForward = nullptr;
    // The panel's close button stands over its top right corner, out of the panel: it is the
    // frame's own child and follows the panel.
    THoverPicture* img_handClose = nullptr;
    QPropertyAnimation* HandBoardSlide; // the panel's slide in
    // Each choice picture grows when chosen and shrinks back on the next problem.
    QPropertyAnimation* ChoiceAnimations[4] = {};
    QWidget* yanjiuLayout;    // holds the study frame
    QWidget* lyt_showMessage; // holds the prompt overlay

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Puts the problem of number n (1-based, within the source) on the board.
    void loadProblem(int32_t n);
    // Makes n the problem on the board.
    void goToProblem(int32_t n);
    void writeCounter();
    // The loaders' common start: the source, its problem arrays and the skin.
    void startSource(TLoadPuMode Mode);
    // A 1-based number within the source's problems, else 1.
    int32_t checkedSequence(int32_t Sequence) const;
    // Reads a problem into the record, after reading it into a scratch record first, so that
    // a problem that does not read changes nothing; false then, with the message shown.
    bool readProblem(TMemoryStream* Stream, const QString& Text, int32_t BoardSize);
    // LoadExerciseRecord's steps from the fitting on.
    void showLoadedProblem();
    void runAnimations();
    void stopAnimations();
    // The practice button pictures, when the list holds them.
    void skinButtons();
    void placeBoard();
    void sendOut(const QString& Word);
    // Previous (-1) and next (1): the shared steps of the two buttons.
    void stepProblem(int32_t Delta);

    int32_t FSgfBoardSize = 0; // the board size an SGF member's header gave
    bool FLayingOut = false;
};

} // namespace homework
