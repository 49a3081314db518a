/*
 * Plays a decoded stream with three threads at work: the caller's, a decoding thread in
 * decodeLoop, and SDL's audio callback Pull. decodeLoop fills a sample queue and a picture queue;
 * Pull empties the first and counts the frames it took, and that count is the clock pictures are
 * shown by. With no audio device a steady clock takes its place. FLock guards the queues and the
 * clock, FWake rouses the decoding thread, and handlers are queued to the thread FContext lives
 * in. TTestMediaPlayer offers the same interface without threads or a device: it records calls and
 * moves when told to.
 */
#include "platform/media/mediaPlayer.h"

#include "platform/media/sdlAudio.h"
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace media {

namespace {
// The device asks for about 40 ms at a time, so the position moves smoothly.
uint16_t playerDeviceSamples(int32_t Rate)
{
    // Doubles to a power of two: 8000 Hz needs 320 and gets 512, 44100 Hz needs 1764 and gets
    // 2048.
    uint16_t n = 256;
    while (n < 4096 && n < Rate / 25)
        n = uint16_t(n * 2);
    return n;
}

// Taken samples are moved out of the queue once this many have gathered.
constexpr size_t CompactQueueAfter = 64 * 1024;
// Pictures decoded ahead of the clock, and the most kept while the sound runs ahead.
constexpr size_t PictureLookahead = 3;
constexpr size_t PictureCap = 48;
// The longest the thread sleeps between looks at the clock.
constexpr auto ClockLook = std::chrono::milliseconds(20);
} // namespace

bool TMediaPlayer::FormatOfHint(const QString& Hint, TMediaFormat& Format)
{
    // Only the ending counts, in any letter case. On false Format is left as it was.
    const QString h = Hint.toLower();
    if (h.endsWith(QLatin1String(".ogg")))
        Format = TMediaFormat::Ogg;
    else if (h.endsWith(QLatin1String(".wav")))
        Format = TMediaFormat::Wav;
    else if (h.endsWith(QLatin1String(".mov")) || h.endsWith(QLatin1String(".mp4")))
        Format = TMediaFormat::Mov;
    else
        return false;
    return true;
}

bool TMediaPlayer::OpenStream(const QByteArray& Bytes, const QString& Hint)
{
    TMediaFormat format = TMediaFormat::Wav;
    // An unknown ending closes what was open, just as a failed Open does, so a false result leaves
    // no old stream playing.
    if (!FormatOfHint(Hint, format)) {
        Close();
        return false;
    }
    return Open(Bytes, format);
}

bool TMediaPlayer::OpenFile(const QString& FileName, const QString& Hint)
{
    TMediaFormat format = TMediaFormat::Wav;
    QFile file(FileName);
    // A given Hint overrides the file's own name, and is judged first, so a file of unknown kind
    // is not even opened.
    if (!FormatOfHint(Hint.isEmpty() ? QFileInfo(FileName).fileName() : Hint, format) ||
        !file.open(QIODevice::ReadOnly)) {
        Close();
        return false;
    }
    return Open(file.readAll(), format);
}

TMediaPlayerFactory DefaultMediaPlayerFactory()
{
    return [] { return std::make_unique<TFfmpegMediaPlayer>(); };
}

// FContext belongs to the thread that makes the player; handlers run in that thread's event loop,
// so it needs one.
TFfmpegMediaPlayer::TFfmpegMediaPlayer() : FContext(std::make_unique<QObject>()) {}

TFfmpegMediaPlayer::~TFfmpegMediaPlayer()
{
    Close();
}

bool TFfmpegMediaPlayer::Open(const QByteArray& Bytes, TMediaFormat Format, const TRawPcmForm& Raw)
{
    // Ends the old thread and device first, so that the decoder and the fields below can be set
    // without the lock.
    Close();
    if (!FDecoder.Open(Bytes, Format, Raw))
        return false;
    FRate = FDecoder.Rate();
    FChannels = FDecoder.Channels();
    FDuration = FDecoder.Duration();
    FHasVideo = FDecoder.HasVideo();
    {
        std::lock_guard l(FLock);
        FQueue.clear();
        FQueueRead = 0;
        FStop = FEof = FEnded = FPlaying = false;
        FSeekGeneration = 0;
        FSeekTo = -1;
        FBase = 0;
        FTaken = 0;
        FPictures.clear();
        FShown = QImage();
        FPicturePosted = FFinishPosted = false;
        ++FOpenGeneration;
        FOpen = true;
    }
    if (FDecoder.HasAudio() && InitSdlAudio()) {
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
        // 0 means failure. The audio subsystem is given back and the stream plays silently. A
        // device that did open starts paused, so Pull does not run before Play.
        if (FDevice == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            FSubsystem = false;
        }
    }
    // Without a device no sound is decoded: the silent clock only counts time.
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
        // The silent clock counts from here; what ran earlier is already in FBase.
        FClockStart = std::chrono::steady_clock::now();
        FWake.notify_all();
    }
    // Done after FLock is released: this call takes SDL's device lock, which SDL holds while Pull
    // waits for FLock, so holding both here could deadlock. Pause keeps them apart in the same
    // way.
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
    // The time run so far moves into FBase: base 2 and 1.5 s of play give 3.5. With a device
    // nothing is needed, as FTaken simply stops growing.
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
    // With a known length this turns false the moment time is up, even before decodeLoop has
    // marked the end.
    const double ran =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - FClockStart).count();
    return FBase + ran < FDuration;
}

