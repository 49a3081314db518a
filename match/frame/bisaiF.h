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
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/bisai/bisaiFrameForm.h"
#include "client/bisai/bisaiLists.h"
#include "client/bisai/bisaiRoomTabs.h"
#include "client/bisai/bisaiTables.h"
#include "common/BasicClass.h"
#include "common/myUtilsItems.h"
#include "common/selfListView.h"
#include "common/selfListView2.h"
#include "go/board/boardTimer.h"
#include "match/frame/bisaiRecords.h"
#include "match/frame/matchShared.h"
#include "platform/os/oneUsePage.h"
#include "platform/os/settings.h"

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

// A free text of the match link: Base64 of its UTF-8 bytes, decoded; a text that is not valid
// Base64 of UTF-8 is shown as it came.
QString DecodeLinkText(const QString& Text);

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

class TbisaiFrame : public ::bisai::TMatchFrameForm {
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
    // The hosts of the web service pages; the frame reads configs/platform.ini at creation.
    void SetSettings(const TPlatformSettings& Settings) { FSettings = Settings; }

    // ----- the line dispatcher
    // Handles one line of the match (its match id removed); raises nothing.
    void TreatMatchCommand(const QString& Line);
    // The seat of a new table's player 1: a digit from 0 to 9, 5 or more South (random unless
    // a test sets it).
    std::function<int32_t()> RandomDigit;
    // The time a teacher call is shown with (the clock unless a test sets it).
    std::function<QTime()> CurrentTime;
    // The first table with PairId whose seats are Id1 and Id2 (a one-seat table: its seat one of
    // them and the other -1); -1 when none, and when both ids are -1.
    int32_t FindTableOfPairing(int32_t Id1, int32_t Id2, int32_t PairId) const;
    // A seat of table Index holds UserId ready (the North seat decides when it holds him).
    bool IsSeatReady(int32_t UserId, int32_t Index) const;

    // ----- the tables grid and the four lists
    void RefreshTables();
    void DrawTableItem(::bisai::Ttable& Table, QPainter& Canvas, const QRectF& Tile, bool Hover);
    void TableItemClick(::bisai::Ttable& Table);
    void FillResultList();
    // The painters of the lists' rows (Sender: the row, its data the record) and headers.
    void DrawResultRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    static void DrawResultHeader(QPainter& Canvas, const QRectF& DST);
    void DrawRankingRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    static void DrawRankingHeader(QPainter& Canvas, const QRectF& DST);
    void DrawLotteryRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    static void DrawLotteryHeader(QPainter& Canvas, const QRectF& DST);
    void DrawRecordRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    static void DrawRecordHeader(QPainter& Canvas, const QRectF& DST);
    void BuildRanking();
    // Ranks of a list sorted by score: equal scores share the rank, the next rank counts them.
    static void AssignRankNumbers(::bisai::TKeyedList<tPlayer>& Players);
    void FillRankingList();
    void FillLotteryList();
    void FillRecordList();
    void RecordRowClick(const TbsHistory& Row);

    // ----- the web service pages
    // The readers of their replies: a cup match ("1" trimmed); the lottery ranking's rows and
    // the own record's rows (each shows its overlay, with its note for an empty reply).
    static bool IsCupReply(const QString& Reply);
    void ShowLotteryReply(const QString& Reply);
    void ShowRecordReply(const QString& Reply);
    // The stored game record by its id, or by its players, match and round; empty on failure.
    QString FetchGameRecord(int32_t QipuId);
    QString FetchGameRecord(int32_t NorthId, int32_t SouthId, int32_t MatchId, int32_t Round);
    // Appends one line to the announcement memo.
    void SetTest(const QString& instr);
    // A room shows a live game the user plays; false while a link check has been pending over
    // 10 s.
    bool CheckIfPlayingGame() const;

    // ----- the notice strip, the info list, the link watch and the countdown
    void ShowNotice(const QString& Text, bool AutoHide);
    void AddInfoItem(const QString& Text, const QColor& Colour, const QString& GameInfo,
                     int32_t Kind)
    {
        AddSideItem(Text, Colour, GameInfo, Kind);
    }
    void LayoutInfoItems() { LayoutSideItems(); }
    // The word of a clicked info item: "highgame " or "askteacher " + black`white`id`.
    void InfoItemClick(QString& Word);
    // The match server answered the probe ("260008", "360008").
    void NetCheckAnswered();
    // Every room closed, then Init, then an empty grid.
    void ResetAfterLinkLoss();
    // "HH:MM:SS" of Seconds without its sign; hours keep all their digits.
    static QString SecondsToClockText(int32_t Seconds)
    {
        return ::bisai::SecondsToClockText(Seconds);
    }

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
    virtual void Button7Click(); // the lottery ranking
    void Button8Click();         // the own match record
    // The lottery site, logged in through a one-use page; answers the page's path (empty when
    // none could be written).
    QString Button9Click();
    void Image1Click();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image36Click();
    void ComboBox2Change() { FillResultList(); }
    void Panel1Resize() { RefreshTables(); }
    void VertScrollBox1Resize() { LayoutInfoItems(); }

    // ----- timers
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer5Timer();

