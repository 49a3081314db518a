// The classroom road: the local platform server program on free ports plays its scripted
// class, Sabrune's main form runs in this process on the real link with a test voice player
// and a board frame that acts as the student, the form's pump and the server's clock are
// moved on by the test, and the recording saved at the end is read back.
#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

#include "classroom/MainUnit.h"
#include "classroom/XBoardFrame.h"
#include "classroom/classRecord.h"
#include "classroom/tcpClassSocket.h"
#include "classroom/tests/classTestUtil.h"
#include "classroom/vg_boards_lesson.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/classForm.h"
#include "e2e/support/e2eFixture.h"
#include "go/record/New_aliasBoard.h"
#include "platform/media/voicePlayer.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

// A board frame that records every call and answers as a student on the class screen does:
// Yes to keeping the class, the confirmation of a lost link, the homework taken, played and
// finished, and the choice answered with the letter it is given.
class TStudentFrame : public class_test::TRecordingFrame {
public:
    TStudentFrame(QWidget* Host, std::shared_ptr<QStringList> Calls, QString Answer)
        : TRecordingFrame(Host, std::move(Calls)), FAnswer(std::move(Answer))
    {
    }

    void SetRoomInfo(const QString& inStr) override
    {
        TRecordingFrame::SetRoomInfo(inStr);
        FRid = inStr.section(u'`', 0, 0);
    }
    void SetClassEnd(bool inB) override
    {
        TRecordingFrame::SetClassEnd(inB);
        send((inB ? QStringLiteral("Leave 1 ") : QStringLiteral("Leave 0 ")) + FRid);
    }
    void SetSocketError() override
    {
        TRecordingFrame::SetSocketError();
        send(QStringLiteral("Leave"));
    }
    void ReadClassWorkFromStream(TMemoryStream& s) override
    {
        send(QStringLiteral("Receive ") + FRid);
        TRecordingFrame::ReadClassWorkFromStream(s);
        send(QStringLiteral("Action ") + FRid + QStringLiteral(" B[ab]"));
        send(QStringLiteral("Finish ") + FRid);
    }
    void SetSelectPoint(int32_t inValue, const QString& str) override
    {
        TRecordingFrame::SetSelectPoint(inValue, str);
        if (inValue == 1)
            send(QStringLiteral("Answer ") + FRid + u'`' + FAnswer);
    }
    void Say(const QString& Word) { send(Word); }

private:
    void send(const QString& Word)
    {
        if (OnSendOut)
            OnSendOut(Word);
    }

    QString FAnswer;
    QString FRid;
};

// The students of the data folder, with their passwords.
struct TAccountLogin {
    const char* Name;
    const char* Password;
};
constexpr TAccountLogin Students[] = {{"stu3300", "pass3300"},
                                      {"stu3350", "pass3350"},
                                      {"stu2500", "pass2500"},
                                      {"stu900", "pass900"}};

// The server program over a temporary program folder that the forms share.
struct TClassServer {
    TPrivateHome Home;
    QTemporaryDir Folder;
    TServerProcess Server;

    TClassServer() { SetProgramFolder(Folder.path()); }
    ~TClassServer() { SetProgramFolder({}); }

