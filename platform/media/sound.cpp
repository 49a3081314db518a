#include "platform/media/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <SDL.h>
#include <SDL_mixer.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/sdlAudio.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"

namespace {

// A sound of PlaySoundFile waiting for the sound thread.
struct TPlayRequest {
    TSoundId Id = 0;
    QByteArray Bytes; // the whole file
};

// Who hears of a sound's end; kept on the UI side until the end is delivered or the sound is
// closed.
struct TEndWaiter {
    QPointer<QObject> Receiver;
    std::function<void()> OnEnd;
};

// The sound thread and what it keeps. Created with the first request and kept for the rest of
// the run: the device, the loaded files and the thread all live as long as the process.
//
// Lock order: the audio device's lock (SDL_LockAudio, taken by the mixer around its callback
// and by the thread around starting and halting sounds) before Lock, never the other way.
struct TSoundState {
    std::mutex Lock;
    std::condition_variable Wake;              // a request was queued
    std::condition_variable Idle;              // the queues have been worked off
    std::deque<QString> Queue;                 // absolute file paths, oldest first
    std::deque<TPlayRequest> PlayQueue;        // sounds that report their end, oldest first
    std::deque<TSoundId> CloseQueue;           // sounds to stop early
    std::vector<Mix_Chunk*> Finished;          // chunks of ended sounds, to free on the thread
    std::map<int, TSoundId> ChannelSound;      // the channel of each playing sound of PlaySoundFile
    std::map<TSoundId, Mix_Chunk*> SoundChunk; // the chunk of each of them
    std::map<TSoundId, TEndWaiter> Waiters;    // sounds whose end is still to be reported
    bool Working = false;                      // the thread is handling a request taken off a queue
    int32_t Channels = 8;                      // the channel count asked for
    TSoundCounters Counters;
    std::thread Worker;

    // Thread side only.
    std::map<QString, Mix_Chunk*> Chunks; // loaded files by path, kept for the run
    int32_t AppliedChannels = 0;

    void run();
    bool openDevice();
    void applyChannels();
    void play(const QString& File);
    void playOnce(const TPlayRequest& Request);
    void close(TSoundId Id);
    bool hasWork() const
    {
        return !Queue.empty() || !PlayQueue.empty() || !CloseQueue.empty() || !Finished.empty();
    }
};

std::atomic<TSoundId> lastSoundId{0};

TSoundRecorder*& recorderSlot()
{
    static TSoundRecorder* recorder = nullptr;
    return recorder;
}

std::mutex& stateLock()
{
    static std::mutex lock;
    return lock;
}

TSoundState* existingState = nullptr;

// The state, starting the thread on first use.
TSoundState& state()
{
    std::lock_guard<std::mutex> guard(stateLock());
    if (!existingState) {
        existingState = new TSoundState;
        existingState->Worker = std::thread([] { existingState->run(); });
        existingState->Worker.detach();
    }
    return *existingState;
}

// Runs on the UI thread: the end of sound Id reaches its receiver, once.
void deliverEnd(TSoundId Id)
{
    TEndWaiter waiter;
    {
        TSoundState& s = *existingState;
        std::lock_guard<std::mutex> guard(s.Lock);
        const auto found = s.Waiters.find(Id);
        if (found == s.Waiters.end())
            return;
        waiter = std::move(found->second);
        s.Waiters.erase(found);
    }
    if (waiter.Receiver && waiter.OnEnd)
        waiter.OnEnd();
}

// Any thread: asks the UI thread to deliver the end of sound Id.
void postEnd(TSoundId Id)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [Id] { deliverEnd(Id); }, Qt::QueuedConnection);
}

// The mixer's report that a channel stopped (on the audio thread, or inside a halt); the
// device's lock is held.
void channelFinished(int Channel)
{
    TSoundState& s = *existingState;
    TSoundId id = 0;
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        const auto found = s.ChannelSound.find(Channel);
        if (found == s.ChannelSound.end())
            return;
        id = found->second;
        s.ChannelSound.erase(found);
        const auto chunk = s.SoundChunk.find(id);
        if (chunk != s.SoundChunk.end()) {
            s.Finished.push_back(chunk->second);
            s.SoundChunk.erase(chunk);
        }
        s.Wake.notify_one();
    }
    postEnd(id);
}

