// What the classes carry, read back as a student would: one second of voice in each of the
// four forms decodes to the generated tone, and a board frame inflates to its time and a
// record that ReadBoardFrame reads into the position of the game's first N moves.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>
#include <speex/speex.h>

#include "classPeer.h"
#include "devserver/classroom/classData.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/classroom/classRoom.h"
#include "devserver/classroom/teacherVoice.h"
#include "devserver/dataFolder.h"
#include "go/record/New_aliasBoard.h"
#include "platform/rtl/streams.h"

using namespace devserver;
using namespace devserver::classroom;
using namespace devserver::classroom::test;

namespace {

QString classesDir()
{
    return devserver::test::SeedDir() + QStringLiteral("/classes");
}

TAccount student()
{
    TAccount a;
    a.Name = QStringLiteral("stu3300");
    a.ShownName = QStringLiteral("小明");
    a.Rating = 3300;
    return a;
}

// The frames a student present from the start gets of a script, in a room of Form.
QList<TTimedFrame> render(int Form, const QByteArray& Script, int64_t UntilMs)
{
    TRoomConfig config;
    config.Id = 7;
    config.Teacher = QStringLiteral("teacher1");
    config.TeacherName = QStringLiteral("王老师");
    config.Capacity = 30;
    config.Form = Form;
    TClassRecords records(classesDir());
    return RenderClass(config, ParseScript(Script, "t.txt"), records, student(), UntilMs);
}

TGot got(const TTimedFrame& F)
{
    TWireReader r(F.Frame);
    const uint32_t n = r.U32();
    EXPECT_EQ(int64_t(n), r.Remaining());
    const uint8_t type = r.U8();
    return {type, r.Rest()};
}

std::vector<int16_t> samples(const QByteArray& Pcm)
{
    std::vector<int16_t> s(size_t(Pcm.size() / 2));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qFromLittleEndian<int16_t>(Pcm.constData() + 2 * i);
    return s;
}

// The PCM of a voice packet, taken apart as the client's tables say.
QByteArray packetPcm(const TGot& G, void* Speex)
{
    TWireReader r(G.Body);
    const uint8_t subtype = r.U8();
    r.U32(); // not used
    if (subtype == 41) {
        const QByteArray a = Inflate(r.Bytes(r.U32()));
        const QByteArray b = Inflate(r.Bytes(r.U32()));
        QByteArray pcm;
        for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
            pcm.append(a[i]).append(b[i]);
        return pcm;
    }
    if (subtype == 44) {
        QByteArray pcm;
        const uint32_t k = r.U32();
        SpeexBits bits;
        speex_bits_init(&bits);
        for (uint32_t i = 0; i < k; ++i) {
            QByteArray frame = r.Bytes(r.U32());
            speex_bits_read_from(&bits, frame.data(), int(frame.size()));
            spx_int16_t out[SpeexFrameSamples];
            speex_decode_int(Speex, &bits, out);
            pcm.append(reinterpret_cast<const char*>(out), sizeof(out));
        }
        speex_bits_destroy(&bits);
        return pcm;
    }
    return Inflate(r.Rest());
}

// Speex is lossy and late by its look-ahead: the error, relative to the tone's strength, of
// the decoded second that starts at sample First, at the delay that fits it best.
double speexError(const std::vector<int16_t>& Tone, const std::vector<int16_t>& Got, size_t First)
{
    double bestError = 1e300, power = 0;
    for (size_t i = 800; i < Tone.size() - 400; ++i)
        power += double(Tone[i]) * Tone[i];
    for (int lag = 0; lag <= 400; ++lag) {
        double error = 0;
        for (size_t i = 800; i < Tone.size() - 400; ++i) {
            const size_t at = First + i + size_t(lag);
            const double d = (at < Got.size() ? double(Got[at]) : 0.0) - Tone[i];
            error += d * d;
        }
        bestError = std::min(bestError, error);
    }
    return std::sqrt(bestError / power);
}

} // namespace

