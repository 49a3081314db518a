/*
 * Open writes a redirect page to a temporary file in SecretPipeFolder and gives the browser only
 * that file's path. FPages lists the files still to delete: a timer takes each one out after
 * FLifetimeMs, and the destructor removes the rest.
 */
#include "platform/os/oneUsePage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTimer>

#include "platform/os/browser.h"
#include "platform/os/secretPipe.h"

TOneUsePages::~TOneUsePages()
{
    for (const QString& page : FPages)
        QFile::remove(page);
}

QString TOneUsePages::Open(const QString& Target, const QString& LinkText)
{
    const QString folder = SecretPipeFolder();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner))
        return QString();
    // Goes into two quoted attributes; escaping turns quotes and ampersands into entities, so
    // Target cannot end either attribute early.
    const QString address = Target.toHtmlEscaped();
    const QByteArray page =
        (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                        "<meta http-equiv=\"refresh\" content=\"0;url=") +
         address + QStringLiteral("\"></head><body><a href=\"") + address + QStringLiteral("\">") +
         LinkText.toHtmlEscaped() + QStringLiteral("</a></body></html>"))
            .toUtf8();
    QTemporaryFile file(folder + QStringLiteral("/page-XXXXXX.htm"));
    file.setAutoRemove(false);
    if (!file.open()) // made with mode 0600
        return QString();
    const QString path = file.fileName();
    // A short write counts as a failure, and flush puts the bytes into the file before the browser
    // reads it.
    if (file.write(page) != page.size() || !file.flush()) {
        file.remove();
        return QString();
    }
    file.close();
    FPages << path;
    QTimer::singleShot(FLifetimeMs, &FContext, [this, path] {
        QFile::remove(path);
        FPages.removeAll(path);
    });
    OpenPageFileInBrowser(path);
    return path;
}
