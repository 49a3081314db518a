#pragma once
// The media player the learning frames play sound with: a stream held in memory, opened as
// WAV, Ogg or raw PCM, played, paused and moved to a position, which it tells in seconds.
//
// TFfmpegMediaPlayer decodes on a thread of its own, keeping about half a second of samples
// ahead of the audio device, which takes them under a lock. Its position is the point last
// moved to plus the samples the device has taken, so pausing and moving never drift. Without
// an audio device it runs on a silent clock. No call blocks on the device or shows a message;
// every failure is a return value. Close and destruction join the decoding thread.

#include "platform/media/mediaDecoder.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace media {

class TMediaPlayer {
public:
    virtual ~TMediaPlayer() = default;

    // Opens Bytes as Format, stopped at 0 (Raw gives the form of raw PCM). The player shares
    // the bytes. False when they do not open; an open player is closed first.
    virtual bool Open(const QByteArray& Bytes, TMediaFormat Format,
                      const TRawPcmForm& Raw = {}) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Playing and not yet at the end.
    virtual bool IsPlaying() const = 0;
    // The position and the length in seconds.
    virtual double Position() const = 0;
    virtual double Duration() const = 0;
    // Moves to Seconds (limited to 0 … the length), playing or paused.
    virtual void SetPosition(double Seconds) = 0;
    virtual void Close() = 0;
};

// Makes the players of a frame; tests give one that makes test players.
using TMediaPlayerFactory = std::function<std::unique_ptr<TMediaPlayer>()>;
// The factory of the real player.
TMediaPlayerFactory DefaultMediaPlayerFactory();

class TFfmpegMediaPlayer : public TMediaPlayer {
public:
    TFfmpegMediaPlayer();
    ~TFfmpegMediaPlayer() override;
    TFfmpegMediaPlayer(const TFfmpegMediaPlayer&) = delete;
    TFfmpegMediaPlayer& operator=(const TFfmpegMediaPlayer&) = delete;

    bool Open(const QByteArray& Bytes, TMediaFormat Format, const TRawPcmForm& Raw = {}) override;
    bool IsOpen() const override;
    void Play() override;
    void Pause() override;
    bool IsPlaying() const override;
    double Position() const override;
    double Duration() const override;
    void SetPosition(double Seconds) override;
    void Close() override;

    // Whether the sound goes to a device (false: the silent clock).
    bool HasDevice() const { return FDevice != 0; }

private:
    static void Pull(void* Self, uint8_t* Out, int Length);
    void decodeLoop();
    int64_t queueLimit() const;

    TMediaDecoder FDecoder;
    std::thread FThread;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    // Under FLock:
    std::vector<int16_t> FQueue; // decoded samples; those before FQueueRead are taken
    size_t FQueueRead = 0;
    bool FStop = false;
    bool FEof = false;   // the decoder has reached the end
    bool FEnded = false; // the device has taken the last sample
    bool FPlaying = false;
    bool FOpen = false;
    uint64_t FSeekGeneration = 0; // moves since the open; the thread answers each
    double FSeekTo = -1;          // where the thread is to move, -1 for nowhere
    double FBase = 0;             // the point last moved to, seconds
    int64_t FTaken = 0;           // frames the device took since then
    // The silent clock: the time it started running, while playing.
    std::chrono::steady_clock::time_point FClockStart;
    double FDuration = 0;
    int32_t FRate = 0;
    int32_t FChannels = 0;
    uint32_t FDevice = 0;
    bool FSubsystem = false;
};

// A player for tests: it opens anything non-empty (unless Fails), and its position is what the
// test sets with SetPosition or MoveTo.
class TTestMediaPlayer : public TMediaPlayer {
public:
    bool Open(const QByteArray& Bytes, TMediaFormat Format, const TRawPcmForm& Raw = {}) override;
    bool IsOpen() const override { return FOpen; }
    void Play() override;
    void Pause() override { FPlaying = false; }
    bool IsPlaying() const override { return FOpen && FPlaying; }
    double Position() const override { return FPosition; }
    double Duration() const override { return DurationSeconds; }
    void SetPosition(double Seconds) override;
    void Close() override;

    // Moves the clock as the device would (stops playing at the end).
    void MoveTo(double Seconds);

    double DurationSeconds = 3600;
    bool Fails = false;
    // What it was opened with, and how often.
    QByteArray Bytes;
    TMediaFormat Format = TMediaFormat::Wav;
    TRawPcmForm Raw;
    int32_t Opens = 0;
    int32_t Plays = 0;
    std::vector<double> Seeks;

private:
    bool FOpen = false;
    bool FPlaying = false;
    double FPosition = 0;
};

} // namespace media
