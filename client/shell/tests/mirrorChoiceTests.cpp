// The login page's mirror buttons and the recommendation by the player counts of players.htm.
#include <gtest/gtest.h>

#include "client/shell/mirrorChoice.h"
#include "platform/os/settings.h"

namespace {

TEST(Mirrors, CountsArePlacedByEachMirrorsPlace)
{
    // Places: RadioButton4 1st, RadioButton1 2nd, RadioButton3 3rd, RadioButton5 4th,
    // RadioButton2 5th.
    const std::array<int32_t, 5> want{80, 10, 90, 200, 300};
    EXPECT_EQ(ParsePlayerCounts(QStringLiteral("200|80|90|300|10")), want);
    const std::array<int32_t, 5> holes{0, 0, 7, 0, 0};
    EXPECT_EQ(ParsePlayerCounts(QStringLiteral("x||7")), holes);
}

TEST(Mirrors, RecommendationPrefersTheOrderBelow150ElseTheFewest)
{
    const struct {
        const char* Reply;
        int Button;
    } cases[] = {
        {"200|80|90|300|10", 1},    // RadioButton1 is first in the order and below 150
        {"300|200|150|400|150", 2}, // none below 150: the fewest, a tie to the earlier one
        {"100|150|150|150|150", 4}, // RadioButton4 is the first below 150
        {"150|150|150|150|150", 1}, // all equal: the first of the order
        {"", 1},                    // no counts: all 0
        {"500|400|160|300|400", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecommendedButton(ParsePlayerCounts(QString::fromLatin1(c.Reply))), c.Button)
            << c.Reply;
}

TEST(Mirrors, ButtonsAndServerNumbersMeetTheHostSettings)
{
    TPlatformSettings settings;
    for (int n = 1; n <= 5; ++n)
        settings.MirrorHosts[size_t(n - 1)] = QStringLiteral("host%1").arg(n);
    const int numbers[] = {2, 5, 1, 3, 4};
    for (int b = 1; b <= 5; ++b) {
        EXPECT_EQ(MirrorOfButton(b).ServerNumber, numbers[b - 1]);
        EXPECT_EQ(ButtonOfServerNumber(numbers[b - 1]), b);
        EXPECT_EQ(MirrorButtonHost(settings, b), QStringLiteral("host%1").arg(numbers[b - 1]));
    }
    EXPECT_EQ(ButtonOfServerNumber(6), 0);
    EXPECT_EQ(MirrorOfButton(4).Label.toString(), QStringLiteral("全网服务器"));
    EXPECT_EQ(MirrorOfButton(9).LoginButton, 1);
}

} // namespace
