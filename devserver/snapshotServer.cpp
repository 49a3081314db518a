/*
 * Answers a client's request for a snapshot of the server state with a series of frames, and can
 * spoil the answer in ways set by switches. The handler sends a verdict on connecting, then reads
 * frames until a request names the user, and builds the reply from the shared state. Records are
 * deflated as one block and cut into pieces between a size frame and an end frame. The free
 * functions build and parse these messages without needing a session.
 */
#include "devserver/snapshotServer.h"

#include "devserver/listRecords.h"
#include "devserver/serverContext.h"
#include "devserver/wire.h"

namespace devserver {

namespace {

enum : uint8_t {
    VerdictFrame = 1,
    RequestFrame = 2, // client: the request; server: the record count
    PieceFrame = 3,
    SizeFrame = 4,
    EndFrame = 5,
    EndFrame7 = 7,
};

class TSnapshotHandler : public TLinkHandler {
public:
    explicit TSnapshotHandler(TSession& Session)
        : FSession(Session), FFrames(TFrameReader::TLength::U32, 65536)
    {
    }

    void Started() override
    {
        // A silent link sends no verdict, and Received still takes its frames off the reader but
        // leaves them unanswered.
        if (FSession.On("silent")) {
            FSession.Log(QStringLiteral("silent"));
            return;
        }
        const bool refuse = FSession.On("refuse");
        FSession.Send(Frame32(VerdictFrame, TWireWriter().U8(refuse ? 0 : 1).Data()));
        if (refuse)
            FSession.Close(QStringLiteral("refuse"));
    }

    void Received(const QByteArray& Bytes) override
    {
        FFrames.Append(Bytes);
        TFrame frame;
        while (!FSession.Closing() && FFrames.Next(frame)) {
            if (FSession.On("silent"))
                continue;
            if (frame.Type != RequestFrame) {
                FSession.Log(QStringLiteral("unhandled type %1 (%2 bytes)")
                                 .arg(frame.Type)
                                 .arg(frame.Body.size()));
                continue;
            }
            QString user;
            if (!ReadSnapshotRequest(frame.Body, user)) {
                FSession.Log(QStringLiteral("request of another kind ignored"));
                continue;
            }
            FSession.SetUser(user);
            FSession.Log(QStringLiteral("request"));
            // SetUser aborts the session when a drop=0 applies to this user.
            if (FSession.Closing())
                return;
            Answer();
        }
    }

private:
    void Answer()
    {
        // Asked again although Started did so, because a switch set for one user can only match
        // once SetUser has run.
        if (FSession.On("refuse")) {
            FSession.Close(QStringLiteral("refuse"));
            return;
        }
        if (FSession.On("count0")) {
            FSession.Send(EmptySnapshot());
            FSession.Log(QStringLiteral("count 0"));
            return;
        }
        int32_t count = 0;
        const QByteArray records = SnapshotRecords(FSession.Context().State, &count);
        TSnapshotForm form;
        form.Corrupt = FSession.On("corrupt");
        form.Finish7 = FSession.On("finish7");
        const QList<QByteArray> frames = SnapshotAnswer(records, count, form);
        // Each frame is a unit of its own for the session's switches. The verdict was the first,
        // so drop=3 lets the count and size frames out and closes before any piece.
        for (const QByteArray& f : frames)
            FSession.Send(f);
        FSession.Log(QStringLiteral("%1 records in %2 frames").arg(count).arg(frames.size()));
    }

    TSession& FSession;
    TFrameReader FFrames;
};

} // namespace

bool ReadSnapshotRequest(const QByteArray& Body, QString& User)
{
    TWireReader r(Body);
    // A body starting with another byte is refused and User stays as it was; otherwise a 32-bit
    // length and a Latin-1 name follow.
    if (r.U8() != 2)
        return false;
    User = QString::fromLatin1(r.Bytes(r.U32()));
    return true;
}

QByteArray CompressedSnapshot(const TServerState& State, int32_t& Count)
{
    return Deflate(SnapshotRecords(State, &Count));
}

// The count frame alone is the whole answer: no size, piece or end frame follows it.
QByteArray EmptySnapshot()
{
    return Frame32(RequestFrame, TWireWriter().I32(0).Data());
}

QList<QByteArray> SnapshotAnswer(const QByteArray& Records, int32_t Count,
                                 const TSnapshotForm& Form)
{
    QByteArray data = Deflate(Records);
    if (Form.Corrupt) {
        // The header stays, so inflating starts and fails inside the data.
        for (qsizetype i = 2; i < data.size(); ++i)
            data[i] = char(data[i] ^ 0x5A);
    }
    QList<QByteArray> frames{Frame32(RequestFrame, TWireWriter().I32(Count).Data()),
                             Frame32(SizeFrame, TWireWriter().I32(int32_t(data.size())).Data())};
    // The first piece has its own frame type and later ones take the type from Form. Data of two
    // and a half pieces makes three frames, the last one shorter.
    for (int64_t at = 0; at < data.size(); at += SnapshotPiece)
        frames << Frame32(at == 0 ? uint8_t(PieceFrame) : Form.LaterPieces,
                          data.mid(at, SnapshotPiece));
    frames << Frame32(Form.Finish7 ? EndFrame7 : EndFrame);
    return frames;
}

QList<TSwitchDecl> TSnapshotServer::OwnSwitches() const
{
    // These switches carry no value; On tests only whether they are set.
    return {{QStringLiteral("count0"), TSwitchValue::None},
            {QStringLiteral("corrupt"), TSwitchValue::None},
            {QStringLiteral("silent"), TSwitchValue::None},
            {QStringLiteral("finish7"), TSwitchValue::None}};
}

std::unique_ptr<TLinkHandler> TSnapshotServer::NewHandler(TSession& Session)
{
    return std::make_unique<TSnapshotHandler>(Session);
}

} // namespace devserver
