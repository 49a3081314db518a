#pragma once
// What the home's roads through the host share: the host in a 1280 × 800 area of the seeded
// student stu3300 (小明, 5级, 实验小学), its words to the shell kept, shown and opened.

#include <QString>
#include <QStringList>

#include "client/user/HomeMainFrame.h"

namespace e2e {

inline void OpenHomeHost(TMainFrame& Host, const QString& ProgramFolder, QStringList& Words)
{
    Host.OnSendBack = [&Words](QString& Word) { Words << Word; };
    Host.resize(1280, 800);
    Host.formClientWidth = 1280;
    Host.formClientHeight = 800;
    Host.ProgramFolder = ProgramFolder;
    Host.selfUserid = Host.viewUserid = QStringLiteral("stu3300");
    Host.selfUserName = QStringLiteral("小明");
    Host.SelfLevel = QStringLiteral("5级");
    Host.SelfSchoolId = QStringLiteral("1");
    Host.SelfSchoolName = QStringLiteral("实验小学");
    Host.show();
    Host.CreateMainFrame(1);
}

} // namespace e2e
