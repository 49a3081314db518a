// The textbook course pages over loopback, asked with the platform's HTTP client and read the
// way the homework program reads them: the catalogue of each level, the icons, the chapter
// list's package texts, the sources with their offsets, the media inside them, the publish
// control page and the switches.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <zlib.h>

#include "devserver/homework/courseMedia.h"
#include "devserver/homework/coursePages.h"
#include "go/board/boardFrame.h"
#include "go/record/aliasActionRecorder.h"
#include "homework/chapterSource.h"
#include "homework/tytf.h"
#include "homeworkTestSupport.h"
#include "platform/media/mediaDecoder.h"

using namespace devserver::homework;

namespace {

using hwtest::THomeworkServer;

// One source as the chapter list reads a package.
struct TListedSource {
    QString Name;
    // In bytes. It stays 0 when the list gives no readable number, which a later comparison with
    // the download shows.
    int64_t Size = 0;
    QString Version;
    // The address of the download page, shared by the sources of a package; the source itself is
    // picked by name in the query.
    QString Uri;
};

// The JSON text of a value, as the program's reader gives it.
QString jsonText(const QJsonValue& V)
{
    // A JSON document holds an array or an object, so the value is wrapped in an array and the
    // brackets are cut off again. The number 5 gives 5, but the string "5" keeps its quotes, so
    // the tests can tell the two apart.
    const QByteArray array = QJsonDocument(QJsonArray{V}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A list text with its first two and last two characters dropped, split at "#".
QStringList listValues(const QJsonValue& V)
{
    // For a value such as ["a#b"] the cut leaves a#b, which splits into a and b. An empty text
    // still splits into one empty value.
    const QString text = jsonText(V);
    return text.mid(2, text.size() - 4).split(u'#');
}

// The test framework builds a new fixture for each test, and with it a new server, so published
// versions, set switches and recorded requests do not pass from one test to another.
class CoursePages : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that did not start.
    void SetUp() override { ASSERT_TRUE(S.Started()) << S.Fault().toStdString(); }

    // A reply that is no JSON is noted as a failure but still gives an empty object, so the caller
    // goes on with empty lists.
    QJsonObject json(const QString& PathAndQuery)
    {
        QJsonParseError error;
        const QJsonDocument d = QJsonDocument::fromJson(S.Text(PathAndQuery).toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << PathAndQuery.toStdString();
        return d.object();
    }
    QJsonArray level(const QString& Page, const QString& Pid)
    {
        return json(Page + QStringLiteral("?pid=") + Pid + QStringLiteral("&d=stu3300"))
            .value("items")
            .toArray();
    }
    // The chapters of a course: each chapter's sources, read from its packages.
    QList<QList<TListedSource>> chapters(int64_t ClassId, QJsonObject* Reply = nullptr)
    {
        // Packages are flattened: the result is indexed by chapter and then by source, both from
        // 0, so chapter id 4 is found at index 3 in course 111.
        const QJsonObject o =
            json(QStringLiteral("%1?classid=%2").arg(QLatin1String(ChapterListPage)).arg(ClassId));
        if (Reply)
            *Reply = o;
        QList<QList<TListedSource>> out;
        for (const QJsonValue& item : o.value("items").toArray()) {
            QList<TListedSource> sources;
            for (const QJsonValue& p : item.toObject().value("package").toArray()) {
                const QJsonObject package = p.toObject();
                const QStringList names = listValues(package.value("name"));
                const QStringList sizes = listValues(package.value("size"));
                const QStringList versions = listValues(package.value("version"));
                // The three lists run in parallel and the names set the count. A shorter size or
                // version list gives 0 or an empty text here rather than an index out of range.
                for (int i = 0; i < names.size(); ++i)
                    sources.append({names[i], sizes.value(i).toLongLong(), versions.value(i),
                                    package.value("uri").toString()});
            }
            out << sources;
        }
        return out;
    }
    // A source downloaded as the chapter download asks for it.
    QByteArray source(const TListedSource& Source, int64_t From = 0)
    {
        // The address is taken from the list as it stands, not built from the server's own, so a
        // wrong listed address fails in the download.
        const QString url =
            QStringLiteral("%1?fstart=%2&fname=%3").arg(Source.Uri).arg(From).arg(Source.Name);
        const ::THttpReply r = ::HttpGet(url, 2000, 2000);
        EXPECT_EQ(r.Status, 200) << url.toStdString();
        return r.Body;
    }
    // The status is handed out and not checked here, because some callers expect a refusal.
    QString publish(const QString& Query, int* Status = nullptr)
    {
        const ::THttpReply r = S.Get(QLatin1String(PublishPage) + Query);
        if (Status)
            *Status = r.Status;
        return QString::fromUtf8(r.Body);
    }

    THomeworkServer S;
};

} // namespace

TEST_F(CoursePages, EveryLevelOfTheCatalogueOnBothPages)
{
    // Both pages must give the same answers. The order is part of the check: the ids run downwards
    // in these replies. Course 111 has nothing below it and 999 does not exist, and both give an
    // empty list instead of an error.
    const struct {
        const char* Pid;
        QList<int> Ids; // in reply order
    } levels[] = {
        {"0", {30, 20, 11}}, {"11", {117, 116, 115, 114, 113, 112, 111}},
        {"30", {302, 301}},  {"111", {}},
        {"999", {}},
    };
    for (const char* page : {CourseListPage, TeacherCourseListPage}) {
        for (const auto& l : levels) {
            SCOPED_TRACE(std::string(page) + " " + l.Pid);
            QList<int> ids;
            for (const QJsonValue& v :
                 level(QString::fromLatin1(page), QString::fromLatin1(l.Pid))) {
                const QJsonObject e = v.toObject();
                // The ids are read as their JSON text, so they are numbers.
                EXPECT_EQ(jsonText(e.value("classid")),
                          QString::number(e.value("classid").toInt()));
                // Compared as JSON text, so a parentid sent as a string would fail because of its
                // quotes.
                EXPECT_EQ(jsonText(e.value("parentid")), QString::fromLatin1(l.Pid));
                EXPECT_TRUE(e.value("updatetime").isDouble());
                EXPECT_EQ(e.value("uri").toString(), S.Url(QLatin1String(CourseIconFolder)));
                ids << e.value("classid").toInt();
            }
            EXPECT_EQ(ids, l.Ids);
        }
    }
    // The top level comes as 30, 20, 11, so index 2 is entry 11. Its "has" of 7 agrees with the
    // seven ids listed for pid 11 above.
    const QJsonObject rumen = level(QLatin1String(CourseListPage), "0")[2].toObject();
    EXPECT_EQ(rumen.value("name").toString(), QStringLiteral("围棋入门"));
    EXPECT_EQ(rumen.value("has").toInt(), 7);
    EXPECT_EQ(rumen.value("seq").toInt(), 1);
    EXPECT_EQ(rumen.value("anicount").toInt(), 4);
}

TEST_F(CoursePages, EveryIconAnswersAndTheAnimatedOneIsAPackage)
{
    int animated = 0;
    // These are the levels that have entries, so each icon of the catalogue is asked for once.
    for (const QString pid : {"0", "11", "30"}) {
        for (const QJsonValue& v : level(QLatin1String(CourseListPage), pid)) {
            const QJsonObject e = v.toObject();
            // An anicount of 2 or more marks an animated icon, which is a ".dat" package; below
            // that it is a single ".png".
            const bool package = e.value("anicount").toInt() >= 2;
            const QString url = e.value("uri").toString() + e.value("icon").toString() +
                                (package ? QStringLiteral(".dat") : QStringLiteral(".png"));
            const ::THttpReply r = ::HttpGet(url, 2000, 2000);
            ASSERT_EQ(r.Status, 200) << url.toStdString();
            if (!package) {
                EXPECT_FALSE(QImage::fromData(r.Body, "PNG").isNull()) << url.toStdString();
                continue;
            }
            ++animated;
            // The package names its frames in index.txt, one a line. Their number must equal
            // anicount, and each must be a readable picture inside the same package.
            const auto record = hwtest::ReadPackage(r.Body);
            ASSERT_TRUE(record);
            const QStringList frames = hwtest::FromGbk(hwtest::Member(*record, "index.txt"))
                                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            EXPECT_EQ(frames.size(), e.value("anicount").toInt());
            for (const QString& frame : frames)
                EXPECT_FALSE(QImage::fromData(hwtest::Member(*record, frame), "PNG").isNull())
                    << frame.toStdString();
        }
    }
    // Also shows that the package branch ran at all; without it a catalogue of plain icons would
    // pass.
    EXPECT_EQ(animated, 1);
    // Only listed icons have pages.
    EXPECT_EQ(S.Get(QLatin1String(CourseIconFolder) + QStringLiteral("rumen.png")).Status, 404);
    // A name that climbs out of the icon folder gets 404 like an unknown one.
    EXPECT_EQ(S.Get(QLatin1String(CourseIconFolder) + QStringLiteral("../courses.json")).Status,
              404);
}

TEST_F(CoursePages, ChapterListsGiveTheSourcesTheirSizesAndVersions)
{
    QJsonObject reply;
    const QList<QList<TListedSource>> list = chapters(111, &reply);
    EXPECT_EQ(jsonText(reply.value("classid")), QStringLiteral("111"));
    const QJsonArray items = reply.value("items").toArray();
    ASSERT_EQ(items.size(), 7);
    QList<int> playTypes;
    for (const QJsonValue& v : items)
        playTypes << v.toObject().value("playtype").toInt();
    // From here playtype 1 is a video chapter, 2 a listen chapter and 3 a chapter of exercises
    // only; the loop below relies on it.
    EXPECT_EQ(playTypes, QList<int>({1, 1, 1, 2, 3, 2, 3}));
    EXPECT_EQ(jsonText(items[0].toObject().value("id")), QStringLiteral("1"));
    EXPECT_EQ(items[3].toObject().value("name").toString(), QStringLiteral("互相叫吃"));

    QStringList first;
    for (const TListedSource& s : list[0])
        first << s.Name;
    EXPECT_EQ(first, QStringList(
                         {"rm111-1_1.mov", "rm111-1_10.mov", "rm111-1_2.mov", "rm111-1.exercise"}));
    // Every video and listen chapter ends with its exercises; the others are nothing else.
    QSet<QString> stored;
    for (int c = 0; c < list.size(); ++c) {
        SCOPED_TRACE(c);
        ASSERT_FALSE(list[c].isEmpty());
        EXPECT_TRUE(list[c].back().Name.endsWith(QLatin1String(".exercise")));
        // Holds in both directions: a chapter with one source must be of type 3, and a chapter of
        // type 3 must have one source.
        EXPECT_EQ(list[c].size() == 1, playTypes[c] == 3);
        for (const TListedSource& s : list[c]) {
            EXPECT_EQ(s.Version, QStringLiteral("1"));
            EXPECT_EQ(s.Uri, S.Url(QLatin1String(SourceDownloadPage)));
            // From the start and from an offset: the sizes listed are the bytes served.
            const QByteArray whole = source(s);
            EXPECT_EQ(whole.size(), s.Size) << s.Name.toStdString();
            // A resumed download must give exactly the missing tail, so that the part already
            // stored and the rest join without a gap or an overlap.
            EXPECT_EQ(source(s, s.Size / 3), whole.mid(s.Size / 3)) << s.Name.toStdString();
            // An offset equal to the size is a finished download: the reply is an empty body with
            // status 200, which the helper checks, and not an error.
            EXPECT_TRUE(source(s, s.Size).isEmpty());
            stored << ::homework::chapterSource::StoredFileName(s.Name);
        }
    }
    // The chapters hold 4, 3, 3, 2, 1, 3 and 1 sources, 17 together. Two names that map to one
    // stored file would make the set smaller, and one download would overwrite the other.
    EXPECT_EQ(stored.size(), 17); // one file each in the program's folder

    EXPECT_EQ(chapters(20).size(), 1);
    // An unknown course is a readable but empty list, while an id that is no number is refused
    // with 400.
    EXPECT_TRUE(chapters(999).isEmpty());
    EXPECT_EQ(S.Get(QLatin1String(ChapterListPage) + QStringLiteral("?classid=x")).Status, 400);
    // Sources by their listed names only.
    for (const QString name : {"../courses.json", "courses.json", "rm111-1", "homework.dat"})
        EXPECT_EQ(
            S.Get(QLatin1String(SourceDownloadPage) + QStringLiteral("?fstart=0&fname=") + name)
                .Status,
            404)
            << name.toStdString();
}

TEST_F(CoursePages, TheChaptersHoldPlayableMedia)
{
    const QList<QList<TListedSource>> list = chapters(111);
    ASSERT_EQ(list.size(), 7);

    // Each ".mov" part opens with the player and has the seeded length.
    for (const TListedSource& s : list[0]) {
        // The chapter's last source is its exercise package, which the decoder cannot open.
        if (!s.Name.endsWith(QLatin1String(".mov")))
            continue;
        media::TMediaDecoder decoder;
        ASSERT_TRUE(decoder.Open(source(s), media::TMediaFormat::Mov)) << s.Name.toStdString();
        EXPECT_NEAR(decoder.Duration(), 2.0, 0.06);
        EXPECT_TRUE(decoder.HasVideo());
    }

    // The ".dat" pieces: with the marker, what follows the markers inflates into one movie;
    // without it, the pieces are the movie.
    for (const int chapter : {1, 2}) {
        SCOPED_TRACE(chapter);
        QByteArray joined;
        int pieces = 0;
        // The pieces are joined in list order, which has to be the order in the movie.
        for (const TListedSource& s : list[chapter]) {
            if (!s.Name.endsWith(QLatin1String(".dat")))
                continue;
            ++pieces;
            const QByteArray piece = source(s);
            // The bytes are cast to unsigned because char may be signed, and then 0xE0 would be
            // negative and never match.
            const bool marked = uint8_t(piece[0]) == 0xE0 && uint8_t(piece[1]) == 0x07;
            EXPECT_EQ(marked, chapter == 1);
            // Each marked piece carries its own two marker bytes. Left in, the second pair would
            // stand in the middle of the compressed data and break it.
            joined += marked ? piece.mid(2) : piece;
        }
        EXPECT_EQ(pieces, 2);
        if (chapter == 1) {
            // The uncompress call needs the room set beforehand: 8 << 20 is 8388608 bytes. A movie
            // that inflates to more fails the check with a status other than Z_OK.
            QByteArray movie(8 << 20, '\0');
            uLongf size = uLongf(movie.size());
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(movie.data()), &size,
                                 reinterpret_cast<const Bytef*>(joined.constData()),
                                 uLong(joined.size())),
                      Z_OK);
            // The call has set size to the inflated length; the unused zeros behind it are cut
            // off.
            joined = movie.left(qsizetype(size));
        }
        media::TMediaDecoder decoder;
        ASSERT_TRUE(decoder.Open(joined, media::TMediaFormat::Mov));
        // The plain one is long enough to seek in.
        EXPECT_NEAR(decoder.Duration(), chapter == 1 ? 3.0 : 40.0, 0.06);
    }

