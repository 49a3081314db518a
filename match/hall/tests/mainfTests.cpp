// The match client's window: the start record, the preferences file, the marker file that the
// main client leaves for a running copy, the keys, the size rule, the close questions and the
// line logs with their upload, against scripted match servers and web pages on loopback.
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

#include "devserver/serverThread.h"
#include "match/hall/mainf.h"
#include "match/hall/tests/hallFixture.h"
#include "platform/net/httpClient.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/process.h"
#include "platform/os/secretPipe.h"
#include "platform/os/settings.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace hall_test;
using match::mainf::TMainFormSetup;
using match::mainf::Tmainfrm;

QString recordFor(int Port, int32_t Match, const QString& User = QStringLiteral("me"),
                  int32_t School = 23)
{
    return QStringLiteral("127.0.0.1`%1`%2`%3``3300`1`0`%4`")
        .arg(Port)
        .arg(Match)
        .arg(User)
        .arg(School);
}

// A file that cannot be opened reads as empty, so a missing log fails a comparison instead of
// ending the test. Callers that must tell missing from empty ask QFile::exists as well. No text
// mode is used, so \r\n endings come back as written.
QByteArray fileBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Shared ground of the window tests: a program folder, loopback peers, recorders in place of the
// message boxes and sounds, and at most one window kept in Form. A test first calls Make, then
// drives the window through Poll, Pump and Key.
class MainForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put it back: the recorder is a member of the fixture and must
        // not stay installed after it is destroyed.
        FPreviousMessages = MessageService();
        SetMessageService(&Messages);
        SetSoundRecorder(&Sounds);
        TPlatformSettings settings;
        // The settings are saved before any window is made, so that its web requests go to the
        // loopback peer.
        settings.MainWebHost = settings.RecordHost = settings.LotteryHost =
            QStringLiteral("127.0.0.1");
        settings.WebPort = Web.Port();
        ASSERT_TRUE(settings.Save(TPlatformSettings::FilePath(Dir())));
        // Poll and the profile test write files into this folder, and opening a file for writing
        // does not create its directory.
        QDir(Dir()).mkpath(QStringLiteral("system"));
    }
    void TearDown() override
    {
        // The window goes first, while the message and sound recorders are still installed.
        // processEvents alone does not deliver deferred deletions, so they are sent explicitly;
        // the last pass handles whatever those destructors post.
        Form.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        SetSoundRecorder(nullptr);
        SetMessageService(FPreviousMessages);
    }
    QString Dir() const { return Folder.Dir.path() + u'/'; }
    QString Marker() const { return Dir() + QStringLiteral("system/opengame.txt"); }

    // Assigning to Form builds the new window before the old one is destroyed. A test that needs
    // the earlier window gone first, as a real restart would have it, must call Form.reset()
    // itself.
    Tmainfrm& Make(const QString& Record, const QString& Password = QStringLiteral("pw"))
    {
        TMainFormSetup setup;
        setup.LaunchRecord = Record;
        setup.Password = Password;
        setup.ManualTimers = true;
        setup.OnEnd = [this] { ++Ended; };
        // Served is read when the question is asked, not when the window is made, so a test may
        // change it between polls. Left empty, it stands for no answer.
        setup.AskPassword = [this] { return Served; };
        Form = std::make_unique<Tmainfrm>(std::move(setup));
        return *Form;
    }
    // Valid only after a record that was accepted: a refused one leaves newbisaiFrame() null, and
    // this dereferences it.
    match::newbisai::TnewbisaiFrame& Hall() { return *Form->newbisaiFrame(); }

    // Leaves Text in the marker file with Mode and runs one poll.
    void Poll(const QByteArray& Text = {}, mode_t Mode = 0600)
    {
        // The default argument is a null array, which means that the marker file is left as it is
        // and only the poll runs. An empty but non-null array would write an empty file.
        if (!Text.isNull()) {
            QFile f(Marker());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(Text);
            // Closing flushes the record before the poll reads it. The mode is set afterwards with
            // chmod because the one given at creation is cut by the umask: under 022 a new file
            // would never get 0666.
            f.close();
            ::chmod(QFile::encodeName(Marker()).constData(), Mode);
        }
        // One full interval of Timer1, which the start test checks to be 2000, so the poll runs
        // without any real waiting.
        Form->Timer1().Advance(2000);
    }
    // Pumps the event loop and the hall's timers until Condition holds.
    bool Pump(const std::function<bool()>& Condition, int BoundMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the time limit, so it gets at least one try. BoundMs
        // counts real time, while the hall's timers move on 25 ms each pass however long that pass
        // took; hall timeouts can therefore expire sooner than on a real clock.
        for (;;) {
            Server.Take();
            if (Condition())
                return true;
            if (timer.elapsed() > BoundMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            Hall().AdvanceTimers(25);
        }
    }
    void Key(int Code, Qt::KeyboardModifiers Modifiers)
    {
        // Sent straight to the window and handled before sendEvent returns, so neither focus nor
        // an event loop pass matters, and the result can be checked at once.
        QKeyEvent press(QEvent::KeyPress, Code, Modifiers);
        QCoreApplication::sendEvent(Form.get(), &press);
    }

    room_test::TProgramFolder Folder;
    frame_test::TWebPeer Web;
    TMessageRecorder Messages;
    TSoundRecorder Sounds;
    TScriptedServer Server;
    // Declared after the peers and recorders it works with, so it would be destroyed before them.
    // Served and Ended come later still and would die first, though the window's callbacks use
    // them; the reset in TearDown settles that.
    std::unique_ptr<Tmainfrm> Form;
    QString Served; // what the main client's socket answers for a marker record
    int Ended = 0;

private:
    TMessageService* FPreviousMessages = nullptr;
};

