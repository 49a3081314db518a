/*
 * Runs the updater's form through whole sessions in a temporary program folder, against a scripted
 * service and scripted download servers on loopback. FormCreate applies packages left by an
 * earlier run, starts the main client and then contacts the service, which lists files and
 * servers; the form answers with what it needs, and Timer1 paces the downloads. Results are read
 * from three places: the lines the service received, the form's own fields, and the files under
 * configs/, temp/ and system/. Folder contents and Service.Script have to be set before
 * TRun::Start, since FormCreate acts on them at once.
 */
#include "platform/ui/testmain/testPaths.h"
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "common/handshake.h"
#include "platform/os/singleInstance.h"
#include "platform/ui/messageBox.h"
#include "updater/Unit2.h"
#include "updater/launchWord.h"
#include "updaterTestSupport.h"

using namespace updater;
using updatertest::TDownloadPeer;
using updatertest::TProgramFolder;
using updatertest::TUpdatePeer;
using updatertest::WaitUntil;

namespace {
const QString Installed = QStringLiteral("configs/update.lst");
const QString Downloaded = QStringLiteral("configs/downloaded.ini");
const QString Ready = QStringLiteral("configs/ready.ini");

// The updater's window, noting what stood when it started the main client.
class TProbeForm : public TForm2 {
public:
    using TForm2::TForm2;
    // Starts as true so that a form which never starts the main client fails the test as well.
    bool LinkMadeBeforeStart = true;
    QStringList FilesAtStart;

protected:
    void StartMainClient() override
    {
        // The state is noted before the base method runs, so nothing the started client does can
        // alter it.
        LinkMadeBeforeStart = theconnector != nullptr;
        for (const char* f : {"temp", "configs", "configs/ready.ini", "system/one.txt"})
            if (QFile::exists(filepath + QLatin1String(f)))
                FilesAtStart.append(QLatin1String(f));
        TForm2::StartMainClient();
    }
};

// One run of the updater in a temporary program folder against a scripted service.
struct TRun {
    // Folder and Service are declared before Form, so the form is destroyed first, while its
    // folder and its peer still exist.
    TProgramFolder Folder;
    TUpdatePeer Service;
    TPlatformSettings Settings;
    std::unique_ptr<TProbeForm> Form;
    // Counts the calls of OnEndApplication; tests expect exactly 1 after an ending, so a second
    // report would show.
    int Ends = 0;

    TRun()
    {
        Settings.UpdateHost = "127.0.0.1";
        Settings.UpdatePort = Service.Port();
    }
    void Start()
    {
        Form = std::make_unique<TProbeForm>(Folder.Path(), Settings);
        // Set before FormCreate, so an ending reported during creation would be counted too.
        Form->OnEndApplication = [this] { ++Ends; };
        Form->FormCreate();
    }
    // Whether the service has read everything the form sent, up to the form's close.
    bool ServiceSawTheClose() const
    {
        // No connection counts as not closed, so a wait on this cannot finish before the link was
        // made.
        return !Service.Connections.empty() && Service.Connections.back()->Closed;
    }
    // Waits until the service has received Count lines.
    bool WaitForLines(int Count)
    {
        return WaitUntil([&] { return Service.Lines.size() >= Count; });
    }
    // Runs the downloads to the end, standing in for Timer1's pauses.
    bool RunDownloads()
    {
        // The result says that the run ended, not that it succeeded: it is also true when no
        // server accepted. Callers therefore look at the ready mark and the records afterwards.
        return WaitUntil(
            [&] {
                if (Form->Timer1.isActive())
                    Form->Timer1Timer();
                return Form->Ended();
            },
            10000);
    }
    // The service's list: files, then servers, then the end of the lists.
    void ListFiles(const QList<QByteArray>& Files, const QList<QByteArray>& Servers)
    {
        for (const QByteArray& f : Files)
            Service.Script.append("333333 " + f);
        for (const QByteArray& s : Servers)
            Service.Script.append("333337 " + s);
        Service.Script.append("333337 2");
    }
    QByteArray Server(const TDownloadPeer& Peer) const
    {
        return "127.0.0.1 " + QByteArray::number(Peer.Port());
    }
};

// Gives a server entry that is well formed but refuses the connection, for tests that need a
// listed server without a download.
QByteArray ClosedServer()
{
    return "127.0.0.1 " + QByteArray::number(updatertest::ClosedPort());
}
} // namespace

