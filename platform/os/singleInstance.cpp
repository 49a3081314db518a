/*
 * Lets one process at a time hold a name for a given program folder, by an exclusive lock on a
 * file in a per-user runtime folder. The name and a digest of the folder make the path, so holder
 * and asker reach the same file without other contact. Acquire opens, locks and then writes the
 * process id, keeping the descriptor open until Release or the destructor; FindInstanceHolder
 * queries the lock and reads that id. The lock decides, not the file's existence, so a file left
 * behind blocks nobody.
 */
#include "platform/os/singleInstance.h"

#include "platform/os/process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Open-file-description locks: two opens of one file conflict even inside one process, and
// a query (F_OFD_GETLK) takes nothing, so asking never makes a starting holder fail.
struct flock wholeFile(short Type)
{
    struct flock lock;
    // Zeroing also sets l_pid, which must be 0 for the open-file-description commands.
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = Type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // Length 0 means up to the end however far the file grows, so an empty file can be locked
    // before the id is written.
    lock.l_len = 0;
    return lock;
}

QString canonicalFolder(const QString& Folder)
{
    // Resolving links gives every route to one folder the same digest. The result is empty for a
    // folder that does not exist, hence the fallback to the cleaned absolute path.
    const QString canonical = QFileInfo(Folder).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    return QDir::cleanPath(QDir(Folder).absolutePath());
}

// Whether Path is a folder (not a link) of this user that only this user may write.
bool ownFolder(const QString& Path)
{
    // lstat looks at a link itself instead of its target, so a link fails the folder test. The
    // mask 022 covers writing by group and others: mode 0755 passes, 0775 does not.
    struct stat st;
    if (::lstat(QFile::encodeName(Path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

QString safeName(const QString& Name)
{
    // Other characters are dropped, among them "/" and ".", so a name cannot lead out of the lock
    // folder; "My App" gives "MyApp".
    QString out;
    for (QChar c : Name) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'-' || c == u'_')
            out += c;
    }
    return out.isEmpty() ? QStringLiteral("lock") : out;
}
} // namespace

QString InstanceLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    const QString uid = QString::number(::getuid());
    const QString system = QStringLiteral("/run/user/") + uid;
    if (ownFolder(system))
        return system;
    // A private folder of the user in the temp folder; one that someone else made is not used.
    // Acquire makes it when it is missing.
    const QString temp = QDir::tempPath() + QStringLiteral("/radiz-runtime-") + uid;
    if (!QFileInfo::exists(temp) || ownFolder(temp))
        return temp;
    return QDir::homePath() + QStringLiteral("/.cache/radiz-runtime");
}

QString ProgramFolderDigest(const QString& Folder)
{
    const QByteArray digest =
        QCryptographicHash::hash(canonicalFolder(Folder).toUtf8(), QCryptographicHash::Sha256);
    // The first 16 hex digits, 8 of the 32 digest bytes, keep the file name short.
    return QString::fromLatin1(digest.toHex().left(16));
}

QString InstanceLockPath(const QString& Name, const QString& Folder)
{
    return InstanceLockFolder() + u'/' + safeName(Name) + u'-' + ProgramFolderDigest(Folder) +
           QStringLiteral(".lock");
}

int64_t ParseLockHolderPid(const QByteArray& Bytes)
{
    const QByteArray text = Bytes.trimmed();
    // The largest 64-bit number has 19 digits; a 19-digit text beyond it is caught by ok below.
    if (text.isEmpty() || text.size() > 19)
        return 0;
    // Digits only, since toLongLong alone would accept a sign: "4213\n" gives 4213, "+5" gives 0.
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
    }
    bool ok = false;
    const qlonglong pid = text.toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

TInstanceHolder FindInstanceHolder(const QString& Name, const QString& Folder)
{
    TInstanceHolder holder;
    const QByteArray path = QFile::encodeName(InstanceLockPath(Name, Folder));
    // Without O_CREAT, asking about a program that never ran leaves no file behind.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return holder;
    struct flock lock = wholeFile(F_WRLCK);
    // The kernel overwrites lock with a conflicting lock, or sets l_type to F_UNLCK when there is
    // none.
    if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) {
        holder.Held = true;
        char buffer[32];
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            const int64_t pid = ParseLockHolderPid(QByteArray(buffer, static_cast<int>(n)));
            // Held with Pid 0 is a valid answer: the holder may have locked the file but not yet
            // written its id.
            holder.Pid = IsProcessAlive(pid) ? pid : 0;
        }
    }
    ::close(fd);
    return holder;
}

TSingleInstance::TSingleInstance(const QString& Name, const QString& Folder)
    : FPath(InstanceLockPath(Name, Folder))
{
}

TSingleInstance::~TSingleInstance()
{
    Release();
}

// False with FError empty means another holder has the lock; false with a text means a real
// failure. True can also come with a text, when only recording the id failed.
bool TSingleInstance::Acquire()
{
    if (FFd >= 0)
        return true;
    FError.clear();
    const QString folder = QFileInfo(FPath).path();
    // A direct mkdir gives the folder mode 0700, which ownFolder accepts later. mkpath steps in
    // only when a parent is missing; other failures surface in the open below.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno == ENOENT)
        QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(FPath);
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would hold
    // the lock after this process ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        FError = QStringLiteral("cannot open %1: %2")
                     .arg(FPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EAGAIN && errno != EACCES)
            FError = QStringLiteral("cannot lock %1: %2")
                         .arg(FPath, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    // The file is cut to nothing before the write, as a shorter id would otherwise leave the tail
    // of a longer one.
    const QByteArray pid = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
    // The lock is what counts: a holder that could not write its id still keeps others out.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), pid.size(), 0) != pid.size())
        FError = QStringLiteral("cannot record the process id in %1").arg(FPath);
    FFd = fd;
    return true;
}

// Closing the descriptor gives up the lock. The file stays: if it were removed, one process could
// lock the old file while another locks a new one of the same name.
void TSingleInstance::Release()
{
    if (FFd < 0)
        return;
    ::close(FFd);
    FFd = -1;
}
