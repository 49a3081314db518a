/*
 * Seals texts with libsodium's secret box under one random key kept in a file, and opens them
 * again. Protect and Unprotect both go through LoadKey, which keeps the key in FKey after the
 * first successful read until the destructor wipes it; only Protect lets it make a missing file. A
 * sealed text is the Base64 form of nonce, tag and ciphertext, in that order. Protect reports
 * trouble by throwing, Unprotect by answering false.
 */
#include "platform/os/protectedData.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype KeySize = crypto_secretbox_KEYBYTES;
constexpr qsizetype NonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype MacSize = crypto_secretbox_MACBYTES;
// FKey is declared with 32 bytes in the class; the build stops if the library's key size differs.
static_assert(KeySize == 32);

QString SystemError(const QString& What, const QString& Path)
{
    return QStringLiteral("%1 %2: %3")
        .arg(What, Path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Reads exactly Count bytes from Fd.
bool ReadAll(int Fd, unsigned char* Into, qsizetype Count)
{
    // read may give fewer bytes than asked for, so the loop goes on; an end of file before Count
    // bytes is a failure.
    while (Count > 0) {
        const ssize_t n = ::read(Fd, Into, size_t(Count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        Into += n;
        Count -= n;
    }
    return true;
}

bool WriteAll(int Fd, const unsigned char* From, qsizetype Count)
{
    while (Count > 0) {
        const ssize_t n = ::write(Fd, From, size_t(Count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        From += n;
        Count -= n;
    }
    return true;
}

} // namespace

TUserDataProtector::TUserDataProtector() : TUserDataProtector(DefaultKeyFile()) {}

TUserDataProtector::TUserDataProtector(const QString& KeyFile) : FKeyFile(KeyFile)
{
    // sodium_init answers 1 when it has already run, so a second protector in one process is no
    // error.
    if (sodium_init() < 0)
        throw EProtectError(QStringLiteral("the protection library could not start"));
}

TUserDataProtector::~TUserDataProtector()
{
    sodium_memzero(FKey.data(), FKey.size());
}

QString TUserDataProtector::DefaultKeyFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value would make the key depend on the working folder, so it counts as unset.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/radiz/protect.key"));
}

bool TUserDataProtector::LoadKey(bool Create)
{
    if (FHasKey)
        return true;
    const QByteArray path = QFile::encodeName(FKeyFile);
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Only a missing file leads to a new key. Other errors, such as a link at the path, which
    // O_NOFOLLOW refuses, go on to the throw below.
    if (fd < 0 && errno == ENOENT && Create) {
        // The folder is the user's alone; the key is written whole under a private name and
        // linked into place, so two programs that make it at once end with one key.
        const QString folder = QFileInfo(FKeyFile).absolutePath();
        if (!QDir().mkpath(folder))
            throw EProtectError(QStringLiteral("cannot make the folder ") + folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        std::array<unsigned char, KeySize> fresh{};
        crypto_secretbox_keygen(fresh.data());
        const QByteArray temp = path + ".new." + QByteArray::number(qint64(::getpid())) + '.' +
                                QByteArray::number(randombytes_uniform(1000000000u));
        const int out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0)
            throw EProtectError(SystemError(QStringLiteral("cannot create"), FKeyFile));
        // fsync comes before link, so that the bytes are on disk before they get the final name
        // and a crash does not leave a short key file there.
        const bool written = WriteAll(out, fresh.data(), KeySize) && ::fsync(out) == 0;
        ::close(out);
        sodium_memzero(fresh.data(), fresh.size());
        if (!written) {
            ::unlink(temp.constData());
            throw EProtectError(SystemError(QStringLiteral("cannot write"), FKeyFile));
        }
        // link, unlike rename, does not replace an existing file. When another program was first
        // it fails with EEXIST, the key made here is dropped, and the open below reads the other
        // one.
        const int linked = ::link(temp.constData(), path.constData());
        const int linkError = errno;
        ::unlink(temp.constData());
        if (linked != 0 && linkError != EEXIST) {
            errno = linkError;
            throw EProtectError(SystemError(QStringLiteral("cannot create"), FKeyFile));
        }
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        throw EProtectError(SystemError(QStringLiteral("cannot read"), FKeyFile));
    }
    struct stat st {};
    // A file of another length, or something other than a regular file, counts as damaged; its
    // bytes are not cut or filled up to a key.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == KeySize;
    const bool read = regular && ReadAll(fd, FKey.data(), KeySize);
    // A key file others may read is made private again; its key is still the user's.
    if (read && (st.st_mode & 077) != 0 && st.st_uid == ::getuid())
        ::fchmod(fd, 0600);
    ::close(fd);
    if (!read) {
        sodium_memzero(FKey.data(), FKey.size());
        // A damaged key file is never replaced: that would lose every secret sealed with it.
        throw EProtectError(QStringLiteral("the key file is damaged: ") + FKeyFile);
    }
    FHasKey = true;
    return true;
}

QString TUserDataProtector::Protect(const QString& Plain)
{
    LoadKey(true);
    const QByteArray message = Plain.toUtf8();
    // A 5-byte secret takes 24 + 16 + 5 = 45 bytes, or 60 characters of Base64. The nonce is
    // stored in front because opening needs it; it need not be secret.
    QByteArray sealed(NonceSize + MacSize + message.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, NonceSize);
    if (crypto_secretbox_easy(out + NonceSize,
                              reinterpret_cast<const unsigned char*>(message.constData()),
                              quint64(message.size()), out, FKey.data()) != 0)
        throw EProtectError(QStringLiteral("a secret could not be sealed"));
    return QString::fromLatin1(sealed.toBase64());
}

bool TUserDataProtector::LooksSealed(const QString& Stored)
{
    // toLatin1 puts "?" for characters it cannot hold, and "?" is not in the Base64 alphabet, so
    // such a text fails to decode.
    const QByteArray text = Stored.toLatin1();
    if (Stored.size() != text.size())
        return false;
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // An empty secret already takes 40 bytes; "abcd" decodes to 3 and is refused.
    return decoded && decoded.decoded.size() >= NonceSize + MacSize;
}

bool TUserDataProtector::Unprotect(const QString& Stored, QString& Plain)
{
    const QByteArray text = Stored.toLatin1();
    if (Stored.size() != text.size())
        return false;
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < NonceSize + MacSize)
        return false;
    // LoadKey throws on a damaged or unreadable key file; here that only means the text cannot be
    // opened.
    try {
        if (!LoadKey(false))
            return false;
    } catch (const EProtectError&) {
        return false;
    }
    const QByteArray& sealed = decoded.decoded;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray message(sealed.size() - NonceSize - MacSize, Qt::Uninitialized);
    // The tag is checked before the message is given out, so a changed text or another key ends
    // here with Plain untouched.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), in + NonceSize,
                                   quint64(sealed.size() - NonceSize), in, FKey.data()) != 0)
        return false;
    Plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return true;
}
