/*
 * Lays out and runs a small strip of three lines: a name, a flower count with a clickable word,
 * and a date, with an optional rank badge at the left. The setters only fill labels, while
 * Layout1Resize computes the fonts and places from the current size. A left click on Label5
 * reaches praiseRecord through the event filter, which posts the request and shows the count from
 * the reply. UserName, homeid, ViewUserId and ServerLink must be set before that click.
 */
#include "client/user/praiseTools.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <exception>

#include "client/user/MyHome.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"

namespace {

// The flower beside the count: five red petals round a yellow heart.
QImage praiseFlower()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0x30, 0x40));
    for (int i = 0; i < 5; ++i) {
        // The petals stand 72 degrees apart, starting at the top: i = 0 gives the centre 16, 8.
        // They reach 8 + 7 = 15 from the middle, which fits the 32 pixel image.
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        p.drawEllipse(QPointF(16 + 8 * std::cos(a), 16 + 8 * std::sin(a)), 7, 7);
    }
    p.setBrush(QColor(0xFF, 0xD7, 0x00));
    p.drawEllipse(QPointF(16, 16), 5, 5);
    return image;
}

QLabel* praiseLabel(QWidget* Owner, const QString& Text, QColor Colour)
{
    auto* label = new QLabel(Text, Owner);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Colour);
    label->setPalette(pal);
    return label;
}

void praiseFont(QLabel* Label, double Size, bool Bold = false)
{
    QFont f = SizedFont(float(Size));
    f.setBold(Bold);
    Label->setFont(f);
}

} // namespace

TpraiseToolsFrame::TpraiseToolsFrame(QWidget* AOwner, THomeServices::THttpPostForm Post)
    : QWidget(AOwner), FServices(FShared, std::move(Post))
{
    resize(DesignWidth, DesignHeight);
    nickNameLabel = praiseLabel(this, QString(), NameColour);
    FlowerPicture = new THomePicture(this);
    FlowerPicture->SetPicture(praiseFlower());
    Label1 = praiseLabel(this, QStringLiteral("0"), Qt::red);
    FlowerUnit = praiseLabel(this, QStringLiteral("朵"), Qt::black);
    OpenBracket = praiseLabel(this, QStringLiteral("【"), Qt::black);
    Label5 = praiseLabel(this, QStringLiteral("献花"), QColor(0x64, 0x95, 0xED));
    Label5->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so its mouse events are watched in eventFilter.
    Label5->installEventFilter(this);
    CloseBracket = praiseLabel(this, QStringLiteral("】"), Qt::black);
    dataLabel = praiseLabel(this, QString(), NameColour);
    Layout5 = new QWidget(this);
    RoundRect1 = new THomeRect(Layout5, Qt::transparent, 1, 6);
    Text1 = praiseLabel(Layout5, QString(), Qt::red);
    Layout5->hide();
    // Called by hand, because a hidden widget gets its resize event only when it is shown.
    Layout1Resize();
}

TpraiseToolsFrame::~TpraiseToolsFrame() = default;

void TpraiseToolsFrame::CreatePraiseToolsFrame(bool IsShowRanking)
{
    Layout5->setVisible(IsShowRanking);
}

void TpraiseToolsFrame::setRank(const QString& Rank)
{
    Text1->setText(Rank);
}

void TpraiseToolsFrame::setNickname(const QString& nickname)
{
    nickNameLabel->setText(nickname);
}

void TpraiseToolsFrame::setPraiseNumber(const QString& number)
{
    Label1->setText(number);
    // The count's width may have changed, so the middle line is centred anew.
    Layout1Resize();
}

void TpraiseToolsFrame::setDateTimeString(const QString& dateTime)
{
    dataLabel->setText(dateTime);
}

void TpraiseToolsFrame::setUserId(const QString& tmpUserId)
{
    QPalette pal = nickNameLabel->palette();
    // Compared with UserName as it is now: set UserName first, as a later change does not recolour
    // the name.
    pal.setColor(QPalette::WindowText, tmpUserId == UserName ? OwnNameColour : NameColour);
    nickNameLabel->setPalette(pal);
}

