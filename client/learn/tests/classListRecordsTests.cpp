// The hall's classroom messages read alone: records field by field, cut records, the pairs
// and the download answer; the local list's lines and load rules; the two orders and the
// page filter.
#include <gtest/gtest.h>

#include <QLocale>

#include "classroom/localClasses.h"
#include "client/learn/classListRecords.h"
#include "client/learn/tests/classListTestUtil.h"
#include "platform/rtl/streams.h"

namespace classListRecordsTests {

using namespace classlist_test;
using namespace learn;

// Neighbouring fields get different values, such as Now 12 and Max 40, so a swap or a wrong offset
// shows up. The address is left at the record's default, 127.0.0.1.
TEST(ClassListRecords, LiveRecordReadsEveryField)
{
    TLiveClass c;
    c.RID = 77;
    c.Name = QStringLiteral("今日公开课");
    c.Type = 2;
    c.Teacher = QStringLiteral("wang");
    c.TeacherShown = QStringLiteral("王老师");
    c.Low = QStringLiteral("25级");
    c.High = QStringLiteral("1段");
    c.School = 5;
    c.Now = 12;
    c.Max = 40;
    c.Status = 1;
    c.Start = QDateTime(QDate(2016, 8, 8), QTime(9, 15, 30));
    c.Port = 9004;
    c.Note = QStringLiteral("第一课");
    c.DurType = 2;
    c.Password = QStringLiteral("abc");
    c.Enterable = true;
    TMemoryStream in(c.Bytes());
    TSingleRoom r;
    ReadLiveClass(in, r);
    // Records follow one another with no length in front, so the reader must stop exactly at the
    // end of one for the next to be found.
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(r.RID, 77);
    EXPECT_EQ(r.RName, QStringLiteral("今日公开课"));
    // The type byte 2 maps to tcPrivate; the downloadable record below maps 1 to tcSchool.
    EXPECT_EQ(r.ClassType, tcPrivate);
    EXPECT_EQ(r.TeacherUserName, QStringLiteral("wang"));
    EXPECT_EQ(r.TeacherAliasName, QStringLiteral("王老师"));
    EXPECT_EQ(r.Level_Low, QStringLiteral("25级"));
    EXPECT_EQ(r.Level_High, QStringLiteral("1段"));
    EXPECT_EQ(r.SchoolID, 5);
    EXPECT_EQ(r.CurrentNum, 12);
    EXPECT_EQ(r.User_Max, 40);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.StartT, c.Start);
    EXPECT_EQ(r.ServerIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(r.ServerPort, 9004);
    EXPECT_EQ(r.NoteStr, QStringLiteral("第一课"));
    EXPECT_EQ(r.TimeDurType, 2);
    EXPECT_EQ(r.EnterPassWord, QStringLiteral("abc"));
    EXPECT_TRUE(r.Enterable);

    // The second read goes into the same r, which still holds true, so the flag must be written
    // when it is false as well.
    c.Enterable = false;
    TMemoryStream again(c.Bytes());
    ReadLiveClass(again, r);
    EXPECT_FALSE(r.Enterable);
}

TEST(ClassListRecords, DownloadableRecordReadsEveryField)
{
    TPastClass c;
    c.RID = 9;
    c.Name = QStringLiteral("回顾课");
    c.Type = 1;
    c.School = 3;
    c.Size = 300000;
    c.Note = QStringLiteral("简介");
    c.Start = QDateTime(QDate(2016, 7, 1), QTime(19, 0));
    TMemoryStream in(c.Bytes());
    TSingleRoom r;
    ReadDownloadableClass(in, r);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(r.RID, 9);
    EXPECT_EQ(r.RName, QStringLiteral("回顾课"));
    EXPECT_EQ(r.ClassType, tcSchool);
    // The test sets no teacher; this is the default of TPastClass.
    EXPECT_EQ(r.TeacherAliasName, QStringLiteral("老师"));
    EXPECT_EQ(r.SchoolID, 3);
    EXPECT_EQ(r.FileSize, 300000);
    EXPECT_EQ(r.NoteStr, QStringLiteral("简介"));
    EXPECT_EQ(r.StartT, c.Start);
}

TEST(ClassListRecords, RecordCutShortRaisesAndLeavesTheClass)
{
    const QByteArray live = TLiveClass().Bytes();
    const QByteArray past = TPastClass().Bytes();
    // The cuts fall at nothing at all, inside the four-byte RID, inside the teacher's name and
    // just before the final Enterable byte. For 10: the RID takes 4 bytes, the one-character name
    // 3, the type 1 and the length of "t1" 1, leaving one of its two letters.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(10), live.size() - 1}) {
        TMemoryStream in(live.left(cut));
        TSingleRoom r;
        r.RName = QStringLiteral("keep");
        EXPECT_THROW(ReadLiveClass(in, r), EReadError) << cut;
        // At a cut of 10 the RID has already gone by in the stream, yet r keeps RID 0 and its
        // name: the reader fills the class only after a full record.
        EXPECT_EQ(r.RName, QStringLiteral("keep"));
        EXPECT_EQ(r.RID, 0);
    }
    // The start time closes this record with eight bytes, so dropping two cuts into it.
    TMemoryStream in(past.left(past.size() - 2));
    TSingleRoom r;
    EXPECT_THROW(ReadDownloadableClass(in, r), EReadError);
    EXPECT_EQ(r.RID, 0);
}

