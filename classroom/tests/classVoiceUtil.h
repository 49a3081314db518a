#pragma once
// Builders of the voice, board and note frames of the classroom tests, and a room entered on
// the scripted link whose frames the test hands straight to the dispatcher.

#include <QByteArray>
#include <zlib.h>

#include "classTestUtil.h"

namespace class_test {

// Data as one zlib stream.
inline QByteArray Zlib(const QByteArray& Data)
{
    uLongf size = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(Data.constData()), uLong(Data.size()), 6);
    out.resize(qsizetype(size));
    return out;
}

// Count bytes counting up from First.
inline QByteArray Bytes(int Count, int First = 0)
{
    QByteArray b(Count, '\0');
    for (int i = 0; i < Count; ++i)
        b[i] = char(First + i);
    return b;
}

// The body of a type-99 frame: the subtype, the u32 nobody reads for 41 to 44, the payload.
inline QByteArray DataBody(uint8_t Subtype, const QByteArray& Payload)
{
    QByteArray b(1, char(99));
    b += char(Subtype);
    if (Subtype >= 41 && Subtype <= 44)
        b += U32(0xdeadbeef);
    return b + Payload;
}

// Subtype-41 payload: the two planes, each compressed, after its length.
inline QByteArray PlanesPayload(const QByteArray& First, const QByteArray& Second)
{
    const QByteArray a = Zlib(First), b = Zlib(Second);
    return U32(uint32_t(a.size())) + a + U32(uint32_t(b.size())) + b;
}

// Subtype-44 payload: k, then each frame after its length.
inline QByteArray SpeexPayload(uint32_t k, const QList<QByteArray>& Frames)
{
    QByteArray p = U32(k);
    for (const QByteArray& f : Frames)
        p += U32(uint32_t(f.size())) + f;
    return p;
}

// Subtype-101 payload: the class time and the rest of the board frame, compressed.
inline QByteArray BoardPayload(uint32_t T, const QByteArray& Rest = "board")
{
    return Zlib(U32(T) + Rest);
}

// A type-15 body: the note's time and its Base64 text.
inline QByteArray NoteBody(uint32_t Time, const QByteArray& Base64)
{
    return QByteArray(1, char(15)) + U32(Time) + U32(uint32_t(Base64.size())) + Base64;
}

// A room entered on the scripted link; frames go straight to the dispatcher and ticks run
// only the release step.
struct TRoom : TFormRig {
    explicit TRoom(const std::function<void(classroom::TYYFormSetup&)>& Adjust = {})
        : TFormRig(QString::fromUtf8(TestRecord), QString::fromLatin1(TestPassword), false, Adjust)
    {
        EnterRoom();
        Calls->clear();
    }
    // Dispatches one frame body.
    void Send(const QByteArray& Body)
    {
        Form->DispatchClassroomFrame(std::make_unique<TMemoryStream>(Body));
    }
    // Everything recorded after the version word.
    QByteArray Recorded() const { return Form->theDataStream.Bytes().mid(4); }
    // One tick without a received frame.
    void Tick() { Form->Timer1Timer(); }
};

// A record of the class file: the length and the body.
inline QByteArray Record(const QByteArray& Body)
{
    return U32(uint32_t(Body.size())) + Body;
}

} // namespace class_test
