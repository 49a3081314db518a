/*
 * Runs the hall's side of a connection and ties the chat relay, the match desk and an optional
 * class list to it. A connection passes through three stages: text lines until the challenge is
 * answered, then frames with a login awaited, then frames handed to whichever part takes them. Two
 * clock timers run after the login, one sending hellos and one closing the link when the oldest
 * hello goes unanswered too long. The relay and the desk belong to the server object and are
 * shared by its connections, while the challenge, user, pending hellos and kept frames are per
 * connection.
 */
#include "devserver/hallServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <deque>

#include "devserver/chat/chatRelay.h"
#include "devserver/classroom/classList.h"
#include "devserver/handshakes.h"
#include "devserver/matchcentre/matchDesk.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"
#include "devserver/wire.h"
#include "platform/rtl/encoding.h"

namespace devserver {

namespace {

enum : uint8_t {
    LoginKind = 1, // server: asks for the login; client: the login
    SelfKind = 3,  // server: self information; client: a hello answer
    TakenKind = 4, // client: the self information was taken
    HelloKind = 5,
    AnnouncementKind = 65,
};
constexpr int HelloBytes = 8;

// Two fields mark the stage a connection has reached: FAnswered turns the input from lines to
// frames, and a non-empty FUser opens the kinds beyond the login. Neither is set back, so a
// connection moves forward or closes.
class THallHandler : public TLinkHandler {
public:
    // List may be null, in which case classroom kinds fall through to the desk and the relay. Both
    // timers run on the server's clock, so moving that clock moves the hellos and the limit with
    // it.
    THallHandler(TSession& Session, chat::TChatRelay& Relay, matchcentre::TMatchDesk& Desk,
                 classroom::TClassList* List)
        : FSession(Session), FRelay(Relay), FDesk(Desk), FList(List),
          FFrames(TFrameReader::TLength::I16, 32767), FHelloTimer(Session.Context().Clock),
          FLimitTimer(Session.Context().Clock)
    {
    }

    void Started() override
    {
        // The challenge is kept because TextLine checks the answer against this very text.
        FChallenge = FSession.Context().Handshakes.MakeChallenge();
        FSession.Send(StringToAnsi(QStringLiteral("200001 ") + FChallenge) + '\r');
        // With "coalesce" the login request follows the challenge at once instead of waiting for
        // the answer. FAskedLogin then keeps TextLine from asking a second time.
        if (FSession.On("coalesce")) {
            FSession.Send(Frame16(LoginKind));
            FAskedLogin = true;
        }
    }

    void Received(const QByteArray& Bytes) override
    {
        if (!FAnswered) {
            FLines.Append(Bytes);
            QByteArray raw;
            // The loop must stop at the answer itself: the bytes behind it are binary frames, and
            // reading them as lines would break them up.
            while (!FAnswered && !FSession.Closing() && FLines.Next(raw))
                TextLine(AnsiToString(raw).trimmed());
            if (!FAnswered || FSession.Closing())
                return;
            // One chunk can hold the answer line and the first frames behind it. What the line
            // reader has not used moves to the frame reader here, or those frames would be lost.
            FFrames.Append(FLines.TakeBuffered());
        } else {
            FFrames.Append(Bytes);
        }
        TFrame frame;
        // Closing is checked before each frame, so frames that arrive in one chunk behind a
        // refused login are not handled.
        while (!FSession.Closing() && FFrames.Next(frame))
            Frame(frame);
    }

    void Closed() override
    {
        // Both timer callbacks use this handler, so they are stopped as soon as the connection
        // ends. The relay hears of the logout when a login had set the user.
        FHelloTimer.Stop();
        FLimitTimer.Stop();
        if (!FUser.isEmpty())
            FRelay.LoggedOut(FSession, FUser);
    }

