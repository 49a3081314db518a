/*
 * Stands in for the page frames so that a test can see what a form asks of its pages. Install puts
 * factories into a TPageFactories. When the form calls one, it gets an owning pointer to a new
 * double, while TRecordedPages keeps a plain pointer to the same object. Calls from the form then
 * become text lines in the double's Calls, which a test compares as strings, and Send carries
 * words the other way through the handler the form has set. Install therefore has to run before
 * the form makes its pages, and the kept pointers are usable only while the form still holds the
 * doubles.
 */
#pragma once
// Recording doubles of the page frames: each keeps the calls it receives, in order, and its
// widget is a plain one in the page's layout.

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "client/pages/pageFrames.h"
#include "platform/rtl/streams.h"

namespace shelltest {

// The part every double shares.
template <class T> class TRecordingPage : public T {
public:
    // The new widget is a child of Parent, so Qt deletes it with Parent if the double has not done
    // so first.
    explicit TRecordingPage(QWidget* Parent) : FWidget(new QWidget(Parent)) {}
    // Either side may go first. If Parent has already deleted the widget, the QPointer reads null
    // and the delete does nothing; otherwise deleting the widget here also takes it out of its
    // parent's children.
    ~TRecordingPage() override { delete FWidget.data(); }
    // Leaves no line in Calls, and gives null once the parent has deleted the widget.
    QWidget* Widget() override { return FWidget; }
    void SetOnSendOut(TSendOut Handler) override
    {
        // Setting the handler counts as a call too, so an expected list of calls has to include
        // this line at its place in the order.
        Calls << QStringLiteral("SetOnSendOut");
        OnSendOut = std::move(Handler);
    }
    // Sends a word to the form as the frame would.
    void Send(const QString& Word)
    {
        // Word is const, so Raise gets a local copy it may pass on as a modifiable string;
        // whatever a handler writes into it is dropped on return.
        QString text = Word;
        Raise(OnSendOut, text);
    }

    // Grows for as long as the double lives, as nothing here empties it. A test interested in one
    // step can clear it beforehand.
    QStringList Calls;
    TSendOut OnSendOut;

protected:
    void Note(const QString& Call) { Calls << Call; }

private:
    // A QPointer rather than a raw pointer, because the parent widget can delete the widget while
    // the double is still alive.
    QPointer<QWidget> FWidget;
};

class TRecordingHistory : public TRecordingPage<pages::THistoryPage> {
public:
    using TRecordingPage::TRecordingPage;
    void Init() override { Note(QStringLiteral("Init")); }
    void SetServerName(const QString& H) override { Note(QStringLiteral("SetServerName ") + H); }
    void SetMyUserInfo(const QString& U, int32_t R) override
    {
        Note(QStringLiteral("SetMyUserInfo %1 %2").arg(U).arg(R));
    }
    void SetUserInfo(const QString& U) override { Note(QStringLiteral("SetUserInfo ") + U); }
    void SetUserInfo_EX(const QString& U, const QString& S) override
    {
        // The two-string arg fills both places in one pass, so a "%2" inside U stays as plain
        // text.
        Note(QStringLiteral("SetUserInfo_EX %1 %2").arg(U, S));
    }
    void SetUserFile(const QString& P) override { Note(QStringLiteral("SetUserFile ") + P); }
    void SetPos(int32_t L, int32_t T) override
    {
        Note(QStringLiteral("SetPos %1 %2").arg(L).arg(T));
    }
};

class TRecordingHomework : public TRecordingPage<pages::THomeworkPage> {
public:
    using TRecordingPage::TRecordingPage;
    void Init() override { Note(QStringLiteral("Init")); }
    void SetServerName(const QString& H) override { Note(QStringLiteral("SetServerName ") + H); }
    void SetMyUserInfo(const QString& U, const QString& S, int32_t R) override
    {
        Note(QStringLiteral("SetMyUserInfo %1 %2 %3").arg(U, S).arg(R));
    }
};

// Besides recording, this double keeps a small state, because a form can ask through IsInited
// whether the page has its user yet.
class TRecordingUserCentre : public TRecordingPage<pages::TUserCentrePage> {
public:
    using TRecordingPage::TRecordingPage;
    void init(const QString& F) override
    {
        Note(QStringLiteral("init ") + F);
        Inited = false;
    }
    bool IsInited() override
    {
        // The question itself is recorded, so a form that asks before acting leaves an "IsInited"
        // line ahead of the calls that follow.
        Note(QStringLiteral("IsInited"));
        return Inited;
    }
    void TurnToMain() override { Note(QStringLiteral("TurnToMain")); }
    void SetServerName(const QString& H) override { Note(QStringLiteral("SetServerName ") + H); }
    void SetUserInfo(const QString& U, const QString& S, int32_t R, int32_t Sc,
                     const QString& P) override
    {
        // U and S fill %1 and %2 together; each later arg then takes the lowest place still open,
        // so the chain has to keep the order R, Sc, P.
        Note(QStringLiteral("SetUserInfo %1 %2 %3 %4 %5").arg(U, S).arg(R).arg(Sc).arg(P));
        // A name of blanks counts as no user: "ann" gives true, while "" or "  " gives false, even
        // if an earlier call had set it to true.
        Inited = !U.trimmed().isEmpty();
    }
    void SetRankInfo(const QString& R) override { Note(QStringLiteral("SetRankInfo ") + R); }
    void StartGetData() override { Note(QStringLiteral("StartGetData")); }
    void resizeAll() override { Note(QStringLiteral("resizeAll")); }
    void SetMoney(int32_t M) override { Note(QStringLiteral("SetMoney %1").arg(M)); }

