#pragma once
// TMatchWindow: the game room, one frame per open game inside a tab of its owner (the lobby,
// the school-match frame). It shows the play board with the players, their clocks, captures
// and pictures, the message log with the chat line, the people in the room and the buttons of
// the game. A room is a seat (the user plays black or white), a watching room, or an idle room
// before or after a game; it also runs the counting at the end of a game.
//
// The room never touches a link. Everything it wants it says to its owner as a room word
// through OnSendOut ("STEP QD", "AGREECOUNT", "EXITOBS", …); everything the server tells it
// arrives as calls of its public operations, which the owner makes from the server's lines.
//
// The owner contract:
//  - Calls and words run on the UI thread. Every operation catches its own failures.
//  - A word that may close the room ("EXITOBS", "CLOSE") is the last thing the handler that
//    sends it does; the room touches nothing of itself after sending it.
//  - The owner never deletes a room inside one of its operations or words: it calls FreeAll
//    and deletes the room (or the tab holding it) after the word has returned (deleteLater or
//    a queued call).
//  - FreeAll stops every timer of the room and of its boards first and frees the boards and
//    records; no tick reaches the room or a board afterwards, and every later call is ignored.
//  - While a question of the room is open the event loop runs, so the owner may deliver lines,
//    end the game or release the room meanwhile. The question routine (Ask) guards the room:
//    a released room is not touched when the answer returns, and a word is sent only when the
//    room is still in the game and the mode it asked in.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <map>
#include <memory>

#include "client/play/roomControls.h"
#include "client/play/roomShared.h"
#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "platform/ui/messageBox.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class Tobserver;

namespace go::forplay {
class TAliasQipu;
class TvgWQBoard;
class TBoardMarker;
} // namespace go::forplay

namespace play {

class TMatchWindow : public QWidget {
public:
    // A room sharing Shared with the owner's other rooms (a room of its own when null), in the
    // form Policy names.
    explicit TMatchWindow(QWidget* Parent = nullptr, std::shared_ptr<TRoomShared> Shared = {},
                          const TRoomPolicy& Policy = TRoomPolicy::Lobby());
    ~TMatchWindow() override;
    TMatchWindow(const TMatchWindow&) = delete;
    TMatchWindow& operator=(const TMatchWindow&) = delete;

    // ----- operations the owner calls
    // First set-up, and the reset behind ClearAll: per-game state, the board, its markers and
    // the record (made once), the players' pictures.
    virtual void StartShowBoard();
    // The play board's size: 19 or 13.
    virtual void ResetSize(int32_t inSize);
    // The moves so far of a game the user joins or watches; inType is not used.
    virtual void LoadStepsBuffer(const QString& inStr, uint8_t inType = 0);
    // A new own game starts (after the seat mode and both clocks are set).
    virtual void StartSelfGame();
    // A move from the server: "B[QD]", "W[WW]" (a pass), "B[Z3]" (a handicap).
    virtual void ReceiveStep(const QString& inStr);
    // The clocks (see roomClock.h for the values).
    int32_t whiteTime() const { return FWhiteTime; }
    virtual void SetwhiteTime(int32_t Value);
    int32_t blackTime() const { return FBlackTime; }
    virtual void SetblackTime(int32_t Value);
    // The room's mode.
    TAliasBoardType boardtype() const { return FBoardType; }
    virtual void Setboardtype(TAliasBoardType Value);
    // The opponent's connection broke / is back.
    virtual void SelfGameStartBroken();
    virtual void SelfGameBrokenBack();
    // The full disconnection wait in seconds.
    virtual void SetMaxBrokenTime(int32_t inTime);
    // The server's dead-stone marks: way 1 marks the group at the point dead, 2 takes the mark
    // back, 0 takes every mark back.
    virtual void ReceiveMove(const QString& inStr, int32_t theWay);
    // The server's dead-stone map: 95 values joined by "`".
    virtual void ReceiveTizi(const QString& instr);
    // The opponent's submitted result, "68.5:65:+3.5".
    virtual void ReceiveResult(const QString& inStr);
    // Counting is abandoned and play goes on (school matches).
    virtual void GameContinueFromCalc();
    // Writes the counting hint to the log.
    virtual void GameStartCount();
    // The game's end with its result code.
    virtual void receiveInformation(const QString& inStr);
    // The opponent's requests and refusals.
    virtual void OppWantPeace();
    virtual void OppDeclinePeace();
    virtual void OppWantCount();
    virtual void OppDeclineCount();
    // The network check was answered.
    virtual void ShowNetOk();
    // A line of the message log (plain text; the colour is not used by the log).
    virtual void AddInformation(const QString& Info, const QColor& InColor = Qt::black);
    // A watcher's comment: the name, one blank, the text.
    virtual void AddKibitz(const QString& inStr);
    // A ready-made line from outside the room.
    virtual void AddOutSpeaker(const QString& inStr);
    // A person enters / leaves: key, name, rank and role joined by "`".
    virtual void AddUserIn(const QString& Info);
    virtual void AddUserOut(const QString& Info);
    // Reuses the room for another game; the log stays.
    virtual void ClearAll();
    // Stops every timer and frees the boards, records and people rows; the owner frees the
    // room afterwards, never inside one of its calls.
    virtual void FreeAll();
    // The two-character stone-and-board type: stone pictures and board picture.
    virtual void ChangeQipan(const QString& inType);
    virtual void SetQiziandBoard(const QString& intype);
    // The same, and the type becomes the shared stone-type text.
    virtual void Setqizitype(const QString& instr);
    // Sounds on or off.
    virtual void changeCanPlayWav(bool inBool);
    virtual void SetMatchType(TMatchType inType);

