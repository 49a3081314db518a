/*
 * Checks that system/invalid.txt under the program folder, even when empty, turns software drawing
 * on, and that without it the environment stays as it was.
 */
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/os/graphicsSwitch.h"
#include "platform/os/tests/osTestSupport.h"

using namespace ostest;

TEST(GraphicsSwitch, OnlyTheFilesExistenceSwitchesToSoftwareDrawing)
{
    QTemporaryDir folder;
    TScopedEnv env;
    // The scope also undoes what ApplyGraphicsSwitch later writes to these two variables.
    env.Set("LIBGL_ALWAYS_SOFTWARE", QString());
    env.Set("QT_QUICK_BACKEND", QString());
    // The attribute belongs to the whole process and the scope does not cover it, so it is put
    // back by hand.
    const bool before = QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL);

    EXPECT_FALSE(SoftwareDrawingRequested(folder.path()));
    EXPECT_FALSE(ApplyGraphicsSwitch(folder.path()));
    EXPECT_EQ(qgetenv("LIBGL_ALWAYS_SOFTWARE"), QByteArray());

    QDir(folder.path()).mkpath(QStringLiteral("system"));
    WriteAll(folder.path() + QStringLiteral("/system/invalid.txt"), QByteArray()); // empty
    EXPECT_TRUE(SoftwareDrawingRequested(folder.path() + u'/'));
    EXPECT_TRUE(ApplyGraphicsSwitch(folder.path()));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL));
    EXPECT_EQ(qgetenv("LIBGL_ALWAYS_SOFTWARE"), QByteArray("1"));
    EXPECT_EQ(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, before);
}
