#pragma once
// The input area of the chat pane, under the message view: the user's text and the picture
// that sends it to the conversation the view shows. A sent message is shown at once, queued
// on the relay link, stored in the chat store and cached, without waiting for the server;
// its conversation's entry goes to the top of the chat list.

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPlainTextEdit;

namespace chat {

class TChatState;
class TChatStore;
class TConversations;
class TchatListFrame;

// Text without the blanks, line breaks and other control characters at both ends.
QString TrimChatText(const QString& Text);

class TChatPane : public QWidget {
public:
    static constexpr int InputHeight = 142;
    // The most characters the input takes: their Base64 form, with its line breaks, stays
    // well inside a relay frame.
    static constexpr int MaxInputLength = 6000;
    // The requests carrying a message to a member, the school and a class.
    static constexpr uint8_t SendPrivate = 6;
    static constexpr uint8_t SendSchool = 7;
    static constexpr uint8_t SendClass = 8;

    // Store may be null: nothing is stored then, which is reported once.
    TChatPane(TChatState& State, TChatStore* Store, TConversations& Conversations,
              QWidget* AOwner = nullptr);

    // Sends the input's text to the view's conversation and empties the input; a text of
    // only blanks and line breaks stays and nothing is sent.
    void Image5Click();

    QWidget* InputLayout = nullptr;      // fills the pane
    QPlainTextEdit* InputMemo = nullptr; // the text, lines wrapped
    QLabel* Image5 = nullptr;            // the send picture
    TchatListFrame* ChatList = nullptr;  // not owned; null: no list to reorder

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Shows, queues, stores and caches Text for the view's conversation; false when the view
    // shows no conversation one can write to.
    bool send(const QString& Text);
    void reportStoreFailure();
    void limitInput();

    TChatState& FState;
    TChatStore* FStore;
    TConversations& FConversations;
    bool FStoreFailureShown = false; // the user heard of a failed store once this run
};

} // namespace chat
