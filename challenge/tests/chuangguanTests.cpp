// The level challenge's main form: the start sequence and the starts that end the program,
// the marker-file poll shared with the match client, the side scroll's animation, the layout
// at three sizes, the animation switch and the map's words.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cmath>

#include "challenge/chuangguan.h"
#include "platform/rtl/paths.h"
#include "platform/ui/testmain/testPaths.h"

using namespace challenge;

namespace formtest {

// Returns the built copy of the positions file. The open is checked with EXPECT because gtest's
// ASSERT macros need a void function; after a failed open the test is already marked failed and
// the bytes come back empty.
QByteArray PositionsFile()
{
    QFile file(testpaths::BuildPath(QStringLiteral(CHALLENGE_ASSETS_DIR "/cgpz.txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

// The ASSERT leaves this helper alone, so a caller runs on after a failed open and shows the
// failure in its own checks. The file is closed when the function returns, so a following poll
// finds all the bytes in place.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Bytes);
}

// Gives the marker file's bytes for a name outside ASCII, so that a poll has to decode GBK to
// arrive at the same name.
QByteArray Gbk(const QString& Text)
{
    QStringEncoder gbk("GBK");
    return gbk(Text);
}

// Rounds halves away from zero. The layout checks sum in doubles and round once at the end, since
// rounding the parts first could move a result by a pixel.
int Round(double V)
{
    return int(std::lround(V));
}

} // namespace formtest

using formtest::Round;

// Runs both parsers on plain strings, without a form. A launch record needs a name and a whole
// number as its second field, with blanks around either dropped; a marker record is told by its
// shape alone.
TEST(LevelChallengeRecord, CutsTheUserAndTheRoleAndTellsItsOwnMarkerRecords)
{
    const struct {
        const char* Record;
        bool Ok;
        const char* Name;
        int32_t Role;
    } rows[] = {
        {"stu3300`3`3300`host`", true, "stu3300", 3},
        {" stu1 ` 0 `", true, "stu1", 0},
        {"stu3300`x`1`h`", false, "", 0},
        {"stu3300``1`h`", false, "", 0},
        {"stu3300", false, "", 0},
    };
    for (const auto& row : rows) {
        QString name;
        // Starts at a value no row expects, so the row with role 0 passes only if the parser
        // really wrote the role.
        int32_t role = -1;
        EXPECT_EQ(CutLaunchRecord(QString::fromUtf8(row.Record), name, role), row.Ok) << row.Record;
        // After a refused record the name and role are not looked at, so the test promises nothing
        // about what they hold then.
        if (row.Ok) {
            EXPECT_EQ(name, QString::fromUtf8(row.Name));
            EXPECT_EQ(role, row.Role);
        }
    }
    // A record of the form's own has exactly four fields, each closed by a backtick, with blanks
    // and line ends around it ignored. Three fields, a missing last backtick, the match client's
    // nine fields and an empty text are all refused.
    const struct {
        const char* Text;
        bool Own;
    } marks[] = {
        {"stu1`3`100`host`", true}, {" stu1`3`100`host`\r\n", true},
        {"stu1`3`100`host", false}, {"Enter 127.0.0.1`8010`7`stu1``100`5`0`1`", false},
        {"stu1`3`100`", false},     {"", false},
    };
    for (const auto& m : marks)
        EXPECT_EQ(IsOwnMarkerRecord(QString::fromUtf8(m.Text)), m.Own) << m.Text;
}

// Gives each test a form of its own in a temporary folder, with web requests answered from memory
// and random numbers fixed. SetUp builds the form but does not start it, so a test can call Start
// or try a failing FormCreate itself.
class LevelChallengeForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        // The working folder belongs to the whole process, so it is remembered here and put back
        // in TearDown for the tests that follow.
        Before = QDir::currentPath();
        formtest::WriteFile(Folder.filePath(QStringLiteral("cgpz.txt")), formtest::PositionsFile());
        QDir::setCurrent(Folder.path());
        SetProgramFolder(Folder.path());
        TForm1::TOptions options;
        options.Settings.WebServiceHost = QStringLiteral("10.1.2.3");
        options.Settings.WebPort = 8181;
        // Notes the address and answers at once with the same successful reply, so the tests can
        // count requests without a network.
        options.Get = [this](const QString& Url) {
            Urls << Url;
            THttpReply r;
            r.Ok = true;
            r.Status = 200;
            r.Body = "1`1`1`1`1`1`";
            return r;
        };
        // The same number for any range keeps whatever the form draws by chance equal from run to
        // run.
        options.Random = [](int) { return 7; };
        Form = std::make_unique<TForm1>(std::move(options));
        // At the design size both scale factors are 1, so the expected positions can be read as
        // plain pixels.
        Form->resize(TForm1::DesignWidth, TForm1::DesignHeight);
        // Qt delivers a resize event at once to a visible widget but puts it off for a hidden one;
        // the layout test relies on getting it at once.
        Form->show();
    }
    void TearDown() override
    {
        // The form goes first, while the folder it works in is still the current one.
        Form.reset();
        // Leaves the temporary folder before Folder is destroyed, since Windows does not remove a
        // folder that is some process's current one.
        QDir::setCurrent(Before);
        SetProgramFolder(QString());
    }
    void Start(const QString& Record = QStringLiteral("stu3300`3`3300`host`"))
    {
        ASSERT_TRUE(Form->FormCreate({QStringLiteral("Pindrel"), Record}))
            << Form->StartFault.toStdString();
        // From here on the timers move when a test calls Advance, so no check depends on real
        // time.
        Form->SetManualTimers();
    }
    QString Marker() const { return Folder.filePath(QStringLiteral("system/opengame.txt")); }
    // One whole interval of Timer1, so each call makes one look at the marker file.
    void Poll() { Form->Timer1.Advance(2000); }
    // Fetches count of progress requests made for User.
    int Fetches(const QString& User) const
    {
        // The closing & keeps a longer name from counting: stu3300 does not match a request for
        // stu33001.
        return int(Urls.filter(QStringLiteral("chuangguan.php?userid=") + User + u'&').size());
    }

    QTemporaryDir Folder;
    QString Before;
    QStringList Urls;
    // Declared last and so destroyed first, because the request handler given to the form writes
    // into Urls.
    std::unique_ptr<TForm1> Form;
};

TEST_F(LevelChallengeForm, StartsForTheRecordsUserAndRoleAndPollsTheMarkerFile)
{
    Start();
    EXPECT_EQ(Form->UserName, QStringLiteral("stu3300"));
    EXPECT_EQ(Form->myRoleid, 3);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("闯关夺宝"));
    TTchuangguanFrame* map = Form->chuangguanform;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->parentWidget(), Form->Layout1);
    EXPECT_EQ(map->userid, QStringLiteral("stu3300"));
    EXPECT_EQ(map->myRoleid, 3);
    EXPECT_TRUE(map->ServerName.isEmpty());
    EXPECT_TRUE(map->ismove);
    EXPECT_TRUE(Form->ismove);
    EXPECT_FALSE(Form->updown);
    EXPECT_EQ(Form->uptime, 5);
    // The progress comes a second later, from the configured host; score and host unused.
    EXPECT_TRUE(Urls.isEmpty());
    map->getTimer.Advance(1000);
    ASSERT_EQ(Urls.size(), 1);
    EXPECT_TRUE(Urls[0].startsWith(QStringLiteral("http://10.1.2.3:8181/")))
        << Urls[0].toStdString();
    EXPECT_EQ(Fetches(QStringLiteral("stu3300")), 1);
    EXPECT_EQ(Form->filename, Folder.path() + QStringLiteral("/system/opengame.txt"));
    EXPECT_TRUE(Form->Timer1.Enabled());
    EXPECT_EQ(Form->Timer1.Interval(), 2000);
    // The map's word of the big level on show (role 3 sees them all) fills the scroll.
    ASSERT_GT(map->presentDaGuan, 0);
    EXPECT_EQ(Form->daText->text(), QStringLiteral("第%1大关").arg(map->presentDaGuan));
    EXPECT_EQ(Form->xiaoText->text(), map->RankText(map->presentDaGuan));
}

