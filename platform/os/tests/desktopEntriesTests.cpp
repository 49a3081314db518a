/*
 * Checks the naming, text, writing and removal of desktop shortcuts against real files. A
 * temporary home stands behind each test, so the path functions and the expected paths meet in the
 * same throwaway folders. The text is checked without a file, while the removal tests first put an
 * entry, a link or a folder at the shortcut's path.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/os/desktopEntries.h"
#include "platform/os/tests/osTestSupport.h"

using namespace ostest;

namespace {
class DesktopEntries : public ::testing::Test {
protected:
    THomeFolder home;
};
} // namespace

TEST_F(DesktopEntries, ShortcutsAreNamedAfterTheirLinks)
{
    EXPECT_EQ(ShortcutFileName(QStringLiteral("Qelvar.lnk")), QStringLiteral("Qelvar.desktop"));
    // The link suffix is matched in either case, and a name without it just gains the new suffix.
    EXPECT_EQ(ShortcutFileName(QStringLiteral("挂盘讲解.LNK")), QStringLiteral("挂盘讲解.desktop"));
    EXPECT_EQ(ShortcutFileName(QStringLiteral("程序卸载")), QStringLiteral("程序卸载.desktop"));
    EXPECT_EQ(DesktopShortcutPath(QStringLiteral("Qelvar.lnk")),
              home.Desktop() + QStringLiteral("/Qelvar.desktop"));
    EXPECT_EQ(MenuShortcutPath(QStringLiteral("Qelvar"), QStringLiteral("程序卸载.lnk")),
              home.Applications() + QStringLiteral("/Qelvar/程序卸载.desktop"));
}

TEST_F(DesktopEntries, TheExecLineQuotesEveryWordAsTheRulesRequire)
{
    // The last argument a"b`c$d\e is quoted to a\"b\`c\$d\\e and then stands in the file as
    // a\\"b\\`c\\$d\\\\e. The line break in the name must become the two characters \n, or it
    // would end the Name line early.
    const TDesktopEntry entry{QStringLiteral("Qelvar\n2"),
                              QStringLiteral("/opt/my dir/Tolquin"),
                              {QStringLiteral("100%"), QStringLiteral("a\"b`c$d\\e")},
                              QStringLiteral("/opt/my dir"),
                              QString()};
    const QString text = DesktopEntryText(entry);
    EXPECT_TRUE(text.startsWith(QLatin1String("[Desktop Entry]\nType=Application\n")));
    EXPECT_TRUE(text.contains(QLatin1String("\nName=Qelvar\\n2\n"))) << text.toStdString();
    // Quoting first (\" \` \$ \\ and %%), then the string escape doubles each backslash.
    EXPECT_TRUE(text.contains(QLatin1String(
        "\nExec=\"/opt/my dir/Tolquin\" \"100%%\" \"a\\\\\"b\\\\`c\\\\$d\\\\\\\\e\"\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("\nPath=/opt/my dir\n")));
    EXPECT_FALSE(text.contains(QLatin1String("Comment=")));
}

TEST_F(DesktopEntries, WrittenEntriesAreRemovedAndOnlyAnEmptyMenuFolderGoes)
{
    const QString desktop = DesktopShortcutPath(QStringLiteral("Qelvar.lnk"));
    const QString first = MenuShortcutPath(QStringLiteral("Qelvar"), QStringLiteral("Qelvar.lnk"));
    const QString second =
        MenuShortcutPath(QStringLiteral("Qelvar"), QStringLiteral("程序卸载.lnk"));
    const TDesktopEntry entry{
        QStringLiteral("Qelvar"), QStringLiteral("/opt/q/Tolquin"), {}, {}, {}};
    // The test itself has made neither the desktop nor the menu folder at this point.
    for (const QString& path : {desktop, first, second}) {
        QString error;
        ASSERT_TRUE(WriteDesktopEntry(path, entry, &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(path).isExecutable());
    }
    EXPECT_TRUE(RemoveShortcut(desktop));
    EXPECT_FALSE(QFile::exists(desktop));
    EXPECT_TRUE(RemoveShortcut(desktop)); // nothing left to remove

    EXPECT_TRUE(RemoveShortcut(first));
    EXPECT_FALSE(RemoveMenuFolderIfEmpty(QStringLiteral("Qelvar"))); // still holds one
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(RemoveShortcut(second));
    EXPECT_TRUE(RemoveMenuFolderIfEmpty(QStringLiteral("Qelvar")));
    EXPECT_FALSE(QFileInfo::exists(MenuFolderPath(QStringLiteral("Qelvar"))));
    // A menu folder that is already gone counts as success, as a missing shortcut does.
    EXPECT_TRUE(RemoveMenuFolderIfEmpty(QStringLiteral("Qelvar")));
}

TEST_F(DesktopEntries, RemovalTakesALinkAsALinkAndLeavesFolders)
{
    // QFile::link makes no folders, so the desktop folder has to exist first.
    QDir().mkpath(home.Desktop());
    const QString target = home.Path() + QStringLiteral("/target.txt");
    WriteAll(target, "keep");
    const QString link = DesktopShortcutPath(QStringLiteral("Qelvar.lnk"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_TRUE(RemoveShortcut(link));
    // isSymLink looks at the link itself, so a link left behind would show here.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(target), QByteArray("keep"));

    // A folder now stands at the shortcut's own path.
    QDir().mkpath(link);
    EXPECT_FALSE(RemoveShortcut(link));
    EXPECT_TRUE(QFileInfo(link).isDir());
}
