#pragma once
// The home's status strip: one line of white text over a translucent plate, shown while a
// layout is loaded, downloaded or saved and by the home's ranking view. Its host fills a layer
// with it and shows or hides the layer; the strip neither hides nor frees itself.

#include <QString>

#include "platform/ui/paintBox.h"

class TssFrame : public TPaintBox {
public:
    static constexpr double DesignWidth = 431;
    static constexpr double DesignHeight = 58;

    explicit TssFrame(QWidget* AOwner = nullptr);

    // Shows the text and repaints it.
    void SetText(const QString& inText);
    QString tishiText() const { return FText; }
    // The text's font size: the frame's width ÷ 431 × 18.
    double TextFontSize() const { return width() / DesignWidth * 18; }

protected:
    void Paint(QPainter& Canvas) override;

private:
    QString FText = QStringLiteral("正在检测网络,请稍候...");
};
