// The child programs: each launch record field by field as a recording child receives it,
// the marker file and the secret socket of a running child, the parent's refusal, the chat
// tool brought to the front, the questions of a missing child, entering a classroom, and the
// repair road's pieces that need no server (the package line, the panel's texts, every server
// failing, a damaged archive).
#include "client/shell/tests/shellFixture.h"
#include "platform/ui/testmain/testPaths.h"

#include <QLabel>
#include <QProgressBar>
#include <csignal>
#include <sys/stat.h>

#include "client/shell/childPrograms.h"
#include "common/myUtils.h"
#include "platform/os/process.h"
#include "platform/rtl/paths.h"
#include "updater/ScktUnit.h"
#include "updater/tests/updaterTestSupport.h"

namespace {

using shelltest::TShellFixture;

// What a recording child wrote: its working folder, its standard input and its arguments.
struct TRecord {
    QString Folder;
    QString Input;
    QStringList Arguments;
    bool Exists = false;
};

// Sets up a form with a known user in a temporary program folder. Recording children copied there
// write down what they are started with, and the tests read those files back instead of looking
// into the processes.
struct ChildPrograms : TShellFixture {
    QTemporaryDir Runtime;
    // Members are initialised before the constructor's body runs, so this still reads the value
    // from before the test.
    QByteArray SavedRuntime = qgetenv("XDG_RUNTIME_DIR");
    std::unique_ptr<TForm2> Form;
    QList<int64_t> Started; // recording children this test started itself

