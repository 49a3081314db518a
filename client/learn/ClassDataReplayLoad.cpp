// The recorded class file read into what the replay plays, and the Speex decoder threads.
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

#include "classroom/classPayload.h"
#include "classroom/classRecord.h"
#include "client/learn/ClassDataReplay.h"
#include "common/myUtils.h"
#include "platform/media/speexDecoder.h"
#include "platform/media/wavHeader.h"

namespace learn {

namespace {

// Does no bounds check: a caller must know that At + 4 lies within b. The record parsers below
// therefore compare the body size first, e.g. a field at 5 needs at least 9 bytes.
uint32_t u32At(const QByteArray& b, qsizetype At)
{
    return qFromLittleEndian<uint32_t>(b.constData() + At);
}

// The zlib data of Body from Offset inflated within the classroom's cap; empty when it does
// not inflate.
QByteArray inflated(const QByteArray& Body, qsizetype Offset)
{
    QByteArray out;
    if (Body.size() > Offset)
        classroom::InflateCapped(Body.constData() + Offset, Body.size() - Offset,
                                 classroom::DefaultMaxInflatedSize, out);
    return out;
}

// Inflates the zlib stream at Data onto the end of Out, growing it geometrically (Hint is the
// first capacity). A stream that is damaged, ends early or inflates to more than Limit leaves
// Out as it was.
bool inflateAppend(const char* Data, int64_t Size, int64_t Limit, qsizetype Hint, QByteArray& Out)
{
    // Limit counts the bytes of this stream alone, not what Out already held, so a voice of many
    // records may grow past it in total.
    if (Size <= 0)
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    const qsizetype start = Out.size();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data));
    zs.avail_in = uInt(std::min<int64_t>(Size, UINT32_MAX));
    qsizetype written = start;
    bool ok = false;
    for (;;) {
        // Checked before more room is made, so an over-long stream stops growing here. One that
        // passes Limit and ends within the same step is refused at Z_STREAM_END instead.
        if (written - start > Limit)
            break;
        if (Out.capacity() - written < 4096)
            Out.reserve(std::max({Hint, Out.capacity() * 2, written + 65536}));
        // Growing within the capacity leaves the new bytes as they are: nothing is filled.
        Out.resize(Out.capacity());
        zs.next_out = reinterpret_cast<Bytef*>(Out.data() + written);
        zs.avail_out = uInt(std::min<qsizetype>(Out.size() - written, UINT32_MAX));
        const uInt before = zs.avail_out;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        written += qsizetype(before - zs.avail_out);
        if (rc == Z_STREAM_END) {
            ok = written - start <= Limit;
            break;
        }
        // Z_BUF_ERROR is not fatal: it means no progress was possible with the room or input at
        // hand, and the next round offers more room.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;
        // Input used up while output room remains means the stream was cut short. With no room
        // left, zlib may still hold output, so the loop goes round again.
        if (zs.avail_in == 0 && zs.avail_out != 0)
            break;
    }
    inflateEnd(&zs);
    // Success trims the unused tail of the capacity; failure cuts back to the old size, so half a
    // damaged stream never gets into the voice.
    Out.resize(ok ? written : start);
    // A valid stream that inflates to nothing also returns false.
    return ok && written > start;
}

// The voice of a version-10001 file as it is gathered.
struct TWavVoice {
    QByteArray Header; // the WAV header pieces, joined
    QByteArray Pcm;
    qsizetype Hint = 0; // the capacity the PCM starts with: about the file's size
    bool HasFormat = false; // a format record was read
    media::TRawPcmForm Form;
    // Made at the first Speex record and kept for the rest, so the decoder's state carries over
    // from one record to the next as the voice does.
    std::unique_ptr<media::TSpeexDecoder> OwnSpeex;

