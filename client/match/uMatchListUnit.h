#pragma once
// The match centre (page 8 of the main window): the frame TMatchF with the tab "比赛中心",
// which lists the matches the hall announces, shows their rules and results, registers and
// cancels, and enters a match through the shell; and the tab "比赛控制中心" of teachers,
// which the teacher's units fill. The frame opens no socket: whatever needs the hall leaves
// it as a word (OnSendOut) and the shell answers by calling it. Rules and results are web
// pages read with a blocking GET on the UI thread.
//
// Units: uMatchListUnit.cpp (the frame, the texts and the first tab), uMatchListSchool.cpp
// (the teacher's school match list, its registrations and the refresh lock),
// uMatchListEditor.cpp (the set-up editor of a school match and its round starts),
// uMatchListResults.cpp (the results view of a school match with its standings),
// uMatchListPairing.cpp (the pairing editor of a round).
//
// A row carries the id of its match, never the record: the hall frees records when a new full
// list comes or a match is withdrawn, and a row found without its record draws nothing and
// takes no click.

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/match/selfListView_match.h"
#include "client/match/uMatchListEditor.h"
#include "client/match/uMatchListPairing.h"
#include "client/match/uMatchListResults.h"
#include "client/match/uMatchListSchool.h"
#include "client/pages/pageFrames.h"
#include "platform/net/httpClient.h"

class QCheckBox;
class QComboBox;
class QFontMetricsF;
class QLabel;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class TMatchClass;
class TScrollBar;
namespace go {
class TBoardTimer;
}

namespace matchcentre {

// ----- texts every tab of the centre uses

// The level of a level score: Score div 200.
int32_t LevelIndex(int32_t Score);
// "25级" .. "1级", "1段" .. "6段", "顶阶" from 6200 on; below 0 "25级".
QString LevelTextShort(int32_t Score);
// As LevelTextShort up to "1级", then "1段" .. "9段", "初段" .. "八段", "九段" from 8400 on.
QString LevelTextFull(int32_t Score);
// Text shortened from its end, with ".." appended, until it is no wider than Width; a text
// shorter than two characters, one that fits, and one of which no shortening of at least two
// characters fits, come back whole.
QString FitText(const QString& Text, const QFontMetricsF& Metrics, qreal Width);
// Two texts as whole numbers (a text that is not one counts as 0): below 0 when A comes first,
// the larger first; 0 for equal numbers.
int CompareNumberStrings(const QString& A, const QString& B);

// ----- what the centre reads of its peers

// The rest of the first line of Cache whose first "`" field is Id as a number.
std::optional<QString> FindCachedResults(const QStringList& Cache, int32_t Id);
// The games of a results page: one entry per line that holds text, its first three "`"
// fields (black, white, result), missing ones empty.
QList<QStringList> ResultRows(const QString& Reply);

// A registration result of the hall: the match, the kind (1 registration, 0 cancellation),
// the result code and the user's gold after it.
struct TBaomingInfo {
    int32_t Id = 0;
    int32_t Kind = 0;
    int32_t Code = 0;
    int32_t Gold = 0;
};
// Four whole numbers separated by blanks; nothing for any other text.
std::optional<TBaomingInfo> ParseBaomingInfo(const QString& Text);
// What a result shows: nothing for a kind other than 0 and 1, an empty text for an unknown
// code of those kinds.
std::optional<QString> BaomingMessage(int32_t Kind, int32_t Code);

// The status link of a match for a user of Role and level score OwnLevelScore; Underlined
// tells whether it is a link.
QString MatchStatusText(const TMatchClass& Match, int32_t Role, int32_t OwnLevelScore,
                        bool& Underlined);

// ----- the frame

class TMatchF : public QWidget, public pages::TMatchCentrePage {
public:
    using THttpGet = std::function<THttpReply(const QString& Url, int32_t Connect, int32_t Read)>;

    // Hall gives the shell's match list, the user's own values and the web host; Get fetches
    // the pages (HttpGet when none).
    TMatchF(QWidget* Parent, const pages::TMatchCentreHall& Hall, THttpGet Get = {});
    ~TMatchF() override;

