/*
 * Fetches the source files of chapters into the program folder, one after another on a worker
 * thread, and reports by words through OnSendOut. SetDownloadInfo turns chapters into jobs, Start
 * launches Execute, and each job passes through transfer and then finishedWord. The job lists are
 * shared with the worker without a lock, so set OnSendOut first, then the chapters, and call Start
 * last. The first failure ends the run, and "Finish" is sent only when the whole queue succeeded.
 */
#include "homework/ClassDownloadUnit.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "homework/CommonUtils.h"
#include "homework/LogUtils.h"
#include "homework/chapterSource.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/paths.h"

namespace homework {

namespace {

const QString kDownloadTag = QStringLiteral("ClassDownloadUnit");

} // namespace

TSingleDownload::TSingleDownload(QString ProgramFolder)
    : FProgramFolder(std::move(ProgramFolder)), FContext(std::make_unique<QObject>())
{
}

// The order matters: the flag cancels a running transfer, the join waits until the worker has
// stopped using the fields, and only then does the context go. Qt drops calls still posted to it,
// which capture this and must not run on a destroyed object.
TSingleDownload::~TSingleDownload()
{
    DisconnectedByForce = true;
    if (FThread.joinable())
        FThread.join();
    FContext.reset(); // words still queued go with it
}

void TSingleDownload::SetDownloadInfo(const TSingleChapterItem& Chapter)
{
    addChapter(Chapter);
    FCurrentDownloadPos = 1;
}

void TSingleDownload::SetDownloadInfo(const std::vector<const TSingleChapterItem*>& Chapters)
{
    for (const TSingleChapterItem* chapter : Chapters)
        if (chapter)
            addChapter(*chapter);
}

// Keeps its own copy of Chapter and queues a job for each source not wholly on disk. With 300 of
// 1000 bytes stored, the job gets StartPos 300; a source that needs an update loses its old file
// and starts at 0. OnSendOut may be called from here, on the caller's thread.
void TSingleDownload::addChapter(const TSingleChapterItem& Chapter)
{
    auto copy = std::make_unique<TSingleChapterItem>();
    Chapter.AssignTo(*copy);
    const size_t chapterIndex = FDownloadChapterList.size();
    // The address stays valid while the list grows, because the list holds pointers; finishedWord
    // later hands out the same object as Sender.
    TSingleChapterItem* chapter = copy.get();
    FDownloadChapterList.push_back(std::move(copy));
    FJobsLeft.push_back(0);

    for (int32_t i = 0; i < chapter->FSrcCount; ++i) {
        const TChapterSourceItem* source = chapter->GetChapterSource(i);
        if (!source)
            continue;
        const QString stored = chapterSource::StoredFileName(source->SourceName);
        // An empty path still becomes a job, which transfer answers with "error", so the chapter
        // is not reported as complete.
        const QString path = stored.isEmpty() ? QString() : SafeJoin(FProgramFolder, stored);
        int64_t present = 0;
        if (!path.isEmpty()) {
            QFileInfo info(path);
            if (source->NeedUpdate) {
                if (info.exists())
                    QFile::remove(path);
            } else if (info.exists()) {
                present = info.size();
            }
        }
        if (!path.isEmpty() && present == int64_t(source->Size) && !source->NeedUpdate)
            continue; // complete
        TSingleDownloadItem job;
        job.ParentID = chapter->ChapterId;
        job.ParentName = chapter->ChapterName;
        job.SourceName = source->SourceName;
        job.StartPos = present;
        job.Size = source->Size;
        job.Uri = source->Uri;
        job.SavePath = path;
        job.DownloadType =
            source->NeedUpdate ? TDownloadTypeEnum::dtUpdate : TDownloadTypeEnum::dtDownload;
        FDownloadItemList.push_back(std::move(job));
        FJobChapter.push_back(chapterIndex);
        ++FJobsLeft[chapterIndex];
    }
    // A chapter is recorded only once all of it is there: here when nothing is left to fetch,
    // otherwise after its last job.
    if (FJobsLeft[chapterIndex] == 0) {
        QString msg = QStringLiteral("showChapter");
        if (OnSendOut)
            OnSendOut(chapter, msg);
    }
}

void TSingleDownload::Start()
{
    // A thread that has ended stays joinable until it is joined, which the destructor does, so a
    // second Start does nothing.
    if (FThread.joinable())
        return;
    FThread = std::thread([this] { Execute(); });
}

void TSingleDownload::PauseTheDownload()
{
    // Only raises the flag. A running transfer is given it as handlers.Cancel, the next one tests
    // it at its start, and the listener then gets "error".
    DisconnectedByForce = true;
}

// Called on the worker; the queued call runs OnSendOut on the thread that created FContext, which
// needs a running event loop.
void TSingleDownload::sendOut(TDataObject* Sender, const QString& Word)
{
    QMetaObject::invokeMethod(
        FContext.get(),
        [this, Sender, Word] {
            if (!OnSendOut)
                return;
            QString msg = Word;
            OnSendOut(Sender, msg);
        },
        Qt::QueuedConnection);
}

void TSingleDownload::Execute()
{
    for (size_t i = 0; i < FDownloadItemList.size(); ++i) {
        const QString failure = transfer(i);
        CurrentWorkCount = 0;
        if (!failure.isEmpty()) {
            sendOut(nullptr, failure);
            FFinished = true;
            return;
        }
        TDataObject* sender = nullptr;
        const QString word = finishedWord(i, sender);
        sendOut(sender, word);
    }
    sendOut(nullptr, QStringLiteral("Finish"));
    FFinished = true;
}

QString TSingleDownload::transfer(size_t Index)
{
    TSingleDownloadItem& job = FDownloadItemList[Index];
    TLogger& log = TLogger::GetInstance();
    if (DisconnectedByForce)
        return QStringLiteral("error");
    if (job.SavePath.isEmpty()) {
        log.d(kDownloadTag, this, QStringLiteral("source \"%1\" has no stored name").arg(job.SourceName));
        return QStringLiteral("error");
    }
    EnsureDirectory(QFileInfo(job.SavePath).absolutePath());
    const QString address = job.Uri + QStringLiteral("?fstart=") + QString::number(job.StartPos) +
                            QStringLiteral("&fname=") + EncodeQueryValue(job.SourceName);
    log.d(kDownloadTag, this, QStringLiteral("uri:") + address);

    QFile file(job.SavePath);
    // ReadWrite keeps the bytes already stored, and the seek to the end makes new pieces append to
    // them.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size())) {
        log.d(kDownloadTag, this,
              QStringLiteral("cannot open \"%1\": %2").arg(job.SavePath, file.errorString()));
        return QStringLiteral("error");
    }
    // A file that grew since the jobs were built resumes from where it now ends.
    job.StartPos = file.size();
    bool begun = false;
    THttpStreamHandlers handlers;
    handlers.Cancel = &DisconnectedByForce;
    handlers.OnData = [&](const QByteArray& Piece) {
        // "Begin" waits for the first piece, so a request that brings no data is not announced.
        if (!begun) {
            begun = true;
            sendOut(nullptr, QStringLiteral("Begin|第 ") + job.ParentID + QStringLiteral(" 节 ") +
                                 job.ParentName);
        }
        return file.write(Piece) == Piece.size();
    };
    const int64_t start = job.StartPos;
    const int64_t size = job.Size;
    handlers.OnProgress = [&](int64_t Received, int64_t) {
        // The share of the whole file, stored bytes included: 50 stored and 50 received of 200
        // give 0.5. A size of 0 or less gives 0 and avoids the division.
        CurrentWorkCount = size <= 0 ? 0.0f : float(double(Received + start) / double(size));
    };
    const THttpReply reply = HttpGetStream(address, handlers, ConnectTimeout, ReadTimeout);
    const int64_t length = file.size();
    file.close();

