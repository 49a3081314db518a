#pragma once
// The hall's match desk: the matches the hall announces to the main client's match centre
// (the "announced" list of matches.json), the accounts registered for them, and the hall
// kinds that list, register, cancel and refresh them. The rules and results of each match are
// the web pages the centre reads.
//
// Hall kinds: 5 [02] asks for the list, answered by kind 9 in parts of at most 8 KB
// ([i16 part from 1][i16 parts][records]); 29 [u32 id][u8 1] registers, taking the fee from
// the account's gold, and 29 [u32 id][u8 0] cancels without a refund, both answered by kind
// 35 [u32 id][u8 kind][u8 code][u32 gold]; 37 (no data) is answered by kind 48 with (id,
// seconds to the start) pairs and one kind 62 (id, registered count) a match. On the server
// clock each match's start is pushed as kind 60 [id][35] to every hall session; the control
// page "/_dev/matches?do=delete&id=" withdraws a match (kind 38) and "do=new&id=" announces
// a withdrawn one again (kind 37 with its record). A session of an account registered for a
// match under way (status 35, 40 or 50) is told so by kind 64 [01][u32 id][00]: at its login,
// and when the match begins.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "devserver/dataFolder.h"

namespace devserver {
class TServerContext;
class TSession;
class TWebPages;
} // namespace devserver

namespace devserver::matchcentre {

// One announced match.
struct TAnnouncedMatch {
    int32_t Id = 0;
    QString Name;
    int64_t StartsAt = 0; // ms of the server clock
    QString StartTime;    // "yyyy-MM-dd HH:mm:ss", shown by the client
    uint8_t Status = 0;   // 0 announced, 35 started, 55 finished
    int Round = 1;
    int Rounds = 1;
    int Fee = 0;
    int LowScore = 0;
    int HighScore = 9999;
    uint8_t GameType = 1; // 0: registration not open yet
    uint8_t MatchType = 1;
    int WinReward = 0;
    int LoseReward = 0;
    int School = 0;
    // The match server that holds the match (1 to 3: a match of the same id in the match
    // servers' list), or 0 when none does; the record names that server's address and port.
    int Server = 0;
    bool Recommended = false;
    int Capacity = 0; // 0: no limit
    QString Rules;
    QMap<int, QStringList> Results; // "black`white`result" lines by round
    QStringList Registered;
};

// Reads the "announced" list of matches.json (none: no such list), each match's server taken
// from the match servers' list of the same file. Raises EDataError.
QList<TAnnouncedMatch> ParseAnnouncedMatches(const QByteArray& Bytes, const QString& File,
                                             const QList<TAccount>& Accounts);

// The match as the client's record reads it, for an account (Registered) at server time Now;
// ServerIp and ServerPort are those of the match server that holds it.
QByteArray MatchClassRecord(const TAnnouncedMatch& Match, bool Registered, int64_t Now,
                            const QString& ServerIp, int ServerPort);

// The hall frames of kind 9 that carry Data in parts of at most PartSize bytes.
QList<QByteArray> ListFrames(const QByteArray& Data, int PartSize = 8192);

class TMatchDesk {
public:
    explicit TMatchDesk(TServerContext& Context);
    ~TMatchDesk();

    void Load(const TDataFolder& Data);
    // A frame a logged-in hall session sent; false for a kind the desk does not answer.
    bool Frame(TSession& Session, int Kind, const QByteArray& Body);
    void AddPages(TWebPages& Pages);
    // The matches with their registrations.
    QJsonArray StateJson() const;
    // The first match User is registered for whose games are under way; 0 for none.
    int32_t RunningMatchOf(const QString& User) const;
    // The hall frame that lets the lobby enter the games of match Id (kind 64).
    static QByteArray GameEntryFrame(int32_t Id);

private:
    struct TLive;
    void Register(TSession& Session, int32_t Id, bool Join);
    void PushToHall(const QByteArray& Frame);
    void ArmStarts();
    TAnnouncedMatch* Find(int32_t Id);
    // The record of Match for the session's account (or for none).
    QByteArray Record(const TAnnouncedMatch& Match, const QString& User) const;

    TServerContext& FContext;
    std::unique_ptr<TLive> FLive;
};

} // namespace devserver::matchcentre
