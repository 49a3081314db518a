/*
 * Keeps the list of classes saved on this computer, one line per class with fields joined by a
 * backtick. ListSavedClass finds the class file by room number, fills in its local details, and
 * replaces the room's line in the encoded list file.
 */
#include "classroom/localClasses.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "classroom/classRecord.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/stringList.h"

namespace classroom {

QString LocalListPath(const QString& Folder)
{
    return SafeJoin(Folder, QStringLiteral("vexa/localData.dat"));
}

QString LocalClassLine(const TSingleRoom& Room)
{
    // QString::number writes the C locale's "." whatever the user's locale is.
    return QStringList({Room.ReadASString_Local(), KeptFieldText(Room.theLocalPath),
                        QString::number(Room.DownloadStatus),
                        QString::number(double(Room.CurrentPercentage), 'g', 6),
                        QString::number(Room.FileSize), KeptFieldText(Room.HttpAddress),
                        KeptFieldText(Room.ServerPath)})
        .join(u'`');
}

// Room is a copy, so the caller's record keeps its old path, status and size.
bool ListSavedClass(const QString& Folder, TSingleRoom Room)
{
    const QFileInfo file(ClassFilePath(Folder, QString::number(Room.RID)));
    if (!file.isFile())
        return false;
    Room.theLocalPath = file.filePath();
    Room.DownloadStatus = 2;
    Room.CurrentPercentage = 1;
    // Sizes past 2147483647 are held at that value, as the field has 32 bits.
    Room.FileSize = int32_t(std::min<qint64>(file.size(), std::numeric_limits<int32_t>::max()));
    // A list that does not read whole is left as it is rather than written over.
    try {
        TStringList list;
        LoadEncodedList(list, LocalListPath(Folder));
        // The separator is part of the match, so room 12 does not remove the line of room 123.
        const QString head = QString::number(Room.RID) + u'`';
        // Runs backwards because each deletion shifts the later indexes; duplicates of the room
        // all go.
        for (int i = list.Count() - 1; i >= 0; --i)
            if (list[i].startsWith(head))
                list.Delete(i);
        list.Add(LocalClassLine(Room));
        SaveEncodedList(list, LocalListPath(Folder));
    } catch (const Exception&) {
        return false;
    }
    return true;
}

} // namespace classroom
