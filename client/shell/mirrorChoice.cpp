/*
 * Links the login page's buttons to the shared mirror table: button to mirror and host, server
 * number to button, and the player counts to a recommended button. The lookups keep no state;
 * ParsePlayerCounts gives its array in button order, which is the order RecommendedButton expects.
 */
#include "client/shell/mirrorChoice.h"

#include "common/myUtils.h"
#include "platform/rtl/sysUtils.h"

const TMirror& MirrorOfButton(int32_t Button)
{
    const TMirror* m = MirrorByLoginButton(Button);
    // The fallback is dereferenced unchecked, so the table must keep an entry for login button 1.
    return m ? *m : *MirrorByLoginButton(1);
}

QString MirrorButtonHost(const TPlatformSettings& Settings, int32_t Button)
{
    return MirrorHost(MirrorOfButton(Button), Settings);
}

int32_t ButtonOfServerNumber(int32_t Number)
{
    const TMirror* m = MirrorByServerNumber(Number);
    return m ? m->LoginButton : 0;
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
    // Both numbers are 1-based and index five-element arrays, so each must stay within 1 to 5.
    for (const TMirror& m : MirrorTable)
        byButton[size_t(m.LoginButton - 1)] = byPlace[size_t(m.PlayersPlace - 1)];
    return byButton;
}

int32_t RecommendedButton(const std::array<int32_t, 5>& Counts)
{
    static constexpr int32_t order[] = {1, 2, 4, 3, 5};
    for (int32_t b : order)
        if (Counts[size_t(b - 1)] < 150)
            return b;
    int32_t best = order[0];
    for (int32_t b : order)
        if (Counts[size_t(b - 1)] < Counts[size_t(best - 1)])
            best = b;
    return best;
}
