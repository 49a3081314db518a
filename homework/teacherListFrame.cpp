/*
 * Builds the shared widget tree of the result lists and places it by hand. The constructor makes
 * the children first and calls LayoutFrame last, because that method dereferences them; later
 * resizes run it again. Column geometry has one source, the list's Labels, from which the heads
 * above the list are placed too. Showing and hiding go through the host once PlaceIn has given
 * one, and otherwise act on the widget itself.
 */
#include "homework/teacherListFrame.h"

#include <QMouseEvent>
#include <QPainter>

#include "homework/frameHost.h"
#include "homework/spinIndicator.h"
#include "platform/ui/windowPlacement.h"

namespace homework {
namespace {

constexpr int TitleHeight = 44;
constexpr int HeadHeight = 32;

QImage ListButtonPicture(const QString& Text, bool Hover)
{
    // The size must match the 80 by 30 ButtonRect the constructor sets.
    QImage image(80, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Hover ? QColor(0x3A, 0x9C, 0xD2) : QColor(0x2D, 0x8A, 0xBE));
    p.drawRoundedRect(QRectF(1, 1, 78, 28), 6, 6);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, Text);
    return image;
}

} // namespace

QList<TSkinListItem> PlatformRowItems(const TPlatformRows& Rows,
                                      const std::function<QString(const TzuoyeList&)>& Last)
{
    QList<TSkinListItem> items;
    items.reserve(qsizetype(Rows.size()));
    for (const auto& row : Rows) {
        TSkinListItem item;
        item.Caption = row->id;
        item.Detail = {row->zuoyename, row->startdate, row->enddate, row->finish, Last(*row)};
        // Taken before the append, so rows get 0, 1, 0, 1 and so pick the two entries of
        // Backgrounds in turn.
        item.IconIndex = int32_t(items.size() % 2);
        // A borrowed pointer: the record stays with Rows, so the items must not be used after the
        // rows are gone.
        item.Data = row.get();
        items.append(item);
    }
    return items;
}

TTeacherListFrame::TTeacherListFrame(QWidget* AOwner, const QString& Title,
                                     const QStringList& Heads, const QString& ButtonText)
    : QWidget(AOwner)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xEC));
    setPalette(pal);
    lbl_title = new QLabel(Title, this);
    lbl_title->setObjectName(QStringLiteral("lbl_title"));
    lbl_title->setAlignment(Qt::AlignCenter);
    QFont tf = lbl_title->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    lbl_title->setFont(tf);
    lyt_ReturnPre = new QLabel(QStringLiteral("返回一上级"), this);
    lyt_ReturnPre->setObjectName(QStringLiteral("lyt_ReturnPre"));
    lyt_ReturnPre->setCursor(Qt::PointingHandCursor);
    lyt_ReturnPre->installEventFilter(this);

    ulbx_list = new TSkinListBox(this);
    ulbx_list->setObjectName(QStringLiteral("ulbx_list"));
    ulbx_list->ItemHeight = 44;
    ulbx_list->DesignWidth = 800;
    QFont font = ulbx_list->font();
    font.setPixelSize(14);
    // The lower bound of 1 keeps the division below valid when there is neither a head nor a
    // button. Five heads and a button give 6 columns of 800 / 6 = 133.
    const int columns = std::max<int>(1, int(Heads.size()) + (ButtonText.isEmpty() ? 0 : 1));
    const int colW = 800 / columns;
    lyt_heads = new QWidget(this);
    for (int i = 0; i < Heads.size(); ++i) {
        // The source index starts at -1 for the caption; details follow from 0, so column 3 shows
        // detail 2.
        ulbx_list->Labels.append({QStringLiteral("col%1").arg(i), i - 1,
                                  QRect(i * colW, 0, colW, 44), font, QColor(0x33, 0x33, 0x33),
                                  Qt::AlignCenter});
        auto* head = new QLabel(Heads[i], lyt_heads);
        head->setAlignment(Qt::AlignCenter);
        // LayoutFrame reads the column number back out of this name, so the prefix must stay four
        // characters long.
        head->setObjectName(QStringLiteral("head%1").arg(i));
    }
    if (!ButtonText.isEmpty()) {
        // Centred in the column after the last head: with five heads of 133, x is 665 + 26 = 691.
        ulbx_list->ButtonRect = QRect(int(Heads.size()) * colW + (colW - 80) / 2, 7, 80, 30);
        ulbx_list->ButtonPicture = ListButtonPicture(ButtonText, false);
        ulbx_list->ButtonHoverPicture = ListButtonPicture(ButtonText, true);
    }
    QImage band(8, 44, QImage::Format_ARGB32_Premultiplied);
    band.fill(QColor(0xFF, 0xF1, 0xD8));
    QImage band2 = band;
    band2.fill(QColor(0xFF, 0xFB, 0xF2));
    ulbx_list->Backgrounds = {band, band2};

    Image4 = new QWidget(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setAutoFillBackground(true);
    AniIndicator1 = new TSpinIndicator(Image4);
    Text3 = new QLabel(QStringLiteral("正在加载中，请稍后..."), Image4);
    Text3->setAlignment(Qt::AlignCenter);
    Image4->hide();
    ssLayout = new QWidget(this);
    ssLayout->setObjectName(QStringLiteral("ssLayout"));
    ssLayout->setAutoFillBackground(true);
    QPalette sp = ssLayout->palette();
    sp.setColor(QPalette::Window, QColor(0, 0, 0, 180));
    ssLayout->setPalette(sp);
    ssText = new QLabel(QStringLiteral("提示信息"), ssLayout);
    ssText->setAlignment(Qt::AlignCenter);
    ssText->setStyleSheet(QStringLiteral("color: white;"));
    ssLayout->hide();
    // The loading picture and the strip lie over the list on purpose.
    MarkLayered(Image4);
    MarkLayered(ssLayout);
    StripTimer.OnTimer = [this] {
        // Stopping itself on the first tick makes the repeating timer a one-shot.
        StripTimer.Stop();
        ssLayout->hide();
    };
    // Inside the constructor the virtual call runs this class's version, so controls of a derived
    // frame are not placed by it.
    LayoutFrame();
}