    void add(const QByteArray& Body)
    {
        if (Body.size() < 2)
            return;
        // Byte 1 of the body picks the voice form. Speex packets start at byte 10, the deflated
        // PCM of vsWav and vsPcm at byte 6; the other forms go through PrepareClassPayload. Each
        // form appends to the same Pcm, so the order of calls is the order of sound.
        const uint8_t sub = uint8_t(Body[1]);
        if (sub == classroom::vsSpeex) {
            if (Body.size() <= 10)
                return;
            if (!OwnSpeex)
                OwnSpeex = std::make_unique<media::TSpeexDecoder>();
            reserveFor(Body.size() * 8);
            DecodeSpeexPackets(Body.mid(10), *OwnSpeex, Pcm);
            return;
        }
        if (sub == classroom::vsWav || sub == classroom::vsPcm) {
            // A u32 nobody reads, then the zlib data.
            if (Body.size() > 6)
                inflateAppend(Body.constData() + 6, Body.size() - 6,
                              classroom::DefaultMaxInflatedSize, Hint, Pcm);
            return;
        }
        classroom::TPreparedPayload p;
        if (!classroom::PrepareClassPayload(Body, classroom::DefaultMaxInflatedSize, p))
            return;
        if (sub == classroom::vsWavHeader) {
            // Pieces are only joined here; whether they make a header is decided in settle, once
            // the last one is in.
            Header += p.Data;
        } else {
            reserveFor(p.Data.size());
            Pcm += p.Data;
        }
    }

    void reserveFor(qsizetype n)
    {
        // At least doubling the capacity keeps many small records from copying the whole voice
        // each time.
        if (Pcm.capacity() - Pcm.size() < n)
            Pcm.reserve(std::max({Hint, Pcm.capacity() * 2, Pcm.size() + n}));
    }

    // A format record (type 17): u32 bits, rate and channels; one the player cannot play is
    // ignored.
    void format(const QByteArray& Body)
    {
        if (Body.size() < 13)
            return;
        const uint32_t bits = u32At(Body, 1), rate = u32At(Body, 5), channels = u32At(Body, 9);
        if ((bits != 8 && bits != 16) || rate == 0 || rate > 384000 || channels == 0 ||
            channels > 8)
            return;
        HasFormat = true;
        // A later valid format record replaces this one, and the last form applies to the whole
        // voice, not just to the records after it.
        Form = {int32_t(bits), int32_t(rate), int32_t(channels)};
    }

    // Called once, after the last record: it moves Pcm out. A header that does not parse is left
    // out of the sound, and the PCM is then opened as raw.
    void settle(TClassReplayData& Data)
    {
        media::TWavFormat wav;
        if (!Header.isEmpty() && media::ReadWavFormat(Header, wav)) {
            // Moved up within the room the PCM was given.
            Pcm.prepend(Header);
            Data.Sound = std::move(Pcm);
            Data.SoundFormat = media::TMediaFormat::Wav;
            return;
        }
        Data.Sound = std::move(Pcm);
        Data.SoundFormat = media::TMediaFormat::Pcm;
        Data.SoundForm = HasFormat ? Form : media::TRawPcmForm{};
    }
};

} // namespace

TInformationTimeEvent CaptionFromText(int32_t Time, const QString& Base64)
{
    // The first field chooses the case: "1`A" gives type 1 with "A的作业", while "A`B" gives type 2
    // with "A(白) vs B(黑)". Anything other than "null" or "1" is taken as a player's name.
    TInformationTimeEvent e;
    e.theTime = Time;
    QString text = Base64DecodeText(Base64);
    QString first, second;
    CutFirstField(text, u'`', first);
    CutFirstField(text, u'`', second);
    if (first == u"null") {
        e.theType = 0;
        e.Information = QStringLiteral("棋盘信息:无");
    } else if (first == u"1") {
        e.theType = 1;
        e.Information = second + QStringLiteral("的作业");
    } else {
        e.theType = 2;
        e.Information = first + QStringLiteral("(白)") + QStringLiteral(" vs ") + second +
                        QStringLiteral("(黑)");
    }
    return e;
}