double TFfmpegMediaPlayer::Position() const
{
    std::lock_guard l(FLock);
    return positionLocked();
}

// The caller must hold FLock. With a device the time is FBase plus the frames taken: base 10 and
// 12000 frames at 8000 Hz give 11.5. These frames have been handed to SDL, not yet heard.
double TFfmpegMediaPlayer::positionLocked() const
{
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
    FPictures.clear();
    FEof = false;
    FEnded = false;
    FFinishPosted = false;
    // Base and count change together, so Position tells the new place at once, before the decoder
    // has moved.
    FBase = Seconds;
    FTaken = 0;
    FClockStart = std::chrono::steady_clock::now();
    // The decoder is in use by the decoding thread, so the move is left for it to make. The new
    // generation makes it discard a batch it is decoding right now. FPlaying is untouched: a
    // playing stream plays on from the new place.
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
    // Joined without FLock, which the thread needs in order to see FStop and leave. The device is
    // closed unlocked too, since Pull may be waiting for the lock. Only then is the decoder
    // closed, with nobody left to use it.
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
    FEnded = false;
    FQueue.clear();
    FQueueRead = 0;
    FPictures.clear();
    FShown = QImage();
    FHasVideo = false;
    FBase = 0;
    FTaken = 0;
    FDuration = 0;
    // Handlers still waiting in the event loop carry the old number and will do nothing.
    ++FOpenGeneration;
}

bool TFfmpegMediaPlayer::IsPaused() const
{
    std::lock_guard l(FLock);
    return FOpen && !FPlaying && !FEnded;
}

double TFfmpegMediaPlayer::Volume() const
{
    std::lock_guard l(FLock);
    return FVolume;
}

void TFfmpegMediaPlayer::SetVolume(double Value)
{
    std::lock_guard l(FLock);
    FVolume = std::clamp(Value, 0.0, 1.0);
}

QImage TFfmpegMediaPlayer::Picture() const
{
    std::lock_guard l(FLock);
    return FShown;
}

// The caller must hold FLock, as the generation is read here. The queued call takes the lock just
// for its checks and runs the handler without it, so a handler can call back into the player.
// FPicturePosted is cleared before the handler runs, so a picture that comes meanwhile is
// announced again.
void TFfmpegMediaPlayer::post(std::function<void()> TMediaPlayer::*Handler)
{
    const uint64_t generation = FOpenGeneration;
    QMetaObject::invokeMethod(
        FContext.get(),
        [this, Handler, generation] {
            {
                std::lock_guard l(FLock);
                if (generation != FOpenGeneration)
                    return;
                if (Handler == &TMediaPlayer::OnPicture)
                    FPicturePosted = false;
            }
            if (const auto& handler = this->*Handler)
                handler();
        },
        Qt::QueuedConnection);
}

int64_t TFfmpegMediaPlayer::queueLimit() const
{
    // Half a second of samples: 44100 Hz in stereo gives 44100.
    return int64_t(FRate) * FChannels / 2;
}

