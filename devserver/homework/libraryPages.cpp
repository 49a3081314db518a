/*
 * Answers the teachers' requests on question libraries, from listing and renaming to uploading a
 * record. Each handler reads its values from the request, lets FLibraries look up or change the
 * data, and turns the outcome into a short text or the record's bytes. Changes that succeed are
 * then noted in FState with the time passed in; an upload is noted even when refused. The handlers
 * that only read note nothing.
 */
#include "devserver/homework/libraryPages.h"

#include <QJsonObject>

namespace devserver::homework {

namespace {

// A refusal made here is an ordinary text reply, so the caller has to read the body to notice it;
// Upload refuses with an error status instead.
TPageReply libraryFail()
{
    return TPageReply::Text(QStringLiteral("fail"));
}

// A kid of a query: a whole number from 0, or -1.
int kidOf(const TPageRequest& R, const QString& Key)
{
    // toInt clears ok for empty text, non-numbers and values beyond int. " 7 " gives 7, while ""
    // and "-3" give -1, so an unreadable kid is not taken for 0, which asks CreateOrRename for a
    // new library.
    bool ok = false;
    const int kid = R.Value(Key).trimmed().toInt(&ok);
    return ok && kid >= 0 ? kid : -1;
}

} // namespace

// The fields stay text as sent, even Kid, which does not pass through kidOf; judging them is left
// to UploadFault. Upload reads the content part itself.
TUploadFields UploadFieldsOf(const TPageRequest& R)
{
    TUploadFields f;
    f.Teacher = R.PartText(QStringLiteral("teacher"));
    f.FileName = R.PartText(QStringLiteral("attr"));
    f.HasYingShou = R.PartText(QStringLiteral("qipu_type"));
    f.Difficulty = R.PartText(QStringLiteral("difficult"));
    f.Xing = R.PartText(QStringLiteral("xing"));
    f.Jie = R.PartText(QStringLiteral("daan"));
    f.BlackFirst = R.PartText(QStringLiteral("hb"));
    f.Kid = R.PartText(QStringLiteral("kid"));
    return f;
}

TLibraryPages::TLibraryPages(TLibraryState& Libraries, const TTeacherPages& Teachers,
                             THomeworkState& State)
    : FLibraries(Libraries), FTeachers(Teachers), FState(State)
{
}

TPageReply TLibraryPages::LibraryList(const TPageRequest& R) const
{
    // An unknown teacher gets an empty list, not fail. The lines are joined, so no line end
    // follows the last one.
    const TTeacher* t = FTeachers.Teacher(R.Value(QStringLiteral("uid")));
    QStringList lines;
    if (t) {
        for (const TLibrary* lib : FLibraries.SchoolLibraries(t->School))
            lines << QStringList{QString::number(lib->Kid), lib->Name, lib->Owner, lib->Alias}.join(
                u'`');
    }
    return TPageReply::Text(lines.join(QStringLiteral("\r\n")));
}

TPageReply TLibraryPages::CreateOrRename(const TPageRequest& R, int64_t Now)
{
    const QString account = R.Value(QStringLiteral("uid"));
    const QString name = R.Value(QStringLiteral("ku"));
    const TTeacher* t = FTeachers.Teacher(account);
    const int kid = kidOf(R, QStringLiteral("kid"));
    if (!t || kid < 0)
        return libraryFail();
    // 0 asks for a new library, a positive kid for a rename. Create returns the new kid or 0 for a
    // refusal, so a library made as 12 is answered with "success 12".
    if (kid == 0) {
        const int made = FLibraries.Create(account, t->Name, t->School, name);
        if (made == 0)
            return libraryFail();
        FState.Change(QStringLiteral("createLibrary"),
                      QJsonObject{{"teacher", account}, {"kid", made}, {"name", name}}, Now);
        return TPageReply::Text(QStringLiteral("success %1").arg(made));
    }
    // The old name is copied before Rename, since the log entry needs it after the change. An
    // unknown kid leaves it empty, and Rename decides the answer.
    const TLibrary* lib = FLibraries.Library(kid);
    const QString old = lib ? lib->Name : QString();
    if (!FLibraries.Rename(account, kid, name))
        return libraryFail();
    FState.Change(QStringLiteral("renameLibrary"),
                  QJsonObject{{"teacher", account}, {"kid", kid}, {"from", old}, {"name", name}},
                  Now);
    return TPageReply::Text(QStringLiteral("updatesuccess"));
}

TPageReply TLibraryPages::DeleteLibrary(const TPageRequest& R, int64_t Now)
{
    const QString account = R.Value(QStringLiteral("a"));
    const int kid = kidOf(R, QStringLiteral("b"));
    // Neither 0 nor the -1 of an unreadable kid reaches Remove.
    if (kid <= 0 || !FLibraries.Remove(account, kid))
        return libraryFail();
    FState.Change(QStringLiteral("deleteLibrary"), QJsonObject{{"teacher", account}, {"kid", kid}},
                  Now);
    return TPageReply::Text(QStringLiteral("deleteok"));
}

TPageReply TLibraryPages::VersionList(const TPageRequest& R) const
{
    const int kid = kidOf(R, QStringLiteral("kid"));
    const TLibrary* lib = kid > 0 ? FLibraries.Library(kid) : nullptr;
    QString text;
    if (lib) {
        // The questions' fields run together with nothing added between them; an unknown library
        // gives an empty text.
        for (const TLibraryQuestion& q : lib->Questions)
            text += q.VersionFields();
    }
    return TPageReply::Text(text);
}

TPageReply TLibraryPages::Record(const TPageRequest& R) const
{
    TPageReply reply;
    reply.Type = "application/octet-stream";
    const QString owner = R.Value(QStringLiteral("a"));
    // With an empty owner or no such question the body stays empty under the same type, so no word
    // of text can be mistaken for record bytes.
    if (const TLibraryQuestion* q =
            owner.isEmpty() ? nullptr
                            : FLibraries.FindQuestion(owner, R.Value(QStringLiteral("b"))))
        reply.Body = q->Stream;
    return reply;
}

TPageReply TLibraryPages::DeleteQuestion(const TPageRequest& R, int64_t Now)
{
    const QString account = R.Value(QStringLiteral("a"));
    const QString file = R.Value(QStringLiteral("b"));
    // Only Removed leaves the switch, so only a real deletion is logged. The Homework outcome has
    // its own answer, distinct from fail.
    switch (FLibraries.RemoveQuestion(account, file)) {
    case TLibraryState::TQuestionOutcome::Homework:
        return TPageReply::Text(QStringLiteral("zuoye"));
    case TLibraryState::TQuestionOutcome::NotFound:
        return libraryFail();
    case TLibraryState::TQuestionOutcome::Removed:
        break;
    }
    FState.Change(QStringLiteral("deleteQuestion"),
                  QJsonObject{{"teacher", account}, {"file", file}}, Now);
    return TPageReply::Text(QStringLiteral("ok"));
}

TPageReply TLibraryPages::Upload(const TPageRequest& R, int64_t Now)
{
    const TUploadFields f = UploadFieldsOf(R);
    const QByteArray record = R.Parts.value(QStringLiteral("content")).Data;
    QString fault;
    if (R.Method != u"POST")
        fault = QStringLiteral("not a POST");
    // The first fault found is kept: the method, then the parts in this order, then UploadFault,
    // which runs only once every part is present.
    for (const char* part :
         {"teacher", "attr", "qipu_type", "difficult", "xing", "daan", "hb", "kid", "content"}) {
        if (fault.isEmpty() && !R.Parts.contains(QString::fromLatin1(part)))
            fault = QStringLiteral("no part \"%1\"").arg(QLatin1String(part));
    }
    if (fault.isEmpty())
        fault = FLibraries.UploadFault(f, record);
    // The 0 of a refused upload is not logged; its entry carries the fault in place of a version.
    const int version = fault.isEmpty() ? FLibraries.StoreUpload(f, record) : 0;
    QJsonObject entry{
        {"teacher", f.Teacher},      {"attr", f.FileName}, {"qipu_type", f.HasYingShou},
        {"difficult", f.Difficulty}, {"xing", f.Xing},     {"daan", f.Jie},
        {"hb", f.BlackFirst},        {"kid", f.Kid},       {"size", record.size()},
        {"stored", fault.isEmpty()}};
    if (fault.isEmpty())
        entry[QStringLiteral("version")] = version;
    else
        entry[QStringLiteral("fault")] = fault;
    FState.Change(QStringLiteral("upload"), entry, Now);
    // The reason is written to the log only; the sender just gets fail with status 400.
    if (!fault.isEmpty())
        return TPageReply::Error(400, QStringLiteral("fail"));
    return TPageReply::Text(QStringLiteral("ok"));
}

} // namespace devserver::homework
