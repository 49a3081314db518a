#pragma once
// Stateless text routines of the game record: coordinate letters, the plain-move cutter, the
// block remover, the legacy variation converter and the legacy line text. Texts are built and
// cut by plain search; nothing is escaped.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace go {

// Coordinate letters of the record texts: 0 is "0", 1 to 21 are "A" to "V" without "I";
// any other number gives the empty text.
QString GetCorLetter(uint8_t Coordinate);
// The letter of GetCorLetter as one character; the null character where that is empty.
QChar GetCorChar(uint8_t Coordinate);
// "A" to "H" give 1 to 8, "J" to "V" give 9 to 21, in either case; anything else 0.
inline uint8_t GetCorNumber(QChar Letter)
{
    // Only the ASCII letters count, in either case.
    char16_t c = Letter.unicode();
    if (c >= u'a' && c <= u'z')
        c -= u'a' - u'A';
    if (c >= u'A' && c <= u'H')
        return uint8_t(c - u'A' + 1);
    if (c >= u'J' && c <= u'V')
        return uint8_t(c - u'A');
    return 0;
}

// What the head of a move unit names.
enum class TMoveKind : uint8_t {
    Refused,  // no move (TMoveUnit::Refusal says why)
    Point,    // a stone at (Column, Row)
    Pass,     // body "W" or "w": Row is the reader's pass row code, Column 0
    Handicap, // body "Z" or "z" and one decimal digit: Column is the stone count, Row 251
    Marker,   // a legacy variation marker, body "X" (Row 252) or "V" (Row 253), Column 0
};

// Why a move unit's head was refused.
enum class TMoveRefusal : uint8_t {
    None,
    Colour,        // the first character is neither "B" nor "W"
    Form,          // no "[" after it, or no character after the "["
    HandicapCount, // "Z" or "z" not followed by a decimal digit
    Point,         // letters that name no point of a board of Limit lines
};

// The head of a move unit as read. A refused head keeps what was read before the refusal (the
// colour, and for a point the two letters' values).
struct TMoveUnit {
    TMoveKind Kind = TMoveKind::Refused;
    TMoveRefusal Refusal = TMoveRefusal::Colour;
    uint8_t Colour = 0; // 1 black, 2 white; 0 when refused for its colour
    uint8_t Column = 0; // 1-based column, or the handicap count
    uint8_t Row = 0;    // 1-based row, or the row code of a pass, handicap or marker
};

// What a reader of move units accepts beside the common rules.
struct TMoveReading {
    uint8_t PassRow = 250;  // the row code of a pass
    int32_t Limit = 21;     // a point lies on a board of Limit lines
    bool Markers = false;   // "X" and "V" bodies are the legacy markers, not letters
    bool AnyColour = false; // any first character is taken, a colour 0 unless "B" or "W"
};

// Reads the head of a move unit: the colour letter "B" or "W" (or any character, when Rules
// says so), "[", then a pass ("W" or "w"),
// a handicap placement ("Z" or "z" and its count digit), a legacy marker when Rules asks for
// them, or a point's column and row letters (either case). What follows the head (setup
// stones, "]", tags) is the caller's.
// Inline: every reader of a record text runs it once a unit.
inline TMoveUnit ReadMoveUnit(QStringView Text, const TMoveReading& Rules = {})
{
    TMoveUnit u;
    const qsizetype n = Text.size();
    const char16_t colour = n > 0 ? Text[0].unicode() : u'\0';
    if (colour != u'B' && colour != u'W' && (!Rules.AnyColour || n == 0))
        return u;
    u.Colour = colour == u'B' ? 1 : colour == u'W' ? 2 : 0;
    u.Refusal = TMoveRefusal::Form;
    if (n < 3 || Text[1] != u'[')
        return u;
    const char16_t kind = Text[2].unicode();
    const char16_t second = n > 3 ? Text[3].unicode() : u'\0';
    if (kind == u'W' || kind == u'w') {
        u.Kind = TMoveKind::Pass;
        u.Row = Rules.PassRow;
    } else if (kind == u'Z' || kind == u'z') {
        if (second < u'0' || second > u'9') {
            u.Refusal = TMoveRefusal::HandicapCount;
            return u;
        }
        u.Kind = TMoveKind::Handicap;
        u.Column = uint8_t(second - u'0');
        u.Row = 251;
    } else if (Rules.Markers && (kind == u'X' || kind == u'V')) {
        u.Kind = TMoveKind::Marker;
        u.Row = kind == u'X' ? 252 : 253;
    } else {
        u.Column = GetCorNumber(QChar(kind));
        u.Row = GetCorNumber(QChar(second));
        // A point off the board is no move: nothing may carry it to a board array.
        if (u.Column < 1 || u.Row < 1 || u.Column > Rules.Limit || u.Row > Rules.Limit) {
            u.Refusal = TMoveRefusal::Point;
            return u;
        }
        u.Kind = TMoveKind::Point;
    }
    u.Refusal = TMoveRefusal::None;
    return u;
}

