#include "devserver/downloadServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <optional>

#include "devserver/serverContext.h"
#include "devserver/wire.h"

namespace devserver {

namespace {

// Frame types of the link.
enum : uint8_t {
    ChallengeFrame = 1, // server: challenge; client: a request
    AnswerFrame = 2,    // client: the answer; server: unknown name
    ErrorFrame = 3,
    SizeFrame = 4,
    ChunkFrame = 5,
    EndFrame = 6,
    SpeedFrame = 7,
    VerdictFrame = 8,
};
// Stop feeding chunks while this many bytes are still unsent.
constexpr int64_t FeedMark = 1024 * 1024;

class TDownloadHandler : public TLinkHandler {
public:
    TDownloadHandler(TDownloadServer& Server, TSession& Session)
        : FServer(Server), FSession(Session), FFrames(TFrameReader::TLength::U32, 153600)
    {
    }

    void Started() override
    {
        FRefused = TakeRefusal();
        FChallenge = FSession.Context().Handshakes.MakeChallenge();
        FSession.Send(Frame32(ChallengeFrame, TWireWriter().U32(1).Latin32(FChallenge).Data()));
        if (FSession.On("coalesce") && !FRefused) {
            FSession.Send(Frame32(VerdictFrame, TWireWriter().U32(1).Data()));
            FVerdictSent = true;
            FAccepted = true;
        }
    }

    void Received(const QByteArray& Bytes) override
    {
        FFrames.Append(Bytes);
        TFrame frame;
        while (!FSession.Closing() && FFrames.Next(frame)) {
            if (frame.Type == AnswerFrame)
                Answer(ReadDownloadAnswer(frame.Body));
            else if (frame.Type == ChallengeFrame)
                Request(ReadDownloadRequest(frame.Body));
            else
                FSession.Log(QStringLiteral("unhandled type %1 (%2 bytes)")
                                 .arg(frame.Type)
                                 .arg(frame.Body.size()));
        }
    }

    void Drained() override { Feed(); }

private:
    // Whether this connection is refused: "refuse" refuses every one, "refuse=N" the next N,
    // each taking one, the switch clearing after the last.
    bool TakeRefusal()
    {
        const std::optional<QString> refuse = FSession.Switch(QStringLiteral("refuse"));
        if (!refuse)
            return false;
        if (refuse->isEmpty())
            return true;
        TServerContext& c = FSession.Context();
        TFaultSpec rule{Link(), QStringLiteral("refuse"), QString(), FSession.User()};
        const int64_t left = refuse->toLongLong();
        if (left <= 1) {
            c.Switches.Clear(rule);
            return left == 1;
        }
        rule.Value = QString::number(left - 1);
        QString fault;
        c.Switches.Set(rule, fault);
        return true;
    }
    static QString Link() { return QStringLiteral("download"); }

    void Answer(const QString& Text)
    {
        const bool right =
            !FRefused && (FSession.On("acceptany") ||
                          FSession.Context().Handshakes.DownloadAnswerRight(FChallenge, Text));
        FSession.Log(QStringLiteral("type 2 answer %1")
                         .arg(FRefused ? "refused"
                              : right  ? "right"
                                       : "wrong"));
        if (!right) {
            FSession.Send(Frame32(VerdictFrame, TWireWriter().U32(0).Data()));
            FSession.Close(QStringLiteral("answer not taken"));
            return;
        }
        FAccepted = true;
        if (!FVerdictSent) {
            FVerdictSent = true;
            FSession.Send(Frame32(VerdictFrame, TWireWriter().U32(1).Data()));
        }
    }

    void Request(const TDownloadRequest& R)
    {
        const QString name = R.Name;
        const uint32_t localSize = R.LocalSize;
        const bool speed = R.Speed;
        if (!FAccepted) {
            FSession.Log(QStringLiteral("request before the answer: closed"));
            FSession.Close(QStringLiteral("request before the answer"));
            return;
        }
        FSession.Log(QStringLiteral("type 1 request \"%1\" from %2%3")
                         .arg(name)
                         .arg(localSize)
                         .arg(speed ? QString() : QStringLiteral(" (no speed reports)")));
        FFile.reset();
        FBytes.clear();
        FActive = false;
        const auto package = FSession.Context().State.Data().Packages.constFind(name);
        const auto extra = FSession.Context().ExtraDownloads.constFind(name);
        const bool isExtra = extra != FSession.Context().ExtraDownloads.constEnd();
        if (FSession.On("missing") ||
            (!isExtra && package == FSession.Context().State.Data().Packages.constEnd())) {
            FSession.Log(QStringLiteral("type 2: \"%1\" is not served").arg(name));
            FSession.Send(Frame32(AnswerFrame));
            return;
        }
        int64_t total = isExtra ? extra->size() : package->Bytes.size();
        if (isExtra) {
            FBytes = *extra;
        } else if (!package->File.isEmpty()) {
            FFile = std::make_unique<QFile>(package->File);
            if (!FFile->open(QIODevice::ReadOnly)) {
                FFile.reset();
                total = -1;
            } else {
                total = FFile->size();
            }
        } else if (!package->Program.isEmpty()) {
            FBytes = FServer.ProgramArchive(*package);
            total = FBytes.isEmpty() ? -1 : FBytes.size();
        } else {
            FBytes = package->Bytes;
        }
        if (FSession.On("error") || total < 0 || total > int64_t(UINT32_MAX)) {
            FSession.Log(QStringLiteral("type 3: \"%1\" cannot be read").arg(name));
            FFile.reset();
            FSession.Send(Frame32(ErrorFrame));
            return;
        }
        FTotal = total;
        FOffset = std::min<int64_t>(localSize, total);
        FEnd = total;
        if (FSession.On("truncate"))
            FEnd = std::max<int64_t>(FOffset, total - std::min<int64_t>(1024, total - FOffset));
        FBadLength = FSession.Switch("badlength");
        FSpeed = speed;
        FActive = true;
        FStarted.start();
        FSentThisRequest = 0;
        FSession.Send(Frame32(SizeFrame, TWireWriter().U32(uint32_t(total)).Data()));
        Feed();
    }

