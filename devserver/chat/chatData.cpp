/*
 * Reads the chat's classes, announcements and held messages from the JSON files of a data folder,
 * checks them against the accounts and each other, and answers questions on the state they form.
 * LoadChatState sets the order: classes first, then the class ids the accounts name, then
 * announcements and messages, since both of these refer to classes. Each parser keeps a table from
 * JSON path to line, so a fault can name the place it stands at. A fault ends the load with an
 * exception, so no half-read state is returned. Afterwards the TChatState methods look up entries,
 * decide who belongs to a class and hand out new ids.
 */
#include "devserver/chat/chatData.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "common/dayTime.h"
#include "devserver/jsonFields.h"
#include "platform/rtl/paths.h"

namespace devserver::chat {

namespace {

// Exact match on the name, case included. The result points into Accounts and is good only while
// that list is not changed; null when no account has the name.
const TAccount* accountNamed(const QList<TAccount>& Accounts, const QString& Name)
{
    for (const TAccount& a : Accounts) {
        if (a.Name == Name)
            return &a;
    }
    return nullptr;
}

const TChatClass* classWithId(const QList<TChatClass>& Classes, int Id)
{
    for (const TChatClass& c : Classes) {
        if (c.Id == Id)
            return &c;
    }
    return nullptr;
}

// A school has no entry of its own: it exists when at least one account with a role of 0 to 3
// belongs to it. Accounts with another role do not bring a school into being.
bool hasSchool(const QList<TAccount>& Accounts, int School)
{
    for (const TAccount& a : Accounts) {
        if (a.School == School && IsSchoolMember(a))
            return true;
    }
    return false;
}

// A "yyyy-mm-dd hh:mm:ss" time as days since 30 December 1899.
double chatTime(const TJsonFields& F, const char* Key)
{
    const QString text = F.Text(Key, true);
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Refuses a wrong shape and also a date the calendar lacks, such as 30 February.
    if (!t.isValid())
        F.Fail(Key, QStringLiteral("the time \"%1\" is not yyyy-mm-dd hh:mm:ss").arg(text));
    return DateTimeToDays(t);
}

// A text as it travels (Base64 of its UTF-8); a relay text field holds at most 32767 bytes.
QByteArray chatText(const TJsonFields& F, const char* Key, bool Required)
{
    // The limit is on the Base64 form, which takes 4 characters for every 3 bytes. 30000
    // characters are 22500 bytes of UTF-8, about 7500 Chinese characters; one byte more makes
    // 30004 and is refused. This stays below the field's 32767.
    const QByteArray b64 = F.Text(Key, Required).toUtf8().toBase64();
    if (b64.size() > 30000)
        F.Fail(Key, QStringLiteral("%1 is too long for one frame").arg(QLatin1String(Key)));
    return b64;
}

// Returns a reference into Accounts, not a copy, and ParseChatMessages relies on that when it
// compares addresses to see whether sender and receiver are the same account. Fail must not
// return, as the pointer is followed right after it.
const TAccount& senderOf(const TJsonFields& F, const QList<TAccount>& Accounts)
{
    const QString from = F.Text("from", true);
    const TAccount* a = accountNamed(Accounts, from);
    if (!a)
        F.Fail("from", QStringLiteral("\"%1\" is not an account").arg(from));
    return *a;
}

// Reads the fields that all three message lists share. The sender is kept by id, not by name, and
// a class message still needs its Class set by the caller.
THeldMessage heldMessage(const TJsonFields& F, THeldKind Kind, const TAccount& From)
{
    THeldMessage m;
    m.Kind = Kind;
    m.From = From.Id;
    m.Time = chatTime(F, "time");
    // The range 0 to 255 is what makes the cast to uint8_t lossless; a message without a type gets
    // 1.
    m.Type = uint8_t(F.Int("type", 0, 255, false, 1));
    m.Text = chatText(F, "text", true);
    return m;
}

} // namespace

// Decides which accounts count as people of a school: a role of 0 to 3 and a school number above
// 0. Both the check that a school exists and the delivery of school messages rest on it.
bool IsSchoolMember(const TAccount& Account)
{
    return Account.Role >= 0 && Account.Role <= 3 && Account.School > 0;
}

// Reads the class list; Accounts must be loaded already, since a class needs a school that some
// account belongs to, and teachers who are accounts of that school. The first fault ends the
// reading.
QList<TChatClass> ParseSchoolClasses(const QByteArray& Bytes, const QString& File,
                                     const QList<TAccount>& Accounts)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const QJsonArray list = JsonTopList(top, QStringLiteral("classes"), lines, File);
    QList<TChatClass> classes;
    QSet<int> ids;
    for (int i = 0; i < list.size(); ++i) {
        // The path, "/classes/0" for the first entry, is how a fault in this entry finds its line.
        const TJsonFields f(list[i].toObject(), QStringLiteral("/classes/%1").arg(i), lines, File);
        f.OnlyKeys({"id", "school", "name", "teachers"});
        TChatClass c;
        c.Id = int(f.Int("id", 1, 32767, true));
        if (ids.contains(c.Id))
            f.Fail("id", QStringLiteral("the class id %1 is taken twice").arg(c.Id));
        ids.insert(c.Id);
        c.School = int(f.Int("school", 1, 32767, true));
        if (!hasSchool(Accounts, c.School))
            f.Fail("school", QStringLiteral("no account belongs to the school %1").arg(c.School));
        c.Name = f.Text("name", true);
        if (c.Name.isEmpty() || c.Name.size() > MaxClassName)
            f.Fail("name", QStringLiteral("a class name has 1 to %1 characters").arg(MaxClassName));
        c.Teachers = f.TextList("teachers");
        // as_const keeps the loop from detaching the list, which a range-for over a non-const Qt
        // list may do.
        for (const QString& t : std::as_const(c.Teachers)) {
            const TAccount* a = accountNamed(Accounts, t);
            // Roles 1 to 3 may teach. Role 0 belongs to the school as well but is refused here.
            if (!a || a->School != c.School || a->Role < 1 || a->Role > 3)
                f.Fail(
                    "teachers",
                    QStringLiteral("\"%1\" is no teacher of the school %2").arg(t).arg(c.School));
        }
        classes << c;
    }
    return classes;
}

