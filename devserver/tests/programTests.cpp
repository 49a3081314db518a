// The program itself, started as the end-to-end tests start it.
#include "platform/ui/testmain/testPaths.h"
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>

#include "scriptedPeer.h"

using namespace devserver::test;

namespace {

// The "key=value" lines of a settings file, once it is there.
QMap<QString, QString> readSettings(const QString& Path)
{
    // A missing file gives an empty map, and a port looked up in it reads as 0, which the tests'
    // port checks refuse.
    QMap<QString, QString> values;
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Splits at the first '=', so a value may hold more of them: "a = b=c" gives "a" and
        // "b=c". A line without '=' or with nothing before it, such as a section heading, is
        // skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)).trimmed(),
                          QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}

// One run of the server program with the path of its settings file. The destructor ends the
// process, so a test that fails halfway leaves no server behind.
struct TProgram {
    QProcess Process;
    QString Settings;

    // True means the process runs, not that it listens yet. Callers that need the ports wait for
    // the settings file to appear.
    bool Start(const QString& Data, const QString& SettingsFile, const QStringList& Extra = {})
    {
        Settings = SettingsFile;
        Process.start(
            testpaths::BuildPath(DEVSERVER_PROGRAM),
            QStringList{"--data", Data, "--ports", "auto", "--write-settings", SettingsFile} +
                Extra);
        return Process.waitForStarted(3000);
    }
    ~TProgram()
    {
        // Asks the process to end, kills it after 3 seconds if it has not, and then waits once
        // more, so the QProcess is not normally destroyed with its process still running.
        if (Process.state() != QProcess::NotRunning) {
            Process.terminate();
            if (!Process.waitForFinished(3000))
                Process.kill();
            Process.waitForFinished(1000);
        }
    }
};

} // namespace

TEST(Program, TwoAutoServersShareNoPortAndEachWritesItsSettings)
{
    // Declared before the programs, so it is destroyed after them: the servers have been stopped
    // before their settings directory is removed.
    QTemporaryDir dir;
    TProgram a, b;
    ASSERT_TRUE(a.Start(SeedDir(), dir.filePath("a/configs/platform.ini")));
    ASSERT_TRUE(b.Start(SeedDir(), dir.filePath("b/configs/platform.ini")));
    // How fast a server starts is bench/devserverBench's BM_DevServerStartAndListen; here
    // the bound only keeps a server that never listens from hanging the test.
    ASSERT_TRUE(
        WaitFor([&] { return QFile::exists(a.Settings) && QFile::exists(b.Settings); }, 30000));

    // One set serves both servers, so the twelve ports have to differ within a server as well as
    // between the two.
    QSet<int> ports;
    for (const TProgram* p : {&a, &b}) {
        const QMap<QString, QString> s = readSettings(p->Settings);
        for (const char* key : {"update_port", "download_port", "web_port", "snapshot_port",
                                "dispatch_port", "hall_port"}) {
            const int port = s.value(QString::fromLatin1(key)).toInt();
            EXPECT_GT(port, 0) << key;
            EXPECT_FALSE(ports.contains(port)) << key << " " << port;
            ports.insert(port);
        }
        EXPECT_EQ(s.value("mirror3_host"), "127.0.0.3");
        const TScriptedHttpReply page =
            HttpGet("127.0.0.5", s.value("web_port").toInt(), "/getversion.php");
        EXPECT_EQ(page.Body, "3");
        TScriptedPeer hall;
        ASSERT_TRUE(hall.Connect("127.0.0.1", s.value("hall_port").toInt()));
        // The hall speaks first on a new link. A missing line becomes an empty one here and fails
        // the check instead of reading an empty optional.
        EXPECT_TRUE(hall.ReadLine().value_or("").startsWith("200001 "));
    }
    // Ended by the test within seconds.
    a.Process.terminate();
    EXPECT_TRUE(a.Process.waitForFinished(3000));
    // Exit code 0 shows that the program handled the request to end and left by its normal way,
    // not by the signal.
    EXPECT_EQ(a.Process.exitCode(), 0);
}

