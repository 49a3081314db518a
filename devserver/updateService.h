#pragma once

#include <QList>
#include <vector>

#include "devserver/linkModule.h"

namespace devserver {

// The update service: text lines ended by a CR. It sends a challenge, checks the answer,
// and answers a list request with the manifest's files and the download servers.
// Switches: "nocr" (no CR after "200001" and "200002"), "deadservers=N" (N unreachable
// download servers listed first); "refuse" closes on the answer.
class TUpdateService : public TLinkModule {
public:
    using TLinkModule::TLinkModule;

    QString Link() const override { return QStringLiteral("update"); }
    int DefaultPort() const override { return 8888; }
    QList<TSwitchDecl> OwnSwitches() const override;
    bool HasHandshake() const override { return true; }
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;
};

} // namespace devserver
