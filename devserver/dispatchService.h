#pragma once

#include "devserver/linkModule.h"

namespace devserver {

// The dispatch service: text lines ended by a CR. It sends two challenge numbers and, for a
// right answer, the hall's address. Its directory page on the main web host names the
// service. Switches: "null" (the directory page answers "null"), "badport" (the hall's
// port is not a number); "refuse" closes before "200002".
class TDispatchService : public TLinkModule {
public:
    using TLinkModule::TLinkModule;

    QString Link() const override { return QStringLiteral("dispatch"); }
    int DefaultPort() const override { return 8002; }
    QList<TSwitchDecl> OwnSwitches() const override;
    bool HasHandshake() const override { return true; }
    void AddPages(TWebPages& Pages) override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;
};

// The numbers of an answer line "300001 x y"; false for any other line.
bool ReadDispatchAnswer(const QString& Line, int32_t& X, int32_t& Y);

} // namespace devserver
