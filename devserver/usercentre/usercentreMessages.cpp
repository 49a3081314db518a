// The user centre's personal pages: the paged lists of messages, system messages and diary
// entries with their deletions, a message from one user to another, writing and changing a
// diary entry; the notice texts, the rankings and the recent games.
#include <QDate>
#include <QStringList>
#include <algorithm>

#include "common/localLine.h"
#include "common/myUtils.h"
#include "devserver/serverContext.h"
#include "devserver/usercentre/usercentrePages.h"

namespace devserver::usercentre {

namespace {

// Also compared with the reply of another page in addMessagePages, so these words are more than
// output: changing one changes that test as well.
const QString EntryFail = QStringLiteral("fail");
const QString EntrySuccess = QStringLiteral("success");

// The entries of Account in List, newest (highest id) first.
QList<const TUserEntry*> ownEntries(const QList<TUserEntry>& List, const QString& Account)
{
    // The pointers lead into List and hold only while it is unchanged; the page methods use them
    // at once and keep none.
    QList<const TUserEntry*> own;
    for (const TUserEntry& e : List) {
        if (e.Owner == Account)
            own << &e;
    }
    // A plain sort is enough, as no two entries of one list share an id.
    std::sort(own.begin(), own.end(),
              [](const TUserEntry* A, const TUserEntry* B) { return A->Id > B->Id; });
    return own;
}

// One page of Entries: each row by Row, then the page line under PageKey; Nothing for none.
// A page outside the list shows the nearest page.
template <class TRow>
QString entryPage(const QList<const TUserEntry*>& Entries, const QString& Page,
                  const QString& RowKey, const QString& PageKey, const QString& Nothing, TRow Row)
{
    // The word for an empty list stands alone, with no page line after it.
    if (Entries.isEmpty())
        return Nothing;
    const int per = TUsercentreModule::EntriesPerPage;
    // Rounds up: at 10 entries a page, 21 entries give (21 + 9) / 10 = 3 pages. The list is not
    // empty here, so total is at least 1, which the clamp below needs for a valid range.
    const int total = int((Entries.size() + per - 1) / per);
    bool ok = false;
    const int asked = Page.trimmed().toInt(&ok);
    // A missing or unreadable page number means page 1. With three pages, 0 also shows page 1 and
    // 99 shows page 3.
    const int page = std::clamp(ok ? asked : 1, 1, total);
    QStringList lines;
    // At 10 entries a page, page 2 covers the indexes 10 to 19. The product is taken in qsizetype
    // so that it does not overflow int.
    for (qsizetype i = qsizetype(page - 1) * per; i < Entries.size() && i < qsizetype(page) * per;
         ++i)
        lines << RowKey + u':' + Row(*Entries[i]);
    // Names the page really shown and not the one asked for: asking for 99 of 3 ends in "3`3".
    lines << PageKey + u':' + QString::number(page) + u'`' + QString::number(total);
    return lines.join(QStringLiteral("\r\n"));
}

// A text a row may carry: no field separator, no line break.
QString entryField(QString Text)
{
    // Works on a copy, so the stored text keeps its backticks and line breaks. Each character is
    // replaced by one other, so a CR LF pair becomes two spaces.
    Text.replace(u'`', u'\'');
    Text.replace(u'\r', u' ');
    Text.replace(u'\n', u' ');
    return Text;
}

// The games of the last seven days in an account's "label wins losses" lines.
int sevenDayGames(const TAccount& Account)
{
    int games = 0;
    for (const QString& line : Account.SevenDays) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // Goes by position, so "week 3 2" adds 5. A missing or unreadable part counts as 0,
        // because value() gives an empty string past the end and toInt() then gives 0.
        games += parts.value(1).toInt() + parts.value(2).toInt();
    }
    return games;
}

} // namespace

int TUsercentreModule::NewMessages(const QString& Account) const
{
    // Adds two sources: the number from the profile values and the stored messages still marked
    // New. MessagePage lowers only the second part.
    int count = FData.Values(Account).NewMessages;
    for (const TUserEntry& e : FData.Messages) {
        if (e.Owner == Account && e.New)
            ++count;
    }
    return count;
}

QString TUsercentreModule::MessagePage(const QString& Account, const QString& Page)
{
    // Clears the mark on all of the account's messages and not just those of the page asked for,
    // so one visit settles them all. This change is why the method is not const, unlike the two
    // pages below.
    for (TUserEntry& e : FData.Messages) {
        if (e.Owner == Account)
            e.New = false;
    }
    return entryPage(ownEntries(FData.Messages, Account), Page, QStringLiteral("lylist"),
                     QStringLiteral("lypage"), QStringLiteral("wumessage"),
                     [](const TUserEntry& E) {
                         // SendMessage stores the shown name and the content as they come, so they
                         // are made fit for a row here, on the way out.
                         return QStringList{QString::number(E.Id), entryField(E.FromName), E.From,
                                            E.Date, entryField(E.Content)}
                             .join(u'`');
                     });
}

