/*
 * Gathers the helpers that turn raw bytes and packed rows into values: Base64 both ways,
 * little-endian stream access, field cutters, school and rating lookups, a word filter, zlib
 * inflating and wide text. The integer readers share one template, the three CutFirstField forms
 * share one cutter, and DecompressStream and InflateListData differ only in the options they pass
 * to InflateZlib. GetHeadString stands apart with its own rule for quotes. The one state kept
 * between calls is the school list, loaded on demand and dropped by ResetSchoolList.
 */
#include "common/myUtils.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <zlib.h>

#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

namespace {
const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The school list, absent until a lookup finds the file.
std::unique_ptr<TStringList>& schoolList()
{
    static std::unique_ptr<TStringList> list;
    return list;
}

// The value is built by shifts, so it does not depend on the machine's byte order: bytes 34 12
// give 0x1234. The closing cast brings back the sign, so FF FF read as int16_t is -1.
template <typename T> T readLittleEndian(TStream& Stream)
{
    uint8_t b[sizeof(T)];
    Stream.ReadBuffer(b, sizeof(T));
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= uint64_t(b[i]) << (8 * i);
    return T(v);
}

// With KeepTail the text loses only its leading blanks (and all of them when it is blank).
void cut(QString& Text, QChar Separator, QString& Field, bool KeepTail = false)
{
    // Trimming first means that a run of blank separators yields no empty fields: the next cut
    // drops the blanks left over. Other separators do yield them: "a``b" gives "a", then an empty
    // field, then "b".
    Text = KeepTail ? TrimLeft(Text) : Trim(Text);
    if (Text.isEmpty()) {
        Field.clear();
        return;
    }
    const qsizetype p = Text.indexOf(Separator);
    if (p >= 0) {
        // Field takes its part before Text is cut, so the two arguments must be different strings.
        Field = Text.left(p);
        Text.remove(0, p + 1);
    } else {
        Field = Text;
        Text.clear();
    }
}
} // namespace

QString Base64EncodeText(const QString& Input)
{
    const QByteArray bytes = Input.toUtf8();
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    // Four characters for 3 bytes, two for the line break after 57 bytes and four for a padded
    // last group: 57 bytes reserve 82.
    out.reserve(n / 3 * 4 + n / 57 * 2 + 4);
    int groups = 0;
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
        out += QLatin1Char(Alphabet[(v >> 18) & 63]);
        out += QLatin1Char(Alphabet[(v >> 12) & 63]);
        out += QLatin1Char(Alphabet[(v >> 6) & 63]);
        out += QLatin1Char(Alphabet[v & 63]);
        if (++groups == 19) {
            out += QLatin1String("\r\n");
            groups = 0;
        }
    }
    // One or two bytes are left over, and the missing low bits count as zero. A single byte 0x41
    // gives "QQ=="; two bytes give three characters and one "=".
    if (i < n) {
        const uint32_t v = (b[i] << 16) | (i + 1 < n ? b[i + 1] << 8 : 0);
        out += QLatin1Char(Alphabet[(v >> 18) & 63]);
        out += QLatin1Char(Alphabet[(v >> 12) & 63]);
        out += i + 1 < n ? QLatin1Char(Alphabet[(v >> 6) & 63]) : QLatin1Char('=');
        out += QLatin1Char('=');
    }
    return out;
}

QString Base64DecodeText(const QString& Input)
{
    QByteArray bytes;
    bytes.reserve(Input.size() * 3 / 4);
    // Only the lowest "bits" bits of acc are pending; older ones are shifted out at the top.
    // "QQ==" collects 12 bits with the value 1040, emits 1040 >> 4 = 65 and drops the 4 bits left.
    uint32_t acc = 0;
    int bits = 0;
    for (const QChar ch : Input) {
        const char16_t c = ch.unicode();
        int v;
        if (c >= u'A' && c <= u'Z')
            v = c - u'A';
        else if (c >= u'a' && c <= u'z')
            v = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            v = c - u'0' + 52;
        else if (c == u'+')
            v = 62;
        else if (c == u'/')
            v = 63;
        else
            continue;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char((acc >> bits) & 0xFF));
        }
    }
    return QString::fromUtf8(bytes);
}

uint32_t ReadCardinalFromStream(TStream& Stream)
{
    return readLittleEndian<uint32_t>(Stream);
}

uint8_t ReadByteFromStream(TStream& Stream)
{
    return readLittleEndian<uint8_t>(Stream);
}

int64_t ReadInt64FromStream(TStream& Stream)
{
    return readLittleEndian<int64_t>(Stream);
}

int32_t ReadIntegerFromStream(TStream& Stream)
{
    return readLittleEndian<int32_t>(Stream);
}

uint16_t ReadWordFromStream(TStream& Stream)
{
    return readLittleEndian<uint16_t>(Stream);
}

int16_t ReadSmallIntFromStream(TStream& Stream)
{
    return readLittleEndian<int16_t>(Stream);
}

