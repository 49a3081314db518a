// The main window's replies and words from outside: the parent view's lines, the
// registration pages' replies and the match centre's words with their frames. The input is
// GBK text; each line is read in every form.
#include <cstddef>
#include <cstdint>

#include "client/shell/mainPanels.h"
#include "client/shell/shellCommands.h"
#include "common/myUtils.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"

namespace shellRepliesFuzz {

RADIZ_FUZZ_TARGET(shellReplies)
{
    const QString text =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    const QStringList lines = text.split(u'\n');
    const TParentView view = ParentViewOfLines(lines, QStringLiteral("您的孩子目前:"), 73);
    if (view.Clicks.size() > 2)
        __builtin_trap();
    for (const QString& line : lines) {
        RegistrationReplyOf(line);
        QString rest = line, word;
        CutFirstField(rest, u' ', word);
        if (const std::optional<QByteArray> frame = MatchCentreFrame(word, rest))
            if (frame->size() < 3)
                __builtin_trap();
    }
    return 0;
}

} // namespace shellRepliesFuzz