    // ----- what the shell calls
    QWidget* Widget() override { return this; }
    void SetOnSendOut(TSendOut Handler) override { FOnSendOut = std::move(Handler); }
    void Init() override;
    void SetUserInfo(const QString& inUsername, int32_t inUserid, int32_t inRoleId,
                     int32_t inSchoolid) override;
    void SetMyScore(int32_t inScore) override { mySCore = inScore; }
    void SetEnterGame(bool inbool) override { NowEnterGame = inbool; }
    void ShowLoading(bool inValue) override;
    void FillAllMatch() override;
    void AddANewMatch(int32_t inID) override;
    void MatchStatusChanges(int32_t inID) override;
    void MatchTotalStatusChange(int32_t) override {}
    void DeleteAMatch(int32_t inID) override;
    void ReceiveBaomingInfo(const QString& inStr) override;
    void ReadPaireData(TMemoryStream&, int16_t, int16_t, int32_t) override {}
    // Enters the next registered match under way that this run has not entered yet.
    void StartEnterGame();

    // ----- the parts tests and the later tabs reach
    matchcentre::TSelfListView* GameListView() const { return gameListView; }
    TScrollBar* GameListBar() const { return FGameBar; }
    // The rows of the match list in display order.
    const std::vector<matchcentre::TSelfListItem*>& GameItems() const { return gameItemList; }
    // The match a row shows, or none once its record is gone.
    TMatchClass* MatchOf(const TCustomSelfListItem* Row) const;
    // The click on a row of the match list (the column under the pointer decides).
    void HandleMatchClick(TCustomSelfListItem* Row);
    // The column of the match list at x (list coordinates), -1 outside.
    int32_t GameColumnAt(float X) const;
    // The teacher's tab "比赛控制中心".
    QWidget* TeacherTab() const { return TabSheet2; }
    bool TeacherTabShown() const;

    // ----- the teacher's school match list (uMatchListSchool.cpp)
    // The present time of the status and time rules (the system clock unless given).
    void SetClock(std::function<QDateTime()> Clock) { FClock = std::move(Clock); }
    QDateTime Now() const { return FClock(); }
    // Reads the school's matches anew; a failed request changes nothing.
    void FetchSchoolMatches();
    // Empties the list control and adds a row for every record the filter lets through.
    void RebuildSchoolMatchList();
    // The click on a row of the school list (CurSchoolGameColumnSelect decides).
    void HandleSchoolMatchClick(TCustomSelfListItem* Row);
    // The column of the school list at x (list coordinates), -1 outside.
    int32_t SchoolColumnAt(float X) const;
    void SetMatchVisibility(int32_t MatchId, int32_t Kj);
    // Sets kj of the local record of MatchId and redraws the list.
    void ApplyMatchVisibility(int32_t MatchId, int32_t Kj);
    void DeleteSchoolMatch(int32_t MatchId);
    void FetchRegistrations(int32_t MatchId);
    // The button "刷新比赛列表": a fetch at most every 10 s.
    void RefreshClicked();
    // The button "我的比赛列表".
    void MyMatchListClicked();
    // The match a row of the school list shows.
    tSchoolGame* SchoolGameOf(const TCustomSelfListItem* Row) const;
    const std::vector<std::unique_ptr<tSchoolGame>>& SchoolGames() const { return schoolgameList; }
    const std::vector<matchcentre::TSelfListItem*>& SchoolItems() const
    {
        return schoolgameItemList;
    }
    matchcentre::TSelfListView* SchoolListView() const { return schoolgameListView; }
    QWidget* SchoolListArea() const { return FSchoolArea; }
    QLabel* SchoolNoMatch() const { return FSchoolNoMatch; }
    QComboBox* SchoolFilter() const { return FSchoolFilter; }
    QCheckBox* AutoRefreshBox() const { return FAutoRefresh; }
    QPushButton* RefreshButton() const { return FRefreshButton; }
    QWidget* RegistrationPanel() const { return FBaomingPanel; }
    QLabel* RegistrationTitle() const { return FBaomingTitle; }
    QLabel* RegistrationNotice() const { return FBaomingNotice; }
    matchcentre::TSelfListView* RegistrationListView() const { return baomingListView; }
    const std::vector<std::unique_ptr<Tbaomingplayer>>& Registrations() const
    {
        return baomingList;
    }
    // The school names of the registrations, in their order.
    const QStringList& RegistrationSchools() const { return FBaomingSchools; }
    bool RefreshAllowed() const { return FRefreshAllowed; }

