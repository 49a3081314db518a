#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

#include "platform/ui/paintBox.h"
#include "platform/ui/pictureFit.h"

// One named part of a style: a rectangle that shows a fill, a picture and a text, and that
// reports mouse input to whoever binds its events. A part takes no mouse hits until
// SetHitTest(true) (binding its events does that).
class TStyleObject : public TPaintBox {
public:
    TStyleObject(const QString& StyleName, QWidget* AOwner);

    // The name the style gives the part.
    QString StyleName() const { return objectName(); }

    // Place and size in the parent's coordinates, fractional; the widget takes them rounded.
    QRectF Bounds() const { return FBounds; }
    void SetBounds(const QRectF& Value);
    void SetPosition(const QPointF& Value);
    void SetSize(double Width, double Height);
    void SetWidth(double Value);
    void SetHeight(double Value);

    bool Visible() const { return !isHidden(); }
    void SetVisible(bool Value) { setVisible(Value); }

    QString Text() const { return FText; }
    void SetText(const QString& Value);
    float FontSize() const { return FFontSize; }
    void SetFontSize(float Value);

    QColor Fill = Qt::transparent;             // painted over the whole part
    QImage Picture;                            // stretched over the whole part, when not null
    std::optional<TPictureFit> PictureFit;     // how Picture is drawn; unset: stretched
    QColor TextColor = Qt::black;              // colour of Text
    Qt::Alignment TextAlign = Qt::AlignCenter; // where Text stands in the part

    // Mouse input on the part, in the part's own coordinates.
    std::function<void(TMouseButton Button, TShiftState Shift, float X, float Y)> OnMouseDown;
    std::function<void(TShiftState Shift, float X, float Y)> OnMouseMove;
    std::function<void(TMouseButton Button, TShiftState Shift, float X, float Y)> OnMouseUp;
    std::function<void()> OnMouseLeave;

protected:
    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseLeave() override;

private:
    QRectF FBounds;
    QString FText;
    float FFontSize = 12;
};

// Builds the parts of a style as children of Host (each a TStyleObject named for its part).
using TStyleBuilder = std::function<void(QWidget* Host)>;

// The style book of the program: styles by name. A name registered again replaces the style.
void RegisterStyle(const QString& Name, TStyleBuilder Builder);
void UnregisterStyle(const QString& Name);
bool StyleExists(const QString& Name);

// A control whose look is a style of the style book, looked up by name. Parts are found by
// name, ignoring case; a part that the style lacks is simply not there, never an error.
class TStyledControl : public QWidget {
public:
    explicit TStyledControl(QWidget* AOwner = nullptr);

    QString StyleLookup() const { return FStyleLookup; }
    // Stores the name and applies the style at once when the book holds it.
    void SetStyleLookup(const QString& Value);
    // Replaces the parts by new ones built from the book and raises OnApplyStyleLookup; without
    // such a style the control keeps no parts and nothing is raised.
    void ApplyStyleLookup();
    // Whether the style was found and built.
    bool StyleApplied() const { return FApplied; }

    // The part of the applied style with that name, or null.
    TStyleObject* FindStyleResource(const QString& Name) const;

    // Raised after the style's parts were built.
    std::function<void()> OnApplyStyleLookup;

private:
    QString FStyleLookup;
    bool FApplied = false;
};
