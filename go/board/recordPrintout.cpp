/*
 * Prints a game record under a header taken from a delimited request text. PrintRecord parses the
 * text, writes the request's fields into the record itself, saves that to a string and gives the
 * string to the print job. THeaderKeeper holds the six original header fields meanwhile and
 * restores them when its scope ends, so it has to be created before the first field is
 * overwritten.
 */
#include "go/board/recordPrintout.h"

#include "common/myUtils.h"
#include "go/record/PrintQipu.h"
#include "go/record/aliasQipu.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace go {

namespace {

// The header fields a print writes into the record, and the record they are put back into.
class THeaderKeeper {
public:
    explicit THeaderKeeper(TAliasQipu& Record)
        : FRecord(Record), FFields{Record.BPlayer,   Record.WPlayer,     Record.MatchName,
                                   Record.MatchTime, Record.MatchResult, Record.MatchLocation}
    {
    }
    ~THeaderKeeper()
    {
        // The indexes must match the order of the constructor's list.
        FRecord.BPlayer = FFields[0];
        FRecord.WPlayer = FFields[1];
        FRecord.MatchName = FFields[2];
        FRecord.MatchTime = FFields[3];
        FRecord.MatchResult = FFields[4];
        FRecord.MatchLocation = FFields[5];
    }
    THeaderKeeper(const THeaderKeeper&) = delete;
    THeaderKeeper& operator=(const THeaderKeeper&) = delete;

private:
    TAliasQipu& FRecord;
    QString FFields[6];
};

} // namespace

bool TLessonPrintRequest::Read(const QString& Info, QString& BadField, TPrintText Form)
{
    // The order of the cuts is the format: "0`50`1`A`B`0`M`T`R" read WithCoordinates gives Scheme
    // "0", Steps 50, Cord true and players A and B. Numbers are checked after all cuts, so the
    // text fields are filled even when false is returned.
    QString rest = Info, steps, unused;
    CutFirstField(rest, u'`', Scheme);
    CutFirstField(rest, u'`', steps);
    if (Form == TPrintText::WithCoordinates) {
        QString cord;
        CutFirstField(rest, u'`', cord);
        Cord = cord == u"1";
    }
    CutFirstField(rest, u'`', BPlayer);
    CutFirstField(rest, u'`', WPlayer);
    CutFirstField(rest, u'`', unused);
    CutFirstField(rest, u'`', MatchName);
    CutFirstField(rest, u'`', MatchTime);
    CutFirstField(rest, u'`', MatchResult);
    int32_t skipped = 0;
    if (!TryStrToInt(steps, Steps)) {
        BadField = steps;
        return false;
    }
    // The value is dropped, but text that is not an integer still refuses the request.
    if (!TryStrToInt(unused, skipped)) {
        BadField = unused;
        return false;
    }
    return true;
}

void PrintLessonRecord(TAliasQipu* Record, const QString& Info)
{
    PrintRecord(Record, Info, TPrintText::Lesson);
}

void PrintRecord(TAliasQipu* Record, const QString& Info, TPrintText Form)
{
    if (!Record)
        return;
    TLessonPrintRequest request;
    QString bad;
    if (!request.Read(Info, bad, Form)) {
        MessageDlg(QStringLiteral("打印请求有误: \"") + bad +
                   QStringLiteral("\" 不是整数, 没有打印"));
        return;
    }
    try {
        // Declared inside the try, so an exception restores the header before the handler shows
        // its message; the early return below restores it too.
        const THeaderKeeper keeper(*Record);
        Record->BPlayer = request.BPlayer;
        Record->WPlayer = request.WPlayer;
        Record->MatchName = request.MatchName;
        Record->MatchTime = request.MatchTime;
        Record->MatchResult = request.MatchResult;
        Record->MatchLocation = QStringLiteral("Qelvar对局");
        const QString text = Record->SaveToString();
        if (text.isEmpty())
            return;
        TPrintQipu job;
        // With coordinates the total is the current step count, otherwise that of the whole line.
        job.SetTotalStep(Form == TPrintText::WithCoordinates ? Record->GetCurrentSteps()
                                                             : Record->GetTotalSteps());
        job.SetPrintTotal(request.Scheme);
        job.SetPrintStep(request.Steps);
        job.SetPrintCord(request.Cord);
        job.LoadQipu(text);
        job.PrintOut();
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("打印机未正确配置,打印失败!"));
    }
}

} // namespace go
