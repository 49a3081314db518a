#pragma once
// The rules of the main client's homework and exercise pages that need no frame: how a board
// word and the record's current move decide whether an answer is right, the status texts of
// the homework tab, the check of a played line against the solution lines, and how results
// become the scores and stars the lists show.

#include <QRgb>
#include <QString>
#include <cstdint>

namespace learn {

// What a board word says about the answer.
enum class TVerdict : uint8_t { None, Right, Wrong };

// The verdict common to the word judges: "909 " and "908 " words none, "NULL" wrong, "1" by
// the current move's end type (1 right, 3 wrong, else none), any other word none.
TVerdict MoveRule(const QString& Word, int32_t EndType);

// The status of a problem of personal homework.
enum THomeworkStatus : int32_t { hsNotAnswered = 0, hsRight = 1, hsWrong = 2 };

// What the homework judge made of one word.
struct THomeworkJudgement {
    QString Word;     // the word as the judge leaves it
    bool MemoChanged; // the memo shows Memo
    QString Memo;     // the memo's new text
    int32_t Status;   // hsRight, hsWrong, or hsNotAnswered when nothing is recorded
};

// The homework judge over one word and the current move's comment and end type: a comment
// that is not blank replaces the word and shows (untrimmed); the move rule then replaces the
// word by "恭喜你，答对了!" or "很抱歉,你答错了!"; the word's "恭喜" decides right, else
// "遗憾" or "抱歉" wrong, else nothing is recorded.
THomeworkJudgement JudgeHomeworkWord(const QString& Word, const QString& Comment, int32_t EndType);

// The status line of problem Number (1 to 6) before an answer: "第一题： 未完成" ...; empty
// beyond six.
QString PendingStatusText(int32_t Number);
// The status line of problem Number (1 to 6) after an answer: "第一题：回答正确！" or
// "第一题：回答错误！" ...; empty beyond six.
QString AnsweredStatusText(int32_t Number, bool Right);

// The line check of school homework: whether the played line MyLine begins with one of the
// non-empty lines between "{" and "}" of Solutions. No "{" in Solutions is wrong.
bool LineMatches(const QString& MyLine, const QString& Solutions);

// The issue score of personal homework: Right of Total × 100, rounded to the nearest whole
// number with halves to the even one; 0 for no problems.
int32_t IssueScore(int32_t Right, int32_t Total);
// The part score of school homework: Right of Total × 100, truncated toward zero; 0 for no
// problems.
int32_t PartScore(int32_t Right, int32_t Total);
// The completion rate of an overview row: Finish of EndDate × 100 truncated and "%", or "---"
// when either text does not begin with a digit, is no number, or EndDate is 0.
QString CompletionRate(const QString& EndDate, const QString& Finish);

// A score as the homework list shows it.
struct TStarText {
    QString Text;
    QRgb Colour;
};
inline constexpr QRgb StarColour = 0xFFFF0000;       // stars are red
inline constexpr QRgb PlainScoreColour = 0xFF3333CC; // a score that is no number
// Five stars for 100, four from 80, three from 60, two from 40, one below; a text that does
// not begin with a digit is shown as it is.
TStarText StarText(const QString& Score);

} // namespace learn