TEST(Updater, TheDialogueWithTheService)
{
    // Names are looked up in order: the trimmed content of lastuser.txt, then the first field of
    // newaccount.txt, then nothing. A lastuser.txt holding just blanks counts as empty, so "bob pw
    // 1" gives "333332 bob"; with no name at all the line has no trailing blank.
    struct Case {
        const char* what;
        QList<std::pair<QString, QByteArray>> files;
        QList<QByteArray> script;
        QStringList sent;
    } cases[] = {
        {"the challenge is answered",
         {},
         {"200001 XYZ12"},
         {"300001 " + BuildUpdateAnswer("XYZ12", TPlatformSettings())}},
        {"the greeting names the last user",
         {{"system/lastuser.txt", "  alice \r\n"}},
         {"200002"},
         {"333332 alice"}},
        {"else the first field of the new account",
         {{"system/lastuser.txt", " \r\n"}, {"system/newaccount.txt", "bob pw 1\r\nx\r\n"}},
         {"200002"},
         {"333332 bob"}},
        {"else no name", {}, {"200002 more"}, {"333332"}},
        {"lines before the greeting are ignored", {}, {"200003", "123456 x", "200002"}, {"333332"}},
    };
    for (const Case& c : cases) {
        TRun run;
        for (const auto& [name, bytes] : c.files)
            run.Folder.Write(name, bytes);
        run.Service.Script = c.script;
        run.Start();
        ASSERT_TRUE(run.WaitForLines(int(c.sent.size()))) << c.what;
        EXPECT_EQ(run.Service.Lines, c.sent) << c.what;
        // Answering the challenge or the greeting leaves the run open, as the lists are still to
        // come.
        EXPECT_EQ(run.Ends, 0) << c.what;
    }
}

TEST(Updater, TheListsFillAndTheirEndIsAnswered)
{
    TRun run;
    const QByteArray closed = ClosedServer();
    // Mixes real entries with lines that add nothing: a bare "1" or "2" or blanks after 333333,
    // and a bare "1" after 333337. b.zip follows a server line and is still taken, so the two
    // lists may be interleaved up to "333337 2".
    run.Service.Script = {"333333 a.zip 1 x [] a.zip",
                          "333333 2",
                          "333333 1",
                          "333333   ",
                          "333337 " + closed,
                          "333337 1",
                          "333333 b.zip 2 x [] b.zip",
                          "333337 2"};
    run.Start();
    ASSERT_TRUE(run.WaitForLines(1));
    // The second number counts the files to fetch, here a.zip and b.zip; the first is 1 here and 0
    // when there is nothing to fetch.
    EXPECT_EQ(run.Service.Lines, QStringList({"400001 1 2"}));
    EXPECT_EQ(run.Form->upgradeList, QStringList({"a.zip 1 x [] a.zip", "b.zip 2 x [] b.zip"}));
    // No version is installed in this folder, so every listed file has to be fetched.
    EXPECT_EQ(run.Form->MustUpgradeList, run.Form->upgradeList);
    EXPECT_EQ(run.Form->ServerList, QStringList({QString::fromLatin1(closed)}));
    // The service is no longer needed once the lists are answered: the form closes that link and
    // leaves the rest to Timer1.
    EXPECT_TRUE(WaitUntil([&] { return run.Service.Last().Closed; }));
    EXPECT_TRUE(run.Form->Timer1.isActive());
}

