#include "client/bisai/bisaiFrameForm.h"

#include <QEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <cstdlib>

namespace bisai {

namespace {

QString pad2(int64_t Value)
{
    return Value < 10 ? QStringLiteral("0") + QString::number(Value) : QString::number(Value);
}

} // namespace

QFont FrameFont(int Size)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(Size);
    return font;
}

QString SecondsToClockText(int32_t Seconds)
{
    const int64_t total = std::llabs(int64_t(Seconds));
    return pad2(total / 3600) + u':' + pad2(total % 3600 / 60) + u':' + pad2(total % 60);
}

void TMatchFrameForm::WatchResizes()
{
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(VertScrollBox1),
                       TabItem1}) {
        if (w)
            w->installEventFilter(this);
    }
}

void TMatchFrameForm::LayoutControls()
{
    if (TabControl1)
        TabControl1->setGeometry(rect());
}

void TMatchFrameForm::Centre(QWidget* Widget, const QSize& Area)
{
    Widget->move((Area.width() - Widget->width()) / 2, (Area.height() - Widget->height()) / 2);
}

void TMatchFrameForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutControls();
}

bool TMatchFrameForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize) {
        if (Watched == Panel1)
            GridResized();
        else if (Watched == VertScrollBox1)
            SideListResized();
        else if (Watched == TabItem1)
            LayoutControls();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMatchFrameForm::SendOut(const QString& Word)
{
    if (!onSendout)
        return;
    QString word = Word;
    onSendout(word);
}

void TMatchFrameForm::ShowInFront(QWidget* Widget)
{
    Widget->show();
    Widget->raise();
}

} // namespace bisai
