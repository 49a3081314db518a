// The chat tool's start and detail pane on bytes alone: the launch record (the first
// argument, as UTF-8) and the three page replies of a person's details (code page 936), read
// as the tool reads them. The first byte chooses the reader. Every reader must keep its
// invariants: a record's password is everything after the third backquote, the levels are
// numbers, a record line gives three fields without blanks or control characters at their ends.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chat/chatMain.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"

namespace chatStartFuzz {

RADIZ_FUZZ_TARGET(chatStart)
{
    if (Size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    switch (Data[0] % 3) {
    case 0: {
        const chat::TLaunchRecord r = chat::TLaunchRecord::Parse(QString::fromUtf8(rest));
        if (r.Usable() && (r.UserName.isEmpty() || r.SchoolName.isEmpty()))
            std::abort();
        if (r.UserName.contains(u'`') || r.SchoolName.contains(u'`') || r.ShownName.contains(u'`'))
            std::abort();
        break;
    }
    case 1: {
        const QString reply = AnsiToString(rest).trimmed();
        const chat::TLevelProgress level = chat::ParseLevelReply(reply);
        (void)level;
        const QString last = chat::LastLoginText(reply);
        if (reply != u"wu" && last != reply)
            std::abort();
        break;
    }
    default: {
        TStringList lines;
        lines.SetText(AnsiToString(rest).trimmed());
        for (int i = 0; i < lines.Count(); ++i) {
            const chat::TPlayRecordDay day = chat::ParsePlayRecordLine(lines[i]);
            // The cutter trims the control characters and the blank, as the runtime's Trim.
            for (const QString* f : {&day.Label, &day.Wins, &day.Losses})
                if (!f->isEmpty() && (f->front() <= u' ' || f->back() <= u' '))
                    std::abort();
        }
        break;
    }
    }
    return 0;
}

} // namespace chatStartFuzz
