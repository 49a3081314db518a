/*
 * Feeds hand-built frame bodies to the panel's ReadFrame and checks what each type changes.
 * Effects show up in the records in State, in the chat store, in the text lines queued in
 * localCmdList and in the hook calls the fixture records in Calls. Queued lines are only compared
 * here, not run, so their own hook calls do not appear. Types with page numbers collect their data
 * until the last page, and ids that no record has, such as 99, must change no record.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "chat/chatStore.h"
#include "chat/tests/rosterSupport.h"

using chat::TAnnouncement;
using chat::TUserListPanel;
using chat::test::TBody;
using chat::test::TRosterFixture;

namespace {
// The own-information frame: id 7, the name, school 900, 3 wins, 2 losses, the rating, role 1,
// courage 5, girl, the birthday, the head id and the classes.
QByteArray SelfInfoBody(uint32_t Head, const std::vector<uint16_t>& Classes,
                        const QString& Name = QStringLiteral("王小明"), uint32_t Rating = 0x12345)
{
    // The name travels as UTF-16 big-endian with its size in bytes. A carriage return and an x
    // follow it, so a reader that ignores the CR shows up as a longer name. The explicit 4 is
    // needed because the literal holds zero bytes: 王小明 makes 6 bytes, 10 with the tail.
    const QByteArray name = TBody::Utf16Be(Name) + QByteArray("\x00\x0d\x00x", 4);
    TBody b;
    b.U32(7).U8(uint32_t(name.size())).Raw(name).U32(900).U32(3).U32(2).U32(Rating).U8(1).U32(5);
    b.Raw(QByteArray(24, '\0')).U8(1).Raw(QByteArray(12, '\0'));
    b.Time(QDateTime(QDate(2015, 6, 1), QTime(8, 30)));
    b.Raw(QByteArray(28, '\0')).U32(Head).U8(0).U8(1).U16(uint32_t(Classes.size()));
    for (uint16_t id : Classes)
        b.U16(id);
    return b;
}
} // namespace

TEST(RosterFrames, OwnInformationFillsTheOwnRecordAndQueuesBothLines)
{
    TRosterFixture f;
    f.Panel->ReadFrame(3, SelfInfoBody(0, {11, 12}));
    const chat::TSelfUserObj& self = *f.State.SelfUser;
    EXPECT_EQ(self.Fid, 7);
    EXPECT_EQ(self.FName, QStringLiteral("王小明")); // cut at the CR
    EXPECT_EQ(self.FSchoolId, 900);
    EXPECT_EQ(self.Fwins, 3);
    EXPECT_EQ(self.Flose, 2);
    EXPECT_EQ(self.FScore, 0x2345); // the low 16 bits
    // 0x2345 is 9029, so the condition picks 8599: the rank text comes from the capped rating
    // while FScore keeps the uncapped one.
    EXPECT_EQ(self.fLevel, RatingToRankText(0x2345 >= 8600 ? 8599 : 0x2345));
    EXPECT_EQ(self.RoleId, 1);
    EXPECT_EQ(self.Fbrave, 5);
    EXPECT_EQ(self.FSex, 1);
    EXPECT_EQ(self.FBirthday, QDateTime(QDate(2015, 6, 1), QTime(8, 30)));
    EXPECT_EQ(self.FHeadid, "1"); // head id 0 is taken as 1
    EXPECT_TRUE(self.isadmin);
    EXPECT_EQ(self.classidArray, (std::vector<int16_t>{11, 12}));
    EXPECT_EQ(f.Panel->localCmdList, (QStringList{"selfInformation", "CON_Success"}));

    // A class count of 0 keeps the ids; a rating past the top rank keeps the top rank's text.
    f.Panel->ReadFrame(3, SelfInfoBody(5, {}, QStringLiteral("a"), 9000));
    EXPECT_EQ(self.classidArray, (std::vector<int16_t>{11, 12}));
    EXPECT_EQ(self.FHeadid, "5");
    EXPECT_EQ(self.FScore, 9000);
    EXPECT_EQ(self.fLevel, RatingToRankText(8599));
}

TEST(RosterFrames, UnreadCountsDrainTheStoreAndAskForRequestNine)
{
    // Directory, store and fixture are declared in this order so that they go in reverse: the
    // directory is removed only once the store is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath("chat.db");
    chat::WriteEmptyChatStore(path);
    chat::TChatStore store(path, QString());
    // A private message from member 20 held in the unread table.
    store.Database().Exec("INSERT INTO message_unread (fuserid1, fuserid2, fcontent, ftype, ftime) "
                          "VALUES (20, 7, 'hi', 1, '2026-01-01 10:00:00')");
    TRosterFixture f(&store);
    chat::TSelfUserObj& known = f.AddMember(20, "s20");
    // The body is pairs of member id and count. Member 99 is not known and its 3 messages are
    // skipped; 4 is the count for member 20.
    f.Panel->ReadFrame(23, TBody().U32(20).U8(4).U32(99).U8(3));
    EXPECT_EQ(known.UnOnlineMsgNumber, 4);
    EXPECT_EQ(known.UnreadNumber, 5); // 4, and the drained row
    EXPECT_TRUE(store.UnreadMessages(7).empty());
    // The drained row moves: it leaves the unread table and turns up among the kept messages of 7
    // and 20.
    EXPECT_EQ(store.NewestMessages(7, 20).size(), 1u);
    EXPECT_EQ(f.Requests(), QStringList{"09"});
}

TEST(RosterFrames, PagedOfflineMessagesAreReadOnceAtTheLastPage)
{
    TRosterFixture f;
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 0));
    struct Case {
        uint8_t type;
        QByteArray data;
        QStringList calls;
    };
    const QByteArray school = TBody()
                                  .U32(31)
                                  .Time(when)
                                  .U8(1)
                                  .Text(QStringLiteral("早上好"))
                                  .U32(32)
                                  .Time(when)
                                  .U8(2)
                                  .Text(QStringLiteral("b`c"));
    // The three layouts differ: 24 gives the sender once and then its messages, 26 repeats the
    // sender before each message, and 27 puts a class id in front. The expected lines read type,
    // sender, class, message type and text, with class 0 where the frame has none.
    const Case cases[] = {
        {24,
         TBody().U32(30).Time(when).U8(1).Text("x").Time(when).U8(1).Text("y"),
         {"offline 24 30 0 1 [x]", "offline 24 30 0 1 [y]", "done 24"}},
        {26, school, {"offline 26 31 0 1 [早上好]", "offline 26 32 0 2 [b`c]", "done 26"}},
        {27,
         TBody().U16(11).U32(33).Time(when).U8(1).Text("z"),
         {"offline 27 33 11 1 [z]", "done 27"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // Splitting by size ignores field borders, so a page can end inside a number or a text and
        // the pages read right only when joined. The last page takes the remainder of the
        // division.
        const qsizetype third = c.data.size() / 3;
        f.Panel->ReadFrame(c.type, TBody().U16(1).U16(3).Raw(c.data.left(third)));
        f.Panel->ReadFrame(c.type, TBody().U16(0).U16(3).Raw("ignored")); // page 0
        f.Panel->ReadFrame(c.type, TBody().U16(2).U16(3).Raw(c.data.mid(third, third)));
        f.Panel->ReadFrame(c.type, QByteArray("\x03", 1)); // too short for the header
        // Neither an early page, nor page 0, nor a body shorter than the 4 header bytes may
        // deliver anything or disturb the collected data.
        EXPECT_TRUE(f.Calls.isEmpty());
        f.Panel->ReadFrame(c.type, TBody().U16(3).U16(3).Raw(c.data.mid(2 * third)));
        EXPECT_EQ(f.TakeCalls(), c.calls);
    }
    // Pages without a page 1 are appended to what the buffer holds.
    f.State.UnreadPageStream = TBody().U32(30).Time(when).U8(1);
    f.Panel->ReadFrame(24, TBody().U16(2).U16(2).Text("w"));
    EXPECT_EQ(f.TakeCalls(), (QStringList{"offline 24 30 0 1 [w]", "done 24"}));
}

TEST(RosterFrames, CountsOnlineStatesAndMessagesQueueTheirLines)
{
    TRosterFixture f;
    chat::TSelfUserObj& a = f.AddMember(20, "s20");
    chat::TSelfUserObj& b = f.AddMember(21, "s21");
    struct Case {
        uint8_t type;
        QByteArray body;
        QStringList lines;
    };
    // Frame 31 is a run of state, id and device, and the unknown 99 adds no line. Own id 7 yields
    // a line for type 32 but none for 33 and 34. Texts keep their blanks and backticks here, and
    // in frame 25 a class with 0 messages is still listed.
    const Case cases[] = {
        {25, TBody().U8(3).U16(11).U8(2).U16(12).U8(0), {"classMessageNumber`3`11:2`12:0`"}},
        {30, TBody().U32(20).U8(2).U32(99).U8(1), {"onlineUser"}},
        {31,
         TBody().U8(0).U32(20).U8(3).U8(1).U32(21).U8(1).U8(1).U32(99).U8(1),
         {"onLineNotify`20`0", "onLineNotify`21`1"}},
        {32, TBody().U32(7).U8(1).Text("me`too"), {"onlineMsg`7`1`me`too"}},
        {33, TBody().U32(7).U8(1).Text("own"), {}},
        {33, TBody().U32(20).U8(1).Text(" hi "), {"schoolOnlineMsg`20`1` hi "}},
        {34, TBody().U32(7).U16(11).U8(1).Text("own"), {}},
        {34, TBody().U32(21).U16(11).U8(1).Text("x"), {"classOnlineMsg`21`1`11`x"}},
        {36, TBody().U32(42), {"setHeadid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // Only the queue is reset; the member records carry over, because the checks after the
        // loop need frames 30 and 31 applied in turn.
        f.Panel->localCmdList.clear();
        EXPECT_TRUE(f.Panel->ReadFrame(c.type, c.body));
        EXPECT_EQ(f.Panel->localCmdList, c.lines);
    }
    EXPECT_EQ(a.isOnLine, 0); // frame 30 set it, frame 31 took it back
    EXPECT_EQ(a.device, 3);
    EXPECT_EQ(b.isOnLine, 1);
    // A repeated notice takes the device and queues nothing: no group counts the member twice.
    f.Panel->localCmdList.clear();
    EXPECT_TRUE(f.Panel->ReadFrame(31, TBody().U8(1).U32(21).U8(4)));
    EXPECT_TRUE(f.Panel->localCmdList.isEmpty());
    EXPECT_EQ(b.device, 4);
    EXPECT_EQ(f.State.SelfUser->FHeadid, "42");
    // Type 41 is not handled, which ReadFrame reports with false; the handled types above return
    // true even where they queue nothing.
    EXPECT_FALSE(f.Panel->ReadFrame(41, QByteArray()));
}

TEST(RosterFrames, MemberDetailsRaiseUserInfoOnlyForAKnownMember)
{
    TRosterFixture f;
    chat::TSelfUserObj& a = f.AddMember(20, "s20");
    const QDateTime birthday(QDate(2014, 2, 3), QTime(0, 0));
    f.Panel->ReadFrame(39, TBody().U32(99).U8(0).Time(birthday));
    EXPECT_TRUE(f.Calls.isEmpty());
    f.Panel->ReadFrame(39,
                       TBody().U32(20).U8(0).Time(birthday).U32(8).U32(9).U32(10).U32(0).U32(0));
    EXPECT_EQ(a.FSex, 0);
    EXPECT_EQ(a.FBirthday, birthday);
    EXPECT_EQ(a.Fbrave, 8);
    EXPECT_EQ(a.Fwins, 9);
    EXPECT_EQ(a.Flose, 10);
    EXPECT_EQ(f.TakeCalls(), QStringList{"sendout 20 userinfo`"});
}

TEST(RosterFrames, PublishResultsApplyToThePendingPublishesInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chat.db");
    chat::WriteEmptyChatStore(path);
    chat::TChatStore store(path, QString());
    TRosterFixture f(&store);
    for (int i = 1; i <= 5; ++i) {
        // A fresh store numbers its rows from 1, so row i and the record with ggid i stand for the
        // same announcement.
        ASSERT_TRUE(store.InsertAnnouncement(7, -1, 900, "t", "c", 1, QDateTime::currentDateTime(),
                                             99, ""));
        auto record = std::make_unique<TAnnouncement>();
        record->ggid = i;
        record->fStatus = 99;
        f.State.AnnouncementList.Add(QString(), std::move(record));
    }
    // A result carries no local id, so it is matched to the first pending entry, and the order of
    // this list decides which record changes.
    f.State.PendingPublishes = {1, 2, 3, 4};
    f.State.GonggaoCurId = 5; // the editor moved on: the answers still find their publishes
    struct Case {
        uint8_t result;
        int ggid;
        int status;
        int serverId;
        QStringList calls;
    };
    const Case cases[] = {
        {1, 1, 1, 501, {"message 发送成功", "sendout 1 fabugonggao`1"}},
        {0, 2, 0, 0, {"message 发送失败", "sendout 2 fabugonggao`2"}},
        {2, 3, 0, 0, {"message 无权限发布公告", "sendout 3 fabugonggao`3"}},
        {7, 4, 99, 0, {}}, // an unknown result changes nothing and shows nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.result));
        // The server id is 500 + ggid, 501 for the first, so an answer applied to the wrong record
        // shows. It is kept only when the result is 1.
        f.Panel->ReadFrame(40, TBody().U8(c.result).U32(500 + uint32_t(c.ggid)));
        const TAnnouncement& record = f.State.AnnouncementList[c.ggid - 1];
        EXPECT_EQ(record.fStatus, c.status);
        EXPECT_EQ(record.serverDBid, c.serverId);
        EXPECT_EQ(f.TakeCalls(), c.calls);
    }
    // With nothing pending a result changes nothing.
    f.Panel->ReadFrame(40, TBody().U8(1).U32(900));
    EXPECT_EQ(f.State.AnnouncementList[4].fStatus, 99);
    EXPECT_TRUE(f.Calls.isEmpty());
    const auto rows = store.PublishedAnnouncements(900);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].gid, 501);
}

TEST(RosterFrames, PlayingMembersOverTwoPagesAndGameStartsAndEnds)
{
    TRosterFixture f;
    chat::TSelfUserObj& a = f.AddMember(20, "s20");
    chat::TSelfUserObj& b = f.AddMember(21, "s21");
    chat::TSelfUserObj& c = f.AddMember(22, "s22");
    c.FNowServerID = 9;
    // Each group is a server id, a count and then pairs of member id and game id. The first group
    // lists 20 and 99; the second claims 5 pairs but has one.
    const QByteArray data =
        TBody().U16(3).U32(2).U32(20).U16(101).U32(99).U16(5).U16(4).U32(5).U32(21).U16(7);
    // Nine bytes end three bytes into the id 20, so the pair only makes sense once both pages are
    // joined.
    f.Panel->ReadFrame(51, TBody().U16(1).U16(2).Raw(data.left(9)));
    EXPECT_EQ(a.FNowServerID, 0);
    f.Panel->ReadFrame(51, TBody().U16(2).U16(2).Raw(data.mid(9)));
    EXPECT_EQ(a.FNowServerID, 3);
    EXPECT_EQ(a.FNowGameID, 101);
    EXPECT_EQ(b.FNowServerID, 4); // a count past the data ends with the data
    EXPECT_EQ(b.FNowGameID, 7);
    EXPECT_EQ(c.FNowServerID, 9); // not in the data: kept
    EXPECT_EQ(f.TakeCalls(), (QStringList{"mark 20", "mark 21", "repaint"}));

    int32_t id = 0;
    uint8_t state = 9;
    EXPECT_EQ(f.Panel->ReadWhoChessStatus(TBody().U32(22).U16(6).U16(60).U8(1), id, state), "");
    EXPECT_EQ(id, 22);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(c.FNowServerID, 6);
    EXPECT_EQ(c.FNowGameID, 60);
    // State 0 ends the game: the member's server and game go back to 0, yet the returned text
    // still names 6 and 60, which come from the frame. The first call returned an empty string, as
    // its body had no result text.
    EXPECT_EQ(f.Panel->ReadWhoChessStatus(TBody().U32(22).U16(6).U16(60).U8(0).U16(3).Raw("W+R"),
                                          id, state),
              "6 60 W+R");
    EXPECT_EQ(c.FNowServerID, 0);
    EXPECT_EQ(c.FNowGameID, 0);
    EXPECT_EQ(f.TakeCalls(), (QStringList{"mark 22", "repaint", "mark 22", "repaint"}));
    // A text count past the bytes takes the bytes left; an unknown member changes nothing.
    EXPECT_EQ(f.Panel->ReadWhoChessStatus(TBody().U32(99).U16(1).U16(2).U8(1).U16(50).Raw("ab"), id,
                                          state),
              "1 2 ab");
    EXPECT_TRUE(f.Calls.isEmpty());
}

TEST(RosterFrames, EveryFrameCutShortAtEveryByteReadsAsFarAsItGoes)
{
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 0));
    // The paged types are sent as page 1 of 1, so an intact page header is enough to start the
    // parse of whatever follows.
    const std::pair<uint8_t, QByteArray> frames[] = {
        {3, SelfInfoBody(3, {1, 2, 3})},
        {23, TBody().U32(20).U8(4).U32(21).U8(1)},
        {24, TBody().U16(1).U16(1).U32(20).Time(when).U8(1).Text("abc")},
        {26, TBody().U16(1).U16(1).U32(20).Time(when).U8(1).Text("abc")},
        {27, TBody().U16(1).U16(1).U16(11).U32(20).Time(when).U8(1).Text("abc")},
        {25, TBody().U8(3).U16(11).U8(2)},
        {30, TBody().U32(20).U8(2)},
        {31, TBody().U8(1).U32(20).U8(3)},
        {32, TBody().U32(20).U8(1).Text("hello")},
        {33, TBody().U32(20).U8(1).Text("hello")},
        {34, TBody().U32(20).U16(11).U8(1).Text("hello")},
        {36, TBody().U32(42)},
        {39, TBody().U32(20).U8(0).Time(when).U32(8).U32(9).U32(10).U32(0).U32(0)},
        {40, TBody().U8(1).U32(501)},
        {51, TBody().U16(1).U16(1).U16(3).U32(1).U32(20).U16(101)},
        {52, TBody().U32(20).U16(6).U16(60).U8(1).U16(3).Raw("W+R")},
    };
    for (const auto& [type, body] : frames) {
        for (qsizetype cut = 0; cut <= body.size(); ++cut) {
            SCOPED_TRACE(QStringLiteral("type %1 cut at %2").arg(type).arg(cut).toStdString());
            TRosterFixture f;
            f.AddMember(20, "s20");
            f.State.PendingPublishes = {1};
            // The frame's own bytes on the heap, so a read past them is seen by the sanitizer.
            const QByteArray part(body.constData(), cut);
            // True means that the type is handled, not that the body was complete, so every cut
            // has to return it.
            EXPECT_TRUE(f.Panel->ReadFrame(type, part));
        }
    }
}
