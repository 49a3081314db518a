// Interactive play and the answer choice on the class screen: the mode table of a click, the
// moves and the end of play from the server, the choice picture, its sound and the
// confirmed answer.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "classScreenUtil.h"
#include "classroom/vg_boards_lesson.h"
#include "go/record/New_aliasBoard.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace screen_test;

namespace {

// A frame body positioned at 0.
std::unique_ptr<TMemoryStream> Stream(const QByteArray& Bytes)
{
    return std::make_unique<TMemoryStream>(Bytes);
}

// Writes the value low byte first, the order the record's length has in the frame: 300 becomes 2C
// 01 00 00.
QByteArray U32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// The stream of a record with a black stone at D4 when WhiteToMove, else empty.
QByteArray RecordStream(bool WhiteToMove)
{
    go::forkecheng::TAliasQipu pu;
    if (WhiteToMove)
        pu.AddStep(3, 3, 1);
    TMemoryStream s;
    pu.SaveToStream(s);
    return s.Bytes();
}

// The type-23 fields after the type byte: mode, the unused byte, the record.
QByteArray PuInfo(uint8_t Mode, const QByteArray& Record)
{
    // The length stands before the record, so a record of 10 bytes gives 16 in all: 1 for the
    // mode, 1 unused, 4 for the length and 10 for the record.
    return QByteArray(1, char(Mode)) + char(0) + U32(uint32_t(Record.size())) + Record;
}

// QFile does not create missing folders, so the path to the file is made first. The file holds
// just four bytes, enough for tests that look at which sound names were asked for and not at
// playing.
void Touch(const QString& Path)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    f.open(QIODevice::WriteOnly);
    f.write("OggS");
}

// The board's click on a point, as the board sends it.
void Click(classroom::TWQBoardFrame& Frame, const QString& Word)
{
    QString msg = Word;
    Frame.xBoard->OnSendOut(msg);
}

// Modes 1 and 2 send only while Black or White, respectively, is to move, and mode 3 sends the
// colour to move. Modes 4 and 5 send a fixed colour, so their rows pick the record where the other
// colour would be next. Modes 0, 6 and 200 send nothing, and the last two leave Text16 and Text17
// empty.
TEST(ClassPlay, ClickSendsTheMoveTheModeGives)
{
    const struct {
        int Mode;
        bool WhiteToMove;
        const char* Word; // empty: nothing is sent
        // The captions are compared character by character. Modes 4 and 5 write the next move with
        // an ASCII colon and a space, the others with a full-width colon, so a change of spelling
        // in the screen shows here.
        const char *Mode16, *Turn17, *Next18;
    } cases[] = {
        {0, false, "", "当前模式:无", "该老师落子", "下一手：黑棋"},
        {1, false, "WeGo 5`B[pd]", "当前模式：教师指导", "该学生落子", "下一手：黑棋"},
        {1, true, "", "当前模式：教师指导", "该老师落子", "下一手：白棋"},
        {2, true, "WeGo 5`W[pd]", "当前模式：教师指导", "该学生落子", "下一手：白棋"},
        {2, false, "", "当前模式：教师指导", "该老师落子", "下一手：黑棋"},
        {3, false, "WeGo 5`B[pd]", "当前模式：学生演练", "该学生落子", "下一手：黑棋"},
        {3, true, "WeGo 5`W[pd]", "当前模式：学生演练", "该学生落子", "下一手：白棋"},
        {4, true, "WeGo 5`B[pd]", "当前模式：持续黑子", "该学生落子", "下一手: 黑棋"},
        {5, false, "WeGo 5`W[pd]", "当前模式：持续白子", "该学生落子", "下一手: 白棋"},
        {6, false, "", "", "", "下一手：黑棋"},
        {200, true, "", "", "", "下一手：白棋"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << (c.WhiteToMove ? " white" : " black"));
        TScreenRig rig;
        auto pu = Stream(PuInfo(uint8_t(c.Mode), RecordStream(c.WhiteToMove)));
        rig.Frame->ReceivePuInfo(*pu);
        rig.Words.clear();
        Click(*rig.Frame, "STEP pd");
        EXPECT_EQ(rig.Words, c.Word[0] ? QStringList{QString::fromUtf8(c.Word)} : QStringList{});
        EXPECT_EQ(rig.Frame->Text16->Text(), QString::fromUtf8(c.Mode16));
        EXPECT_EQ(rig.Frame->Text17->Text(), QString::fromUtf8(c.Turn17));
        EXPECT_EQ(rig.Frame->Text18->Text(), QString::fromUtf8(c.Next18));
        EXPECT_EQ(rig.Frame->Text17->Color().rgba(),
                  rig.Frame->Text17->Text() == QString::fromUtf8("该学生落子") ? 0xFFFF0000u
                                                                               : 0xFF000000u);
    }
}

