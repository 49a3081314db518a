#pragma once
// The uninstaller's message window: a borderless picture window with one text and an "OK"
// picture that closes it.

#include <QDialog>
#include <QLabel>

#include "uninstall/pictures.h"

class TTishiForm1 : public QDialog {
public:
    explicit TTishiForm1(QWidget* AOwner = nullptr);

    // Puts Text into the label and shows the window modally, centred on its owner. While a
    // message service is installed (the tests' recorder) the message goes to it instead, titled
    // as this window, and nothing waits.
    void ShowTishi(const QString& Text);

    // The window's title, under which the message service records it.
    static inline const QString Title = QStringLiteral("提示");

    TImage* Image1;  // the background, 340 × 200
    QLabel* Label1;  // the message
    TImage* Image36; // "OK", normal
    TImage* Image37; // "OK", highlighted; hidden until the mouse is over "OK"

private:
    void Image1MouseMove(Qt::MouseButtons Held, int X, int Y);
    void Image36MouseMove(Qt::MouseButtons Held, int X, int Y);
    void Image37MouseUp(Qt::MouseButton Button, int X, int Y);
};