// Makes three failing starts on one form, so a refused start must leave it fit for another try.
// Timer1 stays off throughout: a form that did not start does not poll.
TEST_F(LevelChallengeForm, WithoutRecordOrWholeRoleOrPositionsTheStartFails)
{
    EXPECT_FALSE(Form->FormCreate({QStringLiteral("Pindrel")}));
    EXPECT_FALSE(Form->StartFault.isEmpty());
    EXPECT_FALSE(Form->FormCreate({QStringLiteral("Pindrel"), QStringLiteral("stu3300`x`1`h`")}));
    EXPECT_EQ(Form->chuangguanform, nullptr);
    // The record is good this time, so the missing positions file is the one thing left to fail
    // on, and StartFault has to name it.
    QFile::remove(Folder.filePath(QStringLiteral("cgpz.txt")));
    EXPECT_FALSE(Form->FormCreate({QStringLiteral("Pindrel"), QStringLiteral("stu3300`3`1`h`")}));
    EXPECT_TRUE(Form->StartFault.contains(QStringLiteral("cgpz.txt")))
        << Form->StartFault.toStdString();
    EXPECT_FALSE(Form->Timer1.Enabled());
}

// The rows run in order on one form. The second and third words must leave the texts of the first,
// 7 and 5k, and the last shows that the form still listens after words it ignored.
TEST_F(LevelChallengeForm, TheMapsWordsFillTheScrollAndOthersAreIgnored)
{
    Start();
    const struct {
        const char* Word;
        const char* Da;
        const char* Xiao;
    } rows[] = {
        {"2 7`5k", "第7大关", "5k"},
        {"hxd 30", "第7大关", "5k"},
        {"3 1`x", "第7大关", "5k"},
        {"2 25`5d", "第25大关", "5d"},
    };
    for (const auto& row : rows) {
        QString word = QString::fromUtf8(row.Word);
        Form->HandleMapWord(word);
        EXPECT_EQ(Form->daText->text(), QString::fromUtf8(row.Da)) << row.Word;
        EXPECT_EQ(Form->xiaoText->text(), QString::fromUtf8(row.Xiao)) << row.Word;
    }
}

