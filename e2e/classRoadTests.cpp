// The classroom road: the local platform server program on free ports plays its scripted
// class, Sabrune's main form runs in this process on the real link with a test voice player
// and a board frame that acts as the student, the form's pump and the server's clock are
// moved on by the test, and the recording saved at the end is read back.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

#include "classroom/MainUnit.h"
#include "classroom/classRecord.h"
#include "classroom/tcpClassSocket.h"
#include "classroom/tests/classTestUtil.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/e2eFixture.h"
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

// The seeded student of the classroom.
const char* const Student = "stu3300";
const char* const StudentName = "小明";
const char* const StudentPassword = "pass3300";

// The server, the main form over a temporary program folder and what the test measures.
struct TClassRoad {
    TPrivateHome Home;
    QTemporaryDir Folder;
    TServerProcess Server;
    std::shared_ptr<QStringList> Calls = std::make_shared<QStringList>();
    std::shared_ptr<media::TTestVoicePlayer> Player;
    std::unique_ptr<classroom::TYYForm> Form;
    TStudentFrame* Frame = nullptr;
    int64_t NowMs = 0;
    int Ends = 0;
    int64_t LongestTickUs = 0;
    int MostQueued = 0;

    ~TClassRoad()
    {
        Form.reset();
        SetProgramFolder({});
    }

    // Starts the server with Extra options and the form for Room.
    bool Start(uint32_t Room, const QStringList& Extra = {}, const QString& Answer = "b")
    {
        SetProgramFolder(Folder.path());
        MessageRecorder()->Clear();
        if (!Server.Start(devserver::test::SeedDir(), Folder.filePath("configs/platform.ini"),
                          Folder.filePath("devserver.log"), Extra)) {
            ADD_FAILURE() << Server.StartFault().toStdString();
            return false;
        }
        const int port = Server.Settings().ClassroomPort;
        classroom::TYYFormSetup setup;
        setup.LaunchRecord = QStringLiteral("%1`%2``127.0.0.1`%3`%4`room`teacher1`王老师")
                                 .arg(Student, QString::fromUtf8(StudentName))
                                 .arg(port)
                                 .arg(Room);
        setup.Password = StudentPassword;
        setup.SocketFactory = classroom::MakeTcpClassSocket;
        setup.BoardFrameFactory = [this, Answer](QWidget* Host, classroom::TClassroomState&) {
            auto frame = std::make_unique<TStudentFrame>(Host, Calls, Answer);
            Frame = frame.get();
            return frame;
        };
        setup.OnEndProgram = [this] { ++Ends; };
        setup.VoicePlayerFactory = [this]() -> std::unique_ptr<media::TVoicePlayer> {
            Player = std::make_shared<media::TTestVoicePlayer>();
            Player->KeepsBytes = false;
            return std::make_unique<class_test::TSharedTestPlayer>(Player);
        };
        setup.ClockMs = [this] { return NowMs; };
        Form = std::make_unique<classroom::TYYForm>(std::move(setup));
        // The test runs the pump itself.
        Form->Timer1.Stop();
        return !Form->EndRequested();
    }

