/*
 * Turns messages into rows of a pooled list view and paints them as speech bubbles. An added
 * message takes a free row, has its text wrapped and measured into it, and then has its height
 * reported to the list; the list later calls back to paint the row from those stored lines and
 * sizes. Wrapping and painting therefore have to use the same font. A list change near the top
 * raises NowLoading and starts a timer, whose tick asks the host for older messages; no further
 * request starts until the host lowers the flag.
 */
#include "chat/FrameChatShow.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <cstdio>

#include "common/dayTime.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/scrollBar.h"

namespace chat {

namespace {
const QString chatFontFamily = QStringLiteral("微软雅黑");

// Drops blanks and control characters at both ends.
QString trimChat(const QString& Text)
{
    // The two ends stop where they meet, so a text of nothing but blanks gives an empty string.
    // Codes up to 32 are dropped and no others, so a full-width space stays, which
    // QString::trimmed would remove.
    qsizetype b = 0;
    qsizetype e = Text.size();
    while (b < e && Text[b].unicode() <= 32)
        ++b;
    while (e > b && Text[e - 1].unicode() <= 32)
        --e;
    return Text.mid(b, e - b);
}

// The length of the character at Pos: a surrogate pair counts as one.
qsizetype chatCharLength(const QString& Text, qsizetype Pos)
{
    // Pos must lie inside the text. The bound on Pos + 1 lets a lone high surrogate at the very
    // end count as one unit.
    if (Text[Pos].isHighSurrogate() && Pos + 1 < Text.size() && Text[Pos + 1].isLowSurrogate())
        return 2;
    return 1;
}
} // namespace

QFont ChatTextFont()
{
    return SizedFont(16, chatFontFamily);
}

QFont ChatSmallFont()
{
    return SizedFont(12, chatFontFamily);
}

// ---- TFontTextMetrics ----

struct TFontTextMetrics::TImpl {
    explicit TImpl(const QFont& Font) : Metrics(Font) {}
    QFontMetricsF Metrics;
};

TFontTextMetrics::TFontTextMetrics(const QFont& Font) : F(std::make_unique<TImpl>(Font)) {}

// Defined here, where TImpl is complete, because unique_ptr cannot delete a type that is merely
// declared in the header.
TFontTextMetrics::~TFontTextMetrics() = default;

float TFontTextMetrics::TextWidth(const QString& Text) const
{
    return float(F->Metrics.horizontalAdvance(Text));
}

float TFontTextMetrics::TextHeight(const QString& Text) const
{
    return float(F->Metrics.boundingRect(Text).height());
}

// ---- TChatFrame ----

TChatFrame::TChatFrame(QWidget* AOwner)
    : QWidget(AOwner), Panel1(new QWidget(this)), Rectangle1(new QWidget(Panel1)),
      ScrollBar1(new TScrollBar(Qt::Vertical, this)), theChatListView(new TSelfListView(Panel1)),
      theFilePath(ProgramFolder())
{
    resize(618, 511);
    QPalette palette = Rectangle1->palette();
    palette.setColor(QPalette::Window, QColor(0xF5, 0xF5, 0xF5)); // whitesmoke
    Rectangle1->setPalette(palette);
    Rectangle1->setAutoFillBackground(true);
    // Rectangle1 and the list are siblings filling the same panel, so the background has to lie at
    // the bottom or it would cover the rows.
    Rectangle1->lower();
    // Panel1 fills the whole frame, so the bar must lie above it to be seen and clicked.
    ScrollBar1->raise();
    Timer1.OnTimer = [this] { Timer1Timer(); };
    FFontMetrics = std::make_unique<TFontTextMetrics>(ChatTextFont());
    // Called directly because the resize event of a widget not yet shown comes later, and the
    // children need their places now.
    Panel1Resize();

    theChatListView->SetFVScrollBar(ScrollBar1);
    theChatListView->OnChange = [this](TListObject*) { ChatListChange(); };
    SetNoMoreMessage(false);

    // The hint is an ordinary pooled row taken before any message. AlwaysOnTop is what
    // DrawChatItem knows it by, and the 40 added to the list's height must match the row's own.
    TSelfListItem* hint = theChatListView->FindAFreeItem(true);
    hint->SetFWidth(400);
    hint->SetFHeight(40);
    hint->SetData(nullptr);
    hint->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
        DrawChatItem(static_cast<TSelfListItem*>(Sender), Canvas, DST);
    };
    hint->isFree = false;
    hint->AlwaysOnTop = true;
    // Clears the loading text that SetNoMoreMessage has just set, so the hint stays blank until
    // the host calls it again.
    HintMessage.clear();
    theChatListView->AddAnewHeight(40);
    NowLoading = false;
}

