#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "devserver/game/gameRoom.h"
#include "devserver/match/matchData.h"
#include "devserver/match/matchFrames.h"
#include "devserver/match/matchRound.h"
#include "devserver/match/matchScores.h"
#include "devserver/serverClock.h"

namespace devserver {
class TServerContext;
struct TAccount;
struct TFaultSpec;
} // namespace devserver

namespace devserver::match {

class TMatchConnection;

// The link of match server 1 to 3 ("match1" to "match3").
QString MatchLink(int Server);
constexpr int MatchServers = 3;

// One match: its terms, the connections joined to it and its live games. A match game is a
// game server's room (game::TGameRoom) on the match's terms.
struct TMatch {
    TMatchConfig Config;
    // The connections joined, in the order they came, and by account name.
    QList<TMatchConnection*> Present;
    QHash<QString, TMatchConnection*> ByName;
    // The live games by id.
    std::map<int32_t, std::unique_ptr<game::TGameRoom>> Games;
    // The administrator calls (opcode 31): "game caller at-ms", oldest first.
    QStringList AdminCalls;
    // The rounds, what they send, the countdown before the start and the robots' next moves
    // by game.
    std::unique_ptr<TRoundListener> RoundSide;
    std::unique_ptr<TMatchRound> Rounds;
    std::unique_ptr<TClockTimer> Countdown;
    std::map<int32_t, std::unique_ptr<TClockTimer>> Robots;
    // The pairing list's frames as last sent, in parts of PairingPiece bytes; empty once a
    // table changes.
    QList<QByteArray> PairingFrames;
    int PairingPiece = 0;
    // The results history's frames as last sent, in parts of HistoryPiece bytes; empty once a
    // round ends or a game's result moves a rating.
    QList<QByteArray> HistoryFrames;
    int HistoryPiece = 0;
    // The entrant lines a join is answered with, for these entrants among so many accounts
    // (accounts are only ever added, and keep their number and name).
    QList<QByteArray> EntrantFrames;
    QStringList EntrantFramesOf;
    qsizetype EntrantFramesAccounts = -1;
};

// The match servers' hall: who is logged in on which server, the matches with their users
// and live games, the join state of each connection, the lists (by frames or by the list
// server) and the games' requests, with the rights of each account checked here. Everything
// runs on the server thread.
class TMatchHall {
public:
    explicit TMatchHall(TServerContext& Context);
    ~TMatchHall();
    TMatchHall(const TMatchHall&) = delete;
    TMatchHall& operator=(const TMatchHall&) = delete;

    TServerContext& Context() { return FContext; }
    // Reads matches.json of the data folder (none: no matches); raises EDataError.
    void Load(const TDataFolder& Data);
    // Takes the matches as they are (tests, the fuzz target, benchmarks).
    void SetMatches(const QList<TMatchConfig>& Matches);

    // A connection finished its login; an older one of the account on that server is closed.
    void LoggedIn(TMatchConnection& Connection);
    // One frame of a logged-in connection.
    void Request(TMatchConnection& Connection, const TMatchRequest& Request);
    // A logged-in connection closed: it leaves every match.
    void Left(TMatchConnection& Connection);

    // A game between two entrants present in a match on exact terms; its id, or 0 with a
    // readable fault.
    int32_t StartGame(int32_t Match, const QString& BlackName, const QString& WhiteName,
                      const game::TGameTerms& Terms, QString& Fault);
    // Kind 55 with Line to the account's connection joined to Match, or with Match 0 kind
    // 62 to each of its logged-in connections; the number of connections reached.
    int SendRaw(const QString& User, int32_t Match, const QByteArray& Line);
    // Acts on a one-shot switch set at run time ("badlength", "disconnectline").
    void SwitchSet(const TFaultSpec& Spec);

    // The list server: the match a match server has just sent the account to the list
    // server for (taken, so it serves once), or 0.
    int32_t TakeRedirect(const QString& Account);
    // The match's user and game records in the snapshot's form (listRecords.h), and their
    // number.
    QByteArray ListRecords(int32_t Match, int32_t& Count) const;

    const TMatch* Match(int32_t Id) const;
    TMatchConnection* Connection(int Server, const QString& User) const;
    // Servers, matches, connections and their joins, games, rounds, tables, results and
    // points (never a password).
    QJsonObject StateJson() const;

    // A round step of the control page: "start", "pair" (the tables not playing are
    // decided now), "end"; false with a readable fault.
    bool RoundStep(int32_t Match, const QString& Step, QString& Fault);
    // A notice to everybody joined (kind 9) or to a school's users joined (kind 10), its text
    // Base64 of UTF-8; the number reached, or -1 for no such match.
    int Notice(int32_t Match, int School, const QString& Text);
    const TMatchScores& Scores() const { return FScores; }
    // The day of the daily game counts (days since the server's start).
    int64_t Day() const;

private:
    friend class TRoundSide;

