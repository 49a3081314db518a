#pragma once
// The programs' look for the standard controls of their windows: rounded picture buttons in
// their states, the radio and check marks and the progress bars, from pictures painted at
// build time into "skin/<program>/" under the program folder (tools/mkassets). A window whose
// program folder lacks them keeps the plain controls, so every window works without them.

#include <QString>

class QWidget;

// The style sheet of Program's pictures under ProgramFolder: a rule for each control whose
// pictures are all there, none for the others; empty when none is.
QString SkinStyleSheet(const QString& ProgramFolder, const QString& Program);
// Puts that style sheet on Window (its children follow) when it is not empty; answers whether
// it did.
bool ApplySkin(QWidget* Window, const QString& ProgramFolder, const QString& Program);
