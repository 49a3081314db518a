#pragma once
// The user centre: the user's own space in the main window. One frame holds the profile and
// earned values, the match box, the notice boxes, the navigation bar with its two menus and the
// dialog boxes of the personal pages. Its data comes from the web service pages under
// "/dudizuzaduz/yhzx/"; what it wants of the rest of the client it sends as one word to the
// shell. Every control is a public member under its name so the pages and the tests reach it.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/pages/pageFrames.h"
#include "client/user/dengji.h"
#include "client/user/hostedFrames.h"
#include "client/user/usercenterPages.h"
#include "common/BasicClass.h"
#include "common/myUtils_2.h"
#include "common/selfListView.h"
#include "go/board/boardTimer.h"
#include "platform/os/settings.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class TScrollBar;

// A picture of the page: shows a file of the program folder, takes clicks (hand cursor).
class TUserPicture : public QLabel {
public:
    explicit TUserPicture(QWidget* Parent);

    // Shows the picture File; a missing or unreadable file keeps the present one. Answers
    // whether it was shown.
    bool LoadPicture(const QString& File);
    // The file last shown; empty while none was.
    const QString& PictureFile() const { return FFile; }

protected:
    // The picture at its own proportions, whole and centred.
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FFile;
};

// Runs Handler when the left button is released over Control (the filter belongs to Control).
void OnClicked(QWidget* Control, std::function<void()> Handler);

// What the progress bar of the profile shows: its maximum, its position and its caption.
struct TProgressLine {
    int32_t Maximum = 0;
    int32_t Position = 0;
    QString Caption;
};
// The captured-stone progress of Count; the upgrade progress of the rating Score.
TProgressLine CaptureProgress(int32_t Count);
TProgressLine UpgradeProgress(int32_t Score);
// Whether Year-Month-Day may be chosen as a birthday; Day 0 is a day chooser without a choice.
bool BirthdayValid(int32_t Year, int32_t Month, int32_t Day);
// The status line of a courage (or wisdom) value: what it may be exchanged for.
QString ValueLine(int32_t Value, bool Courage);

// The status of a match in the match box, which is also what a click on it does: Rule is the
// number of the first rule that applied (1 results, 2 enter, 3 teacher, 4 out of the rating
// bounds, 5 in preparation, 6 cancel, 7 register).
struct TMatchStatusText {
    QString Text;
    bool Underlined = false;
    int32_t Rule = 0;
};
TMatchStatusText MatchStatusText(const Tgame& Game, int32_t Role, int32_t Score);
// The match list's column under X (0 picture, 1 name, 2 time, 3 status) for a control Width
// wide; -1 beyond the last column.
int32_t MatchColumnAt(float X, float Width);
// The word that sends the shell into Game's school-match room.
QString StartGameWord(const Tgame& Game);

// A list panel: the list control filling it and its scroll bar on the right.
class TUserListPanel : public QWidget {
public:
    explicit TUserListPanel(QWidget* Parent);

    TSelfListView* List = nullptr;
    TScrollBar* Bar = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;
};

// A dialog box of the page: a title bar with the title and the close picture, and the room
// for its content below. The pages fill the content.
struct TUserDialog {
    QWidget* Box = nullptr;        // the box, hidden at start
    QWidget* TitleBar = nullptr;   // the bar along its top
    QLabel* Title = nullptr;       // the title text
    TUserPicture* Close = nullptr; // hides the box
    QWidget* Content = nullptr;    // everything below the title bar
    bool FillsFrame = false;       // the box fills the frame rather than being centred
    bool BottomRight = false;      // the box sits in the frame's bottom right corner
};

// The three free boxes' places for a middle area: W and H as ArrangeBoxes takes them.
struct TBoxPlan {
    QRectF Game;     // the match box
    QRectF School;   // the school-notice box
    QRectF Platform; // the platform-notice box
};

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double Value);
// The boxes' arrangement: W the width of the free area, H its height plus the top strip, L the
// left column's width, Middle the width of the whole middle area, B the boxes' width and the
// present heights of the three boxes.
TBoxPlan PlanBoxes(double W, double H, double L, double Middle, double B, double GameHeight,
                   double SchoolHeight, double PlatformHeight);

// The three paged lists of the personal pages.
enum class TPagedKind { Messages = 0, SystemMessages = 1, Diary = 2 };

