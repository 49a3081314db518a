#include "platform/os/browser.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "platform/os/process.h"

namespace {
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
    // Only web addresses: the opener would also start programs for file or custom schemes.
    const QUrl url(Url.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    if (TBrowserRecorder* recorder = BrowserRecorder()) {
        recorder->Urls.append(url.toString(QUrl::FullyEncoded));
        return recorder->Answer;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    return StartDetached({opener, {url.toString(QUrl::FullyEncoded)}, QString()}) > 0;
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
