/*
 * Checks how the lobby's records are read from and written to text rows, byte messages and list
 * files. Room rows are split at backquotes and compared through one flat dump of the record, while
 * match messages are built byte by byte by a helper, so each test knows what every position holds.
 * The file tests work in a temporary folder of their own. Some of them change process-wide state,
 * namely the program folder and the current directory, and set it back once they are done with it.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/common.h"
#include "common/zipPackage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {
// Flattens the twenty fields that a plain row can fill into one text, so a single comparison shows
// which field went wrong. TimeDur, SchoolName, FileSize and the local path are not part of it;
// tests that care about them check them separately.
QString dumpRoom(const TSingleRoom& r)
{
    return QStringList({QString::number(r.RID),
                        r.RName,
                        r.TeacherUserName,
                        r.TeacherAliasName,
                        r.StartT.toString("yyyy-MM-dd HH:mm:ss"),
                        r.Level_Low,
                        r.Level_High,
                        QString::number(r.CurrentNum),
                        QString::number(r.User_Max),
                        QString::number(r.ClassType),
                        QString::number(r.Status),
                        r.SourceSavePath,
                        r.ServerIP,
                        QString::number(r.ServerPort),
                        QString::number(r.SchoolID),
                        r.NoteStr,
                        QString::number(r.Enterable),
                        r.EnterPassWord,
                        QString::number(r.PublicSeatNum),
                        QString::number(r.TicketNum)})
        .join('|');
}

// Nine fields, up to User_Max. The blanks around tzhang are deliberate: the expected dumps have
// the name without them.
const QString Head = "12`Go 101` tzhang `张老师`2024-03-05 19:30:00`15k`5d`3`30";
} // namespace

TEST(RoomRows, TheFullRowStopsAfterEachOfItsParts)
{
    // Rows may end after field 9, 14, 20 or 22, and the fields not reached show their defaults. In
    // the longer rows fields 18 and 19 hold x and y, which do not appear in the dump, and the
    // password is field 20. A port of "abc" gives -1 instead of raising, and a time without
    // seconds gets ":00".
    struct Case {
        const char* what;
        QString row;
        QString fields;
    } cases[] = {
        {"nine fields", Head,
         "12|Go 101|tzhang|张老师|2024-03-05 19:30:00|15k|5d|3|30|0|0|||0|0||0||0|0"},
        {"fourteen fields", Head + "`1`2`/save`127.0.0.1`8100",
         "12|Go 101|tzhang|张老师|2024-03-05 "
         "19:30:00|15k|5d|3|30|1|2|/save|127.0.0.1|8100|0||0||0|0"},
        {"letters for the port", Head + "`1`2`/save`127.0.0.1`abc`23`note`0`x`y`pw",
         "12|Go 101|tzhang|张老师|2024-03-05 "
         "19:30:00|15k|5d|3|30|1|2|/save|127.0.0.1|-1|23|note|0|pw|0|0"},
        {"twenty fields", Head + "`2`0`s`h`80`23`note`1`x`y`pw",
         "12|Go 101|tzhang|张老师|2024-03-05 19:30:00|15k|5d|3|30|2|0|s|h|80|23|note|1|pw|0|0"},
        {"twenty-two fields", Head + "`2`0`s`h`80`23`note`1`x`y`pw`4`5",
         "12|Go 101|tzhang|张老师|2024-03-05 19:30:00|15k|5d|3|30|2|0|s|h|80|23|note|1|pw|4|5"},
        {"short date and time", "1`n`u`a`2024-3-5 9:05`l`h`0`0",
         "1|n|u|a|2024-03-05 09:05:00|l|h|0|0|0|0|||0|0||0||0|0"},
    };
    for (const Case& c : cases) {
        TSingleRoom r;
        r.ReadFromString(c.row);
        EXPECT_EQ(dumpRoom(r), c.fields) << c.what;
    }

    // Only the exact text "1" admits.
    for (const auto& [flag, enterable] :
         {std::pair{"1", true}, {"0", false}, {"true", false}, {"", false}}) {
        TSingleRoom r;
        r.ReadFromString(Head + "`0`0`s`h`80`23`n`" + flag + "`x`y`pw");
        EXPECT_EQ(r.Enterable, enterable) << flag;
        // The row has the texts x and y in fields 18 and 19, and the duration still stays 0.
        EXPECT_EQ(r.TimeDur, 0);
    }

    // A field that does not convert raises and keeps what came before.
    const QStringList badRows = {"x`n", "1`n`u`a`2024-13-05 10:00:00`l`h`0`0",
                                 "1`n`u`a`someday`l`h`0`0", "1`n`u`a`2024-03-05`l`h`many`0",
                                 Head + "`x`0`s`h`80"};
    for (const QString& bad : badRows) {
        TSingleRoom r;
        EXPECT_THROW(r.ReadFromString(bad), EConvertError) << bad.toStdString();
    }
    TSingleRoom r;
    // The fifth field fails after the name was already stored, so the record is left partly
    // filled: reading a row is not all or nothing.
    EXPECT_THROW(r.ReadFromString("7`kept`u`a`bad"), EConvertError);
    EXPECT_EQ(r.RName, "kept");
}

TEST(RoomRows, LocalAndDownloadRowsRoundTrip)
{
    TSingleRoom r;
    // A local row is the sixteen fields up to the note followed by six more: local path, download
    // status, percentage, file size, address and server path.
    r.ReadFromString_Local(Head + "`1`2`/save`127.0.0.1`8100`23`note`/lessons/12`3`45.5`9000`"
                                  "http://h/a`/srv/12");
    EXPECT_EQ(r.theLocalPath, "/lessons/12");
    EXPECT_EQ(r.DownloadStatus, 3);
    EXPECT_FLOAT_EQ(r.CurrentPercentage, 45.5f);
    EXPECT_EQ(r.FileSize, 9000);
    EXPECT_EQ(r.HttpAddress, "http://h/a");
    EXPECT_EQ(r.ServerPath, "/srv/12");

    // This short form puts the alias before the user name, the reverse of the order in which rows
    // are read.
    EXPECT_EQ(r.ReadASString(), "12`Go 101`张老师`tzhang");
    const QString local = r.ReadASString_Local();
    EXPECT_EQ(local, "12`Go 101`tzhang`张老师`2024-03-05 19:30:00`15k`5d`3`30`1`2`/save`"
                     "127.0.0.1`8100`23`note");
    TSingleRoom back;
    // The written text ends at the note, so the six local fields have to be appended before it can
    // be read as a local row.
    back.ReadFromString_Local(local + "`/lessons/12`3`45.5`9000`http://h/a`/srv/12");
    EXPECT_EQ(dumpRoom(back), dumpRoom(r));
    EXPECT_EQ(back.theLocalPath, r.theLocalPath);

    EXPECT_EQ(r.ReadASString_Download(), local + "`9000");
    // A download row has the file size straight after the note. An empty port and one with letters
    // both give -1, and the fields behind it are still read.
    for (const auto& [port, value] : {std::pair{"", -1}, {"8000", 8000}, {"x", -1}}) {
        TSingleRoom d;
        d.ReadFromString_Download(Head + "`1`2`/save`127.0.0.1`" + port + "`23`note`777");
        EXPECT_EQ(d.ServerPort, value) << port;
        EXPECT_EQ(d.FileSize, 777);
        EXPECT_EQ(d.NoteStr, "note");
    }
}

TEST(RoomRows, KeptRowsGiveBackEveryCharacterOfTheirTexts)
{
    TSingleRoom r;
    r.RID = 12;
    r.RName = QStringLiteral("`周末`课");
    r.TeacherUserName = QStringLiteral("t`1");
    // U+E000 is a private use character. A text that already holds one must come back unchanged
    // too, next to a real backquote.
    r.TeacherAliasName = QString(QChar(0xE000)) + QStringLiteral("q老师`");
    r.NoteStr = QStringLiteral("a``b");
    r.SourceSavePath = QStringLiteral("/save`x");
    r.theLocalPath = QStringLiteral("/les`sons");
    r.HttpAddress = QStringLiteral("http://h/`a");
    r.ServerPath = QStringLiteral("/srv`12");
    r.FileSize = 9000;
    TSingleRoom back;
    // The download row carries neither the local path nor the two server texts set above, so only
    // the dump and the size are compared.
    back.ReadFromString_Download(r.ReadASString_Download());
    EXPECT_EQ(dumpRoom(back), dumpRoom(r));
    EXPECT_EQ(back.FileSize, 9000);
    // A row written before, without the escape, reads as it stands.
    TSingleRoom old;
    old.ReadFromString_Download(Head + "`1`2`/save`127.0.0.1`8000`23`no te`777");
    EXPECT_EQ(old.NoteStr, "no te");
    EXPECT_EQ(old.SourceSavePath, "/save");
}

TEST(RoomRows, DurationsAsHoursMinutesSeconds)
{
    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours do not wrap into days: 360000 seconds are 100 hours,
    // and the hour part grows to three digits.
    for (const auto& [seconds, text] :
         {std::pair{0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}}) {
        TSingleRoom r;
        r.TimeDur = seconds;
        EXPECT_EQ(r.GetTimeDurStr(), text);
    }
}

namespace {
// A match-class message with a name of NameBytes bytes.
QByteArray matchMessage(const QByteArray& nameBytes)
{
    QByteArray m;
    // Writes the low byte first whatever the machine: 501 is 0x1F5 and becomes F5 01 00 00.
    const auto i32 = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            m.append(char(uint32_t(v) >> (8 * i)));
    };
    i32(501); // MatchIndexNumber
    double start = 45000.5;
    m.append(reinterpret_cast<const char*>(&start), 8);
    i32(90);                 // StartDur
    i32(2);                  // Handi
    // The length is given because the second byte is zero, at which a plain C string would end.
    m.append("\x03\x00", 2); // MatchLunci
    m.append('\x01');        // MatchTotalStatus
    // One byte holds the length, counted in bytes and not in characters: two Chinese characters
    // count as 4.
    m.append(char(nameBytes.size()));
    m.append(nameBytes);
    for (int32_t v : {1800, 30, 3, 5, 100, 6000, 3000})
        i32(v);       // FreeTime .. LowScore
    m.append('\x02'); // MatchType
    m.append('\x01'); // GameType
    for (int32_t v : {7, 10, 2, 23, 600})
        i32(v);       // Rounds .. TimeToStart
    m.append('\x09'); // status
    i32(64);          // TotalUserCount
    m.append('\x01'); // Recommand
    i32(12);          // CurrentUserNum
    m.append('\x09');
    m.append("127.0.0.1");
    i32(8200);
    return m;
}
} // namespace

TEST(MatchClass, ReadsTheWholeMessageOrNothing)
{
    // The name is two big-endian pairs, 4E2D and 56FD.
    const QByteArray full = matchMessage(QByteArray("\x4E\x2D\x56\xFD", 4));
    TMatchClass m;
    // Neither the note nor the change flag travels in the message. A successful read keeps the
    // note and clears the flag.
    m.theNote = "note";
    m.hasChanged = true;
    TMemoryStream in(full);
    ASSERT_TRUE(m.ReadFromStream(in));
    EXPECT_EQ(in.Position(), full.size());
    EXPECT_EQ(m.MatchIndexNumber, 501);
    // The start is a day count from 1899-12-30, and its fraction .5 is noon.
    EXPECT_EQ(m.StartTime, QDateTime(QDate(1899, 12, 30).addDays(45000), QTime(12, 0)));
    EXPECT_EQ(m.MatchLunci, 3);
    EXPECT_EQ(m.MatchName, "中国");
    EXPECT_EQ(m.FreeTime, 1800);
    EXPECT_EQ(m.LowScore, 3000);
    EXPECT_EQ(m.MatchType, 2);
    EXPECT_EQ(m.TimeToStart, 600);
    // The message carries 9 in its status byte, yet the record is expected to hold 1.
    EXPECT_EQ(m.Status, 1);
    EXPECT_EQ(m.TotalUserCount, 64);
    EXPECT_TRUE(m.Recommand);
    EXPECT_EQ(m.ServerIP, "127.0.0.1");
    EXPECT_EQ(m.ServerPort, 8200);
    EXPECT_EQ(m.theNote, "note");
    EXPECT_FALSE(m.hasChanged);

    TMatchClass unnamed;
    // With a length byte of 0 the next field follows at once, so FreeTime shows whether the reader
    // stayed in step.
    TMemoryStream noName(matchMessage({}));
    ASSERT_TRUE(unnamed.ReadFromStream(noName));
    EXPECT_EQ(unnamed.MatchName, "");
    EXPECT_EQ(unnamed.FreeTime, 1800);

    // Cut anywhere, the message fails and the record keeps every field.
    for (qsizetype n = 0; n < full.size(); ++n) {
        TMatchClass cut;
        // The index number is the first field of the message. A reader that stored fields as it
        // went would overwrite -7 as soon as four bytes were there.
        cut.MatchIndexNumber = -7;
        TMemoryStream part(full.left(n));
        EXPECT_FALSE(cut.ReadFromStream(part)) << n;
        EXPECT_EQ(cut.MatchIndexNumber, -7) << n;
        EXPECT_TRUE(cut.MatchName.isEmpty()) << n;
    }
}

TEST(CommonModule, BigEndianPairs)
{
    EXPECT_EQ(UnicodeBytesToStr(QByteArray("\x4E\x2D", 2), 2), QString(QChar(0x4E2D)));
    // The second argument is a byte count. An odd byte at the end is dropped, a count of 0 or less
    // gives an empty text, and a count beyond the array is cut to what it holds.
    EXPECT_EQ(UnicodeBytesToStr(QByteArray("\x00\x41\x00", 3), 3), "A");
    EXPECT_EQ(UnicodeBytesToStr(QByteArray("\x00\x41", 2), 0), "");
    EXPECT_EQ(UnicodeBytesToStr(QByteArray("\x00\x41", 2), -3), "");
    EXPECT_EQ(UnicodeBytesToStr(QByteArray("\x00\x41", 2), 99), "A");
}

// Gives each test a fresh temporary folder, removed with the fixture, and an empty message
// recorder, so that messages of earlier tests are not counted.
class ModuleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MessageRecorder()->Clear();
    }

    QString path(const QString& rel) const { return dir.filePath(rel); }

    QTemporaryDir dir;
};

TEST_F(ModuleFiles, CodedListFilesRoundTrip)
{
    const QString file = path("localData.dat");
    TStringList list;
    list.Add("12`Go 101`tzhang`张老师");
    list.Add("");
    list.Add(QString(100, u'长')); // a coded line with line breaks inside
    SaveEncodedList(list, file);
    TStringList back;
    back.Add("old");
    LoadEncodedList(back, file);
    // Loading replaces the old content, and the empty line is gone because saving skips it.
    EXPECT_EQ(back.Lines(), QStringList({list[0], list[2]}));

    // A file that ends inside a record raises and keeps the lines before it.
    TMemoryStream bytes;
    bytes.LoadFromFile(file);
    // Five bytes less cuts into the last record only; the first one stays whole.
    TMemoryStream(bytes.Bytes().left(bytes.Size() - 5)).SaveToFile(file);
    TStringList part;
    EXPECT_THROW(LoadEncodedList(part, file), EReadError);
    EXPECT_EQ(part.Lines(), QStringList({list[0]}));

    // Only empty lines: an empty file. No lines: no file.
    TStringList blank;
    blank.Add("");
    SaveEncodedList(blank, file);
    EXPECT_EQ(QFileInfo(file).size(), 0);
    LoadEncodedList(back, file);
    EXPECT_TRUE(back.Lines().isEmpty());
    // The file of the step before still exists here, so saving an empty list has to delete it.
    SaveEncodedList(TStringList(), file);
    EXPECT_FALSE(QFile::exists(file));
    back.Add("stays");
    // A missing file leaves the list as it is, unlike the empty file above, which clears it.
    LoadEncodedList(back, file);
    EXPECT_EQ(back.Lines(), QStringList({"stays"}));
}

TEST_F(ModuleFiles, ResourcesSchoolsAndMatchClasses)
{
    SetProgramFolder(dir.path());
    InitCommonResources();
    // No image package exists yet, so loading reports exactly one message. School lookups answer
    // with the text "NULL".
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"资源文件损坏,请重新下载.."}));
    EXPECT_EQ(GetSchoolInfo(12, 1), "NULL");

    ASSERT_TRUE(QDir(dir.path()).mkpath("vexa"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("system"));
    // The entry is stored with its folder but is looked up below by the bare file name.
    WritePackage(path("vexa/imagesource_student.dat"), {{"pic\\score1.png", "png"}}, 4);
    TStringList schools;
    // School 123 stands before 12 on purpose: a search by prefix would find "Wrong" for 12, and
    // would find something for 1.
    schools.Add("123 Wrong Far");
    schools.Add("12 Right Beijing Haidian");
    schools.SaveToFile(path("system/newschool.txt"));
    InitCommonResources();
    ASSERT_NE(ImagePackage(), nullptr);
    EXPECT_EQ(ImagePackage()->version, 4);
    TMemoryStream pic;
    EXPECT_TRUE(ImagePackage()->LoadFileFromPackage("score1.png", pic));
    EXPECT_EQ(GetSchoolInfo(12, 1), "Right");
    // Part 2 is the whole rest of the line after the name, blanks included.
    EXPECT_EQ(GetSchoolInfo(12, 2), "Beijing Haidian");
    EXPECT_EQ(GetSchoolInfo(123, 1), "Wrong");
    EXPECT_EQ(GetSchoolInfo(1, 1), "NULL");

    TSingleRoom r;
    // Field 15 is the school number 12; the room looks its name up in the list loaded above.
    r.ReadFromString(Head + "`0`0`s`h`80`12`n`1`x`y`pw");
    EXPECT_EQ(r.SchoolName, "Right");

    SetProgramFolder({});
}

TEST(MatchClassKeyedList, FindsRemovesAndSortsByKeyAsANumber)
{
    TMatchClassKeyedList list;
    const auto add = [&](const QString& Key, int32_t Id) {
        auto m = std::make_unique<TMatchClass>();
        m->MatchIndexNumber = Id;
        // The list takes ownership of the record.
        list.Add(Key, std::move(m));
    };
    add("5000", 1);
    add("100000", 2);
    add("x", 3); // not a number: 0
    add("5000", 4);
    add("905000", 5);
    EXPECT_TRUE(list.IsMatchClassListed(3));
    EXPECT_EQ(list.FindMatchClass(6), nullptr);
    list.SortByKeyDescending();
    QList<int32_t> order;
    for (int i = 0; i < list.Count(); ++i)
        order << list[i].Match->MatchIndexNumber;
    // Equal keys keep the order in which they were added, so 1 stays before 4, and the key "x"
    // counts as 0 and goes last.
    EXPECT_EQ(order, QList<int32_t>({5, 2, 1, 4, 3})) << "text order would put 905000 after 5000";
    // Removal goes by the index number, not by the key: record 4 shares the key "5000" and stays.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(1));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.FindMatchClass(1), nullptr);
}

TEST_F(ModuleFiles, HallLogGrowsLineByLine)
{
    const QString old = QDir::currentPath();
    // The log is written to the current directory, not to the program folder.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    WriteHallLog("first");
    WriteHallLog("second");
    TStringList log;
    log.LoadFromFile(path("HallLog.txt"));
    // Restored before the assertions, since a failing ASSERT leaves the test at once and later
    // tests would run in a deleted folder.
    QDir::setCurrent(old);
    ASSERT_EQ(log.Count(), 2);
    EXPECT_TRUE(log[0].endsWith("::first"));
    EXPECT_TRUE(log[1].endsWith("::second"));
    // The first 19 characters are the time stamp, which stands before the "::".
    EXPECT_TRUE(QDateTime::fromString(log[1].left(19), "yyyy-MM-dd HH:mm:ss").isValid());
}
