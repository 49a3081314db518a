/*
 * Judges whether an install folder may be deleted and deletes it through calls relative to open
 * folders. RemoveFolderTree resolves the path and opens the parent, then removeEntry and
 * removeContents call each other down the tree. The device number of the top folder is handed down
 * unchanged and keeps the recursion on one file system. A failure travels up as false while the
 * remaining entries are still tried. RemoveFolderTree makes neither of the two checks itself, so
 * its caller has to ask them first.
 */
#include "uninstall/folderRemoval.h"

#include "platform/os/process.h"
#include "uninstall/installLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The folders of the system itself, which hold far more than an install.
const char* const systemFolders[] = {
    "/bin",
    "/boot",
    "/dev",
    "/etc",
    "/home",
    "/lib",
    "/lib32",
    "/lib64",
    "/libx32",
    "/media",
    "/mnt",
    "/opt",
    "/proc",
    "/root",
    "/run",
    "/sbin",
    "/srv",
    "/sys",
    "/tmp",
    "/usr",
    "/usr/bin",
    "/usr/games",
    "/usr/include",
    "/usr/lib",
    "/usr/lib32",
    "/usr/lib64",
    "/usr/libexec",
    "/usr/local",
    "/usr/local/bin",
    "/usr/local/etc",
    "/usr/local/games",
    "/usr/local/include",
    "/usr/local/lib",
    "/usr/local/sbin",
    "/usr/local/share",
    "/usr/local/src",
    "/usr/sbin",
    "/usr/share",
    "/usr/src",
    "/var",
    "/var/cache",
    "/var/lib",
    "/var/local",
    "/var/log",
    "/var/opt",
    "/var/spool",
    "/var/tmp",
};

// Whether Path (canonical) is the root of a file system: its device differs from its parent's.
bool isMountRoot(const QString& Path)
{
    struct stat self;
    struct stat parent;
    const QByteArray p = QFile::encodeName(Path);
    const QByteArray up = QFile::encodeName(Path + QStringLiteral("/.."));
    // A folder that cannot be examined counts as a root and so stays protected.
    if (::stat(p.constData(), &self) != 0 || ::stat(up.constData(), &parent) != 0)
        return true;
    // At "/" the parent ".." is the folder itself, so the inodes are equal where the devices
    // cannot differ.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool removeEntry(int ParentFd, const char* Name, dev_t Device);

// Removes what the folder open as Fd holds; closes Fd.
bool removeContents(int Fd, dev_t Device)
{
    DIR* dir = ::fdopendir(Fd);
    // On success the stream owns Fd and closedir closes it; only this failure path closes it
    // directly.
    if (!dir) {
        ::close(Fd);
        return false;
    }
    // The names are collected before anything is deleted, because changing a folder while readdir
    // walks it can make entries be skipped.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    bool all = true;
    for (const std::string& name : names)
        all = removeEntry(::dirfd(dir), name.c_str(), Device) && all;
    ::closedir(dir);
    return all;
}

bool removeEntry(int ParentFd, const char* Name, dev_t Device)
{
    struct stat st;
    // An entry that has already vanished counts as removed. Links are not followed here, so a link
    // to a folder is unlinked below like a file.
    if (::fstatat(ParentFd, Name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(ParentFd, Name, 0) == 0 || errno == ENOENT;
    if (st.st_dev != Device)
        return false;
    // O_NOFOLLOW makes the open fail if the name has become a link since fstatat.
    const int fd = ::openat(ParentFd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool contents = removeContents(fd, Device);
    return (::unlinkat(ParentFd, Name, AT_REMOVEDIR) == 0 || errno == ENOENT) && contents;
}
} // namespace

bool IsProtectedFolder(const QString& Folder)
{
    const QString path = QFileInfo(Folder).canonicalFilePath();
    if (path.isEmpty() || path == QLatin1String("/") || isMountRoot(path))
        return true;
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    // The added slash keeps "/home/us" from matching a home of "/home/user", while "/home" still
    // does.
    if (!home.isEmpty() && (home == path || home.startsWith(path + u'/')))
        return true;
    for (const char* system : systemFolders) {
        if (path == QLatin1String(system))
            return true;
    }
    return false;
}

bool HoldsInstallFiles(const QString& Folder)
{
    const QDir dir(Folder);
    for (const QString& name : installLayout::Programs) {
        const QFileInfo info(ProgramExecutable(Folder, name));
        if (info.exists() || info.isSymLink())
            return true;
    }
    const QFileInfo configs(dir.filePath(QStringLiteral("configs")));
    return configs.isDir() && !configs.isSymLink();
}

bool RemoveFolderTree(const QString& Folder)
{
    const QString path = QFileInfo(Folder).canonicalFilePath();
    // No canonical path means nothing is there to remove, which counts as success.
    if (path.isEmpty())
        return !QFileInfo(Folder).exists();
    const QFileInfo info(path);
    const int parent =
        ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    struct stat st;
    bool removed = false;
    const QByteArray name = QFile::encodeName(info.fileName());
    // A plain file is refused. Passing the folder's own device lets the first device check in
    // removeEntry succeed.
    if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        removed = removeEntry(parent, name.constData(), st.st_dev);
    ::close(parent);
    return removed;
}
