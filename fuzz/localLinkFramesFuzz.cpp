// The local link's frames as a client sends them: the first byte sets the size of the reads
// the stream arrives in (its top bit whether a hall connector exists), the rest is the
// stream. Every whole frame is taken out by the client's reader and treated by the link over
// a hall side that only counts what it is given.
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "client/shell/localLinkServer.h"
#include "fuzz/fuzzTarget.h"

namespace localLinkFramesFuzz {

RADIZ_FUZZ_TARGET(localLinkFrames)
{
    if (Size < 1)
        return 0;
    // The look-on reports write the hall log into the working folder.
    static QTemporaryDir* folder = [] {
        auto* dir = new QTemporaryDir;
        QDir::setCurrent(dir->path());
        return dir;
    }();
    (void)folder;
    const bool connected = (Data[0] & 0x80) != 0;
    int64_t toHall = 0;
    std::atomic<bool> online{false};
    TLocalLinkServer link(online, TLocalLinkServer::THooks{
                                      [connected] { return connected; },
                                      [&](uint8_t) { ++toHall; },
                                      [&](uint8_t, uint32_t) { ++toHall; },
                                      [&](const QByteArray& Frame) { toHall += Frame.size(); },
                                      [] { return QByteArray("\x05\x00\x03\x01\x02\x03\x04", 7); },
                                      [] { return QByteArray("servers"); },
                                      [](const QString&) {},
                                  });
    TSingleClient client;
    const qsizetype step = qsizetype(Data[0] & 0x7F) + 1;
    const QByteArray stream(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    QByteArray frame;
    for (qsizetype at = 0; at < stream.size(); at += step) {
        if (!client.ReceiveData(stream.mid(at, step)))
            break;
        TSingleClient::TCheck check;
        while ((check = client.CheckData(frame)) == TSingleClient::TCheck::Frame)
            link.TreatLocalClientFrame(client, frame);
        if (check == TSingleClient::TCheck::Broken)
            break;
    }
    return 0;
}

} // namespace localLinkFramesFuzz