TEST(ClassListRecords, TodayListReadsUntilTheLastByteAndRaisesOnACutRecord)
{
    TLiveClass a, b;
    a.RID = 1;
    b.RID = 2;
    // A trailing byte is not read as a record.
    TMemoryStream in(a.Bytes() + b.Bytes() + u8(0));
    const std::vector<TSingleRoom> rooms = ReadLiveClassList(in);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[1].RID, 2);
    // The list reader marks its classes with ShowType 1; classes loaded from the local list get 3.
    EXPECT_EQ(rooms[0].ShowType, 1);

    // A single left-over byte ends the list quietly, but twenty bytes of a second record raise,
    // and the complete first record is not returned either.
    TMemoryStream cut(a.Bytes() + b.Bytes().left(20));
    EXPECT_THROW(ReadLiveClassList(cut), EReadError);
    TMemoryStream empty;
    EXPECT_TRUE(ReadLiveClassList(empty).empty());
}

TEST(ClassListRecords, PairsAndTheDownloadAnswer)
{
    TMemoryStream times(u32(3) + u32(600) + u32(4) + u32(0));
    // The stream is left in the middle of a pair on purpose: both pairs must still come out, so
    // the reader starts from byte 0.
    times.SetPosition(5);
    const auto t = ReadStartTimes(times);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0], qMakePair(3, 600));
    EXPECT_EQ(t[1], qMakePair(4, 0));
    TMemoryStream ids(u32(9) + u8(1) + u32(10) + u8(2));
    const auto i = ReadDownloadIds(ids);
    ASSERT_EQ(i.size(), 2);
    EXPECT_EQ(i[1], qMakePair(10, 2));
    // An id pair is five bytes, so these nine lack the type byte of the second pair.
    TMemoryStream cutIds(u32(9) + u8(1) + u32(10));
    EXPECT_THROW(ReadDownloadIds(cutIds), EReadError);

    TMemoryStream answer(DownloadAnswer(9, 1, QStringLiteral("class9.dat`http://h:3000/down")));
    const TDownloadAnswer a = ReadDownloadAnswer(answer);
    EXPECT_EQ(a.RID, 9);
    EXPECT_EQ(a.Answer, 1);
    EXPECT_EQ(a.ServerPath, QStringLiteral("class9.dat"));
    EXPECT_EQ(a.HttpAddress, QStringLiteral("http://h:3000/down"));
    // Id, answer and length take 7 bytes, so 9 leave two of the six letters the length announces.
    TMemoryStream shortAnswer(DownloadAnswer(9, 1, QStringLiteral("abcdef")).left(9));
    EXPECT_THROW(ReadDownloadAnswer(shortAnswer), EReadError);
}

TSingleRoom localClass(int32_t RID, int32_t State, const QString& Path = QStringLiteral("/x"))
{
    TSingleRoom r;
    r.RID = RID;
    r.RName = QStringLiteral("课%1").arg(RID);
    r.StartT = QDateTime(QDate(2016, 8, 8), QTime(14, 30));
    r.theLocalPath = Path;
    r.DownloadStatus = State;
    // A quarter is exact in binary, so it is written as 0.25 with no rounding digits.
    r.CurrentPercentage = 0.25f;
    r.FileSize = 4000;
    r.HttpAddress = QStringLiteral("http://h/d");
    r.ServerPath = QStringLiteral("f.dat");
    return r;
}

