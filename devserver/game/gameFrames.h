#pragma once

// The game server's frames: [i16 L][u8 opcode or kind][L - 1 bytes of fields], integers
// little-endian. What clients send is read by ReadRequest; what the server sends is built by
// the builders below, from the link's own tables (never the clients' builders or decoder).
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

#include "devserver/wire.h"

namespace devserver::game {

// Opcodes of what the clients send.
enum TOpcode : uint8_t {
    OpVersionId = 1,         // 900001: u8
    OpVersion = 2,           // 900002: u8 high, u8 low
    OpLoginAnswer = 3,       // 300001: text8
    OpAccount = 4,           // 300002: text8
    OpPassword = 5,          // 300003: text8
    OpUserList = 8,          // 310003: u8 1
    OpGameList = 9,          // 310004: u8 1
    OpPopulation = 10,       // 310005
    OpChallenge = 12,        // 330002: the long terms
    OpAccept = 13,           // 330004: the long terms
    OpSchoolChat = 14,       // 330005: text16
    OpPrivateChat = 15,      // 330006: i32 user, text16
    OpRoomChat = 16,         // 330007: i16 game, text16
    OpMove = 17,             // 350001: i16 game, text16 point
    OpCheck = 18,            // 350005: i16 game
    OpResign = 19,           // 350007: i16 game
    OpDrawOffer = 20,        // 350010: i16 game
    OpDrawAnswer = 21,       // 350011: i16 game, u8 status
    OpCount = 22,            // 350012: i16 game, u8 status
    OpMark = 23,             // 350013: i16 game, text16
    OpUnmark = 24,           // 350030: i16 game, text16
    OpUnmarkAll = 25,        // 350031: i16 game
    OpResult = 26,           // 350014: i16 game, text16
    OpAgreeResult = 27,      // 350015: i16 game, u8 status, text16
    OpWatch = 28,            // 350019: i16 game
    OpLeaveWatch = 29,       // 350020: i16 game
    OpSubmit = 30,           // 350022: i16 game
    OpCallAdmin = 31,        // 350023: i16 game
    OpPeople = 32,           // 350024: i16 game
    OpAnnouncement = 33,     // 360001: text16
    OpVerdict = 34,          // 360002: i16 game, u8 status
    OpRemoveUser = 35,       // 360004: i32 user
    OpArrange = 36,          // 360007: i16 time, u8, u8, u8, i32 black, i32 white
    OpCaptureChallenge = 38, // 331002: the short terms
    OpCaptureAccept = 39,    // 331004: the short terms
    OpRefusal = 40,          // 331005: u8 status
    OpLowChallenge = 41,     // 332002: the long terms
    OpLowAccept = 42,        // 332004: the long terms
    OpNetCheck = 43,         // 360008
    OpDecline = 44,          // 330008: i32 user
    OpGameQuery = 45,        // 350002: i16 game
    OpGameStatus = 46,       // 350102: i16 game, u8 status
    OpTextNote = 51,         // 320001: text16
    OpCaptures = 52,         // 350025: i16 game, u8 black's, u8 white's
    OpAskTeacher = 53,       // 380001: i16 game, i32 user
    OpTeacherNote = 54,      // 390001: text16
    OpSnapshotUsers = 55,    // 410001: u8 1
    OpSnapshotGames = 56,    // 410002: u8 1
    OpSnapshotDone = 57,     // 410003
    OpPosition = 59,         // 800001: i16 game, text16
    OpPositionVerdict = 60,  // 360003: i16 game, text16
    OpAlive = 61,            // 351111
};

// Kinds of what the server sends.
enum TKind : uint8_t {
    KindAddresses = 1,
    KindPopulation = 3,
    KindUserList = 4,
    KindGameList = 5,
    KindRejoin = 6,
    KindRejoinCapture = 7,
    KindRejoinLow = 8,
    KindNotice = 9,
    KindSchoolChat = 10,
    KindPrivateChat = 11,
    KindRoomChat = 12,
    KindDeclined = 13,
    KindStart = 14,
    KindStartCapture = 15,
    KindStartLow = 16,
    KindUserEnters = 17,
    KindUserLeaves = 18,
    KindNewGame = 19,
    KindNewGameCapture = 20,
    KindNewGameLow = 21,
    KindGameEnded = 22,
    KindGameStage = 23,
    KindRoomEnter = 24,
    KindRoomLeave = 25,
    KindWatch = 26,
    KindWatchCapture = 28,
    KindWatchLow = 29,
    KindClocks = 30,
    KindMove = 31,
    KindCounting = 32,
    KindDrawOffer = 33,
    KindDrawAnswer = 34,
    KindMark = 35,
    KindResult = 36,
    KindPlayerGone = 37,
    KindMember = 38,
    KindUnmark = 39,
    KindUnmarkAll = 40,
    KindChallenge = 42,
    KindCaptureChallenge = 43,
    KindLowChallenge = 44,
    KindUserData = 46,
    KindNetCheck = 47,
    KindTeacherCall = 48,
    KindLoginChallenge = 50,
    KindAnswerTaken = 51,
    KindAccountTaken = 52,
    KindLoggedIn = 54,
    KindRawLine = 55,
};

// The terms of a challenge or an accept. The capture game's opcodes carry no byo-yomi.
struct TChallengeTerms {
    uint8_t Colour = 0; // the sender's: 0 by lot, 1 black, 2 white
    int32_t FreeTime = 0;
    uint8_t Handicap = 0; // the handicap, or the stones to capture
    uint8_t ByoCount = 0;
    uint8_t ByoTime = 0;
    int32_t User = 0; // the other side
};

// One frame a client sent, its fields read by the opcode's layout. Fields the opcode has not
// keep their defaults.
struct TRequest {
    uint8_t Opcode = 0;
    int32_t Game = 0;
    int32_t User = 0;
    uint32_t Status = 0;
    uint32_t Status2 = 0;
    QByteArray Text; // a text8 or text16, one byte per character
    TChallengeTerms Terms;
};

// Reads a frame by its opcode's layout; a field that runs past the frame raises EWireError.
// Opcodes without a layout read nothing; bytes after the fields are ignored.
TRequest ReadRequest(const TFrame& Frame);

// The lists' records split into kind-4 or kind-5 frames of [i16 part][i16 count][piece],
// each piece at most ListPiece bytes of the whole: a compression flag byte, then the records
// (zlib data when Compress). The lobby reads one frame a tick, so the piece is as large as a
// frame's signed 16-bit length leaves room for with margin: a list arrives in half the ticks
// of 8 KB pieces.
constexpr int ListPiece = 16 * 1024;
QList<QByteArray> ListFrames(uint8_t Kind, const QByteArray& Records, bool Compress,
                             int Piece = ListPiece);

// The builders, one per layout.
QByteArray PopulationFrame(const std::array<int, 5>& Counts);
QByteArray Text16Frame(uint8_t Kind, const QByteArray& Text);
QByteArray UserTextFrame(uint8_t Kind, int32_t User, const QByteArray& Text);
QByteArray RoomChatFrame(int32_t Game, int32_t User, const QByteArray& Text);
QByteArray DeclinedFrame(const QString& ShownName);
QByteArray StartFrame(uint8_t Kind, int32_t Game, uint8_t Colour, int32_t FreeTime,
                      uint8_t Handicap, int32_t WhiteId, int32_t BlackId);
QByteArray GameTextFrame(uint8_t Kind, int32_t Game, const QByteArray& Text);
QByteArray GameValueFrame(int32_t Game, int32_t Value);
QByteArray GameUserFrame(uint8_t Kind, int32_t Game, int32_t User);
QByteArray GameByteFrame(uint8_t Kind, int32_t Game, uint32_t Value);
QByteArray GameFrame(uint8_t Kind, int32_t Game);
QByteArray GameBytes8Frame(uint8_t Kind, int32_t Game, const QByteArray& Text);
QByteArray ClocksFrame(int32_t Game, int32_t WhiteClock, int32_t BlackClock);
QByteArray MoveFrame(int32_t Game, int32_t WhiteClock, int32_t BlackClock, const QByteArray& Move);
// Kinds 6, 8, 26 and 29; with Target (kinds 7 and 28) the capture target comes first.
QByteArray GameStateFrame(uint8_t Kind, int32_t Game, int Target, int32_t WhiteClock,
                          int32_t BlackClock, const QByteArray& Moves);
QByteArray ChallengeFrame(uint8_t Kind, const TChallengeTerms& Terms, int32_t Challenger);
QByteArray UserDataFrame(int32_t Rating, int32_t Wins, int32_t Losses, int32_t Courage,
                         bool CanDare, int32_t User);

} // namespace devserver::game
