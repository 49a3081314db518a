// The classroom's voice and board in step with it: an hour of codec packets and an hour of
// compressed PCM taken through the main form onto the test player, one release tick with
// 5,000 board frames and 5,000 notes waiting, and reading and saving an hour's recording.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <random>
#include <speex/speex.h>
#include <zlib.h>

#include "bench/benchMain.h"
#include "classroom/MainUnit.h"
#include "classroom/tests/recordingFrame.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

constexpr int PacketsPerHour = 3600 * 5; // 200 ms each

QByteArray u32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

QByteArray zlib(const QByteArray& Data)
{
    uLongf size = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(Data.constData()), uLong(Data.size()), 6);
    out.resize(qsizetype(size));
    return out;
}

// 200 ms of a voice-like signal: two tones and some noise, 16-bit mono at 8000 Hz.
QByteArray voicePcm(int Packet)
{
    static std::mt19937 rng(7);
    QByteArray pcm(3200, '\0');
    for (int i = 0; i < 1600; ++i) {
        const double t = (Packet * 1600 + i) / 8000.0;
        const int16_t s = int16_t(3000 * std::sin(2 * M_PI * 220 * t) +
                                  1500 * std::sin(2 * M_PI * 710 * t) + int(rng() % 400) - 200);
        pcm[2 * i] = char(s & 0xff);
        pcm[2 * i + 1] = char(uint16_t(s) >> 8);
    }
    return pcm;
}

// Ten codec frames (200 ms) of the signal, each after its length, as a subtype-44 payload.
QByteArray speexPayload(int Packet)
{
    static void* enc = speex_encoder_init(&speex_nb_mode);
    static SpeexBits bits = [] {
        SpeexBits b;
        speex_bits_init(&b);
        return b;
    }();
    const QByteArray pcm = voicePcm(Packet);
    QByteArray payload = u32(10);
    for (int f = 0; f < 10; ++f) {
        spx_int16_t frame[160];
        std::memcpy(frame, pcm.constData() + f * 320, 320);
        speex_bits_reset(&bits);
        speex_encode_int(enc, frame, &bits);
        char out[200];
        const int n = speex_bits_write(&bits, out, sizeof out);
        payload += u32(uint32_t(n)) + QByteArray(out, n);
    }
    return payload;
}

QByteArray dataBody(uint8_t Subtype, const QByteArray& Payload)
{
    QByteArray b(1, char(99));
    b += char(Subtype);
    if (Subtype >= 41 && Subtype <= 44)
        b += u32(0);
    return b + Payload;
}

// A main form in the room with a test player and a recording board frame; no link.
struct TRoom {
    QTemporaryDir Folder;
    TMessageRecorder Messages;
    std::shared_ptr<QStringList> Calls = std::make_shared<QStringList>();
    media::TTestVoicePlayer* Player = nullptr;
    std::unique_ptr<classroom::TYYForm> Form;

    TRoom()
    {
        SetMessageService(&Messages);
        SetProgramFolder(Folder.path());
        classroom::TYYFormSetup setup;
        setup.LaunchRecord = "stu`a``127.0.0.1`8004`5`r`t`T";
        setup.Password = "pw";
        setup.RunsLinkThread = false;
        setup.OnEndProgram = [] {};
        setup.BoardFrameFactory = [this](QWidget* Host, classroom::TClassroomState&) {
            return std::make_unique<class_test::TRecordingFrame>(Host, Calls);
        };
        setup.VoicePlayerFactory = [this]() -> std::unique_ptr<media::TVoicePlayer> {
            auto p = std::make_unique<media::TTestVoicePlayer>();
            // The device's player lets go of what it has played; the test player would
            // otherwise keep the whole hour's PCM, 58 MB the form never holds.
            p->KeepsBytes = false;
            Player = p.get();
            return p;
        };
        Form = std::make_unique<classroom::TYYForm>(std::move(setup));
        Send(QByteArray::fromHex("020000000001000000"));
        Calls->clear();
    }
    ~TRoom()
    {
        Form.reset();
        SetProgramFolder({});
        SetMessageService(nullptr);
    }
    void Send(const QByteArray& Body)
    {
        Form->DispatchClassroomFrame(std::make_unique<TMemoryStream>(Body));
    }
    // The player plays in real time: it stands where the written voice ends.
    void PlayAlong()
    {
        if (Player && Form->thePlayerThread)
            Player->SetPositionMs(Form->thePlayerThread->WriteCount / 16);
    }
};

