// The recorded class file loaders: the input is the file, of any of the three versions. What
// a Speex file holds is split over the decoders and the first packets of each share decoded.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "client/learn/ClassDataReplay.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/speexDecoder.h"

namespace classReplayFuzz {

RADIZ_FUZZ_TARGET(classReplay)
{
    const learn::TClassReplayData data =
        learn::LoadClassReplay(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    if (!data.SpeexChunks.empty()) {
        media::TSpeexDecoder decoder;
        for (const QByteArray& share : learn::SplitSpeexChunks(data.SpeexChunks)) {
            QByteArray pcm;
            learn::DecodeSpeexPackets(share.left(4096), decoder, pcm);
        }
    }
    return 0;
}

} // namespace classReplayFuzz
