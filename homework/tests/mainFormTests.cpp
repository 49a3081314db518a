/*
 * Runs the main form against a local package server: the launch record decides the mode and the
 * first page, the server's version reply decides what is downloaded, and a tick of Timer1 after
 * the update opens the page. The fixture owns the folder, the server and the form, and start()
 * gives the form factories for pages that record what was asked of them. The form's timers are
 * manual while the network runs in real time, so a test first waits for the update and then
 * advances a timer. Messages go to a shared recorder that has to be cleared between scenarios.
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "common/zipPackage.h"
#include "homework/CustomedHttpThread.h"
#include "homework/DownloadReSourceFile.h"
#include "homework/FrameTip.h"
#include "homework/frameHost.h"
#include "homework/launchRecord.h"
#include "homework/mainfrm.h"
#include "homework/tests/packageServer.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/styledControl.h"
#include "platform/ui/testmain/windowFit.h"

namespace {

using homework::TForm1;
using hwtest::TPackageServer;

// The pages record what the form asked of them.
class TRecordingStartPage : public homework::TStartPageBase {
public:
    using TStartPageBase::TStartPageBase;
    // Appends rather than overwrites, so a test sees how often the page was prepared as well as
    // with what.
    void Prepare(const QString& AClassType) override { Prepared.append(AClassType); }
    QStringList Prepared;
};

// Stands in for the teacher's page. It keeps the positions the form passed and counts the calls of
// Prepare, so a repeated call shows up.
class TRecordingTeacherFrame : public homework::TArrangeFrameBase {
public:
    using TArrangeFrameBase::TArrangeFrameBase;
    void SetPos(int Left, int Top) override { Positions.append(QPoint(Left, Top)); }
    void Prepare() override { ++Prepares; }
    QList<QPoint> Positions;
    int Prepares = 0;
};

// The version goes into the content as well as the package: version 2 is filled with 'c' and
// version 3 with 'd'. The tests build a package again just to learn its size, so equal versions
// must give equal sizes.
QByteArray formPackage(int32_t Version)
{
    return BuildPackage({{QStringLiteral("config.txt"), QByteArray(2000, char('a' + Version))}},
                        Version, 0);
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { MessageRecorder()->Clear(); }
    void TearDown() override
    {
        // The form goes first, while the server, the folder and the members its callbacks write to
        // still exist. Clearing the recorder afterwards also removes messages the form raised on
        // its way out.
        Form.reset();
        MessageRecorder()->Clear();
    }

    // Ends in a slash because the tests and the marker functions append names to it. The form
    // itself is given the path without one.
    QString folder() const { return FDir.path() + u'/'; }
    QString dataFolder() const { return folder() + QStringLiteral("qmvr/"); }

    // The form for Record, shown; the version reply lists Packages.
    TForm1& start(const QString& Record, homework::TTipFrame* Tip = nullptr)
    {
        TForm1::TOptions o;
        o.TipFrame = Tip;
        o.ProgramFolder = FDir.path();
        o.LaunchRecord = Record;
        o.WebServiceUrl = Server.Url();
        // Timer1 and Timer3 then move only when a test advances them, so a page cannot open
        // between two checks.
        o.ManualTimers = true;
        o.StartPageFactory = [this](homework::THomeworkContext&, QWidget* Parent) {
            ++StartPagesMade;
            // The page belongs to its Qt parent. Nothing in the fixture deletes it.
            return new TRecordingStartPage(Parent);
        };
        o.TeacherFactory = [this](homework::THomeworkContext&, QWidget* Parent) {
            ++TeacherFramesMade;
            return new TRecordingTeacherFrame(Parent);
        };
        o.OnPageOpened = [this](const QString& Page) { Opened.append(Page); };
        // The new form is built before the assignment destroys the old one. A reference returned
        // by an earlier start() is dead from here on.
        Form = std::make_unique<TForm1>(std::move(o));
        // isVisible() is true only inside a window that is shown, so the visibility checks depend
        // on this.
        Form->show();
        return *Form;
    }

    // Serves packages a.dat (version 2) and b.dat (version 3).
    void servePackages()
    {
        Server.SetPackage(QStringLiteral("a.dat"), formPackage(2));
        Server.SetPackage(QStringLiteral("b.dat"), formPackage(3));
        // An entry is name, version, size and address parted by "~" and closed by "~~". arg()
        // fills the lowest placeholder left, so the sizes take %1 and %2, and the address then
        // takes both places of %3.
        Server.SetReply(QStringLiteral("a.dat~2~%1~%3~~b.dat~3~%2~%3~~")
                            .arg(formPackage(2).size())
                            .arg(formPackage(3).size())
                            .arg(Server.Url(QStringLiteral("/pkg"))));
    }

    // Waits until the update has ended (Timer1 on) or failed with a message, then ticks Timer1.
    bool finishUpdate()
    {
        // A message left over from before would end the wait at once, so the recorder must be
        // empty when this is called. True means that the update ended one way or the other, not
        // that it succeeded; false means that 20 seconds went by.
        const bool ended = loopback::WaitUntil(
            [this] { return Form->Timer1.Enabled() || !MessageRecorder()->Messages.isEmpty(); },
            20000);
        if (ended && Form->Timer1.Enabled())
            Form->Timer1.Advance(1000);
        return ended;
    }

    TRecordingStartPage* startPage() const
    {
        // The cast holds because start() installs a factory that makes no other type. A page not
        // yet made stays null through it, so tests check for null first.
        return static_cast<TRecordingStartPage*>(Form->StartPage());
    }
    TRecordingTeacherFrame* teacherFrame() const
    {
        return static_cast<TRecordingTeacherFrame*>(Form->TeacherFrame());
    }

    QTemporaryDir FDir;
    TPackageServer Server;
    // Declared after the folder and the server, so even without TearDown it would be destroyed
    // before them.
    std::unique_ptr<TForm1> Form;
    int StartPagesMade = 0;
    int TeacherFramesMade = 0;
    QStringList Opened;
};

TEST_F(MainFormTest, RolesDecideTheFirstPage)
{
    // An empty reply lists no packages, so the updates here end without a download.
    Server.SetReply(QString());
    // A student updates at once and gets the start page prepared with "1".
    {
        // Blanks around the fields and the line end after the last backquote must not reach the
        // user name or the school. Role 0 is the student, who skips the chooser.
        TForm1& f = start(QStringLiteral(" stu1 `school9` 0 `\r\n"));
        EXPECT_EQ(f.Context().CurrentUserName, QStringLiteral("stu1"));
        EXPECT_EQ(f.Context().CurrentSchoolId, QStringLiteral("school9"));
        EXPECT_EQ(f.Context().CurrentMode, QStringLiteral("1"));
        EXPECT_TRUE(QDir(dataFolder()).exists());
        EXPECT_FALSE(f.lyt_chooseMode->isVisible());
        ASSERT_TRUE(finishUpdate());
        EXPECT_FALSE(f.ssLayout->isVisible());
        ASSERT_NE(startPage(), nullptr);
        EXPECT_EQ(startPage()->Prepared, QStringList({"1"}));
        EXPECT_TRUE(f.lyt_chooseHomeWork->isVisible());
        EXPECT_EQ(Opened, QStringList({"start"}));
    }
    // A teacher chooses; the student side is prepared with "2", the teacher side gets the
    // frame with its position, empty class and Prepare; "close" returns to the chooser and
    // choosing again runs the update again.
    Opened.clear();
    TForm1& t = start(QStringLiteral("teach`s`1"));
    EXPECT_EQ(t.Context().CurrentMode, QStringLiteral("2"));
    EXPECT_TRUE(t.lyt_chooseMode->isVisible());
    t.img_student->Click();
    // The click sets the mode to "1", the same as a student's, yet the start page below is
    // prepared with "2". The page can thus tell a teacher on the student side from a student.
    EXPECT_EQ(t.Context().CurrentMode, QStringLiteral("1"));
    ASSERT_TRUE(finishUpdate());
    EXPECT_EQ(startPage()->Prepared, QStringList({"2"}));
    QString close = QStringLiteral("close");
    // Calls the handler the form attached, just as the page would to say its word.
    startPage()->OnSendOut(close);
    EXPECT_FALSE(t.lyt_chooseHomeWork->isVisible());
    EXPECT_TRUE(t.lyt_chooseMode->isVisible());
    t.img_teacher->Click();
    ASSERT_TRUE(finishUpdate());
    ASSERT_NE(teacherFrame(), nullptr);
    EXPECT_EQ(teacherFrame()->Prepares, 1);
    EXPECT_EQ(teacherFrame()->Positions, QList<QPoint>({t.pos()}));
    EXPECT_TRUE(teacherFrame()->classId.isEmpty());
    EXPECT_TRUE(teacherFrame()->className.isEmpty());
    QString pos = QStringLiteral("pos");
    // This word asks the form for its position again, so a second SetPos is expected beside the
    // one made on opening.
    teacherFrame()->OnSendOut(pos);
    EXPECT_EQ(teacherFrame()->Positions.size(), 2);
    teacherFrame()->OnSendOut(close);
    EXPECT_TRUE(t.lyt_chooseMode->isVisible());
    EXPECT_EQ(Opened, QStringList({"start", "teacher"}));
    // One mode for each update: the student, the teacher on the student side, the teacher on the
    // teacher side. The server outlives the forms, so its list runs on from the first one.
    EXPECT_EQ(Server.Modes(), (std::vector<std::string>{"1", "1", "2"}));

    // Roles "2" and "3" see the chooser and nothing opens after the update.
    for (const char* record : {"x`s`2", "y`s`3"}) {
        Opened.clear();
        TForm1& o = start(QString::fromLatin1(record));
        EXPECT_TRUE(o.lyt_chooseMode->isVisible()) << record;
        o.img_teacherClick();
        ASSERT_TRUE(finishUpdate()) << record;
        EXPECT_TRUE(Opened.isEmpty()) << record;
        EXPECT_EQ(Form->TeacherFrame(), nullptr) << record;
    }
}

TEST_F(MainFormTest, TheProgramsStyleBookHoldsTheSeekBarsLook)
{
    // Styles outlast a form, so one registered by an earlier test would make the check pass. With
    // it removed, only this start can bring it back.
    UnregisterStyle(QStringLiteral("newProgressbar"));
    Server.SetReply(QString());
    start(QStringLiteral("stu1`s`0"));
    EXPECT_TRUE(StyleExists(QStringLiteral("newProgressbar")));
}

TEST_F(MainFormTest, UpdateDownloadsEveryListedPackageThenOpens)
{
    servePackages();
    TForm1& f = start(QStringLiteral("stu`s`0"));
    // Waits for Timer1 without advancing it, so the layout and text can be checked between the end
    // of the update and the opening of the page.
    ASSERT_TRUE(loopback::WaitUntil([&] { return f.Timer1.Enabled(); }, 20000));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_FALSE(f.downloadLayout->isVisible());
    EXPECT_DOUBLE_EQ(f.Layout1Opacity(), 1.0);
    EXPECT_EQ(f.tishiText->text(), QStringLiteral("初始化中，请稍候..."));
    f.Timer1.Advance(1000);
    EXPECT_EQ(Opened, QStringList({"start"}));
    std::unique_ptr<tZipRecord> rec;
    UpPackage(dataFolder() + "a.dat", rec);
    EXPECT_EQ(rec->version, 2);
    UpPackage(dataFolder() + "b.dat", rec);
    EXPECT_EQ(rec->version, 3);
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].first, QStringLiteral("b.dat")); // the reverse of the reply's order

    // The next start finds everything current and fetches nothing.
    Opened.clear();
    // A new form over the same folder: the versions 2 and 3 found on disk match the reply, so the
    // server's request count stays at 2.
    start(QStringLiteral("stu`s`0"));
    ASSERT_TRUE(finishUpdate());
    EXPECT_EQ(Server.Requests().size(), 2u);
    EXPECT_EQ(Opened, QStringList({"start"}));
}

TEST_F(MainFormTest, FailuresShowTheNetworkMessage)
{
    // A broken transfer: message, and the page still opens; the next start resumes.
    servePackages();
    Server.SetMode(TPackageServer::TMode::Truncate);
    start(QStringLiteral("stu`s`0"));
    // Waits for Timer1 itself and not through finishUpdate(), which may return at the message
    // before the timer is on.
    ASSERT_TRUE(loopback::WaitUntil([&] { return Form->Timer1.Enabled(); }, 20000));
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"网络异常，请检查网络链接"}));
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
    Form->Timer1.Advance(1000);
    EXPECT_EQ(Opened, QStringList({"start"}));
    // b.dat is fetched first, so it is the one cut short. Its bytes stay under the tmp_ name, and
    // the real name appears only once the package is complete.
    EXPECT_FALSE(QFile::exists(dataFolder() + "b.dat"));
    const qint64 partial = QFileInfo(dataFolder() + "tmp_b.dat").size();
    EXPECT_GT(partial, 0);

    MessageRecorder()->Clear();
    Server.SetMode(TPackageServer::TMode::Normal);
    start(QStringLiteral("stu`s`0"));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Form->Timer1.Enabled(); }, 20000));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    const auto requests = Server.Requests();
    // requests[0] is the broken transfer. The next one asks for the same package from the offset
    // already on disk, and so resumes instead of starting over.
    EXPECT_EQ(requests[1], std::make_pair(QStringLiteral("b.dat"), int64_t(partial)));
    // The full size shows that the rest was added behind the partial bytes, without a gap or a
    // repeated piece.
    EXPECT_EQ(QFileInfo(dataFolder() + "b.dat").size(), formPackage(3).size());

    // The version page fails: the message and no page.
    MessageRecorder()->Clear();
    Opened.clear();
    Server.SetVersionError(true);
    start(QStringLiteral("stu2`s`0"));
    ASSERT_TRUE(loopback::WaitUntil([] { return !MessageRecorder()->Messages.isEmpty(); }, 20000));
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"网络异常，请检查网络链接"}));
    // Without a version reply the update stops short of Timer1. A broken transfer, by contrast,
    // still turns it on and opens the page.
    EXPECT_FALSE(Form->Timer1.Enabled());
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(MainFormTest, AStalledDownloadEndsWithTheForm)
{
    servePackages();
    Server.SetMode(TPackageServer::TMode::Stall);
    start(QStringLiteral("stu`s`0"));
    // Once the server has the request, the download is under way and will not end by itself, which
    // is the state the form must be able to leave.
    ASSERT_TRUE(loopback::WaitUntil([&] { return !Server.Requests().empty(); }, 20000));
    ASSERT_NE(Form->DownloadThread(), nullptr);
    Form.reset(); // stops and joins the thread, no hang
}

TEST_F(MainFormTest, ThePromptOverlayOutlivesTheFormThatHeldIt)
{
    // As the program's start block does: the overlay is made before the form and freed after
    // it; a page that borrowed it into a layer of its own gets it back from the form.
    Server.SetReply(QString());
    auto tip = std::make_unique<homework::TTipFrame>();
    TForm1& f = start(QStringLiteral("teach`s`1"), tip.get());
    f.img_teacherClick();
    ASSERT_TRUE(finishUpdate());
    ASSERT_NE(teacherFrame(), nullptr);
    // The layer is a child of the teacher's page and goes with it. Qt deletes children with their
    // parent, so an overlay still placed in it when the form ends would be deleted too, and tip
    // would then free it a second time.
    auto* layer = new QWidget(teacherFrame());
    tip->PlaceIn(layer);
    tip->ShowTip(QStringLiteral("添加成功！"), 2000);
    // Turns null when the overlay is destroyed, which the raw pointer in tip could not show.
    const QPointer<homework::TTipFrame> alive(tip.get());
    Form.reset();
    if (alive.isNull()) {
        (void)tip.release(); // gone with the form already
        FAIL() << "the overlay went with the form";
    }
    EXPECT_EQ(tip->parentWidget(), nullptr);
    EXPECT_FALSE(tip->Timer1.Enabled());
    tip.reset();
}

TEST_F(MainFormTest, MarkerRecordsTakeOver)
{
    Server.SetReply(QString());
    TForm1& f = start(QStringLiteral("teach`s`1"));
    f.img_teacherClick();
    ASSERT_TRUE(finishUpdate());
    ASSERT_NE(teacherFrame(), nullptr);
    const QString marker = homework::MarkerFilePath(folder());

    // The same account only raises the window.
    ASSERT_TRUE(homework::WriteMarkerFile(folder(), QStringLiteral("teach`s`1")));
    // Counts the updates so far. The same account must use up the marker without adding one.
    const auto modes = Server.Modes().size();
    f.Timer3.Advance(2000);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(Server.Modes().size(), modes);

    // A file that cannot be read now is kept for the next tick.
    QDir().mkpath(marker);
    // A folder in the marker's place exists but cannot be read as a file. It is removed again
    // below so that a real marker can be written there.
    f.Timer3.Advance(2000);
    EXPECT_TRUE(QFileInfo(marker).isDir());
    QDir().rmdir(marker);

    // Another student, written in the legacy code page with a trailing backquote: the update
    // runs and the start page opens over the teacher frame's layer.
    ASSERT_TRUE(homework::WriteMarkerFile(folder(), QStringLiteral("学生甲`校`0`")));
    // Equal sizes show that the file was written in the legacy code page, where these characters
    // take a different number of bytes than in UTF-8.
    EXPECT_EQ(QFile(marker).size(), StringToAnsi(QStringLiteral("学生甲`校`0`")).size());
    f.Timer3.Advance(2000);
    EXPECT_EQ(f.Context().CurrentUserName, QStringLiteral("学生甲"));
    EXPECT_EQ(f.Context().CurrentSchoolId, QStringLiteral("校"));
    EXPECT_EQ(f.Context().CurrentMode, QStringLiteral("1"));
    ASSERT_TRUE(finishUpdate());
    EXPECT_EQ(startPage()->Prepared, QStringList({"1"}));
    // The teacher frame's layer stays open beneath, hidden while the start page shows.
    EXPECT_TRUE(f.lyt_chooseHomeWork->isVisible());
    EXPECT_FALSE(f.lyt_arrange->isVisible());
    // Being open and being visible are separate: the host still holds the layer although the start
    // page covers it.
    EXPECT_TRUE(f.FHost->IsOpen(f.lyt_arrange));
}

TEST(MarkerFile, ReadsWholeRecordsAndRefusesOddFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString path = homework::MarkerFilePath(folder);
    QString text;
    QString problem;
    EXPECT_EQ(homework::ReadMarkerFile(path, text, problem), homework::TMarkerRead::None);
    ASSERT_TRUE(homework::WriteMarkerFile(folder, QStringLiteral("甲`1`0`")));
    EXPECT_EQ(homework::ReadMarkerFile(path, text, problem), homework::TMarkerRead::Read);
    EXPECT_EQ(text, QStringLiteral("甲`1`0`"));
    // Reading uses the marker up, so one record is not acted on twice.
    EXPECT_FALSE(QFile::exists(path));
    // A UTF-8 file with its byte-order mark reads as UTF-8.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF" + QStringLiteral("乙`2`1").toUtf8());
    }
    EXPECT_EQ(homework::ReadMarkerFile(path, text, problem), homework::TMarkerRead::Read);
    EXPECT_EQ(homework::ParseLaunchRecord(text).UserName, QStringLiteral("乙"));
    // Over the limit: deleted after it is logged.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        f.write(QByteArray(homework::MaxMarkerSize + 1, 'x'));
    }
    EXPECT_EQ(homework::ReadMarkerFile(path, text, problem), homework::TMarkerRead::TooLarge);
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    struct Case {
        const char* Text;
        const char* User;
        const char* School;
        const char* Role;
    };
    // The fields go by position: they are trimmed, missing ones are empty, and text after a third
    // backquote is ignored. In "a``0" the empty school keeps its place, so the 0 is still read as
    // the role.
    for (const Case c :
         {Case{"a`b`c", "a", "b", "c"}, Case{" a ` b `\r\n c `", "a", "b", "c"},
          Case{"a", "a", "", ""}, Case{"", "", "", ""}, Case{"a``0", "a", "", "0"}}) {
        const homework::TLaunchRecord r = homework::ParseLaunchRecord(QString::fromUtf8(c.Text));
        EXPECT_EQ(r.UserName, QString::fromUtf8(c.User)) << c.Text;
        EXPECT_EQ(r.SchoolId, QString::fromUtf8(c.School)) << c.Text;
        EXPECT_EQ(r.RoleId, QString::fromUtf8(c.Role)) << c.Text;
    }
}

TEST_F(MainFormTest, FitsAtItsSmallestAndLargeSizes)
{
    TForm1& f = start(QStringLiteral("teach`s`1"));
    for (const QSize size :
         {QSize(TForm1::MinimumWidth, TForm1::MinimumHeight), QSize(1600, 1000)}) {
        windowfit::Resize(f, size);
        EXPECT_TRUE(windowfit::Fits(f)) << size.width();
        // The status text lays another layer over the form, so the fit is checked again with it
        // showing. It is hidden afterwards so that the next size starts from the plain form.
        f.ShowStatusText(QStringLiteral("初始化中，请稍候..."));
        EXPECT_TRUE(windowfit::Fits(f)) << size.width();
        f.ssLayout->hide();
    }
}

} // namespace
