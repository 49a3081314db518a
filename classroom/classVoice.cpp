/*
 * Plays the teacher's voice and measures how far it has got. VoiceFrame takes a prepared packet,
 * counts it in the form's SoundCount, lets dropForLatency decide whether to skip it, then
 * configures the player if nothing has yet and appends the PCM, decoding Speex first. The player,
 * its format, the counters and the gathered WAV header live in the form. The first configuration
 * wins: whichever of the format frame, the WAV header and the narrowband fallback comes first
 * fixes the format until Close.
 */
#include "classroom/classVoice.h"

#include <algorithm>
#include <cmath>

#include "classroom/MainUnit.h"
#include "common/myUtils.h"
#include "platform/media/wavHeader.h"

namespace classroom {

namespace {
// The narrowband form: the planes of subtype 41 and the codec of subtype 44 are always it,
// and it stands in for a WAV header that cannot be read.
constexpr int32_t NarrowBits = 16;
constexpr int32_t NarrowRate = 8000;
constexpr int32_t NarrowChannels = 1;

// Packets received before the latency limit applies: the first nine after entry are kept.
constexpr int32_t UnlimitedPackets = 10;
// The largest lead of the written voice over the played one, in ms.
constexpr int64_t PcmLeadLimitMs = 2000;
constexpr int64_t SpeexLeadLimitMs = 1000;
} // namespace

// Divides the magnitudes and puts the sign back last, so negative values round as their positives
// do: 5/2 gives 2, 7/2 gives 4 and -5/2 gives -2. Denominator must not be 0.
int64_t RoundDivEven(int64_t Numerator, int64_t Denominator)
{
    if (Denominator < 0) {
        Numerator = -Numerator;
        Denominator = -Denominator;
    }
    const bool negative = Numerator < 0;
    const int64_t n = negative ? -Numerator : Numerator;
    int64_t q = n / Denominator;
    const int64_t twice = 2 * (n % Denominator);
    if (twice > Denominator || (twice == Denominator && (q & 1) != 0))
        ++q;
    return negative ? -q : q;
}

TAVPlayerSimulateThread::TAVPlayerSimulateThread(std::unique_ptr<media::TVoicePlayer> Player)
    : thePlayer(std::move(Player))
{
}

TAVPlayerSimulateThread::~TAVPlayerSimulateThread()
{
    CloseTheThread();
}

void TAVPlayerSimulateThread::SetForPCM(int32_t inBit, int32_t InSampleRate, int32_t InChannel)
{
    if (FConfigured)
        return;
    // Set before the sample size is looked at, so an unsupported size also uses up the one
    // configuration and leaves the player unopened.
    FConfigured = true;
    theBit = inBit;
    if (inBit == 8)
        thePlayer->Open(media::TPcmFormat::U8, InSampleRate, InChannel);
    else if (inBit == 16)
        thePlayer->Open(media::TPcmFormat::S16LE, InSampleRate, InChannel);
}

void TAVPlayerSimulateThread::SetVolume(int32_t inValue)
{
    thePlayer->SetVolume(inValue);
}

void TAVPlayerSimulateThread::CloseTheThread()
{
    // The check lets the destructor run after an explicit close without closing twice.
    if (thePlayer->IsOpen())
        thePlayer->Close();
}

void TAVPlayerSimulateThread::Append(const char* Data, int64_t Count)
{
    thePlayer->Append(Data, Count);
    // Counts what was handed over, not what was played; the latency limit compares the two.
    WriteCount += Count;
}

int64_t TAVPlayerSimulateThread::PositionMs() const
{
    // The default rounding mode takes halves to even.
    return int64_t(std::nearbyint(thePlayer->Position() * 1000.0));
}

TClassVoice::TClassVoice(TYYForm& Form, TVoicePlayerFactory Factory)
    : FForm(Form), FFactory(std::move(Factory))
{
}

// 16-bit mono at 8000 Hz gives 16000. Callers must test for 0 before dividing by the result.
int64_t TClassVoice::BytesPerSecond() const
{
    if (FForm.BitsInFrame != 8 && FForm.BitsInFrame != 16)
        return 0;
    return media::PcmBytesPerSecond(FForm.BitsInFrame == 8 ? media::TPcmFormat::U8
                                                           : media::TPcmFormat::S16LE,
                                    FForm.SampleRate, FForm.ChannelNum);
}

int64_t TClassVoice::VoicePosition() const
{
    return FForm.thePlayerThread ? FForm.thePlayerThread->PositionMs() : 0;
}

// The next voice packet makes a new player whose WriteCount starts at 0, and until then a format
// frame is heeded again.
void TClassVoice::Close()
{
    if (!FForm.thePlayerThread)
        return;
    FForm.thePlayerThread->CloseTheThread();
    FForm.thePlayerThread.reset();
}

void TClassVoice::SetVolume(int32_t Value)
{
    if (FForm.thePlayerThread)
        FForm.thePlayerThread->SetVolume(Value);
}

TAVPlayerSimulateThread& TClassVoice::player()
{
    if (!FForm.thePlayerThread) {
        std::unique_ptr<media::TVoicePlayer> output =
            FFactory ? FFactory() : std::make_unique<media::TSdlVoicePlayer>();
        FForm.thePlayerThread = std::make_unique<TAVPlayerSimulateThread>(std::move(output));
    }
    return *FForm.thePlayerThread;
}

// Writes the form's format fields only when it also configures the player, so that byte counts are
// turned into time in the format the player was given.
void TClassVoice::configure(int32_t Bits, int32_t Rate, int32_t Channels)
{
    TAVPlayerSimulateThread& p = player();
    if (p.Configured())
        return;
    FForm.BitsInFrame = Bits;
    FForm.SampleRate = Rate;
    FForm.ChannelNum = Channels;
    p.SetForPCM(Bits, Rate, Channels);
}

void TClassVoice::ensureConfigured()
{
    configure(NarrowBits, NarrowRate, NarrowChannels);
}

void TClassVoice::startToCount()
{
    if (TClassBoardFrame* frame = FForm.Frame())
        frame->StartToCount();
}

bool TClassVoice::dropForLatency(int64_t PcmSize, int64_t LeadLimitMs)
{
    // SoundCount already includes this packet: counting from 1, the ninth packet brings it to 10
    // and passes, the tenth brings it to 11 and is checked.
    if (FForm.SoundCount <= UnlimitedPackets)
        return false;
    // Without a format the player plays, nothing is ahead of it.
    const int64_t bps = BytesPerSecond();
    if (bps == 0)
        return false;
    const int64_t written =
        FForm.thePlayerThread ? RoundDivEven(FForm.thePlayerThread->WriteCount * 1000, bps) : 0;
    // At 16000 bytes per second, 48000 bytes written are 3000 ms; with 900 ms played the lead is
    // 2100 ms, over the PCM limit of 2000, so the packet is dropped. A lead of exactly the limit
    // is kept.
    if (written - VoicePosition() <= LeadLimitMs)
        return false;
    FForm.LocalDropLength += PcmSize;
    // Worked out from the total of dropped bytes, so the rounding of single packets does not add
    // up.
    FForm.LocalDropDur = RoundDivEven(FForm.LocalDropLength * 1000, bps);
    return true;
}

void TClassVoice::appendPcm(const QByteArray& Pcm)
{
    player().Append(Pcm.constData(), std::min<int64_t>(Pcm.size(), AppendLimit));
}

bool TClassVoice::settleWavFormat()
{
    media::TWavFormat format{NarrowBits, NarrowRate, NarrowChannels};
    bool read = true;
    if (FForm.HeadStream && FForm.HeadStream->Size() > 0)
        read = media::ReadWavFormat(FForm.HeadStream->Bytes(), format);
    // Discards whatever a failed read left in format.
    if (!read)
        format = {NarrowBits, NarrowRate, NarrowChannels};
    configure(format.Bits, format.Rate, format.Channels);
    return read;
}

void TClassVoice::addHeaderPiece(const QByteArray& Piece)
{
    // The player exists from the first header piece on, though unconfigured, so FormatFrame
    // ignores later format frames and the choice is left to the header.
    player();
    if (!FForm.HeadStream)
        FForm.HeadStream = std::make_unique<TMemoryStream>();
    FForm.HeadStream->Seek(0, TSeekOrigin::soEnd);
    FForm.HeadStream->WriteBuffer(Piece.constData(), std::min<int64_t>(Piece.size(), AppendLimit));
    ++FForm.theStartCount;
}

void TClassVoice::playSpeex(const TPreparedPayload& Payload)
{
    const int64_t frames =
        std::min<int64_t>(Payload.SpeexCount, int64_t(Payload.SpeexFrames.size()));
    // Judged by the size after decoding but before any decoding is done, so a dropped packet never
    // reaches the decoder.
    if (dropForLatency(frames * media::TSpeexDecoder::FrameBytes, SpeexLeadLimitMs))
        return;
    ensureConfigured();
    TAVPlayerSimulateThread& p = player();
    char samples[media::TSpeexDecoder::FrameBytes];
    for (const auto& [start, length] : Payload.SpeexFrames) {
        FSpeex.Decode(Payload.Data.constData() + start, length, samples);
        p.Append(samples, media::TSpeexDecoder::FrameBytes);
    }
}

void TClassVoice::FormatFrame(TMemoryStream& Frame)
{
    if (FForm.thePlayerThread)
        return;
    const int32_t bits = int32_t(ReadCardinalFromStream(Frame));
    const int32_t rate = int32_t(ReadCardinalFromStream(Frame));
    const int32_t channels = int32_t(ReadCardinalFromStream(Frame));
    configure(bits, rate, channels);
    // A player created during a pause must start silent. The pointer is set here because configure
    // creates the player.
    if (FForm.Frame() && FForm.Frame()->ClassPause)
        FForm.thePlayerThread->SetVolume(0);
}

void TClassVoice::VoiceFrame(const TPreparedPayload& Payload)
{
    switch (Payload.Subtype) {
    case vsWavHeader:
        addHeaderPiece(Payload.Data);
        return;
    case vsPlanes:
    case vsPcm:
    case vsSpeex:
        break;
    case vsWav:
        // The first packet settles the format from the header; one nobody can read costs it.
        if (FForm.SoundCount == 1 && !settleWavFormat()) {
            // The narrowband form is configured by now. Counting the lost packet keeps the next
            // one from trying the header again.
            ++FForm.SoundCount;
            startToCount();
            return;
        }
        break;
    default:
        return;
    }
    // Must come before the increment, which ends the state that marks the first packet.
    if (FForm.SoundCount == 1)
        startToCount();
    ++FForm.SoundCount;
    if (Payload.Subtype == vsSpeex) {
        playSpeex(Payload);
        return;
    }
    if (dropForLatency(Payload.Data.size(), PcmLeadLimitMs))
        return;
    ensureConfigured();
    appendPcm(Payload.Data);
}

} // namespace classroom