    // ----- the board's words and the button sets
    // The play board's words: "STEP ", "1", "BLACKD ", "WHITED ", "STONE ", "UNDOR ",
    // "CALCCH "; every other word is ignored.
    void BoardMessageHandler(QString& Msg);
    // 0 replay buttons, 1 playing, 2 counting.
    void SetButtonPanelMode(int32_t Mode);

    // ----- the question routine, for every box of the room
    // How a question came back: Void when the room was released meanwhile, or the game or
    // the mode it asked in has changed; then nothing is sent.
    enum class TAnswer : uint8_t { Yes, No, Void };
    // A yes/no question (No is the default). After Void the caller returns at once: the room
    // may be gone.
    TAnswer Question(const QString& Text, const QString& Title);
    // Question answered Yes.
    bool Ask(const QString& Text, const QString& Title)
    {
        return Question(Text, Title) == TAnswer::Yes;
    }
    // An information box, not waited for.
    void Inform(const QString& Text, const QString& Title = PlatformTitle);

    // ----- control handlers (the buttons' clicks, reachable for the owner's tests)
    void Image10Click();               // pass
    void ReplayButtonUp(int32_t Code); // the replay buttons: a record code of GotoStep
    void Image35Click();               // move numbers on/off
    void Image20Click();               // coordinates on/off
    void Image18Click();               // enlarge: "zoom"
    void Image14Click();               // submit the counted result
    void Image15Click();               // recount
    void Image19Click();               // school match: go on playing
    void Image7Click();                // agree to the opponent's result
    void Image8Click();                // resign from the result panel
    void Image9Click();                // cancel the result panel
    void Image13Click();               // resign
    void Image11Click();               // offer a draw
    void Image12Click();               // ask to count
    void Image3Click();                // call a teacher
    void Image4Click();                // call the administrator
    void Image16Click();               // network check
    void Image17Click();               // close the board
    void Button40Click();              // the same, without hiding the result animation
    void Text9Click();                 // add the opponent to the friends
    void Text10Click();                // put the opponent on the black list
    void Text11Click();                // teacher: draw
    void Text12Click();                // teacher: black wins
    void Text13Click();                // teacher: white wins
    void Text2Click();                 // teacher: by the counted board
    void Button1Click();               // send the chat line
    // Puts a phrase into the chat line and sends it.
    void SendPhrase(const QString& Phrase);
    // Selects the person row at Y (list pixels, the scroll offset added).
    void VertScrollBox1MouseDown(float Y);
    void SelectObserverRow(int32_t Index);
    void LayoutObserverRows();

    // ----- test support
    // Every timer of the room runs on the hand-driven clock from now on.
    void SetManualTimers();
    // Moves the hand-driven clock of every enabled timer on by Milliseconds.
    void AdvanceTimers(int32_t Milliseconds);
    // Whether FreeAll has run.
    bool Released() const { return FReleased; }
    // The people rows by key.
    Tobserver* ObserverRow(const QString& Key) const;
    int32_t ObserverCount() const { return int32_t(observerList.size()); }
    // The ready phrases, in menu order.
    static const QStringList& Phrases();
    const TRoomShared& Shared() const { return *FShared; }
    const TRoomPolicy& Policy() const { return FPolicy; }

