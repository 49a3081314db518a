/*
 * Turns the plans of courses.json into the bytes that are served, and holds them in memory.
 * MakeSourceBytes picks a maker by the plan's kind and returns one byte array per source name. The
 * TCourseMedia constructor runs it at edition 0 for the chapters' plans and paints the catalogue's
 * icons; Publish runs it again at a higher edition. A source is one shared object reached both
 * from its chapter's package and from the name index, so a publish shows through both. Faults are
 * brought back to the plan's line in courses.json.
 */
#include "devserver/homework/courseMedia.h"

#include <cmath>

#include "common/zipPackage.h"
#include "devserver/dataFolder.h"
#include "devserver/homework/homeworkPackages.h"
#include "devserver/homework/homeworkRecords.h"
#include "devserver/homework/mediaFiles.h"
#include "devserver/homework/seedFields.h"
#include "devserver/madeOnce.h"
#include "platform/rtl/encoding.h"

namespace devserver::homework {

namespace {

// The pictures of the lesson videos: small, so that every start makes them quickly.
media::TMovClipForm clipForm(double Seconds, int32_t Shade)
{
    media::TMovClipForm form;
    form.Seconds = Seconds;
    form.Width = 160;
    form.Height = 120;
    form.FramesPerSecond = 10;
    form.AudioRate = 8000;
    form.Shade = Shade;
    return form;
}

// The part number of a ".mov" part's name: the digits before its last ".".
int32_t movPartNumber(const QString& Name)
{
    // Walks back from the last dot over the digits before it: "intro_12.mov" gives 12. A name with
    // no digit there cuts out an empty text, which toInt turns into 0.
    const qsizetype dot = Name.lastIndexOf(u'.');
    qsizetype start = dot;
    while (start > 0 && Name[start - 1].isDigit())
        --start;
    return Name.mid(start, dot - start).toInt();
}

// Every edition shows other pictures.
int32_t editionShade(int32_t Number, int32_t Edition)
{
    // Part 3 gives 15 at edition 0 and 52 at edition 1. As 5 and 37 share no factor, two parts
    // less than 37 apart in number cannot get the same value at different editions.
    return Number * 5 + Edition * 37;
}

// Takes Plan.Problems files from the problem list, starting Edition places in and wrapping at its
// end: with 5 files and edition 1, the fifth problem (k = 4) is file 0 again. So a new edition
// shifts the problems by one.
QByteArray exercisePackage(const TSourcePlan& Plan, int32_t Edition, int64_t ChapterId,
                           const TCourseProblems& Problems, const QString& File)
{
    // Must come before the loop, which divides by the number of files and reads through Records.
    if (Problems.Files.isEmpty() || !Problems.Records)
        throw EDataError(File, Plan.Line, QStringLiteral("no problems to make the exercises of"));
    QList<TPackageMember> members;
    QStringList names;
    for (int32_t k = 0; k < Plan.Problems; ++k) {
        const QString& sgf = Problems.Files[(k + Edition) % Problems.Files.size()];
        // The three-digit number keeps member names apart when the list wraps and one SGF file
        // comes twice; problem 1000 simply takes four digits.
        const QString name =
            QStringLiteral("%1_%2").arg(k + 1, 3, 10, QChar(u'0')).arg(MainName(sgf));
        names << name;
        members.append({name, Problems.Records->Get(sgf, File, Plan.Line).Stream});
    }
    const QString list = names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // The list of names can be written only after the loop, yet it goes in as the first member, in
    // the ANSI code page with CRLF line ends.
    members.prepend({QStringLiteral("chapter%1.txt").arg(ChapterId), StringToAnsi(list)});
    return PackageMadeOnce(members, 1);
}

// Spreads the record's positions evenly over the narration and writes them as one lesson.
QByteArray lessonFile(const TSourcePlan& Plan, int32_t Edition, const QString& File)
{
    try {
        TLessonPlan lesson;
        lesson.Sgf = Plan.SgfBytes;
        lesson.AudioSeconds = Plan.Seconds;
        // A board frame a move, the first the starting position; a later edition shows them
        // sooner.
        const int32_t moves = LessonMoves(Plan.SgfBytes);
        // With 60 seconds and 59 moves, edition 0 steps 60000 / 60 = 1000 ms, so the last position
        // starts at 59000 ms and still has a step of sound. Edition 1 divides by 61, about 984 ms,
        // which moves the frames after the first forward.
        const double step = Plan.Seconds * 1000 / (moves + 1 + Edition);
        // The bound is inclusive because k is also the number of moves shown: n moves make n + 1
        // scenes, scene 0 at time 0.
        for (int32_t k = 0; k <= moves; ++k)
            lesson.Scenes.append({uint32_t(std::lround(k * step)), k});
        return WriteLessonMedia(lesson);
    } catch (const EDataError& e) {
        // Only the fault's words are kept: its own file and line are replaced by the description
        // that asked for the record, with the record's name put in front.
        throw EDataError(File, Plan.Line, QStringLiteral("courses/%1: %2").arg(Plan.Sgf, e.Fault));
    }
}

} // namespace

QList<QByteArray> MakeSourceBytes(const TSourcePlan& Plan, int32_t Edition, int64_t ChapterId,
                                  const TCourseProblems& Problems, const QString& File)
{
    QList<QByteArray> out;
    try {
        switch (Plan.Kind) {
        case TSourcePlan::TKind::Video:
            // The shade follows the number in the name, not the place in the list, so it does not
            // depend on the order SourceNames uses.
            for (const QString& name : Plan.SourceNames())
                out << WriteMovPart(
                    clipForm(Plan.Seconds, editionShade(movPartNumber(name), Edition)));
            break;
        case TSourcePlan::TKind::VideoDat:
            // One movie is written and then cut, so the pieces belong together and must come from
            // the same call; number 0 stands in for a part number.
            out = WriteDatParts(WriteMovPart(clipForm(Plan.Seconds, editionShade(0, Edition))),
                                Plan.Parts, Plan.Marked);
            break;
        case TSourcePlan::TKind::Lesson:
            out << lessonFile(Plan, Edition, File);
            break;
        case TSourcePlan::TKind::Exercise:
            out << exercisePackage(Plan, Edition, ChapterId, Problems, File);
            break;
        }
    } catch (const EDataError& e) {
        // A fault that already names courses.json has its line; one raised by a writer below gets
        // the plan's line here.
        if (e.File == File)
            throw;
        throw EDataError(File, Plan.Line, e.Fault);
    }
    return out;
}

// FProblems is set before the body because MakeSourceBytes reads it there, and it is kept because
// Publish needs it later. A fault leaves the constructor, so no half-filled object comes into use.
TCourseMedia::TCourseMedia(const TCourseData& Data, const TCourseProblems& Problems)
    : FCatalogue(Data.Catalogue), FProblems(Problems)
{
    const QString file = QStringLiteral("homework/courses.json");
    for (const TCatalogueEntry& e : FCatalogue) {
        // The last three digits of the class id: 12045 gives 45.
        const int number = int(e.ClassId % 1000);
        if (!e.Animated()) {
            FIcons.insert(e.IconFile(), PaintCourseIcon(e.Name, number, e.Has > 0, 0, 1));
            continue;
        }
        // An animated icon: "index.txt" names the frames in playing order.
        QList<TPackageMember> members;
        QStringList frames;
        for (int k = 0; k < e.AniCount; ++k) {
            // File names count frames from 1 while the painter counts from 0: frame k = 0 of icon
            // "a" is "a_1.png".
            frames << QStringLiteral("%1_%2.png").arg(e.Icon).arg(k + 1);
            members.append(
                {frames.back(), PaintCourseIcon(e.Name, number, e.Has > 0, k, e.AniCount)});
        }
        members.prepend(
            {QStringLiteral("index.txt"),
             StringToAnsi(frames.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))});
        FIcons.insert(e.IconFile(), PackageMadeOnce(members, 1));
    }
    for (auto it = Data.Chapters.cbegin(); it != Data.Chapters.cend(); ++it) {
        QList<TCourseChapter> chapters;
        for (const TChapterPlan& plan : it.value()) {
            TCourseChapter c;
            c.Id = plan.Id;
            c.Name = plan.Name;
            c.PlayType = plan.PlayType;
            for (const QList<TSourcePlan>& package : plan.Packages) {
                QList<std::shared_ptr<TCourseSource>> sources;
                for (const TSourcePlan& s : package) {
                    const QStringList names = s.SourceNames();
                    const QList<QByteArray> bytes = MakeSourceBytes(s, 0, plan.Id, FProblems, file);
                    // Names and bytes run in parallel, and k is stored as Part so that Publish can
                    // find the same place again. value(k) gives empty bytes instead of reading
                    // past the end.
                    for (int32_t k = 0; k < names.size(); ++k) {
                        auto source = std::make_shared<TCourseSource>();
                        source->Name = names[k];
                        source->Version = s.Version;
                        source->Bytes = bytes.value(k);
                        source->Plan = s;
                        source->Part = k;
                        // The index spans the courses together, so a source name has to be unique
                        // across them, not just within its chapter.
                        FSources.insert(source->Name, source);
                        sources << source;
                    }
                }
                c.Packages << sources;
            }
            chapters << c;
        }
        FChapters.insert(it.key(), chapters);
    }
}

