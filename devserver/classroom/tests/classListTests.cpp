// The hall's class list over real hall links: today's classes in kind-4 parts read field by
// field, the start times, the downloadable ids and records, the download answers, the entry
// answers, the pushes of the class's states and of the control page, the download page with
// resumption, and the recorded class files read back as the replay reads them.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include "classroom/classRecord.h"
#include "client/learn/ClassDataReplay.h"
#include "common/dayTime.h"
#include "devserver/classroom/classList.h"
#include "devserver/classroom/classroomServer.h"
#include "devserver/classroom/tests/classPeer.h"
#include "devserver/devServer.h"
#include "devserver/tests/scriptedPeer.h"
#include "devserver/wire.h"
#include "platform/rtl/encoding.h"

using namespace devserver;
using namespace devserver::test;
using namespace devserver::classroom;

namespace {

// A live class record (kinds 4 and 18) as the client reads it, field by field.
struct TLiveRecord {
    uint32_t Rid = 0;
    QString Name;
    int ClassType = 0;
    QString Teacher, TeacherName, LevelLow, LevelHigh;
    uint32_t School = 0;
    int Count = 0, Capacity = 0, Status = 0;
    // Days as a floating-point number, the form DaysToDateTime takes; moment turns it into a date.
    double Start = 0;
    QString Ip;
    uint32_t Port = 0;
    QString Note;
    int DurType = 0;
    QString Password;
    int Enterable = 0;
};

double f64(TWireReader& R)
{
    // The eight bytes are taken as a little-endian IEEE double, like the integers of the link,
    // while the wide texts are big-endian.
    const QByteArray b = R.Bytes(8);
    return qFromLittleEndian<double>(b.constData());
}

QString wide8(TWireReader& R)
{
    // The length byte counts bytes, not characters: a name of 8 characters in UTF-16 has the
    // length 16.
    return FromUtf16Be(R.Bytes(R.U8()));
}

QString plain8(TWireReader& R)
{
    // The same one-byte length as wide8, but the text is in the ANSI code page. A field read with
    // the wrong one of the two still takes the right number of bytes and shows only as garbled
    // text.
    return AnsiToString(R.Bytes(R.U8()));
}

TLiveRecord readLive(TWireReader& R)
{
    // Nothing on the wire marks where a field begins, so these statements must stay in this order.
    // One field read at the wrong width shifts all that follow it, in this record and in the
    // records after it.
    TLiveRecord l;
    l.Rid = R.U32();
    l.Name = wide8(R);
    l.ClassType = R.U8();
    l.Teacher = plain8(R);
    l.TeacherName = wide8(R);
    l.LevelLow = plain8(R);
    l.LevelHigh = plain8(R);
    l.School = R.U32();
    l.Count = R.U16();
    l.Capacity = R.U16();
    l.Status = R.U8();
    l.Start = f64(R);
    l.Ip = plain8(R);
    l.Port = R.U32();
    // The note has a 16-bit length, unlike the other texts, since 255 bytes would hold only 127
    // UTF-16 characters.
    l.Note = FromUtf16Be(R.Bytes(R.I16()));
    l.DurType = R.U8();
    l.Password = plain8(R);
    l.Enterable = R.U8();
    return l;
}

QDateTime moment(double Days)
{
    QDateTime t;
    DaysToDateTime(Days, t);
    return t;
}

class ClassList : public ::testing::Test {
protected:
    // The option is set to 100000000 ms, nearly 28 hours. The furthest any test here moves the
    // clock is 3300000 ms, which stays far below it.
    explicit ClassList(const QString& Data = QString())
        : FServer(Data, {QStringLiteral("hall_hello_ms=100000000")})
    {
    }

    bool LoggedIn(TScriptedPeer& Peer, const QByteArray& Name = "stu3300",
                  const QByteArray& Password = "pass3300")
    {
        return HallLogIn(Peer, FServer.Port("hall"), Name, Password);
    }