    // The listen lessons read back with a board frame for every event, one a move.
    const struct {
        // Chapter and Source are indexes from 0, so {5, 1, 5} is the second source of the sixth
        // chapter, with 5 events.
        int Chapter;
        int Source;
        uint32_t Events;
    } lessons[] = {{3, 0, 8}, {5, 0, 6}, {5, 1, 5}};
    for (const auto& l : lessons) {
        SCOPED_TRACE(l.Chapter * 10 + l.Source);
        const TListedSource& s = list[l.Chapter][l.Source];
        ASSERT_TRUE(s.Name.endsWith(QLatin1String(".mCTN")));
        ::homework::TListenLesson lesson;
        // The stream is taken apart into events, board frames and audio, and the three are checked
        // against each other below.
        ASSERT_TRUE(::homework::LoadLessonStream(source(s), lesson));
        go::forzuoye::TAuEventList events;
        TMemoryStream eventStream(lesson.Events);
        events.LoadFromStream(eventStream);
        EXPECT_EQ(events.Count(), l.Events);
        TMemoryStream frames(lesson.Frames);
        uint32_t read = 0;
        for (go::TSingleAuEventPoint* p = events.Head(); p; p = p->next()) {
            // An event does not hold its board; StreamPos tells where its frame starts in the
            // frame stream. There a four-byte time comes first and the board after it.
            frames.SetPosition(p->StreamPos);
            uint32_t stamp = 0;
            frames.ReadBuffer(&stamp, 4);
            go::TBoardFrame frame;
            go::ReadBoardFrame(frames, frame);
            // The time is kept on both sides. If they differ, the event points at another event's
            // frame or into the middle of one.
            EXPECT_EQ(stamp, p->TimePoint);
            ++read;
        }
        // The walk along the links must meet as many events as the count, so a chain that breaks
        // off early is noticed.
        EXPECT_EQ(read, l.Events);
        media::TMediaDecoder audio;
        ASSERT_TRUE(audio.Open(lesson.Audio, media::TMediaFormat::Ogg));
        // The audio length does not follow the number of events: both lessons of index 5 last 6
        // seconds, with 6 and with 5 events.
        EXPECT_NEAR(audio.Duration(), l.Chapter == 3 ? 8.0 : 6.0, 0.05);
    }

