/*
 * Plays PCM that is appended while it plays. Append adds bytes to a TGrowingPcmStream, and the SDL
 * device calls Pull on its own thread, which takes bytes from the front and adds their number to
 * FConsumed, the source of Position. The stream's lock guards the bytes, while volume and consumed
 * count are atomic because both threads use them. TTestVoicePlayer accepts the same calls without
 * a device.
 */
#include "platform/media/voicePlayer.h"

#include "platform/media/sdlAudio.h"
#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace media {

namespace {
// The device asks for about 40 ms at a time: short enough for the position to move smoothly.
uint16_t deviceSamples(int32_t Rate)
{
    // Doubling keeps the size a power of two. At 8000 the target is 320 samples, so 512 is chosen
    // (64 ms); at 44100 it is 1764, so 2048 (about 46 ms).
    uint16_t n = 256;
    while (n < 4096 && n < Rate / 25)
        n = uint16_t(n * 2);
    return n;
}

// Taken bytes are moved out of the stream once this many have gathered.
constexpr int64_t CompactAfter = 256 * 1024;
} // namespace

// Stereo S16LE at 44100 gives 176400. Both Open methods take 0 as a refusal.
int64_t PcmBytesPerSecond(TPcmFormat Format, int32_t Rate, int32_t Channels)
{
    if (Rate < 1 || Rate > 384000 || Channels < 1 || Channels > 8)
        return 0;
    return int64_t(Rate) * Channels * (Format == TPcmFormat::U8 ? 1 : 2);
}

void TGrowingPcmStream::Append(const char* Data, int64_t Count)
{
    if (Count <= 0)
        return;
    std::lock_guard l(FLock);
    FBytes.append(Data, qsizetype(Count));
}

int64_t TGrowingPcmStream::Take(uint8_t* Out, int64_t Length, uint8_t Silence, int32_t Volume)
{
    int64_t taken = 0;
    {
        std::lock_guard l(FLock);
        taken = std::min<int64_t>(Length, FBytes.size() - FRead);
        if (taken > 0) {
            if (Volume != 0)
                std::memcpy(Out, FBytes.constData() + FRead, size_t(taken));
            else
                std::memset(Out, Silence, size_t(taken));
            FRead += taken;
            // Compacting waits until at least half the buffer is taken, so a removal never moves
            // more bytes than it drops: with 300000 of 500000 taken, 200000 move.
            if (FRead >= CompactAfter && FRead * 2 >= FBytes.size()) {
                FBytes.remove(0, qsizetype(FRead));
                FRead = 0;
            }
        }
    }
    // A stream that has run dry plays silence.
    if (taken < Length)
        std::memset(Out + taken, Silence, size_t(Length - taken));
    // The silence added at the end is not counted, which is what keeps the position still while
    // the stream is dry.
    return taken;
}

int64_t TGrowingPcmStream::Pending() const
{
    std::lock_guard l(FLock);
    return FBytes.size() - FRead;
}

TSdlVoicePlayer::TSdlVoicePlayer() = default;

TSdlVoicePlayer::~TSdlVoicePlayer()
{
    Close();
}

bool TSdlVoicePlayer::Open(TPcmFormat Format, int32_t Rate, int32_t Channels)
{
    if (FDevice != 0 || FSubsystem)
        return false;
    FBytesPerSecond = PcmBytesPerSecond(Format, Rate, Channels);
    if (FBytesPerSecond == 0)
        return false;
    if (!InitSdlAudio())
        return false;
    // From here the subsystem reference must be given back, by the failure path below or by Close.
    FSubsystem = true;
    SDL_AudioSpec want{};
    want.freq = Rate;
    want.format = Format == TPcmFormat::U8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = uint8_t(Channels);
    want.samples = deviceSamples(Rate);
    want.callback = &TSdlVoicePlayer::Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No change allowed: SDL converts to what the device plays, so every byte the callback
    // hands over is one byte of the stream's own format.
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (FDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FSubsystem = false;
        return false;
    }
    // SDL opens the device paused, so FSilence is set before the first Pull reads it.
    FSilence = have.silence;
    SDL_PauseAudioDevice(FDevice, 0);
    return true;
}

void TSdlVoicePlayer::Append(const char* Data, int64_t Count)
{
    FStream.Append(Data, Count);
}

void TSdlVoicePlayer::SetVolume(int32_t Value)
{
    // The value is reduced to 0 or 1, so Volume() answers 1 after SetVolume(80).
    FVolume.store(Value == 0 ? 0 : 1);
}

double TSdlVoicePlayer::Position() const
{
    if (FBytesPerSecond == 0)
        return 0;
    // With 44100 bytes per second, 22050 bytes taken make 0.5 seconds. Close leaves both numbers
    // alone, so the position can still be read afterwards.
    return double(FConsumed.load()) / double(FBytesPerSecond);
}

int64_t TSdlVoicePlayer::Pending() const
{
    return FStream.Pending();
}

void TSdlVoicePlayer::Close()
{
    // The device goes before the subsystem it runs on. Both marks are cleared, so a second Close,
    // such as the destructor's, does nothing.
    if (FDevice != 0) {
        // Waits for a callback in progress; none runs afterwards.
        SDL_CloseAudioDevice(FDevice);
        FDevice = 0;
    }
    if (FSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FSubsystem = false;
    }
}

void TSdlVoicePlayer::Pull(void* Self, uint8_t* Out, int Length)
{
    auto* player = static_cast<TSdlVoicePlayer*>(Self);
    player->FConsumed.fetch_add(
        player->FStream.Take(Out, Length, player->FSilence, player->FVolume.load()));
}

bool TTestVoicePlayer::Open(TPcmFormat InFormat, int32_t InRate, int32_t InChannels)
{
    // Refused attempts are counted too.
    ++Opens;
    if (FOpen || PcmBytesPerSecond(InFormat, InRate, InChannels) == 0)
        return false;
    Format = InFormat;
    Rate = InRate;
    Channels = InChannels;
    FOpen = true;
    return true;
}

void TTestVoicePlayer::Append(const char* Data, int64_t Count)
{
    if (Count <= 0)
        return;
    Appended += Count;
    if (KeepsBytes)
        Bytes.append(Data, qsizetype(Count));
}

void TTestVoicePlayer::Close()
{
    FOpen = false;
    Closed = true;
}

} // namespace media
