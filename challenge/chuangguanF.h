#pragma once
// The level map: one big level of the ladder (25 big levels of 20 small levels) at a time, as
// 20 level icons joined by dotted roads. It fetches the player's progress from the web
// service, lets the player move between the big levels open to them and open any open small
// level on the problem board, records a passed small level and shows the reward of a first
// pass, and plays its animations: the walker walks to the next level while the roads light
// up, and a passed big level lights its icons one by one. Everything runs on the UI thread;
// the two web requests block it for at most their connect time-out.

#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "challenge/cgBoardF.h"
#include "challenge/challengePictures.h"
#include "challenge/levelIcons.h"
#include "challenge/levelPositions.h"
#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"

namespace challenge {

// The six numbers of the progress page.
struct TProgressReply {
    int32_t curDaguan = 0, CurXiaoguan = 0, FirstDaguan = 0, FirstXiaoguan = 0, LastDaguan = 0,
            LastXiaoguan = 0;
};

// Reads the progress page's reply: six whole numbers cut at backquotes. False when it holds
// fewer than six fields or one of them is no whole number.
bool ReadProgressReply(const QString& Text, TProgressReply& Reply);

// Reads the pass page's reply: Recorded when it contains "ok"; Reward is the number after its
// first blank (0 when that is no number or there is none).
void ReadPassReply(const QString& Text, bool& Recorded, int32_t& Reward);

class TTchuangguanFrame : public QWidget {
public:
    using THttpGet = std::function<THttpReply(const QString& Url)>;
    using TRandom = std::function<int(int Bound)>;

    // Settings give the web service host when the host names none; Get answers the web pages
    // of the map and of its problem board (none: HttpGet with a 5000 ms connect time-out),
    // Random every random choice (none: the system's generator).
    TTchuangguanFrame(QWidget* Parent, const TPlatformSettings& Settings, THttpGet Get = {},
                      TRandom Random = {});
    ~TTchuangguanFrame() override;

    // ----- the host's operations
    // Loads cgpz.txt from the current folder and fills the rank table. False, with the reason
    // in PositionsFault, when the file is missing or its first line holds fewer than 20 usable
    // icon groups: the program cannot show its map then.
    bool init();
    void SetServername(const QString& Value) { ServerName = Value; }
    void SetUserid(const QString& Value) { userid = Value; }
    void SetRoleid(int32_t Value) { myRoleid = Value; }
    // Shows "获取数据中,请稍侯..." and fetches the progress a second later.
    void StartGetData();
    // Fits the map to the client layout's present size.
    void reziseall();

    // ----- inner operations
    void FetchProgress();
    void ShowBigLevel();
    void initxiaoguan();
    void refreshxiaoguan();
    void HandleIconWord(QString& Word);
    void OpenSmallLevel();
    void RecordLevelPass(QString& Word);
    void PrepareWalk();
    void ShowNotice(const QString& Text, bool AutoHide);
    void StepWalker();
    void SkinFMXImage2Click();
    void SkinFMXImage2MouseDown();
    void SkinFMXImage2MouseUp();
    void SkinFMXImage3Click();
    void SkinFMXImage3MouseDown();
    void SkinFMXImage3MouseUp();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void getTimerTimer();
    void Layout1Resize() { reziseall(); }

    // Switches every timer, the roads' and the board's included, to hand-driven clocks.
    void SetManualTimers();
    // The two pages' addresses, with RandomValue as "rr".
    QString ProgressUrl(int RandomValue) const;
    QString PassUrl(int32_t Daguan, int32_t Xiaoguan, int RandomValue) const;
    // The rank text of big level N; empty outside 1 to 25.
    QString RankText(int32_t N) const;

    TSendOut OnSendOut;

    // ----- state
    int32_t FirstDaguan = 0, FirstXiaoguan = 0, LastDaguan = 0, LastXiaoguan = 0;
    int32_t curDaguan = 0, CurXiaoguan = 0;
    int32_t presentDaGuan = 0, presentXiaoGuan = 0;
    QString userid;
    int32_t myRoleid = 0;
    QString ServerName;                                // the web service host; empty: the setting's
    QString currentRecord;                             // the last progress reply
    bool CanUp = false;                                // the left arrow works
    bool CanDown = false;                              // the right arrow works
    bool ismove = false;                               // a passed big level is lit icon by icon
    std::array<QString, 26> guankaInfo;                // rank text of big levels 1 to 25
    std::vector<TSingleImg*> allguan;                  // the 20 icons (children of bgImage)
    std::vector<std::unique_ptr<Tsingleline>> allline; // entry i: the road into icon i + 2
    QString allposition;                               // the first line of cgpz.txt
    TLevelPositions Positions;                         // read from it
    QString PositionsFault;                            // why init could not read it
    TcgBoardFrame* cgBoardFrame = nullptr;
    double scaleX = 0, scaleY = 0;
    // The walk: ticks so far and in all, segment one (the road into icon k) and two (into
    // icon k + 1), and the walker's steps along them.
    int32_t nowtime = 0, maxtime = 0;
    int32_t startonex = 0, startoney = 0, endonex = 0, endoney = 0;
    int32_t starttwox = 0, starttwoy = 0, endtwox = 0, endtwoy = 0;
    float walkonex = 0, walkoney = 0, walktwox = 0, walktwoy = 0;
    int32_t WalkSmall = 0;            // k, the small level walked from
    int32_t WalkOne = 0, WalkTwo = 0; // dots of segments one and two
    int32_t timer3time = 0;

    // ----- controls
    QWidget* Layout1 = nullptr;            // the client layout
    TChallengePicture* bgImage = nullptr;  // the background; holds the icons
    TMapPicture* SkinFMXImage1 = nullptr;  // the walker
    TMapPicture* SkinFMXImage2 = nullptr;  // the left arrow
    TMapPicture* SkinFMXImage3 = nullptr;  // the right arrow
    QWidget* Layout2 = nullptr;            // the overlay during animations
    QWidget* cgBoardLayout = nullptr;      // the problem board's host
    TChallengePicture* ssLayout = nullptr; // the notice bar
    QLabel* ssText = nullptr;
    go::TBoardTimer getTimer{1000};
    go::TBoardTimer Timer1{300};
    go::TBoardTimer Timer2{1000};
    go::TBoardTimer Timer3{60};

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString PageUrl(const QString& Path) const;
    // The reply of Url decoded as GBK; false when the request failed.
    bool Request(const QString& Url, QString& Text);
    // The walker placed at X, Y (already scaled).
    void PlaceWalker(double X, double Y);
    void MoveWalker(float DX, float DY);
    // The board host and the map take turns over the frame: Board shows the board host in
    // front and hides the map, or the reverse.
    void ShowBoard(bool Board);

    TPlatformSettings FSettings;
    THttpGet FGet;
    TRandom FRandom;
    bool FManualTimers = false;
    double FWalkerX = 0, FWalkerY = 0; // the walker's place, unrounded
};

} // namespace challenge