    ChildPrograms()
    {
        // The secret sockets stay in a runtime folder of the test's own, and so do the
        // children's, which inherit the environment.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
        WriteFile(QStringLiteral("system/newschool.txt"), {QStringLiteral("9 实验小学")});
        // The folder is set before the list is reset, so that school 9 is looked up in the file
        // written just above.
        SetProgramFolder(Folder());
        ResetSchoolList();
        Form = MakeForm();
        Form->myUserName = QStringLiteral("amy");
        Form->selfUsername = QStringLiteral("amy");
        Form->selfAliasName = QStringLiteral("艾米");
        Form->selfRoleid = 1;
        Form->selfSchoolid = 9;
        Form->selfUserId = 77;
        Form->myScore = 3100;
        // The two passwords differ so that a record shows which of them a child was given.
        Form->selfPassword = QStringLiteral("s-pw");
        Form->Mypassword = QStringLiteral("m-pw");
        Form->Hall.SelfInfo.ShownName = QStringLiteral("小明");
    }
    ~ChildPrograms() override
    {
        // The children are ended first. The form goes next, while the program folder and the
        // runtime folder it worked with are still in force.
        for (int64_t pid : Started)
            ::kill(pid_t(pid), SIGTERM);
        Form.reset();
        SetProgramFolder({});
        ResetSchoolList();
        qputenv("XDG_RUNTIME_DIR", SavedRuntime);
    }
    // The recording child copied into the program folder as the file of Name.
    void AddChild(const QString& Name) const
    {
        const QString target = ProgramExecutable(Folder(), Name);
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(testpaths::BuildPath(CHILD_RECORDER), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Starts the recording Name itself and waits until it runs.
    void StartRunning(const QString& Name)
    {
        AddChild(Name);
        // The argument "--stay" has a second use: tests look for it in the record later to see
        // that the running child was not started anew.
        const int64_t pid = StartDetached(
            {ProgramExecutable(Folder(), Name), {QStringLiteral("--stay")}, Folder()});
        ASSERT_GT(pid, 0);
        Started << pid;
        // The record file is the sign that the child is up; without this wait the form might look
        // for it too early.
        ASSERT_TRUE(loopback::WaitUntil([&] { return Record(Name).Exists; }));
    }
    // Reads the child's file of "cwd=", "stdin=" and "arg=" lines; the last kind may come several
    // times and keeps its order. A missing file is no failure but gives Exists false, which the
    // waiting helpers poll.
    TRecord Record(const QString& Name) const
    {
        TRecord r;
        QFile f(Folder() + Name + QStringLiteral(".record"));
        if (!f.open(QIODevice::ReadOnly))
            return r;
        r.Exists = true;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (line.startsWith(QLatin1String("cwd=")))
                r.Folder = line.mid(4);
            else if (line.startsWith(QLatin1String("stdin=")))
                r.Input = line.mid(6);
            else if (line.startsWith(QLatin1String("arg=")))
                r.Arguments << line.mid(4);
        }
        return r;
    }
    TRecord WaitRecord(const QString& Name) const
    {
        // A time-out is reported but does not end the test; the caller then compares against an
        // empty record.
        EXPECT_TRUE(loopback::WaitUntil([&] { return Record(Name).Exists; })) << Name.toStdString();
        return Record(Name);
    }
    // The answer a running recording child got over the secret socket.
    QString AskSecret(const QString& Name) const
    {
        const QString answer = Folder() + Name + QStringLiteral(".secret");
        // The old answer is removed before the question file is written, so an answer that exists
        // belongs to this question.
        QFile::remove(answer);
        WriteFile(Name + QStringLiteral(".ask"), {});
        EXPECT_TRUE(loopback::WaitUntil([&] { return QFile::exists(answer); }, 5000));
        return ReadText(Name + QStringLiteral(".secret"));
    }
    // Resolves links, so that a temporary folder reached by two different paths compares equal.
    static QString Canonical(const QString& Path) { return QFileInfo(Path).canonicalFilePath(); }
    // The text has no backquote at its end, and so Sabrune's record, which ends with it, has none
    // there either.
    const QString Room = QStringLiteral("127.0.0.1`8004`3`三班`tea`王老师");
};

TEST_F(ChildPrograms, EachChildGetsItsRecordWithAnEmptyPasswordFieldAndThePasswordPrivately)
{
    // With all five recorders in place, no start has a reason to ask for a repair.
    for (const char* name : {"Velcaro", "Ostelin", "Marvesk", "Pindrel", "Sabrune"})
        AddChild(QString::fromLatin1(name));
    WriteFile(QStringLiteral("history.exe"), {}); // no repair of history after the chat tool
    Form->RoomLookup = [this](int32_t Id) { return Id == 3 ? Room : QString(); };

    Form->StartVelcaro();
    Form->OpenChatTool();
    Form->StartMarvesk(QStringLiteral("127.0.0.1`8005`7`"));
    Form->StartPindrel(QStringLiteral("amy`1`3100`web.host`"));
    Form->UserEnterARoom(3, 1, 1);

    struct TWant {
        const char* Name;
        QString Record;
        QString Input;
        QString Folder;
    };
    // Two working folders are expected: Ostelin and Sabrune stay in this process's own, the other
    // three get the program folder.
    const QString own = Canonical(QDir::currentPath());
    const QString folder = Canonical(Folder());
    // Marvesk's record shows how one is built: the caller's address, port and game id, then the
    // user name, the empty password field, score 3100, user id 77, role 1 and school 9. The
    // password travels by standard input instead; Velcaro and Pindrel get none.
    const TWant wants[] = {
        {"Velcaro", QStringLiteral("amy`9`1`"), QString(), folder},
        {"Ostelin", QStringLiteral("amy`实验小学`小明`"), QStringLiteral("s-pw"), own},
        {"Marvesk", QStringLiteral("127.0.0.1`8005`7`amy``3100`77`1`9`"), QStringLiteral("s-pw"),
         folder},
        {"Pindrel", QStringLiteral("amy`1`3100`web.host`"), QString(), folder},
        {"Sabrune", QStringLiteral("amy`艾米``127.0.0.1`8004`3`三班`tea`王老师"),
         QStringLiteral("m-pw"), own},
    };
    for (const TWant& w : wants) {
        const TRecord r = WaitRecord(QString::fromLatin1(w.Name));
        EXPECT_EQ(r.Arguments, QStringList{w.Record}) << w.Name;
        EXPECT_EQ(r.Input, w.Input) << w.Name;
        EXPECT_EQ(Canonical(r.Folder), w.Folder) << w.Name;
    }
    // The form keeps the completed Marvesk record, not just the three fields it was called with.
    EXPECT_EQ(Form->NowBisaiString, QStringLiteral("127.0.0.1`8005`7`amy``3100`77`1`9`"));
    EXPECT_EQ(Form->NowRoomId, Room);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_TRUE(Form->bgLayout->isHidden());
}

TEST_F(ChildPrograms, RunningMarveskTakesTheMarkerFileAndItsPasswordOverTheSecretSocket)
{
    // A name outside ASCII shows that the marker file is written in the legacy code page.
    Form->selfUsername = QStringLiteral("张三");
    StartRunning(QStringLiteral("Marvesk"));
    Form->StartMarvesk(QStringLiteral("127.0.0.1`8005`7`"));
    const QString marker = Folder() + QStringLiteral("system/opengame.txt");
    const QString record = QStringLiteral("127.0.0.1`8005`7`张三``3100`77`1`9`");
    // The file is read anew at each call, since a later record replaces its content.
    const auto markerBytes = [&] {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(markerBytes(), StringToAnsi(record) + "\r\n");
    EXPECT_EQ(record.split(u'`').size(), 10); // nine fields and the last backquote
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(marker).constData(), &st), 0);
    // The mask leaves the permission bits: read and write for the owner and nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(Form->SecretPipe.Serving());

