#include "go/record/sgfImporter.h"

#include <QStringDecoder>
#include <algorithm>
#include <vector>

#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysUtils.h"

namespace go {

namespace {

// ----- the file's text

bool isAsciiLetter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The charset a CA property names, in lower case; empty without one. The property is looked
// for in the raw bytes: its name must not follow a letter or the lead byte of a character.
QByteArray charsetLabel(const QByteArray& Bytes)
{
    for (qsizetype at = Bytes.indexOf("CA["); at >= 0; at = Bytes.indexOf("CA[", at + 1)) {
        const uint8_t before = at > 0 ? uint8_t(Bytes[at - 1]) : ' ';
        if (before >= 0x80 || isAsciiLetter(before))
            continue;
        const qsizetype close = Bytes.indexOf(']', at + 3);
        if (close < 0 || close - at > 64)
            return {};
        return Bytes.sliced(at + 3, close - at - 3).trimmed().toLower();
    }
    return {};
}

// Bytes in a multi-byte Chinese code page. ASCII runs are copied as they are; the other runs
// (a lead byte with the byte after it, which may be "\" or "]", and so on) go through Codec.
QString decodeChinese(const QByteArray& Bytes, const char* Codec)
{
    QStringDecoder decoder(Codec, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return AnsiToString(Bytes);
    const auto* b = reinterpret_cast<const uint8_t*>(Bytes.constData());
    const qsizetype n = Bytes.size();
    QString text;
    text.reserve(n);
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        while (j < n && b[j] < 0x80)
            ++j;
        text.append(QLatin1StringView(Bytes.constData() + i, j - i));
        for (i = j; j < n && b[j] >= 0x80;)
            j = qMin(n, j + 2);
        if (j > i)
            text.append(decoder.decode(QByteArrayView(Bytes.constData() + i, j - i)));
        i = j;
    }
    return text;
}

// Whether Bytes hold a character beyond ASCII and are valid UTF-8 throughout: no stray trail
// byte, no overlong form, no surrogate, nothing beyond U+10FFFF, no sequence cut short.
bool isUtf8WithNonAscii(const QByteArray& Bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(Bytes.constData());
    const qsizetype n = Bytes.size();
    bool wide = false;
    for (qsizetype i = 0; i < n;) {
        const uint8_t c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        wide = true;
        // The length of the sequence and the range its second byte must lie in.
        int length = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (n - i < length || b[i + 1] < low || b[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k)
            if (b[i + k] < 0x80 || b[i + k] > 0xBF)
                return false;
        i += length;
    }
    return wide;
}

// ----- the first game tree, as ranges of the text

struct TSgfValue {
    qsizetype Begin; // first character inside the brackets
    qsizetype End;   // the closing bracket (or the end of the text)
};

// A property name of up to four letters packed into a number, the first in the lowest byte.
consteval uint32_t Code(const char* Name)
{
    uint32_t code = 0;
    for (int i = 0; i < 4 && Name[i]; ++i)
        code |= uint32_t(uint8_t(Name[i])) << (8 * i);
    return code;
}

struct TSgfProperty {
    uint32_t Name;      // upper-cased, packed as by Code; 0 for a name of more than four letters
    int32_t FirstValue; // index into the line's values
    int32_t Values;     // at least 1
    // The name's letter at Index (0 to 3).
    char Letter(int Index) const { return char(Name >> (8 * Index)); }
};

struct TSgfNode {
    int32_t FirstProperty; // index into the line's properties
    int32_t Properties;
};

// One line of nodes of the tree.
struct TSgfLine {
    std::vector<TSgfNode> Nodes;
    std::vector<TSgfProperty> Properties;
    std::vector<TSgfValue> Values;
    void clear()
    {
        Nodes.clear();
        Properties.clear();
        Values.clear();
    }
};

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Reads the first game tree of Text: the nodes of its first line into Main, those of the last
// variation that branches off at its end into Last. Deeper lines are passed over.
void readFirstTree(QStringView Text, TSgfLine& Main, TSgfLine& Last)
{
    const qsizetype n = Text.size();
    const char16_t* t = reinterpret_cast<const char16_t*>(Text.data());
    int32_t depth = 0;
    TSgfLine* line = nullptr; // the line that takes nodes at this depth
    bool inNode = false;      // a node of line is open
    qsizetype i = Text.indexOf(u'(');
    if (i < 0)
        return;
    auto skipValue = [&](qsizetype From) {
        qsizetype j = From + 1;
        while (j < n && t[j] != u']')
            j += t[j] == u'\\' ? 2 : 1;
        return qMin(j, n);
    };
    while (i < n) {
        const char16_t c = t[i];
        if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            if (depth == 0)
                return;
            if (c == u'(' && depth == 2)
                Last.clear();
            line = depth == 1 ? &Main : depth == 2 ? &Last : nullptr;
            inNode = false;
            ++i;
        } else if (c == u';') {
            if (line)
                line->Nodes.push_back({int32_t(line->Properties.size()), 0});
            inNode = line != nullptr;
            ++i;
        } else if (c == u'[') {
            i = skipValue(i) + 1;
        } else if (isAsciiLetter(c < 0x80 ? uint8_t(c) : 0)) {
            TSgfProperty p{0, line ? int32_t(line->Values.size()) : 0, 0};
            int32_t letters = 0;
            for (; i < n && t[i] < 0x80 && isAsciiLetter(uint8_t(t[i])); ++i, ++letters) {
                if (letters < 4)
                    p.Name |= uint32_t(t[i] >= u'a' ? t[i] - 32 : t[i]) << (8 * letters);
            }
            if (letters > 4)
                p.Name = 0;
            for (;;) {
                while (i < n && isSpace(t[i]))
                    ++i;
                if (i >= n || t[i] != u'[')
                    break;
                const qsizetype close = skipValue(i);
                if (line && inNode)
                    line->Values.push_back({i + 1, close});
                ++p.Values;
                i = close + 1;
            }
            if (line && inNode && p.Values > 0) {
                line->Properties.push_back(p);
                ++line->Nodes.back().Properties;
            }
        } else {
            ++i;
        }
    }
}

// ----- converting lines

// The record letter of an SGF letter (SgfLetterToCor), 0 for none.
inline char16_t corLetter(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        c -= u'a' - u'A';
    if (c >= u'A' && c <= u'H')
        return c;
    if (c >= u'I' && c <= u'U')
        return c + 1;
    return 0;
}

// How a value is taken.
enum class TValueUse {
    Plain,   // letters a to z upper-cased
    OwnCase, // letters kept
    Text,    // upper-cased; escaped brackets as "】" "【"; "<" and ">" as "＜" "＞" so that the
             // markup around the text stays sound
};

// Empties a text and keeps its room (clear would free it).
void empty(QString& Text)
{
    Text.truncate(0);
}

// The header values of a line, in the order of the caller's list.
struct TSgfHeader {
    int32_t Size = 19;
    QString Values[8]; // EV, RE, PC, DT, PW, PB, WR, BR
};

// Converts the nodes of one line into markup units.
class TSgfLineConverter {
public:
    explicit TSgfLineConverter(QStringView Text)
        : FText(Text), FAreaPointsLeft(Text.size() + 4 * 21 * 21)
    {
    }

