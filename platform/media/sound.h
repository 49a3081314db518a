#pragma once
// Sound effects: short WAV files shipped under the program folder, each played once when
// asked for. The lobby, the game room and the classroom share this one call.
//
// The call only queues the request; the sound thread opens the audio device on the first
// request, loads each file once and keeps it by its path, and hands it to the mixer, which
// plays it in the background. Nothing here blocks the caller or shows a message: a file that
// is missing or is no readable WAV plays nothing, a run without an audio device is silent from
// its first request on, and a sound asked for while every mixer channel is busy is dropped.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Plays the WAV file at Path, a path under the program folder ("wav/dang.wav"; the stored
// form "wav\dang.wav" is read the same), once.
void PlayWavFile(const QString& Path);

// The kinds of sound file PlaySoundFile plays, told apart by their first bytes.
enum class TSoundFormat : uint8_t { Unknown, Wav, Ogg, Mp3 };
// The kind of the sound whose file begins with Head: "RIFF" and "WAVE" a WAV file, "OggS" an
// Ogg stream, "ID3" or an MPEG audio frame header an MP3 file.
TSoundFormat DetectSoundFormat(const QByteArray& Head);

// A sound played by PlaySoundFile; 0 names none.
using TSoundId = int64_t;

// Plays the sound file at Path (under the program folder, as for PlayWavFile, or an absolute
// path; the recorder lists it as given, with "/") once, from its bytes: OGG, MP3 or WAV, told
// apart by their content, never by the name. When the sound ends
// by itself, OnEnd runs on the thread of Receiver (the UI thread) by a queued call, unless the
// sound was closed first or Receiver is gone. A sound that was taken but cannot be played (no
// audio device, bytes that do not decode, every channel busy) reports its end at once the same
// way, so that nobody waits for it. A missing file, or one of no kind above, plays nothing,
// reports nothing and answers 0; otherwise the answer is the sound's id.
TSoundId PlaySoundFile(const QString& Path, QObject* Receiver, std::function<void()> OnEnd);
// Stops a sound early; its end is not reported. An id that ended or is 0 does nothing.
void CloseSound(TSoundId Id);

// Test support: while a recorder is installed, PlayWavFile and PlaySoundFile only list the
// files asked for and play nothing. A sound of PlaySoundFile stays open until the test ends it
// with EndSound or the caller closes it. Used from the UI thread.
class TSoundRecorder {
public:
    // Each request in order, as a path under the program folder with "/" ("wav/1012.wav").
    QStringList Files;
    // The sounds of PlaySoundFile that have neither ended nor been closed, oldest first.
    QList<TSoundId> Open() const;
    // The path of an open sound, as listed in Files; empty for none.
    QString FileOf(TSoundId Id) const;
    // Ends an open sound as if it had played to its end: its OnEnd runs now, on this thread.
    // False when Id is not open.
    bool EndSound(TSoundId Id);
    // The sounds closed early, in order.
    QList<TSoundId> Closed;

private:
    friend TSoundId PlaySoundFile(const QString&, QObject*, std::function<void()>);
    friend void CloseSound(TSoundId);
    struct TOpenSound {
        TSoundId Id = 0;
        QString File;
        QPointer<QObject> Receiver;
        std::function<void()> OnEnd;
    };
    QList<TOpenSound> FOpen;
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
