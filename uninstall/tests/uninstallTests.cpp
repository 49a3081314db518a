/*
 * Drives the uninstaller's window with synthetic mouse events and checks which files, records and
 * shortcuts remain. The Uninstall fixture swaps the message service for a recorder that supplies
 * the answer to the confirmation. MakeInstall has to come before MakeForm, because the form's
 * constructor reads the record. State then turns what is left on disk into one string, which the
 * tests compare before, during and after a removal.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "platform/os/desktopEntries.h"
#include "platform/os/protectedData.h"
#include "platform/os/singleInstance.h"
#include "platform/os/tests/osTestSupport.h"
#include "platform/os/userSettings.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"
#include "platform/ui/testmain/windowFit.h"
#include "platform/ui/windowPlacement.h"
#include "uninstall/Unit1.h"
#include "uninstall/folderRemoval.h"
#include "uninstall/installLayout.h"

using namespace ostest;

namespace {
// The form with the system's window move replaced by a count.
class TTestForm : public TForm1 {
public:
    using TForm1::TForm1;
    // StartSystemMove reports success each time, so this form never reaches the branch that
    // follows the mouse itself; the test of that branch uses TForm1 directly.
    int MoveStarts = 0;

protected:
    bool StartSystemMove() override
    {
        ++MoveStarts;
        return true;
    }
};

// A recorder that lets the test look at the files whenever a message is shown.
class TWatchingRecorder : public TMessageRecorder {
public:
    TModalResult Show(const TMessageRecord& Message) override
    {
        // The state is taken before the base class answers, so it shows the disk as it is while
        // the message is up, before the form acts on the reply.
        if (OnShow)
            States.append(OnShow());
        return TMessageRecorder::Show(Message);
    }
    std::function<QString()> OnShow;
    QStringList States;
};

// Sends a mouse event at a point of the form to the control under it, as the window system
// routes it.
void MouseAt(QWidget* Form, QEvent::Type Type, QPoint Pos, Qt::MouseButtons Held = Qt::NoButton,
             Qt::MouseButton Button = Qt::NoButton)
{
    // childAt skips hidden children. At a button it therefore finds whichever of the plain and
    // highlighted pictures is showing, and between the buttons it finds the background.
    QWidget* target = Form->childAt(Pos);
    if (!target)
        target = Form;
    synthetic::Mouse(target, Type, target->mapFrom(Form, Pos), Button, Held);
}

void MoveAt(QWidget* Form, QPoint Pos, Qt::MouseButtons Held = Qt::NoButton)
{
    MouseAt(Form, QEvent::MouseMove, Pos, Held);
}

void ReleaseAt(QWidget* Form, QPoint Pos)
{
    // In a release event the button is named as the cause but is no longer among those held.
    MouseAt(Form, QEvent::MouseButtonRelease, Pos, Qt::NoButton, Qt::LeftButton);
}

// Each point lies in both pictures of its button, although the two are offset by a pixel, so the
// same point serves for the move and for the release that follows the swap.
const QPoint yesPoint(110, 122);
const QPoint noPoint(280, 122);

class Uninstall : public ::testing::Test {
protected:
    Uninstall() : previous(MessageService())
    {
        // The message service is shared by the whole process. The destructor puts the previous one
        // back, since the recorder dies with the fixture.
        SetMessageService(&recorder);
        install = home.Path() + QStringLiteral("/Qelvar/");
        outside = home.Path() + QStringLiteral("/outside/");
        QDir().mkpath(outside);
        // This file lies outside the install folder but is reachable through its links. Its
        // content shows whether a removal followed one of them.
        WriteAll(outside + QStringLiteral("keep.txt"), "mine");
    }
    ~Uninstall() override { SetMessageService(previous); }

    // An install in Folder: the two programs, the uninstaller, update files, a subfolder,
    // links to files outside, the record and the shortcuts.
    void MakeInstall(const QString& Folder, bool WithPrograms = true)
    {
        QDir().mkpath(Folder + QStringLiteral("system/deep/er"));
        if (WithPrograms) {
            WriteAll(Folder + QStringLiteral("radiz.exe"), "client");
            WriteAll(Folder + QStringLiteral("Tolquin.exe"), "updater");
            QDir().mkpath(Folder + QStringLiteral("configs"));
            WriteAll(Folder + QStringLiteral("configs/update.lst"), "1");
        }
        // Written even without the programs, so that FormClose always has an uninstaller file to
        // delete.
        WriteAll(Folder + QStringLiteral("uninstall"), "uninstaller");
        WriteAll(Folder + QStringLiteral("system/deep/er/file.txt"), "x");
        // One link to a folder and one to a file, because removeEntry must unlink both kinds
        // without entering or opening the target.
        QFile::link(outside, Folder + QStringLiteral("system/outsideFolder"));
        QFile::link(outside + QStringLiteral("keep.txt"), Folder + QStringLiteral("keepLink"));
        QString error;
        // A fatal assertion in a helper ends only the helper; the calling test goes on.
        ASSERT_TRUE(WriteInstallRecord(Folder, &error)) << error.toStdString();
    }

    std::unique_ptr<TTestForm> MakeForm(const QString& Folder)
    {
        // A form that ended in its constructor is not shown, so a test can take its invisibility
        // as the result.
        auto form = std::make_unique<TTestForm>(Folder + QStringLiteral("uninstall"));
        if (!form->Terminated())
            form->show();
        return form;
    }

    static bool Exists(const QString& Path)
    {
        // Counts dangling links as present, as the form's own check does.
        const QFileInfo info(Path);
        return info.exists() || info.isSymLink();
    }

    QString Record() const
    {
        return ReadUserValue(installLayout::RecordKey, installLayout::RecordValue);
    }

    // Which parts of the install are still there, in removal order.
    QString State(const QString& Folder) const
    {
        // Because the parts follow the removal order, a removal that stops midway leaves a tail of
        // this list, such as "uninstall folder" when the closing message appears.
        QStringList parts;
        const auto add = [&](const char* Name, bool There) {
            if (There)
                parts << QLatin1String(Name);
        };
        add("radiz", Exists(Folder + QStringLiteral("radiz.exe")));
        add("Tolquin", Exists(Folder + QStringLiteral("Tolquin.exe")));
        add("record", !Record().isEmpty());
        add("desktop", Exists(DesktopShortcutPath(QStringLiteral("Qelvar.lnk"))));
        for (const QString& s : installLayout::MenuShortcuts) {
            if (Exists(MenuShortcutPath(QStringLiteral("Qelvar"), s)))
                parts << QFileInfo(s).completeBaseName();
        }
        add("menu", Exists(MenuFolderPath(QStringLiteral("Qelvar"))));
        add("uninstall", Exists(Folder + QStringLiteral("uninstall")));
        add("folder", Exists(Folder));
        return parts.join(u' ');
    }

    static QString Everything()
    {
        // Has to match the names, order and single spaces that State produces.
        return QStringLiteral(
            "radiz Tolquin record desktop Qelvar 挂盘讲解 程序卸载 menu uninstall "
            "folder");
    }

    // Chooses "yes" with the mouse and answers the confirmation with Answer.
    void ChooseYes(TTestForm& Form, TModalResult Answer = mrYes)
    {
        // The answer is queued before the mouse input, since the release opens the confirmation at
        // once. The move comes first because only the highlighted picture reacts to a release.
        recorder.Answers = {Answer};
        MoveAt(&Form, yesPoint);
        ReleaseAt(&Form, yesPoint);
    }

    THomeFolder home;
    TRuntimeFolder runtime;
    TWatchingRecorder recorder;
    TMessageService* previous;
    QString install;
    QString outside;
};
TEST_F(Uninstall, TheWindowAndItsMessageFitAtTheirOnlySize)
{
    MakeInstall(install);
    TTestForm form(install + QStringLiteral("uninstall"));
    ShowNormalWindow(form);
    EXPECT_EQ(form.size(), QSize(407, 155));
    EXPECT_TRUE(windowfit::Fits(form));
    // The highlighted pictures take the place of the plain ones.
    MoveAt(&form, QPoint(104, 124));
    EXPECT_TRUE(windowfit::Fits(form));

    TTishiForm1 tishi;
    tishi.Label1->setText(QStringLiteral("卸载完成!"));
    tishi.open();
    EXPECT_TRUE(windowfit::Fits(tishi));
    // The message's glyphs begin below the label's top edge, not cut by it.
    const QImage label = tishi.Label1->grab().toImage();
    // The rows are scanned from the top for the first dark pixel. The value stays -1 if nothing
    // was drawn and is 0 if a glyph touches the top edge, so the check below fails in both cases.
    int firstInked = -1;
    for (int y = 0; y < label.height() && firstInked < 0; ++y)
        for (int x = 0; x < label.width(); ++x)
            if (qGray(label.pixel(x, y)) < 128) {
                firstInked = y;
                break;
            }
    EXPECT_GT(firstInked, 0);
    // This point is on the message's button and swaps in its highlighted picture, which has to fit
    // as well.
    MoveAt(&tishi, QPoint(150, 170));
    EXPECT_TRUE(windowfit::Fits(tishi));
}

} // namespace

TEST_F(Uninstall, ACopyOutsideTheRecordedFolderEndsAtOnceWithoutAWord)
{
    MakeInstall(install);
    const QString elsewhere = home.Path() + QStringLiteral("/elsewhere/");
    QDir().mkpath(elsewhere);
    WriteAll(elsewhere + QStringLiteral("uninstall"), "copy");
    QDir().mkpath(install + QStringLiteral("sub"));

    struct Case {
        const char* What;
        QString Folder;   // where the uninstaller runs from
        QString Recorded; // the record; null: none
    };
    // Each row makes the folder parts differ or come out empty. "Tolquin" alone has no folder
    // part, and the install path without its slash yields the parent folder. The subfolder shows
    // that lying somewhere below the install is not enough.
    const Case cases[] = {
        {"another folder", elsewhere, install + QStringLiteral("Tolquin")},
        {"a folder inside the install", install + QStringLiteral("sub/"),
         install + QStringLiteral("Tolquin")},
        {"no record", install, QString()},
        {"a record without a folder", install, QStringLiteral("Tolquin")},
        {"the folder without its slash", install, install.chopped(1)},
    };
    for (const Case& c : cases) {
        // A null string, not merely an empty one, stands for having no record.
        if (c.Recorded.isNull())
            DeleteUserKey(installLayout::RecordKey);
        else
            WriteUserValue(installLayout::RecordKey, installLayout::RecordValue, c.Recorded);
        auto form = MakeForm(c.Folder);
        EXPECT_TRUE(form->Terminated()) << c.What;
        EXPECT_FALSE(form->isVisible()) << c.What;
        // The form is destroyed before the messages are checked, so one shown while it closes
        // would be caught too.
        form.reset();
        EXPECT_TRUE(recorder.Messages.isEmpty()) << c.What;
        // The install is built once for all rows, as none of them may remove any of it.
        EXPECT_TRUE(Exists(install + QStringLiteral("radiz.exe"))) << c.What;
        EXPECT_TRUE(Exists(elsewhere + QStringLiteral("uninstall"))) << c.What;
        EXPECT_TRUE(Exists(install + QStringLiteral("uninstall"))) << c.What;
        EXPECT_TRUE(Exists(DesktopShortcutPath(QStringLiteral("Qelvar.lnk")))) << c.What;
    }
}

TEST_F(Uninstall, TheWholeRemovalRunsInOrderAndFollowsNoLinkOut)
{
    MakeInstall(install);
    // The layout names the program "Tolquin", while the record holds the file name
    // ProgramExecutable makes of it.
    EXPECT_EQ(Record(), install + QStringLiteral("Tolquin.exe"));
    auto form = MakeForm(install);
    ASSERT_FALSE(form->Terminated());
    EXPECT_EQ(form->InstallFolder(), install);
    // Set after the form is built and before the click, so that one state is recorded for the
    // confirmation and one for the closing message.
    recorder.OnShow = [&] { return State(install); };

    ChooseYes(*form);

    // A failed clean-up would add a third message, so the count also shows that FormClose
    // succeeded.
    ASSERT_EQ(recorder.Messages.size(), 2);
    EXPECT_EQ(recorder.Messages[0].Title, QStringLiteral("注意"));
    EXPECT_EQ(recorder.Messages[0].Text,
              QStringLiteral("卸载后数据将不可恢复，确认要卸载吗？(Y/N)"));
    EXPECT_EQ(recorder.Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(recorder.Messages[1].Text, QStringLiteral("卸载完成!"));
    EXPECT_EQ(form->TishiForm1->Label1->text(), QStringLiteral("卸载完成!"));
    // The second state still has the uninstaller and the folder, because both go only after the
    // closing message has been dismissed and the window closes.
    EXPECT_EQ(recorder.States, QStringList({Everything(), QStringLiteral("uninstall folder")}));

    EXPECT_TRUE(form->Terminated());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(State(install), QString());
    EXPECT_EQ(ReadAll(outside + QStringLiteral("keep.txt")), QByteArray("mine"));
    // The removal ends at the install folder; the folder above it stays.
    EXPECT_TRUE(Exists(home.Path()));
}

TEST_F(Uninstall, TheLastInstallTakesTheUsersFilesOfTheSystemWithIt)
{
    const QString store = UserSettingsPath();
    const QString key = TUserDataProtector::DefaultKeyFile();
    const QString folder = QFileInfo(key).absolutePath();
    // The rows below check a single folder for both files, which makes sense only if store and key
    // share it.
    ASSERT_EQ(QFileInfo(store).absolutePath(), folder);
    const struct {
        const char* What;
        std::function<void()> Before;
        bool Stay;
    } rows[] = {
        {"the last install", [] {}, false},
        {"another install recorded",
         [] {
             // A second key keeps the store from being empty after the form has deleted its own
             // record, so store, key and folder all have to stay.
             WriteUserValue(QStringLiteral("SOFTWARE\\tarno2"), QStringLiteral("filename"),
                            QStringLiteral("/opt/other/Tolquin.exe"));
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        MakeInstall(install);
        // A saved password made the key; the user's own file beside the config stays.
        TUserDataProtector().Protect(QStringLiteral("secret"));
        ASSERT_TRUE(Exists(key));
        WriteAll(home.Config() + QStringLiteral("/other.txt"), "mine");
        // Runs after MakeInstall, so the store already holds this install's record when the other
        // one is added.
        row.Before();
        auto form = MakeForm(install);
        ChooseYes(*form);
        EXPECT_EQ(State(install), QString());
        EXPECT_EQ(Exists(key), row.Stay);
        EXPECT_EQ(Exists(store), row.Stay);
        EXPECT_EQ(Exists(folder), row.Stay);
        EXPECT_EQ(ReadAll(home.Config() + QStringLiteral("/other.txt")), QByteArray("mine"));
        // Undoes what the row left behind, so that neither the other install's record nor the key
        // carries over.
        DeleteUserKey(QStringLiteral("SOFTWARE\\tarno2"));
        QFile::remove(key);
    }
    // A store that does not read as one is no one's to judge: it and the key stay.
    MakeInstall(install);
    TUserDataProtector().Protect(QStringLiteral("secret"));
    auto form = MakeForm(install);
    // Broken only after the form exists: FormCreate needs a readable record, or the form would end
    // before the removal could be tried.
    WriteAll(store, "[unclosed\n");
    ChooseYes(*form);
    EXPECT_TRUE(Exists(store));
    EXPECT_TRUE(Exists(key));
}

TEST_F(Uninstall, AClientRunningFromTheInstallStopsEverything)
{
    MakeInstall(install);
    // The test holds the lock itself, under the same name and folder that BitBtn1Click asks about.
    TSingleInstance client(installLayout::ClientLock, install);
    ASSERT_TRUE(client.Acquire());
    // Another install's client does not count.
    const QString other = home.Path() + QStringLiteral("/other");
    QDir().mkpath(other);
    TSingleInstance otherClient(installLayout::ClientLock, other);
    ASSERT_TRUE(otherClient.Acquire());

    auto form = MakeForm(install);
    ChooseYes(*form);

    EXPECT_EQ(recorder.Texts().last(), QStringLiteral("Qelvar正在运行！请先关闭，再卸载！"));
    EXPECT_TRUE(form->Terminated());
    // The check for a running client precedes every deletion, so even the first program is
    // untouched.
    EXPECT_EQ(State(install), Everything());

    // Once the client has ended, the same copy removes the install.
    client.Release();
    recorder.Clear();
    // otherClient still holds its lock here, so this removal succeeds only if the lock is told
    // apart by folder.
    auto again = MakeForm(install);
    ChooseYes(*again);
    EXPECT_EQ(recorder.Texts().last(), QStringLiteral("卸载完成!"));
    EXPECT_EQ(State(install), QString());
}

TEST_F(Uninstall, AProgramThatCannotBeDeletedStopsTheRemovalWhereItIs)
{
    struct Case {
        const char* Stuck; // made a folder with a file, which deleting a file cannot remove
        const char* After;
    };
    // Programs are deleted in list order. With "radiz" stuck the loop stops before "Tolquin" and
    // everything remains; with "Tolquin" stuck "radiz" is already gone.
    const Case cases[] = {
        {"radiz", "radiz Tolquin record desktop Qelvar 挂盘讲解 程序卸载 menu uninstall folder"},
        {"Tolquin", "Tolquin record desktop Qelvar 挂盘讲解 程序卸载 menu uninstall folder"},
    };
    for (const Case& c : cases) {
        MakeInstall(install);
        const QString stuck = install + QLatin1String(c.Stuck) + QStringLiteral(".exe");
        // The file is replaced by a folder with content under the same name. It passes the
        // existence check, but QFile::remove cannot delete it.
        QFile::remove(stuck);
        QDir().mkpath(stuck);
        WriteAll(stuck + QStringLiteral("/x"), "x");
        recorder.Clear();

        auto form = MakeForm(install);
        ChooseYes(*form);
        EXPECT_EQ(recorder.Texts().last(), QStringLiteral("请先关闭Qelvar再卸载!")) << c.Stuck;
        EXPECT_TRUE(form->Terminated());
        form.reset();
        EXPECT_EQ(State(install), QString::fromUtf8(c.After)) << c.Stuck;
        // The stuck folder has to go, or the next row could not write its program file there.
        QDir(install).removeRecursively();
    }
}

TEST_F(Uninstall, DecliningNoOrTheCloseBoxRemoveNothing)
{
    MakeInstall(install);
    struct Case {
        const char* What;
        std::function<void(TTestForm&)> Act;
        // Only the confirmation may appear, and for the other ways out not even that.
        int Messages;
    };
    // The point (389, 15) is the first column and the last row that Image2MouseUp accepts. The
    // last row clicks the hidden button in code, which takes the same path as the picture.
    const Case cases[] = {
        {"the confirmation declined", [&](TTestForm& F) { ChooseYes(F, mrNo); }, 1},
        {"the confirmation cancelled", [&](TTestForm& F) { ChooseYes(F, mrCancel); }, 1},
        {"no",
         [](TTestForm& F) {
             MoveAt(&F, noPoint);
             ReleaseAt(&F, noPoint);
         },
         0},
        {"the close box", [](TTestForm& F) { ReleaseAt(&F, QPoint(396, 8)); }, 0},
        {"the close box's corner", [](TTestForm& F) { ReleaseAt(&F, QPoint(389, 15)); }, 0},
        {"the hidden no button", [](TTestForm& F) { F.BitBtn2->click(); }, 0},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        auto form = MakeForm(install);
        c.Act(*form);
        EXPECT_TRUE(form->Terminated()) << c.What;
        form.reset();
        EXPECT_EQ(recorder.Messages.size(), c.Messages) << c.What;
        EXPECT_EQ(State(install), Everything()) << c.What;
    }
}

TEST_F(Uninstall, TheMouseHighlightsDragsAndPointsAsTheWindowExpects)
{
    MakeInstall(install);
    auto form = MakeForm(install);
    struct Step {
        QPoint Pos;
        Qt::MouseButtons Held;
        bool YesLit;
        bool NoLit;
        Qt::CursorShape Background;
        // The count runs on through the table and is not reset for each step.
        int Moves; // window moves started so far
    };
    const Qt::MouseButtons none = Qt::NoButton;
    const Qt::MouseButtons left = Qt::LeftButton;
    // In order: each step starts from the pictures the previous one left.
    const Step steps[] = {
        {{50, 100}, none, false, false, Qt::ArrowCursor, 0},
        {yesPoint, none, true, false, Qt::ArrowCursor, 0},
        {{110, 100}, none, false, false, Qt::ArrowCursor, 0}, // back on the background
        {noPoint, none, false, true, Qt::ArrowCursor, 0},
        {{395, 8}, none, false, false, Qt::PointingHandCursor, 0}, // the close box
        {{388, 2}, none, false, false, Qt::PointingHandCursor, 0},
        {{387, 8}, none, false, false, Qt::ArrowCursor, 0},
        {{395, 16}, none, false, false, Qt::ArrowCursor, 0},
        {{395, 1}, none, false, false, Qt::ArrowCursor, 0},
        {{200, 10}, left, false, false, Qt::ArrowCursor, 1}, // the caption strip drags
        {{0, 0}, left, false, false, Qt::ArrowCursor, 2},
        {{405, 21}, left, false, false, Qt::ArrowCursor, 3},
        {{200, 22}, left, false, false, Qt::ArrowCursor, 3}, // below the strip
        {{406, 10}, left, false, false, Qt::PointingHandCursor, 3},
        {{200, 10}, Qt::RightButton, false, false, Qt::ArrowCursor, 3},
    };
    // The steps probe the edges: (388, 2) is the first corner of the hand cursor and (405, 21) the
    // last one of the strip. At (406, 10) a held left button no longer drags, so the close box's
    // cursor applies. A drag returns before the cursor is set, so those steps expect the arrow
    // left by the step before.
    for (const Step& s : steps) {
        MoveAt(form.get(), s.Pos, s.Held);
        const std::string at = std::to_string(s.Pos.x()) + "," + std::to_string(s.Pos.y());
        // Exactly one picture of each pair may be visible, so both are checked against the same
        // flag.
        EXPECT_EQ(form->Image3->isVisible(), s.YesLit) << at;
        EXPECT_EQ(form->Image1->isVisible(), !s.YesLit) << at;
        EXPECT_EQ(form->Image5->isVisible(), s.NoLit) << at;
        EXPECT_EQ(form->Image4->isVisible(), !s.NoLit) << at;
        EXPECT_EQ(form->Image2->cursor().shape(), s.Background) << at;
        EXPECT_EQ(form->MoveStarts, s.Moves) << at;
    }
    EXPECT_EQ(form->Image1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->Image5->cursor().shape(), Qt::PointingHandCursor);

    // Releases on the background outside the close box end nothing.
    for (QPoint p : {QPoint(388, 8), QPoint(395, 1), QPoint(395, 16), QPoint(200, 8)}) {
        // (388, 8) shows the hand cursor but lies one column before the range that closes, and the
        // points in rows 1 and 16 lie just outside rows 2 to 15.
        ReleaseAt(form.get(), p);
        EXPECT_FALSE(form->Terminated()) << p.x() << "," << p.y();
    }
    EXPECT_TRUE(recorder.Messages.isEmpty());
}

TEST_F(Uninstall, WithoutTheSystemsMoveTheWindowFollowsTheDrag)
{
    MakeInstall(install);
    TForm1 form(install + QStringLiteral("uninstall")); // the window system's own move
    form.show();
    const QPoint start = form.pos();
    // The press stores (100, 10) as the drag offset, which the move needs to work out the new
    // position.
    MouseAt(&form, QEvent::MouseButtonPress, QPoint(100, 10), Qt::LeftButton, Qt::LeftButton);
    MoveAt(&form, QPoint(130, 15), Qt::LeftButton);
    // An unchanged position cannot show whether the system took over the move, so the test is
    // skipped rather than failed.
    if (form.pos() == start)
        GTEST_SKIP() << "the window system moved the window itself";
    // The distance is the move minus the press: (130, 15) - (100, 10) = (30, 5).
    EXPECT_EQ(form.pos(), start + QPoint(30, 5));
}

TEST_F(Uninstall, UnsafeOrForeignFoldersStayAndEverythingElseGoes)
{
    struct Case {
        const char* What;
        QString Folder;      // the install folder as recorded
        bool WithPrograms;   // the install's own files are there
        const char* Remains; // afterwards
    };
    const QString link = outside + QStringLiteral("homeLink/");
    // The slash is cut off because the link itself needs a plain name, while the folder text keeps
    // it for joining file names.
    ASSERT_TRUE(QFile::link(home.Path(), link.chopped(1)));
    const Case cases[] = {
        {"the home folder", home.Path() + u'/', true, "folder"},
        {"a link to the home folder", link, true, "folder"},
        {"a folder without the install's files", install, false, "folder"},
    };
    for (const Case& c : cases) {
        // WriteInstallRecord stores the resolved path. For the link this differs in spelling from
        // the folder the form is given, and FormCreate compares text, so the record is written
        // again below.
        MakeInstall(c.Folder, c.WithPrograms);
        // Recorded as the uninstaller sees its own folder, links and all.
        WriteUserValue(installLayout::RecordKey, installLayout::RecordValue,
                       c.Folder + QStringLiteral("Tolquin"));
        recorder.Clear();
        auto form = MakeForm(c.Folder);
        ASSERT_FALSE(form->Terminated()) << c.What;
        ChooseYes(*form);
        form.reset();
        // A folder that has to stay is not reported as a failure; the closing message is the same
        // as for a full removal.
        EXPECT_EQ(recorder.Texts().last(), QStringLiteral("卸载完成!")) << c.What;
        // Only "folder" is left, so the programs, the shortcuts and the uninstaller's own file are
        // gone even though the folder is kept.
        EXPECT_EQ(State(c.Folder), QLatin1String(c.Remains)) << c.What;
        EXPECT_TRUE(Exists(c.Folder + QStringLiteral("system/deep/er/file.txt"))) << c.What;
        EXPECT_EQ(ReadAll(outside + QStringLiteral("keep.txt")), QByteArray("mine"));
    }
}

TEST(UninstallFolders, SystemFoldersRootsAndHomeAreProtected)
{
    THomeFolder home;
    QTemporaryDir links;
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr"), links.path() + QStringLiteral("/usr")));
    // A link to "/" from an ordinary folder shows that the link's target is judged, not its name.
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), links.path() + QStringLiteral("/root")));
    QDir().mkpath(home.Path() + QStringLiteral("/Qelvar"));
    // "/usr/share/../local/" resolves to "/usr/local", which is listed. Where "/bin" and "/lib"
    // are links into "/usr", their targets are listed as well. A folder inside the home may go,
    // the home and the folders above it may not, and a folder that merely contains links to
    // protected ones is not protected itself.
    const struct {
        QString Folder;
        bool Protected;
    } cases[] = {
        {QStringLiteral("/"), true},
        {QStringLiteral("//"), true},
        {QStringLiteral("/usr"), true},
        {QStringLiteral("/usr/"), true},
        {QStringLiteral("/usr/local"), true},
        {QStringLiteral("/usr/share/../local/"), true},
        {QStringLiteral("/opt"), true},
        {QStringLiteral("/etc"), true},
        {QStringLiteral("/var"), true},
        {QStringLiteral("/bin"), true},
        {QStringLiteral("/lib"), true},
        {QStringLiteral("/proc"), true},
        {links.path() + QStringLiteral("/usr"), true},
        {links.path() + QStringLiteral("/root/"), true},
        {home.Path(), true},
        {QFileInfo(home.Path()).path(), true}, // above the home folder
        {QStringLiteral("/no/such/folder"), true},
        {home.Path() + QStringLiteral("/Qelvar"), false},
        {links.path(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsProtectedFolder(c.Folder), c.Protected) << c.Folder.toStdString();
}

TEST_F(Uninstall, MissingShortcutsDoNotStopTheRemovalAndAForeignEntryKeepsTheMenu)
{
    MakeInstall(install);
    // One desktop shortcut and one menu entry are taken away beforehand, so the removal meets gaps
    // in both places.
    QFile::remove(DesktopShortcutPath(QStringLiteral("Qelvar.lnk")));
    QFile::remove(MenuShortcutPath(QStringLiteral("Qelvar"), QStringLiteral("挂盘讲解.lnk")));
    const QString foreign =
        MenuFolderPath(QStringLiteral("Qelvar")) + QStringLiteral("/mine.desktop");
    // The form deletes only the entries it knows by name, so this one keeps the menu folder from
    // becoming empty.
    WriteAll(foreign, "[Desktop Entry]\n");

    auto form = MakeForm(install);
    ChooseYes(*form);
    form.reset();
    EXPECT_EQ(recorder.Texts().last(), QStringLiteral("卸载完成!"));
    // Only the menu folder is left, so the gaps did not keep the steps after the shortcuts from
    // running.
    EXPECT_EQ(State(install), QStringLiteral("menu"));
    EXPECT_TRUE(Exists(foreign));

    // No menu folder and no desktop folder at all.
    QDir(MenuFolderPath(QStringLiteral("Qelvar"))).removeRecursively();
    QDir(home.Desktop()).removeRecursively();
    // With both folders gone, writing the record has to succeed by creating what it needs. They
    // are deleted again afterwards so that the removal itself finds neither.
    MakeInstall(install);
    QDir(MenuFolderPath(QStringLiteral("Qelvar"))).removeRecursively();
    QDir(home.Desktop()).removeRecursively();
    auto again = MakeForm(install);
    ChooseYes(*again);
    again.reset();
    EXPECT_EQ(State(install), QString());
}

TEST_F(Uninstall, AnUninstallerFileThatStaysEndsWithTheCleanUpMessage)
{
    MakeInstall(install);
    // A folder where the uninstaller's file should be: deleting a file cannot remove it.
    const QString stuck = install + QStringLiteral("stuck/");
    QDir().mkpath(stuck + QStringLiteral("uninstall"));
    WriteAll(stuck + QStringLiteral("uninstall/x"), "x");
    // Moves the recorded install to the subfolder, so the form accepts the uninstaller path there.
    WriteUserValue(installLayout::RecordKey, installLayout::RecordValue,
                   stuck + QStringLiteral("Tolquin"));
    // This program makes HoldsInstallFiles true and the folder removable. The file surviving below
    // therefore shows that FormClose stopped at the uninstaller's file before reaching the folder.
    WriteAll(stuck + QStringLiteral("radiz.exe"), "client");

    auto form = MakeForm(stuck);
    ASSERT_FALSE(form->Terminated());
    ChooseYes(*form);
    form.reset();
    // The closing message comes before the clean-up message, because the uninstaller's file is
    // tried only once the window closes.
    EXPECT_EQ(recorder.Texts(),
              QStringList({QStringLiteral("卸载后数据将不可恢复，确认要卸载吗？(Y/N)"),
                           QStringLiteral("卸载完成!"),
                           QStringLiteral("软件没有卸载干净，请手工删除！")}));
    EXPECT_TRUE(Exists(stuck + QStringLiteral("uninstall/x")));
    EXPECT_FALSE(Exists(stuck + QStringLiteral("radiz.exe")));
}

TEST_F(Uninstall, ClosingBeforeTheRemovalRemovesNothing)
{
    MakeInstall(install);
    auto form = MakeForm(install);
    // Closes the window without any choice. closeEvent marks the form as ended, but
    // FRemovalCompleted is false and FormClose deletes nothing.
    form->close();
    EXPECT_TRUE(form->Terminated());
    form.reset();
    EXPECT_EQ(State(install), Everything());
}

TEST_F(Uninstall, TheWindowsArePaintedInTheirPlaces)
{
    MakeInstall(install);
    auto form = MakeForm(install);
    EXPECT_EQ(form->size(), QSize(407, 155));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Dravik软件卸载"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("是否需要完全卸载Qelvar及其所有功能"));
    EXPECT_EQ(form->Label1->geometry(), QRect(72, 64, 320, 16));
    EXPECT_TRUE(form->Label1->font().bold());
    EXPECT_EQ(form->Label1->font().pixelSize(), 14);
    EXPECT_FALSE(form->Panel2->isVisible());
    EXPECT_FALSE(form->BitBtn1->isVisible());

    // Pixels near each button's left edge, clear of its text.
    const auto pixel = [&](QPoint P) { return form->grab().toImage().pixel(P); };
    EXPECT_EQ(pixel({200, 10}), uninstallLook::Caption);
    EXPECT_EQ(pixel({50, 100}), uninstallLook::Body);
    // The column is 8 pixels into the plain picture and 7 into the highlighted one, so the same
    // point reads the fill of both.
    EXPECT_EQ(pixel({104, 124}), uninstallLook::YesNormal);
    EXPECT_EQ(pixel({257, 124}), uninstallLook::NoNormal);
    MoveAt(form.get(), yesPoint);
    EXPECT_EQ(pixel({104, 124}), uninstallLook::YesHighlighted);
    // Needed because only the background's handler clears a highlight. Going straight from one
    // button to the other would leave "yes" lit.
    MoveAt(form.get(), QPoint(200, 122)); // over the background between the two
    MoveAt(form.get(), noPoint);
    EXPECT_EQ(pixel({104, 124}), uninstallLook::YesNormal);
    EXPECT_EQ(pixel({257, 124}), uninstallLook::NoHighlighted);
}

TEST(UninstallMessage, TheOkPictureLightsUpAndClosesTheWindow)
{
    TTishiForm1 tishi;
    tishi.Label1->setText(QStringLiteral("卸载完成!"));
    tishi.open(); // modal without a loop of its own
    EXPECT_EQ(tishi.size(), QSize(342, 202));
    EXPECT_EQ(tishi.Label1->geometry(), QRect(53, 64, 253, 89));
    EXPECT_TRUE(tishi.Label1->wordWrap());
    // Takes a new picture at each call, as the button changes between the checks.
    const auto pixel = [&](QPoint P) { return tishi.grab().toImage().pixel(P); };
    EXPECT_EQ(pixel({136, 171}), uninstallLook::YesNormal);

    MoveAt(&tishi, QPoint(150, 170));
    EXPECT_TRUE(tishi.Image37->isVisible());
    EXPECT_FALSE(tishi.Image36->isVisible());
    EXPECT_EQ(pixel({136, 171}), uninstallLook::YesHighlighted);
    // Away from the button the highlight goes, but the window has to stay open until a release on
    // the button.
    MoveAt(&tishi, QPoint(100, 40));
    EXPECT_FALSE(tishi.Image37->isVisible());
    EXPECT_TRUE(tishi.isVisible());

    // The highlighted picture has to be back before the release, as the move above has just hidden
    // it.
    MoveAt(&tishi, QPoint(150, 170));
    ReleaseAt(&tishi, QPoint(150, 170));
    EXPECT_FALSE(tishi.isVisible());
    EXPECT_EQ(tishi.result(), QDialog::Accepted);
}

TEST_F(Uninstall, TheInstallStepWritesTheRecordAndLaunchers)
{
    QString error;
    // The folder does not exist, so the call fails before it writes anything and the record stays
    // empty.
    EXPECT_FALSE(WriteInstallRecord(home.Path() + QStringLiteral("/none"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Record(), QString());

    MakeInstall(install);
    EXPECT_EQ(Record(), install + QStringLiteral("Tolquin.exe"));
    // The name is given without ".lnk" here and with it when the shortcut is written; both have to
    // lead to the same file.
    const QString desktop =
        QString::fromUtf8(ReadAll(DesktopShortcutPath(QStringLiteral("Qelvar"))));
    EXPECT_TRUE(
        desktop.contains(QStringLiteral("\nExec=\"") + install + QStringLiteral("Tolquin.exe\"\n")))
        << desktop.toStdString();
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nName=Qelvar\n")));
    const QString remove = QString::fromUtf8(
        ReadAll(MenuShortcutPath(QStringLiteral("Qelvar"), QStringLiteral("程序卸载"))));
    // Only the last menu entry starts the uninstaller, so its command differs from that of the
    // desktop shortcut.
    EXPECT_TRUE(remove.contains(QStringLiteral("\nExec=\"") + install +
                                QStringLiteral("uninstall.exe\"\n")));
    EXPECT_TRUE(remove.contains(QStringLiteral("\nName=程序卸载\n")));
}
