#pragma once
// TzuoyeFrame: the main client's homework page. Its first tab lists a student's issues with
// their stars, or a teacher's issues, the students of one issue and the school's completion
// overview; its second tab holds the open issue's problems on a problem board that judges each
// answer at once, and sends the issue's score. The third tab, the school homework, opens 300 ms
// after the user is set (zuoyeFSchool.cpp). Every page is a GET on the UI thread; the timers
// are board timers a test drives.

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/history/historyShared.h"
#include "client/learn/zuoyeReplies.h"
#include "client/pages/pageFrames.h"
#include "common/BasicClass.h"
#include "common/myUtils_2.h"
#include "go/board/boardTimer.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "go/record/aliasQipu_fordead.h"

class QAbstractButton;

namespace learn {

// A picture of the homework tab that acts on a release: the picture file when it exists,
// else its caption; a disabled one takes no release.
class TZuoyePicture : public QLabel {
public:
    TZuoyePicture(const QString& Caption, QWidget* Parent);
    // Shows the picture at Path when the file exists, whole and at its own proportions in the
    // control's room; otherwise the control shows its caption (empty for a picture without
    // one). Answers whether it did.
    bool LoadPicture(const QString& Path);
    const QString& Shown() const { return FShown; }
    std::function<void()> OnClick; // a left release over the picture

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FCaption;
    QString FShown;
};

// The column of the personal list at X for a list of Width (shares of 21: 2, 5, 3, 3, 3, 2.5,
// 2.5, each span taking both its ends), or -1 outside.
int32_t HomeworkColumnAt(float X, float Width);

class TzuoyeFrame : public QWidget, public pages::THomeworkPage {
public:
    TzuoyeFrame(QWidget* Parent, const TPlatformSettings& Settings, history::THistoryNet Net = {});
    ~TzuoyeFrame() override;

    // ----- the page as the main window sees it
    QWidget* Widget() override { return this; }
    void SetOnSendOut(TSendOut Handler) override { FOnSendOut = std::move(Handler); }
    void Init() override;
    void SetServerName(const QString& instr) override;
    void SetMyUserInfo(const QString& inUser, const QString& inSchool, int32_t inRoleId) override;

    // ----- the personal lists
    // Reads the list of kind 1 (issues), 2 (students of CurQishu) or 3 (overview) of User.
    void GetHomeworkList(const QString& User, int32_t Kind);
    void AddAllUserToListView();
    void DrawMethodOfItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void MoveOnItem_zuoye(float X);
    void clickItem_zuoye(TListObject* Sender);
    // "zuoyeid ID", "xueshengtimu ID" or "qishu ID".
    void TreatListCommand(const QString& Command);
    void ListButtonClick();     // "作业列表"
    void OverviewButtonClick(); // "学生完成情况表"

    // ----- the open issue
    void GetAllTimu(const QString& User, const QString& Id);
    void TreateQipu(const QString& Text);
    void CreateZuoyeBoard();
    void SetAnswerButtons(bool Enabled);
    // Puts problem Number (1-based) on the board.
    void LoadProblem(int32_t Number);
    void StatusLineClick(int32_t Number); // status line 1 to 6
    void PreviousClick();
    void NextClick();
    void RedoClick();
    void AnswerClick();
    void StepBackClick();
    void StepForwardClick();
    void UploadHomeworkScore(); // the submit picture
    // The board's words.
    void JudgeHomeworkAnswer(QString& Msg);
    void ShowTishi(const QString& Text);
    // Problems 1 to question_num with status 1.
    int32_t RightCount() const;

