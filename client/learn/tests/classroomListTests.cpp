// The classroom list frame over scripted hall messages: today's page (order, items, the
// countdown, status changes, entering with and without a password, the room lookup), the
// class review list from the id list and the cache, search, filter and details.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "client/learn/ClassroomListUnit.h"
#include "client/learn/tests/classroomListFixture.h"
#include "platform/ui/testmain/testPaths.h"
#include "platform/ui/testmain/windowFit.h"

namespace classroomListTests {

using namespace classlist_test;
using classlist_test::ClassroomList;

// The name is built from the id, so class 1 is called 课程1, and the day is fixed at 2016-08-08, so
// two classes made here differ in start only by their time of day. Fields not set here keep the
// defaults of TLiveClass; a test that needs a password, a teacher or a type sets it on the
// returned value.
TLiveClass live(int32_t RID, uint8_t Status, bool Enterable, QTime Start)
{
    TLiveClass c;
    c.RID = RID;
    c.Name = QStringLiteral("课程%1").arg(RID);
    c.Status = Status;
    c.Enterable = Enterable;
    c.Start = QDateTime(QDate(2016, 8, 8), Start);
    return c;
}

TEST_F(ClassroomList, TodaysListIsSortedAndAsksForTheReviewIdsAndTheStartTimes)
{
    // The starts are chosen so that time alone would give another order. Class 4 comes first
    // although it starts last, because it is enterable with status 1. Classes 5 and 2 have status
    // 0 and follow by start, 7:00 before 9:00. Class 3 has status 1 but is not enterable and comes
    // after them, and class 1 with status 4 closes the list although it starts at 8:00.
    Today({live(1, 4, true, QTime(8, 0)), live(2, 0, true, QTime(9, 0)),
           live(3, 1, false, QTime(10, 0)), live(4, 1, true, QTime(11, 0)),
           live(5, 0, true, QTime(7, 0))});
    EXPECT_EQ(ItemIds(1), (QList<int32_t>{4, 5, 2, 3, 1}));
    EXPECT_EQ(Frame->Hint(1), QString());
    ASSERT_EQ(Sent.size(), 2);
    // The leading u16 counts the bytes after it: 2 for the two single bytes here, and 9 in the
    // next message for one byte and two ids of four bytes. Class 4 is missing from that message
    // because its status is 1, and class 3 because it is neither enterable nor of status 0.
    EXPECT_EQ(Sent[0], u16(2) + u8(11) + u8(1));
    // The enterable classes that have not begun, in the list's order.
    EXPECT_EQ(Sent[1], u16(9) + u8(10) + u32(5) + u32(2));
}

TEST_F(ClassroomList, ACutListLeavesTodayAsItWas)
{
    Today({live(1, 0, true, QTime(9, 0))});
    // The stream holds a whole record of class 3 followed by the first 30 bytes of class 2. The
    // whole record in front must not be taken over either: a list is accepted complete or not at
    // all, so class 1 stays alone.
    const QByteArray cut = live(2, 0, true, QTime(9, 0)).Bytes().left(30);
    TMemoryStream in(live(3, 0, true, QTime(9, 0)).Bytes() + cut);
    // The first list has already sent its own requests. They are dropped here so that the check
    // below sees just what the cut list causes, which is nothing.
    Sent.clear();
    Frame->ReadAllRoomForToday(in);
    EXPECT_EQ(ItemIds(1), (QList<int32_t>{1}));
    EXPECT_TRUE(Sent.isEmpty());
}

TEST_F(ClassroomList, NewClassesStatusChangesAndRemovals)
{
    Today({live(1, 0, true, QTime(10, 0))});
    Sent.clear();
    // The added class starts at 9:00 and so has to be sorted in front of class 1, not appended.
    // Only its own start time is asked for: the message holds one id, hence the length 5.
    TMemoryStream added(live(2, 0, true, QTime(9, 0)).Bytes());
    Frame->ReceiveANewClassRoomToday(added);
    EXPECT_EQ(ItemIds(1), (QList<int32_t>{2, 1}));
    ASSERT_EQ(Sent.size(), 1);
    EXPECT_EQ(Sent[0], u16(5) + u8(10) + u32(2));

    // Class 1 starts an hour after class 2 but moves in front of it, since status 1 ranks before
    // status 0. The change has to sort the list again, not just redraw the item.
    Frame->ChangeClassStatus(QStringLiteral("1 1"));
    EXPECT_EQ(ItemIds(1), (QList<int32_t>{1, 2}));
    // Neither a text that is not a number nor a room outside the list may change anything, so the
    // order checked before is checked again.
    Frame->ChangeClassStatus(QStringLiteral("x 4"));
    Frame->ChangeClassStatus(QStringLiteral("9 4"));
    EXPECT_EQ(ItemIds(1), (QList<int32_t>{1, 2}));

    // Once the last class is removed the hint for an empty page has to come back by itself,
    // without a new list from the hall.
    Frame->DeleteAClassRoom(1);
    Frame->DeleteAClassRoom(2);
    EXPECT_TRUE(ItemIds(1).isEmpty());
    EXPECT_EQ(Frame->Hint(1), QStringLiteral("暂无今日课程"));
}

TEST_F(ClassroomList, CountdownTicksOncePerSecondAndUnknownRoomsChangeNothing)
{
    Today({live(1, 0, true, QTime(10, 0)), live(2, 1, true, QTime(9, 0))});
    // The stream holds pairs of an id and the seconds left. 3661 seconds are 3600 + 60 + 1, shown
    // as 01:01:01. Room 99 is not in today's list, and its pair must not create an entry, which
    // the size check at the end confirms.
    TMemoryStream times(u32(1) + u32(3661) + u32(2) + u32(50) + u32(99) + u32(7));
    Frame->GetTheLastestTimeDur(times);
    EXPECT_EQ(Item(1, 1)->Operation->text(), QStringLiteral("01:01:01"));
    // The ticks are called directly, so the test does not wait for real seconds. Two of them take
    // 3661 down to 3659, which is one hour and 59 seconds and crosses the minute: 01:00:59.
    Frame->Timer1Tick();
    Frame->Timer1Tick();
    EXPECT_EQ(Room(1)->TimeDur, 3659);
    EXPECT_EQ(Item(1, 1)->Operation->text(), QStringLiteral("01:00:59"));
    // A class that has begun does not count down.
    EXPECT_EQ(Room(2)->TimeDur, 50);
    EXPECT_EQ(Frame->Today().size(), 2u);
}

TEST_F(ClassroomList, TodayItemsShowTheButtonOfTheirStatusAndTheLock)
{
    struct TCase {
        uint8_t Status;
        bool Enterable;
        int32_t Picture, Hover;
    };
    // Each row gives a status, whether the class is enterable, and the picture numbers expected.
    // Enterable matters for status 1 (11 or 9) and for status 2 (11 or 8), but not for status 3,
    // which has 10 either way. In these rows just the enterable classes of status 1 and 2 have a
    // hover picture. Status 0 with an enterable class shows a countdown instead and is checked
    // after the loop.
    const TCase cases[] = {{0, false, 9, 0}, {1, true, 11, 12}, {2, true, 11, 12}, {1, false, 9, 0},
                           {2, false, 8, 0}, {3, true, 10, 0},  {3, false, 10, 0}, {4, true, 6, 0}};
    for (const TCase& c : cases) {
        TLiveClass l = live(1, c.Status, c.Enterable, QTime(9, 0));
        // The password is what makes the lock appear. Today replaces the list in each round, so
        // the item has to be fetched again after it and not kept from the round before.
        l.Password = QStringLiteral("pw");
        l.Type = 2;
        Today({l});
        const learn::TClassItem* item = Item(1, 1);
        EXPECT_EQ(item->OperationPicture, c.Picture) << int(c.Status) << c.Enterable;
        EXPECT_EQ(item->OperationHover, c.Hover) << int(c.Status) << c.Enterable;
        // isVisibleTo tells whether the lock would be visible if the item were, so the check works
        // although the frame is not shown in this test.
        EXPECT_TRUE(item->Lock->isVisibleTo(item));
    }
    // Without a password there is no lock, and an enterable class of status 0 has picture 0 and a
    // text on its button. No start times have been received yet, so the countdown reads 00:00:00.
    TLiveClass open = live(1, 0, true, QTime(9, 0));
    open.TeacherShown = QStringLiteral("李老师");
    Today({open});
    const learn::TClassItem* item = Item(1, 1);
    EXPECT_EQ(item->OperationPicture, 0);
    EXPECT_EQ(item->Operation->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(item->Lock->isVisibleTo(item));
    EXPECT_EQ(item->Caption->text(), QStringLiteral("课程1"));
    EXPECT_EQ(item->Detail1->text(), QStringLiteral("2016-08-08 09:00:00"));
    EXPECT_TRUE(item->Detail2->text().startsWith(QStringLiteral("李老师 [")));
}

// With the install's pictures in the program folder an item shows them: its class type and
// the lock as they are, a button as its whole picture at the button's size, and the hover
// picture while the pointer is over the button.
TEST_F(ClassroomList, ItemsShowTheInstallsPicturesWithTheirHoverPictures)
{
    const QDir install(testpaths::BuildPath(QStringLiteral(RADIZ_ASSETS_DIR "/vexa/classroom")));
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("vexa/classroom"))));
    for (const QString& name : install.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(install.filePath(name),
                                Dir.filePath(QStringLiteral("vexa/classroom/") + name)));
    // The frame is made anew after the pictures have been copied, so they are in the program
    // folder from its start.
    Make();
    // Both sides of the comparisons are brought to ARGB32, because images of different pixel
    // formats compare as unequal even where they look the same.
    const auto file = [&](int Number) {
        return QImage(Dir.filePath(QStringLiteral("vexa/classroom/%1.png").arg(Number)))
            .convertToFormat(QImage::Format_ARGB32);
    };
    // The icon is drawn at the button's own icon size. As images of different sizes are unequal
    // too, comparing it with the file also proves that the picture is neither cut nor scaled.
    const auto shown = [](const QPushButton* Button) {
        return Button->icon()
            .pixmap(Button->iconSize())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    TLiveClass guarded = live(1, 1, true, QTime(9, 0));
    guarded.Password = QStringLiteral("pw");
    guarded.Type = 2;
    Today({guarded});
    learn::TClassItem* item = Item(1, 1);
    // Two null images are equal, so without this check a missing picture file could let the
    // comparisons below pass with nothing shown.
    ASSERT_FALSE(file(11).isNull());
    EXPECT_EQ(item->TypePicture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              file(5));
    EXPECT_EQ(item->Lock->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), file(3));
    EXPECT_EQ(shown(item->Operation), file(11));
    // The pointer events are sent straight to the button and handled before sendEvent returns, so
    // the picture can be compared at once. Enter has to bring picture 12 and leave has to bring 11
    // back.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(item->Operation, &enter);
    EXPECT_EQ(shown(item->Operation), file(12));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(item->Operation, &leave);
    EXPECT_EQ(shown(item->Operation), file(11));
}

