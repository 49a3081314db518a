/*
 * Lets only the uninstaller inside the recorded install folder proceed, asks for consent and then
 * deletes the install in two stages. The constructor builds two stacked panels, connects the
 * pictures' mouse events to the handlers and ends with FormCreate, which may terminate the form at
 * once. Consent leads from Image3MouseUp to BitBtn1Click, which deletes the programs, the record
 * and the shortcuts and sets FRemovalCompleted. Its close() then reaches FormClose through
 * closeEvent, where the uninstaller's file and the folder go. A form closed before that flag is
 * set skips the second stage.
 */
#include "uninstall/Unit1.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/os/desktopEntries.h"
#include "platform/os/process.h"
#include "platform/os/singleInstance.h"
#include "platform/os/userSettings.h"
#include "platform/ui/messageBox.h"
#include "uninstall/folderRemoval.h"
#include "uninstall/installLayout.h"

using namespace installLayout;

namespace {
// The folder part of a path, with its trailing "/"; empty when the path has none.
QString folderPart(const QString& Path)
{
    // "/a/b" gives "/a/", "/a/b/" gives itself and "b" gives an empty string, so a folder recorded
    // without its slash yields its parent.
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 ? QString() : Path.left(slash + 1);
}

// exists() follows links and is false for a dangling one, so isSymLink() is asked too; such a link
// still has to be deleted.
bool existsOrLink(const QString& Path)
{
    const QFileInfo info(Path);
    return info.exists() || info.isSymLink();
}

// The caption strip of a background, where a drag moves the window.
bool inCaptionStrip(int X, int Y)
{
    // Rows 0 to 21 are the strip PaintBackground fills. The strip overlaps the close box in
    // columns 388 to 405, where a held left button drags.
    return X >= 0 && X <= 405 && Y >= 0 && Y <= 21;
}
} // namespace

TForm1::TForm1(const QString& UninstallerPath, QWidget* AOwner)
    : QWidget(AOwner, Qt::Window | Qt::FramelessWindowHint), FUninstallerPath(UninstallerPath)
{
    // The title comes first because both backgrounds paint windowTitle() into their caption strip.
    setWindowTitle(QStringLiteral("Dravik软件卸载"));
    setFixedSize(407, 155);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 0, 407, 155);
    Image2 = new TImage(Panel1, QRect(0, 0, 407, 155),
                        PaintBackground(QSize(407, 155), windowTitle(), true));
    Label1 = new QLabel(QStringLiteral("是否需要完全卸载Qelvar及其所有功能"), Panel1);
    Label1->setGeometry(72, 64, 320, 16);
    Label1->setFont(PictureFont());
    Image1 = new TImage(Panel1, QRect(96, 112, 70, 24),
                        PaintButton(QStringLiteral("是"), uninstallLook::YesNormal));
    Image3 = new TImage(Panel1, QRect(97, 112, 70, 24),
                        PaintButton(QStringLiteral("是"), uninstallLook::YesHighlighted));
    Image4 = new TImage(Panel1, QRect(249, 112, 70, 24),
                        PaintButton(QStringLiteral("否"), uninstallLook::NoNormal));
    Image5 = new TImage(Panel1, QRect(249, 111, 70, 24),
                        PaintButton(QStringLiteral("否"), uninstallLook::NoHighlighted));
    Image3->hide();
    Image5->hide();
    for (TImage* button : {Image1, Image3, Image4, Image5})
        button->setCursor(Qt::PointingHandCursor);
    // Hidden buttons still emit clicked when click() is called, so both actions can be started
    // without the pictures.
    BitBtn1 = new QPushButton(QStringLiteral("是"), Panel1);
    BitBtn2 = new QPushButton(QStringLiteral("否"), Panel1);
    BitBtn1->hide();
    BitBtn2->hide();

    Panel2 = new QWidget(this);
    Panel2->setGeometry(0, 0, 407, 155);
    Image6 = new TImage(Panel2, QRect(0, 0, 407, 155),
                        PaintBackground(QSize(407, 155), windowTitle(), false));
    Label2 = new QLabel(QStringLiteral("Dravik程序正在卸载...."), Panel2);
    Label2->setGeometry(72, 64, 320, 16);
    Label2->setFont(PictureFont());
    Panel2->hide();

    TishiForm1 = new TTishiForm1(this);

    // Only the plain pictures react to moves and only the highlighted ones to releases, so a
    // choice needs a move over the button before the release.
    Image1->OnMouseMove = [this](Qt::MouseButtons H, int X, int Y) { Image1MouseMove(H, X, Y); };
    Image4->OnMouseMove = [this](Qt::MouseButtons H, int X, int Y) { Image4MouseMove(H, X, Y); };
    Image2->OnMouseDown = [this](Qt::MouseButton, int X, int Y) { CaptionMouseDown(Image2, X, Y); };
    Image2->OnMouseMove = [this](Qt::MouseButtons H, int X, int Y) { Image2MouseMove(H, X, Y); };
    Image2->OnMouseUp = [this](Qt::MouseButton B, int X, int Y) { Image2MouseUp(B, X, Y); };
    Image6->OnMouseDown = [this](Qt::MouseButton, int X, int Y) { CaptionMouseDown(Image6, X, Y); };
    Image6->OnMouseMove = [this](Qt::MouseButtons H, int X, int Y) {
        CaptionMouseMove(Image6, H, X, Y);
    };
    Image3->OnMouseUp = [this](Qt::MouseButton B, int X, int Y) { Image3MouseUp(B, X, Y); };
    Image5->OnMouseUp = [this](Qt::MouseButton B, int X, int Y) { Image5MouseUp(B, X, Y); };
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    // Last, because it may close the form, and closeEvent expects a fully built one. The creator
    // checks Terminated() before showing the form.
    FormCreate();
}

