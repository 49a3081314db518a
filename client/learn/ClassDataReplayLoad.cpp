// The recorded class file read into what the replay plays, and the Speex decoder threads.
#include <QtEndian>
#include <algorithm>

#include "classroom/classPayload.h"
#include "classroom/classRecord.h"
#include "client/learn/ClassDataReplay.h"
#include "common/myUtils.h"
#include "platform/media/speexDecoder.h"
#include "platform/media/wavHeader.h"

namespace learn {

namespace {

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

// The voice of a version-10001 file as it is gathered.
struct TWavVoice {
    QByteArray Header; // the WAV header pieces, joined
    QByteArray Pcm;
    bool HasFormat = false; // a format record was read
    media::TRawPcmForm Form;
    media::TSpeexDecoder* Speex = nullptr;
    std::unique_ptr<media::TSpeexDecoder> OwnSpeex;

    void add(const QByteArray& Body)
    {
        classroom::TPreparedPayload p;
        if (Body.size() < 2)
            return;
        const uint8_t sub = uint8_t(Body[1]);
        if (sub == classroom::vsSpeex) {
            if (Body.size() <= 10)
                return;
            if (!OwnSpeex)
                OwnSpeex = std::make_unique<media::TSpeexDecoder>();
            DecodeSpeexPackets(Body.mid(10), *OwnSpeex, Pcm);
            return;
        }
        if (!classroom::PrepareClassPayload(Body, classroom::DefaultMaxInflatedSize, p))
            return;
        if (sub == classroom::vsWavHeader)
            Header += p.Data;
        else
            Pcm += p.Data;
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
        Form = {int32_t(bits), int32_t(rate), int32_t(channels)};
    }

    void settle(TClassReplayData& Data)
    {
        media::TWavFormat wav;
        if (!Header.isEmpty() && media::ReadWavFormat(Header, wav)) {
            Data.Sound = Header + Pcm;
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
    classroom::TClassRecord r;
    while (reader.Next(r)) {
        const QByteArray& b = r.Body;
        switch (r.Type) {
        case 5:
        case 6:
            if (b.size() >= 5)
                data.Events.push_back({int32_t(u32At(b, 1)), r.Type});
            break;
        case 12:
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
    while (at < Packets.size() - 1) {
        if (Packets.size() - at < 4 || (Stop && Stop->load(std::memory_order_relaxed)))
            break;
        const uint32_t n = u32At(Packets, at);
        at += 4;
        if (n > uint32_t(Packets.size() - at))
            break;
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
    Join();
}

void TDecodeThread::Start()
{
    if (FThread.joinable())
        return;
    FThread = std::thread([this] {
        QByteArray pcm;
        try {
            media::TSpeexDecoder speex;
            pcm.reserve(theStream.size() * 8);
            if (!DecodeSpeexPackets(theStream, speex, pcm, &FStop))
                qWarning("class replay: decoder %d met a packet it cannot read", theIndex);
        } catch (const std::exception& e) {
            // Every thread reports; a failed one with no voice.
            qWarning("class replay: decoder %d failed: %s", theIndex, e.what());
            pcm.clear();
        }
        if (!FStop.load() && FOnSendOut)
            FOnSendOut(theIndex, std::move(pcm));
    });
}

void TDecodeThread::Join()
{
    FStop.store(true);
    if (FThread.joinable())
        FThread.join();
}

} // namespace learn
