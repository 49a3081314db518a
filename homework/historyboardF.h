#pragma once
// homework::ThistoryboardFrame: the teacher's library board editor. On the shared history board
// frame (go/frame) the teacher sets up a problem with stones, marks and letters, plays its
// answer lines as variations, marks a line's last move as a right or a wrong answer in the
// move tree, writes comments, opens a ".CTN" record and tries moves on the study board. Beside
// the edit panel stands the library panel with the open library's problems; the frame keeps
// the library state (the open library, the problem list, the upload marks) that the library
// operations work on.
//
// The arranging frame makes the editor once inside its layer xitiLayout, sets OnSendOut, shows
// it and calls InitBoard and then SetFormPos each time the teacher opens it. The editor's words
// to its host: "back" (close me) and "pos" (tell me where the window is; the host answers with
// SetFormPos). Its short confirmations go through the program's prompt overlay, placed into
// lyt_showMessage; without an overlay they show nothing.
//
// The editor differs from the main client's replay board in: no node tree, no drawing, lock,
// auto-play or printing tools; the first move's colour from "黑先"/"白先"; a move equal to the
// last one entered is not entered again until the current move changes; a right click on a
// line's last move offers "设为正解" and "设为错解"; the library tools and panels, the tips
// splash and the exit with its warning about problems not uploaded.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <memory>

#include "go/frame/historyboardBase.h"
#include "go/record/qipuTypes.h"
#include "platform/net/httpClient.h"

class QDateTime;

class TSelfListView;

namespace forzuoye {
class tZipRecord;
}

namespace homework {

class THomeworkContext;
class TCMSLibrary;
class TCMSQuestion;
class TDHttpWorker;
class TLibrarySystem;
class TQipuUpload;
class TSpinIndicator;

// One row of the problem list: what the row shows of its problem.
struct TQipuRecord {
    int32_t id = -1;                          // the row's number, 1-based in the library's order
    int32_t difficult = -1;                   // the difficulty index 0 to 5
    bool modified = false;                    // marked for upload (NeedUpLoad "0")
    QString attfile;                          // the problem's file name, trimmed
    int32_t xiugai = -1;                      // the problem's Changed value
    bool NeedYingshou = true;                 // the board answers the student (HasYingShou "0")
    bool NeedUpdate = false;                  // not used by the rows
    QString BlackFirst = QStringLiteral("0"); // "0" black first, "1" white first
};

// The names of the difficulty indexes 0 to 5; empty for any other value.
QString DifficultyName(int32_t Index);

// The problem list's four cells of a row or of the header in their columns (15, 15, 40 and 30
// per cent of DST's width), each from its column's left.
void DrawQuestionCells(QPainter& Canvas, const QRectF& DST, const QStringList& Cells);

// The name a first save gives a problem: the local time as fourteen digits (year, month, day,
// hour, minute, second) followed by Random in decimal.
QString NewQuestionName(const QDateTime& Now, int32_t Random);

// The upload form of a problem: its fields and the library's kid, as text fields.
QList<THttpFormField> UploadFormFields(const TCMSQuestion& Q, const QString& Teacher,
                                       const QString& Kid);

// The question of the first showing: create a library or open one.
inline const QString CreateOrOpenQuestion = QStringLiteral(
    "编辑题目前，请确认您是否要创建新题库？\"确定\"表示创建，\"取消\"表示打开现有题库");

// The tips splash's design size and the most it grows.
inline constexpr double TipDesignWidth = 1035;
inline constexpr double TipDesignHeight = 746;
inline constexpr double TipMaxFactor = 1.1;

class ThistoryboardFrame : public go::THistoryboardBase {
public:
    ThistoryboardFrame(THomeworkContext& Context, QWidget* AOwner = nullptr);
    ~ThistoryboardFrame() override;

    // ----- what the host calls
    // Prepares the editor each time the host shows it: the account, the lists, the state, an
    // empty record; then the tips splash on the first call, else the question at once.
    void InitBoard() override;

