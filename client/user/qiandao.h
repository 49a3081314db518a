#pragma once
// The daily sign-in calendar: seven day cells of a streak, the days signed with a tick, today
// lit, the later days dim, a sign-in button and a close button. The frame only shows the state
// the shell gives it and reports the two clicks as words; the shell makes it once, sends the
// sign-in request and passes the result back through changeday.

#include <QList>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "common/BasicClass.h"

// The pictures of the calendar, by index: 2 × d − 2 day d (1 to 7) active, 2 × d − 1 day d
// inactive, 14 the tick, 15 the sign-in button, 16 the button while a key is held on it, 17 the
// button after it was pressed and while today is signed. Painted in code; no file is read.
QList<QPixmap> QiandaoPictures();

// A picture control showing one entry of a picture list, stretched over the control.
class TListPicture : public QWidget {
public:
    explicit TListPicture(QWidget* Parent);

    const QList<QPixmap>* theImageList = nullptr;
    // The entry shown; -1 or an index outside the list shows nothing.
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Index);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int32_t FImageIndex = -1;
};

// One day of the streak: its active or inactive picture, with the tick over it once signed.
class Tsingleday : public TListPicture {
public:
    // The cell at its design size, 96 × 129.
    explicit Tsingleday(QWidget* Parent);

    // The cell's look: signed (both true: the active picture and the tick), today (only
    // isShowImage: the active picture, no tick) or a later day (isShowImage false: the
    // inactive picture, no tick).
    void setNike(bool isShowNike, bool isShowImage);

    TListPicture* Nike = nullptr; // the tick, made when first shown
    bool isqiandao = false;       // the day is signed
    bool isjihuo = false;         // the day is active (signed or today)
    int32_t Day = 1;              // 1 to 7
};

class Tqiandaoframe : public QWidget {
public:
    explicit Tqiandaoframe(QWidget* Parent);

    // Stores the day the streak has reached and whether today is signed, makes the seven
    // cells with their looks and lays them out.
    void init(int32_t day, bool isqiandao);
    // Stores the state and shows it on the cells.
    void changeday(int32_t day, bool isqiandao);
    // Nothing: the cells follow Layout2, which follows the frame.
    void resizeall() {}

    // Words to the shell: "qiandao" for the sign-in button, "close" for the close button.
    TSendOut Fonsendout;
    void SetOnSendOut(TSendOut Handler) { Fonsendout = std::move(Handler); }

    QList<QPixmap> SkinImageList1;
    std::vector<Tsingleday*> allday; // the cells in the order made; Layout2 owns them
    int32_t today = 1;
    bool istoday = false;

    QWidget* Layout1 = nullptr;            // fills the frame, painted as the background
    QWidget* Layout2 = nullptr;            // the strip of the seven cells
    TListPicture* SkinFMXImage1 = nullptr; // the sign-in button
    TListPicture* Image29 = nullptr;       // the close button

    // The design size of the frame and the places of its parts at that size.
    static constexpr int DesignWidth = 800, DesignHeight = 494;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The looks of the state on the existing cells and the button's picture.
    void showState();
    void sendOut(const QString& Word);
    void placeParts();

    int32_t FButtonRest = 15;     // the button's picture while no key is held on it
    QList<QPixmap> FClosePicture; // the close button's one picture
};