void TSoundState::run()
{
    for (;;) {
        QString file;
        TPlayRequest once;
        TSoundId closing = 0;
        std::vector<Mix_Chunk*> finished;
        {
            std::unique_lock<std::mutex> guard(Lock);
            Working = false;
            if (!hasWork())
                Idle.notify_all();
            Wake.wait(guard, [this] { return hasWork(); });
            finished.swap(Finished);
            if (!CloseQueue.empty()) {
                closing = CloseQueue.front();
                CloseQueue.pop_front();
            } else if (!PlayQueue.empty()) {
                once = std::move(PlayQueue.front());
                PlayQueue.pop_front();
            } else if (!Queue.empty()) {
                file = Queue.front();
                Queue.pop_front();
            }
            Working = true;
        }
        for (Mix_Chunk* chunk : finished)
            Mix_FreeChunk(chunk);
        if (closing != 0)
            close(closing);
        else if (once.Id != 0)
            playOnce(once);
        else if (!file.isEmpty())
            play(file);
    }
}

bool TSoundState::openDevice()
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (Counters.DeviceOpen)
            return true;
        if (Counters.DeviceFailed)
            return false;
    }
    bool ok = InitSdlAudio();
    if (ok && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ok = false;
    }
    if (ok)
        Mix_ChannelFinished(channelFinished);
    std::lock_guard<std::mutex> guard(Lock);
    Counters.DeviceOpen = ok;
    Counters.DeviceFailed = !ok;
    return ok;
}

void TSoundState::applyChannels()
{
    int32_t channels;
    {
        std::lock_guard<std::mutex> guard(Lock);
        channels = Channels;
    }
    if (channels != AppliedChannels) {
        Mix_AllocateChannels(channels);
        AppliedChannels = channels;
    }
}

void TSoundState::playOnce(const TPlayRequest& Request)
{
    {
        // Closed before its turn came.
        std::lock_guard<std::mutex> guard(Lock);
        if (Waiters.count(Request.Id) == 0)
            return;
    }
    if (!openDevice()) {
        {
            std::lock_guard<std::mutex> guard(Lock);
            ++Counters.Silent;
        }
        postEnd(Request.Id);
        return;
    }
    applyChannels();
    // The mixer tells the formats apart by their content.
    SDL_RWops* rw = SDL_RWFromConstMem(Request.Bytes.constData(), int(Request.Bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        {
            std::lock_guard<std::mutex> guard(Lock);
            ++Counters.Missing;
        }
        postEnd(Request.Id);
        return;
    }
    // The channel is recorded before the mixer can finish it.
    SDL_LockAudio();
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (channel >= 0) {
            ChannelSound[channel] = Request.Id;
            SoundChunk[Request.Id] = chunk;
            ++Counters.Played;
        } else {
            ++Counters.Dropped;
        }
    }
    SDL_UnlockAudio();
    if (channel < 0) {
        Mix_FreeChunk(chunk);
        postEnd(Request.Id);
    }
}

void TSoundState::close(TSoundId Id)
{
    // Under the device's lock the channel cannot end and pass to another sound meanwhile.
    SDL_LockAudio();
    int channel = -1;
    {
        std::lock_guard<std::mutex> guard(Lock);
        for (const auto& [ch, id] : ChannelSound) {
            if (id == Id)
                channel = ch;
        }
    }
    if (channel >= 0)
        Mix_HaltChannel(channel);
    SDL_UnlockAudio();
}

void TSoundState::play(const QString& File)
{
    if (!openDevice()) {
        std::lock_guard<std::mutex> guard(Lock);
        ++Counters.Silent;
        return;
    }
    applyChannels();

    Mix_Chunk* chunk = nullptr;
    const auto found = Chunks.find(File);
    if (found != Chunks.end()) {
        chunk = found->second;
    } else if (QFileInfo(File).isFile()) {
        chunk = Mix_LoadWAV(File.toLocal8Bit().constData());
        if (chunk) {
            Chunks.emplace(File, chunk);
            std::lock_guard<std::mutex> guard(Lock);
            ++Counters.Loaded;
        }
    }
    const bool played = chunk && Mix_PlayChannel(-1, chunk, 0) >= 0;
    std::lock_guard<std::mutex> guard(Lock);
    if (!chunk)
        ++Counters.Missing;
    else if (played)
        ++Counters.Played;
    else
        ++Counters.Dropped;
}

} // namespace

void PlayWavFile(const QString& Path)
{
    const QString relative = NormalizeSlashes(Path);
    if (TSoundRecorder* recorder = SoundRecorder()) {
        recorder->Files.append(relative);
        return;
    }
    const QString file = ProgramPath(relative);
    // Reported here, not by the sound thread, so that a miss belongs to the moment it was asked.
    AskedFileExists(file);
    TSoundState& s = state();
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Queue.push_back(file);
    s.Wake.notify_one();
}