    // ----- the school homework (the third tab)
    void OpenSchoolZuoye();
    void GetSchoolHomeworkList(const QString& User);
    void AddAllUserToListView_school();
    void DrawMethodOfItem_school(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void MoveOnItem_schoolzuoye(float X);
    void clickItem_schoolzuoye(TListObject* Sender);
    // "zuoyeid ID".
    void TreatSchoolListCommand(const QString& Command);
    void GetSchoolZuoyeTimu(const QString& User, const QString& Id);
    void StartSchoolZuoye(const QString& Text);
    // Puts problem N (1-based) of the issue on the school board.
    void LoadSchoolTimu(int32_t N);
    void SchoolRedoClick();
    void SchoolSubmitClick();
    void SubmitSchoolPart();
    void UploadCuoti();
    void SchoolContinueClick();
    void GetCuotiHistory(); // the wrong-answer picture
    void ShowCuoti(int32_t K);
    void CuotiPreviousClick();
    void CuotiNextClick();
    void CuotiStepBackClick();
    void CuotiStepForwardClick();
    void BackToSolvingClick();
    void SchoolSwitchClick(); // the three "作业列表/棋盘切换" buttons
    void CreateSchoolZuoyeBoard();
    void ShowSchoolBoardComment(QString& Msg);
    // The caption "第n题/共T题".
    void SetSchoolCaption(int32_t N);

    std::vector<std::unique_ptr<TzuoyeList>> SchoolZuoyeList;
    int32_t CurColumnSelect_Schoolzuoye = -1;
    int32_t CurSchoolZuoyeid = 0;
    QStringList schoolxiti; // record ids; problem n is entry n - 1
    int32_t NowSchoolXitiId = 0;
    int32_t StartTimuId = 0;
    int32_t CorrectNum = 0;
    QStringList DaanList;
    QStringList wrongList;
    QStringList dacuoList;
    QStringList dacuoHistory;
    int32_t CurCuotiCixu = 1;
    int32_t yCurrentColor = 1;
    // A part of an issue the server has not taken yet: kept until its upload and every one of
    // its wrong answers went through, sent again at the continue picture and the next part's
    // end.
    struct TSchoolPart {
        int32_t ZuoyeId = 0;
        int32_t Score = 0;
        QString Answers;      // the part's answer entries joined
        QStringList Wrong;    // wrong answers still to store: number, "`", line, "`"
        QStringList WrongIds; // the record id of each of Wrong
        bool Sent = false;    // the part's upload went through
    };
    std::vector<TSchoolPart> UnsentParts;
    // The pause between two wrong-answer uploads (ms); tests record it instead.
    std::function<void(int32_t)> Pause;

    QWidget* schoolListLayer;
    QWidget* schoolBoardLayer;
    history::TListPanel* SchoolListPanel;
    TSelfListView* ListView_schoolZuoye = nullptr;
    QLabel* schoolTitle;   // the open issue's name
    QLabel* schoolCaption; // "第n题/共T题"
    QWidget* schoolBoardArea;
    QWidget* solvingPanel;
    QWidget* reviewPanel;
    QTextEdit* schoolMemo;
    QLabel* schoolNotice;
    QLabel* reviewText; // "正在重现本期作业答错的题目"
    TZuoyePicture* schoolRedoPicture;
    TZuoyePicture* schoolSubmitPicture;
    TZuoyePicture* continuePicture;
    TZuoyePicture* cuotiPicture; // the wrong-answer book
    TZuoyePicture* cuotiPreviousPicture;
    TZuoyePicture* cuotiNextPicture;
    TZuoyePicture* cuotiStepBackPicture;
    TZuoyePicture* cuotiStepForwardPicture;
    TZuoyePicture* backToSolvingPicture;
    std::array<QPushButton*, 3> switchButtons{};
    go::forzuoye::TvgWQBoard* yBoard = nullptr;
    std::unique_ptr<go::fordead::TAliasQipu> yPu;
    QAbstractButton* yIndicator = nullptr;
    QAbstractButton* yActiveIndicator = nullptr;

    // ----- state
    QString selfUserid;
    QString selfSchoolid;
    int32_t selfUserRoleid = 0;
    QString CurUserId;
    QString ServerName;
    QString filepath;
    std::vector<std::unique_ptr<TzuoyeList>> zuoyeList;
    std::vector<std::unique_ptr<TzuoyeList>> studentList;
    std::vector<std::unique_ptr<TzuoyeList>> paihangList;
    int32_t Curmethod = 1;
    QString CurQishu;
    QStringList Heads; // the seven column heads
    int32_t CurColumnSelect_zuoye = -1;
    int32_t Curzuoyeid = 0;
    // The problems of the open issue, 0-based here: problem k is entry k - 1.
    QStringList question;
    QStringList answer;
    std::vector<int32_t> correct;
    int32_t question_num = 0;
    int32_t CurQuestion = 1;
    int32_t CurrentColor = 1;
    int32_t currentstep = 0;
    int32_t totalStep = 0;
    // The answer is on the board (SetAnswerButtons(true) until a problem loads again): the
    // judge then shows texts but records nothing, so watching the solution scores nothing.
    bool ShowingAnswer = false;

    // ----- timers: Timer1 hides the tip (2000 ms), Timer2 reads the issue list (300 ms),
    // Timer3 plays the answer (1000 ms), Timer4 opens the school tab (300 ms). Timer1, Timer2
    // and Timer4 stop at their first tick.
    go::TBoardTimer Timer1{2000};
    go::TBoardTimer Timer2{300};
    go::TBoardTimer Timer3{1000};
    go::TBoardTimer Timer4{300};

    // ----- controls
    QTabWidget* TabControl1;
    QWidget* TabItem1; // " 平台作业 "
    QWidget* TabItem2; // " 当前作业 "
    QWidget* TabItem3; // " 学校作业 "
    QWidget* Panel1;   // the personal list's panel
    history::TListPanel* ListPanel;
    TSelfListView* ListView_zuoye = nullptr;
    QPushButton* listButton;     // "作业列表"
    QPushButton* overviewButton; // "学生完成情况表"
    QLabel* rewardNote;          // "每正确完成一期作业可获得5勇气豆 "
    QLabel* legendText;          // the stars' legend
    QLabel* loadingTip;          // "正在获取数据,请稍侯..."
    QLabel* titleText;           // the issue's title ("作业名称" until one opens)
    QLabel* problemText;         // "第k题"
    std::array<QLabel*, 6> statusLines{};
    QLabel* markerText; // ">>"
    QTextEdit* Memo1;
    TZuoyePicture* previousPicture;
    TZuoyePicture* nextPicture;
    TZuoyePicture* redoPicture;
    TZuoyePicture* answerPicture;
    TZuoyePicture* stepBackPicture;
    TZuoyePicture* stepForwardPicture;
    TZuoyePicture* submitPicture;
    QWidget* boardArea;
    go::forzuoye::TvgWQBoard* xBoard = nullptr;
    std::unique_ptr<go::fordead::TAliasQipu> selfPu;
    QAbstractButton* Indicator = nullptr;
    QAbstractButton* ActiveIndicator = nullptr;
    QImage whiteimg, blackimg; // the stone pictures
    QWidget* tishiLayer;       // the tip layer in front of everything
    QLabel* tishiText;
    QWidget* content; // what stops taking input while the tip shows

    const history::THistoryPages& Pages() const { return FPages; }
    history::THistoryPages& Pages() { return FPages; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Board ready for the user's moves: local play counted from 1, its moves to OnMove, the
    // hover and last-move markers, a record of its own sized to it, move numbers written and
    // clicks taken; black to play.
    static void PrepareMoveBoard(go::forzuoye::TvgWQBoard& Board, TSendOut OnMove,
                                 QAbstractButton*& Hover, QAbstractButton*& LastMove,
                                 std::unique_ptr<go::fordead::TAliasQipu>& Record, int32_t& Colour);
    void buildControls();
    void buildListTab();
    void buildIssueTab();
    void buildSchoolTab();
    void showSchoolLayer(bool List);
    void showSchoolPanel(bool Solving);
    void placeCuotiPicture(bool Alone);
    void fitSchoolBoard();
    // Clears the school board and loads record RecordId's stream from the library; false
    // (with "你的网络连接中断！") when it cannot be fetched or does not read.
    bool loadSchoolRecord(const QString& RecordId);
    // Sends the parts not yet taken; shows the upload failure once when one stays.
    void sendUnsentParts();
    QString libraryUrl(const QString& Page, const history::THistoryQuery& Query) const;
    std::optional<QString> getLibrary(const QString& Page, const history::THistoryQuery& Query);
    void paintHead(QPainter& Canvas, const QRectF& DST);
    void setHeads(const QStringList& Middle);
    void showLoading(bool Visible);
    void fitBoard();
    void moveMarker(int32_t Number);
    // Loads a record text on the board and shows the start of its tree; a text that does not
    // read leaves the board empty with "error in TreateQipu" (false).
    bool showRecord(const QString& Text);
    std::optional<QString> get(const QString& Page, const history::THistoryQuery& Query);
    void hideTishi();

    history::THistoryPages FPages;
    TSendOut FOnSendOut;
};

// The frame as the main window's homework page.
std::unique_ptr<pages::THomeworkPage> MakeZuoyeFrame(QWidget* Parent,
                                                     const TPlatformSettings& Settings);

} // namespace learn
