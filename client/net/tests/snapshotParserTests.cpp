/*
 * Checks the snapshot parser by feeding it wire bytes directly, with no socket or thread. TFetch
 * holds a parser together with the messages, the reply and the inflated stream it gives back.
 * Session and the frame helpers build what a server would send, and the tests compare the results
 * after whole, split and faulty input. The last test takes the inflated side alone: it reads
 * records out of a plain stream and compares them as text lines.
 */
#include <gtest/gtest.h>

#include "client/net/snapshotParser.h"
#include "netTestUtils.h"

namespace {

// A parser whose output is kept.
struct TFetch {
    TMemoryStream kept;
    bool takes = true;
    // The lambda captures this, so a TFetch must stay where it was made: a copy's parser would
    // still write into the first one's stream.
    TSnapshotParser parser{[this](TMemoryStream& Inflated) {
        kept.Clear();
        kept.WriteBuffer(Inflated.Bytes());
        return takes;
    }};
    QStringList messages;
    QByteArray reply;
    // Set before anything is fed, since the reply to the accept frame carries this name.
    TFetch() { parser.UserName = "ab"; }
    void feed(const QByteArray& Bytes) { parser.Feed(Bytes, messages, reply); }
};

// A snapshot of two users and a game, as records.
QByteArray SnapshotRecords()
{
    // Each record is a zero 16-bit field, a type byte and a body; type 4 goes with a user, 5 with
    // a game.
    return TBytes()
        .i16(0)
        .u8(4)
        .raw(UserRecord(1, "a"))
        .i16(0)
        .u8(4)
        .raw(UserRecord(2, "b"))
        .i16(0)
        .u8(5)
        .raw(GameRecord(9, 1, 2));
}

// A whole exchange from the server: accept, count, total, the snapshot in two pieces, the end.
QByteArray Session(int EndType, const QByteArray& Packed)
{
    // An odd size puts the larger piece last: 101 bytes go as 50 and 51. The pieces travel under
    // types 3 and 6, and both must add to the same snapshot.
    const qsizetype half = Packed.size() / 2;
    return SnapshotFrame(1, TBytes{1}) + SnapshotFrame(2, TBytes().i32(3)) +
           SnapshotFrame(4, TBytes().i32(Packed.size())) + SnapshotFrame(3, Packed.left(half)) +
           SnapshotFrame(6, Packed.mid(half)) + SnapshotFrame(EndType) +
           SnapshotFrame(2, TBytes().i32(99)); // after the end: ignored
}

TEST(SnapshotParser, RequestCarriesTheUserName)
{
    // The length 8 counts what follows it: the type, one more byte, the 32-bit name length and the
    // two letters, 1 + 1 + 4 + 2.
    EXPECT_EQ(TSnapshotParser::Request("ab"),
              QByteArray(TBytes{0x08, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0x61, 0x62}));
}

TEST(SnapshotParser, MessagesComeInOrderWhetherFramesAreSplitOrCoalesced)
{
    const QByteArray packed = Deflated(SnapshotRecords());
    const qsizetype half = packed.size() / 2;
    // The figures after "5" are running totals, so the second is the whole packed size, not that
    // of the second piece.
    const QStringList expected = {"1 OK",
                                  "2 3",
                                  "3 " + QString::number(packed.size()),
                                  "5 " + QString::number(half),
                                  "5 " + QString::number(packed.size()),
                                  "6 Finish"};
    const QByteArray wire = Session(5, packed);
    // The first step feeds the whole exchange in one call; the small ones also cut inside the
    // lengths.
    for (const qsizetype step : {wire.size(), qsizetype(1), qsizetype(3), qsizetype(7)}) {
        TFetch f;
        for (qsizetype i = 0; i < wire.size(); i += step)
            f.feed(wire.mid(i, step));
        EXPECT_EQ(f.messages, expected) << "pieces of " << step;
        EXPECT_EQ(f.reply, TSnapshotParser::Request("ab"));
        EXPECT_TRUE(f.parser.Finished());
        EXPECT_EQ(f.kept.Bytes(), SnapshotRecords());
    }
    TFetch lower;
    lower.feed(Session(7, packed));
    EXPECT_EQ(lower.messages.last(), "6 finish");
}

TEST(SnapshotParser, FailuresEndTheFetchWithFaild)
{
    const QByteArray accept = SnapshotFrame(1, TBytes{1});
    // The messages before a failure stay in the list: "not zlib at all" is first counted as 15
    // bytes.
    const struct {
        const char* name;
        QByteArray wire;
        QStringList messages;
    } cases[] = {
        {"refused", SnapshotFrame(1, TBytes{0}) + SnapshotFrame(2, TBytes().i32(3)), {"4 Faild"}},
        {"a refusal without its result", SnapshotFrame(1), {"4 Faild"}},
        {"a frame with N = 0", accept + TBytes().i32(0).u8(2), {"1 OK", "4 Faild"}},
        {"a frame beyond the buffer", accept + TBytes().i32(153597).u8(3), {"1 OK", "4 Faild"}},
        {"a count cut short", accept + SnapshotFrame(2, TBytes().i16(3)), {"1 OK", "4 Faild"}},
        {"a snapshot that does not inflate",
         accept + SnapshotFrame(3, "not zlib at all") + SnapshotFrame(5),
         {"1 OK", "5 15", "4 Faild"}},
        {"nothing to inflate", accept + SnapshotFrame(7), {"1 OK", "4 Faild"}},
    };
    for (const auto& c : cases) {
        TFetch f;
        f.feed(c.wire);
        EXPECT_EQ(f.messages, c.messages) << c.name;
        // Done says the fetch is over, Finished that the snapshot came whole, so a failure sets
        // only the first.
        EXPECT_TRUE(f.parser.Done()) << c.name;
        EXPECT_FALSE(f.parser.Finished()) << c.name;
        f.feed(SnapshotFrame(2, TBytes().i32(1)));
        EXPECT_EQ(f.messages, c.messages) << c.name << ": nothing is read after the end";
    }
    TFetch refused;
    // A result of 2 draws no request either, so 0 is not the only refusal.
    refused.feed(SnapshotFrame(1, TBytes{2}));
    EXPECT_TRUE(refused.reply.isEmpty());
}

TEST(SnapshotParser, CountOfZeroEndsTheFetchAndOtherTypesAreSkipped)
{
    TFetch f;
    f.feed(SnapshotFrame(1, TBytes{1}) + SnapshotFrame(9, "xyz") +
           SnapshotFrame(2, TBytes().i32(0)));
    EXPECT_EQ(f.messages, (QStringList{"1 OK", "2 0"}));
    EXPECT_TRUE(f.parser.Done());
    EXPECT_FALSE(f.parser.Finished());

    // The largest frame the buffer holds is taken.
    TFetch big;
    // 153595 data bytes, the type and the 4 length bytes make 153600. N is 153596 here, one below
    // the N that fails in the test above.
    big.feed(SnapshotFrame(3, QByteArray(153600 - 5, 'z')));
    EXPECT_EQ(big.messages, QStringList{"5 153595"});
}

TEST(SnapshotRecords, UsersAndGamesInOrderUntilARecordIsCut)
{
    // The type 8 record must be stepped over for user 3 to be found. Losing 2 bytes leaves the
    // last game's Komi as "6" behind a length of 3, so that game is not reported.
    const QByteArray records = SnapshotRecords() + TBytes().i16(0).u8(8) // no body
                               + TBytes().i16(0).u8(4).raw(UserRecord(3, "c")) +
                               TBytes().i16(0).u8(5).raw(GameRecord(10, 1, 3).chopped(2));
    QStringList seen;
    ReadSnapshotRecords(
        TMemoryStream(records),
        [&](const THallUserRecord& u) { seen.append("user " + UserRecordLine(u)); },
        [&](const THallGameRecord& g) { seen.append("game " + GameRecordLine(g)); });
    EXPECT_EQ(seen,
              (QStringList{"user " + UserRecordText(1, "a"), "user " + UserRecordText(2, "b"),
                           "game " + GameRecordText(9, 1, 2), "user " + UserRecordText(3, "c")}));
}

} // namespace
