#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

#include "devserver/serverState.h"

namespace devserver {
class TServerContext;
class TSession;
} // namespace devserver

// The hall's side of the chat tool: the chat commands that the main client passes on from the
// chat tool, and what the hall pushes to it (online notices, live messages, announcements,
// games starting and ending, the moves of a watched game). Frames out are
// [i16 N][u8 kind][body]; texts travel as [i16 count][Base64 of UTF-8] (as they came); times
// are doubles of days since 30 December 1899. The sender of every command is the account of
// its hall session. Everything runs on the server thread.
//
// A main client passes on what the hall sends for the chat tool only while one is linked to
// it, so live messages go only to hall sessions whose chat tool is there: one counts from its
// first chat command until kind 47 says it has gone. A receiver with no such session has the
// message held, as one who is not in the hall.
//
// Hall switches it reads: "chatsilent" (chat kinds read and not answered), "annfail"
// (announcement changes fail), "edits=N" (changes an announcement takes, default 3),
// "chunkloss" (the last chunk of a frame-47 answer is not sent).
namespace devserver::chat {

// The hall kinds the relay answers, and its frames out.
enum : uint8_t {
    KindPrivate = 6,
    KindSchool = 7,
    KindClass = 8,
    KindPrivateHeld = 19,
    KindSchoolHeld = 21,
    KindClassHeld = 22,
    KindGroupCounts = 25,
    KindDetails = 31,
    KindPublish = 32,
    KindDelete = 33,
    KindEdit = 34,
    KindAnnouncementIds = 35,
    KindAnnouncements = 36,
    KindRoster = 40,
    KindWatch = 45,
    KindUnwatch = 46,
    KindChatGone = 47,

    FrameUnreadCounts = 23,
    FramePrivatePages = 24,
    FrameGroupCounts = 25,
    FrameSchoolPages = 26,
    FrameClassPages = 27,
    FrameOnline = 30,
    FrameOnlineNotice = 31,
    FramePrivate = 32,
    FrameSchool = 33,
    FrameClass = 34,
    FrameDetails = 39,
    FramePublished = 40,
    FrameNewAnnouncement = 41,
    FrameDeleted = 42,
    FrameDeleteNotice = 43,
    FrameEdited = 44,
    FrameEditNotice = 45,
    FrameAnnouncementIds = 46,
    FrameAnnouncementChunk = 47,
    FramePlaying = 51,
    FrameGameState = 52,
    FrameGameInfo = 57,
    FrameGameMove = 58,
};

// Data bytes a page of frames 24, 26, 27 and 51 carries at most, and a chunk of frame 47.
constexpr int PageData = 4096;
constexpr int ChunkData = 8192;
// Changes an announcement takes when "edits" is not set.
constexpr int DefaultEdits = 3;

// Paged frames: [i16 page][i16 pages][data], pages of at most PageData bytes (one page for
// empty data).
QList<QByteArray> PagedFrames(uint8_t Kind, const QByteArray& Data);
// The chunks of frame 47: [u16 index from 1][u16 count][bytes], at most ChunkData bytes each.
QList<QByteArray> ChunkFrames(const QByteArray& Records);
// The records of the asked announcements as frame 47 carries them.
QByteArray AnnouncementRecords(const QList<const TChatAnnouncement*>& Announcements);
// Frame 52's result text of a game-server end text: "0", "1", "3", "4", "5", "8" as they are;
// a margin ("+3.5" white, "-1.5" black) gives "7 a:b" or "6 a:b" with white's and black's
// points from the counted result; anything else gives the code as it came.
QByteArray GameResultText(const QString& Code, const QString& Counted);
// Days since 30 December 1899 of a "yyyy-mm-dd" birthday (0 when none).
double BirthdayDays(const QString& Birthday);

class TChatRelay : public TGameListener {
public:
    explicit TChatRelay(TServerContext& Context);
    ~TChatRelay() override;
    TChatRelay(const TChatRelay&) = delete;
    TChatRelay& operator=(const TChatRelay&) = delete;

    // Hears the game server's games from now on.
    void Listen();

    // A hall session has logged in as Account (after its frame 3 went out) or has gone.
    void LoggedIn(TSession& Session, const TAccount& Account);
    void LoggedOut(TSession& Session, const QString& User);
    // One frame of a logged-in hall session; false when the kind is none of the chat tool's.
    // A frame that does not fit its layout raises EWireError (the session closes).
    bool Frame(TSession& Session, uint8_t Kind, const QByteArray& Body);

    // The class ids frame 3 lists for an account: its own classes, then those it teaches.
    QList<int> SelfClasses(const TAccount& Account) const;

    void GameStarted(const TGame& Game, int Server) override;
    void GameMoved(const TGame& Game, const QString& Move) override;
    void GameEnded(const TGame& Game, const QString& Code, const QString& Counted) override;

    // Held messages per user, announcements, watches and classes, texts decoded.
    QJsonObject StateJson() const;

private:
    TChatState& state();
    // Logged-in hall sessions, of every account or of one, of a school.
    QList<TSession*> hallSessions() const;
    QList<TSession*> sessionsOf(const QString& User) const;
    QList<TSession*> sessionsOfSchool(int School) const;
    // Whether the session's chat tool is linked (it has sent a chat command since login or
    // since its last kind 47).
    bool hasTool(const TSession* Session) const;
    void toSchool(int School, const QByteArray& Frame);
    void hold(const TAccount& Receiver, const THeldMessage& Message);

    void privateMessage(TSession& S, const TAccount& From, const QByteArray& Body);
    void schoolMessage(TSession& S, const TAccount& From, const QByteArray& Body);
    void classMessage(TSession& S, const TAccount& From, const QByteArray& Body);
    void heldPages(TSession& S, const TAccount& Asker, uint8_t Kind, const QByteArray& Body);
    void groupCounts(TSession& S, const TAccount& Asker);
    void roster(TSession& S, const TAccount& Asker);
    void details(TSession& S, const QByteArray& Body);
    bool mayManage(const TAccount& Who, int School, int Class) const;
    void publish(TSession& S, const TAccount& From, const QByteArray& Body);
    void edit(TSession& S, const TAccount& From, const QByteArray& Body);
    void remove(TSession& S, const TAccount& From, const QByteArray& Body);
    void announcementIds(TSession& S, const TAccount& Asker);
    void announcements(TSession& S, const TAccount& Asker, const QByteArray& Body);
    void watch(TSession& S, const QByteArray& Body);
    void unwatch(TSession& S, const QByteArray& Body);
    void gameState(const TGame& Game, uint8_t State, const QByteArray& Result);
    // The game (running or seeded) with that id on that server, or null.
    const TGame* findGame(int Server, int32_t Game, QList<TGame>& Games) const;
    int serverOf(int32_t Game) const;

    TServerContext& FContext;
    bool FListening = false;
    // The hall sessions whose chat tool is linked, by session id.
    QSet<uint64_t> FToolSessions;
};

} // namespace devserver::chat