QString TUsercentreModule::SystemMessagePage(const QString& Account, const QString& Page) const
{
    return entryPage(ownEntries(FData.SystemMessages, Account), Page, QStringLiteral("xtlylist"),
                     QStringLiteral("xtlypage"), QStringLiteral("wuxtmessage"),
                     [](const TUserEntry& E) {
                         // The content goes out in the digit encoding it is stored in, so it is
                         // not passed through entryField.
                         return QString::number(E.Id) + u'`' + E.Date + u'`' + E.Content;
                     });
}

QString TUsercentreModule::DiaryPage(const QString& Account, const QString& Page) const
{
    return entryPage(ownEntries(FData.Diary, Account), Page, QStringLiteral("rijilist"),
                     QStringLiteral("rijipage"), QStringLiteral("wuriji"), [](const TUserEntry& E) {
                         return QString::number(E.Id) + u'`' + E.Date + u'`' + E.Content;
                     });
}

// List has to be one of the lists in FData, as the entry is removed in place. An unreadable id, an
// unknown one and one of another owner all get the same answer. A removed id is not given out
// again, because LastEntryId stays where it is.
QString TUsercentreModule::DeleteEntry(QList<TUserEntry>& List, const QString& Id,
                                       const QString& Account)
{
    bool ok = false;
    const int id = Id.trimmed().toInt(&ok);
    // With ok false the loop does not run at all; otherwise an unreadable id would be searched for
    // as 0.
    for (qsizetype i = 0; ok && i < List.size(); ++i) {
        if (List[i].Id != id)
            continue;
        // Only the owner deletes an entry of its own list.
        if (List[i].Owner != Account)
            return EntryFail;
        // The removal shifts the later entries, which does no harm, as the method returns without
        // using the index again.
        List.removeAt(i);
        FContext.Log.Line(Link(), QStringLiteral("%1 deleted entry %2").arg(Account).arg(id));
        return EntrySuccess;
    }
    return EntryFail;
}

QString TUsercentreModule::SendMessage(const QString& From, const QString& To,
                                       const QString& Content)
{
    // Both ends must be known accounts. This is checked before the id is drawn, so a refused
    // message uses up no number.
    const TAccount* sender = FContext.State.FindAccount(From);
    if (!sender || !FContext.State.FindAccount(To))
        return EntryFail;
    TUserEntry e;
    // Raised first and then used, so the id is above all earlier ones and the message comes first
    // in its owner's list. The counter is shared with the diary.
    e.Id = ++FData.LastEntryId;
    e.Owner = To;
    e.From = sender->Name;
    e.FromName = sender->ShownName.isEmpty() ? sender->Name : sender->ShownName;
    e.Date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    e.Content = Content;
    e.New = true;
    FData.Messages << e;
    FContext.Log.Line(Link(), QStringLiteral("%1 sent a message to %2").arg(From, To));
    return EntrySuccess;
}

QString TUsercentreModule::WriteDiary(const QString& Account, const QString& Id,
                                      const QString& Content)
{
    // The content travels in the digit encoding and is kept so.
    const QString content = Content.trimmed();
    // Tests the decoded form but keeps the encoded one: a content that decodes to nothing is
    // refused for new entries and for edits alike.
    if (!FContext.State.FindAccount(Account) || DecodeLocalLine(content).isEmpty())
        return EntryFail;
    // A null Id asks for a new entry, while an Id that is merely empty counts as an edit and fails
    // below as unreadable. Callers must therefore pass QString() for a new entry.
    if (Id.isNull()) {
        TUserEntry e;
        e.Id = ++FData.LastEntryId;
        e.Owner = Account;
        e.Date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        e.Content = content;
        FData.Diary << e;
        FContext.Log.Line(Link(), QStringLiteral("%1 wrote diary entry %2").arg(Account).arg(e.Id));
        return EntrySuccess;
    }
    bool ok = false;
    const int id = Id.trimmed().toInt(&ok);
    // The id and the owner must both fit, so nobody changes another account's entry. Only the
    // content is replaced; the entry keeps its date, and its id keeps its place in the list.
    for (TUserEntry& e : FData.Diary) {
        if (ok && e.Id == id && e.Owner == Account) {
            e.Content = content;
            FContext.Log.Line(Link(),
                              QStringLiteral("%1 changed diary entry %2").arg(Account).arg(id));
            return EntrySuccess;
        }
    }
    return EntryFail;
}

