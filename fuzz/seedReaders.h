#pragma once
// The fuzz targets of the local server's seed readers: the first byte of the input picks the
// reader, the rest is the file. A bad file gives EDataError, which the server reports to the
// person who starts it; anything worse is a fault.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "devserver/dataFolder.h"

namespace fuzz {

// A reader of a seed file: its bytes, and the name its errors give.
using TSeedReader = std::function<void(const QByteArray& Bytes, const QString& File)>;

// Runs the reader of Readers that Data's first byte picks (its value modulo their count) on
// the rest of Data.
inline int ReadPickedSeed(const uint8_t* Data, size_t Size, const std::vector<TSeedReader>& Readers)
{
    if (Size < 1 || Readers.empty())
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    try {
        Readers[Data[0] % Readers.size()](bytes, QStringLiteral("fuzz"));
    } catch (const devserver::EDataError&) {
        // Reported to the person who starts the server.
    }
    return 0;
}

} // namespace fuzz
