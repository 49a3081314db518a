// The snapshot server, the dispatch service with its directory page, and the hall.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

#include "clientAnswers.h"
#include "devserver/devServer.h"
#include "devserver/hallServer.h"
#include "devserver/serverContext.h"
#include "devserver/wire.h"
#include "scriptedPeer.h"

using namespace devserver;
using namespace devserver::test;

namespace {

// Plays the client against a running server for the snapshot, dispatch and hall links. A snapshot
// answer is gathered frame by frame, inflated and turned into text rows, which must equal rows
// built from the server's own state in the same format. Dispatch and hall clients first have to
// answer a challenge; in the hall, Answered does that and Login follows. Frames are read in the
// order sent, so a test must take the pending ones before Quiet can show silence. Hall timing runs
// on a clock that the tests move with Advance.
QByteArray inflate(const QByteArray& Data, bool& Ok)
{
    QByteArray out;
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream z{};
    Ok = inflateInit(&z) == Z_OK;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.constData()));
    z.avail_in = uInt(Data.size());
    char buffer[4096];
    int rc = Z_OK;
    // Goes on while zlib reports progress. Records of 10000 bytes come out as 4096, 4096 and 1808.
    // Data cut short ends the loop as well: with no input left zlib returns Z_BUF_ERROR rather
    // than Z_OK.
    while (Ok && rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof(buffer);
        // The :: picks zlib's function; without it the name would mean this helper.
        rc = ::inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof(buffer) - z.avail_out));
    }
    // Only a stream that reached its end mark and passed its checksum counts, so both damaged and
    // truncated data give false.
    Ok = Ok && rc == Z_STREAM_END;
    inflateEnd(&z);
    return out;
}

// A user row and a game row of the snapshot, read field by field as the lobby reads them.
QString readUser(TWireReader& R)
{
    // Every read moves R on, so the order of these declarations is the order of the fields in the
    // record. The caller has already taken the type byte.
    const int32_t id = R.I32();
    const int rating = R.I16(), wins = R.I16(), losses = R.I16(), school = R.I16();
    const int status = R.U8(), courage = R.I16(), role = R.U8(), picture = R.I16();
    const int canDare = R.U8(), canPlay = R.U8();
    // The inner U8 is a length in bytes, not characters: a place of two Chinese characters in
    // UTF-16 has length 4.
    const QString name = QString::fromLatin1(R.Bytes(R.U8()));
    const QString shown = FromUtf16Be(R.Bytes(R.U8()));
    const QString place = FromUtf16Be(R.Bytes(R.U8()));
    // Each arg call fills the lowest marker still left, so the order of the calls matters. The
    // format has to match the one in expectedRows exactly, since the rows are compared as strings.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9_%10 %11_%12 %13 %14")
        .arg(id)
        .arg(name, shown)
        .arg(rating)
        .arg(wins)
        .arg(losses)
        .arg(school)
        .arg(place)
        .arg(status)
        .arg(courage)
        .arg(role)
        .arg(picture)
        .arg(canDare)
        .arg(canPlay);
}

// Reads the game's fields in wire order but prints them in the order of expectedRows, so the type,
// read before the players, comes last in the text. Komi travels as text behind a length byte.
QString readGame(TWireReader& R)
{
    const int id = R.I16(), handicap = R.U8(), status = R.U8(), freeTime = R.I16();
    const int type = R.U8();
    const int32_t white = R.I32(), black = R.I32();
    const QString komi = QString::fromLatin1(R.Bytes(R.U8()));
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(id)
        .arg(white)
        .arg(black)
        .arg(handicap)
        .arg(komi)
        .arg(status)
        .arg(freeTime)
        .arg(type);
}

