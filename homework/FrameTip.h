#pragma once
// The in-window prompt of the homework program: a confirmation box with a title, a message,
// confirm and cancel buttons, or a short toast that vanishes by itself. One instance is made
// before the message loop and freed by its maker; a frame that prompts borrows it into a host
// layer of its own that covers the window, and the overlay hides that layer again when the
// prompt ends. A borrower gives it back (GiveBack) before it goes, so that the overlay never
// goes with a frame.

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "go/board/boardTimer.h"

class QParallelAnimationGroup;
class QPushButton;

namespace homework {

// A picture button that shows a second picture while the pointer is over it. It starts at
// its picture's size, which layouts keep; placed by hand it takes the size it is given and
// draws the picture whole in it.
class THoverPicture : public QWidget {
public:
    THoverPicture(QImage Normal, QImage Hover, QWidget* Parent);
    QSize sizeHint() const override;

    std::function<void()> OnClick;
    bool Hovered() const { return FHovered; }
    // Replaces both pictures (a skin); the size stays.
    void SetPictures(QImage Normal, QImage Hover);
    const QImage& NormalPicture() const { return FNormal; }
    // Runs OnClick as a release over the button does.
    void Click();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QImage FNormal;
    QImage FHover;
    bool FHovered = false;
};

// Gives a text button the program's look: a rounded wooden plate, its caption in white and
// bold, darker while pressed and greyed while disabled.
void SkinButton(QPushButton* Button);

// The confirmation cover: a white veil at half opacity with rounded corners over its whole
// parent and, centred on it, the box: a pale turquoise title band with "   平台提示", the
// message on white and a bottom band with the confirm and cancel picture buttons. The
// program's prompt overlay shows one; a frame that asks a question of its own over itself
// shows another.
struct TQuestionCover {
    QWidget* Cover = nullptr; // the veil, hidden until shown
    QWidget* Box = nullptr;
    QWidget* TitleBand = nullptr;
    QLabel* Title = nullptr;
    QWidget* MessageArea = nullptr;
    QLabel* Message = nullptr;
    QWidget* BottomBand = nullptr;
    THoverPicture* Sure = nullptr;
    THoverPicture* Cancel = nullptr;
};
// Makes a hidden cover in Parent.
TQuestionCover MakeQuestionCover(QWidget* Parent);
// The box's place in a cover of Size: 321 by 161 scaled by width / 788 and height / 565,
// each factor at most 1.1, centred.
QRect QuestionBoxPlace(QSize Size);
// Fits the cover to its parent, the box to its place (unless Box is false: it is being moved
// by other means) and the bands and texts to the box.
void LayOutQuestionCover(const TQuestionCover& Cover, bool Box = true);

class TTipFrame : public QWidget {
public:
    // The design size the layers scale from, and the most they grow.
    static constexpr int DesignWidth = 788;
    static constexpr int DesignHeight = 565;
    static constexpr double MaxFactor = 1.1;

    explicit TTipFrame(QWidget* Parent = nullptr);
    ~TTipFrame() override;

    // Shows the confirmation layer with ATip and keeps the callbacks (either may be empty);
    // the box pops in.
    void ShowDlg(const QString& ATip, std::function<void()> ASure,
                 std::function<void()> ACancel = {});
    // Shows the toast layer with ATip for ADissolveTime milliseconds.
    void ShowTip(const QString& ATip, int ADissolveTime);
    // Moves the overlay into Host (the layer that covers the window) and shows Host in front;
    // the overlay fills it while it is there and hides it when a prompt ends. A toast or a box
    // still open in the former host ends there, unanswered.
    void PlaceIn(QWidget* Host);
    // When the overlay lies inside Borrower, it leaves it: whatever it shows ends unanswered
    // and it has no parent again. Every borrower calls it as it goes.
    void GiveBack(QWidget* Borrower);

    void img_sureBtnClick();
    void img_cancelBtnClick();
    void Timer1Timer();
    // Hides the host layer and the confirmation layer and forgets both callbacks.
    void CloseDlg();
    // Ends a running pop-in at once (tests, and a resize while it runs).
    void FinishPopIn();

    QWidget* lyt_showMessage; // the confirmation layer
    QWidget* Layout14;        // the box
    QWidget* Rectangle3;      // its title band
    QLabel* Text4;            // "   平台提示"
    QWidget* Layout16;        // the message area
    QLabel* txt_msgContent;   // the message
    QWidget* Rectangle5;      // the bottom band
    THoverPicture* img_sureBtn;
    THoverPicture* img_cancelBtn;
    QWidget* lyt_showTip; // the toast layer
    QWidget* Layout1;     // the toast
    QLabel* Text1;        // its text
    go::TBoardTimer Timer1{2000};

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The box and toast geometry for the current size.
    void layoutLayers();
    QRect boxTarget() const;
    void popIn();
    void hideHost();
    // Ends the toast and the box without their callbacks.
    void endPrompts();
    // A toast alone lets clicks through to the frame beneath; a box takes them.
    void passClicks(bool Pass);

    TQuestionCover FQuestion;
    std::function<void()> FSureClick;
    std::function<void()> FCancelClick;
    std::unique_ptr<QParallelAnimationGroup> FPopIn;
};

} // namespace homework
