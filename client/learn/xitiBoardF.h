#pragma once
// TxitiBoardFrame: one exercise set of the school on a problem board cropped to where its
// stones stand. Each problem is fetched once per start and kept; every move is judged, a
// right or wrong end answered with a sound and a short picture animation, after which the
// next problem (or the same one again) loads by itself. The solution can be played out, and
// the position copied onto a research board to try moves freely. Every page is a GET on the
// UI thread; the timers are board timers a test drives.

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "client/history/historyShared.h"
#include "client/learn/zuoyeF.h"
#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "go/record/aliasQipu_fordead.h"

class QAbstractButton;

namespace learn {

// A whole number From to To; the frames draw their random numbers from one of these.
using TRandomSource = std::function<int32_t(int32_t From, int32_t To)>;
TRandomSource DefaultRandom();

class TxitiBoardFrame : public QWidget {
public:
    TxitiBoardFrame(QWidget* Parent, const TPlatformSettings& Settings,
                    history::THistoryNet Net = {});
    ~TxitiBoardFrame() override;

    void Init();
    void SetSetup(bool inBool1, bool inBool2, bool inBool3, uint8_t inType);
    void SetServerName(const QString& instr) { ServerName = instr; }
    void setUserid(const QString& instr) { userid = instr; }
    void SetXitiTitle(const QString& instr);
    void StartGetXitiList(int32_t inId);
    void ResizeAll();
    TSendOut OnSendOut; // "close"

    void GetXitiList();
    void LoadXitiQipu(int32_t N);
    void JudgeXitiAnswer(QString& W);
    void ShowRightEffect();
    void ShowWrongEffect();
    // The tip in front of everything; with Auto, Timer2 hides it.
    void ShowTishi(const QString& Text, bool Auto);
    bool TipShown() const;

    // ----- the controls
    void PreviousClick();
    void NextClick();
    void BackTenClick();
    void ForwardTenClick();
    void JumpClick();
    void RestartClick();
    void AnswerClick();
    void ResearchClick();
    void CloseClick();
    void AutoClick();
    // ----- the research board
    void ReloadResearch(bool ApplyRule); // "重新研究" (true), the button bar (false)
    void ExitResearch();                 // "退出研究"
    void ApplyFirstColour();
    void ResearchStep(int32_t Code); // -2, -3, -7, -6, -4 or -5

    // ----- state
    QString userid;
    QString ServerName;
    bool IsyxOn = false, IsBoardHasCor = false, IsLitiQizi = false;
    uint8_t QipanType = 0;
    int32_t NowXitiId = -1;
    QStringList xitiList;
    // The reply of each problem already fetched, by position in the set: one entry a problem.
    QStringList qipuList;
    int32_t NowQipuid = -1;
    int32_t mostLeft = -1, mostTop = -1, mostRight = -1, mostBottom = -1;
    bool NowLoadingQipu = true;
    bool NowAutoNext = true;
    bool NeedReloadQipu = false;
    int32_t LastStepCount = 0;
    int32_t NowPng = 1, CurPngTurn = 1;
    bool NowCorrect = true;
    bool NowRsFirst = true;
    int32_t CurrentColor = 1;
    QString filepath;
    TRandomSource Random;

    // Timer1 starts the set (500 ms), Timer2 hides the tip (2000 ms), Timer3 loads a problem
    // (500 ms), Timer4 plays the solution (800 ms), Timer5 turns the animation's pictures and
    // Timer6 ends it. All but Timer4 and Timer5 stop at their first tick.
    go::TBoardTimer Timer1{500};
    go::TBoardTimer Timer2{2000};
    go::TBoardTimer Timer3{500};
    go::TBoardTimer Timer4{800};
    go::TBoardTimer Timer5{300};
    go::TBoardTimer Timer6{3000};

    // ----- controls
    QWidget* mainLayer;
    QWidget* boardArea;
    QLabel* titleText;
    QLabel* tishiText; // the hint
    QLabel* counterText;
    QLineEdit* numberField;
    TZuoyePicture* jumpPicture;
    TZuoyePicture* autoPicture;
    TZuoyePicture* morePicture;
    QWidget* controlPanel;
    std::array<TZuoyePicture*, 8> panelPictures{}; // previous ... close
    TZuoyePicture* hidePicture;
    QCheckBox* noAnimationBox;   // "不播放动画"
    QCheckBox* fastAnimationBox; // "快速动画"
    QWidget* animationLayer;
    QLabel* animationImage;
    QWidget* tipLayer;
    QLabel* tipText;
    go::forzuoye::TvgWQBoard* xBoard = nullptr;
    std::unique_ptr<go::fordead::TAliasQipu> selfPu;
    QAbstractButton* xIndicator = nullptr;
    QAbstractButton* xActiveIndicator = nullptr;
    QImage whiteimg, blackimg;
    QWidget* rsLayer;
    QWidget* rsArea;
    QWidget* rsBar;
    QComboBox* rsColour;   // "黑先", "白先"
    QCheckBox* rsCountBox; // "显示手数"
    std::array<TZuoyePicture*, 6> rsStepPictures{};
    go::forzuoye::TvgWQBoard* rsBoard = nullptr;
    std::unique_ptr<go::fordead::TAliasQipu> rsPu;

    const history::THistoryPages& Pages() const { return FPages; }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The auto picture for NowAutoNext: on or off, or its caption without the pictures.
    void showAutoState();
    void buildControls();
    void buildResearch();
    void fitBoard();
    void fitResearchBoard();
    void startAnimation(bool Right);
    void showAnimationPicture();
    void endAnimation();
    void goOnAfterRight();
    void playSound(const QString& Path);
    void hideTishi();
    std::optional<QString> get(const QString& Page, const history::THistoryQuery& Query);

    history::THistoryPages FPages;
};

} // namespace learn
