// The recorded class replay: the file loaders over small generated files, the split of Speex
// chunks over the decoders, and the frame on a test media player whose clock the test moves,
// with hand-driven timers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QtEndian>
#include <cmath>
#include <speex/speex.h>
#include <zlib.h>

#include "classroom/vg_boards_yy.h"
#include "client/learn/ClassDataReplay.h"
#include "common/myUtils.h"
#include "platform/media/speexDecoder.h"
#include "platform/ui/testmain/windowCheck.h"

namespace classReplayTests {

using learn::LoadClassReplay;
using learn::TReplayFrame;

// Four bytes, low byte first, whatever the host's byte order: 1000 gives E8 03 00 00.
QByteArray u32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray deflated(const QByteArray& Data)
{
    // n goes in as the room available, the worst case for this input, and comes back as the bytes
    // written, so the buffer is cut to it afterwards.
    uLongf n = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(n), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n,
              reinterpret_cast<const Bytef*>(Data.constData()), uLong(Data.size()), 6);
    out.resize(qsizetype(n));
    return out;
}

// A class file as the classroom writes it.
struct TFile {
    QByteArray Bytes;
    // Records begin at byte 4, or at byte 16 for the Speex version, which has three more words
    // after the version number.
    explicit TFile(uint32_t Version) : Bytes(u32(Version))
    {
        if (Version == learn::ReplaySpeexVersion)
            Bytes += u32(16) + u32(8000) + u32(1);
    }
    TFile& record(uint8_t Type, const QByteArray& Body)
    {
        // The length counts the type byte and the body but not itself: an event with its four byte
        // time is stored with length 5.
        Bytes += u32(uint32_t(Body.size() + 1)) + char(Type) + Body;
        return *this;
    }
    TFile& data(uint8_t Sub, const QByteArray& Payload) { return record(99, char(Sub) + Payload); }
    // The own stamp is compressed together with the image, while the trailer follows the record
    // and is not in its length. A reader that goes by the length alone would take the trailer for
    // the next record's length.
    TFile& frame(uint32_t OwnStamp, uint32_t Trailer, const QByteArray& Image = "image")
    {
        data(101, deflated(u32(OwnStamp) + Image));
        Bytes += u32(Trailer);
        return *this;
    }
    // Laid out like a frame with its trailer outside the record, but the compressed part is the
    // board alone, so the trailer is the one time it has.
    TFile& homework(uint32_t Trailer, const QByteArray& Board)
    {
        data(46, deflated(Board));
        Bytes += u32(Trailer);
        return *this;
    }
    TFile& event(uint8_t Type, uint32_t T) { return record(Type, u32(T)); }
    // The body is the switch byte and then the time; the loader turns switch 1 into event type 7
    // and switch 0 into type 8.
    TFile& rest(uint8_t k, uint32_t T) { return record(12, char(k) + u32(T)); }
    TFile& caption(uint32_t T, const QString& Text)
    {
        // The length written below is that of the Base64 bytes, not of the characters in Text.
        const QByteArray b64 = Base64EncodeText(Text).toLatin1();
        return record(15, u32(T) + u32(uint32_t(b64.size())) + b64);
    }
    TFile& speex(const QByteArray& Packets) { return data(44, u32(0) + u32(0) + Packets); }
};

// Packets of a tone whose pitch changes with each packet, so that every run decodes to its
// own sound.
QByteArray speexPackets(int Count, int First)
{
    void* enc = speex_encoder_init(&speex_nb_mode);
    SpeexBits bits;
    speex_bits_init(&bits);
    QByteArray out;
    for (int f = 0; f < Count; ++f) {
        // One narrowband Speex frame is 160 samples, 20 ms at 8000 Hz, and decodes to 320 bytes.
        // The sizes expected in the tests rest on this.
        spx_int16_t pcm[160];
        for (int i = 0; i < 160; ++i)
            pcm[i] = spx_int16_t(6000 * std::sin(2 * M_PI * (200 + 37 * (First + f)) * i / 8000.0));
        // Emptied for each frame, so that a packet holds one frame and not those before it as
        // well.
        speex_bits_reset(&bits);
        speex_encode_int(enc, pcm, &bits);
        // 200 bytes is just the room offered; speex_bits_write returns what it used, and the
        // packet is cut to that before its length is put in front.
        QByteArray p(200, '\0');
        p.resize(speex_bits_write(&bits, p.data(), int(p.size())));
        out += u32(uint32_t(p.size())) + p;
    }
    speex_bits_destroy(&bits);
    speex_encoder_destroy(enc);
    return out;
}

// A 10004 file of Chunks chunks of two packets each.
QByteArray speexFile(int Chunks, std::vector<QByteArray>* Out = nullptr)
{
    TFile f(learn::ReplaySpeexVersion);
    f.frame(1000, 0);
    for (int c = 0; c < Chunks; ++c) {
        // The second argument carries the numbering on from chunk to chunk: chunk 3 holds packets
        // 6 and 7, with tones of 422 and 459 Hz. Chunks joined in a wrong order therefore give
        // different sound.
        const QByteArray chunk = speexPackets(2, 2 * c);
        if (Out)
            Out->push_back(chunk);
        f.speex(chunk);
    }
    return f.Bytes;
}

