// The classroom list road: a student logged in to the local platform server opens page 9 with
// the voice-classroom button and the hall's rooms appear with their countdowns; entering the
// seeded class gets the hall's answer and starts the voice classroom with the room's launch
// record, the password only on its standard input; a past class downloaded while the download
// page cuts its body short fails with the bytes it got, comes back paused at the next start,
// resumes from there once the page is whole again, finishes, is reported to the hall and opens
// in the replay under its title.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include "client/learn/ClassDataReplay.h"
#include "client/learn/ClassroomListUnit.h"
#include "client/shell/mainWindow.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace e2e;

constexpr int32_t SeededRoom = 1;
constexpr int32_t PastClass = 901; // the seeded room's class of last week, downloadable

class ClassListRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString data = devserver::test::SeedDir();
        ASSERT_TRUE(Install.AddAccounts(data, {QStringLiteral("stu3300")}));
        // The voice classroom is the recording child: it writes down how it was started.
        const QString sabrune = Install.File(QStringLiteral("Sabrune.exe"));
        ASSERT_TRUE(QFile::copy(testpaths::BuildPath(CHILD_RECORDER), sabrune));
        ASSERT_TRUE(
            QFile::setPermissions(sabrune, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The common picture package an install holds, which the page opens with.
        ASSERT_TRUE(QDir().mkpath(Install.File(QStringLiteral("vexa"))));
        ASSERT_TRUE(QFile::copy(
            testpaths::BuildPath(QStringLiteral("assets/Sabrune/vexa/imagesource_student.dat")),
            Install.File(QStringLiteral("vexa/imagesource_student.dat"))));
        // The frames of this process find their files under the install, as the program does.
        SetProgramFolder(Install.Path());
        ASSERT_TRUE(Server.Start(data, Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone; // the first button: Yes, OK
    }
    void TearDown() override
    {
        Frame = nullptr;
        Client.reset();
        EndLockHolder(QStringLiteral("Sabrune"), Install.Path());
        qunsetenv("RADIZ_MESSAGE_LOG");
        SetProgramFolder(QString());
        MessageRecorder()->Clear();
    }

    // A client as the program binds it (apps/radiz/main.cpp), logged in, page 9 opened with
    // the voice-classroom button.
    void StartClient()
    {
        Client = std::make_unique<TClient>(
            Install.Path(), Server.Settings(),
            [](TForm2::TOptions& Options) { Options.Pages.Classroom = learn::MakeClassroomFrame; });
        ASSERT_TRUE(Client->Login(QStringLiteral("stu3300")));
        ASSERT_TRUE(Wait([&] {
            return Form().LoggedIn() && Form().Hall.FMainHallSocket &&
                   Form().Hall.SelfInfo.UserId != 0 && !Form().selfAliasName.isEmpty();
        })) << Server.Log().constData();
        Form().resize(1600, 1000);
        Form().show();
        Form().Image9->OnClick();
        Frame = dynamic_cast<learn::TClassroomFrame*>(Form().ClassroomPage());
        ASSERT_NE(Frame, nullptr);
        EXPECT_TRUE(Form().YYLayout->isVisible());
    }

    TForm2& Form() { return Client->Form(); }
    bool Wait(const std::function<bool()>& Condition, int BoundMs = 10000)
    {
        return WaitPumping({Client.get()}, Condition, BoundMs);
    }
    static const TSingleRoom* Find(const std::vector<TSingleRoom>& List, int32_t RID)
    {
        for (const TSingleRoom& r : List)
            if (r.RID == RID)
                return &r;
        return nullptr;
    }
    int32_t LocalStatus(int32_t RID) const
    {
        const TSingleRoom* r = Find(Frame->Local(), RID);
        return r ? r->DownloadStatus : -1;
    }
    // The hall's classroom list as the state page shows it.
    QJsonObject ClassList() const
    {
        return Server.State()
            .value(QStringLiteral("hall"))
            .toObject()
            .value(QStringLiteral("classList"))
            .toObject();
    }
    // The classes the hall has been told of as downloaded by the account.
    QJsonArray Reported() const
    {
        return ClassList()
            .value(QStringLiteral("downloads"))
            .toObject()
            .value(QStringLiteral("stu3300"))
            .toArray();
    }
    int64_t PastClassSize() const
    {
        for (const QJsonValue& p : ClassList().value(QStringLiteral("past")).toArray())
            if (p.toObject().value(QStringLiteral("id")).toInt() == PastClass)
                return int64_t(p.toObject().value(QStringLiteral("size")).toDouble());
        return 0;
    }
    int64_t BytesOnDisk() const
    {
        return QFileInfo(Install.File(QStringLiteral("vexa/Source_%1.dat").arg(PastClass))).size();
    }
    // Whether the classroom server holds the student's open connection in the seeded room.
    bool InRoom() const
    {
        const QByteArray body = Server.Control(QStringLiteral("/_dev/classroom/state")).second;
        const QJsonObject state = QJsonDocument::fromJson(body).object();
        for (const QJsonValue& v : state.value(QStringLiteral("connections")).toArray()) {
            const QJsonObject c = v.toObject();
            if (c.value(QStringLiteral("user")).toString() == QLatin1String("stu3300") &&
                c.value(QStringLiteral("room")).toInt() == SeededRoom &&
                c.value(QStringLiteral("open")).toBool())
                return true;
        }
        return false;
    }
    QString Record() const
    {
        return QString::fromUtf8(Install.Read(QStringLiteral("Sabrune.record")));
    }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TClient> Client;
    learn::TClassroomFrame* Frame = nullptr;
};

TEST_F(ClassListRoad, TheSeededRoomsAppearCountDownAndTheSeededClassIsEntered)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    const QJsonArray rooms = ClassList().value(QStringLiteral("rooms")).toArray();
    ASSERT_FALSE(rooms.isEmpty());
    ASSERT_TRUE(Wait([&] { return Frame->Items(1).size() == size_t(rooms.size()); }))
        << Server.Log().constData();
    const TSingleRoom* seeded = Find(Frame->Today(), SeededRoom);
    ASSERT_NE(seeded, nullptr);
    EXPECT_EQ(seeded->RName, QStringLiteral("围棋入门示范课"));
    EXPECT_EQ(seeded->TeacherAliasName, QStringLiteral("王老师"));
    EXPECT_TRUE(seeded->Enterable) << "the seeded class begins within its entry window";
    EXPECT_TRUE(Frame->Hint(1).isEmpty());

    // The countdowns the hall gave for the classes not yet begun tick down once a second.
    ASSERT_TRUE(Wait([&] { return Find(Frame->Today(), SeededRoom)->TimeDur > 1; }))
        << "the seeded class starts 10 s after the server";
    std::vector<std::pair<int32_t, int32_t>> counting; // RID, TimeDur
    for (const TSingleRoom& r : Frame->Today())
        if (r.TimeDur > 1)
            counting.emplace_back(r.RID, r.TimeDur);
    Frame->Timer1Tick();
    for (const auto& [rid, before] : counting)
        EXPECT_EQ(Find(Frame->Today(), rid)->TimeDur, before - 1) << rid;

    // Entering: kind 14, the hall's kind 17, the voice classroom started with the room's record.
    Frame->OperationClick(SeededRoom);
    ASSERT_TRUE(Wait([&] { return !Record().isEmpty(); })) << Server.Log().constData();
    const QString room = Frame->GetRoomInfo(SeededRoom);
    EXPECT_EQ(room.split(u'`').size(), 6) << room.toStdString();
    EXPECT_EQ(Form().NowRoomId, room);
    const QString expected =
        QStringLiteral("stu3300`") + Form().selfAliasName + QStringLiteral("``") + room;
    EXPECT_EQ(expected.split(u'`').size(), 9);
    const QString record = Record();
    EXPECT_TRUE(record.contains(QStringLiteral("\narg=") + expected + u'\n'))
        << record.toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("\nstdin=pass3300\n"))) << record.toStdString();
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty())
        << MessageRecorder()->Texts().join(u'|').toStdString();
}

