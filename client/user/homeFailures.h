#pragma once
// How the home's frames report a failed operation: a message box with the operation's text,
// the frame left as the failure found it.

#include <exception>

#include "platform/ui/messageBox.h"

template <typename F> void HomeReported(const char* Text, F&& Body)
{
    try {
        Body();
    } catch (const std::exception&) {
        ShowMessage(QString::fromLatin1(Text));
    }
}
