/*
 * Decodes sound to interleaved 16-bit samples, mono or stereo, and movie pictures to QImage, from
 * bytes held in memory. Open picks one of two paths: plain PCM becomes a byte range that readRaw
 * walks, and other input goes to libavformat through callbacks over TMemoryIo. Step serves both
 * paths and asks the decoders for output before it feeds them another packet; Read is Step for
 * sound alone. Seek moves the position and sets the drop times by which receiveSound and
 * receivePictures discard what was decoded too early. The rest makes FLAC tones in Ogg, which
 * EncodeOggTone can keep on disk.
 */
#include "platform/media/mediaDecoder.h"

#include "platform/media/memorySeek.h"
#include "platform/media/wavHeader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace {
constexpr int IoBufferSize = 32 * 1024;
constexpr int64_t RawChunkFrames = 2048;

// The bytes libavformat reads, with the read position.
struct TMemoryIo {
    QByteArray Bytes;
    int64_t Pos = 0;
};

// Hands out at most Size bytes from the current position. The end is reported as AVERROR_EOF,
// since libavformat does not take a count of 0 as the end.
int memoryRead(void* Opaque, uint8_t* Buf, int Size)
{
    auto* io = static_cast<TMemoryIo*>(Opaque);
    const int64_t left = io->Bytes.size() - io->Pos;
    if (left <= 0)
        return AVERROR_EOF;
    const int64_t n = std::min<int64_t>(left, Size);
    std::memcpy(Buf, io->Bytes.constData() + io->Pos, size_t(n));
    io->Pos += n;
    return int(n);
}

int64_t memorySeek(void* Opaque, int64_t Offset, int Whence)
{
    auto* io = static_cast<TMemoryIo*>(Opaque);
    const int64_t size = io->Bytes.size();
    // With this flag libavformat asks for the total size, and the read position must not move.
    if (Whence & AVSEEK_SIZE)
        return size;
    const int64_t to = MemorySeekTarget(io->Pos, size, Offset, Whence, AVSEEK_FORCE, false);
    if (to < 0)
        return AVERROR(EINVAL);
    io->Pos = to;
    return to;
}

// A movie may name other files (references, chapters, playlists); none is ever opened.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// How long opening may take before the probe gives up.
constexpr auto OpenLimit = std::chrono::seconds(5);

// Called by libavformat during its work; a nonzero result makes it give up. A default time_point
// means no limit, which is how Open switches the check off once the probe is done.
int openDeadlinePassed(void* Opaque)
{
    const auto* deadline = static_cast<const std::chrono::steady_clock::time_point*>(Opaque);
    return *deadline != std::chrono::steady_clock::time_point() &&
           std::chrono::steady_clock::now() > *deadline;
}

// The demuxer each format may use (the names libavformat gives them).
const char* demuxerOf(TMediaFormat Format)
{
    switch (Format) {
    case TMediaFormat::Wav:
        return "wav";
    case TMediaFormat::Ogg:
        return "ogg";
    case TMediaFormat::Mov:
        return "mov";
    case TMediaFormat::Pcm:
        break;
    }
    return nullptr;
}

// Reads a little-endian number byte by byte, so neither alignment nor the machine's byte order
// matters. The uint8_t casts keep bytes above 127 from being sign-extended into the higher bits.
uint32_t le32(const char* P)
{
    return uint32_t(uint8_t(P[0])) | uint32_t(uint8_t(P[1])) << 8 | uint32_t(uint8_t(P[2])) << 16 |
           uint32_t(uint8_t(P[3])) << 24;
}
} // namespace

