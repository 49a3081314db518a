/*
 * Checks the shared helpers for cutting text fields, Base64, ranks, stream reading, zlib data and
 * the school list against known results. Table tests run one loop over their rows and stream the
 * row's name or input into the failure message. Stream tests fill a TMemoryStream, set its
 * position and then read, because the readers go on from the current position. The school tests
 * write real files below a temporary program folder. That folder and the loaded list outlast a
 * test, so both tests reset them at the end.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include "common/myUtils.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"

namespace {
// Lays the value out lowest byte first, as the count in front of a sized stream. The shift works
// on the unsigned form, so -4 gives FC followed by seven FF bytes.
QByteArray int64Bytes(int64_t v)
{
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char(uint64_t(v) >> (8 * i));
    return b;
}

QByteArray zlibCompress(const QByteArray& data)
{
    // compressBound gives the worst-case size, so the buffer is large enough. compress then writes
    // the real length back into len, and the resize cuts off the unused tail.
    uLongf len = compressBound(data.size());
    QByteArray out(int(len), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &len,
             reinterpret_cast<const Bytef*>(data.constData()), data.size());
    out.resize(int(len));
    return out;
}
} // namespace

// The steps of a case share one text, so the rest left by one cut is the input of the next. With "
// 12  34  " the outer blanks go first, the cut at the next blank leaves " 34", and the second cut
// trims that again to find "34". The forms differ in what they trim: Trimming also strips the
// field, RestKept leaves the blanks at the end of the rest.
TEST(CutFirstField, CutsFromTheFrontInEveryForm)
{
    enum Form { Plain, Trimming, RestKept };
    struct Step {
        QString field;
        QString rest;
    };
    struct Case {
        const char* name;
        Form form;
        QChar sep;
        QString text;
        std::vector<Step> steps;
    } cases[] = {
        {"blank-separated numbers",
         Plain,
         u' ',
         "  12  34  ",
         {{"12", " 34"}, {"34", ""}, {"", ""}}},
        {"backquote plain keeps the blank",
         Plain,
         u'`',
         "a` b `c",
         {{"a", " b `c"}, {"b ", "c"}, {"c", ""}}},
        {"backquote trimming drops it",
         Trimming,
         u'`',
         "a` b `c",
         {{"a", " b `c"}, {"b", "c"}, {"c", ""}}},
        {"no separator", Plain, u'_', "whole text", {{"whole text", ""}}},
        {"empty field between separators", Plain, u'_', "a__b", {{"a", "_b"}, {"", "b"}}},
        {"rest kept with its blanks", RestKept, u'`', " a ` b ", {{"a", " b "}, {"b", ""}}},
        {"rest kept, blank separator", RestKept, u' ', "  12  34 ", {{"12", " 34 "}, {"34", ""}}},
        {"rest kept, blank text", RestKept, u'`', "   ", {{"", ""}}},
        {"rest kept, empty text", RestKept, u'`', "", {{"", ""}}},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        for (const Step& s : c.steps) {
            // A field that already holds text shows that a cut overwrites it even when the result
            // is empty, as in the third step of the first case.
            QString field = "stale";
            if (c.form == Trimming)
                trimmed::CutFirstField(text, c.sep, field);
            else if (c.form == RestKept)
                restkept::CutFirstField(text, c.sep, field);
            else
                CutFirstField(text, c.sep, field);
            EXPECT_EQ(field, s.field) << c.name;
            EXPECT_EQ(text, s.rest) << c.name;
        }
    }
}

// Nineteen groups of three bytes are 57 bytes and give 76 characters. The break follows a full
// line at once, so 57 bytes already end with one, while 58 bytes have the same break with one more
// group behind it. The letter x is one byte in UTF-8, so the text length equals the byte count.
TEST(Base64Text, BreaksLinesAfterEveryNineteenFullGroups)
{
    struct {
        int bytes;
        int breaks;
        bool endsWithBreak;
    } cases[] = {{0, 0, false},  {56, 0, false}, {57, 1, true},
                 {58, 1, false}, {114, 2, true}, {115, 2, false}};
    for (const auto& c : cases) {
        const QString input(c.bytes, u'x');
        const QString enc = Base64EncodeText(input);
        EXPECT_EQ(enc.count("\r\n"), c.breaks) << c.bytes;
        EXPECT_EQ(enc.endsWith("\r\n"), c.endsWithBreak) << c.bytes;
        // Without a break indexOf would give -1, so the place of the first one is checked just for
        // the longer inputs.
        if (c.breaks > 0) {
            EXPECT_EQ(enc.indexOf("\r\n"), 76) << c.bytes;
        }
        EXPECT_EQ(Base64DecodeText(enc), input) << c.bytes;
    }
}

// The two Chinese characters take six bytes in UTF-8, which fill two groups without padding. The
// decoder passes over the line break between the groups and the asterisk inside one: "YW*I=" is
// read as "YWI=".
TEST(Base64Text, CodesUtf8AndSkipsForeignCharacters)
{
    EXPECT_EQ(Base64EncodeText(QStringLiteral("围棋")), "5Zu05qOL");
    EXPECT_EQ(Base64EncodeText("a"), "YQ==");
    EXPECT_EQ(Base64EncodeText("ab"), "YWI=");
    EXPECT_EQ(Base64DecodeText("5Zu0\r\n5qOL"), QStringLiteral("围棋"));
    EXPECT_EQ(Base64DecodeText("YW*I="), "ab");
}

// Each band is 200 points wide. 4799 / 200 is 23, and 25 - 23 gives 2k; for 6600 the distance from
// 5000 is 1600, eight bands, hence 9d. The professional ranks start at 6800 in the same steps.
// Values below zero and from 8600 up fall back to 25k, so both ends of the int32_t range are tried
// too.
TEST(RatingToRank, BandsAtEveryBoundary)
{
    struct {
        int32_t points;
        const char* text;
        const char* code;
    } cases[] = {
        {-5, "25级", "25k"},   {0, "25级", "25k"},         {199, "25级", "25k"},
        {200, "24级", "24k"},  {4799, "2级", "2k"},        {4800, "1级", "1k"},
        {4999, "1级", "1k"},   {5000, "1段", "1d"},        {5199, "1段", "1d"},
        {6600, "9段", "9d"},   {6799, "9段", "9d"},        {6800, "初段", "1p"},
        {7000, "二段", "2p"},  {8400, "九段", "9p"},       {8599, "九段", "9p"},
        {8600, "25级", "25k"}, {INT32_MIN, "25级", "25k"}, {INT32_MAX, "25级", "25k"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RatingToRankText(c.points), QString::fromUtf8(c.text)) << c.points;
        EXPECT_EQ(RatingToRankCode(c.points), QString::fromUtf8(c.code)) << c.points;
    }
}

// A listed word counts wherever it stands in the text, as "hello sb" shows. Case matters: "sb" and
// "SB" are refused, the mixed forms "Sb" and "sB" pass.
TEST(IsPoliteText, KnowsOnlyItsWordsCaseSensitively)
{
    struct {
        const char* text;
        bool polite;
    } cases[] = {
        {"", true},        {"你好", true},  {"hello sb", false}, {"hello Sb", true}, {"SB", false},
        {"你妈好", false}, {"大爷", false}, {"痴", false},       {"好棋", true},     {"sB", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPoliteText(QString::fromUtf8(c.text)), c.polite) << c.text;
}

// The nine bytes are read in several widths from chosen positions. After two four-byte reads and
// one byte the stream is at its end, so one more byte raises. From position 6 three bytes remain,
// too few for an integer, and from 8 a single one, too few for a small integer.
TEST(StreamReaders, ReadLittleEndianAndRaiseWhenShort)
{
    TMemoryStream s(QByteArray("\x01\x02\x03\x04\xff\xff\xff\xff\x07", 9));
    EXPECT_EQ(ReadCardinalFromStream(s), 0x04030201u);
    EXPECT_EQ(ReadIntegerFromStream(s), -1);
    EXPECT_EQ(ReadByteFromStream(s), 7);
    EXPECT_THROW(ReadByteFromStream(s), EReadError);
    s.SetPosition(0);
    EXPECT_EQ(ReadInt64FromStream(s), int64_t(0xffffffff04030201ull));
    s.SetPosition(6);
    EXPECT_THROW(ReadIntegerFromStream(s), EReadError);
    s.SetPosition(2);
    EXPECT_EQ(ReadWordFromStream(s), 0x0403u);
    EXPECT_EQ(ReadSmallIntFromStream(s), -1);
    s.SetPosition(8);
    EXPECT_THROW(ReadSmallIntFromStream(s), EReadError);
}

// Two of the six bytes are read first, so four remain: 5 is one too many, and 4 at the end takes
// exactly the rest. A count of 1 << 40 would become 0 if it were narrowed to 32 bits, and would
// then wrongly succeed.
TEST(StreamReaders, BytesAreTakenOnlyWhenTheStreamHoldsThem)
{
    TMemoryStream s(QByteArray("abcdef", 6));
    EXPECT_EQ(ReadBytesFromStream(s, 0), QByteArray());
    EXPECT_EQ(ReadBytesFromStream(s, 2), QByteArray("ab"));
    // A count past the end or below zero takes nothing, however large it is.
    for (const int64_t count : {int64_t(5), int64_t(-1), int64_t(1) << 40}) {
        EXPECT_THROW(ReadBytesFromStream(s, count), EReadError) << count;
        // A refused read leaves the position alone, so the caller can still read the same bytes
        // with a valid count.
        EXPECT_EQ(s.Position(), 2) << count;
    }
    EXPECT_EQ(ReadBytesFromStream(s, 4), QByteArray("cdef"));
}

// A string is stored as a 32-bit length followed by its bytes. The length counts encoded bytes,
// not characters, which is why it is taken from the converted array. Length 0 gives an empty
// string and moves the position by 4 only; a negative length raises just as one beyond the end
// does.
TEST(StreamReaders, AnsiStringCountsBytesOfTheLegacyCodePage)
{
    TMemoryStream s;
    const QByteArray gbk = StringToAnsi(QStringLiteral("围棋"));
    WriteIntegerToStream(s, 0);
    WriteIntegerToStream(s, int32_t(gbk.size()));
    s.WriteBuffer(gbk);
    WriteIntegerToStream(s, 100); // more than remains
    s.SetPosition(0);
    EXPECT_EQ(ReadAnsiStringFromStream(s), QString());
    EXPECT_EQ(s.Position(), 4);
    EXPECT_EQ(ReadAnsiStringFromStream(s), QStringLiteral("围棋"));
    EXPECT_THROW(ReadAnsiStringFromStream(s), EReadError);

    TMemoryStream negative;
    WriteIntegerToStream(negative, -3);
    negative.SetPosition(0);
    EXPECT_THROW(ReadAnsiStringFromStream(negative), EReadError);
}

// The source begins with an eight-byte count, so a copy that takes n bytes leaves it at 8 + n.
// Zero and negative counts copy nothing but still use up the count. With 1000 announced and 10
// present, 10 are copied and the source ends at 18 without an error.
TEST(CopySizedStream, CopiesTheAnnouncedBytesAndStopsAtTheEnd)
{
    struct {
        int64_t count;
        int payload;
        int copied;
        int64_t sourceEnd;
    } cases[] = {
        {0, 10, 0, 8},
        {-4, 10, 0, 8},
        {5, 10, 5, 13},
        {10, 10, 10, 18},
        {50000, 50000, 50000, 50008}, // more than one buffer
        {1000, 10, 10, 18},           // announces more than the source holds
    };
    for (const auto& c : cases) {
        QByteArray payload(c.payload, '\0');
        for (int i = 0; i < c.payload; ++i)
            payload[i] = char(i * 7);
        TMemoryStream src(int64Bytes(c.count) + payload);
        TMemoryStream target(QByteArray("ab"));
        // Writing starts at the target's own position, so the two bytes already there must survive
        // and the copy begins at index 2.
        target.SetPosition(2);
        CopySizedStream(src, target);
        EXPECT_EQ(target.Size(), 2 + c.copied) << c.count;
        EXPECT_EQ(target.Bytes().mid(2), payload.left(c.copied)) << c.count;
        EXPECT_EQ(src.Position(), c.sourceEnd) << c.count;
    }
    // The length is passed because the literal contains a zero byte. Two bytes cannot hold the
    // count itself, and that raises, unlike a payload that is too short.
    TMemoryStream shortCount(QByteArray("\x01\x00", 2));
    TMemoryStream target;
    EXPECT_THROW(CopySizedStream(shortCount, target), EReadError);
}

// The data is 38890 bytes of joined numbers. The source position is ignored, but the target
// position counts: the output goes in behind "head".
TEST(DecompressStream, InflatesAndAppendsAtThePosition)
{
    QByteArray data;
    for (int i = 0; i < 10000; ++i)
        data += QByteArray::number(i);
    TMemoryStream src(zlibCompress(data));
    src.SetPosition(5); // the inflater starts from 0 anyway
    TMemoryStream target(QByteArray("head"));
    target.SetPosition(4);
    DecompressStream(target, src);
    EXPECT_EQ(target.Bytes(), "head" + data);
}

TEST(DecompressStream, AGapBeforeThePositionIsZeroFilled)
{
    const QByteArray data("inflated");
    TMemoryStream src(zlibCompress(data));
    // The target held other bytes before it was cut short, so its spare room is not zero.
    TMemoryStream target(QByteArray(64, '\xAA'));
    target.SetSize(2);
    target.SetPosition(10);
    DecompressStream(target, src);
    EXPECT_EQ(target.Bytes(), QByteArray(2, '\xAA') + QByteArray(8, '\0') + data);
    // The eight inflated bytes follow the gap, so the position ends at 10 + 8.
    EXPECT_EQ(target.Position(), 18);
}

// A failure is told by an empty target, not by an exception: even the bytes that stood there
// before the call are gone. An empty source counts as damaged as well.
TEST(DecompressStream, DamagedInputEmptiesTargetWithoutRaising)
{
    const QByteArray good = zlibCompress(QByteArray(5000, 'q'));
    QByteArray flipped = good;
    // An XOR with a nonzero value always changes the byte, whatever the compressor put there.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
    const QByteArray inputs[] = {QByteArray("not a zlib stream"), good.left(good.size() / 2),
                                 flipped, QByteArray()};
    for (const QByteArray& in : inputs) {
        TMemoryStream src(in);
        TMemoryStream target(QByteArray("previous"));
        target.SetPosition(8);
        EXPECT_NO_THROW(DecompressStream(target, src));
        EXPECT_EQ(target.Size(), 0);
    }
}

// Unlike DecompressStream, a failure here returns false and keeps both the earlier target bytes
// and what was inflated so far. The multiplied numbers vary enough to keep the compressed data
// long, so losing its last 40 bytes still leaves more than half to inflate.
TEST(InflateListData, KeepsWhatInflatedBeforeADamagedEndAndHoldsToItsCap)
{
    QByteArray data;
    for (int i = 0; i < 20000; ++i)
        data += QByteArray::number(i * 7919 % 100003);
    const QByteArray good = zlibCompress(data);
    {
        TMemoryStream src(good), target;
        EXPECT_TRUE(InflateListData(target, src));
        EXPECT_EQ(target.Bytes(), data);
    }
    {
        // The stream's end is cut off: what inflated is a true beginning of the data.
        TMemoryStream src(good.left(good.size() - 40)), target(QByteArray("ab"));
        target.SetPosition(2);
        EXPECT_FALSE(InflateListData(target, src));
        const QByteArray kept = target.Bytes().mid(2);
        EXPECT_GT(kept.size(), data.size() / 2);
        EXPECT_TRUE(data.startsWith(kept));
        EXPECT_TRUE(target.Bytes().startsWith("ab"));
        EXPECT_EQ(target.Position(), target.Size());
    }
    {
        // Past the cap: the first Cap bytes are kept and the answer is false.
        TMemoryStream src(good), target;
        EXPECT_FALSE(InflateListData(target, src, 30000));
        EXPECT_EQ(target.Bytes(), data.left(30000));
    }
    {
        TMemoryStream src(QByteArray("not a zlib stream")), target(QByteArray("kept"));
        target.SetPosition(4);
        EXPECT_FALSE(InflateListData(target, src));
        EXPECT_EQ(target.Bytes(), "kept");
    }
}

// The same lines are read once in the legacy code page and once as UTF-8, which is marked by its
// preamble. The key must equal the whole first field: "100" does not find "1001", and a school's
// name is no key. A line without a name gives an empty string, and blanks around a name are
// dropped.
TEST(GetSchoolName, ReadsLegacyAndUtf8FilesAndMatchesTheFirstField)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("system");
    SetProgramFolder(dir.path());
    const QString lines = QStringLiteral("1001 实验小学\r\n1002  第二中学 \r\n1003\r\n");
    const QByteArray files[] = {StringToAnsi(lines), Preamble(TEncoding::UTF8) + lines.toUtf8()};
    for (const QByteArray& bytes : files) {
        // Forgets the list of the file before, so that the second pass really reads the UTF-8
        // bytes.
        ResetSchoolList();
        TMemoryStream(bytes).SaveToFile(dir.filePath("system/newschool.txt"));
        EXPECT_EQ(GetSchoolName("1001"), QStringLiteral("实验小学"));
        EXPECT_EQ(GetSchoolName("1002"), QStringLiteral("第二中学"));
        EXPECT_EQ(GetSchoolName("实验小学"), QString());
        EXPECT_EQ(GetSchoolName("1003"), QString());
        EXPECT_EQ(GetSchoolName("100"), QString());
    }
    ResetSchoolList();
    SetProgramFolder({});
}

TEST(GetSchoolName, MissingFileIsLookedForAgain)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    ResetSchoolList();
    EXPECT_EQ(GetSchoolName("1"), QString());
    QDir(dir.path()).mkdir("system");
    TMemoryStream(QByteArray("1 One\r\n")).SaveToFile(dir.filePath("system/newschool.txt"));
    // There is no ResetSchoolList between the two lookups, so a failed load must not be remembered
    // as an empty list.
    EXPECT_EQ(GetSchoolName("1"), "One");
    ResetSchoolList();
    SetProgramFolder({});
}

// Leading blanks are dropped before the cut, and a quoted field keeps its quotes. With a blank as
// separator, the text stuck to a closing quote is skipped: "a b"x y leaves just y.
TEST(GetHeadString, CutsFieldsAndKeepsQuotedOnesWhole)
{
    struct Case {
        QString text;
        QChar separator;
        QString field;
        QString rest;
    } cases[] = {
        {"  a\\b.png|0|10|", u'|', "a\\b.png", "0|10|"},
        {"\"quoted|name\"|4|5|", u'|', "\"quoted|name\"", "4|5|"},
        {"\"open|4|", u'|', "\"", "4|"},
        {"no separator", u'|', "no separator", ""},
        {"   ", u'|', "", ""},
        {"|lead", u'|', "", "lead"},
        // Blanks before the separator stay in the field; the rest is trimmed on the next cut.
        {"ab  `cd", u'`', "ab  ", "cd"},
        // A quoted phrase with blanks is one field; the rest starts after the next blank.
        {"\"a b c\" d e", u' ', "\"a b c\"", "d e"},
        {"\"a b\"x y", u' ', "\"a b\"", "y"},
        {"7 abc def", u' ', "7", "abc def"},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        QString field = "stale";
        GetHeadString(text, c.separator, field);
        EXPECT_EQ(field, c.field) << c.text.toStdString();
        EXPECT_EQ(text, c.rest) << c.text.toStdString();
    }
    // Three backquote fields and a trailing backquote: the three fields, then empty.
    QString record = "id1`name`2024-01-01`";
    QStringList fields;
    // The fourth cut works on an empty text and must give an empty field, not repeat the date.
    for (int i = 0; i < 4; ++i) {
        QString field;
        GetHeadString(record, u'`', field);
        fields.append(field);
    }
    EXPECT_EQ(fields, QStringList({"id1", "name", "2024-01-01", ""}));
    EXPECT_TRUE(record.isEmpty());
}
