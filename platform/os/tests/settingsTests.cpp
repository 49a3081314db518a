/*
 * Checks how the platform settings object gets its values and what happens to input it cannot use.
 * The tests start from a default-constructed object and compare it with text parsed by FromText,
 * with a file that Save wrote and Load read back, and with a file in which SaveValue changed one
 * entry. Files are made in a temporary folder that stands for the program folder, at the path
 * FilePath gives. A default object is the yardstick throughout: whatever the input leaves out or
 * gets wrong must equal it.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/os/settings.h"

TEST(PlatformSettings, DefaultsPointAtTheLocalServer)
{
    const TPlatformSettings s;
    EXPECT_EQ(s.UpdateHost, "127.0.0.1");
    EXPECT_EQ(s.UpdatePort, 8888);
    EXPECT_EQ(s.DownloadPort, 3000);
    // Mirrors are numbered from 1, and the default for mirror n ends in n: MirrorHost(4) is
    // 127.0.0.4.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(s.MirrorHost(n), QStringLiteral("127.0.0.%1").arg(n));
    EXPECT_EQ(s.MirrorHost(0), "127.0.0.1");
    EXPECT_EQ(s.MirrorHost(6), "127.0.0.1");
    EXPECT_EQ(s.GamePort, 8000);
    EXPECT_EQ(s.WebPort, 8080);
    EXPECT_EQ(s.MainWebHost, "127.0.0.1");
    EXPECT_EQ(s.LessonHost, "127.0.0.1");
    EXPECT_EQ(s.UploadHost, "127.0.0.1");
    EXPECT_EQ(s.LocalPort, 5000);
    EXPECT_EQ(s.SnapshotPort, 8001);
    EXPECT_EQ(s.DispatchPort, 8002);
    EXPECT_EQ(s.HallPort, 8003);
    EXPECT_EQ(s.ClassroomPort, 8004);
    EXPECT_EQ(s.SchoolMatchPort, 8005);
    EXPECT_EQ(s.RankingUrl, "http://127.0.0.1:8080/paihang.htm");
    // The keys are checked for being present, not for their text, so a default key can be replaced
    // without touching this test.
    for (const QString& key :
         {s.UpdateKey, s.DownloadKey, s.GameLinkKey, s.GameLoginKey, s.HallKey, s.DispatchKey,
          s.MatchKey, s.MatchLinkKey, s.ClassDataKey, s.ClassListCheck})
        EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(s.OperatorPhone, "400-000-0000");
    EXPECT_EQ(s.PrivilegedSchoolId, 644);
    EXPECT_EQ(s.WebUrl("127.0.0.2", "/tarnorz/players.htm"),
              "http://127.0.0.2:8080/tarnorz/players.htm");
}

TEST(PlatformSettings, FileValuesOverrideAndMissingKeysKeepDefaults)
{
    // One text mixes what a hand-edited file may hold: a byte order mark, CRLF and LF line ends, a
    // section header, a blank line, both comment signs and spaces around names and values.
    const TPlatformSettings s =
        TPlatformSettings::FromText(QStringLiteral("\xFEFF# written by hand\r\n"
                                                   "[platform]\r\n"
                                                   "  update_host = updates.example  \r\n"
                                                   "mirror3_host=m3.example\r\n"
                                                   "\r\n"
                                                   "game_port=9000\r\n"
                                                   "; a comment\n"
                                                   "hall_key=secret=with=equals\n"
                                                   "operator_phone = 010-6000 1234\n"
                                                   "privileged_school_id=0\n"));
    // Comments, blanks and the section header must pass silently; a complaint about one of them
    // would show up here.
    EXPECT_TRUE(s.Problems.isEmpty()) << s.Problems.join('\n').toStdString();
    EXPECT_EQ(s.UpdateHost, "updates.example");
    EXPECT_EQ(s.MirrorHost(3), "m3.example");
    EXPECT_EQ(s.GamePort, 9000);
    // The line is split at its first "=" and the rest belongs to the value, so a key that contains
    // "=" survives whole.
    EXPECT_EQ(s.HallKey, "secret=with=equals");
    EXPECT_EQ(s.OperatorPhone, "010-6000 1234");
    // Zero is a valid school id, although the same number is refused for a port.
    EXPECT_EQ(s.PrivilegedSchoolId, 0);
    EXPECT_EQ(s.UpdatePort, 8888);
    EXPECT_EQ(s.MirrorHost(2), "127.0.0.2");
    EXPECT_EQ(s.DispatchKey, TPlatformSettings().DispatchKey);
}

TEST(PlatformSettings, BadLinesKeepTheDefaultAndAreNamed)
{
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"game_port=abc", "line 1: game_port \"abc\" is not a port"},
        {"game_port=0", "line 1: game_port \"0\" is not a port"},
        {"game_port=65536", "line 1: game_port \"65536\" is not a port"},
        {"update_host=", "line 1: update_host is empty"},
        {"privileged_school_id=-1", "line 1: privileged_school_id \"-1\" is not a school id"},
        {"privileged_school_id=6a", "line 1: privileged_school_id \"6a\" is not a school id"},
        {"no_such_key=1", "line 1: unknown key \"no_such_key\""},
        {"just words", "line 1: no \"=\""},
    };
    for (const Case& c : cases) {
        const TPlatformSettings s = TPlatformSettings::FromText(QString::fromUtf8(c.line));
        ASSERT_EQ(s.Problems.size(), 1) << c.line;
        // The comparison covers the start of the message, so text may follow it.
        EXPECT_TRUE(s.Problems[0].startsWith(QString::fromUtf8(c.problem)))
            << s.Problems[0].toStdString();
        // s carries one problem and a default object none, so this holds because equality does not
        // take Problems into account.
        EXPECT_EQ(s, TPlatformSettings()) << c.line;
    }
}

TEST(PlatformSettings, SavedFileLoadsBackFromTheProgramFolder)
{
    QTemporaryDir folder;
    EXPECT_EQ(TPlatformSettings::Load(folder.path()), TPlatformSettings()) << "no file: defaults";

    TPlatformSettings s;
    s.UpdatePort = 40001;
    // The list counts from 0 while MirrorHost counts from 1, so index 4 is the fifth mirror.
    s.MirrorHosts[4] = QStringLiteral("five.example");
    s.GameLoginKey = QStringLiteral("另一把钥匙");
    s.PrivilegedSchoolId = 101;
    const QString path = TPlatformSettings::FilePath(folder.path());
    EXPECT_EQ(path, folder.path() + "/configs/platform.ini");
    // The test does not create the configs folder itself, so saving has to work in a fresh program
    // folder.
    ASSERT_TRUE(s.Save(path));

    const TPlatformSettings back = TPlatformSettings::Load(folder.path());
    EXPECT_TRUE(back.Problems.isEmpty()) << back.Problems.join('\n').toStdString();
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.GameLoginKey, QStringLiteral("另一把钥匙"));
    // The line breaks on both sides make this match a complete line; classroom_port=80041 would
    // not pass. It also shows that values left at their default are written.
    EXPECT_TRUE(s.ToText().contains("\nclassroom_port=8004\n"));
}

TEST(PlatformSettings, OneValueIsSetInTheFileAndEveryOtherLineStays)
{
    struct TCase {
        const char* Before; // null: no file
        const char* After;
    };
    // The entries cover a missing file, an empty one, CRLF ends that must stay CRLF, a byte order
    // mark, and a last line without a line break, which needs one before the new line is added. A
    // repeated key is changed in both places, and local_portx must not be taken for local_port.
    const TCase cases[] = {
        {nullptr, "local_port=41000\n"},
        {"", "local_port=41000\n"},
        {"# comment\r\nlocal_port = 5000\r\ngame_port=8000\r\n",
         "# comment\r\nlocal_port=41000\r\ngame_port=8000\r\n"},
        {"\xEF\xBB\xBFlocal_port=5000\nlocal_port=5001\n",
         "\xEF\xBB\xBFlocal_port=41000\nlocal_port=41000\n"},
        {"game_port=8000", "game_port=8000\nlocal_port=41000\n"},
        {"local_portx=1\n[local]\n", "local_portx=1\n[local]\nlocal_port=41000\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Before ? c.Before : "(no file)");
        QTemporaryDir folder;
        const QString path = TPlatformSettings::FilePath(folder.path());
        // An empty string still makes a file, of zero bytes; a null pointer leaves even the folder
        // missing.
        if (c.Before) {
            QDir().mkpath(folder.path() + "/configs");
            // This QFile ends with the block, which closes it and flushes the bytes before
            // SaveValue reads them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Before);
        }
        ASSERT_TRUE(TPlatformSettings::SaveValue(path, "local_port", "41000"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), c.After);
        EXPECT_EQ(TPlatformSettings::Load(folder.path()).LocalPort, 41000);
    }
}
