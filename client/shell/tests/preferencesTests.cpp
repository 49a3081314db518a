// The preferences file and dialog, and the school list's version check.
#include "client/shell/tests/shellFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/testmain/windowCheck.h"

namespace {

using shelltest::TShellFixture;

using Preferences = TShellFixture;

// With no file on disk, making the form has to write the four defaults and also take them as the
// current profile. The profile is the values alone, in the order of the lines, each closed by a
// back-quote: 1, 1, 1 and 0 give "1`1`1`0`".
TEST_F(Preferences, MissingFileIsCreatedWithTheDefaults)
{
    auto form = MakeForm();
    EXPECT_EQ(ReadFile(QStringLiteral("system/userfile.txt")),
              (QStringList{QStringLiteral("qizitype=1"), QStringLiteral("boardtype=1"),
                           QStringLiteral("yinxiao=1"), QStringLiteral("limit=0")}));
    EXPECT_EQ(form->CurUserProfile, QStringLiteral("1`1`1`0`"));
}

// A key the file lacks leaves its control at the default, and the profile holds just the values
// read: one line gives the single field "0`". The profile is therefore not padded to four fields.
TEST_F(Preferences, FileOfOneLineSetsOnlyItsControl)
{
    WriteFile(QStringLiteral("system/userfile.txt"), {QStringLiteral("yinxiao=0")});
    auto form = MakeForm();
    EXPECT_EQ(form->CurUserProfile, QStringLiteral("0`"));
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->RadioButton6->isChecked());
    EXPECT_TRUE(form->RadioButton10->isChecked());
    EXPECT_FALSE(form->CheckBox2->isChecked());
}

// Loading keeps the raw 75 in the profile, while the combo box falls back to its "大于100" entry.
// Saving builds the values from the controls, so the 75 is lost and both the file and the profile
// become 100.
TEST_F(Preferences, UnlistedLimitChecksTheBoxSelects100AndSavesAs100)
{
    WriteFile(QStringLiteral("system/userfile.txt"),
              {QStringLiteral("qizitype=3"), QStringLiteral("boardtype=2"),
               QStringLiteral("yinxiao=1"), QStringLiteral("limit=75")});
    auto form = MakeForm();
    EXPECT_EQ(form->CurUserProfile, QStringLiteral("3`2`1`75`"));
    EXPECT_TRUE(form->CheckBox2->isChecked());
    EXPECT_EQ(form->ComboBox23->currentText(), QStringLiteral("大于100"));
    EXPECT_TRUE(form->RadioButton12->isChecked());
    EXPECT_TRUE(form->RadioButton7->isChecked());
    form->SaveUserProfile();
    EXPECT_EQ(ReadFile(QStringLiteral("system/userfile.txt")),
              (QStringList{QStringLiteral("qizitype=3"), QStringLiteral("boardtype=2"),
                           QStringLiteral("yinxiao=1"), QStringLiteral("limit=100")}));
    EXPECT_EQ(form->CurUserProfile, QStringLiteral("3`2`1`100`"));
}

TEST_F(Preferences, DialogDropsUnsavedChangesAndSavingReachesTheLobby)
{
    WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
    auto form = MakeForm();
    // The login creates the lobby frame, which the end of the test needs as receiver of the saved
    // profile.
    form->Image2Click();
    ASSERT_NE(LastLobby, nullptr);
    // These two changes are made with the dialog closed and are never saved. Opening the dialog
    // must set the controls from the profile again, here the defaults of the missing file.
    form->RadioButton9->setChecked(true);
    form->CheckBox1->setChecked(false);
    form->ShowSettingsDialog();
    EXPECT_TRUE(form->RadioButton6->isChecked());
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_FALSE(form->shezhiLayout->isHidden());

    // Choosing a threshold switches the limit on.
    form->ComboBox23->activated(1);
    EXPECT_TRUE(form->CheckBox2->isChecked());
    // The signal emitted by hand above does not move the selection, and setCurrentIndex does not
    // emit activated, so the test needs both. Index 1 is the threshold 80 that is saved below.
    form->ComboBox23->setCurrentIndex(1);
    // This button stands for 4 in the first field, so the saved profile differs from the default
    // there and in the limit.
    form->RadioButton13->setChecked(true);
    form->SaveSettingsButton->click();
    EXPECT_TRUE(form->shezhiLayout->isHidden());
    EXPECT_EQ(form->CurUserProfile, QStringLiteral("4`1`1`80`"));
    EXPECT_EQ(LastLobby->Calls.last(), QStringLiteral("SetUserFile 4`1`1`80`"));
    EXPECT_EQ(ReadFile(QStringLiteral("system/userfile.txt")).last(), QStringLiteral("limit=80"));
}

