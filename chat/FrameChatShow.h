#pragma once
// The message view of one open chat: a column of speech bubbles, the local user's on the
// right, everyone else's on the left, each with the sender's head picture, name and time, and
// a hint row on top that says whether older messages are loading or none are left. Scrolled
// to the top, the view asks its host for older messages through OnSendOut.

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "chat/selfListView_Chat.h"
#include "chat/traceFile.h"
#include "go/board/boardTimer.h"

class TScrollBar;

namespace chat {

// A request of the view to its host: Head 1 and an empty text ask for older messages.
using TSendOut_Chat = std::function<void(int32_t Head, const QString& Msg)>;

// Measures texts for the wrapping; the program measures with the real font, tests with
// widths of their own.
class TChatTextMetrics {
public:
    virtual ~TChatTextMetrics() = default;
    virtual float TextWidth(const QString& Text) const = 0;
    virtual float TextHeight(const QString& Text) const = 0;
};

// The metrics of a font.
class TFontTextMetrics : public TChatTextMetrics {
public:
    explicit TFontTextMetrics(const QFont& Font);
    ~TFontTextMetrics() override;
    float TextWidth(const QString& Text) const override;
    float TextHeight(const QString& Text) const override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

// A message given as a record (AddAItem).
struct TSingleChatInfo {
    QString SendUserName;
    int32_t SendUserHead = 0;
    uint8_t SendUserType = 0;
    double MsgDateTime = 0;
    int32_t MsgType = 0;
    QString MsgStr;
};

// The font of the message texts, and of the hint, names and times.
QFont ChatTextFont();
QFont ChatSmallFont();

class TChatFrame : public QWidget {
public:
    explicit TChatFrame(QWidget* AOwner = nullptr);
    ~TChatFrame() override;

    // Appends a message at the bottom and scrolls to it. MsgTime in days (TDateTime).
    void ReceiveAMsg(const QString& inStr, const QString& SendUserName, const QString& HeadID,
                     int32_t MsgType, int32_t SendUserType, double MsgTime);
    // Inserts an older message above all others; the view keeps its place and is not
    // repainted (the host repaints once the page is in).
    void InsertAMsg(const QString& inStr, const QString& SendUserName, const QString& HeadID,
                    int32_t MsgType, int32_t SendUserType, double MsgTime);
    // Appends a message given as a record, which the row keeps as its data; the time is now.
    void AddAItem(TSingleChatInfo& inChatData);
    // Empties the view for another chat: the hint row stays, blank.
    void ClearAll();
    void RepainTheView();

    bool NoMoreMessage() const { return FNoMoreMessage; }
    // "没有更多数据了~~" when set, "数据载入中..." when not; a change repaints.
    void SetNoMoreMessage(bool Value);
    const TSendOut_Chat& OnSendOut() const { return FOnSendOut; }
    void SetOnSendOut(TSendOut_Chat Value) { FOnSendOut = std::move(Value); }

    // Wraps inStr into Row's lines at MaxWidth, sets HeightOfLine, ContentWidth and
    // ContentHeight, and traces the wrapping to cccc.txt.
    void WrapChatText(TSelfListItem* Row, const QString& inStr, float MaxWidth);
    // Paints a row (the hint row or a message) into its picture; DST is the picture's area.
    void DrawChatItem(TSelfListItem* Row, QPainter& Canvas, const QRectF& DST);

    // The measuring of the wrapping; the real font unless replaced (not owned; null: the font).
    void SetTextMetrics(const TChatTextMetrics* Value) { FMetrics = Value; }

    TSelfListView* ChatListView() const { return theChatListView; }
    TScrollBar* ScrollBar() const { return ScrollBar1; }
    go::TBoardTimer& LoadTimer() { return Timer1; }
    const QString& Hint() const { return HintMessage; }
    // The trace of the wrapping ("cccc.txt" in the working folder; empty: none).
    TTraceFile& WrapTrace() { return FWrapTrace; }

    float ItemWidth = 450;         // width of a new message row
    uint8_t CurrentChatType = 1;   // 1 private chat, 2 and 3 group chats; for the hosts
    int32_t CurrentUserID = -1;    // the peer's or the group's id; for the hosts
    int32_t CurrentMsgID_Low = -1; // lowest message id shown; for the hosts' paging
    bool NowLoading = false;       // older messages are being fetched; the host resets it

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    TSelfListItem* takeRow(bool FromBegin, const QString& inStr, const QString& SendUserName,
                           const QString& HeadID, int32_t MsgType, int32_t SendUserType,
                           double MsgTime);
    void ChatListChange();
    void Timer1Timer();
    void Panel1Resize();
    // Draws the picture file Relative (under the program folder) into Target, from its point
    // (1, 1) on; a missing or unreadable file draws nothing and is logged once.
    void drawPicture(QPainter& Canvas, const QString& Relative, const QRectF& Target);

    QWidget* Panel1;              // fills the frame
    QWidget* Rectangle1;          // whitesmoke, under the list
    TScrollBar* ScrollBar1;       // the list's bar, 8 wide at the right
    go::TBoardTimer Timer1{1000}; // asks for older messages a second after the top was reached
    TSelfListView* theChatListView;
    QImage thetmpBitmap; // the picture last loaded
    QString theFilePath; // the folder the pictures are looked up in
    QStringList LogList; // the trace lines of the running wrap
    TTraceFile FWrapTrace{QStringLiteral("cccc.txt")};
    bool FNoMoreMessage = false;
    QString HintMessage;
    TSendOut_Chat FOnSendOut;
    const TChatTextMetrics* FMetrics = nullptr;
    std::unique_ptr<TFontTextMetrics> FFontMetrics;
    QSet<QString> FMissingLogged; // picture files whose absence has been logged
    // The widths of single characters under the metrics they were measured with.
    float charWidth(const TChatTextMetrics& Metrics, const QString& Char);
    QHash<QString, float> FCharWidths;
    const TChatTextMetrics* FCharWidthsOf = nullptr;
    // How far below the limit the line itself is measured rather than its characters summed.
    static constexpr float WrapSlack = 24;
};

} // namespace chat