// The row height of a message or system message whose content is ContentWidth wide as one
// line, in a panel PanelWidth wide.
float MessageRowHeight(qreal ContentWidth, float PanelWidth);
// The row height of a diary entry Content in the rows' font Metrics.
float DiaryRowHeight(const QString& Content, const QFontMetricsF& Metrics, float PanelWidth);
// The paged lists' column under X for a control Width wide, Y below the row's top: only inside
// the band (2 < Y < 28); -1 elsewhere.
int32_t PagedColumnAt(float X, float Y, float Width);
// The font of the paged, notice and ranking rows.
QFont UserRowFont();

// A platform notice's row height for a title TitleWidth wide as one line in a panel
// PanelWidth wide.
float NoticeRowHeight(qreal TitleWidth, float PanelWidth);
// The notice list's column under X (0 picture, 1 title, 2 time) for a panel Width wide; -1
// beyond the last column.
int32_t NoticeColumnAt(float X, float Width);
// Whether a notice's link may be opened: an absolute "http" or "https" address only.
bool NoticeLinkAllowed(const QString& Link);
// A course reference of a notice ("id=…&size=…&name=…"; the names are not read).
struct TCourseReference {
    QString Id;
    QString Size;
    QString Name;
};
TCourseReference CourseReference(const QString& Link);

// The teaching zone's column under X (0 picture, 1 title, 2 teacher, 3 date) for a control
// Width wide; -1 beyond the last column.
int32_t JiaoxueColumnAt(float X, float Width);
// The level challenge's launch record: account, role, rating score and host, each followed by
// a backquote.
QString LevelChallengeRecord(const QString& Account, int32_t Role, int32_t Score,
                             const QString& Host);
// What a hosted frame's word asks: its first field (cut at the first blank) and the rest.
struct THostedWord {
    QString Word;
    QString Rest;
};
THostedWord SplitHostedWord(const QString& Text);

class TusercenterFrame : public QWidget, public pages::TUserCentrePage {
public:
    // The frame inside Parent; Settings give the web port and the default host, ProgramFolder
    // the pictures. Get answers the page requests (none: HttpGet).
    TusercenterFrame(QWidget* Parent, const TPlatformSettings& Settings,
                     const QString& ProgramFolder, TUsercenterPages::THttpGet Get = {});
    ~TusercenterFrame() override;

    // ----- the shell's interface
    QWidget* Widget() override { return this; }
    void SetOnSendOut(TSendOut Handler) override { Fonsendout = std::move(Handler); }
    // Sets the state's start values, takes the program folder, makes the lists that do not
    // exist yet, arranges the boxes and sets the school name's scroll.
    void init(const QString& ProgramFolder) override;
    void init() { init(filepath); }
    bool IsInited() override;
    void TurnToMain() override;
    void SetServerName(const QString& Host) override;
    void SetUserInfo(const QString& inUser, const QString& inAlias, int32_t inRoleId,
                     int32_t inSchoolid, const QString& inPassword) override;
    void SetRankInfo(const QString& instr) override;
    void StartGetData() override;
    void resizeAll() override;
    void SetMoney(int32_t inMoney) override;

    // ----- requests and replies
    // Requests Path with its query by the convention of every page; on failure shows Failure
    // in the hint strip. The trimmed reply, or nothing.
    std::optional<QString> RequestPage(const QString& Path, const QList<TQueryPair>& Query,
                                       const QString& Failure);
    // The hint strip: Text shown centred; AutoHide hides it after Timer2.
    void ShowHint(const QString& Text, bool AutoHide);
    // The start-up load (Timer1's tick).
    void LoadHomeData();
    // Reads the start-up reply.
    void ParseHomeReply(const QString& Reply);
    // Sends Word to the shell when the event is set.
    void SendOut(const QString& Word);

    // ----- timers' ticks
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();

    // ----- the main page
    // Places the three free boxes for the present size, then fills their lists again.
    void ArrangeBoxes();
    // Places the fixed areas for the frame's present size.
    void LayOutAreas();
    // Sets the school name's scroll from the text it holds now.
    void SetSchoolNameScroll();
    // Fills the match list and the notice boxes from their records.
    void FillGameList();
    void FillxxGGList();
    void FillptGGList();

    // Navigation handlers.
    void Image1Click();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void Image7Click();
    void Image8Click();
    void Image9Click();
    // Image10 to Image14: the beans dialog on tab 0 to 4.
    void BeansClick(int32_t Tab);
    void Image15Click();
    void Image16Click();
    void Image17Click();
    void Image40Click();
    void Image41Click();
    void Image42Click();
    void Image106Click();
    void Image43Click();
    void Image47Click();
    // Download and play the chosen course; close the player.
    void Image97Click();
    void Image98Click();