    // Today's list: the parts joined as the shell joins them, and how many came.
    static QList<TLiveRecord> Today(TScriptedPeer& Peer, int* Parts = nullptr)
    {
        // Returns an empty list when a part fails to come, so callers check the size before they
        // index into it. Asking also has a lasting effect: the session gets the pushes of rooms
        // from then on.
        Peer.Send(Frame16(TodayKind));
        QByteArray data;
        int count = 0;
        for (;;) {
            const auto part = NextHallFrame(Peer, TodayPartKind);
            if (!part)
                return {};
            // The limit holds for the whole frame, so the 3 bytes around the body are added to it.
            EXPECT_LE(part->size() + 3, 8192);
            TWireReader r(*part);
            // Both numbers are read in this order because each declarator is finished before the
            // next one starts. Parts count from 1, and the last is the one whose number equals the
            // total.
            const int p = r.I16(), n = r.I16();
            data += r.Rest();
            ++count;
            EXPECT_EQ(p, count);
            if (p == n)
                break;
        }
        if (Parts)
            *Parts = count;
        // Records are read only after the parts are joined, so it does not matter whether a part
        // ends in the middle of a record.
        QList<TLiveRecord> list;
        TWireReader r(data);
        while (!r.AtEnd())
            list << readLive(r);
        return list;
    }

    // The hall frame of Kind answering Request.
    static QByteArray Ask(TScriptedPeer& Peer, int Kind, const QByteArray& Body, int Answer)
    {
        Peer.Send(Frame16(uint8_t(Kind), Body));
        // A missing answer becomes the text "none". The tests compare in hex, where it reads
        // 6e6f6e65 and matches no expected body, so a timeout shows as a plain mismatch.
        return NextHallFrame(Peer, Answer).value_or("none");
    }

    // Ids travel as little-endian u32: 901 is 0x385 and goes out as 85 03 00 00, which is how it
    // appears in the hex tables below.
    static QByteArray Rid(uint32_t Id) { return TWireWriter().U32(Id).Data(); }

    // The recorded class file of a past class, as the server made it.
    QByteArray FileOf(uint32_t Past)
    {
        // The lambda fills this local through a reference, so the function relies on Run having
        // finished it before it returns. An id with no file leaves the bytes empty.
        QByteArray bytes;
        FServer.Run([&bytes, Past](TDevServer& S) {
            auto* classroom = static_cast<TClassroomServer*>(S.Module(QStringLiteral("classroom")));
            for (const TClassFile& f : classroom->List().Files()) {
                if (f.Past == Past)
                    bytes = f.Bytes;
            }
        });
        return bytes;
    }

    TScriptedHttpReply Get(const QString& Query, int TimeoutMs = 4000)
    {
        return HttpGet(LoopbackHost(), FServer.Port("web"), Query, TimeoutMs);
    }

    // The peers are locals of the test bodies, so their links are gone before this member is
    // destroyed.
    TServerFixture FServer;
};

} // namespace

TEST_F(ClassList, TodaysClassesComeFieldByFieldForTheAccount)
{
    TScriptedPeer hall;
    ASSERT_TRUE(LoggedIn(hall));
    // Taken after the login, a little later than the server's start from which the ten seconds
    // count. The check on the start therefore allows 3 seconds either way.
    const QDateTime asked = QDateTime::currentDateTime();
    int parts = 0;
    const QList<TLiveRecord> list = Today(hall, &parts);
    EXPECT_EQ(parts, 1);
    ASSERT_EQ(list.size(), 5);
    const TLiveRecord& r = list[0];
    EXPECT_EQ(r.Rid, 1u);
    EXPECT_EQ(r.Name, QStringLiteral("围棋入门示范课"));
    EXPECT_EQ(r.ClassType, 0);
    EXPECT_EQ(r.Teacher, QStringLiteral("teacher1"));
    EXPECT_EQ(r.TeacherName, QStringLiteral("王老师"));
    EXPECT_EQ(r.LevelLow, QStringLiteral("25级"));
    EXPECT_EQ(r.LevelHigh, QStringLiteral("1段"));
    EXPECT_EQ(r.School, 101u);
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Capacity, 30);
    EXPECT_EQ(r.Status, RoomWaiting);
    // It starts ten seconds after the server.
    EXPECT_LE(std::abs(moment(r.Start).secsTo(asked.addSecs(10))), 3);
    EXPECT_EQ(r.Ip, QStringLiteral("127.0.0.1"));
    // The record names the classroom server's port and not the hall's, since a student opens a
    // second link with it to enter the room.
    EXPECT_EQ(int(r.Port), FServer.Port("classroom"));
    EXPECT_EQ(r.Note, QStringLiteral("复盘一盘对局，讲解布局与中盘。"));
    EXPECT_EQ(r.DurType, 0);
    EXPECT_EQ(r.Password, QString());
    EXPECT_EQ(r.Enterable, 1);
    // Optional fields and the account's own bounds.
    EXPECT_EQ(list[1].Password, QStringLiteral("1234"));
    EXPECT_EQ(list[1].ClassType, 1);
    EXPECT_EQ(list[3].LevelLow, QStringLiteral("25级"));
    EXPECT_EQ(list[3].LevelHigh, QStringLiteral("九段"));
    EXPECT_EQ(list[3].School, 0u);
    EXPECT_EQ(list[4].Enterable, 0); // from 5级: above a rating of 3300
    EXPECT_EQ(list[4].Note, QStringLiteral("高级班：只有棋盘，没有声音。"));
}