    // The set-up editor's and the pairing editor's layers of the tab; the editors' units fill
    // them.
    QWidget* EditorLayer() const { return FEditorLayer; }
    QWidget* PairingLayer() const { return FPairingLayer; }

    // ----- the set-up editor (uMatchListEditor.cpp)
    using THttpPost =
        std::function<THttpReply(const QString& Url, const QList<THttpFormField>& Fields,
                                 const QList<THttpFormFile>& Files, int32_t Connect, int32_t Read)>;
    // The multipart posts of the editors (HttpPostMultipart unless given).
    void SetHttpPost(THttpPost Post) { FPost = std::move(Post); }
    // Fills the set-up editor with Game, and for several rounds fetches its round starts.
    void LoadMatchIntoEditor(const tSchoolGame& Game);
    // "新建比赛": the editor for a new match, the other fields as they are.
    void NewMatchClicked();
    // "取消": back to the match list.
    void CancelEditorClicked();
    // "设置": the date and time fields become the start of the chosen round.
    void SetRoundTimeClicked();
    // A line of the round-time list box: its round and start go to the fields.
    void RoundTimeLineClicked(int Line);
    // "更新比赛时间".
    void UpdateRoundTimesClicked();
    // "完成": the checks, then "gc.txt" posted.
    void SubmitMatchClicked();
    // "点击设置参赛者及对阵": the two refusals, else the pairing editor.
    void PairingButtonClicked();
    const TMatchEditor& Editor() const { return FEditor; }
    // The round starts, highest round first.
    const std::vector<TRoundTime>& RoundTimes() const { return shijianList; }
    // The editor's fields as they would be posted.
    TMatchSetup EditorSetup() const;
    bool NowShowShijianMessage = false; // the teacher used "更新比赛时间"

    // ----- the results view (uMatchListResults.cpp)
    // Opens the view for Game: the round choice, the results table, then FetchResults.
    void OpenResults(const tSchoolGame& Game);
    void FetchResults(int32_t MatchId);
    void RebuildResultList();
    void RebuildStandingList();
    // "查看排名" and "查看比赛结果".
    void ShowStandings();
    void ShowResultTable();
    const std::vector<std::unique_ptr<Thistory>>& Results() const { return historyList; }
    const std::vector<std::unique_ptr<tPlayer>>& Standings() const { return paimingList; }
    const std::vector<matchcentre::TSelfListItem*>& ResultItems() const { return resultItemList; }
    const std::vector<matchcentre::TSelfListItem*>& StandingItems() const
    {
        return paimingItemList;
    }
    matchcentre::TSelfListView* ResultListView() const { return resultListView; }
    matchcentre::TSelfListView* StandingListView() const { return paimingListView; }
    QWidget* ResultsView() const { return FResultView; }
    QLabel* ResultsViewTitle() const { return FResultViewTitle; }
    QLabel* NoResultsNotice() const { return FNoResults; }
    QComboBox* RoundChoice() const { return FRoundChoice; }
    QWidget* ResultTableArea() const { return FResultArea; }
    QWidget* StandingArea() const { return FStandingArea; }
    TScrollBar* ResultBar() const { return FResultBar; }