// The same rows made from the state directly.
QStringList expectedRows(const TServerState& S)
{
    // Users come before games and each list keeps the state's order; the test compares whole
    // lists, so the order in the snapshot is checked too.
    QStringList rows;
    for (const TAccount* a : S.ListedUsers())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9_%10 %11_%12 %13 %14")
                    .arg(a->Id)
                    .arg(a->Name, a->ShownName)
                    .arg(a->Rating)
                    .arg(a->Wins)
                    .arg(a->Losses)
                    .arg(a->School)
                    .arg(a->Place)
                    .arg(S.OnlineStatus(*a))
                    .arg(a->Courage)
                    .arg(a->Role)
                    .arg(a->Picture)
                    .arg(int(a->CanDare))
                    .arg(int(a->CanPlay));
    // A game names its players, while the record holds their ids, hence the lookups. The result is
    // used at once, so both players must have accounts.
    for (const TGame& g : S.ListedGames())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                    .arg(g.Id)
                    .arg(S.FindAccount(g.White)->Id)
                    .arg(S.FindAccount(g.Black)->Id)
                    .arg(g.Handicap)
                    .arg(g.Komi)
                    .arg(g.Status)
                    .arg(g.FreeTime)
                    .arg(g.Type);
    return rows;
}

// The frame length counts the type, the kind of request, the 4 length bytes and the name, which is
// the name plus 6. For "stu3300" that is 13, and the whole frame takes 17 bytes.
QByteArray snapshotRequest(const QByteArray& User)
{
    return TWireWriter()
        .U32(uint32_t(User.size() + 6))
        .U8(2)
        .U8(2)
        .U32(uint32_t(User.size()))
        .Bytes(User)
        .Data();
}

// Reads a whole snapshot answer: count, size, pieces, end mark type.
struct TSnapshot {
    // Starts at -1, which tells a count that never came from a count of 0.
    int32_t Count = -1;
    int32_t Size = -1;
    QByteArray Data;
    int End = 0;
};

// Collects frames until the end mark, a count of 0 or a read that yields nothing. In the last two
// cases End stays 0, so a test can tell that no end mark was seen.
TSnapshot readSnapshot(TScriptedPeer& Peer)
{
    TSnapshot s;
    while (const auto f = Peer.ReadFrame32()) {
        if (f->first == 2)
            s.Count = TWireReader(f->second).I32();
        else if (f->first == 4)
            s.Size = TWireReader(f->second).I32();
        else if (f->first == 3) {
            // Checked for every piece in each test that reads a snapshot.
            EXPECT_LE(f->second.size(), 32 * 1024);
            s.Data += f->second;
        } else {
            // Whatever is not a count, a size or a piece is taken for the end mark; its type is
            // kept because the tests tell 5 from 7.
            s.End = f->first;
            break;
        }
        // Nothing follows a count of 0, so another read would only wait in vain.
        if (s.Count == 0)
            break;
    }
    return s;
}

} // namespace

TEST(Snapshot, RecordsEqualTheStatesUsersAndGames)
{
    TServerFixture server;
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    TScriptedPeer peer;
    ASSERT_TRUE(peer.Connect(LoopbackHost(), server.Port("snapshot")));
    const auto hello = peer.ReadFrame32();
    ASSERT_TRUE(hello && hello->first == 1 && hello->second == QByteArray(1, '\1'));
    peer.Send(snapshotRequest("stu3300"));
    const TSnapshot s = readSnapshot(peer);
    EXPECT_EQ(s.End, 5);
    // The announced size is that of the compressed data, summed over the pieces.
    EXPECT_EQ(s.Size, s.Data.size());
    bool ok = false;
    const QByteArray records = inflate(s.Data, ok);
    ASSERT_TRUE(ok);

    QStringList rows;
    // Users are counted apart from games: the seed's 20 idle accounts and 1 robot make 21 rows.
    int users = 0;
    TWireReader r(records);
    // The smallest record takes 3 bytes, 2 for the length and 1 for the type. One or two stray
    // bytes at the end stop the loop and then fail the AtEnd check after it.
    while (r.Remaining() >= 3) {
        const int length = r.U16();
        // A reader of its own confines each record to its length, so a missing or extra field
        // shows up at this record instead of shifting the ones after it.
        TWireReader record(r.Bytes(length));
        const int type = record.U8();
        if (type == 4) {
            rows << readUser(record);
            ++users;
        } else {
            ASSERT_EQ(type, 5);
            rows << readGame(record);
        }
        EXPECT_TRUE(record.AtEnd());
    }
    EXPECT_TRUE(r.AtEnd());
    // The count covers users and games together.
    EXPECT_EQ(s.Count, rows.size());
    QStringList expected;
    // The state is read through Run, and the rows are copied out as strings so that no pointer
    // into the state is kept.
    server.Run([&](TDevServer& S) { expected = expectedRows(S.Context().State); });
    EXPECT_EQ(rows, expected);
    // The seed lists its idle users and its robot, none of the active accounts offline.
    EXPECT_EQ(users, 21);
    EXPECT_TRUE(rows.filter(QStringLiteral("机器人小智")).size() == 1);
}