    // This process is not the folder's Marvesk; the running child is.
    EXPECT_EQ(ReceiveSecretFromParent(Folder(), QStringLiteral("Marvesk"), 500), QString());
    // The refused question above must not use up the password: the running child still gets it
    // afterwards.
    EXPECT_EQ(AskSecret(QStringLiteral("Marvesk")), QStringLiteral("secret=s-pw"));
    // The server's thread lets go of its socket just after the child has read its answer.
    EXPECT_TRUE(loopback::WaitUntil([&] { return !Form->SecretPipe.Serving(); }, 5000));
    // Nothing was started a second time.
    EXPECT_EQ(Record(QStringLiteral("Marvesk")).Arguments, QStringList{QStringLiteral("--stay")});

    // A Pindrel record replaces the waiting one, and the password is no longer served.
    StartRunning(QStringLiteral("Pindrel"));
    // The first password was handed out and its socket closed, so a new start is needed to have
    // one waiting when Pindrel's record comes.
    Form->StartMarvesk(QStringLiteral("127.0.0.1`8005`8`"));
    EXPECT_TRUE(Form->SecretPipe.Serving());
    Form->StartPindrel(QStringLiteral("张三`1`3100`web.host`"));
    EXPECT_EQ(markerBytes(), StringToAnsi(QStringLiteral("张三`1`3100`web.host`")) + "\r\n");
    EXPECT_FALSE(Form->SecretPipe.Serving());
    // The child still gets an answer line, but with nothing behind the equals sign.
    EXPECT_EQ(AskSecret(QStringLiteral("Marvesk")), QStringLiteral("secret="));
    EXPECT_EQ(Record(QStringLiteral("Pindrel")).Arguments, QStringList{QStringLiteral("--stay")});
    for (const char* name : {"Marvesk", "Pindrel"})
        WriteFile(QString::fromLatin1(name) + QStringLiteral(".stop"), {});
}

TEST_F(ChildPrograms, ParentAccountsChatToolFrontAndMissingChildren)
{
    AddChild(QStringLiteral("Velcaro"));
    AddChild(QStringLiteral("Ostelin"));
    // Velcaro's file is present, so the message below comes from role 6 and not from a missing
    // child.
    Form->selfRoleid = 6;
    Form->StartVelcaro();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("家长帐号，该功能已被禁用！")});
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::OK);
    Form->ChatToolOnline = true;
    Form->OpenChatTool();
    // With the chat tool marked as online it is not started again; one frame is queued for it, and
    // as no client is connected the test can read it from the list.
    ASSERT_EQ(Form->ChatDataList.size(), 1u);
    EXPECT_EQ(Form->ChatDataList.back().toHex(), QByteArray("010062"));
    EXPECT_EQ(Form->LocalServer.ClientCount(), 0);
    // Started, the chat tool's history program is fetched without asking when it is missing.
    Form->ChatToolOnline = false;
    MessageRecorder()->Clear();
    Form->OpenChatTool();
    EXPECT_EQ(WaitRecord(QStringLiteral("Ostelin")).Arguments.size(), 1);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    // history.exe is not in the folder here, unlike in the first test, so starting the chat tool
    // leads straight into the repair of its package.
    EXPECT_EQ(Form->NowUpdatefilename, QStringLiteral("history.zip"));
    EXPECT_FALSE(Form->bgLayout->isHidden());
    // Closing the panel and dropping the connector brings the form back to the state the checks
    // below expect.
    Form->Image47Click();
    Form->theconnector.reset();
    // The recorders are taken away so that the starts below meet missing files.
    QFile::remove(ProgramExecutable(Folder(), QStringLiteral("Velcaro")));
    QFile::remove(ProgramExecutable(Folder(), QStringLiteral("Ostelin")));
    // With role 6 still set, StartVelcaro would answer with the parents' message instead of the
    // question.
    Form->selfRoleid = 1;

    // A missing child asks; No does nothing, Yes starts the repair of its package.
    Form->RoomLookup = [this](int32_t) { return Room; };
    // Each row has a start, the question it must ask and the package it must fetch. Result 2 with
    // detail 1 is one of the pairs that let the user into the classroom, so Sabrune's file is
    // really looked for.
    const struct {
        std::function<void()> Start;
        const char* Question;
        const char* Package;
    } missing[] = {
        {[&] { Form->StartVelcaro(); }, "平台作业对应文件丢失，是否立即修复？", "Velcaro.zip"},
        {[&] { Form->StartMarvesk(QStringLiteral("h`1`2`")); }, "平台比赛文件丢失，是否立即修复？",
         "Marvesk.zip"},
        {[&] { Form->OpenChatTool(); }, "Dravik助手对应文件丢失，是否立即修复？", "Ostelin.zip"},
        {[&] { Form->UserEnterARoom(3, 2, 1); }, "语音教室对应文件丢失，是否立即修复？",
         "Sabrune.zip"},
        {[&] { Form->StartPindrel(QStringLiteral("amy`1`3100`h`")); },
         "闯关夺宝文件丢失，是否立即修复?", "Pindrel.zip"},
    };
    for (const auto& m : missing) {
        MessageRecorder()->Clear();
        MessageRecorder()->Answers = {mrNo};
        m.Start();
        // The ASSERT matters here: the lines after it read the first message and would reach past
        // an empty list.
        ASSERT_EQ(MessageRecorder()->Messages.size(), 1) << m.Package;
        EXPECT_EQ(MessageRecorder()->Messages[0].Text, QString::fromUtf8(m.Question));
        EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
        EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
        EXPECT_TRUE(Form->bgLayout->isHidden()) << m.Package;
        EXPECT_EQ(Form->theconnector, nullptr);

        // The same start runs a second time, now with Yes as the answer, and has to bring up the
        // panel with its first text.
        MessageRecorder()->Answers = {mrYes};
        m.Start();
        EXPECT_EQ(Form->NowUpdatefilename, QString::fromUtf8(m.Package));
        EXPECT_FALSE(Form->bgLayout->isHidden());
        EXPECT_EQ(Form->Text22->text(), QStringLiteral("准备下载，请稍候..."));
        EXPECT_NE(Form->theconnector, nullptr);
        // Without this the next row's check for a hidden panel and a null connector would fail.
        Form->Image47Click();
        Form->theconnector.reset();
    }
    // Both records are kept although neither child could be started.
    EXPECT_EQ(Form->NowCgString, QStringLiteral("amy`1`3100`h`"));
    EXPECT_EQ(Form->NowBisaiString, QStringLiteral("h`1`2`amy``3100`77`1`9`"));
}

