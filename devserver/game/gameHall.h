#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "devserver/game/gameFrames.h"
#include "devserver/game/gameRoom.h"
#include "devserver/serverClock.h"

namespace devserver {
class TServerContext;
struct TAccount;
} // namespace devserver

namespace devserver::game {

class TGameConnection;

// The game server's hall: who is logged in and in the hall, the lists, events and chat,
// challenges, and the games with their rooms. Robots (accounts of the robot kind) and the
// idle seeded users answer challenges here; robots play their games. Everything runs on the
// server thread.
class TGameHall {
public:
    explicit TGameHall(TServerContext& Context);
    ~TGameHall();

    TServerContext& Context() { return FContext; }
    // Takes the seeded games as rooms to watch (once the data folder is loaded).
    void Load();

    // A connection finished its login; an older one of the account is closed.
    void LoggedIn(TGameConnection& Connection);
    // One frame of a logged-in connection.
    void Request(TGameConnection& Connection, const TRequest& Request);
    // A logged-in connection closed.
    void Left(TGameConnection& Connection);

    // Kind 55 with Line to the account's connection; false when it is not logged in.
    bool SendRaw(const QString& User, const QByteArray& Line);
    // Starts a game between two logged-in accounts (or robots) with exact terms; the new
    // game's id, or 0 with a readable fault.
    int32_t StartGame(const QString& BlackName, const QString& WhiteName, const TGameTerms& Terms,
                      QString& Fault);

    // The running games (tests and the state page).
    const TGameRoom* Room(int32_t Id) const;
    TGameConnection* Connection(const QString& User) const { return FOnline.value(User); }

private:
    // A challenge waiting for its answer.
    struct TChallenge {
        QString From;
        QString To;
        TGameKind Kind = TGameKind::Normal;
        TChallengeTerms Terms;
        // The answer of an idle user or a robot, due on the server's clock.
        std::unique_ptr<TClockTimer> Answer;
    };
    // What runs beside a room on the server's clock.
    struct TRoomTimers {
        explicit TRoomTimers(TServerClock& Clock) : Robot(Clock), Wait(Clock) {}
        TClockTimer Robot; // the robot's next move
        TClockTimer Wait;  // the end of a disconnection wait
    };

    // Senders.
    void ToUser(const QString& User, const QByteArray& Frame);
    void ToHall(const QByteArray& Frame, const TGameConnection* Except = nullptr);
    void ToRoom(const TGameRoom& Room, const QByteArray& Frame);
    void ToPlayers(const TGameRoom& Room, const QByteArray& Frame);
    QByteArray Population() const;
    // The user list (kind 4) or the game list (kind 5), in parts.
    void SendList(TGameConnection& C, uint8_t Kind);
    void OfferRejoin(TGameConnection& C);
    void EnterHall(TGameConnection& C);

    // Accounts.
    TAccount* Account(const QString& Name) const;
    TAccount* Account(int32_t Id) const;
    bool IsRobot(const QString& Name) const;
    // A player of a running game.
    bool Playing(const QString& Name) const;
    // Account names of the members of a room: both players, then the watchers.
    QStringList Members(const TGameRoom& Room) const;

    // Requests.
    void Chat(TGameConnection& C, const TRequest& R);
    void Challenge(TGameConnection& C, const TRequest& R, TGameKind Kind);
    void Accept(const QString& Name, const TRequest& R, TGameKind Kind);
    void Decline(const QString& From, const QString& To);
    void Watch(TGameConnection& C, int32_t Game);
    void LeaveWatch(const QString& Name, int32_t Game);
    void Move(const QString& Name, int32_t Game, const QString& Point);
    void Check(const QString& Name, int32_t Game);
    void RoomRequest(TGameConnection& C, const TRequest& R);
    void Counting(TGameRoom& Room, uint8_t Seat, const TRequest& R);
    void Verdict(TGameConnection& C, TGameRoom& Room, const TRequest& R);

    // Games.
    int32_t FreeGameId() const;
    int32_t Start(const QString& BlackName, const QString& WhiteName, const TGameTerms& Terms);
    void StartCounting(TGameRoom& Room);
    // Ends a game with its end text ("0", "+3.5", …) to everybody; a win counts for the
    // players' records. Counted: the counted result behind a margin ("68.5:65:+3.5"), for the
    // game's listeners.
    void End(int32_t Game, const QString& Code, const QString& Counted = QString());
    // Adds the ended game with its moves and result to the game history.
    void KeepInHistory(const TGameRoom& Room, const QString& Code);
    void SyncRecord(const TGameRoom& Room);
    void PlayerGone(TGameRoom& Room, uint8_t Colour);
    void PlayerBack(TGameRoom& Room, uint8_t Colour);
    void WatchWaits(TGameRoom& Room);
    TGameRoom* RunningRoom(int32_t Game);

    // Robots: the next move of a robot to move, after a second.
    void RobotTurn(TGameRoom& Room);

    TServerContext& FContext;
    QRandomGenerator FRandom;
    // Logged-in connections by account name.
    QHash<QString, TGameConnection*> FOnline;
    // Every room by game id: the running games and the seeded ones.
    std::map<int32_t, std::unique_ptr<TGameRoom>> FRooms;
    std::map<int32_t, std::unique_ptr<TRoomTimers>> FTimers;
    std::vector<std::unique_ptr<TChallenge>> FChallenges;
};

// The end text's margin: the third ":" field of a counted result ("68.5:65:+3.5" gives
// "+3.5"); empty when the result is not of that form.
QString ResultMargin(const QString& Result);

} // namespace devserver::game
