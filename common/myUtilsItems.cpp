/*
 * Draws two kinds of line, a user row and a chat line, each into an off-screen image that Paint
 * then copies to the control. The user row redraws its image at once when its text or selection
 * changes. The chat line only marks its image stale and draws it when it is painted. InfoType
 * decides whether a chat line reacts to clicks, how SetGameInfo reads its text and which command a
 * click sends through onSendOut, so it must be set before SetInfo and SetGameInfo are called.
 */
#include "common/myUtilsItems.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <initializer_list>

#include "common/myUtils.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/sysUtils.h"

namespace {
const QString uiFont = QStringLiteral("微软雅黑");

// Cuts the "`"-separated text fields of Row in order, then a number; a number that does not
// read leaves Number as it was and keeps the fields cut before it.
void cutFields(const QString& Row, std::initializer_list<QString*> Fields, int32_t& Number)
{
    // Works on a copy, so the caller's row stays whole. For a user row, "7`Bob`3k`12" gives id
    // "7", name "Bob", rank "3k" and the number 12; text fields missing from a short row become
    // empty.
    QString rest = Row;
    for (QString* field : Fields)
        trimmed::CutFirstField(rest, u'`', *field);
    QString number;
    trimmed::CutFirstField(rest, u'`', number);
    int32_t value = 0;
    if (TryStrToInt(number, value))
        Number = value;
}

// The buffer at the control's size in whole pixels.
void sizeBuffer(QImage& Buffer, const QWidget* Control)
{
    // The image is replaced only when the size changes, so old pixels remain and callers must fill
    // it before drawing. A control without area gets a null image, which they test for.
    const QSize size(Control->width(), Control->height());
    if (Buffer.size() != size)
        Buffer = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
}

// Copies the buffer onto the control, pixel rectangle to pixel rectangle, as the rows do.
void paintBuffer(QPainter& Canvas, const QImage& Buffer, const QWidget* Control)
{
    if (Buffer.isNull())
        return;
    Canvas.drawImage(QRectF(0, 0, Control->width() - 1, Control->height() - 1), Buffer,
                     QRectF(0, 0, Buffer.width() - 1, Buffer.height() - 1));
}
} // namespace

// ---- Tobserver ----

Tobserver::Tobserver(QWidget* AOwner) : TPaintBox(AOwner)
{
    filepath = ProgramPath(QStringLiteral("radiz\\"));
    SetHitTest(false);
    SetPanGesture(false);
}

void Tobserver::SetInfo(const QString& inStr)
{
    cutFields(inStr, {&Userid, &UserName, &rank}, roleid);
    redraw();
}

void Tobserver::SetSelected(bool Value)
{
    // An unchanged state returns early and spares a redraw.
    if (Value == OnSelected)
        return;
    OnSelected = Value;
    redraw();
}

void Tobserver::SetLogBitmap(const QImage& inValue)
{
    // Nothing is redrawn here; the picture shows at the next redraw, where an icon file found for
    // a nonzero roleid replaces it.
    LogBitmap = inValue;
}

void Tobserver::refreshDraw()
{
    redraw();
}

void Tobserver::redraw()
{
    sizeBuffer(BackDrawBuffer, this);
    if (!BackDrawBuffer.isNull()) {
        const float w = float(width()), h = float(height());
        if (OnSelected)
            BackDrawBuffer.fill(QColor(0xA6, 0xA4, 0xFF));
        else
            BackDrawBuffer.fill(theIndex % 2 != 0 ? QColor(Qt::white) : QColor(0xF5, 0xF5, 0xF5));
        QPainter canvas(&BackDrawBuffer);
        if (roleid != 0) {
            // A roleid of 12 asks for "sf12.bmp". The file is loaded into a local image first, so
            // a missing or unreadable one leaves the previous LogBitmap in place.
            const QString icon = filepath + QStringLiteral("sf%1.bmp").arg(roleid);
            if (AskedFileExists(icon)) {
                QImage loaded;
                if (loaded.load(icon))
                    LogBitmap = loaded;
            }
        }
        const float iconColumn = w * float(WidthArray[0]) / 100;
        // The icon is a square of 80% of the row height, but no wider than its column, and is
        // centred both ways. A height of 30 and a column of 20 give a side of 20.
        const float a = std::min(0.8f * h, iconColumn);
        if (!LogBitmap.isNull())
            canvas.drawImage(QRectF((iconColumn - a) / 2, (h - a) / 2, a, a), LogBitmap);
        canvas.setFont(SizedFont(h * 0.7f * 0.75f, uiFont));
        // WidthArray holds percentages of the row width; the rank takes what remains to the right
        // of the name.
        const float nameEnd = w * float(WidthArray[0] + WidthArray[1]) / 100;
        if (!UserName.isEmpty()) {
            canvas.setPen(Qt::black);
            canvas.drawText(QRectF(iconColumn, 1, nameEnd - iconColumn, h - 2),
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, UserName);
        }
        if (!rank.isEmpty()) {
            canvas.setPen(QColor(0, 0, 0xFF));
            canvas.drawText(QRectF(nameEnd, 1, w - nameEnd, h - 2),
                            Qt::AlignCenter | Qt::TextSingleLine, rank);
        }
    }
    Repaint();
}

