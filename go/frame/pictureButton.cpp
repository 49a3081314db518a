/*
 * Maps a button's state to a PNG file and paints the last one that loaded. Hover, press and
 * selection changes choose a suffix, and LoadPicture passes the full name to LoadNamed, the one
 * place that replaces the image. Until SetFolder gives a folder every load fails, and paintEvent
 * draws the caption instead. Clicks remain the work of QAbstractButton, whose clicked signal runs
 * OnClick.
 */
#include "go/frame/pictureButton.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include "platform/rtl/missingFiles.h"
#include "platform/ui/pictureFile.h"
#include "platform/ui/pictureFit.h"

namespace go {

TPictureButton::TPictureButton(const QString& Base, const QString& Hint, TKind Kind,
                               QWidget* Parent, const QString& Caption)
    : QAbstractButton(Parent), FBase(Base), FHint(Hint),
      FCaption(Caption.isEmpty() ? Hint : Caption), FKind(Kind)
{
    setObjectName(Base);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QString());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

void TPictureButton::SetFolder(const QString& Folder)
{
    FFolder = Folder;
    // A Selection button may have been selected before the folder was known, so its current state
    // decides the first picture.
    LoadPicture(FKind == Selection && FSelected ? QStringLiteral("-2") : QString());
}

bool TPictureButton::LoadPicture(const QString& Suffix)
{
    return LoadNamed(FBase + Suffix);
}

bool TPictureButton::LoadNamed(const QString& Name)
{
    if (FFolder.isEmpty() || Name.isEmpty())
        return false;
    const QString file = QStringLiteral("%1.png").arg(Name);
    const QString path = FFolder + file;
    if (!AskedFileExists(path))
        return false;
    const QImage image(path);
    // A file that exists but cannot be decoded also keeps the old picture; image and name change
    // only together.
    if (image.isNull())
        return false;
    FImage = image;
    FShown = file;
    update();
    return true;
}

void TPictureButton::SetSelected(bool Value)
{
    FSelected = Value;
    LoadPicture(Value ? QStringLiteral("-2") : QString());
    // Needed even when no picture was loaded, because the caption face shows the selection too.
    update();
}

void TPictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!FImage.isNull()) {
        DrawPicture(p, QRectF(rect()), FImage);
        return;
    }
    // No picture: the caption, small, on a plain face that shows the state.
    const bool lit = isDown() || (FKind == Selection && FSelected);
    p.fillRect(rect(), lit ? QColor(170, 190, 225) : QColor(236, 238, 244));
    p.setPen(QColor(150, 160, 180));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(isEnabled() ? Qt::black : Qt::gray);
    p.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextWrapAnywhere, FCaption);
}

void TPictureButton::enterEvent(QEnterEvent* Event)
{
    QAbstractButton::enterEvent(Event);
    // A Selection button skips this, or the pointer would replace its "-2" picture.
    if (FKind != Selection)
        LoadPicture(QStringLiteral("-1"));
    if (OnEnter)
        OnEnter();
}

void TPictureButton::leaveEvent(QEvent* Event)
{
    QAbstractButton::leaveEvent(Event);
    if (FKind != Selection)
        LoadPicture(QString());
    if (OnLeave)
        OnLeave();
}

void TPictureButton::mousePressEvent(QMouseEvent* Event)
{
    // Only the left button counts, as it is the one QAbstractButton turns into a click.
    if (FKind == Push && Event->button() == Qt::LeftButton)
        LoadPicture(QStringLiteral("-2"));
    QAbstractButton::mousePressEvent(Event);
}

void TPictureButton::mouseReleaseEvent(QMouseEvent* Event)
{
    // The plain picture before the click runs, which may close the frame.
    if (FKind == Push && Event->button() == Qt::LeftButton)
        LoadPicture(QString());
    QAbstractButton::mouseReleaseEvent(Event);
}

} // namespace go