TClassReplayData LoadClassReplay(const QByteArray& File)
{
    TClassReplayData data;
    classroom::TClassRecordReader reader(File);
    if (!reader.HasVersion())
        return data;
    data.Version = reader.Version();
    data.Known = data.Version == ReplayWavVersion || data.Version == ReplayOggVersion ||
                 data.Version == ReplaySpeexVersion;
    if (!data.Known)
        return data;
    if (data.Version == ReplaySpeexVersion) {
        data.Bits = reader.Bits;
        data.Rate = reader.Rate;
        data.Channels = reader.Channels;
    }
    TWavVoice wav;
    // A quarter above the file size, e.g. 10 MB for a file of 8 MB, so that the voice seldom has
    // to be moved while it grows.
    wav.Hint = File.size() + File.size() / 4;
    classroom::TClassRecord r;
    while (reader.Next(r)) {
        const QByteArray& b = r.Body;
        switch (r.Type) {
        case 5:
        case 6:
            // The time is the u32 at bytes 1 to 4, and the record type itself serves as the event
            // type.
            if (b.size() >= 5)
                data.Events.push_back({int32_t(u32At(b, 1)), r.Type});
            break;
        case 12:
            // Here byte 1 is a flag and the time follows at byte 2. A flag of 1 becomes event 7,
            // any other value event 8.
            if (b.size() >= 6)
                data.Events.push_back({int32_t(u32At(b, 2)), uint8_t(uint8_t(b[1]) == 1 ? 7 : 8)});
            break;
        case 15: {
            if (b.size() < 9)
                break;
            const uint32_t n = u32At(b, 5);
            // A caption longer than its record is dropped.
            if (n > uint32_t(b.size() - 9))
                break;
            data.Captions.push_back(
                CaptionFromText(int32_t(u32At(b, 1)), QString::fromLatin1(b.constData() + 9, n)));
            break;
        }
        case 17:
            if (data.Version == ReplayWavVersion)
                wav.format(b);
            break;
        case 20:
            // The Ogg stream is cut across records; joining the bodies without their first byte
            // restores it, so file order matters.
            if (data.Version == ReplayOggVersion)
                data.Sound += b.mid(1);
            break;
        case 99: {
            if (b.size() < 2)
                break;
            switch (r.Subtype) {
            case classroom::vsBoardFrame: {
                TKeyedStream f;
                f.Data = inflated(b, 2);
                if (data.Version == ReplayWavVersion)
                    f.Key = r.Stamp;
                else
                    f.Key = f.Data.size() >= 4 ? int64_t(u32At(f.Data, 0)) : 0;
                data.Frames.push_back(std::move(f));
                break;
            }
            case classroom::vsHomework:
                data.WorkBoards.push_back({int64_t(r.Stamp), inflated(b, 2)});
                break;
            case classroom::vsSpeex:
                if (data.Version == ReplaySpeexVersion) {
                    // A chunk too short for packets is kept as an empty one, so it still counts
                    // when SplitSpeexChunks shares out the chunks.
                    data.SpeexChunks.push_back(b.size() > 10 ? b.mid(10) : QByteArray());
                    break;
                }
                [[fallthrough]];
            case classroom::vsPlanes:
            case classroom::vsWav:
            case classroom::vsPcm:
            case classroom::vsWavHeader:
                if (data.Version == ReplayWavVersion)
                    wav.add(b);
                break;
            default:
                // Inflated and dropped: nothing is kept of it.
                break;
            }
            break;
        }
        default:
            break;
        }
    }
    data.Truncated = reader.Truncated();
    if (data.Version == ReplayWavVersion)
        wav.settle(data);
    else if (data.Version == ReplayOggVersion)
        data.SoundFormat = media::TMediaFormat::Ogg;
    else
        data.SoundFormat = media::TMediaFormat::Pcm;
    return data;
}