    bool Start(const QStringList& Extra = {})
    {
        MessageRecorder()->Clear();
        if (Server.Start(devserver::test::SeedDir(), Folder.filePath("configs/platform.ini"),
                         Folder.filePath("devserver.log"), Extra))
            return true;
        ADD_FAILURE() << Server.StartFault().toStdString();
        return false;
    }
    QJsonObject State() const
    {
        return QJsonDocument::fromJson(Server.Control("/_dev/classroom/state").second).object();
    }
    // The room's state on the server.
    QJsonObject RoomState(uint32_t Room) const
    {
        for (const QJsonValue& r : State().value("rooms").toArray()) {
            if (uint32_t(r["id"].toInt()) == Room)
                return r.toObject();
        }
        return {};
    }
    // The types of the requests User's connections sent, in order.
    QList<int> RequestTypes(const QString& User = Students[0].Name) const
    {
        QList<int> types;
        for (const QJsonValue& c : State().value("connections").toArray()) {
            if (c["user"].toString() != User)
                continue;
            for (const QJsonValue& r : c["requests"].toArray())
                types.append(r["type"].toInt());
        }
        return types;
    }
    // Runs one script action in Room now.
    bool Action(uint32_t Room, const QString& Line) const
    {
        return Server
                   .Control(QStringLiteral("/_dev/classroom?room=%1&do=%2")
                                .arg(Room)
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(Line))))
                   .first == 200;
    }
    bool SetFault(const QString& Spec) const
    {
        return Server
                   .Control(QStringLiteral("/_dev/fault?set=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(Spec)))
                   .first == 200;
    }
    QString Log() const { return QString::fromUtf8(Server.Log().right(4000)); }
};

// One student's main form on the server's link, with what the test measures.
struct TStudentForm : TClassForm {
    std::shared_ptr<QStringList> Calls = std::make_shared<QStringList>();
    TStudentFrame* Frame = nullptr;
    int64_t LongestTickUs = 0;
    int64_t LongestLoadedTickUs = 0; // the longest tick while 100 frames or more were queued
    int MostQueued = 0;

    TStudentForm()
    {
        OnTick = [this](int64_t TickUs, int Queued) {
            MostQueued = std::max(MostQueued, Queued);
            LongestTickUs = std::max(LongestTickUs, TickUs);
            if (Queued >= 100)
                LongestLoadedTickUs = std::max(LongestLoadedTickUs, TickUs);
        };
    }

    // Starts the form of Account for Room; with ByHand the test runs the link's cycles, with
    // ClassScreen the form shows the program's class screen instead of the recording frame.
    bool Start(const TClassServer& Server, uint32_t Room,
               const TAccountLogin& Account = Students[0], const QString& Answer = "b",
               bool ByHand = false, bool ClassScreen = false)
    {
        classroom::TBoardFrameFactory frames = [this, Answer](QWidget* Host,
                                                              classroom::TClassroomState&) {
            auto frame = std::make_unique<TStudentFrame>(Host, Calls, Answer);
            Frame = frame.get();
            return frame;
        };
        if (ClassScreen) {
            // The program's own class screen, its clock driven by hand.
            frames = [](QWidget* Host, classroom::TClassroomState& State) {
                auto frame = classroom::MakeWQBoardFrame(Host, State);
                static_cast<classroom::TWQBoardFrame&>(*frame).UseManualTimers();
                return frame;
            };
        }
        return TClassForm::Start(Server.Server, Room, Account.Name, Account.Password,
                                 std::move(frames), ByHand);
    }

    // Starts the form of the first student for Room and waits until it is in.
    bool Join(const TClassServer& Server, uint32_t Room)
    {
        return Start(Server, Room) && Entered();
    }
    bool Entered()
    {
        return PumpUntil([&] { return Frame && IndexOf("SetRoomInfo") >= 0; });
    }

    // Moves the server's clock on, FirstStepMs first and then a second at a time, until the
    // class has ended.
    bool RunClass(const TClassServer& Server, uint32_t Room, bool WithVoice,
                  int64_t FirstStepMs = 1000, int MaxSteps = 140)
    {
        return RunClassUntil(
            Server.Server, Room, WithVoice, [] { return false; }, FirstStepMs, MaxSteps);
    }

    int CountCalls(const QString& Prefix) const
    {
        int n = 0;
        for (const QString& c : *Calls)
            n += c.startsWith(Prefix);
        return n;
    }
    qsizetype IndexOf(const QString& Prefix) const
    {
        for (qsizetype i = 0; i < Calls->size(); ++i) {
            if (Calls->at(i).startsWith(Prefix))
                return i;
        }
        return -1;
    }
};

// The records of a saved class: each record's type (99 records as 99 and their subtype) and
// the stamps of the board frames.
struct TSavedClass {
    bool Read = false;
    QList<int> Types;
    QList<uint32_t> BoardStamps;
    QList<int> Pauses;
};

TSavedClass ReadSavedClass(const QString& Path)
{
    TSavedClass saved;
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return saved;
    classroom::TClassRecordReader reader(f.readAll());
    saved.Read = reader.HasVersion() && reader.Version() == classroom::ClassFileVersion;
    classroom::TClassRecord r;
    while (reader.Next(r)) {
        saved.Types.append(r.Type == 99 ? 9900 + r.Subtype : r.Type);
        if (r.Type == 99 && r.Subtype == 101)
            saved.BoardStamps.append(r.Stamp);
        if (r.Type == classroom::rtPause && r.Body.size() > 1)
            saved.Pauses.append(uint8_t(r.Body[1]));
    }
    saved.Read = saved.Read && !reader.Truncated();
    return saved;
}

// The calls that show the class, in order, one a line, leaving out those that carry the wall
// clock (the countdown's seconds) or the voice's own pace; bytes as their digest.
std::string Screens(const QStringList& Calls)
{
    static const char* const Shown[] = {
        "ReadFrameImageFromStream", "SetPuInfo",     "SetClassPause", "SetSelectPoint",
        "SetClassWorkStatus",       "ReadClassWork", "SetScore",      "ReceiveSpecialActive",
        "ReceiveUserMsg",           "SetClassEnd",   "Notice"};
    QStringList shown;
    for (const QString& c : Calls) {
        for (const char* prefix : Shown) {
            if (!c.startsWith(QLatin1String(prefix)))
                continue;
            if (c.startsWith(QLatin1String("Read")))
                shown.append(c.section(u' ', 0, 0) + u' ' +
                             QCryptographicHash::hash(c.toUtf8(), QCryptographicHash::Md5).toHex());
            else
                shown.append(c);
            break;
        }
    }
    return shown.join(u'\n').toStdString();
}

// What a student present from the start saw of the seeded class and the file it saved. Faults
// are the server's switches from its start; AfterEntry those set once the student is in.
struct TClassOutcome {
    bool Ended = false;
    QStringList Calls;
    QList<int> Requests;
    TSavedClass Saved;
    int64_t WallMs = 0;
    int64_t LongestTickUs = 0;
    int64_t LongestLoadedTickUs = 0;
    int MostQueued = 0;
};

TClassOutcome RunSeededClass(const QStringList& Faults = {}, const QStringList& AfterEntry = {})
{
    TClassOutcome out;
    TClassServer server;
    QStringList extra;
    for (const QString& f : Faults)
        extra << "--fault" << f;
    if (!server.Start(extra))
        return out;
    TStudentForm student;
    EXPECT_TRUE(student.Start(server, 1));
    EXPECT_TRUE(student.Entered()) << server.Log().toStdString();
    // Before the class: the countdown box; then a chat line of the student's own.
    EXPECT_TRUE(student.PumpUntil([&] { return student.IndexOf("SetCurrentStatus 0 ") >= 0; }));
    if (!student.Frame)
        return out;
    for (const QString& f : AfterEntry)
        EXPECT_TRUE(server.SetFault(f)) << f.toStdString();
    student.Frame->Say(QStringLiteral("MSG 1 5L2g5aW9"));
    QElapsedTimer wall;
    wall.start();
    // The first step brings the first 20 s of the class at once, a hundred voice packets.
    out.Ended = student.RunClass(server, 1, true, 30000);
    EXPECT_TRUE(out.Ended) << server.Log().toStdString();
    out.WallMs = wall.elapsed();
    out.Calls = *student.Calls;
    out.Requests = server.RequestTypes();
    out.Saved = ReadSavedClass(server.Folder.filePath("vexa/Source_1.dat"));
    out.LongestTickUs = student.LongestTickUs;
    out.LongestLoadedTickUs = student.LongestLoadedTickUs;
    out.MostQueued = student.MostQueued;
    return out;
}

TEST(ClassRoad, SeededClassRunsFromTheCountdownToItsSavedRecording)
{
    const TClassOutcome out = RunSeededClass();
    ASSERT_TRUE(out.Ended);
    RecordProperty("class_wall_ms", int(out.WallMs));
    RecordProperty("longest_tick_us", int(out.LongestTickUs));
    RecordProperty("longest_tick_us_100_queued", int(out.LongestLoadedTickUs));
    RecordProperty("most_queued", out.MostQueued);
    std::printf("class: %lld ms of wall time; longest tick %lld us, %lld us while 100 or more "
                "frames were queued (at most %d)\n",
                (long long)out.WallMs, (long long)out.LongestTickUs,
                (long long)out.LongestLoadedTickUs, out.MostQueued);

    // The class in order: the countdown, the teacher, the class clock, the boards, the pause,
    // the choice, the homework, praise, the end.
    const auto at = [&](const char* Prefix) {
        for (qsizetype i = 0; i < out.Calls.size(); ++i) {
            if (out.Calls[i].startsWith(QLatin1String(Prefix)))
                return i;
        }
        return qsizetype(-1);
    };
    EXPECT_LT(at("SetCurrentStatus 0 "), at("SetCurrentStatus 1 "));
    EXPECT_GE(at("Notice 1"), 0);
    EXPECT_GE(at("SetPuInfo"), 0);
    EXPECT_LT(at("SetClassPause 1 0"), at("SetClassPause 0 0"));
    EXPECT_LT(at("SetSelectPoint 1"), at("SetSelectPoint 0 b"));
    EXPECT_LT(at("SetClassWorkStatus 1"), at("ReadClassWorkFromStream"));
    EXPECT_LT(at("ReadClassWorkFromStream"), at("SetScore 3"));
    EXPECT_LT(at("SetScore 3"), at("SetClassWorkStatus 0"));
    EXPECT_GE(at("ReceiveSpecialActive 2"), 0);
    EXPECT_EQ(out.Calls.filter(QRegularExpression("^ReadFrameImageFromStream")).size(), 10);
    // The teacher's two lines and the student's own, echoed.
    EXPECT_EQ(out.Calls.filter(QRegularExpression("^ReceiveUserMsg")).size(), 3);
    EXPECT_EQ(out.Calls.last(), "SetClassEnd 1");

    // The server heard the chat, the answer and the homework.
    for (int type : {4, 27, 7, 8, 9})
        EXPECT_TRUE(out.Requests.contains(type)) << type;

    // The recording: voice, the ten boards at their times, the note, the pause and the
    // homework.
    ASSERT_TRUE(out.Saved.Read);
    for (int type :
         {9942, 15, 9946, int(classroom::rtHomeworkShown), int(classroom::rtHomeworkClosed)})
        EXPECT_TRUE(out.Saved.Types.contains(type)) << type;
    EXPECT_EQ(out.Saved.Pauses, (QList<int>{1, 0}));
    EXPECT_EQ(out.Saved.BoardStamps, (QList<uint32_t>{2000, 10000, 18000, 26000, 46000, 62000,
                                                      86000, 92000, 98000, 104000}));
}

TEST(ClassRoad, SplitAndCoalescedFramesGiveTheSameClassAndFile)
{
    const TClassOutcome plain = RunSeededClass();
    ASSERT_TRUE(plain.Ended);
    const struct {
        const char* Why;
        QStringList Faults, AfterEntry;
    } cases[] = {
        // Byte by byte through the log-in, the entry and the first status lines; then in
        // pieces of an odd size, so that lengths split at every place.
        {"split", {"classroom:split=1"}, {"classroom:split=301"}},
        {"coalesce", {"classroom:coalesce"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const TClassOutcome out = RunSeededClass(c.Faults, c.AfterEntry);
        ASSERT_TRUE(out.Ended);
        EXPECT_EQ(Screens(out.Calls), Screens(plain.Calls));
        EXPECT_EQ(out.Saved.Types, plain.Saved.Types);
        EXPECT_EQ(out.Saved.BoardStamps, plain.Saved.BoardStamps);
        EXPECT_EQ(out.Saved.Pauses, plain.Saved.Pauses);
    }
}

TEST(ClassRoad, LateStudentSeesTheCurrentBoardAndRecordsOnItsOwnClock)
{
    TClassServer server;
    ASSERT_TRUE(server.Start());
    // The class began at 10 s and is at 30 s when the student comes.
    ASSERT_TRUE(server.Server.AdvanceClock(40000));
    TStudentForm student;
    ASSERT_TRUE(student.Start(server, 1));
    ASSERT_TRUE(student.Entered()) << server.Log().toStdString();
    ASSERT_TRUE(student.PumpUntil([&] { return student.IndexOf("SetStartTime") >= 0; }));
    EXPECT_LT(student.IndexOf("SetWaitNotice 1"), student.IndexOf("SetWaitNotice 0"));
    const int32_t joined = student.Form->TimeDely;
    EXPECT_GE(joined, 30000);
    EXPECT_LT(joined, 40000);
    ASSERT_TRUE(student.RunClass(server, 1, true)) << server.Log().toStdString();

    // The board of 26 s first, then those after the entry; stamps on the recording's clock.
    const TSavedClass saved = ReadSavedClass(server.Folder.filePath("vexa/Source_1.dat"));
    ASSERT_TRUE(saved.Read);
    QList<uint32_t> expected{0};
    for (uint32_t t : {46000, 62000, 86000, 92000, 98000, 104000})
        expected.append(t - uint32_t(joined));
    EXPECT_EQ(saved.BoardStamps, expected);
    EXPECT_EQ(student.CountCalls("ReadFrameImageFromStream"), 7);
    EXPECT_EQ(saved.Pauses, (QList<int>{1, 0}));
}

TEST(ClassRoad, LostLinkEndsWithoutARecording)
{
    TClassServer server;
    ASSERT_TRUE(server.Start({"--fault", "classroom:nohello@stu3300"}));
    // Four students, each of whose links is lost its own way; the test runs their cycles.
    std::vector<std::unique_ptr<TStudentForm>> students;
    for (const TAccountLogin& account : Students) {
        students.push_back(std::make_unique<TStudentForm>());
        ASSERT_TRUE(students.back()->Start(server, 1, account, "b", true));
        students.back()->Form->LinkThread()->Connector().ReadTimeoutMs = 1;
    }
    const auto pumpAll = [&](const std::function<bool()>& Condition, int BoundMs) {
        QElapsedTimer bound;
        bound.start();
        while (!Condition() && bound.elapsed() < BoundMs) {
            for (auto& s : students)
                s->Pump();
        }
        return Condition();
    };
    ASSERT_TRUE(pumpAll(
        [&] {
            return std::all_of(students.begin(), students.end(), [](const auto& s) {
                return s->Frame && s->IndexOf("SetRoomInfo") >= 0;
            });
        },
        5000))
        << server.Log().toStdString();
    ASSERT_TRUE(server.SetFault("classroom:silent@stu3350"));
    ASSERT_TRUE(server.SetFault("classroom:badlength@stu2500"));
    ASSERT_EQ(server.Server.Control("/_dev/drop?user=stu900&link=classroom").first, 200);
    // Six hellos without a reply are 480 cycles.
    ASSERT_TRUE(pumpAll(
        [&] {
            return std::all_of(students.begin(), students.end(),
                               [](const auto& s) { return s->Ends > 0; });
        },
        15000))
        << server.Log().toStdString();
    for (size_t i = 0; i < students.size(); ++i) {
        SCOPED_TRACE(Students[i].Name);
        EXPECT_GE(students[i]->IndexOf("SetSocketError"), 0);
        EXPECT_FALSE(students[i]->Form->LinkThread());
        EXPECT_EQ(students[i]->Ends, 1);
    }
    EXPECT_FALSE(QFile::exists(server.Folder.filePath("vexa/Source_1.dat")));
}

TEST(ClassRoad, InteractivePlayGoesThroughTheServer)
{
    TClassServer server;
    ASSERT_TRUE(server.Start());
    TStudentForm student;
    ASSERT_TRUE(student.Join(server, 1)) << server.Log().toStdString();
    ASSERT_TRUE(server.Action(1, "play stu3300 game1.sgf 1"));
    ASSERT_TRUE(student.PumpUntil([&] { return student.IndexOf("ReceivePuInfo") >= 0; }))
        << server.Log().toStdString();
    EXPECT_LT(student.IndexOf("ReceivePlayInfo"), student.IndexOf("ReceivePuInfo"));
    student.Frame->Say("WeGo 1`B[pd]");
    ASSERT_TRUE(student.PumpUntil([&] { return student.IndexOf("ReceiveAstep") >= 0; }))
        << server.Log().toStdString();
    EXPECT_TRUE(server.RequestTypes().contains(23));
    ASSERT_TRUE(server.Action(1, "colour stu3300 3"));
    ASSERT_TRUE(student.PumpUntil([&] { return student.IndexOf("setcolor 3") >= 0; }));
    ASSERT_TRUE(server.Action(1, "endplay"));
    ASSERT_TRUE(student.PumpUntil([&] { return student.IndexOf("ReceiveFinishSignal") >= 0; }));
}

TEST(ClassRoad, InteractivePlayOnTheClassScreen)
{
    TClassServer server;
    ASSERT_TRUE(server.Start());
    TStudentForm student;
    ASSERT_TRUE(student.Start(server, 1, Students[0], "b", false, true));
    ASSERT_TRUE(student.PumpUntil([&] { return student.Form->Frame() != nullptr; }));
    auto& screen = static_cast<classroom::TWQBoardFrame&>(*student.Form->Frame());
    ASSERT_TRUE(server.Action(1, "play stu3300 game1.sgf 1"));
    ASSERT_TRUE(student.PumpUntil([&] {
        return screen.Text12->Text() == QStringLiteral("老师正在和你互动");
    })) << server.Log().toStdString();
    EXPECT_FALSE(screen.xBoard->JustReadStream);
    EXPECT_EQ(screen.Text17->Text(), QStringLiteral("该学生落子"));

    // A click in mode 1 with black to move; the stone comes back from the server.
    QString click = QStringLiteral("STEP aa");
    screen.xBoard->OnSendOut(click);
    const auto corner = [&] {
        go::TSqureBoard points;
        screen.xBoard->RulesBoard().CopyBoardOut(points);
        return int(points[0][0]);
    };
    EXPECT_EQ(corner(), 0);
    ASSERT_TRUE(student.PumpUntil([&] { return corner() == 1; })) << server.Log().toStdString();
    const QJsonArray connections = server.State().value("connections").toArray();
    ASSERT_FALSE(connections.isEmpty());
    bool moveSent = false;
    for (const QJsonValue& r : connections.last()["requests"].toArray())
        moveSent = moveSent || r["type"].toInt() == 23;
    EXPECT_TRUE(moveSent);

    ASSERT_TRUE(server.Action(1, "endplay"));
    ASSERT_TRUE(student.PumpUntil([&] { return screen.xBoard->JustReadStream; }));
    EXPECT_FALSE(screen.Layout16->isVisible());
}

TEST(ClassRoad, OutLeavesTheRoomWithoutARecording)
{
    TClassServer server;
    ASSERT_TRUE(server.Start());
    TStudentForm student;
    ASSERT_TRUE(student.Join(server, 1)) << server.Log().toStdString();
    student.Frame->Say(QStringLiteral("Out 1"));
    ASSERT_TRUE(student.PumpUntil([&] { return student.Ends > 0; })) << server.Log().toStdString();
    EXPECT_TRUE(server.RequestTypes().contains(3));
    EXPECT_FALSE(student.Form->LinkThread());
    EXPECT_FALSE(QFile::exists(server.Folder.filePath("vexa/Source_1.dat")));
}

TEST(ClassRoad, DisplacedAccountIsTold)
{
    TClassServer server;
    ASSERT_TRUE(server.Start({"--fault", "classroom:displace"}));
    TStudentForm student;
    ASSERT_TRUE(student.Start(server, 1));
    ASSERT_TRUE(student.PumpUntil([&] {
        return MessageRecorder()->Texts().contains(QStringLiteral("您的账号在别处登陆"));
    })) << server.Log().toStdString();
    EXPECT_FALSE(student.Form->LinkThread());
    EXPECT_EQ(student.Ends, 0);
}

TEST(ClassRoad, SpeexClassAndClassWithoutVoiceShowTheirBoards)
{
    const struct {
        uint32_t Room;
        bool WithVoice;
        int Boards;
        const char* Fault; // the damaged frames are dropped and the class goes on
    } cases[] = {{4, true, 10, nullptr}, {5, false, 4, "classroom:badinner"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Room);
        TClassServer server;
        ASSERT_TRUE(c.Fault ? server.Start({"--fault", c.Fault}) : server.Start());
        TStudentForm student;
        ASSERT_TRUE(student.Join(server, c.Room)) << server.Log().toStdString();
        ASSERT_TRUE(student.RunClass(server, c.Room, c.WithVoice)) << server.Log().toStdString();
        EXPECT_EQ(student.CountCalls("ReadFrameImageFromStream"), c.Boards);
        const TSavedClass saved = ReadSavedClass(
            server.Folder.filePath(QStringLiteral("vexa/Source_%1.dat").arg(c.Room)));
        ASSERT_TRUE(saved.Read);
        EXPECT_EQ(saved.BoardStamps.size(), c.Boards);
        EXPECT_EQ(saved.Types.contains(9944), c.WithVoice);
    }
}

} // namespace