TEST_F(ChildPrograms, EnteringAClassroomByResultAndDetail)
{
    AddChild(QStringLiteral("Sabrune"));
    struct TRow {
        bool Known;
        int32_t Result, Detail;
        const char* Message; // none: Sabrune starts when Starts
        bool Starts;
    };
    // An unknown room wins over the result. For a known one, result 1 is refused with detail 0 and
    // lets in with detail 3, result 2 lets in, -1 is refused with a text chosen by the detail, and
    // 5 does nothing at all.
    const TRow rows[] = {
        {false, 1, 1, "获取数据失败,请稍候再试..", false},
        {true, 1, 0, "您的级别不满足该课程的要求,无法进入", false},
        {true, 1, 3, nullptr, true},
        {true, 2, 1, nullptr, true},
        {true, -1, 1, "该教室人数已满,无法进入!", false},
        {true, -1, 2, "您无法进入该教室..", false},
        {true, 5, 1, nullptr, false},
    };
    for (const TRow& r : rows) {
        MessageRecorder()->Clear();
        // A record left by an earlier row would pass for a start of this one.
        QFile::remove(Folder() + QStringLiteral("Sabrune.record"));
        Form->RoomLookup = [&](int32_t) { return r.Known ? Room : QString(); };
        Form->UserEnterARoom(3, r.Result, r.Detail);
        EXPECT_EQ(MessageRecorder()->Texts(),
                  r.Message ? QStringList{QString::fromUtf8(r.Message)} : QStringList())
            << r.Result << ' ' << r.Detail;
        if (r.Message) {
            EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::OK);
        }
        // The room's text is stored even when entry is refused, and an unknown room empties it.
        EXPECT_EQ(Form->NowRoomId, r.Known ? Room : QString());
        if (r.Starts) {
            // The record is the user name, the shown name and an empty password field, followed by
            // the room's text unchanged.
            EXPECT_EQ(WaitRecord(QStringLiteral("Sabrune")).Arguments.value(0),
                      QStringLiteral("amy`艾米``") + Room);
        }
    }
    // The rows that start nothing did not start it later either.
    EXPECT_FALSE(Record(QStringLiteral("Sabrune")).Exists);
}

