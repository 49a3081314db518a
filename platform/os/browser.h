#pragma once
// The default browser: a web address handed to the desktop's opener ("xdg-open"), started
// detached so the window never waits for it. Every page the programs open for the user goes
// through OpenInBrowser. Tests install a recorder, which lists the addresses and opens nothing
// (the test main installs one for every test executable).

#include <QString>
#include <QStringList>
#include <functional>

// Opens Url in the user's default browser. Only "http" and "https" addresses are handed on;
// answers false for any other, or when the opener could not be started. Callers that need not
// tell the user go on as if the page had been opened.
bool OpenInBrowser(const QString& Url);
// The same, and OnFailed is called later, on the thread of the application's event loop, when
// the opener ends in a failure (it found no browser). The opener then runs as a child of the
// application instead of detached, so that its end is seen.
bool OpenInBrowser(const QString& Url, const std::function<void()>& OnFailed);

// Opens the local page file Path (an ".htm" or ".html" file that exists) in the default
// browser as a "file" address; answers false for anything else. The address names only the
// file, so nothing the page holds shows on a command line.
bool OpenPageFileInBrowser(const QString& Path);

// Test support: while installed, OpenInBrowser only lists the addresses it was given (those
// it would open, fully encoded) and answers Answer.
class TBrowserRecorder {
public:
    QStringList Urls;
    bool Answer = true;
};
// The recorder in use, not owned; null opens for real.
void SetBrowserRecorder(TBrowserRecorder* Recorder);
TBrowserRecorder* BrowserRecorder();

// Installs a recorder for its lifetime and puts back the one in use before.
class TBrowserRecorderScope {
public:
    explicit TBrowserRecorderScope(TBrowserRecorder& Recorder) : FBefore(BrowserRecorder())
    {
        SetBrowserRecorder(&Recorder);
    }
    ~TBrowserRecorderScope() { SetBrowserRecorder(FBefore); }
    TBrowserRecorderScope(const TBrowserRecorderScope&) = delete;
    TBrowserRecorderScope& operator=(const TBrowserRecorderScope&) = delete;

private:
    TBrowserRecorder* FBefore;
};
