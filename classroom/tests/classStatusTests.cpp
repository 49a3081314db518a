// The frames of the class in the room and the status lines: what reaches the board frame,
// what the form keeps or records without one, and server text that does not read.
#include <gtest/gtest.h>

#include "classVoiceUtil.h"
#include "classroom/MainUnit.h"

using namespace class_test;

namespace {

// The UTF-16 big-endian bytes of Text.
QByteArray Utf16Be(const QString& Text)
{
    QByteArray b;
    for (QChar c : Text) {
        // The high byte goes first: '5' (U+0035) becomes 00 35 and '红' (U+7EA2) becomes 7E A2. The
        // loop takes UTF-16 units, so a character beyond U+FFFF would go out as its two
        // surrogates.
        b += char(c.unicode() >> 8);
        b += char(c.unicode() & 0xff);
    }
    return b;
}

// A type-4 body whose text ends with a carriage return, as the server sends it.
QByteArray StatusBody(const QString& Line)
{
    const QByteArray text = Utf16Be(Line + u'\r');
    // The count is little-endian, unlike the text after it, and counts bytes, not characters:
    // "300006 1" is 8 characters, 9 with the return, so the count is 18.
    return QByteArray(1, char(4)) + U32(uint32_t(text.size())) + text;
}

TEST(ClassStatus, EachCodeReachesItsFrameOperation)
{
    // An empty Calls means that the line must reach no recorded operation. Some rows are easy to
    // misread: 300016 is inverted, so 1 gives SetCanSendMsg 0 and other text, even "yes", gives 1;
    // 300009 passes on its second field, so "5 1" gives 1; 300012 takes just 0 or 1 with nothing
    // after it.
    const struct {
        const char* Line;
        QStringList Calls;
    } cases[] = {
        {"300003 --start--", {"ReceiveStudentList --start--"}},
        {"300003 s2`小红`3", {QString::fromUtf8("ReceiveStudentList s2`小红`3")}},
        {"300003 --stop--", {"ReceiveStudentList --stop--"}},
        {"300004 s2`小红`3", {QString::fromUtf8("AStudentComeIn s2`小红`3")}},
        {"300005 1 1 0 3", {"SetCurrentStatus 1 1 0 3"}},
        {"300006 1", {"Notice 1"}},
        {"300006 0 extra", {"Notice 0"}},
        {"300007 s2", {"AStudentLeave s2"}},
        {"300008 12", {"SetCurrentStudentNum 12"}},
        {"300009 5 1", {"SetClassWorkStatus 1"}},
        {"300012 0", {"SetClassEnd 0"}},
        {"300012 1", {"SetClassEnd 1"}},
        {"300012 2", {}},
        {"300012 1 x", {}},
        {"300012", {}},
        {"300013 1", {"SetClassPause 1 0"}},
        {"300013 0", {"SetClassPause 0 0"}},
        {"300014 s2 10", {"Disable s2 10"}},
        {"300016 1", {"SetCanSendMsg 0"}},
        {"300016 0", {"SetCanSendMsg 1"}},
        {"300016 yes", {"SetCanSendMsg 1"}},
        {"300017 3", {"SetScore 3"}},
        {"300001 x", {}},
        {"300002", {}},
        {"300010 1", {}},
        {"300011 1", {}},
        {"300015 1", {}},
        {"399999 1", {}},
        {"", {}},
        // Numeric fields that do not read drop the line.
        {"300006 x", {}},
        {"300008", {}},
        {"300009 1", {}},
        {"300009 x 1", {}},
        {"300013 one", {}},
        {"300017 3a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // A new room for each row keeps the calls and state of one line out of the next row's
        // comparison.
        TRoom room;
        room.Send(StatusBody(QString::fromUtf8(c.Line)));
        EXPECT_EQ(*room.Calls, c.Calls);
    }
}

TEST(ClassStatus, ChatAndMutePermissionsAreSetWithOrWithoutTheFrame)
{
    // Only a lone 1 turns chat off. "2 1" and a missing value both leave it on, so text that does
    // not read must not mute the student.
    const struct {
        const char* Line;
        bool CanSendChat;
    } chat[] = {{"300016 1", false}, {"300016 0", true}, {"300016 2 1", true}, {"300016", true}};
    const struct {
        const char* Line;
        int32_t CanMuteOthers;
    } mute[] = {{"300015 1", 1}, {"300015 0", 0}, {"300015 x", 0}, {"300015", 0}};
    for (bool inRoom : {true, false}) {
        SCOPED_TRACE(inRoom ? "in the room" : "before it");
        for (const auto& c : chat) {
            SCOPED_TRACE(c.Line);
            TFormRig rig;
            if (inRoom)
                rig.EnterRoom();
            // Starting from the opposite of the expected value makes the check fail if the line is
            // ignored.
            rig.Form->State().CanSendChat = !c.CanSendChat;
            rig.Form->DispatchClassroomFrame(std::make_unique<TMemoryStream>(StatusBody(c.Line)));
            EXPECT_EQ(rig.Form->State().CanSendChat, c.CanSendChat);
        }
        for (const auto& c : mute) {
            SCOPED_TRACE(c.Line);
            TFormRig rig;
            if (inRoom)
                rig.EnterRoom();
            // 7 is neither of the expected results, so even the rows that do not read must
            // overwrite it with 0.
            rig.Form->State().CanMuteOthers = 7;
            rig.Form->DispatchClassroomFrame(std::make_unique<TMemoryStream>(StatusBody(c.Line)));
            EXPECT_EQ(rig.Form->State().CanMuteOthers, c.CanMuteOthers);
        }
    }
}

TEST(ClassStatus, PauseSetsTheVolumeAndIsRecorded)
{
    TRoom room;
    room.Send(DataBody(41, PlanesPayload(Bytes(10), Bytes(10))));
    // The volume checks below need a player, so the test stops here if the voice frame produced
    // none.
    ASSERT_NE(room.Player(), nullptr);
    const QByteArray before = room.Recorded();
    room.Send(StatusBody("300013 1"));
    EXPECT_EQ(room.Player()->Volume(), 0);
    const QByteArray paused = room.Recorded().mid(before.size());
    ASSERT_EQ(paused.size(), 10);
    // The record is a 4-byte length and 6 bytes of body, 10 in total. The body starts with type 12
    // and the pause flag; its last four bytes are not compared here.
    EXPECT_EQ(paused.left(6), U32(6) + char(12) + char(1));

    room.Send(StatusBody("300013 0"));
    EXPECT_EQ(room.Player()->Volume(), 1);
    // Skipping the 10 bytes of the pause record lands on the start of the resume record.
    EXPECT_EQ(room.Recorded().mid(before.size() + 10, 6), U32(6) + char(12) + char(0));

    // A value past the record's byte resumes and is recorded as a resume.
    const qsizetype at = room.Recorded().size();
    // 257 is 0x101, whose low byte is 1. Cutting it to a byte before the comparison would record a
    // pause while the player resumes, so the volume and the record are both checked.
    room.Send(StatusBody("300013 257"));
    EXPECT_EQ(room.Player()->Volume(), 1);
    EXPECT_EQ(room.Recorded().mid(at, 6), U32(6) + char(12) + char(0));

    // A value that does not read changes nothing and records nothing.
    const QByteArray kept = room.Recorded();
    room.Send(StatusBody("300013 x"));
    EXPECT_EQ(room.Recorded(), kept);
    EXPECT_EQ(room.Player()->Volume(), 1);
}

TEST(ClassStatus, ClassStateSilencesTheVoiceWhileTheFrameIsPaused)
{
    TRoom room;
    room.Send(DataBody(41, PlanesPayload(Bytes(10), Bytes(10))));
    ASSERT_NE(room.Player(), nullptr);
    room.Send(StatusBody("300005 1 1 0 3"));
    EXPECT_EQ(room.Player()->Volume(), 1);
    // The flag is set by hand because a 300013 line would change the volume itself. This way the
    // volume is still 1 when the state line arrives, and the 0 must come from that line.
    room.Form->Frame()->ClassPause = true;
    room.Send(StatusBody("300005 1 1 0 3 1 20"));
    EXPECT_EQ(room.Player()->Volume(), 0);
}

TEST(ClassStatus, HomeworkClosedIsRecordedOnlyForStatusZero)
{
    TRoom room;
    const QByteArray before = room.Recorded();
    room.Send(StatusBody("300009 0 1"));
    EXPECT_EQ(room.Recorded(), before);
    room.Send(StatusBody("300009 0 0"));
    // Length 5 covers the type byte 6 and four more bytes, which are not compared.
    EXPECT_EQ(room.Recorded().mid(before.size(), 5), U32(5) + char(6));

    // Without a frame the record is still written.
    TFormRig rig;
    rig.Form->DispatchClassroomFrame(std::make_unique<TMemoryStream>(StatusBody("300009 1 0")));
    EXPECT_EQ(rig.Form->theDataStream.Bytes().left(5), U32(5) + char(6));
}

TEST(ClassStatus, StatusTextIsDecodedUpToTheCarriageReturnOrItsEnd)
{
    const QByteArray text = Utf16Be("300008 42");
    // The text is 9 characters, 18 bytes. A count of 19 leaves half a character, which is ignored;
    // 24 takes in "\r77", which is cut at the return; 20 promises more than the body holds, so the
    // line is dropped.
    const struct {
        const char* Why;
        QByteArray Body;
        QStringList Calls;
    } cases[] = {
        {"no carriage return", U32(uint32_t(text.size())) + text, {"SetCurrentStudentNum 42"}},
        {"odd last byte", U32(uint32_t(text.size() + 1)) + text + "x", {"SetCurrentStudentNum 42"}},
        {"text after the return",
         U32(uint32_t(text.size() + 6)) + text + Utf16Be("\r77"),
         {"SetCurrentStudentNum 42"}},
        {"count past the body", U32(uint32_t(text.size() + 2)) + text, {}},
        {"no count", QByteArray("\0", 1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TRoom room;
        // The body is put together by hand since StatusBody adds a return and a matching count,
        // which these cases must break.
        room.Send(QByteArray(1, char(4)) + c.Body);
        EXPECT_EQ(*room.Calls, c.Calls);
    }
}

TEST(ClassFrames, EachTypeReachesItsFrameOperation)
{
    // Type 7 is a count, the text and a flag byte, so "abc" with a correct count but no flag is
    // dropped. Its bytes come out as Latin-1, one character each. The count 0xffffffff is -1 when
    // read as signed, and would pass a check that only looks for counts that are too large.
    const struct {
        uint8_t Type;
        QByteArray Rest;
        QStringList Calls;
    } cases[] = {
        {7, U32(3) + "abc" + char(1), {"ReceiveUserMsg abc 1"}},
        {7, U32(0) + char(0), {"ReceiveUserMsg  0"}},
        {7, U32(2) + "\xe9\xff" + char(0), {QString::fromLatin1("ReceiveUserMsg \xe9\xff 0")}},
        {8, QByteArray(1, char(1)), {"SetWriteCount 1"}},
        {8, QByteArray(1, char(0)), {"SetWriteCount 0"}},
        {9, {}, {}},
        {12, {}, {"SetWaitNotice 1"}},
        {13, QByteArray(1, char(4)), {}},
        {14, U32(4), {}},
        {16, U32(4) + "B[pd", {"ReceiveWorkActions B[pd"}},
        {18, QByteArray(1, char(2)), {"ReceiveSpecialActive 2"}},
        {19, QByteArray(1, char(3)) + "stu", {"ReceivePlayInfo"}},
        {23, QByteArray(2, char(1)) + U32(2) + "pu", {"ReceivePuInfo"}},
        {25, QByteArray(1, char(1)) + "dp", {"ReceiveAstep"}},
        {26, {}, {"ReceiveFinishSignal"}},
        {28, QByteArray(1, char(3)), {"setcolor 3"}},
        // Inner lengths that run past the frame drop it.
        {7, U32(4) + "abc", {}},
        {7, U32(3) + "abc", {}},
        {8, {}, {}},
        {16, U32(5) + "B[pd", {}},
        {16, U32(0xffffffff), {}},
        {19, QByteArray(1, char(4)) + "stu", {}},
        {19, {}, {}},
        {23, QByteArray(2, char(1)) + U32(3) + "pu", {}},
        {23, QByteArray(2, char(1)) + U32(0xffffffff), {}},
        {23, QByteArray(2, char(1)), {}},
        {25, QByteArray(1, char(1)) + "d", {}},
        {28, {}, {}},
    };
    for (const auto& c : cases) {
        // The cast prints the type as a number instead of a character, and hex keeps unprintable
        // bytes readable in a failure message.
        SCOPED_TRACE(testing::Message() << int(c.Type) << " " << c.Rest.toHex().constData());
        TRoom room;
        room.Send(QByteArray(1, char(c.Type)) + c.Rest);
        EXPECT_EQ(*room.Calls, c.Calls);
        // The class goes on with the next frame.
        room.Calls->clear();
        // A valid type-8 frame follows each row, so a dropped frame that upset the form or its
        // reading would show here.
        room.Send(Body(8, QByteArray(1, char(1)))->Bytes());
        EXPECT_EQ(*room.Calls, QStringList{"SetWriteCount 1"});
    }
}

TEST(ClassFrames, WhatCameBeforeTheFrameIsShownWithTheJoinTime)
{
    TFormRig rig;
    // Only the login is sent, where EnterRoom would send both frames, so that the next bodies
    // arrive while there is no board frame.
    rig.Hear(Frame(1, U32(1)));
    // Before the room: the join time is kept, the notice and the actions wait.
    rig.Form->DispatchClassroomFrame(Body(3, U32(4500)));
    rig.Form->DispatchClassroomFrame(Body(12));
    rig.Form->DispatchClassroomFrame(Body(16, U32(7) + "B[pd];W"));
    rig.Form->CurrentWorkData = std::make_unique<TMemoryStream>(QByteArray("work"));
    EXPECT_EQ(rig.Form->TimeDely, 4500);
    EXPECT_TRUE(rig.Form->NeedWait);
    EXPECT_EQ(rig.Form->CurrentWorkAction, "B[pd];W");

    rig.Hear(Frame(2, U32(0) + U32(1)));
    // Entering the room may make calls of its own; clearing them leaves just what the second join
    // time causes.
    rig.Calls->clear();
    rig.Form->DispatchClassroomFrame(Body(3, U32(5000)));
    // The order is part of the check: the saved work is loaded before the waiting actions, which
    // apply on top of it. The start time is the new 5000, not the 4500 kept earlier.
    EXPECT_EQ(*rig.Calls,
              (QStringList{"SetWaitNotice 0", "SetStartTime 5000", "ReadClassWorkFromStream work",
                           "ReceiveWorkActions B[pd];W"}));
    EXPECT_EQ(rig.Form->TimeDely, 5000);
    // Both stores must be emptied once handed over, or the next type-3 frame would replay them
    // onto the board.
    EXPECT_FALSE(rig.Form->CurrentWorkData);
    EXPECT_TRUE(rig.Form->CurrentWorkAction.isEmpty());

    // Shown once; a join time of 0 sets no start time.
    rig.Calls->clear();
    rig.Form->DispatchClassroomFrame(Body(3, U32(0)));
    EXPECT_EQ(*rig.Calls, QStringList{"SetWaitNotice 0"});
}

} // namespace
