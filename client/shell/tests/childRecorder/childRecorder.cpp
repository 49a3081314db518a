// Stands in for a child program in the main client's tests, copied under the child's file
// name ("<name>.exe") into a program folder. It writes "<name>.record" beside itself: its working
// folder, the line on its standard input (the private channel) and each argument, one "key=value" a
// line, and ends. Started with "--stay" as its first argument it keeps running (so the client finds
// it running) until "<name>.stop" appears or 30 s have passed; each time "<name>.ask" appears
// it asks the client for its password over the secret socket and writes the answer to
// "<name>.secret".
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <chrono>

#include "platform/os/process.h"
#include "platform/os/secretPipe.h"

namespace {

// Whole or not at all: the test reads a file as soon as it appears.
bool writeWhole(const QString& Path, const QByteArray& Bytes)
{
    const QString part = Path + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(Bytes) != Bytes.size())
        return false;
    out.close();
    QFile::remove(Path);
    return QFile::rename(part, Path);
}

} // namespace

int main(int argc, char** argv)
{
    const QFileInfo self(RunningExecutablePath());
    const QString folder = self.absolutePath() + u'/';
    QString name = self.fileName();
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    const QString secret = ReceiveSecret();
    QByteArray record = "cwd=" + QFile::encodeName(QDir::currentPath()) + '\n';
    record += "stdin=" + secret.toUtf8() + '\n';
    for (int i = 1; i < argc; ++i)
        record += "arg=" + QByteArray(argv[i]) + '\n';
    if (!writeWhole(folder + name + QStringLiteral(".record"), record))
        return 1;
    if (argc < 2 || QByteArray(argv[1]) != "--stay")
        return 0;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
    const QString ask = folder + name + QStringLiteral(".ask");
    while (Clock::now() < end && !QFile::exists(folder + name + QStringLiteral(".stop"))) {
        if (QFile::exists(ask)) {
            QFile::remove(ask);
            const QString answer = ReceiveSecretFromParent(folder, name);
            writeWhole(folder + name + QStringLiteral(".secret"), "secret=" + answer.toUtf8());
        }
        QThread::msleep(20);
    }
    return 0;
}
