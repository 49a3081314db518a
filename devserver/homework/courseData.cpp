/*
 * Turns the course seed, a JSON file with a catalogue tree and the chapters of its courses, into
 * checked plans of the source files to be made. ParseCourses works on the bytes alone: it reads
 * and checks the catalogue first, because chapters are keyed by its entries, and then expands each
 * chapter's short source descriptions. LoadCourseData calls it and adds what needs the rest of the
 * homework data: the problems for exercises and the SGF files of lessons. The first fault found
 * throws EDataError with the file and line, so a caller gets complete data or none.
 */
#include "devserver/homework/courseData.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "devserver/dataFolder.h"
#include "devserver/homework/homeworkData.h"
#include "devserver/homework/seedFields.h"
#include "devserver/jsonFields.h"
#include "platform/rtl/paths.h"

namespace devserver::homework {

namespace {

// The largest signed 32-bit number, the upper limit for ids and versions although they are read as
// 64-bit values.
constexpr int64_t MaxId = 2147483647;

// The number of a ".mov" part: 1, 2, ... and the last at least 10.
int32_t videoPartNumber(int32_t Part, int32_t Parts)
{
    // Part counts from 0. Three parts are numbered 1, 2 and 10, twelve parts run from 1 to 12, and
    // a single part is number 10.
    return Part + 1 < Parts ? Part + 1 : std::max(Parts, 10);
}

double seconds(const QString& Text, const QString& File, int Line)
{
    bool ok = false;
    const double s = Text.toDouble(&ok);
    if (!ok || !std::isfinite(s) || s <= 0 || s > MaxSourceSeconds)
        throw EDataError(File, Line,
                         QStringLiteral("SECONDS must be a number above 0 and at most %1, not "
                                        "\"%2\"")
                             .arg(MaxSourceSeconds)
                             .arg(Text));
    return s;
}

// Accepts 1 to Max, both included. What is the name of the value as the message shows it.
int32_t wholeCount(const QString& Text, int32_t Max, const QString& What, const QString& File,
                   int Line)
{
    bool ok = false;
    const int v = Text.toInt(&ok);
    if (!ok || v < 1 || v > Max)
        throw EDataError(File, Line,
                         QStringLiteral("%1 must be a whole number from 1 to %2, not \"%3\"")
                             .arg(What)
                             .arg(Max)
                             .arg(Text));
    return v;
}

// Path is the entry's place in the JSON, such as "/catalogue/0", and Lines gives the text line for
// it, or 1 where the path is not listed. The fields are all required here; how entries relate to
// each other is left to checkCatalogue, which needs the full list.
TCatalogueEntry catalogueEntry(const QJsonValue& V, const QString& Path,
                               const QHash<QString, int>& Lines, const QString& File)
{
    const TJsonFields f = ObjectAt(V, Path, Lines, File);
    f.OnlyKeys({"classid", "icon", "name", "parentid", "has", "seq", "anicount", "updatetime"});
    TCatalogueEntry e;
    e.Line = Lines.value(Path, 1);
    e.ClassId = f.Int(QStringLiteral("classid"), 1, MaxId, true);
    e.Icon = f.Text(QStringLiteral("icon"), true);
    if (!IsSourceName(e.Icon))
        f.Fail(QStringLiteral("icon"),
               QStringLiteral("\"icon\" is a file name without extension: letters, digits, "
                              "\"_\", \"-\""));
    e.Name = ServedText(f, QStringLiteral("name"), QString(), true, false);
    // 0 puts the entry at the top level; any other number must be the classid of an entry.
    e.ParentId = f.Int(QStringLiteral("parentid"), 0, MaxId, true);
    // The number of direct children, compared with the real count in checkCatalogue. An entry with
    // 0 is a course and may have chapters.
    e.Has = int32_t(f.Int(QStringLiteral("has"), 0, 999, true));
    e.Seq = int32_t(f.Int(QStringLiteral("seq"), 0, 999999, true));
    e.AniCount = int32_t(f.Int(QStringLiteral("anicount"), 0, 16, true));
    // The limit lies below 2^53, up to which a double holds every whole number exactly, so the
    // time is not rounded on its way through JSON.
    e.UpdateTime = f.Int(QStringLiteral("updatetime"), 0, int64_t(1) << 52, true);
    return e;
}

void checkCatalogue(const QList<TCatalogueEntry>& Catalogue, const QString& File)
{
    // Filled for the whole list before parents are looked up, so a child may stand before its
    // parent in the file. The pointers lead into Catalogue and hold only as long as that list is
    // unchanged.
    QHash<int64_t, const TCatalogueEntry*> byId;
    QSet<QString> icons;
    for (const TCatalogueEntry& e : Catalogue) {
        if (byId.contains(e.ClassId))
            throw EDataError(File, e.Line, QStringLiteral("classid %1 twice").arg(e.ClassId));
        if (icons.contains(e.Icon))
            throw EDataError(File, e.Line, QStringLiteral("the icon \"%1\" twice").arg(e.Icon));
        byId.insert(e.ClassId, &e);
        icons << e.Icon;
    }
    QHash<int64_t, int32_t> children;
    for (const TCatalogueEntry& e : Catalogue) {
        if (e.ParentId != 0 && !byId.contains(e.ParentId))
            throw EDataError(File, e.Line,
                             QStringLiteral("parentid %1 is no entry").arg(e.ParentId));
        ++children[e.ParentId];
        // Every entry is reached from the top level.
        int64_t at = e.ParentId;
        for (qsizetype steps = 0; at != 0; ++steps) {
            // A path to the top level has no more steps than there are entries, so a longer one
            // runs in a circle. With two entries that name each other as parent, the fourth turn
            // has steps at 3, above 2, and throws.
            if (steps > Catalogue.size())
                throw EDataError(
                    File, e.Line,
                    QStringLiteral("classid %1 is not reached from the top level").arg(e.ClassId));
            at = byId.value(at)->ParentId;
        }
    }
    // A pass of its own, because the counts are complete only after all entries were seen. An
    // entry without children is not in the hash and counts as 0, which agrees with a "has" of 0.
    for (const TCatalogueEntry& e : Catalogue) {
        if (children.value(e.ClassId) != e.Has)
            throw EDataError(File, e.Line,
                             QStringLiteral("classid %1 has %2 children, not %3")
                                 .arg(e.ClassId)
                                 .arg(children.value(e.ClassId))
                                 .arg(e.Has));
    }
}

// The kinds of sources a chapter holds.
void checkChapterKinds(const TChapterPlan& C, const QString& File)
{
    int video = 0, lessons = 0, exercises = 0, all = 0;
    for (const QList<TSourcePlan>& package : C.Packages) {
        for (const TSourcePlan& s : package) {
            ++all;
            // Each comparison adds 0 or 1. Both video kinds count as video, so either of them
            // makes a video chapter.
            video += s.Kind == TSourcePlan::TKind::Video || s.Kind == TSourcePlan::TKind::VideoDat;
            lessons += s.Kind == TSourcePlan::TKind::Lesson;
            exercises += s.Kind == TSourcePlan::TKind::Exercise;
        }
    }
    QString fault;
    // The tests form one chain, so only the first fault is reported. An exercise package may stand
    // beside a video in playtype 1 or a lesson in playtype 2, but playtype 3 allows no other
    // source: exercises and all must both be 1.
    if (exercises > 1)
        fault = QStringLiteral("a chapter has one exercise package at most");
    else if (C.PlayType == int32_t(TCoursePlayType::Exercises) && (exercises != 1 || all != 1))
        fault = QStringLiteral("a chapter of playtype 3 holds its exercise package only");
    else if (C.PlayType == int32_t(TCoursePlayType::Video) && (video == 0 || lessons > 0))
        fault = QStringLiteral("a chapter of playtype 1 holds a video and no lesson");
    else if (C.PlayType == int32_t(TCoursePlayType::Sound) && (lessons == 0 || video > 0))
        fault = QStringLiteral("a chapter of playtype 2 holds a lesson and no video");
    if (!fault.isEmpty())
        throw EDataError(File, C.Line, fault);
}

TChapterPlan chapterPlan(const QJsonValue& V, const QString& Path, const QHash<QString, int>& Lines,
                         const QString& File, QSet<QString>& Names)
{
    // Names is shared by all chapters of the file and grows with each call, so two courses cannot
    // use the same source name either.
    const TJsonFields f = ObjectAt(V, Path, Lines, File);
    f.OnlyKeys({"id", "name", "playtype", "packages"});
    TChapterPlan c;
    c.Line = Lines.value(Path, 1);
    c.Id = f.Int(QStringLiteral("id"), 1, MaxId, true);
    c.Name = ServedText(f, QStringLiteral("name"), QString(), true, false);
    c.PlayType = int32_t(f.Int(QStringLiteral("playtype"), 1, 3, true));
    const QJsonArray packages = ListOf(f, V.toObject(), QStringLiteral("packages"));
    if (packages.isEmpty())
        f.Fail(QStringLiteral("packages"), QStringLiteral("a chapter has a package at least"));
    for (int p = 0; p < packages.size(); ++p) {
        // The paths follow the nesting of the JSON, as in "/chapters/12/0/packages/1" for the
        // second package of a course's first chapter. They must match the keys of Lines, or a
        // fault is reported at a fallback line.
        const QString ppath = QStringLiteral("%1/packages/%2").arg(Path).arg(p);
        if (!packages[p].isArray() || packages[p].toArray().isEmpty())
            throw EDataError(File, Lines.value(ppath, c.Line),
                             QStringLiteral("a package is a list of one source or more"));
        QList<TSourcePlan> package;
        const QJsonArray sources = packages[p].toArray();
        for (int s = 0; s < sources.size(); ++s) {
            const QString spath = QStringLiteral("%1/%2").arg(ppath).arg(s);
            const TJsonFields sf = ObjectAt(sources[s], spath, Lines, File);
            sf.OnlyKeys({"name", "make", "version"});
            const QString stem = sf.Text(QStringLiteral("name"), true);
            if (!IsSourceName(stem))
                sf.Fail(QStringLiteral("name"),
                        QStringLiteral("a source's name is letters, digits, \"_\", \"-\" and "
                                       "\".\""));
            // Faults in the description point to the line of "make". The plan keeps this line too,
            // and LoadCourseData uses it for faults it finds later.
            const int line = sf.LineOf(QStringLiteral("make"));
            TSourcePlan plan =
                ParseSourceDescription(sf.Text(QStringLiteral("make"), true), stem, File, line);
            // The description does not hold the version; it is an optional field of its own and is
            // 1 if left out.
            plan.Version = sf.Int(QStringLiteral("version"), 0, MaxId, false, 1);
            // The full file names are compared, not the stems: a lesson and an exercise may both
            // be called "a", as they become a.mCTN and a.exercise, while two lessons called "a"
            // clash.
            for (const QString& name : plan.SourceNames()) {
                // The program stores every source under its name alone.
                if (Names.contains(name))
                    throw EDataError(File, line, QStringLiteral("the source %1 twice").arg(name));
                Names << name;
            }
            package << plan;
        }
        c.Packages << package;
    }
    // Comes last because it counts the sources of all packages, which are complete only now.
    checkChapterKinds(c, File);
    return c;
}

} // namespace

QString TCatalogueEntry::IconFile() const
{
    // Icon is stored without an extension; an animated entry is served from a package and a still
    // one from a picture.
    return Icon + (Animated() ? QStringLiteral(".dat") : QStringLiteral(".png"));
}

QStringList TSourcePlan::SourceNames() const
{
    // The one place where a plan becomes file names, used also for the check for doubles while
    // parsing. Stem has no extension, so each kind adds its own.
    QStringList names;
    switch (Kind) {
    case TKind::Video:
        for (int32_t i = 0; i < Parts; ++i)
            names << QStringLiteral("%1_%2.mov").arg(Stem).arg(videoPartNumber(i, Parts));
        // Listed in text order: the program orders the parts by their numbers.
        names.sort();
        break;
    case TKind::VideoDat:
        // Unlike the ".mov" parts these are numbered straight through, so the two pieces end in
        // _1.dat and _2.dat.
        for (int32_t i = 0; i < Parts; ++i)
            names << QStringLiteral("%1_%2.dat").arg(Stem).arg(i + 1);
        break;
    case TKind::Lesson:
        names << Stem + QStringLiteral(".mCTN");
        break;
    case TKind::Exercise:
        names << Stem + QStringLiteral(".exercise");
        break;
    }
    return names;
}

bool IsSourceName(const QString& Name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,48}$"));
    // A dot is allowed inside a name, as in "a.b", but not at its start and not doubled. An empty
    // name fails the pattern, which asks for 1 to 48 characters.
    return plain.match(Name).hasMatch() && !Name.contains(QLatin1String("..")) &&
           !Name.startsWith(u'.');
}