// An hour of packets of one form, made once.
const QList<QByteArray>& hourOf(uint8_t Subtype)
{
    static QList<QByteArray> speex, wav;
    QList<QByteArray>& packets = Subtype == 44 ? speex : wav;
    if (packets.isEmpty())
        for (int i = 0; i < PacketsPerHour; ++i)
            packets.append(
                dataBody(Subtype, Subtype == 44 ? speexPayload(i % 300) : zlib(voicePcm(i % 300))));
    return packets;
}

void voiceHour(benchmark::State& State, uint8_t Subtype)
{
    const QList<QByteArray>& packets = hourOf(Subtype);
    for (auto _ : State) {
        State.PauseTiming();
        auto room = std::make_unique<TRoom>();
        State.ResumeTiming();
        for (const QByteArray& p : packets) {
            room->PlayAlong();
            room->Send(p);
        }
        State.PauseTiming();
        if (room->Player->Appended != int64_t(PacketsPerHour) * 3200 ||
            room->Form->LocalDropLength != 0)
            State.SkipWithError("voice was dropped or lost");
        room.reset();
        State.ResumeTiming();
    }
}

void BM_ClassVoiceSpeexHour(benchmark::State& State)
{
    voiceHour(State, 44);
}

void BM_ClassVoiceWavHour(benchmark::State& State)
{
    voiceHour(State, 42);
}

// One tick while 5,000 board frames and 5,000 notes wait; each tick releases the head, and the
// queue is topped up outside the timing.
void BM_ClassReleaseTickWith5000Queued(benchmark::State& State)
{
    TRoom room;
    room.Send(dataBody(43, zlib(QByteArray(16, '\0'))));
    room.Player->SetPositionMs(int64_t(1) << 40);
    uint32_t next = 0;
    const QByteArray noteText = "MWDlvKDkuIk=";
    const auto queueOne = [&] {
        room.Send(dataBody(101, zlib(u32(next) + QByteArray(120, 'b'))));
        room.Send(QByteArray(1, char(15)) + u32(next) + u32(uint32_t(noteText.size())) + noteText);
        next += 40;
    };
    for (int i = 0; i < 5000; ++i)
        queueOne();
    for (auto _ : State) {
        room.Form->Timer1Timer();
        State.PauseTiming();
        queueOne();
        if (room.Calls->size() > 10000)
            room.Calls->clear();
        // The recording would grow without end; a tick does not touch it.
        if (room.Form->theDataStream.Size() > (64 << 20))
            room.Form->Recorder().Start();
        State.ResumeTiming();
    }
    if (room.Form->QipanDataList.size() != 5000)
        State.SkipWithError("the queue did not hold 5,000 frames");
}

// An hour's recording in form 42 with a board frame every 10 s and a note with each.
const QByteArray& recordedHour()
{
    static QByteArray file;
    if (!file.isEmpty())
        return file;
    TMemoryStream s;
    classroom::TClassRecordWriter w(s);
    w.Start();
    const QList<QByteArray>& voice = hourOf(42);
    for (int i = 0; i < voice.size(); ++i) {
        w.AppendFrame(voice[i]);
        if (i % 50 == 0) {
            const uint32_t t = uint32_t(i) * 200;
            w.AppendFrame(dataBody(101, zlib(u32(t) + QByteArray(300, char(i)))));
            w.AppendStamp(t);
            w.AppendFrame(QByteArray(1, char(15)) + u32(t) + u32(8) + "MWDlvKDk");
        }
    }
    file = s.Bytes();
    return file;
}

void BM_ClassRecordReadHour(benchmark::State& State)
{
    const QByteArray& file = recordedHour();
    for (auto _ : State) {
        classroom::TClassRecordReader reader(file);
        classroom::TClassRecord r;
        int64_t inflated = 0;
        while (reader.Next(r)) {
            if (r.Type != classroom::rtData)
                continue;
            classroom::TPreparedPayload p;
            if (classroom::PrepareClassPayload(r.Body, classroom::DefaultMaxInflatedSize, p))
                inflated += p.Data.size();
        }
        benchmark::DoNotOptimize(inflated);
        if (inflated < int64_t(PacketsPerHour) * 3200)
            State.SkipWithError("payloads were lost");
    }
    State.counters["MB"] = double(file.size()) / 1e6;
}

void BM_ClassRecordSaveHour(benchmark::State& State)
{
    QTemporaryDir folder;
    const TMemoryStream recording(recordedHour());
    for (auto _ : State) {
        if (!classroom::WriteClassFile(folder.path(), "5", recording))
            State.SkipWithError("the save failed");
    }
}

BENCHMARK(BM_ClassVoiceSpeexHour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClassVoiceWavHour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClassReleaseTickWith5000Queued)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassRecordReadHour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassRecordSaveHour)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
