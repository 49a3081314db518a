#pragma once
// TbisaiFrame: the match client's tab of one match. The hall creates one frame for every match
// the user enters, hands it every line of this match (the match id already removed) and carries
// out what the frame sends through onSendout. The frame keeps the match's users, live games,
// tables, results and rankings, shows them on its hall page "比赛大厅", watches the link, and
// opens one more tab for every game the user plays, watches or replays (the room tabs it
// shares with the school-match frame, client/bisai).
//
// Everything runs on the UI thread. Timers are hand-driven in tests (SetManualTimers); every
// tick is a public method.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/bisai/bisaiLists.h"
#include "client/bisai/bisaiRoomTabs.h"
#include "common/BasicClass.h"
#include "common/myUtilsItems.h"
#include "common/selfListView.h"
#include "common/selfListView2.h"
#include "go/board/boardTimer.h"
#include "match/frame/bisaiRecords.h"
#include "match/frame/matchShared.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TScrollBar;

namespace play {
class TRoomButton;
} // namespace play

namespace match::bisai {

class TbisaiFrame;

// The room record of this frame: the match client's own words ("zoom", "ADMINONLINE") and its
// network check, which sets the shared probe flag before the probe goes out.
class TLocalRoom : public ::bisai::TLocalRoom {
public:
    TLocalRoom(int32_t Index, std::shared_ptr<TMatchShared> Shared);

protected:
    bool FormWord(const QString& Word, const QString& Rest, QString& Line) override;

private:
    std::shared_ptr<TMatchShared> FShared;
};

class TbisaiFrame : public QWidget, public ::bisai::TRoomTabs {
public:
    // A frame sharing Shared with the hall's other frames (values of its own when null).
    explicit TbisaiFrame(std::shared_ptr<TMatchShared> Shared = {}, QWidget* Parent = nullptr);
    ~TbisaiFrame() override;
    TbisaiFrame(const TbisaiFrame&) = delete;
    TbisaiFrame& operator=(const TbisaiFrame&) = delete;

    // ----- operations the hall calls, in this order for a new match
    // The start values, every list emptied.
    void Init();
    // The profile string: the look code is its first value followed by its second; the sound
    // switch is on when its third is "1". Visible rooms take both.
    void SetUserFile(const QString& instr);
    void SetRounds(int32_t inRounds) { Rounds = inRounds; }
    // The match id; then asks whether the match is a cup match.
    void SetGameid(int32_t inValue);
    void SetLunci(int32_t inValue) { gameLunci = inValue; }
    // The account; shows the waiting notice and starts the link watch.
    void SetuserInfo(const QString& inUsername, int32_t inUserId, int32_t inRoleId,
                     int32_t inSchoolId, const QString& inpassword);
    // One line of this match, for the dispatcher.
    virtual void GetCmdFromHall(const QString& instr);
    // Appends one line to the announcement memo.
    void SetTest(const QString& instr);
    // A room shows a live game the user plays; false while a link check has been pending over
    // 10 s.
    bool CheckIfPlayingGame() const;

    // ----- the notice strip, the info list, the link watch and the countdown
    void ShowNotice(const QString& Text, bool AutoHide);
    void AddInfoItem(const QString& Text, const QColor& Colour, const QString& GameInfo,
                     int32_t Kind);
    void LayoutInfoItems();
    // The word of a clicked info item: "highgame " or "askteacher " + black`white`id`.
    void InfoItemClick(QString& Word);
    // The match server answered the probe ("260008", "360008").
    void NetCheckAnswered();
    // Every room closed, then Init, then an empty grid.
    void ResetAfterLinkLoss();
    // Line "520001": seconds until the round starts.
    void SetCountDown(int32_t Seconds);
    // "HH:MM:SS" of Seconds without its sign; hours keep all their digits.
    static QString SecondsToClockText(int32_t Seconds);

    // ----- the room tabs
    // A room's line: handled here or passed on through onSendout.
    void MsgFromLocalRoom(QString& Line);
    // Own game starts (230004, 232004, 231004, 233004: kinds 1, 2, 3, 4).
    void OpenSelfGameNew(const QString& Fields, int32_t Kind);
    // Own game goes on after a link loss (210005, 212005, 211005, 213005: kinds 1 to 4).
    void OpenSelfBrokennew(const QString& Fields, int32_t Kind);
    // A watched game (250019, 251019, 252019).
    void CreateObsWindow(const QString& Fields);
    // The game record page's reply.
    void ShowGameRecordWindow(const QString& Reply);
    // Users in and out of a room, kibitz (240006/250024, 240007, 230007).
    void RoomUserIn(const QString& Fields);
    void RoomUserOut(const QString& Fields);
    void RoomKibitz(const QString& Fields);

    // ----- buttons, pictures and resize events
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    virtual void Button7Click() {} // the lottery ranking (web pages)
    virtual void Button8Click() {} // the own match record (web pages)
    virtual void Button9Click() {} // the lottery site (web pages)
    void Image1Click();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image36Click();
    virtual void ComboBox2Change() {} // refills the results list for the chosen round
    virtual void Panel1Resize() {}    // rebuilds the tables grid
    void VertScrollBox1Resize() { LayoutInfoItems(); }

