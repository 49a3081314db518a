#pragma once
// A named lock per user and program folder, so that one program runs once per install folder
// while a second install folder runs its own copy. The lock is a file in the user's runtime
// folder, named after the lock and a hash of the canonical program folder, held with flock
// for the life of the holder and recording the holder's process id. The kernel drops the lock
// when the holder ends, however it ends, so a stale file never blocks a start.

#include <QByteArray>
#include <QString>
#include <cstdint>

// The folder of the lock files: $XDG_RUNTIME_DIR when it is an absolute folder, else
// /run/user/<uid>, else a private folder of the user in the temp folder, else a folder under
// ~/.cache.
QString InstanceLockFolder();

// Sixteen hex digits naming program folder Folder by its canonical path, so that "a/b/" and a
// link to it give one name (the lock files and the private sockets of one install).
QString ProgramFolderDigest(const QString& Folder);

// The lock file of lock Name for program folder Folder. Name keeps only letters, digits, "-"
// and "_"; the folder counts by its canonical path, so "a/b/" and a link to it are one folder.
QString InstanceLockPath(const QString& Name, const QString& Folder);

// The process id a lock file records, or 0 when the text is not one positive decimal number.
int64_t ParseLockHolderPid(const QByteArray& Bytes);

// Who holds a lock.
struct TInstanceHolder {
    bool Held = false; // a live process holds the lock
    int64_t Pid = 0;   // that process, 0 while it has not yet written its id
};

// Whether lock Name of program folder Folder is held by a live process, and by which. The
// holder may be this process.
TInstanceHolder FindInstanceHolder(const QString& Name, const QString& Folder);

// One program's hold on its lock. The lock's descriptor is never inherited by children, so a
// program it starts does not keep the lock after it ends.
class TSingleInstance {
public:
    TSingleInstance(const QString& Name, const QString& Folder);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Takes the lock and records this process's id in it. False when another holder has it
    // (another process, or another TSingleInstance of this one) or the file cannot be made.
    bool Acquire();
    // Gives the lock up; the file stays.
    void Release();
    bool Held() const { return FFd >= 0; }

    QString LockPath() const { return FPath; }
    // What went wrong in the last Acquire besides a running holder (the file could not be made
    // or locked, or the id not written); empty otherwise.
    QString ErrorText() const { return FError; }

private:
    QString FPath;
    QString FError;
    int FFd = -1; // the locked descriptor while held
};
