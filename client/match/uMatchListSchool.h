#pragma once
// The teacher's school match list of the match centre's "比赛控制中心": the records of the
// school's matches and of their registrations as the web pages give them, and the pure rules
// the list follows (the status by time, the filter, the format texts, the school names). The
// frame's part of it (fetching, drawing, clicks, the refresh lock) is TMatchF's, in
// uMatchListSchool.cpp.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace matchcentre {

// The form of every start text of the centre.
inline const QString StartTextFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A "YYYY-MM-DD HH:MM:SS" text as a local date and time; an invalid one when it is not one.
QDateTime ParseStartText(const QString& Text);

// One school match, as a "gamelist:" record of the school's list gives it.
class tSchoolGame {
public:
    // The fields of one record of the list page, joined by "`".
    static constexpr int32_t FieldCount = 23;

    int32_t m_id = -1;                                    // match id
    QString m_mc;                                         // name
    QString m_ks = QStringLiteral("0000-00-00 00:00:00"); // start (unset)
    int32_t m_cd = 900;                                   // forfeit time in seconds
    int32_t m_ft = 1200;                                  // free (main) time in seconds
    int32_t m_hd = 0;                                     // stones to capture (capture match)
    int32_t m_dmcs = 3;                                   // byo-yomi periods
    int32_t m_dmsj = 30;                                  // byo-yomi seconds
    int32_t m_lc = 1;                                     // current round
    int32_t gametype = 2;                                 // entrants: 0 preset, else free
    int32_t lunshu = 1;                                   // number of rounds
    int32_t bz = 0;                                       // registration fee in gold
    int32_t xz = 0;                                       // lowest admitted level score
    int32_t schoolid = 23;                                // school id
    int32_t renshu = 100;                                 // entrant limit
    int32_t xz2 = 9999;                                   // highest admitted level score
    int32_t shenli = 0;                                   // reward of a winner
    int32_t shibai = 0;                                   // reward of a loser
    uint8_t leixing = 0;         // 0 19×19 territory, 1 13×13 territory, 2 13×13 capture
    int32_t maxBrokenTime = 300; // longest allowed disconnection in seconds (kept)
    uint8_t kj = 1;              // 1 active (listed in the match centre), 0 hidden
    int32_t baomingshu = 0;      // registered entrants
    QString m_guicheng;          // description

    // Reads the 23 "`" fields of one record (more are ignored). A record with fewer fields,
    // a numeric field that is not a decimal integer of its width, or a start that is not a
    // date and time raises EConvertError naming the field; the record keeps what it held.
    void SetValue(const QString& Record);
    // The start as a date and time (invalid only for an unset record).
    QDateTime Start() const;

private:
    mutable QString FStartText; // the start text last read, and its value
    mutable QDateTime FStart;
};

// One registered entrant of a match.
class Tbaomingplayer {
public:
    int32_t cixu = -1; // its line number in the reply, from 1
    int32_t id = -1;
    QString aliasname;
    int32_t levelscore = 0;
    int32_t schoolid = 23;

    // Reads "id`aliasname`levelscore`schoolid"; raises EConvertError as tSchoolGame does.
    void SetValue(const QString& Line);
};

// What the list page answered.
struct TSchoolMatchReply {
    bool Null = false;                               // "null": the list stays as it is
    std::vector<std::unique_ptr<tSchoolGame>> Games; // in reply order
    QStringList Skipped; // why each record that did not read was left out
};
// Reads a trimmed reply of "getbsxinxi.php": "null"; records each introduced by
// "gamelist:"; any other form gives no games.
TSchoolMatchReply ReadSchoolMatchReply(const QString& Reply);

// The registrations of a "getbaoming.php" reply, numbered by their lines from 1; a line that
// does not read is left out and its reason added to Skipped.
std::vector<Tbaomingplayer> ReadRegistrations(const QString& Reply, QStringList& Skipped);

// The status link of a match starting at Start when it is Now: " [编辑] " an hour or more
// ahead, " [比赛准备中] " within the hour, " [比赛开启] " within a quarter of an hour,
// " [比赛中] " up to four hours after the start, " [比赛结束] " later.
QString SchoolMatchStatusText(const QDateTime& Start, const QDateTime& Now);

// The list's filter choices, in the order of the box.
enum class TSchoolMatchFilter { All = 0, Active = 1, NotFinished = 2 };
// Whether the filter lets a match through: Active only kj 1, NotFinished only a start not
// more than four hours past.
bool PassesFilter(const tSchoolGame& Game, TSchoolMatchFilter Filter, const QDateTime& Now);

// "19路围空", "13路围空" or "13路吃子" (any type above 1), with "(预设)" for a preset entrant
// list, else "(自由)".
QString SchoolMatchFormatText(const tSchoolGame& Game);

// The school name of SchoolId in "system/newschool.txt" of ProgramFolder (which ends with
// "/"), read afresh: the rest of the first line whose first blank-separated token is the id;
// empty without such a line or file.
QString SchoolNameOf(const QString& ProgramFolder, int32_t SchoolId);

} // namespace matchcentre
