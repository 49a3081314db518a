#pragma once
// The default browser: a web address handed to the desktop's opener ("xdg-open"), started
// detached so the window never waits for it. Tests install a recorder, which lists the
// addresses and opens nothing.

#include <QString>
#include <QStringList>

// Opens Url in the user's default browser. Only "http" and "https" addresses are handed on;
// answers false for any other, or when the opener could not be started.
bool OpenInBrowser(const QString& Url);

// Test support: while installed, OpenInBrowser only lists the addresses it was given (those
// it would open) and answers Answer.
class TBrowserRecorder {
public:
    QStringList Urls;
    bool Answer = true;
};
// The recorder in use, not owned; null opens for real.
void SetBrowserRecorder(TBrowserRecorder* Recorder);
TBrowserRecorder* BrowserRecorder();
