/*
 * Turns a playback buffer into a list of drawings, a pressed point and a shape in progress.
 * ReadPlaybackDrawing walks the records in one loop and hands list and shape bodies to ReadList
 * and ReadShape; all three advance the single position held by one TRecordReader. A read that
 * finds too few bytes returns false without moving, so a short buffer ends the walk and what was
 * gathered until then is returned.
 */
#include "go/board/playbackDrawing.h"

#include <algorithm>
#include <cstring>

namespace go {

namespace {

// Bounded little-endian reads from the playback records.
class TRecordReader {
public:
    explicit TRecordReader(const QByteArray& Bytes) : FBytes(Bytes) {}

    bool Skip(qsizetype n)
    {
        // FPos stays between 0 and the size, so comparing n with the bytes left avoids a sum FPos
        // + n that could overflow.
        if (n < 0 || FBytes.size() - FPos < n)
            return false;
        FPos += n;
        return true;
    }
    bool Byte(uint8_t& v)
    {
        if (FBytes.size() - FPos < 1)
            return false;
        v = uint8_t(FBytes[FPos++]);
        return true;
    }
    bool Int32(int32_t& v)
    {
        if (FBytes.size() - FPos < 4)
            return false;
        std::memcpy(&v, FBytes.constData() + FPos, 4);
        FPos += 4;
        return true;
    }
    bool Point(TRealPoint& p)
    {
        if (FBytes.size() - FPos < 8)
            return false;
        std::memcpy(&p.x, FBytes.constData() + FPos, 4);
        std::memcpy(&p.y, FBytes.constData() + FPos + 4, 4);
        FPos += 8;
        return true;
    }
    // L bytes of points (L / 8 of them); false when fewer bytes are left.
    bool Points(int32_t L, QList<TRealPoint>& Out)
    {
        if (L < 0 || FBytes.size() - FPos < L)
            return false;
        // The length was checked above, so Point cannot fail here. L = 20 appends two points, and
        // the 4 odd bytes are stepped over afterwards so that the position moves by exactly L.
        for (int32_t k = 0; k + 8 <= L; k += 8) {
            TRealPoint p;
            Point(p);
            Out.append(p);
        }
        FPos += L % 8;
        return true;
    }
    qsizetype Pos() const { return FPos; }
    void SetPos(qsizetype Pos) { FPos = std::min(Pos, FBytes.size()); }

private:
    // Not a copy: the array must outlive the reader.
    const QByteArray& FBytes;
    qsizetype FPos = 0;
};

// The drawings of a kind 0 list of n bytes, from the reader's position.
TDrawingList ReadList(TRecordReader& In, int32_t n)
{
    TDrawingList list;
    // A length of 0 has no gap bytes behind it. A negative one does, and then reads no drawings
    // because end equals the position.
    if (n == 0 || !In.Skip(playback::ListGap))
        return list;
    const qsizetype end = In.Pos() + std::max(n, 0);
    // n = 42 holds, for example, two drawings of 1 + 4 + 16 bytes with two points each.
    while (In.Pos() < end) {
        uint8_t method = 0;
        int32_t L = 0;
        TDrawPoint d;
        // A drawing that would reach past the list's own bytes ends the list.
        if (!In.Byte(method) || !In.Int32(L) || L <= 0 || L > end - In.Pos() ||
            !In.Points(L, d.Data))
            break;
        d.DrawMethod = TDrawingType(method);
        list.append(d);
    }
    // The next record starts here however the loop ended. With n = 3 the method and length reads
    // run 2 bytes past the list, and this steps back; an end beyond the buffer is cut to its size.
    In.SetPos(end);
    return list;
}

// The shape in progress of a kind 3 record, after its lead.
void ReadShape(TRecordReader& In, TPlaybackDrawing& Out)
{
    uint8_t shape = 0;
    if (!In.Skip(playback::ShapeLead) || !In.Byte(shape))
        return;
    if (shape >= tdLine && shape <= tdRectangle) {
        // Shape is set only once everything before it was read, so after a short record it stays
        // tdNothing, even if Stroke already has points.
        if (In.Skip(playback::PointLead) && In.Point(Out.Current))
            Out.Shape = TDrawingType(shape);
    } else if (shape == tdFree) {
        int32_t L = 0;
        if (In.Skip(playback::PointLead) && In.Int32(L) && In.Skip(playback::StrokeGap) &&
            In.Points(L, Out.Stroke) && In.Skip(playback::PointLead) && In.Point(Out.Current))
            Out.Shape = tdFree;
    }
}

} // namespace

TPlaybackDrawing ReadPlaybackDrawing(const QByteArray& Bytes)
{
    TPlaybackDrawing out;
    TRecordReader in(Bytes);
    uint8_t kind = 0;
    // A list names the kind of the record after it.
    bool haveKind = false;
    for (;;) {
        if (!haveKind && (!in.Skip(playback::RecordLead) || !in.Byte(kind)))
            break;
        haveKind = false;
        if (kind == 0) {
            int32_t n = 0;
            if (!in.Skip(playback::ListLead) || !in.Int32(n))
                break;
            out.Drawings = ReadList(in, n);
            int32_t next = 0;
            if (!in.Skip(playback::RecordLead) || !in.Int32(next) || next == playback::EndOfRecords)
                break;
            // These 32 bits stand in for the lead and kind byte, so the next pass must not read
            // them again: 3 goes straight to the body of a kind 3 record.
            kind = uint8_t(next & 0xFF);
            haveKind = true;
        } else if (kind == 1) {
            TRealPoint p;
            if (in.Skip(playback::PressedLead) && in.Point(p)) {
                out.HasPressed = true;
                out.Pressed = p;
            }
            break;
        } else if (kind == 2) {
            break;
        } else if (kind == 3) {
            ReadShape(in, out);
            break;
        }
    }
    return out;
}

} // namespace go