    void AddState(QJsonObject& Session) const override
    {
        // The kept frames are listed oldest first, in the order in which they were received.
        QJsonArray frames;
        for (const TKeptFrame& f : FKept)
            frames.append(QJsonObject{{"kind", f.Kind}, {"hex", QString::fromLatin1(f.Hex)}});
        Session.insert(QStringLiteral("frames"), frames);
    }

private:
    // Handles one trimmed line before the frames start. Empty lines are passed over, another
    // command closes the link, and "300001 abc 1" gives "abc" as the answer to check. A line
    // without a second word is checked as an empty answer, because value() returns an empty string
    // past the end.
    void TextLine(const QString& Line)
    {
        const QStringList f = Line.split(u' ', Qt::SkipEmptyParts);
        if (f.value(0) != QLatin1String("300001")) {
            if (!Line.isEmpty())
                CloseOnEarlyLine(FSession, Line);
            return;
        }
        // "acceptany" is asked first, so with it set the answer is not compared at all and counts
        // as right.
        const bool right = FSession.On("acceptany") ||
                           FSession.Context().Handshakes.HallAnswerRight(FChallenge, f.value(1));
        FSession.Log(QStringLiteral("300001 answer %1").arg(right ? "right" : "wrong"));
        if (!right) {
            FSession.Close(QStringLiteral("wrong answer"));
            return;
        }
        // This ends the text stage: Received leaves its line loop and passes the remaining bytes
        // on as frames.
        FAnswered = true;
        if (!FAskedLogin) {
            FAskedLogin = true;
            FSession.Send(Frame16(LoginKind));
        }
    }

    void Frame(const TFrame& F)
    {
        // Kind 1 is a login only while no user is set. Sent again later it is kept and offered to
        // the other parts like any frame, so a connection cannot change its user.
        if (F.Type == LoginKind && FUser.isEmpty()) {
            const THallLogin login = ReadHallLogin(F.Body);
            Login(login.Name, login.Password);
            return;
        }
        if (FUser.isEmpty()) {
            FSession.Log(QStringLiteral("kind %1 before the login, ignored").arg(F.Type));
            return;
        }
        // Keeping comes before the dispatch, so frames that no part handles show up in the state
        // as well. The login frame returned earlier, which keeps its password out of the list. The
        // frame is built again from kind and body to have its length included.
        FKept.push_back({F.Type, Frame16(F.Type, F.Body).toHex()});
        // One frame is added per call, so dropping one is enough to hold the bound: the 201st
        // frame pushes out the first.
        if (FKept.size() > size_t(HallFramesKept))
            FKept.pop_front();
        // The order decides who gets a kind. The hall's own two come first, then the class list,
        // the desk and the relay are asked in turn until one returns true. A part placed earlier
        // therefore hides a kind from those behind it.
        if (F.Type == SelfKind) {
            HelloAnswer(ReadHelloAnswer(F.Body));
        } else if (F.Type == TakenKind) {
            FSession.Log(QStringLiteral("kind 4 (self information taken)"));
        } else if (FList && FList->Frame(FSession, F.Type, F.Body)) {
            // Answered and logged by the class list.
        } else if (FDesk.Frame(FSession, F.Type, F.Body)) {
            FSession.Log(QStringLiteral("kind %1 answered by the match desk").arg(F.Type));
        } else if (!FRelay.Frame(FSession, F.Type, F.Body)) {
            FSession.Log(
                QStringLiteral("unhandled kind %1 (%2 bytes)").arg(F.Type).arg(F.Body.size()));
        }
    }