// Uses one server for all the switches, so the old ones are cleared before the next is set. Each
// switch gets a new peer, because the greeting is sent once per connection.
TEST(Snapshot, Switches)
{
    TServerFixture server;
    ASSERT_TRUE(server.Started());
    // refuse greets with 0; count0 sends a count of 0 and nothing more; finish7 ends with 7;
    // corrupt sends data that does not inflate; silent sends nothing at all.
    ASSERT_TRUE(server.SetFault("snapshot:refuse"));
    {
        TScriptedPeer peer;
        ASSERT_TRUE(peer.Connect(LoopbackHost(), server.Port("snapshot")));
        const auto hello = peer.ReadFrame32();
        ASSERT_TRUE(hello.has_value());
        EXPECT_EQ(hello->second, QByteArray(1, '\0'));
    }
    server.ClearFaults();
    // The server learns the user's name from the request, so the greeting still comes and the
    // switch takes effect in the answer.
    ASSERT_TRUE(server.SetFault("snapshot:count0@stu3300"));
    {
        TScriptedPeer peer;
        ASSERT_TRUE(peer.Connect(LoopbackHost(), server.Port("snapshot")));
        ASSERT_TRUE(peer.ReadFrame32().has_value());
        peer.Send(snapshotRequest("stu3300"));
        EXPECT_EQ(readSnapshot(peer).Count, 0);
        EXPECT_TRUE(peer.Quiet(100));
    }
    for (const char* sw : {"finish7", "corrupt"}) {
        server.ClearFaults();
        ASSERT_TRUE(server.SetFault(QStringLiteral("snapshot:") + sw));
        TScriptedPeer peer;
        ASSERT_TRUE(peer.Connect(LoopbackHost(), server.Port("snapshot")));
        ASSERT_TRUE(peer.ReadFrame32().has_value());
        peer.Send(snapshotRequest("stu3350"));
        const TSnapshot s = readSnapshot(peer);
        bool ok = false;
        inflate(s.Data, ok);
        // Each switch changes one thing: finish7 leaves the data intact, and corrupt keeps the
        // usual end mark 5.
        EXPECT_EQ(s.End, QByteArray(sw) == "finish7" ? 7 : 5) << sw;
        EXPECT_EQ(ok, QByteArray(sw) == "finish7") << sw;
    }
    server.ClearFaults();
    ASSERT_TRUE(server.SetFault("snapshot:silent"));
    {
        TScriptedPeer peer;
        ASSERT_TRUE(peer.Connect(LoopbackHost(), server.Port("snapshot")));
        // Checked before and after the request, since the switch holds back the greeting as well
        // as the answer.
        EXPECT_TRUE(peer.Quiet(100));
        peer.Send(snapshotRequest("stu3300"));
        EXPECT_TRUE(peer.Quiet(100));
    }
}