    // ----- the teaching zone and the hosted frames
    // Reads the teaching zone's reply into jiaoxueList and rebuilds its rows.
    void ReadJiaoxueReply(const QString& Reply);
    // Rebuilds the teaching zone's rows from jiaoxueList.
    void AddAllJiaoxueToListView();
    void DrawJiaoxueHeader(QPainter& Canvas, const QRectF& DST);
    void DrawJiaoxueItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void JiaoxueItemMouseMove(float X);
    void clickJiaoxueItem(TListObject* Sender);
    // The words of the lesson player and of the exercise frame.
    void OnKechengWord(QString& Text);
    void OnXitiWord(QString& Text);
    // The factories the program binds; unset, the box shows that the frame is not available.
    static inline TKechengViewFactory MakeKechengView;
    static inline TXitiViewFactory MakeXitiView;
    static inline TStudentViewFactory MakeStudentView;

    // Dragging: a press, a move and a release or leave on Control, X and Y in its coordinates.
    void BoxMouseDown(QWidget* Control, float X, float Y);
    void BoxMouseMove(QWidget* Control, float X, float Y);
    void BoxMouseUp(QWidget* Control);
    // Hover pictures: the pointer entered or left Picture.
    void PictureEnter(TUserPicture* Picture);
    void PictureLeave(TUserPicture* Picture);
    // The box a drag control moves (null: none) and whether it moves or is only raised.
    QWidget* DragBox(QWidget* Control, bool& Moves) const;

    // ----- the pages that later units build
    void ShowRankings();
    void StartLevelChallenge();
    void ShowSchoolExercises();
    void ShowTeachingZone();
    void ShowRecentGames();
    void ShowDiary();
    void ShowMessages();
    void ShowSystemMessages();
    void ShowMyStudents();
    void ShowGoldExchange();
    void ShowBeans(int32_t Tab);
    // Steps of the start-up reply that the profile and message pages decide.
    void SetBirthdayChoosers(const QString& Date);
    void WriteValueLines();
    void ShowLevelBadge();
    void DecideProgressLine();
    void ShowReminder();

