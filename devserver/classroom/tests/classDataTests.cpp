// The classroom server's files: every script action as a line, the faults of bad lines, and a
// data folder whose rooms or scripts are wrong stopping the server with file, line and fault.
#include <gtest/gtest.h>

#include "devserver/classroom/classData.h"
#include "devserver/dataFolder.h"
#include "devserver/tests/scriptedPeer.h"

using namespace devserver;
using namespace devserver::classroom;
using devserver::test::TDataDir;
using devserver::test::TServerFixture;

namespace {

// An action as one comparable text: kind, user, file, text, values, admin.
QString describe(const TClassAction& A)
{
    // The three texts go in with one arg call, so a marker such as %3 inside one of them is not
    // filled by another of the three. "voice 5 880" becomes the number of its kind followed by
    // "||||5|880|0". The time and the line number are left out, because ParseAction is given the
    // action without its time.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(int(A.Kind))
        .arg(A.User, A.File, A.Text)
        .arg(A.Value)
        .arg(A.Value2)
        .arg(int(A.Admin));
}

QString parsed(const char* Line)
{
    // A refused line comes back as "fault: " and the fault text, which no described action can
    // equal since those start with a number. So one helper serves both the table of good lines and
    // the table of bad ones.
    TClassAction a;
    QString fault;
    if (!ParseAction(QString::fromUtf8(Line), a, fault))
        return QStringLiteral("fault: ") + fault;
    return describe(a);
}

} // namespace

TEST(ClassScript, EveryActionReadsItsArguments)
{
    // Fields an action does not use must stay empty or 0, so each row gives them all. A voice
    // without a tone gets 440 in Value2. The two fields of a note are joined by a backtick, while
    // the backtick in the actions row is part of the text and stays. A last word "admin" in a chat
    // sets Admin and leaves the text, so "大家 好" keeps its space and "注意 admin" becomes "注意".
    const struct {
        const char* Line;
        TActionKind Kind;
        const char* User;
        const char* File;
        const char* Text;
        int64_t Value;
        int64_t Value2;
        bool Admin;
    } cases[] = {
        {"teacher 1", TActionKind::Teacher, "", "", "", 1, 0, false},
        {"voice 30", TActionKind::Voice, "", "", "", 30, 440, false},
        {"voice 5 880", TActionKind::Voice, "", "", "", 5, 880, false},
        {"board game1.sgf 10", TActionKind::Board, "", "game1.sgf", "", 10, 0, false},
        {"note 李明 张华", TActionKind::Note, "", "", "李明`张华", 0, 0, false},
        {"note 1 小明", TActionKind::Note, "", "", "1`小明", 0, 0, false},
        {"homework hw.sgf", TActionKind::Homework, "", "hw.sgf", "", 0, 0, false},
        {"actions stu3300 STEP B[pd]`Undo", TActionKind::Actions, "stu3300", "", "STEP B[pd]`Undo",
         0, 0, false},
        {"score * 3", TActionKind::Score, "*", "", "", 3, 0, false},
        {"workstatus 0", TActionKind::WorkStatus, "", "", "", 0, 0, false},
        {"pause 1", TActionKind::Pause, "", "", "", 1, 0, false},
        {"choice 1", TActionKind::Choice, "", "", "", 1, 0, false},
        {"result B", TActionKind::Result, "", "", "B", 0, 0, false},
        {"play stu3300 game1.sgf 3", TActionKind::Play, "stu3300", "game1.sgf", "", 3, 0, false},
        {"colour stu3300 4", TActionKind::Colour, "stu3300", "", "", 4, 0, false},
        {"move 1 dp", TActionKind::Move, "", "", "dp", 1, 0, false},
        {"move 3", TActionKind::Move, "", "", "", 3, 0, false},
        {"endplay", TActionKind::EndPlay, "", "", "", 0, 0, false},
        {"praise 2", TActionKind::Praise, "", "", "", 2, 0, false},
        {"writecount 1", TActionKind::WriteCount, "", "", "", 1, 0, false},
        {"chat 大家 好", TActionKind::Chat, "", "", "大家 好", 0, 0, false},
        {"chat 注意 admin", TActionKind::Chat, "", "", "注意", 0, 0, true},
        {"rights stu3350 1", TActionKind::Rights, "stu3350", "", "", 1, 0, false},
        {"mute stu3350 10", TActionKind::Mute, "stu3350", "", "", 10, 0, false},
        {"chatoff 1", TActionKind::ChatOff, "", "", "", 1, 0, false},
        {"end 0", TActionKind::End, "", "", "", 0, 0, false},
        {"status 300008 3", TActionKind::Status, "", "", "300008 3", 0, 0, false},
    };
    for (const auto& c : cases) {
        // The expected action goes through the same describe as the parsed one, so a mismatch
        // prints both as readable text instead of as a struct.
        TClassAction want;
        want.Kind = c.Kind;
        want.User = QString::fromUtf8(c.User);
        want.File = QString::fromUtf8(c.File);
        want.Text = QString::fromUtf8(c.Text);
        want.Value = c.Value;
        want.Value2 = c.Value2;
        want.Admin = c.Admin;
        EXPECT_EQ(parsed(c.Line), describe(want)) << c.Line;
    }
}