QString TUsercentreModule::NoticeText(const QString& Id) const
{
    bool ok = false;
    const int id = Id.trimmed().toInt(&ok);
    // The platform notices are searched first, so an id present in both lists shows the platform's
    // text. An unknown or unreadable id gives an empty answer.
    for (const QList<TUserNotice>* list : {&FData.PlatformNotices, &FData.SchoolNotices}) {
        for (const TUserNotice& n : *list) {
            if (ok && n.Id == id)
                return n.Text;
        }
    }
    return QString();
}

QString TUsercentreModule::Rankings(const QString& Account, const QString& School) const
{
    // The asking account must exist but need not be a student of the school. If it is not, the
    // lists are still given, without its own rows.
    const TAccount* me = FContext.State.FindAccount(Account);
    bool ok = false;
    const int school = School.trimmed().toInt(&ok);
    if (!me || !ok)
        return QString();
    // The school's students by their games of the last seven days, then by rating.
    QList<const TAccount*> students;
    for (const TAccount& a : FContext.State.Accounts()) {
        if (a.Role == 0 && a.School == school)
            students << &a;
    }
    // More games go first and the rating only breaks ties: 5 games at rating 10 stand before 4
    // games at rating 2000. When both are equal, the stable sort keeps the order of the accounts.
    std::stable_sort(students.begin(), students.end(), [](const TAccount* A, const TAccount* B) {
        const int ga = sevenDayGames(*A);
        const int gb = sevenDayGames(*B);
        return ga != gb ? ga > gb : A->Rating > B->Rating;
    });
    const auto row = [](int Place, const TAccount& A) {
        return QStringLiteral("djpm:") + QString::number(Place) + u'`' + entryField(A.ShownName) +
               u'`' + RatingToRankText(A.Rating) + u'`' + QString::number(sevenDayGames(A));
    };
    QStringList lines;
    int myPlace = 0;
    for (qsizetype i = 0; i < students.size(); ++i) {
        // Compared by address, so FindAccount must hand out the very object that Accounts() holds.
        // The loop runs past the tenth student because the asker's place may lie further down.
        if (students[i] == me)
            myPlace = int(i) + 1;
        // Once ten rows are full, the asker's row is added after them even if it is already there:
        // the student in place 3 appears third and again eleventh. With fewer than ten students
        // the extra row is left out.
        if (i < 10)
            lines << row(int(i) + 1, *students[i]);
    }
    // The asking student's own row follows the ten places.
    if (myPlace > 0 && lines.size() == 10)
        lines << row(myPlace, *me);
    int place = 0;
    // Places are counted after the filter, so each school has its own run without gaps. If the
    // seed lists A and C of this school with B of another between them, C gets place 2.
    for (const THomeworkPlace& p : FData.HomeworkRanking) {
        const TAccount* a = FContext.State.FindAccount(p.Account);
        if (!a || a->School != school)
            continue;
        lines << QStringLiteral("zyph:") + QString::number(++place) + u'`' +
                     entryField(a->ShownName) + u'`' + QString::number(p.Done) + u'`' + p.Rate;
    }
    // The asker's place and games once more under a key of their own, left out when the asker is
    // not among the school's students.
    if (myPlace > 0)
        lines << QStringLiteral("mydjpm:") + QString::number(myPlace) + u'`' +
                     QString::number(sevenDayGames(*me));
    return lines.join(QStringLiteral("\r\n"));
}

QString TUsercentreModule::RecentGames(const QString& Account) const
{
    const TServerState& s = FContext.State;
    if (!s.FindAccount(Account))
        return QString();
    // Falls back to the account name when the opponent has no account any more or no shown name.
    const auto shown = [&s](const QString& Name) {
        const TAccount* a = s.FindAccount(Name);
        return a && !a->ShownName.isEmpty() ? a->ShownName : Name;
    };
    QStringList lines;
    // Walks back from the end of the history. The limit of 20 counts the rows of this account, not
    // the entries looked at.
    for (qsizetype i = s.History().size() - 1; i >= 0 && lines.size() < 20; --i) {
        const THistoryEntry& g = s.History()[i];
        if (g.Black != Account && g.White != Account)
            continue;
        const bool black = g.Black == Account;
        // The call with several arguments fills all places in one pass, so a "%1" inside a name is
        // not taken for a placeholder.
        lines << QStringLiteral("%1  %2  对手: %3  %4")
                     .arg(g.Date, black ? QStringLiteral("执黑") : QStringLiteral("执白"),
                          shown(black ? g.White : g.Black), g.Result);
    }
    if (lines.isEmpty())
        return QString();
    // The key stands once before the whole text, while the other lists put one before each row.
    return QStringLiteral("myduiju:") + lines.join(QStringLiteral("\r\n"));
}

