#pragma once
// The user's display and play preferences, "system/userfile.txt": lines of key "=" value
// for the keys qizitype, boardtype, yinxiao and limit, and the short profile text handed to
// the frames that draw boards and accept challenges: each known line's value followed by a
// backquote, in the file's order ("1`1`1`0`" for the defaults).

#include <QString>
#include <QStringList>
#include <array>

#include "common/userProfile.h"

// The settings dialog's state.
struct TProfileChoice {
    int StoneStyle = 1;   // the checked "棋子n", 1 to 4
    int BoardStyle = 1;   // the checked "棋盘n", 1 to 4
    bool Sound = true;    // "音效打开"
    bool LimitOn = false; // "对手勇气限制"
    int LimitIndex = -1;  // the selected "大于…" entry of LimitValues, -1 for none
};

// The courage thresholds of the dialog's entries "大于60" … "大于150".
inline constexpr std::array<int, 5> LimitValues{60, 80, 100, 120, 150};

// Applies the file's lines to Choice as loading does (controls a line does not name keep
// their state) and answers the profile text.
QString ApplyProfileLines(const QStringList& Lines, TProfileChoice& Choice);
// The file's four lines from Choice, in the fixed order; Profile receives the profile text.
QStringList ProfileLinesOf(const TProfileChoice& Choice, QString& Profile);