TEST_F(ClassList, StartsDownloadableIdsRecordsAndAddresses)
{
    TScriptedPeer hall, other;
    ASSERT_TRUE(LoggedIn(hall));
    ASSERT_TRUE(LoggedIn(other, "stu2500", "pass2500"));
    // Room 1 starts at 10 s, so after these 4 s the answer for it must be 6, written 06000000 in
    // the first row below.
    FServer.Advance(4000);
    // The port differs from run to run, so the address and its length are worked out here and not
    // written into the table.
    const QByteArray address =
        QStringLiteral("http://127.0.0.1:%1/classdown/get.php").arg(FServer.Port("web")).toLatin1();
    const QByteArray sizeOf903 = TWireWriter().U32(uint32_t(FileOf(903).size())).Data();
    ASSERT_FALSE(FileOf(903).isEmpty());
    // Bodies are hex. Kind 11 answers with entries of five bytes, a u32 id and one byte, and the
    // two accounts get different lists. Kind 13 answers with the id, a result byte, a 16-bit
    // length and a text: result 01 brings the file name, a backtick and the address, 02 comes with
    // the length 0. The 15 added to the address is the length of "Source_901.dat`". Room 77 is
    // left out of the kind 10 answer, where room 2, with no wait, is listed with 0.
    const struct {
        TScriptedPeer* Peer;
        int Kind;
        QByteArray Body;
        int Answer;
        QByteArray Expected; // hex of the answer's body, or its start when Prefix
        bool Prefix = false;
    } cases[] = {
        // Seconds until the start: room 1 at 10 s, a "first" room none; 77 is no room.
        {&hall, 10, Rid(1) + Rid(2) + Rid(77), 13,
         "01000000"
         "06000000"
         "02000000"
         "00000000"},
        {&hall, 10, QByteArray(), 13, ""},
        // The past classes of school 101 and the public one.
        {&hall, 11, "\x01", 14,
         "8503000001"
         "8603000001"
         "8703000001"
         "8903000002"},
        {&other, 11, "\x01", 14,
         "8603000001"
         "8803000000"},
        {&hall, 12, Rid(903), 15, "87030000", true},
        {&hall, 13, Rid(901), 16,
         "8503000001" + TWireWriter().I16(int32_t(15 + address.size())).Data().toHex() +
             QByteArray("Source_901.dat`" + address).toHex()},
        {&hall, 13, Rid(904), 16, "88030000020000"},
        {&hall, 13, Rid(905), 16, "89030000020000"},
        {&hall, 13, Rid(999), 16, "e7030000020000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        // Compared as hex so that a failure prints readable bytes. The kind 12 row checks only the
        // leading id, as the fields after it are read one by one below.
        const QByteArray got = Ask(*c.Peer, c.Kind, c.Body, c.Answer).toHex();
        if (c.Prefix)
            EXPECT_TRUE(got.startsWith(c.Expected)) << got.toStdString();
        else
            EXPECT_EQ(got, c.Expected);
    }
    // The downloadable record, field by field, its size the file's.
    TWireReader r(Ask(hall, 12, Rid(903), 15));
    EXPECT_EQ(r.U32(), 903u);
    EXPECT_EQ(wide8(r), QStringLiteral("中盘战斗"));
    EXPECT_EQ(r.U8(), 2);
    EXPECT_EQ(plain8(r), QStringLiteral("teacher1"));
    EXPECT_EQ(wide8(r), QStringLiteral("王老师"));
    EXPECT_EQ(plain8(r), QStringLiteral("15级"));
    EXPECT_EQ(plain8(r), QStringLiteral("5段"));
    EXPECT_EQ(r.U32(), 101u);
    // The size is compared as its four raw bytes with that of the file the server made, so the
    // list and the download page cannot disagree unnoticed.
    EXPECT_EQ(r.Bytes(4), sizeOf903);
    EXPECT_EQ(FromUtf16Be(r.Bytes(r.I16())), QStringLiteral("死活与对杀。"));
    EXPECT_EQ(moment(f64(r)), QDateTime(QDate(2026, 12, 14), QTime(18, 30)));
    EXPECT_TRUE(r.AtEnd());
    // An unknown past class has no record; the next answer is the next request's.
    hall.Send(Frame16(12, Rid(999)));
    // Answers come in the order of the requests, so had the server answered the request for 999,
    // that frame would be in the way here.
    EXPECT_EQ(Ask(hall, 13, Rid(904), 16).toHex(), "88030000020000");
    // The refuse switch answers 0.
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("hall:refuse@stu3300")));
    // Class 901 was granted with 01 earlier in this test. Under the fault the same request gets 00
    // and the length 0, which differs from the 02 of a class that has no download.
    EXPECT_EQ(Ask(hall, 13, Rid(901), 16).toHex(), "85030000000000");
}