const TCourseSource* TCourseMedia::Source(const QString& Name) const
{
    // The object stays in place when it is published again, so the pointer keeps working, but its
    // Bytes and Version change under it.
    const auto it = FSources.constFind(Name);
    return it == FSources.constEnd() ? nullptr : it->get();
}

const QByteArray* TCourseMedia::Icon(const QString& FileName) const
{
    // Icons are put in by the constructor alone, so the pointer is not moved by a later publish.
    const auto it = FIcons.constFind(FileName);
    return it == FIcons.constEnd() ? nullptr : &*it;
}

// Finds the source, makes the bytes of its next edition, and then either appends a copy or changes
// the source in place. Nothing stored is touched until the bytes are made, so a fault leaves the
// old edition served.
TCourseMedia::TPublished TCourseMedia::Publish(int64_t ClassId, int64_t Chapter,
                                               const QString& Name, bool Add)
{
    TPublished out;
    const auto missing = [&out](const QString& Fault) {
        out.Fault = Fault;
        out.NotFound = true;
        return out;
    };
    const auto course = FChapters.find(ClassId);
    if (course == FChapters.end())
        return missing(QStringLiteral("no course %1").arg(ClassId));
    TCourseChapter* chapter = nullptr;
    for (TCourseChapter& c : *course) {
        if (c.Id == Chapter)
            chapter = &c;
    }
    if (!chapter)
        return missing(QStringLiteral("course %1 has no chapter %2").arg(ClassId).arg(Chapter));
    QList<std::shared_ptr<TCourseSource>>* package = nullptr;
    std::shared_ptr<TCourseSource> source;
    for (auto& p : chapter->Packages) {
        for (const auto& s : p) {
            if (s->Name == Name) {
                package = &p;
                source = s;
            }
        }
    }
    if (!source)
        return missing(QStringLiteral("chapter %1 has no source \"%2\"").arg(Chapter).arg(Name));
    const TSourcePlan& plan = source->Plan;
    const int32_t edition = source->Edition + 1;
    QList<QByteArray> bytes;
    try {
        // The whole plan is made again, though for a video only the entry at the source's Part is
        // used.
        bytes = MakeSourceBytes(plan, edition, chapter->Id, FProblems,
                                QStringLiteral("homework/courses.json"));
    } catch (const EDataError& e) {
        out.Fault = e.Text();
        return out;
    }
    if (Add) {
        // A piece more would break the one stream the pieces make together.
        if (plan.Kind == TSourcePlan::TKind::VideoDat) {
            out.Fault =
                QStringLiteral("\"%1\" is a piece of one movie: no piece is added").arg(Name);
            return out;
        }
        QString stem;
        QString name;
        // Puts a number behind the stem and keeps the rest of the name: "intro_3.mov" with stem
        // "intro" becomes "intro-2_3.mov", or "intro-3_3.mov" when that is taken.
        for (int n = 2;; ++n) {
            stem = QStringLiteral("%1-%2").arg(plan.Stem).arg(n);
            name = stem + Name.mid(plan.Stem.size());
            if (!FSources.contains(name))
                break;
        }
        auto added = std::make_shared<TCourseSource>(*source);
        added->Name = name;
        added->Version = 1;
        added->Bytes = bytes.value(source->Part);
        // The copy's plan takes the new stem too, so that a later Add on the copy cuts its name at
        // the right place. Part is inherited and still picks the matching bytes.
        added->Plan.Stem = stem;
        added->Edition = edition;
        package->append(added);
        FSources.insert(name, added);
        out.Changed << name;
        return out;
    }
    for (auto& p : chapter->Packages) {
        for (const auto& s : p) {
            // The pieces of one movie are made together.
            const bool same =
                s == source || (plan.Kind == TSourcePlan::TKind::VideoDat &&
                                s->Plan.Kind == plan.Kind && s->Plan.Stem == plan.Stem);
            if (!same)
                continue;
            // A piece takes the bytes at its own Part, and the pieces get the same edition number,
            // so they stay cuts of one movie; versions are counted up separately.
            s->Bytes = bytes.value(s->Part);
            s->Edition = edition;
            ++s->Version;
            out.Changed << s->Name;
        }
    }
    return out;
}

} // namespace devserver::homework
