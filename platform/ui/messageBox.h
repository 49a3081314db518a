#pragma once

#include <QList>
#include <QString>
#include <memory>

class QMessageBox;

// Buttons a message box offers.
enum class TMsgButtons { OK, OKCancel, YesNo, YesNoCancel };

// The answer of a modal box, valued as the runtime values them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// One message as shown.
struct TMessageRecord {
    QString Title;
    QString Text;
    TMsgButtons Buttons = TMsgButtons::OK;
};

// One input box as asked: its title, its prompt and the text it starts with.
struct TInputRecord {
    QString Title;
    QString Prompt;
    QString Default;
};

// Shows a message and answers the button pressed. Programs use the real dialog; tests install
// a recorder so nothing ever blocks.
class TMessageService {
public:
    virtual ~TMessageService() = default;
    virtual TModalResult Show(const TMessageRecord& Message) = 0;
    // Shows a box with one OK button without waiting for it to be closed (see
    // ShowMessageWithoutWaiting); by default as Show does.
    virtual void ShowWithoutWaiting(const TMessageRecord& Message) { Show(Message); }
    // Asks for a line of text: true with Value the text entered, false when cancelled. A
    // service that does not answer input boxes cancels them.
    virtual bool Input(const TInputRecord& Request, QString& Value);
};

// Stores each message and answers from a queue, then with DefaultAnswer (the first button of
// the box when DefaultAnswer is mrNone).
class TMessageRecorder : public TMessageService {
public:
    TModalResult Show(const TMessageRecord& Message) override;
    // Stores the box; it takes no answer from the queue.
    void ShowWithoutWaiting(const TMessageRecord& Message) override { Messages.append(Message); }

    // Stores the box and answers the next of InputAnswers; without one it is cancelled.
    bool Input(const TInputRecord& Request, QString& Value) override;

    QList<TMessageRecord> Messages;
    QList<TModalResult> Answers;
    TModalResult DefaultAnswer = mrNone;
    QList<TInputRecord> Inputs; // every input box asked, in order
    QStringList InputAnswers;   // the texts still to enter, first first

    QStringList Texts() const;
    void Clear()
    {
        Messages.clear();
        Answers.clear();
        Inputs.clear();
        InputAnswers.clear();
    }
};

// The service in use; not owned. Null means the real dialog.
void SetMessageService(TMessageService* Service);
TMessageService* MessageService();
// The recorder in use, or null when the real dialog is in use.
TMessageRecorder* MessageRecorder();

// Puts a service in use for its lifetime and then gives back the one it replaced.
class TMessageServiceScope {
public:
    explicit TMessageServiceScope(TMessageService* Service) : FFormer(MessageService())
    {
        SetMessageService(Service);
    }
    ~TMessageServiceScope() { SetMessageService(FFormer); }
    TMessageServiceScope(const TMessageServiceScope&) = delete;
    TMessageServiceScope& operator=(const TMessageServiceScope&) = delete;

private:
    TMessageService* FFormer;
};

// The title the programs' own message boxes carry.
inline const QString PlatformTitle = QStringLiteral("平台提示");

// A synchronous message box.
TModalResult MessageDlg(const QString& Text, TMsgButtons Buttons = TMsgButtons::OK,
                        const QString& Title = PlatformTitle);
// The modal box MessageDlg shows on a screen: its buttons captioned in the system's language,
// No the default of a question, the text never read as markup.
std::unique_ptr<QMessageBox> MakeMessageBox(const TMessageRecord& Message);
// A box with one OK button.
void ShowMessage(const QString& Text);
// A box with one OK button that the caller does not wait for: it returns at once and the box
// stays, in front of the program's windows, until the user closes it. For what a server's line
// only tells: the lines after it are handled while the box is open.
void ShowMessageWithoutWaiting(const QString& Text, const QString& Title = PlatformTitle);
// A synchronous input box: the text entered, or Default when it is cancelled (also without a
// visible screen).
QString InputBox(const QString& Title, const QString& Prompt, const QString& Default = {});
// Whether a real dialog can be answered: a widget application on a platform with a screen (not
// the offscreen or minimal platform).
bool ScreenVisible();
