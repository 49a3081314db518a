#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/rtl/streams.h"

// Base64 of the text's UTF-8 bytes, standard alphabet with "=" padding, CR LF after every 76
// output characters (also at the very end when the byte count is a multiple of 57).
QString Base64EncodeText(const QString& Input);
// The reverse; characters outside the alphabet (line breaks) are skipped.
QString Base64DecodeText(const QString& Input);

// Little-endian readers; each raises EReadError when the stream holds fewer bytes.
uint32_t ReadCardinalFromStream(TStream& Stream);
uint8_t ReadByteFromStream(TStream& Stream);
int64_t ReadInt64FromStream(TStream& Stream);
int32_t ReadIntegerFromStream(TStream& Stream);
uint16_t ReadWordFromStream(TStream& Stream);
int16_t ReadSmallIntFromStream(TStream& Stream);
// The next Count bytes. A negative count or one larger than the bytes that remain raises
// EReadError before anything is allocated.
QByteArray ReadBytesFromStream(TStream& Stream, int64_t Count);
// A signed 32-bit count n, then n bytes in the legacy code page. A negative count or one
// larger than the bytes that remain raises EReadError before anything is allocated.
QString ReadAnsiStringFromStream(TStream& Stream);
// Writes Value as 4 bytes little-endian; raises EWriteError when the stream cannot take them.
void WriteIntegerToStream(TStream& Stream, int32_t Value);

// Reads a signed 64-bit count N and appends the next N bytes of Source to Target at its
// position, through one 20480-byte buffer. N <= 0 copies nothing. When Source holds fewer
// bytes than announced, the copy stops quietly at its end.
void CopySizedStream(TStream& Source, TMemoryStream& Target);

// The field cutter of the blank- and "_"-separated rows: trims Text (codes <= 32), then moves
// everything before the first Separator into Field and removes it and the separator from Text;
// without a separator all of Text becomes Field. The rest of Text is left untrimmed.
void CutFirstField(QString& Text, QChar Separator, QString& Field);

// The field cutter of the package lists and of every homework reply and record: trims Text;
// without Separator all of it becomes Field. Otherwise Field is what stands before the first
// Separator (blanks before it stay in Field), or, when Text begins with a double quote, the
// quoted part with both quotes; Text then loses everything up to and including the first
// Separator after that part.
void GetHeadString(QString& Text, QChar Separator, QString& Field);

namespace trimmed {
// The form used by the backquote rows: the same cut, and Field is trimmed as well.
void CutFirstField(QString& Text, QChar Separator, QString& Field);
} // namespace trimmed

namespace restkept {
// The chat tool's form: Field is trimmed as in the trimmed form, but Text loses only its
// leading blanks before the cut, so what follows the separator keeps its blanks at both ends
// (" a ` b " gives "a" and leaves " b "). A blank Text gives an empty Field and becomes empty.
void CutFirstField(QString& Text, QChar Separator, QString& Field);
} // namespace restkept

// The school name of SchoolId from "system\newschool.txt" (id, blank, name per line), or empty.
QString GetSchoolName(const QString& SchoolId);
// The same rule over lines of that form: the trimmed rest of the first line whose first
// blank-separated field, trimmed, is SchoolId; empty without one.
QString SchoolNameInLines(const QStringList& Lines, const QString& SchoolId);
// Forgets the loaded school list so the next lookup reads the file again (tests).
void ResetSchoolList();

// Rank text and code of a rating in bands of 200 points: "25级"/"25k" … "1级"/"1k",
// "1段"/"1d" … "9段"/"9d", "初段"/"1p" … "九段"/"9p"; below 0 and from 8600 the lowest band.
QString RatingToRankText(int32_t Points);
QString RatingToRankCode(int32_t Points);

// False when Text holds one of the chat filter's words.
bool IsPoliteText(const QString& Text);

// The one zlib inflater of the tree and its modes.
struct TInflateOptions {
    // The most bytes the stream may inflate to; a stream that would give more fails.
    int64_t Cap = INT64_MAX;
    // Bytes of output asked of zlib at a time; 0 lets the pieces grow with the output.
    int64_t Chunk = 0;
    // On a failure Target keeps what inflated before it (never more than Cap); otherwise it
    // is emptied.
    bool KeepOnFailure = false;
};
// Inflates the zlib stream Source (from position 0) and appends the bytes to Target at its
// position, leaving the position behind them. True when the stream ended whole within the
// cap; a damaged or unfinished stream, one over the cap or no memory for the output answer
// false and leave Target as Options says. Nothing is raised.
bool InflateZlib(TMemoryStream& Target, TMemoryStream& Source, const TInflateOptions& Options);
// Uncapped; any failure empties Target.
void DecompressStream(TMemoryStream& Target, TMemoryStream& Source);
// The list servers' form: 10240-byte chunks, at most Cap bytes, and on a failure what
// inflated before it is kept (the caller reads the records that arrived whole).
constexpr int64_t ListDataChunk = 10240;
constexpr int64_t ListDataCap = int64_t(16) << 20;
bool InflateListData(TMemoryStream& Target, TMemoryStream& Source, int64_t Cap = ListDataCap);

// Count bytes of Bytes read as big-endian UTF-16 code units, the servers' wide text form,
// stopping before the first unit 13 (CR) or where fewer than two bytes remain; a count of 1
// or less gives the empty text.
QString DecodeUtf16BeText(const char* Bytes, int64_t Count);