TEST_F(ClassListRoad, APastClassCutShortFailsResumesAtTheNextStartFinishesAndReplays)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    Frame->ShowPage(2);
    ASSERT_TRUE(Wait([&] { return Find(Frame->History(), PastClass) != nullptr; }))
        << Server.Log().constData();
    const int64_t size = PastClassSize();
    ASSERT_GT(size, 2000);
    const int64_t cut = size / 2;
    const auto set =
        Server.Control(QStringLiteral("/_dev/fault?set=web:cutoff%3D") + QString::number(cut));
    ASSERT_EQ(set.first, 200) << set.second.constData();

    // The download answer starts the transfer; the page ends early: failed with what it got.
    Frame->OperationClick(PastClass);
    ASSERT_TRUE(Wait([&] { return LocalStatus(PastClass) == 5; })) << Server.Log().constData();
    EXPECT_EQ(BytesOnDisk(), cut);
    EXPECT_FALSE(Frame->Downloading().has_value());
    EXPECT_TRUE(Reported().isEmpty());

    // At the next start the failed class is paused; resumed, it asks for the rest only.
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?clear=web:cutoff")).first, 200);
    Frame = nullptr;
    Client.reset();
    ASSERT_NO_FATAL_FAILURE(StartClient());
    EXPECT_EQ(LocalStatus(PastClass), 4);
    Frame->ShowPage(3);
    ASSERT_EQ(Frame->Items(3).size(), 1u);
    Frame->OperationClick(PastClass);
    ASSERT_TRUE(Wait([&] { return LocalStatus(PastClass) == 2; })) << Server.Log().constData();
    EXPECT_EQ(BytesOnDisk(), size);
    EXPECT_TRUE(Server.Log().contains("fstart=" + QByteArray::number(cut)))
        << Server.Log().constData();
    ASSERT_TRUE(Wait([&] { return Reported().contains(QJsonValue(PastClass)); }))
        << Server.Log().constData();

    // Opened from the local page: the replay shows it under its title.
    Frame->OperationClick(PastClass);
    ASSERT_TRUE(Frame->ReplayShown());
    ASSERT_NE(Frame->ReplayFrame(), nullptr);
    EXPECT_EQ(Frame->ReplayFrame()->titleText->text(), QStringLiteral("围棋入门示范课回顾"));
    EXPECT_EQ(Frame->Items(3)[0]->Study->text(), QStringLiteral("已听课1次"));
    Frame->OnReplayMessage(QStringLiteral("Back"));
    EXPECT_FALSE(Frame->ReplayShown());
}