// A page filled while another is shown places its items in as many columns of 350 as its
// width holds once it is shown, also after the frame changed its width meanwhile.
TEST_F(ClassroomList, APageShownLaterPlacesItsItemsInColumnsOfItsWidth)
{
    Frame->show();
    // The three classes arrive while page 2 is not the page shown. Their days go backwards, 9, 8
    // and 7 August, as the id grows.
    for (int32_t rid = 1; rid <= 3; ++rid) {
        TPastClass c;
        c.RID = rid;
        c.Start = QDateTime(QDate(2016, 8, 10 - rid), QTime(9, 0));
        TMemoryStream in(c.Bytes());
        Frame->ReceiveACanDownloadRoom(in);
    }
    const auto places = [this] {
        QList<QPoint> at;
        for (const learn::TClassItem* item : Frame->Items(2))
            at << item->pos();
        return at;
    };
    // Three items side by side need a width of at least 3 * 350 = 1050.
    Frame->ShowPage(2);
    EXPECT_EQ(places(), (QList<QPoint>{{0, 0}, {350, 0}, {700, 0}}));
    Frame->ShowPage(1);
    // The width changes while page 1 is shown, so page 2 has to work out its columns again when it
    // is opened. 760 holds two columns of 350, and the third item goes to the next row, 200
    // further down.
    Frame->resize(760, 700);
    Frame->ShowPage(2);
    EXPECT_EQ(places(), (QList<QPoint>{{0, 0}, {350, 0}, {0, 200}}));
}

