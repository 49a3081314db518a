// The account file: lines of earlier versions, the combo box texts, and passwords that are
// sealed whenever the file is written.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "client/shell/accountFile.h"
#include "platform/os/protectedData.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"

namespace {

// Gives each test a temporary folder of its own with the key and the account file in it. Dir has
// to stand before Protector, because members are initialised in the order of their declaration and
// Protector's key path is taken from Dir.
struct AccountFile : ::testing::Test {
    QTemporaryDir Dir;
    TUserDataProtector Protector{Dir.path() + QStringLiteral("/key")};
    QString File() const { return Dir.path() + QStringLiteral("/newaccount.txt"); }
    void Write(const QByteArray& Bytes) const
    {
        // A failed ASSERT leaves just this helper, not the test that called it.
        QFile f(File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    QByteArray Bytes() const
    {
        QFile f(File());
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(AccountFile, LinesOfEarlierVersionsGetTheKindAndKeepTheirClearPasswordsUntilWritten)
{
    // Amy and cat have three fields and no kind, which is what sets KindsAdded and gives them kind
    // 1. Bob has extra blanks, his own kind 2 and a field too many, and the empty line must not
    // become an entry.
    Write(StringToAnsi(
        QStringLiteral("amy 艾米 pw1\r\n\r\n  bob  Bob  pw2 2 extra\r\ncat Cat pw3\r\n")));
    TAccountFile accounts;
    accounts.Load(File(), Protector);
    ASSERT_EQ(accounts.Entries.size(), 3u);
    EXPECT_TRUE(accounts.Exists);
    EXPECT_TRUE(accounts.KindsAdded);
    const TAccountEntry& amy = accounts.Entries[0];
    EXPECT_EQ(amy.Account, QStringLiteral("amy"));
    EXPECT_EQ(amy.ShownName, QStringLiteral("艾米"));
    EXPECT_EQ(amy.Password, QStringLiteral("pw1"));
    EXPECT_EQ(amy.Kind, QStringLiteral("1"));
    EXPECT_TRUE(amy.StoredInClear);
    EXPECT_EQ(amy.ComboText(), QStringLiteral("[围棋] 艾米"));
    EXPECT_EQ(accounts.Entries[1].Account, QStringLiteral("bob"));
    EXPECT_EQ(accounts.Entries[1].ComboText(), QStringLiteral("[国跳] Bob"));

    accounts.Save(File(), Protector);
    // Every stored password field is sealed: none is the clear text.
    const QStringList written =
        AnsiToString(Bytes()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(written.size(), 3);
    // ParseLine gets no protector, so its Password is the field as stored in the file. The rounds
    // compare it with pw1, pw2 and pw3.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(TAccountFile::ParseLine(written[i]).Password, QStringLiteral("pw%1").arg(i + 1));
    // The second load proves the round trip: the kinds now stand in the file, and the sealed
    // passwords open to the same text.
    TAccountFile again;
    again.Load(File(), Protector);
    ASSERT_EQ(again.Entries.size(), 3u);
    EXPECT_FALSE(again.KindsAdded);
    EXPECT_EQ(again.Entries[2].Password, QStringLiteral("pw3"));
    EXPECT_FALSE(again.Entries[2].StoredInClear);
    EXPECT_EQ(again.Entries[0].ShownName, QStringLiteral("艾米"));
}

TEST_F(AccountFile, ALineThatIsNoWholeRecordIsSkippedAndKeptAsItStood)
{
    // Amy is whole in each case below, so exactly one entry is expected beside the skipped line.
    const QByteArray amy = "amy Amy " + StringToAnsi(Protector.Protect("pw1")) + " 1";
    const QByteArray bob = "bob Bob " + StringToAnsi(Protector.Protect("pw2")) + " 2";
    QTemporaryDir other;
    TUserDataProtector otherKey(other.path() + QStringLiteral("/key"));
    const QByteArray foreign = "eve Eve " + StringToAnsi(otherKey.Protect("pw3")) + " 1";
    QByteArray garbage;
    // 151 is odd, so 256 steps run through all byte values and 600 bytes hold each at least twice,
    // line breaks included. The first LF stands at index 117 and the first CR at 234, so the first
    // 40 bytes used below form a single line.
    for (int i = 0; i < 600; ++i)
        garbage += char((i * 151 + 7) % 256);
    const struct {
        const char* What;
        QByteArray File;
        QList<QByteArray> Kept; // the lines skipped, as they stood with their breaks
    } cases[] = {
        {"cut inside a sealed password", amy + "\r\n" + bob.left(30), {bob.left(30)}},
        {"a password sealed with another key", amy + "\r\n" + foreign + "\r\n", {foreign + "\r\n"}},
        {"a garbage line", amy + "\r\n" + garbage.left(40) + "\r\n", {garbage.left(40) + "\r\n"}},
    };
    // The cut line ends its file without a break and is kept without one; the other two keep their
    // CR LF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Write(c.File);
        TAccountFile accounts;
        accounts.Load(File(), Protector);
        ASSERT_EQ(accounts.Entries.size(), 1u);
        EXPECT_EQ(accounts.Entries[0].Password, QStringLiteral("pw1"));
        EXPECT_EQ(QList<QByteArray>(accounts.KeptLines.begin(), accounts.KeptLines.end()), c.Kept);
        // Adding an account seals only real passwords; the skipped lines stay byte for byte.
        const TAccountEntry cat{QStringLiteral("cat"), QStringLiteral("Cat"), QStringLiteral("pw4"),
                                QStringLiteral("1")};
        // AddEntry answers with an empty string on success and with a text when it refuses.
        ASSERT_TRUE(TAccountFile::AddEntry(File(), cat, Protector).isEmpty());
        // The kept lines are written behind the accounts, so cat's new line stands before them.
        EXPECT_TRUE(Bytes().endsWith(c.Kept.join()));
        TAccountFile again;
        again.Load(File(), Protector);
        ASSERT_EQ(again.Entries.size(), 2u);
        EXPECT_EQ(again.Entries[1].Password, QStringLiteral("pw4"));
        EXPECT_EQ(again.KeptLines.size(), size_t(c.Kept.size()));
    }
    // A whole file of garbage gives no accounts and is written back as it stood.
    Write(garbage);
    TAccountFile accounts;
    accounts.Load(File(), Protector);
    EXPECT_TRUE(accounts.Entries.empty());
    // The number of lines the garbage splits into is left open; what counts is that a save and a
    // second load give the same ones.
    ASSERT_FALSE(accounts.KeptLines.empty());
    accounts.Save(File(), Protector);
    TAccountFile again;
    again.Load(File(), Protector);
    EXPECT_TRUE(again.Entries.empty());
    EXPECT_EQ(again.KeptLines, accounts.KeptLines);
}

TEST_F(AccountFile, ComboTextsByKind)
{
    const struct {
        const char* Kind;
        QString Text;
    } cases[] = {{"1", QStringLiteral("[围棋] N")},
                 {"2", QStringLiteral("[国跳] N")},
                 {"7", QStringLiteral("N")}};
    // Kinds 1 and 2 have a prefix; another kind, here 7, shows the bare name.
    for (const auto& c : cases) {
        TAccountEntry e;
        e.ShownName = QStringLiteral("N");
        e.Kind = QString::fromLatin1(c.Kind);
        EXPECT_EQ(e.ComboText(), c.Text) << c.Kind;
    }
}

TEST_F(AccountFile, MissingFileHasNoEntries)
{
    TAccountFile accounts;
    // Loading a missing file is no error. Exists is what tells it from a file without accounts.
    accounts.Load(File(), Protector);
    EXPECT_FALSE(accounts.Exists);
    EXPECT_TRUE(accounts.Entries.empty());
}

TEST_F(AccountFile, FailedSealingLeavesTheOldFile)
{
    Write("amy Amy pw1 1\r\n");
    // A damaged key cannot seal: the file stays as it was rather than be written in the clear.
    QFile key(Dir.path() + QStringLiteral("/key"));
    // Opening for writing alone empties the key file first, so "bad" is its whole content.
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("bad");
    key.close();
    TUserDataProtector damaged(Dir.path() + QStringLiteral("/key"));
    TAccountFile accounts;
    // The load works even with the damaged key because the stored password is still clear text;
    // the save is the first step that needs the key.
    accounts.Load(File(), damaged);
    EXPECT_THROW(accounts.Save(File(), damaged), EProtectError);
    EXPECT_EQ(Bytes(), QByteArray("amy Amy pw1 1\r\n"));
}

} // namespace

namespace {

TEST_F(AccountFile, AddingWritesANewEntryOrReplacesTheAccountsOwn)
{
    // The third call has amy's account again with a new password, so it must replace her entry in
    // its place and leave two entries, not three. Bob's password holds a blank, which survives
    // because it is stored sealed.
    TAccountEntry amy{QStringLiteral("amy"), QStringLiteral("艾米"), QStringLiteral("one"),
                      QStringLiteral("1")};
    EXPECT_TRUE(TAccountFile::AddEntry(File(), amy, Protector).isEmpty());
    TAccountEntry bob{QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("a b"),
                      QStringLiteral("2")};
    EXPECT_TRUE(TAccountFile::AddEntry(File(), bob, Protector).isEmpty());
    amy.Password = QStringLiteral("two");
    EXPECT_TRUE(TAccountFile::AddEntry(File(), amy, Protector).isEmpty());
    TAccountFile accounts;
    accounts.Load(File(), Protector);
    ASSERT_EQ(accounts.Entries.size(), 2u);
    EXPECT_EQ(accounts.Entries[0].Password, QStringLiteral("two"));
    EXPECT_EQ(accounts.Entries[1].Password, QStringLiteral("a b"));
    EXPECT_EQ(accounts.Entries[1].Kind, QStringLiteral("2"));
    EXPECT_FALSE(accounts.Entries[0].StoredInClear);

    // Each row breaks one field: a blank in the account, an empty shown name, an empty password, a
    // tab in the kind. The account, name and kind are written as they are, so a blank or tab would
    // shift the fields of the line.
    const TAccountEntry refused[] = {
        {QStringLiteral("c d"), QStringLiteral("C"), QStringLiteral("p"), QStringLiteral("1")},
        {QStringLiteral("c"), QString(), QStringLiteral("p"), QStringLiteral("1")},
        {QStringLiteral("c"), QStringLiteral("C"), QString(), QStringLiteral("1")},
        {QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("p"), QStringLiteral("1\t")},
    };
    for (const TAccountEntry& e : refused)
        EXPECT_FALSE(TAccountFile::AddEntry(File(), e, Protector).isEmpty())
            << e.Account.toStdString();
    // The same object is loaded again and must still count two: Load starts afresh, and no refused
    // entry reached the file.
    accounts.Load(File(), Protector);
    EXPECT_EQ(accounts.Entries.size(), 2u);
}

} // namespace