void Tobserver::Paint(QPainter& Canvas)
{
    paintBuffer(Canvas, BackDrawBuffer, this);
}

// ---- TChatInfo ----

TChatInfo::TChatInfo(QWidget* AOwner) : TPaintBox(AOwner)
{
    SetHitTest(false);
    SetPanGesture(false);
}

void TChatInfo::SetInfo(const QString& inStr, const QColor& inColor)
{
    info = inStr;
    color = inColor;
    // The picture is drawn when the line is first painted: a long chat holds many lines that
    // are never scrolled into view. Whether it takes clicks is known at once.
    if (!size().isEmpty() && !info.isEmpty())
        markClickable();
    FStale = true;
    Repaint();
}

void TChatInfo::SetGameInfo(const QString& instr)
{
    // For type 1 the text is a user id; for types 2 and 3 it is a row of black player, white
    // player and game number. Other types ignore it.
    if (InfoType == 1) {
        userid = Trim(instr);
        return;
    }
    if (InfoType != 2 && InfoType != 3)
        return;
    cutFields(instr, {&blackplayer, &whiteplayer}, gameid);
}

void TChatInfo::refreshDraw()
{
    redraw();
}

double TChatInfo::LineHeight(const QString& Text, double UsableWidth)
{
    const double width = QFontMetricsF(LineFont()).horizontalAdvance(Text);
    // The height is 24 for each line, with one more line for each full usable width: a text 250
    // wide in 100 gives 24 * 3 = 72. Without a usable width it counts as one line.
    const double lines = UsableWidth > 0 ? std::floor(width / UsableWidth) : 0;
    return 24 * (1 + lines);
}

double TChatInfo::LineHeight(double UsableWidth)
{
    // The text is measured again only when it has changed, so a new width costs just the division
    // below. A negative FTextWidth forces the measuring.
    if (FTextWidth < 0 || FMeasured != info) {
        FMeasured = info;
        FTextWidth = QFontMetricsF(LineFont()).horizontalAdvance(info);
    }
    const double lines = UsableWidth > 0 ? std::floor(FTextWidth / UsableWidth) : 0;
    return 24 * (1 + lines);
}

void TChatInfo::Relay(const QRect& Bounds)
{
    // The sizes must be compared before setGeometry changes size(). A line that only moves keeps
    // its picture.
    if (Bounds.size() != size())
        FStale = true;
    setGeometry(Bounds);
    update();
}

QFont TChatInfo::LineFont()
{
    // Both LineHeight forms and redraw take their font here, so the measured width belongs to the
    // font that is drawn.
    return SizedFont(16, uiFont);
}

const QImage& TChatInfo::Buffer()
{
    if (FStale) {
        FStale = false;
        redraw();
    }
    return BackDrawBuffer;
}

void TChatInfo::markClickable()
{
    if (InfoType != 1 && InfoType != 2 && InfoType != 3)
        return;
    SetHitTest(true);
    SetCursor(TCursor::crHandPoint);
    FClickable = true;
}

void TChatInfo::redraw()
{
    // refreshDraw comes here directly, so the mark is cleared here too; otherwise the next paint
    // would draw the same picture again.
    FStale = false;
    sizeBuffer(BackDrawBuffer, this);
    if (!BackDrawBuffer.isNull()) {
        BackDrawBuffer.fill(BackColor());
        if (!info.isEmpty()) {
            QFont font = LineFont();
            if (InfoType == 1 || InfoType == 2 || InfoType == 3) {
                font.setUnderline(InfoType != 1);
                markClickable();
            }
            QPainter canvas(&BackDrawBuffer);
            canvas.setFont(font);
            canvas.setPen(color);
            canvas.drawText(QRectF(0, 1, width(), height() - 2),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, info);
        }
    }
    Repaint();
}

void TChatInfo::Paint(QPainter& Canvas)
{
    paintBuffer(Canvas, Buffer(), this);
}

void TChatInfo::MouseUp(TMouseButton, TShiftState, float, float)
{
    // The parameters are ignored, so the release of any mouse button counts as a click.
    if (FClickable)
        click();
}

void TChatInfo::click()
{
    if (!onSendOut)
        return;
    // The row ends with a separator as well: players Ann and Bob in game 5 give "Ann`Bob`5`", and
    // type 2 sends "highgame Ann`Bob`5`".
    const QString game = blackplayer + u'`' + whiteplayer + u'`' + QString::number(gameid) + u'`';
    QString command;
    switch (InfoType) {
    case 1:
        command = QStringLiteral("chat ") + userid;
        break;
    case 2:
        command = QStringLiteral("highgame ") + game;
        break;
    case 3:
        command = QStringLiteral("askteacher ") + game;
        break;
    default:
        return;
    }
    Raise(onSendOut, command);
}
