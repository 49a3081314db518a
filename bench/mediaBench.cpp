// The media player's seek on a one-hour Ogg (the decoder's move and the first samples after
// it, what the player's thread does after SetPosition) and reading a one-hour lesson file
// (the reader over its bytes: its sections checked and its frames inflated); a ten-minute
// 640 x 360 lesson video opened up to its first picture and decoded whole; the listen frame's
// reader over a 30 MB lesson file and its playback tick over 5,000 events.
#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
#include <vector>

#include "common/lessonFile.h"
#include "go/record/aliasActionRecorder.h"
#include "homework/homeworkContext.h"
#include "homework/tytf.h"
#include "platform/media/mediaDecoder.h"
#include "platform/media/mediaEncoder.h"
#include "platform/media/mediaPlayer.h"
#include "platform/rtl/streams.h"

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

namespace {
// Ten minutes of 640 x 360 pictures at 10 a second with 8 kHz sound.
const QByteArray& tenMinuteMovie()
{
    static const QByteArray movie = [] {
        media::TMovClipForm form;
        form.Seconds = 600;
        form.Width = 640;
        form.Height = 360;
        form.FramesPerSecond = 10;
        form.Quality = 6;
        return media::EncodeMovClip(form);
    }();
    return movie;
}
} // namespace

static void BM_OpenMovieToFirstPicture(benchmark::State& state)
{
    const QByteArray& movie = tenMinuteMovie();
    for (auto _ : state) {
        media::TFfmpegMediaPlayer player;
        if (!player.OpenStream(movie, QStringLiteral(".mov"))) {
            state.SkipWithError("the movie does not open");
            return;
        }
        QDeadlineTimer deadline(5000);
        while (player.Picture().isNull() && !deadline.hasExpired())
            QThread::usleep(200);
        benchmark::DoNotOptimize(player.Duration());
        state.PauseTiming();
        player.Close();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(movie.size()) / (1 << 20);
}
BENCHMARK(BM_OpenMovieToFirstPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DecodeTenMinuteMovie(benchmark::State& state)
{
    const QByteArray& movie = tenMinuteMovie();
    double seconds = 0;
    for (auto _ : state) {
        media::TMediaDecoder decoder;
        if (!decoder.Open(movie, media::TMediaFormat::Mov)) {
            state.SkipWithError("the movie does not open");
            return;
        }
        std::vector<int16_t> sound;
        std::vector<media::TDecodedPicture> pictures;
        while (decoder.Step(&sound, &pictures)) {
            pictures.clear();
            sound.clear();
        }
        seconds += decoder.Duration();
    }
    // Seconds of movie decoded per second of one core.
    state.counters["RealTimeFactor"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeTenMinuteMovie)->Unit(benchmark::kMillisecond)->Iterations(2);

namespace {
// A listen lesson of about 30 MB: a record, 5,000 events, their frames (random bytes, which
// deflate badly) and the narration.
const QByteArray& thirtyMegabyteLesson()
{
    static const QByteArray bytes = [] {
        TLessonFile lesson;
        lesson.NewLayout = true;
        std::mt19937 rng(5);
        go::forzuoye::TAuEventList events;
        QByteArray frames;
        for (uint32_t i = 0; i < 5000; ++i) {
            events.AddItem(i * 100, frames.size());
            QByteArray frame(1200, '\0');
            for (char& c : frame)
                c = char(rng());
            frames += frame;
        }
        TMemoryStream eventBytes;
        events.SaveToStream(eventBytes);
        lesson.TimePoints = eventBytes.Bytes();
        lesson.Frames = frames;
        lesson.Record = QByteArray(20000, 'r');
        lesson.Audio = QByteArray(24 << 20, '\x11');
        return WriteLessonFile(lesson);
    }();
    return bytes;
}
} // namespace

static void BM_ReadListenLesson(benchmark::State& state)
{
    const QByteArray& bytes = thirtyMegabyteLesson();
    for (auto _ : state) {
        homework::TListenLesson lesson;
        benchmark::DoNotOptimize(homework::LoadLessonStream(bytes, lesson));
        benchmark::DoNotOptimize(lesson.Frames.constData());
    }
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_ReadListenLesson)->Unit(benchmark::kMillisecond);

static void BM_ListenTick5000Events(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("lesson.mCTN"));
    {
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(thirtyMegabyteLesson());
    }
    homework::THomeworkContext context;
    context.MediaPlayers = [] {
        auto p = std::make_unique<media::TTestMediaPlayer>();
        p->DurationSeconds = 1e6;
        return p;
    };
    homework::TtytFrame frame(context, nullptr);
    frame.resize(1000, 750);
    frame.Timer1.SetManual();
    frame.Timer2.SetManual();
    frame.prepare();
    frame.PlaySoundFile(name);
    frame.PlaySoundSource();
    // Half way through the events, where every tick moves the current event on (and the
    // board is handed that event's frame, which it refuses: the frames are noise).
    frame.SetPlayProgress(250);
    int64_t n = 0;
    for (auto _ : state) {
        if (n % 1000 == 0) {
            frame.FCurrentPlayPos = 250;
            frame.NowJumping = true;
        }
        ++n;
        frame.PlayTheSoundFileTimerHandler();
    }
}
BENCHMARK(BM_ListenTick5000Events)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