    // ----- public fields
    TSendOut OnSendOut;       // the room words; a word is sent only while it is assigned
    int32_t adminExists = 0;  // kept for the owner
    QString komiStr;          // komi: "7.5", "6.5", "0.5", "0.0" (capture games)
    int32_t handi = 0;        // handicap stones, or the capture game's target
    int32_t GameProperty = 1; // 1 ordinary 19x19, 2 ordinary 13x13, 3 capture game
    int32_t selfRoleID = 0;   // 0 student, 1 school teacher, 2 and 3 platform staff
    QString selfUserName;     // the user's login name
    bool isObserving = false; // a watching room
    bool isPlaying = false;   // the user's own game, until the result
    bool playeatsound = true; // capture sounds allowed (the room's tab is active)
    TMatchType matchType = tmtNormal;
    int32_t blackd = 0, whited = 0; // the owner's, not read by the room
    bool isBisai = false;           // the room belongs to a school match

    // ----- state
    QString selfResultStr;   // own counted result, wire form
    QString selfResultInfo;  // the same, readable
    QString oppSubmitString; // the opponent's submitted result
    QString TheLastStep;     // the last move text received
    int32_t adminCount = 0;  // seconds until the next teacher or administrator call
    int32_t teacherCount = 3;
    bool canSpeak = true;  // chat allowed
    bool canTijiao = true; // submitting allowed
    int32_t peacecount = 3;
    int32_t CurrentSelected = -1;
    float PositionYChanged = 0;
    int32_t brokenTimeTotal = 300;
    int32_t NowBrokenTotalTime = 5;
    uint8_t brokenType = 0; // 0 none, 1 black seat waits, 2 white seat waits, 3 ran out
    QString filepath;       // the program folder, ending in "/"
    int32_t blackchi = 0;   // highest count of white stones black captured while playing
    int32_t whitechi = 0;   // highest count of black stones white captured while playing
    int32_t CurrentColor = 1;
    bool canPlayWav = true;
    bool selfBroken = false; // waiting for a disconnected opponent: no move is sent
    bool canStep = true;     // the turn flag
    int32_t HavePassed = 0;  // passes received in a row
    bool canShuqi = true;
    bool ReceivedTizi = false;
    int32_t MaxBrokenTime = 300;
    int32_t NowdonghuaImgIndex = 1;
    int32_t NowDonghuaType = 0;
    int32_t NowDonghuaCount = 0;

    // ----- parts the room owns (null after FreeAll)
    std::unique_ptr<go::forplay::TAliasQipu> selfPu;         // the game record
    std::unique_ptr<go::forplay::TAliasQipu> tmpQipuforNow;  // the scratch board's record
    std::unique_ptr<go::forplay::TvgWQBoard> selfBoard;      // the play board
    std::unique_ptr<go::forplay::TvgWQBoard> tmpBoardForNow; // hidden, seeds a loaded game
    go::forplay::TBoardMarker* Indicator = nullptr;          // hover marker (the board's child)
    go::forplay::TBoardMarker* ActiveIndicator = nullptr;    // last-move marker
    go::forplay::TBoardMarker* ActiveIndicator1 = nullptr;   // current-stone marker
    QImage blackimg, whiteimg;                               // the stone pictures

    // ----- timers (all start disabled)
    std::unique_ptr<go::TBoardTimer> Timer1;       // 1000 ms clock
    std::unique_ptr<go::TBoardTimer> Timer2;       // 1000 ms disconnection wait
    std::unique_ptr<go::TBoardTimer> Timer3;       // 3000 ms chat spacing
    std::unique_ptr<go::TBoardTimer> Timer4;       // 1000 ms network-check countdown
    std::unique_ptr<go::TBoardTimer> Timer6;       // 10000 ms result-submission spacing
    std::unique_ptr<go::TBoardTimer> Timer7;       // 1000 ms ask-count countdown
    std::unique_ptr<go::TBoardTimer> Timer8;       // 1000 ms call countdown
    std::unique_ptr<go::TBoardTimer> Timer9;       // 3000 ms board-click release at counting
    std::unique_ptr<go::TBoardTimer> donghuaTimer; // 200 ms result animation

