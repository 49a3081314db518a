// The class screen's chat: sending with its cool-down, received lines and the pinned notice,
// the mute menu of the lines and the mutes the teacher imposes.
#include <QScrollBar>
#include <algorithm>

#include "classroom/XBoardFrame.h"
#include "common/myUtils.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace classroom {

namespace {
// The longest line a student may send, in characters.
constexpr int MaxChatLength = 200;
// Seconds before the next line may go when the own line does not come back.
constexpr int32_t ChatCoolDown = 30;
// The chat box's width the lines do not take.
constexpr int LineMargin = 22;

const QColor AdminColour = QColor::fromRgba(0xFF0000FF);
const QColor ChatColour = QColor::fromRgba(0xFF333333);
const QColor NoticeColour = QColor::fromRgba(0xFFFF0000);

// A received line cut into the sender's display name, user name and message.
struct TChatLine {
    QString DisplayName;
    QString UserName;
    QString Message;
};

TChatLine cutChatLine(const QString& Text)
{
    TChatLine line;
    const QString text = Trim(Text);
    const qsizetype blank = text.indexOf(u' ');
    const QString sender = blank < 0 ? text : text.left(blank);
    line.Message = blank < 0 ? QString() : text.mid(blank + 1);
    const qsizetype open = sender.indexOf(u'(');
    if (open < 0) {
        line.DisplayName = sender;
        return line;
    }
    line.DisplayName = sender.left(open);
    const qsizetype close = sender.indexOf(u')', open + 1);
    line.UserName = close < 0 ? sender.mid(open + 1) : sender.mid(open + 1, close - open - 1);
    return line;
}
} // namespace

void TWQBoardFrame::setInput(const QString& Text, bool Enabled)
{
    Edit1->setText(Text);
    Edit1->setEnabled(Enabled);
}

void TWQBoardFrame::SetCanSendMsg(bool inValue)
{
    if (inValue)
        setInput(QString(), true);
    else
        setInput(QStringLiteral("禁言中"), false);
}

void TWQBoardFrame::theKeyDown()
{
    if (Edit1->hasFocus() && !Trim(Edit1->text()).isEmpty())
        Button2Click();
}

void TWQBoardFrame::Button2Click()
{
    if (!FState.CanSendChat || MsgSendCount > 0)
        return;
    const QString text = Trim(Edit1->text());
    if (text.isEmpty()) {
        ShowMessage(QStringLiteral("请输入您要说话的内容"));
        return;
    }
    if (text.size() > MaxChatLength) {
        ShowMessage(QStringLiteral("您输入的内容过长.."));
        return;
    }
    const QString line =
        FState.ClassAliasName + u'(' + FState.ClassUserName + QStringLiteral(") ") + text;
    MsgSendCount = ChatCoolDown;
    send(QStringLiteral("MSG ") + QString::number(theRID) + u' ' + Base64EncodeText(line));
}

void TWQBoardFrame::ReceiveUserMsg(const QString& inStr, uint8_t isAdmin)
{
    const TChatLine line = cutChatLine(Base64DecodeText(inStr));
    // The own line is known by the user name, which no classmate shares.
    if (!line.UserName.isEmpty() && line.UserName == FState.ClassUserName) {
        Edit1->clear();
        MsgSendCount = 0;
    }
    const QString text = line.DisplayName + QStringLiteral(": ") + line.Message;
    addChatLine(line.UserName, text, QString(), 0, isAdmin != 0 ? AdminColour : ChatColour);
    scrollChatToEnd();
    if (isAdmin != 1)
        return;
    if (!theAdminInfo) {
        theAdminInfo = new TChatInfo(Rectangle7);
        theAdminInfo->SetBackColor(QColor::fromRgba(0xFFFFFF00));
    }
    theAdminInfo->SetInfo(text, QColor::fromRgba(0xFF008000));
    theAdminInfo->show();
    theAdminInfo->raise();
    placeChatBox();
    scrollChatToEnd();
}

void TWQBoardFrame::placeChatBox()
{
    QRectF box = FChatBox;
    // The pinned notice takes the top of the chat box's frame: the lines start below it, so
    // it never hides one of them.
    if (theAdminInfo && !theAdminInfo->isHidden()) {
        const int width = std::max(0, Rectangle7->width() - 4);
        const int height = int(TChatInfo::LineHeight(theAdminInfo->info, width));
        theAdminInfo->setGeometry(2, 2, width, height);
        theAdminInfo->refreshDraw();
        const double top = std::min(box.bottom(), 2.0 + height + 2);
        box.setTop(std::max(box.top(), top));
    }
    Place(VertScrollBox1, box);
    VertScrollBox1Resize();
}