void TFfmpegMediaPlayer::decodeLoop()
{
    std::vector<int16_t> chunk;
    std::vector<TDecodedPicture> pictures;
    // Fixed for the whole loop: Open sets the device before starting the thread, and Close joins
    // the thread before clearing it.
    const bool sound = FDevice != 0;
    // Held throughout, except during decoder calls and the wait, so Pull and the caller are not
    // kept waiting by slow decoding.
    std::unique_lock l(FLock);
    while (!FStop) {
        if (FSeekTo >= 0) {
            const double to = FSeekTo;
            FSeekTo = -1;
            FPictures.clear();
            l.unlock();
            FDecoder.Seek(to);
            l.lock();
            // Starts over, since a stop or a newer move may have come while the lock was free.
            continue;
        }
        const double now = positionLocked();
        // The pictures due: the newest goes into the mailbox, older ones are dropped.
        bool fresh = false;
        while (!FPictures.empty() && FPictures.front().Time <= now + 1e-3) {
            FShown = std::move(FPictures.front().Image);
            FPictures.pop_front();
            fresh = true;
        }
        // One announcement under way is enough: Picture hands out the newest image whenever the
        // handler gets to it.
        if (fresh && !FPicturePosted) {
            FPicturePosted = true;
            post(&TMediaPlayer::OnPicture);
        }
        // The silent clock ends at the length (or, with none known, after the last picture).
        if (!sound && FPlaying &&
            ((FDuration > 0 && now >= FDuration) ||
             (FDuration <= 0 && FEof && FPictures.empty()))) {
            // Once FPlaying is false the silent position is FBase alone, so it must hold the end
            // time.
            FBase = FDuration > 0 ? FDuration : now;
            FPlaying = false;
            FEnded = true;
        }
        // FEnded is set above or by Pull. The flag keeps it to one OnFinished until SetPosition or
        // Open clears it.
        if (FEnded && !FFinishPosted) {
            FFinishPosted = true;
            post(&TMediaPlayer::OnFinished);
        }
        // Half a second of sound or three pictures ahead is enough. One Step can bring both kinds,
        // so while sound is short the pictures may pile up beyond three, up to PictureCap.
        const bool wantSound = sound && int64_t(FQueue.size() - FQueueRead) < queueLimit();
        const bool wantPictures = FHasVideo && FPictures.size() < PictureLookahead;
        if (!FEof && (wantSound || wantPictures)) {
            const uint64_t generation = FSeekGeneration;
            l.unlock();
            chunk.clear();
            pictures.clear();
            const bool more =
                FDecoder.Step(sound ? &chunk : nullptr, FHasVideo ? &pictures : nullptr);
            l.lock();
            // A move while decoding: these belong to the old place.
            if (generation != FSeekGeneration)
                continue;
            // Erasing moves the samples that remain, so it waits until at least half are used:
            // with 70000 of 100000 read, 30000 are moved.
            if (FQueueRead >= CompactQueueAfter && FQueueRead * 2 >= FQueue.size()) {
                FQueue.erase(FQueue.begin(), FQueue.begin() + std::ptrdiff_t(FQueueRead));
                FQueueRead = 0;
            }
            FQueue.insert(FQueue.end(), chunk.begin(), chunk.end());
            for (TDecodedPicture& p : pictures)
                FPictures.push_back(std::move(p));
            // The oldest go first, as they are the nearest to being late.
            while (FPictures.size() > PictureCap)
                FPictures.pop_front();
            if (!more)
                FEof = true;
            continue;
        }
        auto wait = std::chrono::duration<double>(ClockLook);
        // Sleeps until the next picture if that comes sooner: one due in 8 ms cuts the 20 ms to 8.
        // The floor of 1 ms keeps the loop from spinning.
        if (FPlaying && !FPictures.empty())
            wait = std::min(
                wait, std::chrono::duration<double>(std::max(0.001, FPictures.front().Time - now)));
        FWake.wait_for(l, wait);
    }
}

