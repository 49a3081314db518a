#pragma once
// Media held in memory, decoded to signed 16-bit interleaved samples and to pictures: a WAV
// file, an Ogg stream, a QuickTime/MP4 movie (read by libavformat through callbacks over the
// bytes; only the WAV, Ogg and MOV/MP4 demuxers are allowed, and a file never makes the
// demuxer open another) or raw PCM whose form the caller gives. The media player decodes with
// it on its own thread; nothing here touches a device.

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodec;

namespace media {

// What the bytes of a media stream hold.
enum class TMediaFormat { Wav, Ogg, Pcm, Mov };

// A decoded picture and the time it is due, seconds.
struct TDecodedPicture {
    double Time = 0;
    QImage Image;
};

// The form of raw PCM: unsigned 8-bit or signed 16-bit little-endian samples.
struct TRawPcmForm {
    int32_t Bits = 16;
    int32_t Rate = 8000;
    int32_t Channels = 1;
};

class TMediaDecoder {
public:
    TMediaDecoder();
    ~TMediaDecoder();
    TMediaDecoder(const TMediaDecoder&) = delete;
    TMediaDecoder& operator=(const TMediaDecoder&) = delete;

    // Opens Bytes as Format (Raw gives the form of raw PCM, ignored otherwise). The decoder
    // shares Bytes; false when they do not open as that format.
    bool Open(const QByteArray& Bytes, TMediaFormat Format, const TRawPcmForm& Raw = {});
    bool IsOpen() const;
    void Close();

    // Whether the stream has sound and pictures (a movie may lack either, not both).
    bool HasAudio() const { return FRate > 0; }
    bool HasVideo() const { return FVideo; }
    // The pictures' size.
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }

    // The form of the samples Read hands out: the source's rate, one or two channels.
    int32_t Rate() const { return FRate; }
    int32_t Channels() const { return FChannels; }
    // The length in seconds, 0 when the stream does not tell it.
    double Duration() const { return FDuration; }

    // Moves to Seconds; the next Read starts there (samples before it are dropped).
    bool Seek(double Seconds);
    // Appends the next decoded samples to Out; false at the end of the stream or on an error.
    bool Read(std::vector<int16_t>& Out);
    // Decodes what the next packets give: samples appended to Audio, pictures (as RGB32
    // images) to Pictures; a null target leaves that kind undecoded. False at the end.
    bool Step(std::vector<int16_t>* Audio, std::vector<TDecodedPicture>* Pictures);

private:
    struct TFfmpeg;
    bool openRaw(const QByteArray& Bytes, int64_t Offset, const TRawPcmForm& Raw);
    bool openSound(TFfmpeg& Av, const AVCodec* Codec);
    bool openPictures(TFfmpeg& Av, const AVCodec* Codec);
    // What the decoders hold ready; true when anything was added.
    bool receiveSound(std::vector<int16_t>& Out);
    bool receivePictures(std::vector<TDecodedPicture>& Out);
    bool readRaw(std::vector<int16_t>& Out);

    QByteArray FBytes;
    bool FRaw = false;
    bool FOpen = false;
    int64_t FRawStart = 0; // the first sample byte of raw PCM
    int64_t FRawEnd = 0;   // one past the last whole frame
    int64_t FRawPos = 0;
    int32_t FRawBits = 16;
    int32_t FRawSourceChannels = 1;
    int32_t FRate = 0;
    int32_t FChannels = 0;
    bool FVideo = false;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    double FDuration = 0;
    std::unique_ptr<TFfmpeg> FAv;
};

// Where the samples of a PCM WAV file start and what form they have, for files whose RIFF or
// data size may be wrong (a header written before the length was known): the data runs to
// the end of the bytes, or to the data chunk's end when that lies inside them. False when
// the bytes are no PCM WAV of 8 or 16 bits.
bool FindWavSamples(const QByteArray& Bytes, int64_t& Offset, int64_t& End, TRawPcmForm& Form);

// A tone as an Ogg stream (FLAC in Ogg, which every libavcodec build encodes) of Seconds at
// Rate, one channel: test and stand-in material. Empty when the encoder is missing. With
// $RADIZ_TONE_CACHE naming a folder (the tests set one in their build folder), each tone is
// made once and kept there for later processes.
QByteArray EncodeOggTone(double Seconds, int32_t Rate = 8000, int32_t Hz = 440);

} // namespace media