TEST(ClassListRecords, LocalLineRoundTripsWithAPointWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default, which is put back right after the
    // line is built so that later tests are not affected.
    const QLocale old;
    // German writes the decimal mark as a comma, so a number formatted by locale would come out as
    // "0,25".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString line = classroom::LocalClassLine(localClass(7, 4));
    QLocale::setDefault(old);
    // The line has 22 fields, so it holds 21 backquotes when no text contains one.
    EXPECT_EQ(line.split(u'`').size(), 22);
    EXPECT_TRUE(line.contains(QStringLiteral("`4`0.25`4000`http://h/d`f.dat")));
    TSingleRoom back;
    back.ReadFromString_Local(line);
    EXPECT_EQ(back.RID, 7);
    EXPECT_FLOAT_EQ(back.CurrentPercentage, 0.25f);
    EXPECT_EQ(back.ServerPath, QStringLiteral("f.dat"));
}

TEST(ClassListRecords, ANameHoldingTheSeparatorSurvivesARestart)
{
    // Backquotes in the path, the name and the teacher would split the line into extra fields if
    // written bare. State 2 needs the file check below to answer true, or the class would be
    // dropped.
    TSingleRoom r = localClass(7, 2, QStringLiteral("/les`sons/7"));
    r.RName = QStringLiteral("周末`课");
    r.TeacherAliasName = QStringLiteral("`王老师`");
    const std::vector<TSingleRoom> rooms =
        LoadLocalClasses({classroom::LocalClassLine(r)}, [](int32_t) { return true; }, {});
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].RName, r.RName);
    EXPECT_EQ(rooms[0].TeacherAliasName, r.TeacherAliasName);
    EXPECT_EQ(rooms[0].theLocalPath, r.theLocalPath);
    // An intact server path shows that the stray separators did not shift the other fields.
    EXPECT_EQ(rooms[0].ServerPath, r.ServerPath);
}

TEST(ClassListRecords, LocalListLoadRules)
{
    // Seven lines give four classes. Class 2 goes because its file is missing, the malformed line
    // is skipped, and the second line for class 1 loses to the first.
    const QStringList lines{
        classroom::LocalClassLine(localClass(1, 2, QStringLiteral("/there"))),
        classroom::LocalClassLine(localClass(2, 2, QStringLiteral("/gone"))),
        classroom::LocalClassLine(localClass(3, 3)),
        classroom::LocalClassLine(localClass(4, 5)),
        QStringLiteral("not`a`line"),
        classroom::LocalClassLine(localClass(1, 4)),
        classroom::LocalClassLine(localClass(6, 1)),
    };
    const auto exists = [](int32_t RID) { return RID != 2; };
    const auto rooms =
        LoadLocalClasses(lines, exists, {QStringLiteral("1 3"), QStringLiteral("6 x")});
    ASSERT_EQ(rooms.size(), 4u);
    EXPECT_EQ(rooms[0].RID, 1);
    EXPECT_EQ(rooms[0].DownloadStatus, 2);
    EXPECT_EQ(rooms[0].LocalStudyCount, 3);
    EXPECT_EQ(rooms[0].ShowType, 3);
    EXPECT_EQ(rooms[1].RID, 3);
    // A waiting class comes back paused and keeps its share of 0.25.
    EXPECT_EQ(rooms[1].DownloadStatus, 4);
    EXPECT_FLOAT_EQ(rooms[1].CurrentPercentage, 0.25f);
    EXPECT_EQ(rooms[2].RID, 4);
    EXPECT_EQ(rooms[2].DownloadStatus, 4);
    // A failed class also comes back paused, but its share starts again from 0.
    EXPECT_FLOAT_EQ(rooms[2].CurrentPercentage, 0.f);
    EXPECT_EQ(rooms[3].RID, 6);
    // The running state 1 is kept as it was saved.
    EXPECT_EQ(rooms[3].DownloadStatus, 1);
    EXPECT_EQ(rooms[3].LocalStudyCount, 0);
}

TSingleRoom todayClass(int32_t RID, int32_t Status, bool Enterable, QTime Start)
{
    TSingleRoom r;
    r.RID = RID;
    r.Status = Status;
    r.Enterable = Enterable;
    r.StartT = QDateTime(QDate(2016, 8, 8), Start);
    return r;
}

