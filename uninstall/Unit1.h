#pragma once
// The uninstaller's window: a borderless picture window that asks whether to remove the
// install, and the removal itself. The install folder is the folder of the program file that
// the per-user record "filename" under SOFTWARE\tarno names; the uninstaller works only when
// it lies in that folder.
//
// Removal order: the main client and the updater, the record (with the user's files of the
// system when it was the last install's, see installLayout.h), the desktop shortcut, the
// three menu entries and the empty menu folder, the closing message; once the window has
// closed, the uninstaller's own file and the install folder. The folder goes only when it
// is safe to remove (see folderRemoval.h) and holds the install's own files.

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "uninstall/pictures.h"
#include "uninstall/tishi1.h"

class TForm1 : public QWidget {
public:
    // UninstallerPath is the full path of the running uninstaller's file. The constructor
    // runs FormCreate.
    explicit TForm1(const QString& UninstallerPath, QWidget* AOwner = nullptr);

    // The messages of the removal.
    static inline const QString ClientRunningText =
        QStringLiteral("Qelvar正在运行！请先关闭，再卸载！");
    static inline const QString CannotDeleteText = QStringLiteral("请先关闭Qelvar再卸载!");
    static inline const QString DoneText = QStringLiteral("卸载完成!");
    static inline const QString UncleanText = QStringLiteral("软件没有卸载干净，请手工删除！");
    static inline const QString ConfirmText =
        QStringLiteral("卸载后数据将不可恢复，确认要卸载吗？(Y/N)");
    static inline const QString ConfirmTitle = QStringLiteral("注意");

    // The program has ended (or must end at once, when set by FormCreate); the window is
    // closed and the event loop, if any, stops with it.
    bool Terminated() const { return FTerminated; }
    // The install folder with its trailing "/", empty when none is recorded.
    QString InstallFolder() const { return FInstallFolder; }

    QWidget* Panel1;      // the question
    TImage* Image2;       // its background
    QLabel* Label1;       // the question's text
    TImage* Image1;       // "yes", normal
    TImage* Image3;       // "yes", highlighted
    TImage* Image4;       // "no", normal
    TImage* Image5;       // "no", highlighted
    QPushButton* BitBtn1; // hidden: the removal
    QPushButton* BitBtn2; // hidden: the refusal
    QWidget* Panel2;      // the progress panel, never shown
    TImage* Image6;
    QLabel* Label2;
    TTishiForm1* TishiForm1; // the message window

    void ShowTishi(const QString& Text);

    // The removal, and "no".
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void closeEvent(QCloseEvent* Event) override;
    // Starts a move of the window by the system, as a drag of its caption does; false when the
    // window system cannot, and the form then follows the mouse itself.
    virtual bool StartSystemMove();

private:
    void FormCreate();
    // Runs once the window closes after a completed removal: the uninstaller's file, then the
    // install folder.
    void FormClose();
    void Terminate();

    void Image1MouseMove(Qt::MouseButtons Held, int X, int Y);
    void Image4MouseMove(Qt::MouseButtons Held, int X, int Y);
    void Image2MouseMove(Qt::MouseButtons Held, int X, int Y);
    void Image2MouseUp(Qt::MouseButton Button, int X, int Y);
    void Image3MouseUp(Qt::MouseButton Button, int X, int Y);
    void Image5MouseUp(Qt::MouseButton Button, int X, int Y);
    // The caption strip and the close box's cursor of a background picture.
    void CaptionMouseDown(TImage* Background, int X, int Y);
    void CaptionMouseMove(TImage* Background, Qt::MouseButtons Held, int X, int Y);

    QString FUninstallerPath;
    QString FInstallFolder;
    bool FTerminated = false;
    bool FRemovalCompleted = false; // the closing step is due when the window closes
    bool FFolderRemovable = false;  // decided before the removal deletes the install's files
    bool FSystemMoveRefused = false;
    QPoint FDragOffset; // the mouse from the window's corner when the drag began
};
