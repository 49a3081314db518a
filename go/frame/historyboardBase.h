#pragma once
// THistoryboardBase: the history board frame that the main client's replay of a recorded game
// (history::ThistoryboardFrame) and the homework program's library editor share. It holds the
// main board with its record, the move list (a tree of the record's moves and variations), the
// node tree (the comment, marks and drawn shapes of the current move), the tool column (stone
// modes, drawing and marking tools, take-back, move numbers, a new board, the lock), the replay
// row with auto-play, the comment panel, the study board (a second board on its own record)
// and the hint bubble. Each program's frame derives from it, adds its own controls (game data,
// files, printing, upload; libraries and problems) and overrides only the operations that
// differ, which are virtual below.
//
// The frame talks to its host through OnSendOut with two words: "back" (close me; the host
// frees the frame after the word has returned, never inside it) and "pos" (the host answers at
// once with SetFormPos and the window's screen position). Everything runs on the UI thread:
// the handlers, the timers (hand-driven in tests) and the words of the boards and the record.
// Each handler catches its own failures, shows its message and leaves the frame usable.
//
// Controls are public members under the names of the frame's form, so that hosts and tests
// reach them as the form names them.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <memory>

#include "common/BasicClass.h"
#include "common/selfListView1.h"
#include "go/board/boardTimer.h"
#include "go/board/forms/vg_boards_fordead.h"
#include "go/frame/pictureButton.h"
#include "go/record/aliasQipu.h"
#include "platform/ui/scrollBar.h"

class TMemoryStream;

namespace go {

// The words of the replay and study rows: the board's go-to codes.
enum TReplayCode : int32_t {
    rcStay = 0,
    rcBack = -2,
    rcForward = -3,
    rcFirst = -4,
    rcLast = -5,
    rcForwardTen = -6,
    rcBackTen = -7,
};

// The largest record file the frame opens: larger files are refused unread.
inline constexpr int64_t MaxRecordFileBytes = 4 * 1024 * 1024;

// The auto-play speeds of the speed menu, in its order, in milliseconds.
inline constexpr std::array<int32_t, 5> AutoPlaySpeeds = {300, 600, 1000, 2000, 5000};

// One entry of the node tree under "选择区域": the drawing (and, for lines, circles and
// rectangles, the first point of its pair) the entry stands for. A free-hand entry stands for
// its whole drawing (Point -1).
using TDrawListEntry = TDrawingSelection;

class THistoryboardBase : public QWidget {
public:
    explicit THistoryboardBase(QWidget* Parent = nullptr);
    ~THistoryboardBase() override;
    THistoryboardBase(const THistoryboardBase&) = delete;
    THistoryboardBase& operator=(const THistoryboardBase&) = delete;

    // ----- what the host calls
    // Prepares an empty frame: the picture folder, the move list, the state, the main board,
    // its markers and record, the node tree. Called once per frame, before anything else.
    virtual void InitBoard();
    // The main board's size (before SetQipu, whose record takes it).
    void SetBoardSize(int32_t boardsize);
    // Shows a record given as record text or as a record stream: the frame is cleared, the
    // record loaded, its header overwritten from SetQipuInfo, and its main line's last move
    // shown with its row selected.
    void SetQipu(const QString& inQipu);
    void SetQipu(TMemoryStream& inStream);
    // The user's role (1 teacher) and account name; a teacher's frame opens the lock.
    virtual void SetUserInfo(int32_t inRoleid, const QString& inUsername);
    // Six fields joined by "`": game number, black, white, title, result, date; a missing
    // field is empty.
    virtual void SetQipuInfo(const QString& inStr);
    // The screen position of the window holding the frame (the host's answer to "pos").
    void SetFormPos(int32_t inX, int32_t inY);
    // The user's stone and board style: the stone pictures of its first character, when
    // they exist, and the whole text for the board. Nothing without a main board.
    void ChangeQipan(const QString& inType);
    // Switches the move sound on or off.
    void SetPlayWav(bool inBool) { canPlayWav = inBool; }
    // The words to the host: "back" and "pos".
    TSendOut OnSendOut;

