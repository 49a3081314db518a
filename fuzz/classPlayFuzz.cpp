// What the classroom server makes the class screen read in interactive play and the answer
// choice, on one screen kept for the run: the frames of play (the student's name, the mode
// with the teacher's record, a move, the end, a new mode) as the main form hands them on, the
// board's own words (a click, a choice) and the opening and closing of a choice. The input is a
// run of steps, each one control byte, a u16 length and the bytes of the step. Nothing may
// crash.
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "classroom/CommonUse.h"
#include "classroom/XBoardFrame.h"
#include "classroom/vg_boards_lesson.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/sound.h"
#include "qtFuzzEnvironment.h"

namespace classPlayFuzz {

namespace {

struct TScreen {
    TSoundRecorder Sounds;
    classroom::TClassroomState State;
    QWidget Host;
    std::unique_ptr<classroom::TWQBoardFrame> Frame;

    TScreen()
    {
        SetSoundRecorder(&Sounds);
        classroom::InitCommonResources(State.Resources);
        State.ClassUserName = QStringLiteral("stu");
        Host.resize(800, 600);
        Frame = std::make_unique<classroom::TWQBoardFrame>(&Host, State);
        Frame->UseManualTimers();
        Frame->resize(800, 600);
        Frame->OnSendOut = [](QString) {};
        Frame->SetRoomInfo(QStringLiteral("5`room`teacher`tea"));
        Frame->AStudentComeIn(QStringLiteral("stu`学生甲`3级"));
    }
};

} // namespace

RADIZ_FUZZ_TARGET(classPlay)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    static TScreen* screen = new TScreen;
    env->Recorder.Clear();
    classroom::TWQBoardFrame& f = *screen->Frame;
    f.ClearTheFrame();
    for (size_t at = 0; at + 3 <= Size;) {
        const uint8_t step = Data[at];
        const size_t n = std::min<size_t>(Size - at - 3, Data[at + 1] | Data[at + 2] << 8);
        const QByteArray bytes(reinterpret_cast<const char*>(Data + at + 3), qsizetype(n));
        at += 3 + n;
        TMemoryStream frame(bytes);
        QString word = QString::fromLatin1(bytes);
        // The readers raise on a frame too short for them; the main form drops such a frame.
        try {
            switch (step % 9) {
            case 0:
                f.ReceivePlayInfo(frame);
                break;
            case 1:
                f.ReceivePuInfo(frame);
                break;
            case 2:
                f.ReceiveAstep(frame);
                break;
            case 3:
                f.ReceiveFinishSignal(frame);
                break;
            case 4:
                f.setcolor(uint8_t(step >> 4));
                break;
            case 5:
                word = QStringLiteral("STEP ") + word;
                f.xBoard->OnSendOut(word);
                break;
            case 6:
                env->Recorder.DefaultAnswer = (step & 0x10) ? mrYes : mrNo;
                word = QStringLiteral("CHOOSE ") + word;
                f.xBoard->OnSendOut(word);
                break;
            case 7:
                f.SetSelectPoint((step >> 4) & 1, word.left(1));
                break;
            default:
                f.ReadFrameImageFromStream(frame);
                break;
            }
        } catch (const std::exception&) {
        }
    }
    return 0;
}

} // namespace classPlayFuzz
