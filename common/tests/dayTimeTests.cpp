/*
 * Checks the conversion between fractional day counts, where 0 is midnight of 1899-12-30, and
 * local dates and times. Fixed values go to text, values out of range must be refused, and moments
 * are sent to a count and back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/dayTime.h"

TEST(DayTime, DayCountsReadAsLocalDateAndTime)
{
    // Below zero the whole part counts days back while the fraction still counts forward: -1.25 is
    // one day back, 1899-12-29, plus a quarter day, 06:00.
    const struct {
        double Days;
        const char* Text;
    } cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {45000.5, "2023-03-15 12:00:00"},
        {45000.75, "2023-03-15 18:00:00"},
        // 23:59:59.9996 rounds to the next day's midnight, never to a 24th hour.
        {45000.0 + (86400000.0 - 0.4) / 86400000.0, "2023-03-16 00:00:00"},
        // The seconds are shown whole: 12:00:00.999 stays in its second.
        {45000.5 + 999.0 / 86400000.0, "2023-03-15 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {-1.5, "1899-12-29 12:00:00"},
        {-2.0, "1899-12-28 00:00:00"},
        {2958465.0, "9999-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        QString text;
        ASSERT_TRUE(DaysToText(c.Days, text)) << c.Days;
        EXPECT_EQ(text, QString::fromLatin1(c.Text)) << c.Days;
    }
}

TEST(DayTime, ValuesOutsideTheCalendarDoNotRead)
{
    // 2958466 is one day past 9999-12-31, and -693594 is one day before 0001-01-01.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          2958466.0,
                          -693594.0,
                          1e300,
                          -1e300};
    for (const double days : bad) {
        // A refused value must leave the output text untouched.
        QString text = QStringLiteral("kept");
        EXPECT_FALSE(DaysToText(days, text)) << days;
        EXPECT_EQ(text, QStringLiteral("kept"));
    }
}

TEST(DayTime, AMomentComesBackToItsDayCount)
{
    // One moment has milliseconds on a leap day; the other has a negative count.
    for (const QDateTime& moment : {QDateTime(QDate(2024, 2, 29), QTime(7, 30, 15, 250)),
                                    QDateTime(QDate(1899, 12, 29), QTime(6, 0))}) {
        QDateTime back;
        ASSERT_TRUE(DaysToDateTime(DateTimeToDays(moment), back));
        EXPECT_EQ(back, moment);
    }
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}
