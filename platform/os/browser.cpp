#include "platform/os/browser.h"

#include <QDesktopServices>

namespace {

TBrowserService*& CurrentBrowserService()
{
    static TBrowserService* service = nullptr;
    return service;
}

} // namespace

bool TBrowserRecorder::Open(const QUrl& Address)
{
    Addresses.append(Address);
    return true;
}

void SetBrowserService(TBrowserService* Service)
{
    CurrentBrowserService() = Service;
}

TBrowserService* BrowserService()
{
    return CurrentBrowserService();
}

TBrowserRecorder* BrowserRecorder()
{
    return dynamic_cast<TBrowserRecorder*>(CurrentBrowserService());
}

bool OpenInBrowser(const QUrl& Address)
{
    if (TBrowserService* service = CurrentBrowserService())
        return service->Open(Address);
    if (!Address.isValid())
        return false;
    return QDesktopServices::openUrl(Address);
}
