// The main client's lobby logged in to the game server: in each list mode, and when the
// snapshot fails, its lists end complete with its own row found.
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "client/net/mainhall.h"
#include "gameClient.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"

using namespace devserver;
using namespace devserver::game::test;

namespace {

// Each case is one way the server hands over its lists. Settings reach the server when it is
// constructed, while Fault is applied once it has started; a null Fault leaves the server
// undisturbed.
struct TLobbyCase {
    const char* What;
    QStringList Settings;
    const char* Fault;
};

class GameLobby : public ::testing::TestWithParam<TLobbyCase> {};

} // namespace

TEST_P(GameLobby, ListsEndCompleteWithTheOwnRow)
{
    const TLobbyCase& c = GetParam();
    QTemporaryDir folder;
    // The program folder is switched before the server, the settings and the lobby exist, so that
    // what they look up under it comes from this fresh directory and not from an earlier run.
    SetProgramFolder(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("system"));
    TServerFixture server(QString(), c.Settings);
    ASSERT_TRUE(server.Started());
    if (c.Fault) {
        ASSERT_TRUE(server.SetFault(QString::fromLatin1(c.Fault)));
    }
    TPlatformSettings settings;
    settings.WebPort = server.Port(QStringLiteral("web"));
    QStringList words;
    {
        TmainhallFrame lobby(settings);
        // The hook captures words by reference, so words is declared outside the block that holds
        // the lobby and outlives it. It is set before Init so that early lines are caught too.
        lobby.FonSendOut = [&](QString& Word) { words << Word; };
        lobby.Init();
        lobby.SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(QStringLiteral("game")),
                            QStringLiteral("stu3300"), QStringLiteral("pass3300"));
        // The 25 ms tick is run by hand, as often as the loop turns.
        lobby.Timer1->stop();
        // The condition does the work as well as the test: each turn of the wait runs one tick and
        // then looks at the label, for at most 30 seconds.
        const bool done = loopback::WaitUntil(
            [&] {
                lobby.Timer1Timer();
                return lobby.label2->text() == QStringLiteral("数据读取成功！");
            },
            30000);
        ASSERT_TRUE(done) << lobby.label2->text().toStdString();
        // The same totals and the same own row are expected in all seven modes, so a list cut
        // short or filled twice by a damaged snapshot or by split frames shows up here.
        EXPECT_EQ(lobby.AllUsers.size(), 22u);
        EXPECT_EQ(lobby.AllMatches.size(), 4u);
        EXPECT_EQ(lobby.selfUserId, 1001);
        EXPECT_EQ(lobby.selfSchoolId, 101);
    }
    EXPECT_FALSE(words.filter(QStringLiteral("userinfo stu3300`")).isEmpty());
    SetProgramFolder(QString());
}

// What becomes the suffix of the test's name, so it must be unique among the cases and made of
// letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Modes, GameLobby,
    ::testing::Values(TLobbyCase{"frames", {"game_silence_ms=0"}, nullptr},
                      TLobbyCase{"plain", {"game_compress=0"}, nullptr},
                      TLobbyCase{"snapshot", {"game_lists=snapshot"}, nullptr},
                      TLobbyCase{"corrupt", {"game_lists=snapshot"}, "snapshot:corrupt"},
                      TLobbyCase{"count0", {"game_lists=snapshot"}, "snapshot:count0"},
                      TLobbyCase{"split", {}, "game:split=3"},
                      TLobbyCase{"coalesce", {}, "game:coalesce"}),
    [](const ::testing::TestParamInfo<TLobbyCase>& I) { return std::string(I.param.What); });
