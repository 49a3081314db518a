// The updater's road: its window as it checks for updates against the local platform server
// (the main client is not started), as it downloads, and as it ends.
#include <QCoreApplication>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/windowPlacement.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"
#include "updater/Unit2.h"

namespace screens {

namespace {

const QString Issue = QStringLiteral("U-01");

// The updater's window without the main client: the tour draws that one on its own road.
class TTourUpdater : public updater::TForm2 {
public:
    using updater::TForm2::TForm2;

protected:
    void StartMainClient() override {}
};

} // namespace

void TolquinRoad(TTour& Tour)
{
    e2e::TInstall install;
    e2e::TServerProcess server;
    if (!install.AddAssets() || !server.Start(devserver::test::SeedDir(), install.SettingsFile(),
                                              install.File(QStringLiteral("devserver.log")))) {
        Tour.Fault(QStringLiteral("no install or server: ") + server.StartFault());
        return;
    }
    Tour.SetProgramFolder(install.Path());
    TTourUpdater form(install.Path() + u'/', server.Settings());
    // Named in the findings as the program's window, not as the tour's stand-in of it.
    form.setObjectName(QStringLiteral("updater::TForm2"));
    ShowNormalWindow(form);
    Tour.Step(QStringLiteral("start"), Issue);
    Tour.MarkDocs();
    Tour.Sizes(form, Issue);

    // The download of the one package the seed lists, at half of it, at a speed the download
    // thread reports (the real one depends on the machine).
    const QString speed = QStringLiteral("163840 1");
    form.ShowDownloading(QStringLiteral("kecheng_demo.zip"));
    form.OnDownloadMessage(4, QStringLiteral("200"));
    form.OnDownloadMessage(5, QStringLiteral("100"));
    form.OnDownloadMessage(7, speed);
    Tour.Step(QStringLiteral("downloading"), Issue);

    bool ended = false;
    form.OnEndApplication = [&ended] { ended = true; };
    form.FormCreate();
    if (!Tour.Reach(QStringLiteral("the updater's end"), [&] { return ended; }))
        return;
    form.OnDownloadMessage(7, speed);
    Tour.Step(QStringLiteral("ended"), Issue);
}

} // namespace screens
