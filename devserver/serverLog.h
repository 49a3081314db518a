#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <mutex>

namespace devserver {

// The server's log: one line per connection and per message handled, naming the link, the
// kind or code and the user. Passwords never reach it: callers log the fields of a login
// without its password. It is written from the server thread and the page threads.
class TServerLog {
public:
    // Opens FileName for appending; an empty name logs to standard error.
    bool Open(const QString& FileName, QString& Fault);
    void Line(const QString& Link, const QString& Text);
    // Keeps the last lines in memory as well (tests read them).
    void SetKeep(int Lines) { FKeep = Lines; }
    // Whether lines go to standard error when no file is open (in-process tests keep quiet).
    void SetEcho(bool Echo) { FEcho = Echo; }
    QStringList Kept() const;

private:
    mutable std::mutex FLock;
    QFile FFile;
    int FKeep = 0;
    bool FEcho = true;
    QStringList FKept;
};

} // namespace devserver
