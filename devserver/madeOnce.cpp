#include "devserver/madeOnce.h"

#include "common/zipPackage.h"

#include <QCryptographicHash>
#include <QHash>
#include <mutex>

namespace devserver {

namespace {
struct TMadeBytes {
    std::mutex Lock;
    QHash<QString, QByteArray> Bytes;
    qsizetype Size = 0; // of all the bytes kept
};

// What the kept bytes may come to: a server's seeded media take a few megabytes, and a server
// that runs long (new editions packed again) must not grow without end.
constexpr qsizetype KeptAtMost = 64 * 1024 * 1024;

TMadeBytes& madeBytes()
{
    static TMadeBytes made;
    return made;
}
} // namespace

QByteArray MadeOnce(const QString& Key, const std::function<QByteArray()>& Make)
{
    TMadeBytes& made = madeBytes();
    {
        const std::lock_guard<std::mutex> hold(made.Lock);
        const auto known = made.Bytes.constFind(Key);
        if (known != made.Bytes.constEnd())
            return known.value();
    }
    // Made outside the lock, so that servers on other threads are not held up; two threads
    // asking at once both make the same bytes and the first kept stays.
    const QByteArray bytes = Make();
    if (bytes.isEmpty())
        return bytes;
    const std::lock_guard<std::mutex> hold(made.Lock);
    const auto known = made.Bytes.constFind(Key);
    if (known != made.Bytes.constEnd())
        return known.value();
    if (bytes.size() > KeptAtMost)
        return bytes;
    if (made.Size + bytes.size() > KeptAtMost) {
        made.Bytes.clear();
        made.Size = 0;
    }
    made.Size += bytes.size();
    return *made.Bytes.insert(Key, bytes);
}

QByteArray PackageMadeOnce(const QList<TPackageMember>& Members, int32_t Version)
{
    // Each member as its name, a zero, its length and its bytes, so that no two lists of
    // members give the same text.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const TPackageMember& m : Members) {
        digest.addData(m.Name.toUtf8());
        digest.addData(QByteArrayView("\0", 1));
        digest.addData(QByteArray::number(m.Data.size()) + ':');
        digest.addData(m.Data);
    }
    return MadeOnce(QStringLiteral("package %1 %2")
                        .arg(Version)
                        .arg(QString::fromLatin1(digest.result().toHex())),
                    [&] { return BuildPackage(Members, Version); });
}

} // namespace devserver
