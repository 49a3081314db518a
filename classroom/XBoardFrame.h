#pragma once
// The class screen: the lesson board on the left; the room panel, the student list, the
// caption of the taught record, the chat and the exit picture on the right; and over the
// board the notices of the class (countdown, teacher lost, break, homework being set, joined
// late, praise, prompts) and the in-class homework frame. The main form calls its operations;
// it answers only with command words through OnSendOut.
//
// Units: XBoardFrame.cpp (form, layout, class state, clock, notices, homework, end of class),
// XBoardFrameChat.cpp (the chat panel and mutes), XBoardFrameStudents.cpp (the student list
// and its painters), XBoardFrameBoard.cpp (the lesson board, interactive play and choice).

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "classroom/ClassWorkUnit.h"
#include "classroom/CommonUse.h"
#include "classroom/classBoardFrame.h"
#include "classroom/classParts.h"
#include "classroom/myUtils_1.h"
#include "classroom/selfListView_student.h"
#include "go/board/boardTimer.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "platform/rtl/streams.h"
#include "platform/ui/scrollBar.h"

namespace go::lesson {
class TvgWQBoard;
}

namespace classroom {

class Tsinglemoving;

// What the interactive-play panel shows in a mode with colour c to move (1 black, 2 white),
// and the colour letter of the move a click sends ("B", "W", or empty for none).
struct TPlayModeTexts {
    QString Mode; // Text16
    QString Turn; // Text17
    QString Next; // Text18
    QString Move;
};
TPlayModeTexts PlayModeTexts(uint8_t Mode, int32_t c);

// A class time in seconds as hours, minutes and seconds joined by ":": the hours with a
// leading "0" below 10 (three digits from 100 hours), minutes and seconds always two digits;
// "00:00:00" for 0 or less.
QString ClassTimeText(int64_t Seconds);

// Where the parts of the class screen stand for a frame of a given size. Every rectangle is in
// the coordinates of the part's parent (named beside it).
struct TClassScreenLayout {
    QRectF qipanLayout;        // the board area, in the frame
    QRectF Board;              // the lesson board, a centred square, in the board area
    QRectF ClassInfoLayout;    // the pre-class box, in the board area
    double ClassInfoScale = 1; // k: the box is 300 k square
    QRectF ClassInfoTop, ClassInfoBand, ClassInfoBottom;   // its three tones, in the box
    QRectF Text5, Text6, Text7, Text8, Text2;              // its texts, in the box
    double Text5Size = 24, Text6Size = 50, Text2Size = 20; // Text7 as Text5, Text8 as Text6
    QRectF Layout15;            // the break clock's box, in the board area
    QRectF Image1;              // the break picture, in the board area
    QRectF AnimationLayout;     // the praise host, in the board area
    QRectF InfoLayout;          // the right panel, in the frame
    QRectF Layout14;            // the caption strip, in the right panel
    QRectF Text12;              // the caption, in Layout14
    QRectF Layout7;             // room panel and student list, in the right panel (Layout16 too)
    QRectF Layout4;             // the room panel, in Layout7
    QRectF Image6;              // its title picture, in Layout4
    std::array<QRectF, 4> Pics; // pic1 to pic4, in Layout4
    std::array<QRectF, 4> PicTexts;  // RoomNameText, TeacherNameText, Text1, Text13, in Layout4
    QRectF Layout12;                 // the student list's host, in Layout7
    QRectF Panel1;                   // the student list, in Layout12
    QRectF ScrollBar1;               // its bar, in Layout12
    std::array<QRectF, 4> PlayTexts; // Text15, Text16, Text18, Text17, in Layout16
    QRectF Layout2;                  // chat and exit, in the right panel
    QRectF Rectangle7;               // the chat box's frame, in Layout2
    QRectF VertScrollBox1;           // the chat box, in Rectangle7
    QRectF Layout10;                 // the input strip, in Layout2
    QRectF Edit1, Button2;           // in Layout10
    QRectF Layout11;                 // the exit strip, in Layout2
    QRectF Image2;                   // the exit picture, in Layout11
    QRectF Layout6;                  // the prompt overlay's host, in the frame
    QRectF SelectLayout;             // the choice picture, in the frame
    QRectF Button1;                  // its button, in SelectLayout
};

// The layout of a frame of Size.
TClassScreenLayout ClassScreenLayout(QSizeF Size);

class TWQBoardFrame : public TClassBoardFrame {
public:
    // Builds the screen inside AOwner; State lends the classroom's values and resources and
    // keeps the prompt overlay and the praise animation once they are made.
    TWQBoardFrame(QWidget* AOwner, TClassroomState& State);
    ~TWQBoardFrame() override;