    if (length == 0) {
        // Nothing stored before and nothing received: no file is kept for it.
        QFile::remove(job.SavePath);
        log.d(kDownloadTag, this, QStringLiteral("\"%1\" came empty").arg(job.SourceName));
        return reply.Ok ? QStringLiteral("zeroResource") : QStringLiteral("error");
    }
    if (!reply.Ok) {
        log.d(kDownloadTag, this,
              QStringLiteral("\"%1\" failed after %2 bytes: %3")
                  .arg(address)
                  .arg(length)
                  .arg(reply.Error));
        return QStringLiteral("error");
    }
    if (length < size) {
        log.d(kDownloadTag, this,
              QStringLiteral("\"%1\" holds %2 of %3 bytes; kept for a later resume")
                  .arg(job.SourceName)
                  .arg(length)
                  .arg(size));
        return QStringLiteral("error");
    }
    if (length > size) {
        // The page did not start at fstart: the file cannot be trusted.
        QFile::remove(job.SavePath);
        log.d(kDownloadTag, this,
              QStringLiteral("\"%1\" holds %2 bytes, more than the listed %3; deleted")
                  .arg(job.SourceName)
                  .arg(length)
                  .arg(size));
        return QStringLiteral("error");
    }
    return {};
}

// For a single chapter with three downloads the position starts at 1, so the words are
// "downloadIndex|2", "downloadIndex|3" and then "showChapter", the last with Sender set. The job
// just finished decides between the update and download words, so a mixed chapter is announced by
// the type of its last job.
QString TSingleDownload::finishedWord(size_t Index, TDataObject*& Sender)
{
    const TSingleDownloadItem& job = FDownloadItemList[Index];
    const bool update = job.DownloadType == TDownloadTypeEnum::dtUpdate;
    const size_t chapterIndex = FJobChapter[Index];
    TLogger& log = TLogger::GetInstance();
    log.d(kDownloadTag, this, QStringLiteral("CheckIfFinishDownloadOneChapter-2"));
    if (--FJobsLeft[chapterIndex] == 0) {
        log.d(kDownloadTag, this, QStringLiteral("CheckIfFinishDownloadOneChapter-3"));
        Sender = FDownloadChapterList[chapterIndex].get();
        return update ? QStringLiteral("updateChapter") : QStringLiteral("showChapter");
    }
    ++FCurrentDownloadPos;
    return (update ? QStringLiteral("updateIndex|") : QStringLiteral("downloadIndex|")) +
           QString::number(FCurrentDownloadPos);
}

} // namespace homework