// ----- the loaders

TEST(ClassReplayLoad, BoardFramesAreKeyedByTrailerOrByTheirOwnStamp)
{
    for (uint32_t version : {10001u, 10002u, 10004u}) {
        SCOPED_TRACE(version);
        TFile f(version);
        // Stamps and trailers are far apart, so a key taken from the wrong place cannot pass:
        // version 10001 must give 1000 and 5000, the others 7777 and 8888.
        f.frame(7777, 1000).frame(8888, 5000);
        const learn::TClassReplayData d = LoadClassReplay(f.Bytes);
        ASSERT_TRUE(d.Known);
        ASSERT_EQ(d.Frames.size(), 2u);
        const bool byTrailer = version == 10001;
        EXPECT_EQ(d.Frames[0].Key, byTrailer ? 1000 : 7777);
        EXPECT_EQ(d.Frames[1].Key, byTrailer ? 5000 : 8888);
        // The own stamp stays at the front of the data in every version, even where the trailer is
        // the key.
        EXPECT_EQ(d.Frames[0].Data, u32(7777) + "image");
    }
}

TEST(ClassReplayLoad, RecordsEventsCaptionsAndHomeworkInFileOrder)
{
    TFile f(10002);
    // The captions come as 20000, 10000, 30000 so that sorting would show. Sub type 50, which
    // carries the sound header in version 10001, must leave nothing in the sound here.
    f.record(20, "OggS1")
        .homework(65400, "board-a")
        .event(5, 65400)
        .frame(3000, 0) // read after the homework trailer
        .event(6, 80000)
        .rest(1, 90000)
        .rest(0, 100000)
        .caption(20000, QStringLiteral("李明`张华"))
        .caption(10000, QStringLiteral("null`x"))
        .caption(30000, QStringLiteral("1`王老师"))
        .record(20, "-2")
        .record(77, "unknown type, skipped")
        .data(50, deflated("inflated and dropped"));
    const learn::TClassReplayData d = LoadClassReplay(f.Bytes);
    ASSERT_EQ(d.WorkBoards.size(), 1u);
    EXPECT_EQ(d.WorkBoards[0].Key, 65400);
    EXPECT_EQ(d.WorkBoards[0].Data, "board-a");
    ASSERT_EQ(d.Frames.size(), 1u);
    EXPECT_EQ(d.Frames[0].Key, 3000);
    ASSERT_EQ(d.Events.size(), 4u);
    // The rest records land in the same list as the plain events: switch 1 at 90000 as type 7,
    // switch 0 at 100000 as type 8.
    const std::pair<int, int> events[] = {{65400, 5}, {80000, 6}, {90000, 7}, {100000, 8}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d.Events[i].theTime, events[i].first);
        EXPECT_EQ(d.Events[i].theType, events[i].second);
    }
    ASSERT_EQ(d.Captions.size(), 3u);
    // Never sorted.
    EXPECT_EQ(d.Captions[0].theTime, 20000);
    // The text is split at the backtick. Two names become a white and black pairing, a first part
    // of null means no board information, and a first part of 1 makes the second the owner of a
    // homework.
    EXPECT_EQ(d.Captions[0].Information, QStringLiteral("李明(白) vs 张华(黑)"));
    EXPECT_EQ(d.Captions[0].theType, 2);
    EXPECT_EQ(d.Captions[1].Information, QStringLiteral("棋盘信息:无"));
    EXPECT_EQ(d.Captions[2].Information, QStringLiteral("王老师的作业"));
    // The two type 20 records are joined as they stand, with nothing between them.
    EXPECT_EQ(d.Sound, "OggS1-2");
    EXPECT_EQ(d.SoundFormat, media::TMediaFormat::Ogg);
    EXPECT_FALSE(d.Truncated);
}