    struct TRedirect {
        int32_t Match = 0;
        int64_t At = 0;
    };

    TMatch* Find(int32_t Id) const;
    // The match of a request: one of the connection's server that the connection joined.
    TMatch* Joined(TMatchConnection& C, const TMatchRequest& R) const;
    const TAccount* Account(const QString& Name) const;
    const TAccount* Account(int32_t Id) const;
    bool IsEntrant(const TMatch& M, const QString& Name) const;
    game::TGameRoom* PlayingIn(const TMatch& M, const QString& Name) const;

    // Senders.
    void ToMatch(const TMatch& M, const QByteArray& Frame, const TMatchConnection* Except = {});
    void ToUser(const TMatch& M, const QString& Name, const QByteArray& Frame);
    void ToRoom(const TMatch& M, const game::TGameRoom& Room, const QByteArray& Frame);
    void ToPlayers(const TMatch& M, const game::TGameRoom& Room, const QByteArray& Frame);
    void ToUser(TMatchConnection& C, const QByteArray& Frame);
    QByteArray InMatch(const TMatch& M, const QByteArray& GameFrame) const;

    // The match's users (the connections present, then the entrants of the idle kind) and
    // live games as list records, those of Types.
    enum TRecords { UserRecords = 1, GameRecords = 2 };
    void
    ForEachRecord(const TMatch& M, int Types,
                  const std::function<void(uint8_t Type, const QByteArray& Record)>& Record) const;
    QByteArray UserRow(const TMatch& M, const TAccount& Account) const;
    TGame GameRow(const TMatch& M, const game::TGameRoom& Room) const;
    QByteArray GameRecordOf(const TMatch& M, const game::TGameRoom& Room) const;

    // The match list and the join sequence.
    void SendMatchList(TMatchConnection& C);
    void Join(TMatchConnection& C, int32_t Id);
    void SendUsers(TMatchConnection& C, TMatch& M, bool Fallback);
    void SendGames(TMatchConnection& C, TMatch& M, bool Fallback);
    void Rejoin(TMatchConnection& C, TMatch& M);
    void Leave(TMatchConnection& C, TMatch& M);
    void ActOnce(TMatchConnection& C, const QString& Switch);

    // Chat and the games' requests.
    void Chat(TMatchConnection& C, TMatch& M, const TMatchRequest& R);
    void GameRequest(TMatchConnection& C, TMatch& M, const TMatchRequest& R);
    void SeatRequest(TMatchConnection& C, TMatch& M, game::TGameRoom& Room, uint8_t Seat,
                     const TMatchRequest& R);
    void Verdict(TMatchConnection& C, TMatch& M, game::TGameRoom& Room, const TMatchRequest& R);
    void Watch(TMatchConnection& C, TMatch& M, game::TGameRoom& Room);
    // C is null for a robot's move.
    void Move(TMatchConnection* C, TMatch& M, game::TGameRoom& Room, uint8_t Seat,
              const QString& Point);
    void Check(TMatch& M, game::TGameRoom& Room, uint8_t Seat);
    void PlayerGone(TMatch& M, game::TGameRoom& Room, uint8_t Colour);
    // Ends a game with its end text ("0", "+3.5", …) to the match.
    void End(TMatch& M, int32_t Game, const QString& Code);

    void Log(const TMatch& M, const QString& Line) const;
    // The rounds' wire form.
    void ArmRounds(TMatch& M);
    void Countdown(TMatch& M);
    TPairingRow PairingOf(const TMatch& M, const TTable& Table) const;
    void SendPairings(TMatchConnection& C, TMatch& M);
    void SendHistory(TMatchConnection& C, TMatch& M);
    THistoryRecord HistoryOf(const THistoryRow& H) const;
    void SendLottery(const TMatch& M, const QString& Name);
    void SendDailyGames(const TMatch& M, const QString& Name);
    int ListPiece(const TMatchConnection& C) const;
    void RobotTurn(TMatch& M, game::TGameRoom& Room);
    bool IsRobot(const QString& Name) const;

    bool Bulk() const;

    TServerContext& FContext;
    std::vector<std::unique_ptr<TMatch>> FMatches;
    // The logged-in connections of each server by account name.
    std::array<QHash<QString, TMatchConnection*>, MatchServers> FOnline;
    QHash<QString, TRedirect> FRedirects;
    TMatchScores FScores;
};

} // namespace devserver::match