    // ----- the boards' words and the moves
    // A click on an empty point: the edit panel comes back and the move is entered, its colour
    // from "黑先"/"白先" for the record's first move, else from the stone-colour tool.
    void StepFromBoard(const QString& Point) override;
    // As the shared frame, but a text equal to the last one entered is not entered again.
    void ReceiveStep(const QString& inStep) override;
    // A right click on a row: "设为正解"/"设为错解" on a line's last move, "删除变化" on a
    // variation's heading; any other button as the shared frame.
    void RowMouseUp(TListObject* Sender, Qt::MouseButton Button) override;
    // "设为正解" (tneSolve) and "设为错解" (tneError): the end type of the move whose row the
    // menu was opened on.
    void SetLineEnd(go::TNodeEndType EndType);
    // The shared operations, each with its confirmation.
    bool DeleteVariation() override;
    bool DeleteMarkAtCor() override;
    bool DeleteAllMarks() override;
    // "输入解说确认": the memo's trimmed text becomes the current move's comment.
    void ConfirmComment() override;

    // ----- panels and exit
    // "切换到习题编辑" and "切换到习题库管理".
    void Button1Click();
    void Button50Click();
    bool EditPanelShown() const { return !firstLayout->isHidden(); }
    // "退出": a warning while problems of the open library wait for upload (No shows the
    // library panel), then the open library is let go, the board emptied and "back" sent.
    void Button40Click();
    // No problem of the open library waits for upload (also without a library or problems).
    bool AllQuestionsUploaded() const;
    // The tools "新建棋谱库" (the new-library panel) and "打开棋谱库" (the library chooser).
    void Image26Click();
    void Image42Click();

    // ----- libraries and problems
    // The shared library store (made on first use when the host made none).
    TLibrarySystem& Library();
    // The library chooser in front, then the list fetched again.
    void SynLibFromNetwork();
    // Both chooser lists filled from the store's libraries.
    void FillLibraryLists();
    // The chooser's rows show their libraries' names again.
    void RepaintLibLists();
    // "确定" of the new-library panel.
    void CreateALibraray();
    // "重命名" and "删除" of the row of the library Kid.
    void RenameALibaray(const QString& Kid);
    void DelButtonClick(const QString& Kid);
    // "确定" of the chooser: the chosen library opened and synced.
    void SynPrjContent();
    // The open library's title, its owner's buttons and its problems.
    void ShowLibraryHeader();
    // The problem list made again from the open library.
    void FillQuestionList();
    // The problem list's rows as wide as the library panel less 14, which the panel's layout
    // decides only once it is shown, and again on every resize.
    float QuestionRowWidth() const;
    void SizeQuestionRows();
    // A row of the problem list released: right picks it for the menu, others load it.
    void QuestionRowMouseUp(TListObject* Sender, Qt::MouseButton Button);
    // Loads the problem onto the board (from memory, the database or the server).
    void DoLoadChessDataLogic(TCMSQuestion* Q);
    // The tool "保存棋谱": the board's record as a problem of the open library.
    void SaveQuestion();
    // "删除当前习题", "标记所有习题为需要上传" and "上传习题库".
    void DeleteCurrentQuestion();
    void MarkAllForUpload();
    void UploadLibrary();
    // One tick of the upload pump (Timer2).
    void UploadTick();
    // The problem list's menu: "导出棋谱", "标记为需要上传" / "标记为不需要上传".
    void ExportQuestion();
    void MarkPicked(bool NeedUpload);
    // The open library (null while none is open or once it is gone from the store).
    TCMSLibrary* OpenLibrary() const;
    // The problem picked by a right click or sent by the pump, while it is still listed.
    TCMSQuestion* PickedQuestion() const;
    // The percentage the upload's progress bar shows for Sent bytes of uploadFileSize.
    int32_t UploadPercent(int64_t Sent) const;

    // ----- overlays
    // Shows Text on the prompt overlay for 2000 ms.
    void ShowPrompt(const QString& Text);
    // The busy overlay over the board, on or off.
    void ShowBusy(bool On);
    bool BusyShown() const { return !AniBkgRect->isHidden(); }
    // The question of the first showing on the prompt overlay.
    void TipUserOperate();
    // The tips splash with one tip drawn at random, when the package holds one.
    void ShowTips();
    // Line Index of the tips after its first "|", trimmed; empty without "|".
    QString GetTipText(int32_t Index) const;
    // "换 一 个" and "下 次 再 看".
    void ubtn_nextTipClick();
    void ubtn_closeClick();

