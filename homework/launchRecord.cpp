/*
 * Carries a launch record from one start of the program to another through a small file and cuts
 * it into fields. WriteMarkerFile puts the record at the path MarkerFilePath gives; ReadMarkerFile
 * takes the text out and removes the file, so a record is normally handled once. ParseLaunchRecord
 * works on plain text and touches no file.
 */
#include "homework/launchRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/myUtils.h"
#include "platform/rtl/encoding.h"

namespace homework {

TLaunchRecord ParseLaunchRecord(const QString& Text)
{
    TLaunchRecord r;
    QString rest = Text;
    // The order of this list is the order of the fields in the record.
    for (QString* field : {&r.UserName, &r.SchoolId, &r.RoleId}) {
        GetHeadString(rest, u'`', *field);
        *field = field->trimmed();
    }
    return r;
}

QString MarkerFilePath(const QString& ProgramFolder)
{
    return ProgramFolder + QStringLiteral("system/openzuoye.txt");
}

TMarkerRead ReadMarkerFile(const QString& Path, QString& Text, QString& Problem)
{
    Text.clear();
    Problem.clear();
    const QFileInfo info(Path);
    // exists() follows links, so a dangling link needs the second test to count as Kept, not None.
    if (!info.exists() && !info.isSymLink())
        return TMarkerRead::None;
    if (!info.isFile() || info.isSymLink()) {
        Problem = QStringLiteral("\"%1\" is not a regular file").arg(Path);
        return TMarkerRead::Kept;
    }
    if (info.size() > MaxMarkerSize) {
        Problem = QStringLiteral("\"%1\" holds %2 bytes, more than a launch record; deleted")
                      .arg(Path)
                      .arg(info.size());
        QFile::remove(Path);
        return TMarkerRead::TooLarge;
    }
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        Problem = QStringLiteral("\"%1\" cannot be read: %2").arg(Path, file.errorString());
        return TMarkerRead::Kept;
    }
    // One byte over the limit is asked for, so that growth since the size check shows.
    const QByteArray bytes = file.read(MaxMarkerSize + 1);
    file.close();
    if (bytes.size() > MaxMarkerSize) {
        Problem = QStringLiteral("\"%1\" grew while it was read; kept").arg(Path);
        return TMarkerRead::Kept;
    }
    Text = DecodeFileText(bytes);
    QFile::remove(Path);
    return TMarkerRead::Read;
}

bool WriteMarkerFile(const QString& ProgramFolder, const QString& Record)
{
    const QString path = MarkerFilePath(ProgramFolder);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(StringToAnsi(Record));
    // commit() also fails after a failed write, leaving any earlier marker file untouched.
    return file.commit();
}

} // namespace homework
