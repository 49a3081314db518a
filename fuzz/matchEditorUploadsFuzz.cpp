// The files the local server reads from the match editors' posts: "gc.txt" (a match's set-up),
// "sj.txt" (its round starts) and "dz.txt" (a round's pairing). The first byte says whether
// the teacher's school is the privileged one (bit 0) and the match's number of rounds (the
// rest, 1 to 13); the rest is the file. Each reader below takes it in turn and what it accepts
// must keep the rules it checks.
#include <cstddef>
#include <cstdint>

#include <QDateTime>

#include "devserver/schoolmatch/pairings.h"
#include "devserver/schoolmatch/schoolGames.h"
#include "fuzz/fuzzTarget.h"

namespace matchEditorUploadsFuzz {

namespace {

using namespace devserver::schoolmatch;

void SetupUpload(const QByteArray& File, bool Privileged, int)
{
    TMatchSetupUpload s;
    QString fault;
    if (!ReadMatchSetupUpload(File, Privileged, s, fault))
        return;
    if (s.Limit < 1 || (!Privileged && s.Limit > 200) || s.Rounds < 1 || s.Rounds > 13 ||
        s.LowScore % 200 != 0 || s.HighScore % 200 != 199)
        __builtin_trap();
}

void RoundTimesUpload(const QByteArray& File, bool Privileged, int Rounds)
{
    QList<TRoundStart> times;
    QString fault;
    if (!ReadRoundTimesUpload(File, Rounds, Privileged, times, fault))
        return;
    if (times.size() != Rounds)
        __builtin_trap();
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (int r = 0; r < Rounds; ++r) {
        if (times[r].Round != r + 1)
            __builtin_trap();
        if (r > 0 && !Privileged &&
            QDateTime::fromString(times[r - 1].Start, format)
                    .secsTo(QDateTime::fromString(times[r].Start, format)) < 3600)
            __builtin_trap();
    }
}

// A pairing the reader takes is written back to the very same bytes.
void PairingUpload(const QByteArray& File, bool, int)
{
    QList<devserver::schoolmatch::TPairingTable> tables;
    QString fault;
    if (!devserver::schoolmatch::ReadPairingFile(File, tables, fault))
        return;
    QByteArray again;
    for (const auto& [a, b] : tables)
        again += (a ? QByteArray::number(a) : "-") + '`' + (b ? QByteArray::number(b) : "-") + '`';
    if (again + "\r\n" != File)
        __builtin_trap();
}

} // namespace

RADIZ_FUZZ_TARGET(matchEditorUploads)
{
    if (Size < 1)
        return 0;
    const QByteArray file(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const bool privileged = Data[0] & 1;
    const int rounds = 1 + (Data[0] >> 1) % 13;
    SetupUpload(file, privileged, rounds);
    RoundTimesUpload(file, privileged, rounds);
    PairingUpload(file, privileged, rounds);
    return 0;
}

} // namespace matchEditorUploadsFuzz