void TForm1::FormCreate()
{
    // The folders are compared as text, with no links or ".." resolved, so both must be spelt
    // alike. The test for empty is needed because two bare file names would both give an empty
    // folder and match.
    FInstallFolder = folderPart(ReadUserValue(RecordKey, RecordValue));
    // Only the copy in the recorded install folder removes anything.
    if (folderPart(FUninstallerPath) != FInstallFolder || FInstallFolder.isEmpty())
        Terminate();
}

void TForm1::Terminate()
{
    FTerminated = true;
    close();
}

void TForm1::ShowTishi(const QString& Text)
{
    TishiForm1->ShowTishi(Text);
}

void TForm1::Image1MouseMove(Qt::MouseButtons, int, int)
{
    // Image3 has no move handler, so the highlight stays until the mouse reaches Image2, whose
    // handler restores the plain pictures.
    Image1->hide();
    Image3->show();
}

void TForm1::Image4MouseMove(Qt::MouseButtons, int, int)
{
    Image4->hide();
    Image5->show();
}

void TForm1::CaptionMouseDown(TImage* Background, int X, int Y)
{
    // With the window at (500, 300) and a press at (100, 10), the offset is (100, 10). A later
    // move to (130, 15) is (630, 315) on the screen and puts the window at (530, 305).
    FDragOffset = Background->mapToGlobal(QPoint(X, Y)) - pos();
}

void TForm1::Image2MouseMove(Qt::MouseButtons Held, int X, int Y)
{
    Image1->show();
    Image3->hide();
    Image4->show();
    Image5->hide();
    CaptionMouseMove(Image2, Held, X, Y);
}

