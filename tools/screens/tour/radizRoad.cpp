// The main client's road: its window in this process over a private install, logged in to the
// local platform server as the seeded student 小明; the login page, the lobby, every page of
// the navigation bar and the settings panel, each as the program binds its pages.
#include "client/learn/ClassroomListUnit.h"
#include "client/match/uMatchListUnit.h"
#include "client/net/mainhall.h"
#include "client/shell/main.h"
#include "client/user/programPages.h"
#include "client/user/usercenterF.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"

namespace screens {

namespace {

// The main client's shell, lobby, game room, history and settings.
const QString Shell = QStringLiteral("U-01");
// The main client's pages.
const QString Pages = QStringLiteral("U-02");

} // namespace

void RadizRoad(TTour& Tour)
{
    e2e::TInstall install;
    e2e::TServerProcess server;
    const QString data = devserver::test::SeedDir();
    if (!install.AddAssets() ||
        !install.AddAccounts(data, {QStringLiteral("stu3300"), QStringLiteral("stu3350")}) ||
        !server.Start(data, install.SettingsFile(),
                      install.File(QStringLiteral("devserver.log")))) {
        Tour.Fault(QStringLiteral("no install or server: ") + server.StartFault());
        return;
    }
    Tour.SetProgramFolder(install.Path());
    e2e::TClient client(install.Path(), server.Settings(), BindProgramPages);
    TForm2& form = client.Form();
    form.resize(TTour::DrawWidth, TTour::DrawHeight);
    form.show();
    Tour.Step(QStringLiteral("login"), Shell);
    Tour.Sizes(form, Shell);

    if (!client.Login(QStringLiteral("stu3300"))) {
        Tour.Fault(QStringLiteral("the login page does not offer stu3300"));
        return;
    }
    const auto pumped = [&](const std::function<bool()>& Condition) {
        return [&client, Condition] {
            client.Pump();
            return Condition();
        };
    };
    if (!Tour.Reach(QStringLiteral("the lobby"), pumped([&] {
                        return client.Lobby() && client.Lobby()->selfUserId != 0 &&
                               form.Hall.SelfInfo.UserId != 0;
                    })))
        return;
    Tour.Step(QStringLiteral("lobby"), Shell);
    Tour.MarkDocs();
    Tour.Sizes(form, Shell);

    form.Image23Click();
    // The match centre drawn with its list, the voice classrooms with today's classes and
    // then the class review list, as a user meets them.
    const auto* matches = dynamic_cast<matchcentre::TMatchF*>(form.MatchCentrePage());
    // The seeded announcement the login opens over the pages is closed, as a user closes it.
    if (!Tour.Reach(QStringLiteral("the match centre's list and the announcement"), pumped([&] {
                        return matches && !matches->GameItems().empty() &&
                               form.gonggaoLayout->isVisible();
                    })))
        return;
    form.Image36->click();
    Tour.Step(QStringLiteral("match-centre"), Pages);
    form.Image8Click();
    Tour.Step(QStringLiteral("history"), Shell);
    form.Image12Click();
    if (auto* centre = dynamic_cast<TusercenterFrame*>(form.UserCentrePage())) {
        // The start-up load and the end of its notice, each on a timer of its own.
        centre->Timer1Timer();
        centre->Timer2Timer();
    }
    Tour.Step(QStringLiteral("user-centre"), Pages);
    form.Image9Click();
    auto* classes = dynamic_cast<learn::TClassroomFrame*>(form.ClassroomPage());
    if (!Tour.Reach(QStringLiteral("today's classes and the class review list"), pumped([&] {
                        return classes && !classes->Today().empty() && !classes->History().empty();
                    })))
        return;
    Tour.Step(QStringLiteral("voice-classrooms"), Pages);
    classes->ShowPage(2);
    Tour.Step(QStringLiteral("class-review"), Pages);
    classes->ShowPage(1);
    form.Image22Click();
    Tour.Step(QStringLiteral("back-to-lobby"), Shell);
    form.Image11Click();
    Tour.Step(QStringLiteral("settings"), Shell);
}

} // namespace screens
