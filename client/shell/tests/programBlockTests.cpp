// The program block: one instance per program folder, the form made before the launch word
// is looked at, and the message of a start by hand.
#include "client/shell/tests/shellFixture.h"

#include "client/shell/programBlock.h"
#include "platform/os/singleInstance.h"
#include "updater/launchWord.h"

namespace {

using shelltest::TShellFixture;

// The fixture counts how often the block gets as far as running the form, and notes whether the
// instance lock was held at that moment.
struct ProgramBlock : TShellFixture {
    int Runs = 0;
    bool LockHeldWhileRunning = false;

    TProgramBlock Block(const QStringList& Arguments)
    {
        TProgramBlock b;
        b.ProgramFolder = Folder();
        b.Arguments = Arguments;
        // Only the settings, key file and Terminate come from the fixture; the other options stay
        // as the block filled them in, so the folder checked in Run is the block's own.
        b.AdjustOptions = [this](TForm2::TOptions& O) {
            const TForm2::TOptions mine = Options();
            O.Settings = mine.Settings;
            O.KeyFile = mine.KeyFile;
            O.Terminate = mine.Terminate;
        };
        b.Run = [this](TForm2& Form) {
            ++Runs;
            LockHeldWhileRunning = FindInstanceHolder(QStringLiteral("radiz"), Folder()).Held;
            EXPECT_EQ(Form.filepath, Folder());
            // An exit code other than 0 shows that the block hands on the result of Run; the
            // refused starts return 0.
            return 7;
        };
        return b;
    }
    const QString Word = QString::fromUtf16(updater::LaunchWord);
};

// The first instance is held by the test itself, so the block must give up before it makes a form.
// The missing system folder proves that, since making the form creates it.
TEST_F(ProgramBlock, SecondStartIsRefusedAndLeavesTheFirstAlone)
{
    TSingleInstance first(QStringLiteral("radiz"), Folder());
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(RunProgramBlock(Block({Word})), 0);
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    EXPECT_EQ(MessageRecorder()->Messages[0].Text, QStringLiteral("Qelvar已经运行!"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(Runs, 0);
    EXPECT_TRUE(first.Held());
    EXPECT_FALSE(QDir(Folder() + QStringLiteral("system")).exists());
}

TEST_F(ProgramBlock, StartWithoutTheLaunchWordMakesTheFormShowsTheMessageAndEnds)
{
    // The lower-case word counts as no launch word, so the comparison respects case.
    for (const QStringList& args : {QStringList(), QStringList{Word.toLower()}}) {
        MessageRecorder()->Clear();
        EXPECT_EQ(RunProgramBlock(Block(args)), 0);
        EXPECT_EQ(MessageRecorder()->Texts(),
                  QStringList{QStringLiteral("请运行同目录下的Tolquin.exe文件")});
        EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("提示"));
        // The folders and the preferences file are traces of the form, which is made even though
        // Run is never called.
        EXPECT_TRUE(QDir(Folder() + QStringLiteral("system")).exists());
        EXPECT_TRUE(QDir(Folder() + QStringLiteral("gonggao")).exists());
        EXPECT_TRUE(QFile::exists(SystemFile(QStringLiteral("userfile.txt"))));
    }
    EXPECT_EQ(Runs, 0);
    EXPECT_FALSE(FindInstanceHolder(QStringLiteral("radiz"), Folder()).Held);
}

TEST_F(ProgramBlock, LaunchWordRunsTheFormUnderTheLock)
{
    EXPECT_EQ(RunProgramBlock(Block({Word})), 7);
    EXPECT_EQ(Runs, 1);
    EXPECT_TRUE(LockHeldWhileRunning);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    // The lock must be free again once the block returns, or the next start in this folder would
    // be refused.
    EXPECT_FALSE(FindInstanceHolder(QStringLiteral("radiz"), Folder()).Held);
}

} // namespace