// The refused records are an empty one, one whose port is not a number and one whose school field
// is empty. The closing backtick is optional: the record ending in 23 opens the window just as
// recordFor's does.
TEST_F(MainForm, TheStartRecordDecidesWhetherTheWindowOpens)
{
    const struct {
        QString Record;
        bool Opens;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("127.0.0.1`x`7`me``3300`1`0`23`"), false},
        {QStringLiteral("127.0.0.1`9000`7`me``3300`1`0``"), false},
        {QStringLiteral("127.0.0.1`9000`7`me``3300`1`0`23"), true},
        {recordFor(Server.Port(), 7), true},
    };
    // The checks after the loop look at the window of the last row, so that row must stay last and
    // must name the scripted server's port.
    for (const auto& c : cases) {
        Messages.Clear();
        Tmainfrm& form = Make(c.Record);
        EXPECT_EQ(!form.EndRequested(), c.Opens) << c.Record.toStdString();
        EXPECT_EQ(form.newbisaiFrame() != nullptr, c.Opens) << c.Record.toStdString();
        EXPECT_EQ(Messages.Texts(), c.Opens ? QStringList() : QStringList{"请先运行Qelvar"})
            << c.Record.toStdString();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Qelvar比赛中心(V 1.0.20)"));
    }
    // The last one: the hall has the account with the password of standard input, and the
    // record's server and match.
    EXPECT_EQ(Hall().username, QStringLiteral("me"));
    EXPECT_EQ(Hall().password, QStringLiteral("pw"));
    EXPECT_EQ(Hall().selfSchoolid, 23);
    ASSERT_EQ(Hall().TcpList.size(), 1u);
    EXPECT_EQ(Hall().TcpList[0].serverIp, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Hall().TcpList[0].port, Server.Port());
    EXPECT_EQ(Hall().TcpList[0].matchIndex, 7);
    EXPECT_TRUE(Pump([&] { return !Server.Peers.isEmpty(); })) << "the hall connects";
    EXPECT_EQ(Form->Timer1().Interval(), 2000);
    EXPECT_TRUE(Form->Timer1().Enabled());
}

