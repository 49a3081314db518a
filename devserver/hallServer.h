#pragma once

#include <QByteArray>

#include "devserver/dataFolder.h"
#include "devserver/linkModule.h"

namespace devserver::chat {
class TChatRelay;
}
namespace devserver::matchcentre {
class TMatchDesk;
}
namespace devserver::classroom {
class TClassList;
}

namespace devserver {

// The hall: a text challenge, then frames [i16 N][u8 kind][N - 1 bytes]. It asks for the
// login, answers it with the account's self information (and the seeded announcement and
// game-entry flag), sends hellos at the set interval and closes a client that leaves one
// unanswered past the limit. The match centre's kinds are the match desk's
// (matchcentre/matchDesk.h), the classroom list's the class list's (classroom/classList.h);
// frames of other later parts are logged and ignored. Every frame a logged-in connection sends is
// kept (the last HallFramesKept, kind and whole frame in hex) in its entry of "/_dev/state"; the
// control page "/_dev/hall?user=NAME&frame=HEX" sends one raw frame to that user's hall connection.
// Switches: "nohello" (no more hellos); "refuse" closes on login.
// The chat tool's commands and pushes are the relay's (chat/chatRelay.h); its switches
// "chatsilent", "annfail", "edits=N" and "chunkloss" are the hall's, and "/_dev/chat/state"
// shows its state.
class THallServer : public TLinkModule {
public:
    explicit THallServer(TServerContext& Context);
    ~THallServer() override;

    QString Link() const override { return QStringLiteral("hall"); }
    int DefaultPort() const override { return 8003; }
    QList<TSwitchDecl> OwnSwitches() const override;
    bool HasHandshake() const override { return true; }
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;
    void AddPages(TWebPages& Pages) override;
    void Listening() override;

    void LoadData(const TDataFolder& Data) override;
    QJsonObject StatePart() const override;

    chat::TChatRelay& Relay() { return *FRelay; }
    // The classroom server's class list, which answers the classroom kinds (none: not
    // answered).
    void SetClassList(classroom::TClassList* List) { FList = List; }

private:
    std::unique_ptr<chat::TChatRelay> FRelay;
    std::unique_ptr<matchcentre::TMatchDesk> FDesk;
    classroom::TClassList* FList = nullptr;
};

// How many of a connection's last frames the hall keeps.
constexpr int HallFramesKept = 200;

// The login frame's body (kind 1): [u8 L1][name][u8 L2][password]. Raises EWireError.
struct THallLogin {
    QString Name;
    QByteArray Password;
};
THallLogin ReadHallLogin(const QByteArray& Body);
// A hello answer's body (kind 3): [i16 n][the n bytes]. Raises EWireError.
QByteArray ReadHelloAnswer(const QByteArray& Body);

// The self-information frame (kind 3) of an account, whole: its birthday, its administrator
// flag (the "further flag" byte) and the class ids given.
QByteArray SelfInformationFrame(const TAccount& Account, const QList<int>& Classes);

} // namespace devserver