TEST_F(ClassList, ABodyThatDoesNotFitItsKindClosesTheLink)
{
    // The four misfits are an id cut to three bytes, a byte where kind 2 takes none, five bytes
    // where kind 10 takes whole ids of four, and kind 11 without its byte. An empty body for kind
    // 10 is no misfit: the test above gets an empty answer to it.
    for (const QByteArray& frame : {Frame16(12, "\x01\x02\x03"), Frame16(2, "x"),
                                    Frame16(10, "\x01\x00\x00\x00\x02"), Frame16(11)}) {
        // Each frame costs its sender the link, so each needs a new login.
        TScriptedPeer hall;
        ASSERT_TRUE(LoggedIn(hall));
        hall.Send(frame);
        EXPECT_TRUE(hall.WaitClosed()) << frame.toHex().toStdString();
    }
    bool logged = false;
    for (const QString& line : FServer.Log())
        logged = logged || line.contains(QStringLiteral("kind 12 takes a u32 RID, not 3 bytes"));
    EXPECT_TRUE(logged);
}

TEST_F(ClassList, TheClassStatesAndTheControlPageArePushed)
{
    TScriptedPeer hall, quiet;
    ASSERT_TRUE(LoggedIn(hall));
    ASSERT_TRUE(LoggedIn(quiet, "stu3350", "pass3350"));
    // This request is what signs the session up for the pushes. The quiet peer leaves it out, and
    // that is the only difference between the two that matters here.
    ASSERT_EQ(Today(hall).size(), 5);
    // Room 1 begins at 10 s; its class pauses at 34 s, resumes at 44 s and ends at 118 s.
    const struct {
        // At is counted from the server's start and is the class time plus 10 s: the pause at 34 s
        // falls at 44000. Push is the u32 room followed by a status byte, with 1 for running, 2
        // for paused and 3 for ended.
        int64_t At;
        const char* Push;
    } states[] = {{10000, "0100000001"},
                  {44000, "0100000002"},
                  {54000, "0100000001"},
                  {128000, "0100000003"}};
    int64_t now = 0;
    for (const auto& s : states) {
        // Advance takes a step and not a point in time, so the steps are 10000, 34000, 10000 and
        // 74000. Each push is read before the next step, which ties it to its own moment.
        FServer.Advance(s.At - now);
        now = s.At;
        EXPECT_EQ(NextHallFrame(hall, RoomStatusKind).value_or("none").toHex(), s.Push) << s.At;
    }
    // Gives only the HTTP status. What a command did is read from the push on the hall link.
    const auto page = [&](const QString& Query) {
        return Get(QStringLiteral("/_dev/classlist?") + Query).Status;
    };
    EXPECT_EQ(page(QStringLiteral("do=delete&room=3")), 200);
    EXPECT_EQ(NextHallFrame(hall, DeletedRoomKind).value_or("none").toHex(), "03000000");
    // The room is already gone, so the second delete is refused; the same holds below for adding a
    // room that is in the list.
    EXPECT_EQ(page(QStringLiteral("do=delete&room=3")), 400);
    EXPECT_EQ(page(QStringLiteral("do=new&room=3")), 200);
    TWireReader r(NextHallFrame(hall, NewRoomKind).value_or(""));
    // The push of a new room carries one record in the very layout of the list, with no part
    // numbers before it, and AtEnd below checks that nothing follows it.
    const TLiveRecord added = readLive(r);
    EXPECT_EQ(added.Rid, 3u);
    EXPECT_EQ(added.School, 102u);
    EXPECT_EQ(added.Enterable, 1);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(page(QStringLiteral("do=new&room=3")), 400);
    EXPECT_EQ(page(QStringLiteral("do=status&room=2&status=4")), 200);
    EXPECT_EQ(NextHallFrame(hall, RoomStatusKind).value_or("none").toHex(), "0200000004");
    // In turn: a status past the last one, 4; no status; a room that is not configured; an unknown
    // command; no command at all.
    for (const char* bad : {"do=status&room=2&status=5", "do=status&room=2", "do=new&room=77",
                            "do=lunch&room=1", "room=1"})
        EXPECT_EQ(page(QString::fromLatin1(bad)), 400) << bad;
    // Room 2 is still second after room 3 was taken out and put back, and the status set by hand
    // now shows in the list as well as in the push.
    EXPECT_EQ(Today(hall)[1].Status, RoomCancelled);
    // A session that never asked for today's classes hears none of it.
    EXPECT_TRUE(quiet.Quiet(200));
}

