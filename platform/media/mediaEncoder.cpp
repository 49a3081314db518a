/*
 * Builds a clip in one pass, with libavformat writing to a growing byte array. EncodeMovClip
 * checks the form, opens the encoders and their streams, attaches the memory target and writes the
 * header, then alternates pictures with the sound that belongs under them, drains the encoders and
 * writes the trailer. A picture or sound block is filled into the shared Frame, goes through send,
 * which collects encoded data in the shared Packet, and reaches TMemoryTarget through the two
 * callbacks. TClipWriter owns the libav objects, so an early return frees what was made so far.
 */
#include "platform/media/mediaEncoder.h"

#include "platform/media/memorySeek.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace media {

namespace {
constexpr int WriteBufferSize = 64 * 1024;

// A seekable memory target: the muxer goes back to fill in sizes.
struct TMemoryTarget {
    QByteArray Out;
    int64_t Pos = 0;
};

int targetWrite(void* Opaque, uint8_t* Buf, int Size)
{
    auto* t = static_cast<TMemoryTarget*>(Opaque);
    // Grows the array only past its end: with 100 bytes held and Pos at 40, a write of 8 replaces
    // bytes 40 to 47 and the size stays 100. That lets the muxer patch a size field without losing
    // what follows.
    const int64_t end = t->Pos + Size;
    if (end > t->Out.size())
        t->Out.resize(qsizetype(end));
    std::memcpy(t->Out.data() + t->Pos, Buf, size_t(Size));
    t->Pos = end;
    return Size;
}

int64_t targetSeek(void* Opaque, int64_t Offset, int Whence)
{
    auto* t = static_cast<TMemoryTarget*>(Opaque);
    // AVSEEK_SIZE asks for the length and is no move, so Pos must stay put.
    if (Whence & AVSEEK_SIZE)
        return t->Out.size();
    const int64_t to = MemorySeekTarget(t->Pos, t->Out.size(), Offset, Whence, AVSEEK_FORCE, true);
    if (to < 0)
        return AVERROR(EINVAL);
    t->Pos = to;
    return to;
}

// The encoders and the muxer of one clip, freed together.
struct TClipWriter {
    // Io keeps a raw pointer to this member, so the writer must not be copied or moved once Io
    // exists.
    TMemoryTarget Target;
    AVFormatContext* Format = nullptr;
    AVIOContext* Io = nullptr;
    AVCodecContext* Video = nullptr;
    AVCodecContext* Audio = nullptr;
    AVStream* VideoStream = nullptr;
    AVStream* AudioStream = nullptr;
    AVPacket* Packet = av_packet_alloc();
    AVFrame* Frame = av_frame_alloc();

    ~TClipWriter()
    {
        av_frame_free(&Frame);
        av_packet_free(&Packet);
        avcodec_free_context(&Video);
        avcodec_free_context(&Audio);
        // The buffer is freed through Io, not through the pointer first handed over, because
        // libavformat may have replaced it; avio_context_free does not free it. The streams belong
        // to Format and go with it.
        if (Io)
            av_freep(&Io->buffer);
        avio_context_free(&Io);
        avformat_free_context(Format);
    }

    // Sends Frame (null: the end) to Codec and writes what comes out to Stream.
    bool send(AVCodecContext* Codec, AVStream* Stream, const AVFrame* In)
    {
        // One frame may give no packet or several, so the encoder is drained after each send.
        // Wanting more input and having reached the end both just end the loop. After a null frame
        // the encoder takes no more input.
        if (avcodec_send_frame(Codec, In) < 0)
            return false;
        while (avcodec_receive_packet(Codec, Packet) == 0) {
            // A picture lasts one frame time; the container's length counts the last one.
            if (Packet->duration <= 0 && Codec == Video)
                Packet->duration = 1;
            // Comes after the duration is set, as that 1 is in encoder ticks. Writing the header
            // may change the stream's time base: if the muxer picks 1/10240 for 10 pictures a
            // second, tick 3 becomes 3072.
            av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            // Takes over the packet's data and leaves Packet blank, so it can be used again
            // without an unref.
            if (av_interleaved_write_frame(Format, Packet) < 0)
                return false;
        }
        return true;
    }

