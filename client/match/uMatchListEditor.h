#pragma once
// The set-up editor of the teacher's control centre: the fields of a school match with their
// choices and initial values, the values each choice stands for, the list of round starts of a
// match of several rounds and its check, the two lines the editor posts ("gc.txt" and
// "sj.txt") and the readers of the pages' answers. Everything here is pure; the editor's
// widgets, couplings and posts are TMatchF's, in uMatchListEditor.cpp.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace matchcentre {

// ----- the fields

// One field of the editor: its label, its choices (entry numbers from 0) and the entry it
// starts on; a text field has no choices and starts on Text.
struct TEditorField {
    QString Label;
    QStringList Choices;
    int Initial = 0;
    QString Text;
};

// The fields of the editor, in the order they are laid out.
struct TEditorFields {
    TEditorField Type, Format, Entrants, Lower, Upper, Round, Start, Limit, Rounds, Name,
        Byoyomi, Captures, Forfeit, FreeTime, Fee, Rewards, Winner, Loser, Description, Id,
        Current;
};
const TEditorFields& EditorFields();

// The note beside the limit.
inline const QString LimitNote = QStringLiteral("(最高200人，如需提高上限，请联络平台管理方)");
// The entries of the type and entrant choices.
enum : int { TypeTerritory19 = 0, TypeTerritory13 = 1, TypeCapture = 2 };
enum : int { EntrantsPreset = 0, EntrantsFree = 1 };
// The entry of the upper bound "不限".
constexpr int UnboundedEntry = 31;

// The seconds of the forfeit and free time entries, and the gold of the fee entries.
const std::vector<int32_t>& ForfeitSeconds();
const std::vector<int32_t>& FreeTimeSeconds();
const std::vector<int32_t>& FeeGold();
// The entry of Value in Values, or Fallback when it is none of them.
int EntryOf(const std::vector<int32_t>& Values, int32_t Value, int Fallback);
// The rewards (winner, loser) a fee entry sets: 50/25 for a free match up to 5000/2500 for
// 50 gold, the loser's half the winner's.
std::pair<int32_t, int32_t> RewardsOfFee(int FeeEntry);
// Non-empty and digits only.
bool IsAllDigits(const QString& Text);

// ----- the round starts

// One round's start, "YYYY-MM-DD HH:MM:SS".
struct TRoundTime {
    int32_t Round = 0;
    QString Start;
    bool operator==(const TRoundTime&) const = default;
};
// Highest round first.
void SortRoundTimes(std::vector<TRoundTime>& List);
// Gives Round the start Start, or adds it; the list stays sorted.
void SetRoundTime(std::vector<TRoundTime>& List, int32_t Round, const QString& Start);
// Drops the starts of the rounds above Rounds.
void DropRoundsAbove(std::vector<TRoundTime>& List, int32_t Rounds);
// The list box's line of an entry: "第" + round + "轮：" + start.
QString RoundTimeLine(const TRoundTime& Entry);

// What the check of the round starts found: Message, when not empty, is shown titled "提示".
struct TRoundCheck {
    bool Ok = false;
    QString Message;
};
// The check of the list for Rounds rounds. Both forms refuse fewer than two entries, a round
// that starts before the one ahead of it, and (unless Privileged) two rounds less than an hour
// apart; only the loud one says so for too few entries, and only it wants one per round.
TRoundCheck ValidateRoundTimes(const std::vector<TRoundTime>& List, int32_t Rounds, bool Loud,
                               bool Privileged);

// ----- the lines posted

// What the editor's fields hold when the match is posted.
struct TMatchSetup {
    int32_t School = 0;
    QString Name;
    QString Start; // "YYYY-MM-DD HH:MM:SS"
    int ForfeitEntry = 1;
    int FreeTimeEntry = 2; // -1 none chosen
    int CaptureEntry = 0;
    int Type = TypeTerritory19;
    int EntrantsEntry = EntrantsFree;
    int32_t Rounds = 1;
    int FeeEntry = 5;
    QString Limit;
    QString Description;
    int LowerEntry = 16;
    int UpperEntry = 30;
    int32_t WinReward = 0;
    int32_t LoseReward = 0;
};
// The line of "gc.txt" without its line end: the sixteen fields each followed by "`", the
// name and description trimmed and percent-encoded from UTF-8.
QString MatchSetupRecord(const TMatchSetup& Setup);
// The line of "sj.txt" without its line end: "round`start`" per entry in the list's order.
QString RoundTimesRecord(const std::vector<TRoundTime>& List);

// ----- the pages' answers

// The match id of a trimmed "creatematch.php" answer: "ok", a blank and a whole number;
// nothing for any other answer.
std::optional<int32_t> ReadCreateMatchReply(const QString& Reply);
// A trimmed "getbssj.php" answer: "ok", the match id and the "`"-separated pairs of round
// (a whole number from 1) and start; nothing for any other answer, a half pair or a start
// that is not a date and time.
struct TRoundTimesReply {
    int32_t MatchId = 0;
    std::vector<TRoundTime> Times; // in the reply's order
};
std::optional<TRoundTimesReply> ReadRoundTimesReply(const QString& Reply);

// ----- the widgets

// The editor's controls, for the frame and its tests.
struct TMatchEditor {
    QComboBox* Type = nullptr;
    QComboBox* Format = nullptr;
    QComboBox* Entrants = nullptr;
    QComboBox* Lower = nullptr;
    QComboBox* Upper = nullptr;
    QComboBox* Round = nullptr;
    QDateEdit* Date = nullptr;
    QTimeEdit* Time = nullptr;
    QListWidget* TimesBox = nullptr;
    QLineEdit* Limit = nullptr;
    QComboBox* Rounds = nullptr;
    QLineEdit* Name = nullptr;
    QLabel* ByoyomiLabel = nullptr;
    QComboBox* Byoyomi = nullptr;
    QLabel* CapturesLabel = nullptr;
    QComboBox* Captures = nullptr;
    QComboBox* Forfeit = nullptr;
    QComboBox* FreeTime = nullptr;
    QComboBox* Fee = nullptr;
    QLineEdit* Winner = nullptr;
    QLineEdit* Loser = nullptr;
    QPlainTextEdit* Description = nullptr;
    QLabel* IdLabel = nullptr;
    QLabel* RoundLabel = nullptr;
    QPushButton* Set = nullptr;
    QPushButton* Pairing = nullptr;
    QPushButton* Submit = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* UpdateTimes = nullptr;
    QPushButton* NewMatch = nullptr; // "新建比赛" of the tab's head
};

} // namespace matchcentre