    // The units of Line; its header values go to Header, whose board size so far decides
    // whether "TT" is a pass.
    QString ConvertSgfTree(const TSgfLine& Line, TSgfHeader& Header);

private:
    // The first node of a line with the nodes merged into it, and every later node that does
    // not begin with a move or an annotation: setup stones, marks, comment, header values.
    void ConvertSgfFirstNode(const TSgfLine& Line, size_t From, size_t To, bool OwnCase);
    // A move node: the move, marks and comment.
    void ConvertSgfMoveNode(const TSgfLine& Line, size_t Index);
    // Appends the node's unit: head, comment, marks, ";". A node without a head has no unit
    // (the markup reader would stop there); only its marks join the node before when that
    // one has neither comment nor marks.
    void EmitNode();

    // The value taken for Use, in FValue.
    const QString& Value(const TSgfValue& V, TValueUse Use);
    // Calls Add(column letter, row letter) for the points of a point value: two letters, or
    // two corners joined by ":"; points without record letters are left out. False when the
    // value has neither form.
    template <typename TAdd> bool ForEachPoint(const TSgfValue& V, TAdd&& Add);
    // Adds the marks or labels of a property; true when P is one.
    bool AddMarks(const TSgfLine& Line, const TSgfProperty& P);
    // The comment of the node: "<C " value "/C>".
    void SetComment(const TSgfValue& V);
    // Whether a point value is a pass on this board (empty, or "TT" up to 19 lines).
    bool IsPass(const QString& Point) const
    {
        return Point.isEmpty() || (Point == u"TT" && FHeader->Size <= 19);
    }