// Needs the classes parsed beforehand, since an announcement for one class must name a class of
// its own school. The publisher may be any account of that school, whatever its role, and is kept
// by id.
QList<TChatAnnouncement> ParseAnnouncements(const QByteArray& Bytes, const QString& File,
                                            const QList<TAccount>& Accounts,
                                            const QList<TChatClass>& Classes)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const QJsonArray list = JsonTopList(top, QStringLiteral("announcements"), lines, File);
    QList<TChatAnnouncement> all;
    QSet<int32_t> ids;
    for (int i = 0; i < list.size(); ++i) {
        const TJsonFields f(list[i].toObject(), QStringLiteral("/announcements/%1").arg(i), lines,
                            File);
        f.OnlyKeys({"id", "school", "class", "publisher", "version", "order", "time", "title",
                    "content", "link"});
        TChatAnnouncement a;
        a.Id = int32_t(f.Int("id", 1, INT32_MAX, true));
        if (ids.contains(a.Id))
            f.Fail("id", QStringLiteral("the announcement id %1 is taken twice").arg(a.Id));
        ids.insert(a.Id);
        a.School = int(f.Int("school", 1, 32767, true));
        if (!hasSchool(Accounts, a.School))
            f.Fail("school", QStringLiteral("no account belongs to the school %1").arg(a.School));
        a.Class = int(f.Int("class", -1, 32767, true));
        // The range -1 to 32767 lets 0 through, although it is neither the whole school nor a
        // possible class id, so it is refused apart.
        if (a.Class == 0)
            f.Fail("class", QStringLiteral("the class is -1 (the school) or a class id"));
        if (a.Class != SchoolWide) {
            const TChatClass* c = classWithId(Classes, a.Class);
            if (!c || c->School != a.School)
                f.Fail("class", QStringLiteral("%1 is no class of the school").arg(a.Class));
        }
        const QString publisher = f.Text("publisher", true);
        const TAccount* p = accountNamed(Accounts, publisher);
        if (!p || p->School != a.School)
            f.Fail("publisher",
                   QStringLiteral("\"%1\" is no account of the school").arg(publisher));
        a.Publisher = p->Id;
        a.Version = int(f.Int("version", 1, 32767, false, 1));
        a.Order = int(f.Int("order", 0, 255, false, 0));
        a.Time = chatTime(f, "time");
        a.Title = chatText(f, "title", true);
        a.Content = chatText(f, "content", true);
        a.Link = chatText(f, "link", false);
        all << a;
    }
    return all;
}