    // ----- state
    THomeworkContext& Context() const { return FContext; }
    bool FBusy = false;          // a library request is running
    bool FIsSynLibError = false; // a library request failed on the network
    // The open library, not owned; re-found by its kid (FCurrentLibID) whenever it is used,
    // since the store's lists may be made again under it.
    TCMSLibrary* FCurrentLib = nullptr;
    QString FCurrentLibID;
    // The problem picked in the list, not owned; re-found by its file name.
    TCMSQuestion* FCurrentQuestion = nullptr;
    QString FCurrentQuestionFile;
    bool canStep = false;                        // set whenever a move is handed to the board
    QString TheLastStep;                         // the last move text handed to the board
    QAbstractButton* ActiveIndicator1 = nullptr; // the board's second last-move indicator
    uint8_t CurrentColor = 1;                    // the colour of the move entered: 1 B, 2 W
    bool ContentModified = false;                // set by a save
    QString blackPlayer, whitePlayer, totalStepCount;
    bool canShangchuan = true;
    int32_t shangchuanCount = 0;
    QString weiqipath; // the picture folder: the program folder + "radiz/"
    QString ImgName;
    bool nowFirstStep = false; // the move entered is the record's first
    QStringList QipuList;
    TSelfListView* QipuListView = nullptr; // the open library's problems
    QStringList AllItemList;               // the file names of the problem list's rows
    std::vector<std::unique_ptr<TQipuRecord>> QipuRecords; // the rows' records, owned
    QStringList UploadList; // the file names still to upload, first first
    int32_t uploadTotalCount = 0;
    int32_t uploadCount = 0;
    bool CanUpload = true;
    int64_t uploadFileSize = 0;
    QString CurUpload;
    QString UserAccount;                               // the signed-in account
    bool FIsFirstOpenTip = false;                      // the tips splash is still to be shown
    std::unique_ptr<forzuoye::tZipRecord> FTipManager; // the opened tips package
    QStringList FTipList;                              // the lines of the tips text
    int32_t FFirstTipIndex = 0;
    int32_t FCurrentTipIndex = 0;
    // The name of the open library (empty while none is open) and the file name of the problem
    // on the board (empty for one not saved yet).
    QString CurrentLibName;
    QString CurrentQuestionName;