TEST_F(ClassroomList, EnteringAsksThePasswordWhereTheClassHasOne)
{
    TLiveClass guarded = live(1, 1, true, QTime(9, 0));
    guarded.Password = QStringLiteral("AbC9");
    Today({guarded, live(2, 1, true, QTime(10, 0)), live(3, 1, false, QTime(11, 0))});
    Frame->show();
    Sent.clear();

    // Class 3 is not enterable, so the click sends nothing. Class 2 is enterable and has no
    // password, so its click sends the request at once, with no question in between.
    Frame->OperationClick(3);
    EXPECT_TRUE(Sent.isEmpty());
    Frame->OperationClick(2);
    ASSERT_EQ(Sent.size(), 1);
    EXPECT_EQ(Sent[0], u16(5) + u8(14) + u32(2));

    struct TCase {
        QString Typed;
        bool Enters;
    };
    // The stored password is AbC9. The comparison ignores case and blanks around the typed text,
    // so "  abc9 " and "ABC9" enter. "abd9" has one wrong letter, and an empty text is refused
    // like a wrong password.
    const TCase cases[] = {{QStringLiteral("abd9"), false},
                           {QStringLiteral("  abc9 "), true},
                           {QStringLiteral("ABC9"), true},
                           {QString(), false}};
    for (const TCase& c : cases) {
        // Messages and recorded texts are cleared for each case, so the counts below belong to
        // this case alone.
        Sent.clear();
        Recorder.Clear();
        // The click on a guarded class just opens the question; nothing may be sent before the
        // confirmation. The edit has to be empty each time, or the text typed in the case before
        // would still stand there.
        Frame->OperationClick(1);
        ASSERT_TRUE(Frame->PasswordShown());
        EXPECT_TRUE(windowfit::Fits(*Frame, {.Pages = true}));
        EXPECT_TRUE(Frame->PasswordEdit->text().isEmpty());
        EXPECT_EQ(Frame->PasswordRoom->text(), QStringLiteral("课程1"));
        EXPECT_TRUE(Sent.isEmpty());
        Frame->PasswordEdit->setText(c.Typed);
        Frame->PasswordConfirm();
        if (c.Enters) {
            EXPECT_FALSE(Frame->PasswordShown()) << c.Typed.toStdString();
            ASSERT_EQ(Sent.size(), 1);
            EXPECT_EQ(Sent[0], u16(5) + u8(14) + u32(1));
            EXPECT_TRUE(Recorder.Texts().isEmpty());
        } else {
            EXPECT_TRUE(Sent.isEmpty()) << c.Typed.toStdString();
            EXPECT_EQ(Recorder.Texts(), QStringList{QStringLiteral("您输入的密码有误,请重新输入")});
            // A refused password is followed by a cancel, which has to hide the question so that
            // the next case starts from the closed state.
            Frame->PasswordCancel();
            EXPECT_FALSE(Frame->PasswordShown());
        }
    }
}