    bool openVideo(const TMovClipForm& F)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
        if (!codec || !(Video = avcodec_alloc_context3(codec)))
            return false;
        Video->width = F.Width;
        Video->height = F.Height;
        Video->pix_fmt = AV_PIX_FMT_YUVJ420P;
        // One tick is one picture, which is why writePicture can use the picture number as its
        // pts.
        Video->time_base = AVRational{1, F.FramesPerSecond};
        Video->framerate = AVRational{F.FramesPerSecond, 1};
        Video->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
        // Counts only with the QSCALE flag set above. The quantiser is given in lambda units:
        // quality 8 becomes 118 * 8 = 944.
        Video->global_quality = FF_QP2LAMBDA * F.Quality;
        // Must be set before avcodec_open2, which is when the encoder decides where its headers
        // go.
        if (Format->oformat->flags & AVFMT_GLOBALHEADER)
            Video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(Video, codec, nullptr) < 0)
            return false;
        VideoStream = avformat_new_stream(Format, nullptr);
        if (!VideoStream || avcodec_parameters_from_context(VideoStream->codecpar, Video) < 0)
            return false;
        VideoStream->time_base = Video->time_base;
        return true;
    }

    bool openAudio(const TMovClipForm& F)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!codec || !(Audio = avcodec_alloc_context3(codec)))
            return false;
        Audio->sample_rate = F.AudioRate;
        Audio->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&Audio->ch_layout, 1);
        // One tick is one sample, so a block's pts is the number of its first sample.
        Audio->time_base = AVRational{1, F.AudioRate};
        Audio->flags |= AV_CODEC_FLAG_BITEXACT;
        if (avcodec_open2(Audio, codec, nullptr) < 0)
            return false;
        AudioStream = avformat_new_stream(Format, nullptr);
        if (!AudioStream || avcodec_parameters_from_context(AudioStream->codecpar, Audio) < 0)
            return false;
        AudioStream->time_base = Audio->time_base;
        return true;
    }

    bool writePicture(const TMovClipForm& F, int64_t N)
    {
        Frame->format = AV_PIX_FMT_YUVJ420P;
        Frame->width = F.Width;
        Frame->height = F.Height;
        if (av_frame_get_buffer(Frame, 0) < 0)
            return false;
        // Rows are linesize apart, which may be more than Width. At x 10, y 5, picture 2 and Shade
        // 1 the value is 10 + 5 + 16 + 40 = 71; sums above 255 wrap.
        for (int y = 0; y < F.Height; ++y)
            for (int x = 0; x < F.Width; ++x)
                Frame->data[0][y * Frame->linesize[0] + x] =
                    uint8_t((x + y + N * 8 + F.Shade * 40) & 0xff);
        // The colour planes have half the size both ways, hence the demand for even sizes.
        for (int y = 0; y < F.Height / 2; ++y)
            for (int x = 0; x < F.Width / 2; ++x) {
                Frame->data[1][y * Frame->linesize[1] + x] = uint8_t((128 + F.Shade * 30) & 0xff);
                Frame->data[2][y * Frame->linesize[2] + x] = uint8_t((128 + N * 4) & 0xff);
            }
        Frame->pts = N;
        const bool ok = send(Video, VideoStream, Frame);
        // Drops the buffers and resets the fields, so the next picture or sound block can set up
        // the same Frame afresh.
        av_frame_unref(Frame);
        return ok;
    }

    bool writeSound(int64_t From, int Count, int32_t Rate)
    {
        Frame->format = AV_SAMPLE_FMT_S16;
        Frame->sample_rate = Rate;
        Frame->nb_samples = Count;
        av_channel_layout_default(&Frame->ch_layout, 1);
        if (av_frame_get_buffer(Frame, 0) < 0)
            return false;
        auto* s = reinterpret_cast<int16_t*>(Frame->data[0]);
        // The angle comes from the sample's place in the whole clip, so the tone runs on without a
        // click between blocks.
        for (int i = 0; i < Count; ++i)
            s[i] = int16_t(6000 * std::sin(2 * M_PI * 440 * double(From + i) / Rate));
        Frame->pts = From;
        const bool ok = send(Audio, AudioStream, Frame);
        av_frame_unref(Frame);
        return ok;
    }
};
} // namespace

