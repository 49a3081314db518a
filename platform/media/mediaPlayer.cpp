#include "platform/media/mediaPlayer.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace media {

namespace {
// The device asks for about 40 ms at a time, so the position moves smoothly.
uint16_t playerDeviceSamples(int32_t Rate)
{
    uint16_t n = 256;
    while (n < 4096 && n < Rate / 25)
        n = uint16_t(n * 2);
    return n;
}

// Taken samples are moved out of the queue once this many have gathered.
constexpr size_t CompactQueueAfter = 64 * 1024;
} // namespace

TMediaPlayerFactory DefaultMediaPlayerFactory()
{
    return [] { return std::make_unique<TFfmpegMediaPlayer>(); };
}

TFfmpegMediaPlayer::TFfmpegMediaPlayer() = default;

TFfmpegMediaPlayer::~TFfmpegMediaPlayer()
{
    Close();
}

bool TFfmpegMediaPlayer::Open(const QByteArray& Bytes, TMediaFormat Format, const TRawPcmForm& Raw)
{
    Close();
    if (!FDecoder.Open(Bytes, Format, Raw))
        return false;
    FRate = FDecoder.Rate();
    FChannels = FDecoder.Channels();
    FDuration = FDecoder.Duration();
    {
        std::lock_guard l(FLock);
        FQueue.clear();
        FQueueRead = 0;
        FStop = FEof = FEnded = FPlaying = false;
        FSeekGeneration = 0;
        FSeekTo = -1;
        FBase = 0;
        FTaken = 0;
        FOpen = true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        FSubsystem = true;
        SDL_AudioSpec want{};
        want.freq = FRate;
        want.format = AUDIO_S16SYS;
        want.channels = uint8_t(FChannels);
        want.samples = playerDeviceSamples(FRate);
        want.callback = &TFfmpegMediaPlayer::Pull;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No change allowed: SDL converts to what the device plays.
        FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (FDevice == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            FSubsystem = false;
        }
    }
    // Without a device nothing is decoded: the silent clock only counts time.
    if (FDevice != 0)
        FThread = std::thread([this] { decodeLoop(); });
    return true;
}

bool TFfmpegMediaPlayer::IsOpen() const
{
    std::lock_guard l(FLock);
    return FOpen;
}

void TFfmpegMediaPlayer::Play()
{
    {
        std::lock_guard l(FLock);
        if (!FOpen || FPlaying)
            return;
        FPlaying = true;
        FClockStart = std::chrono::steady_clock::now();
    }
    if (FDevice != 0)
        SDL_PauseAudioDevice(FDevice, 0);
}

void TFfmpegMediaPlayer::Pause()
{
    if (FDevice != 0)
        SDL_PauseAudioDevice(FDevice, 1); // no callback runs after this
    std::lock_guard l(FLock);
    if (!FPlaying)
        return;
    if (FDevice == 0) {
        const double ran =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - FClockStart).count();
        FBase = FDuration > 0 ? std::min(FDuration, FBase + ran) : FBase + ran;
    }
    FPlaying = false;
}

bool TFfmpegMediaPlayer::IsPlaying() const
{
    std::lock_guard l(FLock);
    if (!FOpen || !FPlaying)
        return false;
    if (FDevice != 0)
        return true;
    const double ran =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - FClockStart).count();
    return FBase + ran < FDuration;
}

double TFfmpegMediaPlayer::Position() const
{
    std::lock_guard l(FLock);
    if (!FOpen)
        return 0;
    double at = FBase;
    if (FDevice != 0)
        at += FRate > 0 ? double(FTaken) / FRate : 0;
    else if (FPlaying)
        at += std::chrono::duration<double>(std::chrono::steady_clock::now() - FClockStart).count();
    return FDuration > 0 ? std::min(at, FDuration) : at;
}

double TFfmpegMediaPlayer::Duration() const
{
    return FDuration;
}

void TFfmpegMediaPlayer::SetPosition(double Seconds)
{
    std::lock_guard l(FLock);
    if (!FOpen)
        return;
    Seconds = std::max(0.0, Seconds);
    if (FDuration > 0)
        Seconds = std::min(Seconds, FDuration);
    // Whatever was queued belongs to the old place.
    FQueue.clear();
    FQueueRead = 0;
    FEof = false;
    FEnded = false;
    FBase = Seconds;
    FTaken = 0;
    FClockStart = std::chrono::steady_clock::now();
    FSeekTo = Seconds;
    ++FSeekGeneration;
    FWake.notify_all();
}