TEST_F(ClassroomList, RoomInfoGivesTheSixFieldsOfAListedRoomAndNothingElse)
{
    TLiveClass c = live(7, 1, true, QTime(9, 0));
    c.Ip = QStringLiteral("10.0.0.2");
    c.Port = 8004;
    c.Teacher = QStringLiteral("wang");
    c.TeacherShown = QStringLiteral("王老师");
    c.Password = QStringLiteral("secret");
    Today({c});
    // The fields are joined by backquotes in the order address, port, room id, class name, teacher
    // and shown teacher name. The password is set above so that the next check can prove it is
    // left out. A room that is not listed gives an empty text.
    EXPECT_EQ(Frame->GetRoomInfo(7), QStringLiteral("10.0.0.2`8004`7`课程7`wang`王老师"));
    EXPECT_FALSE(Frame->GetRoomInfo(7).contains(QStringLiteral("secret")));
    EXPECT_EQ(Frame->GetRoomInfo(8), QString());
}

TEST_F(ClassroomList, SearchKeepsNameOrTeacherMatchesAndSaysWhenNothingIsLeft)
{
    TLiveClass a = live(1, 1, true, QTime(9, 0));
    a.Name = QStringLiteral("围棋入门");
    a.TeacherShown = QStringLiteral("张老师");
    TLiveClass b = live(2, 1, true, QTime(10, 0));
    b.Name = QStringLiteral("死活专题");
    b.TeacherShown = QStringLiteral("李老师");
    Today({a, b});
    // The blanks around the search text are dropped, and a part of a name is enough: 李老 matches
    // the shown teacher of class 2, while neither the name nor the teacher of class 1 holds it.
    Frame->SearchEdit->setText(QStringLiteral(" 李老 "));
    Frame->SearchClick();
    EXPECT_EQ(ItemIds(1), (QList<int32_t>{2}));
    EXPECT_TRUE(Frame->SearchClear->isVisibleTo(Frame.get()));
    // This text is in neither class. The hint now speaks of the search and not of an empty day,
    // since the list itself still holds both classes.
    Frame->SearchEdit->setText(QStringLiteral("官子"));
    Frame->SearchClick();
    EXPECT_TRUE(ItemIds(1).isEmpty());
    EXPECT_EQ(Frame->Hint(1), QStringLiteral("暂无您要搜索的结果.."));
    // The search belongs to its page.
    Frame->ShowPage(2);
    EXPECT_TRUE(Frame->SearchEdit->text().isEmpty());
    Frame->ShowPage(1);
    EXPECT_EQ(Frame->SearchEdit->text(), QStringLiteral("官子"));
    // Clearing has to bring back both items, hide the clear button and take the hint away, so the
    // search hides classes but does not remove them from the list.
    Frame->ClearSearchClick();
    EXPECT_EQ(ItemIds(1), (QList<int32_t>{1, 2}));
    EXPECT_FALSE(Frame->SearchClear->isVisibleTo(Frame.get()));
    EXPECT_EQ(Frame->Hint(1), QString());
}

