/*
 * Answers the history and student web pages from the server state: game lists, searches, records,
 * reviews, complaints and a teacher's students. LoadData fills the history, AddPages turns request
 * values into calls of the methods, and these return text lines joined by CR LF, with a prefix
 * naming the row and backticks between the fields. Failures the pages expect are ordinary replies
 * such as "fail" or "meiyou", while a missing game or review record gives a 404. Complaints,
 * student lists and messages are written back to the shared state, which StatePart shows.
 */
#include "devserver/history/historyModule.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

#include "common/myUtils.h"
#include "devserver/history/historyData.h"
#include "devserver/serverContext.h"

namespace devserver::history {

namespace {

// Lines of a reply are joined by CR LF.
QString crlf()
{
    return QStringLiteral("\r\n");
}

QString num(qint64 Value)
{
    return QString::number(Value);
}

// A player as the lists show him: the shown name and the rank code in brackets.
QString playerText(const TServerState& State, const QString& Name)
{
    const TAccount* a = State.FindAccount(Name);
    // A name without an account is shown bare, without a rank.
    if (!a)
        return Name;
    return a->ShownName + u'[' + RatingToRankCode(a->Rating) + u']';
}

// The winner in the coding of "iamblack" (1 black, 0 white), or 2.
int winnerCode(const THistoryEntry& G)
{
    // A stored winner of 0 becomes 1, 1 becomes 0, and anything else is 2.
    return G.Winner == 0 ? 1 : G.Winner == 1 ? 0 : 2;
}

int moveCount(const THistoryEntry& G)
{
    return G.MoveCount;
}

// The games sorted for a list: 0 newest number first, 2 by handicap, 3 by moves (most first).
void sortGames(QList<const THistoryEntry*>& Games, int Sort)
{
    // Equal handicaps or move counts fall back to the game number, so the order is fixed: of two
    // games with 150 moves, number 9 comes before number 7. Other values of Sort use the number
    // alone. The handicap is a text and is compared as one.
    std::stable_sort(Games.begin(), Games.end(),
                     [Sort](const THistoryEntry* A, const THistoryEntry* B) {
                         if (Sort == 2 && A->Handicap != B->Handicap)
                             return A->Handicap > B->Handicap;
                         if (Sort == 3 && moveCount(*A) != moveCount(*B))
                             return moveCount(*A) > moveCount(*B);
                         return A->Id > B->Id;
                     });
}

// The "gamelist2" fields of a game seen from Player, then the reviews' "pingluninfo" rows.
void ownGameRows(const TServerState& State, const THistoryEntry& G, const QString& Player,
                 QStringList& Lines)
{
    // Decides the side the row is told from. If Player is not Black he is taken to be White, so
    // callers must pass one of the two.
    const bool black = G.Black == Player;
    // The order of these fields is the row's format. The same list is used again behind the review
    // fields below, so a change here alters both kinds of row.
    const QStringList game = {num(black ? 1 : 0),
                              num(G.Id),
                              G.Date,
                              playerText(State, black ? G.White : G.Black),
                              num(G.Type),
                              G.Handicap,
                              num(moveCount(G)),
                              G.Result,
                              num(G.Size),
                              num(winnerCode(G)),
                              G.Black,
                              G.White};
    Lines << QStringLiteral("gamelist2:") + game.join(u'`');
    // Review rows come directly after the row of their game, in the order the state holds them. A
    // game without reviews adds none.
    for (const TReview& r : State.Reviews()) {
        if (r.GameNumber != G.Id)
            continue;
        const TAccount* teacher = State.FindAccount(r.Teacher);
        // The review's own number is the fourth field; the game's fields, with the game's number,
        // follow it. Ten characters of the date are the length of yyyy-MM-dd. A teacher without an
        // account appears under the stored name.
        Lines << QStringLiteral("pingluninfo:") +
                     (QStringList{teacher ? teacher->ShownName : r.Teacher, r.Date.left(10),
                                  QString(), num(r.Id)} +
                      game)
                         .join(u'`');
    }
}

// One page of Games seen from the player PlayerOf gives.
QString gamePage(const TServerState& State, QList<const THistoryEntry*> Games, int Sort, int Page,
                 const std::function<QString(const THistoryEntry&)>& PlayerOf, const QString& Name,
                 const QString& RankCode)
{
    // Games was passed by value, so sorting does not disturb the caller's list.
    sortGames(Games, Sort);
    // Rounds up, so one game more than a full page makes a second page. The lower bound of 1 gives
    // an empty list one page and keeps the clamp's range valid.
    const int count = std::max(1, int((Games.size() + HistoryPageSize - 1) / HistoryPageSize));
    // A page outside the range is moved to the nearest one: 0, which stands for a missing value,
    // shows the first page, and a number too high shows the last.
    const int page = std::clamp(Page, 1, count);
    QStringList lines;
    for (qsizetype i = qsizetype(page - 1) * HistoryPageSize;
         i < Games.size() && i < qsizetype(page) * HistoryPageSize; ++i)
        ownGameRows(State, *Games[i], PlayerOf(*Games[i]), lines);
    // An empty list still sends one row, with nothing behind its prefix, before the page line.
    if (Games.isEmpty())
        lines << QStringLiteral("gamelist2:");
    // The name and the rank go in with one arg() call, so a percent sign with a digit in the name
    // is not taken for a place to fill.
    lines << QStringLiteral("page:%1`%2`%3`%4").arg(page).arg(count).arg(Name, RankCode);
    return lines.join(crlf());
}

bool isTeacher(const TAccount* A)
{
    // Accepts null, so a FindAccount result can be passed without a check. Roles 1 to 3 count as
    // teachers; role 0 is what the methods below treat as a pupil.
    return A && A->Role >= 1 && A->Role <= 3;
}

} // namespace

THistoryModule::THistoryModule(TServerContext& Context) : TLinkModule(Context) {}

THistoryModule::~THistoryModule() = default;

std::unique_ptr<TLinkHandler> THistoryModule::NewHandler(TSession&)
{
    return nullptr; // no port, so no connection
}

// Replaces the history with the content of history.json. The file is optional: without it the
// history is emptied, so nothing of an earlier load remains. If reading or checking throws, the
// assignment is not reached and the former history stays.
void THistoryModule::LoadData(const TDataFolder& Data)
{
    const QString name = QStringLiteral("history.json");
    QFile file(Data.Dir + u'/' + name);
    if (!file.exists()) {
        FContext.State.History().clear();
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(name, 0, QStringLiteral("cannot read the file"));
    const QString dir = Data.Dir;
    FContext.State.History() =
        ParseHistoryData(file.readAll(), name, Data.Accounts, [&](const QString& Record) {
            // Records are opened relative to the data folder. A failure is reported under the name
            // of history.json, since that is where the record is named.
            QFile sgf(dir + u'/' + Record);
            if (!sgf.open(QIODevice::ReadOnly))
                throw EDataError(name, 0, QStringLiteral("cannot read the record %1").arg(Record));
            return sgf.readAll();
        });
}

// Lists the games the user played on either side, told from his side. An unknown user gets an
// information line instead of a list, and a known user without games gets the empty row and the
// page line.
QString THistoryModule::UserGames(const QString& User, int Sort, int Page) const
{
    const TServerState& s = FContext.State;
    const TAccount* a = s.FindAccount(User);
    if (!a)
        return QStringLiteral("gameinfo:没有找到该用户");
    // The pointers refer to the state's own entries and are used only until the page text is
    // built.
    QList<const THistoryEntry*> games;
    for (const THistoryEntry& g : s.History())
        if (g.Black == User || g.White == User)
            games << &g;
    return gamePage(
        s, games, Sort, Page, [&](const THistoryEntry&) { return User; }, a->ShownName,
        RatingToRankCode(a->Rating));
}

QString THistoryModule::StudentGames(const QString& Teacher, const QString& School, int Sort,
                                     int Page) const
{
    const TServerState& s = FContext.State;
    const TAccount* t = s.FindAccount(Teacher);
    // The school number must match the teacher's own, compared as text, so "01" does not match 1.
    // A wrong school, an unknown name and a pupil all get the same reply.
    if (!isTeacher(t) || num(t->School) != School)
        return QStringLiteral("gameinfo:没有找到学生对局");
    // value() returns an empty list for a teacher without an entry, which leads to an empty page
    // rather than an error.
    const QStringList students = s.StudentLists().value(Teacher);
    QList<const THistoryEntry*> games;
    for (const THistoryEntry& g : s.History())
        if (students.contains(g.Black) || students.contains(g.White))
            games << &g;
    // A game between two of the students is listed once and told from Black's side.
    return gamePage(
        s, games, Sort, Page,
        [&](const THistoryEntry& G) { return students.contains(G.Black) ? G.Black : G.White; },
        t->ShownName, RatingToRankCode(t->Rating));
}

// Finds accounts by a part of the shown name or by the whole account name. With "li" wanted, a
// shown name "Oliver" matches, while the account name must be exactly "li". Robots are left out.
QString THistoryModule::NameSearch(const QString& Name) const
{
    const TServerState& s = FContext.State;
    const QString wanted = Name.trimmed();
    QStringList lines;
    int n = 0;
    for (const TAccount& a : s.Accounts()) {
        // The test for an empty search is needed because contains("") is true and would list all
        // the accounts.
        if (wanted.isEmpty() || a.Kind == TAccountKind::Robot ||
            !(a.ShownName.contains(wanted) || a.Name == wanted))
            continue;
        // Stays empty when no school has the account's number, so the row keeps its number of
        // fields.
        QString school;
        for (const TSchool& sc : s.Data().Schools)
            if (sc.Id == a.School)
                school = sc.Name;
        const int games = a.Wins + a.Losses;
        // Whole percent, rounded down: 2 wins in 3 games give 66%. An account without games gets
        // 0% and avoids a division by zero.
        const QString rate =
            games ? QStringLiteral("%1%").arg(a.Wins * 100 / games) : QStringLiteral("0%");
        // The first field counts the rows sent, starting at 1, so accounts passed over leave no
        // gap.
        lines << QStringLiteral("namelist:") +
                     QStringList{
                         num(++n),      a.ShownName, school,      RatingToRankCode(a.Rating),
                         num(a.Rating), num(games),  num(a.Wins), num(a.Losses),
                         rate,          a.Name,      QString()}
                         .join(u'`');
    }
    if (lines.isEmpty())
        lines << QStringLiteral("nameinfo:没有找到该用户");
    return lines.join(crlf());
}

QString THistoryModule::NumberSearch(const QString& Number) const
{
    const TServerState& s = FContext.State;
    bool ok = false;
    // Text that is not a number leaves ok false and gets the same reply as a number no game has.
    const qint64 id = Number.trimmed().toLongLong(&ok);
    const THistoryEntry* g = ok ? s.FindHistory(id) : nullptr;
    if (!g)
        return QStringLiteral("gameinfo:没有找到该对局");
    // Both players are named here, as there is no player to see the game from. The fields
    // therefore differ from a "gamelist2" row and carry no winner or type.
    return QStringLiteral("gamelist1:") + QStringList{num(g->Id),
                                                      g->Date,
                                                      playerText(s, g->Black),
                                                      playerText(s, g->White),
                                                      g->Handicap,
                                                      num(moveCount(*g)),
                                                      g->Result,
                                                      num(g->Size),
                                                      g->Black,
                                                      g->White}
                                              .join(u'`');
}

// Records a complaint about a game. Account, game and a reason from 1 to 3 must all be valid. A
// pupil must have played in the game himself, while a teacher may complain about any game. Every
// refusal is the same "fail", without the cause.
QString THistoryModule::Complain(const QString& Account, const QString& Game, const QString& Reason)
{
    TServerState& s = FContext.State;
    const TAccount* a = s.FindAccount(Account);
    bool ok = false;
    const qint64 id = Game.trimmed().toLongLong(&ok);
    const THistoryEntry* g = ok ? s.FindHistory(id) : nullptr;
    bool reasonOk = false;
    const int reason = Reason.trimmed().toInt(&reasonOk);
    if (!a || !g || !reasonOk || reason < 1 || reason > 3)
        return QStringLiteral("fail");
    // The client checks the rights as well; the server cannot trust it.
    if (a->Role == 0 ? g->Black != Account && g->White != Account : !isTeacher(a))
        return QStringLiteral("fail");
    // Complaints are appended without looking for an earlier one, so sending the same one twice
    // makes two entries. The date is the system's local time, not the server's adjustable clock.
    s.Complaints().append(
        {Account, id, reason,
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    FContext.Log.Line(QStringLiteral("web"),
                      QStringLiteral("tousu.php: %1 complains about game %2").arg(Account).arg(id));
    return QStringLiteral("success");
}

QString THistoryModule::MyStudents(const QString& Teacher, int Page) const
{
    const TServerState& s = FContext.State;
    const QStringList students = s.StudentLists().value(Teacher);
    // Besides refusing accounts that are not teachers, this makes sure the list is not empty, so
    // count below is at least 1 and the clamp has a valid range.
    if (!isTeacher(s.FindAccount(Teacher)) || students.isEmpty())
        return QStringLiteral("meiyou");
    const int count = int((students.size() + HistoryPageSize - 1) / HistoryPageSize);
    const int page = std::clamp(Page, 1, count);
    QStringList lines;
    for (qsizetype i = qsizetype(page - 1) * HistoryPageSize;
         i < students.size() && i < qsizetype(page) * HistoryPageSize; ++i) {
        const TAccount* a = s.FindAccount(students[i]);
        // The pages are counted from the stored names, so a name without an account leaves its
        // page one row short instead of drawing a row from the next page.
        if (!a)
            continue;
        lines << QStringLiteral("st:") + QStringList{a->Name,        RatingToRankCode(a->Rating),
                                                     num(a->Rating), num(a->Wins),
                                                     num(a->Losses), QStringLiteral("0"),
                                                     a->ShownName}
                                             .join(u'`');
    }
    lines << QStringLiteral("stpage:%1`%2").arg(page).arg(count);
    return lines.join(crlf());
}

// Sends two groups: "stall" rows for the pupils of the teacher's school, robots excepted, then
// "st" rows for his own students. A pupil who is his student appears in both. "meiyou" is the
// reply when neither group has a row.
QString THistoryModule::SchoolPupils(const QString& Teacher) const
{
    const TServerState& s = FContext.State;
    const TAccount* t = s.FindAccount(Teacher);
    if (!isTeacher(t))
        return QStringLiteral("meiyou");
    QStringList lines;
    for (const TAccount& a : s.Accounts())
        if (a.Role == 0 && a.School == t->School && a.Kind != TAccountKind::Robot)
            lines << QStringLiteral("stall:%1`%2`%3").arg(a.Name).arg(a.Rating).arg(a.ShownName);
    for (const QString& name : s.StudentLists().value(Teacher))
        if (const TAccount* a = s.FindAccount(name))
            lines << QStringLiteral("st:%1`%2`%3").arg(a->Name).arg(a->Rating).arg(a->ShownName);
    return lines.isEmpty() ? QStringLiteral("meiyou") : lines.join(crlf());
}

// Changes a teacher's student list: kind 1 replaces it by the names in Ids, kind 2 removes the
// single name in Ids. Other kinds fail.
QString THistoryModule::ChangeStudents(const QString& Teacher, const QString& Kind,
                                       const QString& Ids)
{
    TServerState& s = FContext.State;
    const TAccount* t = s.FindAccount(Teacher);
    if (!isTeacher(t))
        return QStringLiteral("fail");
    // A new student must be a known account of role 0 in the teacher's own school. Removal does
    // not ask this, so a student whose account has changed can still be taken off.
    const auto pupil = [&](const QString& Name) {
        const TAccount* a = s.FindAccount(Name);
        return a && a->Role == 0 && a->School == t->School;
    };
    // Taken by reference, so the changes below reach the state directly. A teacher without an
    // entry gets an empty one here, even when the request then fails.
    QStringList& list = s.StudentLists()[Teacher];
    if (Kind == u"1") {
        // The new list is built apart from the old one, so one unsuitable name fails the request
        // and leaves the old list whole. "a`b`a" gives a and b, since repeats are dropped.
        QStringList names;
        // The word "no" stands for an empty selection and clears the list.
        if (Ids != u"no") {
            for (const QString& n : Ids.split(u'`', Qt::SkipEmptyParts)) {
                if (!pupil(n))
                    return QStringLiteral("fail");
                if (!names.contains(n))
                    names << n;
            }
        }
        list = names;
    } else if (Kind == u"2") {
        if (!list.removeOne(Ids))
            return QStringLiteral("fail");
    } else {
        return QStringLiteral("fail");
    }
    FContext.Log.Line(
        QStringLiteral("web"),
        QStringLiteral("glxuesheng.php: %1 has %2 students").arg(Teacher).arg(list.size()));
    return QStringLiteral("success");
}

// Stores one copy of the message for each student on the teacher's list. "all" is the only
// receiver accepted, and empty content fails. With no students nothing is stored, but the reply is
// still "success".
QString THistoryModule::MessageAll(const QString& Teacher, const QString& To,
                                   const QString& Content)
{
    TServerState& s = FContext.State;
    if (!isTeacher(s.FindAccount(Teacher)) || To != u"all" || Content.isEmpty())
        return QStringLiteral("fail");
    for (const QString& student : s.StudentLists().value(Teacher))
        s.StudentMessages().append({Teacher, student, Content});
    return QStringLiteral("success");
}

void THistoryModule::AddPages(TWebPages& Pages)
{
    const QString root = QStringLiteral("/dudizuzaduz/");
    // A missing or unreadable number becomes 0, which the lists take as newest first and the first
    // page.
    const auto number = [](const TPageRequest& R, const char* Key) {
        bool ok = false;
        const int v = R.Value(QLatin1String(Key)).toInt(&ok);
        return ok ? v : 0;
    };
    // One address serves three searches, and the first key present decides: game number, then
    // name, then the games of a user. The keys are tested for presence, so an empty "bianhao" is
    // still a number search and finds nothing.
    Pages.Add(root + QStringLiteral("searchbyname.php"), [this, number](const TPageRequest& R) {
        if (R.Query.contains(QStringLiteral("bianhao")))
            return TPageReply::Text(NumberSearch(R.Value(QStringLiteral("bianhao"))));
        if (R.Query.contains(QStringLiteral("chinesename")))
            return TPageReply::Text(NameSearch(R.Value(QStringLiteral("chinesename"))));
        return TPageReply::Text(UserGames(R.Value(QStringLiteral("user_name")), number(R, "type"),
                                          number(R, "curpage")));
    });
    Pages.Add(root + QStringLiteral("studentQipu.php"), [this, number](const TPageRequest& R) {
        return TPageReply::Text(StudentGames(R.Value(QStringLiteral("hname")),
                                             R.Value(QStringLiteral("school_id")),
                                             number(R, "sortby"), number(R, "curpage")));
    });
    // Each size has its own addresses, but the game is looked up by number alone. The first line
    // of the reply carries the size stored with the game.
    for (const int size : {19, 13}) {
        Pages.Add(root + QStringLiteral("getqipu%1.php").arg(size), [this](const TPageRequest& R) {
            bool ok = false;
            const THistoryEntry* g =
                FContext.State.FindHistory(R.Value(QStringLiteral("qipuid")).toLongLong(&ok));
            // An unreadable number is refused through ok, so that the 0 it yields is not taken for
            // a game's number.
            if (!ok || !g)
                return TPageReply::Error(404, QStringLiteral("no such game"));
            return TPageReply::Text(QStringLiteral("qipu:%1`%2").arg(g->Id).arg(g->Size) + crlf() +
                                    g->Moves);
        });
        Pages.Add(
            root + QStringLiteral("getpingqipu%1.php").arg(size), [this](const TPageRequest& R) {
                bool ok = false;
                const TReview* r =
                    FContext.State.FindReview(R.Value(QStringLiteral("qipuid")).toLongLong(&ok));
                if (!ok || !r)
                    return TPageReply::Error(404, QStringLiteral("no such review"));
                TPageReply reply;
                // A review's record is sent as stored bytes, without the "qipu:" line that goes
                // before a game's moves.
                reply.Body = r->Record;
                reply.Type = "application/octet-stream";
                return reply;
            });
    }
    Pages.Add(root + QStringLiteral("tousu.php"), [this](const TPageRequest& R) {
        // The values are read from the parts of a posted form, so other methods fail before
        // anything is read.
        if (R.Method != u"POST")
            return TPageReply::Text(QStringLiteral("fail"));
        return TPageReply::Text(Complain(R.PartText(QStringLiteral("myname")),
                                         R.PartText(QStringLiteral("qipuid")),
                                         R.PartText(QStringLiteral("tousu_comm"))));
    });
    const QString yhzx = root + QStringLiteral("yhzx/");
    Pages.Add(yhzx + QStringLiteral("myxuesheng.php"), [this, number](const TPageRequest& R) {
        return TPageReply::Text(MyStudents(R.Value(QStringLiteral("myid")), number(R, "page")));
    });
    Pages.Add(yhzx + QStringLiteral("xuesheng.php"), [this](const TPageRequest& R) {
        return TPageReply::Text(SchoolPupils(R.Value(QStringLiteral("myid"))));
    });
    Pages.Add(yhzx + QStringLiteral("glxuesheng.php"), [this](const TPageRequest& R) {
        return TPageReply::Text(ChangeStudents(R.Value(QStringLiteral("myid")),
                                               R.Value(QStringLiteral("ft")),
                                               R.Value(QStringLiteral("stid"))));
    });
    Pages.Add(yhzx + QStringLiteral("rijiliuyan.php"), [this](const TPageRequest& R) {
        return TPageReply::Text(MessageAll(R.Value(QStringLiteral("uid1")),
                                           R.Value(QStringLiteral("uid2")),
                                           R.Value(QStringLiteral("content"))));
    });
}

// Shows what the pages have changed, next to the loaded games. Of a game's record only the number
// of moves is given, not the text.
QJsonObject THistoryModule::StatePart() const
{
    const TServerState& s = FContext.State;
    QJsonArray games;
    // Numbers go in as double, the form of a JSON number. Game numbers end at 699999 when loaded,
    // far below where a double loses whole numbers.
    for (const THistoryEntry& g : s.History())
        games.append(QJsonObject{{"id", double(g.Id)},
                                 {"date", g.Date},
                                 {"black", g.Black},
                                 {"white", g.White},
                                 {"size", g.Size},
                                 {"handicap", g.Handicap},
                                 {"type", g.Type},
                                 {"result", g.Result},
                                 {"winner", g.Winner},
                                 {"moves", moveCount(g)}});
    QJsonArray complaints;
    for (const TComplaint& c : s.Complaints())
        complaints.append(QJsonObject{{"account", c.Account},
                                      {"game", double(c.Game)},
                                      {"reason", c.Reason},
                                      {"date", c.Date}});
    QJsonObject students;
    for (auto it = s.StudentLists().cbegin(); it != s.StudentLists().cend(); ++it)
        students[it.key()] = QJsonArray::fromStringList(it.value());
    QJsonArray messages;
    for (const TStudentMessage& m : s.StudentMessages())
        messages.append(
            QJsonObject{{"teacher", m.Teacher}, {"student", m.Student}, {"content", m.Content}});
    return QJsonObject{{"games", games},
                       {"complaints", complaints},
                       {"students", students},
                       {"messages", messages}};
}

} // namespace devserver::history