    // ----- the pairing editor (uMatchListPairing.cpp)
    // Opens the editor for NowSchoolGAmeId and NowLunci: the lists emptied, the note shown,
    // and 500 ms later the students and the stored pairing fetched.
    void OpenPairingEditor();
    // Reads the school's students anew; a failed request changes nothing.
    void FetchSchoolStudents();
    // Reads the stored pairing of Round; a failed request or an empty reply changes nothing.
    void FetchPairings(int32_t MatchId, int32_t Round);
    // Empties the tables, the entrants and the school students and their rows.
    void ClearPairingEditor();
    void RebuildStudentList();
    void RebuildEntrantList();
    void RebuildTableList();
    // A mouse-up on a row of the school list or of the entrants, with the keys held.
    void ClickStudentRow(TbisaiPlayer* Player, TShiftState Shift);
    void ClickEntrantRow(TbisaiPlayer* Player, TShiftState Shift);
    // A mouse-up on a table's row over Column.
    void HandleTableClick(TCustomSelfListItem* Row, TMouseButton Button, TShiftState Shift,
                          int32_t Column);
    // The column of the table list at x (list coordinates), -1 outside.
    int32_t TableColumnAt(float X) const;
    // "上传对阵": the checks, "dz.txt" written and posted with the bytes written.
    void UploadPairings();
    // The draws of random seating (the system's generator unless given).
    TRandomSource PairingRandom;
    TPairingLists& Pairing() { return FPairing; }
    const std::vector<matchcentre::TSelfListItem*>& StudentItems() const
    {
        return allStudentItemList;
    }
    const std::vector<matchcentre::TSelfListItem*>& EntrantItems() const { return cansaiItemList; }
    const std::vector<matchcentre::TSelfListItem*>& TableItems() const { return duizhenItemList; }
    matchcentre::TSelfListView* TableListView() const { return duizhenListView; }
    matchcentre::TSelfListView* EntrantListView() const { return cansaiListView; }
    matchcentre::TSelfListView* StudentListView() const { return allStudentListView; }
    TScrollBar* StudentBar() const { return FStudentBar; }
    QLabel* PairingTitle() const { return FPairingTitle; }
    QLabel* PairingNote() const { return FPairingNote; }
    QLabel* StudentHead() const { return FStudentHead; }
    QLabel* StudentCount() const { return FStudentCount; }
    QLabel* EntrantHead() const { return FEntrantHead; }
    QLabel* EntrantCount() const { return FEntrantCount; }
    QComboBox* LowLevelChoice() const { return FLowLevelChoice; }
    QComboBox* HighLevelChoice() const { return FHighLevelChoice; }
    QComboBox* TableCountChoice() const { return FTableCountChoice; }
    QLineEdit* NameFilter() const { return FNameFilter; }
    // The editor's button of that caption, or none.
    QPushButton* PairingButton(const QString& Caption) const;
    int32_t CurDuizhenColumnSelect = -1; // column under the pointer in the table list

    int32_t NowSchoolGAmeId = -1; // the match open in the editor or the results, -1 a new one
    int32_t NowLunci = 1;         // its current round
    int32_t CurSchoolGameColumnSelect = -1; // column under the pointer in the school list

    // Switches every timer to the hand-driven clock and moves it on (tests).
    void SetManualTimers();
    void AdvanceTimers(int32_t Milliseconds);

    QLabel* GoldLine() const { return FGoldLine; }
    QLabel* NoMatchNotice() const { return FNoMatch; }
    QLabel* LoadingIndicator() const { return FLoading; }
    QLabel* HintStrip() const { return FHint; }
    QWidget* RulesPanel() const { return FRulesPanel; }
    QLabel* RulesTitle() const { return FRulesTitle; }
    QPlainTextEdit* RulesMemo() const { return FRulesMemo; }
    QWidget* ResultsPanel() const { return FResultsPanel; }
    QLabel* ResultsTitle() const { return FResultsTitle; }
    QTableWidget* ResultsGrid() const { return FResultsGrid; }
    const QStringList& ResultsCache() const { return gameJieguoList; }
    bool AutoEnterRunning() const;
    bool CountdownRunning() const;
    bool UpdateRunning() const;