// Splits the text into words, and the first word with the number of words picks the kind: "video 3
// 120" gives three parts and 120 seconds. The caller passes the stem and sets the version
// afterwards.
TSourcePlan ParseSourceDescription(const QString& Text, const QString& Stem, const QString& File,
                                   int Line)
{
    const QStringList f =
        Text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    TSourcePlan p;
    p.Stem = Stem;
    p.Line = Line;
    // value(0) gives an empty string for a blank text, which then ends in the last branch. The
    // branches test the size before they read f[1] or f[2], so a missing word gets the message
    // that lists the forms.
    const QString kind = f.value(0);
    if (kind == u"video" && f.size() == 3) {
        p.Kind = TSourcePlan::TKind::Video;
        p.Parts = wholeCount(f[1], MaxVideoParts, QStringLiteral("PARTS"), File, Line);
        p.Seconds = seconds(f[2], File, Line);
    } else if (kind == u"videodat" && f.size() == 3) {
        p.Kind = TSourcePlan::TKind::VideoDat;
        // Not part of the description: this kind has two pieces.
        p.Parts = 2;
        p.Seconds = seconds(f[1], File, Line);
        if (f[2] != u"marked" && f[2] != u"plain")
            throw EDataError(File, Line, QStringLiteral("videodat pieces are marked or plain"));
        p.Marked = f[2] == u"marked";
    } else if (kind == u"lesson" && f.size() == 3) {
        p.Kind = TSourcePlan::TKind::Lesson;
        p.Sgf = f[1];
        // Only the form of the name is checked here, with ".SGF" accepted too. Whether the file
        // exists is found out in LoadCourseData, which knows the folder.
        if (!IsPlainName(p.Sgf) || !p.Sgf.endsWith(QLatin1String(".sgf"), Qt::CaseInsensitive))
            throw EDataError(File, Line,
                             QStringLiteral("\"%1\" is no SGF file name of courses/").arg(p.Sgf));
        p.Seconds = seconds(f[2], File, Line);
    } else if (kind == u"exercise" && f.size() == 2) {
        p.Kind = TSourcePlan::TKind::Exercise;
        p.Problems = wholeCount(f[1], MaxExerciseProblems, QStringLiteral("N"), File, Line);
    } else {
        throw EDataError(File, Line,
                         QStringLiteral("a source is made by \"video PARTS SECONDS\", \"videodat "
                                        "SECONDS marked|plain\", \"lesson SGF SECONDS\" or "
                                        "\"exercise N\", not \"%1\"")
                             .arg(Text));
    }
    return p;
}

