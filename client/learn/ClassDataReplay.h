#pragma once
// The replay of a recorded voice class, offline: the teacher's voice plays in the media player,
// and on its clock the board frames, the board captions, the homework boards and the rests
// appear at their times. The user pauses, restarts, seeks with the seek bar, skips homework and
// rest spans and picks another downloaded class from a paged list beside the board.
//
// The class list frame owns the frame, sets ReplayFilePath (built from the class id, never from
// other text), calls ClearAll, the titles, setclasslist and StartToPlay, and hears "Back" and
// "change " followed by a class id.
//
// The file is read once into memory by LoadClassReplay, a function over its bytes: board
// frames and homework boards inflated and keyed, the events and the captions in file order, and
// the voice ready for the player. A file of Speex packets is decoded on ten TDecodeThreads the
// frame owns and joins; each load has a generation, and a report of an older one is dropped.

#include <QByteArray>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "client/learn/progressbar_yy.h"
#include "common/BasicClass.h"
#include "common/common.h"
#include "go/board/boardTimer.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "platform/media/mediaPlayer.h"
#include "platform/media/speexDecoder.h"
#include "platform/rtl/streams.h"

class QAbstractButton;

namespace classroom {
class TWorkF;
}
namespace go::yy {
class TvgWQBoard;
}

namespace learn {

// The file's version words.
inline constexpr int32_t ReplayWavVersion = 10001;
inline constexpr int32_t ReplayOggVersion = 10002;
inline constexpr int32_t ReplaySpeexVersion = 10004;
// Decoder threads of a version-10004 file.
inline constexpr int32_t ReplayDecoderCount = 10;

// A homework or rest event: 5 homework starts, 6 homework ends, 7 rest starts, 8 rest ends.
struct TSingleTimeEvent {
    int32_t theTime = 0; // ms on the voice clock
    uint8_t theType = 0;
};

// A board caption: type 0 no board information, 1 a homework board, 2 a game.
struct TInformationTimeEvent {
    int32_t theTime = 0;
    uint8_t theType = 0;
    QString Information;
};

// An inflated board frame or homework board and its time key in ms.
struct TKeyedStream {
    int64_t Key = 0;
    QByteArray Data;
};

// What a class file holds, ready to play.
struct TClassReplayData {
    int32_t Version = 0;
    // The version is one of the three; nothing else is loaded otherwise.
    bool Known = false;
    // Reading stopped at a record that runs past the end.
    bool Truncated = false;
    std::vector<TKeyedStream> Frames;     // board frames, in file order
    std::vector<TKeyedStream> WorkBoards; // homework boards, keyed by their stamp
    std::vector<TSingleTimeEvent> Events;
    std::vector<TInformationTimeEvent> Captions;
    // The voice as the player opens it (10004: empty until the chunks are decoded).
    QByteArray Sound;
    media::TMediaFormat SoundFormat = media::TMediaFormat::Wav;
    media::TRawPcmForm SoundForm;
    // 10004: the audio header and the raw chunks of Speex packets, in file order.
    uint32_t Bits = 0;
    uint32_t Rate = 0;
    uint32_t Channels = 0;
    std::vector<QByteArray> SpeexChunks;
};

// Reads a whole class file. Version 10001 keys board frames by their trailer word, versions
// 10002 and 10004 by the frame's own stamp. Every record is inflated within the classroom's
// cap; a damaged or over-cap stream is an empty one.
//
// The voice of version 10001 is the PCM of every voice form the classroom records (two byte
// planes, deflated PCM, deflated PCM in the format of a format record, Speex packets), in file
// order; with WAV header pieces that read as a header it is that header and the PCM, opened as
// WAV; otherwise raw PCM in the format record's form, or 16 bits, 8000 Hz, mono.
TClassReplayData LoadClassReplay(const QByteArray& File);

// The caption of a type-15 record's text (Base64 of "first`second").
TInformationTimeEvent CaptionFromText(int32_t Time, const QString& Base64);

// Splits Chunks over Threads decoders: the first Threads - 1 take Chunks div Threads each, the
// last the rest. Each entry is the joined bytes of its chunks.
std::vector<QByteArray> SplitSpeexChunks(const std::vector<QByteArray>& Chunks,
                                         int32_t Threads = ReplayDecoderCount);

// Decodes a run of packets (u32 length L, then L bytes) into 16-bit PCM, 320 bytes a packet.
// A length past the end stops it, and so does Stop once set. False when a packet does not
// decode (its silence is kept).
bool DecodeSpeexPackets(const QByteArray& Packets, media::TSpeexDecoder& Decoder, QByteArray& Pcm,
                        const std::atomic<bool>* Stop = nullptr);

// One decoder of a version-10004 file: decodes its stream with its own Speex decoder on a
// thread and reports (index, PCM) once, an empty PCM when decoding failed. The owner joins it.
class TDecodeThread {
public:
    using TReport = std::function<void(int32_t Index, QByteArray Pcm)>;

    TDecodeThread(int32_t Index, QByteArray Packets, TReport Report);
    ~TDecodeThread();
    TDecodeThread(const TDecodeThread&) = delete;
    TDecodeThread& operator=(const TDecodeThread&) = delete;

    void Start();
    // Waits for the thread to end (after its report).
    void Wait();
    // Asks the decoding to end early, without a report, and waits for the thread.
    void Join();
    int32_t theIndex;

private:
    QByteArray theStream;
    TReport FOnSendOut;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// A row of the class list: a hand-cursor text over a blue rectangle shown while the pointer is
// over it; a click sends "change " and the class id.
class Tsingleclassname : public QWidget {
public:
    explicit Tsingleclassname(QWidget* AOwner = nullptr);

