#pragma once
// The free study board the practice frame opens over itself on the position reached: the
// student places stones in a chosen colour (black only, white only or alternating), steps
// back and forward through them, starts again from the handed-over position, switches the
// move numbers and leaves with the exit button.

#include <QCheckBox>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>

#include "common/BasicClass.h"
#include "homework/boardFit.h"

class QAbstractButton;

namespace go::forplay_work {
class TAliasQipu;
}
namespace go::study {
class TvgWQBoard;
}

namespace homework {

class THoverPicture;
class TImageDataModule;

// A board's indicator button painted in the look named Look: the hover cursor (Hover) or a
// last-move mark.
QAbstractButton* NewBoardMarker(QWidget* Board, bool Hover, const QString& Look);
// The picture of a colour button: a stone of Kind (1 black, 2 white), or half of each for
// the alternate choice (0).
QImage ColourButtonPicture(uint8_t Kind);
// The red frame of a colour choice.
class TChoiceFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* Event) override;
};
// Puts Control at the design rectangle Design scaled by Sx horizontally and Sy vertically.
void PlaceDesignRect(QWidget* Control, const QRectF& Design, double Sx, double Sy);

class TyanjiuFrame : public QWidget {
public:
    static constexpr int DesignWidth = 900;
    static constexpr int DesignHeight = 700;
    // The panel the frame paints under its parts, so that the frame it opens over does not
    // show through between them.
    static constexpr QRgb PanelColour = 0xFFF7FAFD;

    // Images (may be null) gives the buttons their pictures.
    TyanjiuFrame(const TImageDataModule* Images, QWidget* AOwner);
    ~TyanjiuFrame() override;

    TSendOut OnSendOut; // "close" from the exit button

    // Lays the frame out, forgets the handed-over position and makes the board, its two
    // indicators and the record the first time.
    void prepare();
    // Clears the board and gives it inSize lines.
    void SetBoardsize(int32_t inSize);
    // Shows the position text inQipu (kept for the restart) fitted to its stones, with move
    // numbers, at its last move.
    void SetQipu(const QString& inQipu);
    void resizeFrame();

    // The board's words: "STEP " and a point places a stone of the chosen colour.
    void OnStudyBoardMessage(QString& Msg);
    // The buttons.
    void Image1MouseUp(); // previous
    void Image2MouseUp(); // next
    void Image3Click();   // restart
    void Image4Click();   // exit
    void Image5Click();   // black only
    void Image6Click();   // white only
    void Image7Click();   // alternate
    void CheckBox1Change();

    void LayoutStudyFrame();
    // Sizes and places the board in Layout2 for the record's stones.
    void FitBoard();

    std::unique_ptr<go::forplay_work::TAliasQipu> selfPu;
    go::study::TvgWQBoard* xBoard = nullptr;
    QAbstractButton* Indicator = nullptr;
    QAbstractButton* ActiveIndicator = nullptr;
    QString currentPu;
    int32_t mostLeft = 0;
    int32_t mostTop = 0;
    int32_t mostRight = 20;
    int32_t mostBottom = 20;
    boardFit::TBoardFit FLastFit;

    QImage blackimg;
    QImage whiteimg;
    QWidget* Layout2;      // the board area, which clips the board
    THoverPicture* Image1; // previous
    THoverPicture* Image2; // next
    THoverPicture* Image3; // restart
    THoverPicture* Image4; // exit
    THoverPicture* Image5; // black
    THoverPicture* Image6; // white
    THoverPicture* Image7; // alternate
    QWidget* Rectangle2;   // the frames of the colour chosen: black, white, alternate
    QWidget* Rectangle3;
    QWidget* Rectangle4;
    QCheckBox* CheckBox1; // "显示手数"

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Shows the one colour frame and gives the board its colour rule.
    void chooseColour(QWidget* Frame, uint8_t StoneType);
    void sendOut(const QString& Word);
};

} // namespace homework