    // ----- controls
    QWidget* Layout8;            // the library tools under the tool column
    go::TPictureButton* Image26; // "新建棋谱库"
    go::TPictureButton* Image42; // "打开棋谱库"
    QWidget* firstLayout;        // the edit panel
    QWidget* secondLayout;       // the library panel
    QGroupBox* GroupBox1;        // "习题类型"
    QRadioButton* RadioButton1;  // "答题时电脑自动应手"
    QRadioButton* RadioButton2;  // "答题时不自动应手"
    QLabel* Label1;              // "难度等级:"
    QComboBox* ComboBox3;        // the difficulty
    QRadioButton* RadioButton5;  // "黑先"
    QRadioButton* RadioButton6;  // "白先"
    QPushButton* Button40;       // "退出"
    QPushButton* Button50;       // "切换到习题库管理"
    QLabel* Text6;               // "当前习题库: [ ]"
    QWidget* Panel1;             // holds the problem list
    TScrollBar* ScrollBar1;
    QPushButton* Button8;  // "标记所有习题为需要上传"
    QPushButton* Button9;  // "上传习题库"
    QPushButton* Button10; // "删除当前习题"
    QPushButton* Button1;  // "切换到习题编辑"
    QPushButton* Button3;  // the library panel's "退出"
    // Overlays.
    QWidget* NewPrjPanel; // "新建习题库"
    QLineEdit* Edit2;
    QPushButton* Button4;    // "确定"
    QPushButton* Button5;    // "取消"
    QWidget* OpenPrjPanel;   // "打开习题库"
    QTabWidget* TabControl1; // "我的习题库", "学校习题库"
    QWidget* MyLibPage;
    QWidget* SchoolLibPage;
    // The chooser's lists: each item's data (Qt::UserRole) is its library's kid.
    QListWidget* MyLibListBox;
    QListWidget* SchoolLibList;
    QPushButton* Button6; // "确定"
    QPushButton* Button7; // "取消"
    QWidget* uploadPanel; // "上传习题库"
    QLabel* label25;      // "正在上传：第n题/共m题"
    QProgressBar* ProgressBar1;
    QWidget* AniBkgRect; // the busy overlay
    TSpinIndicator* AniIndicator;
    QWidget* lyt_showMessage; // the host of the prompt overlay
    QWidget* lyt_splash;      // the tips splash
    QWidget* lyt_tipContainer;
    QLabel* txt_title;         // "使用小贴士"
    QLabel* txt_helpContainer; // the tip shown
    QPushButton* ubtn_nextTip; // "换 一 个"
    QPushButton* ubtn_close;   // "下 次 再 看"
    // Menus: PopupMenu4 (the problem list's), PopupMenu6 (a line's last move).
    QMenu* PopupMenu6;
    QAction* MenuItem5; // "导出棋谱(&O)"
    QAction* MenuItem6; // "标记为需要上传(&U)"
    QAction* MenuItem8; // "标记为不需要上传(&N)"

protected:
    // Short messages of the shared frame go through the prompt overlay.
    void Inform(const QString& Text) override;
    // The move tree's rows say nothing when their end fails.
    std::unique_ptr<::TSelfListItem_qipu> MakeRow() const override;
    // The hint stands at the pointer mapped into the frame (the host's position only tells
    // where its window lies).
    QPoint HintOrigin() const override { return mapToGlobal(QPoint(0, 0)); }
    // The editor has no node tree.
    bool HasNodeTree() const override { return false; }
    // A move's row names its colour and point alone ("B[dd]"): the set-up stones the move
    // carries are on the board, not in the row. The annotated row adds the comment, end and
    // mark blocks.
    QString MoveRowText(const go::TStepNode& M) const override;
    QString AnnotatedMoveRowText(const go::TStepNode& M) const override;
    // Failures of the record's words are ignored.
    void RecordWordFailed() override {}
    // The memory of the last move entered ends when the current move changes.
    void CurrentMoveChanged() override { TheLastStep.clear(); }
    // A new board makes the next save a new problem.
    void ClearGameTexts() override { CurrentQuestionName.clear(); }
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildEditPanel();
    void BuildLibraryLists();
    // One row of a chooser list for the library Lib.
    void AddLibraryRow(QListWidget* List, const TCMSLibrary& Lib, bool Own);
    // The chooser's chosen library on the active tab.
    TCMSLibrary* ChosenLibrary() const;
    // The library of Kid in the store.
    TCMSLibrary* LibraryOf(const QString& Kid) const;
    // Sets the store's handlers for one operation (an unset one is cleared).
    void SetHandlers(std::function<void(const QString&)> OnComplete,
                     std::function<void(const QString&)> OnError,
                     std::function<void(const QString&)> OnFinished = nullptr);
    // Starts a library operation: refused with Refusal while busy.
    bool StartBusy(const QString& Refusal);
    void EndBusy();
    // The error handler of a library operation: Prompt, the network failure noted, not busy.
    std::function<void(const QString&)> NetworkError(const QString& Prompt);
    // The library of a chooser row's button, or null (with the busy refusal while busy).
    const TCMSLibrary* BusyOrMissing(const QString& Kid);
    // Paints a row of the problem list.
    void DrawQuestionRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    // The board shows the problem's record at its first move.
    void PutOnBoard(TCMSQuestion& Q);
    // Fetches the record of the open library's problem File; Then gets "OK", "NETERROR" or
    // "DATAERROR".
    void GetCurrentChessData(const QString& File, std::function<void(const QString&)> Then);
    // Removes the problem from the table and the list, and clears the board.
    bool RemoveQuestion(TCMSLibrary& Lib, const QString& File);
    // The server's answer to deleting the problem File of the library Kid.
    void DeleteReplied(const QString& Kid, const QString& File, bool Ok, const QString& Reply);
    // The upload's events.
    void UploadBegan();
    void UploadProgress(int64_t Sent);
    void UploadEnded(const THttpReply& Reply);
    // Stops the pump after a failed post.
    void UploadFailed();
    void BuildLibraryPanel();
    void BuildLibraryTools();
    void BuildOverlays();
    void BuildSplash();
    // The problem list inside Panel1, made on the first InitBoard.
    void CreateQuestionList();
    // The column titles of the problem list.
    void DrawQuestionHeader(QPainter& Canvas, const QRectF& DST);
    // Places the overlays over the frame (the splash fills it).
    void PlaceOverlays();
    // Scales the tip container to the splash and its texts to the container.
    void ScaleSplash();
    void ScaleTipTexts();
    // The tips splash shows the tip at FCurrentTipIndex.
    void ShowTipAt(int32_t Index);
    // Hides the splash and lets the tips package go.
    void CloseTips();
    // Shows Text on the prompt overlay when Done; answers Done.
    bool Confirmed(bool Done, const QString& Text);

    THomeworkContext& FContext;
    std::unique_ptr<TQipuUpload> FUpload;        // the post of the upload pump
    std::unique_ptr<TDHttpWorker> FDeleteWorker; // the delete of a problem on the server
    // The move whose row opened PopupMenu6.
    go::TStepNode* FMenuMove = nullptr;
};

} // namespace homework