    QStringView FText; // the file's text
    // Points that compressed point lists may still give: a character of the file each and
    // four boards more, so that a small file cannot expand into a huge text.
    qsizetype FAreaPointsLeft;
    TSgfHeader* FHeader = nullptr; // the header values of the line being converted
    QString FOut;                  // the units so far
    QString FHead;                 // the node's head: colour, "[", point and added stones, "]"
    QString FComment;              // its comment tag
    QString FMarks;                // its marks, three characters each
    QString FValue;                // the last value taken
};

QString TSgfLineConverter::ConvertSgfTree(const TSgfLine& Line, TSgfHeader& Header)
{
    FOut.clear();
    FOut.reserve(FText.size());
    FHeader = &Header;
    const size_t n = Line.Nodes.size();
    if (n == 0)
        return {};
    auto firstName = [&Line](size_t Index) {
        const TSgfNode& node = Line.Nodes[Index];
        return node.Properties ? Line.Properties[node.FirstProperty].Name : 0;
    };
    // Setup and comment nodes after the first join it, up to the first move.
    size_t next = 1;
    while (next < n && firstName(next) != Code("B") && firstName(next) != Code("W"))
        ++next;
    ConvertSgfFirstNode(Line, 0, next, true);
    static constexpr uint32_t moveNames[] = {
        Code("KEY"), Code("TE"), Code("BM"), Code("DO"), Code("DM"), Code("IT"), Code("GB"),
        Code("GW"),  Code("UC"), Code("HO"), Code("W"),  Code("B"),  Code("C")};
    bool lastWasMove = false;
    for (; next < n; ++next) {
        const uint32_t name = firstName(next);
        lastWasMove = name && std::find(std::begin(moveNames), std::end(moveNames), name) !=
                                  std::end(moveNames);
        if (lastWasMove)
            ConvertSgfMoveNode(Line, next);
        else
            ConvertSgfFirstNode(Line, next, next + 1, false);
    }
    // A line ending in a move node keeps the blank its closing parenthesis left behind.
    if (lastWasMove)
        FOut += u' ';
    return FOut;
}

const QString& TSgfLineConverter::Value(const TSgfValue& V, TValueUse Use)
{
    // Written in place: the value never grows beyond its raw characters.
    FValue.resize(V.End - V.Begin);
    QChar* out = FValue.data();
    qsizetype length = 0;
    for (qsizetype i = V.Begin; i < V.End; ++i) {
        char16_t c = FText[i].unicode();
        bool escapedChar = false;
        if (c == u'\\' && i + 1 < V.End) {
            c = FText[++i].unicode();
            escapedChar = true;
        }
        if (isSpace(c))
            continue;
        if (Use != TValueUse::OwnCase && c >= u'a' && c <= u'z')
            c -= u'a' - u'A';
        if (Use == TValueUse::Text) {
            if (escapedChar && c == u']')
                c = u'】';
            else if (escapedChar && c == u'[')
                c = u'【';
            else if (c == u'<')
                c = u'＜';
            else if (c == u'>')
                c = u'＞';
        }
        out[length++] = QChar(c);
    }
    FValue.truncate(length);
    return FValue;
}

template <typename TAdd> bool TSgfLineConverter::ForEachPoint(const TSgfValue& V, TAdd&& Add)
{
    const QString& v = Value(V, TValueUse::Plain);
    auto index = [](QChar c) { return int32_t(c.unicode()) - 'A'; };
    int32_t x0, y0, x1, y1;
    if (v.size() == 2) {
        x0 = x1 = index(v[0]);
        y0 = y1 = index(v[1]);
    } else if (v.size() == 5 && v[2] == u':') {
        x0 = qMin(index(v[0]), index(v[3]));
        x1 = qMax(index(v[0]), index(v[3]));
        y0 = qMin(index(v[1]), index(v[4]));
        y1 = qMax(index(v[1]), index(v[4]));
    } else {
        return false;
    }
    // Only the letters A to U have record letters; a corner outside them gives no points.
    if (x0 < 0 || y0 < 0 || x1 > 20 || y1 > 20)
        return true;
    const qsizetype area = qsizetype(x1 - x0 + 1) * (y1 - y0 + 1);
    if (area > 1) {
        if (area > FAreaPointsLeft)
            return true;
        FAreaPointsLeft -= area;
    }
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y)
            Add(SgfLetterToCor(QChar(u'A' + x)), SgfLetterToCor(QChar(u'A' + y)));
    }
    return true;
}

