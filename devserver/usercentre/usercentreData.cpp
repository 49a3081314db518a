/*
 * Turns the bytes of a JSON seed into one TUsercentreData and answers lookups in it.
 * ParseUsercentreData reads the top object, then goes through its optional sections; each object
 * is read through a TJsonFields that carries its path in the document. The readers in the unnamed
 * namespace take the shapes that occur more than once: profile values, notices and entries. The
 * default profile has to be read before the users, since each user's values start from it. The
 * three entry lists raise one shared LastEntryId, from which later entries get their ids.
 */
#include "devserver/usercentre/usercentreData.h"

#include <QJsonArray>
#include <algorithm>

#include "common/localLine.h"
#include "devserver/jsonFields.h"

namespace devserver::usercentre {

namespace {

// The largest 32-bit signed value. As the upper bound of F.Int it keeps the casts to int below
// from losing anything.
constexpr int64_t MaxCount = 2147483647;

// Base gives the value of each field the object leaves out. With a default captureGoal of 80 and a
// user entry that holds only wisdom 5, the result has goal 80 and wisdom 5. WithAccount only
// widens the accepted keys; the caller reads the account itself.
TUserValues readValues(const TJsonFields& F, const TUserValues& Base, bool WithAccount)
{
    QStringList known = {"wisdom",      "loginDays",   "courageBeans",      "wisdomBeans",
                         "studyBeans",  "warBeans",    "luckyBeans",        "captured",
                         "captureGoal", "newMessages", "newSystemMessages", "school"};
    if (WithAccount)
        known << QStringLiteral("account");
    F.OnlyKeys(known);
    TUserValues v = Base;
    // The pointers aim into v, the copy, so writing through them fills the result and leaves Base
    // as it was. A new counter needs a line here and its key in the list above.
    const std::pair<const char*, int*> counts[] = {{"wisdom", &v.Wisdom},
                                                   {"loginDays", &v.LoginDays},
                                                   {"courageBeans", &v.CourageBeans},
                                                   {"wisdomBeans", &v.WisdomBeans},
                                                   {"studyBeans", &v.StudyBeans},
                                                   {"warBeans", &v.WarBeans},
                                                   {"luckyBeans", &v.LuckyBeans},
                                                   {"captured", &v.Captured},
                                                   {"captureGoal", &v.CaptureGoal},
                                                   {"newMessages", &v.NewMessages},
                                                   {"newSystemMessages", &v.NewSystemMessages}};
    // At this point *value still holds what came from Base, so it serves as the fallback for a
    // missing key.
    for (const auto& [key, value] : counts)
        *value = int(F.Int(QString::fromLatin1(key), 0, MaxCount, false, *value));
    v.School = F.Text(QStringLiteral("school"), false, Base.School);
    // The same limits as in rowText, tested on the final value, so a name taken over from Base
    // goes through them too.
    if (!HasGbkForm(v.School) || v.School.contains(u'`') || v.School.contains(u'\n') ||
        v.School.contains(u'\r'))
        F.Fail(QStringLiteral("school"),
               QStringLiteral("the school name must have a GBK form and no \"`\" or line break"));
    return v;
}

// A text served inside a row: a GBK form, no field separator, no line break.
QString rowText(const TJsonFields& F, const QString& Key, bool Required)
{
    const QString text = F.Text(Key, Required);
    // A row's fields are joined with backticks and the rows with line breaks, so a title "a`b"
    // would arrive as two fields and push the later ones out of place.
    if (!HasGbkForm(text) || text.contains(u'`') || text.contains(u'\n') || text.contains(u'\r'))
        F.Fail(Key, QStringLiteral("the field \"%1\" must have a GBK form and no \"`\" or line "
                                   "break")
                        .arg(Key));
    return text;
}

QList<TUserNotice> readNotices(const QJsonObject& Top, const QString& Key,
                               const QHash<QString, int>& Lines, const QString& File)
{
    QList<TUserNotice> list;
    // A section left out gives an empty list and is not a fault.
    if (!Top.contains(Key))
        return list;
    const QJsonArray array = JsonObjectList(Top, Key, Lines, File);
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The path counts from 0: the second school notice is "/schoolNotices/1".
        const TJsonFields f(array[i].toObject(), QStringLiteral("/%1/%2").arg(Key).arg(i), Lines,
                            File);
        f.OnlyKeys({"id", "title", "link", "time", "type", "canModify", "text"});
        TUserNotice n;
        n.Id = int(f.Int(QStringLiteral("id"), 0, MaxCount, true));
        n.Title = rowText(f, QStringLiteral("title"), true);
        n.Link = rowText(f, QStringLiteral("link"), false);
        n.Time = rowText(f, QStringLiteral("time"), false);
        n.Type = int(f.Int(QStringLiteral("type"), 0, 255, false));
        n.CanModify = f.Bool(QStringLiteral("canModify"), false);
        // The text is a page body and not a field of a row, so it may hold backticks and line
        // breaks; only the GBK form is asked for.
        n.Text = f.Text(QStringLiteral("text"), false);
        if (!HasGbkForm(n.Text))
            f.Fail(QStringLiteral("text"), QStringLiteral("the text must have a GBK form"));
        list << n;
    }
    return list;
}

// The messages (Messages), system messages or diary entries of Key. The seed gives contents in
// plain text; system messages and diary entries are kept encoded as the client sends them.
QList<TUserEntry> readEntries(const QJsonObject& Top, const QString& Key, bool Messages,
                              const QHash<QString, int>& Lines, const QString& File, int& LastId)
{
    // One reader serves two shapes. With Messages the owner comes from "to" and the sender fields
    // are read; without it the owner comes from "account", and From, FromName and New keep their
    // initial values.
    QList<TUserEntry> list;
    if (!Top.contains(Key))
        return list;
    const QJsonArray array = JsonObjectList(Top, Key, Lines, File);
    for (qsizetype i = 0; i < array.size(); ++i) {
        const TJsonFields f(array[i].toObject(), QStringLiteral("/%1/%2").arg(Key).arg(i), Lines,
                            File);
        if (Messages)
            f.OnlyKeys({"id", "to", "from", "fromName", "date", "content", "new"});
        else
            f.OnlyKeys({"id", "account", "date", "content"});
        TUserEntry e;
        e.Id = int(f.Int(QStringLiteral("id"), 1, MaxCount, true));
        // Ids have to be unique within one list only. The same id may stand in the messages and in
        // the diary, because deleting and editing search a single list.
        for (const TUserEntry& other : list) {
            if (other.Id == e.Id)
                f.Fail(QStringLiteral("id"), QStringLiteral("the id %1 is taken twice").arg(e.Id));
        }
        // The owner is compared with the asking account and is not written into the entry rows, so
        // it needs no row check, but it must not be empty.
        e.Owner = f.Text(Messages ? QStringLiteral("to") : QStringLiteral("account"), true);
        if (e.Owner.isEmpty())
            f.Fail(Messages ? QStringLiteral("to") : QStringLiteral("account"),
                   QStringLiteral("the account is empty"));
        e.Date = rowText(f, QStringLiteral("date"), true);
        if (Messages) {
            e.From = rowText(f, QStringLiteral("from"), true);
            e.FromName = rowText(f, QStringLiteral("fromName"), false);
            // A message's content is kept plain and goes into a row, hence the row limits that the
            // other two kinds do not have.
            e.Content = rowText(f, QStringLiteral("content"), true);
            e.New = f.Bool(QStringLiteral("new"), false);
        } else {
            // Line breaks and backticks are allowed here, because the text is stored in the digit
            // encoding and not as it stands. A content of white space alone is refused.
            const QString content = f.Text(QStringLiteral("content"), true);
            if (!HasGbkForm(content) || content.trimmed().isEmpty())
                f.Fail(QStringLiteral("content"),
                       QStringLiteral("the content must be a text with a GBK form"));
            e.Content = EncodeLocalLine(content);
        }
        // LastId belongs to the caller and is carried through all three lists. With highest ids of
        // 7, 12 and 5 it ends at 12, and the next entry written gets 13.
        LastId = std::max(LastId, e.Id);
        list << e;
    }
    return list;
}

} // namespace