    int32_t RId = 0;
    TSendOut FOnSendOut;
    QLabel* thetext;
    QWidget* therect;

    void Click();
    void MouseMove();
    void DoMouseLeave();

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
};

// The path of the class file to play; set by the host before StartToPlay.
extern QString ReplayFilePath;

class TReplayFrame : public QWidget {
public:
    enum TSoundPlayStatus { tspNone = 0, tspPlaying = 1, tspPause = 2 };

    explicit TReplayFrame(QWidget* AOwner = nullptr, media::TMediaPlayerFactory Players = {});
    ~TReplayFrame() override;

    void InitBoard();
    void ClearAll();
    void SetClassTitle(const QString& inStr);
    void SetTeacherTitle(const QString& inStr);
    // Type 1 copies Classes into the list (RName shown, RID kept); any type then locks the
    // list for three seconds.
    void setclasslist(const std::vector<TSingleRoom>& Classes, int32_t _type);
    void StartToPlay();
    void LoadData();
    // Loads the class from bytes (LoadData reads ReplayFilePath into them).
    void LoadBytes(const QByteArray& Bytes);
    void StopPlay();
    void FreeTheFrame();
    void timestop();
    TSendOut OnSendOut;

    // ----- the controls and ticks, public for the host's timers and the tests
    void Timer1Tick();
    void OnSeekBarMessage(const QString& Msg);
    void Image2Click();  // play
    void Button1Click(); // restart
    void Image4Click();  // homework skip
    void Image3Click();  // rest skip
    void Image7Click();  // back
    void Image9Click();  // page up
    void Image11Click(); // page down
    // The decoder's report (UI thread); Generation is the load it belongs to.
    void OnVoiceDecoded(uint64_t Generation, int32_t Index, QByteArray Pcm);
    // Every timer of the frame driven by hand from now on.
    void UseManualTimers();
    // The decoders of the load are still running.
    bool Decoding() const { return !FDecoders.empty(); }

    go::TBoardTimer Timer1{10};
    go::TBoardTimer Timer2{500};
    go::TBoardTimer Timer3{3000};

    ::go::yy::TvgWQBoard* xBoard = nullptr;
    go::forkecheng::TAliasQipu selfPu;
    QAbstractButton* Indicator = nullptr;
    QAbstractButton* ActiveIndicator = nullptr;
    yy::TCustomProgressbar* Controlbar = nullptr;
    TClassReplayData theData;
    int32_t CurrentPuIndex = 0;
    TSoundPlayStatus CurrentStatus = tspNone;
    // Index in theData.Events of the last event acted on, -1 for none.
    int32_t CurrentTimeEvent = -1;
    int32_t CurrentInformation = -1;
    int32_t CurrentVersion = 0;
    ::classroom::TWorkF* theWorkF = nullptr;
    float MyControl = 0;
    bool JumpWork = false;
    bool JumpRest = false;
    int32_t currentpage = 0;
    int32_t maxpage = 0;
    // The decoded voice of a version-10004 file, kept to open again.
    QByteArray DecodedVoice;
    std::vector<QByteArray> theOutStreamList; // by index - 1; reported ones are non-null
    int32_t theReported = 0;
    int32_t theTotalCount = ReplayDecoderCount;
    std::vector<TSingleRoom> allclasslist;
    std::vector<Tsingleclassname*> alltmptext;
    // The chunk count each decoder of the last load took (tests and logs).
    std::vector<int32_t> DecoderChunks;

    media::TMediaPlayer* Player() const { return thePlayer.get(); }
    bool PlayingLook() const { return Image2->isChecked(); }
    QString MiddleText() const { return middleText->text(); }
    QString InformationText() const { return infoText->text(); }
    QString TimeText() const { return timeText->text(); }
    bool WorkLayerShown() const { return !workLayer->isHidden(); }

    QWidget* boardLayout;
    QWidget* barLayout;
    QWidget* rightPanel;
    QWidget* leftPanel;
    QWidget* listLayout;
    QWidget* workLayer;
    QLabel* titleText;
    QLabel* teacherText;
    QLabel* playingText;
    QLabel* middleText;
    QLabel* infoText;
    QLabel* timeText;
    QLabel* pageCountText;
    QLabel* pageText;
    QPushButton* Image2;
    QPushButton* Button1;
    QPushButton* Image3;
    QPushButton* Image4;
    QPushButton* Image7;
    QPushButton* Image9;
    QPushButton* Image11;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Opens the loaded voice from its start and plays it; false when there is none.
    bool openVoice();
    void startDecoders();
    void joinDecoders();
    void setPlayingLook(bool Playing);
    void clearBoard();
    void showFrame(int32_t Index);
    void ShowCaptionFor(int64_t s);
    void ShowBoardAt(double s);
    void ApplyEventsAt(bool Skip, double s);
    // Acts on event Index as a start (5, 7) or an end (6, 8).
    void actOnEvent(int32_t Index, bool Skip, bool BarFollows);
    // Skips from the start event at Index to the end of type EndType.
    void skipFrom(int32_t Index, uint8_t EndType, bool BarFollows);
    void showWorkLayer(int32_t Time);
    void hideWorkLayer();
    void fillRows(int32_t From);
    void layoutFrame();
    void fitText(QLabel* Label, double Factor, const QString& Measure = {});

    media::TMediaPlayerFactory FPlayers;
    std::unique_ptr<media::TMediaPlayer> thePlayer;
    std::vector<std::unique_ptr<TDecodeThread>> FDecoders;
    uint64_t FGeneration = 0;
    std::vector<bool> FReportedMask; // which decoders of the load have reported
    bool FListEnabled = true;
    bool FJumped = false; // a skip has moved the voice
};

} // namespace learn