TEST(ClassReplayLoad, DamagedRecordsKeepWhatCameBefore)
{
    // A last record that runs past the end.
    TFile cut(10001);
    cut.frame(1, 1000).event(5, 2000);
    // The length promises 50 bytes and 6 follow. The type byte is that of a valid event, so a
    // loader that skipped the length check would add a second event.
    QByteArray bytes = cut.Bytes + u32(50) + "\x05short";
    learn::TClassReplayData d = LoadClassReplay(bytes);
    EXPECT_TRUE(d.Truncated);
    EXPECT_EQ(d.Frames.size(), 1u);
    EXPECT_EQ(d.Events.size(), 1u);

    // A frame whose trailer is missing ends the reading before it.
    TFile noTrailer(10001);
    noTrailer.event(5, 1);
    // Built with data() and not frame(), since frame() would append the trailer that has to be
    // absent here.
    noTrailer.data(101, deflated(u32(5) + "x"));
    d = LoadClassReplay(noTrailer.Bytes);
    EXPECT_EQ(d.Events.size(), 1u);
    EXPECT_TRUE(d.Frames.empty());

    // An over-cap or broken zlib stream is an empty stream; the record after it reads.
    TFile big(10002);
    // The inflated size is 16777226 bytes, ten more than 16 MiB, though the compressed record is
    // small. The limit must therefore act on the output of the inflation.
    big.data(101, deflated(QByteArray((16 << 20) + 10, 'z')));
    big.Bytes += u32(9);
    big.data(101, "not zlib");
    big.Bytes += u32(10);
    big.event(6, 4);
    d = LoadClassReplay(big.Bytes);
    // Both frames stay in the list with empty data, and their trailers 9 and 10 are still
    // consumed; otherwise the event after them would not be found.
    ASSERT_EQ(d.Frames.size(), 2u);
    EXPECT_TRUE(d.Frames[0].Data.isEmpty());
    EXPECT_TRUE(d.Frames[1].Data.isEmpty());
    EXPECT_EQ(d.Events.size(), 1u);

    // A caption longer than its record is dropped, the rest reads.
    TFile caption(10002);
    // The text claims 999 bytes where the record has 3. The record's own length is right, so the
    // reader can step over it to the event.
    caption.record(15, u32(1) + u32(999) + "abc").event(5, 7);
    d = LoadClassReplay(caption.Bytes);
    EXPECT_TRUE(d.Captions.empty());
    EXPECT_EQ(d.Events.size(), 1u);

    // An unknown version loads nothing.
    TFile other(10003);
    other.frame(1, 1);
    d = LoadClassReplay(other.Bytes);
    EXPECT_FALSE(d.Known);
    EXPECT_TRUE(d.Frames.empty());
    // Two bytes are too few for the version word.
    EXPECT_FALSE(LoadClassReplay("ab").Known);
}

TEST(ClassReplayLoad, VersionOneVoiceOpensAsTheWavItWas)
{
    // A 44 byte WAV header with both sizes left at 0xFFFFFFFF. The format is PCM, one channel,
    // 11025 Hz and 16 bits, hence 2 bytes a sample and 22050 bytes a second.
    QByteArray header = QByteArray("RIFF") + u32(0xFFFFFFFF) + "WAVEfmt " + u32(16);
    QByteArray fmt(16, '\0');
    qToLittleEndian<uint16_t>(1, fmt.data());
    qToLittleEndian<uint16_t>(1, fmt.data() + 2);
    qToLittleEndian<uint32_t>(11025, fmt.data() + 4);
    qToLittleEndian<uint32_t>(22050, fmt.data() + 8);
    qToLittleEndian<uint16_t>(2, fmt.data() + 12);
    qToLittleEndian<uint16_t>(16, fmt.data() + 14);
    header += fmt + "data" + u32(0xFFFFFFFF);
    const QByteArray pcm(800, '\x11');

    TFile wav(10001);
    // The header is cut after 20 bytes, just before the format fields, and the samples after 300.
    // Neither part can be read alone, so the loader has to join the pieces before it looks at
    // them.
    wav.data(50, deflated(header.left(20))).data(50, deflated(header.mid(20)));
    wav.data(42, u32(0) + deflated(pcm.left(300))).data(42, u32(0) + deflated(pcm.mid(300)));
    learn::TClassReplayData d = LoadClassReplay(wav.Bytes);
    EXPECT_EQ(d.SoundFormat, media::TMediaFormat::Wav);
    EXPECT_EQ(d.Sound, header + pcm);

    // Without a header that reads: raw PCM in the format record's form, or the narrowband one.
    TFile raw(10001);
    // It starts like a WAV header but does not parse as one, so it must not end up in the sound.
    raw.data(50, deflated("RIFFjunk")).data(42, u32(0) + deflated(pcm));
    d = LoadClassReplay(raw.Bytes);
    EXPECT_EQ(d.SoundFormat, media::TMediaFormat::Pcm);
    EXPECT_EQ(d.Sound, pcm);
    EXPECT_EQ(d.SoundForm.Rate, 8000);
    EXPECT_EQ(d.SoundForm.Channels, 1);

    TFile formed(10001);
    // The format record holds bits, rate and channels in that order. Sub type 43 carries samples
    // in the same layout as 42.
    formed.record(17, u32(8) + u32(16000) + u32(2)).data(43, u32(0) + deflated(pcm));
    d = LoadClassReplay(formed.Bytes);
    EXPECT_EQ(d.Sound, pcm);
    EXPECT_EQ(d.SoundForm.Bits, 8);
    EXPECT_EQ(d.SoundForm.Rate, 16000);
    EXPECT_EQ(d.SoundForm.Channels, 2);

    // Two byte planes joined back, and Speex packets decoded, in file order.
    QByteArray lo, hi;
    // Byte i of each plane belongs to sample i, so the joined sound is 0, 100, 1, 99 and so on:
    // byte 198 is the low byte 99 of the last sample.
    for (int i = 0; i < 100; ++i) {
        lo += char(i);
        hi += char(100 - i);
    }
    const QByteArray packets = speexPackets(3, 0);
    TFile mixed(10001);
    // Each plane is compressed on its own and has its compressed length in front, which tells the
    // reader where the second one begins.
    mixed.data(41, u32(0) + u32(uint32_t(deflated(lo).size())) + deflated(lo) +
                       u32(uint32_t(deflated(hi).size())) + deflated(hi));
    mixed.speex(packets);
    d = LoadClassReplay(mixed.Bytes);
    // 100 samples of two bytes from the planes, then three packets of 320 bytes: 1160 in all.
    ASSERT_EQ(d.Sound.size(), 200 + 3 * 320);
    EXPECT_EQ(d.Sound[0], char(0));
    EXPECT_EQ(d.Sound[1], char(100));
    EXPECT_EQ(d.Sound[198], char(99));
    // A Speex decoder carries state from packet to packet, so the expected sound comes from a
    // fresh decoder fed all three packets in order.
    media::TSpeexDecoder decoder;
    QByteArray expected;
    learn::DecodeSpeexPackets(packets, decoder, expected);
    EXPECT_EQ(d.Sound.mid(200), expected);
}