bool TSgfLineConverter::AddMarks(const TSgfLine& Line, const TSgfProperty& P)
{
    const TSgfValue* values = Line.Values.data() + P.FirstValue;
    if (P.Name == Code("LB")) {
        // Point, ":", one label character; the label is written in lower case.
        for (int32_t k = 0; k < P.Values; ++k) {
            const QString& v = Value(values[k], TValueUse::Plain);
            if (v.size() != 4 || v[2] != u':')
                break;
            const QChar x = SgfLetterToCor(v[0]);
            const QChar y = SgfLetterToCor(v[1]);
            QChar label = v[3];
            if (label >= u'A' && label <= u'Z')
                label = QChar(label.unicode() + (u'a' - u'A'));
            if (x.isNull() || y.isNull() || label == u'<' || label == u'>')
                continue;
            FMarks += label;
            FMarks += x;
            FMarks += y;
        }
        return true;
    }
    static constexpr struct {
        uint32_t name;
        char16_t code;
    } shapes[] = {{Code("CR"), u'0'}, {Code("MA"), u'3'}, {Code("TR"), u'1'}, {Code("SQ"), u'4'}};
    for (const auto& s : shapes) {
        if (P.Name != s.name)
            continue;
        for (int32_t k = 0; k < P.Values; ++k) {
            const bool point = ForEachPoint(values[k], [this, &s](QChar x, QChar y) {
                FMarks += QChar(s.code);
                FMarks += x;
                FMarks += y;
            });
            if (!point)
                break;
        }
        return true;
    }
    return false;
}

void TSgfLineConverter::SetComment(const TSgfValue& V)
{
    empty(FComment);
    FComment += u"<C ";
    FComment += Value(V, TValueUse::Text);
    FComment += u"/C>";
}