TCourseData ParseCourses(const QByteArray& Bytes, const QString& File)
{
    TCourseData d;
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields topFields(top, QString(), lines, File);
    topFields.OnlyKeys({"catalogue", "chapters"});
    const QJsonArray catalogue = ListOf(topFields, top, QStringLiteral("catalogue"));
    for (int i = 0; i < catalogue.size(); ++i)
        d.Catalogue << catalogueEntry(catalogue[i], QStringLiteral("/catalogue/%1").arg(i), lines,
                                      File);
    checkCatalogue(d.Catalogue, File);

    // Lives across all courses, so that chapterPlan finds a name used twice anywhere in the file.
    QSet<QString> names;
    const QJsonObject chapters = NamedObject(topFields, top, QStringLiteral("chapters"));
    for (auto it = chapters.constBegin(); it != chapters.constEnd(); ++it) {
        const QString path = QStringLiteral("/chapters/") + it.key();
        const int line = lines.value(path, 1);
        bool ok = false;
        const qlonglong id = it.key().toLongLong(&ok);
        const TCatalogueEntry* course = nullptr;
        for (const TCatalogueEntry& e : d.Catalogue) {
            if (ok && e.ClassId == id)
                course = &e;
        }
        // The key must be the number of an entry without children. A key that is no number finds
        // no entry, and a group of courses is found but has children; both get the same message.
        if (!course || course->Has != 0)
            throw EDataError(File, line,
                             QStringLiteral("\"%1\" is no course of the catalogue").arg(it.key()));
        if (!it.value().isArray())
            throw EDataError(File, line, QStringLiteral("a course's chapters are a list"));
        QList<TChapterPlan> list;
        const QJsonArray a = it.value().toArray();
        for (int k = 0; k < a.size(); ++k) {
            TChapterPlan c =
                chapterPlan(a[k], QStringLiteral("%1/%2").arg(path).arg(k), lines, File, names);
            // Chapter ids must differ within one course only; another course may use the same
            // ones.
            for (const TChapterPlan& o : list) {
                if (o.Id == c.Id)
                    throw EDataError(File, c.Line, QStringLiteral("chapter %1 twice").arg(c.Id));
            }
            list << c;
        }
        d.Chapters.insert(id, list);
    }
    return d;
}

