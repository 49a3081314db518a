#pragma once
// Sound effects: short WAV files shipped under the program folder, each played once when
// asked for. The lobby, the game room and the classroom share this one call.
//
// The call only queues the request; the sound thread opens the audio device on the first
// request, loads each file once and keeps it by its path, and hands it to the mixer, which
// plays it in the background. Nothing here blocks the caller or shows a message: a file that
// is missing or is no readable WAV plays nothing, a run without an audio device is silent from
// its first request on, and a sound asked for while every mixer channel is busy is dropped.

#include <QString>
#include <QStringList>
#include <cstdint>

// Plays the WAV file at Path, a path under the program folder ("wav/dang.wav"; the stored
// form "wav\dang.wav" is read the same), once.
void PlayWavFile(const QString& Path);

// Test support: while a recorder is installed, PlayWavFile only lists the files asked for
// and plays nothing. Used from the UI thread.
class TSoundRecorder {
public:
    // Each request in order, as a path under the program folder with "/" ("wav/1012.wav").
    QStringList Files;
};
// The recorder in use, not owned; null plays for real.
void SetSoundRecorder(TSoundRecorder* Recorder);
TSoundRecorder* SoundRecorder();

// What the sound thread has done since the start of the run.
struct TSoundCounters {
    int32_t Played = 0;        // handed to a mixer channel
    int32_t Missing = 0;       // no such file, or not a readable WAV
    int32_t Dropped = 0;       // every channel was busy
    int32_t Silent = 0;        // asked for without an audio device
    int32_t Loaded = 0;        // files loaded and kept
    bool DeviceOpen = false;   // the audio device is open
    bool DeviceFailed = false; // opening it failed: the run is silent
};
TSoundCounters SoundCounters();
// Waits until every queued request has been handled, at most BoundMs; answers whether it was.
bool WaitForSoundQueue(int32_t BoundMs);
// The number of channels playing now (0 without a device).
int32_t PlayingSounds();
// The number of mixer channels, 8 at start (tests lower it to see drops).
void SetSoundChannels(int32_t Count);
