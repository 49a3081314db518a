#pragma once
// The SGF export of a game record. It goes through the record's legacy line text, so the SGF
// holds the header, a handicap and the moves of the plain main line: no comments, marks,
// drawings or variations.

#include <QString>

namespace go {

// The SGF letter of a record coordinate letter, either case: "A" to "H" give a to h, "J" to
// "T" i to s, "U" and "V" (boards of 20 and 21 lines) t and u, "W" (the pass) t; any other
// letter has none (the null character).
QChar ToSgfColumnLetter(QChar Letter);
// The same table for rows.
QChar ToSgfRowLetter(QChar Letter);

// Text trimmed, with every CR and then every LF removed, the text after each break trimmed
// before it is joined to the text before it.
QString JoinBrokenLines(const QString& Text);

// The SGF text of a legacy line text: the root node's lines SZ, EV, DT, PW with WR, PB with
// BR, KM (empty) and RE, a node per move (a handicap node holds HA and the 19-line star points as
// AB), and an empty last node; lines joined and ended by CR LF. "]" and "\" in the header
// values are escaped. A move that carries setup stones keeps them as AB and AW; a unit with a
// letter that has no SGF letter is left out.
QString ConvertQipuToSgf(const QString& Qipu);

} // namespace go
