#pragma once
// The default browser: every page the programs open for the user goes through OpenInBrowser.
// Programs use the desktop's browser; tests install a recorder, so no test starts one.

#include <QList>
#include <QUrl>

class TBrowserService {
public:
    virtual ~TBrowserService() = default;
    // Opens the address; answers whether the desktop took it.
    virtual bool Open(const QUrl& Address) = 0;
};

// Keeps each address asked for and opens nothing.
class TBrowserRecorder : public TBrowserService {
public:
    bool Open(const QUrl& Address) override;

    QList<QUrl> Addresses;
};

// The service in use; not owned. Null means the desktop's browser.
void SetBrowserService(TBrowserService* Service);
TBrowserService* BrowserService();
// The recorder in use, or null when the desktop's browser is in use.
TBrowserRecorder* BrowserRecorder();

// Opens the address in the user's default browser. A failure is not reported to the user:
// callers go on as if the page had been opened.
bool OpenInBrowser(const QUrl& Address);
