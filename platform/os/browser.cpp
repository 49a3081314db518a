/*
 * Checks an address, then hands it to the desktop's opener: web addresses must have the right
 * scheme and a host, page files the right suffix and an existing file. Both routes next look at
 * the shared recorder slot; a recorder set there takes the address and supplies the answer, and no
 * process starts. Otherwise xdg-open is looked up and started, detached or as a watched child.
 */
#include "platform/os/browser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/os/process.h"

namespace {
// Returns a reference to one static pointer, null at first, so the setter writes the same slot
// that the getter reads.
TBrowserRecorder*& recorderSlot()
{
    static TBrowserRecorder* recorder = nullptr;
    return recorder;
}
} // namespace

void SetBrowserRecorder(TBrowserRecorder* Recorder)
{
    recorderSlot() = Recorder;
}

TBrowserRecorder* BrowserRecorder()
{
    return recorderSlot();
}

bool OpenInBrowser(const QString& Url)
{
    return OpenInBrowser(Url, {});
}

bool OpenInBrowser(const QString& Url, const std::function<void()>& OnFailed)
{
    // Only web addresses: the opener would also start programs for file or custom schemes.
    const QUrl url(Url.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // Comes after the address check, so a refused address is not recorded.
    if (TBrowserRecorder* recorder = BrowserRecorder()) {
        recorder->Urls.append(url.toString(QUrl::FullyEncoded));
        return recorder->Answer;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    const QString address = url.toString(QUrl::FullyEncoded);
    QCoreApplication* app = QCoreApplication::instance();
    // With no callback there is nobody to tell, and with no application the child would have no
    // owner, so the opener runs detached.
    if (!OnFailed || !app)
        return StartDetached({opener, {address}, QString()}) > 0;
    // The application owns the opener until it ends; a browser it starts outlives it.
    auto* process = new QProcess(app);
    process->setProgram(opener);
    process->setArguments({address});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, OnFailed](int Code, QProcess::ExitStatus Status) {
                         if (Status != QProcess::NormalExit || Code != 0)
                             OnFailed();
                         // Deletion is deferred because this runs inside a signal of the process
                         // itself.
                         process->deleteLater();
                     });
    process->start();
    // Blocks the caller for up to 5000 ms; a failed start is answered by false here.
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    return true;
}

bool OpenPageFileInBrowser(const QString& Path)
{
    const QFileInfo info(Path);
    const QString suffix = info.suffix().toLower();
    if (!info.isFile() || (suffix != QLatin1String("htm") && suffix != QLatin1String("html")))
        return false;
    const QString url = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    if (TBrowserRecorder* recorder = BrowserRecorder()) {
        recorder->Urls.append(url);
        return recorder->Answer;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    return StartDetached({opener, {url}, QString()}) > 0;
}