    // ----- the main form's operations
    void ClearTheFrame() override;
    void SetWaitNotice(int32_t index) override;
    // Room id, room name, teacher's display name and user name joined by "`". A room id that
    // is not a whole number drops the line.
    void SetRoomInfo(const QString& inStr) override;
    void SetSocketError() override;
    // Begun, teacher present, seconds to the start, students, optionally paused and seconds
    // paused, blank-separated. A line whose first four fields are not whole numbers is dropped.
    void SetCurrentStatus(const QString& inStr) override;
    void NoticetheTeacherComingOrLeave(int32_t Index) override;
    void SetCurrentStudentNum(int32_t nn) override;
    void ReceiveStudentList(const QString& inStr) override;
    void AStudentComeIn(const QString& inStr) override;
    void AStudentLeave(const QString& inStr) override;
    void ReceiveUserMsg(const QString& inStr, uint8_t isAdmin) override;
    void SomeoneDisableSendMsg(const QString& inStr) override;
    void SetCanSendMsg(bool inValue) override;
    void SetClassEnd(bool inB) override;
    void SetClassPause(int32_t inValue, int32_t theT) override;
    // Praise: kinds 1 to 3 play; any other kind stops what played and hides the host.
    void ReceiveSpecialActive(uint8_t inA) override;
    void StartToCount() override;
    void SetStartTime(int32_t inValue) override;
    void SetSecondCount(int32_t inValue) override;
    void SetCurrentTimeDur(int32_t) {}
    void SetClassWorkStatus(int32_t Index) override;
    void ReadClassWorkFromStream(TMemoryStream& theStream) override;
    // A "Score" that is not a number ends the list there; the rest is dropped (logged).
    void ReceiveWorkActions(const QString& inStr) override;
    void SetScore(int32_t inValue) override;
    void ReadFrameImageFromStream(TMemoryStream& theStream) override;
    void SetWriteCount(uint8_t inByte) override;
    void SetPuInfo(const QString& inStr) override;
    void ReceivePlayInfo(TMemoryStream& inData) override;
    void ReceivePuInfo(TMemoryStream& inData) override;
    void ReceiveAstep(TMemoryStream& inData) override;
    void ReceiveFinishSignal(TMemoryStream& inData) override;
    void setcolor(uint8_t color) override;
    void SetSelectPoint(int32_t inValue, const QString& str) override;
    // Sends the input as the send button does, when the input has the focus and holds text.
    void theKeyDown();
    // Re-lays the room panel.
    void theFormResize();
    void SetTestIndex(int32_t inValue) { TestIndex = inValue; }

    // ----- handlers of the parts, public for the tests
    // One tick of the class clock.
    void Timer1Timer();
    // The send button.
    void Button2Click();
    // The exit picture.
    void Image2Click();
    void Image2MouseDown();
    void Image2MouseUp();
    // The room panel's layout.
    void Layout4Resize();
    // The chat lines laid out again for the chat box's width.
    void VertScrollBox1Resize();
    // Every timer of the screen (and of the overlays it makes) driven by hand from now on.
    void UseManualTimers();

    // ----- state (in the order of the form's fields)
    go::lesson::TvgWQBoard* xBoard = nullptr;    // the lesson board, a child of Rectangle1
    go::forkecheng::TAliasQipu selfPu;           // the record the board shows
    TIndicatorButton* Indicator = nullptr;       // the board's hover indicator
    TIndicatorButton* ActiveIndicator = nullptr; // the board's last-move indicator
    TWorkF* ClassWorkF = nullptr;                // the in-class homework frame, in Layout3
    int32_t TestStep = 1;
    int32_t theRID = 0;
    QString theRName;
    QString theTeacherName;
    QString theTeacherUserName;
    int32_t SecondCount = 0; // seconds since the class began
    bool Image2OnMouseDown = false;
    int32_t TimeLeft = 0; // seconds until the scheduled start
    bool ClassBegins = false;
    bool ClassEnds = false;
    int32_t PauseCount = 0;                                   // seconds of the current break
    std::vector<std::unique_ptr<TSingleStudent>> StudentList; // the room's students, owned
    TSelfListView* StudentListView = nullptr;                 // in Panel1
    uint8_t CurrentRightPage = 1;
    int32_t TestIndex = 1;
    std::vector<TChatInfo*> chatInfoList; // the chat lines in arrival order (the box owns them)
    int32_t MsgSendCount = 0;             // chat cool-down in seconds
    TChatInfo* theAdminInfo = nullptr;    // the pinned notice, made on first use
    Tsinglemoving* singlemovingFrame = nullptr; // never made
    TMemoryStream CurrentPuData;                // the record under interactive play
    uint8_t MyColor = 0;                        // interactive-play mode
    uint8_t NowSelectPoint = 0;                 // 1 while an answer choice is open
    QString OldPuInfo;                          // the caption saved during interactive play
    TMemoryStream theSoundData;                 // the bytes of the mode or choice sound
    int64_t AVPlayer1 = 0;                      // the sound playing, 0 for none

