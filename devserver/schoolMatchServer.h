#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <deque>
#include <memory>
#include <vector>

#include "devserver/linkModule.h"
#include "devserver/schoolmatch/matchPlay.h"
#include "devserver/schoolmatch/schoolGames.h"

namespace devserver {

class TSchoolMatchHandler;

// One received line of the school-match link: its code (the text before the first blank, or
// the whole line), what follows the code and its blank, and the form the state shows (the
// password line as "300003 ***").
struct TSchoolMatchLine {
    QString Code;
    QString Rest;
    QString Shown;
};
// Decodes one line (without its carriage return) from the legacy code page and trims it.
TSchoolMatchLine ReadSchoolMatchLine(const QByteArray& Raw);

// What one connection sent, kept for the state page.
struct TSchoolMatchRecord {
    uint64_t Id = 0;
    QString User;
    bool Open = true;
    bool LoggedIn = false;
    QStringList Lines;   // the lines as shown, oldest first (the password masked)
    int64_t Dropped = 0; // lines no longer kept
};

// The school-match server: text lines ended by a carriage return both ways, in the legacy
// code page. It sends "200001 " and a challenge, checks "300001 " and the answer by the
// school-match rule (a wrong one closes), asks "200002" for the account ("300002 " + name) and
// "200003" for its password ("300003 " + password, checked against the data folder; a wrong
// one, or the switch "refuse", closes), and sends "200004". From then on it records every
// line and answers the keep-alive "360008" with "910005"; when the data folder holds school
// matches (schoolmatches.json), the session takes part in the match the port serves: it gets
// the match's lists and pairing and plays through the match's line table. Own switches:
// "nokeepalive" (the keep-alive goes unanswered), "silent" (nothing more is sent after the
// login). With "coalesce" the challenge and "200002" go out in one write. Control pages:
// /_dev/schoolmatch?user=NAME&line=TEXT sends one line to that user's sessions, and
// ?match=ID&line=TEXT to every session of a match; /_dev/schoolmatch/state shows the matches
// and what every connection sent. The teacher's control centre pages of the same matches are
// the desk's (schoolmatch/schoolGames.h); "/_dev/state" shows its matches under
// "schoolmatch"/"schoolGames".
class TSchoolMatchServer : public TLinkModule {
public:
    using TLinkModule::TLinkModule;
    ~TSchoolMatchServer() override;

    QString Link() const override { return QStringLiteral("schoolmatch"); }
    int DefaultPort() const override { return 8005; }
    QList<TSwitchDecl> OwnSwitches() const override;
    bool HasHandshake() const override { return true; }
    void AddPages(TWebPages& Pages) override;
    void LoadData(const TDataFolder& Data) override;
    // Every match but the one on the module's port gets a port of its own: its "port" when
    // the module is on its default port, else a free one; each is named
    // "schoolmatch-ID" among the ports.
    void Listening() override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    QJsonObject StateJson() const;
    QJsonObject StatePart() const override;
    // Sends Line to every session of User past its account line; answers how many got it.
    int SendToUser(const QString& User, const QString& Line);
    // The match served on the module's port (nothing when the data folder holds none).
    schoolmatch::TMatchPlay* Served();
    schoolmatch::TMatchPlay* Match(int32_t Id);

private:
    friend class TSchoolMatchHandler;

    std::shared_ptr<TSchoolMatchRecord> NewRecord(uint64_t Id);

    QList<TSchoolMatchHandler*> FHandlers;
    std::deque<std::shared_ptr<TSchoolMatchRecord>> FConnections;
    std::vector<std::unique_ptr<schoolmatch::TMatchPlay>> FMatches;
    // The further matches' listeners; their sessions are their children, so they go first.
    std::vector<std::unique_ptr<QTcpServer>> FMatchListeners;
    std::unique_ptr<schoolmatch::TSchoolGameDesk> FDesk;
};

} // namespace devserver
