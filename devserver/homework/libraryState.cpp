/*
 * Keeps the problem libraries in one list that Load fills from the seed and the other methods
 * search from front to back. Two counters hand out the next kid and question id; Load moves them
 * past the seeded numbers and nothing lowers them. An upload takes two calls: UploadFault checks
 * it without changing anything, and StoreUpload then writes it without repeating the checks.
 * Lookups return pointers into the list, so these must not be kept across a call that adds,
 * removes or loads libraries or questions.
 */
#include "devserver/homework/libraryState.h"

#include <algorithm>

#include "devserver/dataFolder.h"
#include "devserver/historyPages.h"
#include "devserver/homework/homeworkRecords.h"
#include "devserver/homework/seedFields.h"

namespace devserver::homework {

const TLibraryQuestion* TLibrary::Find(const QString& FileName) const
{
    for (const TLibraryQuestion& q : Questions) {
        if (q.FileName == FileName)
            return &q;
    }
    return nullptr;
}

void TLibraryState::Load(const QList<TLibrarySeed>& Seed, const TTeacherData& Teachers,
                         TProblemRecords& Problems, const QString& File)
{
    // The id counters are not reset with the list, so numbers given out before a second Load are
    // not given out again.
    FLibraries.clear();
    for (const TLibrarySeed& s : Seed) {
        const auto teacher = Teachers.Teachers.constFind(s.Owner);
        if (teacher == Teachers.Teachers.constEnd())
            throw EDataError(File, s.Line,
                             QStringLiteral("\"%1\" is no teacher of teachers.json").arg(s.Owner));
        // The 0 excludes no library from the comparison, as kids handed out here start at 1.
        if (nameUsed(teacher->School, s.Name, 0))
            throw EDataError(File, s.Line,
                             QStringLiteral("a second library \"%1\" in school %2")
                                 .arg(s.Name, teacher->School));
        TLibrary lib;
        lib.Kid = s.Kid;
        lib.Name = s.Name;
        lib.Owner = s.Owner;
        lib.Alias = s.Alias;
        lib.School = teacher->School;
        for (TLibraryQuestion q : s.Questions) {
            // The library being built joins the list only after its questions, so a hit here lies
            // in a library loaded earlier.
            if (FindQuestion(QString(), q.FileName))
                throw EDataError(
                    File, q.Line,
                    QStringLiteral("question \"%1\" is in a second library").arg(q.FileName));
            q.Stream = Problems.Get(q.Record, File, q.Line).Stream;
            // A seeded id of 41 makes the next fresh one 42. An id that is no number converts to 0
            // and leaves the counter alone.
            FNextQid = std::max(FNextQid, q.Qid.toLongLong() + 1);
            lib.Questions << q;
        }
        FNextKid = std::max(FNextKid, s.Kid + 1);
        FLibraries << lib;
    }
    // The seed may come in any order. Create appends a kid above all others, so this one sort
    // keeps the list in kid order from then on.
    std::sort(FLibraries.begin(), FLibraries.end(),
              [](const TLibrary& A, const TLibrary& B) { return A.Kid < B.Kid; });
}

QList<const TLibrary*> TLibraryState::SchoolLibraries(const QString& School) const
{
    QList<const TLibrary*> list;
    for (const TLibrary& lib : FLibraries) {
        if (lib.School == School)
            list << &lib;
    }
    return list;
}

const TLibrary* TLibraryState::Library(int Kid) const
{
    for (const TLibrary& lib : FLibraries) {
        if (lib.Kid == Kid)
            return &lib;
    }
    return nullptr;
}

TLibrary* TLibraryState::find(int Kid)
{
    return const_cast<TLibrary*>(std::as_const(*this).Library(Kid));
}

const TLibraryQuestion* TLibraryState::FindQuestion(const QString& Owner,
                                                    const QString& FileName) const
{
    for (const TLibrary& lib : FLibraries) {
        // An empty Owner switches the filter off, which is how Load and UploadFault look for a
        // file name across all owners.
        if (!Owner.isEmpty() && lib.Owner != Owner)
            continue;
        if (const TLibraryQuestion* q = lib.Find(FileName))
            return q;
    }
    return nullptr;
}

// Except leaves one library out of the comparison, so that Rename can give a library the name it
// already has.
bool TLibraryState::nameUsed(const QString& School, const QString& Name, int Except) const
{
    return std::any_of(FLibraries.begin(), FLibraries.end(), [&](const TLibrary& L) {
        return L.School == School && L.Name == Name && L.Kid != Except;
    });
}

int TLibraryState::Create(const QString& Owner, const QString& Alias, const QString& School,
                          const QString& Name)
{
    // 0 can stand for failure because the kid counter starts at 1. Owner, Alias and School are
    // stored as given, so the caller must pass ones that belong together.
    if (!LibraryNameFault(Name).isEmpty() || nameUsed(School, Name, 0))
        return 0;
    TLibrary lib;
    lib.Kid = FNextKid++;
    lib.Name = Name;
    lib.Owner = Owner;
    lib.Alias = Alias;
    lib.School = School;
    FLibraries << lib;
    return lib.Kid;
}

bool TLibraryState::Rename(const QString& Owner, int Kid, const QString& Name)
{
    TLibrary* lib = find(Kid);
    // The null test has to come first, since the later conditions read the library.
    if (!lib || lib->Owner != Owner || !LibraryNameFault(Name).isEmpty() ||
        nameUsed(lib->School, Name, Kid))
        return false;
    lib->Name = Name;
    return true;
}

bool TLibraryState::Remove(const QString& Owner, int Kid)
{
    const auto it = std::find_if(FLibraries.begin(), FLibraries.end(),
                                 [&](const TLibrary& L) { return L.Kid == Kid; });
    if (it == FLibraries.end() || it->Owner != Owner)
        return false;
    FLibraries.erase(it);
    return true;
}

TLibraryState::TQuestionOutcome TLibraryState::RemoveQuestion(const QString& Owner,
                                                              const QString& FileName)
{
    for (TLibrary& lib : FLibraries) {
        if (lib.Owner != Owner)
            continue;
        // File names are unique across libraries, so the first match settles the outcome. The
        // method returns right after removeAt, so the shifted indices do not matter.
        for (qsizetype i = 0; i < lib.Questions.size(); ++i) {
            if (lib.Questions[i].FileName != FileName)
                continue;
            if (lib.Questions[i].Homework)
                return TQuestionOutcome::Homework;
            lib.Questions.removeAt(i);
            return TQuestionOutcome::Removed;
        }
    }
    return TQuestionOutcome::NotFound;
}

// Checks run from the library down to the record, and the first fault found is the one reported.
QString TLibraryState::UploadFault(const TUploadFields& F, const QByteArray& Record) const
{
    bool ok = false;
    const int kid = F.Kid.toInt(&ok);
    const TLibrary* lib = ok ? Library(kid) : nullptr;
    if (!lib)
        return QStringLiteral("kid \"%1\" is no library").arg(F.Kid);
    if (lib->Owner != F.Teacher)
        return QStringLiteral("library %1 is not %2's").arg(kid).arg(F.Teacher);
    if (!IsPlainName(F.FileName))
        return QStringLiteral("attr \"%1\" is no plain file name").arg(F.FileName);
    // Keeps a file name in one library only: if "a1" is in library 3, an upload of it to library 5
    // is refused, while one to library 3 replaces it.
    const TLibraryQuestion* known = FindQuestion(QString(), F.FileName);
    if (known && !lib->Find(F.FileName))
        return QStringLiteral("\"%1\" is a question of another library").arg(F.FileName);
    for (const QString* v : {&F.HasYingShou, &F.BlackFirst}) {
        if (*v != u"0" && *v != u"1")
            return QStringLiteral("qipu_type and hb are \"0\" or \"1\", not \"%1\"").arg(*v);
    }
    // The conversion also fails for an empty field, so a missing difficulty is a fault and does
    // not count as 0.
    const int difficulty = F.Difficulty.toInt(&ok);
    if (!ok || difficulty < -1 || difficulty > 5)
        return QStringLiteral("difficult \"%1\" is no index from -1 to 5").arg(F.Difficulty);
    for (const QString* v : {&F.Xing, &F.Jie}) {
        const QString fault = VersionFieldFault(*v);
        if (!fault.isEmpty())
            return QStringLiteral("xing or daan ") + fault;
    }
    // A record of exactly MaxRecordBytes still passes. The size is tested before the stream itself
    // is examined.
    if (Record.size() > MaxRecordBytes)
        return QStringLiteral("the record is %1 bytes, more than %2")
            .arg(Record.size())
            .arg(MaxRecordBytes);
    return RecordStreamFault(Record);
}

// Call this only after UploadFault returned an empty text. Here a kid without a library merely
// gives 0, and the owner is not looked at.
int TLibraryState::StoreUpload(const TUploadFields& F, const QByteArray& Record)
{
    TLibrary* lib = find(F.Kid.toInt());
    if (!lib)
        return 0;
    TLibraryQuestion* q = nullptr;
    for (TLibraryQuestion& e : lib->Questions) {
        if (e.FileName == F.FileName)
            q = &e;
    }
    // A new question starts at version 0 because the shared step below adds 1: it is stored as 1,
    // while a known question at 3 becomes 4. A known question keeps its Qid and its Homework mark.
    if (!q) {
        lib->Questions.append(TLibraryQuestion());
        q = &lib->Questions.last();
        q->Qid = QString::number(FNextQid++);
        q->FileName = F.FileName;
        q->Version = 0;
    }
    q->HasYingShou = F.HasYingShou;
    q->Difficulty = F.Difficulty;
    q->Xing = F.Xing;
    q->Jie = F.Jie;
    q->BlackFirst = F.BlackFirst;
    q->Stream = Record;
    // The stream now comes from the upload, so the name of the seeded record no longer applies.
    q->Record.clear();
    q->Version += 1;
    return q->Version;
}

} // namespace devserver::homework
