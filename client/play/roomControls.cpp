/*
 * Draws the room's pictures and picture buttons from files. Both widgets read through ReadPicture,
 * where a null image means there is no picture. TRoomPicture keeps the image as read and scales it
 * again on each resize. In TRoomButton the mouse events choose a path, Show turns it into the
 * image and asks for a repaint, and paintEvent draws that image or, without one, the caption.
 */
#include "client/play/roomControls.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/pictureFile.h"

namespace play {

namespace {

// The picture at Folder + Relative, or a null image when the file is missing or unreadable.
QImage ReadPicture(const QString& Folder, const QString& Relative)
{
    // An empty path would otherwise leave the folder itself as the file to read.
    if (Relative.isEmpty())
        return {};
    const QString path = Folder + Relative;
    return LoadPicture(path);
}

} // namespace

// ----- TRoomPicture

TRoomPicture::TRoomPicture(QWidget* Parent) : QLabel(Parent)
{
    setAlignment(Qt::AlignCenter);
}

bool TRoomPicture::LoadPicture(const QString& Folder, const QString& Relative)
{
    const QImage image = ReadPicture(Folder, Relative);
    if (image.isNull())
        return false;
    FImage = image;
    FPicture = Relative;
    ShowScaled();
    return true;
}

void TRoomPicture::ClearPicture()
{
    FImage = {};
    FPicture.clear();
    clear();
}

void TRoomPicture::resizeEvent(QResizeEvent* Event)
{
    QLabel::resizeEvent(Event);
    ShowScaled();
}

void TRoomPicture::ShowScaled()
{
    // Scaling starts from FImage, not from the pixmap shown, so repeated resizing loses no
    // quality. An 8 x 8 picture in a 100 x 40 label becomes 40 x 40.
    if (FImage.isNull() || width() <= 0 || height() <= 0)
        return;
    setPixmap(
        QPixmap::fromImage(FImage.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ----- TRoomButton

TRoomButton::TRoomButton(const QString& Caption, QWidget* Parent)
    : QAbstractButton(Parent), FCaption(Caption)
{
    setText(Caption);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

void TRoomButton::SetPictures(const QString& Folder, const QString& Normal, const QString& Hover,
                              const QString& Pressed)
{
    FFolder = Folder;
    // Reads each file just to test it; one that fails becomes an empty path, which Show replaces
    // with FNormal.
    auto existing = [&](const QString& Relative) {
        return ReadPicture(Folder, Relative).isNull() ? QString() : Relative;
    };
    FNormal = existing(Normal);
    FHover = existing(Hover);
    FPressed = existing(Pressed);
    Show(FNormal);
}

void TRoomButton::Show(const QString& Relative)
{
    const QString wanted = Relative.isEmpty() ? FNormal : Relative;
    if (wanted == FShown)
        return;
    FShown = wanted;
    FImage = ReadPicture(FFolder, FShown);
    // With no readable picture FShown ends empty, and paintEvent draws the caption.
    if (FImage.isNull())
        FShown.clear();
    update();
}

void TRoomButton::paintEvent(QPaintEvent* Event)
{
    (void)Event;
    QPainter p(this);
    if (!FImage.isNull()) {
        p.drawImage(rect(), FImage);
        return;
    }
    // No picture: the caption on a plain face.
    p.fillRect(rect(), isDown() ? QColor(200, 210, 230) : QColor(232, 236, 244));
    p.setPen(QColor(150, 160, 180));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(isEnabled() ? Qt::black : Qt::gray);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, FCaption);
}

void TRoomButton::enterEvent(QEnterEvent* Event)
{
    QAbstractButton::enterEvent(Event);
    Show(FHover);
}

void TRoomButton::leaveEvent(QEvent* Event)
{
    QAbstractButton::leaveEvent(Event);
    Show(FNormal);
}

void TRoomButton::mousePressEvent(QMouseEvent* Event)
{
    Show(FPressed);
    QAbstractButton::mousePressEvent(Event);
}

void TRoomButton::mouseReleaseEvent(QMouseEvent* Event)
{
    // The click may free the room (closing it): the picture is put back first.
    Show(rect().contains(Event->position().toPoint()) ? FHover : FNormal);
    // The base class emits clicked here, which runs OnClick; the button may be gone afterwards, so
    // no member is touched after this call.
    QAbstractButton::mouseReleaseEvent(Event);
}

} // namespace play
