// The level challenge's road: its main form in this process over a private install against
// the local platform server, started for the seeded student 小明 as the user centre starts
// it, its timers run by the road. The level map, the current level's first problem, the
// level solved with its reward, and the walk on to the next level.
#include <QDir>
#include <QMouseEvent>

#include "challenge/cgBoardF.h"
#include "challenge/chuangguan.h"
#include "challenge/chuangguanF.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/challengeSolve.h"
#include "e2e/support/e2eFixture.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"

namespace screens {

namespace {

const QString ChallengeIssue = QStringLiteral("U-07");

// A left click in the middle of W.
void ClickMiddle(QWidget& W)
{
    const QPointF at(W.width() / 2.0, W.height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, W.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&W, &e);
    }
}

void Walk(TTour& Tour, const e2e::TServerProcess& Server)
{
    challenge::TForm1::TOptions options;
    options.Settings = Server.Settings();
    challenge::TForm1 form(std::move(options));
    form.resize(challenge::TForm1::DesignWidth, challenge::TForm1::DesignHeight);
    form.show();
    if (!form.FormCreate({QStringLiteral("Pindrel"), QStringLiteral("stu3300`0`3300`") +
                                                         Server.Settings().MainWebHost + u'`'}))
        return Tour.Fault(QStringLiteral("the form does not start: ") + form.StartFault);
    form.SetManualTimers();
    challenge::TTchuangguanFrame& map = *form.chuangguanform;
    map.getTimer.Advance(1000);
    if (map.allguan.size() != 20 || map.allguan[7]->FStatus != 1)
        return Tour.Fault(QStringLiteral("the map does not show 小明's progress"));
    Tour.Step(QStringLiteral("level-map"), ChallengeIssue);
    Tour.MarkDocs();
    // The window has no minimum size; its design is the smallest it is laid out for.
    Tour.Sizes(form, ChallengeIssue,
               QSize(challenge::TForm1::DesignWidth, challenge::TForm1::DesignHeight));

    // The current level, the eighth of the third big level.
    ClickMiddle(*map.allguan[7]);
    if (!map.cgBoardFrame)
        return Tour.Fault(QStringLiteral("the level opens no board"));
    map.cgBoardFrame->Timer1.Advance(1000);
    Tour.Step(QStringLiteral("level-problem"), ChallengeIssue);
    const QString fault =
        e2e::SolveChallengeProblems(*map.cgBoardFrame, e2e::SeededChallengeProblems(), 3, 8);
    if (!fault.isEmpty())
        return Tour.Fault(QStringLiteral("the level is not solved: ") + fault);
    Tour.Step(QStringLiteral("level-passed"), ChallengeIssue);
    // The walker goes on to the next level.
    for (int ticks = 0; map.Timer1.Enabled() && ticks < 100; ++ticks) {
        map.Timer1.Advance(300);
        for (const auto& road : map.allline)
            road->mytime.Advance(300);
    }
    map.Timer2.Advance(1000);
    Tour.Step(QStringLiteral("next-level"), ChallengeIssue);
}

} // namespace

void PindrelRoad(TTour& Tour)
{
    e2e::TInstall install;
    e2e::TServerProcess server;
    if (!install.AddAssets() || !server.Start(devserver::test::SeedDir(), install.SettingsFile(),
                                              install.File(QStringLiteral("devserver.log")))) {
        Tour.Fault(QStringLiteral("no install or server: ") + server.StartFault());
        return;
    }
    QDir(install.Path()).mkpath(QStringLiteral("system"));
    // The program reads its files from the folder it runs in.
    const QString before = QDir::currentPath();
    QDir::setCurrent(install.Path());
    Tour.SetProgramFolder(install.Path());
    Walk(Tour, server);
    QDir::setCurrent(before);
}

} // namespace screens