void TpraiseToolsFrame::SetBadgeFill(QColor Fill)
{
    RoundRect1->Fill = Fill;
    // Fill is a plain field, so the repaint has to be asked for.
    RoundRect1->update();
}

QColor TpraiseToolsFrame::BadgeFill() const
{
    return RoundRect1->Fill;
}

void TpraiseToolsFrame::praiseRecord()
{
    try {
        FServices.ServerLink = ServerLink;
        QString reply;
        if (!FServices.post(QStringLiteral("rank/praiseRecord.php"),
                            {{QStringLiteral("a"), UserName},
                             {QStringLiteral("b"), homeid},
                             {QStringLiteral("c"), ViewUserId}},
                            reply))
            return;
        // A reply that is not a number is dropped without a message. Zero or less means the flower
        // was already given; a reply of "12" becomes the new count.
        bool ok = false;
        const int32_t count = reply.trimmed().toInt(&ok);
        if (!ok)
            return;
        if (count <= 0) {
            ShowMessage(QStringLiteral("你已经献过花"));
            return;
        }
        ShowMessage(QStringLiteral("献花成功"));
        setPraiseNumber(QString::number(count));
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("praiseRecord error"));
    }
}

void TpraiseToolsFrame::Layout1Resize()
{
    const double w = width();
    // Strips narrower than 180 use a smaller base so that the text stays readable: width 272 gives
    // 1, width 136 gives 0.68 rather than 0.5.
    FScale = w >= 180 ? w / 272.0 : w / 200.0;
    const double k = FScale;
    // The fonts must be set before the size hints below are read, since the hints depend on them.
    for (QLabel* l :
         {nickNameLabel, dataLabel, Label1, FlowerUnit, Label5, OpenBracket, CloseBracket})
        praiseFont(l, 14 * k);
    praiseFont(Text1, 26 * k, true);
    const int h = height();
    nickNameLabel->setGeometry(0, 0, width(), h / 3);
    // The last line takes what the division leaves: a height of 100 gives lines of 33, 33 and 34.
    dataLabel->setGeometry(0, 2 * h / 3, width(), h - 2 * h / 3);
    // The middle line: flower, count, "朵", "【献花】", centred as one.
    const int line = h / 3;
    QList<QWidget*> parts{FlowerPicture, Label1, FlowerUnit, OpenBracket, Label5, CloseBracket};
    QList<int> widths;
    int total = 0;
    for (QWidget* part : parts) {
        // FlowerPicture is the one part that is not a QLabel, so it has a fixed size and must not
        // reach the cast.
        const int pw =
            part == FlowerPicture ? qRound(20 * k) : static_cast<QLabel*>(part)->sizeHint().width();
        widths << pw;
        total += pw;
    }
    // When the parts are wider than the strip, x is negative and they stick out evenly on both
    // sides.
    int x = (width() - total) / 2;
    for (int i = 0; i < parts.size(); ++i) {
        const int ph = parts[i] == FlowerPicture ? qRound(20 * k) : line;
        parts[i]->setGeometry(x, line + (line - ph) / 2, widths[i], ph);
        x += widths[i];
    }
    Layout5->setGeometry(0, 0, qRound(40 * k), qRound(90 * k));
    const int badge = qRound(35 * k);
    // At scale 1 the 35 pixel badge sits at 2, 27 in the 40 by 90 column.
    RoundRect1->setGeometry((Layout5->width() - badge) / 2, (Layout5->height() - badge) / 2, badge,
                            badge);
    Text1->setGeometry(RoundRect1->geometry());
    Text1->raise();
}

void TpraiseToolsFrame::resizeEvent(QResizeEvent*)
{
    Layout1Resize();
}

bool TpraiseToolsFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Label5 && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        praiseRecord();
        // The release is used up here; other events go on to the label.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
