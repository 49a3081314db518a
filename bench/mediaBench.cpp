// The media player's seek on a one-hour Ogg (the decoder's move and the first samples after
// it, what the player's thread does after SetPosition) and reading a one-hour lesson file
// (the reader over its bytes: its sections checked and its frames inflated); a ten-minute
// 640 x 360 lesson video opened up to its first picture and decoded whole; the listen frame's
// reader over a 30 MB lesson file and its playback tick over 5,000 events; the chapter page
// putting a video of two packed 50 MB parts together and starting it, and a page of the
// exercise branch list laid out.
#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "common/lessonFile.h"
#include "devserver/homework/mediaFiles.h"
#include "go/record/aliasActionRecorder.h"
#include "homework/BaseDataStructure.h"
#include "homework/ChapterDashboardF.h"
#include "homework/ExerciseBranchF.h"
#include "homework/chapterSource.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/tytf.h"
#include "homework/videoPlayF.h"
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

namespace {
// A lesson video of about 100 MB (640 x 360 MJPEG of the best quality, 8 kHz sound) in two
// packed ".dat" parts, stored under their chapter-source names in a program folder.
struct TPackedChapter {
    QTemporaryDir Folder;
    QList<QByteArray> Parts;
    std::unique_ptr<homework::TSingleChapterItem> Chapter =
        std::make_unique<homework::TSingleChapterItem>(2);

    TPackedChapter()
    {
        media::TMovClipForm form;
        form.Seconds = 60;
        form.Width = 640;
        form.Height = 360;
        form.FramesPerSecond = 10;
        form.Quality = 2;
        // The pictures deflate well; a "free" box of noise after the movie's own boxes, which
        // players pass over, makes the parts about 50 MB each.
        QByteArray movie = media::EncodeMovClip(form);
        const uint32_t noise = 100u << 20;
        const uint32_t box = noise + 8;
        for (int shift = 24; shift >= 0; shift -= 8)
            movie.append(char((box >> shift) & 0xff));
        movie.append("free");
        std::mt19937 rng(17);
        const qsizetype start = movie.size();
        movie.resize(start + qsizetype(noise));
        for (qsizetype i = start; i + 4 <= movie.size(); i += 4) {
            const uint32_t r = rng();
            memcpy(movie.data() + i, &r, 4);
        }
        Parts = devserver::homework::WriteDatParts(movie, 2, true);
        QDir(Folder.path()).mkpath(QStringLiteral("qmvr"));
        for (int i = 0; i < 2; ++i) {
            auto source = std::make_unique<homework::TChapterSourceItem>();
            source->SourceName = QStringLiteral("lesson%1.dat").arg(i + 1);
            QFile f(Folder.path() + u'/' +
                    homework::chapterSource::StoredFileName(source->SourceName));
            f.open(QIODevice::WriteOnly);
            f.write(Parts[i]);
            Chapter->SetChapterSource(i, std::move(source));
        }
    }
};
} // namespace

static void BM_AssembleTwoPacked50MBPartsAndStart(benchmark::State& state)
{
    static TPackedChapter chapter;
    homework::THomeworkContext context;
    context.ProgramFolder = chapter.Folder.path() + u'/';
    homework::TChapterDashboardFrame page(context, nullptr);
    page.resize(1000, 620);
    page.SetChapterContent(homework::TPlayTypeEnum::tpVideo, chapter.Chapter.get());
    // The video frame and its player are made on the first play and kept.
    page.Button1Click();
    page.img_backClick();
    int64_t movieSize = 0;
    for (auto _ : state) {
        page.Button1Click();
        media::TMediaPlayer* player = page.FPlayVideoFrame->Player();
        QDeadlineTimer deadline(10000);
        while (player->Picture().isNull() && !deadline.hasExpired())
            QThread::usleep(200);
        if (player->Picture().isNull()) {
            state.SkipWithError("the assembled video shows no picture");
            return;
        }
        state.PauseTiming();
        movieSize = QFileInfo(page.AssembledVideoFile()).size();
        page.img_backClick();
        state.ResumeTiming();
    }
    state.counters["PartMB"] = double(chapter.Parts[0].size()) / (1 << 20);
    state.counters["MovieMB"] = double(movieSize) / (1 << 20);
}
BENCHMARK(BM_AssembleTwoPacked50MBPartsAndStart)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_BranchPageLayout(benchmark::State& state)
{
    homework::THomeworkContext context;
    homework::TImageDataModule images;
    context.ImageData = &images;
    homework::TExerciseBranchFrame frame(context, nullptr);
    frame.show();
    frame.AddBranchToContainer(140, QStringLiteral("围棋"), QStringLiteral("入门课程"));
    bool large = false;
    for (auto _ : state) {
        // Another size: the grid's geometry, the tiles cleared and the page placed again.
        large = !large;
        frame.resize(large ? QSize(1576, 1130) : QSize(788, 565));
    }
}
BENCHMARK(BM_BranchPageLayout)->Unit(benchmark::kMillisecond);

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