TEST(Program, ABlankInAShownNameStopsItWithFileLineAndFault)
{
    // A scratch copy of the seed, so the spoiled accounts file does not touch the one the other
    // tests read.
    TDataDir data;
    QFile f(data.Path() + "/accounts.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray accounts = f.readAll();
    f.close();
    // This depends on the exact text in the seed. If it no longer matched, nothing would be
    // replaced, the server would start normally, and the wait for its end below would fail.
    accounts.replace("\"shownName\": \"小红\"", "\"shownName\": \"小 红\"");
    data.Write("accounts.json", accounts);
    QTemporaryDir dir;
    TProgram p;
    ASSERT_TRUE(p.Start(data.Path(), dir.filePath("platform.ini")));
    ASSERT_TRUE(p.Process.waitForFinished(5000));
    EXPECT_NE(p.Process.exitCode(), 0);
    const QString error = QString::fromUtf8(p.Process.readAllStandardError());
    EXPECT_TRUE(error.contains("accounts.json:4: shownName \"小 红\" holds a blank"))
        << error.toStdString();
    // Other tests take the settings file as the sign that a server is ready, so a failed start
    // must not write one.
    EXPECT_FALSE(QFile::exists(p.Settings));
}

TEST(Program, AManualClockMovesOnlyByTheControlPage)
{
    QTemporaryDir dir;
    TProgram p;
    ASSERT_TRUE(p.Start(SeedDir(), dir.filePath("platform.ini"), {"--clock", "manual"}));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(p.Settings); }, 30000));
    const int web = readSettings(p.Settings).value("web_port").toInt();
    const auto clock = [&](const QString& Query) {
        const QByteArray body = HttpGet("127.0.0.1", web, "/_dev/clock" + Query).Body;
        // A reply without a whole number under "now" gives -1, which cannot be mistaken for a
        // clock standing at 0.
        return QJsonDocument::fromJson(body)["now"].toInteger(-1);
    };
    // A running clock would have moved on while the server loaded its data.
    EXPECT_EQ(clock(""), 0);
    // The page answers with the time after the step, and the plain query that follows shows that
    // the clock stays there.
    EXPECT_EQ(clock("?advance=1500"), 1500);
    EXPECT_EQ(clock(""), 1500);

    TProgram wrong;
    ASSERT_TRUE(wrong.Start(SeedDir(), dir.filePath("wrong.ini"), {"--clock", "fast"}));
    ASSERT_TRUE(wrong.Process.waitForFinished(5000));
    // An unknown clock name ends the program with code 2 and a message that names the accepted
    // values.
    EXPECT_EQ(wrong.Process.exitCode(), 2);
    EXPECT_TRUE(wrong.Process.readAllStandardError().contains("--clock takes real or manual"));
}

TEST(Program, ADefaultPortTakenMovesEveryLinkToFreePortsWhenAsked)
{
    // Held by this test, or by someone else: taken either way.
    QTcpServer holder;
    holder.listen(QHostAddress::LocalHost, 8003);
    QTemporaryDir dir;
    TProgram p;
    ASSERT_TRUE(p.Start(SeedDir(), dir.filePath("platform.ini"), {"--ports", "prefer-default"}));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(p.Settings); }, 30000));
    const QMap<QString, QString> s = readSettings(p.Settings);
    // With 8003 taken, the hall must have moved to another real port; the greeting below proves
    // that it listens there.
    EXPECT_NE(s.value("hall_port").toInt(), 8003);
    EXPECT_GT(s.value("hall_port").toInt(), 0);
    QByteArray said = p.Process.readAllStandardOutput();
    // Output may arrive in pieces, so reading goes on until the phrase is there or 5 seconds pass
    // with nothing new.
    while (!said.contains("it takes free ports instead") && p.Process.waitForReadyRead(5000))
        said += p.Process.readAllStandardOutput();
    EXPECT_TRUE(said.contains("cannot listen on")) << said.constData();
    TScriptedPeer hall;
    ASSERT_TRUE(hall.Connect("127.0.0.1", s.value("hall_port").toInt()));
    EXPECT_TRUE(hall.ReadLine().value_or("").startsWith("200001 "));
}
