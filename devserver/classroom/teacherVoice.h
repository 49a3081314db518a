#pragma once

// The teacher's voice of the scripted classes: a generated tone, cut into packets of 200 ms
// and written in one of the four voice forms of the classroom link.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <cstdint>
#include <memory>

namespace devserver::classroom {

constexpr int VoiceRate = 8000;                            // samples a second, mono
constexpr int VoiceBits = 16;                              // signed, little-endian
constexpr int PacketMs = 200;                              // voice in one packet
constexpr int PacketSamples = VoiceRate * PacketMs / 1000; // 1600
constexpr int SpeexFrameSamples = 160;                     // one narrowband frame
constexpr int DefaultToneHz = 440;
constexpr int ToneAmplitude = 8000;

// The voice forms a room may use.
bool IsVoiceForm(int Form);

// Sample k (from the start of a stretch of voice) of the tone of Hz: a second of sound and
// a second of silence, in turn, so a listener hears where the packets go.
int16_t ToneSample(int64_t K, int Hz);
// Count samples of the tone from sample First, as 16-bit little-endian PCM.
QByteArray TonePcm(int64_t First, int Count, int Hz);

// The 44-byte WAV header of the voice (PCM, 16 bits, 8000 Hz, 1 channel), its sizes open.
QByteArray WavHeader();

// Writes the voice frames of one form, packet after packet: the Speex form keeps its encoder
// between packets, so packets must be made in the order they are played.
class TVoiceEncoder {
public:
    explicit TVoiceEncoder(int Form);
    ~TVoiceEncoder();
    TVoiceEncoder(const TVoiceEncoder&) = delete;
    TVoiceEncoder& operator=(const TVoiceEncoder&) = delete;

    int Form() const { return FForm; }
    // What a student gets at room entry before any packet: the WAV header in pieces (42),
    // the format frame 16, 8000, 1 (43 and 44), nothing (41).
    QList<QByteArray> HeaderFrames() const;
    // One packet of PCM (16-bit little-endian mono at 8000 Hz) as its whole 99 frame.
    QByteArray PacketFrame(const QByteArray& Pcm);

private:
    struct TSpeex;
    QByteArray speexFrame(const QByteArray& Pcm);

    int FForm;
    std::unique_ptr<TSpeex> FSpeex;
    // The tone repeats itself, so once the encoder has settled a packet is taken from what
    // was written for the same PCM after the same previous packet: a class of an hour costs
    // a few seconds of encoding instead of an hour's worth.
    QHash<QByteArray, QByteArray> FSpeexPackets;
    QByteArray FLastPcm;
    int64_t FPacketsEncoded = 0;
    // The deflated forms' packets by their PCM, made once each.
    QHash<QByteArray, QByteArray> FDeflatedPackets;
};

} // namespace devserver::classroom