    // The exercise packages list their problems in "chapter" + id + ".txt".
    const struct {
        int Chapter;
        int Problems;
    } exercises[] = {{0, 20}, {4, 45}, {6, 140}};
    for (const auto& x : exercises) {
        SCOPED_TRACE(x.Chapter);
        const auto record = hwtest::ReadPackage(source(list[x.Chapter].back()));
        ASSERT_TRUE(record);
        // Ids start at 1 and the index at 0, so the chapter at index 4 has its list in
        // chapter5.txt.
        const QStringList problems =
            hwtest::FromGbk(
                hwtest::Member(*record, QStringLiteral("chapter%1.txt").arg(x.Chapter + 1)))
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Fatal, because first() and last() below need a list that is not empty.
        ASSERT_EQ(problems.size(), x.Problems);
        // The first and the last problem stand for the rest: both must be members of the package
        // and read as a record with a tree.
        for (const QString& p : {problems.first(), problems.last()}) {
            const auto q = hwtest::WorkRecordFromStream(hwtest::Member(*record, p));
            EXPECT_FALSE(hwtest::TreeText(*q).isEmpty()) << p.toStdString();
        }
    }
}

// Making the media may not depend on the time, on chance or on an earlier run. Otherwise a
// restarted server would serve other bytes under the same name and version, and a resumed download
// would join two different files.
TEST(CourseMedia, TwoStartsMakeTheSameBytes)
{
    const THomeworkData homework = hwtest::SeedHomework();
    const TCourseData data = LoadCourseData(homework);
    const TCourseMedia a(data, {TextbookProblems(homework), homework.Problems});
    const TCourseMedia b(data, {TextbookProblems(homework), homework.Problems});
    int sources = 0;
    for (auto it = data.Chapters.cbegin(); it != data.Chapters.cend(); ++it) {
        for (const TCourseChapter& c : a.Chapters(it.key())) {
            for (const auto& package : c.Packages) {
                for (const auto& s : package) {
                    // The second set is asked by name alone, without the course, the way the
                    // download page is asked.
                    ASSERT_TRUE(b.Source(s->Name));
                    EXPECT_EQ(b.Source(s->Name)->Bytes, s->Bytes) << s->Name.toStdString();
                    ++sources;
                }
            }
        }
    }
    // The 17 sources of course 111 and the one of course 20. The count also shows that the loops
    // compared something.
    EXPECT_EQ(sources, 18);
    for (const TCatalogueEntry& e : data.Catalogue)
        EXPECT_EQ(*a.Icon(e.IconFile()), *b.Icon(e.IconFile()));
}

