/*
 * Turns typed text into a message of the conversation on view. A click on the send picture runs
 * Image5Click, which trims the text and hands it to send. That method works out the recipient from
 * the view's type and id, then shows, queues, stores and caches the message in this order, and a
 * failure to queue or store does not stop the later steps. The relay gets the text as Base64,
 * while the view, the store and the cache get it plain.
 */
#include "chat/chatPane.h"

#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "chat/FrameChatShow.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/common.h"
#include "chat/conversations.h"
#include "chat/userListchatFra.h"
#include "common/dayTime.h"
#include "common/myUtils.h"
#include "platform/ui/messageBox.h"

namespace chat {

namespace {
constexpr int32_t TextMessage = 1;
constexpr int32_t SentSide = 1;
constexpr int32_t SentStatus = 1;
constexpr int SendWidth = 80;
constexpr int SendHeight = 32;

// The send picture: a rounded button with an arrow.
QPixmap sendPicture()
{
    QPixmap picture(SendWidth, SendHeight);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x12, 0xB7, 0xF5));
    p.drawRoundedRect(QRectF(0, 0, SendWidth, SendHeight), 6, 6);
    QPainterPath arrow;
    arrow.moveTo(30, 8);
    arrow.lineTo(54, 16);
    arrow.lineTo(30, 24);
    arrow.lineTo(34, 16);
    arrow.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return picture;
}

// A picture that answers a left click.
class TSendImage : public QLabel {
public:
    // Holds the pane by reference and calls it on a click, so the pane must outlive the picture;
    // as a child inside the pane, it does.
    TSendImage(QWidget* AOwner, TChatPane& Pane) : QLabel(AOwner), FPane(Pane)
    {
        setPixmap(sendPicture());
        setCursor(Qt::PointingHandCursor);
        resize(SendWidth, SendHeight);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        QLabel::mouseReleaseEvent(Event);
        // Letting the button go outside the picture cancels the click.
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
            FPane.Image5Click();
    }

private:
    TChatPane& FPane;
};
} // namespace

// Cuts only characters up to U+0020, so wider Unicode blanks stay, unlike with QString::trimmed.
// For blank, line break, "a b", tab, first stops at 2 and last at 5, which leaves "a b". In a text
// of blanks alone first meets last and the result is empty.
QString TrimChatText(const QString& Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text[first].unicode() <= u' ')
        ++first;
    while (last > first && Text[last - 1].unicode() <= u' ')
        --last;
    return Text.mid(first, last - first);
}

TChatPane::TChatPane(TChatState& State, TChatStore* Store, TConversations& Conversations,
                     QWidget* AOwner)
    : QWidget(AOwner), FState(State), FStore(Store), FConversations(Conversations)
{
    resize(570, InputHeight);
    InputLayout = new QWidget(this);
    InputMemo = new QPlainTextEdit(InputLayout);
    InputMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = InputMemo->font();
    font.setPixelSize(16);
    InputMemo->setFont(font);
    connect(InputMemo, &QPlainTextEdit::textChanged, this, [this] { limitInput(); });
    Image5 = new TSendImage(InputLayout, *this);
}

void TChatPane::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    InputLayout->setGeometry(rect());
    const int w = width();
    const int h = height();
    // At 570 by 142 the input gets 100 pixels of height and the picture sits at 480, 105, which
    // leaves 5 pixels between them and 5 below.
    InputMemo->setGeometry(0, 0, w, h - SendHeight - 10);
    Image5->move(w - SendWidth - 10, h - SendHeight - 5);
}