    // The user as SetUserInfo gave it.
    QString selfUsername;
    int32_t selfuserid = 0;
    int32_t selfRoleId = 0;
    int32_t selfSchoolid = 0;
    int32_t mySCore = 0;
    int32_t CurGameColumnSelect = -1; // column under the pointer in the match list
    bool NowEnterGame = false;        // auto-enter asked for by the shell
    QStringList NowEnterGameId;       // matches the current auto-enter run entered
    QString ProgramFolder;            // ends with "/"

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    using THeaderPaint = std::function<void(QPainter& Canvas, const QRectF& DST)>;

    // A row's host record: the match it shows, by id.
    struct TGameRow {
        int32_t Id = 0;
    };

    void BuildTabs();
    // The list area has a new size: the list fills it and each row is its width less 14.
    void GameAreaResized();
    void BuildOverlays();
    // Makes the list control in its panel, or empties it; Header, when given, paints its
    // header 26 high, and Notice stays above it.
    void PrepareList(QPointer<matchcentre::TSelfListView>& List, QWidget* Panel, TScrollBar* Bar,
                     const THeaderPaint& Header, QWidget* Notice);
    // Empties the rows and adds one per record in the list's present order.
    void AddAllUserToListView();
    void AddGameRows();
    void SendOut(const QString& Word);
    int32_t OwnLevelScore() const;
    int32_t OwnGold() const;
    void SetOwnGold(int32_t Gold);
    QString PageUrl(const QString& Path) const;
    // A page's trimmed text, or nothing when the fetch failed.
    std::optional<QString> FetchPage(const QString& Path);
    void ShowRules(TMatchClass& Match);
    void ShowResults(TMatchClass& Match);
    void Register(TMatchClass& Match);
    void ShowHint(const QString& Text);
    void PaintHeader(QPainter& Canvas, const QRectF& DST);
    void PaintGameRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST);
    void GameRowMouseMove(TCustomSelfListItem* Row, float X);
    void CountdownTick();