TEST_F(ClassList, TheStatePageShowsTheRequestsAndTheReportedDownloads)
{
    TScriptedPeer hall;
    ASSERT_TRUE(LoggedIn(hall));
    Ask(hall, 13, Rid(901), 16);
    hall.Send(Frame16(17, Rid(901)));
    // Kind 17 has no answer to wait for. Frames of one link are handled in order, so once this
    // answer is here the report before it has been counted. Without it the state page could be
    // read too early.
    Ask(hall, 13, Rid(902), 16);
    const QJsonObject state =
        QJsonDocument::fromJson(Get(QStringLiteral("/_dev/state")).Body).object();
    const QJsonObject list =
        state.value(QStringLiteral("hall")).toObject().value("classList").toObject();
    ASSERT_FALSE(list.isEmpty());
    const QJsonArray downloads = list.value("downloads").toObject().value("stu3300").toArray();
    // Class 902 was asked for but never reported, so only 901 counts as downloaded. The requests
    // number three because the report is counted among them.
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads[0].toInt(), 901);
    EXPECT_EQ(list.value("requests").toObject().value("stu3300").toArray().size(), 3);
    EXPECT_EQ(list.value("rooms").toArray().size(), 5);
    EXPECT_EQ(list.value("past").toArray().size(), 5);
    // Whether a room has a password, never the password.
    const QJsonArray rooms = list.value("rooms").toArray();
    EXPECT_TRUE(rooms[1].toObject().value("password").toBool());
    EXPECT_FALSE(QJsonDocument(rooms).toJson().contains("1234"));
}