void SetSoundRecorder(TSoundRecorder* Recorder)
{
    recorderSlot() = Recorder;
}

TSoundRecorder* SoundRecorder()
{
    return recorderSlot();
}

TSoundCounters SoundCounters()
{
    TSoundState& s = state();
    std::lock_guard<std::mutex> guard(s.Lock);
    return s.Counters;
}

bool WaitForSoundQueue(int32_t BoundMs)
{
    TSoundState& s = state();
    std::unique_lock<std::mutex> guard(s.Lock);
    return s.Idle.wait_for(guard, std::chrono::milliseconds(BoundMs),
                           [&s] { return !s.hasWork() && !s.Working; });
}

TSoundFormat DetectSoundFormat(const QByteArray& Head)
{
    if (Head.size() >= 12 && Head.startsWith("RIFF") && Head.mid(8, 4) == "WAVE")
        return TSoundFormat::Wav;
    if (Head.startsWith("OggS"))
        return TSoundFormat::Ogg;
    if (Head.startsWith("ID3"))
        return TSoundFormat::Mp3;
    // An MPEG audio frame header: eleven set sync bits, a version other than the reserved
    // one, layer III, II or I.
    if (Head.size() >= 2) {
        const auto b0 = uint8_t(Head[0]);
        const auto b1 = uint8_t(Head[1]);
        if (b0 == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x18) != 0x08 && (b1 & 0x06) != 0)
            return TSoundFormat::Mp3;
    }
    return TSoundFormat::Unknown;
}

QList<TSoundId> TSoundRecorder::Open() const
{
    QList<TSoundId> ids;
    for (const TOpenSound& s : FOpen)
        ids.append(s.Id);
    return ids;
}

QString TSoundRecorder::FileOf(TSoundId Id) const
{
    for (const TOpenSound& s : FOpen) {
        if (s.Id == Id)
            return s.File;
    }
    return {};
}

bool TSoundRecorder::EndSound(TSoundId Id)
{
    for (qsizetype i = 0; i < FOpen.size(); ++i) {
        if (FOpen[i].Id != Id)
            continue;
        const TOpenSound ended = FOpen.takeAt(i);
        if (ended.Receiver && ended.OnEnd)
            ended.OnEnd();
        return true;
    }
    return false;
}

TSoundId PlaySoundFile(const QString& Path, QObject* Receiver, std::function<void()> OnEnd)
{
    const QString relative = NormalizeSlashes(Path);
    TSoundRecorder* recorder = SoundRecorder();
    if (recorder)
        recorder->Files.append(relative);
    QFile file(QDir::isAbsolutePath(relative) ? relative : ProgramPath(relative));
    if (!AskedFileExists(file.fileName()) || !file.open(QIODevice::ReadOnly))
        return 0;
    QByteArray bytes = recorder ? file.read(16) : file.readAll();
    if (DetectSoundFormat(bytes) == TSoundFormat::Unknown)
        return 0;
    const TSoundId id = ++lastSoundId;
    if (recorder) {
        recorder->FOpen.append({id, relative, Receiver, std::move(OnEnd)});
        return id;
    }
    TSoundState& s = state();
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Waiters[id] = TEndWaiter{Receiver, std::move(OnEnd)};
    s.PlayQueue.push_back({id, std::move(bytes)});
    s.Wake.notify_one();
    return id;
}

void CloseSound(TSoundId Id)
{
    if (Id == 0)
        return;
    if (TSoundRecorder* recorder = SoundRecorder()) {
        for (qsizetype i = 0; i < recorder->FOpen.size(); ++i) {
            if (recorder->FOpen[i].Id == Id) {
                recorder->FOpen.removeAt(i);
                recorder->Closed.append(Id);
                return;
            }
        }
        return;
    }
    if (!existingState)
        return;
    TSoundState& s = *existingState;
    std::lock_guard<std::mutex> guard(s.Lock);
    if (s.Waiters.erase(Id) == 0)
        return;
    s.CloseQueue.push_back(Id);
    s.Wake.notify_one();
}

int32_t PlayingSounds()
{
    if (!SoundCounters().DeviceOpen)
        return 0;
    return Mix_Playing(-1);
}

void SetSoundChannels(int32_t Count)
{
    TSoundState& s = state();
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Channels = Count > 0 ? Count : 1;
}
