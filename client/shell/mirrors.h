#pragma once
// The platform's five mirrors as the login page offers them. Each mirror is one host (a
// setting, by its server number) serving the game server and the web pages; each has a fixed
// radio button, label, server number and place in the player-count page.

#include <QString>
#include <array>
#include <cstdint>

class TPlatformSettings;

struct TMirror {
    int Button;       // n of RadioButtonn
    QString Label;    // the button's label before counts are added
    int ServerNumber; // the platform pages' number for it; also picks its host setting
    int PlayersPlace; // 1-based place of its count in players.htm
};

// Top to bottom, RadioButton1 to RadioButton5.
const std::array<TMirror, 5>& Mirrors();
// The mirror of button n (1 to 5).
const TMirror& MirrorOfButton(int Button);
// The button (1 to 5) of server number Number, or 0 when no mirror has it.
int ButtonOfServerNumber(int Number);
// The host of button n's mirror.
QString MirrorButtonHost(const TPlatformSettings& Settings, int Button);

// The player counts of players.htm, indexed by button - 1: five fields cut at "|", placed by
// each mirror's place; an empty field or one that is not a whole number counts 0.
std::array<int32_t, 5> ParsePlayerCounts(const QString& Reply);
// The button to recommend: in the preference order 1, 2, 4, 3, 5 the first with fewer than
// 150 players, else the one with the fewest (a tie going to the earlier in that order).
int RecommendedButton(const std::array<int32_t, 5>& Counts);