void TWQBoardFrame::addChatLine(const QString& UserName, const QString& Text,
                                const QString& GameText, int32_t Kind, const QColor& Colour)
{
    int y = 0;
    for (const TChatInfo* l : chatInfoList)
        y += l->height() + 2;
    const QString text = Trim(Text);
    const int width = std::max(0, VertScrollBox1->width() - LineMargin);
    auto* chat = new TChatInfo(ChatContent);
    chat->setGeometry(2, y, width, int(TChatInfo::LineHeight(text, width)));
    chat->InfoType = Kind;
    chat->SetGameInfo(GameText);
    chat->UserName = UserName;
    chat->SetInfo(text, Colour);
    chat->onSendOut = [this](QString& Msg) { chatLineWord(Msg); };
    chat->show();
    chatInfoList.push_back(chat);
    if (FState.CanMuteOthers == 1 && UserName != FState.ClassUserName &&
        UserName != QLatin1String("null") && UserName != theTeacherUserName)
        chat->SetHitTest(true);
    ChatContent->resize(std::max(ChatContent->width(), width + 4), y + chat->height());
}

void TWQBoardFrame::VertScrollBox1Resize()
{
    const int width = std::max(0, VertScrollBox1->width() - LineMargin);
    if (width == FChatBoxWidth)
        return;
    FChatBoxWidth = width;
    int y = 0;
    for (TChatInfo* l : chatInfoList) {
        l->Relay(QRect(2, y, width, int(l->LineHeight(width))));
        y += l->height();
    }
    ChatContent->resize(width + 4, y);
}

void TWQBoardFrame::scrollChatToEnd()
{
    QScrollBar* bar = VertScrollBox1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TWQBoardFrame::clearChatLines()
{
    for (TChatInfo* l : chatInfoList) {
        l->setParent(nullptr);
        delete l;
    }
    chatInfoList.clear();
    ChatContent->resize(ChatContent->width(), 0);
    if (theAdminInfo) {
        theAdminInfo->hide();
        placeChatBox();
    }
}

void TWQBoardFrame::chatLineWord(QString& Msg)
{
    QString rest = Msg;
    QString word, user, minutes;
    CutFirstField(rest, u' ', word);
    if (word != QLatin1String("Forbiden"))
        return;
    CutFirstField(rest, u' ', user);
    CutFirstField(rest, u' ', minutes);
    int32_t m = 0;
    // The server decides whether the mute is allowed; the menu never names the student, the
    // teacher or a notice.
    if (user == QLatin1String("null") || !TryStrToInt(minutes, m) || user == FState.ClassUserName ||
        user == theTeacherUserName)
        return;
    send(QStringLiteral("Forbiden ") + user + u' ' + minutes + u' ' + QString::number(theRID));
}

void TWQBoardFrame::SomeoneDisableSendMsg(const QString& inStr)
{
    QString rest = inStr;
    QString user, flag, minutes;
    CutFirstField(rest, u' ', user);
    CutFirstField(rest, u' ', flag);
    CutFirstField(rest, u' ', minutes);
    const bool self = !user.isEmpty() && user == FState.ClassUserName;
    const TSingleStudent* student = findStudent(user);
    // A mute of this student applies whether the list holds the own row or not.
    if (!self && !student)
        return;
    QString notice;
    if (flag == QLatin1String("1")) {
        if (self) {
            notice = QStringLiteral("你已经被老师禁言") + minutes + QStringLiteral("分钟");
            setInput(QStringLiteral("禁言中..."), false);
            FState.CanSendChat = false;
        } else {
            notice = student->AliasName + QStringLiteral("被老师禁言") + minutes +
                     QStringLiteral("分钟");
        }
    } else if (self) {
        notice = QStringLiteral("你已经被解除禁言");
        setInput(QString(), true);
        FState.CanSendChat = true;
    } else {
        notice = student->AliasName + QStringLiteral("禁言被解除");
    }
    addChatLine(QStringLiteral("null"), notice, QString(), 1, NoticeColour);
}

} // namespace classroom
