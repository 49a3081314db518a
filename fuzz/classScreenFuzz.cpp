// What the classroom server makes the class screen read, on one screen kept for the run: one
// line a call, its first character naming it. "s" a class state line, "r" the room record,
// "l" a student list row (or its start and stop marks), "c" and "x" a student coming and
// leaving, "m" a chat line as it comes (its second character the administrator byte, the rest
// Base64 as the server sends it), "t" a chat line in the clear (encoded here), "f" a mute,
// "a" a homework action list, "k" a score, "p" a record caption, "h" a homework board (the
// rest as record stream bytes), "e" a praise kind, "b" a break (a digit and seconds), "n" a
// teacher notice digit, "z" the screen cleared. Nothing may crash, and after every call the
// class time reads as a time and the student rows stay within the student records.
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "classroom/CommonUse.h"
#include "classroom/XBoardFrame.h"
#include "common/myUtils.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/sound.h"
#include "qtFuzzEnvironment.h"

namespace classScreenFuzz {

namespace {

struct TScreen {
    TSoundRecorder Sounds;
    classroom::TClassroomState State;
    QWidget Host;
    std::unique_ptr<classroom::TWQBoardFrame> Frame;
    int Words = 0;

    TScreen()
    {
        SetSoundRecorder(&Sounds);
        classroom::InitCommonResources(State.Resources);
        State.ClassUserName = QStringLiteral("stu");
        State.ClassAliasName = QStringLiteral("学生甲");
        State.CanSendChat = true;
        State.CanMuteOthers = 1;
        Host.resize(800, 600);
        Frame = std::make_unique<classroom::TWQBoardFrame>(&Host, State);
        Frame->UseManualTimers();
        Frame->resize(800, 600);
        Frame->OnSendOut = [this](QString) { ++Words; };
        Frame->SetRoomInfo(QStringLiteral("5`room`teacher`tea"));
    }
};

bool Whole(const classroom::TWQBoardFrame& F)
{
    const QString time = F.Text1->Text();
    if (time.size() < 8 || time[time.size() - 3] != u':' || time[time.size() - 6] != u':')
        return false;
    return F.StudentListView->ValidNum <= int32_t(F.StudentList.size());
}

} // namespace

RADIZ_FUZZ_TARGET(classScreen)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    static TScreen* screen = new TScreen;
    env->Recorder.Clear();
    classroom::TWQBoardFrame& f = *screen->Frame;
    // Each input starts on an empty screen, so that lines and students do not pile up.
    f.ClearTheFrame();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    for (const QByteArray& raw : bytes.split('\n')) {
        if (raw.isEmpty())
            continue;
        const QString line = QString::fromUtf8(raw);
        const QString rest = line.mid(1);
        const int digit = rest.isEmpty() ? 0 : rest[0].digitValue();
        switch (raw[0]) {
        case 's':
            f.SetCurrentStatus(rest);
            f.Timer1.Advance(1000);
            break;
        case 'r':
            f.SetRoomInfo(rest);
            break;
        case 'l':
            f.ReceiveStudentList(rest);
            break;
        case 'c':
            f.AStudentComeIn(rest);
            break;
        case 'x':
            f.AStudentLeave(rest);
            break;
        case 'm':
            f.ReceiveUserMsg(rest.mid(1), uint8_t(digit < 0 ? 0 : digit));
            break;
        case 't':
            f.ReceiveUserMsg(Base64EncodeText(rest), 0);
            break;
        case 'f':
            f.SomeoneDisableSendMsg(rest);
            break;
        case 'a':
            // A score that is no number ends its list and reaches the caller.
            try {
                f.ReceiveWorkActions(rest);
            } catch (const std::exception&) {
            }
            break;
        case 'k':
            f.SetScore(rest.toInt());
            break;
        case 'p':
            f.SetPuInfo(rest);
            break;
        case 'h': {
            TMemoryStream stream;
            stream.WriteBuffer(raw.mid(1));
            stream.SetPosition(0);
            try {
                f.ReadClassWorkFromStream(stream);
            } catch (const std::exception&) {
            }
            break;
        }
        case 'e':
            f.ReceiveSpecialActive(uint8_t(digit < 0 ? 0 : digit));
            if (screen->State.AnimationFrame)
                screen->State.AnimationFrame->Timer1.Advance(250 * 16);
            break;
        case 'b':
            f.SetClassPause(digit, rest.mid(1).toInt());
            break;
        case 'n':
            f.NoticetheTeacherComingOrLeave(digit);
            break;
        case 'z':
            f.ClearTheFrame();
            break;
        default:
            break;
        }
        if (!Whole(f))
            std::abort();
    }
    return 0;
}

} // namespace classScreenFuzz
