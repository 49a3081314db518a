/*
 * Turns a server's version reply into a list of packages to fetch and downloads that list on a
 * worker thread. ParseVersionReply cuts the reply into records, BuildDownloadList keeps those that
 * are absent or outdated locally, and the resulting text of blank-separated "name~size~URL"
 * entries is what TDownloadPackageThread works through. Each entry goes into a "tmp_" file that a
 * later run can resume, and takes its final name only after finishCurrentFile has checked it.
 * Progress words travel through sendOut to the thread that made the object.
 */
#include "homework/DownloadReSourceFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "homework/LogUtils.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/paths.h"

namespace homework {

namespace {
bool wholeNumber(const QString& Text, int64_t& Value)
{
    bool ok = false;
    Value = Text.toLongLong(&ok);
    return ok;
}

// Shortens Rest by the field it returns, so successive calls walk through a record.
QString cutTilde(QString& Rest)
{
    QString field;
    GetHeadString(Rest, u'~', field);
    return field.trimmed();
}
} // namespace

// "a.dat~3~1200~URL~x~" gives name a.dat, version 3 and size 1200. Records have no separator of
// their own, just five fields each, so after a bad one the start of the next is uncertain and
// reading stops; the records before it are kept.
TVersionReply ParseVersionReply(const QString& Reply)
{
    TVersionReply result;
    QString rest = Reply.trimmed();
    while (!rest.isEmpty()) {
        TPackageVersion record;
        record.Name = cutTilde(rest);
        const QString version = cutTilde(rest);
        const QString size = cutTilde(rest);
        record.Url = cutTilde(rest);
        // It must still be cut off, or the next record would take it for its name.
        cutTilde(rest); // the fifth field is not used
        int64_t v = 0;
        // The range is checked while the version is still 64 bits wide, as the cast below would
        // silently change a larger number.
        if (!wholeNumber(version, v) || v < INT32_MIN || v > INT32_MAX ||
            !wholeNumber(size, record.Size)) {
            result.Problems.append(
                QStringLiteral("version reply: record \"%1\" has version \"%2\" and size \"%3\"; "
                               "the rest is not read")
                    .arg(record.Name, version, size));
            break;
        }
        record.Version = int32_t(v);
        result.Records.push_back(std::move(record));
    }
    return result;
}

bool IsPlainPackageName(const QString& Name)
{
    // The limit counts UTF-8 bytes, not characters: 100 Chinese characters take 300 bytes and are
    // refused.
    if (Name.isEmpty() || Name.toUtf8().size() > 255 || Name == QStringLiteral(".") ||
        Name.contains(QStringLiteral("..")))
        return false;
    // A blank ends an entry of the download list and "~" ends a field, so a name holding either
    // would be cut apart in Execute or fetchEntry. Slashes and the colon could turn the name into
    // a path.
    for (const QChar c : Name)
        if (c.unicode() < 32 || c.unicode() == 127 || c == u'/' || c == u'\\' || c == u':' ||
            c == u' ' || c == u'~')
            return false;
    return true;
}

TDownloadList BuildDownloadList(const QString& DataFolder, const QString& Reply)
{
    TDownloadList result;
    TVersionReply parsed = ParseVersionReply(Reply);
    result.Skipped = parsed.Problems;
    QString list;
    for (const TPackageVersion& r : parsed.Records) {
        // A version of 0 is passed over without a note in Skipped.
        if (r.Version == 0)
            continue;
        const QString path = IsPlainPackageName(r.Name) ? SafeJoin(DataFolder, r.Name) : QString();
        if (path.isEmpty() || r.Url.isEmpty() || r.Url.contains(u' ') || r.Size < 0) {
            result.Skipped.append(QStringLiteral("version reply: record \"%1\" with URL \"%2\" "
                                                 "is not a package of the data folder")
                                      .arg(r.Name, r.Url));
            continue;
        }
        if (QFileInfo::exists(path)) {
            // A database that is already there is never replaced, whatever version the reply
            // lists.
            if (r.Name.endsWith(QStringLiteral(".db")))
                continue;
            std::unique_ptr<forzuoye::tZipRecord> local;
            bool outdated = true;
            try {
                forzuoye::UpPackage(path, local);
                // With version 4 listed, a local 3 is fetched again, while a local 4 or 5 stays.
                outdated = local->version < r.Version;
            } catch (const Exception&) {
                outdated = true; // a package that does not read is fetched again
            }
            if (!outdated)
                continue;
        }
        // Each entry goes in front, so the download order is the reverse of the reply: records A,
        // B give "B A".
        list = r.Name + u'~' + QString::number(r.Size) + u'~' + r.Url + u' ' + list;
        result.Versions.insert(r.Name, r.Version);
    }
    while (list.endsWith(u' '))
        list.chop(1);
    result.List = list;
    return result;
}

// FContext belongs to the thread that runs this constructor, and the queued words are handled on
// that thread.
TDownloadPackageThread::TDownloadPackageThread(QString packageStr, QString getPath,
                                               QString savePath)
    : FPackageStr(std::move(packageStr)), FFileGetPath(std::move(getPath)),
      FFileSavePath(std::move(savePath)), FContext(std::make_unique<QObject>())
{
}

TDownloadPackageThread::~TDownloadPackageThread()
{
    // FStop keeps the worker from taking another entry and FCancel ends the transfer under way.
    // The join must come before FContext goes, because the worker posts to it until its end.
    FStop = true;
    FCancel = true;
    if (FThread.joinable())
        FThread.join();
    FContext.reset(); // words still queued go with it
}

void TDownloadPackageThread::Start()
{
    // A thread that has ended stays joinable until it is joined, so an object works through its
    // list only once.
    if (FThread.joinable())
        return;
    FThread = std::thread([this] { Execute(); });
}

void TDownloadPackageThread::Terminate()
{
    // FCancel is left alone, so the current file is still completed. If entries remain after it,
    // the run ends without "workend".
    FStop = true;
}

void TDownloadPackageThread::sendOut(const QString& Word)
{
    QMetaObject::invokeMethod(
        FContext.get(),
        [this, Word] {
            // Tested when the word arrives, not when it is sent, so words already queued are
            // dropped as well.
            if (FForgotten || !OnSendOut)
                return;
            QString msg = Word;
            OnSendOut(msg);
        },
        Qt::QueuedConnection);
}

void TDownloadPackageThread::Execute()
{
    while (!FStop) {
        QString entry;
        GetHeadString(FPackageStr, u' ', entry);
        entry = entry.trimmed();
        // Empty entries, as between two blanks, are skipped. A failed entry ends the run: later
        // ones are not tried and "workend" is not sent.
        if (!entry.isEmpty() && !fetchEntry(entry))
            break;
        if (FPackageStr.trimmed().isEmpty()) {
            sendOut(QStringLiteral("workend"));
            break;
        }
    }
    FFinished = true;
}

bool TDownloadPackageThread::fetchEntry(const QString& Entry)
{
    QString rest = Entry;
    QString name;
    QString size;
    QString url;
    GetHeadString(rest, u'~', name);
    GetHeadString(rest, u'~', size);
    GetHeadString(rest, u'~', url);
    bool ok = false;
    FPackageSize = size.toLongLong(&ok);
    const QString target = IsPlainPackageName(name) ? SafeJoin(FFileSavePath, name) : QString();
    // The partial file lies in the same folder as the target, so the final rename stays within one
    // file system.
    const QString partial =
        target.isEmpty() ? QString() : SafeJoin(FFileSavePath, QStringLiteral("tmp_") + name);
    if (!ok || partial.isEmpty()) {
        TLogger::GetInstance().d(QStringLiteral("download"), this,
                                 QStringLiteral("entry \"%1\" is not a package").arg(Entry));
        sendOut(QStringLiteral("error"));
        return false;
    }
    FFileGetPath = url;
    FCurFileName = name;
    FDownloadPercent = 0;

    QFile stream(partial);
    // ReadWrite creates a missing file but does not empty an existing one; writing goes on at its
    // end. With 400 of 1200 bytes present, the request asks for fstart=400, and 200 more bytes
    // make the progress (200 + 400) / 1200 = 0.5.
    if (!stream.open(QIODevice::ReadWrite) || !stream.seek(stream.size())) {
        TLogger::GetInstance().d(
            QStringLiteral("download"), this,
            QStringLiteral("cannot open \"%1\": %2").arg(partial, stream.errorString()));
        sendOut(QStringLiteral("error"));
        return false;
    }
    FStartPos = stream.size();
    THttpStreamHandlers handlers;
    handlers.Cancel = &FCancel;
    handlers.OnData = [&](const QByteArray& Piece) {
        // The flag is not set again for the next entry, so "begin" is sent once per run, whereas
        // "end" follows each transfer.
        if (FIsFirst) {
            FIsFirst = false;
            sendOut(QStringLiteral("begin"));
        }
        return stream.write(Piece) == Piece.size();
    };
    handlers.OnProgress = [&](int64_t Received, int64_t) {
        FDownloadPercent =
            FPackageSize <= 0 ? 0.0f : float(double(Received + FStartPos) / double(FPackageSize));
    };
    const QString request = FFileGetPath + QStringLiteral("?fname=") + EncodeQueryValue(name) +
                            QStringLiteral("&fstart=") + QString::number(FStartPos);
    const THttpReply reply = HttpGetStream(request, handlers, ConnectTimeout, ReadTimeout);
    // Closed before the check, so that buffered bytes are in the file when its length is taken.
    // The "end" below says only that the transfer is over; "error" can still follow it.
    stream.close();
    sendOut(QStringLiteral("end"));
    if (!reply.Ok) {
        TLogger::GetInstance().d(QStringLiteral("download"), this,
                                 QStringLiteral("\"%1\" failed: %2").arg(request, reply.Error));
        sendOut(QStringLiteral("error"));
        return false;
    }
    if (!finishCurrentFile(partial, target)) {
        sendOut(QStringLiteral("error"));
        return false;
    }
    return true;
}

// For a listed size of 1200, a file of 900 bytes is kept to be resumed, one of 1300 is deleted,
// and one of exactly 1200 goes on to the version check if it is a .dat file. Other kinds are
// judged by length alone.
bool TDownloadPackageThread::finishCurrentFile(const QString& Partial, const QString& Target)
{
    const int64_t length = QFileInfo(Partial).size();
    TLogger& log = TLogger::GetInstance();
    if (length < FPackageSize) {
        log.d(QStringLiteral("download"), this,
              QStringLiteral("\"%1\" holds %2 of %3 bytes; kept for a later resume")
                  .arg(Partial)
                  .arg(length)
                  .arg(FPackageSize));
        return false;
    }
    QString wrong;
    if (length > FPackageSize) {
        wrong =
            QStringLiteral("holds %1 bytes, more than the listed %2").arg(length).arg(FPackageSize);
    } else if (FCurFileName.endsWith(QStringLiteral(".dat"))) {
        std::unique_ptr<forzuoye::tZipRecord> rec;
        try {
            forzuoye::UpPackage(Partial, rec);
            // A name without an expected version passes with any version, as long as the package
            // reads.
            const auto expected = ExpectedVersions.constFind(FCurFileName);
            if (expected != ExpectedVersions.constEnd() && rec->version != expected.value())
                wrong = QStringLiteral("has version %1, not the listed %2")
                            .arg(rec->version)
                            .arg(expected.value());
        } catch (const Exception& e) {
            wrong = QStringLiteral("does not read: ") + e.Message;
        }
    }
    // A wrong file has to go: a resume only appends, so the next run would start from the same bad
    // bytes. Once it is deleted, that run begins at 0.
    if (!wrong.isEmpty()) {
        log.d(QStringLiteral("download"), this,
              QStringLiteral("\"%1\" %2; deleted").arg(Partial, wrong));
        QFile::remove(Partial);
        return false;
    }
    // One rename puts the new package over the old one, which is never deleted first.
    if (std::rename(QFile::encodeName(Partial).constData(),
                    QFile::encodeName(Target).constData()) != 0) {
        log.d(QStringLiteral("download"), this,
              QStringLiteral("cannot rename \"%1\" to \"%2\"").arg(Partial, Target));
        return false;
    }
    FDownloadPercent = 1;
    return true;
}

} // namespace homework
