/*
 * Drives match windows inside the test process, using seeded accounts for their launch records.
 * Start writes a client's settings into its own folder and builds the window with manual timers;
 * Step then moves those timers on. PumpMatchClients joins the two sides, stepping the clients at
 * each check of a condition. The tab queries look a room up through the hall and answer empty or
 * null when there is no window or room.
 */
#include "e2e/support/matchClient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTabWidget>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/rtl/paths.h"

namespace e2e {

QJsonObject SeededAccount(const QString& Name)
{
    QFile f(devserver::test::SeedDir() + QStringLiteral("/accounts.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue& a : QJsonDocument::fromJson(f.readAll())["accounts"].toArray()) {
        if (a["name"].toString() == Name)
            return a.toObject();
    }
    return {};
}

QString SeededPassword(const QString& Name)
{
    return SeededAccount(Name)["password"].toString();
}

QString MatchLaunchRecord(const QString& Name, int Port, int32_t Match)
{
    const QJsonObject a = SeededAccount(Name);
    return QStringLiteral("127.0.0.1`%1`%2`%3``%4`%5`%6`%7`")
        .arg(Port)
        .arg(Match)
        .arg(Name)
        .arg(a["rating"].toInt())
        .arg(a["id"].toInt())
        .arg(a["role"].toInt())
        .arg(a["school"].toInt());
}

QString TMatchClient::TabText(int32_t Match) const
{
    // Form is tested first because Hall dereferences it.
    match::newbisai::TLocalRoom* room = Form ? Hall().FindRoom(Match) : nullptr;
    return room ? Hall().TabControl1->tabText(Hall().TabControl1->indexOf(room->TabItem()))
                : QString();
}

match::bisai::TbisaiFrame* TMatchClient::Frame(int32_t Match) const
{
    match::newbisai::TLocalRoom* room = Form ? Hall().FindRoom(Match) : nullptr;
    return room ? room->SelfMatchWindow() : nullptr;
}

QString TMatchClient::RoomTabs(int32_t Match) const
{
    QStringList texts;
    if (const match::bisai::TbisaiFrame* frame = Frame(Match)) {
        for (int i = 0; i < frame->TabControl1->count(); ++i)
            texts << frame->TabControl1->tabText(i);
    }
    return texts.join(u'|');
}

void TMatchClient::Start(const TPlatformSettings& Settings, const QString& Record,
                         const QString& Password, bool OwnEnd)
{
    // The old window is destroyed before its folder's settings are rewritten.
    Form.reset();
    Settings.Save(TPlatformSettings::FilePath(Folder()));
    QDir(Folder()).mkpath(QStringLiteral("system"));
    SetProgramFolder(Folder());
    match::mainf::TMainFormSetup setup;
    setup.LaunchRecord = Record;
    setup.Password = Password;
    setup.ManualTimers = true;
    if (!OwnEnd)
        setup.OnEnd = [this] { ++Ended; };
    Form = std::make_unique<match::mainf::Tmainfrm>(std::move(setup));
}

void TMatchClient::Step(int Ms)
{
    if (!Form || !Form->newbisaiFrame())
        return;
    Hall().AdvanceTimers(Ms);
    Form->Timer1().Advance(Ms);
}

bool PumpMatchClients(const QList<TMatchClient*>& Clients, const std::function<bool()>& Condition,
                      int BoundMs)
{
    return WaitUntil(
        [&] {
            // One check moves each client by Step's default 25 ms, however much real time has
            // passed.
            for (TMatchClient* c : Clients)
                c->Step();
            return Condition();
        },
        BoundMs);
}

} // namespace e2e