void TFfmpegMediaPlayer::Close()
{
    {
        std::lock_guard l(FLock);
        FStop = true;
        FWake.notify_all();
    }
    if (FThread.joinable())
        FThread.join();
    if (FDevice != 0) {
        SDL_CloseAudioDevice(FDevice); // waits for a callback in progress
        FDevice = 0;
    }
    if (FSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FSubsystem = false;
    }
    FDecoder.Close();
    std::lock_guard l(FLock);
    FOpen = false;
    FPlaying = false;
    FQueue.clear();
    FQueueRead = 0;
    FBase = 0;
    FTaken = 0;
    FDuration = 0;
}

int64_t TFfmpegMediaPlayer::queueLimit() const
{
    return int64_t(FRate) * FChannels / 2;
}

void TFfmpegMediaPlayer::decodeLoop()
{
    std::vector<int16_t> chunk;
    std::unique_lock l(FLock);
    while (!FStop) {
        if (FSeekTo >= 0) {
            const double to = FSeekTo;
            FSeekTo = -1;
            l.unlock();
            FDecoder.Seek(to);
            l.lock();
            continue;
        }
        if (FEof || int64_t(FQueue.size() - FQueueRead) >= queueLimit()) {
            FWake.wait(l);
            continue;
        }
        const uint64_t generation = FSeekGeneration;
        l.unlock();
        chunk.clear();
        const bool more = FDecoder.Read(chunk);
        l.lock();
        // A move while decoding: these samples belong to the old place.
        if (generation != FSeekGeneration)
            continue;
        if (FQueueRead >= CompactQueueAfter && FQueueRead * 2 >= FQueue.size()) {
            FQueue.erase(FQueue.begin(), FQueue.begin() + std::ptrdiff_t(FQueueRead));
            FQueueRead = 0;
        }
        FQueue.insert(FQueue.end(), chunk.begin(), chunk.end());
        if (!more)
            FEof = true;
    }
}

void TFfmpegMediaPlayer::Pull(void* Self, uint8_t* Out, int Length)
{
    auto* p = static_cast<TFfmpegMediaPlayer*>(Self);
    const size_t wanted = size_t(Length) / sizeof(int16_t);
    size_t taken = 0;
    {
        std::lock_guard l(p->FLock);
        if (p->FPlaying) {
            taken = std::min(wanted, p->FQueue.size() - p->FQueueRead);
            // Whole frames only, so the channels never swap.
            taken -= taken % size_t(p->FChannels);
            if (taken > 0)
                std::memcpy(Out, p->FQueue.data() + p->FQueueRead, taken * sizeof(int16_t));
            p->FQueueRead += taken;
            p->FTaken += int64_t(taken) / p->FChannels;
            // The end: playing stops there, and a later move does not start it again.
            if (taken < wanted && p->FEof && p->FSeekTo < 0) {
                p->FEnded = true;
                p->FPlaying = false;
            }
        }
        p->FWake.notify_all();
    }
    std::memset(Out + taken * sizeof(int16_t), 0, size_t(Length) - taken * sizeof(int16_t));
}

bool TTestMediaPlayer::Open(const QByteArray& InBytes, TMediaFormat InFormat,
                            const TRawPcmForm& InRaw)
{
    ++Opens;
    Close();
    if (Fails || InBytes.isEmpty())
        return false;
    Bytes = InBytes;
    Format = InFormat;
    Raw = InRaw;
    FOpen = true;
    FPosition = 0;
    return true;
}

void TTestMediaPlayer::Play()
{
    if (!FOpen)
        return;
    ++Plays;
    FPlaying = FPosition < DurationSeconds;
}

void TTestMediaPlayer::SetPosition(double Seconds)
{
    if (!FOpen)
        return;
    Seeks.push_back(Seconds);
    FPosition = std::clamp(Seconds, 0.0, DurationSeconds);
}

void TTestMediaPlayer::MoveTo(double Seconds)
{
    FPosition = std::clamp(Seconds, 0.0, DurationSeconds);
    if (FPosition >= DurationSeconds)
        FPlaying = false;
}

void TTestMediaPlayer::Close()
{
    FOpen = false;
    FPlaying = false;
    FPosition = 0;
}

} // namespace media