TEST_F(CoursePages, PublishGivesOneSourceNewBytesAndAddLengthensThePackage)
{
    const QList<QList<TListedSource>> before = chapters(111);
    const TListedSource lesson = before[3][0];
    // Kept before the publish, because afterwards the page serves the new bytes.
    const QByteArray old = source(lesson);

    int status = 0;
    const QJsonObject done =
        QJsonDocument::fromJson(
            publish(QStringLiteral("?course=111&chapter=4&source=") + lesson.Name, &status)
                .toUtf8())
            .object();
    ASSERT_EQ(status, 200);
    // The reply lists what changed. A lesson stands alone, so this is one source.
    EXPECT_EQ(done.value("sources").toArray().size(), 1);
    QList<QList<TListedSource>> after = chapters(111);
    EXPECT_EQ(after[3][0].Version, QStringLiteral("2"));
    // Downloaded with the newly read entry, so that the size compared below is the one listed
    // after the publish.
    const QByteArray fresh = source(after[3][0]);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh.size(), after[3][0].Size);
    EXPECT_EQ(after[3][1].Version, QStringLiteral("1")); // the exercises stay
    ::homework::TListenLesson read;
    EXPECT_TRUE(::homework::LoadLessonStream(fresh, read));

    // The pieces of one movie change together.
    publish(QStringLiteral("?course=111&chapter=2&source=rm111-2_2.dat"), &status);
    ASSERT_EQ(status, 200);
    after = chapters(111);
    EXPECT_EQ(after[1][0].Version, QStringLiteral("2"));
    EXPECT_EQ(after[1][1].Version, QStringLiteral("2"));
    EXPECT_EQ(after[1][2].Version, QStringLiteral("1"));

    // add=1 appends a new source made like the one named, which stays as it was.
    publish(QStringLiteral("?course=111&chapter=1&source=rm111-1_2.mov&add=1"), &status);
    ASSERT_EQ(status, 200);
    after = chapters(111);
    ASSERT_EQ(after[0].size(), before[0].size() + 1);
    EXPECT_EQ(after[0].back().Name, QStringLiteral("rm111-1-2_2.mov"));
    EXPECT_EQ(after[0].back().Version, QStringLiteral("1"));
    EXPECT_EQ(source(after[0].back()).size(), after[0].back().Size);
    EXPECT_EQ(after[0][2].Version, QStringLiteral("1"));
    media::TMediaDecoder decoder;
    EXPECT_TRUE(decoder.Open(source(after[0].back()), media::TMediaFormat::Mov));

    // A piece of a split movie cannot be added to, and a missing source name is a bad request,
    // both 400. An unknown chapter, a source of another chapter and a course that does not exist
    // are 404.
    const struct {
        const char* Query;
        int Status;
    } refused[] = {
        {"?course=111&chapter=2&source=rm111-2_1.dat&add=1", 400},
        {"?course=111&chapter=9&source=rm111-1_1.mov", 404},
        {"?course=111&chapter=2&source=rm111-1_1.mov", 404},
        {"?course=5&chapter=1&source=a", 404},
        {"?course=111&chapter=1", 400},
    };
    for (const auto& r : refused) {
        publish(QString::fromLatin1(r.Query), &status);
        EXPECT_EQ(status, r.Status) << r.Query;
    }
    // The refused add left its chapter with three sources.
    EXPECT_EQ(chapters(111)[1].size(), 3);
    const QJsonArray publishes = S.State().value("publishes").toArray();
    // The three publishes that succeeded are recorded and the five refused ones are not. They
    // stand in order, so the one with "add" is the last.
    ASSERT_EQ(publishes.size(), 3);
    EXPECT_EQ(publishes[2].toObject().value("add").toBool(), true);
    // A control page: the main web host only.
    EXPECT_EQ(S.Get(QLatin1String(PublishPage) + QStringLiteral("?course=111&chapter=4&source=") +
                        lesson.Name,
                    QStringLiteral("127.0.0.4"))
                  .Status,
              404);
}

