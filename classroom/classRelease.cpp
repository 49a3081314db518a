#include "classroom/classRelease.h"

#include <algorithm>
#include <limits>

#include "classroom/MainUnit.h"
#include "common/myUtils.h"

namespace classroom {

void TPuInfoList::push_back(std::unique_ptr<TSinglePuInfo> Note)
{
    FFirstAt.try_emplace(Note->theTimeS, FNotes.size());
    FNotes.push_back(std::move(Note));
}

void TPuInfoList::clear()
{
    FNotes.clear();
    FFirstAt.clear();
}

const TSinglePuInfo* TPuInfoList::FindNoteAt(int64_t t) const
{
    if (t < 0 || t > std::numeric_limits<uint32_t>::max())
        return nullptr;
    const auto found = FFirstAt.find(uint32_t(t));
    return found == FFirstAt.end() ? nullptr : FNotes[found->second].get();
}

void TClassRelease::BoardFrame(const QByteArray& Body, QByteArray Frame)
{
    auto stream = std::make_unique<TMemoryStream>(std::move(Frame));
    // A frame too short for its time is dropped unrecorded.
    if (stream->Size() < 4)
        return;
    const uint32_t t = ReadCardinalFromStream(*stream);
    // The frame was made at class time t; the recording's clock started when this student
    // came in, TimeDely into the class.
    const int64_t stamp =
        std::clamp<int64_t>(int64_t(t) - FForm.TimeDely, 0, std::numeric_limits<uint32_t>::max());
    FForm.Recorder().AppendFrame(Body);
    FForm.Recorder().AppendStamp(uint32_t(stamp));
    FForm.QipanDataList.push_back({t, std::move(stream)});
}

void TClassRelease::HomeworkBoard(const QByteArray& Body, QByteArray Board)
{
    auto stream = std::make_unique<TMemoryStream>(std::move(Board));
    TClassBoardFrame* frame = FForm.Frame();
    if (!frame) {
        // The join-time frame shows it once the board frame exists.
        FForm.CurrentWorkData = std::move(stream);
        return;
    }
    const uint32_t T = uint32_t(FForm.RecordClock());
    FForm.Recorder().AppendFrame(Body);
    FForm.Recorder().AppendStamp(T);
    FForm.Recorder().AppendEvent(rtHomeworkShown, T);
    frame->ReadClassWorkFromStream(*stream);
}

void TClassRelease::RecordNote(TMemoryStream& Frame)
{
    const uint32_t time = ReadCardinalFromStream(Frame);
    const uint32_t n = ReadCardinalFromStream(Frame);
    // A length past the frame drops the note unrecorded.
    if (n > Frame.Remaining())
        return;
    QByteArray text(qsizetype(n), Qt::Uninitialized);
    Frame.ReadBuffer(text.data(), n);
    auto note = std::make_unique<TSinglePuInfo>();
    note->theTimeS = time;
    note->theMsg = Base64DecodeText(QString::fromLatin1(text));
    const QString shown = note->theMsg;
    FForm.PuInfoList.push_back(std::move(note));
    FForm.Recorder().AppendFrame(Frame.Bytes());
    // A note whose board is already shown is shown at once.
    if (TClassBoardFrame* frame = FForm.Frame(); frame && int64_t(FForm.CurrentTimeS) >= time)
        frame->SetPuInfo(shown);
}

void TClassRelease::ChoiceMode(TMemoryStream& Frame)
{
    const uint8_t v = ReadByteFromStream(Frame);
    const uint32_t t = ReadCardinalFromStream(Frame);
    FForm.SelectPointTime = int32_t(t);
    FForm.SelectPointValue = v;
    TClassBoardFrame* frame = FForm.Frame();
    if (!frame)
        return;
    if (v == 0)
        frame->SetSelectPoint(0, QString());
    else if (!FForm.AssignedSource() || FForm.VoiceClock() >= int64_t(t))
        frame->SetSelectPoint(v, QString());
    // Otherwise the release of the first frame at or before t starts it.
}

void TClassRelease::ChoiceResult(TMemoryStream& Frame)
{
    const uint8_t k = ReadByteFromStream(Frame);
    if (k == 1) {
        const uint8_t c = ReadByteFromStream(Frame);
        if (TClassBoardFrame* frame = FForm.Frame())
            frame->SetSelectPoint(0, QString(QChar(c)));
    } else if (TClassBoardFrame* frame = FForm.Frame()) {
        frame->SetSelectPoint(1, QString());
    }
}

bool TClassRelease::headIsDue() const
{
    // No voice yet in this room: after the grace the board goes on without it.
    if (FForm.SoundCount <= 1)
        return FForm.SinceRoomEntryMs() >= NoVoiceGraceMs;
    return FForm.VoiceClock() >= int64_t(FForm.QipanDataList.front().TimeS);
}

void TClassRelease::ReleaseStep()
{
    if (FForm.QipanDataList.empty())
        return;
    TClassBoardFrame* frame = FForm.Frame();
    if (!frame || !frame->Cleaned || !headIsDue())
        return;
    // The entry leaves the queue first: the frame's operations may end the class and empty it.
    TQueuedBoardFrame entry = std::move(FForm.QipanDataList.front());
    FForm.QipanDataList.pop_front();
    const uint32_t t = entry.TimeS;
    const TSinglePuInfo* note = FForm.PuInfoList.FindNoteAt(t);
    if (!note && FForm.CurrentTimeS == 0 && !FForm.PuInfoList.empty())
        note = &FForm.PuInfoList[0];
    const bool hasNote = note != nullptr;
    const QString noteText = hasNote ? note->theMsg : QString();
    try {
        frame->ReadFrameImageFromStream(*entry.Data);
    } catch (const std::exception& e) {
        // A frame the board cannot read is passed over; the queue goes on.
        qWarning("classroom: a board frame was dropped: %s", e.what());
    }
    if (FForm.SelectPointValue == 1 && int64_t(FForm.SelectPointTime) >= int64_t(t))
        frame->SetSelectPoint(1, QString());
    FForm.CurrentTimeS = int32_t(t);
    if (hasNote)
        frame->SetPuInfo(noteText);
}

} // namespace classroom
