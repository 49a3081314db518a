/*
 * Checks the runtime layer: streams, string lists, encodings, paths and number parsing. Most tests
 * feed small literal inputs and compare exact bytes or text, while the string list test goes
 * through real files in a temporary folder. The program folder is shared state, so the test that
 * sets it also resets it.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

TEST(MemoryStream, ShortReadRaisesAndKeepsPosition)
{
    TMemoryStream s(QByteArray("abc"));
    char buf[4];
    EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
    s.SetPosition(1);
    s.ReadBuffer(buf, 2);
    EXPECT_EQ(QByteArray(buf, 2), "bc");
    // The position is now 3, the end of the data. Plain Read answers 0 there, where ReadBuffer
    // would raise.
    EXPECT_EQ(s.Read(buf, 1), 0);
}

TEST(MemoryStream, WritePastEndFillsGapWithZeros)
{
    TMemoryStream s;
    s.SetPosition(2);
    s.WriteBuffer(QByteArray("x"));
    // The length is given because the literal starts with zero bytes; without it the QByteArray
    // would end at the first one and be empty.
    EXPECT_EQ(s.Bytes(), QByteArray("\0\0x", 3));
    EXPECT_EQ(s.Position(), 3);
    // Bytes cut off earlier do not come back in a gap.
    s.SetPosition(0);
    // Six bytes are cut to "ab", then a write at 4 leaves a gap at 2 and 3, where "cd" used to
    // stand. The gap must read as zeros.
    s.WriteBuffer(QByteArray("abcdef"));
    s.SetSize(2);
    s.SetPosition(4);
    s.WriteBuffer(QByteArray("x"));
    EXPECT_EQ(s.Bytes(), QByteArray("ab\0\0x", 5));
}

TEST(FileStream, MissingFileRaisesOpenError)
{
    EXPECT_THROW(TFileStream("/nonexistent/dir/file", TFileMode::fmOpenRead), EFOpenError);
}

TEST(StringList, ByteOrderMarkDecidesAndAnsiIsTheDefault)
{
    QTemporaryDir dir;
    // The second line has no line end, which also checks that an unfinished last line is loaded.
    const QString text = QStringLiteral("第一行\r\n二");
    struct Case {
        QByteArray bytes;
        TEncoding expected;
    } cases[] = {
        {StringToAnsi(text), TEncoding::Ansi},
        {Preamble(TEncoding::UTF8) + text.toUtf8(), TEncoding::UTF8},
        {Preamble(TEncoding::Unicode) + EncodeText(text, TEncoding::Unicode), TEncoding::Unicode},
        {Preamble(TEncoding::BigEndianUnicode) + EncodeText(text, TEncoding::BigEndianUnicode),
         TEncoding::BigEndianUnicode},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("f.txt");
        // The bytes are written raw, so loading is tested apart from the list's own saving.
        TMemoryStream(c.bytes).SaveToFile(path);
        TStringList list;
        list.LoadFromFile(path);
        EXPECT_EQ(list.Encoding, c.expected);
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list[0], QStringLiteral("第一行"));
        EXPECT_EQ(list[1], QStringLiteral("二"));

        // Saves in the encoding just detected, with its mark if it has one. The file must
        // therefore match the original bytes plus the CR LF that saving adds after the last line.
        list.SaveToFile(path);
        TMemoryStream back;
        back.LoadFromFile(path);
        EXPECT_EQ(back.Bytes(), c.bytes + EncodeText("\r\n", c.expected));
    }
}

TEST(StringList, SplitsOnEveryLineEnd)
{
    TStringList list;
    // Mixes the three line ends and leaves "d" open: four lines come back, and Text() ends each of
    // them with CR LF.
    list.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(list.Lines(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
}

TEST(Encoding, AnsiCutStopsAtCharacterBoundary)
{
    // Each Chinese character takes two bytes in the legacy code page. A limit of 3 would split the
    // first one, so it is dropped whole; a limit of 4 just holds it.
    const QString s = QStringLiteral("ab围棋");
    EXPECT_EQ(TruncateAnsi(s, 3), QStringLiteral("ab"));
    EXPECT_EQ(TruncateAnsi(s, 4), QStringLiteral("ab围"));
    EXPECT_EQ(TruncateAnsi(s, 100), s);
    EXPECT_EQ(TruncateAnsi(s, 0), QString());
}

// A legacy-code-page file whose first character encodes to the bytes of a byte-order mark
// would read back as another encoding; such a text is written as UTF-8 behind its mark.
TEST(Encoding, AnsiFileTextReadsBackEvenWhenItsBytesLookLikeAMark)
{
    const QString plain = QStringLiteral("张三:1\r\n");
    EXPECT_EQ(EncodeAnsiFileText(plain), StringToAnsi(plain));
    for (const char* opening : {"\xff\xfe", "\xef\xbb\xbf"}) {
        // Characters of the legacy code page whose bytes open with a mark.
        const QString text = AnsiToString(QByteArray(opening) + "\xefK:v\r\n");
        // Confirms the premise: unless the encoded text really opens with the mark, the checks
        // below would prove nothing.
        ASSERT_TRUE(StringToAnsi(text).startsWith(opening)) << opening;
        const QByteArray bytes = EncodeAnsiFileText(text);
        EXPECT_TRUE(bytes.startsWith(Preamble(TEncoding::UTF8))) << opening;
        EXPECT_EQ(DecodeFileText(bytes), text) << opening;
    }
}

TEST(Paths, BackslashPathsLandUnderTheProgramFolder)
{
    SetProgramFolder("/tmp/prog");
    EXPECT_EQ(ProgramFolder(), "/tmp/prog/");
    EXPECT_EQ(ProgramPath("system\\newschool.txt"), "/tmp/prog/system/newschool.txt");
    // Keeps later tests in this process from seeing /tmp/prog.
    SetProgramFolder({});
}

TEST(Paths, SafeJoinRefusesEscapes)
{
    struct {
        const char* rel;
        const char* expected;
    } cases[] = {
        {"a/b.txt", "/base/a/b.txt"},
        {"a\\b.txt", "/base/a/b.txt"},
        {"../x", ""},
        {"a/../../x", ""},
        {"/etc/passwd", ""},
        {"C:\\x", ""},
        {"", ""},
    };
    // An empty result means refused. "a/../../x" goes down one level and up two, so it ends above
    // the base. QString compares null and empty as equal, so either form of refusal passes.
    for (const auto& c : cases)
        EXPECT_EQ(SafeJoin("/base", c.rel), QString(c.expected)) << c.rel;
}

TEST(SysUtils, StrToIntAcceptsTheRuntimeForms)
{
    struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"12", true, 12},     {"  -7", true, -7},  {"+3", true, 3},
        {"$1F", true, 31},    {"0x10", true, 16},  {"", false, 0},
        {"12 ", false, 0},    {"1a", false, 0},    {"2147483648", false, 0},
        {"-2147483648", true, INT32_MIN},
    };
    // The refused texts mark the borders: a trailing blank, a hex digit without a prefix, and
    // 2147483648, one above the largest int32_t. Each must also make StrToInt raise.
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            EXPECT_THROW(StrToInt(c.text), EConvertError) << c.text;
        }
    }
}
