#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

#include "devserver/dataFolder.h"

namespace devserver::schoolmatch {

// One school match of schoolmatches.json.
struct TSchoolMatchConfig {
    int32_t Id = 0;
    QString Name;
    int School = 0;
    int Port = 0; // the match server's port (0: the module's own)
    int Round = 1;
    int64_t StartMs = 0; // milliseconds after the server starts
    int Kind = 1;        // 1 ordinary, 2 low level (13 lines), 3 capture, 4 the further kind
    int Target = 0;      // stones to capture (kind 3)
    int32_t FreeTime = 1200;
    int Handicap = 0;
    int Forfeit = 300;       // seconds a seated player may stay unready
    int MaxBrokenTime = 120; // seconds a player whose link was lost may stay away
    QStringList Entrants;
    // The round's tables: two accounts, or an account and "-" for a bye.
    QList<std::pair<QString, QString>> Tables;
    QString Rules;
    int Line = 0;
};

// Reads schoolmatches.json: {"matches": [{"id", "name", "school", "port", "round", "start"
// ("at=S"), "kind", "target", "freeTime", "handicap", "forfeit", "maxBrokenTime", "entrants",
// "tables" ([[a, b], ...]), "rules"}]}. Every account named must exist, every seated player
// must be an entrant and sit at one table only; any fault raises EDataError with the line.
QList<TSchoolMatchConfig> ParseSchoolMatches(const QByteArray& Bytes, const QString& File,
                                             const QList<TAccount>& Accounts);

} // namespace devserver::schoolmatch
