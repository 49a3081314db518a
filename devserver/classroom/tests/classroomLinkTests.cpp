// The classroom link end to end, with scripted byte-level students against the server
// in-process on free ports with a manual clock: log-in, room entry, hellos, late entry, chat,
// mutes, interactive play, homework, the control pages, the fault switches and a whole
// seeded class.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QtEndian>

#include "classPeer.h"
#include "common/myUtils.h"
#include "devserver/devServer.h"
#include "go/record/aliasQipu.h"
#include "platform/os/settings.h"
#include "platform/rtl/streams.h"

using namespace devserver;
using namespace devserver::classroom::test;
using devserver::test::HttpGet;
using devserver::test::LoopbackHost;
using devserver::test::TDataDir;

namespace {

// The seeded rooms: 1 the class of form 42 (at 10 s), 2 to 4 the same class in forms 41, 43
// and 44 (from the first student), 5 the class without voice.
constexpr uint32_t SeedRoom = 1, Room41 = 2, Room43 = 3, Room44 = 4;

// Builds the text that follows the code in a student list or arrival line: user, shown name and
// rank, parted by backticks. The rank goes through RatingToRankText, so the expected lines follow
// that function and not a rank written out here.
QString row(const char* User, const char* Shown, int Rating)
{
    return QStringLiteral("%1`%2`%3")
        .arg(QString::fromUtf8(User), QString::fromUtf8(Shown), RatingToRankText(Rating));
}

QByteArray base64(const QString& Text)
{
    return Text.toUtf8().toBase64();
}

// Undoes base64() on a type 7 body: a 32-bit length, that many Base64 bytes, then UTF-8. The flag
// byte after the text is left unread, so a test that needs it must read the body itself.
QString chatText(const TGot& G)
{
    TWireReader r(G.Body);
    return QString::fromUtf8(QByteArray::fromBase64(r.Bytes(r.U32())));
}

// Each test gets its own server, driven from two sides: byte-level peers on the classroom port,
// and control and state pages over HTTP on the web port. A fatal failure in SetUp keeps the test
// body from running, so the tests can take a started server for granted.
class ClassroomLink : public ::testing::Test {
protected:
    explicit ClassroomLink(const QString& DataDir = QString()) : FServer(DataDir) {}
    void SetUp() override { ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString(); }

    int Port() { return FServer.Port(QStringLiteral("classroom")); }
    bool Open(TClassPeer& Peer) { return Peer.Connect(Port()); }
    devserver::test::TScriptedHttpReply Get(const QString& Path)
    {
        return HttpGet(LoopbackHost(), FServer.Port(QStringLiteral("web")), Path);
    }
    // Runs one action line in a room through the control page.
    devserver::test::TScriptedHttpReply Do(uint32_t Room, const QString& Line)
    {
        // The action line holds spaces and is percent-encoded to fit in the query. It must be the
        // last arg: its own sequences, such as %20, would look like place markers to an arg call
        // after it.
        return Get(QStringLiteral("/_dev/classroom?room=%1&do=%2")
                       .arg(Room)
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(Line))));
    }
    QJsonObject State()
    {
        // A body that is not JSON gives an empty object, so the lookups in the tests yield empty
        // arrays and strings and fail their checks instead of crashing.
        return QJsonDocument::fromJson(Get(QStringLiteral("/_dev/classroom/state")).Body).object();
    }
    // Waits until the server has kept Count requests of its first connection.
    bool WaitForRequests(int Count)
    {
        // The state page is fetched anew on each try, because a request just sent may not have
        // reached the server yet. With no connection listed, at(0) gives an empty object and the
        // count is 0.
        return devserver::test::WaitFor([&] {
            const QJsonObject first = State()["connections"].toArray().at(0).toObject();
            return first["requests"].toArray().size() >= Count;
        });
    }
    // A hello and its answer: everything the server sent before was sent before it.
    static bool Sync(TClassPeer& Peer, QList<TGot>* Before = nullptr)
    {
        // This is how the tests prove that something was not sent: they collect the frames ahead
        // of the type 10 answer and look through them. The frames read on the way are used up, and
        // Before is replaced, not added to. The result is false if no answer comes within the
        // peer's timeout.
        Peer.Send(HelloFrame());
        const auto reply = Peer.Until([](const TGot& G) { return G.Type == 10; });
        if (Before)
            *Before = Peer.Skipped;
        return reply.has_value();
    }

    TServerFixture FServer;
};

} // namespace

