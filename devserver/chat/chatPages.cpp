/*
 * Answers the web requests that look up players and manage school classes, reading and changing
 * the server's in-memory state directly. AddPages registers a handler per address; the handlers
 * share one context pointer, so a change made by one is seen by the next request. The handlers
 * that change something check their input first and write afterwards, so a refused request leaves
 * accounts and classes as they were. LoadData must run once the accounts are in the state, since
 * the chat files are checked against them.
 */
#include "devserver/chat/chatPages.h"

#include <QDate>
#include <utility>

#include "devserver/chat/chatData.h"
#include "devserver/chat/classDataServer.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"
#include "platform/os/settings.h"

namespace devserver::chat {

namespace {

const QString Ok = QStringLiteral("ok");
const QString Error = QStringLiteral("error");

// A whole number of a query value, or Default.
int numberOf(const TPageRequest& R, const char* Key, int Default = -1)
{
    bool ok = false;
    // An empty value fails toInt like any other non-number and comes out as Default; the usual -1
    // then fails the range checks of fsex and fscore.
    const int n = R.Value(QLatin1String(Key)).trimmed().toInt(&ok);
    return ok ? n : Default;
}

// Role 0 passes only with the Admin flag, roles 1 to 3 pass without it; the school must match in
// either case.
bool teachesAt(const TAccount& A, int School)
{
    return A.School == School && IsSchoolMember(A) && (A.Admin || (A.Role >= 1 && A.Role <= 3));
}

// The backquote ends a field in these pages' texts, so a name holding one would read as two
// fields. The length counts UTF-16 units, and the name needs a GBK form because the replies go out
// as GBK.
bool validClassName(const QString& Name)
{
    return !Name.isEmpty() && Name.size() <= MaxClassName && HasGbkForm(Name) &&
           !Name.contains(u'`') && !Name.contains(u'\r') && !Name.contains(u'\n');
}

// The class of a page's schid and classid, or null.
TChatClass* classOf(TServerContext& C, const TPageRequest& R)
{
    // Both values must agree: a classid that exists under another school than schid gives null,
    // just as an unknown id does.
    TChatClass* c = C.State.Chat.FindClass(numberOf(R, "classid"));
    return c && c->School == numberOf(R, "schid") ? c : nullptr;
}

} // namespace

QStringList ListedNames(const QString& Text)
{
    QStringList names;
    const QStringList parts = Text.split(u'`');
    // The part after the last backquote is never taken, so a name counts only when a backquote
    // follows it: "a`b`a`" gives a and b, while "a`b" gives a alone.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString n = parts[i].trimmed();
        if (!n.isEmpty() && !names.contains(n))
            names << n;
    }
    return names;
}

void TChatPages::LoadData(const TDataFolder& Data)
{
    FContext.State.Chat = LoadChatState(Data.Dir, FContext.State.Accounts());
}

void TChatPages::WriteSettings(TPlatformSettings& Settings) const
{
    Settings.TeacherWebHost = FContext.Settings.MainHost();
    Settings.AdminWebHost = FContext.Settings.MainHost();
}

