/*
 * Builds controls out of named parts, created by builders kept in a program-wide style book.
 * ApplyStyleLookup deletes the old parts, lets the builder add new ones under the control and
 * raises the event, after which FindStyleResource finds them by name. Parts draw themselves and
 * pass mouse input to the handlers bound to them. A style must be registered before it is applied,
 * and later changes of the book reach a control only when it is applied again.
 */
#include "platform/ui/styledControl.h"

#include <QHash>
#include <QPainter>
#include <cmath>

namespace {
QHash<QString, TStyleBuilder>& styleBook()
{
    static QHash<QString, TStyleBuilder> book;
    return book;
}

QRect pixelRect(const QRectF& r)
{
    // Halves go to the even neighbour, as everywhere in the controls.
    const auto px = [](double v) { return int(std::nearbyint(v)); };
    return QRect(px(r.x()), px(r.y()), std::max(0, px(r.width())), std::max(0, px(r.height())));
}
} // namespace

TStyleObject::TStyleObject(const QString& StyleName, QWidget* AOwner) : TPaintBox(AOwner)
{
    setObjectName(StyleName);
    SetPanGesture(false);
    SetHitTest(false);
}

void TStyleObject::SetBounds(const QRectF& Value)
{
    // The unrounded value is kept, so a width of 10.5 is still 10.5 for the next SetPosition or
    // SetHeight although the widget is 10 wide.
    FBounds = Value;
    setGeometry(pixelRect(Value));
}

void TStyleObject::SetPosition(const QPointF& Value)
{
    SetBounds(QRectF(Value, FBounds.size()));
}

void TStyleObject::SetSize(double Width, double Height)
{
    SetBounds(QRectF(FBounds.topLeft(), QSizeF(Width, Height)));
}

void TStyleObject::SetWidth(double Value)
{
    SetSize(Value, FBounds.height());
}

void TStyleObject::SetHeight(double Value)
{
    SetSize(FBounds.width(), Value);
}

void TStyleObject::SetText(const QString& Value)
{
    FText = Value;
    Repaint();
}

void TStyleObject::SetFontSize(float Value)
{
    FFontSize = Value;
    Repaint();
}

void TStyleObject::Paint(QPainter& Canvas)
{
    // The area is the widget's rounded size, not FBounds; later layers cover earlier ones, so the
    // text lies on top.
    const QRectF area(0, 0, width(), height());
    if (Fill.alpha() != 0)
        Canvas.fillRect(area, Fill);
    if (!Picture.isNull() && PictureFit)
        DrawPicture(Canvas, area, Picture, *PictureFit);
    else if (!Picture.isNull())
        Canvas.drawImage(area, Picture);
    if (!FText.isEmpty()) {
        Canvas.setFont(SizedFont(FFontSize));
        Canvas.setPen(TextColor);
        Canvas.drawText(area, int(TextAlign), FText);
    }
}

void TStyleObject::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (OnMouseDown)
        OnMouseDown(Button, Shift, X, Y);
}

void TStyleObject::MouseMove(TShiftState Shift, float X, float Y)
{
    if (OnMouseMove)
        OnMouseMove(Shift, X, Y);
}

void TStyleObject::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (OnMouseUp)
        OnMouseUp(Button, Shift, X, Y);
}

void TStyleObject::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave();
}

void RegisterStyle(const QString& Name, TStyleBuilder Builder)
{
    styleBook().insert(Name.toLower(), std::move(Builder));
}

void UnregisterStyle(const QString& Name)
{
    styleBook().remove(Name.toLower());
}

bool StyleExists(const QString& Name)
{
    return styleBook().contains(Name.toLower());
}

TStyledControl::TStyledControl(QWidget* AOwner) : QWidget(AOwner) {}

void TStyledControl::SetStyleLookup(const QString& Value)
{
    FStyleLookup = Value;
    ApplyStyleLookup();
}

void TStyledControl::ApplyStyleLookup()
{
    // Deleted at once so that FindStyleResource cannot meet old parts; parts nested in these go
    // with them.
    for (TStyleObject* part : findChildren<TStyleObject*>(Qt::FindDirectChildrenOnly))
        delete part;
    FApplied = false;
    const auto found = styleBook().constFind(FStyleLookup.toLower());
    // An empty builder counts as no style, as calling it would throw.
    if (found == styleBook().constEnd() || !*found)
        return;
    (*found)(this);
    // Set before the event so that its handler already sees StyleApplied as true.
    FApplied = true;
    if (OnApplyStyleLookup)
        OnApplyStyleLookup();
}

TStyleObject* TStyledControl::FindStyleResource(const QString& Name) const
{
    // The search covers nested parts too, and the first match wins.
    for (TStyleObject* part : findChildren<TStyleObject*>()) {
        if (part->StyleName().compare(Name, Qt::CaseInsensitive) == 0)
            return part;
    }
    return nullptr;
}