    // False until SetUserInfo brings a name, and false again after init. Being public, it can also
    // be set directly by a test.
    bool Inited = false;
};

class TRecordingMatchCentre : public TRecordingPage<pages::TMatchCentrePage> {
public:
    using TRecordingPage::TRecordingPage;
    void Init() override { Note(QStringLiteral("Init")); }
    void SetMyScore(int32_t S) override { Note(QStringLiteral("SetMyScore %1").arg(S)); }
    // A bool is formatted as a number, so true is recorded as "SetEnterGame 1" and false as
    // "SetEnterGame 0".
    void SetEnterGame(bool V) override { Note(QStringLiteral("SetEnterGame %1").arg(V)); }
    void SetUserInfo(const QString& U, int32_t Id, int32_t R, int32_t S) override
    {
        Note(QStringLiteral("SetUserInfo %1 %2 %3 %4").arg(U).arg(Id).arg(R).arg(S));
    }
    void ShowLoading(bool V) override { Note(QStringLiteral("ShowLoading %1").arg(V)); }
    void FillAllMatch() override { Note(QStringLiteral("FillAllMatch")); }
    void AddANewMatch(int32_t Id) override { Note(QStringLiteral("AddANewMatch %1").arg(Id)); }
    void MatchStatusChanges(int32_t Id) override
    {
        Note(QStringLiteral("MatchStatusChanges %1").arg(Id));
    }
    void MatchTotalStatusChange(int32_t Id) override
    {
        Note(QStringLiteral("MatchTotalStatusChange %1").arg(Id));
    }
    void DeleteAMatch(int32_t Id) override { Note(QStringLiteral("DeleteAMatch %1").arg(Id)); }
    void ReceiveBaomingInfo(const QString& T) override
    {
        Note(QStringLiteral("ReceiveBaomingInfo ") + T);
    }
    void ReadPaireData(TMemoryStream& Data, int16_t P, int16_t T, int32_t L) override
    {
        // Records the bytes from the stream's current position to its end as lower-case hex,
        // without reading from the stream. With bytes 01 02 0a and position 1 the line ends in
        // "020a"; at the end of the stream it ends in a space.
        Note(QStringLiteral("ReadPaireData %1 %2 %3 %4")
                 .arg(P)
                 .arg(T)
                 .arg(L)
                 .arg(QString::fromLatin1(Data.Bytes().mid(int(Data.Position())).toHex())));
    }
};

class TRecordingClassroom : public TRecordingPage<pages::TClassroomPage> {
public:
    using TRecordingPage::TRecordingPage;
    void InitFrame() override { Note(QStringLiteral("InitFrame")); }
    QString GetRoomInfo(int32_t Id) override
    {
        Note(QStringLiteral("GetRoomInfo %1").arg(Id));
        // Id 7 is the one room this double knows: its text has six fields parted by back-quotes,
        // the third being the id. Other ids give a null string, which lets a test take the path of
        // a room that isn't found.
        return Id == 7 ? QStringLiteral("127.0.0.1`9000`7`课`t`老师") : QString();
    }
    void HideTheLayout() override { Note(QStringLiteral("HideTheLayout")); }
    void ReadAllRoomForToday(TMemoryStream& D) override { Stream("ReadAllRoomForToday", D); }
    void ReceiveANewClassRoomToday(TMemoryStream& D) override
    {
        Stream("ReceiveANewClassRoomToday", D);
    }
    void DeleteAClassRoom(int32_t Id) override
    {
        Note(QStringLiteral("DeleteAClassRoom %1").arg(Id));
    }
    void ChangeClassStatus(const QString& T) override
    {
        Note(QStringLiteral("ChangeClassStatus ") + T);
    }
    void GetTheLastestTimeDur(TMemoryStream& D) override { Stream("GetTheLastestTimeDur", D); }
    void ReceiveCanDownloadIDs(TMemoryStream& D) override { Stream("ReceiveCanDownloadIDs", D); }
    void ReceiveACanDownloadRoom(TMemoryStream& D) override
    {
        Stream("ReceiveACanDownloadRoom", D);
    }
    void UserDownloadAClass(TMemoryStream& D) override { Stream("UserDownloadAClass", D); }

private:
    // Writes the call's name, a space and the unread rest of the stream in hex, so a test sees
    // both the payload and where the caller had left the position.
    void Stream(const char* Name, TMemoryStream& D)
    {
        Note(QString::fromLatin1(Name) + u' ' +
             QString::fromLatin1(D.Bytes().mid(int(D.Position())).toHex()));
    }
};

class TRecordingHome : public TRecordingPage<pages::THomePage> {
public:
    using TRecordingPage::TRecordingPage;
    // The uint8_t is promoted to int and so written as a number, not as a character: 2 gives
    // "CreateMainFrame 2".
    void CreateMainFrame(uint8_t T) override { Note(QStringLiteral("CreateMainFrame %1").arg(T)); }
    // Floats are written in Qt's default 'g' format with six significant digits: 12.5 gives
    // "12.5", but 1234567 gives "1.23457e+06".
    void SetGoldValue(float G) override { Note(QStringLiteral("SetGoldValue %1").arg(G)); }
    void cleanall() override { Note(QStringLiteral("cleanall")); }
    void setRatio(float W, float H) override
    {
        Note(QStringLiteral("setRatio %1 %2").arg(W).arg(H));
    }
};

class TRecordingSchoolMatch : public TRecordingPage<pages::TSchoolMatchFrame> {
public:
    using TRecordingPage::TRecordingPage;
    void Init() override { Note(QStringLiteral("Init")); }
    void SetTest(const QString& T) override { Note(QStringLiteral("SetTest ") + T); }
    void SetLunci(int32_t R) override { Note(QStringLiteral("SetLunci %1").arg(R)); }
    void SetGameid(int32_t G) override { Note(QStringLiteral("SetGameid %1").arg(G)); }
    void SetServerInfo(const QString& H, int32_t P, const QString& U, const QString& W) override
    {
        Note(QStringLiteral("SetServerInfo %1 %2 %3 %4").arg(H).arg(P).arg(U, W));
    }
    void SetUserFile(const QString& P) override { Note(QStringLiteral("SetUserFile ") + P); }
};

// The doubles a form made through the page factories Install sets: the last of each page,
// every school-match tab.
struct TRecordedPages {
    // These pointers don't own their pages. Each is null until its factory first runs, and it
    // isn't reset when the form destroys the page.
    TRecordingHistory* History = nullptr;
    TRecordingHomework* Homework = nullptr;
    TRecordingUserCentre* Centre = nullptr;
    TRecordingMatchCentre* Match = nullptr;
    TRecordingClassroom* Classroom = nullptr;
    TRecordingHome* Home = nullptr;
    QList<TRecordingSchoolMatch*> Matches;

