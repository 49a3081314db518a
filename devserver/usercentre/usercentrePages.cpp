/*
 * Answers the user centre's pages from two stores: the accounts in FContext.State and the module's
 * own FData, which LoadData fills. AddPages ties a path to a lambda that picks values from the
 * query, calls an answer method and wraps its text in a reply. Courage and gold live in the
 * account, wisdom and beans in FData, so an exchange can write to both. Value flows one way:
 * ExchangeValue turns courage or wisdom into beans, ExchangeGold turns beans into gold, and
 * Register spends gold on a match. The module must outlive the pages, since their lambdas hold
 * this.
 */
#include "devserver/usercentre/usercentrePages.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <climits>

#include "devserver/serverContext.h"

namespace devserver::usercentre {

TUsercentreModule::TUsercentreModule(TServerContext& Context) : TLinkModule(Context) {}

TUsercentreModule::~TUsercentreModule() = default;

// Replaces FData as a whole, so beans exchanged and registrations made since the last load are
// gone afterwards. A throw while opening or parsing comes before the assignment and leaves the old
// data in place.
void TUsercentreModule::LoadData(const TDataFolder& Data)
{
    const QString name = QStringLiteral("usercentre.json");
    QFile file(Data.Dir + u'/' + name);
    // A missing file is a valid setup and gives empty data; a file that exists but cannot be
    // opened is an error.
    if (!file.exists()) {
        FData = TUsercentreData();
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(name, 0, QStringLiteral("cannot read the file"));
    FData = ParseUsercentreData(file.readAll(), name);
}

std::unique_ptr<TLinkHandler> TUsercentreModule::NewHandler(TSession&)
{
    return nullptr; // no port, so no connection
}

// Builds one "userinfo:" line, then a "gamelist:" line per match, then the school and the platform
// notices. An unknown account, one that is not active and a wrong password give the same empty
// text.
QString TUsercentreModule::HomeText(const QString& Account, const QString& Password) const
{
    const TAccount* account = FContext.State.FindAccount(Account);
    if (!account || account->Kind != TAccountKind::Active || account->Password != Password)
        return QString();
    const TUserValues& v = FData.Values(Account);
    const auto n = [](int64_t Value) { return QString::number(Value); };
    QStringList lines;
    // An account without a birthday shows the page's own first date.
    const QString birthday =
        account->Birthday.isEmpty() ? QStringLiteral("2011-01-01") : account->Birthday;
    // The fields carry no names, so their order is their meaning: a value added in the middle
    // would shift those behind it.
    lines << QStringLiteral("userinfo:") + QStringList{birthday,
                                                       n(account->Sex),
                                                       n(account->Courage),
                                                       n(v.Wisdom),
                                                       n(v.LoginDays),
                                                       n(account->Gold),
                                                       n(v.CourageBeans),
                                                       n(v.WisdomBeans),
                                                       n(v.StudyBeans),
                                                       n(v.WarBeans),
                                                       n(v.LuckyBeans),
                                                       n(v.Captured),
                                                       n(v.CaptureGoal),
                                                       n(NewMessages(Account)),
                                                       n(v.NewSystemMessages),
                                                       n(account->School),
                                                       v.School}
                                               .join(u'`');
    // Every match is played on the school-match link.
    const int port = FContext.Ports.value(QStringLiteral("schoolmatch"));
    // The seconds to the start are worked out anew for each request, and the 1 or 0 after the fee
    // tells whether this account is registered.
    for (const TUserMatch& m : FData.Matches) {
        lines << QStringLiteral("gamelist:") +
                     QStringList{
                         n(m.Id),       m.Title,        FContext.ServiceHost(),
                         n(port),       m.GameTime,     n(TimeToStart(m)),
                         n(m.Type),     n(m.Fee),       n(m.Registered.contains(Account) ? 1 : 0),
                         n(m.LowScore), n(m.HighScore), n(m.Round),
                         n(m.Result)}
                         .join(u'`');
    }
    // Both notice lists share one line format and differ in the key alone.
    const auto notices = [&](const char* Key, const QList<TUserNotice>& List) {
        for (const TUserNotice& g : List)
            lines << QLatin1String(Key) + u':' +
                         QStringList{n(g.Id), g.Title,   g.Link,
                                     g.Time,  n(g.Type), n(g.CanModify ? 1 : 0)}
                             .join(u'`');
    };
    notices("xxgglist", FData.SchoolNotices);
    notices("ptgglist", FData.PlatformNotices);
    return lines.join(QStringLiteral("\r\n"));
}

int64_t TUsercentreModule::TimeToStart(const TUserMatch& Match) const
{
    // StartsAt is in seconds and the clock in milliseconds. With StartsAt 10000 and a clock of
    // 9100999, the division gives 9100 and the result is 900. The result turns negative once the
    // match has started.
    return Match.StartsAt - FContext.Clock.Now() / 1000;
}

namespace {

const QString UsercentreFail = QStringLiteral("fail");

// A positive whole number, or 0.
int64_t usercentreAmount(const QString& Text)
{
    // 0 stands for a bad amount, which the callers test for. The upper bound is the largest int,
    // so their later casts to int keep the value: " 50 " gives 50, while "-5", "1.5" and
    // "2147483648" give 0.
    bool ok = false;
    const qlonglong value = Text.trimmed().toLongLong(&ok);
    return ok && value > 0 && value <= 2147483647 ? value : 0;
}

} // namespace

// Kind "1" sets the birthday and "2" the sex. The value is checked before the write, so a refused
// change leaves the account as it was.
QString TUsercentreModule::ChangeProfile(const QString& Account, const QString& Kind,
                                         const QString& Value)
{
    TAccount* account = FContext.State.FindAccount(Account);
    if (!account)
        return UsercentreFail;
    if (Kind == QLatin1String("1")) {
        // Checks the calendar as well as the form: "2011-02-30" is refused, and so is an empty
        // text. The text itself is stored, because HomeText sends it on unchanged.
        if (!QDate::fromString(Value, QStringLiteral("yyyy-MM-dd")).isValid())
            return UsercentreFail;
        account->Birthday = Value;
    } else if (Kind == QLatin1String("2") &&
               (Value == QLatin1String("0") || Value == QLatin1String("1"))) {
        account->Sex = Value.toInt();
    } else {
        return UsercentreFail;
    }
    FContext.Log.Line(Link(), QStringLiteral("%1 changed profile field %2").arg(Account, Kind));
    return QStringLiteral("success");
}

// Moves Amount points one for one into beans of the same kind: courage for Kind "1", wisdom for
// "2". The reply gives the new value and the new beans.
QString TUsercentreModule::ExchangeValue(const QString& Account, const QString& Kind,
                                         const QString& Amount)
{
    const int64_t num = usercentreAmount(Amount);
    const bool courage = Kind == QLatin1String("1");
    TAccount* account = FContext.State.FindAccount(Account);
    if (!account || num == 0 || (!courage && Kind != QLatin1String("2")))
        return UsercentreFail;
    TUserValues& v = FData.ValuesToChange(Account);
    // References, so the lines below change the account or FData directly, whichever holds the
    // chosen value.
    int& value = courage ? account->Courage : v.Wisdom;
    int& beans = courage ? v.CourageBeans : v.WisdomBeans;
    // At least 120 points must remain. From 200, an amount of 80 passes and leaves 120, while 81
    // fails; a value of 120 or less allows no exchange.
    if (num > int64_t(value) - 120)
        return UsercentreFail;
    value -= int(num);
    // The sum is made in 64 bits and capped at the largest int, so a full balance stays full
    // rather than turning negative.
    beans = int(std::min<int64_t>(int64_t(beans) + num, 2147483647));
    FContext.Log.Line(Link(), QStringLiteral("%1 exchanged %2 %3 value for beans")
                                  .arg(Account)
                                  .arg(num)
                                  .arg(courage ? "courage" : "wisdom"));
    // With 200 courage, no beans and an amount of 80, the reply is "yqz:120`80".
    return (courage ? QStringLiteral("yqz:") : QStringLiteral("zhz:")) + QString::number(value) +
           u'`' + QString::number(beans);
}

// Kinds 3 to 7 sell one kind of beans and kind 8 sells three kinds together. Both branches check
// before they subtract, so a refusal costs nothing.
QString TUsercentreModule::ExchangeGold(const QString& Account, const QString& Kind,
                                        const QString& Amount)
{
    TAccount* account = FContext.State.FindAccount(Account);
    const int64_t num = usercentreAmount(Amount);
    bool ok = false;
    const int kind = Kind.toInt(&ok);
    if (!account || num == 0 || !ok || kind < 3 || kind > 8)
        return UsercentreFail;
    TUserValues& v = FData.ValuesToChange(Account);
    const TGoldRates& r = FData.Rates;
    int64_t gold = 0;
    QString reply;
    if (kind == 8) {
        // The combined row: Amount gold coins, each for its part of three kinds of beans.
        if (num * r.CombinedCourage > v.CourageBeans || num * r.CombinedWisdom > v.WisdomBeans ||
            num * r.CombinedStudy > v.StudyBeans)
            return UsercentreFail;
        v.CourageBeans -= int(num * r.CombinedCourage);
        v.WisdomBeans -= int(num * r.CombinedWisdom);
        v.StudyBeans -= int(num * r.CombinedStudy);
        gold = num;
    } else {
        // Amount beans of one kind, a whole number of gold coins' worth.
        struct TRow {
            const char* Key;
            int* Beans;
            int Rate;
        };
        // The order of the rows must follow the kinds, as kind - 3 is the index: kind 3 is the
        // study row and kind 7 the courage row. The pointers lead into v, so a subtraction through
        // a row changes the stored balance. A rate must not be 0, since the amount is divided by
        // it.
        const TRow rows[5] = {{"hxd:", &v.StudyBeans, r.Study},
                              {"zhd:", &v.WisdomBeans, r.Wisdom},
                              {"zsd:", &v.WarBeans, r.War},
                              {"xyd:", &v.LuckyBeans, r.Lucky},
                              {"yqd:", &v.CourageBeans, r.Courage}};
        const TRow& row = rows[kind - 3];
        // Refuses an amount that would leave a part of a coin. At a rate of 10 with 50 beans, 30
        // gives 3 gold and leaves 20 beans; 35 and 60 are refused.
        if (num % row.Rate != 0 || num > *row.Beans)
            return UsercentreFail;
        *row.Beans -= int(num);
        gold = num / row.Rate;
        reply = QLatin1String(row.Key) + QString::number(*row.Beans);
    }
    account->Gold = uint32_t(std::min<int64_t>(int64_t(account->Gold) + gold, UINT32_MAX));
    // With 100 beans of each kind, combined rates of 2, 3 and 1, 500 gold and an amount of 4, the
    // whole reply is "zhuhe:92`88`96`504".
    if (kind == 8)
        reply = QStringLiteral("zhuhe:%1`%2`%3")
                    .arg(v.CourageBeans)
                    .arg(v.WisdomBeans)
                    .arg(v.StudyBeans);
    FContext.Log.Line(Link(), QStringLiteral("%1 exchanged beans (kind %2) for %3 gold, gold %4")
                                  .arg(Account)
                                  .arg(kind)
                                  .arg(gold)
                                  .arg(account->Gold));
    return reply + u'`' + QString::number(account->Gold);
}

// Adds the account to the match and takes the fee, or answers "fail" with the code of the first
// rule that is broken. Match is the entry in FData itself, so the registration shows in the next
// HomeText.
QString TUsercentreModule::Register(const QString& Account, TUserMatch& Match)
{
    TAccount* account = FContext.State.FindAccount(Account);
    if (!account)
        return UsercentreFail;
    // The order of the tests decides the code: an account already registered for a match that has
    // closed gets 0, not 5. As 0 is itself a code, -1 means no refusal.
    const auto refusal = [&]() -> int {
        // Type 0 takes no registration; the others close 900 seconds before the start, with
        // exactly 900 still open.
        if (Match.Type == 0 || TimeToStart(Match) < 900)
            return 0;
        if (Match.Registered.contains(account->Name))
            return 5;
        if (account->Role == 1 || account->Role == 6)
            return 6;
        if (account->Courage < 100)
            return 1;
        if (account->Rating < Match.LowScore || account->Rating > Match.HighScore)
            return 4;
        // A capacity of 0 means no limit.
        if (Match.Capacity > 0 && Match.Registered.size() >= Match.Capacity)
            return 3;
        // This test also protects the subtraction below: gold is unsigned and would wrap to a huge
        // number if the fee were larger.
        if (int64_t(account->Gold) < Match.Fee)
            return 2;
        return -1;
    }();
    if (refusal >= 0)
        return QStringLiteral("fail %1").arg(refusal);
    // Stores the account's own name rather than the query's text, the same form that the test
    // above and Cancel look for.
    Match.Registered << account->Name;
    account->Gold -= uint32_t(Match.Fee);
    FContext.Log.Line(Link(), QStringLiteral("%1 registered for match %2, gold %3")
                                  .arg(account->Name)
                                  .arg(Match.Id)
                                  .arg(account->Gold));
    return QStringLiteral("success %1").arg(account->Gold);
}

// Closes at the same 900 seconds as registration. Removing the name also frees a place, since
// Register counts the names against the capacity.
QString TUsercentreModule::Cancel(const QString& Account, TUserMatch& Match)
{
    const TAccount* account = FContext.State.FindAccount(Account);
    if (!account)
        return UsercentreFail;
    if (TimeToStart(Match) < 900)
        return QStringLiteral("fail 0");
    // The removal is the test as well: it reports false when the name was not in the list.
    if (!Match.Registered.removeOne(account->Name))
        return QStringLiteral("fail 7");
    // The fee is not returned.
    FContext.Log.Line(Link(),
                      QStringLiteral("%1 cancelled match %2").arg(account->Name).arg(Match.Id));
    return QStringLiteral("qxsuccess");
}

// Kind "1" gives the rules and "3" the results, one line each with black, white and result; other
// kinds give an empty text.
QString TUsercentreModule::MatchInfo(const TUserMatch& Match, const QString& Kind,
                                     const QString& Round) const
{
    if (Kind == QLatin1String("1"))
        return Match.Rules;
    if (Kind != QLatin1String("3"))
        return QString();
    bool ok = false;
    const int round = Round.toInt(&ok);
    QStringList lines;
    for (const TUserResult& g : Match.Results) {
        // A round that is not a number selects the results of all rounds, so an empty "lc" lists
        // the whole match while "2" lists round 2.
        if (!ok || g.Round == round)
            lines << g.Black + u'`' + g.White + u'`' + g.Result;
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Must run after the lobby's match pages are added, or the shared paths below find no earlier page
// to pass foreign ids to.
void TUsercentreModule::AddPages(TWebPages& Pages)
{
    addMessagePages(Pages);
    const auto value = [](const TPageRequest& R, const char* Key) {
        return R.Value(QString::fromLatin1(Key));
    };
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/sy.htm"), [this, value](const TPageRequest& R) {
        return TPageReply::Text(HomeText(value(R, "myid"), value(R, "myps")));
    });
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/xiugai.php"), [this, value](const TPageRequest& R) {
        // Here "t_id" names the profile field to change; on the match information page the same
        // key chooses between rules and results.
        return TPageReply::Text(ChangeProfile(value(R, "myid"), value(R, "t_id"), value(R, "xg")));
    });
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/duihuandou.php"), [this,
                                                                   value](const TPageRequest& R) {
        return TPageReply::Text(ExchangeValue(value(R, "myid"), value(R, "ft"), value(R, "num")));
    });
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/duihuanjinbi.php"), [this,
                                                                     value](const TPageRequest& R) {
        return TPageReply::Text(ExchangeGold(value(R, "myid"), value(R, "ft"), value(R, "num")));
    });
    // The match pages are shared with the lobby's matches: an id the user centre does not
    // hold goes on to the page added before, or answers "fail".
    const auto shared = [this, &Pages](const QString& Path, const char* IdKey, auto Answer) {
        // Has to be read before Add replaces the entry under this path. The lambda keeps its own
        // copy, as Pages no longer holds the earlier page.
        const TPage before = Pages.Page(Path);
        Pages.Add(Path, [this, before, IdKey, Answer](const TPageRequest& R) {
            bool ok = false;
            const int id = R.Value(QString::fromLatin1(IdKey)).toInt(&ok);
            // An id that is not a number is treated like an unknown one and also goes to the
            // earlier page.
            if (TUserMatch* match = ok ? FData.FindMatch(id) : nullptr)
                return TPageReply::Text(Answer(R, *match));
            return before ? before(R) : TPageReply::Text(UsercentreFail);
        });
    };
    shared(QStringLiteral("/dudizuzaduz/yhzx/baoming.php"), "mid",
           [this](const TPageRequest& R, TUserMatch& M) {
               return Register(R.Value(QStringLiteral("myid")), M);
           });
    shared(QStringLiteral("/dudizuzaduz/yhzx/quxiaobaoming.php"), "mid",
           [this](const TPageRequest& R, TUserMatch& M) {
               return Cancel(R.Value(QStringLiteral("myid")), M);
           });
    shared(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"), "id",
           [this](const TPageRequest& R, TUserMatch& M) {
               return MatchInfo(M, R.Value(QStringLiteral("t_id")), R.Value(QStringLiteral("lc")));
           });
}

} // namespace devserver::usercentre