void TSgfLineConverter::ConvertSgfFirstNode(const TSgfLine& Line, size_t From, size_t To,
                                            bool OwnCase)
{
    // The stones: colour letter and two letters each; the first is the node's point.
    empty(FHead);
    empty(FComment);
    empty(FMarks);
    static constexpr uint32_t ownNames[] = {Code("CA"), Code("PB"), Code("PW")};
    QString own[3]; // the first CA, PB and PW values in their own case
    bool seen[3] = {false, false, false};
    static constexpr uint32_t headerNames[] = {Code("EV"), Code("RE"), Code("PC"), Code("DT"),
                                               Code("PW"), Code("PB"), Code("WR"), Code("BR")};
    for (size_t k = From; k < To; ++k) {
        const TSgfNode& node = Line.Nodes[k];
        for (int32_t j = 0; j < node.Properties; ++j) {
            const TSgfProperty& p = Line.Properties[node.FirstProperty + j];
            const TSgfValue& first = Line.Values[p.FirstValue];
            for (int o = 0; OwnCase && o < 3; ++o) {
                if (!seen[o] && p.Name == ownNames[o]) {
                    seen[o] = true;
                    own[o] = Value(first, TValueUse::OwnCase);
                }
            }
            const bool setup = p.Name == Code("AB") || p.Name == Code("AW");
            if (setup || p.Name == Code("B") || p.Name == Code("W")) {
                const QLatin1Char colour(p.Letter(setup ? 1 : 0));
                for (int32_t v = 0; v < p.Values; ++v) {
                    const TSgfValue& value = Line.Values[p.FirstValue + v];
                    const bool point = !IsPass(Value(value, TValueUse::Plain)) &&
                                       ForEachPoint(value, [this, colour](QChar x, QChar y) {
                                           FHead += colour;
                                           FHead += x;
                                           FHead += y;
                                       });
                    if (!point)
                        break;
                }
            } else if (AddMarks(Line, p)) {
            } else if (p.Name == Code("SZ")) {
                FHeader->Size = StrToInt(Value(first, TValueUse::Plain));
            } else if (p.Name == Code("C") ||
                       (p.Name == Code("N") && Value(first, TValueUse::Text) != u"答案")) {
                SetComment(first);
            } else {
                const auto* h = std::find(std::begin(headerNames), std::end(headerNames), p.Name);
                if (h != std::end(headerNames))
                    FHeader->Values[h - headerNames] = Value(first, TValueUse::Plain);
            }
        }
    }
    if (own[0] == u"hz-gb-2312" && !own[1].isEmpty() && !own[2].isEmpty()) {
        FHeader->Values[5] = DecodeHzText(own[1]);
        FHeader->Values[4] = DecodeHzText(own[2]);
    }
    if (!FHead.isEmpty()) {
        FHead.insert(1, u'[');
        FHead += u']';
    }
    EmitNode();
}

void TSgfLineConverter::ConvertSgfMoveNode(const TSgfLine& Line, size_t Index)
{
    const TSgfNode& node = Line.Nodes[Index];
    // Most nodes hold one move alone: written at once.
    if (node.Properties == 1) {
        const TSgfProperty& p = Line.Properties[node.FirstProperty];
        const TSgfValue& v = Line.Values[p.FirstValue];
        if ((p.Name == Code("B") || p.Name == Code("W")) && v.End - v.Begin == 2) {
            const char16_t x = corLetter(FText[v.Begin].unicode());
            const char16_t y = corLetter(FText[v.Begin + 1].unicode());
            if (x && y && !(x == u'U' && y == u'U' && FHeader->Size <= 19)) {
                const char16_t unit[] = {char16_t(p.Letter(0)), u'[', x, y, u']', u';'};
                FOut.append(reinterpret_cast<const QChar*>(unit), 6);
                return;
            }
        }
    }
    empty(FHead);
    empty(FComment);
    empty(FMarks);
    bool moveSeen = false;
    for (int32_t j = 0; j < node.Properties; ++j) {
        const TSgfProperty& p = Line.Properties[node.FirstProperty + j];
        const TSgfValue& first = Line.Values[p.FirstValue];
        if (p.Name == Code("B") || p.Name == Code("W")) {
            // The first move of a node counts.
            if (moveSeen)
                continue;
            moveSeen = true;
            const QString& point = Value(first, TValueUse::Plain);
            const QChar x = point.size() == 2 ? SgfLetterToCor(point[0]) : QChar();
            const QChar y = point.size() == 2 ? SgfLetterToCor(point[1]) : QChar();
            if (IsPass(point)) {
                FHead += QLatin1Char(p.Letter(0));
                FHead += u"[WW]";
            } else if (!x.isNull() && !y.isNull()) {
                FHead += QLatin1Char(p.Letter(0));
                FHead += u'[';
                FHead += x;
                FHead += y;
                FHead += u']';
            }
        } else if (AddMarks(Line, p)) {
        } else if (p.Name == Code("C")) {
            SetComment(first);
        }
    }
    EmitNode();
}

