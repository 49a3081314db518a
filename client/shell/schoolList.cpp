/*
 * Keeps the two local school lists in step with the platform's web pages. CheckSchoolListVersion
 * compares version numbers and, when the lists are due, calls RefreshSchoolList, which downloads
 * the list, has SchoolFileLines split it and rewrites both files. Each request picks its mirror
 * anew, so the version and the list may come from different hosts.
 */
#include "client/shell/schoolList.h"

#include <QFile>

#include "client/shell/shellFiles.h"
#include "client/shell/shellPages.h"
#include "common/myUtils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

void SchoolFileLines(const QString& Reply, QStringList& Names, QStringList& Thirds)
{
    Names.clear();
    Thirds.clear();
    TStringList lines;
    lines.SetText(Reply);
    for (const QString& raw : lines.Lines()) {
        QString line = Trim(raw);
        if (line.isEmpty())
            continue;
        QString id, name, third;
        CutFirstField(line, u'|', id);
        CutFirstField(line, u'|', name);
        CutFirstField(line, u'|', third);
        // The line "12|A|B" gives "12 A" here and "12 B" in Thirds. Both lists grow together, so
        // equal indexes mean the same school.
        Names << id + u' ' + name;
        Thirds << id + u' ' + third;
    }
}

void CheckSchoolListVersion(const QString& SystemFolder, const TShellPages& Pages)
{
    const QString path =
        QStringLiteral("/getversion.php?rr=") + QString::number(Pages.Random(10000));
    const std::optional<QString> reply = Pages.Get(Pages.RandomMirrorHost(), path);
    if (!reply)
        return;
    const QString versionFile = SystemFolder + QStringLiteral("version.txt");
    try {
        // Without a version file, version 1 is recorded and the lists are fetched whatever the
        // reply says. If either list file is missing, the comparison is skipped and the lists are
        // fetched too.
        if (!QFile::exists(versionFile)) {
            WriteTextLines(versionFile, {QStringLiteral("1")});
        } else if (QFile::exists(SystemFolder + QStringLiteral("newschool.txt")) &&
                   QFile::exists(SystemFolder + QStringLiteral("newschool1.txt"))) {
            int32_t local = 0, remote = 0;
            const QString platform = Trim(*reply);
            // Only a higher remote number goes on: local 7 and remote 8 refresh, 8 and 8 do not.
            // Text that is not a number on either side ends the check.
            if (!TryStrToInt(TrimmedFileText(versionFile), local) ||
                !TryStrToInt(platform, remote) || local >= remote)
                return;
            WriteTextLines(versionFile, {platform});
        }
    } catch (const Exception&) {
        return;
    }
    RefreshSchoolList(SystemFolder, Pages);
}

void RefreshSchoolList(const QString& SystemFolder, const TShellPages& Pages)
{
    const std::optional<QString> reply =
        Pages.Get(Pages.RandomMirrorHost(), QStringLiteral("/getschool.php"));
    if (!reply)
        return;
    QStringList names, thirds;
    SchoolFileLines(*reply, names, thirds);
    // An empty reply is a fault of the page, not a platform without schools.
    if (names.isEmpty())
        return;
    // An exception from the first write skips the second, and neither reaches the caller.
    try {
        WriteTextLines(SystemFolder + QStringLiteral("newschool.txt"), names);
        WriteTextLines(SystemFolder + QStringLiteral("newschool1.txt"), thirds);
    } catch (const Exception&) {
    }
}
