#pragma once

// The textbook courses of the homework pages: the catalogue the course shelf asks for one
// level at a time, and each course's chapters with the descriptions their sources are made
// from (homework/courses.json, the lesson records under homework/courses/). Read and checked
// whole at start; a bad entry stops the server with "file:line: fault" (EDataError).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace devserver::homework {

struct THomeworkData;

// One entry of the catalogue: a folder (Has > 0 children) or a course (Has 0).
struct TCatalogueEntry {
    int64_t ClassId = 0;
    QString Icon; // the icon's file name without extension
    QString Name;
    int64_t ParentId = 0; // 0: the top level
    int32_t Has = 0;
    int32_t Seq = 0;      // place on the shelf
    int32_t AniCount = 0; // below 2 a still icon (".png"), else an animated icon (".dat")
    int64_t UpdateTime = 0;
    int Line = 0;
    bool Animated() const { return AniCount >= 2; }
    // The icon's file as the shelf fetches it.
    QString IconFile() const;
};

// How one description makes its sources.
//   video PARTS SECONDS            PARTS ".mov" parts of SECONDS each, STEM_<n>.mov: numbered
//                                  1, 2, ... and the last at least 10, so that names in text
//                                  order are not in part order
//   videodat SECONDS marked|plain  one movie of SECONDS in two ".dat" pieces, STEM_<n>.dat;
//                                  marked pieces start with 2016 and hold one zlib stream
//   lesson SGF SECONDS             a listen lesson STEM.mCTN of the record SGF (a file of
//                                  courses/), a board frame a move, SECONDS of narration
//   exercise N                     an exercise package STEM.exercise of N problems
struct TSourcePlan {
    enum class TKind { Video, VideoDat, Lesson, Exercise };
    TKind Kind = TKind::Exercise;
    QString Stem;
    int32_t Parts = 1; // Video: the parts; VideoDat: the pieces
    double Seconds = 0;
    bool Marked = false;  // VideoDat
    QString Sgf;          // Lesson: the file name under courses/
    QByteArray SgfBytes;  // Lesson: read at start
    int32_t Problems = 0; // Exercise
    int64_t Version = 1;  // the version every source it makes starts at
    int Line = 0;
    // The names of the sources it makes, in the order the chapter lists them.
    QStringList SourceNames() const;
};

// The most a description may ask for.
constexpr int32_t MaxVideoParts = 20;
constexpr double MaxSourceSeconds = 120;
constexpr int32_t MaxExerciseProblems = 1000;

// The play types of a chapter's "playtype".
enum class TCoursePlayType { Video = 1, Sound = 2, Exercises = 3 };

struct TChapterPlan {
    int64_t Id = 0;
    QString Name;
    int32_t PlayType = 1;
    // Its packages, each a list of descriptions.
    QList<QList<TSourcePlan>> Packages;
    int Line = 0;
};

struct TCourseData {
    QList<TCatalogueEntry> Catalogue; // in file order
    // The chapters of each course, by the course's class id.
    QMap<int64_t, QList<TChapterPlan>> Chapters;
    // The file lesson records are read from (courses/).
    QString Folder;
};

// Reads one description (Line is its line in File); raises EDataError.
TSourcePlan ParseSourceDescription(const QString& Text, const QString& Stem, const QString& File,
                                   int Line);

// Whether Name may name a source or an icon: letters, digits, "_", "-" and "." (the program
// sends it unencoded in a query and splits the lists at "#").
bool IsSourceName(const QString& Name);

// courses.json: {"catalogue": [ENTRY, ...], "chapters": {CLASSID: [CHAPTER, ...]}}. An
// entry: classid, icon, name, parentid, has (its children's count), seq, anicount,
// updatetime; a chapter: id, name, playtype (1 video, 2 sound, 3 exercises only) and packages
// (lists of sources {"name": STEM, "make": DESCRIPTION, "version": N}). Lesson records are
// not read here (LoadCourseData reads them).
TCourseData ParseCourses(const QByteArray& Bytes, const QString& File);

// Reads and checks homework/courses.json of D's folder and the lesson records it names
// (nothing when the file is missing).
TCourseData LoadCourseData(const THomeworkData& D);

// The problems the exercise packages are made of: the SGF files of lb 1's homework.dat, in
// the order its inner packages hold them.
QStringList TextbookProblems(const THomeworkData& D);

} // namespace devserver::homework