TEST(Updater, EndingsOfTheServiceFinishTheRun)
{
    struct Case {
        const char* what;
        QList<QByteArray> script;
        QStringList sent;
    } cases[] = {
        {"no listed file", {"333337 2"}, {"400001 0 0"}},
        {"the service ends the check", {"333334"}, {}},
    };
    for (const Case& c : cases) {
        TRun run;
        run.Service.Script = c.script;
        run.Start();
        // The form ends as soon as it has written its last line and closed the link; the
        // service holds that line once it has read up to the close.
        ASSERT_TRUE(WaitUntil([&] { return run.Form->Ended() && run.ServiceSawTheClose(); }))
            << c.what;
        EXPECT_EQ(run.Service.Lines, c.sent) << c.what;
        EXPECT_EQ(run.Ends, 1) << c.what;
        // The mark is what TUpdateHandOver polls for, so even a run with nothing to fetch has to
        // write it.
        EXPECT_EQ(run.Folder.Read(Ready), "1\r\n") << c.what;
        EXPECT_EQ(run.Form->Text1->text(), "升级检测完成") << c.what;
    }
    TRun unreachable;
    // Overrides the port TRun's constructor took from its own peer; it has to happen before Start,
    // which hands the settings to the form.
    unreachable.Settings.UpdatePort = updatertest::ClosedPort();
    unreachable.Start();
    ASSERT_TRUE(WaitUntil([&] { return unreachable.Form->Ended(); }));
    EXPECT_TRUE(unreachable.Folder.Exists(Ready));
}

