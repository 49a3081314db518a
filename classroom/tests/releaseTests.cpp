// Board frames released in step with the voice clock, record notes shown with the frame of
// their time, choice mode on the same clock, and homework boards shown at once.
#include <gtest/gtest.h>

#include "classVoiceUtil.h"
#include "common/myUtils.h"

using namespace class_test;

namespace {

// A room whose voice has begun; the test sets the class clock through the player.
struct TVoicedRoom : TRoom {
    // Adjust reaches the form's setup through TRoom before the voice packet is sent, so a test can
    // swap a factory and still get a room with a running voice.
    explicit TVoicedRoom(const std::function<void(classroom::TYYFormSetup&)>& Adjust = {})
        : TRoom(Adjust)
    {
        // A short PCM packet is enough to create the player and start the class clock. The calls
        // it causes are cleared so that tests compare only what they trigger themselves.
        Send(DataBody(43, Zlib(Bytes(16))));
        Calls->clear();
    }
    // TimeDely and LocalDropDur must have their final values before this is called, because both
    // are read here. A failed assertion leaves only this helper, and the test itself runs on.
    void ClockAt(int64_t Ms)
    {
        // The form adds both offsets to the player's position, so they are taken off first: for a
        // clock of 2999 with offsets 1000 and 500 the player is set to 1499.
        Player()->SetPositionMs(Ms - Form->TimeDely - Form->LocalDropDur);
        ASSERT_EQ(Form->VoiceClock(), Ms);
    }
    void Board(uint32_t T, const QByteArray& Rest) { Send(DataBody(101, BoardPayload(T, Rest))); }
    void Note(uint32_t T, const QString& Text)
    {
        Send(NoteBody(T, Base64EncodeText(Text).toLatin1()));
    }
};

QString applied(const char* Rest)
{
    // The recorded call is the method's name, a space and the frame's bytes after its time, so
    // rest "a" gives "ReadFrameImageFromStream a".
    return QStringLiteral("ReadFrameImageFromStream ") + Rest;
}

TEST(ClassRelease, DueFramesGoOnePerTickInArrivalOrder)
{
    TVoicedRoom room;
    room.Board(1000, "a");
    room.Board(1000, "b");
    room.Board(2000, "c");
    // 5000 is past all three times, so only the limit of one frame per tick keeps them apart. The
    // two frames of time 1000 must keep their order of arrival.
    room.ClockAt(5000);
    for (const char* rest : {"a", "b", "c"}) {
        room.Calls->clear();
        room.Tick();
        EXPECT_EQ(*room.Calls, QStringList{applied(rest)});
    }
    // The form keeps the time of the last frame shown, not the clock's 5000.
    EXPECT_EQ(room.Form->CurrentTimeS, 2000);
    room.Calls->clear();
    room.Tick();
    EXPECT_TRUE(room.Calls->isEmpty());
}

TEST(ClassRelease, FrameWaitsUntilTheClockReachesItsTime)
{
    // The clock is the voice position, the join time and the dropped play time together.
    const struct {
        // With offsets 1000 and 500 the frame of time 3000 is due when the player stands at 1500;
        // with none it is due at 3000.
        int32_t TimeDely;
        int64_t DropDur;
    } cases[] = {{0, 0}, {1000, 0}, {1000, 500}};
    for (const auto& c : cases) {
        // The sums 0, 1000 and 1500 differ, so the trace tells which case failed.
        SCOPED_TRACE(c.TimeDely + c.DropDur);
        TVoicedRoom room;
        room.Form->TimeDely = c.TimeDely;
        room.Form->LocalDropDur = c.DropDur;
        room.Board(3000, "x");
        room.ClockAt(2999);
        room.Tick();
        EXPECT_TRUE(room.Calls->isEmpty());
        room.ClockAt(3000);
        room.Tick();
        EXPECT_EQ(*room.Calls, QStringList{applied("x")});
    }
}

TEST(ClassRelease, FramesWaitForTheBoardFrameToBeClean)
{
    TVoicedRoom room;
    room.Board(0, "x");
    // A frame of time 0 needs no progress of the clock, so Cleaned alone holds it back. It stays
    // queued through ten ticks and goes out on the first tick after the flag is set.
    room.Form->Frame()->Cleaned = false;
    room.NowMs = 100000;
    for (int i = 0; i < 10; ++i)
        room.Tick();
    EXPECT_TRUE(room.Calls->isEmpty());
    EXPECT_EQ(room.Form->QipanDataList.size(), 1u);
    room.Form->Frame()->Cleaned = true;
    room.Tick();
    EXPECT_EQ(*room.Calls, QStringList{applied("x")});
}

TEST(ClassRelease, WithoutVoiceTheBoardGoesOnAfterTheGrace)
{
    TRoom room; // entered at 0 ms by the rig's clock
    room.Send(DataBody(101, BoardPayload(1000, "a")));
    room.Send(DataBody(101, BoardPayload(600000, "b")));
    // The grace is 3000 ms from entry. At 2999 nothing moves; from 3000 on the frames' own times
    // no longer count, so even the one of time 600000 goes out, still one per tick.
    room.NowMs = 2999;
    room.Tick();
    EXPECT_TRUE(room.Calls->isEmpty());
    room.NowMs = 3000;
    room.Tick();
    room.Tick();
    EXPECT_EQ(*room.Calls, (QStringList{applied("a"), applied("b")}));

    // Once the voice comes, frames wait for its clock again.
    room.Calls->clear();
    room.Send(DataBody(43, Zlib(Bytes(16))));
    room.Calls->clear();
    room.Send(DataBody(101, BoardPayload(700000, "c")));
    room.Tick();
    EXPECT_TRUE(room.Calls->isEmpty());

    // A new entry starts the grace again.
    TRoom again;
    // Entry at 5000 puts the end of the grace at 8000, so the tick at 7999 must still show
    // nothing. Counted from the first entry at 0, the frame would already be out.
    again.NowMs = 5000;
    again.EnterRoom();
    again.Send(DataBody(101, BoardPayload(1000, "d")));
    again.Calls->clear();
    again.NowMs = 7999;
    again.Tick();
    EXPECT_TRUE(again.Calls->isEmpty());
    again.NowMs = 8000;
    again.Tick();
    EXPECT_EQ(*again.Calls, QStringList{applied("d")});
}

TEST(ClassRelease, FrameShowsTheNoteOfItsTime)
{
    const QString first = QString::fromUtf8("张三`李四"), second = QString::fromUtf8("1`王五");
    const struct {
        const char* Why;
        QList<uint32_t> Frames;
        // A frame without a matching note falls back to the first note only if no frame was shown
        // before it. With frames 1000 and 1500 the first shows its own note and the second shows
        // none.
        QStringList Shown; // the notes the frames show, in order
    } cases[] = {
        {"the note of the same time", {2000}, {second}},
        {"no match on the first frame: the first note", {1500}, {first}},
        {"no match after a frame was shown: none", {1000, 1500}, {first}},
        {"equal times, each frame its note", {1000, 2000}, {first, second}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TVoicedRoom room;
        room.Note(1000, first);
        room.Note(2000, second);
        EXPECT_TRUE(room.Calls->isEmpty()); // neither note's frame is shown yet
        for (uint32_t t : c.Frames)
            room.Board(t, "f");
        // The clock is past every frame, so as many ticks as there are frames show them all.
        room.ClockAt(10000);
        for (int i = 0; i < c.Frames.size(); ++i)
            room.Tick();
        QStringList shown;
        // Frame calls stand in the same list and are skipped. "SetPuInfo " is ten characters long,
        // so mid(10) leaves the note's text.
        for (const QString& call : *room.Calls)
            if (call.startsWith("SetPuInfo "))
                shown.append(call.mid(10));
        EXPECT_EQ(shown, c.Shown);
    }
}

TEST(ClassRelease, NoteForABoardAlreadyShownIsShownAtOnce)
{
    TVoicedRoom room;
    room.Board(2000, "f");
    room.ClockAt(2000);
    room.Tick();
    room.Calls->clear();
    // The board stands at 2000, so the notes of 1500 and 2000 are shown as they come while the one
    // of 2500 waits. All three stay in the list, shown or not.
    room.Note(1500, QString::fromUtf8("null`null"));
    room.Note(2000, QString::fromUtf8("甲`乙"));
    room.Note(2500, QString::fromUtf8("丙`丁"));
    EXPECT_EQ(*room.Calls,
              (QStringList{"SetPuInfo null`null", QString::fromUtf8("SetPuInfo 甲`乙")}));
    EXPECT_EQ(room.Form->PuInfoList.size(), 3u);
}

TEST(ClassRelease, ChoiceModeAheadOfTheClockStartsWithTheFirstFrameUpToItsTime)
{
    TVoicedRoom room;
    room.ClockAt(1000);
    // The body is the code byte 29, the mode value and the time it takes effect. At clock 1000 a
    // start at 4000 is still ahead, so it is only remembered.
    room.Send(QByteArray(1, char(29)) + char(1) + U32(4000));
    EXPECT_TRUE(room.Calls->isEmpty());
    room.Board(3000, "a");
    room.Board(5000, "b");
    // Both frames are due now, but one tick shows one. Frame 3000 is not later than 4000, so the
    // mode starts right after it in the same tick; frame 5000 then follows without starting it
    // again.
    room.ClockAt(5000);
    room.Tick();
    EXPECT_EQ(*room.Calls, (QStringList{applied("a"), "SetSelectPoint 1 "}));
    room.Calls->clear();
    room.Tick();
    EXPECT_EQ(*room.Calls, QStringList{applied("b")});
}

TEST(ClassRelease, ChoiceFramesThatActAtOnce)
{
    const struct {
        const char* Why;
        bool Voice;    // a voice player exists
        int64_t Clock; // the class clock then
        QByteArray Body;
        // The recorded call always has a space after the number, so the string ends in one when no
        // result letter follows.
        QString Call;
    } cases[] = {
        {"start, clock reached", true, 4000, QByteArray(1, char(29)) + char(1) + U32(4000),
         "SetSelectPoint 1 "},
        {"start without a voice player", false, 0, QByteArray(1, char(29)) + char(1) + U32(4000),
         "SetSelectPoint 1 "},
        {"end", true, 0, QByteArray(1, char(29)) + char(0) + U32(9000), "SetSelectPoint 0 "},
        {"another value, clock reached", true, 9000, QByteArray(1, char(29)) + char(2) + U32(4000),
         "SetSelectPoint 2 "},
        {"result B", true, 0, QByteArray(1, char(31)) + char(1) + 'B', "SetSelectPoint 0 B"},
        {"no result", true, 0, QByteArray(1, char(31)) + char(0), "SetSelectPoint 1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        std::unique_ptr<TRoom> room;
        // ClockAt belongs to TVoicedRoom, so the clock is set before the pointer is moved into the
        // base type. A plain TRoom has had no voice packet and so no player.
        if (c.Voice) {
            auto voiced = std::make_unique<TVoicedRoom>();
            voiced->ClockAt(c.Clock);
            room = std::move(voiced);
        } else {
            room = std::make_unique<TRoom>();
        }
        room->Send(c.Body);
        EXPECT_EQ(*room->Calls, QStringList{c.Call});
    }
}

TEST(ClassRelease, HomeworkBoardIsShownAtOnceOrKeptUntilTheFrameExists)
{
    TVoicedRoom room;
    room.Send(DataBody(46, Zlib("homework")));
    EXPECT_EQ(*room.Calls, QStringList{"ReadClassWorkFromStream homework"});

    // An empty factory leaves the form without a board frame, so the homework has nowhere to be
    // shown and its unpacked bytes are kept in CurrentWorkData.
    TRoom frameless([](classroom::TYYFormSetup& s) { s.BoardFrameFactory = {}; });
    frameless.Send(DataBody(46, Zlib("homework")));
    ASSERT_TRUE(frameless.Form->CurrentWorkData);
    EXPECT_EQ(frameless.Form->CurrentWorkData->Bytes(), "homework");
    // Frames wait while there is no board frame, however long.
    frameless.Send(DataBody(101, BoardPayload(0, "x")));
    frameless.NowMs = 100000;
    frameless.Tick();
    EXPECT_EQ(frameless.Form->QipanDataList.size(), 1u);
}

// A board frame that cannot read the frames whose rest is "bad".
class TPickyFrame : public TRecordingFrame {
public:
    using TRecordingFrame::TRecordingFrame;
    // The throw comes before the base class records the call, so an unreadable frame leaves no
    // entry in the list.
    void ReadFrameImageFromStream(TMemoryStream& s) override
    {
        if (s.Bytes().endsWith("bad"))
            throw EReadError("unreadable frame");
        TRecordingFrame::ReadFrameImageFromStream(s);
    }
};

TEST(ClassRelease, FrameTheBoardCannotReadIsPassedOver)
{
    // The replaced factory hands this list to the frame, so the frame's calls are looked up here
    // and not in room.Calls. The lambdas hold shared copies of the pointer.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    TVoicedRoom room([calls](classroom::TYYFormSetup& s) {
        s.BoardFrameFactory = [calls](QWidget* Host, classroom::TClassroomState&) {
            return std::make_unique<TPickyFrame>(Host, calls);
        };
    });
    room.Board(1000, "bad");
    room.Board(2000, "good");
    room.ClockAt(3000);
    calls->clear();
    // Two ticks are enough for both frames: the unreadable one leaves the queue without its
    // exception reaching the test, and the good one sets CurrentTimeS.
    room.Tick();
    room.Tick();
    EXPECT_EQ(*calls, QStringList{applied("good")});
    EXPECT_EQ(room.Form->CurrentTimeS, 2000);
}

} // namespace