// Owns the libav objects of one opened input. It must stay at one address, because Avio points to
// Io and Format points to Deadline; Open therefore makes it on the heap and only moves the pointer
// to it. The destructor also serves a half-finished Open, as the free functions accept null.
struct TMediaDecoder::TFfmpeg {
    TMemoryIo Io;
    AVIOContext* Avio = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr; // the sound's, null without sound
    SwrContext* Swr = nullptr;
    AVCodecContext* Video = nullptr; // the pictures', null without pictures
    SwsContext* Sws = nullptr;
    AVPacket* Packet = nullptr;
    AVFrame* Frame = nullptr;
    int Stream = -1;
    int VideoStream = -1;
    double FrameTime = 0.04;        // one picture's time, seconds
    bool FlushSent = false;         // the end of the packets was sent
    double DropBefore = -1;         // samples before this time are dropped (after a seek)
    double DropPicturesBefore = -1; // pictures that end before this time are dropped
    std::chrono::steady_clock::time_point Deadline; // of the open; unset afterwards

    ~TFfmpeg()
    {
        av_frame_free(&Frame);
        av_packet_free(&Packet);
        swr_free(&Swr);
        sws_freeContext(Sws);
        avcodec_free_context(&Codec);
        avcodec_free_context(&Video);
        // Goes before the I/O context, which Format still refers to. The custom I/O flag set in
        // Open makes this call leave that context to us.
        avformat_close_input(&Format);
        // The buffer is taken from Avio and not from the pointer allocated in Open, since
        // libavformat may have replaced it with another. avio_context_free does not free it.
        if (Avio)
            av_freep(&Avio->buffer);
        avio_context_free(&Avio);
    }
};

TMediaDecoder::TMediaDecoder() = default;
TMediaDecoder::~TMediaDecoder() = default;

