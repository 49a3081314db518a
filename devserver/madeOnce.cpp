#include "devserver/madeOnce.h"

#include <QHash>
#include <mutex>

namespace devserver {

namespace {
struct TMadeBytes {
    std::mutex Lock;
    QHash<QString, QByteArray> Bytes;
};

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
    return *made.Bytes.insert(Key, bytes);
}

} // namespace devserver
