#include "platform/os/graphicsSwitch.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/os/process.h"

bool SoftwareDrawingRequested(const QString& Folder)
{
    QString folder = Folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return QFileInfo::exists(folder + QStringLiteral("system/invalid.txt"));
}

bool ApplyGraphicsSwitch(const QString& Folder)
{
    if (!SoftwareDrawingRequested(Folder.isEmpty() ? RunningExecutableFolder() : Folder))
        return false;
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    // The attribute alone does not reach every OpenGL driver on Linux; Mesa reads this.
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    qputenv("QT_QUICK_BACKEND", "software");
    return true;
}
