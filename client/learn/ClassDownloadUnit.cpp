/*
 * Runs one HTTP transfer on its own thread, appending to a file that may already hold the first
 * part of a class. SetDownloadInfo opens the file and starts Execute, which writes through the
 * stream handlers and reports by SendOut. The stop flag both cancels the request and silences
 * queued events.
 */
#include "client/learn/ClassDownloadUnit.h"

#include <QMetaObject>

#include "platform/net/httpClient.h"

namespace learn {

TSingleDownload::TSingleDownload(QObject* Receiver, TSendOut_Download OnSendOut)
    : FReceiver(Receiver), FOnSendOut(std::move(OnSendOut))
{
}

TSingleDownload::~TSingleDownload()
{
    PauseTheDownload();
    if (FThread.joinable())
        FThread.join();
}

bool TSingleDownload::SetDownloadInfo(const QString& inAddress)
{
    FFile.setFileName(FileSavePath);
    if (!FFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    StartValue = FFile.size();
    FWorkCount = StartValue;
    // The size on disk ends the address as the resume offset: an inAddress ending in "fstart="
    // with 4096 bytes held gives "fstart=4096", and writing goes on at byte 4096.
    theFilePath = inAddress + QString::number(StartValue);
    FFile.seek(StartValue);
    FThread = std::thread([this] { Execute(); });
    return true;
}

void TSingleDownload::PauseTheDownload()
{
    DisconnectedByForce->store(true);
}

void TSingleDownload::SendOut(const QString& Msg)
{
    if (!FReceiver || !FOnSendOut)
        return;
    QMetaObject::invokeMethod(
        FReceiver.data(),
        [Handler = FOnSendOut, Stop = DisconnectedByForce, Msg] {
            // Tested on the receiver's thread, since a pause may come between posting and
            // delivery. Stop shares ownership of the flag, so it can outlive the object.
            if (!Stop->load())
                Handler(Msg);
        },
        Qt::QueuedConnection);
}

void TSingleDownload::Execute()
{
    SendOut(QStringLiteral("Begin"));
    bool written = true;
    THttpStreamHandlers handlers;
    handlers.OnData = [&](const QByteArray& Piece) {
        if (FFile.write(Piece) != Piece.size()) {
            written = false;
            return false;
        }
        FWorkCount += Piece.size();
        return true;
    };
    handlers.Cancel = DisconnectedByForce.get();
    const THttpReply reply = HttpGetStream(theFilePath, handlers, ConnectTimeout, ReadTimeout);
    FFile.flush();
    const int64_t onDisk = FFile.size();
    FFile.close();
    FWorkCount = onDisk;
    if (DisconnectedByForce->load())
        return;
    // A reply that ends short of the class (the server closed early) is a failure, so the
    // class can be resumed from what is on disk.
    const bool whole = FileSize <= 0 || onDisk == FileSize;
    if (reply.Ok && written && whole)
        SendOut(QStringLiteral("Finish"));
    else
        SendOut(QStringLiteral("Error ") + QString::number(onDisk));
}

} // namespace learn
