// The board frame's command words: the requests they queue, leaving and saving the class.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "classTestUtil.h"
#include "classroom/MainUnit.h"

using namespace class_test;

namespace {

// A file that cannot be opened reads as empty, so where absence matters the tests ask
// QFile::exists instead.
QByteArray ReadFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the form writes to the link for Word, after one link cycle.
QByteArray Sent(TFormRig& Rig, const QString& Word)
{
    // Entering the room has already written to the script; only what comes after this mark belongs
    // to Word.
    const qsizetype before = Rig.Script->Written().size();
    Rig.Form->OnClassBoardCommand(Word);
    // A word only queues its request, and the cycle writes it out. The form must still have its
    // link here, so words that leave the class cannot go through this helper.
    Rig.Form->LinkThread()->RunCycle();
    return Rig.Script->Written().mid(before);
}

// Each word runs on a fresh form that has entered room 5, so no request left over from one row can
// show up in the next. No word in the table may end the class or drop the link, whether it sends
// something or not.
TEST(ClassCommands, WordsQueueTheirRequests)
{
    const struct {
        const char* Word;
        QByteArray Frame; // empty: nothing is sent
    } cases[] = {
        {"Out 5", Frame(3, U32(5))},
        // The room left is the launch record's, whatever the text says.
        {"Out 77", Frame(3, U32(5))},
        {"MSG 5 aGk=", Frame(4, U32(5) + U32(4) + "aGk=")},
        {"MSG 5 ", Frame(4, U32(5) + U32(0))},
        {"Receive 5", Frame(7, U32(5) + U32(3) + "stu")},
        {"Finish 5", Frame(9, U32(5))},
        {"Action 5 Undo 3", Frame(8, U32(5) + U32(3) + "stu" + U32(6) + "Undo 3")},
        {"Forbiden stu2 10 5", Frame(13, U32(5) + U32(10) + U32(4) + "stu2")},
        {"WeGo 5`B[pd]", Frame(23, U32(5) + char(1) + "pd")},
        {"WeGo 5`W[dp]", Frame(23, U32(5) + char(2) + "dp")},
        {"Answer 5`B", Frame(27, U32(5) + "B")},
        // Words of another case, unknown words and fields that do not read do nothing.
        {"leave 1 5", {}},
        {"OUT 5", {}},
        {"msg 5 aGk=", {}},
        {"Hello 5", {}},
        {"", {}},
        {"MSG x aGk=", {}},
        {"Forbiden stu2 ten 5", {}},
        {"WeGo 5`", {}},
        {"WeGo 5 B[pd]", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        TFormRig rig;
        rig.EnterRoom();
        // Hex makes a mismatch in the binary frames readable in the test output.
        EXPECT_EQ(Sent(rig, QString::fromUtf8(c.Word)).toHex(), c.Frame.toHex());
        EXPECT_EQ(rig.EndRequests, 0);
        EXPECT_TRUE(rig.Form->LinkThread());
    }
}

// Leaving with "Out" takes two steps: the request is queued and sent, and only the answer, frame 6
// with room 5 and result 1, asks for the window's end. Nothing is saved on this way out.
TEST(ClassCommands, OutKeepsTheWindowOpenUntilTheLeaveResult)
{
    TFormRig rig;
    rig.EnterRoom();
    rig.Form->OnClassBoardCommand("Out 5");
    // Checked before the cycle, which would empty the queue.
    EXPECT_EQ(rig.Form->LinkThread()->QueuedCommands(), 1);
    rig.Cycle();
    EXPECT_EQ(rig.EndRequests, 0);
    // The request has gone out by now, yet the screen has to stay visible until the answer is
    // heard.
    EXPECT_TRUE(rig.Form->Layout2->isVisibleTo(rig.Form.get()));
    rig.Hear(Frame(6, U32(5) + U32(1)));
    EXPECT_EQ(rig.EndRequests, 1);
    EXPECT_FALSE(QFile::exists(rig.Folder.filePath("vexa/Source_5.dat")));
}

// "Leave" does all its work inside the one call, without a link cycle or an answer. Only a first
// argument of 1 saves; a missing one, 0 and 2 leave the file on disk as it was.
TEST(ClassCommands, LeaveEndsAtOnceAndSavesOnlyWhenAsked)
{
    const struct {
        const char* Word;
        bool Saved;
    } cases[] = {
        {"Leave", false},
        {"Leave 0 5", false},
        {"Leave 1 5", true},
        // The file is named after the launch record's room, not the text.
        {"Leave 1 ../../x", true},
        {"Leave 2 5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        // Counted past the form's end, which closes the player once more.
        int voiceClosed = 0;
        TFormRig rig;
        rig.EnterRoom();
        const QString file = rig.Folder.filePath("vexa/Source_5.dat");
        // Opening a file for writing does not create its folder, so the folder is made first.
        QDir().mkpath(rig.Folder.filePath("vexa"));
        {
            // The old content is longer than the new, so a save that failed to cut the file short
            // would leave a tail and fail the comparison. The block closes the file before the
            // form touches it.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an older class, longer than the new one");
        }
        // From here each piece of state that leaving resets gets a value other than its reset
        // value; otherwise the checks below would pass without any reset.
        rig.Form->Frame()->ClassPause = true;
        rig.Form->QipanDataList.push_back({1000, std::make_unique<TMemoryStream>()});
        rig.Form->PuInfoList.push_back(std::make_unique<classroom::TSinglePuInfo>());
        rig.Form->CurrentTimeS = 1000;
        rig.Form->SoundCount = 4;
        // This message is queued but no cycle runs, so it is still waiting when the class is left.
        rig.Form->LinkThread()->SendSpeakMsg(5, "queued");
        // The expected file is what the stream holds now plus the bytes appended next.
        const QByteArray recorded = rig.Form->theDataStream.Bytes() + "voice";
        rig.Form->theDataStream.WriteBuffer(QByteArray("voice"));
        const qsizetype written = rig.Script->Written().size();
        rig.Form->OnCloseVoicePlayer = [&] { ++voiceClosed; };

        rig.Form->OnClassBoardCommand(QString::fromUtf8(c.Word));
        EXPECT_EQ(rig.EndRequests, 1);
        EXPECT_FALSE(rig.Form->Layout2->isVisibleTo(rig.Form.get()));
        EXPECT_FALSE(rig.Form->Frame()->ClassPause);
        EXPECT_TRUE(rig.Form->QipanDataList.empty());
        EXPECT_TRUE(rig.Form->PuInfoList.empty());
        EXPECT_EQ(rig.Form->CurrentTimeS, 0);
        // The sound count starts again at 1, not at 0.
        EXPECT_EQ(rig.Form->SoundCount, 1);
        EXPECT_FALSE(rig.Form->LinkThread());
        EXPECT_EQ(voiceClosed, 1);
        // Nothing queued goes out once the class is left.
        EXPECT_EQ(rig.Script->Written().size(), written);
        // Without a save the older file must survive byte for byte.
        EXPECT_EQ(ReadFile(file),
                  c.Saved ? recorded : QByteArray("an older class, longer than the new one"));
        EXPECT_FALSE(QFile::exists(rig.Folder.filePath("x.dat")));
    }
}

TEST(ClassCommands, LeaveWorksWithoutLinkVoiceOrFrame)
{
    // Before the room: no frame, no voice.
    TFormRig before;
    // The form has not entered the room, yet the save still finds its file name in the launch
    // record, room 5.
    before.Form->OnClassBoardCommand("Leave 1 5");
    EXPECT_EQ(before.EndRequests, 1);
    EXPECT_TRUE(QFile::exists(before.Folder.filePath("vexa/Source_5.dat")));

    // After the account was displaced: the link is gone; words that queue do nothing.
    TFormRig displaced;
    displaced.EnterRoom();
    // Frame 5 makes the form drop its link, which the next check confirms before the words are
    // tried.
    displaced.Hear(Frame(5));
    ASSERT_FALSE(displaced.Form->LinkThread());
    for (const char* word : {"MSG 5 aGk=", "Out 5", "WeGo 5`B[pd]", "Answer 5`B", "Finish 5"})
        displaced.Form->OnClassBoardCommand(word);
    // Without a link "Out" cannot get its answer, so it does not end the window either; "Leave"
    // needs no link and does.
    EXPECT_EQ(displaced.EndRequests, 0);
    displaced.Form->OnClassBoardCommand("Leave");
    EXPECT_EQ(displaced.EndRequests, 1);
    EXPECT_FALSE(QFile::exists(displaced.Folder.filePath("vexa/Source_5.dat")));
}

// The word is answered from the form's TimeDely, and 2500 is passed on unchanged. The calls
// recorded while entering the room are cleared first, so the list holds just this answer.
TEST(ClassCommands, SecondCountGivesTheJoinTime)
{
    TFormRig rig;
    rig.EnterRoom();
    rig.Form->TimeDely = 2500;
    rig.Calls->clear();
    rig.Form->OnClassBoardCommand("SecondCount");
    EXPECT_EQ(*rig.Calls, QStringList{"SetSecondCount 2500"});
}

// The name becomes part of a file name, so an empty one or one with a path separator is refused,
// without a message. A good name writes the recorded stream, which after entering the room holds
// just the number 10001, and reports success.
TEST(ClassCommands, SaveWritesUnderACheckedName)
{
    TFormRig rig;
    rig.EnterRoom();
    MessageRecorder()->Clear();
    rig.Form->OnClassBoardCommand("Save lesson_3");
    EXPECT_EQ(ReadFile(rig.Folder.filePath("vexa/Source_lesson_3.dat")), U32(10001));
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QString::fromUtf8("数据保存成功!")});

    MessageRecorder()->Clear();
    for (const char* word : {"Save ../evil", "Save ", "Save a/b"})
        rig.Form->OnClassBoardCommand(word);
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
    // The listing of the whole folder is compared, so a refused name that still left a file under
    // some other name would show up.
    EXPECT_EQ(QDir(rig.Folder.filePath("vexa")).entryList(QDir::Files),
              QStringList{"Source_lesson_3.dat"});
    EXPECT_FALSE(QFile::exists(rig.Folder.filePath("evil.dat")));
    // Saving leaves the class running.
    EXPECT_EQ(rig.EndRequests, 0);
}

} // namespace
