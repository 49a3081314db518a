// The SGF importer: the input is the file; its markup is loaded into a record as the practice
// screen does, and the record exported again.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzTarget.h"
#include "go/record/aliasQipu.h"
#include "go/record/sgfExporter.h"
#include "go/record/sgfImporter.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

namespace sgfImportFuzz {

RADIZ_FUZZ_TARGET(sgfImport)
{
    TMemoryStream file(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    try {
        QStringList header;
        QString qipu;
        go::ConvertSgfToQipu(file, header, qipu);
        go::TAliasQipu q;
        q.BoardSize = header[0].toInt();
        q.LoadFromString(qipu);
        go::ConvertQipuToSgf(q.SaveToString());
    } catch (const Exception&) {
        // A board size that is no number is reported to callers.
    }
    return 0;
}

} // namespace sgfImportFuzz
