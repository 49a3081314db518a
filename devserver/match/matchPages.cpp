/*
 * Answers the match client's web requests from the hall's matches, its stored results and the
 * server's accounts, mostly as text fields separated by backquotes. AddMatchPages binds each
 * address to a handler, and the handlers that take ids check them with queryId before any lookup.
 * A missing or malformed id is answered with a 400, while a well-formed id of an unknown account
 * or game gives an empty text. The log upload and the control page that lists uploads share one
 * list in memory, which the two handlers keep alive between them.
 */
#include "devserver/match/matchPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "common/myUtils.h"
#include "devserver/match/matchHall.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"

namespace devserver::match {

namespace {

// Uploads larger than this are refused.
constexpr qsizetype UploadLimit = 1024 * 1024;

// One log upload, kept in memory only.
struct TLogUpload {
    // Taken from the form field "a" as the client sent it, cut to 64 characters; it is not matched
    // against the accounts.
    QString User;
    qsizetype Size = 0;
    QString FirstLine;
};

// The backquote-terminated fields of one reply line.
QString fieldsLine(const QStringList& Fields)
{
    QString line;
    // The last field gets its terminator too, so the fields "3" and "17" give "3`17`".
    for (const QString& f : Fields)
        line += f + u'`';
    return line;
}

// A checked id of the query (1 and more); false with a readable fault.
bool queryId(const TPageRequest& R, const QString& Key, int& Id, QString& Fault)
{
    // Presence is tested apart from the range, so that an absent key gets a fault text of its own.
    if (!R.Query.contains(Key)) {
        Fault = QStringLiteral("the key \"%1\" is missing").arg(Key);
        return false;
    }
    return R.Number(Key, 0, 1, INT32_MAX, Id, Fault);
}

// Replies "1" for a cup match and "0" for any other, including a match the hall does not know;
// only a bad id is an error.
TPageReply cupPage(TMatchHall& Hall, const TPageRequest& R)
{
    int id = 0;
    QString fault;
    if (!queryId(R, QStringLiteral("a"), id, fault))
        return TPageReply::Error(400, fault);
    const TMatch* m = Hall.Match(id);
    return TPageReply::Text(m && m->Config.Cup ? QStringLiteral("1") : QStringLiteral("0"));
}

// Lottery ranking rows of a match (0: of the points over all matches).
TPageReply rankingReply(TMatchHall& Hall, int32_t Match)
{
    QString body;
    for (const TLotteryRank& r : Hall.Scores().LotteryRanking(Match)) {
        // The ranking holds account names only, so the id, shown name and school come from the
        // account as it is now. A name without an account is left out and the other rows keep
        // their rank numbers, so the ranks sent can have a gap.
        const TAccount* a = Hall.Context().State.FindAccount(r.Name);
        if (!a)
            continue;
        body += fieldsLine({QString::number(r.Rank), QString::number(a->Id), a->ShownName,
                            QString::number(a->School), QString::number(r.Points)}) +
                u'\n';
    }
    return TPageReply::Text(body);
}

// Lists the stored games of the account with id "a", one line of twelve fields per game. An
// unknown account gives an empty list, not an error.
TPageReply recordListPage(TMatchHall& Hall, const TPageRequest& R)
{
    int id = 0;
    QString fault;
    if (!queryId(R, QStringLiteral("a"), id, fault))
        return TPageReply::Error(400, fault);
    const TServerState& state = Hall.Context().State;
    const TAccount* self = state.FindAccount(int32_t(id));
    QString body;
    if (self) {
        for (const TStoredGame* g : Hall.Scores().GamesOf(self->Name)) {
            const TAccount* b = state.FindAccount(g->Black);
            const TAccount* w = state.FindAccount(g->White);
            // Both players' details are part of the row, so a game is skipped when either account
            // is not found.
            if (!b || !w)
                continue;
            // Rank and school are read from the accounts at the time of the request, so an old
            // game shows the players' present rank.
            body += fieldsLine({QString::number(g->Id), QString::number(g->BoardSize),
                                QString::number(b->Id), b->ShownName, RatingToRankText(b->Rating),
                                QString::number(b->School), QString::number(w->Id), w->ShownName,
                                RatingToRankText(w->Rating), QString::number(w->School), g->End,
                                g->Date}) +
                    u'\n';
        }
    }
    return TPageReply::Text(body);
}

// Finds one stored game either by its record id ("qipuid") or, without that key, by the two
// account ids "a" and "b", the match "c" and the round "d". With "qipuid" present the other keys
// are not looked at.
TPageReply gameRecordPage(TMatchHall& Hall, const TPageRequest& R)
{
    QString fault;
    const TStoredGame* g = nullptr;
    const TServerState& state = Hall.Context().State;
    if (R.Query.contains(QStringLiteral("qipuid"))) {
        int id = 0;
        if (!queryId(R, QStringLiteral("qipuid"), id, fault))
            return TPageReply::Error(400, fault);
        g = Hall.Scores().Game(id);
    } else {
        int a = 0, b = 0, match = 0, round = 0;
        // The checks stop at the first bad key, so the fault names that one. All four keys are
        // required here and the round must be 1 to 255.
        if (!queryId(R, QStringLiteral("a"), a, fault) ||
            !queryId(R, QStringLiteral("b"), b, fault) ||
            !queryId(R, QStringLiteral("c"), match, fault) ||
            !R.Number(QStringLiteral("d"), 0, 1, 255, round, fault))
            return TPageReply::Error(400, fault);
        const TAccount* pa = state.FindAccount(int32_t(a));
        const TAccount* pb = state.FindAccount(int32_t(b));
        if (pa && pb)
            g = Hall.Scores().GameOf(pa->Name, pb->Name, match, round);
    }
    // A game that was not found leaves both accounts null, so the one test below covers a missing
    // game and a missing player alike.
    const TAccount* black = g ? state.FindAccount(g->Black) : nullptr;
    const TAccount* white = g ? state.FindAccount(g->White) : nullptr;
    if (!black || !white)
        return TPageReply::Text(QString());
    const TMatch* m = Hall.Match(g->Match);
    // A title "Open" and round 2 give "Open 第2轮"; a match the hall does not have is shown by its
    // number.
    const QString info = m ? QStringLiteral("%1 第%2轮").arg(m->Config.Title).arg(g->Round)
                           : QString::number(g->Match);
    // Unlike the rows of fieldsLine, join puts backquotes only between the fields, so this reply
    // has none after the moves.
    return TPageReply::Text(
        QStringList{QString::number(g->Id), QString::number(g->BoardSize),
                    QString::number(g->Handicap), QStringLiteral("0"), info, QStringLiteral("0"),
                    black->ShownName, QString::number(black->School), QStringLiteral("0"),
                    white->ShownName, QString::number(white->School), g->Moves.toLower()}
            .join(u'`'));
}

// Checks and notes one log upload. Only the sender, the size and the start of the text go into the
// list; the uploaded bytes themselves are not kept.
TPageReply uploadPage(QList<TLogUpload>& Uploads, TServerContext& Context, const TPageRequest& R)
{
    if (R.Method != u"POST" || !R.Parts.contains(QStringLiteral("content")))
        return TPageReply::Error(400, QStringLiteral("a multipart POST with a file \"content\""));
    const QByteArray& data = R.Parts.value(QStringLiteral("content")).Data;
    // Exactly 1048576 bytes still pass; one byte more is answered with 413 and leaves no entry.
    if (data.size() > UploadLimit)
        return TPageReply::Error(413, QStringLiteral("the upload is over 1 MB"));
    TLogUpload u;
    u.User = R.PartText(QStringLiteral("a")).left(64);
    u.Size = data.size();
    // The first line for the list, shown as text; the content is never interpreted.
    u.FirstLine = QString::fromLocal8Bit(data.left(200).split('\n').value(0)).trimmed();
    Uploads << u;
    Context.Log.Line(QStringLiteral("web"),
                     QStringLiteral("log upload of %1: %2 bytes").arg(u.User).arg(u.Size));
    return TPageReply::Text(QStringLiteral("ok"));
}

} // namespace

// The handlers hold plain pointers to the hall and its context, so both must outlive the
// registered pages.
void AddMatchPages(TWebPages& Pages, TMatchHall& Hall)
{
    TMatchHall* hall = &Hall;
    TServerContext* context = &Hall.Context();
    Pages.Add(QStringLiteral("/dudizuzaduz/match/qingdao.php"),
              [hall](const TPageRequest& R) { return cupPage(*hall, R); });
    Pages.Add(QStringLiteral("/dudizuzaduz/newbisai/getpaihang.php"),
              [hall](const TPageRequest& R) {
                  int id = 0;
                  QString fault;
                  if (!queryId(R, QStringLiteral("a"), id, fault))
                      return TPageReply::Error(400, fault);
                  // Match 0 selects the points over all matches; the id must still be present and
                  // valid, but does not affect the rows.
                  return rankingReply(*hall, 0);
              });
    Pages.Add(QStringLiteral("/dudizuzaduz/newbisai/getpaihang_o.php"),
              [hall](const TPageRequest& R) {
                  int id = 0;
                  QString fault;
                  if (!queryId(R, QStringLiteral("a"), id, fault))
                      return TPageReply::Error(400, fault);
                  return rankingReply(*hall, id);
              });
    Pages.Add(QStringLiteral("/dudizuzaduz/newbisai/getmatchrecord.php"),
              [hall](const TPageRequest& R) { return recordListPage(*hall, R); });
    Pages.Add(QStringLiteral("/dudizuzaduz/getbisaiqipu_id.php"),
              [hall](const TPageRequest& R) { return gameRecordPage(*hall, R); });
    // The setting is read on each request, so a change made at run time shows in the next reply.
    Pages.Add(QStringLiteral("/dudizuzaduz/getschoolid.php"), [context](const TPageRequest&) {
        return TPageReply::Text(context->Settings.Text(QStringLiteral("debug_school")));
    });
    // Owned jointly by the upload handler and the listing handler, since this function returns
    // long before either is called.
    auto uploads = std::make_shared<QList<TLogUpload>>();
    Pages.Add(
        QStringLiteral("/dudizuzaduz/savefile.php"),
        [uploads, context](const TPageRequest& R) { return uploadPage(*uploads, *context, R); });
    Pages.Add(
        QStringLiteral("/_dev/match/uploads"),
        [uploads](const TPageRequest&) {
            QJsonArray list;
            for (const TLogUpload& u : *uploads)
                list.append(QJsonObject{
                    {"user", u.User}, {"size", double(u.Size)}, {"firstLine", u.FirstLine}});
            return TPageReply::Json(QJsonDocument(QJsonObject{{"uploads", list}}));
        },
        true, true);
}

} // namespace devserver::match
