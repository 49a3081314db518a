// The screen tour's known list: the input is a list's text, read, written back sorted and read
// again, and compared with its own findings as a run's.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzTarget.h"
#include "tools/screens/knownFindings.h"

namespace knownFindingsFuzz {

RADIZ_FUZZ_TARGET(knownFindings)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const screens::TKnownList list = screens::ReadKnown(text);
    const screens::TKnownList again =
        screens::ReadKnown(screens::WriteKnown(list.Lines, {QStringLiteral("head")}));
    if (again.Lines.size() != list.Lines.size() || !again.Faults.isEmpty())
        __builtin_trap();
    QStringList found;
    for (const screens::TKnownLine& l : list.Lines)
        found.append(l.Finding);
    if (!screens::Compare(found, list.Lines).Holds())
        __builtin_trap();
    return 0;
}

} // namespace knownFindingsFuzz
