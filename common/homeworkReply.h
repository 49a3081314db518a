#pragma once
// The replies of the platform's homework pages, read alike by the homework program and by the
// main client's homework tab.
//
// The issue text: line 1 the title, line 2 the issue id, which stays the first line of the
// first block; a line holding "|" closes a block with its text before the first "|" (trimmed),
// and lines after the last such line belong to no block. Blocks alternate problem and answer;
// a block's record text is what follows its first HomeworkBlockHeaderLines lines, joined
// without a separator.
//
// The list reply: blank, or holding "nozuoye" when there is no homework, or lines "tag:row",
// the tag naming the kind of the row.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// An issue text cut into its parts.
struct THomeworkIssueText {
    QString Title;
    bool HasIdLine = false;          // a line follows the title
    QString IdLine;                  // that line, trimmed
    std::vector<QStringList> Blocks; // the closed blocks, in order
};
inline constexpr qsizetype HomeworkBlockHeaderLines = 11;

// Cuts Text (lines ending in "\n" or "\r\n") into title, id line and blocks.
THomeworkIssueText SplitHomeworkIssue(const QString& Text);
// The record text of Block: its lines after the header, joined without a separator.
QString HomeworkBlockRecord(const QStringList& Block);

// What a list reply is.
enum class THomeworkListKind : uint8_t {
    Blank,      // empty after trimming
    NoHomework, // holds "nozuoye"
    Rows,       // tagged rows (perhaps none)
};
THomeworkListKind HomeworkListKindOf(const QString& Reply);

// The kind of rows a tag stands for ("zuoyelist" 1, "laoshizuoyelist" 2, "studentzuoyelist"
// 3, "paihang" 4), or 0.
int32_t HomeworkRowKind(const QString& Tag);
// Cuts a line of a list reply, trimmed, at its first ":" into its tag and Row (trimmed); the
// kind of the tag, 0 for a line that is no row.
int32_t CutHomeworkListLine(const QString& Line, QString& Row);
