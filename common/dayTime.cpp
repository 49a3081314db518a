#include "common/dayTime.h"

#include <cmath>

namespace {

const QDate DayZero(1899, 12, 30);
constexpr int64_t MsPerDay = 86400000;

} // namespace

bool DaysToDateTime(double Days, QDateTime& Moment)
{
    if (!std::isfinite(Days))
        return false;
    // Years 1 to 9999 lie within about ±3 million days of day zero; check before converting so
    // no value overflows the millisecond count.
    if (Days < -700000.0 || Days > 3000000.0)
        return false;
    const double whole = std::floor(Days);
    int64_t day = static_cast<int64_t>(whole);
    int64_t ms = std::llround((Days - whole) * static_cast<double>(MsPerDay));
    if (ms >= MsPerDay) {
        ++day;
        ms -= MsPerDay;
    }
    const QDate date = DayZero.addDays(day);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    Moment = QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
    return true;
}

double DateTimeToDays(const QDateTime& Moment)
{
    const double day = static_cast<double>(DayZero.daysTo(Moment.date()));
    const double ms = static_cast<double>(Moment.time().msecsSinceStartOfDay());
    return day + ms / static_cast<double>(MsPerDay);
}

bool DaysToText(double Days, QString& Text)
{
    QDateTime moment;
    if (!DaysToDateTime(Days, moment))
        return false;
    Text = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}
