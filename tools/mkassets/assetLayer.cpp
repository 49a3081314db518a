/*
 * Decides file by file whether a made file may go over what an install holds, using SHA-256
 * digests. LayFiles loads the earlier record into a hash through ParseLaidRecord, then compares
 * the digests of source, target and record for each file. Accepted files go through replaceFile,
 * and the hash, updated along the way, is written back as the new record at the end.
 */
#include "tools/mkassets/assetLayer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cstdio>

#include "platform/rtl/exceptions.h"

namespace mkassets {

namespace {

// The hex SHA-256 of the file at Path; empty when it cannot be read.
QByteArray digest(const QString& Path)
{
    QFile f(Path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return {};
    return hash.result().toHex();
}

// Copies From to Path through a file beside it renamed over it.
void replaceFile(const QString& Path, const QString& From)
{
    const QFileInfo place(Path);
    const QString beside =
        place.absolutePath() + QStringLiteral("/.") + place.fileName() + QStringLiteral(".laying");
    // QFile::copy refuses to overwrite, so a leftover from an interrupted run would make the copy
    // below fail. For "data/a.png" the name is "data/.a.png.laying", in the same folder so that
    // the rename does not cross file systems.
    QFile::remove(beside);
    if (!QDir().mkpath(place.absolutePath()) || !QFile::copy(From, beside) ||
        std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(Path).constData()) !=
            0) {
        QFile::remove(beside);
        throw EFOpenError(QStringLiteral("cannot lay %1").arg(Path));
    }
}

} // namespace

QHash<QString, QByteArray> ParseLaidRecord(const QByteArray& Bytes)
{
    QHash<QString, QByteArray> laid;
    for (const QByteArray& line : Bytes.split('\n')) {
        // Only the first blank splits the line, so a path may hold blanks itself: "ab12 My
        // Room/a.png" gives the path "My Room/a.png". A missing digest or path drops the line, as
        // does the empty piece after the last newline.
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0 || blank + 1 >= line.size())
            continue;
        laid.insert(QString::fromUtf8(line.mid(blank + 1)), line.left(blank));
    }
    return laid;
}

TLayCount LayFiles(const QString& Made, const QString& Install)
{
    const QString record = QDir(Install).filePath(QStringLiteral(".assets.sha256"));
    QHash<QString, QByteArray> laid;
    {
        QFile f(record);
        if (f.open(QIODevice::ReadOnly))
            laid = ParseLaidRecord(f.readAll());
    }
    TLayCount count;
    const QDir made(Made);
    for (const QString& program : made.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir from(made.filePath(program));
        // Hidden is needed for names that begin with a dot, which the iterator would otherwise
        // skip.
        QDirIterator it(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // The program folder drops out here: Made/radiz/img/a.png has the key "img/a.png".
            const QString rel = from.relativeFilePath(source);
            const QString target = QDir(Install).filePath(rel);
            const QFileInfo place(target);
            const QByteArray sum = digest(source);
            // exists() follows links and is false for a dangling one, so isSymLink() is asked too.
            if (place.exists() || place.isSymLink()) {
                // Not the layer's, or changed since it was laid: it stays, and is no longer ours.
                if (!place.isFile() || place.isSymLink() || !laid.contains(rel) ||
                    digest(target) != laid.value(rel)) {
                    // Without its entry the file fails the contains() test on later runs as well,
                    // so it stays kept.
                    laid.remove(rel);
                    ++count.Kept;
                    continue;
                }
                // Already up to date: neither counter moves and the entry stays.
                if (laid.value(rel) == sum)
                    continue;
            }
            replaceFile(target, source);
            laid.insert(rel, sum);
            ++count.Written;
        }
    }
    QStringList paths = laid.keys();
    // A hash has no fixed order; sorting gives equal contents an equal record.
    std::sort(paths.begin(), paths.end());
    QByteArray text;
    for (const QString& rel : paths)
        text += laid.value(rel) + ' ' + rel.toUtf8() + '\n';
    QFile out(record + QStringLiteral(".new"));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush())
        throw EFOpenError(QStringLiteral("cannot write %1").arg(record));
    out.close();
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(record).constData()) != 0)
        throw EFOpenError(QStringLiteral("cannot write %1").arg(record));
    return count;
}

} // namespace mkassets
