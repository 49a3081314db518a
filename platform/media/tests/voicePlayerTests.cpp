// The growing voice stream and the player on the audio output (the dummy driver in tests).
#include <QDeadlineTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "platform/media/voicePlayer.h"

namespace {

using media::TGrowingPcmStream;
using media::TPcmFormat;
using media::TSdlVoicePlayer;

QByteArray counting(int Count)
{
    QByteArray b(Count, '\0');
    for (int i = 0; i < Count; ++i)
        b[i] = char(i * 7);
    return b;
}

// Waits, at most five seconds, until Condition holds.
bool waitFor(const std::function<bool()>& Condition)
{
    QDeadlineTimer deadline(5000);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(GrowingPcmStream, TakesInOrderSilencesAtVolumeZeroAndCountsOnlyWhatItHad)
{
    TGrowingPcmStream s;
    const QByteArray data = counting(1000);
    s.Append(data.constData(), 600);
    s.Append(data.constData() + 600, 400);
    QByteArray out(300, 'x');
    EXPECT_EQ(s.Take(reinterpret_cast<uint8_t*>(out.data()), 300, 0x80, 1), 300);
    EXPECT_EQ(out, data.left(300));
    // Silent bytes are taken all the same, so the position goes on.
    EXPECT_EQ(s.Take(reinterpret_cast<uint8_t*>(out.data()), 300, 0x80, 0), 300);
    EXPECT_EQ(out, QByteArray(300, char(0x80)));
    // Running dry: what is left, then silence that takes nothing.
    EXPECT_EQ(s.Take(reinterpret_cast<uint8_t*>(out.data()), 300, 0, 1), 300);
    EXPECT_EQ(out, data.mid(600, 300));
    EXPECT_EQ(s.Take(reinterpret_cast<uint8_t*>(out.data()), 300, 0, 1), 100);
    EXPECT_EQ(out, data.mid(900, 100) + QByteArray(200, '\0'));
    EXPECT_EQ(s.Pending(), 0);
}

TEST(GrowingPcmStream, KeepsOrderAcrossTheMoveOfTakenBytes)
{
    // More than the compaction threshold passes through in uneven pieces.
    TGrowingPcmStream s;
    const QByteArray data = counting(1 << 20);
    QByteArray got;
    qsizetype in = 0;
    QByteArray out(7919, '\0');
    while (got.size() < data.size()) {
        if (in < data.size()) {
            const qsizetype n = std::min<qsizetype>(12011, data.size() - in);
            s.Append(data.constData() + in, n);
            in += n;
        }
        const int64_t n = s.Take(reinterpret_cast<uint8_t*>(out.data()), out.size(), 0, 1);
        got += out.left(qsizetype(n));
    }
    EXPECT_EQ(got, data);
}

TEST(SdlVoicePlayer, RefusesFormatsItCannotPlay)
{
    for (auto [rate, channels] : {std::pair{0, 1}, {8000, 0}, {8000, 9}, {-5, 1}}) {
        TSdlVoicePlayer p;
        EXPECT_FALSE(p.Open(TPcmFormat::S16LE, rate, channels));
        EXPECT_FALSE(p.IsOpen());
        EXPECT_EQ(p.Position(), 0);
    }
}

// The run of a real output, in a process of its own (below).
void playAndClose()
{
    TSdlVoicePlayer p;
    ASSERT_TRUE(p.Open(TPcmFormat::S16LE, 8000, 1));
    const QByteArray second(16000, '\x11');
    p.Append(second.constData(), second.size());
    p.Append(second.constData(), second.size());
    ASSERT_TRUE(waitFor([&] { return p.Position() > 0.1; }));
    p.SetVolume(0);
    EXPECT_EQ(p.Volume(), 0);
    const double silentFrom = p.Position();
    EXPECT_TRUE(waitFor([&] { return p.Position() > silentFrom + 0.1; }));
    // Never past what was appended.
    EXPECT_LE(p.Position(), 2.0);

    p.Close();
    EXPECT_FALSE(p.IsOpen());
    const double closedAt = p.Position();
    const int64_t pending = p.Pending();
    // A second player runs on for a while; the closed one takes nothing meanwhile.
    TSdlVoicePlayer other;
    ASSERT_TRUE(other.Open(TPcmFormat::U8, 8000, 1));
    other.Append(second.constData(), second.size());
    EXPECT_TRUE(waitFor([&] { return other.Position() > 0.2; }));
    EXPECT_EQ(p.Position(), closedAt);
    EXPECT_EQ(p.Pending(), pending);
}

TEST(SdlVoicePlayer, PositionAdvancesAlsoWhileSilentAndStopsAtClose)
{
    // A fresh process: drivers with one output device (the dummy driver of the tests) refuse a
    // second while another part of this process, such as the sound effects, holds it.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playAndClose();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