    // ----- replay and moves
    // A replay button: tools reset, the go-to code, the current row selected again; "前进一手"
    // plays the move sound first when a following move exists and sound is on.
    void ReplayButton(int32_t Code);
    // "Go": the move of Edit1's number (digits only) on the current top-level line.
    void GoToEditNumber();
    // A speed of the auto-play menu (0 to 4), or stop.
    void StartAutoPlay(int32_t Speed);
    void StopAutoPlay();
    // One tick of auto-play (Timer2).
    void AutoPlayTick();
    // The main board's words.
    virtual void msgfromboard(QString& Msg);
    // A click of the main board on an empty point (its two letters): the move's colour from
    // the stone mode, then ReceiveStep.
    virtual void StepFromBoard(const QString& Point);
    // Enters a move text ("B[dd]") on the main board, unless the frame is locked or it is a
    // pass.
    virtual void ReceiveStep(const QString& inStep);
    // The lock button: flips the lock and shows it.
    void ToggleLock();
    // Stone mode 0 (alternating), 1 (black) or 2 (white).
    void SelectStoneMode(int32_t Mode);
    // "悔棋": takes back the current move when it ends its line.
    void UndoMove();
    // "切换显示手数": the main board's move numbers on or off.
    void ToggleWriteCount();
    // "确定" of the new-board panel: an empty board of the chosen size (list position 0 to 6).
    void NewBoard(int32_t SizeIndex);
    // Clears the frame as loading does: tools back to alternating colours, trees emptied, the
    // board cleared and the record emptied.
    void ClearFrame();

    // ----- the study board
    // "对局研究": opens the study on the moves up to the current one.
    void OpenStudy();
    // "重新研究": the study starts again from the main record's current move.
    void RestartStudy();
    // "退出研究".
    void CloseStudy();
    // A button of the study row: the study board's go-to code.
    void StudyReplay(int32_t Code);
    // The study board's words.
    void msgfromResearchBoard(QString& Msg);

    // ----- the move list (historyboardTree.cpp)
    // The record's words.
    virtual void Getqipumsg(QString& Msg);
    // Rebuilds the move list from the whole record.
    virtual void BuildMoveList();
    // Adds the rows of a move and, recursively, of the variations after it.
    void AddNodeRows(TStepNode* M);
    // Shows the current move number and selects its row.
    void ChangeTreeSelected();
    // The row whose data is Node, made the selected row; null when there is none.
    TSelfListItem_qipu* locateTheTreeNode(const TStepNode* Node);
    // Paints one row of the move list.
    void DrawMethodOfItem(TListObject* Sender, QPainter& theCanvas, const QRectF& DST,
                          float& WidthNeeded);
    // A release over a row (the list has selected it already).
    virtual void RowMouseUp(TListObject* Sender, Qt::MouseButton Button);
    // "下一变化".
    void NextVariation();
    // "返回主谱".
    void BackToMainLine();
    // "删除变化" on the selected variation group; false when nothing was deleted.
    virtual bool DeleteVariation();
    // Shows the move numbers while the current move lies in a variation, else as the user
    // chose.
    void ApplyWriteCountRule();