// Each known line adds its value and a backtick, in the order of the file, and other lines add
// nothing. The value starts after the first equals sign, so qizitype=3=4 gives 3=4, and its spaces
// are kept. The name need not start the line: xyinxiao=1 still gives 1.
TEST_F(MainForm, TheProfileIsTheValuesOfTheKnownLinesInFileOrder)
{
    const QString file = Dir() + QStringLiteral("system/userfile.txt");
    Make(recordFor(Server.Port(), 7));
    EXPECT_EQ(Form->CurUserProfile, QStringLiteral("1`1`1`0`"));
    // After the first start the file holds the four defaults, and the hall has the same profile as
    // the window.
    EXPECT_EQ(fileBytes(file), QByteArray("qizitype=1\r\nboardtype=1\r\nyinxiao=1\r\nlimit=0\r\n"));
    EXPECT_EQ(Hall().CurUserProfile, QStringLiteral("1`1`1`0`"));

    const struct {
        QByteArray Text;
        QString Profile;
    } cases[] = {
        {"yinxiao=0\r\n", "0`"},
        {"limit=60\r\nnoise\r\nboardtype=2\r\nqizitype=3=4\r\n", "60`2`3=4`"},
        {"xyinxiao=1\r\nboardtype= 2\r\n", "1` 2`"},
    };
    for (const auto& c : cases) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.Text);
        f.close();
        // Loading again replaces the profile rather than adding to it; otherwise each row would
        // also show the values of the row before.
        Form->LoadUserProfile();
        EXPECT_EQ(Form->CurUserProfile, c.Profile) << c.Text.toStdString();
    }
}

TEST_F(MainForm, MarkerRecordsAreTakenOnceAndOnlyWhenTheyAreThisProgramsOwn)
{
    Make(recordFor(Server.Port(), 7));
    ASSERT_TRUE(Pump([&] { return !Server.Peers.isEmpty(); }));

    // Two records: the first is applied, the second is lost with the file.
    Served = QStringLiteral("pw2");
    // The list already holds match 7 from the start record, so one applied record makes it two
    // long. Had match 9 been taken as well, it would be three.
    Poll((recordFor(Server.Port(), 8) + "\r\n" + recordFor(Server.Port(), 9)).toLocal8Bit());
    EXPECT_FALSE(QFile::exists(Marker()));
    ASSERT_EQ(Hall().TcpList.size(), 2u);
    EXPECT_EQ(Hall().TcpList[1].matchIndex, 8);
    EXPECT_EQ(Hall().password, QStringLiteral("pw2")) << "the socket's answer";
    EXPECT_EQ(Form->NowEnterMatch, 8);

    // A record that fails is deleted before it is applied, so it fails once.
    Poll(QByteArrayLiteral("127.0.0.1`x`9`me``3300`1`0`23`"));
    EXPECT_FALSE(QFile::exists(Marker()));
    EXPECT_EQ(Messages.Texts(), QStringList{"比赛信息有误，无法进入该比赛！"});
    Poll();
    // Still the one message from the poll before. The count stays at one to the end of the test,
    // which shows that the files refused below are deleted without a word to the user.
    EXPECT_EQ(Messages.Messages.size(), 1);

    // The level challenge's record stays for it, and is not taken on later polls.
    const QByteArray other("pupil`0`3300`127.0.0.1`\r\n");
    Poll(other);
    Poll();
    EXPECT_EQ(fileBytes(Marker()), other);
    EXPECT_EQ(Hall().TcpList.size(), 2u);
    // The program leaves this record in place, so the test has to clear it away before the next
    // case.
    QFile::remove(Marker());

    // A file that is writable by others, or a link, is deleted unread.
    Poll(recordFor(Server.Port(), 10).toLocal8Bit(), 0666);
    EXPECT_FALSE(QFile::exists(Marker()));
    // The target holds a valid record for match 11. If the link were followed, the match list
    // would grow to three, so the size check below proves that it was not read.
    const QString target = Dir() + QStringLiteral("elsewhere.txt");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(recordFor(Server.Port(), 11).toLocal8Bit());
    }
    // Making a link fails if its name is already taken, so this relies on the previous poll having
    // deleted the marker.
    ASSERT_TRUE(QFile::link(target, Marker()));
    Poll();
    // exists() follows links and would report a dangling one as missing, so the link itself is
    // tested too.
    EXPECT_FALSE(QFileInfo(Marker()).isSymLink() || QFile::exists(Marker()));
    EXPECT_TRUE(QFile::exists(target)) << "the link's target is left alone";
    EXPECT_EQ(Hall().TcpList.size(), 2u);
    EXPECT_EQ(Messages.Messages.size(), 1);
}

