#pragma once
// The small makers the main window's units build their panes and panels with.

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace chat {

// A button of Text at X, Y in Parent.
inline QPushButton* NewButton(QWidget* Parent, const QString& Text, int X, int Y, int W = 100,
                              int H = 30)
{
    auto* b = new QPushButton(Text, Parent);
    b->setGeometry(X, Y, W, H);
    return b;
}

// A label that shows its text as it is: names and ranks from the stores are never markup.
inline QLabel* NewPlainLabel(QWidget* Parent, const QString& Text, int X, int Y, int W, int H)
{
    auto* l = new QLabel(Parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(Text);
    l->setGeometry(X, Y, W, H);
    return l;
}

// A modal panel of W × H on the cover of a window of WindowW × WindowH, centred, hidden.
inline QWidget* NewCoverPanel(QWidget* Cover, int W, int H, int WindowW, int WindowH)
{
    auto* panel = new QFrame(Cover);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("background-color: white; border-radius: 6px;"));
    panel->setGeometry((WindowW - W) / 2, (WindowH - H) / 2, W, H);
    panel->hide();
    return panel;
}

} // namespace chat
