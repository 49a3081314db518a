#pragma once
// A trace file of the chat tool in the working folder: emptied at the first write of a run,
// appended to after, readable by the owner only (the traces hold the users' texts).

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace chat {

// The tool's debug log (category "radiz.chat", off unless QT_LOGGING_RULES turns it on).
const QLoggingCategory& ChatDebugLog();

class TTraceFile {
public:
    explicit TTraceFile(QString Path) : FPath(std::move(Path)) {}

    // Appends the lines, each ended by a line feed; an empty path writes nothing. A file that
    // cannot be opened is left alone: the trace is not worth failing for.
    void Append(const QStringList& Lines);
    const QString& Path() const { return FPath; }

private:
    QString FPath;
    bool FStarted = false; // the file has been emptied in this run
};

} // namespace chat