TEST_F(ClassroomLink, LogInAnswersByAccountAndPassword)
{
    // A wrong and an empty password both give 2, an unknown name gives 3, and the refuse switch
    // gives 2 even for the right password.
    const struct {
        const char* Name;
        const char* Password;
        const char* Switch;
        int Result;
    } cases[] = {
        {"stu3300", "pass3300", nullptr, 1},
        {"stu3300", "pass3301", nullptr, 2},
        {"stu3300", "", nullptr, 2},
        {"nobody", "pass3300", nullptr, 3},
        {"stu3300", "pass3300", "classroom:refuse", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name + std::string(" ") + c.Password);
        // The switches belong to the server, which all the cases share, so one set by an earlier
        // case has to be cleared before the next log-in.
        FServer.ClearFaults();
        if (c.Switch) {
            ASSERT_TRUE(FServer.SetFault(c.Switch));
        }
        TClassPeer peer;
        ASSERT_TRUE(Open(peer));
        EXPECT_EQ(peer.Login(c.Name, c.Password), c.Result);
        if (c.Result != 1) {
            // A refused log-in leaves the link open for another try.
            FServer.ClearFaults();
            EXPECT_EQ(peer.Login("stu3350", "pass3350"), 1);
        }
    }
    // The prefix pass33 is common to all the passwords tried here, right or wrong, and is not part
    // of any user name, so one search covers them all.
    for (const QString& line : FServer.Log())
        EXPECT_FALSE(line.contains(QStringLiteral("pass33"))) << line.toStdString();
}

TEST_F(ClassroomLink, RoomEntryListsTheStudentsAndTellsTheOthers)
{
    TClassPeer a, b;
    ASSERT_TRUE(Open(a) && Open(b));
    ASSERT_EQ(a.Login("stu3300", "pass3300"), 1);
    a.Send(RoomFrame(2, Room41));
    const auto entered = a.Next();
    ASSERT_TRUE(entered && entered->Type == 2);
    // Two little-endian words: the room, 2, and the result, 1 for entered. TClassPeer::Enter reads
    // the second one at offset 4.
    EXPECT_EQ(entered->Body.toHex(), "0200000001000000");
    QStringList lines;
    // The lines are read one by one to pin their order. A missing frame becomes an empty status,
    // so the comparison below fails and shows what did arrive.
    for (int i = 0; i < 4; ++i)
        lines << a.Next().value_or(TGot{}).Status();
    EXPECT_EQ(lines, QStringList({"300003 --start--", "300003 " + row("stu3300", "小明", 3300),
                                  "300003 --stop--", "300005 0 0 0 1"}));
    // The room starts with its first student.
    EXPECT_TRUE(a.UntilStatus(QStringLiteral("300005 1 0 0 1")));
    // Uses up what is still under way to the first student, so that the lines checked on this link
    // later come from the second student's entry.
    ASSERT_TRUE(Sync(a));

    ASSERT_EQ(b.Login("stu3350", "pass3350"), 1);
    b.Send(RoomFrame(2, Room41));
    ASSERT_TRUE(b.Next().has_value());
    lines.clear();
    for (int i = 0; i < 5; ++i)
        lines << b.Next().value_or(TGot{}).Status();
    // The list a student receives includes the student itself, and the last number of the class
    // state counts the students: 1 on the first entry, 2 here.
    EXPECT_EQ(lines, QStringList({"300003 --start--", "300003 " + row("stu3300", "小明", 3300),
                                  "300003 " + row("stu3350", "小红", 3350), "300003 --stop--",
                                  "300005 1 1 0 2"}));
    EXPECT_EQ(a.UntilStatus("300004 ")->Status(), "300004 " + row("stu3350", "小红", 3350));
    EXPECT_EQ(a.Next()->Status(), "300008 2");

    // Leaving answers type 6 and tells the others.
    b.Send(RoomFrame(3, Room41));
    const auto left = b.Until([](const TGot& G) { return G.Type == 6; });
    ASSERT_TRUE(left);
    EXPECT_EQ(left->Body.toHex(), "0200000001000000");
    EXPECT_EQ(a.UntilStatus("300007 ")->Status(), "300007 stu3350");
}