void TFfmpegMediaPlayer::Pull(void* Self, uint8_t* Out, int Length)
{
    auto* p = static_cast<TFfmpegMediaPlayer*>(Self);
    // SDL counts bytes: 2048 of them are 1024 samples, or 512 stereo frames.
    const size_t wanted = size_t(Length) / sizeof(int16_t);
    size_t taken = 0;
    {
        std::lock_guard l(p->FLock);
        if (p->FPlaying) {
            taken = std::min(wanted, p->FQueue.size() - p->FQueueRead);
            // Whole frames only, so the channels never swap.
            taken -= taken % size_t(p->FChannels);
            if (taken > 0) {
                std::memcpy(Out, p->FQueue.data() + p->FQueueRead, taken * sizeof(int16_t));
                if (p->FVolume < 1) {
                    auto* samples = reinterpret_cast<int16_t*>(Out);
                    for (size_t i = 0; i < taken; ++i)
                        samples[i] = int16_t(samples[i] * p->FVolume);
                }
            }
            p->FQueueRead += taken;
            // Counts frames, not samples. When the queue runs dry before the end the count stands
            // still, so the clock and the pictures wait for the decoder.
            p->FTaken += int64_t(taken) / p->FChannels;
            // The end: playing stops there, and a later move does not start it again.
            if (taken < wanted && p->FEof && p->FSeekTo < 0) {
                p->FEnded = true;
                p->FPlaying = false;
            }
        }
        // decodeLoop then refills the queue, or posts OnFinished if the end was reached here.
        p->FWake.notify_all();
    }
    // SDL expects the whole buffer to be filled, so the rest is silence; while not playing that is
    // all of it.
    std::memset(Out + taken * sizeof(int16_t), 0, size_t(Length) - taken * sizeof(int16_t));
}

bool TTestMediaPlayer::Open(const QByteArray& InBytes, TMediaFormat InFormat,
                            const TRawPcmForm& InRaw)
{
    // Counts attempts, failed ones too.
    ++Opens;
    Close();
    if (Fails || InBytes.isEmpty())
        return false;
    Bytes = InBytes;
    Format = InFormat;
    Raw = InRaw;
    FOpen = true;
    FEnded = false;
    FPosition = 0;
    return true;
}

bool TTestMediaPlayer::OpenFile(const QString& FileName, const QString& Hint)
{
    Files.append(FileName);
    TMediaFormat format = TMediaFormat::Wav;
    if (!FormatOfHint(Hint.isEmpty() ? FileName : Hint, format)) {
        // Open counts for itself, so this path adds its own and every try counts once.
        ++Opens;
        Close();
        return false;
    }
    // The file is not read: its name stands in for the contents, so Bytes shows which file was
    // asked for.
    return Open(FileName.toUtf8(), format);
}

void TTestMediaPlayer::Finish()
{
    // The state is set first, so the handler already sees the end. It is called directly, before
    // Finish returns, not through an event loop.
    FPosition = DurationSeconds;
    FPlaying = false;
    FEnded = true;
    if (OnFinished)
        OnFinished();
}

void TTestMediaPlayer::ShowPicture(const QImage& Image)
{
    FPicture = Image;
    if (OnPicture)
        OnPicture();
}

void TTestMediaPlayer::Play()
{
    if (!FOpen)
        return;
    ++Plays;
    // At the end the call still counts in Plays, but playing does not start.
    FPlaying = FPosition < DurationSeconds;
    FEnded = !FPlaying;
}

void TTestMediaPlayer::SetPosition(double Seconds)
{
    if (!FOpen)
        return;
    // Records what was asked for, before clamping: -1 is kept as -1 while the position becomes 0.
    Seeks.push_back(Seconds);
    FPosition = std::clamp(Seconds, 0.0, DurationSeconds);
    FEnded = false;
}

void TTestMediaPlayer::MoveTo(double Seconds)
{
    // Stands for time passing, so Seeks gets no entry. Reaching the end here does not call
    // OnFinished; Finish does.
    FPosition = std::clamp(Seconds, 0.0, DurationSeconds);
    if (FPosition >= DurationSeconds) {
        FPlaying = false;
        FEnded = true;
    }
}

void TTestMediaPlayer::Close()
{
    // The recorded calls are kept, so they can still be read after closing.
    FOpen = false;
    FPlaying = false;
    FEnded = false;
    FPosition = 0;
    FPicture = QImage();
}

} // namespace media
