#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "devserver/dataFolder.h"

namespace devserver::lobby {

// One match the lobby's hot-match panel registers for.
struct THotMatch {
    int32_t Id = 0;
    QString Title;
    QString Description; // what bisaixinxi.php answers (may be empty)
    uint32_t Fee = 0;    // gold taken at registration, given back when it is cancelled
    QString Deadline;    // "yyyy-mm-dd hh:mm:ss", local time
    int LowRating = 0;
    int HighRating = 9999;
    int Capacity = 0; // 0: no limit
    QList<int> Roles; // the roles that may register
    QStringList Registered;
};

// The seed of lobby.json: the hot matches, the cup's entrants and their sign-in days.
struct TLobbyData {
    QList<THotMatch> Matches;
    QStringList CupEntrants;
    QHash<QString, int> SignedDays; // days signed in so far, 0 to 7
};

// Reads lobby.json (File names it in faults); names must be accounts. Raises EDataError.
TLobbyData ParseLobbyData(const QByteArray& Bytes, const QString& File,
                          const QList<TAccount>& Accounts);

// Why Account may not register for Match now, as the page's code (0 the deadline has passed,
// 1 courage below 100, 2 too little gold, 3 full, 4 the rating outside the match's range,
// 5 already registered, 6 a role the match does not take); -1 when it may.
int RegistrationRefusal(const THotMatch& Match, const TAccount& Account, const QString& Now);

} // namespace devserver::lobby