TEST(ClassPlay, ClickInReplayModeSendsNothing)
{
    TScreenRig rig;
    // Mode 4 sends a move in the table above, but no record was received here, so the board still
    // has JustReadStream set. The assert holds that precondition; without it an empty word list
    // would not show which condition stopped the click.
    rig.Frame->setcolor(4);
    ASSERT_TRUE(rig.Frame->xBoard->JustReadStream);
    Click(*rig.Frame, "STEP pd");
    EXPECT_TRUE(rig.Words.isEmpty());
}

TEST(ClassPlay, PlayShowsItsPanelAndCaptionUntilItEnds)
{
    TScreenRig rig;
    Touch(rig.Folder.filePath("yyAnimation/1.ogg"));
    Touch(rig.Folder.filePath("yyAnimation/3.ogg"));
    rig.Frame->SetPuInfo("null`null");

    // No student has come in, so the caption cannot give a name and speaks of some student. This
    // text, not the one of SetPuInfo, is what the end of play must bring back.
    auto info = Stream(QByteArray(1, char(3)) + "stu");
    rig.Frame->ReceivePlayInfo(*info);
    EXPECT_EQ(rig.Frame->Text12->Text(), QString::fromUtf8("老师开始与某个学生相互落子"));

    auto pu = Stream(PuInfo(1, RecordStream(true)));
    rig.Frame->ReceivePuInfo(*pu);
    EXPECT_EQ(rig.Frame->MyColor, 1);
    EXPECT_FALSE(rig.Frame->xBoard->JustReadStream);
    EXPECT_TRUE(rig.Frame->Layout16->isVisible());
    EXPECT_EQ(rig.Frame->Text12->Text(), QString::fromUtf8("老师正在和你互动"));
    EXPECT_EQ(rig.Sounds.Files.value(rig.Sounds.Files.size() - 1), "yyAnimation/1.ogg");

    rig.Frame->setcolor(3);
    EXPECT_EQ(rig.Sounds.Files.last(), "yyAnimation/3.ogg");
    EXPECT_EQ(rig.Frame->Text16->Text(), QString::fromUtf8("当前模式：学生演练"));

    auto end = Stream({});
    rig.Frame->ReceiveFinishSignal(*end);
    EXPECT_TRUE(rig.Frame->xBoard->JustReadStream);
    EXPECT_FALSE(rig.Frame->Layout16->isVisible());
    EXPECT_EQ(rig.Frame->Text12->Text(), QString::fromUtf8("老师开始与某个学生相互落子"));
    // The end of play leaves the mode at 3; a click is stopped by JustReadStream, not by resetting
    // MyColor.
    EXPECT_EQ(rig.Frame->MyColor, 3);
}

TEST(ClassPlay, AfterPlayEndsTheBoardIgnoresThePointer)
{
    TScreenRig rig;
    go::lesson::TvgWQBoard& board = *rig.Frame->xBoard;
    // What the board itself says, before the screen filters it.
    QStringList boardWords;
    // The capture copies the screen's handler before the assignment replaces it, so the wrapper
    // calls the old one and not itself. The text is recorded first because the handler gets it by
    // reference and could change it.
    board.OnSendOut = [&, screen = board.OnSendOut](QString& Msg) {
        boardWords.append(Msg);
        screen(Msg);
    };
    const QPointF point = board.Geometry().Cell(10, 10).center();

    auto pu = Stream(PuInfo(3, RecordStream(false)));
    rig.Frame->ReceivePuInfo(*pu);
    synthetic::MouseMove(&board, point);
    ASSERT_TRUE(rig.Frame->Indicator->isVisible());
    synthetic::Click(&board, point);
    ASSERT_EQ(boardWords, QStringList{"STEP KK"});

    // Server type 26: interactive play ends, the board replays the teacher's frames again.
    auto end = Stream({});
    rig.Frame->ReceiveFinishSignal(*end);
    boardWords.clear();
    rig.Words.clear();
    EXPECT_FALSE(rig.Frame->Indicator->isVisible());
    synthetic::MouseMove(&board, point + QPointF(20, 0));
    EXPECT_FALSE(rig.Frame->Indicator->isVisible());
    synthetic::Click(&board, point);
    // A click that lands on the indicator where it last stood.
    rig.Frame->Indicator->click();
    EXPECT_EQ(boardWords, QStringList());
    EXPECT_EQ(rig.Words, QStringList());
}