// The list is a child widget and is deleted by QWidget after this class's members are gone.
// Cutting the callbacks first keeps a late change or tick from reaching a half-destroyed frame.
TChatFrame::~TChatFrame()
{
    Timer1.Stop();
    Timer1.OnTimer = nullptr;
    theChatListView->OnChange = nullptr;
}

void TChatFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Panel1Resize();
}

void TChatFrame::Panel1Resize()
{
    Panel1->setGeometry(rect());
    Rectangle1->setGeometry(Panel1->rect());
    theChatListView->setGeometry(Panel1->rect());
    // The list keeps the full width, so the bar covers its rightmost 8 pixels instead of narrowing
    // the rows.
    ScrollBar1->setGeometry(width() - 8, 0, 8, height());
    theChatListView->Repaint();
    qCDebug(ChatDebugLog) << "Here Repaint @2";
}

// Prepares a pooled row for both ways of adding a message. It does not tell the list the row's
// height; the caller does that afterwards, at the bottom or at the top, when wrapping has settled
// it.
TSelfListItem* TChatFrame::takeRow(bool FromBegin, const QString& inStr,
                                   const QString& SendUserName, const QString& HeadID,
                                   int32_t MsgType, int32_t SendUserType, double MsgTime)
{
    TSelfListItem* row = theChatListView->FindAFreeItem(FromBegin);
    row->SetFWidth(ItemWidth);
    row->SetFHeight(50);
    row->SetData(nullptr);
    row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
        DrawChatItem(static_cast<TSelfListItem*>(Sender), Canvas, DST);
    };
    row->isFree = false;
    row->MsgStr = inStr;
    row->SendUserName = SendUserName;
    row->SendUserHead = HeadID;
    // Keeps the low eight bits, so 258 would be stored as 2. DrawChatItem later treats any value
    // but 2 as 1.
    row->SendUserType = uint8_t(SendUserType);
    row->MsgDateTime = MsgTime;
    row->MsgType = MsgType;
    // Types 1 and 3 carry text to wrap; other types keep the height of 50 and have no lines.
    if (MsgType == 1 || MsgType == 3) {
        row->ContentWidth = 0;
        WrapChatText(row, inStr, 300);
        // The bubble starts at 22 and is 10 taller than the text, so it ends at ContentHeight + 32
        // and leaves 8 below it. Three lines of 24 give a row of 112.
        row->SetFHeight(row->ContentHeight + 40);
    } else {
        // A pooled row must not show the size of the message it held before.
        row->theTextList.clear();
        row->ContentWidth = 0;
        row->ContentHeight = 0;
    }
    return row;
}

void TChatFrame::ReceiveAMsg(const QString& inStr, const QString& SendUserName,
                             const QString& HeadID, int32_t MsgType, int32_t SendUserType,
                             double MsgTime)
{
    TSelfListItem* row = takeRow(true, inStr, SendUserName, HeadID, MsgType, SendUserType, MsgTime);
    theChatListView->AddAnewHeight(row->Height());
    theChatListView->Repaint();
}

void TChatFrame::InsertAMsg(const QString& inStr, const QString& SendUserName,
                            const QString& HeadID, int32_t MsgType, int32_t SendUserType,
                            double MsgTime)
{
    TSelfListItem* row =
        takeRow(false, inStr, SendUserName, HeadID, MsgType, SendUserType, MsgTime);
    theChatListView->InsertANewHeight(row->Height());
}

