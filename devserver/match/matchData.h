#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "devserver/dataFolder.h"

namespace devserver::match {

// The game kinds of a match.
enum class TMatchGameType : uint8_t { Lines19 = 1, Lines13 = 2, Capture = 3 };

// One match of matches.json.
struct TMatchConfig {
    int32_t Id = 0;
    int Server = 1; // the match server (1 to 3) that holds it
    QString Title;
    int Rounds = 1;
    int Round = 1; // the current round
    int StartDur = 120;
    int64_t StartsAt = 0; // milliseconds after the server starts
    int LowScore = 0;
    int HighScore = 9999;
    int Fee = 0;
    TMatchGameType Type = TMatchGameType::Lines19;
    QString GameTime;     // the start time, "yyyy-mm-dd hh:nn:ss"
    double GameDays = 0;  // the same as days since 30 December 1899
    QStringList Entrants; // account names, in the file's order
    int MaxBroken = 300;  // seconds a disconnected player may stay away
    int DailyGames = 1;
    int Line = 0; // where the match stands in the file
};

// Reads matches.json: {"matches": [{"id", "server", "title", "rounds", "round", "startDur",
// "startsAt" (seconds or "now"), "lowScore", "highScore", "fee", "type", "gametime",
// "entrants", "maxBroken", "dailyGames"}]}. Unknown fields are refused and every entrant
// must be an account; any fault raises EDataError with the file and line.
QList<TMatchConfig> ParseMatches(const QByteArray& Bytes, const QString& File,
                                 const QList<TAccount>& Accounts);

} // namespace devserver::match
