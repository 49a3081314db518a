/*
 * Holds the login page's own table of five mirrors and answers from it which host, server number
 * and player count belong to a button. The table is built on first use and never changes;
 * ParsePlayerCounts reorders the page's counts through it into the button order that
 * RecommendedButton reads.
 */
#include "client/shell/mirrors.h"

#include <algorithm>

#include "common/myUtils.h"
#include "platform/os/settings.h"
#include "platform/rtl/sysUtils.h"

const std::array<TMirror, 5>& Mirrors()
{
    static const std::array<TMirror, 5> table{{
        {1, QStringLiteral("电信服务器一"), 2, 2},
        {2, QStringLiteral("电信服务器二"), 5, 5},
        {3, QStringLiteral("联通服务器"), 1, 3},
        {4, QStringLiteral("全网服务器"), 3, 1},
        {5, QStringLiteral("移动服务器"), 4, 4},
    }};
    return table;
}

const TMirror& MirrorOfButton(int Button)
{
    // Indexing by button needs the table's rows to stay in button order. Out-of-range numbers take
    // the nearest end: 0 gives button 1, 9 gives button 5.
    return Mirrors()[size_t(std::clamp(Button, 1, 5) - 1)];
}

int ButtonOfServerNumber(int Number)
{
    for (const TMirror& m : Mirrors())
        if (m.ServerNumber == Number)
            return m.Button;
    return 0;
}

QString MirrorButtonHost(const TPlatformSettings& Settings, int Button)
{
    return Settings.MirrorHost(MirrorOfButton(Button).ServerNumber);
}

std::array<int32_t, 5> ParsePlayerCounts(const QString& Reply)
{
    std::array<int32_t, 5> byPlace{};
    QString rest = Reply;
    for (int32_t& count : byPlace) {
        QString field;
        CutFirstField(rest, u'|', field);
        if (!TryStrToInt(field, count))
            count = 0;
    }
    std::array<int32_t, 5> byButton{};
    // With the reply "10|20|30|40|50", button 1 has place 2 and gets 20; the whole result is 20,
    // 50, 30, 10, 40.
    for (const TMirror& m : Mirrors())
        byButton[size_t(m.Button - 1)] = byPlace[size_t(m.PlayersPlace - 1)];
    return byButton;
}

int RecommendedButton(const std::array<int32_t, 5>& Counts)
{
    static constexpr int order[] = {1, 2, 4, 3, 5};
    for (int b : order)
        if (Counts[size_t(b - 1)] < 150)
            return b;
    int best = order[0];
    // The strict comparison keeps the earlier of equals: 200, 180, 160, 160, 300 gives button 4,
    // which is tried before 3.
    for (int b : order)
        if (Counts[size_t(b - 1)] < Counts[size_t(best - 1)])
            best = b;
    return best;
}