TEST_F(ClassroomList, ReviewListComesFromTheCacheOrTheHallAndIsNotDoubled)
{
    TPastClass cached;
    cached.RID = 20;
    cached.Start = QDateTime(QDate(2016, 8, 8), QTime(14, 30));
    // The cache holds class 20 and an unreadable line for class 21.
    {
        TSingleRoom r;
        // The cached line is made by the unit's own reader and writer: the record is read into a
        // room, which then gives its text form. The file has to be written before Make, so that
        // the new frame finds it.
        TMemoryStream in(cached.Bytes());
        learn::ReadDownloadableClass(in, r);
        TStringList cache;
        cache.Add(r.ReadASString_Download());
        cache.Add(QStringLiteral("21`broken"));
        SaveEncodedList(cache, ProgramPath(QStringLiteral("vexa/ClassData.dat")));
    }
    Make();
    EXPECT_EQ(Frame->Hint(2), QString());
    // The same id list arrives twice. In the first round class 20 comes from the cache, while 21,
    // whose line is unreadable, and 22, which has none, are asked from the hall. The second round
    // must not add class 20 again.
    for (int round = 0; round < 2; ++round) {
        Sent.clear();
        // Each entry is an id of four bytes followed by one byte for the type. CheckDownloadType
        // gives these types back further down, also for class 22 whose record has not arrived yet,
        // and 0 for an id that was not in the list.
        TMemoryStream ids(u32(20) + u8(1) + u32(21) + u8(0) + u32(22) + u8(2));
        Frame->ReceiveCanDownloadIDs(ids);
        if (round == 0) {
            ASSERT_EQ(Sent.size(), 2);
            EXPECT_EQ(Sent[0], u16(5) + u8(12) + u32(21));
            EXPECT_EQ(Sent[1], u16(5) + u8(12) + u32(22));
        }
        EXPECT_EQ(ItemIds(2), (QList<int32_t>{20}));
    }
    EXPECT_EQ(Frame->CheckDownloadType(22), 2);
    EXPECT_EQ(Frame->CheckDownloadType(20), 1);
    EXPECT_EQ(Frame->CheckDownloadType(2), 0);

    TPastClass fresh;
    fresh.RID = 22;
    // This class starts a week before class 20, so its place after it comes from the type and not
    // from the date.
    fresh.Start = QDateTime(QDate(2016, 8, 1), QTime(9, 0));
    TMemoryStream record(fresh.Bytes());
    Frame->ReceiveACanDownloadRoom(record);
    // Type 1 after type 2? No: ascending type, so 20 (type 1) before 22 (type 2).
    EXPECT_EQ(ItemIds(2), (QList<int32_t>{20, 22}));
    EXPECT_EQ(Item(2, 22)->OperationPicture, 18);
    EXPECT_EQ(Item(2, 20)->OperationPicture, 19);
    EXPECT_EQ(Item(2, 20)->OperationHover, 20);
    // The new line is cached for the next start.
    TStringList cache;
    LoadEncodedList(cache, ProgramPath(QStringLiteral("vexa/ClassData.dat")));
    // The received record is written to the file as its last line, and the unreadable line is gone
    // from it, so the next start does not meet it again.
    EXPECT_TRUE(cache.Lines().last().startsWith(QStringLiteral("22`")));
    EXPECT_FALSE(cache.Lines().join(u'\n').contains(QStringLiteral("21`broken")));

    // Asking for a download of a class of type 1.
    Frame->ShowPage(2);
    Sent.clear();
    // Class 22 has type 2, and a click on it sends nothing. The same click on class 20 with type 1
    // sends its id to the hall.
    Frame->OperationClick(22);
    EXPECT_TRUE(Sent.isEmpty());
    Frame->OperationClick(20);
    ASSERT_EQ(Sent.size(), 1);
    EXPECT_EQ(Sent[0], u16(5) + u8(13) + u32(20));
}

