#pragma once
// The page frames of the main client's main window, each as the shell sees it: only what the
// shell calls on the frame. The frames themselves live in their own folders; the program binds
// them through TPageFactories, tests bind recording doubles. A factory left unset makes the
// shell show a plain "not available yet" page in the frame's place.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/BasicClass.h"

class QWidget;
class TMatchClassKeyedList;
class TMemoryStream;

namespace pages {

// What every page frame has: its widget, which the shell puts in the page's layout, and the
// handler that receives the frame's words.
class TPageFrame {
public:
    virtual ~TPageFrame();
    virtual QWidget* Widget() = 0;
    virtual void SetOnSendOut(TSendOut Handler) = 0;
};

// The game history browser (page 3).
class THistoryPage : public TPageFrame {
public:
    virtual void Init() = 0;
    virtual void SetServerName(const QString& Host) = 0;
    virtual void SetMyUserInfo(const QString& UserName, int32_t RoleId) = 0;
    // Lists that user's games.
    virtual void SetUserInfo(const QString& UserName) = 0;
    // Lists the games of that user's school.
    virtual void SetUserInfo_EX(const QString& UserName, const QString& SchoolId) = 0;
    // The preference profile (fields joined by "`").
    virtual void SetUserFile(const QString& Profile) = 0;
    // The main window's position on the screen.
    virtual void SetPos(int32_t Left, int32_t Top) = 0;
};

// The homework frame (page 2).
class THomeworkPage : public TPageFrame {
public:
    virtual void Init() = 0;
    virtual void SetServerName(const QString& Host) = 0;
    virtual void SetMyUserInfo(const QString& UserName, const QString& SchoolId,
                               int32_t RoleId) = 0;
};

// The user centre (page 5).
class TUserCentrePage : public TPageFrame {
public:
    // Resets the frame's state and takes the program folder.
    virtual void init(const QString& ProgramFolder) = 0;
    // Whether a user name was given before.
    virtual bool IsInited() = 0;
    virtual void TurnToMain() = 0;
    virtual void SetServerName(const QString& Host) = 0;
    virtual void SetUserInfo(const QString& UserName, const QString& ShownName, int32_t RoleId,
                             int32_t SchoolId, const QString& Password) = 0;
    // The level text and the score joined by "`".
    virtual void SetRankInfo(const QString& RankInfo) = 0;
    virtual void StartGetData() = 0;
    virtual void resizeAll() = 0;
    virtual void SetMoney(int32_t Money) = 0;
};

// What the match centre is given of the hall side when it is made: the hall's keyed match
// list, which the shell keeps and the frame shows, and the user's level score and gold of the
// hall's own-user message (the frame writes the gold after a registration), and the address
// of a web page. None of them is owned.
struct TMatchCentreHall {
    TMatchClassKeyedList* MatchClassList = nullptr;
    const int32_t* OwnLevelScore = nullptr;
    int32_t* OwnGold = nullptr;
    // The address of a page (a path from "/" with its query) on the web host in use.
    std::function<QString(const QString& Path)> PageUrl;
    // The school whose teachers the control centre's time rules do not bind.
    int32_t PrivilegedSchoolId = 644;
};

// The match centre (page 8).
class TMatchCentrePage : public TPageFrame {
public:
    virtual void Init() = 0;
    virtual void SetMyScore(int32_t Score) = 0;
    virtual void SetEnterGame(bool Value) = 0;
    virtual void SetUserInfo(const QString& UserName, int32_t UserId, int32_t RoleId,
                             int32_t SchoolId) = 0;
    virtual void ShowLoading(bool Value) = 0;
    virtual void FillAllMatch() = 0;
    virtual void AddANewMatch(int32_t Id) = 0;
    virtual void MatchStatusChanges(int32_t Id) = 0;
    virtual void MatchTotalStatusChange(int32_t Id) = 0;
    virtual void DeleteAMatch(int32_t Id) = 0;
    // Match id, action, result and gold in decimal, joined by blanks.
    virtual void ReceiveBaomingInfo(const QString& Text) = 0;
    // Length bytes of pairing data from the stream's position, part Part of Count.
    virtual void ReadPaireData(TMemoryStream& Data, int16_t Part, int16_t Count,
                               int32_t Length) = 0;
};

// The voice classroom list (page 9).
class TClassroomPage : public TPageFrame {
public:
    virtual void InitFrame() = 0;
    // The room's server address, port, id, name, teacher's name and shown name joined by
    // "`", or empty for a room not listed today.
    virtual QString GetRoomInfo(int32_t RoomId) = 0;
    virtual void HideTheLayout() = 0;
    virtual void ReadAllRoomForToday(TMemoryStream& Data) = 0;
    virtual void ReceiveANewClassRoomToday(TMemoryStream& Data) = 0;
    virtual void DeleteAClassRoom(int32_t RoomId) = 0;
    // Room id and status in decimal, joined by a blank.
    virtual void ChangeClassStatus(const QString& Text) = 0;
    virtual void GetTheLastestTimeDur(TMemoryStream& Data) = 0;
    virtual void ReceiveCanDownloadIDs(TMemoryStream& Data) = 0;
    virtual void ReceiveACanDownloadRoom(TMemoryStream& Data) = 0;
    virtual void UserDownloadAClass(TMemoryStream& Data) = 0;

    // Whole hall frames the list wants sent; the shell binds it to its hall queue.
    std::function<void(const QByteArray& Frame)> OnOutData;
};

// The virtual home, shown in the home layout.
class THomePage : public TPageFrame {
public:
    QString selfUserid, viewUserid, selfUserName, SelfLevel, SelfSchoolId, SelfSchoolName;
    float formClientWidth = 0, formClientHeight = 0;
    QString ShowFrameType;
    bool isLowPixel = false;

    virtual void CreateMainFrame(uint8_t ServerType) = 0;
    virtual void SetGoldValue(float Gold) = 0;
    // Saves the home's state and releases its contents.
    virtual void cleanall() = 0;
    virtual void setRatio(float Width, float Height) = 0;
};

// One school match, in a tab of the match tabs. Its one word is "CLOSE".
class TSchoolMatchFrame : public TPageFrame {
public:
    virtual void Init() = 0;
    virtual void SetTest(const QString& Title) = 0;
    virtual void SetLunci(int32_t Round) = 0;
    virtual void SetGameid(int32_t GameId) = 0;
    virtual void SetServerInfo(const QString& Host, int32_t Port, const QString& UserName,
                               const QString& Password) = 0;
    virtual void SetUserFile(const QString& Profile) = 0;
};

// The daily sign-in panel.
class TSignInFrame : public TPageFrame {
public:
    virtual void init(int32_t Day, bool Signed) = 0;
    virtual void changeday(int32_t Day, bool Signed) = 0;
};

template <class T> using TPageFactory = std::function<std::unique_ptr<T>(QWidget* Parent)>;

// One factory per frame; each makes its frame inside Parent. An unset factory, or one that
// answers none, leaves the page to the shell's placeholder.
struct TPageFactories {
    TPageFactory<THistoryPage> History;
    TPageFactory<THomeworkPage> Homework;
    TPageFactory<TUserCentrePage> UserCentre;
    std::function<std::unique_ptr<TMatchCentrePage>(QWidget* Parent, const TMatchCentreHall& Hall)>
        MatchCentre;
    TPageFactory<TClassroomPage> Classroom;
    TPageFactory<THomePage> Home;
    TPageFactory<TSchoolMatchFrame> SchoolMatch;
    TPageFactory<TSignInFrame> SignIn;
};

} // namespace pages
