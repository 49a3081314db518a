#pragma once

#include <QByteArray>
#include <QHash>

#include "devserver/dataFolder.h"
#include "devserver/linkModule.h"

namespace devserver {

// The download server: frames [u32 N][u8 type][N - 1 bytes]. It sends a challenge, checks
// the answer, and serves the manifest's remote names in chunks of at most 64 KB from the
// size the client already holds (and the files of the context's ExtraDownloads), each followed by a
// speed report unless the client asked for none. The connection stays open for the next request.
// Switches: "truncate" (the end mark before the last bytes), "badlength" (a frame of N = 0, or
// "badlength=N" beyond the client's buffer), "missing" (type 2), "error" (type 3); "refuse" answers
// the challenge with the verdict 0 ("refuse=N": the next N connections, then it clears). A program
// package is zipped when it is first asked for and kept.
class TDownloadServer : public TLinkModule {
public:
    using TLinkModule::TLinkModule;

    QString Link() const override { return QStringLiteral("download"); }
    int DefaultPort() const override { return 3000; }
    QList<TSwitchDecl> OwnSwitches() const override;
    bool HasHandshake() const override { return true; }
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    // The archive of a program package, made on the first call; empty when the program cannot
    // be read.
    QByteArray ProgramArchive(const TPackage& Package);

private:
    QHash<QString, QByteArray> FProgramArchives; // by remote name
};

// A file request (type 1): the remote name, the bytes the client holds, and whether it wants
// speed reports (a name followed by " 0" asks for none). Raises EWireError.
struct TDownloadRequest {
    QString Name;
    uint32_t LocalSize = 0;
    bool Speed = true;
};
TDownloadRequest ReadDownloadRequest(const QByteArray& Body);
// The answer to the challenge (type 2). Raises EWireError.
QString ReadDownloadAnswer(const QByteArray& Body);

// Largest chunk of content in one type-5 frame.
constexpr int DownloadChunk = 64 * 1024;

} // namespace devserver