TEST(ClassroomRooms, EntryIsRefusedForAnUnknownRoomALowRatingAFullRoomOrTheSwitch)
{
    TDataDir data;
    data.Write("classrooms.json", R"({"rooms": [
  {"id": 8, "name": "高段", "teacher": "admin1", "teacherName": "李老师", "minRating": 3000,
   "capacity": 1, "voice": 44, "script": "classes/novoice.txt", "start": "first"}]})");
    data.Remove("pastclasses.json");
    TServerFixture server(data.Path());
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    const int port = server.Port(QStringLiteral("classroom"));
    const auto enter = [&](TClassPeer& P, const char* User, const char* Password, uint32_t Room) {
        // These texts cannot equal a hex body, so a failed comparison tells a failed log-in or a
        // missing answer from a wrong result.
        if (!P.Connect(port) || P.Login(User, Password) != 1)
            return QByteArray("no log-in");
        P.Send(RoomFrame(2, Room));
        const auto f = P.Next();
        return f ? f->Body.toHex() : QByteArray("nothing");
    };
    // The peers live to the end of the test, which matters for the last check: the room holds one
    // student, and the first peer must still be in it when the second asks.
    TClassPeer low, first, second, refused, unknown;
    EXPECT_EQ(enter(unknown, "stu3300", "pass3300", 99), "6300000000000000");
    EXPECT_EQ(enter(low, "stu2500", "pass2500", 8), "0800000000000000");
    // The part after @ aims the switch at one user, so it can stay on while stu3300 enters the
    // same room with success.
    ASSERT_TRUE(server.SetFault(QStringLiteral("classroom:refuseroom@stu3350")));
    EXPECT_EQ(enter(refused, "stu3350", "pass3350", 8), "0800000000000000");
    EXPECT_EQ(enter(first, "stu3300", "pass3300", 8), "0800000001000000");
    EXPECT_EQ(enter(second, "idle04", "idle0004", 8), "0800000000000000");
}

TEST_F(ClassroomLink, HellosAreAnsweredUntilNohello)
{
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Login("stu3300", "pass3300"), 1);
    peer.Send(HelloFrame());
    EXPECT_EQ(peer.Next()->Type, 10);
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:nohello")));
    // The hello goes unanswered; the leave request after it is still answered.
    peer.Send(HelloFrame());
    // With hellos unanswered, Sync cannot mark the point reached, so a leave request does.
    // Requests of one link are answered in order, so type 6 as the very next frame shows that the
    // hello was passed over. The room need not have been entered for this answer.
    peer.Send(RoomFrame(3, Room41));
    EXPECT_EQ(peer.Next()->Type, 6);
}

TEST_F(ClassroomLink, ALateStudentGetsTheClassTimeBoardAndNoteBeforeNewerFrames)
{
    FServer.Advance(10000); // the class begins
    FServer.Advance(47000); // after the board frame of 46000 and the note of 1000
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Enter("stu3300", "pass3300", SeedRoom), 1);
    // Enter stops at the class state line and keeps what came before it in Skipped, whose last
    // entry must therefore be the end of the student list. The frames read below follow the state
    // line directly.
    EXPECT_EQ(peer.Skipped.last().Status(), "300003 --stop--");
    QList<TGot> frames;
    for (int i = 0; i < 7; ++i)
        frames << peer.Next().value_or(TGot{});
    EXPECT_EQ(frames[0].Type, 12);
    EXPECT_EQ(frames[1].Type, 3);
    EXPECT_EQ(frames[1].U32At(0), 47000u);
    ASSERT_EQ(frames[2].Subtype(), 101);
    // The payload after the subtype byte is compressed and starts with its class time. At 47000
    // the student gets the latest board, 46000, not the earlier ones, and the time frame before it
    // says where the class stands now.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(Inflate(frames[2].Body.mid(1)).constData()), 46000u);
    ASSERT_EQ(frames[3].Type, 15);
    EXPECT_EQ(frames[3].U32At(0), 1000u);
    // The note carries its own class time in its first four bytes; the length and the Base64 text
    // come after it.
    TWireReader note(frames[3].Body.mid(4));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(note.Bytes(note.U32()))), "李明`张华");
    // The WAV header, then the voice from the next packet on.
    for (int i = 4; i < 7; ++i)
        EXPECT_EQ(frames[i].Subtype(), 50);
    FServer.Advance(200);
    EXPECT_EQ(peer.Next()->Subtype(), 42);
}

