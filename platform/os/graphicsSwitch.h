#pragma once
// The display fallback: while "system/invalid.txt" exists in the program folder, a program
// draws everything in software. Only the file's existence counts.

#include <QString>

// Whether Folder holds "system/invalid.txt".
bool SoftwareDrawingRequested(const QString& Folder);

// Call before the application object exists, with the program folder (by default the running
// executable's folder, which is known before the application is). When the file exists,
// OpenGL and Qt Quick are switched to their software renderers; answers whether it switched.
bool ApplyGraphicsSwitch(const QString& Folder = QString());