    // ----- controls (children of the room)
    QWidget* Rectangle1; // the board's area
    QWidget* RightPanel; // the column of players, clocks, people, log and chat
    QLabel *bpName, *wpName, *blackschool, *whiteschool;
    TRoomPicture *bpImage, *wpImage;
    QLabel *bkill, *wkill; // bkill: white stones captured by black
    QProgressBar *bptime, *wptime;
    QLabel *bpTimeText, *wpTimeText;
    QLabel* stepcount;
    QLabel* basicInfo;
    QWidget* Layout7;
    QLabel *blackMu, *whiteMu;
    QWidget* Layout8;
    QLabel *dstjw, *dsjgb, *dsjg;
    TRoomButton *Image7, *Image8, *Image9;
    QWidget* brokenLayout;
    QLabel* brokentimeText;
    QWidget* donghuaLayout;
    TRoomPicture* dhImage;
    QPlainTextEdit* Memo1;
    QComboBox* comboTextBox1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    TRoomButton* Text8;
    QMenu* PopupMenu1; // the ready phrases
    QMenu* PopupMenu2; // the chat line's edit menu
    QWidget* studentLayout;
    TRoomButton *Text9, *Text10;
    QWidget* teacherLayout;
    TRoomButton *Text11, *Text12, *Text13, *Text2;
    QScrollArea* VertScrollBox1;
    QWidget* controlLayout;
    TRoomButton *Image16, *Image17, *Image3, *Image4;
    QWidget* NormalLayout;
    TRoomButton *Image32, *Image30, *Image28, *Image29, *Image31, *Image33, *Image35;
    QWidget* playLayout;
    TRoomButton *Image10, *Image11, *Image12, *Image13, *Image14, *Image15, *Image19;
    TRoomButton *Image18, *Image20;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // ----- set-up and look
    void CreateControls();
    void LayoutControls();
    // Fits the board square into Rectangle1, centred on the longer side.
    void Rectangle1Resize();
    // Fills the chat targets from the mode (the mode counting came from in counting).
    void FillChatTargets();
    void LoadStonePictures(const QString& inType);

    // ----- moves (gameboardMoves.cpp)
    void ProposeMove(const QString& Msg);
    void CaptureReport(bool BlackStones, int32_t n);
    void ShowMoveCounter();
    void ShowTurnMarker();

    // ----- clocks and the wait (gameboardClock.cpp)
    void Timer1Timer();
    void Timer2Timer();
    void ShowClock(bool White, int32_t Value);
    void ShowWait();

    // ----- counting and the end (gameboardCount.cpp)
    void EnterCounting();
    void CountScore(const QString& Areas);
    void CountingMark(const QString& Msg, bool Undo);
    void ResumeFromCounting();
    void StartResultAnimation(int32_t Kind);
    void donghuaTimerTimer();
    void StopResultAnimation();

    // ----- requests (gameboardRequests.cpp)
    // The capture game lost at the target: the counts, then "RESIGN".
    void ResignAtTarget();
    void CaptureGameDrawRule();
    // The administrator call's cool-down box, when the cool-down runs.
    bool AdminCallCoolingDown();
    // "ADMINONLINE" and the cool-down after it.
    void CallAdministrator();
    void Timer4Timer();
    void Timer7Timer();
    void Timer8Timer();
    void TeacherVerdict(const QString& Question, const QString& Title, const QString& Word);
    // Gives the shared network-check lock back when this room holds it.
    void ReleaseNetCheck();

    // ----- chat and people (gameboardChat.cpp)
    void RemoveAllObservers();

    // ----- helpers
    void SendOut(const QString& Word);
    // Plays Relative ("wav/eat.wav") when sounds are on and the file exists.
    void PlaySound(const QString& Relative);
    bool SoundsOn() const;
    // Whether the file Relative exists under filepath.
    bool FileExists(const QString& Relative) const;
    // The seat's colour (1 black, 2 white; counting that came from a seat included), else 0.
    int32_t SeatColour() const;
    // The mode, or the one counting came from.
    TAliasBoardType PlayingMode() const;
    // The record's current move number, 0 without one.
    int32_t CurrentMoveNumber() const;
    // Every timer of the room.
    std::array<go::TBoardTimer*, 9> AllTimers() const;
    template <class F> void Guarded(F&& Body);

    std::shared_ptr<TRoomShared> FShared;
    const TRoomPolicy& FPolicy;
    int32_t FWhiteTime = 0;
    int32_t FBlackTime = 0;
    TAliasBoardType FBoardType = taBTNULL;
    // People in the room by key; the rows are children of the list.
    std::map<QString, Tobserver*> observerList;
    std::vector<Tobserver*> observerRows; // the rows in list order
    QWidget* PeopleBox = nullptr;         // the list's content
    // Counts games and resets: a question answered in another game sends nothing.
    uint32_t FGameSerial = 0;
    bool FReleased = false;
    // The move being received drew the game by rule: the clock is not restarted.
    bool FClockHeld = false;
};

template <class F> void TMatchWindow::Guarded(F&& Body)
{
    try {
        Body();
    } catch (const std::exception&) {
        // The room stays as it was at the failing step.
    }
}

} // namespace play