TEST(Updater, StartsTheMainClientBeforeTheServiceIsContacted)
{
    TRun run;
    QFile::copy(testpaths::BuildPath(RADIZ_RECORDER), run.Folder.File("radiz.exe"));
    QFile(run.Folder.File("radiz.exe"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A mark left by an earlier run, which has to be gone by the time the main client starts.
    run.Folder.Write(Ready, "1\r\n");
    updatertest::WriteZip(run.Folder.File("temp/lesson.zip"), {{"one.txt", "one"}});
    // The updater's own package, which the updater must leave alone: its record is still in the
    // downloaded list below.
    updatertest::WriteZip(run.Folder.File("temp/Tolquin.zip"), {{"Tolquin", "new"}});
    run.Folder.WriteRecords(Downloaded, {"lesson.zip 2 x [system]", "Tolquin.zip 3 x []"});
    // The service takes the connection and never answers.
    run.Start();

    EXPECT_FALSE(run.Form->LinkMadeBeforeStart);
    EXPECT_EQ(run.Form->FilesAtStart, QStringList({"temp", "configs", "system/one.txt"}));
    EXPECT_EQ(run.Folder.Records(Downloaded), QStringList({"Tolquin.zip 3 x []"}));
    ASSERT_TRUE(WaitUntil([&] { return run.Folder.Exists("radiz.record"); }));
    const QList<QByteArray> record = run.Folder.Read("radiz.record").split('\n');
    // The first line is the working folder, which getcwd gives without a closing slash, while
    // Path() ends in one.
    EXPECT_EQ(QString::fromLocal8Bit(record.value(0)) + u'/', run.Folder.Path());
    EXPECT_EQ(QString::fromUtf8(record.value(1)), QString::fromUtf16(LaunchWord));
    // The text after the last line break is empty, so the launch word was the one argument passed.
    EXPECT_EQ(record.value(2), "");
    EXPECT_TRUE(WaitUntil([&] { return !run.Service.Connections.empty(); }));
    EXPECT_FALSE(run.Form->Ended());
}

TEST(Updater, ADamagedPackageDoesNotStopTheStart)
{
    TRun run;
    run.Folder.Write("temp/broken.zip", "not a zip");
    run.Folder.WriteRecords(Downloaded, {"broken.zip 2 x [system]"});
    run.Service.Script = {"200002"};
    run.Start();
    // The reply to the greeting shows that the form went on to the service after the package
    // failed.
    ASSERT_TRUE(run.WaitForLines(1));
    EXPECT_FALSE(run.Folder.Exists("temp/broken.zip"));
    // A package that could not be unpacked must not be recorded as installed.
    EXPECT_FALSE(run.Folder.Exists(Installed));
}

TEST(Updater, VersionsAreComparedIgnoringLetterCaseAndRecordedAsWritten)
{
    // Version 5 is installed as "Lesson.zip". The same name in other letters is matched to it, and
    // a file is fetched when its listed number is greater: 6 is, 5 and 4 are not.
    struct Case {
        const char* what;
        QByteArray listed;
        QString answer;
    } cases[] = {
        {"same version in other letters", "lesson.zip 5 x [system] l5.zip", "400001 0 0"},
        {"a newer version", "lesson.zip 6 x [system] l6.zip", "400001 1 1"},
        {"an older version", "LESSON.ZIP 4 x [system] l4.zip", "400001 0 0"},
    };
    for (const Case& c : cases) {
        TRun run;
        run.Folder.WriteRecords(Installed, {"Lesson.zip 5 x [system]"});
        run.ListFiles({c.listed}, {ClosedServer()});
        run.Start();
        ASSERT_TRUE(run.WaitForLines(1)) << c.what;
        EXPECT_EQ(run.Service.Lines, QStringList({c.answer})) << c.what;
    }

    // The newer one is fetched, and applying it at the next start adds a record of its own.
    TRun run;
    TDownloadPeer peer;
    const QString archive = run.Folder.File("l6.zip");
    // The archive is built in the program folder, read into the peer and removed, so the form can
    // get it by download alone.
    updatertest::WriteZip(archive, {{"six.txt", "six"}});
    QFile f(archive);
    f.open(QIODevice::ReadOnly);
    peer.Files["l6.zip"] = f.readAll();
    QFile::remove(archive);
    run.Folder.WriteRecords(Installed, {"Lesson.zip 5 x [system]"});
    run.ListFiles({"lesson.zip 6 x [system] l6.zip"}, {run.Server(peer)});
    run.Start();
    ASSERT_TRUE(run.RunDownloads());
    // The record keeps the first four fields; the remote name l6.zip was needed for the request
    // and is dropped.
    EXPECT_EQ(run.Folder.Records(Downloaded), QStringList({"lesson.zip 6 x [system]"}));
    EXPECT_TRUE(run.Folder.Exists(Ready));

    // A second form on the same folder plays the next start. FormCreate applies the package before
    // it returns, so the checks need no wait.
    TProbeForm again(run.Folder.Path(), run.Settings);
    again.FormCreate();
    EXPECT_EQ(run.Folder.Read("system/six.txt"), "six");
    // Comparing ignores letter case but recording does not, so "lesson.zip 6" stands beside
    // "Lesson.zip 5" instead of replacing it.
    EXPECT_EQ(run.Folder.Records(Installed),
              QStringList({"Lesson.zip 5 x [system]", "lesson.zip 6 x [system]"}));
}

TEST(Updater, AVersionThatIsNotANumberEndsTheComparison)
{
    TRun run;
    run.Folder.WriteRecords(Installed, {"a.zip 1 x []"});
    // "x1" stops the comparison at b.zip. a.zip, already found newer, stays in the list, while
    // c.zip is not reached, although it isn't installed and would have been fetched.
    run.ListFiles({"a.zip 2 x [] a", "b.zip x1 x [] b", "c.zip 3 x [] c"}, {ClosedServer()});
    run.Start();
    ASSERT_TRUE(run.WaitForLines(1));
    EXPECT_EQ(run.Service.Lines, QStringList({"400001 1 1"}));
    EXPECT_EQ(run.Form->MustUpgradeList, QStringList({"a.zip 2 x [] a"}));
}

TEST(Updater, FetchesFileAfterFileOverOneConnection)
{
    TRun run;
    TDownloadPeer peer;
    peer.Files["r1"] = QByteArray(20000, 'a');
    peer.Files["r2"] = "two";
    peer.Files["r3"] = QByteArray(70000, 'c');
    run.ListFiles({"one.zip 1 x [] r1", "two.zip 1 x [system] r2", "three.zip 1 x [] r3"},
                  {run.Server(peer)});
    run.Start();
    ASSERT_TRUE(WaitUntil([&] { return run.Form->Timer1.isActive(); }));
    run.Form->Timer1Timer();
    // The window shows the local name, the first field, while the request below carries the remote
    // name, the last field.
    EXPECT_EQ(run.Form->Text1->text(), "正在下载 one.zip");
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests.size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return run.Form->Timer1.isActive(); }));
    // Timer1 is running again after the first file, yet no second request has gone out: the next
    // one waits for the tick.
    EXPECT_EQ(peer.Requests.size(), 1);
    ASSERT_TRUE(run.RunDownloads());

    EXPECT_EQ(peer.Requests, QStringList({"r1", "r2", "r3"}));
    // Three files over one connection: the link to the download server is kept open between files.
    EXPECT_EQ(peer.Connections.size(), 1u);
    EXPECT_EQ(run.Folder.Records(Downloaded),
              QStringList({"one.zip 1 x []", "two.zip 1 x [system]", "three.zip 1 x []"}));
    EXPECT_EQ(run.Folder.Read("temp/three.zip"), QByteArray(70000, 'c'));
    EXPECT_EQ(run.Form->Text1->text(), "升级检测完成");
    EXPECT_TRUE(run.Folder.Exists(Ready));
}