// Without an answer from the socket, the password from standard input serves only the user who
// started the program. The record for someone is refused and changes neither the list nor the
// username; the same kind of record for me is taken with pw.
TEST_F(MainForm, AMarkerRecordWithoutAnAnswerUsesTheStartPasswordForTheStartUserOnly)
{
    Make(recordFor(Server.Port(), 7));
    Served.clear();
    Poll(recordFor(Server.Port(), 8, QStringLiteral("someone")).toLocal8Bit());
    EXPECT_EQ(Messages.Texts(), QStringList{"请先运行Qelvar"});
    EXPECT_EQ(Hall().TcpList.size(), 1u);
    EXPECT_EQ(Hall().username, QStringLiteral("me"));

    Poll(recordFor(Server.Port(), 8).toLocal8Bit());
    ASSERT_EQ(Hall().TcpList.size(), 2u);
    EXPECT_EQ(Hall().password, QStringLiteral("pw"));
}

TEST_F(MainForm, ARecordForTheOpenMatchSendsNothing)
{
    Make(recordFor(Server.Port(), 7));
    ASSERT_TRUE(Pump([&] { return !Server.Peers.isEmpty(); }));
    auto peer = Server.Peers[0];
    // The match's own slot must be connected and its opening traffic collected before the bytes
    // are copied. Otherwise late start-up data would look like something the repeated record had
    // sent.
    ASSERT_TRUE(Pump([&] { return Hall().Slot(1).TcpConnector != nullptr; }));
    Hall().AdvanceTimers(500);
    Server.Take();
    const QByteArray before = peer->Got;
    Served = QStringLiteral("pw");
    Poll(recordFor(Server.Port(), 7).toLocal8Bit());
    // Gives the hall the same 500 ms again and collects from the server, so that anything the
    // record had caused to be sent would be in Got before the comparison.
    Hall().AdvanceTimers(500);
    QCoreApplication::processEvents();
    Server.Take();
    EXPECT_EQ(peer->Got, before);
    EXPECT_EQ(Hall().TcpList.size(), 1u);
    EXPECT_EQ(Server.Peers.size(), 1) << "no second link";
}