TEST_F(ChildPrograms, RepairPicksItsPackageLineAndShowsItsProgress)
{
    // Names match whatever their case, and the first fitting line wins, so version 3 is picked
    // over the later 4. The empty line is passed over.
    EXPECT_EQ(RepairPackageLine({QStringLiteral("kecheng_demo.zip 1 0 [system] k"), QString(),
                                 QStringLiteral("sabrune.zip 3 0 [] sab3"),
                                 QStringLiteral("Sabrune.zip 4 0 [] sab4")},
                                QStringLiteral("Sabrune.zip")),
              QStringLiteral("sabrune.zip 3 0 [] sab3"));
    // The whole file name has to match, not just its beginning.
    EXPECT_EQ(
        RepairPackageLine({QStringLiteral("Sabrunex.zip 1 0 [] s")}, QStringLiteral("Sabrune.zip")),
        QString());

    Form->RepairProgram(QStringLiteral("Sabrune.zip"));
    EXPECT_FALSE(Form->bgLayout->isHidden());
    // Feeds the form a line as if the update service had sent it. LineCodeTable takes its text by
    // reference, hence the copy, and its result goes along as the line's code.
    const auto line = [&](const QString& Text) {
        QString numbered = Text;
        const uint8_t leading = updater::LineCodeTable(numbered);
        Form->OnRepairUpdateLine(leading, numbered);
    };
    // Every listed download server fails: the repair is given up and the client goes on.
    for (const QString& l :
         {QStringLiteral("333333 1"), QStringLiteral("333333 sabrune.zip 3 0 [] sab3"),
          QStringLiteral("333333 2"), QStringLiteral("333337 1"),
          QStringLiteral("333337 127.0.0.1 %1").arg(loopback::ClosedPort())})
        line(l);
    // The package line is stored without the code in front, and the one server points to a closed
    // port so that its download must fail.
    EXPECT_EQ(Form->upgradeList, QStringList{QStringLiteral("sabrune.zip 3 0 [] sab3")});
    EXPECT_EQ(Form->ServerList.size(), 1);
    // This line is held back until both lists are checked, because it ends the server list and
    // starts the download.
    line(QStringLiteral("333337 2"));
    EXPECT_EQ(Form->NowOpeFile, QStringLiteral("sabrune.zip"));
    EXPECT_EQ(Form->theRomoteFileName, QStringLiteral("sab3"));
    ASSERT_NE(Form->theDownloadThread, nullptr);
    // The download fails in its own thread, so the text appears some time later.
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return Form->Text22->text() == QStringLiteral("数据获取失败!请检查网络连接!!"); }));
    EXPECT_FALSE(Form->bgLayout->isHidden());
    EXPECT_EQ(Terminated, 0);

    // The panel's texts.
    Form->OnRepairDownloadEvent(4, QStringLiteral("100000"));
    // Event 4 gave the total and event 5 gives the part done: 52310 of 100000 is shown as 52.31%,
    // while the bar takes the plain count.
    Form->OnRepairDownloadEvent(5, QStringLiteral("52310"));
    EXPECT_EQ(Form->Text23->text(), QStringLiteral("52.31%"));
    EXPECT_EQ(Form->ProgressBar2->value(), 52310);
    Form->OnRepairDownloadEvent(7, QStringLiteral("2048 30"));
    EXPECT_EQ(Form->Text24->text(), QStringLiteral("下载速度: 2 k/秒，预计完成时间： 30 秒"));
    // A total of zero must show 0% and not end in a division by zero.
    Form->OnRepairDownloadEvent(4, QStringLiteral("0"));
    Form->OnRepairDownloadEvent(5, QStringLiteral("0"));
    EXPECT_EQ(Form->Text23->text(), QStringLiteral("0%"));
    // Closing the panel also has to let go of the download thread and set the bar back.
    Form->Image47Click();
    EXPECT_TRUE(Form->bgLayout->isHidden());
    EXPECT_EQ(Form->theDownloadThread, nullptr);
    EXPECT_EQ(Form->ProgressBar2->value(), 0);
}

