// The school-match server's line handling after a login: a match of one table whose two
// players are ready and whose game has started, with a teacher watching. Each line of the
// input goes, cut as the link cuts it, to the match from the member its first byte picks
// ("1" black, "2" white, anything else the teacher); "~" in a line's first byte moves the
// server clock on by a minute instead.
#include <cstddef>
#include <cstdint>

#include "devserver/schoolMatchServer.h"
#include "devserver/schoolmatch/matchPlay.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace schoolMatchPeerFuzz {

using namespace devserver;

namespace {

class TFuzzMember : public schoolmatch::TMatchMember {
public:
    TFuzzMember(const QString& Name, int Role)
    {
        FAccount.Name = Name;
        FAccount.ShownName = Name;
        FAccount.Role = Role;
        FAccount.School = 101;
    }
    const TAccount& Account() const override { return FAccount; }
    void SendLine(const QString& Line) override { Sent += Line.size(); }
    void Log(const QString& Text) override { Sent += Text.size(); }
    int64_t Sent = 0;

private:
    TAccount FAccount;
};

} // namespace

RADIZ_FUZZ_TARGET(schoolMatchPeer)
{
    fuzz::StartHeadlessApplication();
    const QByteArray in(reinterpret_cast<const char*>(Data), qsizetype(Size));
    TServerClock clock(TServerClock::TMode::Manual);
    schoolmatch::TSchoolMatchConfig config;
    config.Id = 1;
    config.Name = QStringLiteral("m");
    config.School = 101;
    config.StartMs = 1000;
    config.Entrants = {QStringLiteral("b"), QStringLiteral("w")};
    config.Tables = {{QStringLiteral("b"), QStringLiteral("w")}};
    TFuzzMember black(QStringLiteral("b"), 0), white(QStringLiteral("w"), 0),
        teacher(QStringLiteral("t"), 1);
    {
        schoolmatch::TMatchPlay match(
            config,
            [&](const QString& Name) -> const TAccount* {
                for (const TFuzzMember* m : {&black, &white, &teacher}) {
                    if (m->Account().Name == Name)
                        return &m->Account();
                }
                return nullptr;
            },
            clock);
        for (TFuzzMember* m : {&black, &white, &teacher})
            match.Join(*m);
        match.Line(black, QStringLiteral("310006"), QString());
        match.Line(white, QStringLiteral("310006"), QString());
        clock.Advance(1000);
        match.Line(teacher, QStringLiteral("350019"), QStringLiteral("1"));
        for (const QByteArray& raw : in.split('\r')) {
            if (raw.startsWith('~')) {
                clock.Advance(60000);
                continue;
            }
            const char who = raw.isEmpty() ? '0' : raw[0];
            TFuzzMember& m = who == '1' ? black : who == '2' ? white : teacher;
            const TSchoolMatchLine line = ReadSchoolMatchLine(raw.mid(1));
            match.Line(m, line.Code, line.Rest);
        }
        match.Leave(white);
        clock.Advance(600000);
    }
    return 0;
}

} // namespace schoolMatchPeerFuzz
