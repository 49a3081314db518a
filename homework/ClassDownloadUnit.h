#pragma once
// The chapter download: fetches the source files of one chapter, or of a list of chapters,
// into the data folder on a worker thread, resuming every file that is present but short by
// asking the page for the rest from its length and appending the bytes to the file as they
// arrive. Its words tell the host (the chapter list) when a transfer begins, when a file is
// done, when a whole chapter is there (so the host can record it), when everything is done
// and when something failed.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "homework/BaseDataStructure.h"

namespace homework {

class TSingleDownload {
public:
    // ProgramFolder: the folder (ending in "/") whose "qmvr/" receives the files.
    explicit TSingleDownload(QString ProgramFolder);
    // Cancels a running transfer and waits for the thread; words still on their way are
    // dropped.
    ~TSingleDownload();
    TSingleDownload(const TSingleDownload&) = delete;
    TSingleDownload& operator=(const TSingleDownload&) = delete;

    // The words, on the host's thread (Sender: a chapter of the download, or none):
    // "showChapter" / "updateChapter" with the chapter once every source of it is complete
    // (the latter when its last fetched file was marked for update); "downloadIndex|n" /
    // "updateIndex|n" for any other finished file; "Begin|第 <id> 节 <name>" when a transfer
    // begins; "Finish" when every file is handled; "error" when a transfer failed or left a
    // file of the wrong size; "zeroResource" when a transfer left an empty file.
    TNotifyClick OnSendOut;
    int32_t ConnectTimeout = 30000;
    int32_t ReadTimeout = 30000;

    // Keeps a copy of the chapter and builds its jobs: a source marked NeedUpdate loses its
    // file and is fetched from 0, a short file is resumed from its length, a complete one is
    // dropped. A chapter left without jobs is reported at once ("showChapter"). The file
    // counter of the progress words starts at 1.
    void SetDownloadInfo(const TSingleChapterItem& Chapter);
    // The same for copies of every chapter of the list; the counter starts at 0.
    void SetDownloadInfo(const std::vector<const TSingleChapterItem*>& Chapters);

    // Runs the jobs on the worker thread.
    void Start();
    // Breaks off the transfer in progress, which then ends as "error" with its bytes kept.
    void PauseTheDownload();
    // The worker has ended (its last word may still be on its way).
    bool Finished() const { return FFinished.load(); }

    // The fraction of the current file present, 0 when no file is in progress.
    std::atomic<float> CurrentWorkCount{0};

    // The jobs built so far (tests and the host's panel).
    const std::vector<TSingleDownloadItem>& Jobs() const { return FDownloadItemList; }

private:
    void addChapter(const TSingleChapterItem& Chapter);
    void Execute();
    // Fetches job Index; answers the word its end calls for ("" when the file is complete).
    QString transfer(size_t Index);
    // The word for a complete file of job Index, and its chapter as sender.
    QString finishedWord(size_t Index, TDataObject*& Sender);
    // Hands the word to OnSendOut on the host's thread.
    void sendOut(TDataObject* Sender, const QString& Word);

    QString FProgramFolder;
    std::vector<std::unique_ptr<TSingleChapterItem>> FDownloadChapterList;
    std::vector<TSingleDownloadItem> FDownloadItemList;
    std::vector<size_t> FJobChapter;          // the chapter of each job
    std::vector<int32_t> FJobsLeft;           // per chapter: its jobs not yet complete
    int32_t FCurrentDownloadPos = 0;          // the file counter of the progress words
    std::atomic<bool> DisconnectedByForce{false};
    std::atomic<bool> FFinished{false};
    std::unique_ptr<QObject> FContext; // receives the words on the host's thread
    std::thread FThread;
};

} // namespace homework
