#pragma once
// The main window's navigation bar: its picture buttons and the pictures of each page's
// button. The window itself (the bar, the work area and its pages, the match tabs) is built and
// run by the form (mainWindow.cpp).

#include <QString>
#include <cstdint>
#include <functional>

#include "client/play/roomControls.h"

// A button of the bar: a picture from the program folder (kept as it was while a file is
// missing), or its caption while none was loaded. Pointer entry, leave and click go to the
// form, which decides the pictures and the cursor.
class TNavButton : public play::TRoomPicture {
public:
    TNavButton(const QString& Caption, QWidget* Parent);

    std::function<void()> OnClick;
    std::function<void()> OnEnter;
    std::function<void()> OnLeave;

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

// The three pictures of a page's button, relative to the program folder.
struct TNavPictures {
    const char16_t* Normal;
    const char16_t* Hover;
    const char16_t* Current;
};

// The pictures of the button of Page (3, 5, 7, 8 or 9) for RoleId; none for another page.
const TNavPictures* PagePictures(int32_t Page, int32_t RoleId);

// The homework button's animation frame Number (1 to 8): "dh/dh-01.png" … "dh/dh-08.png".
QString HomeworkFramePicture(int32_t Number);
