/*
 * Stands in for the real board frame and turns each call into one line of text, so that a test can
 * compare what the form asked for, and in which order, with a plain list. The overrides draw
 * nothing and keep no state; they pass a name and, where there is one, an argument to the log
 * overloads, which append to the list. That list is shared with whoever made the frame, so it can
 * be read or cleared between steps and outlives the frame. Lines have the form of a name, a space
 * and the argument, as in SetWaitNotice 1.
 */
#pragma once
// A board frame that writes every call it receives into a list of texts, for the classroom
// tests and the fuzz targets that drive the main form.

#include <QString>
#include <QStringList>
#include <memory>

#include "classroom/classBoardFrame.h"

namespace class_test {

// A board frame that writes every call it receives into Calls.
class TRecordingFrame : public classroom::TClassBoardFrame {
public:
    // Calls must not be null, because log uses it without a check.
    TRecordingFrame(QWidget* Host, std::shared_ptr<QStringList> Calls)
        : TClassBoardFrame(Host), FCalls(std::move(Calls))
    {
    }

    void ClearTheFrame() override { log("ClearTheFrame"); }
    void SetWaitNotice(int32_t index) override { log("SetWaitNotice", index); }
    void SetRoomInfo(const QString& inStr) override { log("SetRoomInfo", inStr); }
    void SetSocketError() override { log("SetSocketError"); }
    void SetCurrentStatus(const QString& inStr) override { log("SetCurrentStatus", inStr); }
    // The logged name is shorter than the method's, here and in SomeoneDisableSendMsg; tests have
    // to compare with the logged one.
    void NoticetheTeacherComingOrLeave(int32_t Index) override { log("Notice", Index); }
    void SetCurrentStudentNum(int32_t nn) override { log("SetCurrentStudentNum", nn); }
    void ReceiveStudentList(const QString& inStr) override { log("ReceiveStudentList", inStr); }
    void AStudentComeIn(const QString& inStr) override { log("AStudentComeIn", inStr); }
    void AStudentLeave(const QString& inStr) override { log("AStudentLeave", inStr); }
    void ReceiveUserMsg(const QString& inStr, uint8_t isAdmin) override
    {
        // The flag is written as a number, not as a character: the text hi with flag 1 gives
        // ReceiveUserMsg hi 1.
        log("ReceiveUserMsg", inStr + " " + QString::number(isAdmin));
    }
    void SomeoneDisableSendMsg(const QString& inStr) override { log("Disable", inStr); }
    // Truth values are logged as 1 or 0.
    void SetCanSendMsg(bool inValue) override { log("SetCanSendMsg", int(inValue)); }
    void SetClassEnd(bool inB) override { log("SetClassEnd", int(inB)); }
    void SetClassPause(int32_t inValue, int32_t theT) override
    {
        log("SetClassPause", QString("%1 %2").arg(inValue).arg(theT));
    }
    void ReceiveSpecialActive(uint8_t inA) override { log("ReceiveSpecialActive", inA); }
    void StartToCount() override { log("StartToCount"); }
    void SetStartTime(int32_t inValue) override { log("SetStartTime", inValue); }
    void SetSecondCount(int32_t inValue) override { log("SetSecondCount", inValue); }
    void SetClassWorkStatus(int32_t Index) override { log("SetClassWorkStatus", Index); }
    // The stream operations log the bytes from the stream's position on.
    void ReadClassWorkFromStream(TMemoryStream& s) override
    {
        log("ReadClassWorkFromStream", rest(s));
    }
    void ReceiveWorkActions(const QString& inStr) override { log("ReceiveWorkActions", inStr); }
    void SetScore(int32_t inValue) override { log("SetScore", inValue); }
    void ReadFrameImageFromStream(TMemoryStream& s) override
    {
        log("ReadFrameImageFromStream", rest(s));
    }
    void SetWriteCount(uint8_t inByte) override { log("SetWriteCount", inByte); }
    void SetPuInfo(const QString& inStr) override { log("SetPuInfo", inStr); }
    // Here and in the next three only the name is logged, and the stream is neither read nor
    // moved.
    void ReceivePlayInfo(TMemoryStream&) override { log("ReceivePlayInfo"); }
    void ReceivePuInfo(TMemoryStream&) override { log("ReceivePuInfo"); }
    void ReceiveAstep(TMemoryStream&) override { log("ReceiveAstep"); }
    void ReceiveFinishSignal(TMemoryStream&) override { log("ReceiveFinishSignal"); }
    void setcolor(uint8_t color) override { log("setcolor", color); }
    void SetSelectPoint(int32_t inValue, const QString& str) override
    {
        log("SetSelectPoint", QString::number(inValue) + " " + str);
    }

private:
    // Takes a copy from the position on and leaves the position alone. Latin-1 maps each byte to
    // one character, so bytes that are not valid UTF-8 are kept apart too.
    static QString rest(TMemoryStream& s)
    {
        return QString::fromLatin1(s.Bytes().mid(qsizetype(s.Position())));
    }
    void log(const char* Op) { FCalls->append(QString::fromLatin1(Op)); }
    // An empty argument still adds the space, so such a line differs from one logged without an
    // argument.
    void log(const char* Op, const QString& Arg)
    {
        FCalls->append(QString::fromLatin1(Op) + " " + Arg);
    }
    // Takes the small integer types as well, since they promote to int, and hands the digits to
    // the text overload.
    void log(const char* Op, int Arg) { log(Op, QString::number(Arg)); }

    std::shared_ptr<QStringList> FCalls;
};

} // namespace class_test
