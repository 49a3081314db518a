// The uninstaller's road: its window over a private install of the main client and the
// updater, recorded as the install step records it. The question, "yes" under the mouse, and
// the removal chosen and confirmed, which ends with its message window.
#include <QFileInfo>

#include "e2e/support/e2eFixture.h"
#include "platform/os/process.h"
#include "platform/ui/testmain/syntheticInput.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"
#include "uninstall/Unit1.h"
#include "uninstall/installLayout.h"

namespace screens {

namespace {

const QString UninstallIssue = QStringLiteral("U-07");

// The middle of W, in its own coordinates.
QPointF MiddleOf(const QWidget& W)
{
    return QPointF(W.width() / 2.0, W.height() / 2.0);
}

void WalkTheRemoval(TTour& Tour, const QString& Folder)
{
    TForm1 form(ProgramExecutable(Folder, installLayout::Uninstaller));
    if (form.Terminated())
        return Tour.Fault(QStringLiteral("the uninstaller does not find its install"));
    form.show();
    Tour.Step(QStringLiteral("question"), UninstallIssue);
    Tour.MarkDocs();
    // The window has its one size only.
    Tour.Sizes(form, UninstallIssue);

    synthetic::MouseMove(form.Image1, MiddleOf(*form.Image1));
    if (!form.Image3->isVisible())
        return Tour.Fault(QStringLiteral("\"yes\" does not light up under the mouse"));
    Tour.Step(QStringLiteral("yes-lit"), UninstallIssue);

    // "Yes", confirmed by the question's first answer.
    synthetic::MouseUp(form.Image3, MiddleOf(*form.Image3));
    if (!form.Terminated() || QFileInfo::exists(Folder))
        return Tour.Fault(QStringLiteral("the removal does not run to its end"));
    // Its message window, which the message service took instead of showing it, as it shows.
    TTishiForm1& message = *form.TishiForm1;
    if (message.Label1->text() != TForm1::DoneText)
        return Tour.Fault(
            QStringLiteral("the removal ends with \"%1\"").arg(message.Label1->text()));
    message.show();
    Tour.Step(QStringLiteral("done"), UninstallIssue);
    message.hide();
}

} // namespace

void UninstallRoad(TTour& Tour)
{
    e2e::TInstall install;
    const QString folder = install.Path();
    QString error;
    if (!install.AddPrograms(
            {QStringLiteral("radiz"), QStringLiteral("Tolquin"), installLayout::Uninstaller}) ||
        !WriteInstallRecord(folder, &error)) {
        Tour.Fault(QStringLiteral("no install: ") + error);
        return;
    }
    Tour.SetProgramFolder(folder);
    WalkTheRemoval(Tour, folder);
}

} // namespace screens
