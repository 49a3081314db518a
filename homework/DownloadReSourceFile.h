#pragma once
// The resource package update of the homework program: the version reply of the web service,
// the download list built from it against the packages in the data folder, and the one
// thread that fetches the whole list by HTTP GET, resuming each package from its partial
// "tmp_" file.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "common/BasicClass.h"

namespace homework {

// One record of the version reply: name~version~size~URL~(unused).
struct TPackageVersion {
    QString Name;
    int32_t Version = 0;
    int64_t Size = 0;
    QString Url;
};

// The records of a version reply, in reply order. A version or size that is not a whole
// number ends the parsing there; Problems then says where, and Records holds those before it.
struct TVersionReply {
    std::vector<TPackageVersion> Records;
    QStringList Problems;
};
TVersionReply ParseVersionReply(const QString& Reply);

// Whether Name may name a file in the data folder: not empty, at most 255 bytes, no "/",
// "\", "..", ":", blank, "~" or control character.
bool IsPlainPackageName(const QString& Name);

// What the update fetches: entries name~size~URL separated by blanks, each queued one in
// front of the others (so in the reverse of the reply's order), and the listed version of
// each queued package.
struct TDownloadList {
    QString List;
    QHash<QString, int32_t> Versions;
    QStringList Skipped; // records passed over for an unsafe name or URL, and parse problems
};
// Builds the list for DataFolder (ending in "/"): version 0 is skipped; a package present
// locally is skipped when its name ends in ".db", and otherwise queued when it does not read
// or its version is lower than the reply's; a missing package is queued.
TDownloadList BuildDownloadList(const QString& DataFolder, const QString& Reply);

// Fetches every entry of a download list into a folder. Words to OnSendOut, on the UI thread:
// "begin" (the first bytes of the first package), "end" (a package's transfer ended),
// "workend" (every package is in place), "error" (a failure; the thread has ended).
//
// Each package is requested as URL?fname=name&fstart=n, n the length of its partial file
// "tmp_" + name, and the reply is appended to the partial. Only a partial of exactly the
// listed size that, for a ".dat" package, reads with the package reader and carries the
// listed version replaces the package, by one rename. A shorter partial stays for a later
// resume; a longer or unreadable one is deleted so that the next start fetches it from 0.
class TDownloadPackageThread {
public:
    // packageStr: the download list; getPath: the first URL (every entry brings its own);
    // savePath: the target folder, ending in "/".
    TDownloadPackageThread(QString packageStr, QString getPath, QString savePath);
    // Cancels a running transfer and waits for the thread.
    ~TDownloadPackageThread();
    TDownloadPackageThread(const TDownloadPackageThread&) = delete;
    TDownloadPackageThread& operator=(const TDownloadPackageThread&) = delete;

    TSendOut OnSendOut;
    // The listed versions of the ".dat" packages, checked before a package is replaced.
    QHash<QString, int32_t> ExpectedVersions;
    int32_t ConnectTimeout = 10000;
    int32_t ReadTimeout = 30000;

    void Start();
    // Asks the thread to stop after its current package.
    void Terminate();
    // Its words are no longer heard.
    void Forget() { FForgotten = true; }
    // The fraction of the current package received, 0 to 1.
    float LoadingPercent() const { return FDownloadPercent.load(); }
    // The thread has ended (its last word may still be on its way).
    bool Finished() const { return FFinished.load(); }

private:
    void Execute();
    // Fetches one entry; false after a failure (already reported).
    bool fetchEntry(const QString& Entry);
    // Checks the finished partial and puts it in place; false after a failure.
    bool finishCurrentFile(const QString& Partial, const QString& Target);
    // Hands Word to OnSendOut on the UI thread, unless forgotten.
    void sendOut(const QString& Word);

    QString FPackageStr;
    QString FFileGetPath;
    QString FFileSavePath;
    QString FCurFileName;
    int64_t FPackageSize = 0;
    int64_t FStartPos = 0;
    bool FIsFirst = true;
    std::atomic<float> FDownloadPercent{0};
    std::atomic<bool> FStop{false};
    std::atomic<bool> FCancel{false};
    std::atomic<bool> FFinished{false};
    bool FForgotten = false;           // UI thread only
    std::unique_ptr<QObject> FContext; // receives the words on the UI thread
    std::thread FThread;
};

} // namespace homework