// Looks for the first package named homework.dat with mode 1 and returns the sources of the
// records in its inner packages. Records directly in the outer package are not counted. The list
// is empty if there is no such package or no plan for its folder, and LoadCourseData then refuses
// exercises.
QStringList TextbookProblems(const THomeworkData& D)
{
    QStringList files;
    for (const TPackageEntry& e : D.Packages) {
        if (e.Mode != 1 || e.Name != u"homework.dat")
            continue;
        const auto outer = D.Plans.value(e.Folder);
        if (!outer)
            break;
        for (const TMemberPlan& inner : outer->Members) {
            if (inner.Kind != TMemberPlan::TKind::Inner || !inner.Inner)
                continue;
            for (const TMemberPlan& m : inner.Inner->Members) {
                if (m.Kind == TMemberPlan::TKind::Record)
                    files << m.Source;
            }
        }
        break;
    }
    return files;
}

TCourseData LoadCourseData(const THomeworkData& D)
{
    bool present = false;
    const QString file = QStringLiteral("homework/courses.json");
    const QByteArray bytes = ReadHomeworkSeed(D.Dir, QStringLiteral("courses.json"), present);
    // A folder without the file is no fault: the result is then an empty catalogue without
    // chapters.
    if (!present)
        return {};
    TCourseData d = ParseCourses(bytes, file);
    d.Folder = D.Dir + QStringLiteral("/courses");
    // Asked once before the loops, as the answer is the same for every exercise.
    const bool problems = !TextbookProblems(D).isEmpty();
    // The references are not const because the lesson plans are filled in place with the bytes of
    // their SGF files.
    for (QList<TChapterPlan>& chapters : d.Chapters) {
        for (TChapterPlan& c : chapters) {
            for (QList<TSourcePlan>& package : c.Packages) {
                for (TSourcePlan& s : package) {
                    if (s.Kind == TSourcePlan::TKind::Exercise && !problems)
                        throw EDataError(file, s.Line,
                                         QStringLiteral("homework.dat of lb 1 holds no problems "
                                                        "to make the exercises of"));
                    if (s.Kind != TSourcePlan::TKind::Lesson)
                        continue;
                    const QString path = SafeJoin(d.Folder, s.Sgf);
                    QFile f(path);
                    // An empty path is the sign that the name could not be joined to the folder,
                    // and it is tested before the file is touched. isFile also refuses a folder
                    // whose name ends in ".sgf".
                    if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
                        throw EDataError(file, s.Line,
                                         QStringLiteral("no file courses/%1").arg(s.Sgf));
                    // The whole file is kept in the plan, so a lesson that cannot be read is found
                    // at load time and not when it is made.
                    s.SgfBytes = f.readAll();
                }
            }
        }
    }
    return d;
}

} // namespace devserver::homework
