/*
 * Parses backquote-separated launch records and takes them from a marker file that two programs
 * share. A look at the file goes from the name to an open descriptor, repeats its checks there,
 * reads a bounded number of bytes and then decides by the first line whether to consume the file
 * or leave it. The stamp of a file left in place is kept between looks, so an unchanged one costs
 * a single lstat.
 */
#include "match/hall/matchLaunchRecord.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/myUtils.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysUtils.h"

namespace match::mainf {

namespace {

bool numericField(QString& Rest, int32_t& Value)
{
    QString field;
    CutFirstField(Rest, u'`', field);
    return TryStrToInt(field, Value);
}

// Whether st is a regular file of this user that neither group nor others may write.
bool ownClosedFile(const struct stat& St)
{
    // Mode 0644 & 022 is 0 and passes; 0664 leaves 020, the group's write bit, and fails.
    return S_ISREG(St.st_mode) && St.st_uid == ::getuid() && (St.st_mode & 022) == 0;
}

} // namespace

bool ReadMatchLaunchRecord(const QString& Text, TMatchLaunchRecord& Record)
{
    QString rest = Text;
    CutFirstField(rest, u'`', Record.ServerIp);
    // The || stops at the first field that fails: with "h`80`x`" the address and port 80 are
    // already stored, while the match id does not convert and the later fields stay untouched.
    if (!numericField(rest, Record.ServerPort) || !numericField(rest, Record.MatchId))
        return false;
    CutFirstField(rest, u'`', Record.UserName);
    CutFirstField(rest, u'`', Record.Password);
    return numericField(rest, Record.Score) && numericField(rest, Record.UserId) &&
           numericField(rest, Record.RoleId) && numericField(rest, Record.SchoolId);
}

bool IsMatchMarkerRecord(const QString& Text)
{
    const QString line = Trim(Text.section(u'\n', 0, 0).section(u'\r', 0, 0));
    // The last field has its own backquote too: "h`80`5`u``0`7`1`2`" counts nine, the empty
    // password included.
    return line.endsWith(u'`') && line.count(u'`') == 9;
}

QString MarkerFirstLine(const QByteArray& Bytes)
{
    TEncoding encoding = TEncoding::Ansi;
    const int skip = DetectPreamble(Bytes, encoding);
    const QString text = DecodeText(Bytes.mid(skip), encoding);
    return Trim(text.section(u'\n', 0, 0).section(u'\r', 0, 0));
}

TMatchMarkerRead TMatchMarkerReader::Read(QString& Text, QString& Problem)
{
    Text.clear();
    Problem.clear();
    const QByteArray path = QFile::encodeName(FPath);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        // With the file gone the old stamp must not hide a new file that happens to match it.
        FLeft = false;
        return TMatchMarkerRead::None;
    }
    const auto refuse = [&](const QString& Why) {
        ::unlink(path.constData());
        FLeft = false;
        Problem = Why;
        return TMatchMarkerRead::Refused;
    };
    if (!ownClosedFile(st))
        return refuse(QStringLiteral("not a regular file of this user closed to others"));
    // Seconds and nanoseconds are joined into one number, so two writes within a second can still
    // differ. The inode tells a replaced file from the one left.
    if (FLeft && st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec == FLeftTime &&
        st.st_size == FLeftSize && st.st_ino == FLeftNode)
        return TMatchMarkerRead::None;
    if (st.st_size > MaxMatchMarkerSize)
        return refuse(QStringLiteral("larger than a record"));

    // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from hanging on a
    // pipe put in the file's place.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Gone between the two looks, or swapped for a link: the next poll looks again.
        FLeft = false;
        return errno == ELOOP ? refuse(QStringLiteral("a link")) : TMatchMarkerRead::None;
    }
    struct stat opened {};
    QByteArray bytes;
    // The name may point to another file since lstat, so the checks are repeated on the file
    // actually opened.
    bool good =
        ::fstat(fd, &opened) == 0 && ownClosedFile(opened) && opened.st_size <= MaxMatchMarkerSize;
    if (good) {
        char buffer[MaxMatchMarkerSize + 1];
        ssize_t got = 0;
        // The file can grow after fstat. Reading stops once more than 4096 bytes are held, and the
        // file is then refused.
        while (bytes.size() <= MaxMatchMarkerSize && (got = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, got);
        good = got >= 0 && bytes.size() <= MaxMatchMarkerSize;
    }
    ::close(fd);
    if (!good)
        return refuse(QStringLiteral("not readable as a record"));

    const QString line = MarkerFirstLine(bytes);
    if (!IsMatchMarkerRecord(line)) {
        FLeft = true;
        FLeftTime = opened.st_mtim.tv_sec * 1000000000LL + opened.st_mtim.tv_nsec;
        FLeftSize = opened.st_size;
        FLeftNode = opened.st_ino;
        return TMatchMarkerRead::Left;
    }
    // Deleted before the record is used, so a record that fails is never taken twice.
    ::unlink(path.constData());
    FLeft = false;
    Text = line;
    return TMatchMarkerRead::Taken;
}

} // namespace match::mainf