    // Sends chunks while the queue has room; the session asks again once it drains.
    void Feed()
    {
        while (FActive && !FSession.Closing() && FSession.Pending() < FeedMark) {
            if (FBadLength) {
                const uint32_t n = uint32_t(FBadLength->toLongLong());
                FSession.Log(QStringLiteral("bad length %1 sent").arg(n));
                if (n == 0)
                    FSession.Send(TWireWriter().U32(0).Data());
                else
                    FSession.Send(TWireWriter().U32(n).U8(ChunkFrame).Data() +
                                  Read(std::min<int64_t>(DownloadChunk, FEnd - FOffset)));
                FActive = false;
                return;
            }
            if (FOffset >= FEnd) {
                FSession.Send(Frame32(EndFrame));
                FSession.Log(QStringLiteral("type 6 after %1 bytes").arg(FSentThisRequest));
                FActive = false;
                FFile.reset();
                return;
            }
            const QByteArray chunk = Read(std::min<int64_t>(DownloadChunk, FEnd - FOffset));
            if (chunk.isEmpty()) {
                FSession.Log(QStringLiteral("type 3: read failure"));
                FSession.Send(Frame32(ErrorFrame));
                FActive = false;
                FFile.reset();
                return;
            }
            FOffset += chunk.size();
            FSentThisRequest += chunk.size();
            FSession.Send(Frame32(ChunkFrame, chunk));
            if (FSpeed) {
                const int64_t ms = std::max<int64_t>(1, FStarted.elapsed());
                const int64_t perSecond = std::max<int64_t>(1, FSentThisRequest * 1000 / ms);
                const int64_t left = (FTotal - FOffset + perSecond - 1) / perSecond;
                FSession.Send(
                    Frame32(SpeedFrame, TWireWriter()
                                            .U32(uint32_t(std::min<int64_t>(perSecond, UINT32_MAX)))
                                            .U32(uint32_t(left))
                                            .Data()));
            }
        }
    }

    QByteArray Read(int64_t Count)
    {
        if (Count <= 0)
            return {};
        if (FFile) {
            if (!FFile->seek(FOffset))
                return {};
            return FFile->read(Count);
        }
        return FBytes.mid(FOffset, Count);
    }

    TDownloadServer& FServer;
    TSession& FSession;
    TFrameReader FFrames;
    QString FChallenge;
    bool FRefused = false; // this connection gets the verdict 0
    bool FAccepted = false;
    bool FVerdictSent = false;
    // The transfer in progress.
    bool FActive = false;
    QByteArray FBytes;
    std::unique_ptr<QFile> FFile;
    int64_t FTotal = 0;
    int64_t FOffset = 0;
    int64_t FEnd = 0;
    int64_t FSentThisRequest = 0;
    bool FSpeed = true;
    std::optional<QString> FBadLength;
    QElapsedTimer FStarted;
};

} // namespace

TDownloadRequest ReadDownloadRequest(const QByteArray& Body)
{
    TWireReader r(Body);
    TDownloadRequest request;
    request.Name = QString::fromLatin1(r.Bytes(r.U32()));
    request.LocalSize = r.U32();
    request.Speed = !request.Name.endsWith(QLatin1String(" 0"));
    if (!request.Speed)
        request.Name.chop(2);
    return request;
}

QString ReadDownloadAnswer(const QByteArray& Body)
{
    TWireReader r(Body);
    return QString::fromLatin1(r.Bytes(r.U32()));
}

QList<TSwitchDecl> TDownloadServer::OwnSwitches() const
{
    return {{QStringLiteral("truncate"), TSwitchValue::None},
            {QStringLiteral("badlength"), TSwitchValue::OptionalCount},
            {QStringLiteral("missing"), TSwitchValue::None},
            {QStringLiteral("error"), TSwitchValue::None}};
}

std::unique_ptr<TLinkHandler> TDownloadServer::NewHandler(TSession& Session)
{
    return std::make_unique<TDownloadHandler>(*this, Session);
}

QByteArray TDownloadServer::ProgramArchive(const TPackage& Package)
{
    const auto kept = FProgramArchives.constFind(Package.Remote);
    if (kept != FProgramArchives.constEnd())
        return *kept;
    QByteArray zipped;
    try {
        zipped = ZipFile(Package.Program, Package.Remote + QStringLiteral(".exe"));
    } catch (const EDataError& e) {
        FContext.Log.Line(QStringLiteral("download"),
                          QStringLiteral("package %1 not made: %2").arg(Package.Remote, e.Text()));
        return {};
    }
    FContext.Log.Line(
        QStringLiteral("download"),
        QStringLiteral("package %1 made, %2 bytes").arg(Package.Remote).arg(zipped.size()));
    FProgramArchives.insert(Package.Remote, zipped);
    return zipped;
}

} // namespace devserver
