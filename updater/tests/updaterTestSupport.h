#pragma once

// Helpers of the updater's tests: bounded waits, a temporary program folder, ZIP archives
// written with libzip, and scripted loopback peers for the update service and the download
// servers.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <memory>
#include <vector>
#include <zip.h>

#include "common/localLine.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"

namespace updatertest {

// Bounded waits on the event loop, shared with the network layer's tests.
using loopback::WaitUntil;

// A temporary program folder.
struct TProgramFolder {
    QTemporaryDir Dir;
    QString Path() const { return Dir.path() + u'/'; }
    QString File(const QString& Relative) const { return Path() + Relative; }
    void Write(const QString& Relative, const QByteArray& Bytes) const
    {
        const QString path = File(Relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(Bytes);
    }
    QByteArray Read(const QString& Relative) const
    {
        QFile f(File(Relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool Exists(const QString& Relative) const { return QFile::exists(File(Relative)); }
    // The decoded lines of a bookkeeping file.
    QStringList Records(const QString& Relative) const
    {
        QStringList out;
        if (!Exists(Relative))
            return out;
        TStringList list;
        list.LoadFromFile(File(Relative));
        for (const QString& line : list.Lines())
            out.append(DecodeLocalLine(line));
        return out;
    }
    // Writes the encoded records as a bookkeeping file.
    void WriteRecords(const QString& Relative, const QStringList& Records) const
    {
        QByteArray bytes;
        for (const QString& r : Records)
            bytes += EncodeLocalLine(r).toLatin1() + "\r\n";
        Write(Relative, bytes);
    }
};

struct TZipMember {
    QByteArray Name;
    QByteArray Data;
};

// Writes a ZIP archive of Members to Path.
inline void WriteZip(const QString& Path, const std::vector<TZipMember>& Members)
{
    QDir().mkpath(QFileInfo(Path).path());
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const TZipMember& m : Members) {
        void* copy = malloc(size_t(m.Data.size()) + 1);
        memcpy(copy, m.Data.constData(), size_t(m.Data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(m.Data.size()), 1);
        zip_file_add(archive, m.Name.constData(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
}

// A loopback listener whose connections a test scripts: OnData sees every arrival.
class TScriptedPeer {
public:
    struct TConnection {
        QTcpSocket* Socket = nullptr;
        QByteArray Received;
        bool Closed = false;
    };

    TScriptedPeer()
    {
        Server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&Server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = Server.nextPendingConnection()) {
                auto c = std::make_shared<TConnection>();
                c->Socket = s;
                Connections.push_back(c);
                QObject::connect(s, &QTcpSocket::readyRead, [this, c] {
                    const QByteArray bytes = c->Socket->readAll();
                    c->Received += bytes;
                    if (OnData)
                        OnData(*c, bytes);
                });
                QObject::connect(s, &QTcpSocket::disconnected, [c] { c->Closed = true; });
                if (OnConnection)
                    OnConnection(*c);
            }
        });
    }
    ~TScriptedPeer()
    {
        for (auto& c : Connections)
            c->Socket->abort();
    }

    int32_t Port() const { return Server.serverPort(); }
    TConnection& Last() { return *Connections.back(); }

    QTcpServer Server;
    std::vector<std::shared_ptr<TConnection>> Connections;
    std::function<void(TConnection&)> OnConnection;
    std::function<void(TConnection&, const QByteArray&)> OnData;
};

// A port nothing listens on.
inline int32_t ClosedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int32_t port = s.serverPort();
    s.close();
    return port;
}

// Download-server frames: [u32 N][u8 type][payload], N counting the type and the payload.
inline QByteArray Frame(uint8_t Type, const QByteArray& Payload = {})
{
    QByteArray out(4, '\0');
    qToLittleEndian<uint32_t>(uint32_t(Payload.size() + 1), out.data());
    out.append(char(Type));
    return out + Payload;
}

inline QByteArray U32(uint32_t Value)
{
    QByteArray out(4, '\0');
    qToLittleEndian<uint32_t>(Value, out.data());
    return out;
}

// A scripted download server: sends the challenge on connect, accepts any answer with
// Verdict, and serves Files by request name in chunks.
class TDownloadPeer : public TScriptedPeer {
public:
    TDownloadPeer()
    {
        OnConnection = [this](TConnection& c) {
            if (SendChallenge)
                c.Socket->write(Frame(1, U32(1) + U32(4) + "ABCD"));
            else
                c.Socket->write(Frame(8, U32(Verdict)));
        };
        OnData = [this](TConnection& c, const QByteArray&) { Serve(c); };
    }

    // Answers every whole frame the client has sent so far.
    void Serve(TConnection& c)
    {
        QByteArray& in = c.Received;
        while (in.size() >= 4) {
            const uint32_t n = qFromLittleEndian<uint32_t>(in.constData());
            if (in.size() < qsizetype(n) + 4)
                return;
            const QByteArray frame = in.mid(4, n);
            in.remove(0, n + 4);
            const uint8_t type = uint8_t(frame[0]);
            if (type == 2) {
                Answers.append(QString::fromLatin1(frame.mid(5)));
                c.Socket->write(Frame(8, U32(Verdict)));
            } else if (type == 1) {
                const uint32_t l = qFromLittleEndian<uint32_t>(frame.constData() + 1);
                const QString name = QString::fromLatin1(frame.mid(5, l));
                Requests.append(name);
                RequestSizes.append(qFromLittleEndian<uint32_t>(frame.constData() + 5 + l));
                Reply(c, name, RequestSizes.back());
            }
        }
    }

    void Reply(TConnection& c, const QString& Name, uint32_t Held)
    {
        if (Refused.contains(Name)) {
            c.Socket->write(Frame(2));
            return;
        }
        if (Broken.contains(Name)) {
            c.Socket->write(Frame(5, "part") + U32(0));
            return;
        }
        if (!Files.contains(Name)) {
            c.Socket->write(Frame(3));
            return;
        }
        const QByteArray data = Files.value(Name);
        c.Socket->write(Frame(4, U32(uint32_t(data.size()) + AnnouncedExtra)));
        for (qsizetype at = Held; at < data.size(); at += ChunkSize)
            c.Socket->write(Frame(5, data.mid(at, ChunkSize)));
        c.Socket->write(Frame(7, U32(52310) + U32(7)));
        c.Socket->write(Frame(6));
    }

    bool SendChallenge = true;
    uint32_t Verdict = 1;
    qsizetype ChunkSize = 8192;
    uint32_t AnnouncedExtra = 0; // announce more than is sent: a truncated transfer
    QMap<QString, QByteArray> Files;
    QStringList Refused;
    QStringList Broken; // answered with a frame of length 0
    QStringList Answers;
    QStringList Requests;
    QList<uint32_t> RequestSizes;
};

// A scripted update service: sends Script on connect and collects the client's lines.
class TUpdatePeer : public TScriptedPeer {
public:
    TUpdatePeer()
    {
        OnConnection = [this](TConnection& c) {
            for (const QByteArray& line : Script)
                c.Socket->write(line + "\r\n");
        };
        OnData = [this](TConnection&, const QByteArray& bytes) {
            Pending += bytes;
            qsizetype cr;
            while ((cr = Pending.indexOf('\r')) >= 0) {
                Lines.append(AnsiToString(Pending.left(cr)));
                Pending.remove(0, cr + 1);
            }
            if (OnLine)
                OnLine();
        };
    }
    // Sends more lines on the last connection.
    void Send(const QList<QByteArray>& More)
    {
        for (const QByteArray& line : More)
            Last().Socket->write(line + "\r\n");
    }

    QList<QByteArray> Script;
    QStringList Lines;
    QByteArray Pending;
    std::function<void()> OnLine;
};

} // namespace updatertest
