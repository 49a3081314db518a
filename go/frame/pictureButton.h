#pragma once
// The picture buttons of the history board frames: the tool column, the replay row and the
// study board's row. A button shows a PNG picture from the frame's picture folder, named by a
// base ("a31") and a suffix: "" plain, "-1" under the pointer, "-2" pressed or selected
// ("a31-1.png"). A picture is loaded only when its file exists; a missing one keeps the
// picture shown. A button that has no picture at all draws its caption small, so the frame is
// usable with an empty program folder.

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <functional>

namespace go {

class TPictureButton : public QAbstractButton {
public:
    // How the pictures follow the pointer.
    enum TKind : uint8_t {
        Push,      // hover "-1", pressed "-2", released and left plain
        Selection, // plain or "-2" by the selection state; the pointer changes nothing
        HoverOnly, // hover "-1", left plain; pressing changes nothing
    };

    // Caption: what the button draws without a picture (empty: the hint).
    TPictureButton(const QString& Base, const QString& Hint, TKind Kind, QWidget* Parent = nullptr,
                   const QString& Caption = {});

    // The folder of the pictures, ending in "/"; the plain picture is loaded from it.
    void SetFolder(const QString& Folder);
    // A new base picture (the lock's a23 and a23-2); nothing is loaded.
    void SetBase(const QString& Base) { FBase = Base; }
    const QString& Base() const { return FBase; }
    // Loads base + Suffix + ".png" when that file exists; answers whether it did.
    bool LoadPicture(const QString& Suffix);
    // Loads a picture by its whole name ("a23-2"); answers whether the file existed.
    bool LoadNamed(const QString& Name);
    // The selection state of a Selection button: its picture "-2" when selected, else plain.
    void SetSelected(bool Value);
    bool Selected() const { return FSelected; }

    TKind Kind() const { return FKind; }
    const QString& Hint() const { return FHint; }
    // A form of the frame whose tool says something else.
    void SetHint(const QString& Hint) { FHint = Hint; }
    // The file name of the picture shown ("a31-1.png"); empty while none was loaded.
    const QString& Shown() const { return FShown; }

    // The pointer entered or left the button (the frame's hint bubble).
    std::function<void()> OnEnter;
    std::function<void()> OnLeave;
    // A release over the button.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QString FBase;
    QString FHint;
    QString FCaption;
    TKind FKind;
    QString FFolder;
    QString FShown;
    QImage FImage;
    bool FSelected = false;
};

} // namespace go
