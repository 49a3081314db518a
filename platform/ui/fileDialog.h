#pragma once
// The programs' file dialogs: a file to open or a name to save under, chosen by the user.
// Programs show the real dialog; tests install a recorder that answers as the test says, so no
// test ever blocks on a dialog.
//
// A filter is written as the programs store it: pairs of a description and a pattern, all
// joined by "|" ("SGF棋谱|*.SGF|CTN棋谱|*.CTN"); the first pair is offered first. A chosen
// name without an extension gets the default extension ("CTN", without the dot).

#include <QList>
#include <QString>
#include <QStringList>

// What a dialog was asked for.
struct TFileDialogRequest {
    bool Save = false;  // a save dialog; otherwise an open dialog
    QString Filter;     // the filter as stored ("CTN棋谱|*.CTN")
    QString DefaultExt; // the extension given to a name without one
};

// Shows a file dialog. FileName receives the name chosen; false when the user cancels.
class TFileDialogService {
public:
    virtual ~TFileDialogService() = default;
    virtual bool Execute(const TFileDialogRequest& Request, QString& FileName) = 0;
};

// Lists the dialogs asked for and answers from a queue, then with DefaultAnswer; an empty
// answer is a cancelled dialog.
class TFileDialogRecorder : public TFileDialogService {
public:
    bool Execute(const TFileDialogRequest& Request, QString& FileName) override;

    QList<TFileDialogRequest> Requests; // every dialog asked for, in order
    QStringList Answers;                // the names still to give, first first
    QString DefaultAnswer;              // the answer once the queue is empty (empty: cancel)
    void Clear()
    {
        Requests.clear();
        Answers.clear();
    }
};

// The service in use; not owned. Null means the real dialog.
void SetFileDialogService(TFileDialogService* Service);
TFileDialogService* FileDialogService();
// The recorder in use, or null when the real dialog is in use.
TFileDialogRecorder* FileDialogRecorder();

// The Qt name filter of a stored filter: "CTN棋谱 (*.CTN);;SGF棋谱 (*.SGF)". A description
// without its pattern is left out.
QString QtNameFilter(const QString& Filter);
// FileName with ".DefaultExt" added when its last part has no extension; an empty name or an
// empty extension leaves it as it is.
QString WithDefaultExt(const QString& FileName, const QString& DefaultExt);

// The modal dialogs. Without a visible screen (no widget application, or the offscreen
// platform) no dialog can be answered, and it counts as cancelled. The save dialog asks nothing
// about an existing file: the caller does.
bool ExecuteOpenDialog(const QString& Filter, const QString& DefaultExt, QString& FileName);
bool ExecuteSaveDialog(const QString& Filter, const QString& DefaultExt, QString& FileName);