TEST_F(ClassListRoad, TheRealVoiceClassroomStartedFromTheListReachesTheRoom)
{
    ASSERT_TRUE(Install.AddPrograms({QStringLiteral("Sabrune")}));
    // Its messages answered with their first button and written down, as offscreen runs do.
    const QString messages = Install.File(QStringLiteral("class-messages.log"));
    qputenv("RADIZ_MESSAGE_LOG", QFile::encodeName(messages));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(Wait([&] {
        const TSingleRoom* r = Find(Frame->Today(), SeededRoom);
        return r && r->Enterable;
    })) << Server.Log().constData();
    Frame->OperationClick(SeededRoom);
    EXPECT_FALSE(InRoom());
    ASSERT_TRUE(Wait([&] { return InRoom(); }, 30000))
        << Server.Log().constData()
        << Install.Read(QStringLiteral("class-messages.log")).constData();
    EXPECT_GT(LockHolder(QStringLiteral("Sabrune"), Install.Path()), 0);
}

// The class the voice classroom saves at its end (Yes to the end-of-class question) is on the
// local page under its name, from the page shown again and after a new start, and replays.
TEST_F(ClassListRoad, AClassTheVoiceClassroomSavedIsListedLocallyAndReplays)
{
    ASSERT_TRUE(Install.AddPrograms({QStringLiteral("Sabrune")}));
    const QString messages = Install.File(QStringLiteral("class-messages.log"));
    qputenv("RADIZ_MESSAGE_LOG", QFile::encodeName(messages));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    Frame->ShowPage(3);
    EXPECT_EQ(Frame->Hint(3), QStringLiteral("暂无本地数据"));
    ASSERT_TRUE(Wait([&] {
        const TSingleRoom* r = Find(Frame->Today(), SeededRoom);
        return r && r->Enterable;
    })) << Server.Log().constData();
    Frame->ShowPage(1);
    Frame->OperationClick(SeededRoom);
    ASSERT_TRUE(Wait([&] { return InRoom(); }, 30000)) << Server.Log().constData();

    // The class runs on the server's clock, a second every tenth of a second, to its end.
    QElapsedTimer paced;
    paced.start();
    const auto ended = [&] {
        if (LockHolder(QStringLiteral("Sabrune"), Install.Path()) <= 0)
            return true;
        if (paced.elapsed() >= 100) {
            Server.AdvanceClock(1000);
            paced.restart();
        }
        return false;
    };
    ASSERT_TRUE(Wait(ended, 90000))
        << Install.Read(QStringLiteral("class-messages.log")).constData();
    ASSERT_TRUE(QFile::exists(Install.File(QStringLiteral("vexa/Source_%1.dat").arg(SeededRoom))))
        << Install.Read(QStringLiteral("class-messages.log")).constData();

    const auto listed = [&] {
        ASSERT_EQ(Frame->Items(3).size(), 1u);
        EXPECT_EQ(LocalStatus(SeededRoom), 2);
        EXPECT_EQ(Frame->Items(3)[0]->Caption->text(), QStringLiteral("围棋入门示范课"));
        EXPECT_EQ(Frame->Items(3)[0]->OperationPicture, 13);
    };
    Frame->ShowPage(1);
    Frame->ShowPage(3);
    ASSERT_NO_FATAL_FAILURE(listed());
    Frame = nullptr;
    Client.reset();
    ASSERT_NO_FATAL_FAILURE(StartClient());
    Frame->ShowPage(3);
    ASSERT_NO_FATAL_FAILURE(listed());
    Frame->OperationClick(SeededRoom);
    ASSERT_TRUE(Frame->ReplayShown());
    EXPECT_EQ(Frame->ReplayFrame()->titleText->text(), QStringLiteral("围棋入门示范课"));
    Frame->OnReplayMessage(QStringLiteral("Back"));
}

} // namespace
