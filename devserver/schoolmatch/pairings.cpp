/*
 * Takes a teacher's seating of a match round as a small text file, checks it, and keeps it in
 * memory under match and round. A post goes through the teacher check, the match lookup,
 * ReadPairingFile and a check of each seated account, and is stored only when all of them pass.
 * The stored tables are then read back as result-style lines or as JSON. The teacher is told only
 * "fail", while the reason goes to the log.
 */
#include "devserver/schoolmatch/pairings.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include "devserver/serverContext.h"
#include "devserver/webPages.h"

namespace devserver::schoolmatch {

namespace {

const QString PairingPages = QStringLiteral("/dudizuzaduz/newbisai/");
const QString PairingLog = QStringLiteral("schoolmatch");

// A whole number above 0 of at most nine digits, no sign, no leading zero; 0 otherwise.
int32_t seatNumber(const QByteArray& Field)
{
    // The length is tested before any digit is read: nine digits reach at most 999999999, which
    // fits an int32_t, so the sum below cannot overflow.
    if (Field.isEmpty() || Field.size() > 9 || Field[0] == '0')
        return 0;
    int32_t v = 0;
    for (char c : Field) {
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A name in a reply line: the field separator cannot be part of it.
QString shownName(const QString& Text)
{
    QString t = Text;
    t.replace(u'`', u'\'');
    return t;
}

} // namespace

// Tables is emptied at once and filled only after the whole file has passed, so a caller never
// sees part of a pairing. Fault is written only when the result is false.
bool ReadPairingFile(const QByteArray& Bytes, QList<TPairingTable>& Tables, QString& Fault)
{
    Tables.clear();
    if (Bytes.size() > PairingFileLimit) {
        Fault = QStringLiteral("the file is longer than %1 bytes").arg(PairingFileLimit);
        return false;
    }
    if (!Bytes.endsWith("\r\n")) {
        Fault = QStringLiteral("the line does not end with CR LF");
        return false;
    }
    const QByteArray line = Bytes.chopped(2);
    if (line.contains('\r') || line.contains('\n')) {
        Fault = QStringLiteral("the file holds more than one line");
        return false;
    }
    if (line.isEmpty()) {
        Fault = QStringLiteral("the pairing has no table");
        return false;
    }
    if (!line.endsWith('`')) {
        Fault = QStringLiteral("the last seat is not followed by \"`\"");
        return false;
    }
    // The closing "`" is cut off first, as split would otherwise add an empty seat at the end.
    // "12`34`56`-`" gives four seats and so two tables; an empty seat in the middle stays in the
    // list and is refused below.
    const QList<QByteArray> seats = line.chopped(1).split('`');
    if (seats.size() % 2 != 0) {
        Fault = QStringLiteral("%1 seats do not make whole tables").arg(seats.size());
        return false;
    }
    QList<TPairingTable> tables;
    for (qsizetype i = 0; i < seats.size(); i += 2) {
        int32_t ids[2] = {};
        for (int k = 0; k < 2; ++k) {
            const QByteArray& s = seats[i + k];
            if (s == "-")
                continue;
            // A "-" has already been passed over with its id left at 0, so a 0 from seatNumber
            // here can only mean a malformed seat.
            ids[k] = seatNumber(s);
            if (ids[k] == 0) {
                Fault = QStringLiteral("table %1: the seat \"%2\" is neither an id nor \"-\"")
                            .arg(i / 2 + 1)
                            .arg(QString::fromLatin1(s.left(20)));
                return false;
            }
        }
        // One empty seat is a bye and is kept, as in {12, 0}; a table with nobody at it is
        // refused.
        if (ids[0] == 0 && ids[1] == 0) {
            Fault = QStringLiteral("table %1 has both seats empty").arg(i / 2 + 1);
            return false;
        }
        tables.append({ids[0], ids[1]});
    }
    Tables = tables;
    return true;
}

TPairingDesk::TPairingDesk(TServerContext& Context, TMatchLookup Lookup)
    : FContext(Context), FLookup(std::move(Lookup))
{
}

// SchoolId is written even when the teacher is refused, and is 0 when School is no number, so it
// may be used only after an empty answer.
QString TPairingDesk::TeacherRefusal(const QString& Teacher, const QString& School,
                                     int& SchoolId) const
{
    bool ok = false;
    SchoolId = School.toInt(&ok);
    const TAccount* a = FContext.State.FindAccount(Teacher);
    if (!ok)
        return QStringLiteral("the school \"%1\" is no number").arg(School.left(20));
    if (!a)
        return QStringLiteral("no account %1").arg(Teacher.left(40));
    if (a->Role != 1)
        return QStringLiteral("%1 is no teacher").arg(Teacher);
    if (a->School != SchoolId)
        return QStringLiteral("%1 teaches at another school than %2").arg(Teacher).arg(SchoolId);
    return {};
}

QString TPairingDesk::Students(const QString& Teacher, const QString& School) const
{
    int school = 0;
    const QString refusal = TeacherRefusal(Teacher, School, school);
    if (!refusal.isEmpty()) {
        FContext.Log.Line(PairingLog, QStringLiteral("getyh refused: ") + refusal);
        return QStringLiteral("fail");
    }
    // The students follow each other on one line with a "`" after every field, so a school without
    // students gives just "ok " and its blank.
    QString reply = QStringLiteral("ok ");
    for (const TAccount& a : FContext.State.Accounts()) {
        if (a.Role != 0 || a.School != school)
            continue;
        reply += QString::number(a.Id) + u'`' + shownName(a.ShownName) + u'`' +
                 QString::number(a.Rating) + u'`';
    }
    return reply;
}

QString TPairingDesk::Store(const TPageRequest& R)
{
    const QString teacher = R.PartText(QStringLiteral("uid"));
    const QString school = R.PartText(QStringLiteral("sid"));
    int schoolId = 0;
    QString refusal;
    // From here on each check runs only while refusal is empty. The first reason found is the one
    // logged, and later checks can rely on what earlier ones proved.
    if (R.Method != u"POST" || !R.Parts.contains(QStringLiteral("content")))
        refusal = QStringLiteral("not a multipart post with the part \"content\"");
    if (refusal.isEmpty())
        refusal = TeacherRefusal(teacher, school, schoolId);
    bool midOk = false, roundOk = false;
    const int32_t mid = R.PartText(QStringLiteral("mid")).toInt(&midOk);
    const int round = R.PartText(QStringLiteral("mlc")).toInt(&roundOk);
    // An empty FLookup is tested because calling an empty std::function throws. A null match
    // becomes a refusal in the next step, which is what lets the checks after it read match.
    const TSchoolMatchConfig* match = midOk && FLookup ? FLookup(mid) : nullptr;
    if (refusal.isEmpty() && !match)
        refusal = QStringLiteral("no match \"%1\"").arg(R.PartText(QStringLiteral("mid")).left(20));
    if (refusal.isEmpty() && match->School != schoolId)
        refusal = QStringLiteral("match %1 belongs to school %2").arg(mid).arg(match->School);
    // A match with Rounds at 0 still takes a pairing for round 1.
    if (refusal.isEmpty() && (!roundOk || round < 1 || round > std::max(1, match->Rounds)))
        refusal = QStringLiteral("the round \"%1\" is not one of match %2")
                      .arg(R.PartText(QStringLiteral("mlc")).left(20))
                      .arg(mid);
    QList<TPairingTable> tables;
    QString fault;
    if (refusal.isEmpty() &&
        !ReadPairingFile(R.Parts.value(QStringLiteral("content")).Data, tables, fault))
        refusal = QStringLiteral("dz.txt: ") + fault;
    // After an earlier refusal tables is empty, so this loop does nothing. Empty seats are
    // skipped, otherwise the second bye of a round would count as id 0 seated twice.
    QSet<int32_t> seated;
    for (const TPairingTable& t : tables) {
        for (const int32_t id : {t.first, t.second}) {
            if (!refusal.isEmpty() || id == 0)
                continue;
            const TAccount* a = FContext.State.FindAccount(id);
            if (!a || a->Role != 0 || a->School != schoolId)
                refusal = QStringLiteral("%1 is no student of school %2").arg(id).arg(schoolId);
            else if (seated.contains(id))
                refusal = QStringLiteral("%1 is seated twice").arg(id);
            seated.insert(id);
        }
    }
    if (!refusal.isEmpty()) {
        FContext.Log.Line(PairingLog, QStringLiteral("setbsdz refused: ") + refusal);
        return QStringLiteral("fail");
    }
    // Inserting under an existing key replaces the value, so a second post for the same match and
    // round takes the place of the first as a whole.
    FStored.insert({mid, round}, TStored{teacher, tables});
    FContext.Log.Line(PairingLog,
                      QStringLiteral("pairing of match %1 round %2 stored by %3: %4 tables")
                          .arg(mid)
                          .arg(round)
                          .arg(teacher)
                          .arg(tables.size()));
    return QStringLiteral("ok");
}

// No value means that nothing is stored for the round, which lets getbsjg.php go on to the
// results. A line has eleven fields, such as "7`2`12`Ann`0`1400`0`-`0`0`-9" for a bye, with "-9"
// where TSchoolGameDesk::Results puts the result code.
std::optional<QString> TPairingDesk::Lines(int32_t MatchId, int Round) const
{
    const auto it = FStored.constFind({MatchId, Round});
    if (it == FStored.constEnd())
        return std::nullopt;
    // A seat: id, name, points and level score; 0 and "-" when empty.
    const auto seat = [this](int32_t Id) {
        // The account is looked up for each reply, so the name and rating are the present ones,
        // and an id whose account is no longer found is shown as an empty seat.
        const TAccount* a = Id == 0 ? nullptr : FContext.State.FindAccount(Id);
        if (!a)
            return QStringList{QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("0"),
                               QStringLiteral("0")};
        return QStringList{QString::number(a->Id), shownName(a->ShownName), QStringLiteral("0"),
                           QString::number(a->Rating)};
    };
    QStringList lines;
    for (const TPairingTable& t : it->Tables)
        lines << (QStringList{QString::number(MatchId), QString::number(Round)} + seat(t.first) +
                  seat(t.second) + QStringList{QStringLiteral("-9")})
                     .join(u'`');
    return lines.join(QStringLiteral("\r\n"));
}

QJsonArray TPairingDesk::StateJson(int32_t MatchId) const
{
    QJsonArray rounds;
    // The map is ordered by match and then by round, so the rounds come out ascending.
    for (auto it = FStored.constBegin(); it != FStored.constEnd(); ++it) {
        if (it.key().first != MatchId)
            continue;
        QJsonArray tables;
        for (const TPairingTable& t : it->Tables)
            tables.append(QJsonArray{t.first, t.second});
        rounds.append(
            QJsonObject{{"round", it.key().second}, {"teacher", it->Teacher}, {"tables", tables}});
    }
    return rounds;
}

void TPairingDesk::AddPages(TWebPages& Pages)
{
    // Both handlers hold this desk by its address, so it must still exist, at the same place,
    // whenever a page is asked for.
    Pages.Add(PairingPages + QStringLiteral("getyh.php"), [this](const TPageRequest& R) {
        return TPageReply::Text(
            Students(R.Value(QStringLiteral("uid")), R.Value(QStringLiteral("sid"))));
    });
    Pages.Add(PairingPages + QStringLiteral("setbsdz.php"),
              [this](const TPageRequest& R) { return TPageReply::Text(Store(R)); });
}

} // namespace devserver::schoolmatch
