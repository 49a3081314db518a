#pragma once
// The login page's side of the mirror table (client/net/mirrors.h): its five radio buttons,
// the player counts of players.htm and the recommended mirror.

#include <QString>
#include <array>
#include <cstdint>

#include "client/net/mirrors.h"

// The mirror of login button n (1 to 5, top to bottom); the first for any other number.
const TMirror& MirrorOfButton(int32_t Button);
// The host of button n's mirror.
QString MirrorButtonHost(const TPlatformSettings& Settings, int32_t Button);
// The button of server number Number, or 0 when no mirror has it.
int32_t ButtonOfServerNumber(int32_t Number);

// The player counts of players.htm, indexed by button - 1: five fields cut at "|", placed by
// each mirror's place; an empty field or one that is not a whole number counts 0.
std::array<int32_t, 5> ParsePlayerCounts(const QString& Reply);
// The button to recommend: in the preference order 1, 2, 4, 3, 5 the first with fewer than
// 150 players, else the one with the fewest (a tie going to the earlier in that order).
int32_t RecommendedButton(const std::array<int32_t, 5>& Counts);