TEST_F(CoursePages, DownloadsAndTheirRecordAreOnTheStatePage)
{
    const TListedSource s = chapters(111)[4][0];
    // The offset of 100 is what the request record is searched for below.
    source(s, 100);
    // The record page takes its values under single letters: the state shows c as the chapter, d
    // as the user and f as the school.
    EXPECT_EQ(S.Text(QLatin1String(DownloadRecordPage) +
                     QStringLiteral("?a=11&b=111&c=5&d=stu3300&e=1&f=101")),
              QStringLiteral("ok"));
    const QJsonObject state = S.State();
    const QJsonArray records = state.value("downloadRecords").toArray();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].toObject().value("user").toString(), QStringLiteral("stu3300"));
    EXPECT_EQ(records[0].toObject().value("chapter").toString(), QStringLiteral("5"));
    EXPECT_EQ(records[0].toObject().value("school").toString(), QStringLiteral("101"));
    // Without this flag the test would pass when no download was recorded, since the checks inside
    // the loop would not run.
    bool seen = false;
    for (const QJsonValue& r : state.value("requests").toArray()) {
        const QJsonObject o = r.toObject();
        if (o.value("page").toString() == QLatin1String(SourceDownloadPage)) {
            EXPECT_EQ(o.value("query").toObject().value("fstart").toString(),
                      QStringLiteral("100"));
            EXPECT_EQ(o.value("query").toObject().value("fname").toString(), s.Name);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
}

TEST_F(CoursePages, EachSwitchActsOnTheCoursePages)
{
    auto& server = S.Server();
    // The list and the whole file are fetched before a switch is set, as the replies to compare
    // with. Each switch is cleared before the next, so no two act together.
    const TListedSource s = chapters(111)[6][0];
    const QByteArray whole = source(s);
    const QString list = QLatin1String(CourseListPage) + QStringLiteral("?pid=0&d=stu3300");
    const QString teacherList =
        QLatin1String(TeacherCourseListPage) + QStringLiteral("?pid=11&d=stu3300");
    const QString chapterList = QLatin1String(ChapterListPage) + QStringLiteral("?classid=111");
    const QString download =
        QLatin1String(SourceDownloadPage) + QStringLiteral("?fstart=1000&fname=") + s.Name;
    const QString icon = QLatin1String(CourseIconFolder) + QStringLiteral("sihuo.png");

    // Status 200 with a body that is not empty and still no JSON: the program cannot tell this
    // trouble from the status, only from reading the text.
    ASSERT_TRUE(server.SetFault("homework:garbage"));
    for (const QString& page : {list, teacherList, chapterList}) {
        const ::THttpReply r = S.Get(page);
        QJsonParseError error;
        QJsonDocument::fromJson(r.Body, &error);
        EXPECT_EQ(r.Status, 200);
        EXPECT_FALSE(r.Body.isEmpty());
        EXPECT_NE(error.error, QJsonParseError::NoError) << page.toStdString();
    }
    server.ClearFaults();

    // The download succeeds by its status but brings no bytes.
    ASSERT_TRUE(server.SetFault("homework:zerosource"));
    const ::THttpReply zero = S.Get(download);
    EXPECT_EQ(zero.Status, 200);
    EXPECT_TRUE(zero.Body.isEmpty());
    server.ClearFaults();

    // Both kinds of icon are gone while the sources still answer, and after clearing the icon is
    // back.
    ASSERT_TRUE(server.SetFault("homework:noicon"));
    EXPECT_EQ(S.Get(icon).Status, 404);
    EXPECT_EQ(S.Get(QLatin1String(CourseIconFolder) + QStringLiteral("rumen.dat")).Status, 404);
    EXPECT_EQ(S.Get(download).Status, 200);
    server.ClearFaults();
    EXPECT_EQ(S.Get(icon).Status, 200);

    // The offset is ignored: the request asks from byte 1000 and still gets the file from its
    // start.
    ASSERT_TRUE(server.SetFault("homework:nostart"));
    EXPECT_EQ(S.Get(download).Body, whole);
    server.ClearFaults();

    // Starts as true, so the false expected below must come from the broken stream.
    bool ok = true;
    ASSERT_TRUE(server.SetFault("homework:truncate"));
    // Half of what was asked for arrives. A file of 5000 bytes asked from 1000 has 4000 to send,
    // and 2000 come before the stream ends early.
    EXPECT_EQ(S.Stream(download, ok).size(), (whole.size() - 1000) / 2);
    EXPECT_FALSE(ok);
    server.ClearFaults();

    // The part after "@" limits the switch to one user, read from d on both pages. Another user
    // asking for the same list still gets 200.
    ASSERT_TRUE(server.SetFault("homework:error@stu3300"));
    EXPECT_EQ(S.Get(list).Status, 500);
    EXPECT_EQ(S.Get(QLatin1String(DownloadRecordPage) + QStringLiteral("?a=11&b=111&c=5&d=stu3300"))
                  .Status,
              500);
    EXPECT_EQ(S.Get(QLatin1String(CourseListPage) + QStringLiteral("?pid=0&d=stu3400")).Status,
              200);
    server.ClearFaults();

    ASSERT_TRUE(server.SetFault("homework:empty"));
    EXPECT_EQ(S.Text(chapterList), QString());
    server.ClearFaults();
}
