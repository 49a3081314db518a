/*
 * Shows messages and asks for short texts, either through an installed service or with Qt's boxes.
 * Each public call looks for the service first, so a recorder can answer without a widget
 * application. Without a service the boxes are built by MakeMessageBox or QInputDialog, after the
 * captions are installed. The service pointer is shared and not owned: whoever sets it must keep
 * the object alive while it is in use.
 */
#include "platform/ui/messageBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/ui/dialogCaptions.h"

namespace {
TMessageService*& currentService()
{
    static TMessageService* service = nullptr;
    return service;
}

// The answer given when nobody is asked: mrYes for the two question sets, mrOk for the others.
TModalResult firstButton(TMsgButtons Buttons)
{
    switch (Buttons) {
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoCancel:
        return mrYes;
    case TMsgButtons::OK:
    case TMsgButtons::OKCancel:
        break;
    }
    return mrOk;
}

TModalResult showDialog(const TMessageRecord& Message)
{
    // Qt cannot create a widget without a QApplication, so the first button is taken as the answer
    // instead. The cast also yields null when there is no application at all.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return firstButton(Message.Buttons);
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(Message);
    switch (box->exec()) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Cancel:
        return mrCancel;
    default:
        return mrCancel;
    }
}
} // namespace

// The box has no parent and belongs to the caller: showDialog destroys it on return, while
// ShowMessageWithoutWaiting releases it to delete itself.
std::unique_ptr<QMessageBox> MakeMessageBox(const TMessageRecord& Message)
{
    InstallSystemCaptions();
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (Message.Buttons) {
    case TMsgButtons::OK:
        break;
    case TMsgButtons::OKCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case TMsgButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case TMsgButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, Message.Title, Message.Text,
                                             buttons);
    // Texts often carry what a server or another user wrote: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    // A question is answered yes only on purpose.
    if (buttons & QMessageBox::No)
        box->setDefaultButton(QMessageBox::No);
    return box;
}

bool TMessageService::Input(const TInputRecord& Request, QString& Value)
{
    // Acts like a cancelled prompt. Value is still filled, because InputBox returns it without
    // looking at the result.
    Value = Request.Default;
    return false;
}

bool TMessageRecorder::Input(const TInputRecord& Request, QString& Value)
{
    Inputs.append(Request);
    // An empty queue counts as cancelled, whereas a queued empty string is a real answer and
    // returns true.
    if (InputAnswers.isEmpty()) {
        Value = Request.Default;
        return false;
    }
    Value = InputAnswers.takeFirst();
    return true;
}

TModalResult TMessageRecorder::Show(const TMessageRecord& Message)
{
    Messages.append(Message);
    // The queue goes first, then DefaultAnswer, then the first button. With only mrNo queued and
    // DefaultAnswer at mrNone, two YesNo questions get mrNo and then mrYes.
    if (!Answers.isEmpty())
        return Answers.takeFirst();
    return DefaultAnswer != mrNone ? DefaultAnswer : firstButton(Message.Buttons);
}

QStringList TMessageRecorder::Texts() const
{
    QStringList texts;
    for (const TMessageRecord& m : Messages)
        texts.append(m.Text);
    return texts;
}

void SetMessageService(TMessageService* Service)
{
    currentService() = Service;
}

TMessageService* MessageService()
{
    return currentService();
}

TMessageRecorder* MessageRecorder()
{
    return dynamic_cast<TMessageRecorder*>(currentService());
}

TModalResult MessageDlg(const QString& Text, TMsgButtons Buttons, const QString& Title)
{
    const TMessageRecord message{Title, Text, Buttons};
    if (TMessageService* service = currentService())
        return service->Show(message);
    return showDialog(message);
}

bool ScreenVisible()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // These two platforms run a full QApplication but show nothing to a user, so the application
    // test alone is not enough.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ShowMessage(const QString& Text)
{
    MessageDlg(Text);
}

void ShowMessageWithoutWaiting(const QString& Text, const QString& Title)
{
    const TMessageRecord message{Title, Text, TMsgButtons::OK};
    if (TMessageService* service = currentService()) {
        service->ShowWithoutWaiting(message);
        return;
    }
    // Without a widget application the message is dropped, as there is no answer to give back.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // show() returns at once, so the box has to outlive this function. It is deleted on closing
    // or, if still open, when the program quits. Passing box as the connection's context removes
    // the quit handler along with the box, so it is not deleted twice.
    QMessageBox* box = MakeMessageBox(message).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // A box still open when the program ends goes with it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, box, [box] { delete box; });
    box->show();
}

QString InputBox(const QString& Title, const QString& Prompt, const QString& Default)
{
    const TInputRecord request{Title, Prompt, Default};
    QString value;
    if (TMessageService* service = currentService()) {
        service->Input(request, value);
        return value;
    }
    if (!ScreenVisible())
        return Default;
    InstallSystemCaptions();
    bool ok = false;
    value = QInputDialog::getText(QApplication::activeWindow(), Title, Prompt, QLineEdit::Normal,
                                  Default, &ok);
    // Cancel gives Default, while OK on an emptied field gives an empty text; ok is what tells the
    // two apart.
    return ok ? value : Default;
}
