// The updater's window fits at its only size (it is fixed) while it checks and while it
// downloads, with the percentage beside the file's name.
#include <gtest/gtest.h>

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

} // namespace
