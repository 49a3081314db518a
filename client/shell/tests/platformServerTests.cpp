// The main path against the local platform server, started as a program on free ports: the
// start-up pages, a login, the lobby on the checked mirror, the dispatch service and the hall
// up to the user's own data.
#include "client/shell/tests/shellFixture.h"
#include "platform/ui/testmain/testPaths.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

#include "client/net/mainhall.h"
#include "client/shell/accountFile.h"
#include "client/shell/mainhallLobby.h"
#include "platform/net/httpClient.h"
#include "platform/os/protectedData.h"

#ifdef DEVSERVER_PROGRAM

namespace {

using shelltest::TRecordingLobby;

// The server on free ports, writing the settings file of a temporary program folder.
struct PlatformServer : ::testing::Test {
    QTemporaryDir Dir;
    QString Folder = Dir.path() + u'/';
    QProcess Process;
    TPlatformSettings Settings;

    void SetUp() override
    {
        const QString settingsFile = TPlatformSettings::FilePath(Folder);
        Process.start(testpaths::BuildPath(DEVSERVER_PROGRAM),
                      {QStringLiteral("--data"), testpaths::SourcePath(DEVSERVER_SEED_DIR),
                       QStringLiteral("--ports"), QStringLiteral("auto"),
                       QStringLiteral("--write-settings"), settingsFile,
                       // The server's clock is moved on by minutes: no hello falls due meanwhile.
                       QStringLiteral("--set"), QStringLiteral("hall_hello_ms=100000000")});
        ASSERT_TRUE(Process.waitForStarted(3000));
        // The server makes its seeded media before it writes the settings: seconds under the
        // sanitizers on a busy machine.
        ASSERT_TRUE(loopback::WaitUntil([&] { return QFile::exists(settingsFile); }, 30000));
        Settings = TPlatformSettings::Load(Folder);
    }
    ~PlatformServer() override
    {
        if (Process.state() == QProcess::NotRunning)
            return;
        Process.terminate();
        if (!Process.waitForFinished(3000))
            Process.kill();
        Process.waitForFinished(1000);
    }
    // Seed accounts, written as the login page writes them.
    void AddAccounts(const QStringList& Names)
    {
        TUserDataProtector protector(Folder + QStringLiteral("key"));
        QDir().mkpath(Folder + QStringLiteral("system"));
        for (const QString& name : Names) {
            const TAccountEntry e{name, name, QStringLiteral("pass") + name.mid(3),
                                  QStringLiteral("1")};
            ASSERT_TRUE(TAccountFile::AddEntry(Folder + QStringLiteral("system/newaccount.txt"), e,
                                               protector)
                            .isEmpty());
        }
    }
    TForm2::TOptions Options(TLobbyFactory Factory) const
    {
        TForm2::TOptions o;
        o.ProgramFolder = Folder;
        o.Settings = Settings;
        o.KeyFile = Folder + QStringLiteral("key");
        o.Terminate = [] {};
        o.LobbyFactory = std::move(Factory);
        return o;
    }
};

TEST_F(PlatformServer, TwoClientsOverOneFolderReachTheHallWithTheirOwnData)
{
    AddAccounts({QStringLiteral("stu3300"), QStringLiteral("stu3350")});
    TRecordingLobby* lobby = nullptr;
    const TForm2::TOptions options = Options([&](QWidget* Parent, const TPlatformSettings&) {
        auto made = std::make_unique<TRecordingLobby>(Parent);
        lobby = made.get();
        return std::unique_ptr<TLobbyFrame>(std::move(made));
    });
    TForm2 form(options);
    TForm2 other(options);
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith(QStringLiteral("欢迎使用本地平台。")));
    EXPECT_TRUE(form.RadioButton4->isChecked()); // the account's own server, number 3
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("system/newschool.txt")));

    form.Image2Click();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->CallsOf(QStringLiteral("SetServerInfo")),
              QStringList{QStringLiteral("SetServerInfo %1 %2 stu3300 pass3300")
                              .arg(Settings.MirrorHost(3))
                              .arg(Settings.GamePort)});
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return form.Hall.SelfInfo.ShownName == QStringLiteral("小明"); }, 5000));
    EXPECT_EQ(form.Hall.SelfInfo.UserId, 1001);
    EXPECT_EQ(form.Hall.SelfInfo.SchoolId, 101);
    EXPECT_EQ(form.Hall.theDispatchThread, nullptr);
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return !lobby->CallsOf(QStringLiteral("SetGonggao")).isEmpty(); }, 3000));
    EXPECT_EQ(lobby->CallsOf(QStringLiteral("SetGonggao")),
              QStringList{QStringLiteral("SetGonggao 欢迎来到本地平台！")});
    // The match the account registered for begins a quarter of an hour after the start: from
    // then on the hall lets the lobby enter its games.
    ASSERT_TRUE(HttpGet(Settings.WebUrl(Settings.MirrorHost(1),
                                        QStringLiteral("/_dev/clock?advance=906000")))
                    .Ok);
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return !lobby->CallsOf(QStringLiteral("SetGameCanEnter")).isEmpty(); }, 3000));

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

TEST_F(PlatformServer, LoginBringsUpTheLobbyOnTheCheckedMirror)
{
    AddAccounts({QStringLiteral("stu3350")});
    const TForm2::TOptions options = Options(MakeMainhallLobby);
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
    EXPECT_EQ(frame->Servername, Settings.MirrorHost(2));
    EXPECT_EQ(frame->username, QStringLiteral("stu3350"));
    EXPECT_EQ(frame->port, Settings.GamePort);
    // The hall's own data arrives beside the lobby.
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return form.Hall.SelfInfo.ShownName == QStringLiteral("小红"); }, 5000));
}

} // namespace

#endif
