/*
 * Draws the share dialog by hand and turns left presses into row toggles, a cancel word or a share
 * request. Painting and hit testing take their rectangles from the same functions, which scale
 * design units to the present size, so a part is pressed where it is drawn. A press on the share
 * button turns the selected rows into shareType, SharePage writes that code into the request, and
 * the server's reply decides between a word to the host and a message. The host has to fill in
 * ServerLink and the user's fields before a share, since they are read only then.
 */
#include "client/user/share.h"

#include <QMouseEvent>
#include <QPainter>
#include <exception>

#include "platform/net/httpClient.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"

namespace {

// Tops of the tick boxes in design units. The order matches ShareRowText and FSelected, so a row's
// number less 1 indexes all three.
const double ShareRowY[TShareFrame::RowCount] = {140, 182, 228};
const char16_t* const ShareRowText[TShareFrame::RowCount] = {u"我的好友", u"我的学校", u"所有人"};

} // namespace

// FServices is built on FShared, so FShared has to stay declared before it in the class.
TShareFrame::TShareFrame(QWidget* AOwner, THomeServices::THttpGet Get)
    : QWidget(AOwner), FServices(FShared, {}, std::move(Get))
{
    resize(DesignWidth, DesignHeight);
    // resizeEvent uses DialogLayout. Qt holds back the resize event of a widget that is not shown
    // yet, so the resize above does not reach it before this line.
    DialogLayout = new QWidget(this);
    DialogLayout->hide();
}

TShareFrame::~TShareFrame() = default;

// The three flags form an index from 0 to 7 into the table. Friends and everyone give 4 + 1 = 5,
// which holds code 3; everyone alone gives index 1 and code 0.
bool TShareFrame::ScopeCode(bool Friends, bool School, bool Everyone, uint8_t& Code)
{
    static const int8_t codes[8] = {
        // index: friends × 4 + school × 2 + everyone
        -1, 0, 2, 4, 1, 3, 5, 6,
    };
    const int8_t code = codes[(Friends ? 4 : 0) + (School ? 2 : 0) + (Everyone ? 1 : 0)];
    // Code stays untouched here, so a caller may use it only after true.
    if (code < 0)
        return false;
    Code = uint8_t(code);
    return true;
}

void TShareFrame::ToggleRow(int Row)
{
    if (Row < 1 || Row > RowCount)
        return;
    FSelected[Row - 1] = !FSelected[Row - 1];
    update();
}

// Reads shareType as it stands, so ShareClick sets it first. The two names are trimmed before
// encoding; the home and scope numbers need no encoding.
QString TShareFrame::SharePage() const
{
    // The page lies at the server's root of the asset folder, after a "/" of its own.
    return QStringLiteral("/rank/shareMyHome_new.php?a=") + EncodeQueryValue(Userid) +
           QStringLiteral("&b=") + EncodeQueryValue(userName.trimmed()) + QStringLiteral("&c=") +
           EncodeQueryValue(SelfLevel) + QStringLiteral("&d=") + EncodeQueryValue(SelfSchoolId) +
           QStringLiteral("&e=") + EncodeQueryValue(SelfSchoolName.trimmed()) +
           QStringLiteral("&f=") + QString::number(homeId) + QStringLiteral("&g=") +
           QString::number(shareType);
}

void TShareFrame::ShareClick()
{
    uint8_t code = 0;
    if (!ScopeCode(FSelected[0], FSelected[1], FSelected[2], code)) {
        ShowMessage(QStringLiteral("请选择你要分享的范围。"));
        return;
    }
    shareType = code;
    ShareMyHome();
}

void TShareFrame::ShareMyHome()
{
    try {
        // Copied at the time of the request, so a link the host changed between two shares is
        // used.
        FServices.ServerLink = ServerLink;
        QString reply;
        if (!FServices.get(SharePage(), reply)) {
            ShowMessage(QStringLiteral("下载失败，请检查网络"));
            return;
        }
        reply = reply.trimmed();
        // A repeated share counts as a success: the host gets the same word as for a new one.
        if (reply == QLatin1String("ok") || reply == QLatin1String("repeat"))
            sendToHost(QStringLiteral("shareok#"));
        else if (reply == QLatin1String("buzu"))
            ShowMessage(QStringLiteral("金币不足"));
        else
            ShowMessage(QStringLiteral("分享错误"));
    } catch (const std::exception&) {
        // Also catches what the host's OnSendBack throws, because sendToHost is called inside the
        // try block.
        ShowMessage(QStringLiteral("DownBuyData error"));
    }
}

