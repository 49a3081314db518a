#pragma once
// The rank and handicap texts of the game-history browser: pure functions over the texts the
// web service sends.

#include <QString>
#include <cstdint>

namespace history {

// A rank code ("3k", "7D", "2p") as the browser shows it ("3级", "7段", "二段"); any other
// text comes back upper-cased.
QString RankCodeToText(const QString& Code);

// A player text with its rank letters in Chinese: the trimmed text with its first lower-case
// "k" made "级" and the first lower-case "d" after it (or anywhere, without a "k") made "段";
// the whole text comes back.
QString RankLettersToText(const QString& Text);

// The rule line of a game from its handicap field and board size: a capture game's goal, the
// even games' komi on 13 and 19 lines, or the handicap stones.
QString HandicapText(const QString& Handicap, int32_t BoardSize);

} // namespace history
