#pragma once

#include "devserver/linkModule.h"
#include "devserver/serverState.h"

namespace devserver {

// The snapshot server: frames [u32 N][u8 type][N - 1 bytes]. It greets with its verdict and
// answers a request with the zlib-compressed user and game records of the lists: the record
// count, the compressed size, the data in pieces of at most 32 KB and the end mark.
// Switches: "count0" (a count of 0 and nothing more), "corrupt" (damaged zlib data),
// "silent" (nothing is sent at all), "finish7" (end mark type 7); "refuse" greets with 0.
class TSnapshotServer : public TLinkModule {
public:
    using TLinkModule::TLinkModule;

    QString Link() const override { return QStringLiteral("snapshot"); }
    int DefaultPort() const override { return 8001; }
    QList<TSwitchDecl> OwnSwitches() const override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;
};

constexpr int SnapshotPiece = 32 * 1024;

// The body of a request frame (type 2): [u8 2][u32 n][n bytes: user name]. False for another
// kind of request; raises EWireError for a body that does not hold its name.
bool ReadSnapshotRequest(const QByteArray& Body, QString& User);

// The compressed snapshot of the state and its record count.
QByteArray CompressedSnapshot(const TServerState& State, int32_t& Count);

// How an answer goes out, by the switches of the link that sends it.
struct TSnapshotForm {
    bool Corrupt = false;    // the zlib data damaged after its header
    bool Finish7 = false;    // the end mark of type 7 rather than 5
    uint8_t LaterPieces = 3; // the type of the pieces after the first (type 3)
};

// The frames of the answer to a request: the record count (type 2), the compressed size (4),
// the zlib data of Records (records in the snapshot's form, listRecords.h) in pieces of at
// most SnapshotPiece bytes, and the end mark.
QList<QByteArray> SnapshotAnswer(const QByteArray& Records, int32_t Count,
                                 const TSnapshotForm& Form);
// The answer with nothing to send: a count of 0.
QByteArray EmptySnapshot();

} // namespace devserver
