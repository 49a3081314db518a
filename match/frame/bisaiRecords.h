#pragma once
// The match frame's records of results, rankings and the user's own match record, each read
// from one backquote-separated row of the match server or the web service.

#include <QString>
#include <cstdint>

namespace match::bisai {

// One game of the match's results history.
class Thistory {
public:
    // Reads the row; false when a numeric field (but the two scores) is not a number, and the
    // row is then to be dropped. Scores that are not numbers count as 0.
    bool SetValue(const QString& instr);

    uint8_t lunci = 0;           // round
    int32_t blackid = -1;        // -1: no black player
    QString blackname;           //
    int32_t blackscore = 0;      // match points after this round
    int32_t blackLevelscore = 0; // rating points
    int32_t whiteid = -1;        // -1: no white player
    QString whitename;           //
    int32_t whitescore = 0;      //
    int32_t whiteLevelscore = 0; //
    int32_t matchResult = -9;    // result code
    int32_t blackxiaofen = 0;    // tie-break points
    int32_t whitexiaofen = 0;    //
};

// One game of the user's own match record.
class TbsHistory {
public:
    // Reads the row; false when a numeric field is not a number.
    bool SetValue(const QString& instr);

    int32_t qipuid = -1; // the stored record's id
    int32_t boardsize = 19;
    int32_t blackid = -1;
    QString blackname;
    QString blackrank;
    int32_t blackSchoolid = 23;
    int32_t whiteid = -1;
    QString whitename;
    QString whiterank;
    int32_t whiteSchoolid = 23;
    QString matchResult; // coded as the result lists code it
    QString gamedate;
};

// One row of the computed score ranking.
class tPlayer {
public:
    int32_t id = 0;
    QString playername;  // name + "[" + rank text + "]"
    int32_t paiming = 0; // rank number
    int32_t score = 0;
    int32_t xiaofen = 0; // tie-break points
};

// One row of the lottery points ranking.
class tCjplayer {
public:
    // Reads mingci, userid, aliasname, schoolid and score (the web service's order); false when a
    // number does not read.
    bool SetValue(const QString& instr);

    int32_t mingci = -1; // rank
    QString aliasname;
    int32_t userid = -1;
    int32_t schoolid = -1;
    int32_t score = 0; // lottery points
};

} // namespace match::bisai
