#pragma once

#include <QJsonObject>
#include <QSet>

#include "devserver/linkModule.h"
#include "devserver/lobby/lobbyData.h"

namespace devserver::lobby {

// The lobby's pages after login, on every mirror address: the hot-match registration and its
// cancelling, the match description, the cup registration and its daily sign-in, and the
// cup site's login page (main web host). A module without a port of its own; its state
// (registrations, gold spent, sign-ins) is kept in memory and shown in the state page.
class TLobbyModule : public TLinkModule {
public:
    explicit TLobbyModule(TServerContext& Context) : TLinkModule(Context) {}

    QString Link() const override { return QStringLiteral("lobby"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    QJsonObject StatePart() const override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession&) override { return nullptr; }

    const TLobbyData& Data() const { return FData; }

private:
    THotMatch* findMatch(const QString& Id);
    QString registration(const QString& MatchId, const QString& User);
    QString cancellation(const QString& MatchId, const QString& User);
    QString signIn(const QString& User);

    TLobbyData FData;
    QSet<QString> FSignedToday;
};

// The lines jiazhang.php answers the account Parent: "-3" for an account that is no parent
// (or has no child), else where the child is: "-1" in a classroom of the classroom server,
// "<server number>`<child>" for the mirror of its game-server session, "-2" when neither.
QString ChildStatusLines(const TServerContext& Context, const QString& Parent);

} // namespace devserver::lobby
