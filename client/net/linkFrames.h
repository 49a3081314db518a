#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "common/myUtils.h"
#include "platform/rtl/streams.h"

// The pieces every form of the game-server link and its decoders share: the writer of an
// outgoing frame, the checked reader of an incoming one, the text forms of the server, the
// user and game records and the capped inflater of the compressed lists.

// The servers' wide texts (common/myUtils.h), bounded by the bytes at hand.
inline QString DecodeUtf16BeText(const QByteArray& Bytes, int64_t Count)
{
    return DecodeUtf16BeText(Bytes.constData(), std::min<int64_t>(Count, Bytes.size()));
}

// Builds one outgoing frame: the signed 16-bit little-endian length L (the bytes after it),
// the opcode, then the fields. A text goes as its count of UTF-16 code units and the low byte
// of each unit. A frame whose length would leave the signed 16-bit range, or a one-byte-count
// text longer than 255 units, makes the frame invalid: it is never sent, and no length or
// count is ever wrapped.
class TFrameWriter {
public:
    explicit TFrameWriter(uint8_t Opcode);

    TFrameWriter& U8(uint8_t Value);
    TFrameWriter& I16(int16_t Value);
    TFrameWriter& I32(int32_t Value);
    // A one-byte count, then the bytes.
    TFrameWriter& Text8(const QString& Text);
    // A signed 16-bit count, then the bytes.
    TFrameWriter& Text16(const QString& Text);

    bool Valid() const;
    // The whole frame with its length written; empty when the frame is not valid.
    QByteArray Frame() const;

private:
    void textBytes(const QString& Text);

    QByteArray FBytes;  // the frame, its length field still zero
    bool FValid = true; // no field overflowed its count
};

// The frame of a challenge request, as both forms of the link send it under several opcodes:
// colour, free time, handicap, byo-yomi count and time, user id.
TFrameWriter ChallengeFrame(uint8_t Opcode, uint8_t inColor, int16_t freeTime, uint8_t handi,
                            uint8_t kyomicount, uint8_t kyomitime, int32_t inUserid);

// Reads the fields of one incoming frame or record block, checking every field against the
// bytes left: a field that runs past the end raises EReadError and the position stays where
// that field began.
class TFrameReader {
public:
    TFrameReader(const char* Data, int64_t Size) : FData(Data), FSize(Size) {}
    // The reader keeps no copy: Bytes must outlive it.
    explicit TFrameReader(const QByteArray& Bytes) : TFrameReader(Bytes.constData(), Bytes.size())
    {
    }
    TFrameReader(QByteArray&&) = delete;

    uint8_t U8();
    int16_t I16();
    uint16_t U16();
    int32_t I32();
    uint32_t U32();
    // The texts of the server: a count (one byte, or signed 16-bit), then that many bytes,
    // each byte the character of its code (0 to 255), or UTF-16 big-endian ending at a CR.
    // A count of 0 or less is a text of length 0 and reads no bytes; Length gets the count.
    QString Bytes8(int32_t* Length = nullptr);
    QString Bytes16(int32_t* Length = nullptr);
    QString Utf16Be8(int32_t* Length = nullptr);
    QString Utf16Be16(int32_t* Length = nullptr);
    // The next Count bytes.
    QByteArray Raw(int64_t Count);
    // Everything from the position to the end.
    QByteArray Rest();

    int64_t Position() const { return FPos; }
    int64_t Remaining() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }

private:
    const char* take(int64_t Count);
    // The text of Count bytes after a count read at CountAt (where the position goes back to
    // when the bytes are missing).
    QString text(int32_t Count, bool Wide, int64_t CountAt, int32_t* Length);

    const char* FData; // the bytes read; not owned
    int64_t FSize;     // their number
    int64_t FPos = 0;  // the next byte to read
};

// One user of the server's user lists and user-enters frames, and of the snapshot: the
// fields in the order they come on the wire.
struct THallUserRecord {
    int32_t ID = 0;
    int16_t levelscore = 0;
    int16_t wins = 0;
    int16_t lost = 0;
    int16_t groupid = 0; // the user's school
    uint8_t OnlineStatus = 0;
    int16_t brave = 0; // courage
    uint8_t roleid = 0;
    int16_t picID = 0;
    uint8_t canDare = 0;
    uint8_t canPlay = 0;
    QString username;           // one character a byte
    QString aliasname;          // the shown name, UTF-16 big-endian
    QString where;              // the user's region, UTF-16 big-endian
    int32_t usernameLength = 0; // the wire counts of the three texts
    int32_t aliasnameLength = 0;
    int32_t whereLength = 0;
};

// One game of the server's game lists and new-game frames, and of the snapshot.
struct THallGameRecord {
    int16_t id = 0;
    uint8_t handi = 0;
    uint8_t MatchStatus = 0;
    int16_t freeTime = 0;
    uint8_t MatchType = 0;
    int32_t whiteId = 0;
    int32_t blackId = 0;
    QString komi;           // one character a byte
    int32_t komiLength = 0; // its wire count
};

THallUserRecord ReadUserRecord(TFrameReader& Reader);
THallGameRecord ReadGameRecord(TFrameReader& Reader);

// The row of a user as the lobby's user record reads it: ID, username, aliasname,
// levelscore, wins, lost, groupid, where, OnlineStatus_brave, roleid_picID, canDare, 1,
// canPlay.
QString UserRecordLine(const THallUserRecord& User);
// The row of a game as the lobby's game record reads it: id, white id, black id, handi, komi,
// MatchStatus, freeTime, MatchType, 1.
QString GameRecordLine(const THallGameRecord& Game);
// The same rows appended to Line. The match client's bulk lists write Flag (0) where these
// rows have 1 before canPlay, and leave the game row's final 1 out (FinalOne false).
void AppendUserRecordLine(QString& Line, const THallUserRecord& User, int32_t Flag = 1);
void AppendGameRecordLine(QString& Line, const THallGameRecord& Game, bool FinalOne = true);

// Appends Value in decimal, without a temporary text (lines of long lists are built so).
void AppendNumber(QString& Line, int32_t Value);

// The most a compressed list or snapshot may inflate to.
constexpr int64_t MaxInflatedSize = int64_t(64) << 20;

// Inflates the whole zlib stream Compressed (from its start) and appends the bytes to Target,
// leaving Target's position behind them. A damaged or unfinished stream, or one that would
// grow Target by more than Cap bytes, empties Target and answers false.
bool InflateToStream(TMemoryStream& Target, TMemoryStream& Compressed,
                     int64_t Cap = MaxInflatedSize);