TEST(Dispatch, LinesWithTheAnswerChecked)
{
    TServerFixture server;
    ASSERT_TRUE(server.Started());
    // Connects, reads "200001 A B" and works out the right answer for the pair. It uses EXPECT
    // because gtest's ASSERT macros cannot stand in a function that returns a value; value() gives
    // an empty field when the line is short, which toInt turns into 0.
    const auto challenge = [&](TScriptedPeer& Peer) {
        EXPECT_TRUE(Peer.Connect(LoopbackHost(), server.Port("dispatch")));
        const QList<QByteArray> f = Peer.ReadLine().value_or("").split(' ');
        EXPECT_EQ(f.size(), 3);
        EXPECT_EQ(f.value(0), "200001");
        return DispatchAnswer(f.value(1).toInt(), f.value(2).toInt());
    };
    {
        TScriptedPeer peer;
        const auto [x, y] = challenge(peer);
        peer.Send(QStringLiteral("300001 %1 %2\r").arg(x).arg(y).toLatin1());
        EXPECT_EQ(peer.ReadLine(), "200002 127.0.0.1`" + QByteArray::number(server.Port("hall")));
    }
    {
        // A wrong answer gets nothing more; the link stays open.
        TScriptedPeer peer;
        const auto [x, y] = challenge(peer);
        // Only the first number is off by one, so a check of the second alone would not be enough.
        peer.Send(QStringLiteral("300001 %1 %2\r").arg(x + 1).arg(y).toLatin1());
        EXPECT_TRUE(peer.Quiet(150));
    }
    ASSERT_TRUE(server.SetFault("dispatch:badport"));
    {
        TScriptedPeer peer;
        const auto [x, y] = challenge(peer);
        peer.Send(QStringLiteral("300001 %1 %2\r").arg(x).arg(y).toLatin1());
        const QByteArray line = peer.ReadLine().value_or("");
        bool number = true;
        // toInt sets number to false when the text after the backtick is not a whole number. A
        // line without a backtick would do that too, which is why the start of the line is checked
        // as well.
        line.mid(line.indexOf('`') + 1).toInt(&number);
        EXPECT_TRUE(line.startsWith("200002 127.0.0.1`"));
        EXPECT_FALSE(number);
    }
    server.ClearFaults();
    ASSERT_TRUE(server.SetFault("dispatch:refuse"));
    {
        TScriptedPeer peer;
        const auto [x, y] = challenge(peer);
        // The right answer is sent, so the close is the switch's doing; a wrong answer would have
        // left the link open.
        peer.Send(QStringLiteral("300001 %1 %2\r").arg(x).arg(y).toLatin1());
        EXPECT_TRUE(peer.WaitClosed());
    }
}

TEST(Dispatch, DirectoryPageWithAndWithoutNull)
{
    TServerFixture server;
    ASSERT_TRUE(server.Started());
    const int web = server.Port("web");
    const TScriptedHttpReply page = HttpGet(LoopbackHost(), web, "/teacherAdmin/getDispatch.php");
    EXPECT_EQ(page.Status, 200);
    // Here a blank separates address and port and a backtick ends the entry, while the dispatch
    // line puts the backtick between the two.
    EXPECT_EQ(page.Body, "127.0.0.1 " + QByteArray::number(server.Port("dispatch")) + '`');
    // Only on the main web host.
    EXPECT_EQ(HttpGet("127.0.0.2", web, "/teacherAdmin/getDispatch.php").Status, 404);
    // The switch belongs to the dispatch link although the web port serves the page.
    ASSERT_TRUE(server.SetFault("dispatch:null"));
    EXPECT_EQ(HttpGet(LoopbackHost(), web, "/teacherAdmin/getDispatch.php").Body, "null");
}

namespace {

// A hall link logged in as an account of the seed.
class Hall : public ::testing::Test {
protected:
    // The hello test depends on these two values. The limit of 3500 ms is no multiple of the 1000
    // ms interval, so the close falls between two hellos and can be told apart from them.
    Hall()
        : FServer(QString(), {QStringLiteral("hall_hello_ms=1000"),
                              QStringLiteral("hall_hello_limit_ms=3500")})
    {
    }

    // Passes the text phase; answers the frame that asks for the login.
    bool Answered(TScriptedPeer& Peer, bool Right = true)
    {
        if (!Peer.Connect(LoopbackHost(), FServer.Port("hall")))
            return false;
        const QByteArray line = Peer.ReadLine().value_or("");
        if (!line.startsWith("200001 "))
            return false;
        const QString answer =
            Right ? HallAnswer(QString::fromLatin1(line.mid(7))) : QStringLiteral("WRONG");
        Peer.Send(("300001 " + answer + " 1\r").toLatin1());
        // After a wrong answer no frame is awaited; true means only that the answer was sent, and
        // the caller checks the close.
        if (!Right)
            return true;
        // The request for the login is a bare frame: length 1, low byte first, and kind 1. The
        // size 3 is passed because the literal holds a zero byte.
        return Peer.ReadExactly(3) == QByteArray("\x01\x00\x01", 3);
    }

