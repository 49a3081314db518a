// The home's text scramble: what the encoder writes, what the decoder accepts, and that every
// encoding decodes back to the trimmed text whatever filler was drawn.
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "common/homeText.h"

namespace {

TEST(HomeText, DecodingAnEncodingGivesTheTrimmedTextBackForAnyFiller)
{
    QRandomGenerator random(20261216);
    const THomeTextRandom draw = [&random](int Low, int High) {
        return int(random.bounded(Low, High + 1));
    };
    const QString text = QStringLiteral("  3~1~stu3300 小明 \x01\xFF 🀄 ~0.5  ");
    for (int i = 0; i < 100; ++i) {
        const QString coded = EncodeHomeText(text, draw);
        for (const QChar c : coded)
            ASSERT_TRUE(c.isDigit()) << coded.toStdString();
        ASSERT_EQ(DecodeHomeText(coded), text.trimmed()) << coded.toStdString();
    }
}

TEST(HomeText, EachGroupIsCountFillerCountFillerAndCode)
{
    // Filler counts 3 and 1; filler digits 4, 0, 8 and 5.
    QList<int> draws{3, 4, 0, 8, 1, 5};
    const THomeTextRandom scripted = [&draws](int, int) { return draws.takeFirst(); };
    EXPECT_EQ(EncodeHomeText(QStringLiteral(" aZ "), scripted), QStringLiteral("2340897"
                                                                               "21590"));
    // A code unit of 10000 or more has five digits.
    const THomeTextRandom one = [](int Low, int) { return Low; };
    EXPECT_EQ(EncodeHomeText(QString(QChar(char16_t(0x4E2D))), one), QStringLiteral("51"
                                                                                    "0"
                                                                                    "20013"));
    EXPECT_EQ(EncodeHomeText(QStringLiteral("   "), one), QString());
}

TEST(HomeText, MalformedScramblesDecodeToTheEmptyText)
{
    struct TCase {
        const char* Coded;
        const char* Text;
    };
    const TCase cases[] = {
        {"2340897", "a"},      // the example of the scramble
        {" 2340897\r\n", "a"}, // trimmed first
        {"2340897215", ""},    // the last group cut short
        {"23408972", ""},      // a count digit alone
        {"2340897x", ""},      // no digit where a count stands
        {"234089x", ""},       // no digit in the code
        {"0340897", ""},       // a count digit of 0
        {"51199999", ""},      // a code above 65535
        {"", ""},
    };
    for (const TCase& c : cases) {
        const QString expected = QString::fromLatin1(c.Text);
        const QString coded = QString::fromLatin1(c.Coded);
        EXPECT_EQ(DecodeHomeText(coded), expected) << c.Coded;
    }
    // A filler count of 0 is read, though the encoder never writes one.
    EXPECT_EQ(DecodeHomeText(QStringLiteral("2097")), QStringLiteral("a"));
}

TEST(HomeText, GetStringNumCountsEveryPositionOfTheCharacter)
{
    EXPECT_EQ(getStringNum(QStringLiteral("~1~2~3~"), QStringLiteral("~")), 4);
    EXPECT_EQ(getStringNum(QStringLiteral("abc"), QStringLiteral("~")), 0);
    EXPECT_EQ(getStringNum(QStringLiteral("abc"), QString()), 0);
    EXPECT_EQ(getStringNum(QStringLiteral("abc"), QStringLiteral("ab")), 0);
}

} // namespace
