// Moments as the platform's peers send them: a double counting days since 30 December 1899
// 00:00, the fraction being the time of day (for days before day zero the whole part counts
// back and the fraction's size is still the time: -1.25 is 29 December 1899, 06:00).
#pragma once

#include <QDateTime>
#include <QString>

// The moment Days stands for, the fraction rounded to the nearest millisecond, in the
// local time zone's calendar (the peers' clocks, not UTC). False, and Moment untouched, for a
// value that is not finite or lies outside the years 1 to 9999.
bool DaysToDateTime(double Days, QDateTime& Moment);
// The day count of Moment (its local date and time), exact to the millisecond.
double DateTimeToDays(const QDateTime& Moment);
// Days written "yyyy-mm-dd hh:mm:ss", the seconds shown whole (45000.5 gives
// "2023-03-15 12:00:00"). False, and Text untouched, where DaysToDateTime is false.
bool DaysToText(double Days, QString& Text);
