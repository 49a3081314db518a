// The dispatch service's lines: the first byte sets the size of the reads the stream
// arrives in, the rest is the stream. Every whole line is cut as the main window cuts it:
// the challenge "200001 a b" and the hall address "200002 host`port".
#include <cstddef>
#include <cstdint>

#include "client/net/uDispatchServerConnection.h"
#include "client/shell/hallFrames.h"
#include "common/myUtils.h"
#include "fuzz/fuzzTarget.h"

namespace dispatchLinesFuzz {

RADIZ_FUZZ_TARGET(dispatchLines)
{
    if (Size < 1)
        return 0;
    static const TPlatformSettings settings;
    TCrLineReader reader;
    const qsizetype step = qsizetype(Data[0]) + 1;
    const QByteArray stream(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    for (qsizetype at = 0; at < stream.size(); at += step) {
        QStringList lines;
        reader.Append(stream.mid(at, step), lines);
        for (const QString& line : lines) {
            QString rest = line, code, host;
            CutFirstField(rest, u' ', code);
            int32_t port = 0;
            DispatchAnswerLine(rest, settings);
            ParseHallAddress(rest, host, port);
        }
    }
    return 0;
}

} // namespace dispatchLinesFuzz
