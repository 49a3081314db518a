#include "platform/ui/testmain/windowFit.h"

#include <QWidget>
#include <cstdio>

namespace windowfit {

testing::AssertionResult Fits(const QWidget& Window)
{
    if (qEnvironmentVariableIsSet("RADIZ_WINDOW_TREE"))
        std::printf("%s\n", qPrintable(Tree(Window)));
    const QStringList problems = Problems(Window);
    if (problems.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << NameOf(Window).toStdString() << " at " << Window.width() << " x " << Window.height()
           << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace windowfit
