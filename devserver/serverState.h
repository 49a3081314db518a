#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "devserver/challenge/challengeProblems.h"
#include "devserver/chat/chatState.h"
#include "devserver/dataFolder.h"

namespace devserver {

// A teacher's commented record of a game, as the upload page stored it.
struct TReview {
    qint64 Id = 0; // the comment id, given when stored
    qint64 GameNumber = 0;
    QString Teacher;   // the account name
    QString Date;      // when it arrived, "yyyy-MM-dd hh:mm:ss"
    QByteArray Record; // the record stream as sent
};

// One finished game of the game history: seeded from history.json, or ended on the game server.
struct THistoryEntry {
    qint64 Id = 0; // the game number
    QString Date;  // "yyyy-MM-dd"
    QString Black; // account names
    QString White;
    int Size = 19;     // 19 or 13 lines
    QString Handicap;  // stones, or a capture game's goal ("吃5")
    int Type = -1;     // -1 an ordinary game, else its match type
    QString Result;    // the result text
    int Winner = 2;    // 0 black, 1 white, 2 none
    QString Moves;     // the record's move markup
    int MoveCount = 0; // moves of its main line
};

// A complaint about a game, as the complaint page kept it.
struct TComplaint {
    QString Account;
    qint64 Game = 0;
    int Reason = 1;
    QString Date;
};

// A message a teacher sent to a student.
struct TStudentMessage {
    QString Teacher;
    QString Student;
    QString Content;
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

    // The game history, in order of the game numbers.
    QList<THistoryEntry>& History() { return FHistory; }
    const QList<THistoryEntry>& History() const { return FHistory; }
    const THistoryEntry* FindHistory(qint64 Id) const;
    // Adds a game that ended on the game server under the next free number; answers it.
    qint64 AddFinishedGame(THistoryEntry Entry);
    const TReview* FindReview(qint64 Id) const;
    QList<TComplaint>& Complaints() { return FComplaints; }
    const QList<TComplaint>& Complaints() const { return FComplaints; }
    // Each teacher's student list, by account name (seeded from the accounts' "students").
    QHash<QString, QStringList>& StudentLists() { return FStudents; }
    const QHash<QString, QStringList>& StudentLists() const { return FStudents; }
    QList<TStudentMessage>& StudentMessages() { return FMessages; }
    const QList<TStudentMessage>& StudentMessages() const { return FMessages; }

    // The chat tool's classes, announcements, held messages and watched games.
    chat::TChatState Chat;
    // The players' level-challenge progress, read by the challenge module from challenge.json
    // and moved on by its pass page; the chat tool's detail page shows it too.
    QList<challenge::TChallengeProgress> ChallengeProgress;
    // The progress of Account; null when it has none.
    const challenge::TChallengeProgress* FindChallengeProgress(const QString& Account) const;
    challenge::TChallengeProgress* FindChallengeProgress(const QString& Account);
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
    qint64 FNextReview = 700001;
    QList<THistoryEntry> FHistory;
    QList<TComplaint> FComplaints;
    QHash<QString, QStringList> FStudents;
    QList<TStudentMessage> FMessages;
    // Where each account stands in the list, by name and by id (the lists hold thousands).
    QHash<QString, qsizetype> FByName;
    QHash<int32_t, qsizetype> FById;
};

} // namespace devserver
