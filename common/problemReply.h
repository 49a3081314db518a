#pragma once
// The reply of the web service's problem pages (the level challenge's problems and the
// exercise sets' problems): the board size in the "size=" attribute and the record's move text
// in the CDATA section after "<Steps>":
//
//   <Problem size="19"><Steps><![CDATA[B[DD]...;]]></Steps></Problem>
//
// The size may stand with or without its opening double quote; the move text runs from the
// character right after "CDATA[" to the first "]]>", so replies that put one more character
// between the markers read the same. Each page shows its own texts for the two faults.

#include <QString>
#include <cstdint>

// Why a problem reply could not be read.
enum class TProblemReplyFault : uint8_t {
    None,
    NoSize,  // no "size=", or no board size of 1 to 21 lines after it
    NoSteps, // no "<Steps>", no "CDATA[" after it, no "]]>" after that, or nothing between
};

// What a problem reply holds.
struct TProblemReply {
    bool ok = false;  // both parts were found
    int32_t size = 0; // lines of the board, 1 to 21
    QString moves;    // the record's move text, trimmed
    TProblemReplyFault failure = TProblemReplyFault::None;
};

// Reads a reply body (already decoded from the page's code page).
TProblemReply ReadProblemReply(const QString& Text);