    // One tick of the form: the voice has played everything it was given, then the pump.
    void Pump()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Player)
            Player->SetPositionMs(VoiceGivenMs());
        if (classroom::TThreadForTCP_New* link = Form->LinkThread())
            MostQueued = std::max(MostQueued, int(link->QueuedFrames()));
        QElapsedTimer tick;
        tick.start();
        Form->Timer1Timer();
        LongestTickUs = std::max<int64_t>(LongestTickUs, tick.nsecsElapsed() / 1000);
        NowMs += 25;
    }

    bool PumpUntil(const std::function<bool()>& Condition, int BoundMs = 5000)
    {
        QElapsedTimer bound;
        bound.start();
        while (!Condition()) {
            if (bound.elapsed() > BoundMs)
                return false;
            Pump();
            QThread::yieldCurrentThread();
        }
        return true;
    }

    // The room's state on the server.
    QJsonObject RoomState(uint32_t Room) const
    {
        const QJsonObject state =
            QJsonDocument::fromJson(Server.Control("/_dev/classroom/state").second).object();
        for (const QJsonValue& r : state.value("rooms").toArray()) {
            if (uint32_t(r["id"].toInt()) == Room)
                return r.toObject();
        }
        return {};
    }

    // The types of the requests the student's connections sent, in order.
    QList<int> RequestTypes() const
    {
        QList<int> types;
        const QJsonObject state =
            QJsonDocument::fromJson(Server.Control("/_dev/classroom/state").second).object();
        for (const QJsonValue& c : state.value("connections").toArray()) {
            for (const QJsonValue& r : c["requests"].toArray())
                types.append(r["type"].toInt());
        }
        return types;
    }

    // Milliseconds of voice the player was given.
    int64_t VoiceGivenMs() const
    {
        if (!Player || Player->Rate <= 0 || Player->Channels <= 0)
            return 0;
        return Player->Appended * 1000 / (int64_t(Player->Rate) * 2 * Player->Channels);
    }

    // Moves the server's clock on, FirstStepMs first and then a second at a time, until the
    // class has ended. After each step the form is pumped until it has taken what the link
    // holds and, in a class with voice, the voice of the class time reached.
    bool RunClass(uint32_t Room, bool WithVoice, int64_t FirstStepMs = 1000, int MaxSteps = 140)
    {
        for (int s = 0; s < MaxSteps && Ends == 0; ++s) {
            const int64_t step = s == 0 ? FirstStepMs : 1000;
            if (!Server.AdvanceClock(step))
                return false;
            // The form's own clock (the wait for a first voice) moves with the server's.
            NowMs += step;
            const QJsonObject room = RoomState(Room);
            const int64_t classTime = std::min<int64_t>(room["classTime"].toInteger(), 120000);
            const bool begun = room["begun"].toBool();
            PumpUntil([&] {
                classroom::TThreadForTCP_New* link = Form->LinkThread();
                if (Ends > 0 || !link)
                    return true;
                return link->QueuedFrames() == 0 &&
                       (!WithVoice || !begun || VoiceGivenMs() + 400 >= classTime);
            });
        }
        return Ends > 0;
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

TEST(ClassRoad, SeededClassRunsFromTheCountdownToItsSavedRecording)
{
    TClassRoad road;
    ASSERT_TRUE(road.Start(1));
    ASSERT_TRUE(road.PumpUntil([&] { return road.Frame && road.IndexOf("SetRoomInfo") >= 0; }))
        << road.Server.Log().constData();
    // Before the class: the countdown box.
    ASSERT_TRUE(road.PumpUntil([&] { return road.IndexOf("SetCurrentStatus 0 ") >= 0; }));
    road.Frame->Say(QStringLiteral("MSG 1 5L2g5aW9"));

    QElapsedTimer wall;
    wall.start();
    // The first step brings the first 20 s of the class at once, a hundred voice packets.
    ASSERT_TRUE(road.RunClass(1, true, 30000)) << road.Server.Log().right(3000).constData();
    const int64_t wallMs = wall.elapsed();
    RecordProperty("class_wall_ms", int(wallMs));
    RecordProperty("longest_tick_us", int(road.LongestTickUs));
    RecordProperty("most_queued", road.MostQueued);
    std::printf("class: %lld ms of wall time, longest tick %lld us, most frames queued %d\n",
                (long long)wallMs, (long long)road.LongestTickUs, road.MostQueued);

    // The class in order: the countdown, the teacher, the class clock, the boards, the pause,
    // the choice, the homework, praise, the end.
    const QStringList& calls = *road.Calls;
    EXPECT_LT(road.IndexOf("SetCurrentStatus 0 "), road.IndexOf("SetCurrentStatus 1 "));
    EXPECT_GE(road.IndexOf("Notice 1"), 0);
    EXPECT_EQ(road.CountCalls("ReadFrameImageFromStream"), 10);
    EXPECT_GE(road.IndexOf("SetPuInfo"), 0);
    EXPECT_LT(road.IndexOf("SetClassPause 1 0"), road.IndexOf("SetClassPause 0 0"));
    EXPECT_LT(road.IndexOf("SetSelectPoint 1"), road.IndexOf("SetSelectPoint 0"));
    EXPECT_GE(road.IndexOf("SetClassWorkStatus 1"), 0);
    EXPECT_GE(road.IndexOf("ReadClassWorkFromStream"), 0);
    EXPECT_GE(road.IndexOf("SetScore 3"), 0);
    EXPECT_GE(road.IndexOf("ReceiveSpecialActive 2"), 0);
    EXPECT_GE(road.CountCalls("ReceiveUserMsg"), 3); // the teacher's two lines and ours
    EXPECT_EQ(calls.last(), "SetClassEnd 1");
    EXPECT_EQ(road.Ends, 1);

    // The server heard the chat, the answer and the homework.
    const QList<int> requests = road.RequestTypes();
    for (int type : {4, 27, 7, 8, 9})
        EXPECT_TRUE(requests.contains(type)) << type;

    // The recording: voice, the ten boards with rising stamps, the note, the pause and the
    // homework.
    const TSavedClass saved = ReadSavedClass(road.Folder.filePath("vexa/Source_1.dat"));
    ASSERT_TRUE(saved.Read);
    EXPECT_TRUE(saved.Types.contains(9942));
    EXPECT_TRUE(saved.Types.contains(15));
    EXPECT_TRUE(saved.Types.contains(9946));
    EXPECT_TRUE(saved.Types.contains(classroom::rtHomeworkShown));
    EXPECT_TRUE(saved.Types.contains(classroom::rtHomeworkClosed));
    EXPECT_EQ(saved.Pauses, (QList<int>{1, 0}));
    ASSERT_EQ(saved.BoardStamps.size(), 10);
    EXPECT_TRUE(std::is_sorted(saved.BoardStamps.begin(), saved.BoardStamps.end()));
    EXPECT_GE(saved.BoardStamps.first(), 1500u);
    EXPECT_LE(saved.BoardStamps.last(), 106000u);
}

TEST(ClassRoad, OutLeavesTheRoomWithoutARecording)
{
    TClassRoad road;
    ASSERT_TRUE(road.Start(1));
    ASSERT_TRUE(road.PumpUntil([&] { return road.Frame && road.IndexOf("SetRoomInfo") >= 0; }));
    road.Frame->Say(QStringLiteral("Out 1"));
    ASSERT_TRUE(road.PumpUntil([&] { return road.Ends > 0; })) << road.Server.Log().constData();
    EXPECT_TRUE(road.RequestTypes().contains(3));
    EXPECT_FALSE(road.Form->LinkThread());
    EXPECT_FALSE(QFile::exists(road.Folder.filePath("vexa/Source_1.dat")));
}

TEST(ClassRoad, DisplacedAccountIsTold)
{
    TClassRoad road;
    ASSERT_TRUE(road.Start(1, {"--fault", "classroom:displace"}));
    ASSERT_TRUE(road.PumpUntil([&] {
        return MessageRecorder()->Texts().contains(QStringLiteral("您的账号在别处登陆"));
    })) << road.Server.Log().constData();
    EXPECT_FALSE(road.Form->LinkThread());
    EXPECT_EQ(road.Ends, 0);
}

TEST(ClassRoad, DamagedInnerLengthsAreDroppedAndTheClassGoesOn)
{
    TClassRoad road;
    ASSERT_TRUE(road.Start(5, {"--fault", "classroom:badinner"}));
    ASSERT_TRUE(road.PumpUntil([&] { return road.Frame && road.IndexOf("SetRoomInfo") >= 0; }));
    ASSERT_TRUE(road.RunClass(5, false, 1000, 60)) << road.Server.Log().right(3000).constData();
    // The class without voice shows its boards all the same.
    EXPECT_EQ(road.CountCalls("ReadFrameImageFromStream"), 4);
    EXPECT_TRUE(QFile::exists(road.Folder.filePath("vexa/Source_5.dat")));
}

} // namespace