void TShareFrame::CancelClick()
{
    sendToHost(QStringLiteral("sharecancel#"));
}

void TShareFrame::CloseShareFrame()
{
    if (DialogLayout->isVisible())
        DialogLayout->hide();
}

void TShareFrame::sendToHost(const QString& Word)
{
    if (!OnSendBack)
        return;
    // The callback takes a non-const reference, so it gets a copy of its own that it may change.
    QString word = Word;
    OnSendBack(word);
}

// Width and height scale separately: at 822 × 383 x values double while y values stay.
QRectF TShareFrame::scaled(double X, double Y, double W, double H) const
{
    const double kx = width() / double(DesignWidth);
    const double ky = height() / double(DesignHeight);
    return QRectF(X * kx, Y * ky, W * kx, H * ky);
}

QRectF TShareFrame::RowPicture(int Row) const
{
    return scaled(110, ShareRowY[Row - 1], 22, 22);
}

// Serves both as the text's rectangle and as a press area. Row 1 gives y 140 - 4 = 136 and height
// 30, so the zone reaches 4 units above and below the 22 unit box.
QRectF TShareFrame::RowZone(int Row) const
{
    return scaled(140, ShareRowY[Row - 1] - 4, 150, 30);
}

QRectF TShareFrame::CancelButton() const
{
    return scaled(67, 267, 127, 46);
}

QRectF TShareFrame::ShareButton() const
{
    return scaled(217, 265, 127, 48);
}

void TShareFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pens, corners and font follow the width alone, which keeps strokes evenly thick when the two
    // scales differ.
    const double k = width() / double(DesignWidth);
    p.setPen(QPen(QColor(0x8B, 0x5A, 0x2B), 3 * k));
    p.setBrush(QColor(0xFF, 0xF5, 0xE1));
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 16 * k, 16 * k);
    p.setFont(SizedFont(float(18 * k)));
    for (int row = 1; row <= RowCount; ++row) {
        const QRectF box = RowPicture(row);
        p.setPen(QPen(QColor(0x8B, 0x5A, 0x2B), 2 * k));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 4 * k, 4 * k);
        if (FSelected[row - 1]) {
            p.setPen(QPen(QColor(0x2E, 0x8B, 0x57), 3 * k, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(box.topLeft() + QPointF(box.width() * 0.2, box.height() * 0.5),
                       box.topLeft() + QPointF(box.width() * 0.45, box.height() * 0.78));
            p.drawLine(box.topLeft() + QPointF(box.width() * 0.45, box.height() * 0.78),
                       box.topLeft() + QPointF(box.width() * 0.82, box.height() * 0.22));
        }
        p.setPen(QColor(0x5A, 0x3A, 0x1A));
        p.drawText(RowZone(row), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf16(ShareRowText[row - 1]));
    }
    const auto button = [&](const QRectF& R, QColor Fill, const QString& Text) {
        p.setPen(Qt::NoPen);
        p.setBrush(Fill);
        p.drawRoundedRect(R, 10 * k, 10 * k);
        p.setPen(Qt::white);
        p.drawText(R, Qt::AlignCenter, Text);
    };
    button(CancelButton(), QColor(0xA0, 0xA0, 0xA0), QStringLiteral("取消"));
    button(ShareButton(), QColor(0xF0, 0x8C, 0x1E), QStringLiteral("分享"));
}

void TShareFrame::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const QPointF at = Event->position();
    // The first row hit ends the handler, so one press toggles at most one row and does not reach
    // the buttons.
    for (int row = 1; row <= RowCount; ++row) {
        if (RowPicture(row).contains(at) || RowZone(row).contains(at)) {
            ToggleRow(row);
            return;
        }
    }
    if (CancelButton().contains(at))
        CancelClick();
    else if (ShareButton().contains(at))
        ShareClick();
}

void TShareFrame::resizeEvent(QResizeEvent*)
{
    DialogLayout->setGeometry(rect());
}
