#pragma once
// The teacher's voice: packets decoded into one growing stream that the player plays, packets
// dropped to bound the delay, and the playing position as the class clock.

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>

#include "classroom/classPayload.h"
#include "platform/media/speexDecoder.h"
#include "platform/media/voicePlayer.h"
#include "platform/rtl/streams.h"

namespace classroom {

class TYYForm;

// Makes the voice output; the program's plays on the audio device, tests' is set by hand.
using TVoicePlayerFactory = std::function<std::unique_ptr<media::TVoicePlayer>()>;

// The playback thread: the owner of the player and of the count of what it was given. The
// audio device takes the stream on its own thread, so nothing here runs by itself.
class TAVPlayerSimulateThread {
public:
    explicit TAVPlayerSimulateThread(std::unique_ptr<media::TVoicePlayer> Player);
    ~TAVPlayerSimulateThread();

    // Configures and starts the player once: 8 bits play as unsigned 8-bit, 16 as signed
    // 16-bit little-endian; other sizes, rates or channel counts play nothing.
    void SetForPCM(int32_t inBit, int32_t InSampleRate, int32_t InChannel);
    // 0 silences, 1 is full volume.
    void SetVolume(int32_t inValue);
    void CloseTheThread();
    // Appends PCM and counts it.
    void Append(const char* Data, int64_t Count);
    // The player's position in ms, rounded; 0 until it plays.
    int64_t PositionMs() const;
    bool Configured() const { return FConfigured; }
    media::TVoicePlayer& Player() { return *thePlayer; }

    int32_t theBit = 0;     // the configured sample size, 0 = none
    int64_t WriteCount = 0; // PCM bytes appended since creation

private:
    std::unique_ptr<media::TVoicePlayer> thePlayer;
    bool FConfigured = false;
};

// Integer division rounded to the nearest, halves to even.
int64_t RoundDivEven(int64_t Numerator, int64_t Denominator);

// The voice handling of the main form: the format frame (type 17) and the voice subtypes of
// type 99 (41 to 44 and 50). It keeps its state in the form's fields.
class TClassVoice {
public:
    // Bytes of one packet's PCM appended at most; the rest is dropped.
    static constexpr int64_t AppendLimit = 91280;

    TClassVoice(TYYForm& Form, TVoicePlayerFactory Factory);

    // Type 17: u32 bits, u32 rate, u32 channels; ignored once a player exists.
    void FormatFrame(TMemoryStream& Frame);
    // A prepared voice payload (41 to 44, 50).
    void VoiceFrame(const TPreparedPayload& Payload);

    // The player's position in ms; 0 without a player.
    int64_t VoicePosition() const;
    // Bytes per second of the form's voice format; 0 while it names none the player plays.
    int64_t BytesPerSecond() const;
    // Closes the player and forgets it.
    void Close();
    // Sets the volume when a player exists.
    void SetVolume(int32_t Value);

private:
    // The latency limit of a packet of PcmSize bytes once ten packets have come: true drops
    // it and counts its play time.
    bool dropForLatency(int64_t PcmSize, int64_t LeadLimitMs);
    TAVPlayerSimulateThread& player();
    // Makes sure a configured player exists, in the form's format when it has one, else in
    // the narrowband form (16 bits, 8000 Hz, mono).
    void ensureConfigured();
    void configure(int32_t Bits, int32_t Rate, int32_t Channels);
    void startToCount();
    void appendPcm(const QByteArray& Pcm);
    // Configures the player in the format of the WAV header gathered so far (narrowband
    // without one); false when the header cannot be read, and the narrowband form is taken.
    bool settleWavFormat();
    // Subtype 50: a piece of the header, gathered once.
    void addHeaderPiece(const QByteArray& Piece);
    // Subtype 44 after its count: the latency limit, then each frame decoded and appended.
    void playSpeex(const TPreparedPayload& Payload);

    TYYForm& FForm;
    TVoicePlayerFactory FFactory;
    media::TSpeexDecoder FSpeex;
};

} // namespace classroom
