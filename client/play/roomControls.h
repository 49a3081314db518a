#pragma once
// The game room's small controls: a picture that may be missing, and the image buttons of the
// room. Pictures are files under the program folder and are used only when they exist; a
// button whose picture is missing shows its caption instead, so the room stays usable with an
// empty program folder.

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QString>
#include <functional>

namespace play {

// A picture shown from a file under the program folder; a missing file leaves the picture as
// it was.
class TRoomPicture : public QLabel {
public:
    explicit TRoomPicture(QWidget* Parent = nullptr);

    // Shows the file Relative ("radiz/win.bmp") under Folder when it exists and reads as a
    // picture; answers whether it did.
    bool LoadPicture(const QString& Folder, const QString& Relative);
    // The relative path of the picture shown; empty while none was loaded.
    const QString& Picture() const { return FPicture; }
    // Forgets the picture.
    void ClearPicture();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ShowScaled();

    QString FPicture; // relative path of the picture shown
    QImage FImage;    // the picture as read
};

// An image button: its picture from a file under the program folder, swapped for the hover
// and pressed pictures when it has them, or its caption when the picture is missing.
class TRoomButton : public QAbstractButton {
public:
    TRoomButton(const QString& Caption, QWidget* Parent = nullptr);

    // The pictures: Normal, and optionally the ones shown under the pointer and while pressed
    // (relative paths under Folder). Missing files are skipped.
    void SetPictures(const QString& Folder, const QString& Normal, const QString& Hover = {},
                     const QString& Pressed = {});
    // The relative path of the picture shown now; empty when it shows its caption.
    const QString& CurrentPicture() const { return FShown; }
    const QString& Caption() const { return FCaption; }

    // The release over the button (clicked), the events the room handles.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    // Shows Relative when it was loaded, else the normal picture.
    void Show(const QString& Relative);

    QString FCaption;
    QString FFolder;
    QString FNormal, FHover, FPressed; // relative paths of the pictures that exist
    QString FShown;                    // the one shown
    QImage FImage;                     // its picture
};

} // namespace play
