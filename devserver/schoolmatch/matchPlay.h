#pragma once

#include <QJsonObject>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>

#include "devserver/dataFolder.h"
#include "devserver/game/gameRoom.h"
#include "devserver/schoolmatch/matchData.h"
#include "devserver/serverClock.h"

namespace devserver::schoolmatch {

// A logged-in connection as a match sees it: its account, a way to send it a line and to log.
class TMatchMember {
public:
    virtual ~TMatchMember() = default;
    virtual const TAccount& Account() const = 0;
    virtual void SendLine(const QString& Line) = 0;
    virtual void Log(const QString& Text) = 0;
};

// State codes of pairing and status rows.
namespace tablestate {
constexpr int Waiting = 0, FirstReady = 1, SecondReady = 2, BothReady = 3, Playing = 4,
              Finished = 5, FirstBroken = 6, SecondBroken = 7, FirstForfeit = 8, SecondForfeit = 9,
              BothForfeit = 10;
} // namespace tablestate

// One table of the round: player 1 plays black.
struct TMatchTable {
    QString First, Second; // "-" for a bye
    bool FirstReady = false, SecondReady = false;
    int State = tablestate::Waiting;
    int Result = -1; // the result code of a finished table (-1: none)
    int32_t GameId = -1;
};

// A school match in play: its users, the round's tables, readiness and forfeits, the games
// and their watchers, on the server clock. It owns no socket: every line comes in through
// Line and goes out through the members.
class TMatchPlay {
public:
    using TFindAccount = std::function<const TAccount*(const QString&)>;

    TMatchPlay(const TSchoolMatchConfig& Config, TFindAccount FindAccount, TServerClock& Clock);
    ~TMatchPlay();

    const TSchoolMatchConfig& Config() const { return FConfig; }
    // A member logged in: the catch-up, then "240001" to the others; a player whose game was
    // waiting for him takes it up again.
    void Join(TMatchMember& M);
    // A member's link closed.
    void Leave(TMatchMember& M);
    // One line of a logged-in member (the code and the rest after its blank).
    void Line(TMatchMember& M, const QString& Code, const QString& Rest);
    // Sends Line to every member of the match.
    void ToAll(const QString& Line);

    QJsonObject StateJson() const;
    const QList<TMatchTable>& Tables() const { return FTables; }
    // The record page's reply for the finished table of North and South (either order) in
    // Round: twelve fields cut by "`" (record id, board size, handicap or capture text, an
    // unused field, the result, black's login, shown name and school, white's, the moves);
    // empty when there is none.
    QString RecordPage(const QString& North, const QString& South, int Round) const;
    // The lines of the catch-up a member gets after the login.
    QStringList CatchUp(const QString& Login) const;

private:
    struct TRoom {
        std::unique_ptr<game::TGameRoom> Game;
        int Table = -1;
        bool Over = false;
        QString EndCode; // the result code of 240004
        std::array<bool, 2> AskedCount{};
        std::unique_ptr<TClockTimer> BrokenTimer;
        std::unique_ptr<TClockTimer> RobotTimer;
    };

    QString UserRow(const TAccount& A) const;
    QString PairRow(const TMatchTable& T) const;
    QString GameRow(const TRoom& R) const;
    QString SeatName(const QString& Login) const;
    void SetState(int Table, int State, int Result = -1);
    int TableOf(const QString& Login) const;
    TRoom* RoomOf(TMatchMember& M, const QString& Field, bool MustPlay);
    TMatchMember* Member(const QString& Login) const;
    void ToRoom(const TRoom& R, const QString& Line, const QString& Except = QString());
    void ToPlayers(const TRoom& R, const QString& Line);

    void Started();
    void Ready(const QString& Login);
    void Forfeits();
    void TryStart(int Table);
    void EndGame(TRoom& R, const QString& Code);
    // Colour's player is away: the clocks stop, the others are told, and he loses when he
    // is not back within the allowance.
    void MarkGone(TRoom& Room, uint8_t Colour);
    void Move(TMatchMember& M, const QStringList& F);
    void RobotTurn(TRoom& R);
    int64_t SecondsToStart() const;
    QString Clocks(TRoom& R);

    TSchoolMatchConfig FConfig;
    TFindAccount FFindAccount;
    TServerClock& FClock;
    QList<TMatchMember*> FMembers;
    QList<TMatchTable> FTables;
    std::map<int32_t, TRoom> FRooms;
    std::list<std::unique_ptr<TClockTimer>> FTimers;
    QRandomGenerator FRandom{20261216};
    int32_t FNextGame = 1;
    bool FStarted = false;
};

} // namespace devserver::schoolmatch
