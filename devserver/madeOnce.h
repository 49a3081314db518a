#pragma once
// Bytes that a maker gives the same for the same key (pictures, tones), made once in a
// process and shared by every server it starts: a test starts many servers on the same seed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

struct TPackageMember;

namespace devserver {

// The bytes Make gives for Key, made on the first call for Key and kept for the process.
// Key must name everything the bytes depend on. Empty bytes (a failed making) are not kept;
// past 64 MB in all, what was kept is dropped and made again when asked.
QByteArray MadeOnce(const QString& Key, const std::function<QByteArray()>& Make);

// BuildPackage(Members, Version), made once a process for the same members (names and bytes,
// told by their SHA-256) and version. Throws as BuildPackage does.
QByteArray PackageMadeOnce(const QList<TPackageMember>& Members, int32_t Version);

} // namespace devserver