void TChatPages::AddPages(TWebPages& Pages)
{
    TServerContext* c = &FContext;
    Pages.Add(
        QStringLiteral("/dudizuzaduz/getUserlistServerAddress.php"),
        [c](const TPageRequest& R) {
            if (R.Value(QStringLiteral("yz")) != c->Handshakes.Keys().ClassListCheck) {
                c->Log.Line(QStringLiteral("chatpages"),
                            QStringLiteral("server list asked with a wrong check word"));
                return TPageReply::Text(Error);
            }
            const QString host = c->ServiceHost();
            QString line = QStringLiteral("%1 %2`").arg(host).arg(c->Ports.value("classdata"));
            if (c->Switches.On(QStringLiteral("classdata"), QString(),
                               QStringLiteral("deadaddress"))) {
                // The dead entry goes in front of the real one, so a client has to fail on it and
                // move on to the second. Each entry is closed by its own backquote, which lets the
                // two be joined as they are.
                line = QStringLiteral("%1 %2`").arg(host).arg(c->DeadPorts.One(host)) + line;
            }
            return TPageReply::Text(line);
        },
        false, false, true);
    // The level and small level the player is at in the level challenge, as its own pages
    // give them.
    Pages.Add(QStringLiteral("/teacherAdmin/GetChuangguan.php"), [c](const TPageRequest& R) {
        const challenge::TChallengeProgress* p =
            std::as_const(c->State).FindChallengeProgress(R.Value(QStringLiteral("username")));
        if (!p)
            return TPageReply::Text(QStringLiteral("0 0"));
        return TPageReply::Text(QStringLiteral("%1 %2").arg(p->Cur).arg(p->CurSmall));
    });
    Pages.Add(QStringLiteral("/tarno/getLastLogin.php"), [c](const TPageRequest& R) {
        const TAccount* a = c->State.FindAccount(R.Value(QStringLiteral("f_userid")));
        return TPageReply::Text(a && !a->LastLogin.isEmpty() ? a->LastLogin : QStringLiteral("wu"));
    });
    Pages.Add(QStringLiteral("/teacherAdmin/GetPlayRecordPc.php"), [c](const TPageRequest& R) {
        const TAccount* a = c->State.FindAccount(R.Value(QStringLiteral("username")));
        return TPageReply::Text(a ? a->SevenDays.join(QStringLiteral("\r\n")) : QString());
    });
    Pages.Add(
        QStringLiteral("/modinfo_phone.php"),
        [c](const TPageRequest& R) {
            const int school = numberOf(R, "schid");
            const TAccount* teacher = c->State.FindAccount(R.Value(QStringLiteral("teachername")));
            TAccount* student = c->State.FindAccount(R.Value(QStringLiteral("fuserid")));
            // Both accounts are tied to schid: the teacher has to teach there, and the account to
            // change has to be a student, role 0, of the same school.
            if (!teacher || !teachesAt(*teacher, school) || !student || student->School != school ||
                student->Role != 0) {
                c->Log.Line(QStringLiteral("chatpages"),
                            QStringLiteral("modinfo_phone refused: no right"));
                return TPageReply::Text(QStringLiteral("没有权限"));
            }
            const QString name = R.Value(QStringLiteral("fusername")).trimmed();
            const int sex = numberOf(R, "fsex");
            const int score = numberOf(R, "fscore");
            const QString birthday = R.Value(QStringLiteral("fbir")).trimmed();
            // A missing number arrives as -1 and is refused here with the rest. The birthday must
            // be a real day, so 2011-02-30 fails just as free text does. Nothing is assigned until
            // every field has passed, so no account is left half changed.
            if (name.isEmpty() || name.size() > 26 || name.contains(u' ') || !HasGbkForm(name) ||
                sex < 0 || sex > 1 || score < 0 || score > 8599 ||
                !QDate::fromString(birthday, QStringLiteral("yyyy-MM-dd")).isValid())
                return TPageReply::Text(QStringLiteral("资料有误"));
            // Only the shown name changes; Name, the login name by which accounts are looked up,
            // stays.
            student->ShownName = name;
            student->Sex = sex;
            student->Rating = score;
            student->Birthday = birthday;
            c->Log.Line(QStringLiteral("chatpages"),
                        QStringLiteral("%1 changed by %2").arg(student->Name, teacher->Name));
            return TPageReply::Text(QStringLiteral("修改完成"));
        },
        false, false, false, QStringLiteral("teachername"));
    Pages.Add(QStringLiteral("/banji/massAddTeacherNew.php"), [c](const TPageRequest& R) {
        TChatClass* cls = classOf(*c, R);
        const QStringList names = ListedNames(R.Value(QStringLiteral("teacherid")));
        if (!cls)
            return TPageReply::Text(Error);
        // One unfit name refuses the whole list. The list replaces the former teachers, so an
        // empty one leaves the class with none.
        for (const QString& n : names) {
            const TAccount* a = c->State.FindAccount(n);
            if (!a || !teachesAt(*a, cls->School))
                return TPageReply::Text(Error);
        }
        cls->Teachers = names;
        c->Log.Line(QStringLiteral("chatpages"),
                    QStringLiteral("the class %1 has %2 teachers").arg(cls->Id).arg(names.size()));
        return TPageReply::Text(Ok);
    });
    Pages.Add(
        QStringLiteral("/banji/saveStudent.php"),
        [c](const TPageRequest& R) {
            TChatClass* cls = classOf(*c, R);
            if (!cls)
                return TPageReply::Text(Error);
            const QString self = R.Value(QStringLiteral("selfid")).trimmed();
            bool numeric = false;
            // A selfid that reads as a whole number is looked up as an account id, anything else
            // as a login name.
            const int32_t selfId = self.toInt(&numeric);
            const TAccount* teacher =
                numeric ? c->State.FindAccount(selfId) : c->State.FindAccount(self);
            if (!teacher || !teachesAt(*teacher, cls->School)) {
                c->Log.Line(QStringLiteral("chatpages"),
                            QStringLiteral("saveStudent refused: selfid is no teacher"));
                return TPageReply::Text(Error);
            }
            const QStringList names = ListedNames(R.Value(QStringLiteral("userid")));
            for (const QString& n : names) {
                const TAccount* a = c->State.FindAccount(n);
                if (!a || a->School != cls->School || !IsSchoolMember(*a))
                    return TPageReply::Text(Error);
            }
            // The list is the full membership, so each account of the school is brought in line
            // with it. If A and B are in class 5 and the list is "B`C`", A loses the class, B
            // keeps its single entry and C gains one.
            for (TAccount& a : c->State.Accounts()) {
                if (a.School != cls->School)
                    continue;
                const bool listed = names.contains(a.Name);
                if (listed && !a.Classes.contains(cls->Id))
                    a.Classes << cls->Id;
                else if (!listed)
                    a.Classes.removeAll(cls->Id);
            }
            c->Log.Line(
                QStringLiteral("chatpages"),
                QStringLiteral("the class %1 has %2 students").arg(cls->Id).arg(names.size()));
            return TPageReply::Text(Ok);
        },
        false, false, false, QStringLiteral("selfid"));
    Pages.Add(QStringLiteral("/banji/addClass.php"), [c](const TPageRequest& R) {
        const int school = numberOf(R, "schid");
        const QString name = R.Value(QStringLiteral("classname")).trimmed();
        // A school is known only through its accounts: without a single member in the state, schid
        // is refused.
        bool known = false;
        for (const TAccount& a : c->State.Accounts())
            known = known || (a.School == school && IsSchoolMember(a));
        if (!known || !validClassName(name))
            return TPageReply::Text(Error);
        for (const TChatClass& k : c->State.Chat.Classes) {
            if (k.School == school && k.Name == name)
                return TPageReply::Text(QStringLiteral("yiyou"));
        }
        // The id is taken after the name checks, so a refused or repeated name uses none up. An id
        // of 0 or below means that none could be given.
        const int id = c->State.Chat.TakeClassId();
        if (id <= 0)
            return TPageReply::Text(Error);
        c->State.Chat.Classes << TChatClass{id, school, name, {}};
        c->Log.Line(QStringLiteral("chatpages"),
                    QStringLiteral("class %1 added to the school %2").arg(id).arg(school));
        return TPageReply::Text(QStringLiteral("ok`%1").arg(id));
    });
    Pages.Add(QStringLiteral("/banji/updClassName.php"), [c](const TPageRequest& R) {
        TChatClass* cls = classOf(*c, R);
        const QString name = R.Value(QStringLiteral("classname")).trimmed();
        if (!cls || !validClassName(name))
            return TPageReply::Text(Error);
        // The class itself is left out of the comparison, so saving its present name again
        // succeeds.
        for (const TChatClass& k : c->State.Chat.Classes) {
            if (k.School == cls->School && k.Name == name && k.Id != cls->Id)
                return TPageReply::Text(Error);
        }
        cls->Name = name;
        return TPageReply::Text(Ok);
    });
    Pages.Add(QStringLiteral("/banji/delClass.php"), [c](const TPageRequest& R) {
        const TChatClass* cls = classOf(*c, R);
        if (!cls)
            return TPageReply::Text(Error);
        // The id is copied before the removal, after which cls must not be used. The accounts then
        // drop the id too, or they would go on listing a class that no longer exists.
        const int id = cls->Id;
        c->State.Chat.Classes.removeIf([&](const TChatClass& K) { return K.Id == id; });
        for (TAccount& a : c->State.Accounts())
            a.Classes.removeAll(id);
        c->Log.Line(QStringLiteral("chatpages"), QStringLiteral("class %1 deleted").arg(id));
        return TPageReply::Text(Ok);
    });
}

} // namespace devserver::chat
