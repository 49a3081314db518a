#pragma once
// What the tests of the operating-system units (and of the programs built on them) share: a
// bounded wait on a condition, the test binary run again as a helper child, and temporary
// runtime and home folders in the environment.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/os/process.h"

namespace ostest {

// Polls Condition until it holds or BoundMs have passed; answers whether it held.
inline bool WaitUntil(const std::function<bool()>& Condition, int BoundMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(BoundMs);
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly))
        f.write(Bytes);
}

// The environment variable that turns the test binary into a helper child; its value is the
// helper's words, separated by "\x1f".
inline constexpr const char* ChildVariable = "RADIZ_OS_TEST_CHILD";

// Starts this test binary as a detached helper child with the given words.
inline int64_t StartHelperChild(const QStringList& Words, const QString* Secret = nullptr)
{
    qputenv(ChildVariable, Words.join(QChar(0x1f)).toUtf8());
    const TProgramStart start{RunningExecutablePath(), {}, QString()};
    const int64_t pid = Secret ? StartDetachedWithSecret(start, *Secret) : StartDetached(start);
    qunsetenv(ChildVariable);
    return pid;
}

// Sets environment variables for the life of the object and restores them after.
class TScopedEnv {
public:
    TScopedEnv() = default;
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;
    ~TScopedEnv()
    {
        for (auto it = FSaved.crbegin(); it != FSaved.crend(); ++it) {
            if (it->Had)
                qputenv(it->Name.constData(), it->Value);
            else
                qunsetenv(it->Name.constData());
        }
    }
    void Set(const char* Name, const QString& Value)
    {
        FSaved.push_back({Name, qgetenv(Name), qEnvironmentVariableIsSet(Name)});
        qputenv(Name, Value.toUtf8());
    }

private:
    struct TSaved {
        QByteArray Name;
        QByteArray Value;
        bool Had;
    };
    std::vector<TSaved> FSaved;
};

// Points $XDG_RUNTIME_DIR at a temporary folder for the life of the object.
class TRuntimeFolder {
public:
    TRuntimeFolder() { FEnv.Set("XDG_RUNTIME_DIR", FDir.path()); }
    QString Path() const { return FDir.path(); }
    TScopedEnv& Env() { return FEnv; }

private:
    QTemporaryDir FDir;
    TScopedEnv FEnv;
};

// A temporary home whose configuration, data and desktop folders are the ones QStandardPaths
// gives for the life of the object: <home>/config, <home>/data, <home>/Desktop.
class THomeFolder {
public:
    THomeFolder()
    {
        FEnv.Set("HOME", FDir.path());
        FEnv.Set("XDG_CONFIG_HOME", FDir.path() + QStringLiteral("/config"));
        FEnv.Set("XDG_DATA_HOME", FDir.path() + QStringLiteral("/data"));
    }
    QString Path() const { return FDir.path(); }
    QString Config() const { return FDir.path() + QStringLiteral("/config"); }
    QString Desktop() const { return FDir.path() + QStringLiteral("/Desktop"); }
    QString Applications() const { return FDir.path() + QStringLiteral("/data/applications"); }

private:
    QTemporaryDir FDir;
    TScopedEnv FEnv;
};

} // namespace ostest
