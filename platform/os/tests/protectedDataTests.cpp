// Per-user protection of stored secrets: sealing round trips, the key file's making and
// modes, and what is not a sealed text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/os/protectedData.h"

namespace {

int Mode(const QString& Path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

struct ProtectedData : ::testing::Test {
    QTemporaryDir Dir;
    QString KeyFile() const { return Dir.path() + QStringLiteral("/config/radiz/protect.key"); }
};

TEST_F(ProtectedData, SealedSecretOpensAgainAndIsNeverTheSameTextTwice)
{
    const QString secret = QStringLiteral("pa ss中");
    TUserDataProtector protector(KeyFile());
    const QString a = protector.Protect(secret);
    const QString b = protector.Protect(secret);
    // Two seals differ by their fresh nonce (equal ones would be a 192-bit coincidence).
    EXPECT_NE(a, b);
    // Base64: it fits a blank-separated field.
    EXPECT_FALSE(a.contains(u' '));
    QString plain;
    ASSERT_TRUE(protector.Unprotect(a, plain));
    EXPECT_EQ(plain, secret);
    // Another protector of the same user reads the same key.
    TUserDataProtector again(KeyFile());
    plain.clear();
    ASSERT_TRUE(again.Unprotect(b, plain));
    EXPECT_EQ(plain, secret);
    // Without the key the text gives nothing back (under another key: the test below).
    const QString moved = Dir.path() + QStringLiteral("/moved.key");
    ASSERT_TRUE(QFile::rename(KeyFile(), moved));
    plain = QStringLiteral("kept");
    EXPECT_FALSE(TUserDataProtector(KeyFile()).Unprotect(a, plain));
    EXPECT_EQ(plain, QStringLiteral("kept"));
    ASSERT_TRUE(TUserDataProtector(moved).Unprotect(a, plain));
    EXPECT_EQ(plain, secret);
}

TEST_F(ProtectedData, KeyFileIsPrivateToTheUser)
{
    TUserDataProtector protector(KeyFile());
    protector.Protect(QStringLiteral("x"));
    EXPECT_EQ(Mode(KeyFile()), 0600);
    EXPECT_EQ(Mode(QFileInfo(KeyFile()).absolutePath()), 0700);
    EXPECT_EQ(QFileInfo(KeyFile()).size(), 32);
}

TEST_F(ProtectedData, KeyFileOthersCanReadIsMadePrivateAgain)
{
    {
        TUserDataProtector(KeyFile()).Protect(QStringLiteral("x"));
    }
    ::chmod(QFile::encodeName(KeyFile()).constData(), 0644);
    TUserDataProtector protector(KeyFile());
    protector.Protect(QStringLiteral("y"));
    EXPECT_EQ(Mode(KeyFile()), 0600);
}

TEST_F(ProtectedData, TextsThatAreNotSealedWithThisKeyDoNotOpen)
{
    TUserDataProtector protector(KeyFile());
    const QString sealed = protector.Protect(QStringLiteral("secret"));
    TUserDataProtector other(Dir.path() + QStringLiteral("/other.key"));
    QString tampered = sealed;
    tampered[10] = tampered[10] == u'A' ? u'B' : u'A';
    const QString cases[] = {
        QStringLiteral("secret"),                // a password of an earlier version
        QString(),                               // nothing
        QStringLiteral("c2VjcmV0"),              // Base64, too short to be sealed
        tampered,                                // one character changed
        QStringLiteral("中文"),                  // not Base64 at all
        other.Protect(QStringLiteral("secret")), // another user's key
    };
    for (const QString& c : cases) {
        QString plain = QStringLiteral("kept");
        EXPECT_FALSE(protector.Unprotect(c, plain)) << c.toStdString();
        EXPECT_EQ(plain, QStringLiteral("kept"));
    }
}

TEST_F(ProtectedData, OpeningNeverMakesAKey)
{
    TUserDataProtector protector(KeyFile());
    QString plain;
    EXPECT_FALSE(protector.Unprotect(QString(64, u'A'), plain));
    EXPECT_FALSE(QFile::exists(KeyFile()));
}

TEST_F(ProtectedData, DamagedKeyFileIsRefusedAndKept)
{
    QDir().mkpath(QFileInfo(KeyFile()).absolutePath());
    QFile f(KeyFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    f.close();
    TUserDataProtector protector(KeyFile());
    EXPECT_THROW(protector.Protect(QStringLiteral("x")), EProtectError);
    EXPECT_EQ(QFileInfo(KeyFile()).size(), 5);
}

TEST_F(ProtectedData, DefaultKeyFileFollowsTheConfigurationFolder)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", Dir.path().toUtf8());
    EXPECT_EQ(TUserDataProtector::DefaultKeyFile(),
              Dir.path() + QStringLiteral("/radiz/protect.key"));
    qputenv("XDG_CONFIG_HOME", "relative/folder");
    EXPECT_EQ(TUserDataProtector::DefaultKeyFile(),
              QDir::homePath() + QStringLiteral("/.config/radiz/protect.key"));
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
