#pragma once
// The in-class homework frame: a problem on its own lesson board that the student answers with
// black or white first, takes moves back, submits or leaves the class from. It reports each of
// these to its host as a word and replays the action lists the host hands it; the score the
// teacher gives shows as a picture over the board. Nothing is judged here.
//
// The main client's replay of recorded classes shows recorded homework boards in the same
// frame, with the submit and leave buttons hidden and its words not acted on.

#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "classroom/classParts.h"
#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "platform/rtl/streams.h"

class tZipRecord;

namespace go::lesson {
class TvgWQBoard;
}

namespace classroom {

// The record kind of a problem that black plays first; the record's kind list stops before it,
// but a record stream can carry it.
inline constexpr uint8_t teSihuo1 = 4;

class TWorkF : public QWidget {
public:
    // The design size of the form and of its panel.
    static constexpr double PanelWidth = 361;
    static constexpr double PanelHeight = 692;

    // Score pictures come from Package ("score1.png" to "score5.png"); none leaves them empty.
    explicit TWorkF(QWidget* AOwner = nullptr, ::tZipRecord* Package = nullptr);
    ~TWorkF() override;

    // Builds the board, its indicators and the record; called once after construction.
    void InitF();
    // Loads a homework record from a record stream positioned at its start: the first colour
    // from its kind, its board size, the end of its main line; the student's moves are numbered
    // from 1 on a record with moves. A stream that does not read raises to the caller.
    void LoadWorkFromStream(TMemoryStream& theStream);
    // Replays "`"-separated actions: "STEP " move, "Undo", "Finish", "Score " number (others
    // ignored), reporting nothing. A score that is not a number raises EConvertError after
    // the actions before it.
    void ReceiveWorkActions(const QString& inStr);
    // Covers the board with score picture inValue (1 to 5; other values an empty picture).
    void SetScore(int32_t inValue);
    void SetTijiaoVisible(bool inValue);
    void SetLeaveButtonVisible(bool inValue);
    // Stops the waiting picture's loop.
    void StopTheAnimation();
    // The board paints nothing while false.
    void SetActive(bool inValue);

    // ----- the buttons and the board's words, public for the tests
    void Image3MouseUp(); // take back
    void Image4Click();   // submit
    void Image6Click();   // leave
    void msgfromboard(QString& Msg);
    // One tick of the waiting picture's loop.
    void BitmapListAnimation1Tick();
    // Every timer of the frame driven by hand from now on.
    void UseManualTimers();

    // "Action STEP " move, "Action Undo", "Finish" and "Out 1".
    TSendOut OnSendOut;

    go::lesson::TvgWQBoard* theBoard = nullptr;  // the board, made by InitF; a child of Layout2
    TIndicatorButton* Indicator = nullptr;       // its hover indicator
    TIndicatorButton* ActiveIndicator = nullptr; // its last-move indicator
    go::forkecheng::TAliasQipu selfPu;           // the homework record shown
    uint8_t CurrentColor = 1;                    // the side to move as last read from the board
    bool WorkFinished = false;                   // the work was submitted
    int32_t InitStep = 0;     // the loaded main line's moves: the take-back bound
    bool NowFirstStep = true; // the next move takes its colour from the radio buttons
    std::unique_ptr<TMemoryStream> thetmpStream; // the score picture's bytes

    TImagePart* Rectangle1; // the tiled background
    QWidget* Layout1;
    QWidget* Layout2; // the board area
    QWidget* Layout8; // the cover over the board
    TImagePart* Rectangle2;
    TImagePart* Image5;                        // the waiting picture
    TImagePart* Image1;                        // the score picture
    QWidget* Layout3;                          // the right half
    QWidget* Layout4;                          // the panel, 361 : 692
    TImagePart* Image2;                        // the panel's background
    TTextPart* Text2;                          // "请根据老师的语音提示完成作业"
    QRadioButton* RadioButton1;                // "黑先"
    QRadioButton* RadioButton2;                // "白先"
    TImagePart* Image3;                        // take back
    TImagePart* Image4;                        // submit
    TImagePart* Image6;                        // leave
    go::TBoardTimer BitmapListAnimation1{800}; // the waiting picture's two frames

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Layout1Resize();
    void Layout2Resize();
    void Layout3Resize();
    // Lays the panel's parts at their design places, scaled to the panel.
    void placePanel();
    void PlayWorkStep(const QString& Move, bool Report);
    void SendWorkAction(const QString& Text);
    void send(const QString& Word);
    // The cover takes the board's place and is brought to the front.
    void placeCover();
    // The cover with the waiting picture.
    void showWaiting();

    ::tZipRecord* FPackage;
    std::array<QImage, 2> FWaitingFrames;
    int32_t FWaitingFrame = 0;
};

} // namespace classroom
