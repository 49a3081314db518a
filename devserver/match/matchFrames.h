#pragma once

// The match servers' frames: the game server's layout, [i16 L][u8 opcode or kind][L - 1 bytes
// of fields], where most frames about a match carry the match id (i32) right after the
// opcode and are otherwise laid out as the game server's (gameFrames.h). What clients send
// is read by ReadMatchRequest; what the server sends is the game server's builders with the
// match id put in (WithMatch), and the few frames of the match servers' own below.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

#include "devserver/game/gameFrames.h"
#include "devserver/wire.h"

namespace devserver::match {

// The match servers' own opcodes; the others are the game server's (game::TOpcode, most of
// them with the match id first).
enum TMatchOpcode : uint8_t {
    OpRoundStart = 62, // 420001: the seconds until the round starts
    OpReady = 63,      // 310006
    OpHistory = 64,    // 410007: u8
    OpMaxBroken = 65,  // 312008
    OpPairings = 66,   // 310007: u8
    OpContinue = 67,   // 380002: i16 game
    OpJoin = 68,       // 320002
    OpLeave = 69,      // 320003
    OpMatchList = 70,  // 320004, no match id
    OpMatches = 71,    // 320005, no match id
    OpProfile = 74,    // 320008, no match id
    OpListsAgain = 75, // 320010
    OpLottery = 76,    // 320011
};

// The match servers' own kinds; the others are the game server's (game::TKind).
enum TMatchKind : uint8_t {
    KindEntry = 61, // one match of the match list
    KindLine = 62,  // a whole line, without a match id
};

// One frame a match client sent. Match is the match id of the frames that carry one; the
// other fields are those of the game server's layout after it.
struct TMatchRequest : game::TRequest {
    bool HasMatch = false;
    int32_t Match = 0;
};

// Reads a frame by its opcode's layout; a field that runs past the frame raises EWireError.
// Opcodes without a layout read nothing.
TMatchRequest ReadMatchRequest(const TFrame& Frame);

// A frame of the game server's layout (from its builders) in the match form: the match id
// put after the opcode, the length grown by four.
QByteArray WithMatch(int32_t Match, const QByteArray& Frame);

// Kind 55: a whole line of a match ("m line").
QByteArray MatchLineFrame(int32_t Match, const QByteArray& Line);
// Kind 62: a whole line without a match id.
QByteArray LineFrame(const QByteArray& Line);

// One match of the match list (kind 61).
struct TMatchEntry {
    int32_t Id = 0;
    uint8_t Round = 1;
    uint8_t Rounds = 1;
    int16_t StartDur = 0;
    int32_t TimeToStart = 0; // seconds
    int16_t LowScore = 0;
    int16_t HighScore = 0;
    int16_t Fee = 0;
    uint8_t Type = 1;
    QString Title;
    double GameTime = 0; // days since 30 December 1899
};
QByteArray EntryFrame(const TMatchEntry& Entry);

// Kind 3: the logged-in connections of the three match servers.
QByteArray ServerCountsFrame(const std::array<int, 3>& Counts);

// Kind 4 or 5: a match's user or game rows (listRecords.h) as one list of the match, in
// parts of at most 8 KB, zlib data when Compress.
QList<QByteArray> MatchListFrames(uint8_t Kind, int32_t Match, const QByteArray& Rows,
                                  bool Compress);

// Kind 1: the address of the list server ("host port`").
QByteArray AddressesFrame(const QString& Host, int Port);

// A frame of length 0, then one of length -1: what no frame may be.
QByteArray BadLengthFrames();

} // namespace devserver::match