    // ----- timers
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void SetManualTimers();
    void AdvanceTimers(int32_t Milliseconds);

    TSendOut onSendout; // every word or line of the frame, to the hall

    // ----- the screen
    using ::bisai::TRoomTabs::TabControl1; // the frame's tab control
    QWidget* TabItem1;                     // "比赛大厅"
    QWidget* Panel1;                       // the tables grid
    TScrollBar* ScrollBar1;
    QPlainTextEdit* Memo1; // announcements
    QLabel* Text1;         // "公告信息"
    QScrollArea* VertScrollBox1;
    QWidget* InfoBox; // the info list's content
    QWidget* Panel5;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QWidget* Layout10;
    QPushButton *Button6, *Button3, *Button9, *Button7, *Button8;
    QLabel *Label2, *Label3;
    QPushButton *Button5, *Button4, *Button1;
    QWidget* Panel8; // ready panel
    QPlainTextEdit* Memo3;
    QPushButton* Button2;
    play::TRoomButton* Image2;
    QWidget* preparePanel;
    QLabel* Text2;
    QWidget* Panel9; // countdown
    QLabel* Label5;
    QWidget* jieguoLayout;
    QWidget* bisaijieguoLayout;
    QComboBox* ComboBox2;
    QWidget* Panel2;
    TScrollBar* ScrollBar2;
    QWidget* paimingLayout;
    QWidget* Panel3;
    TScrollBar* ScrollBar3;
    play::TRoomButton *Image36, *Image1;
    QWidget* ssLayout;
    QLabel* ssText;
    QWidget* choujiangLayout;
    QWidget* Panel4;
    TScrollBar* ScrollBar4;
    QWidget* Layout22;
    play::TRoomButton* Image3;
    QWidget* bshistoryLayout;
    QWidget* Panel6;
    TScrollBar* ScrollBar5;
    QWidget* Layout27;
    play::TRoomButton* Image4;

    std::unique_ptr<go::TBoardTimer> Timer1; // 60000 ms: the results are to be fetched again
    std::unique_ptr<go::TBoardTimer> Timer2; // 1000 ms: hides the notice strip
    std::unique_ptr<go::TBoardTimer> Timer3; // 1000 ms: the link watch
    std::unique_ptr<go::TBoardTimer> Timer4; // 1000 ms: the countdown
    std::unique_ptr<go::TBoardTimer> Timer5; // 6000 ms: rebuilds the tables grid

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // The cup-match check of the web service pages.
    virtual void CheckCupMatch() {}
    // Rebuilds the tables grid from AllTables.
    virtual void RefreshTables() {}

    std::unique_ptr<::bisai::TLocalRoom> NewLocalRoom(int32_t Id) override;
    void RoomLine(::bisai::TLocalRoom& Room, QString& Line) override;
    bool SoundSwitch() const override { return FShared->SoundOn; }
    QObject* CallContext() override { return this; }

    void SendOut(const QString& Line);
    void ShowInFront(QWidget* Widget);
    // Shows the results overlay with its round chooser; Results picks the page.
    void OpenResults(bool Results);
    // The tab texts of the openers.
    QString OwnGameCaption(int32_t BlackId) const;
    // basicInfo and komi of a live game by its kind.
    void ApplyKind(play::TMatchWindow& Window, const TSingleMatch& Game);

    // The five list controls, made by the first Init and filling their panels: the tables grid
    // and the results, ranking, lottery ranking and own record lists.
    grid::TSelfListView* WorkListView = nullptr;
    TSelfListView* historyListView = nullptr;
    TSelfListView* paimingListView = nullptr;
    TSelfListView* cjpaimingListview = nullptr;
    TSelfListView* bshistoryListView = nullptr;

    QString password;                                     // serves only the lottery login
    QStringList baomingUser;                              // the registered players' rows
    std::vector<std::unique_ptr<TChatInfo>> ChatInfoList; // the info list's items
    ::bisai::TKeyedList<Thistory> historyList;            // keyed by round
    ::bisai::TKeyedList<tPlayer> paimingList;             // keyed by score
    ::bisai::TKeyedList<tCjplayer> cjpaimingList;
    ::bisai::TKeyedList<TbsHistory> bshistoryList;
    int32_t gameLunci = 1;     // the current round
    int32_t Rounds = 1;        // rounds of the match
    int32_t CurgameId = -1;    // the match id
    int32_t TimeCountDown = 0; // seconds until the round starts
    int32_t checkCount = 0;    // seconds counted by the link watch
    bool NowNeedGetNewHistory = true;
    bool IsSCCup = false;   // a cup match
    bool IplayGame = false; // the user plays in this match
    QString filepath;       // the program folder, ending in "/"

    std::shared_ptr<TMatchShared> FShared;

private:
    void CreateControls();
    void LayoutControls();

    // The room whose line MsgFromLocalRoom runs now; null for a line from elsewhere.
    ::bisai::TLocalRoom* FLineFrom = nullptr;
};

} // namespace match::bisai