    // Every page factory of Pages but the sign-in's makes a recording double.
    void Install(pages::TPageFactories& Pages)
    {
        // The factories capture this and fill the members when they are called later, so this
        // object must stay in place and outlive any use of Pages.
        Pages.History = [this](QWidget* P) { return keep(History, P); };
        Pages.Homework = [this](QWidget* P) { return keep(Homework, P); };
        Pages.UserCentre = [this](QWidget* P) { return keep(Centre, P); };
        // The hall is ignored, so nothing about it shows up in the double's Calls.
        Pages.MatchCentre = [this](QWidget* P, const pages::TMatchCentreHall&) {
            return keep(Match, P);
        };
        Pages.Classroom = [this](QWidget* P) { return keep(Classroom, P); };
        Pages.Home = [this](QWidget* P) { return keep(Home, P); };
        Pages.SchoolMatch = [this](QWidget* P) {
            auto frame = std::make_unique<TRecordingSchoolMatch>(P);
            // Appended rather than overwritten, so Matches lists the tabs in the order they were
            // made. The pointer has to be taken before the move below, which leaves frame null.
            Matches << frame.get();
            return std::unique_ptr<pages::TSchoolMatchFrame>(std::move(frame));
        };
    }

private:
    // Into refers to the member itself, so a second call for the same page replaces the earlier
    // pointer. The caller receives the sole ownership, and the lambda's return converts it to the
    // factory's page type.
    template <class T> static std::unique_ptr<T> keep(T*& Into, QWidget* Parent)
    {
        auto frame = std::make_unique<T>(Parent);
        Into = frame.get();
        return frame;
    }
};

} // namespace shelltest
