/*
 * Turns the frames a student would receive into a class file, from a finished frame list or by
 * rendering a script first. WriteClassFile writes what the version puts at the start, then goes
 * through the frames once in the order given, copying some whole, adding stamps after boards and
 * making short records out of status lines. RecordClass renders the script for a made-up student
 * and hands the result on.
 */
#include "devserver/classroom/classFiles.h"

#include <QLocale>
#include <QStringList>

#include "devserver/classroom/classFrames.h"
#include "devserver/dataFolder.h"
#include "devserver/madeOnce.h"
#include "devserver/wire.h"
#include "platform/media/mediaDecoder.h"

namespace devserver::classroom {

namespace {

QByteArray u32(uint32_t v)
{
    return TWireWriter().U32(v).Data();
}

// A record the client writes itself: [u32 N][type][body].
QByteArray record(uint8_t Type, const QByteArray& Body)
{
    return Frame32(Type, Body);
}

// The status line of a type-4 frame body, without its CR; empty when it does not read.
QString statusLine(const QByteArray& Body)
{
    // Four bytes hold the count; a shorter body, or a count beyond the bytes left, gives an empty
    // line, for which WriteClassFile writes no record.
    if (Body.size() < 4)
        return {};
    TWireReader r(Body);
    const uint32_t n = r.U32();
    if (n > uint32_t(r.Remaining()))
        return {};
    return FromUtf16Be(r.Bytes(n)).trimmed();
}

bool isVoice(uint8_t Subtype)
{
    return (Subtype >= PlanesVoice && Subtype <= SpeexVoice) || Subtype == WavHeaderPiece;
}

} // namespace

QByteArray WriteClassFile(const QList<TTimedFrame>& Frames, int32_t Version, int64_t LengthMs)
{
    if (Version != WavClassFile && Version != OggClassFile && Version != SpeexClassFile)
        return {};
    QByteArray out = u32(uint32_t(Version));
    if (Version == SpeexClassFile)
        out += TWireWriter().U32(16).U32(8000).U32(1).Data();
    if (Version == OggClassFile) {
        // The tone lasts at least one second: a LengthMs of 0 gives 1, 2500 gives 2.5. The key
        // names the length in its shortest exact form, so two lengths do not share a tone.
        const double seconds = double(std::max<int64_t>(LengthMs, 1000)) / 1000;
        const QByteArray ogg = MadeOnce(
            QStringLiteral("tone %1 s").arg(seconds, 0, 'g', QLocale::FloatingPointShortest),
            [seconds] { return media::EncodeOggTone(seconds); });
        out += record(20, ogg);
    }
    for (const TTimedFrame& f : Frames) {
        // Four length bytes and the type come before the body, so a shorter frame has no type to
        // read.
        if (f.Frame.size() < 5)
            continue;
        const uint8_t type = uint8_t(f.Frame[4]);
        const QByteArray body = f.Frame.mid(5);
        const uint32_t at = uint32_t(std::max<int64_t>(f.Ms, 0));
        switch (type) {
        case NoteFrame:
            out += f.Frame;
            break;
        case VoiceFormatFrame:
            if (Version == WavClassFile)
                out += f.Frame;
            break;
        case StatusFrame: {
            const QStringList words = statusLine(body).split(u' ', Qt::SkipEmptyParts);
            // For a frame at 61000 ms, "300009 5 0" gives record 6 with the stamp 61000; with
            // another last word it gives nothing.
            if (words.size() == 3 && words[0] == u"300009" && words[2] == u"0")
                out += record(6, u32(at));
            else if (words.size() == 2 && words[0] == u"300013")
                out += record(12, TWireWriter().U8(uint8_t(words[1].toUInt())).U32(at).Data());
            break;
        }
        case DataFrame: {
            if (body.isEmpty())
                break;
            const uint8_t sub = uint8_t(body[0]);
            if (sub == BoardFrame) {
                out += f.Frame + u32(at);
            } else if (sub == WorkBoard) {
                out += f.Frame + u32(at);
                out += record(5, u32(at));
            } else if (isVoice(sub)) {
                // The 10001 file takes each voice subtype, so the frames passed in decide the form
                // it holds.
                if (Version == WavClassFile || (Version == SpeexClassFile && sub == SpeexVoice))
                    out += f.Frame;
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

QByteArray RecordClass(const TRoomConfig& Config, const QList<TClassAction>& Script,
                       TClassRecords& Records, int32_t Version, int64_t UntilMs)
{
    TAccount student;
    student.Name = QStringLiteral("recorder");
    student.ShownName = QStringLiteral("recorder");
    return WriteClassFile(RenderClass(Config, Script, Records, student, UntilMs), Version, UntilMs);
}

} // namespace devserver::classroom