QByteArray ReadBytesFromStream(TStream& Stream, int64_t Count)
{
    if (Count < 0 || Count > Stream.Remaining())
        throw EReadError(QStringLiteral("Stream read error"));
    QByteArray bytes(qsizetype(Count), Qt::Uninitialized);
    if (Count > 0)
        Stream.ReadBuffer(bytes.data(), Count);
    return bytes;
}

QString ReadAnsiStringFromStream(TStream& Stream)
{
    // A negative count passes the zero test and is refused by ReadBytesFromStream, so it needs no
    // check here.
    const int32_t n = ReadIntegerFromStream(Stream);
    return n == 0 ? QString() : AnsiToString(ReadBytesFromStream(Stream, n));
}

void WriteIntegerToStream(TStream& Stream, int32_t Value)
{
    // The cast to unsigned makes shifting a negative value a plain move of bits: -2 is written as
    // FE FF FF FF.
    uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = uint8_t(uint32_t(Value) >> (8 * i));
    Stream.WriteBuffer(b, 4);
}

void CopySizedStream(TStream& Source, TMemoryStream& Target)
{
    constexpr int64_t BufSize = 20480;
    int64_t left = ReadInt64FromStream(Source);
    if (left <= 0)
        return;
    // Room is reserved for no more than Source can still deliver, so a huge announced count costs
    // no memory by itself.
    Target.Reserve(Target.Position() + std::min(left, Source.Remaining()));
    char buf[BufSize];
    while (left > 0) {
        // Read may deliver less than asked, so the loop counts the bytes that arrived.
        const int64_t got = Source.Read(buf, std::min(left, BufSize));
        if (got <= 0)
            break;
        Target.WriteBuffer(buf, got);
        left -= got;
    }
}

void CutFirstField(QString& Text, QChar Separator, QString& Field)
{
    cut(Text, Separator, Field);
}

void trimmed::CutFirstField(QString& Text, QChar Separator, QString& Field)
{
    cut(Text, Separator, Field);
    Field = Trim(Field);
}

void restkept::CutFirstField(QString& Text, QChar Separator, QString& Field)
{
    cut(Text, Separator, Field, true);
    Field = Trim(Field);
}

QString GetSchoolName(const QString& SchoolId)
{
    auto& list = schoolList();
    if (!list) {
        const QString path = ProgramPath(QStringLiteral("system\\newschool.txt"));
        if (!QFile::exists(path))
            return {};
        // The file goes into a separate list first, and the shared one is set only after a full
        // load. A missing or unreadable file leaves it unset, so the next lookup tries again.
        auto loaded = std::make_unique<TStringList>();
        try {
            loaded->LoadFromFile(path);
        } catch (const Exception&) {
            return {};
        }
        list = std::move(loaded);
    }
    return SchoolNameInLines(list->Lines(), SchoolId);
}

QString SchoolNameInLines(const QStringList& Lines, const QString& SchoolId)
{
    for (const QString& line : Lines) {
        QString rest = line;
        QString id;
        CutFirstField(rest, u' ', id);
        // The ids are compared as text, so "07" does not match "7".
        if (Trim(id) == SchoolId)
            return Trim(rest);
    }
    return {};
}

void ResetSchoolList()
{
    schoolList().reset();
}

namespace {
const char16_t* const ProRanks[] = {u"初段", u"二段", u"三段", u"四段", u"五段",
                                    u"六段", u"七段", u"八段", u"九段"};

// The band of a rating: 0 to 42, or 0 outside the rated range.
int rankBand(int32_t Points)
{
    // 8599 / 200 = 42 is the highest result, and the rank functions below rely on that limit.
    return (Points < 0 || Points >= 8600) ? 0 : Points / 200;
}
} // namespace

QString RatingToRankText(int32_t Points)
{
    // Bands 0 to 24 count down from 25 to 1, bands 25 to 33 count up from 1 to 9, and bands 34 to
    // 42 index the nine ProRanks. So 4999 is "1级", 5000 is "1段" and 6800 is "初段".
    const int b = rankBand(Points);
    if (b <= 24)
        return QString::number(25 - b) + QStringLiteral("级");
    if (b <= 33)
        return QString::number(b - 24) + QStringLiteral("段");
    return QString::fromUtf16(ProRanks[b - 34]);
}

QString RatingToRankCode(int32_t Points)
{
    const int b = rankBand(Points);
    if (b <= 24)
        return QString::number(25 - b) + u'k';
    if (b <= 33)
        return QString::number(b - 24) + u'd';
    return QString::number(b - 33) + u'p';
}

bool IsPoliteText(const QString& Text)
{
    static const char16_t* const Words[] = {
        u"傻", u"笨", u"蛋",   u"鸟",   u"猪", u"狗",   u"逼", u"草", u"操", u"痿", u"淫",
        u"兔", u"崽", u"你妈", u"大爷", u"屎", u"你丫", u"sb", u"SB", u"呆", u"蠢", u"痴"};
    // Each word is sought as a case-sensitive substring, so "usb" is refused because it contains
    // "sb".
    for (const char16_t* w : Words) {
        if (Text.contains(QStringView(w)))
            return false;
    }
    return true;
}

