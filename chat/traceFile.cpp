/*
 * Holds the debug log category and the trace writer, which opens, writes and closes the file on
 * each append, so no descriptor outlives a call.
 */
#include "chat/traceFile.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace chat {

Q_LOGGING_CATEGORY(chatDebugCategory, "radiz.chat", QtInfoMsg)

const QLoggingCategory& ChatDebugLog()
{
    return chatDebugCategory();
}

void TTraceFile::Append(const QStringList& Lines)
{
    if (FPath.isEmpty())
        return;
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    if (!FStarted)
        flags |= O_TRUNC;
    // The mode given here applies only to a file being created; the fchmod below covers an
    // existing one.
    const int fd = ::open(QFile::encodeName(FPath).constData(), flags, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    // Set after a successful open, so a failed first try leaves the truncation pending.
    FStarted = true;
    QByteArray text;
    for (const QString& line : Lines)
        text += line.toUtf8() + '\n';
    // write may take fewer bytes than asked, so the loop resumes at done.
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

} // namespace chat