TEST_F(ClassroomList, FilterOnTheReviewPageKeepsTheLastDayWhole)
{
    // The three starts lie before, inside and after the range set later. The late class is the one
    // with school 6, which the second filter needs.
    TPastClass early, inside, late;
    early.RID = 1;
    early.Start = QDateTime(QDate(2016, 7, 30), QTime(9, 0));
    inside.RID = 2;
    inside.Start = QDateTime(QDate(2016, 8, 8), QTime(14, 30));
    late.RID = 3;
    late.Start = QDateTime(QDate(2016, 8, 9), QTime(8, 0));
    late.School = 6;
    for (const TPastClass& c : {early, inside, late}) {
        TMemoryStream in(c.Bytes());
        Frame->ReceiveACanDownloadRoom(in);
    }
    Frame->ShowPage(2);
    Frame->FilterClick();
    ASSERT_TRUE(Frame->FilterShown());
    // The panel opens with the days of the earliest and the latest class, and on this page the
    // dates can be edited.
    EXPECT_EQ(Frame->StartDateBox->date(), QDate(2016, 7, 30));
    EXPECT_EQ(Frame->StopDateBox->date(), QDate(2016, 8, 9));
    EXPECT_FALSE(Frame->StartDateBox->isReadOnly());
    EXPECT_EQ(Frame->SchoolBox->itemText(0), QStringLiteral("全部"));
    Frame->StartDateBox->setDate(QDate(2016, 8, 1));
    // The last day counts to its end: class 2 starts at 14:30 on 8 August and stays, which it
    // would not if the range ended at 0:00 of that day. Class 3 at 8:00 on the next day is out.
    // The red style marks a filter in force.
    Frame->StopDateBox->setDate(QDate(2016, 8, 8));
    Frame->FilterConfirm();
    EXPECT_FALSE(Frame->FilterShown());
    EXPECT_EQ(ItemIds(2), (QList<int32_t>{2}));
    EXPECT_TRUE(Frame->FilterButton->styleSheet().contains(QStringLiteral("#FF0000")));

    // A school no class of the range has.
    Frame->FilterClick();
    // The entry is found by its ending, the blank and the school's number. The assertion after the
    // loop makes sure that one was found; otherwise the box would stay on its first entry, which
    // stands for all schools.
    for (int i = 0; i < Frame->SchoolBox->count(); ++i)
        if (Frame->SchoolBox->itemText(i).endsWith(QStringLiteral(" 6")))
            Frame->SchoolBox->setCurrentIndex(i);
    ASSERT_NE(Frame->SchoolBox->currentIndex(), 0);
    // The only class of school 6 starts on 9 August, outside this range, so the two conditions
    // together leave nothing.
    Frame->StartDateBox->setDate(QDate(2016, 8, 1));
    Frame->StopDateBox->setDate(QDate(2016, 8, 8));
    Frame->FilterConfirm();
    EXPECT_TRUE(ItemIds(2).isEmpty());
    EXPECT_EQ(Frame->Hint(2), QStringLiteral("暂无您筛选的结果"));

    // Everything again.
    Frame->FilterClick();
    // Just the school is set back here. The classes of 30 July and 9 August return nevertheless,
    // so the range confirmed before does not carry over to this confirmation.
    Frame->SchoolBox->setCurrentIndex(0);
    Frame->FilterConfirm();
    EXPECT_EQ(ItemIds(2).size(), 3);
    EXPECT_TRUE(Frame->FilterButton->styleSheet().contains(QStringLiteral("#2E8B57")));
}

