#pragma once

// The frames of the classroom link as the server writes and reads them: [u32 N][type][body],
// N counting the type byte and the body, integers little-endian, texts one byte a character.
// Written from the link's tables, apart from the student client's builders and assembler.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "devserver/wire.h"

namespace devserver::classroom {

// The longest frame either side accepts: the client's receive buffer.
constexpr int64_t MaxFrameLength = 5120000;

// What the students send, and the body of each ("text32" is a u32 count and that many
// bytes, "text8" the same after a u8 count).
enum TRequestType : uint8_t {
    LoginRequest = 1,        // text8 name, text8 password
    EnterRequest = 2,        // u32 room
    LeaveRequest = 3,        // u32 room
    ChatRequest = 4,         // u32 room, text32 Base64 line
    WorkReceivedRequest = 7, // u32 room, text32 user
    WorkActionRequest = 8,   // u32 room, text32 user, text32 action
    WorkFinishedRequest = 9, // u32 room
    HelloRequest = 11,       // nothing
    MuteRequest = 13,        // u32 room, u32 minutes, text32 user
    MoveRequest = 23,        // u32 room, u8 colour, column and row letters
    AnswerRequest = 27,      // u32 room, u8 letter
};

// What the server sends, and the body of each (built below).
enum TServerType : uint8_t {
    LoginResultFrame = 1,   // u32 result
    EnterResultFrame = 2,   // u32 room, u32 result
    JoinTimeFrame = 3,      // u32 class time in ms
    StatusFrame = 4,        // u32 count, the line as big-endian UTF-16 with its CR
    DisplacedFrame = 5,     // nothing: the account logged in elsewhere
    LeaveResultFrame = 6,   // u32 room, u32 result
    ChatLineFrame = 7,      // text32 Base64 line, u8 admin flag
    WriteCountFrame = 8,    // u8 the move numbers' switch
    HelloReplyFrame = 10,   // nothing
    JoinedLateFrame = 12,   // nothing: the class began before the student came
    NoteFrame = 15,         // u32 class time, text32 Base64 note
    WorkActionsFrame = 16,  // text32 the homework actions, joined by "`"
    VoiceFormatFrame = 17,  // u32 bits, u32 rate, u32 channels
    PraiseFrame = 18,       // u8 which praise
    PlayBeginsFrame = 19,   // text8 the student who plays
    PlayRecordFrame = 23,   // u8 mode, u8 0, text32 record
    PlayMoveFrame = 25,     // u8 kind, column and row letters
    PlayEndsFrame = 26,     // nothing
    PlayColourFrame = 28,   // u8 the student's colour
    ChoiceFrame = 29,       // u8 open, u32 class time
    ChoiceResultFrame = 31, // u8 1, u8 letter
    DataFrame = 99,         // u8 subtype (below), its payload
};

// Subtypes of the data frame (99).
enum TDataSubtype : uint8_t {
    PlanesVoice = 41,    // u32 0, two text32 deflated byte planes of 16-bit PCM
    WavVoice = 42,       // u32 0, deflated PCM in the format of the WAV header pieces
    FormatVoice = 43,    // u32 0, deflated PCM in the format of the type-17 frame
    SpeexVoice = 44,     // u32 0, u32 k, text32 Speex narrowband frames
    WorkBoard = 46,      // a deflated homework record
    WavHeaderPiece = 50, // a deflated piece of the WAV header
    BoardFrame = 101,    // a deflated board frame record
};

// Request bodies (the bytes after the type byte). Each reader raises EWireError when a field or
// a count runs past the body; nothing is allocated from a count before it is checked.
struct TLogin {
    QString Name; // the login name, one character a byte
    QByteArray Password;
};
TLogin ReadLogin(const QByteArray& Body);
// Types 2, 3 and 9: the room id.
uint32_t ReadRoomId(const QByteArray& Body);
struct TChat {
    uint32_t Room = 0;
    QByteArray Text; // the Base64 text of the line
};
TChat ReadChat(const QByteArray& Body);
// Type 7 (homework received, Action empty) and type 8 (homework action).
struct TWorkRequest {
    uint32_t Room = 0;
    QString User;
    QString Action;
};
TWorkRequest ReadWorkReceived(const QByteArray& Body);
TWorkRequest ReadWorkAction(const QByteArray& Body);
struct TMute {
    uint32_t Room = 0;
    uint32_t Minutes = 0;
    QString User;
};
TMute ReadMute(const QByteArray& Body);
struct TMove {
    uint32_t Room = 0;
    uint8_t Colour = 0; // 1 black, 2 white
    char Column = 0;
    char Row = 0;
};
TMove ReadMove(const QByteArray& Body);
struct TAnswer {
    uint32_t Room = 0;
    char Letter = 0;
};
TAnswer ReadAnswer(const QByteArray& Body);

// A request frame in hex for the state page, the password bytes of a log-in each shown as "*"
// (all bytes after the type byte when the log-in does not read). At most Shown bytes of the
// frame are given, "..." after them when it is longer.
QString RequestHex(const TFrame& Frame, qsizetype Shown = 256);

// Server frames, whole.
QByteArray ResultFrame(uint8_t Type, uint32_t Result);                    // 1
QByteArray RoomResultFrame(uint8_t Type, uint32_t Room, uint32_t Result); // 2, 6
QByteArray TimeFrame(uint32_t Ms);                                        // 3
QByteArray StatusLineFrame(const QString& Line);                          // 4, CR added
QByteArray ChatLine(const QByteArray& Text, uint8_t IsAdmin);             // 7
QByteArray ByteFrame(uint8_t Type, uint8_t Value);                        // 8, 18, 28
QByteArray NoteLine(uint32_t Ms, const QByteArray& Base64);               // 15
QByteArray TextFrame(uint8_t Type, const QByteArray& Text);               // 16
QByteArray FormatFrame(uint32_t Bits, uint32_t Rate, uint32_t Channels);  // 17
QByteArray PlayBegins(const QByteArray& User);                            // 19
QByteArray PlayRecord(uint8_t Mode, const QByteArray& Record);            // 23
QByteArray PlayMove(uint8_t Kind, char Column, char Row);                 // 25
QByteArray ChoiceLine(uint8_t Open, uint32_t Ms);                         // 29
QByteArray ChoiceResult(char Letter);                                     // 31
// A voice packet of subtype 41 to 44: its unused u32 is 0, then the payload.
QByteArray VoicePacket(uint8_t Subtype, const QByteArray& Payload);
// A data frame of the other subtypes: the subtype, then the deflated bytes.
QByteArray DeflatedData(uint8_t Subtype, const QByteArray& Bytes);

// The frames of the fault switches: a length that the client must refuse (0, or beyond its
// buffer) with a few bytes after it, and frames whose inner lengths run past their body.
QByteArray BadLengthFrame(uint32_t Length);
QByteArray BadPlanesPacket();
QByteArray BadSpeexPacket();
QByteArray BadNote();

// zlib's stream of Bytes.
QByteArray Deflate(const QByteArray& Bytes);

} // namespace devserver::classroom
