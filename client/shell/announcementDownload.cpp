#include "client/shell/announcementDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include "platform/net/httpClient.h"

TThreadHttp::TThreadHttp(const QString& Url, const QString& Folder, const QString& FileName,
                         QObject* Receiver, TSendOut OnSendOut)
    : FUrl(Url), FFolder(Folder), FFileName(FileName), FReceiver(Receiver),
      FOnSendOut(std::move(OnSendOut))
{
    start();
}

TThreadHttp::~TThreadHttp()
{
    FDropped = true;
    // The thread may be waiting for its save step on the receiver's thread, which is this
    // one: that step runs here (and does nothing, the download being dropped).
    while (!wait(20))
        QCoreApplication::sendPostedEvents(FReceiver, QEvent::MetaCall);
}

void TThreadHttp::Send(const char* Word)
{
    QString text = QString::fromLatin1(Word);
    Raise(FOnSendOut, text);
}

bool TThreadHttp::SaveReply(const QByteArray& Bytes)
{
    QDir().mkpath(FFolder);
    QSaveFile file(FFolder + FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(Bytes) != Bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TThreadHttp::run()
{
    Send("begin");
    const THttpReply reply = HttpGet(FUrl, 5000, 15000);
    getCount = reply.Body.size();
    Send("end");
    // Only a whole reply of a sane size is kept: a cut or refused one would otherwise stay in
    // the folder as the announcement for ever.
    if (!reply.Ok || reply.Body.size() > MaxPackageSize) {
        Send("error");
        return;
    }
    QMetaObject::invokeMethod(
        FReceiver,
        [this, &reply] {
            if (FDropped || !SaveReply(reply.Body))
                return;
            Send("workend");
        },
        Qt::BlockingQueuedConnection);
}
