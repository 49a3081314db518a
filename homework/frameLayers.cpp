/*
 * Builds, shows and places two overlays that are child widgets of a frame. The Make functions
 * return plain structs of pointers whose widgets the frame owns through Qt parenthood, and the
 * other functions take those structs back. The notice strip goes through the timer handler set
 * when it is made; the loading layer stays until HideLoadingLayer and gets its geometry from
 * LayOutLoadingLayer.
 */
#include "homework/frameLayers.h"

#include <QLabel>
#include <QRect>
#include <QWidget>
#include <algorithm>

#include "go/board/boardTimer.h"
#include "homework/spinIndicator.h"
#include "platform/ui/windowPlacement.h"

namespace homework {

TNoticeStrip MakeNoticeStrip(QWidget* Frame, go::TBoardTimer& Timer)
{
    TNoticeStrip strip;
    strip.Layout = new QWidget(Frame);
    strip.Layout->resize(431, 58);
    MarkLayered(strip.Layout);
    strip.Layout->hide();
    strip.Text = new QLabel(strip.Layout);
    strip.Text->setGeometry(0, 0, 431, 58);
    strip.Text->setAlignment(Qt::AlignCenter);
    strip.Text->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
    // The handler keeps a raw pointer to the strip, so the strip has to outlive the timer's ticks;
    // stopping the timer makes each notice a single shot.
    Timer.OnTimer = [&Timer, layout = strip.Layout] {
        Timer.Stop();
        layout->hide();
    };
    return strip;
}

void ShowNoticeStrip(const TNoticeStrip& Strip, const QString& Text, go::TBoardTimer* Timer)
{
    const QWidget* frame = Strip.Layout->parentWidget();
    Strip.Text->setText(Text);
    Strip.Layout->move((frame->width() - Strip.Layout->width()) / 2,
                       (frame->height() - Strip.Layout->height()) / 2);
    Strip.Layout->show();
    Strip.Layout->raise();
    if (Timer)
        Timer->Start();
}

TLoadingLayer MakeLoadingLayer(QWidget* Frame, const QString& Text)
{
    TLoadingLayer loading;
    loading.Layer = new QWidget(Frame);
    loading.Layer->setAutoFillBackground(true);
    MarkLayered(loading.Layer);
    loading.Layer->hide();
    loading.Indicator = new TSpinIndicator(loading.Layer);
    loading.Caption = new QLabel(Text, loading.Layer);
    loading.Caption->setAlignment(Qt::AlignCenter);
    loading.Caption->setStyleSheet(QStringLiteral("color: #75C3EC;"));
    return loading;
}

void ShowLoadingLayer(const TLoadingLayer& Loading)
{
    Loading.Layer->show();
    Loading.Layer->raise();
    Loading.Indicator->Start();
}

void HideLoadingLayer(const TLoadingLayer& Loading)
{
    Loading.Layer->hide();
    Loading.Indicator->Stop();
}

void LayOutLoadingLayer(const TLoadingLayer& Loading, const QRect& Area)
{
    const int W = Area.width(), H = Area.height();
    Loading.Layer->setGeometry(Area);
    // An area of 1584 × 506 gives s = 2: the indicator is 200 wide at (692, 93) and the caption
    // starts at y = 313 with a 50 pixel font.
    const double s = std::min(W / 792.0, H / 253.0);
    Loading.Indicator->setGeometry(int(W / 2 - 50 * s), int(H / 2 - 80 * s), int(100 * s),
                                   int(100 * s));
    Loading.Caption->setGeometry(0, int(H / 2 + 30 * s), W, int(40 * s));
    QFont font = Loading.Caption->font();
    // A pixel size has to be above zero, so a tiny area gets 1.
    font.setPixelSize(std::max(1, int(25 * s)));
    Loading.Caption->setFont(font);
}

} // namespace homework
