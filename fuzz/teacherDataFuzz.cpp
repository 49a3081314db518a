// The teacher side's seed readers (teachers.json, libraries.json) and what the teacher pages
// take from a request: a submitted issue's content, and an upload's form fields and record
// through the checks that decide whether it is stored. The first byte picks the reader, the
// rest is the input. A bad seed must give EDataError, a bad request a refusal, never anything
// worse.
#include <cstddef>
#include <cstdint>

#include "devserver/dataFolder.h"
#include "devserver/homework/homeworkRecords.h"
#include "devserver/homework/libraryState.h"
#include "devserver/homework/teacherData.h"
#include "devserver/homework/teacherPages.h"
#include "fuzz/fuzzTarget.h"
#include "fuzz/seedReaders.h"

namespace teacherDataFuzz {

namespace {

// An upload: eight text fields, one a line, then the record's bytes after a line "--".
void fuzzUpload(const QByteArray& Bytes)
{
    namespace hw = devserver::homework;
    hw::TTeacherData teachers;
    teachers.Teachers.insert(QStringLiteral("t"),
                             hw::TTeacher{QStringLiteral("n"), QStringLiteral("1"), {}, {}, 1});
    hw::TLibrarySeed lib;
    lib.Kid = 1;
    lib.Name = QStringLiteral("k");
    lib.Owner = QStringLiteral("t");
    lib.Alias = QStringLiteral("a");
    hw::TProblemRecords problems(QStringLiteral("/nonexistent"), QStringLiteral("problems"));
    hw::TLibraryState state;
    state.Load({lib}, teachers, problems, QStringLiteral("fuzz"));

    const qsizetype cut = Bytes.indexOf("\n--\n");
    const QByteArray head = cut < 0 ? Bytes : Bytes.left(cut);
    const QByteArray record = cut < 0 ? QByteArray() : Bytes.mid(cut + 4);
    const QStringList f = QString::fromUtf8(head).split(u'\n');
    hw::TUploadFields fields;
    fields.Teacher = f.value(0);
    fields.FileName = f.value(1);
    fields.HasYingShou = f.value(2);
    fields.Difficulty = f.value(3);
    fields.Xing = f.value(4);
    fields.Jie = f.value(5);
    fields.BlackFirst = f.value(6);
    fields.Kid = f.value(7);
    if (state.UploadFault(fields, record).isEmpty()) {
        // Stored twice: the version goes up and the version list still cuts into eight
        // fields a question.
        state.StoreUpload(fields, record);
        state.StoreUpload(fields, record);
        for (const hw::TLibraryQuestion& q : state.Library(1)->Questions) {
            if (q.VersionFields().count(u'|') != 8)
                __builtin_trap();
        }
    }
}

} // namespace

RADIZ_FUZZ_TARGET(teacherData)
{
    namespace hw = devserver::homework;
    using TFile = const QString&;
    static const std::vector<fuzz::TSeedReader> readers = {
        [](const QByteArray& Bytes, TFile File) { hw::ParseTeachers(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ParseLibraries(Bytes, File); },
        [](const QByteArray& Bytes, TFile) {
            QList<hw::TIssueItem> items;
            hw::ReadIssueContent(QString::fromUtf8(Bytes), items);
        },
        [](const QByteArray& Bytes, TFile) { fuzzUpload(Bytes); },
    };
    return fuzz::ReadPickedSeed(Data, Size, readers);
}

} // namespace teacherDataFuzz