    // ----- the node tree, the tools and the comment (historyboardTree.cpp)
    // Rebuilds the node tree of the current move (or of the initial position).
    void RebuildNodeTree();
    // An entry of the node tree was clicked (Right: the right button, which opens "删除").
    void NodeEntryClicked(QTreeWidgetItem* Item, bool Right);
    // "删除" of the shape menu: the selected shape goes, the tree is rebuilt.
    void DeleteSelectedShape();
    // The Delete key on an entry of the node tree.
    void NodeTreeDeleteKey(QTreeWidgetItem* Item);
    // "删除标记" and "清除所有标记" of the mark menu; false without a board.
    virtual bool DeleteMarkAtCor();
    virtual bool DeleteAllMarks();
    // A drawing tool (0 free hand, 1 rectangle, 2 circle, 3 line) or a marking tool (0 circle,
    // 1 square, 2 cross, 3 plus, 4 triangle, 5 letters); the active one turns itself off.
    void SelectDrawingTool(int32_t Tool);
    void SelectMarkingTool(int32_t Tool);
    // Selects the three tool states and shows them on their buttons (-1: none).
    void SetToolState(int32_t s, int32_t d, int32_t m);
    // Stone placing with alternating colours, no drawing or marking tool.
    void ResetTools();
    // "输入解说确认": the memo's trimmed text becomes the current move's comment.
    virtual void ConfirmComment();
    // "A+" and "A-": the memo's font size, 12 to 30.
    void ChangeMemoFont(int32_t Delta);

    // ----- opening a record file
    // Asks for a ".CTN" file and shows it; a file that does not read changes nothing.
    void OpenRecordFile();
    // Opens FileName as the dialog's answer would.
    void OpenRecordFileNamed(const QString& FileName);

    // ----- the hint bubble
    // Shows Hint at the cursor (after asking the host for the window's position).
    void ShowHint(const QString& Hint);
    void HideHint();

    // ----- fields, in the form's order
    history::TvgWQBoard* xBoard = nullptr;  // the main board, inside Rectangle1
    std::unique_ptr<TAliasQipu> selfPu;     // the record shown (the main board's pu)
    history::TvgWQBoard* rsBoard = nullptr; // the study board, inside rsRectangle
    std::unique_ptr<TAliasQipu> rsPu;       // the study board's record
    QAbstractButton* Indicator = nullptr;   // the main board's move marker
    QWidget* ActiveIndicator = nullptr;     // the main board's last-move marker
    QAbstractButton* rsIndicator = nullptr; // the study board's two markers
    QWidget* rsActiveIndicator = nullptr;
    QList<TDrawListEntry> drawList; // the shape of each entry under "选择区域", by index
    QString CurrentDeleteCor;       // the point of the mark offered for deletion
    QString blackname, whitename, GameInfo, Gamedate, GameResult; // from SetQipuInfo
    int32_t selfroleid = 0;                                       // 1 teacher, 0 student
    QString selfUsername;                                         // the account name
    QString qipuid;       // the platform's number of the game; empty for another game
    QPoint HintPoint;     // the cursor in screen pixels when the hint was shown
    int32_t CurFormX = 0; // the screen position of the window holding the frame
    int32_t CurFormY = 0;
    QString filepath;                       // the picture folder: the program folder + "radiz/"
    int32_t CurHeibai = 0;                  // stone mode: 0 alternating, 1 black, 2 white, -1 none
    int32_t CurDrawType = -1;               // drawing tool 0 to 3, -1 none
    int32_t CurBJType = -1;                 // marking tool 0 to 5, -1 none
    bool isLocked = true;                   // the main board refuses new moves
    bool canPlayWav = true;                 // the move sound may be played
    TSelfListView_qipu* t1 = nullptr;       // the move list
    bool CurrentIfWriteCount = false;       // the user's choice of move numbers on the main line
    QTreeWidgetItem* jieshuoItem = nullptr; // the node tree's "解说", "标记", "选择区域"
    QTreeWidgetItem* biaojiItem = nullptr;
    QTreeWidgetItem* quyuItem = nullptr;