void TChatFrame::AddAItem(TSingleChatInfo& inChatData)
{
    TSelfListItem* row = theChatListView->FindAFreeItem(true);
    qCDebug(ChatDebugLog).noquote()
        << QStringLiteral("there are %1 Items").arg(theChatListView->GetItemsCount());
    row->SetFWidth(400);
    row->SetFHeight(50);
    // The row gets the address of the caller's record, so the record must stay alive as long as
    // the row can use it.
    row->SetData(&inChatData);
    row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
        DrawChatItem(static_cast<TSelfListItem*>(Sender), Canvas, DST);
    };
    row->isFree = false;
    row->SendUserName = inChatData.SendUserName;
    row->SendUserType = inChatData.SendUserType;
    // The record's own MsgDateTime is not read; the row shows the moment it was added.
    row->MsgDateTime = DateTimeToDays(QDateTime::currentDateTime());
    row->MsgType = inChatData.MsgType;
    row->theTextList.clear();
    row->ContentWidth = 0;
    row->ContentHeight = 0;
    if (inChatData.MsgType == 1) {
        WrapChatText(row, inChatData.MsgStr, 300);
        row->SetFHeight(row->ContentHeight + 40);
    }
    theChatListView->AddAnewHeight(row->Height());
    theChatListView->Repaint();
}

void TChatFrame::ClearAll()
{
    HintMessage.clear();
    theChatListView->Clear();
    // Set directly, because SetNoMoreMessage would fill the hint with the loading text and it has
    // to stay blank here.
    FNoMoreMessage = false;
}

void TChatFrame::RepainTheView()
{
    theChatListView->Repaint();
}

void TChatFrame::SetNoMoreMessage(bool Value)
{
    // Set before the comparison, since ClearAll leaves the flag false with a blank hint: a
    // following call with false must still bring the text back, although it returns without
    // repainting.
    HintMessage = Value ? QStringLiteral("没有更多数据了~~") : QStringLiteral("数据载入中...");
    if (Value == FNoMoreMessage)
        return;
    FNoMoreMessage = Value;
    RepainTheView();
}

void TChatFrame::ChatListChange()
{
    theChatListView->Repaint();
    if (ScrollBar1->Value() < 20 && !FNoMoreMessage && !NowLoading) {
        // Raised before the timer starts, so further scrolling within that second, say from 15 to
        // 10, does not ask again.
        NowLoading = true;
        Timer1.Start();
    }
}

void TChatFrame::Timer1Timer()
{
    // Makes the timer fire once per request. Stopping it before the callback keeps a restart made
    // inside the callback alive. NowLoading stays raised until the host resets it.
    Timer1.Stop();
    if (FOnSendOut)
        FOnSendOut(1, QString());
}

