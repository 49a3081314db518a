#include "updater/updateHandOver.h"

#include <QFile>

namespace updater {

TUpdateHandOver::TUpdateHandOver(const QString& Program) : Book(Program)
{
    Timer2.setInterval(PollInterval);
    QObject::connect(&Timer2, &QTimer::timeout, [this] { PollUpdateReady(); });
}

void TUpdateHandOver::Start()
{
    Timer2.start();
}

void TUpdateHandOver::PollUpdateReady()
{
    const QString mark = Book.ReadyPath();
    if (!QFile::exists(mark))
        return;
    try {
        ApplyOwnUpdate();
        QFile::remove(mark);
        Timer2.stop();
    } catch (...) {
        // The mark stays and the next tick starts again from the files.
    }
}

void TUpdateHandOver::ApplyOwnUpdate()
{
    Book.ApplyDownloadedPackages();
}

} // namespace updater
