/*
 * Answers the course pages from TCourseMedia and notes downloads and publishes in THomeworkState.
 * Query numbers go through queryId, which gives -1 for what is not a usable id. The list pages
 * turn catalogue entries and chapters into compact JSON, with a package's values packed into
 * bracketed texts. Publish changes the media first and the state only after success, so a refused
 * publish leaves no trace in the state.
 */
#include "devserver/homework/coursePages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace devserver::homework {

namespace {

TPageReply jsonText(const QJsonObject& O)
{
    return TPageReply::Text(QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact)));
}

// A whole number of a query, or -1.
int64_t queryId(const TPageRequest& R, const QString& Key)
{
    // A missing, non-numeric, negative or too large value gives -1. Zero passes, as the catalogue
    // needs it for the top level.
    bool ok = false;
    const qlonglong v = R.Value(Key).toLongLong(&ok);
    return ok && v >= 0 && v <= 2147483647 ? v : -1;
}

// A package's list text as the program cuts it: "[" + the values joined by "#" + "]".
QString listText(const QStringList& Values)
{
    // Values "a" and "b" give "[a#b]" and no values give "[]". A value holding "#" would be cut in
    // two by the reader.
    return QStringLiteral("[") + Values.join(u'#') + QStringLiteral("]");
}

} // namespace

TPageReply TCoursePages::Catalogue(const TPageRequest& R, const QString& IconUri) const
{
    // A bad pid is not refused as a bad classid is: it becomes -1 and is compared with the parent
    // ids like another id.
    const int64_t pid = queryId(R, QStringLiteral("pid"));
    QList<const TCatalogueEntry*> level;
    // The level holds pointers into the media's own catalogue, which no page changes, so nothing
    // is copied before sorting.
    for (const TCatalogueEntry& e : FMedia.Catalogue()) {
        if (e.ParentId == pid)
            level << &e;
    }
    // Not in shelf order, so that the program's own sort shows.
    std::stable_sort(level.begin(), level.end(), [](const auto* A, const auto* B) {
        // Seq 1, 2, 3 come out as 3, 2, 1; on equal Seq the larger class id goes first, which
        // keeps the order fixed.
        return A->Seq != B->Seq ? A->Seq > B->Seq : A->ClassId > B->ClassId;
    });
    QJsonArray items;
    for (const TCatalogueEntry* e : level) {
        items.append(QJsonObject{{"classid", qint64(e->ClassId)},
                                 {"icon", e->Icon},
                                 {"uri", IconUri},
                                 {"updatetime", qint64(e->UpdateTime)},
                                 {"name", e->Name},
                                 {"parentid", qint64(e->ParentId)},
                                 {"has", e->Has},
                                 {"seq", e->Seq},
                                 {"anicount", e->AniCount}});
    }
    return jsonText(QJsonObject{{"items", items}});
}

TPageReply TCoursePages::Chapters(const TPageRequest& R, const QString& SourceUri) const
{
    const int64_t id = queryId(R, QStringLiteral("classid"));
    if (id < 0)
        return TPageReply::Error(400, QStringLiteral("classid is a course id"));
    QJsonArray items;
    // An unknown course has no chapters, so it gets an empty "items" and not an error.
    for (const TCourseChapter& c : FMedia.Chapters(id)) {
        QJsonArray packages;
        for (const auto& package : c.Packages) {
            // The three lists are matched by position only: the second size and version belong to
            // the second name. Filling them in one pass keeps them in step.
            QStringList names, sizes, versions;
            for (const auto& s : package) {
                names << s->Name;
                sizes << QString::number(s->Bytes.size());
                versions << QString::number(s->Version);
            }
            packages.append(QJsonObject{{"name", listText(names)},
                                        {"size", listText(sizes)},
                                        {"version", listText(versions)},
                                        {"uri", SourceUri}});
        }
        items.append(QJsonObject{{"name", c.Name},
                                 {"id", qint64(c.Id)},
                                 {"playtype", c.PlayType},
                                 {"package", packages}});
    }
    return jsonText(QJsonObject{{"classid", qint64(id)}, {"items", items}});
}

const QByteArray* TCoursePages::SourceBytes(const TPageRequest& R) const
{
    // By the listed name alone: nothing of the query makes a path.
    const TCourseSource* s = FMedia.Source(R.Value(QStringLiteral("fname")));
    return s ? &s->Bytes : nullptr;
}

TPageReply TCoursePages::DownloadRecord(const TPageRequest& R, int64_t Now)
{
    // The values go on unchecked, in the order d, a, b, c, e, f that the call expects and not in
    // the order of the alphabet.
    FState.DownloadRecord(R.Value(QStringLiteral("d")), R.Value(QStringLiteral("a")),
                          R.Value(QStringLiteral("b")), R.Value(QStringLiteral("c")),
                          R.Value(QStringLiteral("e")), R.Value(QStringLiteral("f")), Now);
    return TPageReply::Text(QStringLiteral("ok"));
}

TPageReply TCoursePages::Publish(const TPageRequest& R, int64_t Now)
{
    const int64_t course = queryId(R, QStringLiteral("course"));
    const int64_t chapter = queryId(R, QStringLiteral("chapter"));
    const QString source = R.Value(QStringLiteral("source"));
    const QString add = R.Value(QStringLiteral("add"));
    // A missing "add" counts as "0"; other values than "0" and "1" are refused so that a mistyped
    // one does not change the source itself.
    if (course < 0 || chapter < 0 || source.isEmpty() ||
        !(add.isEmpty() || add == u"0" || add == u"1"))
        return TPageReply::Error(400, QStringLiteral("publish?course=ID&chapter=ID&source=NAME"
                                                     "[&add=1]"));
    const TCourseMedia::TPublished done = FMedia.Publish(course, chapter, source, add == u"1");
    if (!done.Fault.isEmpty())
        return TPageReply::Error(done.NotFound ? 404 : 400, done.Fault);
    QJsonArray sources;
    for (const QString& name : done.Changed) {
        // Needs no null check: Publish reports only names that stand in the media's index, an
        // added one having been inserted before it is reported.
        const TCourseSource* s = FMedia.Source(name);
        sources.append(QJsonObject{
            {"name", name}, {"version", qint64(s->Version)}, {"size", qint64(s->Bytes.size())}});
    }
    // Comes after the media change because it records the resulting versions and sizes.
    FState.Publish(course, chapter, source, add == u"1", sources, Now);
    return TPageReply::Json(QJsonDocument(QJsonObject{{"sources", sources}}));
}

} // namespace devserver::homework