TEST_F(MainForm, OnlyCtrlSSavesTheSlotLogsAndOnlySlotsWithLines)
{
    // No server listens on the port, so the slot's log holds only the lines fed in by hand.
    Make(recordFor(DeadPort(), 7));
    const QString log1 = Dir() + QStringLiteral("bisaidebug_1.txt");
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(QFile::exists(log1)) << "no line yet";

    Hall().receiveTestStr(QStringLiteral(" 7 520001 60 "));
    Hall().receiveTestStr(QStringLiteral("比赛"));
    // Lines are already waiting here, so only the modifiers can keep the file from being written:
    // Ctrl must be held, and held alone.
    for (const Qt::KeyboardModifiers m :
         {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier,
          Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        Key(Qt::Key_S, m);
        EXPECT_FALSE(QFile::exists(log1)) << int(m);
    }
    Key(Qt::Key_S, Qt::ControlModifier);
    // The log is written in GBK, not UTF-8, so the expected bytes of the Chinese line are encoded
    // here. Spaces at both ends of a line are kept, and each line ends in \r\n.
    QStringEncoder gbk("GBK");
    const QByteArray chinese = gbk.encode(QStringLiteral("比赛"));
    EXPECT_EQ(fileBytes(log1), QByteArray(" 7 520001 60 \r\n") + chinese + "\r\n");
    EXPECT_FALSE(QFile::exists(Dir() + QStringLiteral("bisaidebug_2.txt")));
    EXPECT_FALSE(QFile::exists(Dir() + QStringLiteral("gamedebug.txt")))
        << "no school named: no diagnostic log";
}

TEST_F(MainForm, TheWindowSnapsBackToItsLeastSizeOnTheSideThatFellBelow)
{
    Make(recordFor(DeadPort(), 7));
    // A hidden widget gets its resize event only when it is shown, so the window must be visible
    // for each resize below to be handled.
    Form->show();
    const struct {
        QSize Asked, Got;
    } cases[] = {
        {{900, 800}, {1000, 800}},
        {{1200, 600}, {1200, 700}},
        {{10, 10}, {1000, 700}},
        {{1001, 701}, {1001, 701}},
    };
    // Each side is corrected by itself: 900x800 becomes 1000x800, its height untouched, and 10x10
    // becomes 1000x700. A size above the limits, such as 1001x701, stays as asked.
    for (const auto& c : cases) {
        Form->resize(c.Asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(Form->size(), c.Got) << c.Asked.width() << "x" << c.Asked.height();
    }
}

TEST_F(MainForm, ClosingAsksAndEndsOnlyOnYes)
{
    Make(recordFor(DeadPort(), 7));
    Form->show();
    Messages.Answers = {mrNo};
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Messages.Texts(), QStringList{"是否退出比赛?"});
    EXPECT_EQ(Messages.Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_EQ(Ended, 0);
    EXPECT_TRUE(Form->isVisible());
    // After No the window goes on as before, so marker records are still polled for.
    EXPECT_TRUE(Form->Timer1().Enabled());

    // No game runs: one question, then the end, once.
    Messages.Clear();
    Messages.Answers = {mrYes};
    EXPECT_FALSE(Form->close()) << "the window never closes by itself";
    EXPECT_EQ(Messages.Texts(), QStringList{"是否退出比赛?"});
    EXPECT_EQ(Ended, 1);
    // Asking again after the end must not run OnEnd a second time; the count stays at one.
    Form->FormCloseQuery();
    EXPECT_EQ(Ended, 1);
}

TEST_F(MainForm, WithAGameInProgressASecondQuestionIsAsked)
{
    Make(recordFor(DeadPort(), 7));
    // The match's tab, opened by its lines as slot 1 would receive them.
    for (const QByteArray& line : {QByteArray("220004 --start--"), ListRow(7, "T"),
                                   QByteArray("220004 --stop--"), QByteArray("7 520001 60")})
        Hall().receiveTestStr(QString::fromUtf8(line));
    ASSERT_TRUE(Hall().FindRoom(7));
    match::bisai::TbisaiFrame* frame = Hall().FindRoom(7)->SelfMatchWindow();
    ASSERT_TRUE(frame);
    // The list takes ownership of the user. What Add returns is used as the game's player, so the
    // game refers to the user held in the frame's own list.
    const auto user = [&](int32_t Id, const QString& Name) {
        auto u = std::make_unique<TSingleUser>();
        u->ID = Id;
        u->username = Name;
        u->groupid = 23;
        return frame->Lists.AllUsers.Add(std::move(u));
    };
    auto game = std::make_unique<TSingleMatch>();
    game->id = 12;
    game->whitePlayer = user(1, QStringLiteral("me"));
    game->blackPlayer = user(2, QStringLiteral("opp"));
    game->MatchStatus = tmMiddle;
    game->freeTime = 600;
    game->komi = QStringLiteral("0");
    frame->Lists.AddGame(std::move(game));
    frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
    // The second question depends on this, so the test stops here if the game was not opened: the
    // answers below would no longer match the questions.
    ASSERT_TRUE(Hall().CheckIfPlayingGame());

    const QString second = QStringLiteral("你有比赛还在进行，是否确定退出比赛？如网络连接出现问题，"
                                          "请退出后重新进入比赛。");
    Messages.Answers = {mrYes, mrNo};
    EXPECT_FALSE(Form->FormCloseQuery());
    EXPECT_EQ(Messages.Texts(), (QStringList{QStringLiteral("是否退出比赛?"), second}));
    EXPECT_EQ(Ended, 0);
    EXPECT_TRUE(Hall().FindRoom(7)) << "the tab stays";

    // Yes to both: the tabs close through their deferred closing, then the end.
    Messages.Clear();
    Messages.Answers = {mrYes, mrYes};
    EXPECT_TRUE(Form->FormCloseQuery());
    EXPECT_EQ(Messages.Messages.size(), 2);
    EXPECT_EQ(Ended, 1);
    // No events are pumped after the call, so the tabs must be gone by the time FormCloseQuery
    // returns, not at some later pass of the event loop.
    EXPECT_FALSE(Hall().FindRoom(7));
    EXPECT_EQ(Hall().TabControl1->count(), 0);
}

// The diagnostic log of the school the web service names, and its upload at the next start.
class MainFormLogs : public MainForm {};

TEST_F(MainFormLogs, AUserOfTheDiagnosedSchoolLogsEveryLineOfEverySlot)
{
    // Set before Make, because the school is expected to be known as soon as the window exists.
    // Spaces and the line ending around the number are ignored.
    Web.Reply(QStringLiteral("/dudizuzaduz/getschoolid.php"), QStringLiteral(" 23 \r\n"));
    Make(recordFor(DeadPort(), 7));
    EXPECT_EQ(Form->debugSchoolId, 23);
    EXPECT_EQ(Hall().DebugSchoolid, 23);
    Hall().receiveTestStr(QStringLiteral("a 1"));
    QString line = QStringLiteral("b 2 ");
    Hall().TreatMatchLine(2, line);
    Hall().receiveTestStr(QStringLiteral("c"));
    EXPECT_EQ(fileBytes(Dir() + QStringLiteral("gamedebug.txt")),
              QByteArray("SERVER1 a 1\r\nSERVER2 b 2 \r\nSERVER1 c\r\n"));
    // The hall's own list takes the lines of both slots as well: two from slot 1 and one from slot
    // 2.
    EXPECT_EQ(Hall().tttList.size(), 3);

    // Another school's user writes nothing, and leaves the file of the last run in place.
    Form.reset();
    Make(recordFor(DeadPort(), 7, QStringLiteral("me"), 5));
    Hall().receiveTestStr(QStringLiteral("d"));
    EXPECT_EQ(fileBytes(Dir() + QStringLiteral("gamedebug.txt")),
              QByteArray("SERVER1 a 1\r\nSERVER2 b 2 \r\nSERVER1 c\r\n"));
}

TEST_F(MainFormLogs, RepliesThatNameNoSchoolLeaveTheLogAlone)
{
    const QString log = Dir() + QStringLiteral("gamedebug.txt");
    // Each of these replies must read as no school, -1. The record's school is 23, so if x23 were
    // read as 23, the old log would be taken for upload and the new line logged.
    for (const QString& reply : {QString(), QStringLiteral("  "), QStringLiteral("x23")}) {
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("SERVER1 old\r\n");
        }
        Web.Reply(QStringLiteral("/dudizuzaduz/getschoolid.php"), reply);
        Make(recordFor(DeadPort(), 7));
        EXPECT_EQ(Form->debugSchoolId, -1) << reply.toStdString();
        Hall().receiveTestStr(QStringLiteral("new"));
        EXPECT_EQ(fileBytes(log), QByteArray("SERVER1 old\r\n")) << reply.toStdString();
    }
}

// Against the local platform server naming school 23: the next start uploads the log and
// deletes it; a failed upload deletes it as well.
class MainFormUpload : public MainForm {
protected:
    void SetUp() override
    {
        // The base class saves settings that point to the web peer. They are overwritten once the
        // platform server runs, because with AutoPorts its web port is known only after Start.
        MainForm::SetUp();
        devserver::TServerOptions options;
        options.DataDir = testpaths::SourcePath(QStringLiteral("devserver/data"));
        options.AutoPorts = true;
        options.Settings = {QStringLiteral("debug_school=23")};
        Platform = std::make_unique<devserver::TServerThread>(options);
        QString fault;
        ASSERT_TRUE(Platform->Start(fault)) << fault.toStdString();
        TPlatformSettings settings;
        settings.MainWebHost = settings.RecordHost = settings.LotteryHost =
            QStringLiteral("127.0.0.1");
        settings.WebPort = Platform->Port(QStringLiteral("web"));
        ASSERT_TRUE(settings.Save(TPlatformSettings::FilePath(Dir())));
    }
    void TearDown() override
    {
        // The window is destroyed while the platform server still answers; only then is the server
        // stopped.
        MainForm::TearDown();
        Platform->Stop();
    }
    // Asks the platform server which uploads it has received. A body that is not JSON gives an
    // empty array.
    QJsonArray Uploads()
    {
        const THttpReply r = HttpGet(QStringLiteral("http://127.0.0.1:%1/_dev/match/uploads")
                                         .arg(Platform->Port(QStringLiteral("web"))));
        return QJsonDocument::fromJson(r.Body)["uploads"].toArray();
    }
    std::unique_ptr<devserver::TServerThread> Platform;
};

TEST_F(MainFormUpload, TheNextStartUploadsTheLogAndDeletesIt)
{
    const QString log = Dir() + QStringLiteral("gamedebug.txt");
    Make(recordFor(DeadPort(), 7));
    Hall().receiveTestStr(QStringLiteral("first line"));
    Hall().receiveTestStr(QStringLiteral("second"));
    ASSERT_TRUE(QFile::exists(log));
    EXPECT_TRUE(Uploads().isEmpty()) << "nothing was there to upload at this start";

    Form.reset();
    Make(recordFor(DeadPort(), 7));
    EXPECT_FALSE(QFile::exists(log));
    const QJsonArray uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0]["user"].toString(), QStringLiteral("me"));
    EXPECT_EQ(uploads[0]["firstLine"].toString(), QStringLiteral("SERVER1 first line"));
    // Both lines with prefix and line ending: "SERVER1 first line" is 18 bytes plus 2, "SERVER1
    // second" is 14 plus 2, together 36.
    EXPECT_EQ(uploads[0]["size"].toInt(), 36);
}

