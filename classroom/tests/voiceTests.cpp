// The teacher's voice: the four packet forms, the WAV header pieces, the format frame, the
// latency limit and the class clock, on a test player whose position the test sets.
#include <gtest/gtest.h>

#include "classVoiceUtil.h"

using namespace class_test;

namespace {

// The code byte 17 is followed by bits, rate and channels in that order, four bytes each.
QByteArray formatBody(uint32_t Bits, uint32_t Rate, uint32_t Channels)
{
    return QByteArray(1, char(17)) + U32(Bits) + U32(Rate) + U32(Channels);
}

// First shifts the byte pattern, so packets of equal size can still be told apart in the player or
// in the recording.
QByteArray pcmBody(int Count, int First = 0)
{
    return DataBody(43, Zlib(Bytes(Count, First)));
}

// A WAV header of the given format, as the first bytes of a file.
QByteArray wavHeader(uint16_t Channels, uint32_t Rate, uint16_t Bits)
{
    // WAV numbers are little-endian, unlike the class's own frames, so the low byte goes first: 36
    // in four bytes is 24 00 00 00 in hex.
    auto le = [](uint32_t v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += char(v >> (8 * i));
        return b;
    };
    // The header is 44 bytes long with an empty data chunk, hence the size field of 36. The byte
    // rate and block size are derived from the format: two channels of 8 bits at 11025 give 22050
    // bytes a second and 2 bytes a block.
    return "RIFF" + le(36, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(Channels, 2) +
           le(Rate, 4) + le(Rate * Channels * Bits / 8, 4) + le(Channels * Bits / 8, 2) +
           le(Bits, 2) + "data" + le(0, 4);
}

TEST(ClassVoice, FromTheTenthPacketOnTheLeadDecidesADrop)
{
    // Nothing played yet at 16,000 bytes a second: the written time is the lead.
    const struct {
        const char* Why;
        int Before;         // bytes appended by the nine packets before
        QByteArray Tenth;   // the tenth packet
        // One codec frame decodes to 320 bytes, so a packet that claims five frames but holds
        // three counts as 960.
        int64_t TenthBytes; // the PCM it plays or drops
        bool Dropped;
    } cases[] = {
        {"pcm: 2000.5 ms rounds to 2000", 32008, pcmBody(1600), 1600, false},
        {"pcm: past 2000 ms", 32009, pcmBody(1600), 1600, true},
        {"codec: 1000.5 ms rounds to 1000", 16008, DataBody(44, SpeexPayload(1, {"ab"})), 320,
         false},
        {"codec: past 1000 ms", 16009, DataBody(44, SpeexPayload(1, {"ab"})), 320, true},
        {"codec: k beyond the frames present counts the frames present", 16009,
         DataBody(44, SpeexPayload(5, {"ab", "cd", "ef"})), 960, true},
    };
    // The format gives 16 bytes per millisecond, and halves round to the even number. 32008 bytes
    // are 2000.5 ms, rounded to 2000, which is not past the limit; 32009 are rounded to 2001,
    // which is. For codec packets the limit is 1000 ms: 16008 bytes pass and 16009 do not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TRoom room;
        room.Send(formatBody(16, 8000, 1));
        for (int i = 0; i < 9; ++i) {
            // The ninth packet takes the remainder so that the sum is exact: 32009 is eight
            // packets of 3556 bytes and one of 3561.
            const int share = c.Before / 9 + (i == 8 ? c.Before % 9 : 0);
            room.Send(pcmBody(share, i));
        }
        ASSERT_EQ(room.Player()->Appended, c.Before);
        room.Send(c.Tenth);
        // The count starts at 1, so ten packets make 11. A dropped packet is counted like a played
        // one.
        EXPECT_EQ(room.Form->SoundCount, 11);
        EXPECT_EQ(room.Player()->Appended, c.Before + (c.Dropped ? 0 : c.TenthBytes));
        EXPECT_EQ(room.Form->LocalDropLength, c.Dropped ? c.TenthBytes : 0);
    }
}

TEST(ClassVoice, FirstNinePacketsAreKeptAndADropMovesTheClockByItsPlayTime)
{
    TRoom room;
    room.Form->TimeDely = 60000;
    room.Send(formatBody(16, 8000, 1));
    // Each packet is 5705 ms long, so the lead is far past the limit from the second one on; they
    // are kept only because they are among the first nine. The size is also the most one append
    // takes, so none is cut.
    for (int i = 0; i < 9; ++i)
        room.Send(pcmBody(91280, i));
    EXPECT_EQ(room.Player()->Appended, 9 * 91280);
    room.Player()->SetPositionMs(250);
    EXPECT_EQ(room.Form->VoiceClock(), 60250);

    room.Send(pcmBody(1600)); // 100 ms
    room.Send(pcmBody(2408)); // 150.5 ms: 250.5 in all, rounded to 250
    EXPECT_EQ(room.Player()->Appended, 9 * 91280);
    // The dropped bytes are summed and the play time is worked out from the sum. Rounding each
    // packet by itself could let the clock drift from what was really dropped.
    EXPECT_EQ(room.Form->LocalDropLength, 4008);
    EXPECT_EQ(room.Form->LocalDropDur, 250);
    // The clock is position 250, join time 60000 and dropped time 250. RecordClock leaves the join
    // time out, which gives 500.
    EXPECT_EQ(room.Form->VoiceClock(), 60500);
    EXPECT_EQ(room.Form->RecordClock(), 500);
    // Dropped packets are recorded all the same.
    QByteArray expected;
    for (int i = 0; i < 9; ++i)
        expected += Record(pcmBody(91280, i));
    expected += Record(pcmBody(1600)) + Record(pcmBody(2408));
    EXPECT_EQ(room.Recorded(), expected);
}

TEST(ClassVoice, PlanesPlayTheirBytesInTurnFirstPlaneFirst)
{
    const struct {
        const char* Why;
        // Bytes are taken in pairs, so the shorter plane decides: sizes 160 and 100 give 100
        // pairs, or 200 bytes, and the rest of the longer plane is not played.
        int First, Second; // plane sizes
        int Played;
    } cases[] = {
        {"equal planes", 160, 160, 320},
        {"the pairs stop at the end of the shorter second plane", 160, 100, 200},
        {"and of a shorter first plane", 90, 160, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TRoom room;
        // The first plane counts up from 0 and the second from 100, so swapped or shifted planes
        // would show. In a little-endian sample the first plane supplies the low byte.
        room.Send(DataBody(41, PlanesPayload(Bytes(c.First, 0), Bytes(c.Second, 100))));
        media::TTestVoicePlayer* p = room.Player();
        ASSERT_TRUE(p && p->IsOpen());
        EXPECT_EQ(p->Format, media::TPcmFormat::S16LE);
        EXPECT_EQ(p->Rate, 8000);
        EXPECT_EQ(p->Channels, 1);
        ASSERT_EQ(p->Bytes.size(), c.Played);
        for (int i = 0; i < c.Played / 2; ++i) {
            // From i = 156 on, 100 + i no longer fits a byte and wraps, so 259 becomes 3.
            EXPECT_EQ(p->Bytes[2 * i], char(i));
            EXPECT_EQ(p->Bytes[2 * i + 1], char(100 + i));
        }
        EXPECT_EQ(*room.Calls, QStringList{"StartToCount"});
    }
}

TEST(ClassVoice, FormatFrameConfiguresOnlyTheFirstPlayer)
{
    {
        TRoom room;
        // The voice packet comes before any format frame and opens the player as 16-bit mono at
        // 8000. The later format frame then changes neither the player nor the form's own values.
        room.Send(DataBody(41, PlanesPayload(Bytes(10), Bytes(10))));
        room.Send(formatBody(8, 22050, 2));
        EXPECT_EQ(room.Players.size(), 1u);
        EXPECT_EQ(room.Player()->Opens, 1);
        EXPECT_EQ(room.Player()->Rate, 8000);
        EXPECT_EQ(room.Form->BitsInFrame, 16);
        EXPECT_EQ(room.Form->SampleRate, 8000);
    }
    {
        // The first format frame opens it in its format, silent while the class is paused.
        TRoom room;
        // The pause is set before the format frame because the player is created, and its volume
        // chosen, when that frame arrives.
        room.Form->Frame()->ClassPause = true;
        room.Send(formatBody(8, 11025, 2));
        // A second format frame is ignored too: the player is opened once and stays at 11025.
        room.Send(formatBody(16, 8000, 1));
        media::TTestVoicePlayer* p = room.Player();
        EXPECT_EQ(p->Opens, 1);
        EXPECT_EQ(p->Format, media::TPcmFormat::U8);
        EXPECT_EQ(p->Rate, 11025);
        EXPECT_EQ(p->Channels, 2);
        EXPECT_EQ(p->Volume(), 0);
        EXPECT_EQ(room.Form->BitsInFrame, 8);
        // The format frame is not part of the recording.
        EXPECT_TRUE(room.Recorded().isEmpty());
    }
}

TEST(ClassVoice, PacketWithoutAFormatPlaysAsNarrowbandAndNeverDividesByZero)
{
    // All three packets come to 320 PCM bytes: raw, as one codec frame, and as two planes of 160.
    for (const QByteArray& first : {pcmBody(320), DataBody(44, SpeexPayload(1, {"ab"})),
                                    DataBody(41, PlanesPayload(Bytes(160), Bytes(160)))}) {
        TRoom room;
        room.Send(first);
        media::TTestVoicePlayer* p = room.Player();
        ASSERT_TRUE(p && p->IsOpen());
        EXPECT_EQ(p->Rate, 8000);
        EXPECT_EQ(p->Appended, 320);
        EXPECT_EQ(room.Form->BitsInFrame, 16);
        // The limit works in that format: 20,000 bytes are 1250 ms.
        for (int i = 0; i < 9; ++i)
            room.Send(pcmBody(20000));
        // With the 320-byte packet in front, the first eight of these are still among the nine
        // that are kept. The last one is the tenth packet and meets a lead of about ten seconds,
        // so it alone is dropped.
        EXPECT_EQ(room.Form->LocalDropLength, 20000);
        EXPECT_EQ(room.Form->LocalDropDur, 1250);
    }
    // A format the player cannot play leaves it closed and nothing is ever dropped for it.
    TRoom room;
    // Zero bits, rate and channels mean zero bytes per second, so no lead can be worked out.
    // Thirty packets go by without a drop and the clock stays at 0.
    room.Send(formatBody(0, 0, 0));
    for (int i = 0; i < 30; ++i)
        room.Send(pcmBody(50000));
    EXPECT_FALSE(room.Player()->IsOpen());
    EXPECT_EQ(room.Form->LocalDropLength, 0);
    EXPECT_EQ(room.Form->VoiceClock(), 0);
}

TEST(ClassVoice, CodecPacketAppendsOneDecodedFrameForEachFramePresent)
{
    const struct {
        const char* Why;
        QByteArray Payload;
        int64_t Played;
    } cases[] = {
        {"k = 3", SpeexPayload(3, {"ab", "cd", "ef"}), 960},
        {"k beyond the frames present", SpeexPayload(9, {"ab", "cd", "ef"}), 960},
        {"up to three bytes after the last frame are left", SpeexPayload(2, {"ab", "cd"}) + "xyz",
         640},
        {"k alone", SpeexPayload(0, {}), 0},
    };
    // At 320 bytes a frame, three frames give 960 whether k says 3 or 9. The trailing "xyz" is too
    // short for another frame and is not decoded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TRoom room;
        room.Send(DataBody(44, c.Payload));
        EXPECT_EQ(room.Player()->Appended, c.Played);
        EXPECT_EQ(room.Form->thePlayerThread->WriteCount, c.Played);
        // A packet that holds only k plays nothing but still counts as a voice packet.
        EXPECT_EQ(room.Form->SoundCount, 2);
    }
}

TEST(ClassVoice, LongPacketIsCutAtTheAppendLimit)
{
    TRoom room;
    room.Send(pcmBody(100000));
    // The last 8720 bytes are lost, not carried over to a later append, and WriteCount counts only
    // what was appended.
    EXPECT_EQ(room.Player()->Appended, 91280);
    EXPECT_EQ(room.Form->thePlayerThread->WriteCount, 91280);
    EXPECT_EQ(room.Player()->Bytes, Bytes(91280));
}

TEST(ClassVoice, WavHeaderDecidesTheFormatOrCostsTheFirstPacket)
{
    // This format differs from the 16-bit mono 8000 fallback in every field, so a header that was
    // ignored cannot pass unnoticed.
    const QByteArray header = wavHeader(2, 11025, 8);
    const struct {
        const char* Why;
        QList<QByteArray> Pieces;
        media::TPcmFormat Format;
        int32_t Rate, Channels;
        bool FirstPlayed;
    } cases[] = {
        {"a header in two pieces",
         {header.left(20), header.mid(20)},
         media::TPcmFormat::U8,
         11025,
         2,
         true},
        {"no header", {}, media::TPcmFormat::S16LE, 8000, 1, true},
        {"a header nobody can read",
         {"not a wav header"},
         media::TPcmFormat::S16LE,
         8000,
         1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TRoom room;
        for (const QByteArray& piece : c.Pieces)
            room.Send(DataBody(50, Zlib(piece)));
        // The gathered header is judged when the first of these packets arrives. If it cannot be
        // read, that packet is lost and the fallback format is used from the second one on.
        room.Send(DataBody(42, Zlib(Bytes(100, 1))));
        room.Send(DataBody(42, Zlib(Bytes(100, 2))));
        media::TTestVoicePlayer* p = room.Player();
        ASSERT_TRUE(p && p->IsOpen());
        EXPECT_EQ(p->Format, c.Format);
        EXPECT_EQ(p->Rate, c.Rate);
        EXPECT_EQ(p->Channels, c.Channels);
        EXPECT_EQ(p->Bytes, (c.FirstPlayed ? Bytes(100, 1) : QByteArray()) + Bytes(100, 2));
        // The lost packet is counted all the same, so two packets make 3 in every case.
        EXPECT_EQ(room.Form->SoundCount, 3);
        EXPECT_EQ(*room.Calls, QStringList{"StartToCount"});
    }
}

TEST(ClassVoice, WavHeaderPiecesAreGatheredOnceEach)
{
    TRoom room;
    QByteArray all;
    for (int i = 0; i < 7; ++i) {
        // Each piece has its own length and starting value, so one that was doubled, left out or
        // out of order would change the result.
        const QByteArray piece = Bytes(30 + i, 10 * i);
        room.Send(DataBody(50, Zlib(piece)));
        all += piece;
    }
    ASSERT_TRUE(room.Form->HeadStream);
    EXPECT_EQ(room.Form->HeadStream->Bytes(), all);
    // Seven pieces bring the counter to 8, one step for each.
    EXPECT_EQ(room.Form->theStartCount, 8);
    // The pieces make a player that is not configured yet, and count as no voice.
    EXPECT_TRUE(room.Form->AssignedSource());
    EXPECT_FALSE(room.Player()->IsOpen());
    EXPECT_EQ(room.Form->SoundCount, 1);
}

TEST(ClassVoice, SoundCountStartsAgainAtEachEntryAndAtLeaving)
{
    TRoom room;
    for (int i = 0; i < 3; ++i)
        room.Send(pcmBody(100));
    EXPECT_EQ(room.Form->SoundCount, 4);
    // Entering again without leaving first must also reset the count, or the next packet would not
    // be taken as the first of the new stay.
    room.EnterRoom();
    EXPECT_EQ(room.Form->SoundCount, 1);
    // A new stay starts the class clock again with its first packet.
    room.Calls->clear();
    room.Send(pcmBody(100));
    EXPECT_EQ(room.Calls->count("StartToCount"), 1);
    EXPECT_EQ(room.Form->SoundCount, 2);

    // The form lets go of its player on leaving; this reference keeps the player alive so that
    // Closed can still be read.
    const std::shared_ptr<media::TTestVoicePlayer> player = room.Players.back();
    room.Hear(Frame(6, U32(0) + U32(1)));
    EXPECT_EQ(room.Form->SoundCount, 1);
    EXPECT_TRUE(player->Closed);
    EXPECT_FALSE(room.Form->AssignedSource());
    // Without a player the position reads as 0, so the clock can be asked for at any time.
    EXPECT_EQ(room.Form->VoicePosition(), 0);
}

TEST(ClassVoice, VolumeFollowsTheCallsOnceAPlayerExists)
{
    TRoom room;
    room.Form->SetVoiceVolume(0); // no player: nothing to do
    room.Send(pcmBody(100));
    // The earlier call found no player to act on, so the volume is set again now that the packet
    // has created one.
    room.Form->SetVoiceVolume(0);
    EXPECT_EQ(room.Player()->Volume(), 0);
    room.Form->SetVoiceVolume(1);
    EXPECT_EQ(room.Player()->Volume(), 1);
}

} // namespace
