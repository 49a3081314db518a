/*
 * Appends each message to a file, then lets a recorder answer it; the service is installed when an
 * environment variable names the file.
 */
#include "platform/ui/messageLog.h"

#include <QFile>

TModalResult TMessageLog::Show(const TMessageRecord& Message)
{
    QFile log(FFileName);
    // A log that cannot be opened loses the line, but the box is still answered.
    if (log.open(QIODevice::Append))
        log.write((Message.Title + u'\t' + Message.Text + u'\n').toUtf8());
    return FAnswers.Show(Message);
}

std::unique_ptr<TMessageLog> InstallMessageLogFromEnvironment()
{
    const QString file = qEnvironmentVariable("RADIZ_MESSAGE_LOG");
    if (file.isEmpty())
        return nullptr;
    auto log = std::make_unique<TMessageLog>(file);
    SetMessageService(log.get());
    return log;
}
