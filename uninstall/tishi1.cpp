/*
 * Builds a fixed-size message window out of pictures and runs it as a modal dialog. Two "OK"
 * pictures share one rectangle and swap visibility as mouse moves arrive, and releasing a button
 * on the highlighted one ends the dialog.
 */
#include "uninstall/tishi1.h"

#include "platform/ui/messageBox.h"

TTishiForm1::TTishiForm1(QWidget* AOwner) : QDialog(AOwner, Qt::FramelessWindowHint | Qt::Dialog)
{
    setWindowTitle(Title);
    setFixedSize(342, 202);
    setModal(true);
    // The picture starts at (1, 1) in a 342 × 202 window, leaving one pixel free on every side.
    Image1 =
        new TImage(this, QRect(1, 1, 340, 200), PaintBackground(QSize(340, 200), Title, false));
    Label1 = new QLabel(this);
    Label1->setGeometry(53, 64, 253, 89);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(PictureFont());
    // The bold glyphs of the message reach a little above the font's ascent: a top margin
    // keeps their tops inside the label.
    Label1->setContentsMargins(0, 3, 0, 0);
    const QString ok = QStringLiteral("确定");
    Image36 = new TImage(this, QRect(129, 159, 70, 24), PaintButton(ok, uninstallLook::YesNormal));
    Image37 =
        new TImage(this, QRect(129, 159, 70, 24), PaintButton(ok, uninstallLook::YesHighlighted));
    Image37->hide();
    Image36->setCursor(Qt::PointingHandCursor);
    Image37->setCursor(Qt::PointingHandCursor);

    Image1->OnMouseMove = [this](Qt::MouseButtons H, int X, int Y) { Image1MouseMove(H, X, Y); };
    Image36->OnMouseMove = [this](Qt::MouseButtons H, int X, int Y) { Image36MouseMove(H, X, Y); };
    Image37->OnMouseUp = [this](Qt::MouseButton B, int X, int Y) { Image37MouseUp(B, X, Y); };
}

void TTishiForm1::ShowTishi(const QString& Text)
{
    Label1->setText(Text);
    // The previous run closed with the highlighted picture showing, so the normal one is restored
    // first.
    Image36->show();
    Image37->hide();
    if (TMessageService* service = MessageService()) {
        service->Show({Title, Text, TMsgButtons::OK});
        return;
    }
    // With the owner's centre at (600, 400), subtracting (170, 100) puts the top left corner at
    // (430, 300).
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    exec();
}

void TTishiForm1::Image1MouseMove(Qt::MouseButtons, int, int)
{
    Image36->show();
    Image37->hide();
}

void TTishiForm1::Image36MouseMove(Qt::MouseButtons, int, int)
{
    Image36->hide();
    Image37->show();
}

void TTishiForm1::Image37MouseUp(Qt::MouseButton, int, int)
{
    // Ends the exec() that ShowTishi is waiting in.
    accept();
}
