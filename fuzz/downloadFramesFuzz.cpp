// The download servers' frames: the input is cut into reads (each first byte gives the length
// of the read after it) and parsed as the download thread parses its socket; the messages are
// then delivered as the owner would receive them.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzTarget.h"
#include "updater/DownloadUnit.h"

namespace downloadFramesFuzz {

RADIZ_FUZZ_TARGET(downloadFrames)
{
    updater::TDownloadThread thread;
    thread.FreeOnTerminate = false;
    int64_t delivered = 0;
    thread.OnSendOut = [&](int32_t, const QString& Msg) { delivered += Msg.size(); };
    size_t at = 0;
    while (at < Size) {
        const size_t length = std::min<size_t>(Data[at], Size - at - 1);
        ++at;
        thread.ParseBytes(QByteArray(reinterpret_cast<const char*>(Data + at), qsizetype(length)));
        at += length;
        if (thread.KeptBytes() > updater::TDownloadThread::LocalBufferSize)
            __builtin_trap();
    }
    thread.DeliverMessages();
    return delivered < 0;
}

} // namespace downloadFramesFuzz
