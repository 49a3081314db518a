#include "platform/media/sound.h"

#include <QFileInfo>
#include <SDL.h>
#include <SDL_mixer.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/rtl/paths.h"

namespace {

// The sound thread and what it keeps. Created with the first request and kept for the rest of
// the run: the device, the loaded files and the thread all live as long as the process.
struct TSoundState {
    std::mutex Lock;
    std::condition_variable Wake; // a request was queued
    std::condition_variable Idle; // the queue has been worked off
    std::deque<QString> Queue;    // absolute file paths, oldest first
    bool Working = false;         // the thread is handling a request taken off the queue
    int32_t Channels = 8;         // the channel count asked for
    TSoundCounters Counters;
    std::thread Worker;

    // Thread side only.
    std::map<QString, Mix_Chunk*> Chunks; // loaded files by path, kept for the run
    int32_t AppliedChannels = 0;

    void run();
    bool openDevice();
    void play(const QString& File);
};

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

void TSoundState::run()
{
    for (;;) {
        QString file;
        {
            std::unique_lock<std::mutex> guard(Lock);
            Working = false;
            if (Queue.empty())
                Idle.notify_all();
            Wake.wait(guard, [this] { return !Queue.empty(); });
            file = Queue.front();
            Queue.pop_front();
            Working = true;
        }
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
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (ok && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ok = false;
    }
    std::lock_guard<std::mutex> guard(Lock);
    Counters.DeviceOpen = ok;
    Counters.DeviceFailed = !ok;
    return ok;
}

void TSoundState::play(const QString& File)
{
    if (!openDevice()) {
        std::lock_guard<std::mutex> guard(Lock);
        ++Counters.Silent;
        return;
    }
    int32_t channels;
    {
        std::lock_guard<std::mutex> guard(Lock);
        channels = Channels;
    }
    if (channels != AppliedChannels) {
        Mix_AllocateChannels(channels);
        AppliedChannels = channels;
    }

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
                           [&s] { return s.Queue.empty() && !s.Working; });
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