TEST(ClassVoice, ToneStretchesAreTheSamplesOfTheTone)
{
    // Stretches shorter and longer than a period, across a pause's edges and several seconds,
    // for a tone of a short period (440 Hz: 200 samples) and one of a whole second (441 Hz).
    const struct {
        int64_t First;
        int Count;
        int Hz;
    } cases[] = {
        {0, 1600, 440},   {150, 1600, 440},  {7900, 1600, 440},
        {15990, 20, 440}, {123, 50, 440},    {3 * VoiceRate - 7, 40000, 440},
        {0, 1600, 441},   {7999, 8002, 441}, {4321, 1, 441},
        {0, 0, 440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.First << " " << c.Count << " " << c.Hz);
        const std::vector<int16_t> got = samples(TonePcm(c.First, c.Count, c.Hz));
        ASSERT_EQ(got.size(), size_t(c.Count));
        for (int i = 0; i < c.Count; ++i)
            ASSERT_EQ(got[size_t(i)], ToneSample(c.First + i, c.Hz)) << "sample " << i;
    }
}

TEST(ClassVoice, OneSecondOfEachFormDecodesToTheTone)
{
    const std::vector<int16_t> tone = samples(TonePcm(0, VoiceRate, DefaultToneHz));
    for (int form : {41, 42, 43, 44}) {
        SCOPED_TRACE(form);
        const QList<TTimedFrame> frames = render(form, "0 voice 1\n", 5000);
        void* speex = speex_decoder_init(&speex_nb_mode);
        QByteArray pcm, header;
        QList<int64_t> times;
        for (const TTimedFrame& f : frames) {
            const TGot g = got(f);
            if (g.Type == 17) {
                TWireReader r(g.Body);
                EXPECT_EQ(r.U32(), 16u);
                EXPECT_EQ(r.U32(), 8000u);
                EXPECT_EQ(r.U32(), 1u);
            } else if (g.Subtype() == 50) {
                header += Inflate(g.Body.mid(1));
            } else if (g.Subtype() >= 41 && g.Subtype() <= 44) {
                EXPECT_EQ(g.Subtype(), form);
                pcm += packetPcm(g, speex);
                times << f.Ms;
            }
        }
        speex_decoder_destroy(speex);
        EXPECT_EQ(times, QList<int64_t>({0, 200, 400, 600, 800}));
        if (form == 42) {
            EXPECT_EQ(header, WavHeader());
            EXPECT_EQ(header.mid(20, 16).toHex(), "01000100401f0000803e000002001000");
        }
        const std::vector<int16_t> got = samples(pcm);
        ASSERT_EQ(got.size(), tone.size());
        if (form != 44) {
            EXPECT_TRUE(got == tone);
            continue;
        }
        EXPECT_LT(speexError(tone, got, 0), 0.25);
    }
}

TEST(ClassVoice, ALongSpeexStretchStillDecodesToTheToneOnceItsPacketsRepeat)
{
    // Past the encoder's settling the packets of the repeating tone are reused; the eighth
    // second (sound again) must still decode to the tone.
    const QList<TTimedFrame> frames = render(44, "0 voice 10\n", 12000);
    void* speex = speex_decoder_init(&speex_nb_mode);
    QByteArray pcm;
    for (const TTimedFrame& f : frames) {
        const TGot g = got(f);
        if (g.Subtype() == 44)
            pcm += packetPcm(g, speex);
    }
    speex_decoder_destroy(speex);
    const std::vector<int16_t> got = samples(pcm);
    ASSERT_EQ(got.size(), size_t(10 * VoiceRate));
    const std::vector<int16_t> tone = samples(TonePcm(8 * VoiceRate, VoiceRate, DefaultToneHz));
    EXPECT_LT(speexError(tone, got, 8 * VoiceRate), 0.25);
}

