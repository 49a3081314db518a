// The stand-in's reader of the pairing editor's upload, dz.txt: a pairing it takes is written
// back to the very same bytes.
#include <cstddef>
#include <cstdint>

#include "devserver/schoolmatch/pairings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QList<devserver::schoolmatch::TPairingTable> tables;
    QString fault;
    if (!devserver::schoolmatch::ReadPairingFile(bytes, tables, fault))
        return 0;
    QByteArray again;
    for (const auto& [a, b] : tables)
        again += (a ? QByteArray::number(a) : "-") + '`' + (b ? QByteArray::number(b) : "-") + '`';
    if (again + "\r\n" != bytes)
        __builtin_trap();
    return 0;
}
