// The updater's window fits at its only size (it is fixed) while it checks and while it
// downloads, with the percentage beside the file's name.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "platform/ui/testmain/windowFit.h"
#include "platform/ui/windowPlacement.h"
#include "updater/Unit2.h"
#include "updater/tests/updaterTestSupport.h"

using namespace updater;
using updatertest::TProgramFolder;

namespace {

TEST(UpdaterWindow, FitsWhileItChecksAndWhileItDownloads)
{
    TProgramFolder folder;
    TForm2 form(folder.Path(), TPlatformSettings());
    ShowNormalWindow(form);
    EXPECT_EQ(form.size(), QSize(343, 96));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_TRUE(windowfit::Fits(form));

    form.Text1->setText(QStringLiteral("正在下载 a-rather-long-package-name.zip"));
    form.OnDownloadMessage(4, QStringLiteral("200"));
    form.OnDownloadMessage(5, QStringLiteral("100"));
    ASSERT_TRUE(form.Text2->isVisible());
    EXPECT_EQ(form.Text2->text(), QStringLiteral("50%"));
    EXPECT_TRUE(windowfit::Fits(form));
}

TEST(UpdaterWindow, TheFileNameAndTheSpeedAreReadWhole)
{
    TProgramFolder folder;
    TForm2 form(folder.Path(), TPlatformSettings());
    ShowNormalWindow(form);
    const auto whole = [](const QLabel* Label) {
        return QFontMetrics(Label->font()).horizontalAdvance(Label->text()) <= Label->width();
    };
    // A download begins: the file's line, as the update service lists it.
    form.MustUpgradeList = {QStringLiteral("kecheng_demo.zip 2 0 [system] kecheng_demo")};
    form.ServerList = {QStringLiteral("127.0.0.1 9")};
    form.Timer1Timer();
    EXPECT_EQ(form.Text1->text(), QStringLiteral("正在下载 kecheng_demo.zip"));
    EXPECT_TRUE(whole(form.Text1)) << form.Text1->font().pointSize();
    form.OnDownloadMessage(7, QStringLiteral("163840 1"));
    EXPECT_TRUE(form.Text3->text().startsWith(QStringLiteral("下载速度: 160 k/秒")));
    EXPECT_TRUE(whole(form.Text3)) << form.Text3->font().pointSize();
    EXPECT_TRUE(windowfit::Fits(form));
}

} // namespace