// One form goes through a series of marker files, and the counts add up from step to step, so the
// order of the blocks matters.
TEST_F(LevelChallengeForm, AFourFieldRecordIsTakenAndOthersStayForTheMatchClient)
{
    Start();
    // Lets the first progress request out now, so that a count of 1 further down means no second
    // request was made.
    Form->chuangguanform->getTimer.Advance(1000);
    // The same user: the file is taken, the role handed on, the window raised, no new fetch.
    formtest::WriteFile(Marker(), "stu3300`2`3300`host`\r\n");
    Poll();
    EXPECT_FALSE(QFileInfo::exists(Marker()));
    EXPECT_EQ(Form->chuangguanform->myRoleid, 2);
    EXPECT_EQ(Form->FrontCount, 1);
    // A new request would go out a second after it was asked for, so the time has to pass before
    // its absence proves anything.
    Form->chuangguanform->getTimer.Advance(1000);
    EXPECT_EQ(Fetches(QStringLiteral("stu3300")), 1);

    // Another user: its progress is fetched anew.
    formtest::WriteFile(Marker(), formtest::Gbk(QStringLiteral("学生甲`0`100`host`")));
    Poll();
    EXPECT_FALSE(QFileInfo::exists(Marker()));
    EXPECT_EQ(Form->UserName, QStringLiteral("学生甲"));
    EXPECT_EQ(Form->chuangguanform->userid, QStringLiteral("学生甲"));
    EXPECT_EQ(Form->myRoleid, 0);
    EXPECT_EQ(Form->FrontCount, 2);
    Form->chuangguanform->getTimer.Advance(1000);
    // Counts all requests, one for each user so far, because the Chinese name may stand in the
    // address in encoded form and Fetches looks for the plain text.
    EXPECT_EQ(Urls.size(), 2);

    // A role that is no whole number: the file goes, the user stays.
    formtest::WriteFile(Marker(), "stu9`x`1`h`");
    // The four closed fields make the record the form's own, so the file is removed although its
    // role x cannot be read; the window is not raised for it.
    Poll();
    EXPECT_FALSE(QFileInfo::exists(Marker()));
    EXPECT_EQ(Form->UserName, QStringLiteral("学生甲"));
    EXPECT_EQ(Form->FrontCount, 2);

    // The match client's nine fields stay, and are not read again until the file changes.
    const QByteArray nine = "Enter 127.0.0.1`8010`7`stu1``100`5`0`1`";
    formtest::WriteFile(Marker(), nine);
    Poll();
    Poll();
    ASSERT_TRUE(QFileInfo::exists(Marker()));
    QFile file(Marker());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), nine);
    // Closes the test's own handle before the later polls, since an open one can keep the file
    // from being deleted on Windows.
    file.close();
    // Unreadable but unchanged: not opened, so nothing notices; changed: read and taken.
    file.setPermissions(QFileDevice::WriteOwner);
    Poll();
    EXPECT_TRUE(QFileInfo::exists(Marker()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The new record differs in length too, 11 bytes after 39, so the change shows even if both
    // writes carry the same time.
    formtest::WriteFile(Marker(), "stu5`1`1`h`");
    Poll();
    EXPECT_FALSE(QFileInfo::exists(Marker()));
    EXPECT_EQ(Form->UserName, QStringLiteral("stu5"));
}

TEST_F(LevelChallengeForm, TheScrollRollsUpInFiveStepsAndUnrollsAgain)
{
    Start();
    // Unrolled, the map stands beside the scroll in the free width of 200.
    const double sx = 1, s = 1, e = (1350 * sx - 1150 * s) / 2;
    const double f = (1350 * sx - 1150 * s - e) / 5;
    const int scrollW = Form->SkinFMXImage1->width();
    EXPECT_EQ(Form->Layout1->x(), Round(e + 5 * f));
    Form->SkinFMXImage1Click();
    EXPECT_TRUE(Form->updown);
    EXPECT_TRUE(Form->Timer2.Enabled());
    // The heights come from the rule's width of 210, not from the 200 the scroll has here: 525,
    // 358, 220 and 43. The last two steps share height and picture; between them the map moves and
    // the switch disappears.
    const struct {
        int K;
        int Height;
        int Picture;
        bool Texts;
    } up[] = {
        {4, Round(210 * 750 / 300.0), 0, true},  {3, Round(210 * 512 / 300.0), 1, true},
        {2, Round(210 * 314 / 300.0), 2, false}, {1, Round(210 * 62 / 300.0), 3, false},
        {0, Round(210 * 62 / 300.0), 3, false},
    };
    for (const auto& row : up) {
        Form->Timer2.Advance(20);
        EXPECT_EQ(Form->uptime, row.K);
        EXPECT_EQ(Form->Layout1->x(), Round(e + row.K * f)) << row.K;
        EXPECT_EQ(Form->SkinFMXImage1->height(), row.Height) << row.K;
        EXPECT_EQ(Form->SkinFMXImage1->width(), scrollW);
        EXPECT_EQ(Form->SkinFMXImage1->Index(), row.Picture) << row.K;
        // Asked relative to the form, so the answer tells whether the text itself was hidden,
        // whatever the state of the window.
        EXPECT_EQ(Form->daText->isVisibleTo(Form.get()), row.Texts) << row.K;
        EXPECT_EQ(Form->SkinFMXImage2->isVisibleTo(Form.get()), row.K != 0) << row.K;
    }
    EXPECT_FALSE(Form->Timer2.Enabled());
    // The map stands centred.
    EXPECT_EQ(Form->Layout1->x(), Round(e));
    // Five more intervals after the end must change nothing; a timer left running would carry
    // uptime below 0.
    Form->Timer2.Advance(100);
    EXPECT_EQ(Form->uptime, 0);

    Form->SkinFMXImage1Click();
    for (int k = 1; k <= 5; ++k) {
        Form->Timer2.Advance(20);
        EXPECT_EQ(Form->uptime, k);
        EXPECT_EQ(Form->Layout1->x(), Round(e + k * f));
        // Step 2 differs by direction: rolling up, daText is already hidden there, while
        // unrolling, Text1 is already shown.
        EXPECT_EQ(Form->Text1->isVisibleTo(Form.get()), k >= 2) << k;
    }
    EXPECT_EQ(Form->SkinFMXImage1->Index(), 0);
    EXPECT_EQ(Form->SkinFMXImage1->height(), Round(210 * 750 / 300.0));
    EXPECT_TRUE(Form->SkinFMXImage2->isVisibleTo(Form.get()));
    EXPECT_FALSE(Form->Timer2.Enabled());
}

// At the design proportions the free width beside the map is 200 of 1350, under the 220 of
// the rule, so the scroll takes it; only a window wider than those proportions gives it 210.
TEST_F(LevelChallengeForm, TheLayoutFollowsTheWindowAndGivesANarrowOneItsFreeWidth)
{
    Start();
    const struct {
        // The free widths are 200, 400, about 148 and 650 against limits of 220, 440, about 163
        // and 293, so the last window alone is wide. There the scroll covers 20 to 300 and the map
        // starts at 472.
        int W, H;
        bool Narrow;
    } sizes[] = {{1350, 844, true}, {2700, 1688, true}, {1000, 844, true}, {1800, 844, false}};
    for (const auto& size : sizes) {
        Form->resize(size.W, size.H);
        const double sx = size.W / 1350.0, sy = size.H / 844.0, s = std::min(sx, sy);
        const double free = 1350 * sx - 1150 * s;
        const std::string at = std::to_string(size.W) + "x" + std::to_string(size.H);
        EXPECT_EQ(Form->Layout2->size(), QSize(size.W, size.H)) << at;
        EXPECT_EQ(Form->Layout1->size(), QSize(Round(1150 * s), Round(750 * s))) << at;
        EXPECT_EQ(Form->chuangguanform->size(), Form->Layout1->size()) << at;
        // Beside the scroll, unless that would pass the right edge: then in the free width.
        const double mapX = std::min((1150 * sx - 1150 * s) / 2 + 210 * sx, free);
        EXPECT_EQ(Form->Layout1->pos(), QPoint(Round(mapX), Round((844 * sy - 750 * s) / 2))) << at;
        EXPECT_EQ(free <= 220 * sx, size.Narrow) << at;
        const double w = size.Narrow ? free : 210 * sx;
        const int x = size.Narrow ? 0 : Round(15 * sx);
        EXPECT_EQ(Form->SkinFMXImage1->geometry(),
                  QRect(x, size.Narrow ? Round(10 * sy) : 0, Round(w), Round(w * 75 / 30)))
            << at;
        EXPECT_EQ(Form->SkinFMXImage2->geometry(),
                  QRect(x, Round(700 * sy), Round(w), Round(w * 11 / 29)))
            << at;
        // The map inside the window, the scroll and the switch beside it.
        EXPECT_TRUE(Form->Layout2->rect().contains(Form->Layout1->geometry())) << at;
        // Edges may touch: at the design size the scroll takes pixels 0 to 199 and the map begins
        // at 200, which QRect does not count as an overlap.
        for (QWidget* side : {static_cast<QWidget*>(Form->SkinFMXImage1),
                              static_cast<QWidget*>(Form->SkinFMXImage2)})
            EXPECT_FALSE(side->geometry().intersects(Form->Layout1->geometry())) << at;
        EXPECT_EQ(Form->daText->geometry().topLeft(), QPoint(0, Round(80 * sx))) << at;
        EXPECT_EQ(Form->xiaoText->geometry().top(), Round(170 * sx)) << at;
        EXPECT_EQ(Form->Text1->width(), Round(w)) << at;
        EXPECT_EQ(Form->Text1->font().pixelSize(), Round(16 * sx)) << at;
        EXPECT_EQ(Form->Image1->Picture().size(), QSize(size.W, size.H)) << at;
    }
    // Rolled up, the map stands centred and the scroll is its rolled height.
    Form->resize(1350, 844);
    Form->SkinFMXImage1Click();
    // Five steps of 20 ms finish the rolling, so the next resize meets a scroll at rest.
    Form->Timer2.Advance(100);
    Form->resize(2700, 1688);
    EXPECT_EQ(Form->Layout1->x(), Round((2700 - 1150 * 2.0) / 2));
    // Rolled up, the scroll keeps the rule's width of 210 * 2 = 420 although the free width is
    // 400; its height is 420 * 62 / 300, rounded to 87.
    EXPECT_EQ(Form->SkinFMXImage1->size(), QSize(420, Round(420 * 62 / 300.0)));
}

// Goes through a full cycle of the switch's pictures: 4 at rest while on, 5 pressed, 6 at rest
// while off, 7 pressed, and back to 4. Both flags are compared after each release, so form and map
// cannot drift apart.
TEST_F(LevelChallengeForm, TheSwitchFlipsTheAnimationOnTheFormAndTheMap)
{
    Start();
    const auto press = [this](QEvent::Type Type) {
        QWidget* w = Form->SkinFMXImage2;
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        // The event reports the buttons held after it happened, so a release carries none.
        // sendEvent handles it before returning, which lets the event live on the stack.
        QMouseEvent e(Type, at, w->mapToGlobal(at), Qt::LeftButton,
                      Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    press(QEvent::MouseButtonPress);
    EXPECT_EQ(Form->SkinFMXImage2->Index(), 5);
    press(QEvent::MouseButtonRelease);
    EXPECT_EQ(Form->SkinFMXImage2->Index(), 6);
    EXPECT_FALSE(Form->ismove);
    EXPECT_FALSE(Form->chuangguanform->ismove);
    press(QEvent::MouseButtonPress);
    EXPECT_EQ(Form->SkinFMXImage2->Index(), 7);
    press(QEvent::MouseButtonRelease);
    EXPECT_EQ(Form->SkinFMXImage2->Index(), 4);
    EXPECT_TRUE(Form->ismove);
    EXPECT_TRUE(Form->chuangguanform->ismove);
}

// The program itself, run as a child: a start it cannot run ends at once, exit code 1, no
// window, the reason on standard error. Runs of the program take the "Pindrel" lock (see
// challenge/CMakeLists.txt).
TEST(PindrelProgram, AStartWithoutRecordWholeRoleOrPositionsEndsAtOnce)
{
    // One folder holds the positions file and the other stays empty, so each row below has a
    // single reason to fail.
    QTemporaryDir withPositions, without;
    formtest::WriteFile(withPositions.filePath(QStringLiteral("cgpz.txt")),
                        formtest::PositionsFile());
    const struct {
        QStringList Arguments;
        QString Folder;
        const char* Reason;
    } rows[] = {
        {{}, withPositions.path(), "no launch record"},
        {{QStringLiteral("stu3300`x`1`h`")}, withPositions.path(), "no whole number"},
        {{QStringLiteral("stu3300`3`3300`host`")}, without.path(), "cgpz.txt"},
    };
    for (const auto& row : rows) {
        QProcess child;
        child.setWorkingDirectory(row.Folder);
        // QProcess adds the program's own name itself, so the lists hold just the record, unlike
        // those given to FormCreate in the tests above.
        child.start(testpaths::BuildPath(QStringLiteral(PINDREL_EXE)), row.Arguments);
        // Also false if the child could not be started. The limit keeps a child that opened its
        // window by mistake from holding up the run for ever.
        ASSERT_TRUE(child.waitForFinished(20000)) << row.Reason;
        // Checked along with the code, because an exit code means nothing after a crash.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << row.Reason;
        EXPECT_EQ(child.exitCode(), 1) << row.Reason;
        const QByteArray err = child.readAllStandardError();
        EXPECT_TRUE(err.contains(row.Reason)) << err.toStdString();
        EXPECT_FALSE(err.contains("started for")) << err.toStdString();
    }
}
