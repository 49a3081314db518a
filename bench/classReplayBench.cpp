// The recorded class replay: loading a one-hour class file of the first version (every board
// frame inflated, the voice joined), decoding an hour of Speex packets on the ten decoder
// threads, and the 10 ms playback tick over 5,000 board frames and 5,000 captions.
#include <QApplication>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <speex/speex.h>
#include <zlib.h>

#include "bench/benchMain.h"
#include "classroom/vg_boards_yy.h"
#include "client/learn/ClassDataReplay.h"
#include "common/myUtils.h"

namespace {

QByteArray u32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray deflated(const QByteArray& Data, int Level)
{
    uLongf n = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(n), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n,
              reinterpret_cast<const Bytef*>(Data.constData()), uLong(Data.size()), Level);
    out.resize(qsizetype(n));
    return out;
}

QByteArray record(uint8_t Type, const QByteArray& Body)
{
    return u32(uint32_t(Body.size() + 1)) + char(Type) + Body;
}

// A board frame of about 2 KB: its stamp and a noisy image.
QByteArray boardFrame(uint32_t Stamp, std::mt19937& Rng)
{
    QByteArray image(2000, '\0');
    for (int k = 0; k < 600; ++k)
        image[int(Rng() % 2000)] = char(Rng());
    return record(99, char(101) + deflated(u32(Stamp) + image, 6)) + u32(Stamp);
}

// An hour of the first version: 18,000 voice packets of 200 ms (deflated PCM of a noisy voice,
// which hardly shrinks), a board frame every 5 s and a caption every minute.
const QByteArray& hourClass()
{
    static const QByteArray file = [] {
        std::mt19937 rng(5);
        QByteArray f = u32(10001);
        QByteArray pcm(3200, '\0');
        for (int p = 0; p < 18000; ++p) {
            for (int i = 0; i < 1600; ++i) {
                const int16_t s =
                    int16_t(3000 * std::sin(0.17 * (p * 1600 + i)) + int(rng() % 8000) - 4000);
                qToLittleEndian(s, pcm.data() + 2 * i);
            }
            f += record(99, char(42) + u32(0) + deflated(pcm, 1));
            if (p % 25 == 0)
                f += boardFrame(uint32_t(p * 200), rng);
            if (p % 300 == 0) {
                const QByteArray b64 = Base64EncodeText(QStringLiteral("李明`张华")).toLatin1();
                f += record(15, u32(uint32_t(p * 200)) + u32(uint32_t(b64.size())) + b64);
            }
        }
        return f;
    }();
    return file;
}

// An hour of Speex packets, 200 ms (ten packets) a chunk. The encoder runs over one minute of
// a voice-like signal; the rest repeats it.
const std::vector<QByteArray>& hourOfSpeex()
{
    static const std::vector<QByteArray> chunks = [] {
        void* enc = speex_encoder_init(&speex_nb_mode);
        SpeexBits bits;
        speex_bits_init(&bits);
        std::mt19937 rng(9);
        std::vector<QByteArray> minute;
        for (int c = 0; c < 300; ++c) {
            QByteArray chunk;
            for (int f = 0; f < 10; ++f) {
                spx_int16_t frame[160];
                for (int i = 0; i < 160; ++i) {
                    const double t = ((c * 10 + f) * 160 + i) / 8000.0;
                    frame[i] =
                        spx_int16_t(3000 * std::sin(2 * M_PI * 220 * t) +
                                    1500 * std::sin(2 * M_PI * 710 * t) + int(rng() % 400) - 200);
                }
                speex_bits_reset(&bits);
                speex_encode_int(enc, frame, &bits);
                char out[200];
                const int n = speex_bits_write(&bits, out, sizeof out);
                chunk += u32(uint32_t(n)) + QByteArray(out, n);
            }
            minute.push_back(chunk);
        }
        speex_bits_destroy(&bits);
        speex_encoder_destroy(enc);
        std::vector<QByteArray> all;
        for (int m = 0; m < 60; ++m)
            all.insert(all.end(), minute.begin(), minute.end());
        return all;
    }();
    return chunks;
}

void BM_LoadHourClassFile(benchmark::State& State)
{
    const QByteArray& file = hourClass();
    for (auto _ : State) {
        learn::TClassReplayData d = learn::LoadClassReplay(file);
        benchmark::DoNotOptimize(d.Sound.size());
    }
    State.counters["MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_LoadHourClassFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeHourOfSpeexOnTenThreads(benchmark::State& State)
{
    const std::vector<QByteArray>& chunks = hourOfSpeex();
    for (auto _ : State) {
        std::vector<QByteArray> shares = learn::SplitSpeexChunks(chunks);
        std::vector<QByteArray> out(shares.size());
        std::vector<std::unique_ptr<learn::TDecodeThread>> threads;
        for (int i = 1; i <= int(shares.size()); ++i)
            threads.push_back(std::make_unique<learn::TDecodeThread>(
                i, std::move(shares[size_t(i - 1)]), [&out](int32_t Index, QByteArray Pcm) {
                    out[size_t(Index - 1)] = std::move(Pcm);
                }));
        for (auto& t : threads)
            t->Start();
        // Each reports before its thread ends; waiting for the last.
        for (auto& t : threads)
            t->Wait();
        qsizetype total = 0;
        for (const QByteArray& p : out)
            total += p.size();
        if (total != qsizetype(chunks.size()) * 10 * 320)
            State.SkipWithError("a decoder did not report");
    }
}
BENCHMARK(BM_DecodeHourOfSpeexOnTenThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tick: the clock moves on by the spacing of the frames each time, so every tick shows a
// frame and looks its caption up.
void BM_Timer1TickWithManyFramesAndCaptions(benchmark::State& State)
{
    std::mt19937 rng(4);
    QByteArray file = u32(10002) + record(20, "OggS");
    for (int i = 0; i < 5000; ++i) {
        const QByteArray b64 = Base64EncodeText(QStringLiteral("李明`张华")).toLatin1();
        file += record(15, u32(uint32_t(i * 720)) + u32(uint32_t(b64.size())) + b64);
    }
    // A board of a few stones, as the voice-lesson board writes it.
    go::forkecheng::TAliasQipu qipu;
    go::yy::TvgWQBoard board;
    board.pu = &qipu;
    board.Clear();
    board.LoadFromString(QStringLiteral("B[PP];W[DD];B[QD];W[DP];B[OC];"));
    board.GotoStep(-5);
    for (int i = 0; i < 5000; ++i) {
        TMemoryStream image;
        int64_t index = 0;
        board.WriteFrameImageToStream(uint32_t(i * 720), image, index);
        file += record(99, char(101) + deflated(image.Bytes(), 6)) + u32(0);
    }
    board.pu = nullptr;
    media::TTestMediaPlayer* player = nullptr;
    learn::TReplayFrame frame(nullptr, [&player] {
        auto p = std::make_unique<media::TTestMediaPlayer>();
        p->DurationSeconds = 3601;
        player = p.get();
        return p;
    });
    frame.UseManualTimers();
    frame.resize(800, 600);
    frame.InitBoard();
    frame.LoadBytes(file);
    double at = 0;
    for (auto _ : State) {
        at += 0.72;
        if (at > 3599) {
            State.PauseTiming();
            at = 0.001;
            player->MoveTo(at);
            frame.OnSeekBarMessage(QStringLiteral("pos 0"));
            State.ResumeTiming();
        }
        player->MoveTo(at);
        frame.Timer1Tick();
    }
}
BENCHMARK(BM_Timer1TickWithManyFramesAndCaptions)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
