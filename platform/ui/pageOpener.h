#pragma once
// Pages the user asks to see, opened in the default browser; when none can be started the user
// is told so, with the address to open by hand, instead of seeing nothing happen.

#include <QString>

// Opens Url (an "http" or "https" address) in the default browser. When no opener is installed,
// it cannot be started or it ends in a failure, a message box ("平台提示") says so and shows Url.
void OpenPageOrSay(const QString& Url);

// The text of that message for Url.
QString NoBrowserText(const QString& Url);
