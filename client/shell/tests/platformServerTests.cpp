// The main path against the local platform server, started as a program on free ports: the
// start-up pages, a login, the dispatch service and the hall up to the user's own data.
#include "client/shell/tests/shellFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

#include "client/shell/accountFile.h"
#include "platform/os/protectedData.h"

#ifdef DEVSERVER_PROGRAM

namespace {

using shelltest::TRecordingLobby;

struct TPlatformServer {
    QProcess Process;
    ~TPlatformServer()
    {
        if (Process.state() == QProcess::NotRunning)
            return;
        Process.terminate();
        if (!Process.waitForFinished(3000))
            Process.kill();
        Process.waitForFinished(1000);
    }
};

TEST(PlatformServer, TwoClientsOverOneFolderReachTheHallWithTheirOwnData)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString settingsFile = TPlatformSettings::FilePath(folder);
    TPlatformServer server;
    server.Process.start(QStringLiteral(DEVSERVER_PROGRAM),
                         {QStringLiteral("--data"), QStringLiteral(DEVSERVER_SEED_DIR),
                          QStringLiteral("--ports"), QStringLiteral("auto"),
                          QStringLiteral("--write-settings"), settingsFile});
    ASSERT_TRUE(server.Process.waitForStarted(3000));
    ASSERT_TRUE(loopback::WaitUntil([&] { return QFile::exists(settingsFile); }, 5000));

    TUserDataProtector protector(folder + QStringLiteral("key"));
    QDir().mkpath(folder + QStringLiteral("system"));
    for (const TAccountEntry& e : {TAccountEntry{QStringLiteral("stu3300"), QStringLiteral("小明"),
                                                 QStringLiteral("pass3300"), QStringLiteral("1")},
                                   TAccountEntry{QStringLiteral("stu3350"), QStringLiteral("小红"),
                                                 QStringLiteral("pass3350"), QStringLiteral("1")}})
        ASSERT_TRUE(
            TAccountFile::AddEntry(folder + QStringLiteral("system/newaccount.txt"), e, protector)
                .isEmpty());

    TRecordingLobby* lobby = nullptr;
    TForm2::TOptions options;
    options.ProgramFolder = folder;
    options.Settings = TPlatformSettings::Load(folder);
    options.KeyFile = folder + QStringLiteral("key");
    options.Terminate = [] {};
    options.LobbyFactory = [&](QWidget* Parent, const TPlatformSettings&) {
        auto made = std::make_unique<TRecordingLobby>(Parent);
        lobby = made.get();
        return std::unique_ptr<TLobbyFrame>(std::move(made));
    };
    TForm2 form(options);
    TForm2 other(options);
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith(QStringLiteral("欢迎使用本地平台。")));
    EXPECT_TRUE(form.RadioButton4->isChecked()); // the account's own server, number 3
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("system/newschool.txt")));

    form.Image2Click();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->CallsOf(QStringLiteral("SetServerInfo")),
              QStringList{QStringLiteral("SetServerInfo %1 %2 stu3300 pass3300")
                              .arg(options.Settings.MirrorHost(3))
                              .arg(options.Settings.GamePort)});
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return form.Hall.SelfInfo.ShownName == QStringLiteral("小明"); }, 5000));
    EXPECT_EQ(form.Hall.SelfInfo.UserId, 1001);
    EXPECT_EQ(form.Hall.SelfInfo.SchoolId, 101);
    EXPECT_EQ(form.Hall.theDispatchThread, nullptr);
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return !lobby->CallsOf(QStringLiteral("SetGonggao")).isEmpty(); }, 3000));
    EXPECT_EQ(lobby->CallsOf(QStringLiteral("SetGonggao")),
              QStringList{QStringLiteral("SetGonggao 欢迎来到本地平台！")});
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return !lobby->CallsOf(QStringLiteral("SetGameCanEnter")).isEmpty(); }, 3000));
    EXPECT_FALSE(form.Hall.FMainHallSocket->NowDisconnected());

    // The second client over the same folder picks the other entry and gets its own data.
    other.ComboBox1->setCurrentIndex(1);
    other.Image2Click();
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return other.Hall.SelfInfo.ShownName == QStringLiteral("小红"); }, 5000));
    EXPECT_EQ(other.Hall.SelfInfo.UserId, 1002);
    EXPECT_EQ(form.Hall.SelfInfo.UserId, 1001);
    EXPECT_EQ(lobby->CallsOf(QStringLiteral("SetServerInfo")).value(0).section(u' ', 3),
              QStringLiteral("stu3350 pass3350"));
    EXPECT_FALSE(form.Hall.FMainHallSocket->NowDisconnected());
    EXPECT_FALSE(other.Hall.FMainHallSocket->NowDisconnected());
}

} // namespace

#endif

#ifdef DEVSERVER_PROGRAM

#include "client/net/mainhall.h"
#include "client/shell/mainhallLobby.h"

namespace {

TEST(PlatformServer, LoginBringsUpTheLobbyOnTheCheckedMirror)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString settingsFile = TPlatformSettings::FilePath(folder);
    TPlatformServer server;
    server.Process.start(QStringLiteral(DEVSERVER_PROGRAM),
                         {QStringLiteral("--data"), QStringLiteral(DEVSERVER_SEED_DIR),
                          QStringLiteral("--ports"), QStringLiteral("auto"),
                          QStringLiteral("--write-settings"), settingsFile});
    ASSERT_TRUE(server.Process.waitForStarted(3000));
    ASSERT_TRUE(loopback::WaitUntil([&] { return QFile::exists(settingsFile); }, 5000));
    TUserDataProtector protector(folder + QStringLiteral("key"));
    QDir().mkpath(folder + QStringLiteral("system"));
    ASSERT_TRUE(TAccountFile::AddEntry(folder + QStringLiteral("system/newaccount.txt"),
                                       {QStringLiteral("stu3350"), QStringLiteral("小红"),
                                        QStringLiteral("pass3350"), QStringLiteral("1")},
                                       protector)
                    .isEmpty());

    TForm2::TOptions options;
    options.ProgramFolder = folder;
    options.Settings = TPlatformSettings::Load(folder);
    options.KeyFile = folder + QStringLiteral("key");
    options.Terminate = [] {};
    options.LobbyFactory = MakeMainhallLobby;
    TForm2 form(options);
    form.show();
    EXPECT_TRUE(form.RadioButton1->isChecked()); // the account's own server, number 2
    form.Image2Click();
    auto* lobby = static_cast<TMainhallLobby*>(form.Lobby());
    ASSERT_NE(lobby, nullptr);
    TmainhallFrame* frame = lobby->Frame();
    EXPECT_EQ(frame->parentWidget(), form.mainhallLayout);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(form.dengluLayout->isHidden());
    EXPECT_EQ(frame->Servername, options.Settings.MirrorHost(2));
    EXPECT_EQ(frame->username, QStringLiteral("stu3350"));
    EXPECT_EQ(frame->port, options.Settings.GamePort);
    // The hall's own data arrives beside the lobby.
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return form.Hall.SelfInfo.ShownName == QStringLiteral("小红"); }, 5000));
}

} // namespace

#endif