    // Refuses with the first fault that applies: the "refuse" switch, an unknown name, a wrong
    // password. The reason goes to the log and to Close, and no frame is sent. On success the
    // frames go out in a fixed order: self information, announcement, running game, then whatever
    // the relay adds.
    void Login(const QString& Name, const QByteArray& Password)
    {
        TServerContext& c = FSession.Context();
        const TAccount* account = c.State.FindAccount(Name);
        QString fault;
        if (FSession.On("refuse"))
            fault = QStringLiteral("refuse");
        else if (!account)
            fault = QStringLiteral("unknown account");
        else if (!SameBytes(Password, account->Password.toLatin1()))
            fault = QStringLiteral("wrong password");
        if (!fault.isEmpty()) {
            FSession.Log(QStringLiteral("kind 1 login of \"%1\" refused: %2").arg(Name, fault));
            FSession.Close(fault);
            return;
        }
        // The name is taken from the account found, not from the client's frame, so later lookups
        // use the stored form.
        FUser = account->Name;
        FSession.SetUser(FUser);
        // The session may be closing once the user is set. Nothing more is sent then, and neither
        // the relay's login nor the hellos start.
        if (FSession.Closing())
            return;
        FSession.Log(QStringLiteral("kind 1 login"));
        FSession.Send(SelfInformationFrame(*account, FRelay.SelfClasses(*account)));
        // An empty announcement sends no frame. Otherwise its UTF-8 bytes travel as Base64 text.
        if (!account->Announcement.isEmpty()) {
            FSession.Send(
                Frame16(AnnouncementKind,
                        TWireWriter().Bytes16(account->Announcement.toUtf8().toBase64()).Data()));
        }
        // A match number of 0 means no running match, and the game entry frame is left out.
        if (const int32_t running = FDesk.RunningMatchOf(account->Name))
            FSession.Send(matchcentre::TMatchDesk::GameEntryFrame(running));
        // The relay is told after the self information has been sent, so anything it sends to this
        // session arrives behind it.
        FRelay.LoggedIn(FSession, *account);
        StartHello();
    }

    // Hellos fall due one interval after another from the login, so moving the clock on by
    // several intervals sends each of them.
    void StartHello()
    {
        // The login moment is the base of the rhythm. NextHello adds an interval before arming the
        // timer, so no hello goes out at the login itself.
        FNextHello = FSession.Context().Clock.Now();
        NextHello();
    }

    void NextHello()
    {
        // The due time grows from the previous due time, not from the present, so delays do not
        // add up. With a login at 1000 and an interval of 5000 the hellos fall due at 6000, 11000
        // and 16000. The lower bound of 1 keeps a setting of 0 from arming the timer for the same
        // moment again and again.
        FNextHello += std::max<int64_t>(1, FSession.Context().Settings.Number("hall_hello_ms"));
        FHelloTimer.StartAt(FNextHello, [this] {
            // SendHello must come first, as NextHello moves FNextHello on to the following hello.
            // If sending closed the session, the chain ends here.
            SendHello(FNextHello);
            if (!FSession.Closing())
                NextHello();
        });
    }

    // Due is the planned time and is what the limit counts from, even when the clock has jumped
    // past it. With "nohello" the hello is skipped but the timer chain goes on, so hellos resume
    // once the switch is off.
    void SendHello(int64_t Due)
    {
        if (FSession.On("nohello"))
            return;
        QByteArray bytes(HelloBytes, '\0');
        for (char& b : bytes)
            b = char(QRandomGenerator::global()->bounded(256));
        FPending.push_back({bytes, Due});
        FSession.Send(Frame16(HelloKind, TWireWriter().Bytes16(bytes).Data()));
        // A timer already running watches an older hello, which has the earlier deadline, so it
        // must not be restarted for this one.
        if (!FLimitTimer.Active())
            WatchLimit();
    }

    // Closes the link when the oldest unanswered hello passes the limit.
    void WatchLimit()
    {
        if (FPending.empty())
            return;
        TServerContext& c = FSession.Context();
        // The front of the queue is the oldest hello and so the first to run out. One due at 6000
        // with a limit of 20000 closes the link at 26000 unless it is answered.
        const int64_t due = FPending.front().SentAt + c.Settings.Number("hall_hello_limit_ms");
        FLimitTimer.StartAt(due, [this] {
            FSession.Log(QStringLiteral("hello unanswered"));
            FHelloTimer.Stop();
            FSession.Close(QStringLiteral("hello unanswered past the limit"));
        });
    }