namespace {

// Rooms for the entry answers, in a data folder of their own.
struct TEntryRooms {
    TEntryRooms()
    {
        Dir.Remove("pastclasses.json");
        // The marker %1 stands twice and arg fills both, so room 11 is also named "课11". Extra
        // brings the fields in which the rooms differ and must supply "capacity" and "start".
        const auto room = [](int Id, const char* Extra) {
            return QStringLiteral(R"({"id": %1, "name": "课%1", "teacher": "teacher1",
                "teacherName": "王老师", "minRating": 0, "voice": 42,
                "script": "classes/novoice.txt", %2})")
                .arg(Id)
                .arg(QString::fromUtf8(Extra));
        };
        // One room for each answer: 11 starts in an hour, 12 has a single place, 13 has a lowest
        // level above the student's, 14 is entered before the questions, 15 starts in 100 s and 16
        // is cancelled by the test.
        const QStringList rooms{room(11, R"("capacity": 30, "start": "at=3600")"),
                                room(12, R"("capacity": 1, "start": "first")"),
                                room(13, R"("capacity": 30, "start": "first", "levelLow": "5级")"),
                                room(14, R"("capacity": 30, "start": "first")"),
                                room(15, R"("capacity": 30, "start": "at=100")"),
                                room(16, R"("capacity": 30, "start": "first")")};
        Dir.Write(
            "classrooms.json",
            (QStringLiteral("{\"rooms\": [") + rooms.join(u',') + QStringLiteral("]}")).toUtf8());
    }
    TDataDir Dir;
};

class ClassEntry : private TEntryRooms, public ClassList {
protected:
    // TEntryRooms is named first among the bases, so its folder is filled before ClassList starts
    // the server on it, and is removed only after the server is gone. With the bases swapped,
    // Dir.Path() would be called on a folder not yet made.
    ClassEntry() : ClassList(Dir.Path()) {}
};

} // namespace

TEST_F(ClassEntry, TheAnswersFollowRatingFullnessTheStartAndTheRoom)
{
    ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString();
    const int classroomPort = FServer.Port("classroom");
    // Both peers stay connected until the test ends. If the first one left, room 12 would have its
    // place free again.
    devserver::classroom::test::TClassPeer full, begun;
    ASSERT_TRUE(full.Connect(classroomPort));
    ASSERT_EQ(full.Enter("stu3350", "pass3350", 12), 1);
    ASSERT_TRUE(begun.Connect(classroomPort));
    ASSERT_EQ(begun.Enter("stu2500", "pass2500", 14), 1);
    ASSERT_EQ(Get(QStringLiteral("/_dev/classlist?do=status&room=16&status=4")).Status, 200);
    TScriptedPeer hall;
    ASSERT_TRUE(LoggedIn(hall));
    // Both numbers are needed to tell the cases apart. The answer ffffffff means -1 and covers a
    // full room as well as a cancelled or unknown one; the detail is 1 for the full room and 0 for
    // the others. In the same way, 1 with the detail 0 is a rating that does not fit.
    const struct {
        uint32_t Room;
        const char* Answer; // u32 answer, u32 detail
    } cases[] = {
        {11, "0200000001000000"}, // an hour before the start
        {15, "0100000001000000"}, // within the time before the start
        {14, "0100000001000000"}, // begun
        {12, "ffffffff01000000"}, // full
        {13, "0100000000000000"}, // the rating lies below the room's levels
        {16, "ffffffff00000000"}, // cancelled
        {77, "ffffffff00000000"}, // no such room
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(hall, 14, Rid(c.Room), 17).toHex(), Rid(c.Room).toHex() + c.Answer) << c.Room;
    // The list says so too.
    const QList<TLiveRecord> today = Today(hall);
    // The rooms come in the order of the file, so the places 1, 2 and 3 are rooms 12, 13 and 14.
    ASSERT_EQ(today.size(), 6);
    EXPECT_EQ(today[1].Count, 1);
    EXPECT_EQ(today[1].Enterable, 0);
    EXPECT_EQ(today[2].Enterable, 0);
    EXPECT_EQ(today[3].Status, RoomRunning);
    // At the start the countdown is over.
    FServer.Advance(3600 * 1000 - 300 * 1000);
    // The clock has moved 3300 s, which leaves about 300 s of the hour before room 11 starts. The
    // answer has changed from 2 to 1, the same as for room 15 at 100 s before its start.
    EXPECT_EQ(Ask(hall, 14, Rid(11), 17).toHex(), "0b0000000100000001000000");
}