TEST_F(ClassroomList, TodaysFilterByTeacherWithReadOnlyDates)
{
    TLiveClass a = live(1, 1, true, QTime(9, 0));
    a.Teacher = QStringLiteral("zhang");
    a.TeacherShown = QStringLiteral("张老师");
    TLiveClass b = live(2, 1, true, QTime(10, 0));
    b.Teacher = QStringLiteral("li");
    b.TeacherShown = QStringLiteral("李老师");
    Today({a, b});
    Frame->show();
    Frame->FilterClick();
    EXPECT_TRUE(windowfit::Fits(*Frame, {.Pages = true}));
    EXPECT_TRUE(Frame->StartDateBox->isReadOnly());
    // Three entries are one for all teachers and one for each of the two teachers. An entry shows
    // the teacher's shown name, a blank and the account name, and findText needs that whole text.
    EXPECT_EQ(Frame->TeacherBox->count(), 3);
    Frame->TeacherBox->setCurrentIndex(Frame->TeacherBox->findText(QStringLiteral("李老师 li")));
    Frame->FilterConfirm();
    EXPECT_EQ(ItemIds(1), (QList<int32_t>{2}));
    // The panel opens on the filter in force.
    Frame->FilterClick();
    EXPECT_EQ(Frame->TeacherBox->currentText(), QStringLiteral("李老师 li"));
    Frame->FilterCancel();
    EXPECT_FALSE(Frame->FilterShown());
}

// The heights of the blank bands of Box's picture, top to bottom: rows holding nothing but the
// box's background, between its edges and what it shows.
std::vector<int> BlankBands(QWidget& Box)
{
    const QImage image = Box.grab().toImage();
    const QRgb background = Box.palette().color(QPalette::Window).rgb();
    // The list starts with one band of height 0, so back() is valid from the first row. A blank
    // row lengthens the last band, and a row with content opens a new one, but only if the last is
    // not still 0. Rows of blank, blank, text, text, blank give {2, 1}. Content in the bottom row
    // leaves a final 0, which an upper limit does not mind.
    std::vector<int> bands{0};
    for (int y = 0; y < image.height(); ++y) {
        bool blank = true;
        for (int x = 0; x < image.width() && blank; ++x)
            blank = image.pixel(x, y) == background;
        if (blank)
            ++bands.back();
        else if (bands.back() > 0)
            bands.push_back(0);
    }
    return bands;
}

