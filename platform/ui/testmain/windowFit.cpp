/*
 * Turns the problems found by ProblemsOf into a GoogleTest result, one indented line for each.
 */
#include "platform/ui/testmain/windowFit.h"

#include <QWidget>
#include <cstdio>

namespace windowfit {

testing::AssertionResult Fits(const QWidget& Window)
{
    // Default rules: Pages is off.
    return Fits(Window, {});
}

testing::AssertionResult Fits(const QWidget& Window, TRules Rules)
{
    // Printed before the check, so the tree appears for a window that fits as well.
    if (qEnvironmentVariableIsSet("RADIZ_WINDOW_TREE"))
        std::printf("%s\n", qPrintable(Tree(Window)));
    QStringList problems;
    for (const TProblem& p : ProblemsOf(Window, Rules))
        problems.append(p.Text());
    if (problems.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << NameOf(Window).toStdString() << " at " << Window.width() << " x " << Window.height()
           << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace windowfit
