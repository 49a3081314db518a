// The media player's seek on a one-hour Ogg (the decoder's move and the first samples after
// it, what the player's thread does after SetPosition) and reading a one-hour lesson file
// (the reader over its bytes: its sections checked and its frames inflated).
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "common/lessonFile.h"
#include "platform/media/mediaDecoder.h"

namespace {
const QByteArray& hourOfOgg()
{
    static const QByteArray ogg = media::EncodeOggTone(3600.0, 8000);
    return ogg;
}

// A lesson of an hour: the Ogg, 720 board frames of about 200 bytes (one every 5 s), their
// time points and a record.
const QByteArray& hourLesson()
{
    static const QByteArray bytes = [] {
        TLessonFile lesson;
        lesson.NewLayout = true;
        std::mt19937 rng(3);
        for (int i = 0; i < 720; ++i) {
            QByteArray frame(200, '\0');
            for (int k = 0; k < 40; ++k)
                frame[int(rng() % 200)] = char(rng());
            lesson.Frames += frame;
        }
        lesson.TimePoints = QByteArray(720 * 16 + 8, '\1');
        lesson.Record = QByteArray(20000, 'B');
        lesson.Audio = hourOfOgg();
        return WriteLessonFile(lesson);
    }();
    return bytes;
}
} // namespace

static void BM_SeekHourOgg(benchmark::State& state)
{
    media::TMediaDecoder decoder;
    if (!decoder.Open(hourOfOgg(), media::TMediaFormat::Ogg)) {
        state.SkipWithError("no Ogg encoder");
        return;
    }
    std::mt19937 rng(11);
    std::vector<int16_t> out;
    for (auto _ : state) {
        decoder.Seek(double(rng() % 3500));
        out.clear();
        decoder.Read(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SeekHourOgg)->Unit(benchmark::kMillisecond);

static void BM_ReadHourLessonFile(benchmark::State& state)
{
    const QByteArray& bytes = hourLesson();
    for (auto _ : state) {
        TLessonFile lesson;
        benchmark::DoNotOptimize(ReadLessonFile(bytes, lesson));
        benchmark::DoNotOptimize(lesson.Audio.constData());
    }
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_ReadHourLessonFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
