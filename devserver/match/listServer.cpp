/*
 * Tells a client which users and games belong to the match it was just redirected to. TListServer
 * makes a TListHandler for each session, which passes the bytes on to a TListConnection. That one
 * greets in Started, cuts the input into frames in Received and answers from the shared
 * TMatchHall, which must have noted the redirect before the request arrives.
 */
#include "devserver/match/listServer.h"

#include "devserver/match/matchHall.h"
#include "devserver/snapshotServer.h"

namespace devserver::match {

namespace {

enum : uint8_t { VerdictType = 1, RequestType = 2 };

class TListHandler : public TLinkHandler {
public:
    TListHandler(TMatchHall& Hall, TSession& Session) : FPeer(Session), FConnection(Hall, FPeer) {}

    void Started() override { FConnection.Started(); }
    void Received(const QByteArray& Bytes) override { FConnection.Received(Bytes); }

private:
    // Must stay declared before FConnection, which keeps a reference to it: members are built in
    // this order and destroyed in reverse.
    game::TSessionPeer FPeer;
    TListConnection FConnection;
};

} // namespace

TListConnection::TListConnection(TMatchHall& Hall, game::TGamePeer& Peer)
    : FHall(Hall), FPeer(Peer), FFrames(TFrameReader::TLength::U32, 65536)
{
}

void TListConnection::Started()
{
    if (FPeer.On(QStringLiteral("silent"))) {
        FPeer.Log(QStringLiteral("silent"));
        return;
    }
    const bool refuse = FPeer.On(QStringLiteral("refuse"));
    FPeer.Send(Frame32(VerdictType, TWireWriter().U8(refuse ? 0 : 1).Data()));
    if (refuse)
        FPeer.Close(QStringLiteral("refuse"));
}

void TListConnection::Received(const QByteArray& Bytes)
{
    FFrames.Append(Bytes);
    TFrame frame;
    // Closing is checked before each frame, so frames already buffered are not answered once the
    // peer is closing.
    while (!FPeer.Closing() && FFrames.Next(frame)) {
        // Frames are still taken out, so a silent connection does not pile up input.
        if (FPeer.On(QStringLiteral("silent")))
            continue;
        QString user;
        if (frame.Type != RequestType || !ReadSnapshotRequest(frame.Body, user)) {
            FPeer.Log(QStringLiteral("unhandled type %1 (%2 bytes)")
                          .arg(frame.Type)
                          .arg(frame.Body.size()));
            continue;
        }
        FPeer.SetUser(user);
        // SetUser can leave the peer closing; the redirect is then not used up.
        if (FPeer.Closing())
            return;
        // Taking the redirect removes it, so a second request gets 0 and an empty list. This comes
        // before the "emptylist" check, so that switch uses it up too.
        const int32_t match = FHall.TakeRedirect(user);
        FPeer.Log(QStringLiteral("request for match %1").arg(match));
        if (match == 0 || FPeer.On(QStringLiteral("emptylist"))) {
            FPeer.Send(EmptySnapshot());
            continue;
        }
        int32_t count = 0;
        const QByteArray records = FHall.ListRecords(match, count);
        TSnapshotForm form;
        form.Corrupt = FPeer.On(QStringLiteral("corruptlist"));
        form.Finish7 = FPeer.On(QStringLiteral("finish7"));
        form.LaterPieces = 6;
        const QList<QByteArray> frames = SnapshotAnswer(records, count, form);
        for (const QByteArray& f : frames)
            FPeer.Send(f);
        FPeer.Log(QStringLiteral("%1 records of match %2 in %3 frames")
                      .arg(count)
                      .arg(match)
                      .arg(frames.size()));
    }
}

TListServer::TListServer(TServerContext& Context, std::shared_ptr<TMatchHall> Hall)
    : TLinkModule(Context), FHall(std::move(Hall))
{
}

QList<TSwitchDecl> TListServer::OwnSwitches() const
{
    return {{QStringLiteral("silent"), TSwitchValue::None},
            {QStringLiteral("emptylist"), TSwitchValue::None},
            {QStringLiteral("corruptlist"), TSwitchValue::None},
            {QStringLiteral("finish7"), TSwitchValue::None}};
}

std::unique_ptr<TLinkHandler> TListServer::NewHandler(TSession& Session)
{
    return std::make_unique<TListHandler>(*FHall, Session);
}

} // namespace devserver::match
