// The practice frame's loaders over problems of any content: the input is cut at its first
// two bytes 0xFF into the chapter's member list, a record stream and an SGF text. They reach
// the frame as a chapter package (the list naming the two problems after its own lines), as a
// handed-over stream, as a platform homework text and as a free-play arranged record; every
// problem is then stepped through with the next button.
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/homeworkContext.h"
#include "homework/lylf.h"

namespace practiceFrameFuzz {

namespace {

void StepThrough(homework::TlylFrame& Frame)
{
    for (int i = 0; i < 2; ++i) {
        Frame.Image3MouseUp();
        Frame.Timer3.Advance(300);
    }
}

} // namespace

RADIZ_FUZZ_TARGET(practiceFrame)
{
    fuzz::StartHeadlessApplication();
    static QTemporaryDir* folder = new QTemporaryDir;
    static const bool made = QDir(folder->path()).mkpath(QStringLiteral("qmvr"));
    (void)made;
    const QByteArray input(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QList<QByteArray> parts = input.split('\xff');
    const QByteArray list = parts.value(0), record = parts.value(1), sgf = parts.value(2);

    // One frame serves every input, as one opener's frame serves every problem set.
    static homework::THomeworkContext* context = [] {
        auto* c = new homework::THomeworkContext;
        c->ProgramFolder = folder->path() + u'/';
        c->CurrentRoleId = QStringLiteral("0");
        return c;
    }();
    static homework::TlylFrame* frameOnce = [] {
        auto* f = new homework::TlylFrame(*context, nullptr);
        // A small frame: the rules are the same, and the board's pictures are cheap to draw.
        f->resize(homework::TlylFrame::DesignWidth / 5, homework::TlylFrame::DesignHeight / 5);
        f->Timer3.SetManual();
        return f;
    }();
    homework::TlylFrame& frame = *frameOnce;
    homework::TSingleChapterItem chapter;
    chapter.ChapterId = QStringLiteral("1");
    chapter.ExerciseSrcName = QStringLiteral("fuzz");
    try {
        WritePackage(context->ProgramFolder + QStringLiteral("qmvr/ZnV6eg=="),
                     {{QStringLiteral("chapter1.txt"), list + "\r\na\r\nb.SGF"},
                      {QStringLiteral("a"), record},
                      {QStringLiteral("b.SGF"), sgf}},
                     1);
    } catch (const std::exception&) {
        return 0;
    }
    {
        frame.prepare();
        frame.LoadLocalExercise(chapter);
        StepThrough(frame);

        homework::TPuStreamList streams;
        auto stream = std::make_unique<TMemoryStream>();
        stream->WriteBuffer(record);
        streams.AddObject(QStringLiteral("a"), std::move(stream));
        frame.prepare();
        frame.LoadTeacherExercise(&streams, false, 1);
        StepThrough(frame);

        homework::THomeworkList works;
        auto work = std::make_unique<homework::TSingleHomeWork>();
        work->FileSource = QStringLiteral("2");
        work->NeedResponse = QStringLiteral("1");
        works.AddObject(QStringLiteral("a"), std::move(work));
        frame.prepare();
        frame.LoadArrangedExercise(&streams, &works, false, 1);
        StepThrough(frame);

        homework::TPlatHomework platform(1);
        platform.SetQuestion(0, QString::fromUtf8(record));
        frame.prepare();
        frame.LoadPlatformHomework(&platform);
        StepThrough(frame);
        frame.BackPress();
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace practiceFrameFuzz