TEST_F(ClassroomLink, ChatIsRelayedAsSentOrWithTheSenderRewritten)
{
    TClassPeer a, b;
    ASSERT_TRUE(Open(a) && Open(b));
    ASSERT_EQ(a.Enter("stu3300", "pass3300", Room41), 1);
    ASSERT_EQ(b.Enter("stu3350", "pass3350", Room41), 1);
    ASSERT_TRUE(Sync(a) && Sync(b));

    const QByteArray own = base64(QStringLiteral("小明(stu3300) 老师好"));
    a.Send(ChatFrame(Room41, own));
    // The sender gets its own line back too. It is compared while still in Base64, which shows
    // that the bytes were passed on unchanged, and the flag after it is 0 for a student.
    for (TClassPeer* p : {&a, &b}) {
        const auto line = p->Until([](const TGot& G) { return G.Type == 7; });
        ASSERT_TRUE(line);
        TWireReader r(line->Body);
        EXPECT_EQ(r.Bytes(r.U32()), own);
        EXPECT_EQ(r.U8(), 0);
    }
    // A line that names another student goes out under the sender's own names.
    a.Send(ChatFrame(Room41, base64(QStringLiteral("小红(stu3350) 我没做作业"))));
    // Only the name part changes: 小红(stu3350) becomes 小明(stu3300) and the words stay. The loop
    // above has already read the first chat line on this link, so the next type 7 is this one.
    EXPECT_EQ(chatText(*b.Until([](const TGot& G) { return G.Type == 7; })),
              "小明(stu3300) 我没做作业");
}

TEST_F(ClassroomLink, OnlyAStudentGivenTheRightMutesAndTheMuteEnds)
{
    TClassPeer a, b;
    ASSERT_TRUE(Open(a) && Open(b));
    ASSERT_EQ(a.Enter("stu3300", "pass3300", Room41), 1);
    ASSERT_EQ(b.Enter("stu3350", "pass3350", Room41), 1);
    const QByteArray mute =
        Frame32(13, TWireWriter().U32(Room41).U32(10).Latin32("stu3350").Data());
    a.Send(mute);
    QList<TGot> before;
    for (TClassPeer* p : {&a, &b}) {
        // The order of the two peers matters. The answer on the sender's link shows that the mute
        // request before it has been handled; only then does an empty result on the other link
        // prove that nothing was sent there.
        ASSERT_TRUE(Sync(*p, &before));
        for (const TGot& g : before)
            EXPECT_FALSE(g.Status().startsWith("300014")) << g.Status().toStdString();
    }

    ASSERT_EQ(Do(Room41, "rights stu3300 1").Body, "ok");
    EXPECT_TRUE(a.UntilStatus("300015 1"));
    a.Send(mute);
    EXPECT_TRUE(b.UntilStatus("300014 stu3350 1 10"));
    // The muted student's chat is not relayed.
    b.Send(ChatFrame(Room41, base64(QStringLiteral("小红(stu3350) 喂"))));
    // The sender's own link is enough to check, since a relayed line would come back to it as
    // well.
    ASSERT_TRUE(Sync(b, &before));
    for (const TGot& g : before)
        EXPECT_NE(g.Type, 7);
    // The mute was for 10 minutes, so the clock moves on by exactly 10 * 60000 ms and the end must
    // be announced at that moment.
    FServer.Advance(10 * 60000);
    EXPECT_TRUE(b.UntilStatus("300014 stu3350 0 0"));
}

TEST_F(ClassroomLink, InteractivePlayFollowsTheMode)
{
    TClassPeer a, b;
    ASSERT_TRUE(Open(a) && Open(b));
    ASSERT_EQ(a.Enter("stu3300", "pass3300", Room41), 1);
    ASSERT_EQ(b.Enter("stu3350", "pass3350", Room41), 1);
    ASSERT_EQ(Do(Room41, "play stu3300 game1.sgf 1").Body, "ok");
    for (TClassPeer* p : {&a, &b})
        EXPECT_EQ(p->Until([](const TGot& G) { return G.Type == 19; })->Body, "\x07stu3300");
    const auto record = a.Next();
    ASSERT_TRUE(record && record->Type == 23);
    EXPECT_EQ(uint8_t(record->Body[0]), 1);
    // Two bytes stand before the record, the first of them checked above; then come its 32-bit
    // length and the bytes that TAliasQipu loads.
    TWireReader r(record->Body.mid(2));
    TMemoryStream stream(r.Bytes(r.U32()));
    go::TAliasQipu qipu;
    qipu.LoadFromStream(stream);
    ASSERT_TRUE(qipu.SwitchToMain());
    EXPECT_EQ(qipu.GetContent()->CurrentSub->Count, 100);

    const auto move = [](uint8_t Colour, const char* Xy) {
        return Frame32(23, TWireWriter().U32(Room41).U8(Colour).Bytes(Xy).Data());
    };
    // Mode 1: the student plays black only; another student not at all.
    a.Send(move(2, "dp"));
    b.Send(move(1, "dq"));
    a.Send(move(1, "pd"));
    for (TClassPeer* p : {&a, &b}) {
        // The first move seen must be the black one. The white move went out earlier on the same
        // link, so it would have come first if it had been relayed.
        const auto played = p->Until([](const TGot& G) { return G.Type == 25; });
        ASSERT_TRUE(played);
        EXPECT_EQ(played->Body, "\x01pd");
    }
    ASSERT_EQ(Do(Room41, "colour stu3300 3").Body, "ok");
    EXPECT_EQ(a.Until([](const TGot& G) { return G.Type == 28; })->Body, "\x03");
    a.Send(move(2, "dd"));
    // The literal is in two parts because d is a hex digit: written as one, the escape would take
    // in the letters after it.
    EXPECT_EQ(b.Until([](const TGot& G) { return G.Type == 25; })->Body, "\x02"
                                                                         "dd");
    ASSERT_EQ(Do(Room41, "endplay").Body, "ok");
    EXPECT_TRUE(b.Until([](const TGot& G) { return G.Type == 26; }));
}

