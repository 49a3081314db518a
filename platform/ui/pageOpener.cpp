/*
 * Tries the browser first and falls back to a message box showing the address.
 */
#include "platform/ui/pageOpener.h"

#include "platform/os/browser.h"
#include "platform/ui/messageBox.h"

QString NoBrowserText(const QString& Url)
{
    return QStringLiteral("无法打开浏览器，请在浏览器中打开以下网址：\n") + Url;
}

void OpenPageOrSay(const QString& Url)
{
    // Url is captured by copy, so the callback stays usable after this function has returned.
    const auto say = [Url] { ShowMessage(NoBrowserText(Url)); };
    if (!OpenInBrowser(Url, say))
        say();
}
