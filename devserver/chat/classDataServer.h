#pragma once

#include <QByteArray>
#include <QList>

#include "devserver/linkModule.h"
#include "devserver/serverState.h"

// The class-data server of the chat tool (link "classdata", port 8006): frames
// [u32 L][u8 type][L - 1 bytes] both ways. At connect it sends its challenge (type 1, 16
// random bytes); the proof (request 1, 8 bytes, common/handshake.h's rule under
// classdata_key) is answered by type 2 with 1, or 0, after which nothing more is answered.
// Request 2 [i32 school] gets the school's teachers and students (type 3 pages), request 3
// [i32 school][i16 class] the class's teachers and members (type 4 pages): [u16 page]
// [u16 pages][data] of one zlib stream. The port reaches the chat tool only through the
// server-list page (chatPages).
//
// Switches: the general ones; "badproof" (result 0), "pagesize=N" (zlib bytes a page, default
// 4096), "corrupt" (a damaged zlib stream), "finish5" / "finish7" (a type 5 or 7 frame after
// each answer), "badlength[=N]" (an answer becomes a frame length of 0, or N), and
// "deadaddress" (the server-list page names a dead address first). With "coalesce" the
// challenge and the result 1 go out in one write and the proof is checked when it comes.
namespace devserver::chat {

class TClassDataServer : public TLinkModule {
public:
    explicit TClassDataServer(TServerContext& Context) : TLinkModule(Context) {}

    QString Link() const override { return QStringLiteral("classdata"); }
    int DefaultPort() const override { return 8006; }
    QList<TSwitchDecl> OwnSwitches() const override;
    bool HasHandshake() const override { return true; }
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;
};

// Zlib bytes a page carries when "pagesize" is not set.
constexpr int DefaultPageSize = 4096;

// The member records of a school, before compression: for every teacher and student (id,
// [u8 n] name as big-endian UTF-16 ended by CR, rating, head, role, [u8 m] login name).
QByteArray MemberRecords(const TServerState& State, int School);
// The records of one class: kind 1 per teacher (class id, class name, teacher's login name;
// one with an empty login for a class without teachers), kind 2 per member (class id, login
// name). Empty for a class that is not of the school.
QByteArray ClassRecords(const TServerState& State, int School, int Class);
// The answer frames of type 3 or 4: the zlib stream of Records (damaged after its header
// when Corrupt) in pages of PageSize bytes.
QList<QByteArray> PageFrames(uint8_t Type, const QByteArray& Records, int PageSize, bool Corrupt);

} // namespace devserver::chat