TEST_F(Preferences, TheDialogStandsOverThePageInAFrameOfItsOwn)
{
    WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
    auto form = MakeForm();
    form->resize(1200, 800);
    form->show();
    form->Image2Click();
    form->ShowSettingsDialog();
    // Pending show and layout events have to run first, or the geometry and the pixels below would
    // be read before the page has settled.
    QCoreApplication::processEvents();
    for (const windowfit::TProblem& p : windowfit::ProblemsOf(*form, {.Pages = true}))
        EXPECT_FALSE(p.Path.contains(QStringLiteral("shezhiLayout"))) << p.Detail.toStdString();

    // Its own background, and a border between it and the page beneath.
    const QImage drawn = form->grab().toImage();
    // The geometry is relative to the parent of shezhiLayout, yet it indexes pixels of the whole
    // form. That works while both share one origin and a pixel of the image is one unit of the
    // layout.
    const QRect box = form->shezhiLayout->geometry();
    const int y = box.center().y();
    const QRgb outside = drawn.pixel(box.left() - 3, y);
    const QRgb edge = drawn.pixel(box.left(), y);
    const QRgb inside = drawn.pixel(box.left() + 4, box.top() + 4);
    EXPECT_NE(edge, outside);
    EXPECT_NE(edge, inside);
    EXPECT_NE(inside, form->palette().color(QPalette::Window).rgb());
}

TEST_F(Preferences, SchoolListIsFetchedAtFirstStartAndAgainWhenThePlatformsVersionGrows)
{
    Pages.Set(QStringLiteral("/getversion.php"), QStringLiteral("7"));
    // The reply mixes in an empty line and blanks around a record; both must disappear. Each
    // record is split over two files: "23|第一小学|a" gives "23 第一小学" in newschool.txt and "23 a" in
    // newschool1.txt.
    Pages.Set(QStringLiteral("/getschool.php"),
              QStringLiteral("23|第一小学|a\r\n\r\n  24|二中|b  \r\n"));
    const auto schoolFetches = [&] {
        return Pages.Paths().count(QStringLiteral("/getschool.php"));
    };
    // The returned form is destroyed at once, so the files checked next must be complete by then.
    // With no files yet the list is fetched, but the version is stored as 1, not as the 7 on
    // offer.
    MakeForm();
    EXPECT_EQ(ReadFile(QStringLiteral("system/version.txt")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(ReadFile(QStringLiteral("system/newschool.txt")),
              (QStringList{QStringLiteral("23 第一小学"), QStringLiteral("24 二中")}));
    EXPECT_EQ(ReadFile(QStringLiteral("system/newschool1.txt")),
              (QStringList{QStringLiteral("23 a"), QStringLiteral("24 b")}));
    EXPECT_EQ(schoolFetches(), 1);

    // Now 7 is greater than the stored 1, so the list is fetched a second time and 7 is stored.
    MakeForm();
    EXPECT_EQ(ReadFile(QStringLiteral("system/version.txt")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(schoolFetches(), 2);

    MakeForm(); // the same version: nothing fetched
    EXPECT_EQ(schoolFetches(), 2);

    // A school file gone missing is fetched again, the version left as it is.
    QFile::remove(SystemFile(QStringLiteral("newschool1.txt")));
    Pages.Set(QStringLiteral("/getversion.php"), QStringLiteral("not a number"));
    MakeForm();
    EXPECT_EQ(schoolFetches(), 3);
    EXPECT_EQ(ReadFile(QStringLiteral("system/version.txt")), QStringList{QStringLiteral("7")});
    EXPECT_TRUE(QFile::exists(SystemFile(QStringLiteral("newschool1.txt"))));
}

TEST_F(Preferences, SchoolReplyWithoutSchoolsKeepsTheFiles)
{
    WriteFile(QStringLiteral("system/newschool.txt"), {QStringLiteral("23 旧")});
    Pages.Set(QStringLiteral("/getversion.php"), QStringLiteral("2"));
    // A reply of blanks holds no record. Writing it out would empty the list, so the old file has
    // to survive.
    Pages.Set(QStringLiteral("/getschool.php"), QStringLiteral(" \r\n"));
    MakeForm();
    EXPECT_EQ(ReadFile(QStringLiteral("system/newschool.txt")),
              QStringList{QStringLiteral("23 旧")});
}

} // namespace