// Reduces a sorted list to its RIDs, so one comparison checks the whole order.
std::vector<int32_t> ids(const std::vector<TSingleRoom>& Rooms)
{
    std::vector<int32_t> out;
    for (const TSingleRoom& r : Rooms)
        out.push_back(r.RID);
    return out;
}

TEST(ClassListRecords, TodayOrderByStatusThenEarlierStart)
{
    std::vector<TSingleRoom> rooms{
        todayClass(1, 4, true, QTime(8, 0)), todayClass(2, 0, true, QTime(9, 0)),
        todayClass(3, 1, false, QTime(10, 0)), todayClass(4, 1, true, QTime(11, 0))};
    SortToday(rooms);
    // The start times run 11:00, 9:00, 10:00, 8:00 in this order, so status outranks time. Classes
    // 4 and 3 share status 1 and are parted by Enterable: the one that can be entered leads, the
    // other falls behind status 0.
    EXPECT_EQ(ids(rooms), (std::vector<int32_t>{4, 2, 3, 1}));

    std::vector<TSingleRoom> two{todayClass(1, 0, true, QTime(10, 0)),
                                 todayClass(2, 0, true, QTime(9, 0))};
    SortToday(two);
    EXPECT_EQ(ids(two), (std::vector<int32_t>{2, 1}));
    // The sort leaves its rank in SortValue; an enterable class of status 0 gets 4.
    EXPECT_EQ(two[0].SortValue, 4);
}

TEST(ClassListRecords, HistoryOrderByTypeStateThenLatest)
{
    auto past = [](int32_t RID, int32_t Type, int32_t State, int Day) {
        TSingleRoom r;
        r.RID = RID;
        r.DownloadType = Type;
        r.DownloadStatus = State;
        r.StartT = QDateTime(QDate(2016, 8, Day), QTime(9, 0));
        return r;
    };
    std::vector<TSingleRoom> rooms{past(1, 1, 0, 1), past(2, 0, 2, 1), past(3, 1, 0, 5),
                                   past(4, 1, 2, 9), past(5, 0, 0, 2)};
    SortHistory(rooms);
    // Type 0 comes first with 5 and 2. Within type 1, state 0 goes ahead of state 2, so class 4 is
    // last although its day, the 9th, is the latest; 3 precedes 1 because the 5th is later than
    // the 1st.
    EXPECT_EQ(ids(rooms), (std::vector<int32_t>{5, 2, 3, 1, 4}));
}

TEST(ClassListRecords, PageFilter)
{
    TSingleRoom r = todayClass(1, 0, true, QTime(14, 30));
    r.RName = QStringLiteral("围棋入门");
    r.TeacherAliasName = QStringLiteral("李老师");
    r.TeacherUserName = QStringLiteral("li");
    r.SchoolID = 4;
    auto filter = [](QString Search, int32_t School = 0, QString Teacher = {}, QDate From = {},
                     QDate To = {}) {
        TPageFilter f;
        f.Search = Search;
        f.SchoolID = School;
        f.TeacherName = Teacher;
        // The dates count only when a row gives a start date, as a default QDate is not valid.
        f.UseDates = From.isValid();
        f.StartDate = From;
        f.StopDate = To;
        return f;
    };
    struct TCase {
        TPageFilter Filter;
        bool Kept;
    };
    // The last day is included whole: the class starts at 14:30 on the 8th and passes with a stop
    // date of the 8th, but not of the 7th.
    const QDate from(2016, 8, 1), to(2016, 8, 8);
    // Empty texts and school 0 filter nothing. The search matches part of the class name or of the
    // teacher's shown name, while the teacher filter takes the user name "li".
    const TCase cases[] = {
        {filter({}), true},
        {filter(QStringLiteral("入门")), true},
        {filter(QStringLiteral("李老")), true},
        {filter(QStringLiteral("高级")), false},
        {filter({}, 4), true},
        {filter({}, 5), false},
        {filter({}, 0, QStringLiteral("li")), true},
        {filter({}, 0, QStringLiteral("wang")), false},
        {filter({}, 0, {}, from, to), true},
        {filter({}, 0, {}, from, QDate(2016, 8, 7)), false},
        {filter({}, 0, {}, QDate(2016, 8, 9), QDate(2016, 8, 10)), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ClassListed(r, cases[i].Filter), cases[i].Kept) << i;
}

} // namespace classListRecordsTests