// Reads without inserting, so asking about an unknown account does not grow Users. The reference
// points into Users or at Default; do not keep it across a change of Users.
const TUserValues& TUsercentreData::Values(const QString& Account) const
{
    const auto it = Users.constFind(Account);
    return it == Users.constEnd() ? Default : *it;
}

// An account without an entry first gets its own copy of Default, so a change reaches neither
// Default nor the other accounts that still read it. As the insertion may move the stored values,
// references taken earlier must not be used after this call.
TUserValues& TUsercentreData::ValuesToChange(const QString& Account)
{
    auto it = Users.find(Account);
    if (it == Users.end())
        it = Users.insert(Account, Default);
    return *it;
}

// Returns a pointer into Matches, or null when no match has the id. It holds only as long as no
// match is added or removed.
TUserMatch* TUsercentreData::FindMatch(int Id)
{
    for (TUserMatch& m : Matches) {
        if (m.Id == Id)
            return &m;
    }
    return nullptr;
}

TUsercentreData ParseUsercentreData(const QByteArray& Bytes, const QString& File)
{
    // Filled by ReadJsonObject and then handed, together with the path, to each reader below, so
    // it must live until parsing ends.
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields root(top, QString(), lines, File);
    root.OnlyKeys({"default", "users", "matches", "schoolNotices", "platformNotices", "goldRates",
                   "messages", "systemMessages", "diary", "homeworkRanking", "courses"});
    TUsercentreData d;
    if (top.contains(QStringLiteral("default"))) {
        if (!top.value(QStringLiteral("default")).isObject())
            root.Fail(QStringLiteral("default"), QStringLiteral("\"default\" must be an object"));
        // The base is a fresh TUserValues, so fields missing here take the initial values of the
        // struct, such as a CaptureGoal of 50. Without a "default" section d.Default holds those
        // same values.
        d.Default = readValues(TJsonFields(top.value(QStringLiteral("default")).toObject(),
                                           QStringLiteral("/default"), lines, File),
                               TUserValues(), false);
    }
    if (top.contains(QStringLiteral("users"))) {
        const QJsonArray users = JsonObjectList(top, QStringLiteral("users"), lines, File);
        for (qsizetype i = 0; i < users.size(); ++i) {
            const TJsonFields f(users[i].toObject(), QStringLiteral("/users/%1").arg(i), lines,
                                File);
            const QString account = f.Text(QStringLiteral("account"), true);
            if (account.isEmpty())
                f.Fail(QStringLiteral("account"), QStringLiteral("the account is empty"));
            // Without this check the later insert would silently replace the first entry of the
            // account.
            if (d.Users.contains(account))
                f.Fail(QStringLiteral("account"),
                       QStringLiteral("\"%1\" has a second entry").arg(account));
            // The default is copied into the entry at this moment; a later change of d.Default
            // would not reach it.
            d.Users.insert(account, readValues(f, d.Default, true));
        }
    }
    if (top.contains(QStringLiteral("matches"))) {
        const QJsonArray matches = JsonObjectList(top, QStringLiteral("matches"), lines, File);
        for (qsizetype i = 0; i < matches.size(); ++i) {
            const TJsonFields f(matches[i].toObject(), QStringLiteral("/matches/%1").arg(i), lines,
                                File);
            f.OnlyKeys({"id", "title", "gametime", "startsAt", "type", "fee", "lowScore",
                        "highScore", "round", "result", "capacity", "rules", "registered",
                        "results"});
            TUserMatch m;
            m.Id = int(f.Int(QStringLiteral("id"), 0, MaxCount, true));
            // m is not in the list yet, so FindMatch sees only the earlier matches and a hit means
            // a real duplicate.
            if (d.FindMatch(m.Id))
                f.Fail(QStringLiteral("id"),
                       QStringLiteral("the match id %1 is taken twice").arg(m.Id));
            m.Title = rowText(f, QStringLiteral("title"), true);
            m.GameTime = rowText(f, QStringLiteral("gametime"), false);
            // Counted from the start of the server, so it may be negative: -3600 is a match that
            // began an hour before.
            m.StartsAt = f.Int(QStringLiteral("startsAt"), -MaxCount, MaxCount, true);
            // Left out, the type is 1 and not 0, as 0 would mean that registration is not open.
            // The fallbacks 1, 9999 and 1 here repeat the initial values in TUserMatch and should
            // be changed together with them.
            m.Type = int(f.Int(QStringLiteral("type"), 0, 3, false, 1));
            m.Fee = int(f.Int(QStringLiteral("fee"), 0, MaxCount, false));
            m.LowScore = int(f.Int(QStringLiteral("lowScore"), 0, MaxCount, false));
            m.HighScore = int(f.Int(QStringLiteral("highScore"), 0, MaxCount, false, 9999));
            m.Round = int(f.Int(QStringLiteral("round"), 1, 255, false, 1));
            m.Result = int(f.Int(QStringLiteral("result"), 0, 255, false));
            m.Capacity = int(f.Int(QStringLiteral("capacity"), 0, MaxCount, false));
            // The rules may run over several lines, so they are read without the row limits.
            m.Rules = f.Text(QStringLiteral("rules"), false);
            if (!HasGbkForm(m.Rules))
                f.Fail(QStringLiteral("rules"), QStringLiteral("the rules must have a GBK form"));
            // This list holds plain strings, whereas JsonObjectList is for lists of objects; so
            // the array and each name in it are checked by hand.
            if (matches[i].toObject().contains(QStringLiteral("registered"))) {
                const QJsonValue list = matches[i].toObject().value(QStringLiteral("registered"));
                if (!list.isArray())
                    f.Fail(QStringLiteral("registered"),
                           QStringLiteral("\"registered\" must be a list of account names"));
                for (const QJsonValue& name : list.toArray()) {
                    if (!name.isString() || name.toString().isEmpty())
                        f.Fail(QStringLiteral("registered"),
                               QStringLiteral("\"registered\" must be a list of account names"));
                    m.Registered << name.toString();
                }
            }
            if (matches[i].toObject().contains(QStringLiteral("results"))) {
                // The path is built on the match's own: the first result of the third match is
                // "/matches/2/results/0".
                const QString key = QStringLiteral("/matches/%1/results").arg(i);
                const QJsonArray results =
                    JsonObjectList(matches[i].toObject(), QStringLiteral("results"), lines, File);
                for (qsizetype k = 0; k < results.size(); ++k) {
                    const TJsonFields r(results[k].toObject(), key + QStringLiteral("/%1").arg(k),
                                        lines, File);
                    r.OnlyKeys({"round", "black", "white", "result"});
                    TUserResult g;
                    g.Round = int(r.Int(QStringLiteral("round"), 1, 255, false, 1));
                    g.Black = rowText(r, QStringLiteral("black"), true);
                    g.White = rowText(r, QStringLiteral("white"), true);
                    g.Result = rowText(r, QStringLiteral("result"), true);
                    m.Results << g;
                }
            }
            d.Matches << m;
        }
    }
    if (top.contains(QStringLiteral("goldRates"))) {
        if (!top.value(QStringLiteral("goldRates")).isObject())
            root.Fail(QStringLiteral("goldRates"),
                      QStringLiteral("\"goldRates\" must be an object"));
        const TJsonFields f(top.value(QStringLiteral("goldRates")).toObject(),
                            QStringLiteral("/goldRates"), lines, File);
        f.OnlyKeys(
            {"courageBeans", "wisdomBeans", "combinedCourage", "combinedWisdom", "combinedStudy"});
        // r refers to the rates inside d, and their initial values serve as fallbacks, so a
        // partial object changes only the rates it names.
        TGoldRates& r = d.Rates;
        // A single rate starts at 1, since 0 would give gold for no beans. A part of the combined
        // row may be 0 as long as the sum below is not.
        r.Courage = int(f.Int(QStringLiteral("courageBeans"), 1, 100000, false, r.Courage));
        r.Wisdom = int(f.Int(QStringLiteral("wisdomBeans"), 1, 100000, false, r.Wisdom));
        r.CombinedCourage =
            int(f.Int(QStringLiteral("combinedCourage"), 0, 100000, false, r.CombinedCourage));
        r.CombinedWisdom =
            int(f.Int(QStringLiteral("combinedWisdom"), 0, 100000, false, r.CombinedWisdom));
        r.CombinedStudy =
            int(f.Int(QStringLiteral("combinedStudy"), 0, 100000, false, r.CombinedStudy));
        // Checked after the fallbacks are in. Giving only combinedCourage 0 passes, as the other
        // two stay at 10 each; all three must be set to 0 to fail. The sum is at most 300000 and
        // cannot overflow.
        if (r.CombinedCourage + r.CombinedWisdom + r.CombinedStudy == 0)
            f.Fail(QStringLiteral("combinedStudy"),
                   QStringLiteral("the combined row must take some beans"));
    }
    d.SchoolNotices = readNotices(top, QStringLiteral("schoolNotices"), lines, File);
    d.PlatformNotices = readNotices(top, QStringLiteral("platformNotices"), lines, File);
    // The flag chooses the message shape; the two calls after it pass false for the shape with
    // encoded content. All three hand on the same LastEntryId.
    d.Messages = readEntries(top, QStringLiteral("messages"), true, lines, File, d.LastEntryId);
    d.SystemMessages =
        readEntries(top, QStringLiteral("systemMessages"), false, lines, File, d.LastEntryId);
    d.Diary = readEntries(top, QStringLiteral("diary"), false, lines, File, d.LastEntryId);
    if (top.contains(QStringLiteral("homeworkRanking"))) {
        const QJsonArray places =
            JsonObjectList(top, QStringLiteral("homeworkRanking"), lines, File);
        for (qsizetype i = 0; i < places.size(); ++i) {
            const TJsonFields f(places[i].toObject(), QStringLiteral("/homeworkRanking/%1").arg(i),
                                lines, File);
            f.OnlyKeys({"account", "done", "rate"});
            // The order of the seed is kept, and Rankings numbers the places in that order without
            // sorting by Done, so the seed has to list the best first.
            THomeworkPlace p;
            p.Account = rowText(f, QStringLiteral("account"), true);
            p.Done = int(f.Int(QStringLiteral("done"), 0, MaxCount, true));
            p.Rate = rowText(f, QStringLiteral("rate"), true);
            d.HomeworkRanking << p;
        }
    }
    if (top.contains(QStringLiteral("courses"))) {
        const QJsonArray courses = JsonObjectList(top, QStringLiteral("courses"), lines, File);
        for (qsizetype i = 0; i < courses.size(); ++i) {
            const TJsonFields f(courses[i].toObject(), QStringLiteral("/courses/%1").arg(i), lines,
                                File);
            f.OnlyKeys({"id", "filesize", "title", "teacher", "date"});
            TUserCourse c;
            // Only the title is required. The other fields are still held to the row limits,
            // because the course page joins all five into one row.
            c.Id = rowText(f, QStringLiteral("id"), false);
            c.FileSize = rowText(f, QStringLiteral("filesize"), false);
            c.Title = rowText(f, QStringLiteral("title"), true);
            c.Teacher = rowText(f, QStringLiteral("teacher"), false);
            c.Date = rowText(f, QStringLiteral("date"), false);
            d.Courses << c;
        }
    }
    return d;
}

} // namespace devserver::usercentre
