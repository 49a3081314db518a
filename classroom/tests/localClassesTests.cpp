// The local list the classroom shares with the main client: the class it saved takes the
// place of an older line of its id, keeps the other classes, and is listed only when its file
// is there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "classroom/classRecord.h"
#include "classroom/localClasses.h"
#include "platform/rtl/stringList.h"

namespace {

TSingleRoom localClass(int32_t RID, const QString& Name, int32_t State)
{
    TSingleRoom r;
    r.RID = RID;
    r.RName = Name;
    r.DownloadStatus = State;
    r.StartT = QDateTime(QDate(2016, 8, 8), QTime(9, 0));
    return r;
}

QStringList listLines(const QString& Folder)
{
    TStringList list;
    LoadEncodedList(list, classroom::LocalListPath(Folder));
    return list.Lines();
}

TEST(LocalClasses, ASavedClassReplacesItsOldLineKeepsTheOthersAndNeedsItsFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    TStringList before;
    before.Add(classroom::LocalClassLine(localClass(5, QStringLiteral("旧课"), 4)));
    before.Add(classroom::LocalClassLine(localClass(7, QStringLiteral("别的课"), 2)));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("vexa"))));
    SaveEncodedList(before, classroom::LocalListPath(folder));

    // Without its class file nothing is listed.
    EXPECT_FALSE(classroom::ListSavedClass(folder, localClass(5, QStringLiteral("新课"), 0)));
    EXPECT_EQ(listLines(folder), before.Lines());

    QFile file(classroom::ClassFilePath(folder, QStringLiteral("5")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    ASSERT_TRUE(classroom::ListSavedClass(folder, localClass(5, QStringLiteral("新课"), 0)));
    const QStringList after = listLines(folder);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0], before[1]);
    TSingleRoom saved;
    saved.ReadFromString_Local(after[1]);
    EXPECT_EQ(saved.RID, 5);
    EXPECT_EQ(saved.RName, QStringLiteral("新课"));
    EXPECT_EQ(saved.DownloadStatus, 2);
    EXPECT_FLOAT_EQ(saved.CurrentPercentage, 1);
    EXPECT_EQ(saved.FileSize, 5);
    EXPECT_EQ(saved.theLocalPath, classroom::ClassFilePath(folder, QStringLiteral("5")));
}

} // namespace