// Finds the sample bytes of a plain PCM WAV as the range from Offset to End. The outputs are
// written only when the result is true. A data length that is 0 or runs past the input is replaced
// by the end of the input, which covers recordings whose header was not completed.
bool FindWavSamples(const QByteArray& Bytes, int64_t& Offset, int64_t& End, TRawPcmForm& Form)
{
    TWavFormat wav;
    if (!ReadWavFormat(Bytes, wav))
        return false;
    // Walks the chunks after "WAVE" to the data chunk.
    int64_t at = 12;
    const int64_t size = Bytes.size();
    // A chunk is a 4-byte name, a 4-byte length and the content, padded to an even size. A 16-byte
    // format chunk at 12 puts the next one at 12 + 8 + 16 = 36; if that is the data chunk, the
    // samples start at 44. The length is held in 64 bits, so adding a large one cannot wrap.
    while (at + 8 <= size) {
        const char* head = Bytes.constData() + at;
        const int64_t length = le32(head + 4);
        if (std::memcmp(head, "data", 4) == 0) {
            Offset = at + 8;
            End = (length == 0 || Offset + length > size) ? size : Offset + length;
            Form = {wav.Bits, wav.Rate, wav.Channels};
            return true;
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

bool TMediaDecoder::openSound(TFfmpeg& Av, const AVCodec* Codec)
{
    AVStream* stream = Av.Format->streams[Av.Stream];
    AVCodecContext* c = avcodec_alloc_context3(Codec);
    if (!c || avcodec_parameters_to_context(c, stream->codecpar) < 0 ||
        avcodec_open2(c, Codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return false;
    }
    const int rate = c->sample_rate;
    const int channels = c->ch_layout.nb_channels;
    if (rate < 1 || rate > 384000 || channels < 1) {
        avcodec_free_context(&c);
        return false;
    }
    // Mono stays mono, and anything with more channels comes out as stereo, so 5.1 sound is mixed
    // down to two channels.
    const int32_t outChannels = channels >= 2 ? 2 : 1;
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels);
    // The input and output rates are equal: only the sample format and the channels are converted.
    // Code that turns seconds into samples can therefore use FRate for decoded input too.
    const int made = swr_alloc_set_opts2(&Av.Swr, &out, AV_SAMPLE_FMT_S16, rate, &c->ch_layout,
                                         c->sample_fmt, rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    if (made < 0 || swr_init(Av.Swr) < 0) {
        swr_free(&Av.Swr);
        avcodec_free_context(&c);
        return false;
    }
    Av.Codec = c;
    FRate = rate;
    FChannels = outChannels;
    return true;
}

// Opens the picture decoder. A failure leaves Av.Video null and FVideo false, and Open then goes
// on with the sound if there is any.
bool TMediaDecoder::openPictures(TFfmpeg& Av, const AVCodec* Codec)
{
    AVStream* stream = Av.Format->streams[Av.VideoStream];
    AVCodecContext* c = avcodec_alloc_context3(Codec);
    // One thread: the player's own thread is the decoding one.
    if (c)
        c->thread_count = 1;
    if (!c || avcodec_parameters_to_context(c, stream->codecpar) < 0 ||
        avcodec_open2(c, Codec, nullptr) < 0 || c->width < 1 || c->height < 1 || c->width > 8192 ||
        c->height > 8192) {
        avcodec_free_context(&c);
        return false;
    }
    Av.Video = c;
    // The average rate is preferred, with the stream's base rate as the fallback. A rate of 25/1
    // is inverted to 0.04 seconds per picture; without a usable rate the default of TFfmpeg stays.
    const AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        Av.FrameTime = std::clamp(av_q2d(av_inv_q(rate)), 0.001, 10.0);
    FVideo = true;
    FWidth = c->width;
    FHeight = c->height;
    return true;
}

// Closes what was open and then opens Bytes; on failure the decoder is left closed. The libav
// objects are built in a local TFfmpeg and handed to FAv at the end, so an early return frees what
// was made so far.
bool TMediaDecoder::Open(const QByteArray& Bytes, TMediaFormat Format, const TRawPcmForm& Raw)
{
    // Damaged input is a return value here, not lines on the console.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    Close();
    if (Format == TMediaFormat::Pcm)
        return openRaw(Bytes, 0, Raw);
    if (Format == TMediaFormat::Wav) {
        int64_t offset = 0;
        int64_t end = 0;
        TRawPcmForm form;
        // Plain PCM is read directly, so a header with wrong sizes still plays to the end.
        if (FindWavSamples(Bytes, offset, end, form))
            return openRaw(Bytes.left(qsizetype(end)), offset, form);
    }
    auto av = std::make_unique<TFfmpeg>();
    av->Io.Bytes = Bytes;
    auto* buffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
    if (!buffer)
        return false;
    av->Avio =
        avio_alloc_context(buffer, IoBufferSize, 0, &av->Io, &memoryRead, nullptr, &memorySeek);
    if (!av->Avio) {
        // The buffer has no owner yet here; from the next step on the destructor frees it through
        // Avio.
        av_free(buffer);
        return false;
    }
    av->Format = avformat_alloc_context();
    if (!av->Format)
        return false;
    av->Format->pb = av->Avio;
    av->Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    av->Format->io_open = &refuseNestedOpen;
    av->Format->interrupt_callback = {&openDeadlinePassed, &av->Deadline};
    // Limits how much media time is examined, in microseconds. The deadline below limits the real
    // time spent.
    av->Format->max_analyze_duration = 5 * AV_TIME_BASE;
    av->Deadline = std::chrono::steady_clock::now() + OpenLimit;
    const char* demuxer = demuxerOf(Format);
    // The context frees this string itself, so it needs its own allocated copy. The whitelist and
    // the explicit demuxer together keep the bytes from being read as some other format.
    av->Format->format_whitelist = av_strdup(demuxer);
    const AVInputFormat* input = av_find_input_format(demuxer);
    if (!input || avformat_open_input(&av->Format, nullptr, input, nullptr) < 0)
        return false; // avformat_open_input frees the context on failure
    if (avformat_find_stream_info(av->Format, nullptr) < 0)
        return false;
    av->Deadline = {};
    const AVCodec* codec = nullptr;
    av->Stream = av_find_best_stream(av->Format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // Sound that cannot be opened fails a sound format, but a movie may still play with pictures
    // alone; it is refused below only if neither decoder opened.
    if (av->Stream >= 0 && codec && !openSound(*av, codec) && Format != TMediaFormat::Mov)
        return false;
    if (!av->Codec && Format != TMediaFormat::Mov)
        return false;
    if (Format == TMediaFormat::Mov) {
        const AVCodec* vcodec = nullptr;
        av->VideoStream =
            av_find_best_stream(av->Format, AVMEDIA_TYPE_VIDEO, -1, av->Stream, &vcodec, 0);
        if (av->VideoStream >= 0 && vcodec)
            openPictures(*av, vcodec);
        if (!av->Codec && !av->Video)
            return false;
    }
    av->Packet = av_packet_alloc();
    av->Frame = av_frame_alloc();
    if (!av->Packet || !av->Frame)
        return false;
    // The container's duration is in microseconds. Without one the sound stream's own is converted
    // by its time base; if that is missing too, FDuration stays 0 as Close left it.
    if (av->Format->duration > 0)
        FDuration = double(av->Format->duration) / AV_TIME_BASE;
    else if (av->Codec && av->Format->streams[av->Stream]->duration > 0) {
        const AVStream* stream = av->Format->streams[av->Stream];
        FDuration = double(stream->duration) * av_q2d(stream->time_base);
    }
    FAv = std::move(av);
    FBytes = Bytes;
    FOpen = true;
    return true;
}

// Sets up direct reading of 8-bit or 16-bit samples from Offset to the end of Bytes. The checks
// come before any field is changed. They also guarantee a nonzero frame size for the divisions
// here, in Seek and in readRaw.
bool TMediaDecoder::openRaw(const QByteArray& Bytes, int64_t Offset, const TRawPcmForm& Raw)
{
    if ((Raw.Bits != 8 && Raw.Bits != 16) || Raw.Rate < 1 || Raw.Rate > 384000 ||
        Raw.Channels < 1 || Raw.Channels > 8 || Offset > Bytes.size())
        return false;
    const int64_t frame = int64_t(Raw.Bits / 8) * Raw.Channels;
    FBytes = Bytes;
    FRaw = true;
    FRawBits = Raw.Bits;
    FRawSourceChannels = Raw.Channels;
    FRawStart = Offset;
    // Rounds down to whole frames: 10 bytes of 16-bit stereo have 4-byte frames, so 8 bytes are
    // used. readRaw relies on this to end exactly at FRawEnd.
    FRawEnd = Offset + (Bytes.size() - Offset) / frame * frame;
    FRawPos = FRawStart;
    FRate = Raw.Rate;
    FChannels = Raw.Channels >= 2 ? 2 : 1;
    FDuration = double((FRawEnd - FRawStart) / frame) / Raw.Rate;
    FOpen = true;
    return true;
}

bool TMediaDecoder::IsOpen() const
{
    return FOpen;
}

void TMediaDecoder::Close()
{
    FAv.reset();
    FBytes.clear();
    FOpen = false;
    FRaw = false;
    FRate = 0;
    FChannels = 0;
    FVideo = false;
    FWidth = 0;
    FHeight = 0;
    FDuration = 0;
}

// Moves to a time in seconds, with negative times taken as 0. The raw path lands on the exact
// frame. The libav path may land earlier, and the next reads then drop what lies before the
// requested time.
bool TMediaDecoder::Seek(double Seconds)
{
    if (!FOpen)
        return false;
    Seconds = std::max(0.0, Seconds);
    if (FRaw) {
        const int64_t frame = int64_t(FRawBits / 8) * FRawSourceChannels;
        const int64_t frames = (FRawEnd - FRawStart) / frame;
        // At 8000 frames a second, 0.5 gives frame 4000, which for 16-bit stereo is 16000 bytes
        // after the start. A time past the end is clamped to it, and the next read returns false.
        const int64_t to = std::min<int64_t>(frames, int64_t(std::llround(Seconds * FRate)));
        FRawPos = FRawStart + to * frame;
        return true;
    }
    const int64_t target = int64_t(Seconds * AV_TIME_BASE);
    // Stream -1 makes the times microseconds. The first call accepts a position at or before the
    // target, so that decoding can run up to it; the second also accepts a later one when no
    // earlier one can be reached.
    if (avformat_seek_file(FAv->Format, -1, INT64_MIN, target, target, 0) < 0 &&
        avformat_seek_file(FAv->Format, -1, INT64_MIN, target, INT64_MAX, 0) < 0)
        return false;
    if (FAv->Codec) {
        // Needed after reaching the end as well: a decoder that was sent the final null packet
        // takes no more packets until it is flushed.
        avcodec_flush_buffers(FAv->Codec);
        // Drops what the resampler still holds from before the seek.
        swr_close(FAv->Swr);
        // swr_close keeps the settings, so the converter can be started again without being
        // configured anew.
        swr_init(FAv->Swr);
    }
    if (FAv->Video)
        avcodec_flush_buffers(FAv->Video);
    FAv->FlushSent = false;
    FAv->DropBefore = Seconds;
    FAv->DropPicturesBefore = Seconds;
    return true;
}

// Appends up to 2048 frames to Out and returns false at the end. Of sources with more than two
// channels the first two are taken and the others skipped.
bool TMediaDecoder::readRaw(std::vector<int16_t>& Out)
{
    const int64_t frame = int64_t(FRawBits / 8) * FRawSourceChannels;
    const int64_t frames = std::min<int64_t>(RawChunkFrames, (FRawEnd - FRawPos) / frame);
    if (frames <= 0)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(FBytes.constData() + FRawPos);
    auto sample = [&](int64_t Index) -> int16_t {
        // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768 and
        // 255 becomes 32512.
        if (FRawBits == 8)
            return int16_t((int(p[Index]) - 128) * 256);
        return int16_t(uint16_t(p[Index * 2]) | uint16_t(p[Index * 2 + 1]) << 8);
    };
    for (int64_t f = 0; f < frames; ++f) {
        const int64_t base = f * FRawSourceChannels;
        Out.push_back(sample(base));
        if (FChannels == 2)
            Out.push_back(sample(base + 1));
    }
    FRawPos += frames * frame;
    return true;
}

bool TMediaDecoder::Read(std::vector<int16_t>& Out)
{
    return Step(&Out, nullptr);
}

// Takes every frame the sound decoder has ready and appends it, converted, to Out. The result is
// true only if something was appended; dropped frames do not count, so Step goes on reading.
bool TMediaDecoder::receiveSound(std::vector<int16_t>& Out)
{
    TFfmpeg& av = *FAv;
    bool got = false;
    while (avcodec_receive_frame(av.Codec, av.Frame) == 0) {
        AVStream* stream = av.Format->streams[av.Stream];
        int skip = 0;
        if (av.DropBefore >= 0 && av.Frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            const double at = double(av.Frame->best_effort_timestamp) * av_q2d(stream->time_base);
            // The number of samples between the frame's start and the requested time. With 1.0
            // requested, a frame at 0.99 and 48000 Hz this is 480: a 1024-sample frame is kept and
            // loses its first 480 samples. It is negative for a frame that starts later, which
            // then loses none.
            const double before = (av.DropBefore - at) * FRate;
            // A whole frame before the point asked for is dropped.
            if (before >= av.Frame->nb_samples) {
                av_frame_unref(av.Frame);
                continue;
            }
            skip = int(std::max(0.0, before));
        }
        // The first kept frame ends the trimming; without this, later frames would still be
        // measured against the old seek. A frame without a timestamp cannot be placed and ends it
        // too.
        av.DropBefore = -1;
        const int count = av.Frame->nb_samples;
        // Room for 64 frames more than went in, in case the converter returns samples it had held
        // back. One plane is enough, as the output is interleaved.
        std::vector<int16_t> part(size_t(count + 64) * size_t(FChannels));
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(part.data())};
        const int made = swr_convert(av.Swr, outPlanes, count + 64,
                                     const_cast<const uint8_t**>(av.Frame->extended_data), count);
        av_frame_unref(av.Frame);
        if (made <= 0)
            continue;
        // The cut is made after conversion, so the converter sees the whole frame. It is limited
        // to what was made, which keeps the start of the range from passing its end.
        const size_t from = size_t(std::min(skip, made)) * size_t(FChannels);
        Out.insert(Out.end(), part.begin() + std::ptrdiff_t(from),
                   part.begin() + std::ptrdiff_t(size_t(made) * size_t(FChannels)));
        got = true;
    }
    return got;
}

// Takes the pictures the decoder has ready and appends them with their times in seconds. It shares
// Frame with receiveSound, so each path through the loop releases the frame before the next one is
// received.
bool TMediaDecoder::receivePictures(std::vector<TDecodedPicture>& Out)
{
    TFfmpeg& av = *FAv;
    bool got = false;
    while (avcodec_receive_frame(av.Video, av.Frame) == 0) {
        AVStream* stream = av.Format->streams[av.VideoStream];
        const int64_t pts = av.Frame->best_effort_timestamp;
        const double at = pts == AV_NOPTS_VALUE ? 0 : double(pts) * av_q2d(stream->time_base);
        const int w = av.Frame->width;
        const int h = av.Frame->height;
        // A picture that ends before the point moved to is not shown.
        if (av.DropPicturesBefore >= 0 && at + av.FrameTime <= av.DropPicturesBefore + 1e-6) {
            av_frame_unref(av.Frame);
            continue;
        }
        av.DropPicturesBefore = -1;
        if (w < 1 || h < 1 || w > 8192 || h > 8192) {
            av_frame_unref(av.Frame);
            continue;
        }
        // The context is reused while size and pixel format stay the same and is rebuilt when a
        // frame changes them. The size is not scaled, only the pixels are converted; BGRA is how
        // Format_RGB32 lies in memory on little-endian machines.
        av.Sws = sws_getCachedContext(av.Sws, w, h, AVPixelFormat(av.Frame->format), w, h,
                                      AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        QImage image(w, h, QImage::Format_RGB32);
        if (!av.Sws || image.isNull()) {
            av_frame_unref(av.Frame);
            continue;
        }
        uint8_t* planes[1] = {image.bits()};
        // QImage gives the line length, as a line can be padded beyond the width.
        const int lines[1] = {int(image.bytesPerLine())};
        sws_scale(av.Sws, av.Frame->data, av.Frame->linesize, 0, h, planes, lines);
        av_frame_unref(av.Frame);
        Out.push_back({at, std::move(image)});
        got = true;
    }
    return got;
}

// Decodes until at least one requested output has grown, and returns false at the end. True does
// not mean that both have something new. Passing null for one kind leaves its decoder unfed and
// its packets discarded; raw input has sound only.
bool TMediaDecoder::Step(std::vector<int16_t>* Audio, std::vector<TDecodedPicture>* Pictures)
{
    if (!FOpen)
        return false;
    if (FRaw)
        return Audio && readRaw(*Audio);
    TFfmpeg& av = *FAv;
    AVCodecContext* sound = Audio ? av.Codec : nullptr;
    AVCodecContext* pictures = Pictures ? av.Video : nullptr;
    if (!sound && !pictures)
        return false;
    for (;;) {
        bool got = false;
        // Both decoders are emptied before another packet is read, so they have room to accept it.
        // This order also collects what they still hold after the end was sent.
        if (sound && receiveSound(*Audio))
            got = true;
        if (pictures && receivePictures(*Pictures))
            got = true;
        if (got)
            return true;
        if (av.FlushSent)
            return false;
        // A read error is treated like the end of the input. The null packets make the decoders
        // release delayed frames, and FlushSent lets the loop collect these once before it returns
        // false.
        if (av_read_frame(av.Format, av.Packet) < 0) {
            if (sound)
                avcodec_send_packet(sound, nullptr);
            if (pictures)
                avcodec_send_packet(pictures, nullptr);
            av.FlushSent = true;
            continue;
        }
        // A damaged packet is skipped.
        if (sound && av.Packet->stream_index == av.Stream)
            avcodec_send_packet(sound, av.Packet);
        else if (pictures && av.Packet->stream_index == av.VideoStream)
            avcodec_send_packet(pictures, av.Packet);
        // Reached for packets of other streams too; without it their data would leak at the next
        // read.
        av_packet_unref(av.Packet);
    }
}

namespace {
struct TOggWriter {
    QByteArray Out;
};

int oggWrite(void* Opaque, uint8_t* Buf, int Size)
{
    static_cast<TOggWriter*>(Opaque)->Out.append(reinterpret_cast<const char*>(Buf), Size);
    return Size;
}
} // namespace

namespace {
// Encodes a mono sine tone as FLAC in Ogg, wholly in memory, and returns an empty array on
// failure. The do block runs once: a break from any step leads to the shared cleanup, and ok is
// set only after the trailer was written and flushed.
QByteArray encodeOggTone(double Seconds, int32_t Rate, int32_t Hz)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    const AVOutputFormat* ogg = av_guess_format("ogg", nullptr, nullptr);
    if (!codec || !ogg || Rate < 1 || Seconds < 0)
        return {};
    TOggWriter writer;
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    AVFormatContext* fmt = nullptr;
    AVIOContext* io = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = false;
    auto* buffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
    do {
        if (!enc || !packet || !frame || !buffer)
            break;
        enc->sample_rate = Rate;
        enc->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&enc->ch_layout, 1);
        enc->time_base = AVRational{1, Rate};
        if (avformat_alloc_output_context2(&fmt, ogg, nullptr, nullptr) < 0)
            break;
        // No random stream serial: the same tone gives the same bytes.
        fmt->flags |= AVFMT_FLAG_BITEXACT;
        enc->flags |= AV_CODEC_FLAG_BITEXACT;
        // Must be set before the encoder is opened, so that its headers land in the extradata that
        // the stream parameters copy.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(enc, codec, nullptr) < 0)
            break;
        AVStream* stream = avformat_new_stream(fmt, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, enc) < 0)
            break;
        stream->time_base = enc->time_base;
        io = avio_alloc_context(buffer, IoBufferSize, 1, &writer, nullptr, &oggWrite, nullptr);
        if (!io)
            break;
        // From here the I/O context owns the buffer. Clearing the pointer keeps the cleanup from
        // freeing it twice.
        buffer = nullptr;
        fmt->pb = io;
        fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_write_header(fmt, nullptr) < 0)
            break;
        const int64_t total = int64_t(std::llround(Seconds * Rate));
        const int perFrame = enc->frame_size > 0 ? enc->frame_size : 4608;
        bool failed = false;
        // Moves finished packets from the encoder to the muxer. Times are rescaled because
        // avformat_write_header may have replaced the stream's time base with its own.
        auto drain = [&] {
            while (avcodec_receive_packet(enc, packet) == 0) {
                av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
                packet->stream_index = stream->index;
                if (av_interleaved_write_frame(fmt, packet) < 0)
                    failed = true;
            }
        };
        // The last frame may be short: 10000 samples at 4608 per frame make 4608, 4608 and 784.
        for (int64_t at = 0; at < total && !failed; at += perFrame) {
            frame->nb_samples = int(std::min<int64_t>(perFrame, total - at));
            frame->format = AV_SAMPLE_FMT_S16;
            frame->sample_rate = Rate;
            av_channel_layout_default(&frame->ch_layout, 1);
            // Size, format and channel layout must be set first, as this call computes the buffer
            // from them.
            if (av_frame_get_buffer(frame, 0) < 0) {
                failed = true;
                break;
            }
            auto* s = reinterpret_cast<int16_t*>(frame->data[0]);
            for (int i = 0; i < frame->nb_samples; ++i)
                s[i] = int16_t(8000 * std::sin(2 * M_PI * Hz * double(at + i) / Rate));
            // The time base is 1/Rate, so the sample index is the timestamp.
            frame->pts = at;
            if (avcodec_send_frame(enc, frame) < 0)
                failed = true;
            av_frame_unref(frame);
            drain();
        }
        // A null frame tells the encoder that the input has ended; the drain after it writes the
        // packets it still held, before the trailer.
        avcodec_send_frame(enc, nullptr);
        drain();
        if (failed || av_write_trailer(fmt) < 0)
            break;
        avio_flush(io);
        ok = true;
    } while (false);
    av_free(buffer);
    if (io)
        av_freep(&io->buffer);
    avio_context_free(&io);
    avformat_free_context(fmt);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&enc);
    return ok ? writer.Out : QByteArray();
}

// The file of the tone in the folder $RADIZ_TONE_CACHE names, or empty without one: named by
// everything its bytes depend on, the encoder's and the muxer's versions included.
QString toneCacheFile(double Seconds, int32_t Rate, int32_t Hz)
{
    const QString folder = qEnvironmentVariable("RADIZ_TONE_CACHE");
    if (folder.isEmpty())
        return QString();
    // The shortest form that reads back to the same double is used, so different durations get
    // different keys. The spaces keep neighbouring numbers from running together.
    const QByteArray key = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(Seconds, 0, 'g', QLocale::FloatingPointShortest)
                               .arg(Rate)
                               .arg(Hz)
                               .arg(LIBAVCODEC_VERSION_INT)
                               .arg(LIBAVFORMAT_VERSION_INT)
                               .toUtf8();
    return folder + QStringLiteral("/tone-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".ogg");
}

constexpr qsizetype ToneDigestSize = 32; // SHA-256
} // namespace

// Returns the tone from the cache folder if a valid copy is there, and encodes it otherwise.
// Keeping it is optional: a folder or file that cannot be written does not change the result, and
// a failed, empty encoding is not stored.
QByteArray EncodeOggTone(double Seconds, int32_t Rate, int32_t Hz)
{
    // Making the encoder costs a tenth of a second or more (its frame buffers are large), and
    // the tests and the stand-in server ask for the same few tones in every process. Kept
    // tones end with the digest of their bytes: a torn or damaged file is made again.
    const QString file = toneCacheFile(Seconds, Rate, Hz);
    if (!file.isEmpty()) {
        QFile kept(file);
        if (kept.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = kept.readAll();
            const QByteArray tone = bytes.left(bytes.size() - ToneDigestSize);
            // A file of 32 bytes or fewer has no tone before its digest and is not accepted.
            if (bytes.size() > ToneDigestSize &&
                QCryptographicHash::hash(tone, QCryptographicHash::Sha256) ==
                    bytes.right(ToneDigestSize))
                return tone;
        }
    }
    const QByteArray tone = encodeOggTone(Seconds, Rate, Hz);
    if (!file.isEmpty() && !tone.isEmpty() && QDir().mkpath(QFileInfo(file).path())) {
        // Written whole and then renamed, so that processes making the same tone at once
        // never read half a file.
        QSaveFile out(file);
        // Without the commit QSaveFile discards its temporary file, so a short write leaves an
        // existing file as it was.
        if (out.open(QIODevice::WriteOnly) &&
            out.write(tone + QCryptographicHash::hash(tone, QCryptographicHash::Sha256)) ==
                tone.size() + ToneDigestSize)
            out.commit();
    }
    return tone;
}

} // namespace media