    // Only sends; the caller reads what comes back. The link must have passed Answered first. Name
    // and password each go behind a length byte.
    static void Login(TScriptedPeer& Peer, const QByteArray& Name, const QByteArray& Password)
    {
        Peer.Send(Frame16(1, TWireWriter().Bytes8(Name).Bytes8(Password).Data()));
    }

    TServerFixture FServer;
};

} // namespace

TEST_F(Hall, LoginGivesTheSelfInformationFieldByField)
{
    TScriptedPeer peer;
    ASSERT_TRUE(Answered(peer));
    Login(peer, "stu3300", "pass3300");
    const auto self = peer.ReadFrame16();
    ASSERT_TRUE(self.has_value());
    ASSERT_EQ(self->first, 3);
    TWireReader r(self->second);
    EXPECT_EQ(r.U32(), 1001u);
    EXPECT_EQ(FromUtf16Be(r.Bytes(r.U8())), QStringLiteral("小明"));
    EXPECT_EQ(r.U32(), 101u); // school
    EXPECT_EQ(r.U32(), 42u);  // wins
    EXPECT_EQ(r.U32(), 30u);  // losses
    EXPECT_EQ(r.U32(), 3300u);
    EXPECT_EQ(r.U8(), 0);     // role
    EXPECT_EQ(r.U32(), 120u); // courage
    EXPECT_EQ(r.Bytes(8 + 8 + 4 + 4), QByteArray(24, '\0'));
    EXPECT_EQ(r.U8(), 0); // sex: male
    EXPECT_EQ(r.Bytes(12), QByteArray(12, '\0'));
    double birthday = 0;
    const QByteArray days = r.Bytes(8);
    // The 8 bytes are a double in the machine's own byte order; memcpy takes them over whatever
    // their alignment.
    std::memcpy(&birthday, days.constData(), 8);
    // Days counted from 30 December 1899: 42005 is 1 January 2015, and 66 days on is 8 March.
    EXPECT_EQ(birthday, 42071); // 2015-03-08
    EXPECT_EQ(r.U32(), 120u);   // gold
    EXPECT_EQ(r.Bytes(24), QByteArray(24, '\0'));
    EXPECT_EQ(r.U32(), 3u); // picture
    EXPECT_EQ(r.U8(), 1);   // validated
    EXPECT_EQ(r.U8(), 0);   // not an administrator
    EXPECT_EQ(r.I16(), 2);
    EXPECT_EQ(r.U16(), 1);
    EXPECT_EQ(r.U16(), 2);
    // Proves that the fields read above make up the whole frame, with nothing after the last one.
    EXPECT_TRUE(r.AtEnd());

    // The seeded announcement (Base64 of its UTF-8) follows; no match of the account is under
    // way yet, so no game entry does (the match desk's tests follow that frame).
    const auto notice = peer.ReadFrame16();
    ASSERT_TRUE(notice && notice->first == 65);
    TWireReader n(notice->second);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(n.Bytes(n.I16()))),
              QStringLiteral("欢迎来到本地平台！"));

    peer.Send(QByteArray("\x01\x00\x04", 3));
    // The frame sent last is awaited in the log first, so the login's lines are already there when
    // the log is searched for the password.
    EXPECT_TRUE(WaitFor([&] { return !FServer.Log().filter("kind 4").isEmpty(); }));
    EXPECT_TRUE(FServer.Log().filter("pass3300").isEmpty());
}

