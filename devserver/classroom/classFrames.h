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

// What the students send.
enum TRequestType : uint8_t {
    LoginRequest = 1,
    EnterRequest = 2,
    LeaveRequest = 3,
    ChatRequest = 4,
    WorkReceivedRequest = 7,
    WorkActionRequest = 8,
    WorkFinishedRequest = 9,
    HelloRequest = 11,
    MuteRequest = 13,
    MoveRequest = 23,
    AnswerRequest = 27,
};

// What the server sends.
enum TServerType : uint8_t {
    LoginResultFrame = 1,
    EnterResultFrame = 2,
    JoinTimeFrame = 3,
    StatusFrame = 4,
    DisplacedFrame = 5,
    LeaveResultFrame = 6,
    ChatLineFrame = 7,
    WriteCountFrame = 8,
    HelloReplyFrame = 10,
    JoinedLateFrame = 12,
    NoteFrame = 15,
    WorkActionsFrame = 16,
    VoiceFormatFrame = 17,
    PraiseFrame = 18,
    PlayBeginsFrame = 19,
    PlayRecordFrame = 23,
    PlayMoveFrame = 25,
    PlayEndsFrame = 26,
    PlayColourFrame = 28,
    ChoiceFrame = 29,
    ChoiceResultFrame = 31,
    DataFrame = 99,
};

// Subtypes of the data frame (99).
enum TDataSubtype : uint8_t {
    PlanesVoice = 41, // two deflated byte planes of 16-bit PCM
    WavVoice = 42,    // deflated PCM in the format of the WAV header pieces
    FormatVoice = 43, // deflated PCM in the format of the type-17 frame
    SpeexVoice = 44,  // Speex narrowband frames
    WorkBoard = 46,   // a deflated homework record
    WavHeaderPiece = 50,
    BoardFrame = 101, // a deflated board frame record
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

// A whole request frame in hex for the state page, the password bytes of a log-in each shown
// as "*" (all bytes after the type byte when the log-in does not read).
QString RequestHex(const TFrame& Frame);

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
