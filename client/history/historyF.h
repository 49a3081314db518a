#pragma once
// history::ThistoryFrame: the game-history browser of the main client's history page. It asks
// the web service for the games of one user, of a teacher's students, for users by registered
// name and for one game by its number; it lists them in two owner-drawn lists with paging; it
// opens a listed game or a commented record in a tab of its own on the replay board, each tab
// held by a TLocalRoom; and it files a complaint about a game. Everything runs on the UI
// thread with synchronous requests.

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "client/history/historyReply.h"
#include "client/history/historyShared.h"
#include "client/history/historyboardF.h"
#include "client/pages/pageFrames.h"
#include "common/BasicClass.h"
#include "common/myUtils_2.h"

namespace history {

// One open record tab: its game number (or comment id), the replay board and the tab. It
// reads the board's words "back" and "pos" and tells its frame.
class TLocalRoom {
public:
    TLocalRoom(int32_t Index, QTabWidget* Tabs, QWidget* Tab, ThistoryboardFrame* Board);
    virtual ~TLocalRoom();

    bool Visible() const { return FVisible; }
    // A new value shows or hides the board.
    void SetFVisible(bool Value);
    // A word of the board.
    void FromBoard(QString& Msg);

    int32_t GameIndex;                   // -1 once the room was closed
    ThistoryboardFrame* SelfMatchWindow; // owned by the tab
    QWidget* TabItem;                    // the tab's page
    TSendOut OnSendOut;                  // the frame's MsgFromLocalRoom

private:
    QTabWidget* FTabs;
    bool FVisible = true;
};

// The column of a game row at X for a list of Width (in 84ths: 8, 15, 10, 10, 5, 8, 12, 8,
// 8), or -1 outside.
int32_t GameColumnAt(float X, float Width);
// The column of a user row at X (5, 8, 18, 5, 8, 8, 8, 8, 8, 8), or -1 outside.
int32_t NameColumnAt(float X, float Width);

class ThistoryFrame : public QWidget, public pages::THistoryPage {
public:
    ThistoryFrame(QWidget* Parent, const TPlatformSettings& Settings, THistoryNet Net = {});
    ~ThistoryFrame() override;

    // ----- the page as the main window sees it
    QWidget* Widget() override { return this; }
    void SetOnSendOut(TSendOut Handler) override { FOnSendOut = std::move(Handler); }
    void Init() override;
    void SetServerName(const QString& instr) override;
    void SetMyUserInfo(const QString& inUser, int32_t inRoleId) override;
    void SetUserInfo(const QString& inUser) override;
    void SetUserInfo_EX(const QString& inUser, const QString& inSchool) override;
    void SetUserFile(const QString& instr) override;
    void SetPos(int32_t inLeft, int32_t inTop) override;

    // One query of kind method (0 a user's games, 1 users by registered name, 2 a game by
    // number, 3 own or students' games) and its reply.
    void GetHistoryRecord(const QString& username, int32_t inpage, int32_t intype,
                          const QString& chinesename, const QString& gameid, int32_t method);

    // ----- the controls' actions
    void PrevPage();
    void NextPage();
    void JumpToPage(); // the jump box with "Go"
    // A click on the game list's head at column Column (0, 4 and 5 sort).
    void HeadClicked(int32_t Column);
    void SearchByName();
    void SearchByNumber();
    void MyGames(); // the bottom button
    // A release on a game row at column Column.
    void clickUserItem(const THistoryGame& Game, int32_t Column);
    // A release on a user row at column Column.
    void clickNameItem(const TnameList& Name, int32_t Column);
    void TreatItemCommand(const QString& Word);
    // The room of that index, made when none is open.
    TLocalRoom* OpenLocalRoom(int32_t Index, bool Commented);
    TLocalRoom* FindRoom(int32_t Index) const;
    void MsgFromLocalRoom(QString& Msg);
    void SubmitTousu(); // "提交投诉"
    void CancelTousu(); // "取消"
    void TousuTick();   // one second of the cool-down
    void ShowTip(const QString& Text);

    // ----- the rows
    void AddAllUserToListView(); // both lists from their records
    void DrawMethodOfItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void DrawNameItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST);

    // ----- state
    int32_t curpage = 0;
    int32_t curtype = 0;
    int32_t nowPage = 0;
    std::vector<std::unique_ptr<THistoryGame>> historyGameList;
    std::vector<std::unique_ptr<TLocalRoom>> LocalRooms;
    std::vector<std::unique_ptr<TnameList>> nameList;
    QString curUserId;
    uint8_t selfUserRoleid = 0;
    QString selfUserId;
    QString selfSchoolId;
    QString curUserName;
    QString curUserRank;
    int32_t CurBoardsize = 19;
    int32_t tousuCount = 60;
    QString tousu_id;
    QString CurGameInfo;
    int32_t Curmethod = 0;
    int32_t CurGameColumnSelect = -1;
    QString CurQipuId;
    QString filepath;
    int32_t CurTop = 0;
    int32_t CurLeft = 0;
    QString Servername;
    bool canPlayWav = true;
    QString BoardLook = QStringLiteral("11"); // the first two profile fields run together
    TMemoryStream StreamFromHTTP;             // the commented-record download

    // ----- controls
    QTabWidget* TabControl1;
    QWidget* historyTab;
    QWidget* listArea; // the search, pager, lists and bottom bars
    QLineEdit* nameEdit;
    QPushButton* nameSearch;
    QLineEdit* numberEdit;
    QPushButton* numberSearch;
    QWidget* pagerBar;
    QLabel* titleText;
    QPushButton* prevButton; // "上一页"
    QLabel* pageText;
    QPushButton* nextButton; // "下一页"
    QLineEdit* jumpEdit;
    QPushButton* goButton;
    TListPanel* gamePanel;
    TListPanel* namePanel;
    TSelfListView* workListView;
    TSelfListView* nameListView;
    QPushButton* myGamesButton;
    QLabel* bottomTitle;
    QWidget* tousuPanel;
    QLabel* tousuInfo;
    QLabel* tousuNumber;
    QLabel* tousuDate;
    QButtonGroup* tousuReasons;
    QPushButton* tousuSubmit;
    QPushButton* tousuCancel;
    TTipPanel* tipPanel;
    QTimer tousuTimer;     // one second
    QStringList GameHeads; // the nine heads of the game list

    const THistoryPages& Pages() const { return FPages; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void buildControls();
    void applyReply(const QString& Text, int32_t Method, const QString& User);
    void applyPage(const THistoryPageRow& Page, int32_t Method);
    void openGame(const QString& SizeField, const QString& Id, const QString& Black,
                  const QString& White, const QString& Info);
    void openComment(int32_t Size, const QString& CommentId, const QString& Id,
                     const QString& Info);
    void prepareBoard(TLocalRoom& Room, const QString& Info, int32_t Size);
    void showTousu(const QString& Rest);
    void freeGames();
    void freeNames();
    void paintGameHead(QPainter& Canvas, const QRectF& DST);
    void paintNameHead(QPainter& Canvas, const QRectF& DST);
    const QImage& picture(const QString& Relative);

    THistoryPages FPages;
    TSendOut FOnSendOut;
    std::vector<std::unique_ptr<TLocalRoom>> FRetired; // closed rooms, freed after the word
    QHash<QString, QImage> FPictures;
};

// The browser as the main window's history page.
std::unique_ptr<pages::THistoryPage> MakeHistoryFrame(QWidget* Parent,
                                                      const TPlatformSettings& Settings);

} // namespace history
