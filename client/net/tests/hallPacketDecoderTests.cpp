/*
 * Checks how the hall packet decoder turns binary payloads into text lines, by feeding it
 * hand-built bytes and comparing the lines it hands to OnLine. A payload starts with its kind byte
 * and has no length in front. Kinds that fit in one frame go through a table, each on a fresh
 * decoder; the list kinds 4 and 5 can take several calls on the same decoder, which keeps the
 * parts until the last one. Two further tests go round direct decoding: one queues frames as link
 * events and decodes them one a call, the other saves logged lines to a file.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "client/net/hallPacketDecoder.h"
#include "netTestUtils.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"

namespace {

// A decoder whose lines are collected.
struct TDecoded {
    THallPacketDecoder decoder;
    QStringList lines;
    TDecoded()
    {
        // The handler points at this object, so the decoder of a copy would still add to the
        // original's lines.
        decoder.OnLine = [this](QString& Line) { lines.append(Line); };
    }
    QStringList decode(const QByteArray& Payload)
    {
        // Only the lines are cleared. The decoder keeps a list begun by an earlier call, which the
        // tests of split lists rely on.
        lines.clear();
        decoder.DecodeHallPacket(Payload);
        return lines;
    }
};

// An empty lines means that the payload must give no line at all, not an empty one.
struct TKindCase {
    const char* name;
    QByteArray payload;
    QStringList lines;
};

// A cut frame gives no partial line: a move that announces 3 bytes and brings 2, or a population
// of 3 with 2 numbers, gives nothing. Kinds such as 0, 41 or 255 and an empty frame pass silently
// as well. A notice or private chat of length 0 drops its line, while a rejoin or a watch without
// moves still gives one.
TEST(HallPacketDecoder, EveryKindGivesItsLines)
{
    const QString ni = QString::fromUtf16(u"你好");
    // In the first case 1F is kind 31, 0C 00 is 12, 58 02 is 600, 4E 02 is 590, and 02 counts the
    // bytes of "QD". A line need not follow the order of the bytes: kind 12 has 12 before 7 but
    // gives "7 12", kind 28 moves the 5 behind both clocks, and kind 46 puts its last number first
    // and the byte 1 ahead of 90. Colour bytes depend on the kind: W is 0 in kind 16 but 2 in
    // kinds 15 and 44, and 0 in kind 42 is X.
    const TKindCase cases[] = {
        {"move from the wire",
         TBytes{0x1F, 0x0C, 0x00, 0x58, 0x02, 0x4E, 0x02, 0x02, 0x51, 0x44},
         {"250001 12 600 590 QD"}},
        {"move of length 0", TBytes().u8(31).i16(12).i16(600).i16(590).u8(0), {}},
        {"addresses", TBytes().u8(1).b16("h1 1`"), {"211103 h1 1`"}},
        {"no addresses", TBytes().u8(1).i16(0), {}},
        {"population", TBytes().u8(3).u8(2).i16(5).i16(7), {"251111 5|7|"}},
        {"population of none", TBytes().u8(3).u8(0), {}},
        {"rejoin without moves",
         TBytes().u8(6).i16(12).i16(600).i16(590).i16(0),
         {"210005 12 600 590"}},
        {"rejoin with moves",
         TBytes().u8(6).i16(12).i16(600).i16(590).b16("QDDD"),
         {"210005 12 600 590 QDDD"}},
        {"rejoin a capture game",
         TBytes().u8(7).i16(12).u8(5).i16(600).i16(590).i16(0),
         {"211005 12 5 600 590"}},
        {"rejoin the third form",
         TBytes().u8(8).i16(12).i16(600).i16(-3030).b16("AB"),
         {"212005 12 600 -3030 AB"}},
        {"notice in single bytes",
         TBytes().u8(9).b16("caf\xE9"),
         {QStringLiteral("260001 caf") + QChar(0xE9)}},
        {"notice of length 0", TBytes().u8(9).i16(0), {}},
        {"notice with a negative count", TBytes().u8(9).i16(-4), {}},
        {"school notice", TBytes().u8(10).i32(7).b16("x"), {"230005 7 x"}},
        {"private chat", TBytes().u8(11).i32(7).b16("aGk="), {"230006 7 aGk="}},
        {"private chat of length 0", TBytes().u8(11).i32(7).i16(0), {}},
        {"room chat puts the user first",
         TBytes().u8(12).i16(12).i32(7).b16("hi"),
         {"230007 7 12 hi"}},
        {"declined in UTF-16", TBytes().u8(13).w16(ni), {"230008 " + ni}},
        {"game start for black",
         TBytes().u8(14).i16(12).u8(1).i16(600).u8(2).u8(3).u8(30).i32(100).i32(200),
         {"230004 12 B 600 2 3 30 100 200"}},
        {"third start for white",
         TBytes().u8(16).i16(12).u8(0).i16(600).u8(0).u8(3).u8(30).i32(100).i32(200),
         {"232004 12 W 600 0 3 30 100 200"}},
        {"capture game start",
         TBytes().u8(15).i16(12).u8(2).i16(600).u8(5).i32(100).i32(200),
         {"231004 12 W 600 5 100 200"}},
        {"user enters",
         TBytes().u8(17).raw(UserRecord(7, "ab", ni, "X")),
         {"240001 " + UserRecordText(7, "ab", ni, "X")}},
        {"user enters without a region", TBytes().u8(17).raw(UserRecord(7, "ab", "A", "")), {}},
        {"user leaves", TBytes().u8(18).i32(-7), {"240002 -7"}},
        {"new game",
         TBytes().u8(19).raw(GameRecord(12, 100, 200)),
         {"240003 " + GameRecordText(12, 100, 200)}},
        {"new game, second form",
         TBytes().u8(20).raw(GameRecord(12, 100, 200)),
         {"241003 " + GameRecordText(12, 100, 200)}},
        {"new game, third form",
         TBytes().u8(21).raw(GameRecord(12, 100, 200)),
         {"242003 " + GameRecordText(12, 100, 200)}},
        {"new game without komi", TBytes().u8(19).raw(GameRecord(12, 100, 200, "")), {}},
        {"game ended", TBytes().u8(22).i16(12).b16("B+R"), {"240004 12 B+R"}},
        {"game ended without a text", TBytes().u8(22).i16(12).i16(0), {}},
        {"game stage", TBytes().u8(23).i16(12).i16(150), {"240005 12 150"}},
        {"enters a room", TBytes().u8(24).i16(12).i32(7), {"240006 12 7"}},
        {"leaves a room", TBytes().u8(25).i16(12).i32(7), {"240007 12 7"}},
        {"watch without moves ends with a blank",
         TBytes().u8(26).i16(12).i16(600).i16(590).i16(0),
         {"250019 12 600 590 "}},
        {"watch the third form",
         TBytes().u8(29).i16(12).i16(600).i16(590).b16("QD"),
         {"252019 12 600 590 QD"}},
        {"watch a capture game puts the target after the clocks",
         TBytes().u8(28).i16(12).u8(5).i16(600).i16(590).b16("QD"),
         {"251019 12 600 590 5 QD"}},
        {"no effect line", TBytes().u8(27).i16(12), {"250023 12"}},
        {"clocks", TBytes().u8(30).i16(12).i16(-1).i16(590), {"250005 12 -1 590"}},
        {"counting", TBytes().u8(32).i16(12).u8(1), {"250012 12 1"}},
        {"draw offer", TBytes().u8(33).i16(12), {"250010 12"}},
        {"draw reply", TBytes().u8(34).i16(12).u8(0), {"250011 12 0"}},
        {"marks", TBytes().u8(35).i16(12).b8("aabb"), {"250013 12 aabb"}},
        {"marks of length 0", TBytes().u8(35).i16(12).u8(0), {}},
        {"result", TBytes().u8(36).i16(12).b8("W+5"), {"250014 12 W+5"}},
        {"user in game", TBytes().u8(37).i16(12).i32(7), {"250021 12 7"}},
        {"user out of game", TBytes().u8(38).i16(12).i32(7), {"250024 12 7"}},
        {"undo marks", TBytes().u8(39).i16(12).b8("cc"), {"250030 12 cc"}},
        {"undo accepted", TBytes().u8(40).i16(12), {"250031 12"}},
        {"challenge with free colour",
         TBytes().u8(42).u8(0).i16(600).u8(2).u8(3).u8(30).i32(7),
         {"230002 7 X 600 2 3 30"}},
        {"second challenge as black",
         TBytes().u8(43).u8(1).i16(600).u8(0).u8(3).u8(30).i32(7),
         {"231002 7 B 600 0 3 30"}},
        {"third challenge as white",
         TBytes().u8(44).u8(2).i16(300).u8(0).u8(0).u8(0).i32(7),
         {"232002 7 W 300 0 0 0"}},
        {"bare code", TBytes{45}, {"240012"}},
        {"user data changed",
         TBytes().u8(46).i16(1500).i16(10).i16(5).i16(90).u8(1).i32(7),
         {"240008 7 1500 10 5 1 90"}},
        {"connection check", TBytes{47}, {"260008 IMH"}},
        {"teacher call", TBytes().u8(48).i16(12).i32(7), {"280001 7 12"}},
        {"login challenge", TBytes().u8(50).b16("ABCD"), {"200001 ABCD"}},
        {"empty login challenge", TBytes().u8(50).i16(0), {}},
        {"login words", TBytes{51}, {"200002"}},
        {"password word", TBytes{52}, {"200003"}},
        {"logged in", TBytes{54}, {"200004"}},
        {"code 220001", TBytes().u8(53).i32(7).b16("t"), {"220001 7 t"}},
        {"a line as it stands", TBytes().u8(55).b16("ERRORSTEP"), {"ERRORSTEP"}},
        {"an empty line", TBytes().u8(55).i16(0), {}},
        {"kind 0", TBytes{0, 1, 2}, {}},
        {"kind 2", TBytes{2, 1, 2}, {}},
        {"kind 41", TBytes{41, 1, 2}, {}},
        {"kind 49", TBytes{49, 1, 2}, {}},
        {"kind 56", TBytes{56, 1, 2}, {}},
        {"kind 255", TBytes{255}, {}},
        {"empty frame", QByteArray(), {}},
        {"frame cut inside the move",
         TBytes().u8(31).i16(12).i16(600).i16(590).u8(3).raw("QD"),
         {}},
        {"frame cut inside a start", TBytes().u8(14).i16(12).u8(1).i16(600), {}},
        {"frame cut inside a text count", TBytes().u8(9).u8(1), {}},
        {"population cut short", TBytes().u8(3).u8(3).i16(5).i16(7), {}},
        {"user record cut inside its region",
         TBytes().u8(17).raw(UserRecord(7, "ab", "A", "XY").chopped(1)),
         {}},
    };
    for (const TKindCase& c : cases) {
        // A new decoder for each case, so nothing one payload leaves behind can reach the next.
        TDecoded d;
        EXPECT_EQ(d.decode(c.payload), c.lines) << c.name;
    }
}

// Three parts of a plain or compressed list, split inside a record.
QList<QByteArray> ListParts(int Kind, const QByteArray& Data, int Count)
{
    QList<QByteArray> parts;
    // Rounded up so that Count steps cover everything: 10 bytes in 3 parts give (10 + 2) / 3 = 4,
    // hence 4, 4 and 2. mid() shortens the last part by itself.
    const qsizetype step = (Data.size() + Count - 1) / Count;
    // Parts are numbered from 1, and each repeats the kind and the count. The flag byte at the
    // head of Data is cut along with the rest, so only part 1 carries it.
    for (int i = 0; i < Count; ++i)
        parts.append(TBytes().u8(Kind).i16(i + 1).i16(Count).raw(Data.mid(i * step, step)));
    return parts;
}

TEST(HallPacketDecoder, UserListLinesComeOnlyWithTheLastPart)
{
    const QByteArray records = UserRecord(1, "a") + UserRecord(2, "bb") + UserRecord(3, "ccc");
    for (const bool compressed : {false, true}) {
        // The byte ahead of the records tells how they come: 1 for deflated, 0 for as they are. A
        // later piece of a deflated list cannot be inflated alone, so the parts have to be joined
        // first.
        const QByteArray data = compressed ? TBytes().u8(1).raw(Deflated(records)).bytes()
                                           : TBytes().u8(0).raw(records).bytes();
        TDecoded d;
        const QList<QByteArray> parts = ListParts(4, data, 3);
        // Not even "--start--" may come before the list is complete.
        EXPECT_TRUE(d.decode(parts[0]).isEmpty());
        EXPECT_TRUE(d.decode(parts[1]).isEmpty());
        const QStringList expected = {"210003 --start--", "210003 " + UserRecordText(1, "a"),
                                      "210003 " + UserRecordText(2, "bb"),
                                      "210003 " + UserRecordText(3, "ccc"), "210003 --stop--"};
        EXPECT_EQ(d.decode(parts[2]), expected) << (compressed ? "compressed" : "plain");
    }
}

TEST(HallPacketDecoder, AFirstPartDiscardsAnUnfinishedList)
{
    TDecoded d;
    const QByteArray oldList = TBytes().u8(0).raw(GameRecord(1, 10, 20) + GameRecord(2, 30, 40));
    // Part 1 of 2 leaves the old list open; its second part never comes.
    d.decode(ListParts(5, oldList, 2)[0]);
    const QByteArray newList = TBytes().u8(0).raw(GameRecord(9, 50, 60));
    const QStringList expected = {"210004 --start--", "210004 " + GameRecordText(9, 50, 60),
                                  "210004 --stop--"};
    // Part 1 of 1 both starts and completes a list. Had the old part stayed in front, its records
    // would spoil the result.
    EXPECT_EQ(d.decode(TBytes().u8(5).i16(1).i16(1).raw(newList)), expected);
    // A part numbered 0 starts a new list as well.
    EXPECT_EQ(d.decode(TBytes().u8(5).i16(0).i16(0).raw(newList)), expected);
}

TEST(HallPacketDecoder, AListThatDoesNotInflateGivesOnlyItsStartAndStop)
{
    TDecoded d;
    // Six bytes are too few for the deflated record, so inflating fails although the flag is
    // right.
    const QByteArray damaged = TBytes().u8(1).raw(Deflated(UserRecord(1, "a")).left(6));
    EXPECT_EQ(d.decode(TBytes().u8(4).i16(1).i16(1).raw(damaged)),
              (QStringList{"210003 --start--", "210003 --stop--"}));
    // 7 is neither of the flags used above and the data is no zlib stream; the list still closes
    // with its stop line.
    EXPECT_EQ(d.decode(TBytes().u8(4).i16(1).i16(1).u8(7).raw("not zlib")),
              (QStringList{"210003 --start--", "210003 --stop--"}));
}

TEST(HallPacketDecoder, ARecordCutShortEndsTheListAfterTheLinesGiven)
{
    TDecoded d;
    const QByteArray data = TBytes().u8(0).raw(UserRecord(1, "a") + UserRecord(2, "bb").left(9));
    // No "--stop--" here: the reading breaks off inside the second record, of which 9 bytes came,
    // whereas data that does not inflate still gets its stop line.
    EXPECT_EQ(d.decode(TBytes().u8(4).i16(1).i16(1).raw(data)),
              (QStringList{"210003 --start--", "210003 " + UserRecordText(1, "a")}));
    // An empty list part has not even its flag: nothing.
    EXPECT_TRUE(d.decode(TBytes().u8(4).i16(1).i16(1)).isEmpty());
}

TEST(HallPacketDecoder, LinkEventsQueueFramesAndReportFailures)
{
    TDecoded d;
    TMemoryStream truck;
    d.decoder.OnHallSocketData(1, truck);
    EXPECT_TRUE(d.lines.isEmpty());
    // Failures reach the dispatcher at once, also before any frame.
    d.decoder.OnHallSocketData(4, truck);
    // Events 4 and 2 each give one "ERROR" without a call of DecodeNextFrame.
    d.decoder.OnHallSocketData(2, truck);
    EXPECT_EQ(d.lines, (QStringList{"ERROR", "ERROR"}));

    d.lines.clear();
    truck.WriteBuffer(QByteArray(TBytes{47}));
    d.decoder.OnHallSocketData(3, truck);
    // The stream is reused, so it is emptied first; otherwise the second frame would still begin
    // with 47 and not with 54.
    truck.Clear();
    truck.WriteBuffer(QByteArray(TBytes{54}));
    d.decoder.OnHallSocketData(3, truck);
    truck.Clear(); // the queue holds copies
    EXPECT_TRUE(d.lines.isEmpty());
    // Each call decodes the oldest queued frame and returns true; on an empty queue it returns
    // false. The lines add up here because nothing goes through decode(), which would clear them.
    EXPECT_TRUE(d.decoder.DecodeNextFrame());
    EXPECT_EQ(d.lines, QStringList{"260008 IMH"});
    EXPECT_TRUE(d.decoder.DecodeNextFrame());
    EXPECT_EQ(d.lines, (QStringList{"260008 IMH", "200004"}));
    EXPECT_FALSE(d.decoder.DecodeNextFrame());
}

TEST(HallPacketDecoder, DebugFileHoldsTheLinesInTheLegacyCodePage)
{
    QTemporaryDir dir;
    // The setting outlives this test while dir is removed at its end, so the last line clears it
    // again.
    SetProgramFolder(dir.path());
    THallPacketDecoder d;
    const QString file = ProgramFolder() + "debugfile_new.txt";
    // With nothing logged there is nothing to save: the call returns false and leaves no file.
    EXPECT_FALSE(d.saveDebugFile());
    EXPECT_FALSE(QFile::exists(file));

    const QString chinese = QString::fromUtf16(u"连接大厅");
    d.LogHallLine("200004");
    d.LogHallLine(chinese);
    EXPECT_TRUE(d.saveDebugFile());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the bytes come as stored: a carriage return and a
    // line feed close each line, the last one included.
    EXPECT_EQ(f.readAll(), "200004\r\n" + StringToAnsi(chinese) + "\r\n");
    SetProgramFolder(QString());
}

} // namespace