// Sorts the messages by receiver: the key is the receiving account's id, and a school or class
// message is copied into the list of everyone it is meant for. A receiver's list holds private
// messages first, then the school's, then the classes', each in file order and not by time.
QHash<int32_t, QList<THeldMessage>> ParseChatMessages(const QByteArray& Bytes, const QString& File,
                                                      const QList<TAccount>& Accounts,
                                                      const QList<TChatClass>& Classes)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    for (const QString& key : top.keys()) {
        if (key != QLatin1String("private") && key != QLatin1String("school") &&
            key != QLatin1String("class"))
            throw EDataError(File, lines.value(u'/' + key, 1),
                             QStringLiteral("unknown list \"%1\"").arg(key));
    }
    QHash<int32_t, QList<THeldMessage>> held;
    const QJsonArray privates = top.contains(u"private")
                                    ? JsonObjectList(top, QStringLiteral("private"), lines, File)
                                    : QJsonArray();
    for (int i = 0; i < privates.size(); ++i) {
        const TJsonFields f(privates[i].toObject(), QStringLiteral("/private/%1").arg(i), lines,
                            File);
        f.OnlyKeys({"from", "to", "time", "type", "text"});
        const TAccount& from = senderOf(f, Accounts);
        const QString toName = f.Text("to", true);
        const TAccount* to = accountNamed(Accounts, toName);
        // Comparing addresses is enough to catch a message to oneself, as both pointers lead into
        // the same Accounts list.
        if (!to || to == &from)
            f.Fail("to", QStringLiteral("\"%1\" is not another account").arg(toName));
        // The index operator creates the receiver's list at the first message; accounts without
        // messages have no entry at all.
        held[to->Id] << heldMessage(f, THeldKind::Private, from);
    }
    const QJsonArray schools = top.contains(u"school")
                                   ? JsonObjectList(top, QStringLiteral("school"), lines, File)
                                   : QJsonArray();
    for (int i = 0; i < schools.size(); ++i) {
        const TJsonFields f(schools[i].toObject(), QStringLiteral("/school/%1").arg(i), lines,
                            File);
        f.OnlyKeys({"from", "school", "time", "type", "text"});
        const TAccount& from = senderOf(f, Accounts);
        const int school = int(f.Int("school", 1, 32767, true));
        if (from.School != school)
            f.Fail("school",
                   QStringLiteral("\"%1\" is not of the school %2").arg(from.Name).arg(school));
        const THeldMessage m = heldMessage(f, THeldKind::School, from);
        for (const TAccount& a : Accounts) {
            // The sender gets no copy of their own message; neither do accounts that carry the
            // school number but are no members by role.
            if (a.School == school && IsSchoolMember(a) && a.Id != from.Id)
                held[a.Id] << m;
        }
    }
    const QJsonArray classes = top.contains(u"class")
                                   ? JsonObjectList(top, QStringLiteral("class"), lines, File)
                                   : QJsonArray();
    for (int i = 0; i < classes.size(); ++i) {
        const TJsonFields f(classes[i].toObject(), QStringLiteral("/class/%1").arg(i), lines, File);
        f.OnlyKeys({"from", "class", "time", "type", "text"});
        const TAccount& from = senderOf(f, Accounts);
        const int id = int(f.Int("class", 1, 32767, true));
        const TChatClass* c = classWithId(Classes, id);
        if (!c || c->School != from.School)
            f.Fail("class", QStringLiteral("%1 is no class of the sender's school").arg(id));
        THeldMessage m = heldMessage(f, THeldKind::Class, from);
        m.Class = id;
        for (const TAccount& a : Accounts) {
            // Pupils are found by the class ids on their account, teachers by their name on the
            // class. The two are joined by "or" in one test, so an account that matches both ways
            // still gets the message once.
            if (a.Id != from.Id && a.School == c->School &&
                (a.Classes.contains(id) || c->Teachers.contains(a.Name)))
                held[a.Id] << m;
        }
    }
    return held;
}