    // ----- the screen besides the form's (onSendout: every word or line of the frame, to the
    // hall)
    QWidget* Layout10;
    QPushButton *Button6, *Button3, *Button9, *Button7, *Button8;
    QLabel *Label2, *Label3;
    QPushButton *Button5, *Button4;
    play::TRoomButton* Image2; // closes the ready panel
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
    std::unique_ptr<go::TBoardTimer> Timer5; // 6000 ms: rebuilds the tables grid

protected:
    void LayoutControls() override;
    void GridResized() override { Panel1Resize(); }
    void SideListResized() override { VertScrollBox1Resize(); }
    void SideItemClick(QString& Word) override { InfoItemClick(Word); }

    // The cup-match check of the web service pages.
    void CheckCupMatch();

    std::unique_ptr<::bisai::TLocalRoom> NewLocalRoom(int32_t Id) override;
    void RoomLine(::bisai::TLocalRoom& Room, QString& Line) override;
    bool SoundSwitch() const override { return FShared->SoundOn; }

    // Shows the results overlay with its round chooser; Results picks the page.
    void OpenResults(bool Results);
    // The tab texts of the openers.
    QString OwnGameCaption(int32_t BlackId) const;
    // The lists' header painters and repainting (the lists made by the first Init).
    void SetUpLists();
    // basicInfo and komi of a live game by its kind.
    void ApplyKind(play::TMatchWindow& Window, const TSingleMatch& Game);

    // The five list controls, made by the first Init and filling their panels: the tables grid
    // and the results, ranking, lottery ranking and own record lists.
    grid::TSelfListView* WorkListView = nullptr;
    TSelfListView* historyListView = nullptr;
    TSelfListView* paimingListView = nullptr;
    TSelfListView* cjpaimingListview = nullptr;
    TSelfListView* bshistoryListView = nullptr;

    QString password;                          // serves only the lottery login
    QStringList baomingUser;                   // the registered players' rows
    ::bisai::TKeyedList<Thistory> historyList; // keyed by round
    ::bisai::TKeyedList<tPlayer> paimingList;  // keyed by score
    ::bisai::TKeyedList<tCjplayer> cjpaimingList;
    ::bisai::TKeyedList<TbsHistory> bshistoryList;
    int32_t gameLunci = 1;  // the current round
    int32_t Rounds = 1;     // rounds of the match
    int32_t CurgameId = -1; // the match id
    int32_t checkCount = 0; // seconds counted by the link watch
    bool NowNeedGetNewHistory = true;
    bool IsSCCup = false;   // a cup match
    bool IplayGame = false; // the user plays in this match
    QString filepath;       // the program folder, ending in "/"

    std::shared_ptr<TMatchShared> FShared;
    TPlatformSettings FSettings;
    ::bisai::TTilePictures FPictures;        // the tiles' and the record list's pictures
    std::vector<TSelfListItem*> AllItemList; // the grid's tiles
    std::vector<TSelfListItem*> historyItemList;
    std::vector<TSelfListItem*> paimingItemList;
    std::vector<TSelfListItem*> cjpaimingItemList;
    std::vector<TSelfListItem*> bshistoryItemList;
    TOneUsePages FLotteryPages; // the lottery site's one-use pages

private:
    void CreateControls();

    // ----- the dispatcher's steps (bisaiFDispatch.cpp), each given the fields after its code
    void UserListLine(QString& Rest);
    void GameListLine(QString& Rest);
    void OwnGameState(QString& Rest, int32_t Kind, bool ResetSeat);
    void OwnGameStart(QString& Rest, int32_t Kind);
    void ReadyLine(QString& Rest);
    void EndOfRound(QString& Rest);
    void RegistrationLine(QString& Rest);
    void PairingLine(QString& Rest);
    void PairingRow(QString& Rest);
    void TableStatusRow(QString& Rest);
    void OwnSeatReset();
    void UserEnters(QString& Rest);
    void RelinkReturningPlayer(int32_t UserId);
    void UserLeaves(QString& Rest);
    void UserRemoved(QString& Rest);
    void GameStarts(QString& Rest, bool MarkTable);
    void GameEnds(QString& Rest);
    void GameStage(QString& Rest);
    void TeacherCall(QString& Rest);
    void ShowChatLine(const QString& Line);
    void HistoryLine(QString& Rest);
    void DailyGames(QString& Rest);
    // The first table without a stored record whose two seats hold Id1 and Id2.
    ::bisai::Ttable* TableOfGame(int32_t Id1, int32_t Id2) const;
    // Empties the seat of Game that User holds, keeping a copy in its absent-player fields.
    static void KeepAbsentPlayer(TSingleMatch& Game, const TSingleUser& User);
    void RestartNoticeHiding();
    void Inform(const QString& Text); // an information box titled "提示", not waited for

    // ----- the pages (bisaiFWeb.cpp)
    // GETs Path of Host; the text decoded from GBK, or nothing when the read failed.
    std::optional<QString> ReadPage(const QString& Host, const QString& Path) const;

    // The room whose line MsgFromLocalRoom runs now; null for a line from elsewhere.
    ::bisai::TLocalRoom* FLineFrom = nullptr;
};

} // namespace match::bisai
