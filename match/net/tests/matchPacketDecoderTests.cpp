/*
 * Feeds hand-built binary frames to TMatchPacketDecoder and compares the text lines it hands to
 * its OnLine callback with the expected ones. TDecoded joins the two: its decode() clears the
 * collected lines, passes one frame and returns what came, while the decoder inside keeps its
 * state from call to call. That state matters for lists, which are sent in numbered parts and give
 * their lines when the last part arrives. A large table covers single frames, and the later tests
 * send parts in sequence to check gathering, restarting, compression, cut data and separate
 * buffers.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "client/net/tests/netTestUtils.h"
#include "match/net/matchPacketDecoder.h"

namespace {

using match::TMatchPacketDecoder;

// A decoder whose lines are collected.
struct TDecoded {
    // Kept across decode() calls, so the parts of one list can be sent one after another.
    TMatchPacketDecoder decoder;
    QStringList lines;
    TDecoded()
    {
        // The callback holds this object's address, so a TDecoded must stay where it was made and
        // not be copied or moved.
        decoder.OnLine = [this](QString& Line) { lines.append(Line); };
    }
    QStringList decode(const QByteArray& Frame)
    {
        lines.clear();
        decoder.DecodeMatchPacket(Frame);
        return lines;
    }
};

// A moment on the wire: an 8-byte little-endian double of days.
QByteArray Days(double Value)
{
    // Copying the bits into an integer and shifting out the low byte first gives the same wire
    // order on a host of either endianness. Day 45000.5 is noon on 2023-03-15: the half is twelve
    // hours, and a double holds it exactly.
    quint64 bits = 0;
    std::memcpy(&bits, &Value, sizeof bits);
    QByteArray b;
    for (int i = 0; i < 8; ++i)
        b.append(char((bits >> (8 * i)) & 0xFF));
    return b;
}

// A pairing row: pair 11, record 12, players 100 and 200 rated 1500 and 1600, table 3,
// result -1, and the two names.
QByteArray PairRow(const QString& First = QString::fromUtf16(u"甲"), const QString& Second = "B")
{
    // A name is a count byte and two-byte characters, high byte first. The second name ends the
    // row, so a test can swap it by taking off the last three bytes, 1 + 2 for "B". The count is
    // in bytes: with a count of 3, the bytes 00 41 42 read as "A" and the odd one is passed over.
    return TBytes()
        .i32(11)
        .i32(12)
        .i32(100)
        .i32(200)
        .i16(1500)
        .i16(1600)
        .u8(3)
        .i16(-1)
        .w8(First)
        .w8(Second);
}

QString PairText(const QString& First = QString::fromUtf16(u"甲"), const QString& Second = "B")
{
    // The line has another order than the row: a player's number, name and rating stand together,
    // and the pair and record numbers move from the front to the end.
    return QStringLiteral("100 %1 1500 200 %2 1600 3 -1 11 12").arg(First, Second);
}

// A result row: a 5, b 6, round 2, black 100 "黑" scoring 3 at 1500, white 200 "W" scoring 1
// at 1600, result 1, tie-break points 10 and 20.
QByteArray HistoryRow()
{
    return TBytes()
        .i32(5)
        .i32(6)
        .u8(2)
        .i32(100)
        .w8(QString::fromUtf16(u"黑"))
        .i16(3)
        .i16(1500)
        .i32(200)
        .w8("W")
        .i16(1)
        .i16(1600)
        .i16(1)
        .i16(10)
        .i16(20);
}

// The two leading numbers of the row, 5 and 6, come last here, and each field, the final one too,
// ends with a backquote. The literal holds UTF-8, so the tests read it with fromUtf8.
const char* const HistoryText = "2`100`黑`3`1500`200`W`1`1600`1`10`20`5`6`";

// A match entry: match 7, round 2 of 5, 120 s, 3600 s to the start, ratings 0 to 9999, fee
// 10, type 1, the title, the start.
QByteArray Entry(int Opcode, double Start = 45000.5)
{
    // The start is the last field, so taking one byte off an entry cuts its date and leaves the
    // rest whole. Opcodes 61 and 67 share this layout and differ in the code of their line.
    return TBytes()
        .u8(Opcode)
        .i32(7)
        .u8(2)
        .u8(5)
        .i16(120)
        .i32(3600)
        .i16(0)
        .i16(9999)
        .i16(10)
        .u8(1)
        .w8(QString::fromUtf16(u"春季赛"))
        .raw(Days(Start));
}

// A one-part list of the opcode, plain, for match 7.
QByteArray PlainList(int Opcode, const QByteArray& Rows)
{
    // Part 1 of 1 is first and last at once, so the lines come with this single frame. The zero
    // after the part numbers says that the data is not compressed; the match id and the rows
    // follow it.
    return TBytes().u8(Opcode).i16(1).i16(1).u8(0).i32(7).raw(Rows);
}

struct TOpcodeCase {
    const char* name;
    QByteArray frame;
    QStringList lines;
};

// The 7 in front of many lines is the frame's match id. Some lines carry it after the code
// instead, as in "220005 7", and frames about no match, such as the login words, have none. A
// field cut short withholds the whole line rather than giving its first fields: a population of 3
// with two numbers gives nothing, and neither does a text with a negative count.
TEST(MatchPacketDecoder, EveryOpcodeGivesItsLines)
{
    const QString ni = QString::fromUtf16(u"你好");
    // The line can order fields otherwise than the frame: room chat puts the user before the room,
    // and user data ends "1 90" though 90 is sent first. A colour byte of 1 gives B and 2 gives W,
    // while 0 gives W in the third game start but X in a challenge. Opcode 56 reads four-byte
    // values to the end of the frame, and two bytes left over spoil the whole line. Dates must lie
    // in the years 1 to 9999: day 3000000 falls after the year 10000 and day -700000 before the
    // year 1.
    const TOpcodeCase cases[] = {
        {"addresses", TBytes().u8(1).b16("h1 1`h2 2`"), {"211103 h1 1`h2 2`"}},
        {"population", TBytes().u8(3).u8(2).i16(3).i16(7), {"251111 3|7|"}},
        {"population of none", TBytes().u8(3).u8(0), {"251111 "}},
        {"users",
         PlainList(4, UserRecord(1, "a")),
         {"7 210003 --start--", "7 210003 " + UserRecordText(1, "a"), "7 210003 --stop--"}},
        {"games",
         PlainList(5, GameRecord(9, 1, 2)),
         {"7 210004 --start--", "7 210004 " + GameRecordText(9, 1, 2), "7 210004 --stop--"}},
        {"rejoin",
         TBytes().u8(6).i32(7).i16(12).i16(600).i16(590).b16("QDDD"),
         {"7 210005 12 600 590 QDDD"}},
        {"rejoin without moves",
         TBytes().u8(6).i32(7).i16(12).i16(600).i16(590).i16(0),
         {"7 210005 12 600 590 "}},
        {"rejoin a capture game",
         TBytes().u8(7).i32(7).i16(12).u8(5).i16(600).i16(590).b16("AB"),
         {"7 211005 12 5 600 590 AB"}},
        {"rejoin, third form",
         TBytes().u8(8).i32(7).i16(12).i16(600).i16(-3030).b16("AB"),
         {"7 212005 12 600 -3030 AB"}},
        {"notice",
         TBytes().u8(9).i32(7).b16("caf\xE9"),
         {QStringLiteral("7 260001 caf") + QChar(0xE9)}},
        {"school notice", TBytes().u8(10).i32(7).i32(3).b16("x"), {"7 230005 3 x"}},
        {"private chat", TBytes().u8(11).i32(7).i32(1234).b16("aGk="), {"7 230006 1234 aGk="}},
        {"room chat puts the user first",
         TBytes().u8(12).i32(7).i16(12).i32(1234).b16("hi"),
         {"7 230007 1234 12 hi"}},
        {"wide text", TBytes().u8(13).i32(7).w16(ni), {"7 230008 " + ni}},
        {"game start for black",
         TBytes().u8(14).i32(7).i16(12).u8(1).i16(600).u8(2).u8(3).u8(30).i32(100).i32(200),
         {"7 230004 12 B 600 2 3 30 100 200"}},
        {"capture game start",
         TBytes().u8(15).i32(7).i16(12).u8(2).i16(600).u8(5).i32(100).i32(200),
         {"7 231004 12 W 600 5 100 200"}},
        {"third start for white",
         TBytes().u8(16).i32(7).i16(12).u8(0).i16(600).u8(0).u8(3).u8(30).i32(100).i32(200),
         {"7 232004 12 W 600 0 3 30 100 200"}},
        {"user enters",
         TBytes().u8(17).i32(7).raw(UserRecord(9, "ab", ni, "X")),
         {"7 240001 " + UserRecordText(9, "ab", ni, "X")}},
        {"user enters without a region",
         TBytes().u8(17).i32(7).raw(UserRecord(9, "ab", "A", "")),
         {"7 240001 " + UserRecordText(9, "ab", "A", "")}},
        {"an alias ends at its CR",
         TBytes().u8(17).i32(7).raw(UserRecord(9, "ab", "A\rB", "X")),
         {"7 240001 " + UserRecordText(9, "ab", "A", "X")}},
        {"user leaves", TBytes().u8(18).i32(7).i32(-7), {"7 240002 -7"}},
        {"new game",
         TBytes().u8(19).i32(7).raw(GameRecord(12, 100, 200)),
         {"7 240003 " + GameRecordText(12, 100, 200)}},
        {"new game, second form",
         TBytes().u8(20).i32(7).raw(GameRecord(12, 100, 200)),
         {"7 241003 " + GameRecordText(12, 100, 200)}},
        {"new game, third form",
         TBytes().u8(21).i32(7).raw(GameRecord(12, 100, 200, "")),
         {"7 242003 " + GameRecordText(12, 100, 200, "")}},
        {"game ended", TBytes().u8(22).i32(7).i16(12).b16("B+R"), {"7 240004 12 B+R"}},
        {"game stage", TBytes().u8(23).i32(7).i16(12).i16(150), {"7 240005 12 150"}},
        {"enters a room", TBytes().u8(24).i32(7).i16(12).i32(1234), {"7 240006 12 1234"}},
        {"leaves a room", TBytes().u8(25).i32(7).i16(12).i32(1234), {"7 240007 12 1234"}},
        {"watch",
         TBytes().u8(26).i32(7).i16(12).i16(600).i16(590).b16("QD"),
         {"7 250019 12 600 590 QD"}},
        {"no effect", TBytes().u8(27).i32(7).i16(12), {"7 250023 12"}},
        {"watch a capture game puts the target after the clocks",
         TBytes().u8(28).i32(7).i16(12).u8(5).i16(600).i16(590).b16("QD"),
         {"7 251019 12 600 590 5 QD"}},
        {"watch, third form",
         TBytes().u8(29).i32(7).i16(12).i16(600).i16(590).i16(0),
         {"7 252019 12 600 590 "}},
        {"clocks", TBytes().u8(30).i32(7).i16(12).i16(-1).i16(590), {"7 250005 12 -1 590"}},
        {"move",
         TBytes().u8(31).i32(7).i16(12).i16(600).i16(590).b8("QD"),
         {"7 250001 12 600 590 QD"}},
        {"move of a single-byte character",
         TBytes().u8(31).i32(7).i16(1).i16(2).i16(3).b8("\xE9"),
         {QStringLiteral("7 250001 1 2 3 ") + QChar(233)}},
        {"counting", TBytes().u8(32).i32(7).i16(12).u8(1), {"7 250012 12 1"}},
        {"draw offer", TBytes().u8(33).i32(7).i16(12), {"7 250010 12"}},
        {"draw reply", TBytes().u8(34).i32(7).i16(12).u8(0), {"7 250011 12 0"}},
        {"marks", TBytes().u8(35).i32(7).i16(12).b8("aabb"), {"7 250013 12 aabb"}},
        {"result", TBytes().u8(36).i32(7).i16(12).b8("W+5"), {"7 250014 12 W+5"}},
        {"user in game", TBytes().u8(37).i32(7).i16(12).i32(4), {"7 250021 12 4"}},
        {"user out of game", TBytes().u8(38).i32(7).i16(12).i32(1234), {"7 250024 12 1234"}},
        {"undo marks", TBytes().u8(39).i32(7).i16(12).b8(""), {"7 250030 12 "}},
        {"undo accepted", TBytes().u8(40).i32(7).i16(12), {"7 250031 12"}},
        {"challenge, free colour",
         TBytes().u8(42).i32(7).u8(0).i16(600).u8(2).u8(3).u8(30).i32(1234),
         {"7 230002 1234 X 600 2 3 30"}},
        {"challenge as black",
         TBytes().u8(43).i32(7).u8(1).i16(600).u8(0).u8(3).u8(30).i32(1234),
         {"7 231002 1234 B 600 0 3 30"}},
        {"challenge as white",
         TBytes().u8(44).i32(7).u8(2).i16(300).u8(0).u8(0).u8(0).i32(1234),
         {"7 232002 1234 W 300 0 0 0"}},
        {"user leaves the match", TBytes().u8(45).i32(7).i16(12).i32(1234), {"7 240012 12 1234"}},
        {"user data",
         TBytes().u8(46).i32(7).i16(1500).i16(10).i16(5).i16(90).u8(1).i32(1234),
         {"7 240008 1234 1500 10 5 1 90"}},
        {"connection check", TBytes().u8(47).i32(7), {"7 260008 IMH"}},
        {"teacher call", TBytes().u8(48).i32(7).i16(12).i32(1234), {"7 280001 1234 12"}},
        {"login challenge", TBytes().u8(50).b16("ABCD"), {"200001 ABCD"}},
        {"login words", TBytes{51}, {"200002"}},
        {"password word", TBytes{52}, {"200003"}},
        {"code 220001", TBytes().u8(53).i32(7).i32(1234).b16("t"), {"7 220001 1234 t"}},
        {"logged in", TBytes{54}, {"200004"}},
        {"a line of the match", TBytes().u8(55).i32(7).b16("ERRORSTEP"), {"7 ERRORSTEP"}},
        {"values", TBytes().u8(56).i32(7).i32(3).i32(-4), {"7 510007 3`-4`"}},
        {"no values", TBytes().u8(56).i32(7), {"7 510007 "}},
        {"pairings",
         PlainList(57, PairRow()),
         {"7 210007 --start--", "7 210007 " + PairText(), "7 210007 --stop--"}},
        {"user of a pairing", TBytes().u8(58).i32(7).i32(1234), {"7 210006 1234"}},
        {"one pairing", TBytes().u8(59).i32(7).raw(PairRow()), {"7 210107 " + PairText()}},
        {"an odd wide byte is ignored",
         TBytes().u8(59).i32(7).raw(PairRow().chopped(3)).u8(3).raw(QByteArray("\0AB", 3)),
         {"7 210107 " + PairText(QString::fromUtf16(u"甲"), "A")}},
        {"round", TBytes().u8(60).i32(7).u8(3), {"7 210009 3"}},
        {"match entry",
         Entry(61),
         {QString::fromUtf16(u"220004 7`2`5`120`3600`0`9999`10`1`春季赛`2023-03-15 12:00:00`")}},
        {"a raw line", TBytes().u8(62).b16("any line"), {"any line"}},
        {"code 220005", TBytes().u8(63).i32(7), {"220005 7"}},
        {"code 220006", TBytes().u8(64).i32(7).u8(1).i32(1234), {"220006 7 1 1234"}},
        {"code 220007", TBytes().u8(65).i32(7).u8(0).i32(-1), {"220007 7 0 -1"}},
        {"code 220008", TBytes().u8(66).i32(42), {"220008 42"}},
        {"changed match entry",
         Entry(67, 45000.0),
         {QString::fromUtf16(u"220009 7`2`5`120`3600`0`9999`10`1`春季赛`2023-03-15 00:00:00`")}},
        {"code 220015", TBytes().u8(68).i32(7), {"220015 7"}},
        {"results",
         PlainList(69, HistoryRow()),
         {"7 220010 --start--", "7 220010 " + QString::fromUtf8(HistoryText), "7 220010 --stop--"}},
        {"code 220011", TBytes().u8(70).i32(7), {"7 220011"}},
        {"code 220012", TBytes().u8(71).i32(7), {"7 220012"}},
        {"a time",
         TBytes().u8(72).i32(7).u8(2).raw(Days(45000.5)),
         {"220013 7 2 2023-03-15 12:00:00"}},
        {"games done and allowed", TBytes().u8(73).i32(7).i16(3).i16(5), {"7 220014 3 5"}},
        {"code 220016", TBytes().u8(74).i32(7), {"7 220016"}},
        {"code 220017", TBytes().u8(75).i32(7).i32(11).i32(12), {"7 220017 11 12"}},
        {"points", TBytes().u8(76).i32(7).i32(30).i32(100), {"7 220018 30 100"}},
        // Frames that give nothing.
        {"opcode 0", TBytes{0, 1, 2}, {}},
        {"opcode 2", TBytes{2, 1, 2}, {}},
        {"opcode 41", TBytes{41, 1, 2}, {}},
        {"opcode 49", TBytes{49, 1, 2}, {}},
        {"opcode 77", TBytes().u8(77).i32(7), {}},
        {"opcode 255", TBytes{255}, {}},
        {"empty frame", QByteArray(), {}},
        {"a negative text count", TBytes().u8(9).i32(7).i16(-4).raw("abcd"), {}},
        {"a negative count of addresses", TBytes().u8(1).i16(-1), {}},
        {"a negative wide count", TBytes().u8(13).i32(7).i16(-2), {}},
        {"a text longer than the frame", TBytes().u8(62).i16(5).raw("abc"), {}},
        {"a frame cut inside the move",
         TBytes().u8(31).i32(7).i16(12).i16(600).i16(590).u8(3).raw("QD"),
         {}},
        {"a frame cut inside the match id", TBytes().u8(47).i16(7), {}},
        {"a population cut short", TBytes().u8(3).u8(3).i16(5).i16(7), {}},
        {"values cut inside the last", TBytes().u8(56).i32(7).i32(3).i16(1), {}},
        {"a date that is not a number",
         TBytes().u8(72).i32(7).u8(2).raw(Days(std::numeric_limits<double>::quiet_NaN())),
         {}},
        {"a date beyond the year 9999", Entry(61, 3e6), {}},
        {"a date before the year 1", TBytes().u8(72).i32(7).u8(2).raw(Days(-700000)), {}},
        {"an entry cut inside its date", Entry(61).chopped(1), {}},
    };
    for (const TOpcodeCase& c : cases) {
        // A new decoder for each case, so no list gathered in one can reach the next.
        TDecoded d;
        EXPECT_EQ(d.decode(c.frame), c.lines) << c.name;
    }
}

// The parts of a list for match 7, Count parts cut from the data, numbered from 1.
QList<QByteArray> ListParts(int Opcode, const QByteArray& Data, int Count)
{
    QList<QByteArray> parts;
    // Rounded up so that Count slices hold all the data: 10 bytes in 3 parts give 4, 4 and 2. The
    // opcode is repeated in each part, but the flag and the match id are in Data and so travel
    // once.
    const qsizetype step = (Data.size() + Count - 1) / Count;
    for (int i = 0; i < Count; ++i)
        parts.append(TBytes().u8(Opcode).i16(i + 1).i16(Count).raw(Data.mid(i * step, step)));
    return parts;
}

TEST(MatchPacketDecoder, AListComesOnlyWithItsLastPartCompressedOrPlain)
{
    const QByteArray rows =
        TBytes().i32(7).raw(UserRecord(1, "a") + UserRecord(2, "bb") + UserRecord(3, "ccc"));
    const QStringList expected = {"7 210003 --start--", "7 210003 " + UserRecordText(1, "a"),
                                  "7 210003 " + UserRecordText(2, "bb"),
                                  "7 210003 " + UserRecordText(3, "ccc"), "7 210003 --stop--"};
    for (const bool compressed : {false, true}) {
        // The flag byte stays outside the compressed stream, since it must be read before
        // inflating.
        const QByteArray data = compressed ? char(1) + Deflated(rows) : QByteArray(1, '\0') + rows;
        TDecoded d;
        const QList<QByteArray> parts = ListParts(4, data, 3);
        EXPECT_TRUE(d.decode(parts[0]).isEmpty());
        // Two of the three parts already hold a whole row of the plain list, yet nothing may come
        // before the last.
        EXPECT_TRUE(d.decode(parts[1]).isEmpty());
        EXPECT_EQ(d.decode(parts[2]), expected) << (compressed ? "compressed" : "plain");
    }
}

TEST(MatchPacketDecoder, AFirstPartDiscardsTheUnfinishedList)
{
    TDecoded d;
    // An unfinished plain list for match 8. Were its bytes kept, the next list would be read with
    // the old zero flag and the old match id.
    const QByteArray old = QByteArray(1, '\0') + TBytes().i32(8).raw(PairRow() + PairRow());
    const QList<QByteArray> parts = ListParts(57, old, 3);
    d.decode(parts[0]);
    d.decode(parts[1]);
    const QStringList expected = {
        "9 220010 --start--", "9 220010 " + QString::fromUtf8(HistoryText), "9 220010 --stop--"};
    const QByteArray fresh = char(1) + Deflated(TBytes().i32(9).raw(HistoryRow()));
    const QList<QByteArray> next = ListParts(69, fresh, 2);
    EXPECT_TRUE(d.decode(next[0]).isEmpty());
    EXPECT_EQ(d.decode(next[1]), expected);
    // A part numbered 0 starts a list as well.
    EXPECT_EQ(d.decode(TBytes().u8(69).i16(0).i16(0).raw(fresh)), expected);
}

TEST(MatchPacketDecoder, ARowCutShortPassesTheRowsBeforeItAndNoStopLine)
{
    TDecoded d;
    // Nine bytes of the second game are too few for a row. The missing stop line is how a receiver
    // can tell that the list broke off.
    const QByteArray rows = GameRecord(1, 10, 20) + GameRecord(2, 30, 40).left(9);
    EXPECT_EQ(d.decode(PlainList(5, rows)),
              (QStringList{"7 210004 --start--", "7 210004 " + GameRecordText(1, 10, 20)}));
    // A list too short for its match id passes nothing; so does a part without its flag.
    EXPECT_TRUE(d.decode(TBytes().u8(5).i16(1).i16(1).u8(0).i16(7)).isEmpty());
    EXPECT_TRUE(d.decode(TBytes().u8(5).i16(1).i16(1)).isEmpty());
    EXPECT_TRUE(d.decode(TBytes().u8(5).i16(1)).isEmpty());
}

TEST(MatchPacketDecoder, AListThatDoesNotInflatePassesNothingAndTheNextOneReads)
{
    TDecoded d;
    // The match id and one row are compressed together, so a good list gives three lines: start,
    // row and stop.
    const QByteArray packed = Deflated(TBytes().i32(7).raw(UserRecord(1, "a")));
    EXPECT_TRUE(d.decode(TBytes().u8(4).i16(1).i16(1).u8(1).raw(packed.left(6))).isEmpty());
    EXPECT_TRUE(d.decode(TBytes().u8(4).i16(1).i16(1).u8(1).raw("not zlib")).isEmpty());
    // The same decoder reads a good list next, which shows that the two failures left nothing
    // behind.
    EXPECT_EQ(d.decode(TBytes().u8(4).i16(1).i16(1).u8(1).raw(packed)).size(), 3);
}

TEST(MatchPacketDecoder, EachSlotGathersInItsOwnBuffer)
{
    TDecoded first, second;
    const QList<QByteArray> a =
        ListParts(5, QByteArray(1, '\0') + TBytes().i32(1).raw(GameRecord(1, 2, 3)), 2);
    const QList<QByteArray> b =
        ListParts(5, QByteArray(1, '\0') + TBytes().i32(2).raw(GameRecord(4, 5, 6)), 2);
    // Both lists are open at once. With a shared buffer, the second decoder's first part would
    // discard the first one's, and the ends would meet the wrong beginnings.
    first.decode(a[0]);
    second.decode(b[0]);
    // Index 1 is the row after the start line. value() gives an empty string when there are fewer
    // lines, so a failure shows as a mismatch and not as a crash.
    EXPECT_EQ(first.decode(a[1]).value(1), "1 210004 " + GameRecordText(1, 2, 3));
    EXPECT_EQ(second.decode(b[1]).value(1), "2 210004 " + GameRecordText(4, 5, 6));
}

TEST(MatchPacketDecoder, TheFrameIsReadFromItsStartAndAHandlerMayChangeTheLine)
{
    TMatchPacketDecoder decoder;
    QStringList lines;
    decoder.OnLine = [&](QString& Line) {
        lines.append(Line);
        // The line is passed by reference and may be overwritten; the copy collected above keeps
        // its text.
        Line = "changed";
    };
    TMemoryStream frame(TBytes().u8(56).i32(7).i32(1).i32(2));
    // The stream now stands at its end, so a decoder that read from the current position would
    // find nothing.
    frame.Seek(0, TSeekOrigin::soEnd);
    decoder.DecodeMatchPacket(frame);
    EXPECT_EQ(lines, QStringList{"7 510007 1`2`"});
    // Without a handler nothing happens.
    decoder.OnLine = nullptr;
    // This passes by returning: there is nothing to compare, and calling an empty handler would
    // fail the test.
    decoder.DecodeMatchPacket(PlainList(4, UserRecord(1, "a")));
}

} // namespace