// Text without the characters of code 32 or below at both ends (the runtime's trim).
QStringView TrimView(QStringView Text);

// The index of the ">" at which the depth, counted from Depth at From ("<" +1, ">" -1),
// returns to 0; -1 when the text ends first.
qsizetype BalancedEnd(QStringView Text, qsizetype From, int32_t Depth);

// Cuts the next move unit off the front of Text and answers it: a move up to its ";", a move
// with the comment or mark blocks that follow it, or a move followed by a decimal count k and k
// balanced blocks (a legacy marker unit) with the character after them. A block that does not
// close gives an empty unit and leaves Text as it was. A count that is not a decimal number
// raises EConvertError (so does anything left after the last unit). Fewer blocks than counted,
// or a counted block that does not close, take what is there.
QString CutNextStep(QString& Text);

// The trimmed text with every balanced "<" ... ">" block removed, nested ones with it; a block
// that does not close stays, and so does everything after it.
QString StripTagBlocks(QStringView Text);

// The 0-based index, in the trimmed Text, of the ">" that closes block N (N >= 1), where Text
// begins inside block 1 and blocks 2 to N each open at the next "<"; -1 when the text ends
// first or N is 0. For N >= 2, Start receives the index of the "<" of block 2 (else -1).
qsizetype FindBlockEnd(int32_t N, QStringView Text, qsizetype& Start);

// The kind of legacy variation markers a text held.
enum TLegacyMarkerKind : int32_t {
    lmNone = 0, // no marker converted
    lmXX = 1,   // "[XX]" markers: a life-and-death record
    lmVV = 2,   // "[VV]" markers: a joseki record
};

// Turns the legacy variation markers of a move text ("[VV]" or "[XX]", a count n and n "<V "
// blocks) into the variation markup of the record text and answers the text; Kind receives
// which markers were converted. A text without "<V" and "[XX]" comes back trimmed with lmNone.
// Every failure, and a text with "<V" blocks but no marker, gives the empty text and lmNone.
QString ConvertLegacyVariations(QStringView Text, int32_t& Kind);

// The three-character point units of a mark or setup-stone text (a code, a column letter, a row
// letter) whose coordinates lie on a board of Limit lines; other units, and a trailing piece
// shorter than a unit, are left out.
QString KeepUnitsOnBoard(QStringView Units, int32_t Limit);

// The fields of the legacy line text: eleven header lines, then the plain moves of one line.
struct TLegacyQipuLines {
    int32_t BoardSize = 19;   // line 0; 19 when it is not a number
    QString MatchTime;        // line 1
    QString WPlayer;          // line 2: name, by convention followed by "[" rank "]"
    QString BPlayer;          // line 3
    QString MatchLocation;    // line 4
    QString MatchName;        // line 5
    QString CommentBy;        // line 6
    QString MatchResult;      // line 7
    uint8_t MainVersion = 1;  // line 8; 1 when it is not a number
    uint8_t MinorVersion = 0; // line 9; 0 when it is not a number
    QString CopyRight;        // line 10
    QString Moves;            // lines 11 and on, joined and trimmed
};

// The line text: every header line ended by CR LF, then the moves trimmed, with no line break.
QString WriteLegacyQipuLines(const TLegacyQipuLines& Lines);
// Reads the fields from the text's lines (as a text list splits them). Fewer than eleven lines
// raise EReadError.
TLegacyQipuLines ReadLegacyQipuLines(const QStringList& Lines);

} // namespace go
