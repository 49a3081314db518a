#include "common/dayTime.h"

#include <cmath>

namespace {

// 30 December 1899 as a Julian day.
constexpr int64_t DayZeroJulian = 2415019;
constexpr int64_t MsPerDay = 86400000;

} // namespace

namespace {

// The date and time of a day count as the peers write it: the whole part counts days from day
// zero (towards zero, so -1.25 lies on 29 December 1899), the fraction's size is the time of day.
bool splitDays(double Days, QDate& Date, QTime& Time)
{
    if (!std::isfinite(Days))
        return false;
    // Years 1 to 9999 lie within about ±3 million days of day zero; check before converting so
    // no value overflows the millisecond count.
    if (Days < -700000.0 || Days > 3000000.0)
        return false;
    const double whole = std::trunc(Days);
    int64_t day = static_cast<int64_t>(whole);
    int64_t ms = std::llround(std::fabs(Days - whole) * static_cast<double>(MsPerDay));
    if (ms >= MsPerDay) {
        day += Days < 0 ? -1 : 1;
        ms -= MsPerDay;
    }
    const QDate date = QDate::fromJulianDay(DayZeroJulian + day);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    Date = date;
    Time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    return true;
}

} // namespace

bool DaysToDateTime(double Days, QDateTime& Moment)
{
    QDate date;
    QTime time;
    if (!splitDays(Days, date, time))
        return false;
    Moment = QDateTime(date, time);
    return true;
}

double DateTimeToDays(const QDateTime& Moment)
{
    const double day = static_cast<double>(Moment.date().toJulianDay() - DayZeroJulian);
    const double fraction = static_cast<double>(Moment.time().msecsSinceStartOfDay()) /
                            static_cast<double>(MsPerDay);
    return day < 0 ? day - fraction : day + fraction;
}

bool DaysToText(double Days, QString& Text)
{
    // From the date and time themselves, not through a local moment, so a wall time inside a
    // daylight-saving gap is written as sent.
    QDate date;
    QTime time;
    if (!splitDays(Days, date, time))
        return false;
    Text = date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
           time.toString(QStringLiteral("HH:mm:ss"));
    return true;
}
