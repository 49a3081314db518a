// The table codes, result texts and tile layout both match frames share.

#include <gtest/gtest.h>

#include "client/bisai/bisaiTables.h"

namespace bisai {
namespace {

// A code maps to a text built from the two player names. Codes outside the table, such as 77 and
// x, come back unchanged, so an unknown code still shows something.
TEST(BisaiTables, ResultTextsOfAFinishedTable)
{
    // The first two flags tell whether each seat has a player, the last that the row is a pairing
    // row. All true here, so that only the code varies.
    const TPairingNames names{QStringLiteral("A"), QStringLiteral("B"), true, true, true};
    const std::pair<const char*, const char*> cases[] = {
        {"3", "A 中盘胜"}, {"4", "B 中盘胜"}, {"6", "B 超时负"}, {"7", "A 超时负"},
        {"8", "B 和棋"},   {"9", "A 胜"},     {"10", "B 胜"},    {"0", "A 弃权"},
        {"1", "B 弃权"},   {"2", "双方弃权"}, {"11", "A胜"},     {"-9", "轮空"},
        {"77", "77"},      {"x", "x"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(TableResultText(QString::fromUtf8(code), names), QString::fromUtf8(text)) << code;

    // A missing player: a bye in a pairing row, the name in a status row.
    TPairingNames bye{QStringLiteral("-"), QStringLiteral("-"), false, true, true};
    // Only the first seat is empty, yet both forfeit codes turn into a bye, whichever side the
    // code names.
    EXPECT_EQ(TableResultText(QStringLiteral("0"), bye), QStringLiteral("轮空"));
    EXPECT_EQ(TableResultText(QStringLiteral("1"), bye), QStringLiteral("轮空"));
    // One present player is enough for code 11 to keep naming the first seat, even though its name
    // is just a dash.
    EXPECT_EQ(TableResultText(QStringLiteral("11"), bye), QStringLiteral("-胜"));
    // With both seats empty code 11 has no text left and falls back to the code itself.
    bye.Has2 = false;
    EXPECT_EQ(TableResultText(QStringLiteral("11"), bye), QStringLiteral("11"));
    // Outside a pairing row a missing player no longer makes a bye, so code 0 names the first seat
    // again.
    bye.Pairing = false;
    EXPECT_EQ(TableResultText(QStringLiteral("0"), bye), QStringLiteral("- 弃权"));
}

TEST(BisaiTables, TableCodesSetSeatsStatusAndResult)
{
    struct TCase {
        int Code;
        TOnlineStatus P1, P2;
        bool Broken1, Broken2;
        TTable_Status Status;
        const char* Result;
    };
    // The expected state after each code. Code 14 is not in the table and has to leave seats,
    // status and result as they were.
    const TCase cases[] = {
        {0, tsSetting, tsSetting, false, false, ttsEmpty, ""},
        {1, tsAgree, tsSetting, false, false, ttsEmpty, ""},
        {2, tsSetting, tsAgree, false, false, ttsEmpty, ""},
        {3, tsAgree, tsAgree, false, false, ttsEmpty, ""},
        {4, tsIdle, tsIdle, false, false, ttsPlaying, ""},
        {5, tsSetting, tsSetting, false, false, ttsWaiting, "A 中盘胜"},
        {6, tsSetting, tsSetting, true, false, ttsPlaying, ""},
        {7, tsSetting, tsSetting, false, true, ttsPlaying, ""},
        {8, tsSetting, tsSetting, false, false, ttsWaiting, "A弃权"},
        {9, tsSetting, tsSetting, false, false, ttsWaiting, "B弃权"},
        {10, tsSetting, tsSetting, false, false, ttsWaiting, "双方弃权"},
        {11, tsIdle, tsSetting, false, false, ttsEmpty, ""},
        {12, tsSetting, tsIdle, false, false, ttsEmpty, ""},
        {13, tsIdle, tsIdle, false, false, ttsEmpty, ""},
        {14, tsSetting, tsSetting, false, false, ttsSetting, "old"},
    };
    const TPairingNames names{QStringLiteral("A"), QStringLiteral("B"), true, true, true};
    // Table and seats are made anew for every case, so one code's effect can't hide another's.
    for (const TCase& c : cases) {
        Ttable table;
        table.status = ttsSetting;
        // A non-empty start value shows the difference between a code that clears the result and
        // one that leaves it alone.
        table.SetgameResult(QStringLiteral("old"));
        TSingleUser one, two;
        one.OnlineStatus = two.OnlineStatus = tsSetting;
        // The result code is 3 throughout, but only table code 5 turns it into a text, "A 中盘胜".
        ApplyTableCode(table, c.Code, QStringLiteral("3"), &one, &two, names);
        EXPECT_EQ(one.OnlineStatus, c.P1) << c.Code;
        EXPECT_EQ(two.OnlineStatus, c.P2) << c.Code;
        EXPECT_EQ(one.Broken, c.Broken1) << c.Code;
        EXPECT_EQ(two.Broken, c.Broken2) << c.Code;
        EXPECT_EQ(table.status, c.Status) << c.Code;
        EXPECT_EQ(table.gameresult, QString::fromUtf8(c.Result)) << c.Code;
    }
    // Codes 8 and 9 name a missing player's bye; an absent seat takes no status.
    Ttable table;
    const TPairingNames bye{QStringLiteral("-"), QStringLiteral("B"), false, true, true};
    ApplyTableCode(table, 8, QStringLiteral("0"), nullptr, nullptr, bye);
    EXPECT_EQ(table.gameresult, QStringLiteral("轮空"));
    // The same table is used again: code 3 has to replace whatever status code 8 left, still
    // without seats.
    ApplyTableCode(table, 3, QStringLiteral("0"), nullptr, nullptr, bye);
    EXPECT_EQ(table.status, ttsEmpty);
}

TEST(BisaiTables, GameResultTextsAndTileLayout)
{
    // Plus names the third argument as winner, minus the second. A half point becomes a word of
    // its own: +6.5 gives 6目半胜, while +0.5 drops the zero and gives 半目胜.
    const std::pair<const char*, const char*> cases[] = {
        {"+6.5", "W 6目半胜"}, {"+0.5", "W 半目胜"},  {"-3", "K 3目胜"},    {"-0.5", "K 半目胜"},
        {"+", "比赛结果无效"}, {"Q", "比赛结果无效"}, {"", "比赛结果无效"},
        // The sign anywhere in the code.
        {"x+1", "W 1目胜"},    {"180.5:177:+3.5", "W 3目半胜"}, {"a-2.5", "K 2目半胜"},
    };
    for (const auto& [result, text] : cases)
        EXPECT_EQ(
            GameResultText(QString::fromUtf8(result), QStringLiteral("K"), QStringLiteral("W")),
            QString::fromUtf8(text))
            << result;

    // Width, tiles per line, gap. A line holds at least one tile, and then the gap goes negative
    // by half the width lost: 34 less, from 184 to 150, takes it from -5 to -22.
    const std::tuple<int, int, int> layouts[] = {
        {1000, 5, 11}, {400, 2, 7}, {184, 1, -5}, {150, 1, -22}, {0, 1, -97}};
    for (const auto& [width, perLine, gap] : layouts) {
        EXPECT_EQ(TilesLayoutOf(width).PerLine, perLine) << width;
        EXPECT_EQ(TilesLayoutOf(width).Gap, gap) << width;
    }
}

} // namespace
} // namespace bisai