TEST_F(ClassroomLink, AScoreWaitsForTheFinishAndAReturningStudentGetsItsHomework)
{
    TClassPeer a;
    ASSERT_TRUE(Open(a));
    ASSERT_EQ(a.Enter("stu3300", "pass3300", Room41), 1);
    ASSERT_EQ(Do(Room41, "homework homework1.sgf").Body, "ok");
    const auto board = a.Until([](const TGot& G) { return G.Subtype() == 46; });
    ASSERT_TRUE(board);
    TMemoryStream stream(Inflate(board->Body.mid(1)));
    go::TAliasQipu qipu;
    qipu.LoadFromStream(stream);
    ASSERT_TRUE(qipu.SwitchToMain());
    EXPECT_EQ(qipu.GetContent()->CurrentSub->Count, 10);
    EXPECT_EQ(int(qipu.QipuType), 4); // black first

    // The score is given before the student has finished. It has to be held back: the sync below
    // must not show it, and the finish request, type 9, releases it.
    ASSERT_EQ(Do(Room41, "score stu3300 4").Body, "ok");
    a.Send(Frame32(7, TWireWriter().U32(Room41).Latin32("stu3300").Data()));
    a.Send(Frame32(8, TWireWriter().U32(Room41).Latin32("stu3300").Latin32("STEP B[rh]").Data()));
    QList<TGot> before;
    ASSERT_TRUE(Sync(a, &before));
    for (const TGot& g : before)
        EXPECT_FALSE(g.Status().startsWith("300017"));
    a.Send(RoomFrame(9, Room41));
    EXPECT_TRUE(a.UntilStatus("300017 4"));

    // Back in the room: the homework, then its own actions.
    a.Send(RoomFrame(3, Room41));
    // Waits for the answer to the leave, so the homework frame found next belongs to the new
    // entry.
    ASSERT_TRUE(a.Until([](const TGot& G) { return G.Type == 6; }));
    a.Send(RoomFrame(2, Room41));
    const auto again = a.Until([](const TGot& G) { return G.Subtype() == 46; });
    ASSERT_TRUE(again);
    const auto actions = a.Next();
    ASSERT_TRUE(actions && actions->Type == 16);
    TWireReader list(actions->Body);
    // The actions are joined by backticks in the order in which they took effect, so the score
    // comes last although it was given before the first step.
    EXPECT_EQ(list.Bytes(list.U32()), "STEP B[rh]`Finish`Score 4");
    // The rooms are listed in the order of their ids from 1, so Room41, which is 2, stands at
    // index 1.
    const QJsonObject room = State()["rooms"].toArray().at(1).toObject();
    const QJsonObject user = room["users"].toObject()["stu3300"].toObject();
    EXPECT_TRUE(user["received"].toBool());
    EXPECT_TRUE(user["finished"].toBool());
}

TEST_F(ClassroomLink, ASecondLogInDisplacesTheFirst)
{
    TClassPeer first, second;
    ASSERT_TRUE(Open(first) && Open(second));
    ASSERT_EQ(first.Enter("stu3300", "pass3300", Room41), 1);
    // The second link only logs in and does not enter the room, so once the first is closed the
    // room must be empty.
    ASSERT_EQ(second.Login("stu3300", "pass3300"), 1);
    EXPECT_TRUE(first.Until([](const TGot& G) { return G.Type == 5; }));
    EXPECT_TRUE(first.Raw().WaitClosed());
    const QJsonObject room = State()["rooms"].toArray().at(1).toObject();
    EXPECT_TRUE(room["students"].toArray().isEmpty());
}

