/*
 * Draws a media player's current picture on a black widget. SetPlayer ties the player's OnPicture
 * to update(), and paintEvent then fetches the picture itself. The player is not owned: it must
 * outlive the view or be unset first, because the destructor still writes to it.
 */
#include "platform/media/videoView.h"

#include "platform/media/mediaPlayer.h"

#include <QPainter>

namespace media {

TVideoView::TVideoView(QWidget* Parent) : QWidget(Parent)
{
    // Qt then leaves out the background, which holds because paintEvent first fills the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TVideoView::~TVideoView()
{
    SetPlayer(nullptr);
}

void TVideoView::SetPlayer(TMediaPlayer* Player)
{
    if (FPlayer)
        FPlayer->OnPicture = nullptr;
    FPlayer = Player;
    if (FPlayer)
        FPlayer->OnPicture = [this] { update(); };
    update();
}

QRect TVideoView::PictureRect(const QSize& Size) const
{
    if (Size.isEmpty())
        return {};
    // A 320x240 picture in an 800x480 view becomes 640x480 and starts at x = 80.
    const QSize fitted = Size.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void TVideoView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!FPlayer)
        return;
    const QImage picture = FPlayer->Picture();
    if (!picture.isNull())
        p.drawImage(PictureRect(picture.size()), picture);
}

} // namespace media
