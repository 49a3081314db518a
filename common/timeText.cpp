/*
 * Formats a time in Qt's default locale, 13:05 beginning with "1:05".
 */
#include "common/timeText.h"

#include <QLocale>

QString ShortTimeAmPm(const QTime& Time)
{
    const QLocale locale;
    return locale.toString(Time, QStringLiteral("h:mmAP"));
}
