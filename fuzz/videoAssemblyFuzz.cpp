// The chapter page putting a video together from random ".dat" parts: the first byte says how
// many parts (1 to 4, its low two bits) and which carry the packed marker (the next four
// bits); the rest is cut into the parts. The page plays them on the test player and is left
// again; the assembly must agree with inflating (or joining) the same bytes in memory, and no
// input may leave a temporary file behind.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/myUtils.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/BaseDataStructure.h"
#include "homework/ChapterDashboardF.h"
#include "homework/chapterSource.h"
#include "homework/homeworkContext.h"
#include "platform/media/mediaPlayer.h"

namespace videoAssemblyFuzz {

namespace {
// The bound the direct assembly runs with, so that the cap is met by small inputs too.
constexpr int64_t SmallCap = 64 << 10;

struct TFuzzPage {
    QTemporaryDir Program;
    QTemporaryDir Temporary;
    homework::THomeworkContext Context;
    std::unique_ptr<homework::TChapterDashboardFrame> Page;

    TFuzzPage()
    {
        fuzz::StartHeadlessApplication();
        qputenv("TMPDIR", Temporary.path().toUtf8());
        QDir(Program.path()).mkpath(QStringLiteral("qmvr"));
        Context.ProgramFolder = Program.path() + u'/';
        Context.MediaPlayers = [] { return std::make_unique<media::TTestMediaPlayer>(); };
        Page = std::make_unique<homework::TChapterDashboardFrame>(Context, nullptr);
    }

    bool NoTemporaryFiles() const
    {
        return QDir(Temporary.path()).entryList(QDir::Files).isEmpty();
    }
};

QByteArray fileBytes(const QString& Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

RADIZ_FUZZ_TARGET(videoAssembly)
{
    static TFuzzPage* fuzzPage = new TFuzzPage;
    if (Size < 1 || Size > (16 << 10))
        return 0;
    const int count = (Data[0] & 3) + 1;
    const QByteArray body(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const qsizetype each = (body.size() + count - 1) / count;

    homework::TSingleChapterItem chapter(count);
    QByteArray joined;
    bool packed = false;
    for (int i = 0; i < count; ++i) {
        QByteArray part = body.mid(i * each, each);
        const bool marked = (Data[0] >> (2 + i)) & 1;
        if (marked)
            part.prepend("\xE0\x07", 2);
        auto source = std::make_unique<homework::TChapterSourceItem>();
        source->SourceName = QStringLiteral("part%1.dat").arg(i);
        QFile f(fuzzPage->Context.ProgramFolder +
                homework::chapterSource::StoredFileName(source->SourceName));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(part) != part.size())
            return 0;
        chapter.SetChapterSource(i, std::move(source));
        // What the assembly appends: a part that starts with the marker loses it.
        const bool startsMarked =
            part.size() >= 2 && uint8_t(part[0]) == 0xE0 && uint8_t(part[1]) == 0x07;
        joined += startsMarked ? part.mid(2) : part;
        packed = packed || startsMarked;
    }

    // The assembly against the same bytes in memory.
    std::unique_ptr<QTemporaryFile> video;
    const homework::TChapterVideoKind kind =
        homework::AssembleChapterVideo(chapter, fuzzPage->Context.ProgramFolder, video, SmallCap);
    QByteArray expected = joined;
    bool expectedOk = true;
    // Parts that hold nothing after their markers leave nothing to inflate: no video.
    if (packed && !joined.isEmpty()) {
        TMemoryStream source, target;
        source.WriteBuffer(joined);
        expectedOk = InflateZlib(target, source, TInflateOptions{SmallCap});
        expected = expectedOk ? target.Bytes() : QByteArray();
    }
    if (!expectedOk) {
        if (kind != homework::TChapterVideoKind::tvBroken || video)
            std::abort();
    } else if (expected.isEmpty()) {
        if (kind != homework::TChapterVideoKind::tvNone || video)
            std::abort();
    } else if (kind != homework::TChapterVideoKind::tvAssembled || !video ||
               fileBytes(video->fileName()) != expected) {
        std::abort();
    }
    video.reset();
    if (!fuzzPage->NoTemporaryFiles())
        std::abort();

    // The page plays what it made and is left again.
    homework::TChapterDashboardFrame& page = *fuzzPage->Page;
    page.SetChapterContent(homework::TPlayTypeEnum::tpVideo, &chapter);
    page.Button1Click();
    page.img_backClick();
    if (!page.AssembledVideoFile().isEmpty() || !fuzzPage->NoTemporaryFiles())
        std::abort();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace videoAssemblyFuzz