TEST(ClassScript, BadActionsAreRefusedWithTheirFault)
{
    // Fault holds only the start of the message, so the rest of the wording may change freely.
    // Several rows sit just past a limit: mode 6 where 0 to 5 are taken, move kind 4, a status
    // code of five digits. "note a`b c" has two fields but is refused, since the backtick is what
    // separates them in the parsed text. "chat admin" has its only word taken as the flag and so
    // has no text left.
    const struct {
        const char* Line;
        const char* Fault;
    } cases[] = {
        {"dance 1", "unknown action \"dance\""},
        {"teacher 2", "teacher: needs 0 or 1"},
        {"teacher", "teacher: needs 0 or 1"},
        {"voice 0", "voice: needs the seconds"},
        {"voice 10 4000", "voice: the tone must be"},
        {"board game1.sgf", "board: needs a record file and a move count"},
        {"note onlyone", "note: needs two fields"},
        {"note a`b c", "note: needs two fields"},
        {"score stu3300 x", "score: needs a user"},
        {"result BC", "result: needs one letter"},
        {"play * game1.sgf 1", "play: needs a user"},
        {"play stu3300 game1.sgf 6", "play: needs a user, a record file and a mode of 0 to 5"},
        {"move 1 d", "move: needs two point letters"},
        {"move 4 dd", "move: needs a kind"},
        {"mute stu3300 0", "mute: needs a user and minutes"},
        {"chat admin", "chat: needs a text"},
        {"status 30001 x", "status: needs a line that starts with a six-digit code"},
        {"endplay now", "endplay: takes nothing"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(parsed(c.Line).startsWith(QStringLiteral("fault: ") + c.Fault))
            << c.Line << " -> " << parsed(c.Line).toStdString();
}

TEST(ClassScript, ActionsComeInTimeOrderAndABadLineNamesItsPlace)
{
    const QList<TClassAction> actions = ParseScript("# comment\n\n2000 end 1\n1000 teacher 1\n"
                                                    "1000 teacher 0\n",
                                                    "s.txt");
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0].Line, 4);
    EXPECT_EQ(actions[1].Line, 5);
    EXPECT_EQ(actions[2].Kind, TActionKind::End);
    // FAIL records the failure and returns from the test; it throws nothing, so the catch below
    // cannot swallow it when ParseScript accepts the line.
    try {
        ParseScript("0 teacher 1\nsoon teacher 1\n", "s.txt");
        FAIL();
    } catch (const EDataError& e) {
        EXPECT_EQ(e.Text(), "s.txt:2: a line must start with its time in ms");
    }
    try {
        ParseScript("0 teacher 1\n\n5 pause 7\n", "s.txt");
        FAIL();
    } catch (const EDataError& e) {
        EXPECT_EQ(e.Text(), "s.txt:3: pause: needs 0 or 1");
    }
}

TEST(ClassScript, ABadRoomOrScriptStopsTheServer)
{
    const QByteArray room = R"({"rooms": [
  {"id": 9, "name": "r", "teacher": "teacher1", "teacherName": "T", "minRating": 0,
   "capacity": 5, "voice": 42, "script": "classes/t.txt", "start": "first"}
]})";
    // Each row breaks one thing and leaves the rest valid, so the fault can only come from that
    // change. QByteArray(room) makes a copy first because replace edits in place. Move 101 is one
    // past the end of the 100-move game.
    const struct {
        QByteArray Rooms;
        QByteArray Script;
        const char* Fault; // a part of the fault text
    } cases[] = {
        {QByteArray(room).replace("42", "45"), "0 teacher 1\n",
         "classrooms.json:3: \"voice\" must be a whole number from 41 to 44"},
        {QByteArray(room).replace("\"first\"", "\"later\""), "0 teacher 1\n",
         "classrooms.json:3: \"start\" must be \"first\" or \"at=SECONDS\""},
        {QByteArray(room).replace("\"capacity\"", "\"size\""), "0 teacher 1\n",
         "classrooms.json:3: unknown field \"size\""},
        {QByteArray(room).replace("classes/t.txt", "../t.txt"), "0 teacher 1\n",
         "classrooms.json:2: the script \"../t.txt\" is not a file of the data folder"},
        {room, "0 teacher 1\n10 board ../accounts.json 1\n", "t.txt:2:"},
        {room, "0 teacher 1\n10 board game1.sgf 101\n",
         "t.txt:2: game1.sgf has 100 moves, not 101"},
        {room, "0 teacher 1\n10 board missing.sgf 1\n", "missing.sgf: cannot be read"},
        {room, "0 rights nobody 1\n", "t.txt:1: \"nobody\" is not an account"},
        {room, "0 teacher 1\n1 lunch\n", "t.txt:2: unknown action \"lunch\""},
    };
    for (const auto& c : cases) {
        // The folder is declared before the server, so it is destroyed after it and the files
        // outlive their reader. Only two files are written; game1.sgf is already in the folder.
        TDataDir data;
        data.Write("classrooms.json", c.Rooms);
        data.Write("classes/t.txt", c.Script);
        TServerFixture server(data.Path());
        EXPECT_FALSE(server.Started()) << c.Fault;
        EXPECT_TRUE(server.StartFault().contains(QString::fromUtf8(c.Fault)))
            << c.Fault << "\n got: " << server.StartFault().toStdString();
    }
}

TEST(ClassScript, TheSeedLoads)
{
    // With no folder given the fixture runs on the seed, the good case against which the broken
    // rooms above are to be read.
    TServerFixture server;
    EXPECT_TRUE(server.Started()) << server.StartFault().toStdString();
}