std::vector<QByteArray> SplitSpeexChunks(const std::vector<QByteArray>& Chunks, int32_t Threads)
{
    std::vector<QByteArray> out(size_t(std::max(Threads, 1)));
    // With 23 chunks and 10 threads q is 2: nine threads take 2 each and the last takes 5. With 7
    // chunks q is 0 and the last takes all 7. Runs stay in file order, so joining the decoded
    // parts by index gives the voice in order.
    const size_t q = Chunks.size() / out.size();
    size_t next = 0;
    for (size_t t = 0; t < out.size(); ++t) {
        const size_t take = t + 1 < out.size() ? q : Chunks.size() - next;
        for (size_t i = 0; i < take; ++i)
            out[t] += Chunks[next++];
    }
    return out;
}

bool DecodeSpeexPackets(const QByteArray& Packets, media::TSpeexDecoder& Decoder, QByteArray& Pcm,
                        const std::atomic<bool>* Stop)
{
    bool ok = true;
    qsizetype at = 0;
    char frame[media::TSpeexDecoder::FrameBytes];
    // The size is signed, so empty input compares with -1 and the loop is not entered.
    while (at < Packets.size() - 1) {
        if (Packets.size() - at < 4 || (Stop && Stop->load(std::memory_order_relaxed)))
            break;
        const uint32_t n = u32At(Packets, at);
        at += 4;
        // A stop or a length past the end leaves the loop without changing ok; only a packet that
        // fails to decode makes the result false.
        if (n > uint32_t(Packets.size() - at))
            break;
        // Decode stands before && so that it still runs after an earlier failure. The frame is
        // appended either way, which keeps the later sound at its right time.
        ok = Decoder.Decode(Packets.constData() + at, int32_t(n), frame) && ok;
        Pcm.append(frame, sizeof frame);
        at += qsizetype(n);
    }
    return ok;
}

TDecodeThread::TDecodeThread(int32_t Index, QByteArray Packets, TReport Report)
    : theIndex(Index), theStream(std::move(Packets)), FOnSendOut(std::move(Report))
{
}

TDecodeThread::~TDecodeThread()
{
    // Destroying a std::thread that is still joinable ends the program, and the thread uses this
    // object's members, so it must be over before they go.
    Join();
}

void TDecodeThread::Start()
{
    // A second call does nothing until the first thread has been joined. FStop is never cleared,
    // so after Join a new start would report nothing.
    if (FThread.joinable())
        return;
    FThread = std::thread([this] {
        QByteArray pcm;
        try {
            media::TSpeexDecoder speex;
            // Eight times the input fits packets of 36 bytes: with the length word 40 bytes in,
            // 320 out. Shorter packets make the array grow beyond it.
            pcm.reserve(theStream.size() * 8);
            // An unreadable packet is only logged, and the PCM is still reported; an exception is
            // what empties it.
            if (!DecodeSpeexPackets(theStream, speex, pcm, &FStop))
                qWarning("class replay: decoder %d met a packet it cannot read", theIndex);
        } catch (const std::exception& e) {
            // Every thread reports; a failed one with no voice.
            qWarning("class replay: decoder %d failed: %s", theIndex, e.what());
            pcm.clear();
        }
        // The report runs on this decoder thread, so the receiver has to pass it on to the UI
        // thread itself. It must not call Wait or Join, as a thread cannot join itself.
        if (!FStop.load() && FOnSendOut)
            FOnSendOut(theIndex, std::move(pcm));
    });
}

void TDecodeThread::Wait()
{
    if (FThread.joinable())
        FThread.join();
}

void TDecodeThread::Join()
{
    // The flag is set before waiting, so DecodeSpeexPackets leaves at its next packet instead of
    // finishing the stream. Without a started thread this returns at once.
    FStop.store(true);
    Wait();
}

} // namespace learn
