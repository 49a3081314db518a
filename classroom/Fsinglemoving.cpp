/*
 * Plays a run of numbered pictures: init shows the first and starts the timer, and each tick loads
 * the next until maxtime is reached.
 */
#include "classroom/Fsinglemoving.h"

#include <QDir>
#include <QFile>
#include <QResizeEvent>

#include "platform/rtl/missingFiles.h"

namespace classroom {

Tsinglemoving::Tsinglemoving(QWidget* AOwner)
    : QWidget(AOwner), BaseFolder(QDir::currentPath() + u'/'), Image1(new TImagePart(this))
{
    Timer1.OnTimer = [this] { Timer1Timer(); };
}

void Tsinglemoving::load(int32_t n)
{
    const QString file = BaseFolder + QStringLiteral("vexa/dh/%1.png").arg(n);
    if (!AskedFileExists(file))
        return;
    QImage picture(file);
    if (!picture.isNull())
        Image1->SetPicture(picture);
}

void Tsinglemoving::init(int32_t stindex, int32_t fsindex)
{
    load(stindex);
    mytime = stindex;
    // One past the last number: init(3, 5) gives 6, so the ticks load 3, 4 and 5 and then do
    // nothing.
    maxtime = fsindex + 1;
    Timer1.Start();
}

void Tsinglemoving::Timer1Timer()
{
    if (mytime >= maxtime)
        return;
    load(mytime);
    ++mytime;
}

void Tsinglemoving::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Image1->setGeometry(rect());
}

} // namespace classroom
