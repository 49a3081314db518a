// The recorded class file: what the room writes into it and when, its stamps on the
// recording's own voice clock, reading it back, and saving it without losing the old file.
#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "classVoiceUtil.h"
#include "common/myUtils.h"

using namespace class_test;
using classroom::TClassRecord;
using classroom::TClassRecordReader;

namespace {

// One record as the reader should return it. Records without a stamp of their own keep the
// defaults, because the stamp is compared for them too.
struct TExpected {
    uint8_t Type;
    QByteArray Body;
    bool HasStamp = false;
    uint32_t Stamp = 0;
};

// A file read through to its end.
struct TReadBack {
    // Kept after the last record, because the version and the truncation flag are asked of the
    // reader once reading has ended.
    std::unique_ptr<TClassRecordReader> Reader;
    QList<TClassRecord> Records;
};

// Next returns false both at a clean end and at a cut record; Truncated tells the two apart
// afterwards.
TReadBack readAll(const QByteArray& File)
{
    TReadBack r{std::make_unique<TClassRecordReader>(File), {}};
    TClassRecord record;
    while (r.Reader->Next(record))
        r.Records.append(record);
    return r;
}

// Board frames carry the time of the class, and TimeDely turns it into the time of the recording:
// 64000 - 60000 gives 4000, while 4000 - 60000 would be negative and becomes 0. Homework and pause
// records take the player's position instead, so their stamps are the same in both runs.
TEST(ClassRecord, ShortStayReadsBackRecordByRecordOnTheRecordingsClock)
{
    // A student present from the start, and one who came in 60 s into the class.
    for (int32_t timeDely : {0, 60000}) {
        SCOPED_TRACE(timeDely);
        TRoom room;
        room.Form->TimeDely = timeDely;
        const QByteArray voice = DataBody(43, Zlib(Bytes(800)));
        const QByteArray late = DataBody(101, BoardPayload(64000, "late"));
        const QByteArray early = DataBody(101, BoardPayload(4000, "early"));
        const QByteArray header = DataBody(50, Zlib("RIFF"));
        const QByteArray note = NoteBody(3000, Base64EncodeText("a`b").toLatin1());
        const QByteArray homework = DataBody(46, Zlib("work"));
        room.Send(voice);
        room.Send(late);
        room.Send(early);
        room.Send(header);
        room.Send(QByteArray(1, char(17)) + U32(16) + U32(8000) + U32(1)); // not recorded
        room.Send(DataBody(101, "not zlib"));                              // dropped
        // The player's position is set by hand, so the stamps that follow are known numbers: 1500
        // for the homework and the first pause record.
        room.Player()->SetPositionMs(1500);
        room.Send(note);
        room.Send(homework);
        room.Form->WritePauseRecord(1);
        room.Player()->SetPositionMs(2500);
        // Dropped time is added to the player's position: 2500 + 40 gives the 2540 of the last two
        // records.
        room.Form->LocalDropDur = 40;
        room.Form->WriteHomeworkClosedRecord();
        room.Form->WritePauseRecord(0);

        const auto event = [](uint8_t Type, uint32_t T) {
            return QByteArray(1, char(Type)) + U32(T);
        };
        // The records stand in the order they were written, not in the order of their stamps: the
        // late board comes before the early one. The homework frame leaves two records, itself
        // with a stamp and an event of type 5; closing the homework leaves an event of type 6. The
        // size given with the last pause text is needed because its flag is a zero byte.
        const QList<TExpected> expected = {
            {99, voice},
            {99, late, true, uint32_t(64000 - timeDely)},
            // Before the student came in: shown from the start of the recording.
            {99, early, true, timeDely == 0 ? 4000u : 0u},
            {99, header},
            {15, note},
            {99, homework, true, 1500},
            {5, event(5, 1500)},
            {12, QByteArray("\x0c\x01") + U32(1500)},
            {6, event(6, 2540)},
            {12, QByteArray("\x0c\x00", 2) + U32(2540)},
        };
        const TReadBack back = readAll(room.Form->theDataStream.Bytes());
        const TClassRecordReader* reader = back.Reader.get();
        const QList<TClassRecord>& records = back.Records;
        EXPECT_TRUE(reader->HasVersion());
        EXPECT_EQ(reader->Version(), 10001);
        EXPECT_FALSE(reader->Truncated());
        // Stop here on a wrong count, since the loop below uses the same index in both lists.
        ASSERT_EQ(records.size(), expected.size());
        for (int i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(records[i].Type, expected[i].Type);
            EXPECT_EQ(records[i].Body, expected[i].Body);
            EXPECT_EQ(records[i].HasStamp, expected[i].HasStamp);
            EXPECT_EQ(records[i].Stamp, expected[i].Stamp);
        }
    }
}

// The stamp is the bare player position, 1500, which is dc05 with the low byte first; the 60000 of
// TimeDely is not added. The length 6 counts the type 12, the flag 1 and the four bytes of the
// stamp.
TEST(ClassRecord, PauseOfALateStudentIsStampedWithTheRecordedVoicePosition)
{
    TRoom room;
    room.Form->TimeDely = 60000;
    room.Send(DataBody(43, Zlib(Bytes(16))));
    room.Player()->SetPositionMs(1500);
    const int64_t before = room.Form->theDataStream.Size();
    room.Form->WritePauseRecord(1);
    EXPECT_EQ(room.Form->theDataStream.Bytes().mid(before),
              QByteArray::fromHex("060000000c01dc050000"));
}

TEST(ClassRecord, EveryEntryStartsTheRecordingAgain)
{
    TRoom room;
    room.Send(DataBody(43, Zlib(Bytes(16))));
    // The voice frame above was recorded, so the bare version word afterwards shows that the
    // second entry threw it away.
    room.EnterRoom();
    EXPECT_EQ(room.Form->theDataStream.Bytes(), U32(10001));
}

TEST(ClassRecord, ReadingStopsAtTheLastWholeRecord)
{
    const QByteArray a = Record(QByteArray(1, char(15)) + "abcdefghi");
    // The stamp lies behind the record and is not counted in its length, so a file cut inside the
    // stamp does not hold this record whole.
    const QByteArray b = Record(DataBody(101, "zz")) + U32(77); // with its stamp
    const QByteArray c = Record(QByteArray(1, char(6)) + U32(9));
    const QByteArray file = U32(10001) + a + b + c;
    // The offsets at which one, two and three records are complete, counted from the start of the
    // file with its four-byte version.
    const qsizetype ends[] = {4 + a.size(), 4 + a.size() + b.size(), file.size()};
    // Every possible cut after the version is tried. The first record takes 4 + 10 bytes and ends
    // at 18: a cut at 19 leaves one byte over and is a quiet end, a cut at 20 leaves two and
    // counts as truncated.
    for (qsizetype cut = 4; cut <= file.size(); ++cut) {
        SCOPED_TRACE(cut);
        const TReadBack back = readAll(file.left(cut));
        const TClassRecordReader* reader = back.Reader.get();
        const QList<TClassRecord>& records = back.Records;
        int whole = 0;
        qsizetype boundary = 4;
        for (qsizetype end : ends)
            if (end <= cut) {
                ++whole;
                boundary = end;
            }
        ASSERT_EQ(records.size(), whole);
        // Fewer than two bytes after the last record end the file quietly.
        EXPECT_EQ(reader->Truncated(), cut - boundary >= 2);
        if (whole >= 2) {
            EXPECT_EQ(records[1].Subtype, 101);
            EXPECT_EQ(records[1].Stamp, 77u);
        }
    }
}

// The form with version 10004 has three more numbers before its first record, read as bits, rate
// and channels. If they are cut short, the version does not count as read either. A length larger
// than the file gives no record, and a zero length together with the record after it gives one.
TEST(ClassRecord, ReaderTakesTheVersionAndTheAudioHeaderOfTheSpeexForm)
{
    const struct {
        const char* Why;
        QByteArray File;
        bool HasVersion;
        int32_t Version;
        int Records;
    } cases[] = {
        {"too short for the version", "\x11\x27", false, 0, 0},
        {"version only", U32(10001), true, 10001, 0},
        {"speex form with its header",
         U32(10004) + U32(16) + U32(8000) + U32(1) + Record(DataBody(44, U32(0))), true, 10004, 1},
        {"speex form cut in its header", U32(10004) + U32(16), false, 10004, 0},
        {"a length past any file", U32(10001) + U32(0xffffffff) + "x", true, 10001, 0},
        {"an empty record", U32(10001) + U32(0) + Record("\x05" + U32(1)), true, 10001, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const TReadBack back = readAll(c.File);
        const TClassRecordReader* reader = back.Reader.get();
        EXPECT_EQ(back.Records.size(), c.Records);
        EXPECT_EQ(reader->HasVersion(), c.HasVersion);
        if (c.HasVersion) {
            EXPECT_EQ(reader->Version(), c.Version);
        }
        if (c.Version == 10004 && c.HasVersion) {
            EXPECT_EQ(reader->Bits, 16u);
            EXPECT_EQ(reader->Rate, 8000u);
            EXPECT_EQ(reader->Channels, 1u);
        }
    }
}

TEST(ClassRecord, SavedFileHoldsTheWholeRecordingAndReplacesTheOldOne)
{
    TRoom room;
    room.Send(DataBody(43, Zlib(Bytes(16))));
    const QString path = room.Folder.path() + "/vexa/Source_5.dat";
    QDir().mkpath(room.Folder.path() + "/vexa");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new recording, so any old bytes left at the end would show in the
    // comparison.
    old.write(QByteArray(5000, 'o'));
    old.close();

    ASSERT_TRUE(room.Form->SaveClassFile("5"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), room.Form->theDataStream.Bytes());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(room.Folder.path() + "/vexa").entryList(QDir::Files),
              QStringList{"Source_5.dat"});
}

// Letters, digits, the underscore and the hyphen pass. A dot, a slash, a backslash, a space, a
// character outside ASCII or an empty name is refused, so the name cannot lead out of the folder.
TEST(ClassRecord, OnlyPlainNamesAreSavedAndOnlyUnderVexa)
{
    const struct {
        QString Name;
        bool Saved;
    } cases[] = {
        {"5", true},       {"Lesson_2-b", true}, {"", false},    {"../5", false},
        {"a/b", false},    {"a\\b", false},      {"a.b", false}, {QString::fromUtf8("五"), false},
        {"/tmp/x", false}, {"a b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TRoom room;
        EXPECT_EQ(room.Form->SaveClassFile(c.Name), c.Saved);
        // The list is also empty when the folder does not exist, so a refused name may or may not
        // have created it.
        const QStringList made = QDir(room.Folder.path() + "/vexa").entryList(QDir::Files);
        EXPECT_EQ(made, c.Saved ? QStringList{"Source_" + c.Name + ".dat"} : QStringList{});
        // Nothing appears anywhere else in the program folder.
        EXPECT_EQ(QDir(room.Folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                  QStringList{});
    }
}

TEST(ClassRecord, FailedSaveLeavesTheOldFileAsItWas)
{
    const QByteArray oldBytes(64, 'o');
    // The old file is closed, and so written out, when the lambda returns; that has to happen
    // before the size limit is set.
    const auto prepare = [&](TRoom& Room) {
        Room.Send(DataBody(43, Zlib(Bytes(5000))));
        QDir().mkpath(Room.Folder.path() + "/vexa");
        QFile old(Room.Folder.path() + "/vexa/Source_5.dat");
        old.open(QIODevice::WriteOnly);
        old.write(oldBytes);
    };
    // The count of one file also rules out a half-written temporary file beside the old one.
    const auto oldFileIntact = [&](TRoom& Room) {
        QFile f(Room.Folder.path() + "/vexa/Source_5.dat");
        return f.open(QIODevice::ReadOnly) && f.readAll() == oldBytes &&
               QDir(Room.Folder.path() + "/vexa").entryList(QDir::Files).size() == 1;
    };

    // The disk takes no more than 16 bytes of a file.
    {
        TRoom room;
        prepare(room);
        rlimit was{};
        getrlimit(RLIMIT_FSIZE, &was);
        // Writing past the size limit raises SIGXFSZ, which would end the test program; ignored,
        // it lets the write fail with an error that the save can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = was;
        // Only the soft limit is lowered, because a process without privileges may raise that
        // again up to the hard limit.
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = room.Form->SaveClassFile("5");
        // The limit holds for the whole process, so it is put back before any check can write test
        // output to a file.
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(oldFileIntact(room));
    }
    // A folder the program may not write into (the superuser writes anyway).
    if (geteuid() != 0) {
        TRoom room;
        prepare(room);
        // The folder can still be entered and read, so the old file can be checked, but no new
        // file can be made in it.
        QFile::setPermissions(room.Folder.path() + "/vexa",
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(room.Form->SaveClassFile("5"));
        EXPECT_TRUE(oldFileIntact(room));
        // Write permission is needed again for the temporary folder to be removed with its
        // contents.
        QFile::setPermissions(room.Folder.path() + "/vexa", QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner);
    }
}

} // namespace
