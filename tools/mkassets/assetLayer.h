#pragma once

// Laying the made files over an install folder: a file is written where none is, or over the
// one an earlier lay put there and nobody changed since; a file a user or an update put there,
// or changed, stays and is no longer the layer's. The install's .assets.sha256 records what was
// laid, one "digest path" line per file.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace mkassets {

// The record's lines: path to digest. Lines that are not "digest path" are left out.
QHash<QString, QByteArray> ParseLaidRecord(const QByteArray& Bytes);

// What one lay did.
struct TLayCount {
    int Written = 0; // files written anew or over an unchanged earlier one
    int Kept = 0;    // files left as a user or an update has them
};

// Lays the files of Made/<program>/… over Install at their paths below the program folder.
// A file is written beside its place and renamed over it, so a program reading the old one
// keeps it. Raises EFOpenError when a file cannot be written.
TLayCount LayFiles(const QString& Made, const QString& Install);

} // namespace mkassets