TEST_F(ChildPrograms, ARepairThatCannotGoOnSaysWhy)
{
    const auto line = [&](const QString& Text) {
        QString numbered = Text;
        const uint8_t leading = updater::LineCodeTable(numbered);
        Form->OnRepairUpdateLine(leading, numbered);
    };
    // The update service cannot be reached (the fixture's port is closed).
    Form->RepairProgram(QStringLiteral("Sabrune.zip"));
    // The refused connection is reported through events, so the text has to be waited for.
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return Form->Text22->text() == QStringLiteral("数据获取失败!请检查网络连接!!"); }));
    EXPECT_FALSE(Form->bgLayout->isHidden());

    // The service's list ends without the package.
    Form->RepairProgram(QStringLiteral("history.zip"));
    // The list names a different package and is then ended, so the form knows that its own will
    // not come.
    for (const QString& l : {QStringLiteral("333333 kecheng_demo.zip 1 0 [system] k"),
                             QStringLiteral("333337 127.0.0.1 9"), QStringLiteral("333337 2")})
        line(l);
    EXPECT_EQ(Form->Text22->text(), QStringLiteral("服务器上没有找到该程序的安装包，无法修复！"));
    EXPECT_FALSE(Form->bgLayout->isHidden());
    // Without a package line no download may begin, even though a server was listed.
    EXPECT_EQ(Form->theDownloadThread, nullptr);
    Form->Image47Click();
    EXPECT_TRUE(Form->bgLayout->isHidden());
}

TEST_F(ChildPrograms, ADamagedArchiveStartsNothingAndAnUnpackedHistoryStartsNothing)
{
    // The chat tool's recorder is put in place so that an unwanted start of it would leave a
    // record, which the last check looks for.
    AddChild(QStringLiteral("Ostelin"));
    const QString archive = Folder() + QStringLiteral("temp/Sabrune.zip");
    updatertest::WriteZip(archive, {{"Sabrune.exe", QByteArray(4000, 'a')},
                                    {"readme.txt", QByteArray("0123456789").repeated(300)}});
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // This finds the signature of the ZIP's central directory. The byte before it belongs to the
    // last member, readme.txt.
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    // An XOR with a value other than zero is certain to change the byte. The headers stay whole,
    // so the archive still lists its members and the damage shows only when readme.txt is
    // unpacked.
    bytes[central - 1] = char(bytes[central - 1] ^ 0x5A); // the last member's data
    // readAll left the position at the end; the changed bytes must go over the old ones.
    f.seek(0);
    f.write(bytes);
    f.close();
    Form->NowUpdatefilename = QStringLiteral("Sabrune.zip");
    Form->InstallRepairedProgram();
    // Sabrune.exe itself is undamaged in the archive, yet it must not appear: one bad member keeps
    // the whole package out of the program folder.
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("Sabrune.exe")));
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("readme.txt")));
    EXPECT_FALSE(QFile::exists(archive));
    // Neither the archive nor half-unpacked files may stay behind in temp.
    EXPECT_EQ(QDir(Folder() + QStringLiteral("temp")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(Form->Text22->text(), QStringLiteral("数据获取失败!请检查网络连接!!"));
    EXPECT_FALSE(Form->bgLayout->isHidden());

    // The counterpart with a whole archive: its file reaches the program folder and the archive is
    // removed.
    updatertest::WriteZip(Folder() + QStringLiteral("temp/history.zip"),
                          {{"history.exe", QByteArray("h")}});
    Form->NowUpdatefilename = QStringLiteral("history.zip");
    Form->InstallRepairedProgram();
    EXPECT_EQ(ReadText(QStringLiteral("history.exe")), QStringLiteral("h"));
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("temp/history.zip")));
    // No recorder has written a file, so neither of the two installs started a child.
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("*.record")}, QDir::Files), QStringList());
}

} // namespace