QString TUsercentreModule::Courses(const QString& Account) const
{
    // The account only has to exist; the courses are the same for everyone, in the order of the
    // seed.
    if (!FContext.State.FindAccount(Account))
        return QString();
    QStringList lines;
    for (const TUserCourse& c : FData.Courses)
        lines << QStringLiteral("jxq:") +
                     QStringList{c.Id, c.FileSize, c.Title, c.Teacher, c.Date}.join(u'`');
    return lines.join(QStringLiteral("\r\n"));
}

void TUsercentreModule::addMessagePages(TWebPages& Pages)
{
    const QString yhzx = QStringLiteral("/dudizuzaduz/yhzx/");
    // Answer is copied into the stored handler, since it runs long after this call has returned;
    // Pages and yhzx are used only during the call and may be held by reference. The handlers keep
    // this, so the module must outlive them.
    const auto add = [&Pages, &yhzx](const char* Page, auto Answer) {
        Pages.Add(yhzx + QLatin1String(Page),
                  [Answer](const TPageRequest& R) { return TPageReply::Text(Answer(R)); });
    };
    const auto v = [](const TPageRequest& R, const char* Key) {
        return R.Value(QString::fromLatin1(Key));
    };
    add("mymessage.php",
        [this, v](const TPageRequest& R) { return MessagePage(v(R, "myid"), v(R, "page")); });
    add("xtmessage.php",
        [this, v](const TPageRequest& R) { return SystemMessagePage(v(R, "myid"), v(R, "page")); });
    add("riji.php",
        [this, v](const TPageRequest& R) { return DiaryPage(v(R, "myid"), v(R, "page")); });
    add("delmessage.php", [this, v](const TPageRequest& R) {
        return DeleteEntry(FData.Messages, v(R, "cid"), v(R, "myid"));
    });
    add("delxtmessage.php", [this, v](const TPageRequest& R) {
        return DeleteEntry(FData.SystemMessages, v(R, "cid"), v(R, "myid"));
    });
    // The diary page names its entry "riji_id", where the two message pages say "cid".
    add("deleteriji.php", [this, v](const TPageRequest& R) {
        return DeleteEntry(FData.Diary, v(R, "riji_id"), v(R, "myid"));
    });
    // The null id makes WriteDiary add a new entry.
    add("xieriji.php", [this, v](const TPageRequest& R) {
        return WriteDiary(v(R, "myid"), QString(), v(R, "content"));
    });
    add("xiugai_riji.php", [this, v](const TPageRequest& R) {
        // An edit names its entry; without an id nothing is written.
        const QString id = v(R, "id");
        // Turns away an empty id first, so that a missing one can never reach WriteDiary as null
        // and create a new entry.
        return id.isEmpty() ? EntryFail : WriteDiary(v(R, "myid"), id, v(R, "content"));
    });
    add("chakangonggao.htm", [this, v](const TPageRequest& R) { return NoticeText(v(R, "id")); });
    add("paihangbang.php",
        [this, v](const TPageRequest& R) { return Rankings(v(R, "myid"), v(R, "schid")); });
    add("myduiju.php", [this, v](const TPageRequest& R) { return RecentGames(v(R, "myid")); });
    add("jiaoxuequ.php", [this, v](const TPageRequest& R) { return Courses(v(R, "myid")); });
    // A teacher's message to all students ("uid2=all") is the student management's page; once
    // it has taken it, each of the teacher's students finds it among his messages.
    const QString leave = yhzx + QStringLiteral("rijiliuyan.php");
    // The handler already registered must be fetched before Add puts the new one on the same path.
    // The module that registers it therefore has to come first; otherwise before is empty and a
    // message to "all" is answered with a failure.
    const TPage before = Pages.Page(leave);
    Pages.Add(leave, [this, before, v](const TPageRequest& R) {
        if (v(R, "uid2") == QLatin1String("all")) {
            const TPageReply reply = before ? before(R) : TPageReply::Text(EntryFail);
            // Copies are handed out only after the earlier handler has reported success, and its
            // reply is returned unchanged.
            if (reply.Body.trimmed() == EntrySuccess.toLatin1()) {
                const QString teacher = v(R, "uid1");
                // A teacher without a list gives an empty one, so nothing is sent. The result of
                // each SendMessage is not looked at: a student without an account is passed over
                // and the others still get theirs.
                for (const QString& student : FContext.State.StudentLists().value(teacher))
                    SendMessage(teacher, student, v(R, "content"));
            }
            return reply;
        }
        // The page names the sender by its account alone, as the web service does.
        return TPageReply::Text(SendMessage(v(R, "uid1"), v(R, "uid2"), v(R, "content")));
    });
}

} // namespace devserver::usercentre
