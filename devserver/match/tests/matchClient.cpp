/*
 * Plays the client of a match server for tests: it connects, answers two challenges, logs in,
 * joins matches and turns the server's binary frames back into text lines with a numeric code, so
 * that a test can compare plain text. Connect comes first (Login calls it if needed), then Login,
 * then Join. Reading goes from Next, which takes one frame, through NextLines and FrameLines,
 * which make its lines, to Until, which collects lines up to a wanted code, and Drain, which
 * collects up to a marker it asks for. FParts carries the pieces of a split list from one frame to
 * the next.
 */
#include "matchClient.h"

#include <QtEndian>
#include <zlib.h>

#include "common/dayTime.h"
#include "common/handshake.h"
#include "devserver/match/matchFrames.h"

namespace devserver::match::test {

namespace {

QString text8(TWireReader& R)
{
    return QString::fromLatin1(R.Bytes(R.U8()));
}

QString text16(TWireReader& R)
{
    return QString::fromLatin1(R.Bytes(R.I16()));
}

// Big-endian UTF-16 behind a one-byte count, read up to a carriage return.
QString wide8(TWireReader& R)
{
    const QString s = FromUtf16Be(R.Bytes(R.U8()));
    const qsizetype cr = s.indexOf(u'\r');
    return cr < 0 ? s : s.left(cr);
}

// Each field is read into a local in wire order, because the text uses another: name and alias
// come near the end of the row but second and third in the line. The reads must stay in this
// sequence, or the later fields shift.
QString userRow(TWireReader& R)
{
    const int32_t id = R.I32();
    const int level = R.I16(), wins = R.I16(), lost = R.I16(), group = R.I16();
    const int online = R.U8(), brave = R.I16(), role = R.U8(), picture = R.I16();
    const int canDare = R.U8(), canPlay = R.U8();
    const QString name = text8(R), alias = wide8(R), where = wide8(R);
    // Four of the numbers are joined in pairs: online 1, brave 5, role 0 and picture 12 print as
    // "1_5 0_12". The 1 before the last field is fixed text, not read from the row.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9_%10 %11_%12 %13 1 %14")
        .arg(id)
        .arg(name, alias)
        .arg(level)
        .arg(wins)
        .arg(lost)
        .arg(group)
        .arg(where)
        .arg(online)
        .arg(brave)
        .arg(role)
        .arg(picture)
        .arg(canDare)
        .arg(canPlay);
}

// In the line both players move ahead of the handicap, and the closing 1 is fixed text, not a
// field.
QString gameRow(TWireReader& R)
{
    const int id = R.I16(), handi = R.U8(), status = R.U8(), time = R.I16(), type = R.U8();
    const int32_t white = R.I32(), black = R.I32();
    const QString komi = text8(R);
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 1")
        .arg(id)
        .arg(white)
        .arg(black)
        .arg(handi)
        .arg(komi)
        .arg(status)
        .arg(time)
        .arg(type);
}

} // namespace

QByteArray Inflate(const QByteArray& Data)
{
    // uncompress needs its room up front: 100 bytes in get 6096 out. Data that would grow beyond
    // that fails like damaged data and gives an empty array.
    QByteArray out(Data.size() * 20 + 4096, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(Data.constData()), uLong(Data.size())) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

namespace {

// The lines of a whole list of kind 4 or 5.
QStringList listLines(uint8_t Kind, const QByteArray& Whole)
{
    // The first byte tells the form: zero means that the rest is plain, anything else that it is
    // zlib data.
    const QByteArray data = !Whole.isEmpty() && Whole[0] ? Inflate(Whole.mid(1)) : Whole.mid(1);
    TWireReader r(data);
    const QString m = QString::number(r.I32());
    const QString code = Kind == 4 ? QStringLiteral(" 210003 ") : QStringLiteral(" 210004 ");
    QStringList lines{m + code + QStringLiteral("--start--")};
    // No row count is read: rows follow until the data ends. The start and stop lines are made
    // here, so a list without rows still gives two lines.
    while (!r.AtEnd())
        lines << m + code + (Kind == 4 ? userRow(r) : gameRow(r));
    lines << m + code + QStringLiteral("--stop--");
    return lines;
}

} // namespace

// Kinds whose body has no match id are handled in the first switch and return at once; the others
// go on to the second with the id already read. Parts belongs to the caller and must be the same
// array from call to call, as a list may come in several frames.
QStringList FrameLines(const TFrame& Frame, QByteArray& Parts)
{
    TWireReader r(Frame.Body);
    const auto n = [](int64_t V) { return QString::number(V); };
    const auto colour = [](int V) { return V == 1 ? QStringLiteral("B") : QStringLiteral("W"); };
    switch (Frame.Type) {
    case 1:
        return {QStringLiteral("211103 ") + text16(r)};
    case 3: {
        QString line = QStringLiteral("251111 ");
        // The count is read once, before the loop; the values 3 and 7 give "251111 3|7|".
        for (int k = r.U8(); k > 0; --k)
            line += n(r.I16()) + u'|';
        return {line};
    }
    case 4:
    case 5: {
        const int part = r.I16(), count = r.I16();
        // Of three parts, the first clears what an unfinished list left behind, the second only
        // adds, and both return no lines; the third completes the list. Kinds 4 and 5 share the
        // buffer, so the parts of two lists must not be mixed.
        if (part <= 1)
            Parts.clear();
        Parts += r.Rest();
        if (part != count)
            return {};
        const QByteArray whole = Parts;
        Parts.clear();
        return listLines(Frame.Type, whole);
    }
    case 50:
        return {QStringLiteral("200001 ") + text16(r)};
    case 51:
        return {QStringLiteral("200002")};
    case 52:
        return {QStringLiteral("200003")};
    case 54:
        return {QStringLiteral("200004")};
    case 61: {
        QStringList f;
        // The reads rely on << taking its operands from left to right, which C++17 guarantees.
        f << n(r.I32()) << n(r.U8()) << n(r.U8()) << n(r.I16()) << n(r.I32()) << n(r.I16())
          << n(r.I16()) << n(r.I16()) << n(r.U8()) << wide8(r);
        const QByteArray days = r.Bytes(8);
        QString time;
        DaysToText(qFromLittleEndian<double>(days.constData()), time);
        f << time;
        return {QStringLiteral("220004 ") + f.join(u'`') + u'`'};
    }
    case 62:
        return {text16(r)};
    default:
        break;
    }
    // An unknown kind also has its id read here, yet the fallback below prints the whole body,
    // those bytes included.
    const QString m = n(r.I32()) + u' ';
    QString line;
    switch (Frame.Type) {
    case 6:
    case 8: {
        const int g = r.I16(), w = r.I16(), b = r.I16();
        line = QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(Frame.Type == 6 ? "210005" : "212005")
                   .arg(g)
                   .arg(w)
                   .arg(b)
                   .arg(text16(r));
        break;
    }
    case 7: {
        const int g = r.I16(), t = r.U8(), w = r.I16(), b = r.I16();
        line = QStringLiteral("211005 %1 %2 %3 %4 %5").arg(g).arg(t).arg(w).arg(b).arg(text16(r));
        break;
    }
    case 9:
        line = QStringLiteral("260001 ") + text16(r);
        break;
    case 10:
    case 11: {
        const int32_t a = r.I32();
        line = QStringLiteral("%1 %2 %3")
                   .arg(Frame.Type == 10 ? "230005" : "230006")
                   .arg(a)
                   .arg(text16(r));
        break;
    }
    case 12: {
        const int g = r.I16();
        const int32_t u = r.I32();
        line = QStringLiteral("230007 %1 %2 %3").arg(u).arg(g).arg(text16(r));
        break;
    }
    case 14:
    case 16: {
        const int g = r.I16(), c = r.U8(), t = r.I16(), h = r.U8(), a = r.U8(), b = r.U8();
        const int32_t w = r.I32(), bl = r.I32();
        line = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(Frame.Type == 14 ? "230004" : "232004")
                   .arg(g)
                   .arg(colour(c))
                   .arg(t)
                   .arg(h)
                   .arg(a)
                   .arg(b)
                   .arg(w)
                   .arg(bl);
        break;
    }
    case 15: {
        const int g = r.I16(), c = r.U8(), t = r.I16(), target = r.U8();
        const int32_t w = r.I32(), bl = r.I32();
        line = QStringLiteral("231004 %1 %2 %3 %4 %5 %6")
                   .arg(g)
                   .arg(colour(c))
                   .arg(t)
                   .arg(target)
                   .arg(w)
                   .arg(bl);
        break;
    }
    case 17:
        line = QStringLiteral("240001 ") + userRow(r);
        break;
    case 18:
        line = QStringLiteral("240002 ") + n(r.I32());
        break;
    case 19:
    case 20:
    case 21:
        line = QStringLiteral("%1 ").arg(Frame.Type == 19   ? "240003"
                                         : Frame.Type == 20 ? "241003"
                                                            : "242003") +
               gameRow(r);
        break;
    case 22: {
        const int g = r.I16();
        line = QStringLiteral("240004 %1 %2").arg(g).arg(text16(r));
        break;
    }
    case 23: {
        const int g = r.I16();
        line = QStringLiteral("240005 %1 %2").arg(g).arg(r.I16());
        break;
    }
    case 24:
    case 25:
    case 37:
    case 38: {
        const int g = r.I16();
        const int32_t u = r.I32();
        const char* code = Frame.Type == 24   ? "240006"
                           : Frame.Type == 25 ? "240007"
                           : Frame.Type == 37 ? "250021"
                                              : "250024";
        line = QStringLiteral("%1 %2 %3").arg(code).arg(g).arg(u);
        break;
    }
    case 26:
    case 29: {
        const int g = r.I16(), w = r.I16(), b = r.I16();
        line = QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(Frame.Type == 26 ? "250019" : "252019")
                   .arg(g)
                   .arg(w)
                   .arg(b)
                   .arg(text16(r));
        break;
    }
    case 28: {
        const int g = r.I16(), t = r.U8(), w = r.I16(), b = r.I16();
        // Unlike kind 7, this line puts t after w and b.
        line = QStringLiteral("251019 %1 %2 %3 %4 %5").arg(g).arg(w).arg(b).arg(t).arg(text16(r));
        break;
    }
    case 30: {
        const int g = r.I16(), w = r.I16(), b = r.I16();
        line = QStringLiteral("250005 %1 %2 %3").arg(g).arg(w).arg(b);
        break;
    }
    case 31: {
        const int g = r.I16(), w = r.I16(), b = r.I16();
        line = QStringLiteral("250001 %1 %2 %3 %4").arg(g).arg(w).arg(b).arg(text8(r));
        break;
    }
    case 32:
    case 34: {
        const int g = r.I16(), a = r.U8();
        line = QStringLiteral("%1 %2 %3").arg(Frame.Type == 32 ? "250012" : "250011").arg(g).arg(a);
        break;
    }
    case 33:
    case 40:
        line = QStringLiteral("%1 %2").arg(Frame.Type == 33 ? "250010" : "250031").arg(r.I16());
        break;
    case 35:
    case 36:
    case 39: {
        const int g = r.I16();
        const char* code = Frame.Type == 35 ? "250013" : Frame.Type == 36 ? "250014" : "250030";
        line = QStringLiteral("%1 %2 %3").arg(code).arg(g).arg(text8(r));
        break;
    }
    case 47:
        line = QStringLiteral("260008 IMH");
        break;
    case 48: {
        const int g = r.I16();
        line = QStringLiteral("280001 %1 %2").arg(r.I32()).arg(g);
        break;
    }
    case 55:
        line = text16(r);
        break;
    default:
        return {QStringLiteral("(kind %1: %2)")
                    .arg(Frame.Type)
                    .arg(QString::fromLatin1(Frame.Body.toHex()))};
    }
    // Bytes that no field took show up in the line, as " (+3 bytes)", so a frame longer than
    // expected is noticed. The kinds that returned above are not checked.
    if (!r.AtEnd())
        line += QStringLiteral(" (+%1 bytes)").arg(r.Remaining());
    return {m + line};
}

QStringList RecordLines(const QByteArray& Records)
{
    TWireReader r(Records);
    QStringList lines;
    while (!r.AtEnd()) {
        // A record gets a reader of its own, so bytes left unread in it do not shift the next one.
        TWireReader record(r.Bytes(r.U16()));
        const uint8_t kind = record.U8();
        lines << (kind == 4 ? QStringLiteral("210003 ") + userRow(record)
                            : QStringLiteral("210004 ") + gameRow(record));
    }
    return lines;
}

QByteArray Text8(const QByteArray& Text)
{
    return TWireWriter().Bytes8(Text).Data();
}

QByteArray InGame(int32_t Game)
{
    return TWireWriter().I16(Game).Data();
}

bool TMatchClient::Connect(int Server)
{
    if (!Peer.Connect(QStringLiteral("127.0.0.1"),
                      FServer.Port(QStringLiteral("match%1").arg(Server))))
        return false;
    // The first challenge comes as a bare text line, not a frame; "200001 " is 7 characters, hence
    // mid(7) below.
    const std::optional<QByteArray> line = Peer.ReadLine();
    if (!line || !line->startsWith("200001 "))
        return false;
    FChallenge = QString::fromLatin1(line->mid(7));
    return true;
}

bool TMatchClient::Login(const QString& Name, const QString& Password, bool List,
                         const QString& LinkAnswer)
{
    // A kept challenge means that Connect has succeeded, so a test may call it first to choose the
    // server.
    if (FChallenge.isEmpty() && !Connect())
        return false;
    const TPlatformSettings keys;
    const QString answer =
        LinkAnswer.isEmpty() ? BuildMatchLinkAnswer(FChallenge, keys) : LinkAnswer;
    // This answer is still plain text ended by a carriage return; from here on the client sends
    // and reads frames.
    Peer.Send("300001 " + answer.toLatin1() + " 1\r");
    const QStringList challenge = Until(QStringLiteral("200001 "));
    if (challenge.isEmpty())
        return false;
    // Until returns the wanted line last, so last() is the second challenge. Each step waits for
    // its code before the next is sent; an answer with another code is not told apart from
    // silence, both end in false.
    Send(3, Text8(BuildLoginAnswer(challenge.last().mid(7), keys).toLatin1()));
    if (Until(QStringLiteral("200002")).isEmpty())
        return false;
    Send(4, Text8(Name.toLatin1()));
    if (Until(QStringLiteral("200003")).isEmpty())
        return false;
    Send(5, Text8(Password.toLatin1()));
    if (Until(QStringLiteral("200004")).isEmpty())
        return false;
    if (!List)
        return true;
    Send(1, TWireWriter().U8(0).Data());
    Send(2, TWireWriter().U8(2).U8(7).Data());
    Send(74);
    Send(70);
    ListLines = Until(QStringLiteral("220004 --stop--"));
    return !ListLines.isEmpty();
}

QStringList TMatchClient::Join(int32_t Match)
{
    SendIn(Match, 68);
    SendIn(Match, 8, TWireWriter().U8(1).Data());
    SendIn(Match, 9, TWireWriter().U8(1).Data());
    SendIn(Match, 66, TWireWriter().U8(2).Data());
    SendIn(Match, 65);
    SendIn(Match, 64, TWireWriter().U8(1).Data());
    SendIn(Match, 62);
    SendIn(Match, 10);
    SendIn(Match, 76);
    // None of the requests is checked on its own: their replies come back together, with any other
    // lines sent meanwhile.
    return Drain(Match);
}

void TMatchClient::Send(uint8_t Opcode, const QByteArray& Fields)
{
    Peer.Send(Frame16(Opcode, Fields));
}

void TMatchClient::SendIn(int32_t Match, uint8_t Opcode, const QByteArray& Fields)
{
    Send(Opcode, TWireWriter().I32(Match).Bytes(Fields).Data());
}

std::optional<TFrame> TMatchClient::Next(int TimeoutMs)
{
    const auto f = Peer.ReadFrame16(TimeoutMs);
    if (!f)
        return std::nullopt;
    return TFrame{f->first, f->second};
}

// No value means that no frame came; an empty list means that one came but was part of a list not
// yet complete.
std::optional<QStringList> TMatchClient::NextLines(int TimeoutMs)
{
    const std::optional<TFrame> f = Next(TimeoutMs);
    if (!f)
        return std::nullopt;
    return FrameLines(*f, FParts);
}

// The time limit holds for each frame, not for the whole wait. When it runs out, the lines read so
// far are not returned. Lines after the match in the same frame are dropped too: waiting for
// "210003" ends at a list's start line, without its rows.
QStringList TMatchClient::Until(const QString& Code, int TimeoutMs)
{
    QStringList lines;
    while (const std::optional<QStringList> more = NextLines(TimeoutMs)) {
        for (const QString& l : *more) {
            lines << l;
            // A line of a match carries the match id before its code.
            if (l.startsWith(Code) || l.section(u' ', 1).startsWith(Code))
                return lines;
        }
    }
    return {};
}

// Works as a fence: the 260008 line that answers opcode 43 marks the end, and the lines read
// before it are returned without it. An empty result can mean that nothing else was sent or that
// the marker did not come in time.
QStringList TMatchClient::Drain(int32_t Match)
{
    SendIn(Match, 43);
    QStringList lines = Until(QStringLiteral("260008"));
    if (!lines.isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace devserver::match::test