TEST(ClassReplayLoad, SpeexChunksSplitOverTheDecoders)
{
    struct TCase {
        int Chunks;
        std::vector<int> Shares;
    };
    // Each of the ten decoders gets the whole part of a tenth and the last one also the remainder:
    // 25 chunks give nine times 2 and then 7. With fewer than ten chunks the last decoder has them
    // all.
    const TCase cases[] = {
        {25, {2, 2, 2, 2, 2, 2, 2, 2, 2, 7}},
        {7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
        {30, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Chunks);
        std::vector<QByteArray> chunks;
        // One byte a chunk, so a share's size is its number of chunks, and a different letter
        // each, so the joined text shows any change of order.
        for (int i = 0; i < c.Chunks; ++i)
            chunks.push_back(QByteArray(1, char('a' + i)));
        const std::vector<QByteArray> shares = learn::SplitSpeexChunks(chunks);
        ASSERT_EQ(shares.size(), 10u);
        QByteArray joined;
        for (size_t t = 0; t < 10; ++t) {
            EXPECT_EQ(shares[t].size(), c.Shares[t]) << t;
            joined += shares[t];
        }
        QByteArray all;
        for (const QByteArray& ch : chunks)
            all += ch;
        EXPECT_EQ(joined, all);
    }
}

// ----- the frame

std::vector<TSingleRoom> rooms(int Count)
{
    std::vector<TSingleRoom> out;
    for (int i = 0; i < Count; ++i) {
        TSingleRoom r;
        // The id follows from the index, so the row showing class 1 has to send id 101.
        r.RID = 100 + i;
        r.RName = QStringLiteral("课%1").arg(i);
        out.push_back(r);
    }
    return out;
}

// The packed position a board shows.
QByteArray positionOf(go::yy::TvgWQBoard& Board)
{
    TMemoryStream s;
    int64_t at = 0;
    Board.WriteFrameImageToStream(0, s, at);
    // The first four bytes are skipped because TFile::frame writes its own stamp in that place;
    // the 95 after them are the position.
    return s.Bytes().mid(4, 95);
}

// The frame image of what a board shows.
QByteArray imageOf(go::yy::TvgWQBoard& Board)
{
    TMemoryStream s;
    int64_t at = 0;
    Board.WriteFrameImageToStream(0, s, at);
    return s.Bytes().mid(4);
}

// The frame image of a board showing Record.
QByteArray imageOfRecord(const QString& Record)
{
    go::forkecheng::TAliasQipu qipu;
    go::yy::TvgWQBoard board;
    board.pu = &qipu;
    board.Clear();
    // An empty record leaves the board as Clear made it, which gives the tests their empty
    // position.
    if (!Record.isEmpty()) {
        board.LoadFromString(Record);
        board.GotoStep(-5);
    }
    QByteArray image = imageOf(board);
    board.pu = nullptr;
    return image;
}

QByteArray positionOfRecord(const QString& Record)
{
    // The image already lacks the four leading bytes, so its first 95 compare directly with what
    // positionOf returns.
    return imageOfRecord(Record).left(95);
}

// Holds a replay frame whose player and timers the test drives. Loading a file makes a player
// through the factory, and at() then plays the part of passing time. Nothing here waits for real
// time except waitForVoice, as Speex decoding reports through the event queue.
class ReplayFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame owns the player it gets, and the test keeps a plain pointer to it. Duration is
        // read when the player is made, so a test has to set it before loading.
        Frame = std::make_unique<TReplayFrame>(nullptr, [this] {
            auto p = std::make_unique<media::TTestMediaPlayer>();
            p->DurationSeconds = Duration;
            Player = p.get();
            ++Made;
            return p;
        });
        Frame->UseManualTimers();
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        Frame->resize(1000, 700);
        Frame->InitBoard();
    }

    // Moves the clock to Seconds and lets one tick run.
    void at(double Seconds)
    {
        // The clock goes first, so that the tick reads the new position.
        Player->MoveTo(Seconds);
        Frame->Timer1.Advance(10);
    }
    QByteArray shown() const { return positionOf(*Frame->xBoard); }
    // Runs the UI thread's queue until the decoders of the load have all reported.
    void waitForVoice()
    {
        QElapsedTimer t;
        t.start();
        // The ten second limit keeps a load that never finishes from hanging the run; the caller's
        // check of Player then reports it.
        while ((Frame->Decoding() || !Frame->Player()) && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    double Duration = 200;
    std::unique_ptr<TReplayFrame> Frame;
    // Points to the player made last and is not cleared when the frame drops it. Tests that load
    // again set it to null first, so that a non-null value proves a new player.
    media::TTestMediaPlayer* Player = nullptr;
    int Made = 0;
    QStringList Words;
};

TEST_F(ReplayFrame, BoardsAndCaptionsFollowTheVoiceClock)
{
    const QByteArray one = imageOfRecord(QStringLiteral("B[PP];"));
    const QByteArray two = imageOfRecord(QStringLiteral("B[PP];W[DD];"));
    TFile f(10001);
    f.caption(10000, QStringLiteral("null`x")).caption(20000, QStringLiteral("李明`张华"));
    // Version 10001 shows the frames by trailer, at 1 s and 5 s, while the stamps 15000 and 25000
    // choose the captions. The two clocks differ so that mixing them up would show.
    f.frame(15000, 1000, one).frame(25000, 5000, two);
    f.data(42, u32(0) + deflated(QByteArray(1600, '\0')));
    Frame->LoadBytes(f.Bytes);
    ASSERT_TRUE(Player);
    EXPECT_EQ(Player->Format, media::TMediaFormat::Pcm);
    EXPECT_EQ(Frame->CurrentStatus, TReplayFrame::tspPlaying);
    EXPECT_TRUE(Frame->PlayingLook());
    EXPECT_EQ(Frame->Controlbar->max(), 200);
    at(0.99);
    // 990 ms is still short of the first trailer of 1000, so no frame has been passed.
    EXPECT_EQ(Frame->CurrentPuIndex, 0);
    at(1.0);
    EXPECT_EQ(shown(), one.left(95));
    // The frame's own stamp 15000 names the caption of 10 s.
    EXPECT_EQ(Frame->InformationText(), QStringLiteral("棋盘信息:无"));
    at(5.0);
    EXPECT_EQ(shown(), two.left(95));
    EXPECT_EQ(Frame->InformationText(), QStringLiteral("李明(白) vs 张华(黑)"));
    EXPECT_EQ(Frame->Controlbar->value(), 5);
    // Back to 2 s: the first board.
    Frame->OnSeekBarMessage(QStringLiteral("pos 2"));
    EXPECT_EQ(shown(), one.left(95));
    // The index is that of the next frame to show: at 2 s the first one is on the board and the
    // one at 5 s is waiting.
    EXPECT_EQ(Frame->CurrentPuIndex, 1);
    // Before every frame: the empty board, and the frames come again from the first.
    Frame->OnSeekBarMessage(QStringLiteral("pos 0"));
    EXPECT_EQ(shown(), positionOfRecord(QString()));
    EXPECT_EQ(Frame->CurrentPuIndex, 0);
    Frame->OnSeekBarMessage(QStringLiteral("time 00:05/03:20"));
    EXPECT_EQ(Frame->TimeText(), QStringLiteral("00:05/03:20"));
}

TEST_F(ReplayFrame, HomeworkLayerAndItsSkip)
{
    TFile f(10002);
    f.record(20, "OggS");
    // The homework runs from 65.4 s to 80.6 s and the rest from 90 s to 100 s; the positions below
    // are picked against these limits.
    f.homework(65400, "not a record").event(5, 65400).event(6, 80600);
    f.rest(1, 90000).rest(0, 100000);
    Frame->LoadBytes(f.Bytes);
    ASSERT_TRUE(Player);
    EXPECT_EQ(Player->Format, media::TMediaFormat::Ogg);
    at(65.5);
    EXPECT_TRUE(Frame->WorkLayerShown());
    at(81);
    EXPECT_FALSE(Frame->WorkLayerShown());
    // Back before the first event: the layer goes at the next tick.
    at(66);
    Frame->OnSeekBarMessage(QStringLiteral("pos 66"));
    EXPECT_TRUE(Frame->WorkLayerShown());
    Frame->OnSeekBarMessage(QStringLiteral("up 10"));
    at(10);
    EXPECT_FALSE(Frame->WorkLayerShown());

    // With the skip on, the start jumps to the end, rounded (80.6 s: 81).
    Frame->Image4Click();
    EXPECT_TRUE(Frame->JumpWork);
    // 65450 ms is just past the start at 65400, so this one tick has to find the event and jump.
    at(65.45);
    EXPECT_FALSE(Frame->WorkLayerShown());
    EXPECT_EQ(Player->Seeks.back(), 81);
    EXPECT_EQ(Frame->Controlbar->value(), 81);
    EXPECT_EQ(Frame->CurrentTimeEvent, 1);

    // The rest skip, while paused, is kept for play.
    Frame->Image3Click();
    Frame->Image2Click();
    EXPECT_EQ(Frame->CurrentStatus, TReplayFrame::tspPause);
    // 95 s lies inside the rest, so the target moves on to its end at 100 s. The player is paused,
    // so the target waits in MyControl until play uses it and sets it back to 0.
    Frame->OnSeekBarMessage(QStringLiteral("up 95"));
    EXPECT_FLOAT_EQ(Frame->MyControl, 100);
    Frame->Image2Click();
    EXPECT_EQ(Player->Position(), 100);
    EXPECT_EQ(Frame->MyControl, 0);
}

TEST_F(ReplayFrame, DragWhilePausedThenPlayResumesThere)
{
    TFile f(10002);
    f.record(20, "OggS");
    Frame->LoadBytes(f.Bytes);
    at(3);
    Frame->Image2Click();
    EXPECT_FALSE(Frame->PlayingLook());
    Frame->OnSeekBarMessage(QStringLiteral("down 1"));
    Frame->OnSeekBarMessage(QStringLiteral("pos 40"));
    Frame->OnSeekBarMessage(QStringLiteral("up 40"));
    // The whole drag leaves the paused player where it was; the new place is taken over by the
    // next play.
    EXPECT_EQ(Player->Position(), 3);
    Frame->Image2Click();
    EXPECT_EQ(Player->Position(), 40);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(Frame->CurrentStatus, TReplayFrame::tspPlaying);
}

TEST_F(ReplayFrame, PlayAfterTheEndStartsAgainForEveryVersion)
{
    Duration = 30;
    TFile wav(10001), ogg(10002);
    wav.data(42, u32(0) + deflated(QByteArray(1600, '\1'))).event(5, 1000).event(6, 2000);
    ogg.record(20, "OggS").event(5, 1000).event(6, 2000);
    const QByteArray files[] = {wav.Bytes, ogg.Bytes, speexFile(3)};
    for (const QByteArray& file : files) {
        Frame->StopPlay();
        Player = nullptr;
        Frame->LoadBytes(file);
        waitForVoice();
        ASSERT_TRUE(Player);
        // Copied before the end is reached, since the player is closed there and must be opened
        // again with the same bytes.
        const QByteArray voice = Player->Bytes;
        at(30);
        EXPECT_EQ(Frame->CurrentStatus, TReplayFrame::tspNone);
        EXPECT_FALSE(Player->IsOpen());
        EXPECT_EQ(Frame->Controlbar->value(), 0);
        Frame->Image2Click();
        EXPECT_TRUE(Player->IsOpen());
        EXPECT_EQ(Player->Bytes, voice);
        EXPECT_EQ(Player->Position(), 0);
        EXPECT_EQ(Frame->CurrentStatus, TReplayFrame::tspPlaying);
        // The Speex file holds no events, so the homework layer can be checked in the first two
        // files alone.
        if (file != files[2]) {
            // The events come again.
            at(1.5);
            EXPECT_TRUE(Frame->WorkLayerShown());
            // Past the end event at 2000 ms, so the layer does not stay up into the next file.
            at(2.5);
        }
    }
}

TEST_F(ReplayFrame, RestartGoesBackToTheStart)
{
    TFile f(10002);
    f.record(20, "OggS").frame(1000, 0, imageOfRecord(QStringLiteral("B[PP];")));
    Frame->LoadBytes(f.Bytes);
    at(5);
    // Paused first, so that the restart has to set the voice going again as well as move it.
    Frame->Image2Click();
    Frame->Button1Click();
    EXPECT_TRUE(Frame->PlayingLook());
    EXPECT_EQ(Player->Position(), 0);
    EXPECT_EQ(Frame->CurrentPuIndex, 0);
    EXPECT_EQ(Frame->InformationText(), QStringLiteral("棋盘信息:无"));
    EXPECT_EQ(Frame->CurrentStatus, TReplayFrame::tspPlaying);
}

TEST_F(ReplayFrame, NothingLoadedLeavesTheControlsIdle)
{
    TFile f(10003);
    f.record(20, "OggS");
    Frame->LoadBytes(f.Bytes);
    EXPECT_FALSE(Player);
    Frame->Image2Click();
    Frame->Button1Click();
    Frame->OnSeekBarMessage(QStringLiteral("up 30"));
    // A version the loader does not know makes no player, and none of the three controls may ask
    // the factory for one.
    EXPECT_EQ(Made, 0);
    EXPECT_EQ(Frame->CurrentStatus, TReplayFrame::tspNone);
}

TEST_F(ReplayFrame, SpeexVoiceIsJoinedInChunkOrder)
{
    for (int count : {25, 4}) {
        SCOPED_TRACE(count);
        Frame->StopPlay();
        Player = nullptr;
        std::vector<QByteArray> chunks;
        Frame->LoadBytes(speexFile(count, &chunks));
        const std::vector<int32_t> expectedShares =
            count == 25 ? std::vector<int32_t>{2, 2, 2, 2, 2, 2, 2, 2, 2, 7}
                        : std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
        // Read straight after loading, before the event queue runs, so the shares are fixed before
        // any decoder has reported.
        EXPECT_EQ(Frame->DecoderChunks, expectedShares);
        waitForVoice();
        ASSERT_TRUE(Player);
        EXPECT_EQ(Player->Format, media::TMediaFormat::Pcm);
        EXPECT_EQ(Player->Raw.Rate, 8000);
        // Each decoder's share, decoded by a decoder of its own, in index order.
        QByteArray expected;
        // One decoder for the whole sound would carry its state over the borders between shares
        // and give other samples there. An empty share adds nothing.
        for (const QByteArray& share : learn::SplitSpeexChunks(chunks)) {
            media::TSpeexDecoder decoder;
            learn::DecodeSpeexPackets(share, decoder, expected);
        }
        // Two packets a chunk and 320 bytes a packet: 25 chunks give 16000 bytes.
        EXPECT_EQ(Player->Bytes.size(), count * 2 * 320);
        EXPECT_EQ(Player->Bytes, expected);
        EXPECT_EQ(Frame->CurrentStatus, TReplayFrame::tspPlaying);
    }
}

TEST_F(ReplayFrame, ReportsOfAStoppedLoadAreDropped)
{
    Frame->LoadBytes(speexFile(30));
    Frame->StopPlay();
    // Whatever was queued before the stop does not start a voice.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(Player);
    EXPECT_FALSE(Frame->Decoding());
    // A report of the old load coming late is dropped, one of the new load counts.
    TFile ogg(10002);
    ogg.record(20, "OggS");
    Frame->LoadBytes(ogg.Bytes);
    ASSERT_TRUE(Player);
    const int opens = Player->Opens;
    // Called by hand in place of a late decoder, with one packet's worth of silence. The voice
    // already playing must not be opened again.
    Frame->OnVoiceDecoded(1, 1, QByteArray(320, '\0'));
    EXPECT_EQ(Player->Opens, opens);
}

TEST_F(ReplayFrame, ClassListPagesAndRows)
{
    Frame->ClearAll();
    Frame->setclasslist(rooms(5), 1);
    // maxpage is the index of the last page, counted from 0. Four rows fit a page, so five classes
    // need pages 0 and 1, shown as two pages.
    EXPECT_EQ(Frame->maxpage, 1);
    EXPECT_EQ(Frame->pageCountText->text(), QStringLiteral("共2页"));
    EXPECT_EQ(Frame->pageText->text(), QStringLiteral("当前第1页"));
    ASSERT_EQ(Frame->alltmptext.size(), 4u);
    // The frame is not shown in this test, so isVisible would be false for everything; isVisibleTo
    // asks whether a widget would show along with the frame.
    EXPECT_FALSE(Frame->Image9->isVisibleTo(Frame.get()));
    EXPECT_TRUE(Frame->Image11->isVisibleTo(Frame.get()));
    // Locked for three seconds.
    EXPECT_FALSE(Frame->listLayout->isEnabled());
    Frame->alltmptext[1]->Click();
    EXPECT_TRUE(Words.isEmpty());
    Frame->Timer3.Advance(3000);
    EXPECT_TRUE(Frame->listLayout->isEnabled());
    Frame->alltmptext[1]->Click();
    EXPECT_EQ(Words, QStringList{QStringLiteral("change 101")});

    Frame->Image11Click();
    EXPECT_EQ(Frame->pageText->text(), QStringLiteral("当前第2页"));
    EXPECT_TRUE(Frame->alltmptext[0]->isVisibleTo(Frame.get()));
    EXPECT_EQ(Frame->alltmptext[0]->thetext->text(), QStringLiteral("课4"));
    // The four row widgets are used again for each page, so those without a class have to be
    // hidden or they would keep the names of page one.
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(Frame->alltmptext[size_t(i)]->isVisibleTo(Frame.get()));
    EXPECT_FALSE(Frame->Image11->isVisibleTo(Frame.get()));
    EXPECT_TRUE(Frame->Image9->isVisibleTo(Frame.get()));
    Frame->Image9Click();
    EXPECT_EQ(Frame->alltmptext[3]->thetext->text(), QStringLiteral("课3"));
    EXPECT_FALSE(Frame->Image9->isVisibleTo(Frame.get()));

    // Three classes: one page, no page pictures.
    Frame->ClearAll();
    Frame->setclasslist(rooms(3), 1);
    EXPECT_EQ(Frame->pageCountText->text(), QStringLiteral("共1页"));
    EXPECT_FALSE(Frame->alltmptext[3]->isVisibleTo(Frame.get()));
    EXPECT_FALSE(Frame->Image11->isVisibleTo(Frame.get()));

    Frame->Image7Click();
    EXPECT_EQ(Words.back(), QStringLiteral("Back"));
}

// Wide or tall, the frame's texts and page buttons keep off the board and the bar, each in
// its own place, and the side panel and the time display keep off the bar and the seek bar.
TEST_F(ReplayFrame, TextsKeepOffTheBoardTheBarAndEachOther)
{
    Frame->setclasslist(rooms(5), 1);
    for (const QSize size : {QSize(1000, 700), QSize(890, 720), QSize(700, 1000)}) {
        SCOPED_TRACE(size.width());
        Frame->resize(size);
        const auto place = [&](const QWidget* W) {
            // The widgets may have different parents, so their places are compared in the frame's
            // coordinates.
            return QRect(W->mapTo(Frame.get(), QPoint(0, 0)), W->size());
        };
        const QWidget* parts[] = {Frame->titleText, Frame->teacherText,   Frame->playingText,
                                  Frame->infoText,  Frame->pageCountText, Frame->pageText,
                                  Frame->Image9,    Frame->Image11};
        for (size_t i = 0; i < std::size(parts); ++i) {
            EXPECT_FALSE(place(parts[i]).intersects(place(Frame->barLayout))) << i;
            EXPECT_FALSE(place(parts[i]).intersects(place(Frame->boardLayout))) << i;
            // Starting at i + 1 tests each pair once and never a widget against itself.
            for (size_t j = i + 1; j < std::size(parts); ++j)
                EXPECT_FALSE(place(parts[i]).intersects(place(parts[j]))) << i << " " << j;
        }
        // The side panel stands above the bar, the time display beside the seek bar.
        EXPECT_FALSE(place(Frame->rightPanel).intersects(place(Frame->barLayout)));
        ASSERT_NE(Frame->Controlbar, nullptr);
        EXPECT_FALSE(place(Frame->timeText).intersects(place(Frame->Controlbar)));
    }
}

// At the page's sizes the board is drawn at its own size, the class name is whole, and no control
// lies over another or outside its parent (the side panels end where the bar begins).
TEST_F(ReplayFrame, BoardTextsAndBarFitTheFrameAtEverySize)
{
    Frame->SetClassTitle(QStringLiteral("围棋入门示范课回顾"));
    Frame->show();
    // The sizes the main window gives its pages: wider than high.
    for (const QSize size : {QSize(1000, 700), QSize(1504, 1000), QSize(1200, 960)}) {
        SCOPED_TRACE(size.width());
        windowfit::Resize(*Frame, size);
        // Equal sizes mean that the background is drawn without scaling.
        EXPECT_EQ(Frame->xBoard->BoardBackGround().size(), Frame->xBoard->size());
        const QLabel* playing = Frame->playingText;
        EXPECT_LE(QFontMetricsF(playing->font()).horizontalAdvance(playing->text()),
                  playing->contentsRect().width());
        // Each problem is reported as a failure of its own, so one run lists them all for every
        // size.
        for (const windowfit::TProblem& p : windowfit::ProblemsOf(*Frame, {.Pages = true}))
            ADD_FAILURE() << p.Text().toStdString();
    }
}

TEST_F(ReplayFrame, StartToPlayLoadsTheFileOnTheSecondTimer)
{
    TFile f(10002);
    f.record(20, "OggS");
    // The process id keeps test runs going on at the same time from writing the same file.
    const QString path = QDir::temp().filePath(
        QStringLiteral("replay_%1.dat").arg(QCoreApplication::applicationPid()));
    {
        // The inner block closes the file, and so flushes it, before the frame reads it.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.Bytes);
    }
    learn::ReplayFilePath = path;
    Frame->StartToPlay();
    EXPECT_EQ(Frame->MiddleText(), QStringLiteral("数据加载中..."));
    // StartToPlay just puts up the loading text; the file is read when this timer fires, after
    // which the text has to be gone.
    Frame->Timer2.Advance(500);
    EXPECT_TRUE(Frame->MiddleText().isEmpty());
    ASSERT_TRUE(Player);
    EXPECT_EQ(Player->Bytes, "OggS");
    QFile::remove(path);
    learn::ReplayFilePath.clear();
    // A file that does not open leaves nothing to play.
    learn::ReplayFilePath = path;
    Frame->StopPlay();
    Player = nullptr;
    Frame->StartToPlay();
    Frame->Timer2.Advance(500);
    EXPECT_FALSE(Player);
    EXPECT_TRUE(Frame->MiddleText().isEmpty());
    // The path is shared by the whole program, so it is emptied for the tests that follow.
    learn::ReplayFilePath.clear();
}

} // namespace classReplayTests
