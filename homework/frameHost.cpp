/*
 * Switches between full-area widgets by keeping two lists: every known layer, and the open ones in
 * the order shown, the last of which is visible. After a change to the open list, Show and Close
 * let showTop derive all visibility from it, while place runs from the constructor and on the
 * area's resize. A layer has to be registered through AddLayer or AddFrame before Show accepts it.
 */
#include "homework/frameHost.h"

#include <QEvent>
#include <QGridLayout>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace homework {

TFrameHost::TFrameHost(QWidget* Area, std::vector<QWidget*> Base)
    : QObject(Area), FArea(Area), FBase(std::move(Base))
{
    Area->installEventFilter(this);
    place();
}

QWidget* TFrameHost::AddLayer(const QString& Name)
{
    auto* layer = new QWidget(FArea);
    layer->setObjectName(Name);
    auto* grid = new QGridLayout(layer);
    grid->setContentsMargins(0, 0, 0, 0);
    layer->setGeometry(FArea->rect());
    layer->hide();
    FLayers.push_back(layer);
    return layer;
}

void TFrameHost::AddFrame(QWidget* Frame)
{
    // A frame with another parent would be placed in the wrong coordinates, and a second
    // registration would list it twice.
    if (Frame->parentWidget() != FArea ||
        std::find(FLayers.begin(), FLayers.end(), Frame) != FLayers.end())
        return;
    Frame->setGeometry(FArea->rect());
    Frame->hide();
    FLayers.push_back(Frame);
}

void TFrameHost::Fill(QWidget* Layer, QWidget* Frame)
{
    if (Frame->parentWidget() != Layer)
        Frame->setParent(Layer);
    auto* grid = static_cast<QGridLayout*>(Layer->layout());
    if (grid->indexOf(Frame) < 0)
        grid->addWidget(Frame, 0, 0);
    Frame->show();
}

void TFrameHost::Show(QWidget* Layer)
{
    if (std::find(FLayers.begin(), FLayers.end(), Layer) == FLayers.end())
        return;
    // Erasing first keeps a layer in the list at most once: with A, B open, showing A gives B, A.
    std::erase(FOpen, Layer);
    FOpen.push_back(Layer);
    showTop();
}

void TFrameHost::Close(QWidget* Layer)
{
    // Closing a layer that is not open leaves the order and the shown layer untouched; null is
    // accepted.
    if (std::erase(FOpen, Layer) == 0) {
        if (Layer)
            Layer->hide();
        return;
    }
    showTop();
}

QWidget* TFrameHost::Shown() const
{
    return FOpen.empty() ? nullptr : FOpen.back();
}

bool TFrameHost::IsOpen(const QWidget* Layer) const
{
    return std::find(FOpen.begin(), FOpen.end(), Layer) != FOpen.end();
}

bool TFrameHost::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FArea && Event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(Watched, Event);
}

void TFrameHost::place()
{
    const QRect area = FArea->rect();
    for (QWidget* layer : FLayers)
        layer->setGeometry(area);
    for (QWidget* base : FBase)
        base->setGeometry(area);
}

void TFrameHost::showTop()
{
    QWidget* top = Shown();
    for (QWidget* layer : FLayers) {
        if (layer != top)
            layer->hide();
    }
    for (QWidget* base : FBase)
        base->setVisible(!top);
    if (!top)
        return;
    top->setGeometry(FArea->rect());
    top->raise();
    top->show();
}

} // namespace homework
