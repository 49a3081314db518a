// The announcement panel: packages fetched once from the announcement file server and read
// from gonggao/ after, their pictures, their links, names refused and cut downloads dropped.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextDocument>
#include <QtTest/QTest>

#include "client/shell/announcementView.h"
#include "client/shell/tests/shellFixture.h"
#include "common/zipPackage.h"
#include "platform/os/browser.h"

namespace {

using namespace shelltest;

// The picture is drawn in memory. Tests compare the bytes from a package with a second call of
// this function, so both calls have to encode alike.
QByteArray SmallPng()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Browser stands before its scope so that it is made first and destroyed last. The account file is
// written in the constructor, before a test makes its form.
struct Announcements : TShellFixture {
    TBrowserRecorder Browser;
    TBrowserRecorderScope BrowserScope{Browser};

    Announcements()
    {
        WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
    }
    // The form is really shown, because a panel counts as visible only when its window is visible
    // as well.
    std::unique_ptr<TForm2> LoggedIn()
    {
        auto form = std::make_unique<TForm2>(Options());
        form->show();
        form->Image2Click();
        Word(*form, QStringLiteral("userinfo amy`艾米`0`23`77`3100`"));
        return form;
    }
    // TreatHallCommand takes a changeable reference, hence the local copy.
    static void Word(TForm2& Form, const QString& Text)
    {
        QString text = Text;
        Form.TreatHallCommand(text);
    }
    static QByteArray Package(const QList<TPackageMember>& Members)
    {
        return BuildPackage(Members, 1);
    }
    // The page names two pictures but the package holds just one, which covers the found and the
    // missing case together.
    static QByteArray WelcomePackage()
    {
        return Package({{QStringLiteral("index.htm"),
                         StringToAnsi(QStringLiteral("<p>欢迎</p><img src=\"pic.png\">"
                                                     "<img src=\"missing.png\">"))},
                        {QStringLiteral("pic.png"), SmallPng()}});
    }
    int Requests(const QString& Path) { return int(Pages.Paths().count(Path)); }
    // Waits until the download has ended and its save step has run.
    static bool DownloadEnded(TForm2& Form)
    {
        // Without a thread the wait ends at once, so the result alone does not prove that a
        // download took place.
        return QTest::qWaitFor([&] { return !Form.myThread || Form.myThread->isFinished(); }, 5000);
    }
};

TEST_F(Announcements, FetchedOnceThenReadFromTheFolderWithItsPictures)
{
    Pages.SetFile(QStringLiteral("/welcome.dat"), WelcomePackage());
    auto form = LoggedIn();
    // The word carries the bare name "welcome", and the request goes to "/welcome.dat"; the blank
    // at the end must not become part of the name.
    Word(*form, QStringLiteral("showgonggao welcome "));
    EXPECT_TRUE(form->gonggaoLayout->isVisible());
    EXPECT_EQ(form->gonggaoLayout->height(), 440);
    // The download runs in a thread of its own, so the page's text has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->HtPanel1->toPlainText().contains(QStringLiteral("欢迎")); }, 5000));
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("gonggao/welcome.dat")));
    EXPECT_EQ(Requests(QStringLiteral("/welcome.dat")), 1);
    // The picture the page names comes from the package; a missing one stays empty.
    EXPECT_EQ(form->HtPanel1GetImage(QStringLiteral("pic.png")), SmallPng());
    EXPECT_TRUE(form->HtPanel1GetImage(QStringLiteral("missing.png")).isEmpty());
    EXPECT_FALSE(form->HtPanel1->document()
                     ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")))
                     .isNull());

    // The panel is emptied so that the old text cannot pass the next check. That check follows
    // without a wait, since the page now comes from the folder, and the request count stays at 1.
    form->HtPanel1->clear();
    Word(*form, QStringLiteral("showgonggao welcome"));
    EXPECT_TRUE(form->HtPanel1->toPlainText().contains(QStringLiteral("欢迎")));
    EXPECT_EQ(Requests(QStringLiteral("/welcome.dat")), 1);
}