TEST(ClassVoice, PacketsFollowTheVoiceActionsAndStopWithThem)
{
    // Two stretches: the second replaces the first from its time on, at its own tone.
    const QList<TTimedFrame> frames = render(43, "0 voice 2\n1000 voice 1 880\n5000 end 1\n", 6000);
    QList<int64_t> times;
    QByteArray at1000;
    for (const TTimedFrame& f : frames) {
        const TGot g = got(f);
        if (g.Subtype() == 43) {
            times << f.Ms;
            if (f.Ms == 1000)
                at1000 = Inflate(g.Body.mid(5));
        }
    }
    EXPECT_EQ(times, QList<int64_t>({0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800}));
    EXPECT_EQ(at1000, TonePcm(0, PacketSamples, 880));
}

TEST(ClassBoardFrames, AFrameReadsBackAsThePositionAfterNMoves)
{
    // The game's moves read here from the SGF text, played on the rules board.
    QFile sgf(classesDir() + QStringLiteral("/game1.sgf"));
    ASSERT_TRUE(sgf.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(sgf.readAll());
    QList<std::pair<int, int>> moves;
    static const QRegularExpression move(QStringLiteral(";[BW]\\[([a-s])([a-s])\\]"));
    for (auto it = move.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        moves.append({m.captured(1)[0].unicode() - 'a', m.captured(2)[0].unicode() - 'a'});
    }
    ASSERT_EQ(moves.size(), 100);

    for (int n : {0, 1, 50, 100}) {
        SCOPED_TRACE(n);
        const QList<TTimedFrame> frames =
            render(42, QStringLiteral("1500 board game1.sgf %1\n").arg(n).toUtf8(), 2000);
        const auto it = std::find_if(frames.begin(), frames.end(),
                                     [](const TTimedFrame& F) { return got(F).Subtype() == 101; });
        ASSERT_NE(it, frames.end());
        EXPECT_EQ(it->Ms, 1500);
        TMemoryStream body(Inflate(got(*it).Body.mid(1)));
        ASSERT_GT(body.Size(), 4);
        uint32_t t = 0;
        body.ReadBuffer(&t, 4);
        EXPECT_EQ(qFromLittleEndian(t), 1500u);
        go::TBoardFrame frame;
        go::ReadBoardFrame(body, frame);
        EXPECT_EQ(body.Remaining(), 0);

        go::TaliasRealBoard board(19);
        for (int k = 0; k < n; ++k)
            ASSERT_TRUE(board.inStep(uint8_t(moves[k].first), uint8_t(moves[k].second),
                                     uint8_t(k % 2 + 1), 1));
        go::TSqureBoard points;
        board.CopyBoardOut(points);
        go::TSelfDefinedData packed;
        go::PackBoard(points, packed);
        EXPECT_EQ(frame.Position, packed);
        EXPECT_TRUE(frame.Numbers.Present);
        EXPECT_EQ(frame.Numbers.LastNumber, n);
        if (n == 0) {
            EXPECT_EQ(frame.LastColumn, 255);
            EXPECT_TRUE(frame.Numbers.Points.isEmpty());
            continue;
        }
        // The last move is marked and carries its number.
        const auto [x, y] = moves[n - 1];
        EXPECT_EQ(frame.LastColumn, x + 1);
        EXPECT_EQ(frame.LastRow, y + 1);
        EXPECT_TRUE(frame.Numbers.Points.contains(go::TFrameNumber{uint8_t(y), uint8_t(x), n}));
        // One number for each stone on the board.
        int stones = 0;
        for (const auto& row : points)
            stones += int(std::count_if(row.begin(), row.end(), [](uint8_t v) { return v; }));
        EXPECT_EQ(frame.Numbers.Points.size(), stones);
        // The question's candidates stand at move 50 as letter marks.
        EXPECT_EQ(go::FrameMarksText(frame.Marks),
                  n == 50 ? QStringLiteral("aRNbPLcSN") : QString());
    }
}
