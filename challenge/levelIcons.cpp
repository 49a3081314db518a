/*
 * Shows icons and road dots as entries of one shared picture list, and turns mouse events into
 * picture changes and a word for the map. A control keeps just an index: SetIndex asks for a
 * repaint and paintEvent looks the picture up. An icon's FStatus decides its resting picture and
 * whether it answers clicks. A road creates its dots in initroad, and Light starts the timer whose
 * ticks run firework.
 */
#include "challenge/levelIcons.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "challenge/challengePictures.h"
#include "challenge/levelPositions.h"

namespace challenge {

TMapPicture::TMapPicture(QWidget* Parent) : QWidget(Parent) {}

void TMapPicture::SetIndex(int Value)
{
    if (Value == FIndex)
        return;
    FIndex = Value;
    update();
}

void TMapPicture::paintEvent(QPaintEvent*)
{
    const std::vector<QImage>& pictures = MapPictures();
    if (FIndex < 0 || FIndex >= int(pictures.size()))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), pictures[size_t(FIndex)]);
}

TSingleImg::TSingleImg(QWidget* Parent) : TMapPicture(Parent)
{
    resize(100, 100);
    setMouseTracking(false);
}

// StatePicture reads FStatus and ImgNo, so both must be set before the picture is chosen: icon 3
// in state 1 shows 3 * 2 + 1 = 7.
void TSingleImg::SetStatus(uint8_t State)
{
    FStatus = State;
    SetIndex(StatePicture());
    setCursor(FStatus == 0 ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
}

void TSingleImg::Click()
{
    if (FStatus == 0 || !Fonsendout)
        return;
    QString word = QStringLiteral("1`") + QString::number(ImgNo);
    Fonsendout(word);
}

void TSingleImg::IconMouseDown()
{
    // The pressed pictures, 73 to 92 for icons 1 to 20, do not depend on the state.
    if (FStatus != 0)
        SetIndex(72 + ImgNo);
}

void TSingleImg::IconMouseUp()
{
    if (FStatus != 0)
        SetIndex(StatePicture());
}

void TSingleImg::IconMouseEnter()
{
    setCursor(FStatus == 0 ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    // Just the current icon has a hover picture; a passed one keeps its resting picture.
    if (FStatus == 1)
        SetIndex(63);
}

void TSingleImg::IconMouseLeave()
{
    if (FStatus == 1)
        SetIndex(StatePicture());
}

void TSingleImg::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        IconMouseDown();
}

void TSingleImg::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // The resting picture returns even when the release falls outside the icon, which sends no
    // click.
    IconMouseUp();
    if (rect().contains(Event->position().toPoint()))
        Click();
}

void TSingleImg::enterEvent(QEnterEvent*)
{
    IconMouseEnter();
}

void TSingleImg::leaveEvent(QEvent*)
{
    IconMouseLeave();
}

Tsingleroad::Tsingleroad(QWidget* Parent) : TMapPicture(Parent)
{
    resize(12, 12);
    // A dot is decoration: clicks go to what lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Tsingleline::Tsingleline(QWidget* Parent) : TheParent(Parent)
{
    mytime.OnTimer = [this] { firework(); };
}

Tsingleline::~Tsingleline()
{
    // Stopped first, so that no tick reaches a deleted dot. The dots are also children of
    // TheParent, so the road must be destroyed before that widget.
    mytime.Stop();
    for (Tsingleroad* dot : alldoze)
        delete dot;
}

void Tsingleline::initroad(QPoint Start, QPoint End, int32_t LineNo, uint8_t State, double ScaleX,
                           double ScaleY)
{
    startp = Start;
    endp = End;
    lineNo = LineNo;
    FStatus = State;
    // Dots are appended, so a road is laid once. The scale moves their places but leaves their
    // size at 12 x 12.
    const QList<QPointF> places = RoadDotPlaces(Start, End);
    alldoze.reserve(size_t(places.size()));
    int32_t r = 0;
    for (const QPointF& at : places) {
        auto* dot = new Tsingleroad(TheParent);
        dot->myfather = ++r;
        dot->FStatus = State;
        dot->SetIndex(60 + State);
        dot->move(qRound(at.x() * ScaleX), qRound(at.y() * ScaleY));
        dot->show();
        alldoze.push_back(dot);
    }
}

void Tsingleline::refreshdoze()
{
    for (Tsingleroad* dot : alldoze) {
        dot->FStatus = FStatus;
        dot->SetIndex(60 + FStatus);
    }
}

void Tsingleline::resizealldoze(double RatioX, double RatioY)
{
    // The ratios apply to the present geometry, not to the map's original size.
    for (Tsingleroad* dot : alldoze)
        dot->setGeometry(qRound(dot->x() * RatioX), qRound(dot->y() * RatioY),
                         qRound(dot->width() * RatioX), qRound(dot->height() * RatioY));
}

void Tsingleline::firework()
{
    // With 5 dots, ticks 1 to 5 light them and tick 6 stops; a road without dots stops on its
    // first tick.
    if (timesecond >= int32_t(alldoze.size())) {
        timesecond = 0;
        mytime.Stop();
        return;
    }
    Tsingleroad* dot = alldoze[size_t(timesecond)];
    dot->SetIndex(dot->Index() + 1);
    ++timesecond;
}

void Tsingleline::Light()
{
    // The road's state rises at once while the dots follow by picture alone. Calling refreshdoze
    // midway would show them all lit, and later ticks would push the rest one picture too far.
    ++FStatus;
    timesecond = 0;
    mytime.Start();
}

} // namespace challenge