bool InflateZlib(TMemoryStream& Target, TMemoryStream& Source, const TInflateOptions& Options)
{
    // The inflater writes straight into Target. Without a fixed chunk its output pieces start
    // at 2048 bytes and grow with the output up to 1 MB, so a large stream is inflated in few
    // calls and zlib does not copy every piece into its window a second time. The cap is
    // checked before each piece is made room for.
    constexpr int64_t FirstPiece = 2048;
    constexpr int64_t LargestPiece = 1 << 20;
    // A negative cap counts as 0, which only a stream without output can meet.
    const int64_t cap = std::max<int64_t>(Options.Cap, 0);
    Source.SetPosition(0);
    const int64_t start = Target.Position();
    const int64_t oldSize = Target.Size();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        if (!Options.KeepOnFailure)
            Target.SetSize(0);
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Source.Memory()));
    zs.avail_in = uInt(std::min<int64_t>(Source.Size(), UINT32_MAX));
    int64_t written = 0;
    bool ok = false;
    try {
        if (Options.Chunk <= 0)
            Target.Reserve(start +
                           std::min(cap, std::max<int64_t>(FirstPiece, int64_t(zs.avail_in) * 4)));
        for (;;) {
            // With Chunk at 0 the pieces run 2048, 2048, 4096, 8192 and so on, since each full
            // piece doubles the total.
            const int64_t want =
                Options.Chunk > 0 ? Options.Chunk : std::clamp(written, FirstPiece, LargestPiece);
            const int64_t room = cap - written; // one byte more shows a stream over the cap
            // With a cap of 5000 and growing pieces, 4096 bytes are out after two rounds, room is
            // 904 and the next piece is 905. A stream of exactly 5000 bytes ends within it; a
            // longer one fills the extra byte.
            const int64_t piece = room < want ? room + 1 : want;
            Target.Extend(start + written + piece);
            // The pointer is taken anew in each round, since extending Target may move its memory.
            zs.next_out = reinterpret_cast<Bytef*>(Target.Memory() + start + written);
            zs.avail_out = uInt(piece);
            const int rc = inflate(&zs, Z_NO_FLUSH);
            const int64_t produced = piece - int64_t(zs.avail_out);
            written += produced;
            // Tested before the end mark, so a stream that ends one byte over the cap still fails.
            if (written > cap)
                break;
            if (rc == Z_STREAM_END) {
                ok = true;
                break;
            }
            // Damaged, stuck, or the input ends before the stream's end mark.
            if ((rc != Z_OK && rc != Z_BUF_ERROR) || (rc == Z_BUF_ERROR && produced == 0) ||
                (zs.avail_in == 0 && produced < piece))
                break;
        }
    } catch (...) {
        ok = false; // no room for the output
    }
    // Reached from each way out of the loop, the exception included, so zlib's state is freed.
    inflateEnd(&zs);
    // This empties the whole of Target, including bytes it held before the call.
    if (!ok && !Options.KeepOnFailure) {
        Target.SetSize(0);
        return false;
    }
    written = std::min(written, cap);
    // Drops the unused end of the last piece, but keeps Target at least as long as it was when the
    // output went into its middle.
    Target.SetSize(std::max(oldSize, start + written));
    Target.SetPosition(start + written);
    return ok;
}

void DecompressStream(TMemoryStream& Target, TMemoryStream& Source)
{
    InflateZlib(Target, Source, TInflateOptions{});
}

bool InflateListData(TMemoryStream& Target, TMemoryStream& Source, int64_t Cap)
{
    // The braces fill TInflateOptions by position, so the order of its members matters here.
    return InflateZlib(Target, Source, TInflateOptions{Cap, ListDataChunk, true});
}

QString DecodeUtf16BeText(const char* Bytes, int64_t Count)
{
    QString text;
    if (Count < 2)
        return text;
    text.reserve(qsizetype(Count / 2));
    // Unsigned bytes are needed because a signed char from 0x80 up would spread its sign over the
    // unit: 9F 8D must give U+9F8D.
    const auto* b = reinterpret_cast<const uint8_t*>(Bytes);
    for (int64_t i = 0; i + 1 < Count; i += 2) {
        const char16_t unit = char16_t(b[i] << 8 | b[i + 1]);
        if (unit == 13)
            break;
        text.append(QChar(unit));
    }
    return text;
}

void GetHeadString(QString& Text, QChar Separator, QString& Field)
{
    Text = Trim(Text);
    const qsizetype sep = Text.indexOf(Separator);
    if (Text.isEmpty() || sep < 0) {
        Field = Text;
        Text.clear();
        return;
    }
    if (Text.startsWith(u'"')) {
        // A separator inside the quotes does not cut: with a comma, "a,b",c gives the field "a,b"
        // with its quotes and leaves c.
        Text.remove(0, 1);
        const qsizetype quote = Text.indexOf(u'"');
        Field = u'"' + Text.left(quote + 1);
        Text.remove(0, quote + 1);
    } else {
        Field = Text.left(sep);
    }
    // The unquoted branch has not shortened Text yet, so this finds the same separator again;
    // after a quoted part it finds the first one behind the closing quote.
    const qsizetype next = Text.indexOf(Separator);
    if (next >= 0)
        Text.remove(0, next + 1);
}
