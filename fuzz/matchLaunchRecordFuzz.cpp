// The match client's launch records: the first byte picks the reader, the rest is its input.
// 0: a start record (UTF-8 text) cut into its nine fields; 1: the bytes of the marker file,
// looked at as the poll does and, when taken, cut the same way; 2: the preferences file's
// bytes, read into the profile text.
#include <cstddef>
#include <cstdint>

#include "common/userProfile.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "match/hall/matchLaunchRecord.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"

namespace matchLaunchRecordFuzz {

RADIZ_FUZZ_TARGET(matchLaunchRecord)
{
    if (Size == 0)
        return 0;
    fuzz::StartHeadlessApplication();
    const char* bytes = reinterpret_cast<const char*>(Data + 1);
    const size_t length = Size - 1;
    match::mainf::TMatchLaunchRecord record;
    switch (Data[0] % 3) {
    case 0:
        match::mainf::ReadMatchLaunchRecord(QString::fromUtf8(bytes, qsizetype(length)), record);
        break;
    case 1: {
        const QString file = fuzz::WriteScratchFile("opengame.txt", bytes, length);
        if (file.isEmpty())
            return 0;
        match::mainf::TMatchMarkerReader reader(file);
        QString text;
        QString problem;
        if (reader.Read(text, problem) == match::mainf::TMatchMarkerRead::Taken)
            match::mainf::ReadMatchLaunchRecord(text, record);
        // A file left in place is not taken on the next look.
        reader.Read(text, problem);
        break;
    }
    default: {
        TEncoding encoding = TEncoding::Ansi;
        const QByteArray file(bytes, qsizetype(length));
        const int skip = DetectPreamble(file, encoding);
        TStringList lines;
        lines.SetText(DecodeText(file.mid(skip), encoding));
        ProfileTextOf(lines.Lines(), false);
        ProfileTextOf(lines.Lines(), true);
        break;
    }
    }
    return 0;
}

} // namespace matchLaunchRecordFuzz
