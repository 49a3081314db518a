#pragma once
// A voice player fed from a stream that grows while it plays: the owner appends PCM on its
// own thread, the audio device takes it from the front. The position counts only the bytes
// the device has taken, so it stands still while the stream runs dry and keeps advancing
// while the volume is 0.

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace media {

// The sample forms the player plays: unsigned 8-bit and signed 16-bit little-endian.
enum class TPcmFormat { U8, S16LE };

class TVoicePlayer {
public:
    virtual ~TVoicePlayer() = default;

    // Opens the output for Format at Rate samples per second and Channels channels and starts
    // playing; false when the output cannot play it. A player is opened once.
    virtual bool Open(TPcmFormat Format, int32_t Rate, int32_t Channels) = 0;
    virtual bool IsOpen() const = 0;
    // Appends Count bytes of PCM at the end of the stream.
    virtual void Append(const char* Data, int64_t Count) = 0;
    // 0 silences, any other value is full volume.
    virtual void SetVolume(int32_t Value) = 0;
    virtual int32_t Volume() const = 0;
    // The position in seconds: the bytes taken by the device / bytes per second; 0 before it
    // is opened.
    virtual double Position() const = 0;
    // Stops the output; the position stays where it stopped.
    virtual void Close() = 0;
};

// Bytes per second of a format, or 0 when the values do not make one.
int64_t PcmBytesPerSecond(TPcmFormat Format, int32_t Rate, int32_t Channels);

// The growing stream between the owner and the device: appended at its end, taken from its
// front, under one lock.
class TGrowingPcmStream {
public:
    void Append(const char* Data, int64_t Count);
    // Fills Out with Length bytes: the stream's next bytes, or Silence in their place while
    // Volume is 0, then Silence where the stream has run dry. Answers the bytes taken from
    // the stream.
    int64_t Take(uint8_t* Out, int64_t Length, uint8_t Silence, int32_t Volume);
    // Bytes appended and not yet taken.
    int64_t Pending() const;

private:
    mutable std::mutex FLock;
    QByteArray FBytes; // appended bytes; those before FRead are taken
    int64_t FRead = 0;
};

// The player on the system's audio output.
class TSdlVoicePlayer : public TVoicePlayer {
public:
    TSdlVoicePlayer();
    ~TSdlVoicePlayer() override;
    TSdlVoicePlayer(const TSdlVoicePlayer&) = delete;
    TSdlVoicePlayer& operator=(const TSdlVoicePlayer&) = delete;

    bool Open(TPcmFormat Format, int32_t Rate, int32_t Channels) override;
    bool IsOpen() const override { return FDevice != 0; }
    void Append(const char* Data, int64_t Count) override;
    void SetVolume(int32_t Value) override;
    int32_t Volume() const override { return FVolume.load(); }
    double Position() const override;
    void Close() override;

    // Bytes appended and not yet taken by the device.
    int64_t Pending() const;

private:
    // The device's callback: fills Out with Length bytes from the front of the stream.
    static void Pull(void* Self, uint8_t* Out, int Length);

    uint32_t FDevice = 0;    // the open device, 0 when none
    bool FSubsystem = false; // this player holds a reference on the audio subsystem
    uint8_t FSilence = 0;    // the byte value of silence in the format
    int64_t FBytesPerSecond = 0;
    TGrowingPcmStream FStream;
    std::atomic<int64_t> FConsumed{0}; // bytes taken by the device since the start
    std::atomic<int32_t> FVolume{1};
};

// A player for tests: it keeps what is appended, and its position is what the test sets.
class TTestVoicePlayer : public TVoicePlayer {
public:
    bool Open(TPcmFormat Format, int32_t Rate, int32_t Channels) override;
    bool IsOpen() const override { return FOpen; }
    void Append(const char* Data, int64_t Count) override;
    void SetVolume(int32_t Value) override { FVolume = Value; }
    int32_t Volume() const override { return FVolume; }
    double Position() const override { return double(FPositionMs) / 1000.0; }
    void Close() override;

    void SetPositionMs(int64_t Ms) { FPositionMs = Ms; }

    // What the player was opened with, and whether it was closed.
    TPcmFormat Format = TPcmFormat::S16LE;
    int32_t Rate = 0;
    int32_t Channels = 0;
    int32_t Opens = 0;
    bool Closed = false;
    // Everything appended, in order, unless KeepsBytes is false; Appended counts it either way.
    QByteArray Bytes;
    int64_t Appended = 0;
    bool KeepsBytes = true;

private:
    bool FOpen = false;
    int32_t FVolume = 1;
    int64_t FPositionMs = 0;
};

// A voice player a program owns that plays through a test player the test keeps, so that the
// test can read it after the program has closed and freed its player.
class TSharedTestVoicePlayer : public TVoicePlayer {
public:
    explicit TSharedTestVoicePlayer(std::shared_ptr<TTestVoicePlayer> Player)
        : FPlayer(std::move(Player))
    {
    }
    bool Open(TPcmFormat Format, int32_t Rate, int32_t Channels) override
    {
        return FPlayer->Open(Format, Rate, Channels);
    }
    bool IsOpen() const override { return FPlayer->IsOpen(); }
    void Append(const char* Data, int64_t Count) override { FPlayer->Append(Data, Count); }
    void SetVolume(int32_t Value) override { FPlayer->SetVolume(Value); }
    int32_t Volume() const override { return FPlayer->Volume(); }
    double Position() const override { return FPlayer->Position(); }
    void Close() override { FPlayer->Close(); }

private:
    std::shared_ptr<TTestVoicePlayer> FPlayer;
};

} // namespace media