TEST_F(ClassroomLink, FramesBeforeTheLogInAreNotKeptAndLargeOnesAreKeptShort)
{
    TClassPeer flood;
    ASSERT_TRUE(Open(flood));
    const QByteArray big(1 << 20, 'x');
    for (int i = 0; i < 4; ++i)
        flood.Send(Frame32(4, TWireWriter().U32(Room41).Bytes(big).Data()));
    // The answer shows that four frames of 1 MiB each were read through and that the link is still
    // open. Neither they nor this hello may appear among the kept requests.
    ASSERT_TRUE(Sync(flood));
    // Another student is served meanwhile.
    TClassPeer other;
    ASSERT_TRUE(Open(other));
    EXPECT_EQ(other.Login("stu3350", "pass3350"), 1);
    const auto requestsOf = [&](int Connection) {
        return State()["connections"].toArray().at(Connection).toObject()["requests"].toArray();
    };
    EXPECT_TRUE(requestsOf(0).isEmpty());
    // After the log-in a large request is kept by its first bytes.
    ASSERT_EQ(flood.Login("stu3300", "pass3300"), 1);
    flood.Send(ChatFrame(Room41, QByteArray(1 << 20, 'A')));
    ASSERT_TRUE(Sync(flood));
    const QJsonArray kept = requestsOf(0);
    ASSERT_GE(kept.size(), 2);
    EXPECT_EQ(kept.at(0).toObject()["type"].toInt(), 1);
    const QString hex = kept.at(1).toObject()["hex"].toString();
    // The length counts the type byte, the room, the text length and the text: 1 + 4 + 4 + 1048576
    // = 1048585, which is 0x100009, or 09001000 in little-endian order, with the type 04 after it.
    EXPECT_TRUE(hex.startsWith(QStringLiteral("0900100004")) && hex.endsWith(u"..."))
        << hex.left(40).toStdString();
    // At most 256 bytes are kept, at two hex digits each, plus the three dots that mark the cut.
    EXPECT_LE(hex.size(), 2 * 256 + 3);
}

TEST_F(ClassroomLink, TheStatePageHidesThePasswordAndTheControlPageRunsActions)
{
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Enter("stu3300", "pass3300", Room41), 1);
    ASSERT_TRUE(Sync(peer));
    const QJsonObject state = State();
    const QJsonArray connections = state["connections"].toArray();
    ASSERT_EQ(connections.size(), 1);
    const QJsonObject connection = connections.at(0).toObject();
    const QJsonArray requests = connection["requests"].toArray();
    ASSERT_EQ(requests.size(), 3);
    // The length 0x12 is 18: the type, a length byte and 7 bytes of name, a length byte and 8
    // bytes of password. The password's length stays readable, and one star stands for each of its
    // bytes.
    EXPECT_EQ(requests.at(0).toObject()["hex"].toString(), "1200000001077374753333303008********");
    EXPECT_EQ(requests.at(1).toObject()["hex"].toString(), "050000000202000000");
    EXPECT_EQ(connection["user"].toString(), "stu3300");
    const QJsonObject room = state["rooms"].toArray().at(1).toObject();
    EXPECT_EQ(room["students"].toArray().at(0).toObject()["user"].toString(), "stu3300");
    EXPECT_FALSE(Get("/_dev/classroom/state").Body.contains("pass3300"));

    EXPECT_EQ(Do(Room41, "board game1.sgf 5").Body, "ok");
    EXPECT_TRUE(peer.Until([](const TGot& G) { return G.Subtype() == 101; }));
    // The bytes sent to a connection are counted: a fresh one has read them all once its hello
    // is answered.
    TClassPeer counted;
    ASSERT_TRUE(Open(counted));
    ASSERT_EQ(counted.Login("stu3350", "pass3350"), 1);
    QList<TGot> before;
    ASSERT_TRUE(Sync(counted, &before));
    // A frame costs 5 bytes besides its body, 4 of length and 1 of type. The log-in's answer is
    // counted by hand because Login has used it up, and the hello's because Sync leaves it out of
    // Before.
    int64_t read = (5 + 4) + 5; // the log-in's result with its word, the hello's answer
    for (const TGot& g : before)
        read += 5 + g.Body.size();
    EXPECT_EQ(State()["connections"].toArray().at(1).toObject()["sent"].toInteger(), read);
    EXPECT_EQ(Do(Room41, "dance").Status, 400);
    EXPECT_EQ(Do(Room41, "board ../accounts.json 1").Status, 400);
    // game1.sgf loads with a count of 100 in the play test, so 101 is one past its end.
    EXPECT_EQ(Do(Room41, "board game1.sgf 101").Status, 400);
    EXPECT_EQ(Do(Room41, "rights nobody 1").Status, 400);
    EXPECT_EQ(Do(77, "teacher 1").Status, 400);
}