    // ----- the form's parts
    TImagePart* Layout1;      // the background picture (Image3), over the whole frame
    QWidget* qipanLayout;     // the board area
    QWidget* Rectangle1;      // the board's host
    QWidget* ClassInfoLayout; // the pre-class box
    TImagePart* ClassInfoTop;
    TImagePart* ClassInfoBand;
    TImagePart* ClassInfoBottom;
    TTextPart* Text5;     // "距离预定上课时间还有:"
    TTextPart* Text6;     // the countdown
    TTextPart* Text7;     // "当前学生数:"
    TTextPart* Text8;     // the number of students
    TTextPart* Text2;     // whether the teacher is there
    QWidget* tishiLayout; // the homework-being-set cover
    TImagePart* CoverRec;
    TTextPart* Text3;
    QWidget* PauseLayout; // the break cover
    TImagePart* Rectangle13;
    TImagePart* Image1; // the break picture
    QWidget* Layout15;
    TTextPart* Text14;        // the break clock
    QWidget* AnimationLayout; // the praise host
    QWidget* Layout3;         // the homework host
    QWidget* InfoLayout;      // the right panel
    QWidget* Layout14;
    TImagePart* Text12Frame; // the caption's red frame
    TTextPart* Text12;       // the caption of the taught record
    QWidget* Layout7;
    TImagePart* Layout4;               // the room panel (its Rectangle5 background)
    TImagePart* Image6;                // the title picture
    std::array<TImagePart*, 4> Pics{}; // pic1 to pic4
    TTextPart* RoomNameText;
    TTextPart* TeacherNameText;
    TTextPart* Text1;  // the class time
    TTextPart* Text13; // the student count
    QWidget* Layout12;
    QWidget* Panel1; // the student list's host
    TScrollBar* ScrollBar1;
    TImagePart* Layout16; // the interactive-play panel
    TTextPart* Text15;
    TTextPart* Text16;
    TTextPart* Text18;
    TTextPart* Text17;
    QWidget* Layout2;
    TImagePart* Rectangle7;      // the chat box's frame
    QScrollArea* VertScrollBox1; // the chat box
    QWidget* ChatContent;        // the lines' parent inside the chat box
    QWidget* Layout10;
    QLineEdit* Edit1;     // the chat input
    QPushButton* Button2; // "发送"
    QWidget* Layout11;
    TImagePart* Image2; // the exit picture
    TBitmapAnimation BitmapAnimation1;
    QWidget* Layout6;      // the prompt overlay's host
    TImagePart* TopLayout; // the joined-late notice
    TTextPart* Text9;
    TTextPart* Text10;
    TTextPart* Text11;
    TImagePart* SelectLayout; // the answer-choice picture (Image5)
    QPushButton* Button1;
    go::TBoardTimer Timer1{1000}; // the class clock

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // ----- construction
    void initboard();
    void buildParts();
    // Places every part for the frame's size.
    void applyLayout();
    void placeClassInfo(const TClassScreenLayout& L);
    // The lesson board and its indicators (XBoardFrameBoard.cpp).
    void makeBoard();
    void placeBoard(const QRectF& Area);
    void clearBoard();
    // The student list and its header (XBoardFrameStudents.cpp).
    void makeStudentList();

    // ----- notices
    void send(const QString& Word);
    // The prompt overlay over the frame with Text.
    void showPrompt(const QString& Text);
    void showClassTime();
    void fitCaption();
    void hideLayout(QWidget* Part);
    // Shows the homework host over the whole screen in place of the board and the right
    // panel, or hides it and shows them.
    void showHomework(bool Shown);

    // ----- students
    void addStudent(std::unique_ptr<TSingleStudent> Student);
    void showStudentCount();
    void freeStudents();
    TSingleStudent* findStudent(const QString& UserName) const;
    void paintStudentRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void paintStudentHeader(QPainter& Canvas, const QRectF& DST);
    // A picture of the resource package; null when the package or the member is missing.
    QImage packagePicture(const QString& Name) const;

    // ----- chat
    void addChatLine(const QString& UserName, const QString& Text, const QString& GameText,
                     int32_t Kind, const QColor& Colour);
    void chatLineWord(QString& Msg);
    void clearChatLines();
    void scrollChatToEnd();
    // Places the chat box in its frame below the pinned notice while that shows.
    void placeChatBox();
    void setInput(const QString& Text, bool Enabled);

    // ----- the praise and the board's words
    void animationWord(const QString& Msg);
    void boardWord(QString& Msg);

    // ----- interactive play and the answer choice (XBoardFrameBoard.cpp)
    // The mode texts for the mode and the board's colour to move.
    void refreshModeTexts();
    // Plays "yyAnimation/" + Name + ".ogg" of the program folder, closing the one playing.
    void playSound(const QString& Name);
    void setCaption(const QString& Text);
    void workWord(const QString& Msg);

    TClassroomState& FState;
    bool FManualTimers = false;
    double FChatBoxWidth = -1; // the chat box width the lines were laid out for
    QRectF FChatBox;           // the chat box's place in Rectangle7 without the notice
};

// The factory the program gives the main form.
std::unique_ptr<TClassBoardFrame> MakeWQBoardFrame(QWidget* Host, TClassroomState& State);

} // namespace classroom
