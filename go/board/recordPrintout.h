#pragma once
// The print request of the lesson boards: the record shown is printed with the header fields
// of a print text, and the record keeps its own header.

#include <QString>

namespace go {

class TAliasQipu;

// The forms of a print text: the lesson boards' eight fields, or the history board's nine,
// whose third field, "1", asks for coordinates.
enum class TPrintText : uint8_t { Lesson, WithCoordinates };

// A print text: fields cut at each "`": the page scheme ("-1" one sheet, "0" 50 moves a sheet,
// "1" 100), the number of moves to print (-1 all), the coordinates flag (WithCoordinates
// only), the black and the white player, a number that is not used, the match name, the time
// and the result.
struct TLessonPrintRequest {
    QString Scheme;      // the page scheme
    int32_t Steps = -1;  // the moves to print
    bool Cord = false;   // coordinates printed
    QString BPlayer;     // black player
    QString WPlayer;     // white player
    QString MatchName;   // match name
    QString MatchTime;   // time
    QString MatchResult; // result

    // Reads a print text; false, with BadField the first field that is not an integer, when
    // one of the two numbers is not.
    bool Read(const QString& Info, QString& BadField, TPrintText Form = TPrintText::Lesson);
};

// Prints Record (when its line text is not empty) with the request's players, match name,
// time and result and the place "Qelvar对局" in its header; the record's own header is put
// back afterwards, whatever happens. A print text whose numbers are not integers is refused
// with a message saying so and prints nothing; a printer that fails shows
// "打印机未正确配置,打印失败!". Nothing without a record.
void PrintLessonRecord(TAliasQipu* Record, const QString& Info);
// The same for a print text of either form. The history board's counts the moves up to the
// one shown (SetTotalStep), the lesson boards' the moves of the line.
void PrintRecord(TAliasQipu* Record, const QString& Info, TPrintText Form);

} // namespace go
