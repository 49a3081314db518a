#pragma once
// The time of day as the chat lines and the teachers' calls show it.

#include <QString>
#include <QTime>

// Time on a 12-hour clock ("h:mm") and the locale's morning or afternoon marker, with no
// blank between them.
QString ShortTimeAmPm(const QTime& Time = QTime::currentTime());
