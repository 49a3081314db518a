#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/zipPackage.h"
#include "homework/CommonUtils.h"
#include "homework/LocalExercise.h"
#include "homework/homeworkContext.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace {

// The bytes of an inner package holding the problems named, each with its own text.
QByteArray innerPackageOf(const QStringList& Problems)
{
    QList<TPackageMember> members;
    for (const QString& p : Problems)
        members.append({p, ("record of " + p).toUtf8()});
    return BuildPackage(members, 1);
}

class LocalExerciseTest : public ::testing::Test {
protected:
    void SetUp() override { MessageRecorder()->Clear(); }
    void TearDown() override { TLocalExerciseManager::ReleaseInstance(FContext); }

    // qmvr/homework.dat with the inner packages p1.dat (q1, q2), p2.dat (q3) and a member
    // broken.dat that is no package.
    QString writeOuter()
    {
        QDir(FDir.path()).mkpath("qmvr");
        const QString path = FDir.filePath("qmvr/homework.dat");
        WritePackage(path,
                     {{"p1.dat", innerPackageOf({"q1", "q2"})},
                      {"p2.dat", innerPackageOf({"q3"})},
                      {"broken.dat", "not a package"}},
                     3);
        return path;
    }

    static QByteArray member(tZipRecord* Record, const QString& Name)
    {
        TMemoryStream s;
        if (!Record->LoadFileFromPackage(Name, s))
            return "(none)";
        return StreamToBytes(&s);
    }

    QTemporaryDir FDir;
    THomeworkContext FContext;
};

} // namespace

TEST_F(LocalExerciseTest, InnerPackagesAreReadOnceAndKept)
{
    const QString path = writeOuter();
    TLocalExerciseManager& m = TLocalExerciseManager::GetInstance(FContext, path);
    ASSERT_NE(m.TotalZipRecord(), nullptr);
    tZipRecord* p1 = m.GetZipRecord("p1.dat");
    EXPECT_EQ(member(p1, "q1"), "record of q1");
    EXPECT_EQ(member(p1, "q2"), "record of q2");
    EXPECT_EQ(member(p1, "q3"), "(none)");
    // The outer package is not read again: the file may go.
    QFile::remove(path);
    EXPECT_EQ(m.GetZipRecord("p1.dat"), p1);
    EXPECT_EQ(member(m.GetZipRecord("p2.dat"), "q3"), "record of q3");

    // Unknown names and members that are no package give empty records, cached as well.
    tZipRecord* unknown = m.GetZipRecord("p9.dat");
    EXPECT_EQ(member(unknown, "q1"), "(none)");
    EXPECT_EQ(m.GetZipRecord("p9.dat"), unknown);
    EXPECT_EQ(member(m.GetZipRecord("broken.dat"), "q1"), "(none)");
    // Names are member names, never paths, and the letter case counts.
    EXPECT_EQ(member(m.GetZipRecord("../qmvr/homework.dat"), "p1.dat"), "(none)");
    EXPECT_EQ(member(m.GetZipRecord("P1.dat"), "q1"), "(none)");
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());

    // The first path stays; a release makes the next call start over.
    EXPECT_EQ(&TLocalExerciseManager::GetInstance(FContext, FDir.filePath("other.dat")), &m);
    TLocalExerciseManager::ReleaseInstance(FContext);
    EXPECT_EQ(FContext.LocalExerciseSlot, nullptr);
    TLocalExerciseManager& again = TLocalExerciseManager::GetInstance(FContext, path);
    EXPECT_EQ(again.TotalZipRecord(), nullptr) << "the file is gone now";
}

TEST_F(LocalExerciseTest, WithoutAReadableOuterPackageEveryNameIsEmpty)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("no package at all")}) {
        TLocalExerciseManager::ReleaseInstance(FContext);
        QString path = FDir.filePath("qmvr/homework.dat");
        if (!content.isEmpty()) {
            QDir(FDir.path()).mkpath("qmvr");
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TLocalExerciseManager& m = TLocalExerciseManager::GetInstance(FContext, path);
        EXPECT_EQ(m.TotalZipRecord(), nullptr);
        for (const char* name : {"p1.dat", "p2.dat", ""}) {
            tZipRecord* r = m.GetZipRecord(name);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(member(r, "q1"), "(none)");
            EXPECT_EQ(m.GetZipRecord(name), r);
        }
    }
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

} // namespace homework
