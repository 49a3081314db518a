/*
 * Steps a game clock and turns its value into text and sound names. One signed number holds it
 * all: from zero up it is main time in seconds, below zero the thousands are byo-yomi periods and
 * the rest seconds. The functions keep no state between calls.
 */
#include "client/play/roomClock.h"

namespace play {

TClockTick NextClockValue(int32_t Value)
{
    // Main time goes from 1 straight into byo-yomi, without showing 0.
    if (Value == 0 || Value == 1)
        return {ByoyomiStart, true};
    if (Value > 1)
        return {Value - 1, false};
    // A used-up period opens the next with 30 seconds: -3000 becomes -2030.
    if (Value == -3000)
        return {-2030, true};
    if (Value == -2000)
        return {-1030, true};
    if (Value == ByoyomiOver)
        return {ByoyomiOver, true};
    return {Value + 1, false};
}

int32_t ClockPeriods(int32_t Value)
{
    return Value < 0 ? -Value / 1000 : 0;
}

int32_t ClockSeconds(int32_t Value)
{
    if (Value >= 0)
        return Value;
    // -2030 gives 2 periods and 30 seconds.
    return -Value - ClockPeriods(Value) * 1000;
}

QString ClockText(int32_t Value)
{
    if (Value < 0)
        return QString::number(ClockSeconds(Value)) + QStringLiteral("/剩余") +
               QString::number(ClockPeriods(Value)) + QStringLiteral("次读秒");
    return QStringLiteral("%1:%2:%3")
        .arg(Value / 3600)
        .arg(Value / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(Value % 60, 2, 10, QLatin1Char('0'));
}

QString CountdownSound(int32_t Value, bool WhiteClock)
{
    switch (Value) {
    case -3030:
        return QStringLiteral("wav/tarno_3.wav");
    case -2030:
        return QStringLiteral("wav/tarno_4.wav");
    case -1030:
        return QStringLiteral("wav/tarno_5.wav");
    default:
        break;
    }
    // The spoken seconds belong to byo-yomi.
    if (Value >= 0)
        return {};
    const int32_t s = ClockSeconds(Value);
    if (s == 20)
        return QStringLiteral("wav/tarno_6.wav");
    if (s == 10)
        return QStringLiteral("wav/tarno_7.wav");
    if (s == 7 || s == 8 || (s == 6 && !WhiteClock))
        return QStringLiteral("wav/dang1.wav");
    // White's files run one lower: at 6 seconds White gets dumiao/5, Black dang1.
    if (s >= 1 && s <= 6)
        return QStringLiteral("dumiao/%1.wav").arg(WhiteClock ? s - 1 : s);
    return {};
}

QString WaitText(int32_t Seconds)
{
    const int32_t s = Seconds < 0 ? 0 : Seconds;
    return QStringLiteral("%1:%2")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace play