    // The teacher's tab (uMatchListSchool.cpp).
    void BuildTeacherTab();
    void PrepareTeacherLists();
    void TeacherTabResized();
    // Every widget of the tab sized by the layout rules.
    void LayoutTeacherTab();
    // A page of "newbisai/" read with the tab's time-outs: its trimmed text, or nothing.
    std::optional<QString> FetchSchoolPage(const QString& PageAndQuery);
    bool Privileged() const;
    void PaintSchoolRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST);
    void SchoolRowMouseMove(TCustomSelfListItem* Row, float X);
    void PaintRegistrationRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST);
    void RebuildRegistrationList();
    void ShowSchoolEditor(const tSchoolGame& Game);
    void ChangeVisibility(const tSchoolGame& Game);
    void AskDelete(const tSchoolGame& Game);
    void LockTick();

    // The results view (uMatchListResults.cpp).
    void BuildResultsView();
    void PaintResultRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST);
    void PaintStandingRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST);

    pages::TMatchCentreHall FHall;
    THttpGet FGet;
    TSendOut FOnSendOut;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLabel* FGoldLine = nullptr;
    QLabel* FHeadHint = nullptr;
    QLabel* FBack = nullptr;
    QWidget* FGamePanel = nullptr;
    TScrollBar* FGameBar = nullptr;
    QPointer<matchcentre::TSelfListView> gameListView;
    std::vector<matchcentre::TSelfListItem*> gameItemList;
    std::vector<std::unique_ptr<TGameRow>> FGameRows; // the rows' records
    int32_t FHoveredId = -1;                          // the match of the row last hovered
    QLabel* FNoMatch = nullptr;
    QLabel* FLoading = nullptr;
    QLabel* FHint = nullptr;
    QWidget* FRulesPanel = nullptr;
    QLabel* FRulesTitle = nullptr;
    QPlainTextEdit* FRulesMemo = nullptr;
    QWidget* FResultsPanel = nullptr;
    QLabel* FResultsTitle = nullptr;
    QTableWidget* FResultsGrid = nullptr;
    QImage FRowPicture; // tb/b2.png of the program folder, when there

    QStringList gameJieguoList; // the results cache: id "`" reply, one line a match

    std::unique_ptr<go::TBoardTimer> CountdownTimer; // 1000 ms
    std::unique_ptr<go::TBoardTimer> UpdateTimer;    // 10000 ms: "Update"
    std::unique_ptr<go::TBoardTimer> EnterTimer;     // 1000 ms: auto-enter
    std::unique_ptr<go::TBoardTimer> HintTimer;      // 2000 ms, one shot: hides the hint

    // ----- the teacher's tab
    std::function<QDateTime()> FClock;
    QPushButton* FMyListButton = nullptr;
    QPushButton* FQuitButton = nullptr;
    QPushButton* FRefreshButton = nullptr;
    QComboBox* FSchoolFilter = nullptr;
    QCheckBox* FAutoRefresh = nullptr;
    QWidget* FTeacherHead = nullptr;
    QWidget* FSchoolArea = nullptr;
    QWidget* FSchoolPanel = nullptr;
    TScrollBar* FSchoolBar = nullptr;
    QLabel* FSchoolNoMatch = nullptr;
    std::vector<std::unique_ptr<tSchoolGame>> schoolgameList; // in reply order
    QPointer<matchcentre::TSelfListView> schoolgameListView;
    std::vector<matchcentre::TSelfListItem*> schoolgameItemList;
    TCustomSelfListItem* FSchoolHovered = nullptr;
    bool FRefreshAllowed = true; // the lock: a refresh is allowed
    int32_t FRefreshCountdown = 10;
    std::unique_ptr<go::TBoardTimer> LockTimer;        // 1000 ms during the 10-s lock
    std::unique_ptr<go::TBoardTimer> AutoRefreshTimer; // 30000 ms while the box is checked

    QWidget* FBaomingPanel = nullptr;
    QLabel* FBaomingTitle = nullptr;
    QWidget* FBaomingListPanel = nullptr;
    TScrollBar* FBaomingBar = nullptr;
    QLabel* FBaomingNotice = nullptr;
    std::vector<std::unique_ptr<Tbaomingplayer>> baomingList;
    QStringList FBaomingSchools; // the school name of each registration
    QPointer<matchcentre::TSelfListView> baomingListView;
    std::vector<matchcentre::TSelfListItem*> baomingItemList;

    // ----- the pairing editor (uMatchListPairing.cpp)
    void BuildPairingEditor();
    // The three list controls made or emptied, the seat buttons hidden.
    void PreparePairingLists();
    TLevelRange CurrentLevelRange() const;
    // A school student the filter shows: inside Range and, with a name, containing it.
    static bool StudentShown(const TbisaiPlayer& Player, const TLevelRange& Range,
                             const QString& Name);
    void RebuildPlayerList(matchcentre::TSelfListView* View, QWidget* Panel, TScrollBar* Bar,
                           std::vector<matchcentre::TSelfListItem*>& Rows,
                           const std::vector<TbisaiPlayer*>& Players, bool School);
    void PaintPlayerRow(const matchcentre::TSelfListView& View, TCustomSelfListItem* Row,
                        size_t Position, QPainter& Canvas, const QRectF& DST);
    void PaintTableRow(TCustomSelfListItem* Row, size_t Position, QPainter& Canvas,
                       const QRectF& DST);
    // Whether Column of a table's row is a link (the hand cursor).
    static bool TableLinkAt(const Tduizhen& Table, int32_t Column);
    void TableRowMouseMove(TCustomSelfListItem* Row, float X);
    TPairingLists FPairing;
    std::unique_ptr<go::TBoardTimer> PairingTimer; // 500 ms, one shot: the opening's fetches
    QLabel* FPairingTitle = nullptr;
    QLabel* FPairingNote = nullptr; // "载入数据中，请稍候。。。"
    QLabel* FStudentHead = nullptr;
    QLabel* FStudentCount = nullptr;
    QLabel* FEntrantHead = nullptr;
    QLabel* FEntrantCount = nullptr;
    QComboBox* FLowLevelChoice = nullptr;
    QComboBox* FHighLevelChoice = nullptr;
    QComboBox* FTableCountChoice = nullptr;
    QLineEdit* FNameFilter = nullptr;
    QWidget* FStudentPanel = nullptr;
    QWidget* FEntrantPanel = nullptr;
    QWidget* FTablePanel = nullptr;
    TScrollBar* FStudentBar = nullptr;
    TScrollBar* FEntrantBar = nullptr;
    TScrollBar* FTableBar = nullptr;
    QPointer<matchcentre::TSelfListView> allStudentListView;
    QPointer<matchcentre::TSelfListView> cansaiListView;
    QPointer<matchcentre::TSelfListView> duizhenListView;
    std::vector<matchcentre::TSelfListItem*> allStudentItemList;
    std::vector<matchcentre::TSelfListItem*> cansaiItemList;
    std::vector<matchcentre::TSelfListItem*> duizhenItemList;
    std::vector<QPushButton*> FSeatOneButtons; // "添加到当前台乙位", "添加到当前台甲位"
    std::vector<QPushButton*> FSeatManyButtons; // "随机添加到空位", "顺序添加到空位"
    QImage FChaPicture;                         // radiz/cha.png of the program folder, when there

    QWidget* FEditorLayer = nullptr;
    QWidget* FPairingLayer = nullptr;

    // ----- the set-up editor (uMatchListEditor.cpp)
    void BuildEditor();
    // The editor's state of Init: no round starts, no message asked for.
    void ResetEditor();
    void TypeChanged(int Entry);
    void FormatChanged(int Entry);
    void RoundsChanged(int Entry);
    void EntrantsChanged(int Entry);
    void FeeChanged(int Entry);
    // The reward texts editable only for the privileged school.
    void SetRewardsEditable();
    // The date and time fields as "YYYY-MM-DD HH:MM:SS", and back.
    QString FieldStart() const;
    void SetFieldStart(const QString& Start);
    int32_t ChosenRounds() const;
    bool ValidateRoundTimes(bool Loud);
    void ShowRoundTimes();
    void UploadRoundTimes();
    void FetchRoundTimes(int32_t MatchId);
    // Writes Line and CR LF to the file Name of the program folder through a temporary file:
    // the bytes written, or nothing when the file could not be replaced.
    std::optional<QByteArray> WriteProgramFile(const QString& Name, const QString& Line);
    // Posts Content as the file part "content" named Name with "uid", "mid" and then More:
    // the trimmed answer, or nothing when the post failed.
    std::optional<QString> PostEditorFile(const QString& Page, const QString& Name,
                                          const QByteArray& Content,
                                          const QList<THttpFormField>& More = {});
    THttpPost FPost;
    TMatchEditor FEditor;
    std::vector<TRoundTime> shijianList; // highest round first

    // ----- the results view
    QWidget* FResultView = nullptr;
    QLabel* FResultViewTitle = nullptr;
    QComboBox* FRoundChoice = nullptr;
    QLabel* FNoResults = nullptr;
    QWidget* FResultArea = nullptr;
    QWidget* FResultPanel = nullptr;
    TScrollBar* FResultBar = nullptr;
    QWidget* FStandingArea = nullptr;
    QWidget* FStandingPanel = nullptr;
    TScrollBar* FStandingBar = nullptr;
    std::vector<std::unique_ptr<Thistory>> historyList; // highest round first
    std::vector<std::unique_ptr<tPlayer>> paimingList;  // highest points first
    QPointer<matchcentre::TSelfListView> resultListView;
    QPointer<matchcentre::TSelfListView> paimingListView;
    std::vector<matchcentre::TSelfListItem*> resultItemList;
    std::vector<matchcentre::TSelfListItem*> paimingItemList;
};

// The frame as the main window's page 8.
std::unique_ptr<pages::TMatchCentrePage> MakeMatchCentreFrame(QWidget* Parent,
                                                              const pages::TMatchCentreHall& Hall);

} // namespace matchcentre