TEST_F(ClassroomLink, ABrokenFrameClosesTheConnection)
{
    const QByteArray cases[] = {
        TWireWriter().U32(0).Data(),                                         // no type byte
        TWireWriter().U32(5120001).U8(4).Data(),                             // beyond the limit
        Frame32(4, TWireWriter().U32(Room41).U32(1000).Bytes("abc").Data()), // n past the body
        Frame32(1, TWireWriter().U8(50).Bytes("stu").Data()),                // a short log-in
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        TClassPeer peer;
        ASSERT_TRUE(Open(peer));
        // Other types are sent from inside a room, while the log-in frame is tried on a fresh
        // link. The size must be tested first: the frame with length 0 has only 4 bytes, so there
        // is no byte 4 to look at.
        if (bytes.size() <= 4 || uint8_t(bytes[4]) != 1) {
            ASSERT_EQ(peer.Enter("stu3300", "pass3300", Room41), 1);
        }
        peer.Send(bytes);
        EXPECT_TRUE(peer.Raw().WaitClosed());
    }
}

// The switches, each once.

TEST_F(ClassroomLink, SplitWritesOneByteAtATime)
{
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:split=1")));
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    peer.Send(LoginFrame("stu3300", "pass3300"));
    // A busy machine may join a few of the pieces.
    const QByteArray first = peer.Raw().ReadSome();
    EXPECT_GE(first.size(), 1);
    // The whole answer is 9 bytes: 4 of length, 1 of type and 4 of result. Anything shorter in one
    // read shows that the write was split, and the rest is then read to check that the bytes still
    // add up to the right frame.
    EXPECT_LT(first.size(), 9);
    QByteArray all = first + peer.Raw().ReadExactly(9 - first.size());
    EXPECT_EQ(all.toHex(), "050000000101000000");
}

TEST_F(ClassroomLink, CoalesceJoinsTheFramesOfAStep)
{
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:coalesce")));
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Login("stu3300", "pass3300"), 1);
    peer.Send(RoomFrame(2, Room41));
    // The entry answer, the list and the class state come in one read.
    const QByteArray read = peer.Raw().ReadSome();
    // The entry answer alone is 13 bytes, 4 + 1 + 8, so 40 more can only be frames that came with
    // it.
    EXPECT_GT(read.size(), 13 + 40);
    EXPECT_TRUE(read.startsWith(QByteArray::fromHex("09000000020200000001000000")));
}

TEST_F(ClassroomLink, SilentAnswersNothing)
{
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Enter("stu3300", "pass3300", Room41), 1);
    ASSERT_TRUE(Sync(peer));
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:silent")));
    peer.Send(HelloFrame());
    FServer.Advance(5000); // the class goes on without this student
    // The four are the log-in, the entry, the hello of Sync and the unanswered hello. Without this
    // wait the switch could be cleared before the last one is handled, and it would then be
    // answered.
    ASSERT_TRUE(WaitForRequests(4));
    FServer.ClearFaults();
    // The first frame after the switch is the answer to the hello sent after it.
    peer.Send(HelloFrame());
    EXPECT_EQ(peer.Next()->Type, 10);
}

TEST_F(ClassroomLink, DropClosesAfterThreeFrames)
{
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:drop=3")));
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Login("stu3300", "pass3300"), 1);
    peer.Send(RoomFrame(2, Room41));
    // Starts at 1 because Login has already read one of the three frames. The loop ends when no
    // further frame can be read.
    int frames = 1;
    while (peer.Next())
        ++frames;
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(peer.Raw().WaitClosed());
}

