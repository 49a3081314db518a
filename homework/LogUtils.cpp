/*
 * Formats a log line and sends it to the sink if one is set, otherwise to standard error. The
 * single logger is made on first use, and again if asked for after ReleaseInstance.
 */
#include "homework/LogUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace homework {

namespace {
// Returns a reference to the pointer, so that callers can both fill and empty the slot.
TLogger*& loggerSlot()
{
    static TLogger* instance = nullptr;
    return instance;
}
} // namespace

TLogger& TLogger::GetInstance()
{
    TLogger*& instance = loggerSlot();
    if (!instance)
        instance = new TLogger;
    return *instance;
}

void TLogger::ReleaseInstance()
{
    delete loggerSlot();
    loggerSlot() = nullptr;
}

void TLogger::d(const QString& tag, std::nullptr_t, const QString& msg)
{
    Write(tag, QStringLiteral("Nil"), msg);
}

QString TLogger::ObjectText(const std::type_info& Type, const void* Address)
{
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), std::free);
    const QString className =
        status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(Type.name());
    // The address is padded to 16 upper-case digits: 0x7f12 becomes 0000000000007F12.
    return QStringLiteral("%1@%2").arg(
        className, QStringLiteral("%1")
                       .arg(reinterpret_cast<quintptr>(Address), 16, 16, QChar(u'0'))
                       .toUpper());
}

void TLogger::Write(const QString& tag, const QString& object, const QString& msg)
{
    if (!FIsDebug)
        return;
    // One arg call fills all three places, so a "%1" inside msg stays as it is.
    const QString line = QStringLiteral("%1 (%2): %3").arg(tag, object, msg);
    if (FSink) {
        FSink->append(line + u'\n');
        return;
    }
    // One write per line, so that lines of several threads do not mix.
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace homework
