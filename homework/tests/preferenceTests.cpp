/*
 * Checks the key and value file behind TUserPreference: how its lines are read, in which order
 * they are written back, and what a failed write leaves. The program has one instance, so each
 * test starts and ends by releasing it, and a release inside a test forces the file to be read
 * again. Whole files are compared byte for byte, because key order, line ends and encoding are
 * part of what is kept.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "homework/UserPreferneceManager.h"
#include "platform/rtl/encoding.h"

using homework::TUserPreference;

namespace {
class PreferenceTest : public ::testing::Test {
protected:
    // Another test of the program may have left the one instance open on its own file.
    void SetUp() override { TUserPreference::ReleaseInstance(); }
    void TearDown() override { TUserPreference::ReleaseInstance(); }

    QByteArray FileBytes() const
    {
        // A file that cannot be opened gives empty bytes, the same as an empty file.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteFile(const QByteArray& Bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }

    QTemporaryDir dir;
    // Declared after dir, because its initial value is built from it.
    QString path = dir.filePath("preference.pre");
};
} // namespace

TEST_F(PreferenceTest, NewKeysAppendAndExistingKeysKeepTheirPlace)
{
    TUserPreference& pref = TUserPreference::GetInstance(path);
    // The default is only handed back, not stored: the file must still not exist after this read.
    EXPECT_EQ(pref.GetString("CHESSLIBRARY_VERSION", "1"), "1");
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(pref.putString("CHESSLIBRARY_VERSION", "3"));
    ASSERT_TRUE(pref.putString(QStringLiteral("12_34_56_EX"), "7"));
    ASSERT_TRUE(pref.putString(QStringLiteral("说明"), QStringLiteral("a:b:c")));
    // The value changes in the first line; the key does not move to the end.
    ASSERT_TRUE(pref.putString("CHESSLIBRARY_VERSION", "4"));
    EXPECT_EQ(FileBytes(), StringToAnsi(QStringLiteral(
                               "CHESSLIBRARY_VERSION:4\r\n12_34_56_EX:7\r\n说明:a:b:c\r\n")));

    // Read anew after a release: a value with ":" comes back whole.
    TUserPreference::ReleaseInstance();
    TUserPreference& again = TUserPreference::GetInstance(path);
    EXPECT_EQ(again.GetString("CHESSLIBRARY_VERSION", "1"), "4");
    EXPECT_EQ(again.GetString(QStringLiteral("说明"), ""), "a:b:c");
    EXPECT_EQ(again.Keys(),
              QStringList({"CHESSLIBRARY_VERSION", "12_34_56_EX", QStringLiteral("说明")}));
}

TEST_F(PreferenceTest, LinesAreReadAsWrittenByHandToo)
{
    // Spaces around key and value are dropped, the blank line is ignored, and a line is split at
    // its first colon, so c has the value x:y.
    WriteFile(StringToAnsi(QStringLiteral(" a : 1 \r\nlonely\r\n\r\nb:\nc:x:y\r\na:2\r\n")));
    TUserPreference& pref = TUserPreference::GetInstance(path);
    // A key seen twice keeps its first place and takes the later value.
    EXPECT_EQ(pref.Keys(), QStringList({"a", "lonely", "b", "c"}));
    EXPECT_EQ(pref.GetString("a", ""), "2");
    // A key without a value is present and empty, so the default "none" is not used.
    EXPECT_EQ(pref.GetString("lonely", "none"), "");
    EXPECT_EQ(pref.GetString("b", "none"), "");
    EXPECT_EQ(pref.GetString("c", ""), "x:y");
    ASSERT_TRUE(pref.putString("d", "4"));
    // One put writes the whole store anew, which brings the hand-written lines into the regular
    // form and merges the two for a.
    EXPECT_EQ(FileBytes(), QByteArray("a:2\r\nlonely:\r\nb:\r\nc:x:y\r\nd:4\r\n"));
}

TEST_F(PreferenceTest, FailedWriteKeepsTheOldFile)
{
    // A file whose name is as long as a name may be: the temporary file beside it cannot be
    // made, so the write fails even for the superuser.
    const QString longPath = dir.filePath(QString(255, u'p'));
    {
        QFile f(longPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CHESSLIBRARY_VERSION:3\r\n");
    }
    TUserPreference& pref = TUserPreference::GetInstance(longPath);
    EXPECT_EQ(pref.GetString("CHESSLIBRARY_VERSION", "1"), "3");
    EXPECT_FALSE(pref.putString("CHESSLIBRARY_VERSION", "4"));
    QFile f(longPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("CHESSLIBRARY_VERSION:3\r\n"));
    // A single file shows that the failed write left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    TUserPreference::ReleaseInstance();

    // A read-only folder (which does not stop the superuser).
    TUserPreference& second = TUserPreference::GetInstance(path);
    ASSERT_TRUE(second.putString("CHESSLIBRARY_VERSION", "3"));
    const QByteArray before = FileBytes();
    if (geteuid() == 0)
        return;
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0500), 0);
    EXPECT_FALSE(second.putString("CHESSLIBRARY_VERSION", "4"));
    // The rights are given back before anything else, so that the temporary folder can be removed
    // at the end.
    chmod(dir.path().toLocal8Bit().constData(), 0700);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(PreferenceTest, GetInstanceKeepsTheStoreButWritesToTheLatestPath)
{
    TUserPreference& first = TUserPreference::GetInstance(path);
    ASSERT_TRUE(first.putString("k", "v"));
    const QString other = dir.filePath("other.pre");
    TUserPreference& second = TUserPreference::GetInstance(other);
    EXPECT_EQ(&first, &second);
    ASSERT_TRUE(second.putString("k2", "v2"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The new file holds k as well: the store was carried over, and a write puts out all of it,
    // not only the new key.
    EXPECT_EQ(f.readAll(), QByteArray("k:v\r\nk2:v2\r\n"));
}
