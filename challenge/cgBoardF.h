#pragma once
// The level problem board: the screen on which the six life-and-death problems of one small
// level are solved. It fetches each problem from the web service, shows it on the homework
// board cropped to its stones, judges every move the board reports, plays a short right or
// wrong animation with a sound, goes on to the next problem, and after the sixth tells its
// host "ok"; the close button tells it "close". Everything runs on the UI thread: the problem
// page is read there, and the animations are timers. The frame reports to the user through
// its notice bar, never through message boxes.

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "challenge/challengePictures.h"
#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "go/record/aliasQipu.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"

class QAbstractButton;

namespace challenge {

// Where a problem's board goes in its square area: the window of lines shown and the
// board's rectangle in the area (the area clips what lies outside it).
struct TProblemCrop {
    int32_t mostLeft = 0, mostTop = 0, mostRight = 20, mostBottom = 20; // the window
    int32_t n = 20;                                                     // its larger span
    QRectF Board;                                                       // in the area
};

// The crop of a board of Size lines whose stones reach from Left to Right across and Top to
// Bottom down (the record's extent, -1 without stones), in an area whose smaller side is V.
// Below 14 lines, and on a board without stones, the board fills V x V at the corner; else
// the extent is widened by three lines within the board, the board drawn V / n x 18 wide
// with the window at the corner, and moved right (down) so that its right (bottom) edge meets
// the area's when it would fall short of it.
TProblemCrop CropProblemBoard(int32_t Size, int32_t Left, int32_t Top, int32_t Right,
                              int32_t Bottom, double V);

class TcgBoardFrame : public QWidget {
public:
    using THttpGet = std::function<THttpReply(const QString& Url)>;
    // A whole number from 0 to Bound - 1.
    using TRandom = std::function<int(int Bound)>;

    static constexpr int DesignWidth = 1090;
    static constexpr int DesignHeight = 720;

    // Settings give the web service host when the host names none; Get answers the problem
    // page (none: HttpGet with a 5000 ms connect time-out), Random every random choice (none:
    // the system's generator).
    TcgBoardFrame(QWidget* Parent, const TPlatformSettings& Settings, THttpGet Get = {},
                  TRandom Random = {});
    ~TcgBoardFrame() override;

    // ----- the host's operations, in the order a small level is opened
    // Resets the frame for a new small level: empties the problem cache, makes the board, the
    // record and the markers the first time, lays the frame out.
    void Init();
    void SetServername(const QString& Value) { ServerName = Value; }
    void setUserid(const QString& Value) { userid = Value; }
    void SetCgInfo(int32_t daguan, int32_t xiaoguan, int32_t timuid);
    void SetXitiTitle(const QString& Text);
    // Shows "开始获取棋谱,请稍侯..." and fetches the current problem a second later.
    void StartGetQipu();
    // Places every control at its design rectangle scaled to the present size.
    void ResizeAll();

    // ----- inner operations
    // Shows problem i (1 to 6): from the cache, else from the problem page.
    void FetchProblem(int32_t i);
    // The board's words.
    void JudgeAnswer(QString& Word);
    void PlayRightAnimation();
    void PlayWrongAnimation();
    void ShowNotice(const QString& Text, bool AutoHide);
    void Image11Click();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    // Switches the five timers to their hand-driven clocks (tests).
    void SetManualTimers();
    // The problem page's address for problem i of the level, with RandomValue as "rr".
    QString ProblemUrl(int32_t i, int RandomValue) const;

    // The words to the host: "ok" (the six problems solved) and "close".
    TSendOut FOnsendout;

    // ----- state
    int32_t presentDaguan = 0;
    int32_t presentXiaoguan = 0;
    int32_t curTimuid = 1;           // 1 to 6; 7 once the sixth is solved
    std::array<QString, 7> qipuList; // the replies of problems 1 to 6 (entry 0 unused)
    QString userid;                  // the account name
    QString ServerName;              // the web service host; empty: the setting's
    QString filepath;                // the program folder, ending in "/"
    std::unique_ptr<go::TAliasQipu> selfPu;
    go::forzuoye::TvgWQBoard* xBoard = nullptr;
    QAbstractButton* Indicator = nullptr;
    QAbstractButton* ActiveIndicator = nullptr;
    int32_t mostLeft = 0, mostTop = 0, mostRight = 20, mostBottom = 20; // the window shown
    int32_t ShownSize = 0;      // lines of the problem shown; 0 before the first
    bool NowLoadingQipu = true; // the board's words are not judged
    bool NowAnswerCorrect = false;
    bool NowCorrect = true; // the animation playing is the right-answer one
    int32_t NowPng = 1;     // which of three animations
    int32_t CurPngTurn = 1; // its frame, 1 to 3
    QString ShownPicture;   // the animation picture file shown; empty for none

    // ----- controls
    QWidget* mainLayout = nullptr;
    TChallengePicture* Image1 = nullptr; // the background
    QLabel* titleText = nullptr;
    QLabel* tishiText = nullptr;
    QLabel* cixuText = nullptr;
    QWidget* Layout1 = nullptr;    // the board area; clips the board
    QWidget* Rectangle1 = nullptr; // the board's parent, filling the area
    QWidget* Layout14 = nullptr;
    TChallengePicture* Image11 = nullptr; // the close button
    QWidget* Layout2 = nullptr;
    QWidget* Layout3 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "不播放动画"
    QCheckBox* CheckBox2 = nullptr; // "快速动画"
    QWidget* donghuaLayout = nullptr;
    TChallengePicture* donghuaImage = nullptr;
    TChallengePicture* ssLayout = nullptr; // the notice bar
    QLabel* ssText = nullptr;
    QImage blackimg, whiteimg; // the stone pictures (none: the board's shaded stones)
    go::TBoardTimer Timer1{1000};
    go::TBoardTimer Timer2{2000};
    go::TBoardTimer Timer3{2000};
    go::TBoardTimer Timer4{300};
    go::TBoardTimer Timer5{3000};

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Sizes and places the board for the problem shown.
    void PlaceBoard();
    // Shows frame CurPngTurn of the animation playing, when its file exists.
    void ShowAnimationFrame(bool SizePicture);
    void PlayAnimation(bool Right);
    void SendOut(const QString& Word);

    TPlatformSettings FSettings;
    THttpGet FGet;
    TRandom FRandom;
    bool FBoardAligned = true; // the board fills Rectangle1 (until a problem is placed)
};

} // namespace challenge