// Fills each line with as many characters as fit, breaking between any two of them, and starts a
// new line at each carriage return. Lines, widths and heights left from a pooled row's former
// message are replaced.
void TChatFrame::WrapChatText(TSelfListItem* Row, const QString& inStr, float MaxWidth)
{
    const TChatTextMetrics& m = FMetrics ? *FMetrics : *FFontMetrics;
    // One height serves all lines, which lets DrawChatItem place line k at k times this value.
    Row->HeightOfLine = m.TextHeight(QStringLiteral("我")) + 3;
    Row->theTextList.clear();
    Row->ContentWidth = 0;
    LogList.clear();
    LogList << QStringLiteral("--start--") << inStr;

    QString rest = inStr;
    bool more = true;
    while (more) {
        rest = trimChat(rest);
        // Splits at the carriage return alone. The line feed of a CR LF pair then leads the rest
        // and is trimmed on the next round, as are blank lines.
        const qsizetype cut = rest.indexOf(QChar(13));
        QString paragraph;
        if (cut < 0) {
            paragraph = rest;
            more = false;
        } else {
            paragraph = rest.left(cut);
            rest = rest.mid(cut + 1);
        }
        paragraph = trimChat(paragraph);
        // Happens for a wholly blank text, where more is already false, so the loop ends with no
        // lines. It also keeps chatCharLength below from reading an empty paragraph.
        if (paragraph.isEmpty())
            continue;
        QString line;
        // The sum of the characters' own widths runs beside the line; only near the limit
        // is the line itself measured (shaping makes that the costly part). A line is stored
        // once it is measured to fit; when the sum misled, the line is taken again with the
        // line measured after every character.
        float estimate = 0;
        bool exact = false;
        qsizetype lineStart = 0;
        qsizetype i = 0;
        // Goes back to the start of the current line; lines already stored stay. From then on the
        // rest of the paragraph is measured exactly, so a second restart cannot happen.
        const auto restart = [&] {
            exact = true;
            i = lineStart;
            line.clear();
            estimate = 0;
        };
        while (true) {
            // The length of the line's first character. A line of just that character cannot be
            // shortened, so it is never a reason to restart.
            const qsizetype first = chatCharLength(paragraph, lineStart);
            if (i >= paragraph.size()) {
                const float w = m.TextWidth(line);
                if (!exact && line.size() > first && w > MaxWidth) {
                    restart();
                    continue;
                }
                if (w > Row->ContentWidth)
                    Row->ContentWidth = std::min(w, MaxWidth);
                Row->theTextList.append(line);
                LogList << QStringLiteral("@2,") + line;
                break;
            }
            const qsizetype n = chatCharLength(paragraph, i);
            const QString ch = paragraph.mid(i, n);
            i += n;
            line += ch;
            const float own = charWidth(m, ch);
            estimate += own;
            // With a limit of 300 and characters 16 wide, 17 of them sum to 272, under 276, and
            // are not measured. The 18th makes 288, is measured and fits; the 19th makes 304 and
            // opens the next line.
            if (!exact && estimate < MaxWidth - WrapSlack)
                continue;
            const float w = m.TextWidth(line);
            if (w > MaxWidth && line.size() > n) {
                // The character that made the line too wide starts the next one.
                line.chop(n);
                // The shortened line may never have been measured itself. If it is still too wide,
                // the sum ran well behind the real width and the break belongs further back.
                if (!exact && line.size() > first && m.TextWidth(line) > MaxWidth) {
                    restart();
                    continue;
                }
                Row->theTextList.append(line);
                LogList << QStringLiteral("@1,") + line;
                // Once a line has been broken, the bubble takes the full limit even if its longest
                // line is narrower, such as 288 of 300.
                Row->ContentWidth = MaxWidth;
                line = ch;
                estimate = own;
                // i already stands past the carried character, so its own position is i - n; a
                // restart would begin there.
                lineStart = i - n;
            } else if (w > Row->ContentWidth) {
                // A single character wider than the line stays alone on its line.
                Row->ContentWidth = std::min(w, MaxWidth);
            }
        }
    }
    LogList << QStringLiteral("ContentWidth::") +
                   QString::number(double(Row->ContentWidth), 'g', 15)
            << QStringLiteral("--stop--");
    FWrapTrace.Append(LogList);
    LogList.clear();
    Row->ContentLineCount = int32_t(Row->theTextList.size());
    Row->ContentHeight = Row->HeightOfLine * float(Row->theTextList.size());
}

float TChatFrame::charWidth(const TChatTextMetrics& Metrics, const QString& Char)
{
    // Widths hold for one metrics object, known by its address, so another object empties the
    // table. The size check bounds memory over long sessions with many different characters.
    if (&Metrics != FCharWidthsOf || FCharWidths.size() > 4096) {
        FCharWidths.clear();
        FCharWidthsOf = &Metrics;
    }
    const auto it = FCharWidths.constFind(Char);
    if (it != FCharWidths.constEnd())
        return *it;
    const float w = Metrics.TextWidth(Char);
    FCharWidths.insert(Char, w);
    return w;
}

