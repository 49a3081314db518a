#pragma once
// What the main form needs of the classroom board frame: the operations it calls as the link
// delivers the class, the two flags it reads, and the command-word event it listens to. The
// class screen derives from it; the program hands the main form a factory that makes it.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rtl/streams.h"

namespace classroom {

struct TClassroomState;

// The board frame's command-word event; the text is passed by value.
using TClassSendOut = std::function<void(QString Msg)>;

class TClassBoardFrame : public QWidget {
public:
    explicit TClassBoardFrame(QWidget* Parent) : QWidget(Parent) {}
    ~TClassBoardFrame() override = default;

    // Room entry and the end of the stay.
    virtual void ClearTheFrame() = 0;
    // 1 shows the joined-late notice, any other value hides it.
    virtual void SetWaitNotice(int32_t index) = 0;
    // Room id, room name, teacher's display name and login name joined by "`".
    virtual void SetRoomInfo(const QString& inStr) = 0;
    // The link was lost: the frame tells the student and then sends "Leave".
    virtual void SetSocketError() = 0;

    // Class state, people and chat.
    virtual void SetCurrentStatus(const QString& inStr) = 0;
    virtual void NoticetheTeacherComingOrLeave(int32_t Index) = 0;
    virtual void SetCurrentStudentNum(int32_t nn) = 0;
    virtual void ReceiveStudentList(const QString& inStr) = 0;
    virtual void AStudentComeIn(const QString& inStr) = 0;
    virtual void AStudentLeave(const QString& inStr) = 0;
    virtual void ReceiveUserMsg(const QString& inStr, uint8_t isAdmin) = 0;
    virtual void SomeoneDisableSendMsg(const QString& inStr) = 0;
    virtual void SetCanSendMsg(bool inValue) = 0;
    virtual void SetClassEnd(bool inB) = 0;
    virtual void SetClassPause(int32_t inValue, int32_t theT) = 0;
    virtual void ReceiveSpecialActive(uint8_t inA) = 0;

    // The class clock: started by the first voice packet, set from the join time.
    virtual void StartToCount() = 0;
    virtual void SetStartTime(int32_t inValue) = 0;
    virtual void SetSecondCount(int32_t inValue) = 0;

    // Homework.
    virtual void SetClassWorkStatus(int32_t Index) = 0;
    virtual void ReadClassWorkFromStream(TMemoryStream& theStream) = 0;
    virtual void ReceiveWorkActions(const QString& inStr) = 0;
    virtual void SetScore(int32_t inValue) = 0;

    // The lesson board, interactive play and answer choice. The operations that take a frame
    // read it from its current position, just after the type byte.
    virtual void ReadFrameImageFromStream(TMemoryStream& theStream) = 0;
    virtual void SetWriteCount(uint8_t inByte) = 0;
    virtual void SetPuInfo(const QString& inStr) = 0;
    virtual void ReceivePlayInfo(TMemoryStream& inData) = 0;
    virtual void ReceivePuInfo(TMemoryStream& inData) = 0;
    virtual void ReceiveAstep(TMemoryStream& inData) = 0;
    virtual void ReceiveFinishSignal(TMemoryStream& inData) = 0;
    virtual void setcolor(uint8_t color) = 0;
    virtual void SetSelectPoint(int32_t inValue, const QString& str) = 0;

    // The command words the frame sends its host.
    TClassSendOut OnSendOut;
    // A break is on; read and cleared by the main form.
    bool ClassPause = false;
    // Lesson frames may be applied; false from the student's request to leave until the
    // frame is cleared.
    bool Cleaned = true;
};

// Makes the board frame inside Host, reading and changing the classroom values of State.
using TBoardFrameFactory =
    std::function<std::unique_ptr<TClassBoardFrame>(QWidget* Host, TClassroomState& State)>;

} // namespace classroom
