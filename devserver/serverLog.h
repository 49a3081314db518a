#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <mutex>

namespace devserver {

// The server's log: one line per connection and per message handled, naming the link, the
// kind or code and the user. Passwords never reach it: callers log the fields of a login
// without its password. It is written from the server thread and the page threads.
class TServerLog {
public:
    // Opens FileName for appending; an empty name logs to standard error.
    bool Open(const QString& FileName, QString& Fault);
    // One line. A line the same as the one before (link and text) is not written again: the
    // next other line, or the log's end, is preceded by how many more times it came.
    void Line(const QString& Link, const QString& Text);
    ~TServerLog();
    // Keeps the last lines in memory as well (tests read them).
    void SetKeep(int Lines) { FKeep = Lines; }
    // Whether lines go to standard error when no file is open (in-process tests keep quiet).
    void SetEcho(bool Echo) { FEcho = Echo; }
    QStringList Kept() const;

private:
    // Writes the stamped text; FLock is held.
    void write(const QString& Link, const QString& Text);
    // The count of the repeats of the last line, when there were any; FLock is held.
    void writeRepeats();

    mutable std::mutex FLock;
    QString FLastLink, FLastText;
    int64_t FRepeats = 0;
    QFile FFile;
    int FKeep = 0;
    bool FEcho = true;
    QStringList FKept;
};

} // namespace devserver
