#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "devserver/chat/chatState.h"
#include "devserver/dataFolder.h"

namespace devserver {

// A teacher's commented record of a game, as the upload page stored it.
struct TReview {
    qint64 GameNumber = 0;
    QString Teacher;   // the account name
    QString Date;      // when it arrived, "yyyy-MM-dd hh:mm:ss"
    QByteArray Record; // the record stream as sent
};

// What the game server reports of its games to whoever listens (the hall's chat relay). The
// game is given as the lists show it, after the change.
class TGameListener {
public:
    virtual ~TGameListener() = default;
    // Server: the game server (mirror 1 to 5) the game is played on.
    virtual void GameStarted(const TGame& Game, int Server) = 0;
    // Move: the move text as the room sends it ("B[QD]").
    virtual void GameMoved(const TGame& Game, const QString& Move) = 0;
    // Code: the end text ("0", "3", "5", "8", "+3.5" …); Counted: the counted result
    // ("68.5:65:+3.5", white's points first) when the game was counted, else empty.
    virtual void GameEnded(const TGame& Game, const QString& Code, const QString& Counted) = 0;
};

// The state the stand-ins share, seeded from the data folder and kept in memory only:
// nothing is written back to the folder.
class TServerState {
public:
    explicit TServerState(TDataFolder Data = {});

    const TDataFolder& Data() const { return FData; }
    QList<TAccount>& Accounts() { return FData.Accounts; }
    const QList<TAccount>& Accounts() const { return FData.Accounts; }
    TAccount* FindAccount(const QString& Name);
    const TAccount* FindAccount(const QString& Name) const;
    const TAccount* FindAccount(int32_t Id) const;

    // Accounts logged in to the game server, in the order they came (kept by its module).
    QStringList& Online() { return FOnline; }
    const QStringList& Online() const { return FOnline; }
    // Games started on the server (kept by the game server's module).
    QList<TGame>& Running() { return FRunning; }
    const QList<TGame>& Running() const { return FRunning; }

    // The users of the lists: every account online, every idle seeded user and every robot.
    QList<const TAccount*> ListedUsers() const;
    // The games of the lists: every running game, then every seeded one.
    QList<TGame> ListedGames() const;
    // What a listed user is doing (1 in the hall, 5 playing a listed game).
    int OnlineStatus(const TAccount& Account) const;

    // Changes a friend or blocked list: Add or remove Other in the Friends (or Blocked) list
    // of Name. False when either is not an account.
    bool ChangeList(const QString& Name, bool Friends, bool Add, const QString& Other);

    // The commented records, oldest first. Storing one replaces that teacher's older one of
    // the same game.
    const QList<TReview>& Reviews() const { return FReviews; }
    void StoreReview(TReview Review);

    // The chat tool's classes, announcements, held messages and watched games.
    chat::TChatState Chat;
    // Who hears of the game server's games; listeners add themselves once the server listens
    // and remove themselves before they go.
    QList<TGameListener*> GameListeners;

    QJsonObject UsersJson() const;
    // The reviews without their bytes (their size instead).
    QJsonArray ReviewsJson() const;
    QJsonArray GamesJson() const;

private:
    TDataFolder FData;
    QStringList FOnline;
    QList<TGame> FRunning;
    QList<TReview> FReviews;
    // Where each account stands in the list, by name and by id (the lists hold thousands).
    QHash<QString, qsizetype> FByName;
    QHash<int32_t, qsizetype> FById;
};

} // namespace devserver
