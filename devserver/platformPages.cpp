/*
 * Registers a handler for each fixed page path, and each handler builds its reply when the request
 * comes, from the state and sessions reached through the context. Most replies are plain text
 * whose fields and lines are joined with bars, backticks or line breaks, while the feedback, help
 * and ranking pages are sent as HTML. Pages about one account share a lookup by a query value, and
 * an unknown account gets an empty or default reply instead of an error. Changes to the friend and
 * blocked lists go through the state's ChangeList.
 */
#include "devserver/platformPages.h"

#include <algorithm>

#include "devserver/lobby/lobbyPages.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"

namespace devserver {

namespace {
// players.htm lists the mirrors by server number in this order.
constexpr int PlayersOrder[5] = {3, 2, 1, 4, 5};
} // namespace

void AddPlatformPages(TWebPages& Pages, TServerContext& Context)
{
    // The handlers run after this function has returned, so they copy this pointer, and Context
    // must outlive them.
    TServerContext* c = &Context;
    // Key is the name of the query parameter that holds the account name, which differs by page.
    // The result may be null, so callers test it before reading a field.
    const auto account = [c](const TPageRequest& R, const char* Key) {
        return c->State.FindAccount(R.Value(QString::fromLatin1(Key)));
    };

    Pages.Add(QStringLiteral("/dudizuzaduz/index.htm"),
              [c](const TPageRequest&) { return TPageReply::Text(c->State.Data().Notice); });

    // Each number is the live sessions on a mirror plus the configured count for it. With 2 live
    // on server 3 and a configured 10, the first field is 12. PlayerCounts is indexed by the
    // server number itself, so it needs an entry at index 5.
    Pages.Add(QStringLiteral("/tarnorz/players.htm"), [c](const TPageRequest&) {
        QStringList counts;
        for (int server : PlayersOrder)
            counts << QString::number(c->LiveOnMirror(server) +
                                      c->State.Data().PlayerCounts[size_t(server)]);
        return TPageReply::Text(counts.join(u'|'));
    });

    // A server number of zero or below is answered like an unknown account, with an empty body.
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/dingwei_ziji.php"),
              [account](const TPageRequest& R) {
                  const TAccount* a = account(R, "a");
                  return TPageReply::Text(
                      a && a->ServerNumber > 0 ? QString::number(a->ServerNumber) : QString());
              });

    // The pages the main window opens in the browser: feedback (with the user's account and
    // shown name, escaped) and help.
    Pages.Add(QStringLiteral("/fankui.htm"), [](const TPageRequest& R) {
        // Both values go in through one arg call, so a "%2" typed in the first is not taken for a
        // place marker.
        TPageReply reply = TPageReply::Text(
            QStringLiteral("<html><head><meta charset=\"GBK\"><title>意见反馈</title></head>"
                           "<body><h1>意见反馈</h1><p>%1（%2）</p></body></html>")
                .arg(R.Value(QStringLiteral("h")).toHtmlEscaped(),
                     R.Value(QStringLiteral("na")).toHtmlEscaped()));
        // Replaces the type set by Text so that a browser renders the markup.
        reply.Type = "text/html; charset=GBK";
        return reply;
    });
    Pages.Add(QStringLiteral("/dy_jsbz.htm"), [](const TPageRequest&) {
        TPageReply reply = TPageReply::Text(
            QStringLiteral("<html><head><meta charset=\"GBK\"><title>帮助</title></head>"
                           "<body><h1>帮助</h1><p>本地平台的帮助页。</p></body></html>"));
        reply.Type = "text/html; charset=GBK";
        return reply;
    });

    Pages.Add(QStringLiteral("/getversion.php"), [c](const TPageRequest&) {
        return TPageReply::Text(QString::number(c->State.Data().SchoolVersion));
    });

    Pages.Add(QStringLiteral("/getschool.php"), [c](const TPageRequest&) {
        QStringList lines;
        // The name and third field are filled in one call, so a percent sign in the name cannot
        // disturb the last field.
        for (const TSchool& s : c->State.Data().Schools)
            lines << QStringLiteral("%1|%2|%3").arg(s.Id).arg(s.Name, s.Third);
        return TPageReply::Text(lines.join(QStringLiteral("\r\n")));
    });

    // The four marker lines are sent even for an unknown account. Friends A and B with nobody
    // blocked give friend, A, B, friendok, black, blackok, one a line.
    Pages.Add(QStringLiteral("/dudizuzaduz/findE.htm"), [account](const TPageRequest& R) {
        QStringList lines{QStringLiteral("friend")};
        const TAccount* a = account(R, "username");
        if (a)
            lines += a->Friends;
        lines << QStringLiteral("friendok") << QStringLiteral("black");
        if (a)
            lines += a->Blocked;
        lines << QStringLiteral("blackok");
        return TPageReply::Text(lines.join(QStringLiteral("\r\n")));
    });