    // ----- controls
    QWidget* Layout1;         // the work area: tool column, board area, right panel
    QWidget* Layout2;         // the tool column
    QWidget* Rectangle1;      // the board area
    QWidget* rightLayout;     // the right panel
    QVBoxLayout* RightColumn; // its layout, where each form puts its own blocks
    QWidget* ButtonRow;       // the row of the panel's buttons (Button41 and each form's)
    QWidget* MoveBlock;       // the move list with its buttons and the replay row
    QWidget* CommentBlock;    // the comment buttons and "解说"
    QPushButton* Button41;    // "对局研究"
    QPushButton* Button2;     // "返回主谱"
    QPushButton* Button12;    // "下一变化"
    QLineEdit* Edit1;         // the move number
    QPushButton* Button28;    // "Go"
    QWidget* Rectangle20;     // holds the move list and its bars
    TScrollBar* ScrollBar3;   // the move list's vertical bar
    TScrollBar* ScrollBar2;   // and its horizontal one
    QPushButton* Button27;    // "输入解说确认"
    QPushButton* Button29;    // "^" (hidden)
    QPushButton* Button30;    // "A+"
    QPushButton* Button31;    // "A-"
    QGroupBox* jieshuoGroup;  // "解说"
    QPlainTextEdit* jieshuoMemo;
    QTreeWidget* TreeView2; // the node tree
    // Tool column.
    TPictureButton *Image3, *Image4, *Image5, *Image7, *Image8, *Image9;
    TPictureButton *Image11, *Image12, *Image13, *Image14;
    TPictureButton *Image18, *Image19, *Image20, *Image21, *Image22, *Image23;
    TPictureButton *Image16, *Image25, *Image27, *Image35;
    // Replay row.
    TPictureButton *Image28, *Image29, *Image30, *Image31, *Image32, *Image33, *Image34;
    // The new-board panel.
    QWidget* NewBoardLayout;
    QComboBox* ComboBox1;
    QPushButton* Button36; // "确定"
    QPushButton* Button37; // "取消"
    // The study.
    QWidget* researchLayout;
    QWidget* rsRectangle;
    TPictureButton *Image36, *Image37, *Image38, *Image39, *Image40, *Image41;
    QCheckBox* CheckBox2;  // "显示手数"
    QPushButton* Button48; // "重新研究"
    QPushButton* Button49; // "退出研究"
    // The hint bubble.
    QWidget* hintLayout;
    QLabel* hintText;
    // Pictures handed to both boards and the move list's glyphs (null when missing).
    QImage blackimg, whiteimg;
    std::array<QImage, 6> treeImg; // treeImg1 to treeImg6
    // Timers: auto-play, armed at creation.
    TBoardTimer Timer2;
    // Menus: "删除"; "删除标记", "清除所有标记"; "删除变化"; the speeds; the memo's menu.
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;
    QMenu* PopupMenu3;
    QMenu* PopupMenu4;
    QMenu* PopupMenu5;

protected:
    // The record kind of the frame (the history form of the record).
    virtual std::unique_ptr<TAliasQipu> NewRecord() const;
    // Shows a short message of the frame (opening a file, the guards).
    virtual void Inform(const QString& Text);
    // Opens a menu at the cursor (tests record it instead).
    virtual void ShowPopup(QMenu& Menu);
    // Sends a word to the host.
    void SendOut(const QString& Word);
    // After a record file was loaded into the record and shown (the form's game data).
    virtual void RecordFileOpened() {}
    // A new board empties the form's game texts.
    virtual void ClearGameTexts() {}
    // The study board's first new move number for a study from Moves (the current move's
    // number, one less after a handicap node).
    int32_t StudyCountStart(const QString& Moves) const;
    // Whether the first move of a variation gets a group row (the plain moves).
    virtual bool IsPlainVariationHead(const TStepNode& M) const;
    // The text of M's row in the move list (after the move number on the main line), and the
    // annotated text of a variation's first move added move by move.
    virtual QString MoveRowText(const TStepNode& M) const { return M.GetCorStrWithColor_EX(); }
    virtual QString AnnotatedMoveRowText(const TStepNode& M) const
    {
        return M.GetCorStrWithColor();
    }
    // The screen point the hint bubble is placed from: the host's window position.
    virtual QPoint HintOrigin() const { return {CurFormX, CurFormY}; }
    // Whether the form shows the node tree (TreeView2) beside the move list.
    virtual bool HasNodeTree() const { return true; }
    // A new, empty row of the move list (the form's row kind).
    virtual std::unique_ptr<TSelfListItem_qipu> MakeRow() const;
    // A word of the record that failed in the move list's handler.
    virtual void RecordWordFailed();
    // The user moved to another move (a replay button, "Go", a take-back, a row of the move
    // list, a variation walked or deleted) or the frame was cleared.
    virtual void CurrentMoveChanged() {}
    // The move text of Colour (1 black, 2 white) at Point ("dd"): "B[dd]" or "W[dd]".
    static QString MoveText(int32_t Colour, const QString& Point);
    // A picture button of the tool column or the replay row.
    TPictureButton* NewButton(QWidget* Parent, const QString& Base, const QString& Hint,
                              TPictureButton::TKind Kind, const QString& Caption = {});
    // A marker button on a board: the move indicator that follows the pointer (Hover) or the
    // last-move indicator.
    static QAbstractButton* NewMarker(QWidget* Board, bool Hover);
    // Edit1 := the current move number; the memo := the current comment.
    void ShowCurrentNumberAndComment();
    // Fits a square board into its area (the main board into Rectangle1, the study board
    // into rsRectangle).
    static void FitBoard(QWidget* Board, const QWidget* Area);
    // A panel shown over the work area on purpose: a box of its own colour, hidden at start.
    static QWidget* NewOverlay(const QString& Name, QWidget* Parent);
    // A named container with a box layout without margins: from the top when Vertical, else
    // from the left; BoxOf gives its layout.
    static QWidget* NewBox(QWidget* Parent, const QString& Name, bool Vertical, int Spacing = 2);
    static QBoxLayout* BoxOf(QWidget* Box);
    // A named push button that takes no focus, and a named label of plain text.
    static QPushButton* NewPushButton(const QString& Name, const QString& Caption, QWidget* Parent);
    static QLabel* NewText(const QString& Name, const QString& Text, QWidget* Parent);
    // The tool column's, the replay row's and the study row's buttons, for the picture folder.
    QList<TPictureButton*> PictureButtons() const;

    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Builds the controls of the form.
    void BuildForm();
    QWidget* BuildToolColumn();
    QWidget* BuildMoveBlock();
    QWidget* BuildCommentBlock();
    void BuildOverlays();
    void BuildMenus();
    // Loads the hidden pictures (stones and glyphs) from the picture folder.
    void LoadFramePictures();
    // After a load: the header from the game data, the last move shown, its row selected.
    void ShowLoadedRecord();
    // Creates the study board and its record on first use.
    void CreateStudyBoard();
    // Loads the moves up to the main record's current move into the study board.
    void LoadStudy();
    // Places the overlays over the work area.
    void PlaceOverlays();
    // The memo shows Comment.
    void ShowComment(const QString& Comment);
    // The main board's settings of stone placing with stone mode Mode.
    void BoardStonePlacing(uint8_t Mode);
    // The buttons of a tool state's groups (null for none).
    TPictureButton* StoneButton(int32_t s) const;
    TPictureButton* DrawingButton(int32_t d) const;
    TPictureButton* MarkingButton(int32_t m) const;
    // The node shown in the node tree and its drawings: the initial position's node while the
    // record shows it, else the current move.
    TStepNode* ShownNode() const;
    // A new row of the move list for Move (null: a variation group), painted and clicked
    // through the frame.
    std::unique_ptr<TSelfListItem_qipu> NewRow(const QString& Text, TStepNode* Move);
    // Adds the row of move M where the list's shape puts it (no rows below it); Incremental
    // expands its holders first and gives a new variation's first move the fuller text.
    // False when M's previous move has no row.
    bool AddMoveRow(TStepNode* M, bool Incremental, TSelfListItem_qipu*& Row);
    // Deletes the selected shape of the node shown and redraws.
    void DeleteShownShape();
};

} // namespace go