// The box holds the class's name with its lines right below it and its button below them, each
// whole, whatever the length of the note, with no blank band wider than a couple of lines.
TEST_F(ClassroomList, DetailsAreSpacedEvenly)
{
    // The two notes are the extremes: none at all, and a sentence repeated twelve times that has
    // to wrap. A box of fixed height would leave a wide gap with the first or cut the text with
    // the second.
    for (const QString& note : {QString(), QStringLiteral("本课讲解布局的要点，").repeated(12)}) {
        TLiveClass c = live(1, 1, true, QTime(9, 0));
        c.Note = note;
        Today({c});
        Frame->show();
        Frame->DetailsClick(1);
        QWidget& box = *Frame->DetailsTitle->parentWidget();
        const int line = Frame->DetailsText->fontMetrics().height();
        for (const int band : BlankBands(box))
            EXPECT_LE(band, 2 * line) << note.toStdString();
        const QRect title = Frame->DetailsTitle->geometry(), text = Frame->DetailsText->geometry();
        EXPECT_LT(title.bottom(), text.top());
        // heightForWidth gives the height the wrapped text needs at the label's actual width. A
        // smaller label would cut off the last lines.
        EXPECT_GE(text.height(), Frame->DetailsText->heightForWidth(text.width()));
        const auto* known = box.findChild<QPushButton*>();
        ASSERT_TRUE(known);
        EXPECT_LT(text.bottom(), known->geometry().top());
        EXPECT_TRUE(box.rect().contains(known->geometry())) << note.toStdString();
        EXPECT_TRUE(Frame->rect().contains(box.geometry()));
        // The details are closed so that the next note is laid out by opening the box again.
        Frame->DetailsClose();
    }
}

TEST_F(ClassroomList, DetailsShowTheClass)
{
    TLiveClass c = live(1, 1, true, QTime(9, 0));
    c.TeacherShown = QStringLiteral("王老师");
    c.Max = 30;
    // An empty note is shown as 无, so the line for the introduction is never left blank. The level
    // range comes from the defaults of TLiveClass, as the test sets none.
    c.Note = QString();
    Today({c});
    Frame->show();
    Frame->DetailsClick(1);
    ASSERT_TRUE(Frame->DetailsShown());
    // A box over the page, not a second page.
    EXPECT_TRUE(windowfit::Fits(*Frame, {.Pages = true}));
    EXPECT_EQ(Frame->DetailsTitle->text(), QStringLiteral("课程1"));
    EXPECT_EQ(Frame->DetailsText->text(),
              QStringLiteral("上课老师: 王老师\n上课时间: 2016-08-08 09:00:00\n人数限制: 30人\n"
                             "级别限制: 10K - 1D\n课程简介: 无"));
    Frame->DetailsClose();
    EXPECT_FALSE(Frame->DetailsShown());
}

TEST_F(ClassroomList, EmptyPagesSayWhatTheyMiss)
{
    EXPECT_EQ(Frame->Hint(1), QStringLiteral("暂无今日课程"));
    Frame->ShowPage(3);
    EXPECT_EQ(Frame->Page(), 3);
    EXPECT_EQ(Frame->Hint(3), QStringLiteral("暂无本地数据"));
    // An id list without entries is a valid answer. It sets the hint of page 2 although page 3 is
    // the one shown.
    TMemoryStream ids;
    Frame->ReceiveCanDownloadIDs(ids);
    EXPECT_EQ(Frame->Hint(2), QStringLiteral("暂无课程回顾数据"));
}

} // namespace classroomListTests