    Pages.Add(QStringLiteral("/dudizuzaduz/f_and_e.php"), [c](const TPageRequest& R) {
        const QString fa = R.Value(QStringLiteral("fa"));
        const QString fe = R.Value(QStringLiteral("fe"));
        const QString other = R.Value(QStringLiteral("fou"));
        const bool add = fa == QLatin1String("1");
        const bool friends = fe == QLatin1String("1");
        // ChangeList stands last in the condition, so it runs only when both flags are 1 or 2, and
        // a malformed request changes nothing. Its own refusal ends in the same empty reply.
        if ((!add && fa != QLatin1String("2")) || (!friends && fe != QLatin1String("2")) ||
            !c->State.ChangeList(R.Value(QStringLiteral("fu")), friends, add, other)) {
            c->Log.Line(QStringLiteral("web"), QStringLiteral("f_and_e.php: nothing changed"));
            return TPageReply::Text(QString());
        }
        // The mark tells which list changed and how: fa=1 with fe=2 and fou=bob answers "E=bob",
        // and fa=2 with fe=1 answers "FA=bob".
        const QString mark = friends ? (add ? QStringLiteral("F=") : QStringLiteral("FA="))
                                     : (add ? QStringLiteral("E=") : QStringLiteral("EA="));
        return TPageReply::Text(mark + other);
    });

    // The user search: the accounts of a shown name (ten at most), each with the server number
    // of its live game-server session (-2 when it has none).
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/dingwei.php"), [c](const TPageRequest& R) {
        const QString name = R.Value(QStringLiteral("b"));
        QStringList lines;
        for (const TAccount& a : c->State.Accounts()) {
            // An empty search must match nobody, or it would list accounts whose shown name is
            // empty.
            if (name.isEmpty() || a.ShownName != name)
                continue;
            int status = -2;
            // Sessions on other links, or without a positive mirror number, do not count; the
            // first that qualifies decides.
            for (const TSession* s : c->Sessions.OfUser(a.Name)) {
                if (s->Link() == QLatin1String("game") && s->Mirror() > 0) {
                    status = s->Mirror();
                    break;
                }
            }
            lines << QStringLiteral("%1`%2`%3`%4")
                         .arg(status)
                         .arg(a.Name)
                         .arg(a.School)
                         .arg(a.Rating);
            // Tested after the append, so the tenth match is still included.
            if (lines.size() == 10)
                break;
        }
        return TPageReply::Text(lines.isEmpty() ? QStringLiteral("kong")
                                                : lines.join(QStringLiteral("\r\n")));
    });

    // The daily ranking page of the lobby's link: the students by rating.
    Pages.Add(
        QStringLiteral("/paihang.htm"),
        [c](const TPageRequest&) {
            QList<const TAccount*> students;
            for (const TAccount& a : c->State.Accounts()) {
                if (a.Role == 0)
                    students.append(&a);
            }
            // The stable sort keeps account order among equal ratings. Ratings 900, 1200, 900 give
            // 1200 place 1 and the two 900s places 2 and 3, as places are never shared.
            std::stable_sort(
                students.begin(), students.end(),
                [](const TAccount* A, const TAccount* B) { return A->Rating > B->Rating; });
            QString html = QStringLiteral("<html><head><meta charset=\"gbk\">"
                                          "<title>Qelvar排行榜</title></head><body><table>"
                                          "<tr><th>名次</th><th>姓名</th><th>积分</th></tr>");
            int place = 0;
            for (const TAccount* a : students)
                html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                            .arg(++place)
                            .arg(a->ShownName.toHtmlEscaped())
                            .arg(a->Rating);
            html += QStringLiteral("</table></body></html>");
            TPageReply reply = TPageReply::Text(html);
            reply.Type = "text/html; charset=GBK";
            return reply;
        },
        true);

    Pages.Add(QStringLiteral("/dudizuzaduz/match/bisaistart.php"),
              [](const TPageRequest&) { return TPageReply::Text(QString()); });

    Pages.Add(QStringLiteral("/dudizuzaduz/match/gonggaomatch.php"),
              [account](const TPageRequest& R) {
                  const TAccount* a = account(R, "a");
                  return TPageReply::Text(a ? a->MatchNotice : QString());
              });

    Pages.Add(QStringLiteral("/dudizuzaduz/match/gonggaoqiandao.php"),
              [account](const TPageRequest& R) {
                  const TAccount* a = account(R, "a");
                  // An empty notice and an unknown account both answer "0", unlike the match
                  // notice page, which answers with an empty body.
                  return TPageReply::Text(a && !a->SignInNotice.isEmpty() ? a->SignInNotice
                                                                          : QStringLiteral("0"));
              });

    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/jiazhang.php"), [c](const TPageRequest& R) {
        return TPageReply::Text(lobby::ChildStatusLines(*c, R.Value(QStringLiteral("a"))));
    });
}

} // namespace devserver