// Loads the three files in the order their references need. A file that does not exist leaves its
// part of the state empty, while one that exists but cannot be opened or holds a fault raises
// EDataError.
TChatState LoadChatState(const QString& Dir, const QList<TAccount>& Accounts)
{
    // Returns false for a file that is not there and then leaves Bytes untouched. The shared
    // buffer may still hold the file before, so it is parsed only after a true result.
    const auto read = [&](const QString& Name, QByteArray& Bytes) {
        const QString path = SafeJoin(Dir, Name);
        if (path.isEmpty() || !QFileInfo::exists(path))
            return false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw EDataError(Name, 0, QStringLiteral("cannot be read: %1").arg(f.errorString()));
        Bytes = f.readAll();
        return true;
    };
    TChatState state;
    QByteArray bytes;
    if (read(QStringLiteral("schoolclasses.json"), bytes))
        state.Classes = ParseSchoolClasses(bytes, QStringLiteral("schoolclasses.json"), Accounts);
    for (const TAccount& a : Accounts) {
        for (int id : a.Classes) {
            const TChatClass* c = state.FindClass(id);
            if (!state.Classes.isEmpty() && c && c->School != a.School)
                throw EDataError(
                    QStringLiteral("accounts.json"), 0,
                    QStringLiteral("%1 is in the class %2 of another school").arg(a.Name).arg(id));
        }
    }
    if (read(QStringLiteral("announcements.json"), bytes))
        state.Announcements = ParseAnnouncements(bytes, QStringLiteral("announcements.json"),
                                                 Accounts, state.Classes);
    if (read(QStringLiteral("chat.json"), bytes))
        state.Held = ParseChatMessages(bytes, QStringLiteral("chat.json"), Accounts, state.Classes);
    return state;
}

// Returns a pointer into Classes, so the caller can change the class in place. Adding or removing
// classes may make the pointer stale: look it up again afterwards.
TChatClass* TChatState::FindClass(int Id)
{
    for (TChatClass& c : Classes) {
        if (c.Id == Id)
            return &c;
    }
    return nullptr;
}

// Shares the scan of the overload above; the const result keeps callers of a const state from
// writing through it.
const TChatClass* TChatState::FindClass(int Id) const
{
    return const_cast<TChatState*>(this)->FindClass(Id);
}

TChatAnnouncement* TChatState::FindAnnouncement(int32_t Id)
{
    for (TChatAnnouncement& a : Announcements) {
        if (a.Id == Id)
            return &a;
    }
    return nullptr;
}

// Teachers are listed by name, so the school is compared as well as the name.
bool TChatState::Teaches(const TAccount& Account, const TChatClass& Class) const
{
    return Class.School == Account.School && Class.Teachers.contains(Account.Name);
}

// Wider than Teaches: pupils with the class id on their account count too. It is the same rule by
// which ParseChatMessages delivers class messages, so the two should change together.
bool TChatState::InClass(const TAccount& Account, const TChatClass& Class) const
{
    return Class.School == Account.School &&
           (Account.Classes.contains(Class.Id) || Class.Teachers.contains(Account.Name));
}

// Walks the classes and not the account's own ids, so taught classes are included, ids without a
// class drop out and the order is that of Classes.
QList<int> TChatState::ClassesOf(const TAccount& Account) const
{
    QList<int> ids;
    for (const TChatClass& c : Classes) {
        if (InClass(Account, c))
            ids << c.Id;
    }
    return ids;
}

// Raises the last id to the highest in use, then takes the next: with 3 and 7 present and none
// taken yet it gives 8. Because the last id is remembered, an 8 deleted later is not given again
// and 9 follows. 0 means the ids have run out, and no announcement in the file can have it, as ids
// there start at 1.
int32_t TChatState::TakeAnnouncementId()
{
    for (const TChatAnnouncement& a : Announcements)
        LastAnnouncementId = std::max(LastAnnouncementId, a.Id);
    return LastAnnouncementId < INT32_MAX ? ++LastAnnouncementId : 0;
}

// Works like TakeAnnouncementId, but ends at 32767, the highest class id the file may hold. Once
// that id has been in use the answer is 0, even if lower ids are free, so callers must check for
// it.
int TChatState::TakeClassId()
{
    for (const TChatClass& c : Classes)
        LastClassId = std::max(LastClassId, c.Id);
    return LastClassId < 32767 ? ++LastClassId : 0;
}

} // namespace devserver::chat
