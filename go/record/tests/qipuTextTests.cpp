#include <gtest/gtest.h>

#include "go/record/qipuText.h"

using namespace go;

TEST(CoordinateLetters, SkipIAndRoundTrip)
{
    struct {
        uint8_t number;
        const char* letter;
    } cases[] = {{0, "0"}, {1, "A"}, {8, "H"}, {9, "J"}, {19, "T"}, {20, "U"}, {21, "V"}, {22, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetCorLetter(c.number), QString(c.letter)) << int(c.number);
    for (int n = 1; n <= 21; ++n) {
        EXPECT_EQ(GetCorNumber(GetCorLetter(n)[0]), n);
        EXPECT_EQ(GetCorNumber(GetCorLetter(n)[0].toLower()), n);
    }
    for (QChar c : {QChar(u'I'), QChar(u'i'), QChar(u'W'), QChar(u'0'), QChar(u'[')})
        EXPECT_EQ(GetCorNumber(c), 0) << int(c.unicode());
}