TEST(ClassPlay, PlayWithAStudentOfTheListNamesThem)
{
    TScreenRig rig;
    rig.Frame->AStudentComeIn(QStringLiteral("s2`二号`3级"));
    auto info = Stream(QByteArray(1, char(2)) + "s2");
    rig.Frame->ReceivePlayInfo(*info);
    EXPECT_EQ(rig.Frame->Text12->Text(), QString::fromUtf8("老师开始与 二号 相互落子"));
}

TEST(ClassPlay, EndOfPlayWithoutASavedCaptionKeepsTheCaption)
{
    TScreenRig rig;
    // No ReceivePlayInfo or play mode came before, so there is no earlier caption to bring back,
    // and the one on show must not be emptied.
    rig.Frame->SetPuInfo("1`小明");
    const QString caption = rig.Frame->Text12->Text();
    auto end = Stream({});
    rig.Frame->ReceiveFinishSignal(*end);
    EXPECT_EQ(rig.Frame->Text12->Text(), caption);
}

TEST(ClassPlay, ServerMovesArePlacedAndTakenBack)
{
    TScreenRig rig;
    auto pu = Stream(PuInfo(3, RecordStream(false)));
    rig.Frame->ReceivePuInfo(*pu);
    // Column and row from 0; the letters count from A without I.
    const auto at = [&](int Column, int Row) {
        // Copied anew at each call, so it shows the board after the latest step. The first index
        // is the row; 1 is a black stone and 0 an empty point.
        go::TSqureBoard points;
        rig.Frame->xBoard->RulesBoard().CopyBoardOut(points);
        return int(points[Row][Column]);
    };
    auto move = Stream(QByteArray(1, char(1)) + "dp");
    rig.Frame->ReceiveAstep(*move);
    EXPECT_EQ(at(3, 14), 1);
    EXPECT_EQ(rig.Frame->Text18->Text(), QString::fromUtf8("下一手：白棋"));
    auto undo = Stream(QByteArray(1, char(3)) + "dp");
    rig.Frame->ReceiveAstep(*undo);
    EXPECT_EQ(at(3, 14), 0);
    EXPECT_EQ(rig.Frame->Text18->Text(), QString::fromUtf8("下一手：黑棋"));
}

TEST(ClassChoice, ChoiceOpensOnceAndClosesWithTheTeachersAnswer)
{
    TScreenRig rig;
    Touch(rig.Folder.filePath("yyAnimation/Select.ogg"));
    rig.Frame->SetSelectPoint(1, {});
    rig.Frame->SetSelectPoint(1, {});
    EXPECT_EQ(rig.Sounds.Files.count("yyAnimation/Select.ogg"), 1);
    EXPECT_TRUE(rig.Frame->SelectLayout->isVisible());
    EXPECT_TRUE(rig.Frame->xBoard->ischoose);
    EXPECT_EQ(rig.Frame->NowSelectPoint, 1);

    // The entry pairs a point with its label. The teacher's answer names label B, and the board
    // finds pd from this entry.
    rig.Frame->xBoard->allchoose[1] = "pd`B";
    rig.Frame->SetSelectPoint(0, "B");
    EXPECT_FALSE(rig.Frame->SelectLayout->isVisible());
    EXPECT_FALSE(rig.Frame->xBoard->ischoose);
    EXPECT_EQ(rig.Frame->NowSelectPoint, 0);
    EXPECT_EQ(rig.Frame->xBoard->SelectedPosition, "pd");
}

TEST(ClassChoice, ConfirmedChoiceIsSentAndARefusedOneStaysOpen)
{
    TScreenRig rig;
    rig.Frame->SetSelectPoint(1, {});
    MessageRecorder()->Answers = {mrNo};
    Click(*rig.Frame, "CHOOSE pd`B");
    EXPECT_EQ(rig.Messages(), QStringList{QString::fromUtf8("是否选择 B ?")});
    EXPECT_TRUE(rig.Words.isEmpty());
    EXPECT_TRUE(rig.Frame->xBoard->ischoose);

    MessageRecorder()->Answers = {mrYes};
    Click(*rig.Frame, "CHOOSE pd`B");
    // The word carries the room id 5 and the label; the point pd stays on this side, as
    // SelectedPosition.
    EXPECT_EQ(rig.Words, QStringList{"Answer 5`B"});
    EXPECT_FALSE(rig.Frame->xBoard->ischoose);
    EXPECT_EQ(rig.Frame->xBoard->SelectedPosition, "pd");
    EXPECT_TRUE(rig.Frame->Layout6->isVisible());
    ASSERT_TRUE(rig.State.TishiFrame);
    EXPECT_FALSE(rig.Frame->TopLayout->isVisible());
}

} // namespace
