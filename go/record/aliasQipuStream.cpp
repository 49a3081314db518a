// The record's stream and file forms: the record stream (a binary envelope around the drawing
// block and the section text), its section text, the legacy line files the loaders still read,
// and the SGF file.
#include "go/record/aliasQipu.h"

#include <QtEndian>

#include "common/myUtils.h"
#include "go/record/qipuText.h"
#include "go/record/sgfExporter.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

namespace go {

namespace {

constexpr int32_t TagBase64 = 3000; // the form written
constexpr int32_t TagAnsi = 2000;   // the older plain-text form
constexpr int32_t TagLesson = 4000; // read like 2000 from streams only

const QString CrLf = QStringLiteral("\r\n");

// The first int32 of a source; 0 when it is shorter than that.
int32_t streamTag(const QByteArray& Bytes)
{
    return Bytes.size() < 4 ? 0 : qFromLittleEndian<int32_t>(Bytes.constData());
}

// Reads the int32 at Pos and moves past it; false when fewer than 4 bytes remain.
bool readInt32(const QByteArray& Bytes, qsizetype& Pos, int32_t& Value)
{
    if (Bytes.size() - Pos < 4)
        return false;
    Value = qFromLittleEndian<int32_t>(Bytes.constData() + Pos);
    Pos += 4;
    return true;
}

// Refuses a length that the bytes after Pos cannot hold, before anything is allocated.
void checkLength(int32_t Length, qsizetype Pos, const QByteArray& Bytes, const char* What)
{
    if (Length < 0 || Length > Bytes.size() - Pos)
        throw EReadError(QStringLiteral("The record stream announces %1 bytes of %2 where %3 "
                                        "bytes remain")
                             .arg(Length)
                             .arg(QLatin1String(What))
                             .arg(Bytes.size() - Pos));
}

void putInt32(QByteArray& Bytes, int32_t Value)
{
    char b[4];
    qToLittleEndian<int32_t>(Value, b);
    Bytes.append(b, 4);
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The next token of a section text from Pos: blanks, tabs and line breaks are skipped; "!",
// "/", "<", ">" and "[" are tokens by themselves; any other run ends before NUL, a blank, a
// tab, a line break, "/", "<" or ">" (a NUL is a token by itself). Empty at the end.
QStringView NextSectionToken(QStringView Text, qsizetype& Pos)
{
    while (Pos < Text.size() && isBlank(Text[Pos].unicode()))
        ++Pos;
    if (Pos >= Text.size())
        return {};
    const qsizetype start = Pos;
    const char16_t c = Text[Pos].unicode();
    if (c == u'!' || c == u'/' || c == u'<' || c == u'>' || c == u'[') {
        ++Pos;
        return Text.sliced(start, 1);
    }
    do {
        ++Pos;
    } while (Pos < Text.size() && !isBlank(Text[Pos].unicode()) && Text[Pos] != u'\0' &&
             Text[Pos] != u'/' && Text[Pos] != u'<' && Text[Pos] != u'>');
    return Text.sliced(start, Pos - start);
}

// Cuts section bodies ending at one marker out of a text. Take answers the text from Pos up
// to the marker less the one character before it (the writers put a blank, "<" or a line
// break there) and moves Pos past the marker; a missing marker gives an empty text and leaves
// Pos. Once missed after a position, the marker is not searched for again after it.
class TMarkerCutter {
public:
    TMarkerCutter(QStringView Text, QStringView Marker)
        : FText(Text), FMarker(Marker), FMissedFrom(Text.size())
    {
    }

    QStringView Take(qsizetype& Pos)
    {
        const qsizetype at = Pos >= FMissedFrom ? -1 : FText.indexOf(FMarker, Pos);
        if (at < 0) {
            FMissedFrom = qMin(FMissedFrom, Pos);
            return {};
        }
        const QStringView taken = FText.sliced(Pos, qMax<qsizetype>(0, at - Pos - 1));
        Pos = at + FMarker.size();
        return taken;
    }

private:
    QStringView FText;     // the section text
    QStringView FMarker;   // what ends a body
    qsizetype FMissedFrom; // where a search has failed; the text's size while none has
};

// Calls Set for every name="value" attribute of Text while it holds "=": the name is the
// trimmed text before "=", the value the trimmed text between the next two double quotes.
template <typename TSet> void readAttributes(QStringView Text, TSet&& Set)
{
    for (qsizetype eq; (eq = Text.indexOf(u'=')) >= 0;) {
        const qsizetype open = Text.indexOf(u'"', eq + 1);
        const qsizetype close = open < 0 ? -1 : Text.indexOf(u'"', open + 1);
        if (close < 0)
            return;
        Set(TrimView(Text.left(eq)), TrimView(Text.sliced(open + 1, close - open - 1)).toString());
        Text = Text.sliced(close + 1);
    }
}

// The text of a section body after "[CDATA[" up to "]]>" (or the body's end); Found false
// when the body holds no "[CDATA[".
QStringView cdataText(QStringView Body, bool& Found)
{
    const qsizetype open = Body.indexOf(u"[CDATA[");
    Found = open >= 0;
    if (!Found)
        return {};
    QStringView text = Body.sliced(open + 7);
    const qsizetype close = text.indexOf(u"]]>");
    return close < 0 ? text : text.left(close);
}

} // namespace

TAliasQipu::TStreamRead TAliasQipu::StreamTagRead(int32_t Tag) const
{
    if (Tag == TagBase64)
        return TStreamRead::Base64Text;
    if (Tag == TagAnsi)
        return TStreamRead::AnsiText;
    if (Tag == TagLesson)
        return FForm.Tag4000Read();
    return TStreamRead::LegacyLines;
}

void TAliasQipu::DecodedStreamText(const QString&) {}

// ----- saving

QString TAliasQipu::QipuText()
{
    DrawingDataStream.clear();
    if (RefDataURL.isEmpty())
        RefDataURL = QStringLiteral("#");
    QString s;
    // "<" Section, then name="value" attributes, each followed by a blank and a line break,
    // the last by "/>" and a line break.
    auto section = [&s](const char* Section,
                        std::initializer_list<std::pair<const char*, QString>> Attributes) {
        s += u'<';
        s += QLatin1String(Section);
        s += u' ';
        qsizetype left = qsizetype(Attributes.size());
        for (const auto& [name, value] : Attributes) {
            s += QLatin1String(name);
            s += u"=\"";
            s += value;
            s += u"\" ";
            s += --left > 0 ? CrLf : QStringLiteral("/>") + CrLf;
        }
    };
    section("Basic_info", {{"CopyRight", CopyRight},
                           {"CommentBy", CommentBy},
                           {"MainVersion", QString::number(MainVersion)},
                           {"MinorVersion", QString::number(MinorVersion)},
                           {"BlackPlayer", BPlayer},
                           {"WhitePlayer", WPlayer},
                           {"MatchName", MatchName},
                           {"MatchResult", MatchResult},
                           {"MatchLocation", MatchLocation},
                           {"MatchTime", MatchTime}});
    section("Board", {{"size", QString::number(BoardSize)}, {"type", QString::number(QipuType)}});
    section("RefDataURI", {{"link", RefDataURL}});
    // The initial position first: the drawing block holds the entries in writing order.
    s += QStringLiteral("<Init> <![CDATA[") + CrLf;
    InitStep->WriteUnit(s, TUnitForm::Full);
    s += CrLf + QStringLiteral("]]>") + CrLf + QStringLiteral("</Init>") + CrLf;
    s += QStringLiteral("<Steps> <![CDATA[") + CrLf;
    Content->WriteSGF(s);
    s += CrLf + QStringLiteral("]]>") + CrLf + QStringLiteral("</Steps>") + CrLf;
    return s;
}

void TAliasQipu::SaveToStream(TStream& OutStream)
{
    const QByteArray text = Base64EncodeText(QipuText()).toLatin1();
    // The drawings stay inside the stream whatever the link names: nothing ever reads a
    // block kept elsewhere.
    QByteArray bytes;
    bytes.reserve(12 + DrawingDataStream.size() + text.size());
    putInt32(bytes, TagBase64);
    putInt32(bytes, int32_t(DrawingDataStream.size()));
    bytes += DrawingDataStream;
    putInt32(bytes, int32_t(text.size()));
    bytes += text;
    DrawingDataStream.clear();
    OutStream.WriteBuffer(bytes);
}

void TAliasQipu::SaveToFile(const QString& FileName, bool)
{
    TMemoryStream bytes;
    SaveToStream(bytes);
    bytes.SaveToFile(FileName);
}

void TAliasQipu::SaveToSgfFile(const QString& FileName)
{
    const QString lines = SaveToString();
    if (lines.isEmpty())
        return;
    TStringList sgf;
    sgf.SetText(ConvertQipuToSgf(lines));
    sgf.Encoding = TEncoding::Ansi;
    // Text the legacy code page cannot hold (a Korean name) would come out as "?": such a
    // file is written in UTF-8, declared in the root, without a byte-order mark.
    const QString text = sgf.Text();
    if (AnsiToString(StringToAnsi(text)) != text) {
        sgf.Insert(1, QStringLiteral("CA[UTF-8]"));
        sgf.Encoding = TEncoding::UTF8;
        sgf.WriteBOM = false;
    }
    sgf.SaveToFile(FileName);
}

// ----- loading

void TAliasQipu::LoadFromStream(TStream& inStream)
{
    const int64_t size = inStream.Size();
    QByteArray bytes(size, Qt::Uninitialized);
    inStream.SetPosition(0);
    inStream.ReadBuffer(bytes.data(), size);
    LoadFromBytes(bytes, StreamTagRead(streamTag(bytes)));
}

void TAliasQipu::LoadFromFile(const QString& FileName)
{
    TMemoryStream file;
    file.LoadFromFile(FileName);
    const int32_t tag = streamTag(file.Bytes());
    LoadFromBytes(file.Bytes(), tag == TagBase64 ? TStreamRead::Base64Text
                                : tag == TagAnsi ? TStreamRead::AnsiText
                                                 : TStreamRead::LegacyLines);
}

void TAliasQipu::LoadFromBytes(const QByteArray& Bytes, TStreamRead How)
{
    if (How == TStreamRead::Nothing)
        return;
    DrawingDataStream.clear();
    if (How == TStreamRead::LegacyLines) {
        ReadLegacyLines(Bytes);
        return;
    }
    qsizetype pos = 4;
    int32_t blockSize = 0;
    readInt32(Bytes, pos, blockSize);
    checkLength(blockSize, pos, Bytes, "drawing block");
    const qsizetype blockAt = pos;
    pos += blockSize;
    QString text;
    if (How == TStreamRead::Base64Text) {
        int32_t chars;
        if (!readInt32(Bytes, pos, chars))
            throw EReadError(QStringLiteral("The record stream ends before its text length"));
        checkLength(chars, pos, Bytes, "section text");
        text = Base64DecodeText(QString::fromLatin1(Bytes.constData() + pos, chars));
        DecodedStreamText(text);
    } else {
        text = AnsiToString(Bytes.sliced(pos));
    }
    DrawingDataStream = Bytes.sliced(blockAt, blockSize);
    ReadQipuText(text);
}

void TAliasQipu::ReadQipuText(QStringView Text)
{
    TMarkerCutter attributesEnd(Text, u"/>");
    TMarkerCutter initEnd(Text, u"/Init");
    TMarkerCutter stepsEnd(Text, u"/Steps");
    qsizetype pos = 0;
    for (QStringView token; !(token = NextSectionToken(Text, pos)).isEmpty();) {
        if (token != u"<")
            continue;
        const qsizetype afterOpen = pos;
        const QStringView name = NextSectionToken(Text, pos);
        if (name == u"Basic_info" || name == u"Board" || name == u"RefDataURI") {
            readAttributes(attributesEnd.Take(pos), [this](QStringView Name, const QString& Value) {
                SetAttribute(Name, Value);
            });
        } else if (name == u"Init") {
            if (!ReadInitSection(initEnd.Take(pos)))
                return;
        } else if (name == u"Steps") {
            bool found;
            const QStringView steps = TrimView(cdataText(stepsEnd.Take(pos), found));
            if (!found || steps.isEmpty())
                return;
            LoadText(steps, false);
            if (!CurrentStep)
                return;
        } else {
            // Not a section: the token after "<" is scanned again on its own.
            pos = afterOpen;
        }
    }
}

void TAliasQipu::SetAttribute(QStringView Name, const QString& Value)
{
    const struct {
        const char16_t* name;
        QString TAliasQipu::*field;
    } texts[] = {{u"CopyRight", &TAliasQipu::CopyRight},
                 {u"CommentBy", &TAliasQipu::CommentBy},
                 {u"BlackPlayer", &TAliasQipu::BPlayer},
                 {u"WhitePlayer", &TAliasQipu::WPlayer},
                 {u"MatchName", &TAliasQipu::MatchName},
                 {u"MatchResult", &TAliasQipu::MatchResult},
                 {u"MatchLocation", &TAliasQipu::MatchLocation},
                 {u"MatchTime", &TAliasQipu::MatchTime},
                 {u"link", &TAliasQipu::RefDataURL}};
    for (const auto& t : texts) {
        if (Name == t.name) {
            this->*t.field = Value;
            return;
        }
    }
    if (Name == u"MainVersion")
        MainVersion = uint8_t(StrToInt(Value));
    else if (Name == u"MinorVersion")
        MinorVersion = uint8_t(StrToInt(Value));
    else if (Name == u"size")
        BoardSize = StrToInt(Value);
    else if (Name == u"type")
        QipuType = TEditType(StrToInt(Value));
}

bool TAliasQipu::ReadInitSection(QStringView Body)
{
    QStringView text = Body;
    if (text.contains(u"<![")) {
        bool found;
        text = cdataText(text, found);
    }
    text = TrimView(text);
    const qsizetype head = text.indexOf(u']');
    if (!text.startsWith(u'I') || head < 0)
        return true;
    const int32_t limit = CoordinateLimit();
    if (head > 4)
        InitStep->ShapeStr = KeepUnitsOnBoard(text.sliced(4, head - 4), limit);
    text = text.sliced(head + 1);
    // Tags: "<", a letter, the value, "/" letter ">"; text between tags is skipped.
    for (qsizetype lt; (lt = text.indexOf(u'<')) >= 0;) {
        text = text.sliced(lt + 1);
        if (text.isEmpty())
            return false;
        const QChar letter = text[0];
        const char16_t closing[] = {u'/', letter.unicode(), u'>'};
        const qsizetype close = text.indexOf(QStringView(closing, 3), 1);
        if (close < 0)
            return false;
        const QStringView raw = text.sliced(1, close - 1);
        text = text.sliced(close + 3);
        if (letter == u'C') {
            // The writers put one blank after the letter.
            InitStep->Comment = (raw.startsWith(u' ') ? raw.sliced(1) : raw).toString();
        } else if (letter == u'T') {
            InitStep->GraphStr = KeepUnitsOnBoard(TrimView(raw), limit);
        } else if (letter == u'D') {
            InitStep->DrawThingsURI = uint32_t(StrToInt(TrimView(raw).toString()));
            if (InitStep->DrawThingsURI != 1)
                InitStep->GetDrawingDataFromBuffer(
                    DrawingEntryAt(DrawingDataStream, InitStep->DrawThingsURI));
        } else if (InitStep->ReadsInitTag(letter)) {
            InitStep->SetTag(letter, TrimView(raw).toString());
        }
    }
    return true;
}

void TAliasQipu::SetLegacyHeader(const TLegacyQipuLines& Lines)
{
    BoardSize = Lines.BoardSize;
    MatchTime = Lines.MatchTime;
    WPlayer = Lines.WPlayer;
    BPlayer = Lines.BPlayer;
    MatchLocation = Lines.MatchLocation;
    MatchName = Lines.MatchName;
    CommentBy = Lines.CommentBy;
    MatchResult = Lines.MatchResult;
    MainVersion = Lines.MainVersion;
    MinorVersion = Lines.MinorVersion;
    CopyRight = Lines.CopyRight;
}

void TAliasQipu::ReadLegacyLines(const QByteArray& Bytes)
{
    TStringList text;
    text.SetText(DecodeFileText(Bytes));
    const TLegacyQipuLines lines = ReadLegacyQipuLines(text.Lines());
    SetLegacyHeader(lines);
    int32_t kind;
    const QString moves = ConvertLegacyVariations(lines.Moves, kind);
    QipuType = kind == lmVV ? teDingShi : kind == lmXX ? teSihuo : teNormal;
    if (!moves.isEmpty())
        LoadText(moves, false);
}

} // namespace go