void TSgfLineConverter::EmitNode()
{
    if (FHead.isEmpty()) {
        if (FComment.isEmpty() && !FMarks.isEmpty() && FOut.endsWith(u"];")) {
            FOut.chop(1);
            FOut += u"<T ";
            FOut += FMarks;
            FOut += u" /T>;";
        }
        return;
    }
    FOut += FHead;
    FOut += FComment;
    if (!FMarks.isEmpty()) {
        FOut += u"<T ";
        FOut += FMarks;
        FOut += u" /T>";
    }
    FOut += u';';
}

} // namespace

QString DecodeSgfBytes(const QByteArray& Bytes)
{
    TEncoding encoding;
    const int skip = DetectPreamble(Bytes, encoding);
    if (encoding != TEncoding::Ansi)
        return DecodeText(Bytes.sliced(skip), encoding);
    const QByteArray label = charsetLabel(Bytes);
    if (label == "utf-8" || label == "utf8")
        return QString::fromUtf8(Bytes);
    if (label == "gb2312" || label == "gbk" || label == "gb18030")
        return decodeChinese(Bytes, "GB18030");
    if (label.isEmpty()) {
        if (isUtf8WithNonAscii(Bytes))
            return QString::fromUtf8(Bytes);
    } else if (label != "hz-gb-2312") {
        // Any other charset Qt knows (Shift_JIS, EUC-KR, Big5, ...) decodes the whole file:
        // only its own decoder tells a trail byte that equals "\" or "]" from the ASCII one.
        // HZ files keep their ASCII text: the converter decodes their player names itself.
        QStringDecoder decoder(label.constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(Bytes);
    }
    return decodeChinese(Bytes, "GBK");
}

QChar SgfLetterToCor(QChar Letter)
{
    return QChar(corLetter(Letter.unicode()));
}

QString DecodeHzText(const QString& Value)
{
    QStringView v = Value;
    if (v.startsWith(u"~{"))
        v = v.sliced(2);
    if (v.endsWith(u"~}"))
        v.chop(2);
    QByteArray bytes;
    bytes.reserve(v.size());
    for (const QChar c : v)
        bytes.append(char((c.unicode() + 128) & 0xFF));
    return AnsiToString(bytes);
}

void ConvertSgfToQipu(TStream& Sgf, QStringList& Header, QString& Qipu)
{
    QByteArray bytes(Sgf.Size(), Qt::Uninitialized);
    Sgf.SetPosition(0);
    Sgf.ReadBuffer(bytes.data(), bytes.size());
    const QString text = DecodeSgfBytes(bytes);

    TSgfLine main, last;
    // Room for a game of plain moves, each node one property of one value.
    main.Nodes.reserve(text.size() / 6);
    main.Properties.reserve(text.size() / 6);
    main.Values.reserve(text.size() / 6);
    readFirstTree(text, main, last);
    TSgfLineConverter convert(text);
    TSgfHeader header;
    const QString x0 = convert.ConvertSgfTree(main, header);
    // The variation's own header values are not used; its board is the main line's.
    TSgfHeader lastHeader{header.Size, {}};
    const QString x1 = convert.ConvertSgfTree(last, lastHeader);

    Qipu = x0 + QStringLiteral("<M ") + x0 + x1 + QStringLiteral("/M>");
    Header << QString::number(header.Size);
    for (const QString& value : header.Values)
        Header << value;
}

} // namespace go