    // Matches the answer by its bytes and drops that hello with all older ones. With A, B and C
    // pending, an answer to B leaves C, and the limit is then counted from C's time. An answer
    // that matches none is logged and leaves the running limit as it is.
    void HelloAnswer(const QByteArray& Bytes)
    {
        for (size_t i = 0; i < FPending.size(); ++i) {
            if (FPending[i].Bytes == Bytes) {
                FPending.erase(FPending.begin(), FPending.begin() + int64_t(i) + 1);
                FSession.Log(QStringLiteral("kind 3 hello answered"));
                FLimitTimer.Stop();
                WatchLimit();
                return;
            }
        }
        FSession.Log(QStringLiteral("kind 3 answers no hello"));
    }

    struct THello {
        QByteArray Bytes;
        int64_t SentAt = 0;
    };
    struct TKeptFrame {
        int Kind = 0;
        QByteArray Hex; // the whole frame, its length included
    };

    TSession& FSession;
    chat::TChatRelay& FRelay;
    matchcentre::TMatchDesk& FDesk;
    classroom::TClassList* FList;
    TLineReader FLines;
    TFrameReader FFrames;
    QString FChallenge;
    bool FAnswered = false;
    bool FAskedLogin = false;
    QString FUser;
    // Oldest first, since hellos are appended in due order. WatchLimit relies on that.
    std::deque<THello> FPending;
    std::deque<TKeptFrame> FKept; // the frames sent since the login, the last ones
    // The due time of the next hello on the server's clock, from which the one after it is
    // reckoned.
    int64_t FNextHello = 0;
    TClockTimer FHelloTimer;
    TClockTimer FLimitTimer;
};

} // namespace

THallServer::THallServer(TServerContext& Context)
    : TLinkModule(Context), FRelay(std::make_unique<chat::TChatRelay>(Context)),
      FDesk(std::make_unique<matchcentre::TMatchDesk>(Context))
{
    // The handler reads both settings each time it arms a timer, so a changed value applies from
    // the next hello or limit without a new connection.
    Context.Settings.Declare(QStringLiteral("hall_hello_ms"), QStringLiteral("5000"),
                             QStringLiteral("the hall's hello interval"));
    Context.Settings.Declare(QStringLiteral("hall_hello_limit_ms"), QStringLiteral("20000"),
                             QStringLiteral("how long a hall hello may stay unanswered"));
}

// Defined here because the header only names the relay and the desk, and unique_ptr needs their
// full types to delete them.
THallServer::~THallServer() = default;

QList<TSwitchDecl> THallServer::OwnSwitches() const
{
    return {{QStringLiteral("nohello"), TSwitchValue::None},
            {QStringLiteral("chatsilent"), TSwitchValue::None},
            {QStringLiteral("annfail"), TSwitchValue::None},
            {QStringLiteral("edits"), TSwitchValue::Count},
            {QStringLiteral("chunkloss"), TSwitchValue::None}};
}

std::unique_ptr<TLinkHandler> THallServer::NewHandler(TSession& Session)
{
    // The handler borrows the relay and the desk, so they must outlive it. The class list pointer
    // is copied now: a later SetClassList reaches new connections, not this one.
    return std::make_unique<THallHandler>(Session, *FRelay, *FDesk, FList);
}

void THallServer::LoadData(const TDataFolder& Data)
{
    FDesk->Load(Data);
}

QJsonObject THallServer::StatePart() const
{
    QJsonObject state{{"matches", FDesk->StateJson()}};
    // Without a class list the key is absent rather than empty.
    if (FList)
        state.insert(QStringLiteral("classList"), FList->StateJson());
    return state;
}

void THallServer::Listening()
{
    FRelay->Listen();
}

void THallServer::AddPages(TWebPages& Pages)
{
    TServerContext* c = &FContext;
    Pages.Add(
        QStringLiteral("/_dev/hall"),
        [c](const TPageRequest& R) {
            const QString user = R.Value(QStringLiteral("user"));
            const QString hex = R.Value(QStringLiteral("frame"));
            // Whole bytes are required, at least one. The check matters because fromHex skips
            // characters that are not hex digits and would quietly build another frame.
            static const QRegularExpression digits(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
            if (!digits.match(hex).hasMatch())
                return TPageReply::Error(400, QStringLiteral("hall?user=NAME&frame=HEX"));
            const QByteArray frame = QByteArray::fromHex(hex.toLatin1());
            int sent = 0;
            // A user can have sessions on several links; the frame goes to those of the hall that
            // are not closing. It is sent as given, so the hex must hold the frame's own length
            // bytes.
            for (TSession* s : c->Sessions.OfUser(user)) {
                if (s->Link() != QLatin1String("hall") || s->Closing())
                    continue;
                // The kind is the third byte, after the two of the length. A shorter frame is
                // logged as kind 0 and sent all the same.
                s->Log(QStringLiteral("raw frame of kind %1 sent by the control page")
                           .arg(frame.size() > 2 ? uint8_t(frame[2]) : 0));
                s->Send(frame);
                ++sent;
            }
            if (sent == 0)
                return TPageReply::Error(400,
                                         QStringLiteral("\"%1\" has no hall connection").arg(user));
            return TPageReply::Text(QString::number(sent));
        },
        true, true);
    FDesk->AddPages(Pages);
    // The page holds a plain pointer to the relay, which stays valid as long as this server object
    // lives.
    chat::TChatRelay* relay = FRelay.get();
    Pages.Add(
        QStringLiteral("/_dev/chat/state"),
        [relay](const TPageRequest&) {
            return TPageReply::Json(QJsonDocument(relay->StateJson()));
        },
        true, true);
}

THallLogin ReadHallLogin(const QByteArray& Body)
{
    // Each length byte is read just before the bytes it counts: 2, "ab", 2, "pw" gives the name
    // "ab" and the password "pw". The password stays raw bytes, as Login compares it with the
    // account's Latin-1 form.
    TWireReader r(Body);
    THallLogin login;
    login.Name = QString::fromLatin1(r.Bytes(r.U8()));
    login.Password = r.Bytes(r.U8());
    return login;
}

QByteArray ReadHelloAnswer(const QByteArray& Body)
{
    TWireReader r(Body);
    return r.Bytes(r.I16());
}

QByteArray SelfInformationFrame(const TAccount& Account, const QList<int>& Classes)
{

    // The layout has no field marks, so order and widths are the format. Values the account does
    // not supply are written as zeros of the right width; leaving one out would shift all that
    // follows.
    TWireWriter w;
    w.U32(uint32_t(Account.Id))
        .Utf16Be8(Account.ShownName)
        .U32(uint32_t(Account.School))
        .U32(uint32_t(Account.Wins))
        .U32(uint32_t(Account.Losses))
        .U32(uint32_t(Account.Rating))
        .U8(uint32_t(Account.Role))
        .U32(uint32_t(Account.Courage))
        .Zeros(8)     // a 64-bit value
        .Zeros(8)     // a date-time
        .Zeros(2 * 4) // further counters
        .U8(uint32_t(Account.Sex))
        .Zeros(3 * 4) // further counters
        .F64(chat::BirthdayDays(Account.Birthday))
        .U32(Account.Gold)
        .Zeros(6 * 4) // further counters
        .U32(uint32_t(Account.Picture))
        .U8(1)                      // validation flag
        .U8(Account.Admin ? 1 : 0); // the further flag: administers the school
    // At most 1000 class ids are sent, which is 2000 bytes behind their count. The count is taken
    // from the shortened list, so it matches the ids written.
    const QList<int> classes = Classes.mid(0, 1000);
    w.I16(int32_t(classes.size()));
    for (int id : classes)
        w.U16(uint32_t(id));
    return Frame16(SelfKind, w.Data());
}

} // namespace devserver