QByteArray EncodeMovClip(const TMovClipForm& F)
{
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(F.Seconds > 0) || F.Width < 2 || F.Height < 2 || F.Width % 2 || F.Height % 2 ||
        F.FramesPerSecond < 1 || F.AudioRate < 0 || F.Quality < 2 || F.Quality > 31)
        return {};
    TClipWriter w;
    const AVOutputFormat* mov = av_guess_format("mov", nullptr, nullptr);
    if (!mov || !w.Packet || !w.Frame ||
        avformat_alloc_output_context2(&w.Format, mov, nullptr, nullptr) < 0)
        return {};
    w.Format->flags |= AVFMT_FLAG_BITEXACT;
    if (!w.openVideo(F) || (F.AudioRate > 0 && !w.openAudio(F)))
        return {};
    auto* buffer = static_cast<uint8_t*>(av_malloc(WriteBufferSize));
    if (!buffer)
        return {};
    w.Io = avio_alloc_context(buffer, WriteBufferSize, 1, &w.Target, nullptr, &targetWrite,
                              &targetSeek);
    // Until Io exists the buffer has no other owner, so it is freed by hand here; afterwards the
    // destructor does it.
    if (!w.Io) {
        av_free(buffer);
        return {};
    }
    w.Format->pb = w.Io;
    w.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_write_header(w.Format, nullptr) < 0)
        return {};
    // At least one picture: 0.04 s at 10 a second rounds to 0 and becomes 1.
    const int64_t pictures = std::max<int64_t>(1, std::llround(F.Seconds * F.FramesPerSecond));
    const int64_t samples = F.AudioRate > 0 ? std::llround(F.Seconds * F.AudioRate) : 0;
    int64_t soundAt = 0;
    for (int64_t n = 0; n < pictures; ++n) {
        if (!w.writePicture(F, n))
            return {};
        // The sound up to the next picture's time, so the two stay interleaved.
        const int64_t until = std::min(samples, (n + 1) * F.AudioRate / F.FramesPerSecond);
        // At 8000 Hz and 10 pictures a second each picture brings 800 samples, one block; at 1 a
        // second it brings 8000, seven blocks of 1024 and one of 832. Without sound until is 0 and
        // nothing is written.
        while (soundAt < until) {
            const int count = int(std::min<int64_t>(1024, until - soundAt));
            if (!w.writeSound(soundAt, count, F.AudioRate))
                return {};
            soundAt += count;
        }
    }
    // Sound may outlast the pictures: 0.14 s at 10 a second is one picture but 1120 samples at
    // 8000 Hz, which leaves 320 for here.
    while (soundAt < samples) {
        const int count = int(std::min<int64_t>(1024, samples - soundAt));
        if (!w.writeSound(soundAt, count, F.AudioRate))
            return {};
        soundAt += count;
    }
    // Both encoders must give up their last packets before the trailer, which completes the file's
    // index.
    if (!w.send(w.Video, w.VideoStream, nullptr) ||
        (w.Audio && !w.send(w.Audio, w.AudioStream, nullptr)) || av_write_trailer(w.Format) < 0)
        return {};
    // Bytes may still sit in Io's buffer, so they are pushed to Target before Out is returned.
    avio_flush(w.Io);
    return w.Target.Out;
}

} // namespace media
