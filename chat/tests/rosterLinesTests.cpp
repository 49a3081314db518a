/*
 * Runs the text lines the panel queues and checks the hook calls and records that come out.
 * CheckMsgFromSocket splits a line at its backticks, takes the first field as the keyword and
 * calls the hooks, which the fixture only records. The last test joins both halves: ReadFrame
 * queues lines, and running them in order gives the calls.
 */
#include <gtest/gtest.h>

#include "chat/tests/rosterSupport.h"

using chat::test::TRosterFixture;

TEST(RosterLines, EveryKeywordCallsItsHooks)
{
    TRosterFixture f;
    f.State.SelfUser->FHeadid = QStringLiteral("12");
    f.AddMember(20, "s20").isOnLine = 0;
    f.AddMember(21, "s21").isOnLine = 1;
    struct Case {
        QString line;
        QStringList calls;
    };
    // A message text is everything after the fixed fields, so a backtick inside it stays, while
    // blanks round a field or the text are trimmed. An empty text is accepted, but an empty or
    // non-numeric number drops the line.
    const Case cases[] = {
        {"selfInformation", {"status 校验用户成功，获取数据中...", "picture chat/touxiang/12.png"}},
        {"onlineMsg`20`1`hello `world` ", {"private 20 1 [hello `world`]"}},
        {" schoolOnlineMsg ` 21 ` 2 `  a b  ", {"school 21 2 [a b]"}},
        {"classOnlineMsg`21`1`11`x`y", {"class 21 1 11 [x`y]"}},
        {"classOnlineMsg`21`1`11`", {"class 21 1 11 []"}},
        {"onLineNotify`20`1", {"move 20 1"}},
        {"onLineNotify`99`1", {}}, // an unknown member
        {"onlineUser", {"rebuild", "announcements"}},
        {"setHeadid", {"picture touxiang/12.png"}},
        {"somethingElse`1`2", {}},
        {"", {}},
        // Failing lines are dropped.
        {"onlineMsg`x`1`text", {}},
        {"classOnlineMsg`21`1", {}},
        {"onLineNotify`20`", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        f.Panel->CheckMsgFromSocket(c.line);
        EXPECT_EQ(f.TakeCalls(), c.calls);
    }
    // The notices and the online list sort the store online first.
    ASSERT_EQ(f.State.SchoolUserList.Key(0), "21");
    // MoveMember only records here, so the states are set by hand; the notice then has to sort the
    // list again, which puts 20 first.
    f.State.SchoolUserList.Find("20")->isOnLine = 1;
    f.State.SchoolUserList.Find("21")->isOnLine = 0;
    f.Panel->CheckMsgFromSocket("onLineNotify`21`0");
    EXPECT_EQ(f.State.SchoolUserList.Key(0), "20");
    EXPECT_EQ(f.State.SchoolUserList.Find("21")->Fid, 21);
}

TEST(RosterLines, GroupMessageCountsGoToTheSchoolAndTheKnownClasses)
{
    TRosterFixture f;
    chat::TSelfUserObj& school = f.AddGroup("ss900", 900, 3);
    chat::TSelfUserObj& cls = f.AddGroup("11", 11, 2);
    chat::TSelfUserObj& other = f.AddGroup("12", 12, 2);
    other.UnreadNumber = 4;
    // 13 is no known class and x has no count; both are skipped, and the 12:300 after them is
    // still read.
    f.Panel->CheckMsgFromSocket("classMessageNumber`3`11:2`13:9`x`12:300`");
    EXPECT_EQ(f.TakeCalls(), QStringList{"restore"});
    EXPECT_EQ(school.UnreadNumber, 3);
    EXPECT_EQ(school.UnOnlineMsgNumber, 3);
    EXPECT_EQ(cls.UnreadNumber, 2);
    EXPECT_EQ(cls.UnOnlineMsgNumber, 2);
    EXPECT_EQ(other.UnreadNumber, 255); // a byte: held at 255
    // A count that is no number drops the line before anything changes.
    f.Panel->CheckMsgFromSocket("classMessageNumber`x`11:5`");
    EXPECT_TRUE(f.Calls.isEmpty());
    EXPECT_EQ(cls.UnreadNumber, 2);
}

TEST(RosterLines, FramesAndLinesTogetherCarryAMessageWholeAndInOrder)
{
    TRosterFixture f;
    f.Panel->ReadFrame(32, chat::test::TBody().U32(20).U8(1).Text(QStringLiteral(" 你好`世界 ")));
    f.Panel->ReadFrame(36, chat::test::TBody().U32(3));
    ASSERT_EQ(f.Panel->localCmdList.size(), 2);
    while (!f.Panel->localCmdList.isEmpty())
        f.Panel->CheckMsgFromSocket(f.Panel->localCmdList.takeFirst());
    // The frame step keeps the blanks around the text and the line step trims them, while the
    // inner backtick survives both.
    EXPECT_EQ(f.TakeCalls(),
              (QStringList{QStringLiteral("private 20 1 [你好`世界]"), "picture touxiang/3.png"}));
}