void TChatFrame::drawPicture(QPainter& Canvas, const QString& Relative, const QRectF& Target)
{
    const QString path = SafeJoin(theFilePath, Relative);
    // The order matters: an empty path is neither looked up nor loaded, and load runs only on a
    // file that was found.
    if (path.isEmpty() || !AskedFileExists(path) || !thetmpBitmap.load(path)) {
        const QString name = path.isEmpty() ? Relative : path;
        // Painting comes here again and again, so a name is reported the first time and then stays
        // quiet.
        if (!FMissingLogged.contains(name)) {
            FMissingLogged.insert(name);
            std::fprintf(stderr, "chat: picture missing: %s\n", qPrintable(name));
        }
        return;
    }
    Canvas.drawImage(Target, thetmpBitmap,
                     QRectF(1, 1, thetmpBitmap.width() - 1, thetmpBitmap.height() - 1));
}

void TChatFrame::DrawChatItem(TSelfListItem* Row, QPainter& Canvas, const QRectF& DST)
{
    // Written back into the row, so any type but 2 is drawn as the local user's, on the right.
    if (Row->SendUserType != 2)
        Row->SendUserType = 1;
    // The picture's area less its outer pixel.
    const float W = float(DST.width()) - 2;
    const float H = float(DST.height()) - 2;
    Canvas.save();
    // Source mode replaces the old pixels with transparent ones; in the normal mode a transparent
    // fill would leave the former picture showing. It is switched back before anything else is
    // drawn.
    Canvas.setCompositionMode(QPainter::CompositionMode_Source);
    Canvas.fillRect(DST, QColor::fromRgba(0x00FFFFFF));
    Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Canvas.setRenderHint(QPainter::Antialiasing);
    Canvas.setRenderHint(QPainter::TextAntialiasing);
    Canvas.setPen(Qt::black);
    // The hint row has no sender, time or bubble, so it returns here, after undoing the save
    // above.
    if (Row->AlwaysOnTop) {
        Canvas.setFont(ChatSmallFont());
        Canvas.drawText(QRectF(1, 1, W - 2, H - 2), Qt::AlignCenter | Qt::TextSingleLine,
                        HintMessage);
        Canvas.restore();
        return;
    }
    QDateTime moment;
    QString when;
    // If the time cannot be converted, the title is just the name and a blank.
    if (DaysToDateTime(Row->MsgDateTime, moment))
        when = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString title = Row->SendUserName + QLatin1Char(' ') + when;
    const QString head = QStringLiteral("chat/touxiang/%1.png").arg(Row->SendUserHead);
    const float cw = Row->ContentWidth;
    const float ch = Row->ContentHeight;
    const float line = Row->HeightOfLine;
    const bool own = Row->SendUserType == 1;
    // With DST 450 wide W is 448, so an own text 300 wide starts at 100. Its bubble runs from 91
    // to 401, the tail from 400 to 407 and the head from 408 to 443.
    const float textLeft = own ? W - 48 - cw : 50;

    drawPicture(Canvas, head, own ? QRectF(W - 40, 5, 35, 35) : QRectF(5, 5, 35, 35));
    Canvas.setFont(ChatSmallFont());
    Canvas.drawText(own ? QRectF(W - 250, 5, 200, 15) : QRectF(50, 5, 200, 15),
                    (own ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                    title);
    Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(QColor::fromRgba(own ? 0xFFA3D4ED : 0xFFD5F4A0));
    const float radius = own ? 5 : 10;
    Canvas.drawRoundedRect(QRectF(own ? W - 57 - cw : 47, 22, cw + 10, ch + 10), radius, radius);
    drawPicture(Canvas,
                own ? QStringLiteral("chat/liaotian/xiaosanjiao.png")
                    : QStringLiteral("chat/liaotian/xiaosanjiao2.png"),
                own ? QRectF(W - 48, 30, 7, 10) : QRectF(40, 30, 7, 10));
    // The bubble was drawn without a pen to have no outline, but drawText paints with the pen, so
    // it has to be set again.
    Canvas.setPen(Qt::black);
    Canvas.setFont(ChatTextFont());
    for (qsizetype k = 0; k < Row->theTextList.size(); ++k) {
        // The first line starts 3 below the bubble's top edge at 22, and the 5 extra in width
        // leave room for a line as wide as the measured content.
        Canvas.drawText(QRectF(textLeft, float(k) * line + 25, cw + 5, line),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Row->theTextList[k]);
    }
    Canvas.restore();
}

} // namespace chat
