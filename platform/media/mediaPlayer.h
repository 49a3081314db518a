#pragma once
// The media player the learning frames play sound and lesson videos with: a stream held in
// memory or a file, opened as WAV, Ogg, a QuickTime/MP4 movie or raw PCM, played, paused and
// moved to a position, which it tells in seconds; a movie's pictures are handed out one at a
// time, and the end of the playback is told on the UI thread.
//
// TFfmpegMediaPlayer demuxes and decodes on a thread of its own, keeping about half a second
// of samples ahead of the audio device, which takes them under a lock. Its position is the
// point last moved to plus the samples the device has taken, so pausing and moving never
// drift. Without sound or an audio device it runs on a silent clock. Pictures are decoded a
// few ahead and put into a one-slot mailbox when the clock reaches their time (the newest
// wins, late ones are dropped). No call blocks on the device or shows a message; every
// failure is a return value. Close and destruction join the decoding thread.

#include "platform/media/mediaDecoder.h"
#include "platform/media/mediaPlayerFactory.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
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

    // Opens Bytes by the hint of their kind, a file extension (".ogg", ".wav", ".mov" or
    // ".mp4", any case); false for another hint or bytes that do not open.
    bool OpenStream(const QByteArray& Bytes, const QString& Hint);
    // Opens the file FileName, its kind taken from Hint, or from its extension without one;
    // false when it is missing, of another kind or does not open.
    virtual bool OpenFile(const QString& FileName, const QString& Hint = {});
    // The format a hint or a file extension names; false for none the player plays.
    static bool FormatOfHint(const QString& Hint, TMediaFormat& Format);

    // Open, not playing and not at the end (so also right after opening).
    virtual bool IsPaused() const = 0;
    // The volume, 0 to 1 (1 at start).
    virtual double Volume() const = 0;
    virtual void SetVolume(double Value) = 0;
    // The newest picture due; null for sound or before the first.
    virtual QImage Picture() const = 0;

    // Run on the thread that made the player (the UI thread) when the playback reached its
    // end, and when a new picture is due.
    std::function<void()> OnFinished;
    std::function<void()> OnPicture;
};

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
    bool IsPaused() const override;
    double Volume() const override;
    void SetVolume(double Value) override;
    QImage Picture() const override;

    // Whether the sound goes to a device (false: the silent clock).
    bool HasDevice() const { return FDevice != 0; }
    // Whether the stream has pictures.
    bool HasVideo() const { return FHasVideo; }

private:
    static void Pull(void* Self, uint8_t* Out, int Length);
    void decodeLoop();
    int64_t queueLimit() const;
    // The position, FLock held.
    double positionLocked() const;
    // Runs Handler on the UI thread unless the stream was replaced meanwhile.
    void post(std::function<void()> TMediaPlayer::*Handler);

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
    double FVolume = 1;
    std::deque<TDecodedPicture> FPictures; // decoded, not yet due
    QImage FShown;                         // the mailbox: the newest due picture
    bool FPicturePosted = false;           // OnPicture is on its way
    bool FFinishPosted = false;            // OnFinished was sent for this run
    uint64_t FOpenGeneration = 0;          // streams opened; a stale message is dropped
    int32_t FRate = 0;
    int32_t FChannels = 0;
    bool FHasVideo = false;
    uint32_t FDevice = 0;
    bool FSubsystem = false;
    // Lives on the thread that made the player; messages to it run there.
    std::unique_ptr<QObject> FContext;
};

// A player for tests: it opens anything non-empty (unless Fails), and its position is what the
// test sets with SetPosition or MoveTo.
class TTestMediaPlayer : public TMediaPlayer {
public:
    bool Open(const QByteArray& Bytes, TMediaFormat Format, const TRawPcmForm& Raw = {}) override;
    bool OpenFile(const QString& FileName, const QString& Hint = {}) override;
    bool IsOpen() const override { return FOpen; }
    void Play() override;
    void Pause() override { FPlaying = false; }
    bool IsPlaying() const override { return FOpen && FPlaying; }
    double Position() const override { return FPosition; }
    double Duration() const override { return DurationSeconds; }
    void SetPosition(double Seconds) override;
    void Close() override;
    bool IsPaused() const override { return FOpen && !FPlaying && !FEnded; }
    double Volume() const override { return FVolume; }
    void SetVolume(double Value) override { FVolume = Value; }
    QImage Picture() const override { return FPicture; }

    // Moves the clock as the device would (stops playing at the end).
    void MoveTo(double Seconds);
    // Ends the playback as the real player does: stopped at the end, OnFinished run.
    void Finish();
    // Hands out a picture and runs OnPicture.
    void ShowPicture(const QImage& Image);

    // The files opened, in order (OpenFile opens the name itself, not its bytes, unless the
    // hint of its extension is unknown).
    QStringList Files;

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
    bool FEnded = false;
    double FPosition = 0;
    double FVolume = 1;
    QImage FPicture;
};

} // namespace media
