// The class-data fetch on bytes alone: what the class-data server sends, cut into pieces and
// handled as the fetch thread's receive steps handle its reads. The first byte sets the size
// of the pieces (its low six bits) and the form of the rest (its top two bits): the stream as
// it is; behind an accepted challenge; or deflated and sent as the pages of a member answer
// (type 3) or of a class answer (type 4), which reaches the record readers behind the
// inflater.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "chat/UserDataObtainUnit.h"
#include "fuzz/fuzzTarget.h"

namespace classDataFuzz {

namespace {
QByteArray classDataFuzzFrame(uint8_t Type, const QByteArray& Payload)
{
    QByteArray frame;
    const auto n = uint32_t(Payload.size() + 1);
    for (int i = 0; i < 4; ++i)
        frame.append(char((n >> (8 * i)) & 0xFF));
    frame.append(char(Type));
    return frame + Payload;
}
} // namespace

RADIZ_FUZZ_TARGET(classData)
{
    if (Size < 1)
        return 0;
    const qsizetype piece = qsizetype(Data[0] & 0x3F) + 1;
    const int form = Data[0] >> 6;
    QByteArray rest(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    QByteArray stream;
    if (form > 0)
        stream = classDataFuzzFrame(1, QByteArray(16, 'c')) + classDataFuzzFrame(2, "\x01");
    if (form == 1) {
        stream += rest;
    } else if (form > 1) {
        const QByteArray compressed = qCompress(rest).mid(4);
        // Two pages, so the gathering of a second page is reached too.
        const qsizetype half = compressed.size() / 2;
        const uint8_t type = form == 2 ? 3 : 4;
        stream +=
            classDataFuzzFrame(type, QByteArray("\x01\x00\x02\x00", 4) + compressed.left(half));
        stream +=
            classDataFuzzFrame(type, QByteArray("\x02\x00\x02\x00", 4) + compressed.mid(half));
    }
    chat::TDataObtain obtain(true);
    obtain.InflateCap = int64_t(1) << 20;
    for (qsizetype at = 0; at < stream.size(); at += piece)
        obtain.TakeBytes(stream.mid(at, piece));
    return 0;
}

} // namespace classDataFuzz