void TForm1::CaptionMouseMove(TImage* Background, Qt::MouseButtons Held, int X, int Y)
{
    // Once the system refuses a move, the flag keeps the remaining events of the drag from asking
    // again. Image2MouseUp clears it for the next drag.
    if (inCaptionStrip(X, Y) && (Held & Qt::LeftButton)) {
        if (!FSystemMoveRefused && StartSystemMove())
            return;
        // No move by the system: follow the mouse from where the drag began.
        FSystemMoveRefused = true;
        move(Background->mapToGlobal(QPoint(X, Y)) - FDragOffset);
        return;
    }
    const bool closeBox = X >= 388 && X <= 408 && Y >= 2 && Y <= 15;
    Background->setCursor(closeBox ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool TForm1::StartSystemMove()
{
    // There is no window handle until the native window has been created.
    QWindow* window = windowHandle();
    return window && window->startSystemMove();
}

void TForm1::Image2MouseUp(Qt::MouseButton, int X, int Y)
{
    FSystemMoveRefused = false;
    // Column 388 shows the hand cursor but does not close; releases count from 389. Y > 1 is the
    // same limit as the cursor's Y >= 2.
    if (X > 388 && X <= 408 && Y > 1 && Y <= 15)
        Terminate();
}

void TForm1::Image3MouseUp(Qt::MouseButton, int, int)
{
    // Any answer but yes, a cancelled dialog included, ends the program instead of returning to
    // the question.
    if (MessageDlg(ConfirmText, TMsgButtons::YesNo, ConfirmTitle) != mrYes) {
        Terminate();
        return;
    }
    BitBtn1Click();
}

void TForm1::Image5MouseUp(Qt::MouseButton, int, int)
{
    BitBtn2Click();
}

void TForm1::BitBtn1Click()
{
    Panel1->hide();
    Panel2->hide();
    // Asked before anything is deleted, so a running client leaves the install whole. The folder
    // is part of the query, and clients of other installs do not count.
    if (FindInstanceHolder(ClientLock, FInstallFolder).Held) {
        ShowTishi(ClientRunningText);
        Terminate();
        return;
    }
    // Decided now, while the programs that mark the folder as an install are still there.
    FFolderRemovable = !IsProtectedFolder(FInstallFolder) && HoldsInstallFiles(FInstallFolder);
    // A missing program is skipped, while one that cannot be deleted stops here with the record
    // still in place, so the uninstaller can be started again. Programs deleted earlier in the
    // loop stay deleted.
    for (const QString& name : Programs) {
        const QString path = ProgramExecutable(FInstallFolder, name);
        if (existsOrLink(path) && !QFile::remove(path)) {
            ShowTishi(CannotDeleteText);
            Terminate();
            return;
        }
    }
    // The record must go first: RemoveUserFilesWithoutInstall keeps the store while it holds any
    // data.
    DeleteUserKey(RecordKey);
    RemoveUserFilesWithoutInstall();
    // Shortcuts that are missing or cannot be removed do not stop the removal.
    RemoveShortcut(DesktopShortcutPath(DesktopShortcut));
    for (const QString& name : MenuShortcuts)
        RemoveShortcut(MenuShortcutPath(MenuFolder, name));
    RemoveMenuFolderIfEmpty(MenuFolder);
    // Set before close(), which runs closeEvent and FormClose before it returns.
    FRemovalCompleted = true;
    ShowTishi(DoneText);
    close();
}

void TForm1::BitBtn2Click()
{
    Terminate();
}

void TForm1::closeEvent(QCloseEvent* Event)
{
    QWidget::closeEvent(Event);
    FTerminated = true;
    FormClose();
}

void TForm1::FormClose()
{
    if (!FRemovalCompleted)
        return;
    // Cleared first so that a second close event cannot repeat the step.
    FRemovalCompleted = false;
    // Unix lets a running program's file be unlinked. When that fails, the folder is not touched
    // either.
    if (existsOrLink(FUninstallerPath) && !QFile::remove(FUninstallerPath)) {
        ShowTishi(UncleanText);
        return;
    }
    if (FFolderRemovable && !RemoveFolderTree(FInstallFolder))
        ShowTishi(UncleanText);
}
