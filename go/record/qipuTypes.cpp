/*
 * Packs drawing lists into little-endian bytes, reads them back, and edits a list through its
 * selection. The size computed first fixes the buffer that the writer then fills without any
 * bounds check, so the two must follow the same layout. A drawing block strings such packed lists
 * together, each behind its length, and the offset handed out on appending is what finds the entry
 * again.
 */
#include "go/record/qipuTypes.h"

#include <QtEndian>
#include <cstring>

namespace go {

int32_t GetDrawingDataSize(const TDrawingList& List)
{
    int32_t size = 0;
    // The 5 is the kind byte plus the 32-bit length; an element of two points takes 5 + 16 = 21
    // bytes.
    for (const TDrawPoint& d : List)
        size += 5 + 8 * int32_t(d.Data.size());
    return size;
}

void WriteDrawingData(const TDrawingList& List, char* Buffer)
{
    for (const TDrawPoint& d : List) {
        *Buffer++ = char(d.DrawMethod);
        qToLittleEndian<int32_t>(8 * int32_t(d.Data.size()), Buffer);
        Buffer += 4;
        for (const TRealPoint& p : d.Data) {
            uint32_t bits[2];
            // The float's bits are copied into an integer so that the byte order can be set
            // without converting the value.
            std::memcpy(&bits[0], &p.x, 4);
            std::memcpy(&bits[1], &p.y, 4);
            qToLittleEndian<uint32_t>(bits[0], Buffer);
            qToLittleEndian<uint32_t>(bits[1], Buffer + 4);
            Buffer += 8;
        }
    }
}

QByteArray PackDrawingData(const TDrawingList& List)
{
    QByteArray bytes(GetDrawingDataSize(List), Qt::Uninitialized);
    WriteDrawingData(List, bytes.data());
    return bytes;
}

TDrawingList ReadDrawingData(QByteArrayView Buffer)
{
    TDrawingList list;
    const char* p = Buffer.data();
    qsizetype left = Buffer.size();
    while (left >= 5) {
        const int32_t bytes = qFromLittleEndian<int32_t>(p + 1);
        if (bytes < 0 || bytes > left - 5)
            break;
        TDrawPoint d;
        d.DrawMethod = TDrawingType(uint8_t(p[0]));
        // A length that is no multiple of 8 loses its remainder: 20 gives 2 points, and the step
        // below still passes all 20 bytes.
        const int32_t n = bytes / 8;
        d.Data.resize(n);
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t x = qFromLittleEndian<uint32_t>(p + 5 + 8 * i);
            const uint32_t y = qFromLittleEndian<uint32_t>(p + 9 + 8 * i);
            std::memcpy(&d.Data[i].x, &x, 4);
            std::memcpy(&d.Data[i].y, &y, 4);
        }
        list.append(std::move(d));
        p += 5 + bytes;
        left -= 5 + bytes;
    }
    return list;
}

uint32_t AppendDrawingEntry(QByteArray& Block, const TDrawingList& List)
{
    const int32_t size = GetDrawingDataSize(List);
    // In a block built only by this function 1 is no real offset: the first entry is at 0 and
    // takes at least 4 + 5 bytes.
    if (size == 0)
        return 1;
    const qsizetype offset = Block.size();
    Block.resize(offset + 4 + size);
    qToLittleEndian<int32_t>(size, Block.data() + offset);
    WriteDrawingData(List, Block.data() + offset + 4);
    return uint32_t(offset);
}

QByteArrayView DrawingEntryAt(QByteArrayView Block, uint32_t Offset)
{
    // The sum is made in 64 bits because an offset near the 32-bit maximum would otherwise wrap
    // round and pass the test.
    if (qint64(Offset) + 4 > Block.size())
        return {};
    const int32_t size = qFromLittleEndian<int32_t>(Block.data() + Offset);
    if (size < 0 || qint64(Offset) + 4 + size > Block.size())
        return {};
    return Block.sliced(Offset + 4, size);
}

void DeleteSelectedDrawing(TDrawingList& List, TDrawingSelection& Selection)
{
    if (Selection.IsNone() || Selection.Element >= List.size())
        return;
    QList<TRealPoint>& points = List[Selection.Element].Data;
    if (Selection.Point >= 0) {
        const int32_t n = int32_t(points.size());
        if (Selection.Point >= n)
            return;
        // With 5 points and Point 4, qMin gives 3, so points 3 and 4 go.
        if (n > 2) {
            // The selected point goes with the one after it; the last point takes the one
            // before it along.
            points.remove(qMin(Selection.Point, n - 2), 2);
            Selection = {};
            return;
        }
    }
    List.removeAt(Selection.Element);
    Selection = {};
}

} // namespace go
