// The frames of a class in the room as the server sends them: voice, format frames, board
// frames, homework boards, record notes and choice frames, handed to the main form's dispatcher
// with the voice position, the clock and the release ticks moved between them. The input is a
// run of steps, each one control byte and, for a frame, a u16 length and the body.
#include <cstddef>
#include <cstdint>

#include "classroom/MainUnit.h"
#include "classroom/tests/recordingFrame.h"
#include "fuzz/fuzzTarget.h"
#include "qtFuzzEnvironment.h"

namespace classFramesFuzz {

namespace {
// The frame types of the room's class; a frame's type byte is taken from this list.
constexpr uint8_t ClassTypes[] = {99, 99, 99, 15, 17, 29, 31, 6};
} // namespace

RADIZ_FUZZ_TARGET(classFrames)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    env->Recorder.Clear();
    auto calls = std::make_shared<QStringList>();
    media::TTestVoicePlayer* player = nullptr;
    int64_t now = 0;

    classroom::TYYFormSetup setup;
    setup.LaunchRecord = "stu`a``127.0.0.1`8004`5`r`t`T";
    setup.Password = "pw";
    setup.RunsLinkThread = false;
    setup.OnEndProgram = [] {};
    setup.MaxInflatedSize = 1 << 20;
    setup.ClockMs = [&now] { return now; };
    setup.BoardFrameFactory = [calls](QWidget* Host, classroom::TClassroomState&) {
        return std::make_unique<class_test::TRecordingFrame>(Host, calls);
    };
    setup.VoicePlayerFactory = [&player]() -> std::unique_ptr<media::TVoicePlayer> {
        auto p = std::make_unique<media::TTestVoicePlayer>();
        p->KeepsBytes = false;
        player = p.get();
        return p;
    };
    {
        // Without a transport the start fails; the room is entered by its frame all the same.
        classroom::TYYForm form(std::move(setup));
        form.DispatchClassroomFrame(
            std::make_unique<TMemoryStream>(QByteArray::fromHex("020000000001000000")));
        for (size_t at = 0; at < Size;) {
            const uint8_t step = Data[at++];
            switch (step % 4) {
            case 0: { // a frame
                if (Size - at < 2)
                    break;
                const size_t n = std::min<size_t>(Size - at - 2, Data[at] | Data[at + 1] << 8);
                at += 2;
                QByteArray body(1, char(ClassTypes[(step >> 2) % sizeof ClassTypes]));
                body.append(reinterpret_cast<const char*>(Data + at), qsizetype(n));
                at += n;
                form.DispatchClassroomFrame(std::make_unique<TMemoryStream>(body));
                break;
            }
            case 1: // the voice moves on
                if (form.thePlayerThread && player)
                    player->SetPositionMs(int64_t(step) * 97);
                break;
            case 2: // time passes
                now += int64_t(step) * 50;
                break;
            default:
                form.Timer1Timer();
                break;
            }
            calls->clear();
        }
        form.WritePauseRecord(1);
        form.WriteHomeworkClosedRecord();
    }
    return 0;
}

} // namespace classFramesFuzz