#ifdef MARVESK_EXE
// The program itself: without a usable record it says so and ends before any window.
TEST(MarveskStart, WithoutAUsableRecordTheProgramSaysSoAndEnds)
{
    for (const QStringList& args : {QStringList(), QStringList{"127.0.0.1`x`7`me``0`1`0`23`"}}) {
        QTemporaryDir dir;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Messages are read from this file, since the process runs without a display and nobody
        // could answer a box.
        env.insert(QStringLiteral("RADIZ_MESSAGE_LOG"), dir.filePath(QStringLiteral("m.log")));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(testpaths::BuildPath(QStringLiteral(MARVESK_EXE)), args);
        ASSERT_TRUE(program.waitForStarted(5000));
        // Standard input is where the password comes from; closing it means that a read there ends
        // at once instead of waiting for a line.
        program.closeWriteChannel();
        ASSERT_TRUE(program.waitForFinished(10000)) << args.join(u' ').toStdString();
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(fileBytes(dir.filePath(QStringLiteral("m.log"))).contains("请先运行Qelvar"))
            << args.join(u' ').toStdString();
    }
}
// The running program asks the main client's socket for a marker record's password, and logs
// in to the record's new server with it.
TEST(MarveskStart, AMarkerRecordTakesItsPasswordFromTheMainClientsSocket)
{
    // The program runs from a copy in a folder of its own, with its settings, system folder and
    // message log beside it.
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString exe = ProgramExecutable(folder, QStringLiteral("Marvesk"));
    ASSERT_TRUE(QFile::copy(testpaths::BuildPath(QStringLiteral(MARVESK_EXE)), exe));
    QFile(exe).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TPlatformSettings settings;
    settings.MainWebHost = QStringLiteral("127.0.0.1");
    settings.WebPort = DeadPort();
    ASSERT_TRUE(settings.Save(TPlatformSettings::FilePath(folder)));
    QDir(folder).mkpath(QStringLiteral("system"));

    // The start record names the first server and the marker record the second, so a connection to
    // the second can only come from the marker.
    TScriptedServer first, second;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RADIZ_MESSAGE_LOG"), folder + QStringLiteral("m.log"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    program.start(exe, {recordFor(first.Port(), 7)});
    ASSERT_TRUE(program.waitForStarted(5000));
    program.write("pw\n");
    program.closeWriteChannel();
    ASSERT_TRUE(loopback::WaitUntil(
        [&] {
            first.Take();
            return !first.Peers.isEmpty();
        },
        20000));

    TSecretPipeServer pipe;
    // The socket must be serving before the marker appears, because the program may ask for the
    // password at its very next poll.
    ASSERT_TRUE(pipe.Serve(folder, QStringLiteral("Marvesk"), QStringLiteral("pw2"), 20000));
    {
        QFile marker(folder + QStringLiteral("system/opengame.txt"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        // A marker that others can write to is deleted unread, so access is narrowed to the owner
        // before the record goes in. The block's end closes the file and flushes the record to
        // disk.
        marker.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        marker.write(recordFor(second.Port(), 8).toUtf8() + "\r\n");
    }
    // The program polls by its own clock here, every two seconds, so the wait is in real time with
    // ample room for a slow machine.
    ASSERT_TRUE(loopback::WaitUntil(
        [&] {
            second.Take();
            return !second.Peers.isEmpty();
        },
        20000))
        << fileBytes(folder + QStringLiteral("m.log")).constData();
    // The pipe counts its answer once it has handled the end of the exchange, which may come
    // after the program is already on its way to the new server.
    EXPECT_TRUE(loopback::WaitUntil([&] { return pipe.Answered(); }, 5000));
    EXPECT_EQ(pipe.Refused(), 0);

    // The login on the new link carries the socket's password.
    auto peer = second.Peers[0];
    peer->Send("200001 CHAL\r");
    // The expected reply is computed from the same challenge and the same settings that the
    // program loads, so its length tells when the whole answer has arrived.
    const QByteArray answer =
        "300001 " + BuildMatchLinkAnswer(QStringLiteral("CHAL"), settings).toLatin1() + " 1\r";
    ASSERT_TRUE(loopback::WaitUntil(
        [&] {
            second.Take();
            return peer->Got.size() >= answer.size();
        },
        5000));
    peer->Answer = answer.size();
    peer->Send(ServerFrame(50, Text16("LOGIN")) + ServerFrame(51) + ServerFrame(52));
    // Each string is preceded by its length: 2 for me, 3 for pw2. Finding pw2 rather than pw shows
    // that the password came from the socket and not from standard input.
    const QByteArray login = ServerFrame(4, "\2me") + ServerFrame(5, "\3pw2");
    EXPECT_TRUE(loopback::WaitUntil(
        [&] {
            second.Take();
            return peer->FrameBytes().contains(login);
        },
        5000))
        << peer->FrameBytes().toHex().constData();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("system/opengame.txt")));
    // Killed rather than closed, since closing would ask the user a question. The wait lets the
    // process end before its folder is removed.
    program.kill();
    program.waitForFinished(5000);
}
#endif

} // namespace