TEST_F(ClassroomLink, BadLengthsAndBadInnerLengthsAreSent)
{
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Enter("stu3300", "pass3300", Room41), 1);
    ASSERT_TRUE(Sync(peer));

    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:badinner")));
    // The switch sends these frames by itself, with no request. The three reads run from left to
    // right, so the names follow the order of arrival.
    const auto planes = peer.Next(), speex = peer.Next(), note = peer.Next();
    ASSERT_TRUE(planes && speex && note);
    EXPECT_EQ(planes->Subtype(), 41);
    // The length is at offset 5 and its data starts at 9, so a value above Body.size() - 9 reaches
    // past the frame. The checks below do the same with offsets 9 and 13, then 4 and 8. The outer
    // length stays right, which is why Next can still read these frames.
    EXPECT_GT(int64_t(planes->U32At(5)), planes->Body.size() - 9); // the first plane's a
    EXPECT_EQ(speex->Subtype(), 44);
    EXPECT_GT(int64_t(speex->U32At(9)), speex->Body.size() - 13); // the first frame's n
    EXPECT_EQ(note->Type, 15);
    EXPECT_GT(int64_t(note->U32At(4)), note->Body.size() - 8);

    for (const char* sw : {"classroom:badlength", "classroom:badlength=6000000"}) {
        ASSERT_TRUE(FServer.SetFault(QString::fromLatin1(sw)));
        const QByteArray length = peer.Raw().ReadExactly(4);
        // The switch's number is sent as the length: 6000000 is 0x5B8D80, or 808d5b00 in
        // little-endian order. Without a number the length is 0.
        EXPECT_EQ(length.toHex(), QByteArray(sw).endsWith("00") ? "808d5b00" : "00000000") << sw;
        // These bytes must be taken off the link, or the next round would read them as its length.
        peer.Raw().ReadExactly(8); // what follows the length
    }
}

TEST_F(ClassroomLink, GarbageDisplaceAndRefuseLeave)
{
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Enter("stu3300", "pass3300", Room41), 1);
    ASSERT_TRUE(Sync(peer));
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:garbage=16")));
    // Read raw, since the bytes are not a frame and a frame reader would take the first four as a
    // length.
    EXPECT_EQ(peer.Raw().ReadExactly(16).size(), 16);

    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:refuseleave")));
    peer.Send(RoomFrame(3, Room41));
    EXPECT_EQ(peer.Until([](const TGot& G) { return G.Type == 6; })->Body.toHex(),
              "0200000000000000");

    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:displace@stu3300")));
    EXPECT_TRUE(peer.Until([](const TGot& G) { return G.Type == 5; }));
    EXPECT_TRUE(peer.Raw().WaitClosed());
}

TEST_F(ClassroomLink, BurstSendsTheNextSecondsOfVoiceAtOnce)
{
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Enter("stu3300", "pass3300", Room44), 1);
    ASSERT_TRUE(Sync(peer));
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:burst=3")));
    FServer.Advance(200);
    QList<TGot> before;
    ASSERT_TRUE(Sync(peer, &before));
    const auto voice = [](const QList<TGot>& Frames) {
        return std::count_if(Frames.begin(), Frames.end(),
                             [](const TGot& G) { return G.Subtype() == 44; });
    };
    // One packet per 200 ms gives 3000 / 200 = 15. The next 2800 ms bring the clock to 3000 and
    // send nothing, as that voice is already out; the step to 3200 sends one packet again.
    EXPECT_EQ(voice(before), 15); // 200 to 3000 ms
    FServer.Advance(2800);
    ASSERT_TRUE(Sync(peer, &before));
    EXPECT_EQ(voice(before), 0);
    FServer.Advance(200);
    ASSERT_TRUE(Sync(peer, &before));
    EXPECT_EQ(voice(before), 1);
}

TEST_F(ClassroomLink, NovoiceSendsTheClassWithoutVoice)
{
    // Set before the entry, so that the format frames a student gets on entering are held back as
    // well as the packets.
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("classroom:novoice")));
    TClassPeer peer;
    ASSERT_TRUE(Open(peer));
    ASSERT_EQ(peer.Enter("stu3300", "pass3300", Room43), 1);
    FServer.Advance(3000);
    QList<TGot> before;
    ASSERT_TRUE(Sync(peer, &before));
    QList<int> types;
    // Adding 1000 keeps subtypes apart from plain types, so a board frame, type 99 with subtype
    // 101, is listed as 1101.
    for (const TGot& g : before)
        types << (g.Type == 99 ? 1000 + g.Subtype() : g.Type);
    // The class state, the teacher, the note and the board frame: no format frame, no voice.
    EXPECT_EQ(types, QList<int>({4, 4, 15, 1101}));
}
