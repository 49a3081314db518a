// The hall link's frames as the hall sends them: the first byte sets the size of the reads
// the stream arrives in, the rest is the stream. Every whole frame is cut out by the
// connector's reader and handled by the main window's hall side.
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "client/net/uRadizMainHallSocket.h"
#include "client/shell/hallFrames.h"
#include "fuzz/fuzzTarget.h"

namespace hallFramesFuzz {

RADIZ_FUZZ_TARGET(hallFrames)
{
    if (Size < 1)
        return 0;
    static QTemporaryDir folder;
    static THallFrameReader* reader = new THallFrameReader;
    reader->Clear();
    THallFrames hall(TPlatformSettings(), folder.path() + u'/',
                     THallFrames::THooks{[] { return static_cast<TLobbyFrame*>(nullptr); },
                                         [](const QByteArray&) {},
                                         [] { return true; },
                                         [] { return int32_t(23); },
                                         [](const QString&) {},
                                         {},
                                         {},
                                         {}},
                     [](int) { return 0; });
    const qsizetype step = qsizetype(Data[0]) + 1;
    const QByteArray stream(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    for (qsizetype at = 0; at < stream.size(); at += step) {
        if (!reader->Append(stream.mid(at, step),
                            [&](TMemoryStream& Frame) { hall.TreatHallFrame(Frame.Bytes()); }))
            break;
    }
    // The assembled parts are read again the way their completion reads them.
    hall.LoadMatchClassList();
    return 0;
}

} // namespace hallFramesFuzz
