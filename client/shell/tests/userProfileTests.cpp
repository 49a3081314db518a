// The preference lines and the profile text.
#include <gtest/gtest.h>

#include "client/shell/userProfile.h"

namespace {

// Each case starts from the same choice, so a control that no line names must come out with its
// starting value. The returned text is checked apart from the controls because it keeps the values
// as the lines give them.
TEST(UserProfile, LinesSetTheControlsTheyNameAndGiveTheProfile)
{
    // With limit=75 the text keeps 75 while the selection falls back to entry 2, the 100 one;
    // qizitype=9 likewise stays 9 in the text but picks stone 4. The xqizitype line counts because
    // a key is found anywhere in a line, and noise adds nothing to the text.
    const struct {
        QStringList Lines;
        QString Profile;
        TProfileChoice Want; // from a start of stone 2, board 2, sound on, limit off, none
    } cases[] = {
        {DefaultProfileLines(), QStringLiteral("1`1`1`0`"), {1, 1, true, false, 2}},
        {{QStringLiteral("yinxiao=0")}, QStringLiteral("0`"), {2, 2, false, false, -1}},
        {{QStringLiteral("limit=75")}, QStringLiteral("75`"), {2, 2, true, true, 2}},
        {{QStringLiteral("limit=150")}, QStringLiteral("150`"), {2, 2, true, true, 4}},
        {{QStringLiteral("boardtype= 3 "), QStringLiteral("qizitype=9")},
         QStringLiteral("3`9`"),
         {4, 3, true, false, -1}},
        {{QStringLiteral("noise"), QStringLiteral("xqizitype=3"), QStringLiteral("yinxiao=yes")},
         QStringLiteral("3`yes`"),
         {3, 2, false, false, -1}},
    };
    for (const auto& c : cases) {
        TProfileChoice choice{2, 2, true, false, -1};
        EXPECT_EQ(ApplyProfileLines(c.Lines, choice), c.Profile)
            << c.Lines.join(u'|').toStdString();
        EXPECT_EQ(choice.StoneStyle, c.Want.StoneStyle) << c.Profile.toStdString();
        EXPECT_EQ(choice.BoardStyle, c.Want.BoardStyle) << c.Profile.toStdString();
        EXPECT_EQ(choice.Sound, c.Want.Sound) << c.Profile.toStdString();
        EXPECT_EQ(choice.LimitOn, c.Want.LimitOn) << c.Profile.toStdString();
        EXPECT_EQ(choice.LimitIndex, c.Want.LimitIndex) << c.Profile.toStdString();
    }
}

TEST(UserProfile, SavedLinesFollowTheFixedOrder)
{
    QString profile;
    EXPECT_EQ(ProfileLinesOf({3, 4, false, true, 2}, profile),
              (QStringList{QStringLiteral("qizitype=3"), QStringLiteral("boardtype=4"),
                           QStringLiteral("yinxiao=0"), QStringLiteral("limit=100")}));
    EXPECT_EQ(profile, QStringLiteral("3`4`0`100`"));
    // The limit is 100 when on without a threshold, 0 when off whatever is selected.
    ProfileLinesOf({1, 1, true, true, -1}, profile);
    EXPECT_EQ(profile, QStringLiteral("1`1`1`100`"));
    // The same string is passed again, so this also checks that the old text is replaced, not
    // extended.
    ProfileLinesOf({1, 1, true, false, 4}, profile);
    EXPECT_EQ(profile, QStringLiteral("1`1`1`0`"));
}

} // namespace
