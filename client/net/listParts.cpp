/*
 * Joins the numbered parts of a list in the caller's buffer and, at the last part, hands back the
 * list's data without its flag byte.
 */
#include "client/net/listParts.h"

#include "client/net/linkFrames.h"

TListPart GatherListPart(TMemoryStream& Buffer, TFrameReader& Part, QByteArray& List)
{
    const int16_t part = Part.I16();
    const int16_t count = Part.I16();
    if (part <= 1)
        Buffer.Clear();
    Buffer.Seek(0, TSeekOrigin::soEnd);
    Buffer.WriteBuffer(Part.Rest());
    if (part != count)
        return TListPart::MoreToCome;

    // The bytes need a name of their own, since the reader keeps only a pointer and refuses a
    // temporary.
    const QByteArray gathered = Buffer.Bytes();
    TFrameReader flag(gathered);
    if (flag.U8() == 0) {
        List = gathered.mid(1);
        return TListPart::Complete;
    }
    TMemoryStream compressed(flag.Rest());
    Buffer.Clear();
    if (!InflateToStream(Buffer, compressed)) {
        List.clear();
        return TListPart::NotInflated;
    }
    List = Buffer.Bytes();
    return TListPart::Complete;
}
