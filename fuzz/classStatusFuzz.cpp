// The frames of the class in the room that the main form reads itself: join time, status
// lines, chat, move numbers, homework actions, praise and interactive play, handed to its
// dispatcher with a board frame present or not. The input is a run of steps, each one control
// byte and a u16 length and the bytes of the step.
#include <cstddef>
#include <cstdint>

#include "classroom/MainUnit.h"
#include "classroom/tests/recordingFrame.h"
#include "fuzz/fuzzTarget.h"
#include "qtFuzzEnvironment.h"

namespace classStatusFuzz {

namespace {
// The frame types read here; a frame's type byte is taken from this list.
constexpr uint8_t ClassTypes[] = {3, 4, 7, 8, 9, 12, 13, 14, 16, 18, 19, 23, 25, 26, 28};
// The status codes, so that a status step reaches each handling at once.
constexpr const char* Codes[] = {"300003", "300004", "300005", "300006", "300007",
                                 "300008", "300009", "300012", "300013", "300014",
                                 "300015", "300016", "300017", "300001"};

// A type-4 body of Code, a blank and the step's bytes as Latin-1 text, big-endian UTF-16.
QByteArray statusBody(const char* Code, const QByteArray& Rest)
{
    const QString line = QString::fromLatin1(Code) + u' ' + QString::fromLatin1(Rest) + u'\r';
    QByteArray text;
    for (QChar c : line) {
        text += char(c.unicode() >> 8);
        text += char(c.unicode() & 0xff);
    }
    QByteArray body(1, char(4));
    const uint32_t n = uint32_t(text.size());
    for (int i = 0; i < 4; ++i)
        body += char(n >> (8 * i));
    return body + text;
}
} // namespace

RADIZ_FUZZ_TARGET(classStatus)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    env->Recorder.Clear();
    auto calls = std::make_shared<QStringList>();
    const bool withFrame = Size > 0 && (Data[0] & 1);

    classroom::TYYFormSetup setup;
    setup.LaunchRecord = "stu`a``127.0.0.1`8004`5`r`t`T";
    setup.Password = "pw";
    setup.RunsLinkThread = false;
    setup.OnEndProgram = [] {};
    setup.ClockMs = [] { return int64_t(0); };
    if (withFrame) {
        setup.BoardFrameFactory = [calls](QWidget* Host, classroom::TClassroomState&) {
            return std::make_unique<class_test::TRecordingFrame>(Host, calls);
        };
    }
    setup.VoicePlayerFactory = []() -> std::unique_ptr<media::TVoicePlayer> {
        return std::make_unique<media::TTestVoicePlayer>();
    };
    {
        classroom::TYYForm form(std::move(setup));
        form.DispatchClassroomFrame(
            std::make_unique<TMemoryStream>(QByteArray::fromHex("020000000001000000")));
        for (size_t at = 1; at + 3 <= Size;) {
            const uint8_t step = Data[at];
            const size_t n = std::min<size_t>(Size - at - 3, Data[at + 1] | Data[at + 2] << 8);
            const QByteArray bytes(reinterpret_cast<const char*>(Data + at + 3), qsizetype(n));
            at += 3 + n;
            QByteArray body;
            if (step & 1)
                body = statusBody(Codes[(step >> 1) % std::size(Codes)], bytes);
            else
                body = QByteArray(1, char(ClassTypes[(step >> 1) % std::size(ClassTypes)])) + bytes;
            form.DispatchClassroomFrame(std::make_unique<TMemoryStream>(body));
            calls->clear();
        }
    }
    return 0;
}

} // namespace classStatusFuzz
