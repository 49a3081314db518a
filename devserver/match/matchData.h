#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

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
    // The first tables of round 1 as the file seats them: black's and white's names.
    QList<std::pair<QString, QString>> FirstRound;
    int MaxBroken = 300; // seconds a disconnected player may stay away
    int DailyGames = 3;  // games an entrant may play a day
    bool Cup = false;
    int ReadyWait = 120; // seconds an entrant may take to get ready before he forfeits
    int RoundGap = 30;   // seconds between rounds
    int LotteryWin = 2;  // lottery points of a win
    int LotteryLoss = 1; // and of a loss
    int Line = 0;        // where the match stands in the file
};

// Reads matches.json: {"matches": [{"id", "server", "title", "rounds", "round", "startDur",
// "startsAt" (seconds or "now"), "lowScore", "highScore", "fee", "type", "gametime",
// "entrants", "firstRound" ([[black, white], …]: entrants, none seated twice), "maxBroken",
// "dailyGames", "cup", "readyWait", "roundGap", "lottery" ([win, loss])}]}. Unknown fields
// are refused and every entrant must be an account; any fault raises EDataError with the file
// and line.
QList<TMatchConfig> ParseMatches(const QByteArray& Bytes, const QString& File,
                                 const QList<TAccount>& Accounts);

} // namespace devserver::match
