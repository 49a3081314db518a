#pragma once
// The captions of the standard dialog buttons in the system's language: "是", "否", "确定",
// "取消" and the accept buttons of the file and print dialogs, for every box the toolkit builds
// (message, input, file and print dialogs alike).

#include <QString>

// The caption the system shows for the toolkit's button text Source of Context (the toolkit's
// translation context), or an empty text when the toolkit's own text stands.
QString SystemButtonCaption(const char* Context, const char* Source);
// Puts the captions in force for the running application; once an application, idempotent.
// The dialogs of platform/ui call it before they build a box.
void InstallSystemCaptions();