TTeacherListFrame::~TTeacherListFrame() = default;

void TTeacherListFrame::ShowLoading(const QString& Text)
{
    Text3->setText(Text);
    Image4->show();
    Image4->raise();
    AniIndicator1->Start();
}

void TTeacherListFrame::HideLoading()
{
    AniIndicator1->Stop();
    Image4->hide();
}

void TTeacherListFrame::ShowStrip(const QString& Text)
{
    ssText->setText(Text);
    ssLayout->show();
    ssLayout->raise();
    // Restarted so that a message following another gets its own full 2000 ms instead of the rest
    // of the earlier one's.
    StripTimer.Stop();
    StripTimer.Start();
}

void TTeacherListFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutFrame();
}

void TTeacherListFrame::PlaceIn(TFrameHost* Host)
{
    // A null host is accepted: the frame then shows and hides on its own.
    FHost = Host;
    if (FHost)
        FHost->AddFrame(this);
}

void TTeacherListFrame::ShowFrame()
{
    if (FHost) {
        FHost->Show(this);
        return;
    }
    show();
    raise();
}

void TTeacherListFrame::HideFrame()
{
    if (FHost)
        FHost->Close(this);
    else
        hide();
}

bool TTeacherListFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The release is consumed even when no handler is set.
    if (Watched == lyt_ReturnPre && Event->type() == QEvent::MouseButtonRelease) {
        if (OnReturnClick)
            OnReturnClick();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TTeacherListFrame::LayoutFrame()
{
    const int w = width(), h = height();
    lbl_title->setGeometry(120, 0, std::max(1, w - 240), TitleHeight);
    lyt_ReturnPre->setGeometry(10, 0, 110, TitleHeight);
    lyt_heads->setGeometry(0, TitleHeight, w, HeadHeight);
    const QList<QLabel*> heads = lyt_heads->findChildren<QLabel*>();
    for (QLabel* head : heads) {
        const int i = head->objectName().mid(4).toInt();
        // Reading the label's rectangle through Placed, with the frame's width, keeps a head over
        // its column after a resize.
        const QRect placed = ulbx_list->Placed(ulbx_list->Labels.value(i).Rect, w);
        head->setGeometry(placed.x(), 0, placed.width(), HeadHeight);
    }
    ulbx_list->setGeometry(0, TitleHeight + HeadHeight, w,
                           std::max(1, h - TitleHeight - HeadHeight));
    // Half of 340 and of 80 is taken off the centre; in a smaller frame the panel sticks to the
    // left or top edge.
    Image4->setGeometry(std::max(0, w / 2 - 170), std::max(0, h / 2 - 40), 340, 80);
    AniIndicator1->setGeometry(10, 20, 40, 40);
    Text3->setGeometry(56, 0, 280, 80);
    ssLayout->setGeometry(std::max(0, w / 2 - 200), std::max(0, h / 2 - 30), 400, 60);
    ssText->setGeometry(ssLayout->rect());
}

} // namespace homework
