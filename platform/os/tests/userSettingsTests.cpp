/*
 * Tests a per-user store that imitates registry keys and values in a text file. Most tests go
 * through the public read, write and delete calls and then look at the file itself, because its
 * exact bytes matter as much as the values read back. The last test feeds text straight to the
 * parser and serializer. Two rules run through them: keys and names compare without regard to
 * case, and a file that cannot be parsed is left as it is.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "platform/os/tests/osTestSupport.h"
#include "platform/os/userSettings.h"

using namespace ostest;

namespace {
const QString tarno = QStringLiteral("SOFTWARE\\tarno");
const QString filename = QStringLiteral("filename");

// A new fixture, and with it a new home folder, is made for each test, so each begins without a
// store file.
class UserSettings : public ::testing::Test {
protected:
    THomeFolder home;
};
} // namespace

TEST_F(UserSettings, TheStoreLivesInTheConfigurationFolder)
{
    EXPECT_EQ(UserSettingsPath(), home.Config() + QStringLiteral("/radiz/usersettings.ini"));
}

TEST_F(UserSettings, MissingFileKeyOrValueReadsAsEmpty)
{
    EXPECT_EQ(ReadUserValue(tarno, filename), QString());
    EXPECT_FALSE(UserKeyExists(tarno));
    // Now the file exists, so the next two reads meet a missing key and then a missing name
    // instead of a missing file.
    ASSERT_TRUE(WriteUserValue(QStringLiteral("other"), QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_EQ(ReadUserValue(tarno, filename), QString());
    EXPECT_EQ(ReadUserValue(QStringLiteral("other"), filename), QString());
}

TEST_F(UserSettings, ValuesRoundTripThroughTheFileWhateverTheyHold)
{
    const QString path = QStringLiteral("/home/小明/Qelvar dir/Tolquin");
    // Holds the characters that mean something in the file: the escape sign, both line breaks, "="
    // and brackets.
    const QString odd = QStringLiteral("a\\b\nc\rd=e[f]");
    ASSERT_TRUE(WriteUserValue(tarno, filename, path));
    ASSERT_TRUE(WriteUserValue(tarno, QStringLiteral("odd"), odd));
    ASSERT_TRUE(
        WriteUserValue(QStringLiteral("SOFTWARE\\tarno\\sub"), filename, QStringLiteral("s")));

    // Keys and names compare as the registry compares them.
    EXPECT_EQ(ReadUserValue(QStringLiteral("software\\TARNO\\"), QStringLiteral("FileName")), path);
    // Extra backslashes at the front or in the middle do not make a different key.
    EXPECT_EQ(ReadUserValue(QStringLiteral("\\SOFTWARE\\\\tarno"), QStringLiteral("odd")), odd);
    // Overwrites the value under another spelling. The file text below keeps the spelling of the
    // first write, so no second key or name was added.
    ASSERT_TRUE(WriteUserValue(QStringLiteral("Software\\Tarno"), QStringLiteral("FILENAME"),
                               QStringLiteral("/x/y")));
    EXPECT_EQ(ReadUserValue(tarno, filename), QStringLiteral("/x/y"));

    const QByteArray text = ReadAll(UserSettingsPath());
    // The backslash and the line breaks are escaped, while "=" and the brackets stay plain because
    // they come after the first "=". The subkey's section follows, hence the test for the start
    // only.
    EXPECT_TRUE(text.startsWith("[SOFTWARE\\tarno]\nfilename=/x/y\nodd=a\\\\b\\nc\\rd=e[f]\n"))
        << text.toStdString();
}

TEST_F(UserSettings, DeletingAKeyTakesItsValuesAndSubkeysOnly)
{
    ASSERT_TRUE(WriteUserValue(tarno, filename, QStringLiteral("/a/radiz")));
    ASSERT_TRUE(WriteUserValue(tarno + QStringLiteral("\\sub"), filename, QStringLiteral("s")));
    // Shares the first letters with the deleted key but is not below it, so a plain prefix
    // comparison would wrongly remove it.
    ASSERT_TRUE(WriteUserValue(QStringLiteral("SOFTWARE\\tarnox"), filename, QStringLiteral("k")));

    EXPECT_TRUE(DeleteUserKey(QStringLiteral("SOFTWARE\\tarno\\")));
    EXPECT_FALSE(UserKeyExists(tarno));
    EXPECT_EQ(ReadUserValue(tarno + QStringLiteral("\\sub"), filename), QString());
    EXPECT_EQ(ReadUserValue(QStringLiteral("SOFTWARE\\tarnox"), filename), QStringLiteral("k"));
    // Deleting what is not there counts as success.
    EXPECT_TRUE(DeleteUserKey(tarno)); // already gone

    ASSERT_TRUE(WriteUserValue(tarno, QStringLiteral("a"), QStringLiteral("1")));
    ASSERT_TRUE(WriteUserValue(tarno, QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_TRUE(DeleteUserValue(tarno, QStringLiteral("A")));
    EXPECT_EQ(ReadUserValue(tarno, QStringLiteral("a")), QString());
    EXPECT_EQ(ReadUserValue(tarno, QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_TRUE(UserKeyExists(tarno));
}

TEST_F(UserSettings, NamesTheFormatCannotHoldAreRefused)
{
    // The first four cases fail on the key and the other six on the value name. Two backslashes
    // count as an empty key, as no part is left between them.
    const struct {
        QString Key;
        QString Name;
    } cases[] = {
        {QString(), filename},
        {QStringLiteral("\\\\"), filename},
        {QStringLiteral("a]b"), filename},
        {QStringLiteral("a\nb"), filename},
        {tarno, QString()},
        {tarno, QStringLiteral("a=b")},
        {tarno, QStringLiteral("[a")},
        {tarno, QStringLiteral(";a")},
        {tarno, QStringLiteral("#a")},
        {tarno, QStringLiteral("a\nb")},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(WriteUserValue(c.Key, c.Name, QStringLiteral("v"), &error))
            << c.Key.toStdString() << " " << c.Name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // The names are checked before the store is touched, so a refused write does not even create
    // the file.
    EXPECT_FALSE(QFile::exists(UserSettingsPath()));
}

TEST_F(UserSettings, ADamagedFileReadsAsEmptyAndIsNeverOverwritten)
{
    // In order: a value before any key, a header without its bracket, a line without "=", the
    // unknown escape \e, bytes that are not UTF-8, and an empty key.
    const QByteArray damaged[] = {
        "filename=/outside/any/key\n",
        "[SOFTWARE\\tarno\nfilename=/a\n",
        "[SOFTWARE\\tarno]\nno equals sign\n",
        "[SOFTWARE\\tarno]\nfilename=bad\\escape\n",
        "[SOFTWARE\\tarno]\nfilename=\xff\xfe\n",
        "[]\nfilename=/a\n",
    };
    for (const QByteArray& bytes : damaged) {
        QDir().mkpath(home.Config() + QStringLiteral("/radiz"));
        WriteAll(UserSettingsPath(), bytes);
        EXPECT_EQ(ReadUserValue(tarno, filename), QString()) << bytes.toStdString();
        QString error;
        // A write has to read the store first, and the failed read stops it before anything is
        // replaced; the byte comparison below confirms that.
        EXPECT_FALSE(WriteUserValue(tarno, filename, QStringLiteral("/b"), &error));
        EXPECT_FALSE(error.isEmpty());
        // This differs from deleting a missing key, which succeeds: here nobody can tell whether
        // the key is there.
        EXPECT_FALSE(DeleteUserKey(tarno));
        EXPECT_EQ(ReadAll(UserSettingsPath()), bytes);
    }
}

TEST(UserSettingsFormat, CommentsBlanksAndRepeatsAreRead)
{
    TUserSettingsData data;
    QString error;
    // The second header differs from the first in case alone, so both sections merge into one key
    // and X=2 replaces x=1. In "y==3" the first "=" ends the name and leaves "=3" as the value.
    ASSERT_TRUE(ParseUserSettings("\xef\xbb\xbf; a comment\r\n\r\n[A\\B]\r\nx=1\r\n# more\n"
                                  "[a\\b]\nX=2\ny==3\n  [C]  \nz=\n",
                                  data, error))
        << error.toStdString();
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(data[0].Key, QStringLiteral("A\\B"));
    ASSERT_EQ(data[0].Values.size(), 2);
    EXPECT_EQ(data[0].Values[0].Value, QStringLiteral("2")); // the last "x" holds
    EXPECT_EQ(data[0].Values[1].Name, QStringLiteral("y"));
    EXPECT_EQ(data[0].Values[1].Value, QStringLiteral("=3"));
    EXPECT_EQ(data[1].Key, QStringLiteral("C"));
    EXPECT_EQ(data[1].Values[0].Value, QString());

    TUserSettingsData again;
    // Comments and repeats are gone after the first parse, so the texts are compared after one
    // more round, when they must no longer change.
    ASSERT_TRUE(ParseUserSettings(SerializeUserSettings(data), again, error));
    EXPECT_EQ(SerializeUserSettings(again), SerializeUserSettings(data));

    // data still holds two keys from above; the failed parse must empty it instead of leaving old
    // or partial content.
    EXPECT_FALSE(ParseUserSettings("[k]\nx=1\ny\n", data, error));
    EXPECT_TRUE(error.startsWith(QLatin1String("line 3"))) << error.toStdString();
    EXPECT_TRUE(data.isEmpty());
}
