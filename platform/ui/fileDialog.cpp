/*
 * Asks for a file name through an installed service or, without one, through Qt's dialog. Both
 * routes meet in executeFileDialog, which treats an empty name as cancelled and adds the default
 * extension. The service pointer is shared by the whole program and not owned, so it must be
 * cleared or replaced before the service is destroyed.
 */
#include "platform/ui/fileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/ui/dialogCaptions.h"
#include "platform/ui/messageBox.h"

namespace {

TFileDialogService*& currentFileDialogService()
{
    static TFileDialogService* service = nullptr;
    return service;
}

bool showFileDialog(const TFileDialogRequest& Request, QString& FileName)
{
    // exec() waits for the user; with no visible screen nobody could end it.
    if (!ScreenVisible())
        return false;
    // Must come before the dialog is built, so that its buttons are created with the captions in
    // force.
    InstallSystemCaptions();
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog takes any name typed in: the caller says when the file is missing.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QtNameFilter(Request.Filter));
    dialog.setDefaultSuffix(Request.DefaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

bool executeFileDialog(bool Save, const QString& Filter, const QString& DefaultExt,
                       QString& FileName)
{
    const TFileDialogRequest request{Save, Filter, DefaultExt};
    // The answer goes into a local first, so a cancelled dialog leaves the caller's FileName as it
    // was.
    QString chosen;
    const bool ok = currentFileDialogService()
                        ? currentFileDialogService()->Execute(request, chosen)
                        : showFileDialog(request, chosen);
    if (!ok || chosen.isEmpty())
        return false;
    FileName = WithDefaultExt(chosen, DefaultExt);
    return true;
}

} // namespace

bool TFileDialogRecorder::Execute(const TFileDialogRequest& Request, QString& FileName)
{
    Requests.append(Request);
    // With one queued answer and an empty DefaultAnswer, the first call succeeds and the second
    // counts as cancelled.
    FileName = Answers.isEmpty() ? DefaultAnswer : Answers.takeFirst();
    return !FileName.isEmpty();
}

void SetFileDialogService(TFileDialogService* Service)
{
    currentFileDialogService() = Service;
}

TFileDialogService* FileDialogService()
{
    return currentFileDialogService();
}

TFileDialogRecorder* FileDialogRecorder()
{
    // Also null when the installed service is of another kind.
    return dynamic_cast<TFileDialogRecorder*>(currentFileDialogService());
}

QString QtNameFilter(const QString& Filter)
{
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    // Steps by pairs: "A|*.a;*.b|B" becomes "A (*.a *.b)", and the lone "B" is dropped. Qt wants
    // blanks between patterns, and ";;" between filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(parts[i], pattern);
    }
    return filters.join(QStringLiteral(";;"));
}

QString WithDefaultExt(const QString& FileName, const QString& DefaultExt)
{
    // Only the last part of the path counts: "my.dir/game" gets the extension, while "v1.5" keeps
    // its name because "5" passes for one.
    if (FileName.isEmpty() || DefaultExt.isEmpty() || !QFileInfo(FileName).suffix().isEmpty())
        return FileName;
    return FileName + u'.' + DefaultExt;
}

bool ExecuteOpenDialog(const QString& Filter, const QString& DefaultExt, QString& FileName)
{
    return executeFileDialog(false, Filter, DefaultExt, FileName);
}

bool ExecuteSaveDialog(const QString& Filter, const QString& DefaultExt, QString& FileName)
{
    return executeFileDialog(true, Filter, DefaultExt, FileName);
}
