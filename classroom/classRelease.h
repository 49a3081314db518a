#pragma once
// The teacher's board in step with the voice: board frames wait until the voice clock reaches
// their time and are released one per tick; record notes are shown with the frame of their
// time; choice mode follows the same clock; homework boards are shown at once.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "classroom/classPayload.h"
#include "platform/rtl/streams.h"

namespace classroom {

class TYYForm;

// A board frame waiting for the voice: its class time and the inflated frame, positioned
// just after the time.
struct TQueuedBoardFrame {
    uint32_t TimeS = 0;
    std::unique_ptr<TMemoryStream> Data;
};

// A record note with its time.
struct TSinglePuInfo {
    uint32_t theTimeS = 0;
    QString theMsg;
};

// The record notes in the order of arrival, with a lookup by time.
class TPuInfoList {
public:
    void push_back(std::unique_ptr<TSinglePuInfo> Note);
    void clear();
    bool empty() const { return FNotes.empty(); }
    size_t size() const { return FNotes.size(); }
    const TSinglePuInfo& operator[](size_t Index) const { return *FNotes[Index]; }

    // The first note whose time is t; none when t is negative or no note has it.
    const TSinglePuInfo* FindNoteAt(int64_t t) const;

private:
    std::vector<std::unique_ptr<TSinglePuInfo>> FNotes;
    std::unordered_map<uint32_t, size_t> FFirstAt; // a time, and the index of its first note
};

// The handling of types 15, 29, 31 and the board subtypes of type 99, and the release step.
// It keeps its state in the form's fields.
class TClassRelease {
public:
    // Frames are released without the voice once no voice has come this long after entry.
    static constexpr int64_t NoVoiceGraceMs = 3000;

    explicit TClassRelease(TYYForm& Form) : FForm(Form) {}

    // 99/101: Body is the whole frame body, Frame its inflated payload.
    void BoardFrame(const QByteArray& Body, QByteArray Frame);
    // 99/46.
    void HomeworkBoard(const QByteArray& Body, QByteArray Board);
    // Type 15: u32 time, u32 n, n bytes of Base64 text.
    void RecordNote(TMemoryStream& Frame);
    // Type 29: u8 v, u32 t.
    void ChoiceMode(TMemoryStream& Frame);
    // Type 31: u8 k, and when k is 1, u8 c.
    void ChoiceResult(TMemoryStream& Frame);
    // One tick: at most one board frame whose time has come.
    void ReleaseStep();

private:
    // The frame at the head of the queue may go now.
    bool headIsDue() const;

    TYYForm& FForm;
};

} // namespace classroom