    // ----- messages, system messages and the diary
    // Fetch the current page of each list.
    void GetMessageList();
    void GetXtMessageList();
    void GetRijiList();
    void GetPagedList(TPagedKind Kind);
    // Reads a page reply of the list.
    void ReadPagedReply(TPagedKind Kind, const QString& Reply);
    // Rebuilds the list's rows from its records.
    void AddPagedRows(TPagedKind Kind);
    void DrawPagedItem(TPagedKind Kind, TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    // The pointer at X, Y of the list control over Sender.
    void PagedItemMouseMove(TPagedKind Kind, TListObject* Sender, float X, float Y);
    void clickPagedItem(TPagedKind Kind, TListObject* Sender);
    // The page chooser's entry Index was chosen.
    void PageChosen(TPagedKind Kind, int32_t Index);
    // Sends the message; opens the writing box for a new entry; saves the entry.
    void Button6Click();
    void Button10Click();
    void Button11Click();

    // ----- notices, rankings and recent games
    void DrawNoticeItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST, bool Platform);
    void NoticeItemMouseMove(float X);
    void clickNoticeItem(TListObject* Sender);
    // Reads the rankings' reply and rebuilds both lists.
    void ReadRankings(const QString& Reply);
    void FillRankings();
    void DrawRankHeader(QPainter& Canvas, const QRectF& DST, bool Homework);
    void DrawRankItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST, bool Homework);
    // Opens Url; the program's opens it in the default browser.
    std::function<bool(const QString& Url)> OpenUrl;

    // ----- the profile and its earned values
    // Shows Line on the progress bar and its caption.
    void ShowProgress(const TProgressLine& Line);
    void Edit1Click();
    // Saves the birthday the choosers hold.
    void Button2Click();
    // Saves the sex the chooser holds.
    void ComboBox1Change();
    // Exchanges courage (Button8) or wisdom (Button9) value for beans.
    void Button8Click();
    void Button9Click();
    // Sends the exchange of Amount courage (or wisdom) value and reads its reply.
    void ExchangeValue(bool Courage, int32_t Amount);
    // Chooses row Row (1 to 6) of the gold exchange.
    void DuihuanRowClick(int32_t Row);
    // Exchanges the chosen row's beans for gold.
    void Image88Click();

    // ----- the match box
    // Refills the match list from gameList; "当前没有比赛" when there is none.
    void AddAllUserToListView();
    void DrawGameHeader(QPainter& Canvas, const QRectF& DST);
    void DrawMethodOfItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void GameItemMouseMove(float X);
    void clickUserItem(TListObject* Sender);
    // The click's actions on Game.
    void ShowMatchRules(const Tgame& Game);
    void ShowMatchResults(const Tgame& Game);
    void ChangeRegistration(Tgame& Game);

    // ----- state, in this order
    TSendOut Fonsendout;
    QString ImgName;
    QString username;
    QString mypassword;
    QString myaliasname;
    int32_t myRoleid = 0;
    int32_t mySchoolid = 23;
    int32_t myScore = 0;
    QString filepath;
    bool IsMouseDown = false;
    float oldX = 0, oldY = 0;
    // The hosted frames, made on first use; deleted before the boxes that hold them.
    std::unique_ptr<TXitiView> xitiFrame;
    std::unique_ptr<TStudentView> studentFrame;
    std::unique_ptr<TKechengView> kechengFrame;
    int32_t selfBrave = 0, selfZhihui = 0;
    int32_t dengluday = 0;
    int32_t gold = 0, yqdou = 0, zhdou = 0, xydou = 0, zsdou = 0, hxdou = 0;
    int32_t chizi = 0, chizilimit = 0;
    int32_t liuyanshu = 0, xitongliuyan = 0;
    Tdengji* dengjiShow = nullptr;
    int32_t CurDuihuan = 1;
    bool NowSuoxiao = true;
    QString ServerName;

    // The lists: records, control, rows, the column under the pointer (-1: none).
    std::vector<std::unique_ptr<Tgame>> gameList;
    TSelfListView* gameListView = nullptr;
    std::vector<TSelfListItem*> gameItemList;
    int32_t CurGameColumnSelect = -1;
    std::vector<std::unique_ptr<Tgonggao>> xxGGList;
    TSelfListView* xxGGListView = nullptr;
    std::vector<TSelfListItem*> xxGGItemList;
    int32_t CurxxGGColumnSelect = -1;
    std::vector<std::unique_ptr<Tgonggao>> ptGGList;
    TSelfListView* ptGGListView = nullptr;
    std::vector<TSelfListItem*> ptGGItemList;
    int32_t CurptGGColumnSelect = -1;
    std::vector<std::unique_ptr<Tpaihang>> djpaihangList;
    TSelfListView* djphListView = nullptr;
    std::vector<TSelfListItem*> djphItemList;
    std::vector<std::unique_ptr<Tpaihang>> zypaihangList;
    TSelfListView* zyphListView = nullptr;
    std::vector<TSelfListItem*> zyphItemList;
    std::vector<std::unique_ptr<TMessage>> MessageList;
    TSelfListView* MessageListView = nullptr;
    std::vector<TSelfListItem*> MessageItemList;
    int32_t CurMessageColumnSelect = -1;
    std::vector<std::unique_ptr<TMessage>> xtMessageList;
    TSelfListView* xtMessageListView = nullptr;
    std::vector<TSelfListItem*> xtMessageItemList;
    int32_t CurXtMessageColumnSelect = -1;
    std::vector<std::unique_ptr<TMessage>> rijiList;
    TSelfListView* rijiListView = nullptr;
    std::vector<TSelfListItem*> rijiItemList;
    int32_t CurRijiColumnSelect = -1;
    std::vector<std::unique_ptr<Tjiaoxue>> jiaoxueList;
    TSelfListView* jiaoxueListView = nullptr;
    std::vector<TSelfListItem*> jiaoxueItemList;
    int32_t CurJiaoxueColumnSelect = -1;
    std::unique_ptr<QStringList> gameJieguoList;
    int32_t curMessagePage = 1, curXtMessagePage = 1, CurRijiPage = 1;
    QString CurSendMessageUser, CurModifyRijiId;
    QString CurJxId, CurFileSize = QStringLiteral("0");

    // ----- timers
    go::TBoardTimer Timer1{300};           // the start-up load, once
    go::TBoardTimer Timer2{2000};          // hides the hint strip, once
    go::TBoardTimer Timer3{1000};          // the match countdown
    go::TBoardTimer Timer4{100};           // the home button's pulse
    go::TBoardTimer Image43Animation{250}; // the friends picture's loop while hovered

    // ----- controls of the main page
    QWidget* mainLayout = nullptr;
    QWidget* Layout4 = nullptr; // navigation bar
    QWidget* Layout6 = nullptr; // its centred strip
    TUserPicture *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr;
    TUserPicture *Image5 = nullptr, *Image6 = nullptr, *Image7 = nullptr, *Image8 = nullptr;
    QWidget* Layout46 = nullptr; // menu strip
    QWidget* Layout53 = nullptr; // personal menu
    TUserPicture *Image40 = nullptr, *Image41 = nullptr, *Image42 = nullptr, *Image106 = nullptr;
    QWidget* Layout54 = nullptr; // social menu
    TUserPicture *Image43 = nullptr, *Image47 = nullptr;
    QWidget* Layout8 = nullptr; // top strip
    QWidget* Layout2 = nullptr; // left column
    QWidget* Layout9 = nullptr; // profile panel
    TUserPicture *Image16 = nullptr, *Image17 = nullptr;
    QWidget* ScreenLayout = nullptr;
    // The profile panel.
    QLabel* nameText = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* jibieText = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* chiziText = nullptr;
    QLabel* Edit1 = nullptr;
    QWidget* dengjiLayout = nullptr;
    QLabel *goldText = nullptr, *yqdouText = nullptr, *xydouText = nullptr, *hxdouText = nullptr,
           *zhdouText = nullptr, *zsdouText = nullptr;
    TUserPicture *Image9 = nullptr, *Image10 = nullptr, *Image11 = nullptr, *Image12 = nullptr,
                 *Image13 = nullptr, *Image14 = nullptr, *Image15 = nullptr;
    QScrollArea* Layout7 = nullptr; // the school name's window
    QLabel* schoolName = nullptr;
    QPropertyAnimation* FloatAnimation1 = nullptr;
    // The three free boxes.
    QWidget *gamecenterLayout = nullptr, *Layout12 = nullptr;
    TUserListPanel* Panel1 = nullptr;
    TUserPicture *Image19 = nullptr, *Image20 = nullptr;
    QWidget *schoolggLayout = nullptr, *Layout15 = nullptr;
    TUserListPanel* Panel2 = nullptr;
    TUserPicture *Image18 = nullptr, *Image21 = nullptr;
    QWidget *pingtaiggLayout = nullptr, *Layout19 = nullptr;
    TUserListPanel* Panel3 = nullptr;
    TUserPicture *Image22 = nullptr, *Image23 = nullptr;
    // The dialog boxes, each with its close picture.
    TUserDialog guicheng, bisaijieguo, gonggao, paihang, last20, Message, sendMessage, riji,
        writeRiji, xtMessage, student, douzi, goldDialog, jiaoxue, openjx, kecheng, xiti, tixing;
    QWidget *guichengLayout = nullptr, *bisaijieguoLayout = nullptr, *gonggaoLayout = nullptr,
            *paihangLayout = nullptr, *last20Layout = nullptr, *MessageLayout = nullptr,
            *sendMessageLayout = nullptr, *rijiLayout = nullptr, *writeRijiLayout = nullptr,
            *xtMessageLayout = nullptr, *studentLayout = nullptr, *douziLayout = nullptr,
            *goldLayout = nullptr, *jiaoxueLayout = nullptr, *openjxLayout = nullptr,
            *kechengLayout = nullptr, *xitiLayout = nullptr, *tixingLayout = nullptr;
    TUserPicture *Image28 = nullptr, *Image27 = nullptr, *Image31 = nullptr, *Image38 = nullptr,
                 *Image48 = nullptr, *Image51 = nullptr, *Image53 = nullptr, *Image57 = nullptr,
                 *Image62 = nullptr, *Image108 = nullptr, *Image71 = nullptr, *Image73 = nullptr,
                 *Image85 = nullptr, *Image89 = nullptr, *Image91 = nullptr, *Image90 = nullptr,
                 *Image98 = nullptr, *Image104 = nullptr, *Image107 = nullptr;
    QPushButton *Button7 = nullptr, *Button12 = nullptr;
    // Minimise pictures of the messages and diary boxes.
    TUserPicture *Image50 = nullptr, *Image56 = nullptr;
    // The list panels of the dialog boxes that are raised by a press.
    TUserListPanel *MessagePanel = nullptr, *xtMessagePanel = nullptr, *rijiPanel = nullptr,
                   *jiaoxuePanel = nullptr, *djphPanel = nullptr, *zyphPanel = nullptr;
    // The balances of the gold exchange.
    QLabel *Text54 = nullptr, *Text55 = nullptr, *Text56 = nullptr, *Text57 = nullptr,
           *Text58 = nullptr, *Text59 = nullptr;
    // The reminder's two lines and its slide.
    QLabel *Text75 = nullptr, *Text76 = nullptr;
    QPropertyAnimation* FloatAnimation2 = nullptr;
    // The paged lists' boxes: list layer, page line, chooser, "nothing" layer.
    QWidget *Layout55 = nullptr, *Layout66 = nullptr;
    QLabel* Text20 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QWidget *Layout176 = nullptr, *Layout180 = nullptr;
    QLabel* Text71 = nullptr;
    QComboBox* ComboBox11 = nullptr;
    QWidget *Layout77 = nullptr, *Layout81 = nullptr;
    QLabel *Text25 = nullptr, *Text27 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QPushButton* Button10 = nullptr;
    // The send box and the writing box.
    QLabel* Text23 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QPushButton* Button6 = nullptr;
    QLabel* Text30 = nullptr;
    QPlainTextEdit* Memo5 = nullptr;
    QPushButton* Button11 = nullptr;
    // A notice's text, the rankings' tabs, the recent games, the course-download box's lines.
    QPlainTextEdit* ggMemo = nullptr;
    QTabWidget* TabControl1 = nullptr;
    QPlainTextEdit* last20Text = nullptr;
    QLabel *Text63 = nullptr, *Text64 = nullptr, *Text65 = nullptr;
    // The download picture, the player's title and the areas of the three hosted frames.
    TUserPicture* Image97 = nullptr;
    QLabel* Text66 = nullptr;
    QWidget *Rectangle63 = nullptr, *Layout171 = nullptr, *Layout68 = nullptr;
    // The hint strip.
    QWidget* ssLayout = nullptr;
    QLabel* ssText = nullptr;
    // The birthday box.
    QWidget* birthdayLayout = nullptr;
    QComboBox *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr;
    QPushButton* Button2 = nullptr;
    TUserPicture* Image35 = nullptr;
    // The beans dialog: five tabs of fixed texts, two of them with an exchange.
    QTabWidget* TabControl2 = nullptr;
    QLabel *Memo4 = nullptr, *Memo7 = nullptr, *Memo8 = nullptr, *Memo6 = nullptr, *Memo9 = nullptr;
    QLabel *Text48 = nullptr, *Text50 = nullptr;
    QLineEdit *Edit4 = nullptr, *Edit5 = nullptr;
    QPushButton *Button8 = nullptr, *Button9 = nullptr;
    // The gold exchange's six rows with their amount fields, the marker and the button.
    QWidget *Layout134 = nullptr, *Layout139 = nullptr, *Layout140 = nullptr, *Layout141 = nullptr,
            *Layout142 = nullptr, *Layout143 = nullptr;
    QLineEdit *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr,
              *Edit10 = nullptr, *Edit11 = nullptr;
    TUserPicture *Image87 = nullptr, *Image88 = nullptr;
    // The match box: its header line, the "no matches" layer, the rules and the results.
    QLabel* gameHeaderText = nullptr;
    QWidget* Layout149 = nullptr;
    QLabel *Text6 = nullptr, *Text8 = nullptr;
    QPlainTextEdit* bisaiMemo = nullptr;
    QTableWidget* StringGrid1 = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void buildPage();
    void buildProfile();
    void buildBoxes();
    void buildDialogs();
    // The profile's boxes and the two dialogs of earned values; the match box's parts.
    void buildProfileDialogs();
    void buildMatchBox();
    void makeLists();
    // A dialog box named Name with its title and close picture, hidden.
    TUserDialog makeDialog(const QString& Title, TUserPicture*& Close, QSize Size);
    TUserPicture* makePicture(QWidget* Parent, const QString& Picture, QRect Geometry);
    TUserListPanel* makePanel(QWidget* Parent);
    void placeDialogs();
    void setHover(TUserPicture* Picture, bool Over);
    // The hover picture's name of Picture, or empty for none.
    QString hoverName(const TUserPicture* Picture) const;
    // Reads the 17 profile fields of the "userinfo" line.
    void readUserInfo(TReplyLine& Line);
    // Shows Value in its profile text and its exchange balance.
    static void showValue(int32_t Value, QLabel* Profile, QLabel* Balance);
    // The messages, diary and reminder boxes' controls; the notice, rankings and recent-games
    // boxes' controls.
    void buildMessageBoxes();
    void buildNoticeBoxes();
    // The teaching zone's line, the download picture and the hosted frames' areas.
    void buildHostedBoxes();
    // The player box at 3/4 of the frame, its content following it.
    void placeKechengBox();
    // Shows the line that a hosted frame is not available in Area.
    static void showUnavailable(QWidget* Area);
    // The level challenge: tells the running program, starts it, or offers the repair.
    void startPindrel(const QString& Record);
    // What tells the three paged lists apart, and their state.
    struct TPagedList {
        QString Page;               // the list's page under "/dudizuzaduz/yhzx/"
        QString Nothing;            // the reply that says the list is empty
        QString RowKey;             // the key of a row line
        QString PageKey;            // the key of the page line
        bool Encoded = false;       // the content travels in the digit encoding
        int32_t* CurPage = nullptr; // the page shown
        int32_t* Column = nullptr;  // the column under the pointer, -1 for none
        std::vector<std::unique_ptr<TMessage>>* Records = nullptr;
        TSelfListView** View = nullptr;
        std::vector<TSelfListItem*>* Rows = nullptr;
        TUserListPanel* Panel = nullptr;
        QWidget* ListLayer = nullptr;
        QWidget* NothingLayer = nullptr;
        QLabel* PageLine = nullptr;
        QComboBox* Chooser = nullptr;
        QImage Picture; // column 0's picture, read when the rows are made
    };
    TPagedList& paged(TPagedKind Kind) { return FPaged[size_t(Kind)]; }
    // A deletion of Record's entry by Page (with its cid or riji_id key); answers whether the
    // server said "success".
    bool deleteEntry(const QString& Page, const QString& IdKey, const TMessage& Record);
    // Invalidates the previous and the present hovered and selected rows of a list whose
    // painter shows them.
    void refreshMarkedRows(TSelfListView* List, TCustomSelfListItem*& Hover,
                           TCustomSelfListItem*& Selected);
    // A painter's fault, reported once after the paint that met it.
    void reportDrawFault();
    // Fills a notice list's rows (the platform box with its pointer and click).
    void fillNotices(TSelfListView* List, const std::vector<std::unique_ptr<Tgonggao>>& Records,
                     std::vector<TSelfListItem*>& Rows, TUserListPanel* Panel, bool Platform);
    // The width of Title as one line in the rows' font, measured once.
    qreal titleWidth(const QString& Title);
    // Fills a ranking list's rows.
    void fillRanking(TSelfListView* List, const std::vector<std::unique_ptr<Tpaihang>>& Records,
                     std::vector<TSelfListItem*>& Rows, bool Homework);
    // Roles 5 and 6 are refused the personal pages.
    bool refused() const { return myRoleid == 5 || myRoleid == 6; }
    void toggleMenu(QWidget* Menu, QWidget* Other, TUserPicture* Button);
    void showDialog(const TUserDialog& Dialog);

    TUsercenterPages FPages;
    std::vector<TUserDialog*> FDialogs;
    bool FImage43Second = false; // the friends picture shows its second form
    // The match rows whose hover or selection was last painted; a painter's fault is
    // reported once, after the paint that met it.
    TCustomSelfListItem* FGameHover = nullptr;
    TCustomSelfListItem* FGameSelected = nullptr;
    bool FDrawFaultPending = false;
    QImage FGameFlag; // the rows' picture, read when the list is filled
    TPagedList FPaged[3];
    QImage FNoticePicture; // the notice rows' picture, read when the lists are filled
    TCustomSelfListItem* FNoticeSelected[2] = {nullptr, nullptr}; // school, platform
    TCustomSelfListItem* FRankSelected[2] = {nullptr, nullptr};   // game, homework
    QHash<QString, qreal> FTitleWidths; // notice titles' widths in the rows' font
    QImage FJiaoxuePicture;             // the course rows' picture, read when they are made
};

// The factory the program binds to the main window's user-centre entry.
std::unique_ptr<pages::TUserCentrePage> MakeUsercenterFrame(QWidget* Parent,
                                                            const TPlatformSettings& Settings,
                                                            const QString& ProgramFolder);
