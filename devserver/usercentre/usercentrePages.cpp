#include "devserver/usercentre/usercentrePages.h"

#include <QFile>
#include <QStringList>

#include "devserver/serverContext.h"

namespace devserver::usercentre {

TUsercentreModule::TUsercentreModule(TServerContext& Context) : TLinkModule(Context) {}

TUsercentreModule::~TUsercentreModule() = default;

void TUsercentreModule::LoadData(const TDataFolder& Data)
{
    const QString name = QStringLiteral("usercentre.json");
    QFile file(Data.Dir + u'/' + name);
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

QString TUsercentreModule::HomeText(const QString& Account, const QString& Password) const
{
    const TAccount* account = FContext.State.FindAccount(Account);
    if (!account || account->Kind != TAccountKind::Active || account->Password != Password)
        return QString();
    const TUserValues& v = FData.Values(Account);
    const auto n = [](int64_t Value) { return QString::number(Value); };
    QStringList lines;
    lines << QStringLiteral("userinfo:") +
                 QStringList{v.Birthday,         n(v.Sex),         n(v.Courage),
                             n(v.Wisdom),        n(v.LoginDays),   n(account->Gold),
                             n(v.CourageBeans),  n(v.WisdomBeans), n(v.StudyBeans),
                             n(v.WarBeans),      n(v.LuckyBeans),  n(v.Captured),
                             n(v.CaptureGoal),   n(v.NewMessages), n(v.NewSystemMessages),
                             n(account->School), v.School}
                     .join(u'`');
    const int64_t now = FContext.Clock.Now() / 1000;
    for (const TUserMatch& m : FData.Matches) {
        const QString link = QStringLiteral("match%1").arg(m.Server);
        lines << QStringLiteral("gamelist:") + QStringList{n(m.Id),
                                                           m.Title,
                                                           FContext.ServiceHost(),
                                                           n(FContext.Ports.value(link)),
                                                           m.GameTime,
                                                           n(m.StartsAt - now),
                                                           n(m.Type),
                                                           n(m.Fee),
                                                           n(m.Status),
                                                           n(m.LowScore),
                                                           n(m.HighScore),
                                                           n(m.Round),
                                                           n(m.Result)}
                                                   .join(u'`');
    }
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

void TUsercentreModule::AddPages(TWebPages& Pages)
{
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/sy.htm"), [this](const TPageRequest& R) {
        return TPageReply::Text(
            HomeText(R.Value(QStringLiteral("myid")), R.Value(QStringLiteral("myps"))));
    });
}

} // namespace devserver::usercentre
