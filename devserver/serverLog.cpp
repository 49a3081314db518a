/*
 * Stamps each line with the time and writes it to the open file, or else to standard error if echo
 * is on, folding a run of equal lines into one count. Open, Line, Kept and the destructor take
 * FLock; the private writers must not, since the mutex is not recursive.
 */
#include "devserver/serverLog.h"

#include <QDateTime>
#include <cstdio>

namespace devserver {

bool TServerLog::Open(const QString& FileName, QString& Fault)
{
    std::lock_guard lock(FLock);
    if (FileName.isEmpty())
        return true;
    FFile.setFileName(FileName);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        Fault = QStringLiteral("cannot open the log %1: %2").arg(FileName, FFile.errorString());
        return false;
    }
    return true;
}

TServerLog::~TServerLog()
{
    std::lock_guard lock(FLock);
    writeRepeats();
}

void TServerLog::Line(const QString& Link, const QString& Text)
{
    std::lock_guard lock(FLock);
    if (Link == FLastLink && Text == FLastText) {
        ++FRepeats;
        return;
    }
    // This must come before FLastLink changes, as the count is written under the repeated line's
    // link. For A, A, A, B the log gets A, then "2 more times", then B.
    writeRepeats();
    FLastLink = Link;
    FLastText = Text;
    write(Link, Text);
}

void TServerLog::writeRepeats()
{
    if (FRepeats == 0)
        return;
    const int64_t repeats = FRepeats;
    FRepeats = 0;
    write(FLastLink, QStringLiteral("(the line above %1 more times)").arg(repeats));
}

void TServerLog::write(const QString& Link, const QString& Text)
{
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                         u' ' + Link + u' ' + Text;
    const QByteArray bytes = (line + u'\n').toUtf8();
    if (FFile.isOpen()) {
        FFile.write(bytes);
        FFile.flush();
    } else if (FEcho) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    }
    if (FKeep > 0) {
        FKept.append(line);
        while (FKept.size() > FKeep)
            FKept.removeFirst();
    }
}

QStringList TServerLog::Kept() const
{
    std::lock_guard lock(FLock);
    return FKept;
}

} // namespace devserver