TEST_F(Hall, HellosAtTheIntervalAndACloseWhenOneStaysUnanswered)
{
    TScriptedPeer peer;
    ASSERT_TRUE(Answered(peer));
    Login(peer, "stu3350", "pass3350");
    const auto self = peer.ReadFrame16();
    ASSERT_TRUE(self && self->first == 3);
    EXPECT_TRUE(peer.Quiet(50));

    // One hello a second on the server's clock; an answered hello keeps the link.
    for (int i = 0; i < 4; ++i) {
        // One millisecond short of the interval nothing may come; the next one brings the hello.
        FServer.Advance(999);
        EXPECT_TRUE(peer.Quiet(30));
        FServer.Advance(1);
        const auto hello = peer.ReadFrame16();
        ASSERT_TRUE(hello && hello->first == 5);
        TWireReader r(hello->second);
        const QByteArray bytes = r.Bytes(r.I16());
        // The answer carries the hello's own bytes back, in a frame of kind 3.
        peer.Send(Frame16(3, TWireWriter().Bytes16(bytes).Data()));
    }
    // The next hellos stay unanswered: closed 3.5 s after the first of them. Moving the
    // clock on by two intervals sends both hellos.
    FServer.Advance(1000);
    // With the four answered hellos at 1000 to 4000 ms, this one is sent at 5000 and starts the
    // 3500 ms limit. Those at 6000, 7000 and 8000 must not start it again.
    ASSERT_TRUE(peer.ReadFrame16().has_value());
    FServer.Advance(2000);
    ASSERT_TRUE(peer.ReadFrame16().has_value());
    ASSERT_TRUE(peer.ReadFrame16().has_value());
    FServer.Advance(1000);
    ASSERT_TRUE(peer.ReadFrame16().has_value());
    // The clock now stands at 8499, so the link has to be open still; 1 ms later, at 8500, the
    // limit is reached.
    FServer.Advance(499);
    EXPECT_TRUE(peer.Quiet(30));
    FServer.Advance(1);
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(Hall, NoHelloSendsNone)
{
    ASSERT_TRUE(FServer.SetFault("hall:nohello@stu3350"));
    TScriptedPeer peer;
    ASSERT_TRUE(Answered(peer));
    Login(peer, "stu3350", "pass3350");
    ASSERT_TRUE(peer.ReadFrame16().has_value());
    // Three intervals pass, enough for three hellos if the switch did not hold them back.
    FServer.Advance(3000);
    EXPECT_TRUE(peer.Quiet(50));
}

TEST_F(Hall, AFrameInTheSameWriteAsTheAnswerIsRead)
{
    TScriptedPeer peer;
    ASSERT_TRUE(peer.Connect(LoopbackHost(), FServer.Port("hall")));
    const QByteArray line = peer.ReadLine().value_or("");
    // A login of length 10 begins with the byte of a line feed.
    const QByteArray login = Frame16(1, TWireWriter().Bytes8("abc").Bytes8("defg").Data());
    // The length is 1 for the kind, 4 for "abc" and 5 for "defg" with their length bytes, 10 in
    // all. A reader that skipped a line feed after the answer's \r would lose this byte and
    // misread the frame.
    ASSERT_EQ(login[0], '\n');
    peer.Send(("300001 " + HallAnswer(QString::fromLatin1(line.mid(7))) + " 1\r").toLatin1() +
              login);
    EXPECT_EQ(peer.ReadExactly(3), QByteArray("\x01\x00\x01", 3));
    EXPECT_TRUE(peer.WaitClosed());
    // The log names the account as "abc", which shows that the login was read from its first byte.
    EXPECT_FALSE(FServer.Log().filter("\"abc\" refused: unknown account").isEmpty());
}

TEST_F(Hall, WrongAnswerOrLoginCloses)
{
    {
        TScriptedPeer peer;
        ASSERT_TRUE(Answered(peer, false));
        EXPECT_TRUE(peer.WaitClosed());
    }
    // One pair has a known name with a wrong password, the other an unknown name with a password
    // that belongs to someone else.
    for (const auto& [name, password] :
         {std::pair{"stu3300", "wrong"}, std::pair{"nobody", "pass3300"}}) {
        TScriptedPeer peer;
        ASSERT_TRUE(Answered(peer));
        Login(peer, name, password);
        EXPECT_TRUE(peer.WaitClosed()) << name;
    }
    ASSERT_TRUE(FServer.SetFault("hall:refuse"));
    TScriptedPeer peer;
    ASSERT_TRUE(Answered(peer));
    Login(peer, "stu3300", "pass3300");
    EXPECT_TRUE(peer.WaitClosed());
    // The quote after the word aims at the password tried above, printed in quotes; a log line may
    // still use the word itself.
    EXPECT_TRUE(FServer.Log().filter("wrong\"").isEmpty());
}

// Follows the record of received frames from the first one to the point where old ones drop out,
// then uses the control page to send frames the other way.
TEST_F(Hall, FramesOfALoggedInClientAreKeptAndTheControlPageSendsRawOnes)
{
    TScriptedPeer peer;
    ASSERT_TRUE(Answered(peer));
    peer.Send(QByteArray("\x01\x00\x12", 3)); // before the login: not kept
    Login(peer, "stu3300", "pass3300");
    // The self information and the announcement.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(peer.ReadFrame16().has_value());
    // The same frame as before the login, kind 0x12 or 18. This one has to be kept, and so does
    // the next, of kind 0x1d or 29 with 4 bytes of data.
    peer.Send(QByteArray("\x01\x00\x12", 3));
    peer.Send(QByteArray("\x05\x00\x1d\x2a\x00\x00\x00", 7));
    // Fetches the record afresh at each call, so WaitFor can poll it. It takes the frames of the
    // hall session in the state's JSON.
    const auto frames = [&] {
        QJsonArray kept;
        FServer.Run([&](TDevServer& S) {
            for (const QJsonValue& s : S.StateJson().value(QStringLiteral("sessions")).toArray())
                if (s[QStringLiteral("link")].toString() == QLatin1String("hall"))
                    kept = s[QStringLiteral("frames")].toArray();
        });
        return kept;
    };
    // Exactly 2 also shows that the frame sent before the login was left out; otherwise there
    // would be 3.
    ASSERT_TRUE(WaitFor([&] { return frames().size() == 2; }));
    // The hex text is the whole frame with its two length bytes, not just the data.
    EXPECT_EQ(frames()[0].toObject(), (QJsonObject{{"kind", 18}, {"hex", "010012"}}));
    EXPECT_EQ(frames()[1].toObject(), (QJsonObject{{"kind", 29}, {"hex", "05001d2a000000"}}));
    // Kinds the hall leaves alone (the chat relay's read bodies of their own).
    for (int i = 0; i < HallFramesKept + 5; ++i)
        peer.Send(Frame16(uint8_t(60 + i % 190), QByteArray()));
    // Kind 74 is sent twice (the 15th and the last frame): only the last one comes with a full
    // record.
    ASSERT_TRUE(WaitFor([&] {
        // The size alone would not do: the record is full before the last frame has arrived.
        const QJsonArray kept = frames();
        return kept.size() == HallFramesKept && kept.last()[QStringLiteral("kind")].toInt() == 74;
    }));
    // The limit plus 7 frames were kept in turn, so the 7 oldest are gone: the two from before the
    // loop and kinds 60 to 64.
    EXPECT_EQ(frames()[0][QStringLiteral("kind")].toInt(), 65);

    const int web = FServer.Port("web");
    const TScriptedHttpReply sent =
        HttpGet(LoopbackHost(), web, "/_dev/hall?user=stu3300&frame=03001701ab");
    EXPECT_EQ(sent.Status, 200);
    EXPECT_EQ(sent.Body, "1");
    const auto raw = peer.ReadFrame16();
    ASSERT_TRUE(raw.has_value());
    // In 03001701ab the first two bytes are the length 3, then come the kind 0x17 and the data 01
    // ab.
    EXPECT_EQ(raw->first, 0x17);
    EXPECT_EQ(raw->second, QByteArray("\x01\xab", 2));
    // In turn: an odd number of hex digits, no frame at all, characters that are not hex, and a
    // user with no hall link open.
    for (const char* bad : {"/_dev/hall?user=stu3300&frame=0300170", "/_dev/hall?user=stu3300",
                            "/_dev/hall?user=stu3300&frame=zz", "/_dev/hall?user=stu3350&frame=01"})
        EXPECT_EQ(HttpGet(LoopbackHost(), web, bad).Status, 400) << bad;
    // None of the refused requests may have put a byte on the link.
    EXPECT_TRUE(peer.Quiet(50));
}