TEST(ClassListParts, AListLargerThanOnePartComesInSeveral)
{
    TDataDir data;
    data.Remove("pastclasses.json");
    QStringList rooms;
    // Each note is 60 characters, or 120 bytes in UTF-16, so the notes alone take 150 * 120 =
    // 18000 bytes. Two parts of 8192 hold 16384, so at least three must come.
    for (int i = 1; i <= 150; ++i)
        rooms << QStringLiteral(R"({"id": %1, "name": "第%1课", "teacher": "teacher1",
            "teacherName": "王老师", "minRating": 0, "capacity": 30, "voice": 42,
            "script": "classes/novoice.txt", "start": "first", "note": "%2"})")
                     .arg(i)
                     .arg(QString(60, u'讲'));
    data.Write("classrooms.json", ("{\"rooms\": [" + rooms.join(u',') + "]}").toUtf8());
    TServerFixture server(data.Path(), {QStringLiteral("hall_hello_ms=100000000")});
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    TScriptedPeer hall;
    ASSERT_TRUE(HallLogIn(hall, server.Port("hall"), "stu3300", "pass3300"));
    hall.Send(Frame16(TodayKind));
    QByteArray data16;
    int parts = 0;
    for (;;) {
        // The parts are read here and not with Today, because the server runs on a folder of its
        // own and a missing part should fail the test at this point.
        const auto part = NextHallFrame(hall, TodayPartKind);
        ASSERT_TRUE(part);
        EXPECT_LE(part->size() + 3, 8192);
        TWireReader r(*part);
        const int p = r.I16(), n = r.I16();
        ++parts;
        EXPECT_EQ(p, parts);
        data16 += r.Rest();
        if (p == n)
            break;
    }
    EXPECT_GT(parts, 2);
    TWireReader r(data16);
    int count = 0;
    while (!r.AtEnd()) {
        const TLiveRecord l = readLive(r);
        // The ids were given from 1 up in the order of the file, so this one check finds a lost,
        // doubled or misplaced record, and also a wrong joint between two parts.
        EXPECT_EQ(l.Rid, uint32_t(++count));
        EXPECT_EQ(l.Note.size(), 60);
    }
    EXPECT_EQ(count, 150);
}

TEST_F(ClassList, TheDownloadPageServesTheFilesWithResumption)
{
    const QByteArray file = FileOf(902);
    // The file must be longer than the 300000 bytes at which it is cut below, or the cut would
    // never take effect.
    ASSERT_GT(file.size(), 300000);
    const QString page = QStringLiteral("/classdown/get.php?fname=Source_902.dat&fstart=");
    const TScriptedHttpReply whole = Get(page + u'0');
    EXPECT_EQ(whole.Status, 200);
    EXPECT_EQ(whole.Body, file);
    // fstart is an offset in bytes from the start of the file. The rest comes with status 200, not
    // with the 206 of an HTTP range.
    const TScriptedHttpReply rest = Get(page + QStringLiteral("300000"));
    EXPECT_EQ(rest.Status, 200);
    EXPECT_EQ(rest.Body, file.mid(300000));
    // Cut off after 300000 bytes, then resumed from there.
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("web:cutoff=300000")));
    const TScriptedHttpReply cut = Get(page + u'0');
    EXPECT_EQ(cut.Status, 0); // the body ends before its length
    EXPECT_EQ(cut.Body.size(), 300000);
    // The fault must go first: it would apply to the resumed request too, and cut that one as well
    // if more than 300000 bytes were left.
    FServer.ClearFaults();
    const TScriptedHttpReply second = Get(page + QString::number(cut.Body.size()));
    EXPECT_EQ(cut.Body + second.Body, file);
    // The bounds of fstart and the names served.
    const struct {
        QString Query;
        int Status;
    } cases[] = {
        {page + QString::number(file.size()), 200},
        {page + QString::number(file.size() + 1), 416},
        {page + QStringLiteral("-1"), 400},
        {page + QStringLiteral("1e3"), 400},
        {page, 400},
        {QStringLiteral("/classdown/get.php?fname=Source_902.dat"), 400},
        {QStringLiteral("/classdown/get.php?fname=../data/accounts.json&fstart=0"), 404},
        {QStringLiteral("/classdown/get.php?fname=Source_77.dat&fstart=0"), 404},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.Query).Status, c.Status) << c.Query.toStdString();
    EXPECT_TRUE(Get(page + QString::number(file.size())).Body.isEmpty());
    bool logged = false;
    for (const QString& line : FServer.Log())
        logged = logged || line.contains(QStringLiteral("\"Source_77.dat\" is no class file"));
    EXPECT_TRUE(logged);
}