TEST(Updater, AFileTheServerRefusesOrBreaksIsGivenUpAndTheNextOneFetched)
{
    TRun run;
    TDownloadPeer peer;
    // Three ways to fail: r1 is refused, r2 comes as a broken frame, and r3 has no content set at
    // the peer. r4 shows that each failure costs its own file alone.
    peer.Refused = {"r1"};
    peer.Broken = {"r2"};
    peer.Files["r4"] = "four";
    run.ListFiles(
        {"one.zip 1 x [] r1", "two.zip 1 x [] r2", "three.zip 1 x [] r3", "four.zip 1 x [] r4"},
        {run.Server(peer)});
    run.Start();
    ASSERT_TRUE(run.RunDownloads());
    EXPECT_EQ(peer.Requests, QStringList({"r1", "r2", "r3", "r4"}));
    // The broken frame closed the connection; the next file came over a new one.
    EXPECT_EQ(peer.Connections.size(), 2u);
    EXPECT_EQ(run.Folder.Records(Downloaded), QStringList({"four.zip 1 x []"}));
    for (const char* name : {"temp/one.zip", "temp/two.zip", "temp/three.zip"})
        EXPECT_FALSE(run.Folder.Exists(name)) << name;
    // Files given up do not hold back the mark; the run counts as finished although three of four
    // are missing.
    EXPECT_TRUE(run.Folder.Exists(Ready));
}

TEST(Updater, DownloadServersAreTriedUntilOneAcceptsOrNoneIsLeft)
{
    TRun run;
    TDownloadPeer peer;
    peer.Files["r"] = "data";
    TDownloadPeer refusing;
    refusing.Verdict = 0;
    // Servers are tried in list order: the first refuses the connection, the second accepts it but
    // gives verdict 0, and the third delivers.
    run.ListFiles({"a.zip 1 x [] r"}, {ClosedServer(), run.Server(refusing), run.Server(peer)});
    run.Start();
    ASSERT_TRUE(run.RunDownloads());
    EXPECT_EQ(run.Folder.Records(Downloaded), QStringList({"a.zip 1 x []"}));
    EXPECT_TRUE(run.Folder.Exists(Ready));

    TRun failing;
    TDownloadPeer refusingToo;
    refusingToo.Verdict = 0;
    failing.ListFiles({"a.zip 1 x [] r"}, {ClosedServer(), failing.Server(refusingToo)});
    failing.Start();
    ASSERT_TRUE(failing.RunDownloads());
    EXPECT_EQ(failing.Ends, 1);
    // With files still to fetch and no server left, the run ends without the mark, unlike a run
    // that could not reach the service at all.
    EXPECT_FALSE(failing.Folder.Exists(Ready));
    // Each server that failed was taken off the list, which is how the form knows that none is
    // left.
    EXPECT_TRUE(failing.Form->ServerList.isEmpty());
}

