#pragma once

// The bytes the course pages serve, made in memory at start from the course data: every
// chapter's sources (lesson videos as ".mov" parts or ".dat" pieces, listen lessons, exercise
// packages) and every catalogue entry's icon. The same data gives the same bytes on every
// start; a publish gives one source the bytes of its next edition and a new version.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "devserver/homework/courseData.h"

namespace devserver::homework {

class TProblemRecords;

// What the exercise packages are made of.
struct TCourseProblems {
    QStringList Files;                        // SGF files of the problem folder, in order
    std::shared_ptr<TProblemRecords> Records; // reads them into record streams
};

// The bytes of the sources Plan makes, in the order of its SourceNames, at Edition (0 the
// seed's; every edition differs in its bytes). ChapterId names the exercise package's list
// member; File names courses.json in faults, which raise EDataError at the plan's line.
QList<QByteArray> MakeSourceBytes(const TSourcePlan& Plan, int32_t Edition, int64_t ChapterId,
                                  const TCourseProblems& Problems, const QString& File);

// One source as served.
struct TCourseSource {
    QString Name;
    int64_t Version = 1;
    QByteArray Bytes;
    TSourcePlan Plan;    // the description it is made from
    int32_t Part = 0;    // its place among the plan's sources
    int32_t Edition = 0; // which making of the plan its bytes are
};

struct TCourseChapter {
    int64_t Id = 0;
    QString Name;
    int32_t PlayType = 1;
    QList<QList<std::shared_ptr<TCourseSource>>> Packages;
};

class TCourseMedia {
public:
    TCourseMedia() = default;
    // Makes every source and icon of Data; EDataError when one cannot be made.
    TCourseMedia(const TCourseData& Data, const TCourseProblems& Problems);

    const QList<TCatalogueEntry>& Catalogue() const { return FCatalogue; }
    // The chapters of a course (none for an unknown id).
    QList<TCourseChapter> Chapters(int64_t ClassId) const { return FChapters.value(ClassId); }
    // A listed source by its name, or null.
    const TCourseSource* Source(const QString& Name) const;
    // An icon's bytes by its file name ("icon.png" or "icon.dat"), or null.
    const QByteArray* Icon(const QString& FileName) const;

    // Gives the source Name of chapter Chapter of course ClassId the bytes of its next
    // edition and the next version; the pieces of one movie ("videodat") change together.
    // With Add a copy of it at that edition is appended to its package under a new name
    // instead, the source itself kept.
    struct TPublished {
        QString Fault;         // empty on success
        bool NotFound = false; // the fault names no course, chapter or source of them
        QStringList Changed;   // the sources changed or added
    };
    TPublished Publish(int64_t ClassId, int64_t Chapter, const QString& Name, bool Add);

private:
    QList<TCatalogueEntry> FCatalogue;
    QMap<int64_t, QList<TCourseChapter>> FChapters;
    QHash<QString, std::shared_ptr<TCourseSource>> FSources;
    QHash<QString, QByteArray> FIcons;
    TCourseProblems FProblems;
};

} // namespace devserver::homework
