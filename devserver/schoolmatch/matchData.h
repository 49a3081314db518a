#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

#include "devserver/dataFolder.h"

namespace devserver::schoolmatch {

// A finished table's game of the data folder, for the record page.
struct TSchoolMatchRecord {
    QString Black, White;
    int Round = 1;
    QString Result; // the result code of a game end ("0", "1", "+3.5" …)
    int BoardSize = 19;
    QString Moves; // move texts as the rooms write them, each followed by ";"
};

// The main line of an SGF record as the rooms' move texts ("B[QD];W[WW];"), with its board
// size; a record that does not read raises EDataError naming File.
QString ReadRecordMoves(const QByteArray& Sgf, const QString& File, int& BoardSize);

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
    QList<TSchoolMatchRecord> Records;
    int Line = 0;
};

// Reads schoolmatches.json: {"matches": [{"id", "name", "school", "port", "round", "start"
// ("at=S"), "kind", "target", "freeTime", "handicap", "forfeit", "maxBrokenTime", "entrants",
// "tables" ([[a, b], ...]), "rules", "records" ([{"black", "white", "round", "result", "sgf"
// (a path in the data folder)}])}]}. Every account named must exist, every seated player
// must be an entrant and sit at one table only; any fault raises EDataError with the line.
// Dir is the data folder the records' SGF paths are read from.
QList<TSchoolMatchConfig> ParseSchoolMatches(const QByteArray& Bytes, const QString& File,
                                             const QList<TAccount>& Accounts,
                                             const QString& Dir = QString());

} // namespace devserver::schoolmatch