TEST(Updater, FilesWithoutAServerOrWithNamesLeavingTheFolderEndTheRunFinished)
{
    struct Case {
        const char* what;
        // The second case puts an escaping path into each field that could carry one: the local
        // name, the target folder in brackets and the remote name, and then an absolute local
        // name.
        QList<QByteArray> files;
        bool withServer;
    } cases[] = {
        {"no download server", {"a.zip 1 x [] a"}, false},
        {"names that leave temp/ or the program folder",
         {"../a.zip 1 x [] a", "b.zip 1 x [..] b", "c.zip 1 x [] ../c", "/d.zip 1 x [] d"},
         true},
    };
    for (const Case& c : cases) {
        TRun run;
        TDownloadPeer peer;
        run.ListFiles(c.files,
                      c.withServer ? QList<QByteArray>{run.Server(peer)} : QList<QByteArray>{});
        run.Start();
        ASSERT_TRUE(run.RunDownloads()) << c.what;
        // Such entries are dropped before a request is made, and the run still ends with the mark.
        EXPECT_TRUE(peer.Requests.isEmpty()) << c.what;
        EXPECT_TRUE(run.Folder.Exists(Ready)) << c.what;
        EXPECT_FALSE(QFile::exists(run.Folder.Path() + "../a.zip")) << c.what;
    }
}

TEST(Updater, TheWindowShowsItsTextsAndColours)
{
    TProgramFolder folder;
    TForm2 form(folder.Path(), TPlatformSettings());
    EXPECT_EQ(form.windowTitle(), "Qelvar(检测升级中)");
    EXPECT_EQ(form.size(), QSize(343, 96));
    EXPECT_EQ(form.Text1->text(), "检测升级中,请稍候...");
    // isHidden reports an explicit hide even though the form itself is not shown; isVisible would
    // be false for every child here.
    EXPECT_TRUE(form.Text2->isHidden());
    EXPECT_TRUE(form.ssLayout->isHidden());

    const QImage image = form.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0x14, 0x92, 0xCB));
    EXPECT_EQ(image.pixelColor(5, 50), QColor(0xB7, 0xD5, 0xE6));

    form.OnDownloadMessage(4, "100000");
    // Message 4 gives the total and message 5 the bytes so far: 52310 of 100000 is 52.31%.
    form.OnDownloadMessage(5, "52310");
    EXPECT_EQ(form.Text2->text(), "52.31%");
    EXPECT_FALSE(form.Text2->isHidden());
    EXPECT_EQ(form.ProgressBar1->value(), 52310);
    // The text holds bytes per second and seconds left; 52310 / 1024 is 51 after dropping the
    // fraction.
    form.OnDownloadMessage(7, "52310 7");
    EXPECT_EQ(form.Text3->text(), "下载速度: 51 k/秒，预计完成时间： 7 秒");
    // A total of 0 gives no percentage, so the earlier text has to stay.
    form.OnDownloadMessage(4, "0");
    form.OnDownloadMessage(5, "10");
    EXPECT_EQ(form.Text2->text(), "52.31%");

    // The idle animation grows by 10 and wraps past the maximum.
    form.ProgressBar1->setRange(0, 100);
    // 95 + 10 is past 100, so the bar starts again at 0 rather than stopping at 100 or carrying
    // the 5 over.
    form.ProgressBar1->setValue(95);
    form.Timer3Timer();
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    form.Timer3Timer();
    EXPECT_EQ(form.ProgressBar1->value(), 10);
}

TEST(Updater, ASecondStartIsRefusedAndTheFirstRunGoesOn)
{
    TProgramFolder folder;
    folder.Write(Ready, "1\r\n");
    // Takes the lock for the same folder that RunUpdater gets, so the call below finds it held.
    TSingleInstance first(QStringLiteral("Tolquin"), folder.Path());
    ASSERT_TRUE(first.Acquire());
    TMessageRecorder* recorder = MessageRecorder();
    // The recorder may still hold messages of earlier tests, and the count below expects exactly
    // one.
    recorder->Clear();
    EXPECT_EQ(RunUpdater(folder.Path()), 0);
    ASSERT_EQ(recorder->Messages.size(), 1);
    EXPECT_EQ(recorder->Messages[0].Text, "Qelvar升级检测程序已经运行!");
    EXPECT_EQ(recorder->Messages[0].Title, "提示");
    EXPECT_TRUE(first.Held());
    // An updater that went on to its start would have removed this mark; that it stands shows the
    // refusal came first.
    EXPECT_TRUE(folder.Exists(Ready));
    EXPECT_FALSE(folder.Exists("temp"));
}
