// The listen frame's lesson reader over a lesson file's bytes, and the readers behind it: the
// record stream, the event list and the board frame at each event's position.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "fuzz/fuzzTarget.h"
#include "go/board/boardFrame.h"
#include "go/record/aliasActionRecorder.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "homework/tytf.h"
#include "platform/rtl/streams.h"

namespace listenLessonFuzz {

RADIZ_FUZZ_TARGET(listenLesson)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    homework::TListenLesson lesson;
    if (!homework::LoadLessonStream(bytes, lesson))
        return 0;
    try {
        TMemoryStream record(lesson.Record);
        go::forplay_work::TAliasQipu q;
        q.LoadFromStream(record);
    } catch (const std::exception&) {
    }
    go::forzuoye::TAuEventList events;
    try {
        TMemoryStream s(lesson.Events);
        events.LoadFromStream(s);
    } catch (const std::exception&) {
        return 0;
    }
    TMemoryStream frames(lesson.Frames);
    int shown = 0;
    for (go::TSingleAuEventPoint* p = events.Head(); p && shown < 64; p = p->next(), ++shown) {
        if (p->StreamPos < 0 || p->StreamPos > frames.Size() - 4)
            continue;
        frames.SetPosition(p->StreamPos + 4);
        try {
            go::TBoardFrame frame;
            go::ReadBoardFrame(frames, frame);
            go::CheckFramePoints(frame, 19);
        } catch (const std::exception&) {
        }
    }
    return 0;
}

} // namespace listenLessonFuzz