TEST_F(ClassList, SlowPausesBetweenChunks)
{
    const QByteArray file = FileOf(902);
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("web:slow=100")));
    QElapsedTimer t;
    t.start();
    // The offset leaves 3 * 65536 + 10 = 196618 bytes, which makes three full chunks and one of 10
    // bytes. Three pauses of 100 ms come to 300 ms, and the check at the end asks for 290 to allow
    // for the timer's rounding.
    const TScriptedHttpReply r =
        Get(QStringLiteral("/classdown/get.php?fname=Source_902.dat&fstart=%1")
                .arg(file.size() - 3 * 65536 - 10),
            5000);
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, file.right(3 * 65536 + 10));
    // Three pauses between four chunks.
    EXPECT_GE(t.elapsed(), 290);
}

TEST_F(ClassList, TheRecordedFilesReadBackAsTheReplayReadsThem)
{
    const struct {
        uint32_t Past;
        int32_t Version;
    } cases[] = {{901, 10001}, {902, 10002}, {903, 10004}, {904, 10001}, {905, 10001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Past);
        // The leading colons of the reader's type are needed: with the using directives above, a
        // bare "classroom" could also mean devserver::classroom.
        const QByteArray file = FileOf(c.Past);
        ::classroom::TClassRecordReader reader(file);
        ASSERT_TRUE(reader.HasVersion());
        EXPECT_EQ(reader.Version(), c.Version);
        QList<uint32_t> frameStamps, workStamps;
        QList<int> events;
        ::classroom::TClassRecord record;
        while (reader.Next(record)) {
            // Boards and homework are both type 99 and differ only in the subtype, 101 and 46. The
            // events have types of their own.
            if (record.Type == 99 && record.Subtype == 101)
                frameStamps << record.Stamp;
            if (record.Type == 99 && record.Subtype == 46)
                workStamps << record.Stamp;
            if (record.Type == 5 || record.Type == 6 || record.Type == 12)
                events << record.Type;
        }
        // Asked only after the loop, when the reader has gone through the whole file.
        EXPECT_FALSE(reader.Truncated());
        ASSERT_EQ(frameStamps.size(), 10);
        EXPECT_EQ(frameStamps.first(), 2000u);
        EXPECT_EQ(frameStamps.last(), 104000u);
        EXPECT_EQ(workStamps, QList<uint32_t>{68000});
        // The pause and the resume are both stored as type 12, followed by 5 and 6 for the
        // homework. The replay's loader is what turns the two 12s into separate event types.
        EXPECT_EQ(events, (QList<int>{12, 12, 5, 6}));

        const learn::TClassReplayData d = learn::LoadClassReplay(file);
        ASSERT_TRUE(d.Known);
        ASSERT_EQ(d.Frames.size(), 10u);
        EXPECT_EQ(d.Frames[4].Key, 46000);
        ASSERT_EQ(d.Events.size(), 4u);
        EXPECT_EQ(d.Events[0].theTime, 34000);
        ASSERT_FALSE(d.Captions.empty());
        EXPECT_EQ(d.Captions[0].theTime, 1000);
        // Version 10004 keeps its voice as separate Speex packets, while the other versions give
        // one run of sound, so each is checked where its voice ends up.
        if (c.Version == 10004)
            EXPECT_FALSE(d.SpeexChunks.empty());
        else
            EXPECT_FALSE(d.Sound.isEmpty());
        if (c.Version == 10002) {
            EXPECT_EQ(d.SoundFormat, media::TMediaFormat::Ogg);
        }
    }
}