// Cuts the end of the text, wherever the new characters went in. Removing text raises textChanged
// again, but that second call finds the length within the limit and returns.
void TChatPane::limitInput()
{
    const QString text = InputMemo->toPlainText();
    if (text.size() <= MaxInputLength)
        return;
    qsizetype keep = MaxInputLength;
    // If character 5999 is the first half of a surrogate pair, 5999 characters are kept instead of
    // 6000.
    if (text[keep - 1].isHighSurrogate())
        --keep; // never half a character
    QTextCursor cursor(InputMemo->document());
    cursor.setPosition(int(keep));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TChatPane::Image5Click()
{
    const QString text = TrimChatText(InputMemo->toPlainText());
    if (text.isEmpty())
        return;
    if (FConversations.ChatView)
        send(text);
    // Emptied even when storing failed: the message was shown and sent already, and a second
    // press would send it again.
    InputMemo->clear();
}

// The checks come before anything is shown or sent, so false means that nothing happened. True
// does not promise that the message was queued or stored.
bool TChatPane::send(const QString& Text)
{
    TChatFrame& view = *FConversations.ChatView;
    const TSelfUserObj* self = FState.SelfUser.get();
    if (!self)
        return false;
    const int32_t id = view.CurrentUserID;
    TConversation conversation;
    TSelfUserObj* node = nullptr;
    switch (view.CurrentChatType) {
    case ChatTypePrivate:
        if (id <= 0)
            return false;
        conversation = TConversation::Private(id);
        // node serves only to move the chat list entry; when it is null the message still goes
        // out.
        node = FindSchoolMember(FState, id);
        break;
    case ChatTypeSchool:
        if (id != 0)
            return false;
        conversation = TConversation::Group(0);
        // The "ss" keeps schools and classes apart in one list: school 12 is "ss12", class 12 is
        // "12".
        node = FState.GroupObjList.Find(QStringLiteral("ss") + QString::number(self->FSchoolId));
        break;
    case ChatTypeClass:
        // A class id travels in 16 bits.
        if (id <= 0 || id > 0xFFFF)
            return false;
        conversation = TConversation::Group(id);
        node = FState.GroupObjList.Find(QString::number(id));
        break;
    default:
        return false;
    }
    // The time is taken once, so the view, the store and the cache agree on it.
    const QDateTime now = FConversations.Now ? FConversations.Now() : QDateTime::currentDateTime();
    view.ReceiveAMsg(Text, self->FName, self->FHeadid, TextMessage, SentSide, DateTimeToDays(now));

    const QString base64 = Base64EncodeText(Text);
    bool queued = false;
    if (conversation.ChatType == ChatTypePrivate)
        queued = SendCmdIntText(FState, SendPrivate, TextMessage, id, base64);
    else if (conversation.ChatType == ChatTypeSchool)
        queued = SendCmdText(FState, SendSchool, TextMessage, base64);
    else
        queued = SendCmdWordText(FState, SendClass, TextMessage, uint16_t(id), base64);
    if (!queued)
        qWarning("chat: a message of %d characters does not fit a relay frame", int(Text.size()));

    // Stays -1 without a store. A group message names the own user twice, as the writer and as the
    // user it is stored for.
    int64_t stored = -1;
    if (FStore) {
        stored = conversation.IsPrivate()
                     ? FStore->InsertMessage(self->Fid, id, now, Text, TextMessage, SentStatus,
                                             self->FName, self->FHeadid)
                     : FStore->InsertGroupMessage(self->Fid, self->Fid, now, Text, TextMessage,
                                                  SentStatus, conversation.Id, self->FSchoolId,
                                                  self->FName, self->FHeadid);
    }
    // SQLite counts row ids from 1 here, so zero or less means that nothing was stored.
    if (stored <= 0)
        reportStoreFailure();
    FConversations.CacheSentMessage(conversation, TextMessage, Text, now, stored);

    if (ChatList && node)
        ChatList->MoveToTop(*node);
    return true;
}

// Logs each failure but shows the box for the first one only.
void TChatPane::reportStoreFailure()
{
    const QString error =
        FStore ? FStore->LastError() : QStringLiteral("Sorry, I can not find the database file");
    qWarning("chat: a sent message was not stored: %s", qUtf8Printable(error));
    if (FStoreFailureShown)
        return;
    // Set before the box opens, so a further failure while it is up does not open a second one.
    FStoreFailureShown = true;
    ShowMessage(error);
}

} // namespace chat