TEST_F(Announcements, APackageWithoutItsPageShowsNothing)
{
    // The package is placed in the folder by hand and has a picture but no index.htm. As the file
    // is there, the server must not be asked.
    QDir().mkpath(Folder() + QStringLiteral("gonggao"));
    QFile file(Folder() + QStringLiteral("gonggao/bare.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Package({{QStringLiteral("pic.png"), SmallPng()}}));
    file.close();
    auto form = LoggedIn();
    form->StartShowGonggao(QStringLiteral("bare.dat"));
    EXPECT_TRUE(form->HtPanel1->toPlainText().isEmpty());
    EXPECT_TRUE(form->gonggaoLayout->isHidden());
    EXPECT_EQ(Requests(QStringLiteral("/bare.dat")), 0);
}

TEST_F(Announcements, NamesThatAreNoPlainFileNameFetchNothing)
{
    auto form = LoggedIn();
    // The names try a parent folder, both kinds of slash, a drive colon, the bare parent and an
    // empty name.
    for (const char* name : {"../x.dat", "a/b.dat", "a\\b.dat", "c:x.dat", "..", ""})
        form->StartShowGonggao(QString::fromLatin1(name));
    EXPECT_EQ(form->myThread, nullptr);
    // The form makes other page requests of its own, so the check looks for ".dat" paths instead
    // of an empty list.
    for (const QString& path : Pages.Paths())
        EXPECT_FALSE(path.endsWith(QStringLiteral(".dat"))) << path.toStdString();
}

TEST_F(Announcements, ACutDownloadIsNotKeptAndIsFetchedAgain)
{
    Pages.SetFile(QStringLiteral("/welcome.dat"), WelcomePackage());
    Pages.SetTruncate(true);
    auto form = LoggedIn();
    Word(*form, QStringLiteral("showgonggao welcome"));
    ASSERT_TRUE(DownloadEnded(*form));
    // Events queued for the UI thread are handled before the folder and the panel are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("gonggao/welcome.dat")));
    EXPECT_TRUE(form->HtPanel1->toPlainText().isEmpty());

    Pages.SetTruncate(false);
    Word(*form, QStringLiteral("showgonggao welcome"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->HtPanel1->toPlainText().contains(QStringLiteral("欢迎")); }, 5000));
    // Two requests: the cut one and the whole one. A kept partial file would have left the count
    // at 1.
    EXPECT_EQ(Requests(QStringLiteral("/welcome.dat")), 2);
}

TEST_F(Announcements, SavedBytesThatAreNoPackageAreDropped)
{
    // Unlike the cut download, this one arrives whole; it is the content that fails. The file goes
    // away without a message to the user.
    Pages.SetFile(QStringLiteral("/junk.dat"), QByteArray("not a package at all"));
    auto form = LoggedIn();
    form->StartShowGonggao(QStringLiteral("junk.dat"));
    ASSERT_TRUE(DownloadEnded(*form));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("gonggao/junk.dat")));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(Announcements, OnlyAnchorTextsThatAreWebAddressesOpenTheBrowser)
{
    // The text has to begin with the plain web prefix, after trimming and whatever its case. A
    // prefix further inside the text or the secure scheme does not count.
    const struct {
        const char* Text;
        bool Opens;
    } rows[] = {{"http://x", true},    {" HTTP://x ", true}, {"see http://x", false},
                {"news/a.htm", false}, {"https://x", false}, {"", false}};
    for (const auto& row : rows)
        EXPECT_EQ(IsWebAddressText(QString::fromLatin1(row.Text)), row.Opens) << row.Text;

    auto form = LoggedIn();
    form->HtPanel1->setHtml(QStringLiteral("<a href=\"a.htm\">http://x.example/</a> "
                                           "<a href=\"b.htm\">see http://y</a>"));
    // The link's target and its text differ on purpose: the browser must get the text of the first
    // anchor, not its target, and nothing for the second.
    emit form->HtPanel1->anchorClicked(QUrl(QStringLiteral("a.htm")));
    emit form->HtPanel1->anchorClicked(QUrl(QStringLiteral("b.htm")));
    EXPECT_EQ(Browser.Urls, QStringList{QStringLiteral("http://x.example/")});
}

} // namespace
