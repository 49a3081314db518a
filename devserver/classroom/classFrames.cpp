/*
 * Reads the bodies of student requests and builds the frames the server sends back. Each reader
 * puts one TWireReader on the body and takes the fields in wire order, so the order of the
 * statements is the format. The builders write a body with TWireWriter and let Frame32 put the
 * length and type in front, except BadLengthFrame. RequestHex shows a request as text with the
 * password hidden, and the Bad builders make frames whose lengths are wrong on purpose.
 */
#include "devserver/classroom/classFrames.h"

#include <algorithm>

#include <zlib.h>

namespace devserver::classroom {

namespace {

QString latinText(const QByteArray& Bytes)
{
    // Latin-1 maps each byte to the character of the same number, so no byte is lost or refused on
    // the way to a QString.
    return QString::fromLatin1(Bytes);
}

// The bytes of a u32 count and the text it counts, read with the count checked first.
QByteArray counted(TWireReader& R)
{
    return R.Bytes(R.U32());
}

} // namespace

TLogin ReadLogin(const QByteArray& Body)
{
    TWireReader r(Body);
    TLogin login;
    login.Name = latinText(r.Bytes(r.U8()));
    // The password stays raw bytes; unlike the name it is not turned into text.
    login.Password = r.Bytes(r.U8());
    return login;
}

uint32_t ReadRoomId(const QByteArray& Body)
{
    TWireReader r(Body);
    return r.U32();
}

TChat ReadChat(const QByteArray& Body)
{
    TWireReader r(Body);
    TChat chat;
    chat.Room = r.U32();
    chat.Text = counted(r);
    return chat;
}

TWorkRequest ReadWorkReceived(const QByteArray& Body)
{
    TWireReader r(Body);
    TWorkRequest w;
    w.Room = r.U32();
    w.User = latinText(counted(r));
    return w;
}

TWorkRequest ReadWorkAction(const QByteArray& Body)
{
    TWireReader r(Body);
    TWorkRequest w;
    w.Room = r.U32();
    w.User = latinText(counted(r));
    w.Action = latinText(counted(r));
    return w;
}

TMute ReadMute(const QByteArray& Body)
{
    TWireReader r(Body);
    TMute m;
    m.Room = r.U32();
    m.Minutes = r.U32();
    m.User = latinText(counted(r));
    return m;
}

TMove ReadMove(const QByteArray& Body)
{
    TWireReader r(Body);
    TMove m;
    m.Room = r.U32();
    m.Colour = r.U8();
    m.Column = char(r.U8());
    m.Row = char(r.U8());
    return m;
}

TAnswer ReadAnswer(const QByteArray& Body)
{
    TWireReader r(Body);
    TAnswer a;
    a.Room = r.U32();
    a.Letter = char(r.U8());
    return a;
}

// The length and type are rebuilt from the parsed frame: they take 5 bytes, so with Shown 256 up
// to 251 body bytes follow. A log-in takes the longer way below, which puts one "*" for each
// hidden byte.
QString RequestHex(const TFrame& Frame, qsizetype Shown)
{
    const QByteArray head =
        TWireWriter().U32(uint32_t(Frame.Body.size() + 1)).U8(Frame.Type).Data();
    const bool cut = head.size() + Frame.Body.size() > Shown;
    const QString more = cut ? QStringLiteral("...") : QString();
    const qsizetype room = std::max<qsizetype>(0, Shown - head.size());
    if (Frame.Type != LoginRequest)
        return QString::fromLatin1((head + Frame.Body.left(room)).toHex()) + more;
    // [u8 u][name][u8 p][password]: everything from the password on is hidden when the
    // counts do not fit, so no password byte is ever shown.
    const QByteArray& b = Frame.Body;
    // Starts with the whole body hidden and narrows that only once both counts have been found.
    // For the name "ab" and a password of 3 bytes the body has 7 bytes: u is 2, p is 3, hideFrom 4
    // and hideCount 3, so the two counts and the name appear in hex and "***" follows.
    qsizetype hideFrom = 0;
    qsizetype hideCount = b.size();
    if (!b.isEmpty()) {
        const qsizetype u = uint8_t(b[0]);
        if (1 + u < b.size()) {
            const qsizetype p = uint8_t(b[1 + u]);
            hideFrom = 2 + u;
            // A password count larger than the bytes left is held to them, so the rest of the body
            // is hidden.
            hideCount = std::min(p, b.size() - hideFrom);
        }
    }
    QString hex = QString::fromLatin1((head + b.left(hideFrom)).toHex());
    hex += QString(hideCount, u'*');
    hex += QString::fromLatin1(b.mid(hideFrom + hideCount, room).toHex());
    // Two characters a byte, one a hidden byte: the cut never shows a password byte.
    if (cut)
        hex = hex.left(2 * Shown) + more;
    return hex;
}

QByteArray ResultFrame(uint8_t Type, uint32_t Result)
{
    return Frame32(Type, TWireWriter().U32(Result).Data());
}

QByteArray RoomResultFrame(uint8_t Type, uint32_t Room, uint32_t Result)
{
    return Frame32(Type, TWireWriter().U32(Room).U32(Result).Data());
}

QByteArray TimeFrame(uint32_t Ms)
{
    return Frame32(JoinTimeFrame, TWireWriter().U32(Ms).Data());
}

QByteArray StatusLineFrame(const QString& Line)
{
    // The CR is added before encoding so that the count, which is in bytes, takes it in: the line
    // "A" gives 4.
    const QByteArray text = ToUtf16Be(Line + QChar(u'\r'));
    return Frame32(StatusFrame, TWireWriter().U32(uint32_t(text.size())).Bytes(text).Data());
}

QByteArray ChatLine(const QByteArray& Text, uint8_t IsAdmin)
{
    return Frame32(ChatLineFrame,
                   TWireWriter().U32(uint32_t(Text.size())).Bytes(Text).U8(IsAdmin).Data());
}

QByteArray ByteFrame(uint8_t Type, uint8_t Value)
{
    return Frame32(Type, TWireWriter().U8(Value).Data());
}

QByteArray NoteLine(uint32_t Ms, const QByteArray& Base64)
{
    return Frame32(NoteFrame,
                   TWireWriter().U32(Ms).U32(uint32_t(Base64.size())).Bytes(Base64).Data());
}

QByteArray TextFrame(uint8_t Type, const QByteArray& Text)
{
    return Frame32(Type, TWireWriter().U32(uint32_t(Text.size())).Bytes(Text).Data());
}

QByteArray FormatFrame(uint32_t Bits, uint32_t Rate, uint32_t Channels)
{
    return Frame32(VoiceFormatFrame, TWireWriter().U32(Bits).U32(Rate).U32(Channels).Data());
}

QByteArray PlayBegins(const QByteArray& User)
{
    return Frame32(PlayBeginsFrame, TWireWriter().Bytes8(User).Data());
}

QByteArray PlayRecord(uint8_t Mode, const QByteArray& Record)
{
    return Frame32(PlayRecordFrame,
                   TWireWriter().U8(Mode).U8(0).U32(uint32_t(Record.size())).Bytes(Record).Data());
}

QByteArray PlayMove(uint8_t Kind, char Column, char Row)
{
    return Frame32(PlayMoveFrame,
                   TWireWriter().U8(Kind).U8(uint8_t(Column)).U8(uint8_t(Row)).Data());
}

QByteArray ChoiceLine(uint8_t Open, uint32_t Ms)
{
    return Frame32(ChoiceFrame, TWireWriter().U8(Open).U32(Ms).Data());
}

QByteArray ChoiceResult(char Letter)
{
    return Frame32(ChoiceResultFrame, TWireWriter().U8(1).U8(uint8_t(Letter)).Data());
}

QByteArray VoicePacket(uint8_t Subtype, const QByteArray& Payload)
{
    return Frame32(DataFrame, TWireWriter().U8(Subtype).U32(0).Bytes(Payload).Data());
}

QByteArray DeflatedData(uint8_t Subtype, const QByteArray& Bytes)
{
    // Unlike VoicePacket this writes no u32 after the subtype, so the deflated bytes begin right
    // behind it.
    return Frame32(DataFrame, TWireWriter().U8(Subtype).Bytes(Deflate(Bytes)).Data());
}

QByteArray BadLengthFrame(uint32_t Length)
{
    // Built without Frame32, which would write the true length; 8 bytes follow the false one.
    return TWireWriter().U32(Length).U8(DataFrame).U8(WavVoice).Zeros(6).Data();
}

QByteArray BadPlanesPacket()
{
    // The first plane claims far more bytes than the frame holds.
    const QByteArray plane = Deflate(QByteArray(16, '\0'));
    return VoicePacket(PlanesVoice,
                       TWireWriter().U32(uint32_t(plane.size() + 1000)).Bytes(plane).Data());
}

QByteArray BadSpeexPacket()
{
    // One frame announced, its length beyond the bytes that follow.
    return VoicePacket(SpeexVoice, TWireWriter().U32(1).U32(5000).Zeros(10).Data());
}

QByteArray BadNote()
{
    // The text is 12 bytes long where 4000 are announced.
    return Frame32(NoteFrame, TWireWriter().U32(0).U32(4000).Bytes("bnVsbGBudWxs").Data());
}

QByteArray Deflate(const QByteArray& Bytes)
{
    // compressBound gives the largest size the stream can take, so the buffer suffices; compress2
    // then sets size to the bytes used, and the resize below drops the unfilled rest.
    uLongf size = compressBound(uLong(Bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(Bytes.constData()), uLong(Bytes.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not deflate");
    out.resize(qsizetype(size));
    return out;
}

} // namespace devserver::classroom
