#pragma once

// The problem libraries of the library host, in memory: the seeded libraries and questions
// with their records, and what the teachers change (libraries created, renamed and deleted,
// questions deleted and uploaded). Every change checks that the account named owns what it
// changes.
#include <QByteArray>
#include <QList>
#include <QString>

#include "devserver/homework/teacherData.h"

namespace devserver::homework {

class TProblemRecords;

// One library: the seed's fields, the owner's school, its questions with their record
// streams.
struct TLibrary {
    int Kid = 0;
    QString Name;
    QString Owner;
    QString Alias;
    QString School;
    QList<TLibraryQuestion> Questions; // Stream set

    const TLibraryQuestion* Find(const QString& FileName) const;
};

// What an upload carries besides its record (the form's text fields).
struct TUploadFields {
    QString Teacher;
    QString FileName; // attr
    QString HasYingShou;
    QString Difficulty;
    QString Xing;
    QString Jie;
    QString BlackFirst;
    QString Kid;
};

class TLibraryState {
public:
    // The largest record an upload may carry.
    static constexpr qsizetype MaxRecordBytes = 1024 * 1024;

    // The seed: each library's owner must be a teacher of Teachers (its school is the
    // teacher's), names unique in a school, every record read from Problems. A fault raises
    // EDataError naming File and the line.
    void Load(const QList<TLibrarySeed>& Seed, const TTeacherData& Teachers,
              TProblemRecords& Problems, const QString& File);

    // The libraries of a school, in kid order.
    QList<const TLibrary*> SchoolLibraries(const QString& School) const;
    const TLibrary* Library(int Kid) const;
    // A question by its file name in the libraries of Owner (any owner for an empty Owner).
    const TLibraryQuestion* FindQuestion(const QString& Owner, const QString& FileName) const;

    // A new library (its kid), or 0 when the name may not be served or is used in the school.
    int Create(const QString& Owner, const QString& Alias, const QString& School,
               const QString& Name);
    // Renames a library of Owner; false for another owner's, an unknown kid or a name that may
    // not be served or is used by another library of the school.
    bool Rename(const QString& Owner, int Kid, const QString& Name);
    // Removes a library of Owner with its questions; false otherwise.
    bool Remove(const QString& Owner, int Kid);

    enum class TQuestionOutcome { Removed, Homework, NotFound };
    // Removes question FileName of a library of Owner, unless it is set as homework.
    TQuestionOutcome RemoveQuestion(const QString& Owner, const QString& FileName);

    // Why an upload may not be stored; empty when it may.
    QString UploadFault(const TUploadFields& Fields, const QByteArray& Record) const;
    // Stores a checked upload: a known question gets its fields, its record and its version
    // raised by 1, a new one version 1 and a fresh QID. Returns the version stored.
    int StoreUpload(const TUploadFields& Fields, const QByteArray& Record);

private:
    TLibrary* find(int Kid);
    bool nameUsed(const QString& School, const QString& Name, int Except) const;

    QList<TLibrary> FLibraries; // kid order
    int FNextKid = 1;
    qint64 FNextQid = 1;
};

} // namespace devserver::homework
