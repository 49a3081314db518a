// The text-list loader with its encodings: the input is a file, read as a text list (a
// byte-order mark decides, else the legacy code page), written back in the encoding it was
// read with and read again; every line is also read as a line of the digit-coded lists.
#include <cstddef>
#include <cstdint>

#include "common/localLine.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringList.h"

namespace textListFuzz {

RADIZ_FUZZ_TARGET(textList)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString file = fuzz::WriteScratchFile("list.txt", bytes.constData(), Size);
    if (file.isEmpty())
        return 0;
    try {
        TStringList list;
        list.LoadFromFile(file);
        for (const QString& line : list.Lines())
            DecodeLocalLine(line);
        list.SaveToFile(file);
        TStringList again;
        again.LoadFromFile(file);
    } catch (const Exception&) {
        // A file that cannot be opened or written.
    }
    for (TEncoding e :
         {TEncoding::Ansi, TEncoding::UTF8, TEncoding::Unicode, TEncoding::BigEndianUnicode})
        EncodeText(DecodeText(bytes, e), e);
    DecodeFileText(bytes);
    return 0;
}

} // namespace textListFuzz
