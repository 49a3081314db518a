// The classroom link as a peer drives it: the input is the byte stream the server sends, cut
// into reads of sizes taken from its first bytes. It runs through the main form's link cycle
// and dispatcher, and through a small assembler whose buffer many frames overflow.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "classroom/MainUnit.h"
#include "classroom/frameAssembler.h"
#include "fuzz/fuzzTarget.h"
#include "qtFuzzEnvironment.h"

namespace classroomFrameFuzz {

namespace {
// Hands out the input's reads and takes every write.
class TReplaySocket : public classroom::TClassSocket {
public:
    explicit TReplaySocket(std::deque<QByteArray>* Reads) : FReads(Reads) {}
    bool Connect(const QString&, uint16_t, int32_t) override { return FOpen = true; }
    bool Connected() override { return FOpen; }
    bool Write(const QByteArray&) override { return FOpen; }
    QByteArray Read(int32_t) override
    {
        if (FReads->empty())
            return {};
        QByteArray r = FReads->front();
        FReads->pop_front();
        return r;
    }
    bool PeerClosed() override { return !FOpen; }
    void Close() override { FOpen = false; }

private:
    std::deque<QByteArray>* FReads;
    bool FOpen = false;
};

} // namespace

RADIZ_FUZZ_TARGET(classroomFrame)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    env->Recorder.Clear();
    if (Size < 2)
        return 0;
    // The first two bytes seed the cut of the rest into reads of 1 to 256 bytes.
    uint32_t seed = uint32_t(Data[0]) << 8 | Data[1];
    std::deque<QByteArray> reads;
    for (size_t at = 2; at < Size;) {
        seed = seed * 1103515245u + 12345u;
        const size_t n = std::min<size_t>(Size - at, 1 + (seed >> 16) % 256);
        reads.emplace_back(reinterpret_cast<const char*>(Data + at), qsizetype(n));
        at += n;
    }
    const std::deque<QByteArray> cut = reads;

    classroom::TYYFormSetup setup;
    setup.LaunchRecord = "stu`a``127.0.0.1`8004`5`r`t`T";
    setup.Password = "pw";
    setup.SocketFactory = [&reads] { return std::make_unique<TReplaySocket>(&reads); };
    setup.RunsLinkThread = false;
    setup.OnEndProgram = [] {};
    {
        classroom::TYYForm form(std::move(setup));
        for (size_t cycle = 0; cycle < cut.size() + 4; ++cycle) {
            if (classroom::TThreadForTCP_New* link = form.LinkThread())
                link->RunCycle();
            form.Timer1Timer();
        }
        // Whatever is still queued goes through the dispatcher too.
        while (classroom::TThreadForTCP_New* link = form.LinkThread()) {
            std::unique_ptr<TMemoryStream> f = link->CheckForData();
            if (!f)
                break;
            form.DispatchClassroomFrame(std::move(f));
        }
    }

    classroom::TFrameAssembler small(64);
    int64_t total = 0;
    for (const QByteArray& r : cut) {
        if (!small.Feed(reinterpret_cast<const uint8_t*>(r.constData()), r.size(),
                        [&](const uint8_t* Body, int64_t n) { total += Body[0] + n; }))
            break;
    }
    return int(total & 0);
}

} // namespace classroomFrameFuzz
