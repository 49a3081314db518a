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

// One registration for a school match: the account and the school it registered for.
struct TSchoolMatchEntry {
    QString Account;
    int School = 0;
};

// One game of a round's results for the teacher's results page; "-" for an empty seat.
struct TSchoolMatchResult {
    int Round = 1;
    QString Black, White;
    int BlackPoints = 0, WhitePoints = 0; // the players' match points after the round
    int Result = -9;                      // the outcome code of the results page
};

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
    // What the teacher's control centre lists of the match.
    int Periods = 3;        // byo-yomi periods
    int PeriodSeconds = 30; // byo-yomi seconds
    int EntrantsKind = 2;   // 0 a preset list, 2 free registration
    int Rounds = 1;
    int Fee = 0;
    int LowScore = 0, HighScore = 9999;
    int Limit = 100;
    int WinReward = 0, LoseReward = 0;
    bool Active = true; // listed in the match centre
    QList<TSchoolMatchEntry> Registrations;
    QList<TSchoolMatchResult> Results;
    // The start of each round of a match of several rounds: the round and its start in
    // milliseconds after the server starts.
    QList<std::pair<int, int64_t>> RoundStarts;
    int Line = 0;
};

// The type of the teacher's list of a match kind: 0 19 lines, 1 13 lines, 2 capture.
int SchoolMatchType(int Kind);

// Reads schoolmatches.json: {"matches": [{"id", "name", "school", "port", "round", "start"
// ("at=S", seconds after the server's start, negative for a match started before it), "kind",
// "target", "freeTime", "handicap", "forfeit", "maxBrokenTime", "entrants", "tables" ([[a,
// b], ...]), "rules", "records" ([{"black", "white", "round", "result", "sgf" (a path in the
// data folder)}]), and for the teacher's control centre "periods", "periodSeconds",
// "entrantsKind" (0 preset, 2 free; 0 by default when the match has tables), "rounds" (at
// least the round), "fee", "lowScore", "highScore", "limit", "winReward", "loseReward",
// "active", "registrations" (account names, or {"account", "school"} for one registered
// under another school) and "results" ([{"round", "black", "white" ("-" an empty seat),
// "blackPoints", "whitePoints", "result" (the outcome code)}]) and "roundTimes" ([{"round",
// "start" ("at=S")}], a round of the match each at most once)}]}. Every account named must
// exist, every seated player must be an entrant and sit at one table only; any fault raises
// EDataError with the line.
// Dir is the data folder the records' SGF paths are read from.
QList<TSchoolMatchConfig> ParseSchoolMatches(const QByteArray& Bytes, const QString& File,
                                             const QList<TAccount>& Accounts,
                                             const QString& Dir = QString());

} // namespace devserver::schoolmatch
