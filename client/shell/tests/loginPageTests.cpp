// Form creation's page requests and the login page: accounts, mirror recommendation, the
// account's own mirror, deleting, and what a login starts.
#include "client/shell/tests/shellFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "client/shell/accountFile.h"
#include "common/handshake.h"
#include "platform/os/protectedData.h"

namespace {

using shelltest::TShellFixture;

// The form reads its files, pages and settings while it is being created, so each test prepares
// them before MakeForm and afterwards checks the widgets, the files, the page log and the recorded
// lobby calls.
struct LoginPage : TShellFixture {
    // Must run before the form is created, because creation reads the account list. Both lines
    // have three fields (account, shown name, clear password) and no kind, so creation also has to
    // upgrade them.
    void TwoAccounts()
    {
        WriteFile(QStringLiteral("system/newaccount.txt"),
                  {QStringLiteral("amy Amy pwa"), QStringLiteral("bob 鲍勃 pwb")});
    }
    QString Label(QRadioButton* Button) const { return Button->text(); }
};

TEST_F(LoginPage, CreationAsksItsPagesInOrderAndFillsThePage)
{
    // Four fields: account, shown name, password and kind. The account holds non-ASCII letters and
    // an ampersand to exercise the escaping checked at the end of the request log.
    WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("小明&1 Ming pw 1")});
    Pages.Set(QStringLiteral("/getversion.php"), QStringLiteral("4"));
    Pages.Set(QStringLiteral("/getschool.php"), QStringLiteral("23|一中|x\r\n"));
    Pages.Set(QStringLiteral("/dudizuzaduz/index.htm"), QStringLiteral("  <b>通知</b>  \r\n"));
    Pages.Set(QStringLiteral("/tarnorz/players.htm"), QStringLiteral("1|2|3|4|5"));
    Pages.Set(QStringLiteral("/dudizuzaduz/yhzx/dingwei_ziji.php"), QStringLiteral("9"));
    // Random draws are scripted, and the first one becomes the rr parameter of the version
    // request.
    RandomAnswers = {1234, 0};
    auto form = MakeForm();
    EXPECT_EQ(Pages.Paths(),
              (QStringList{QStringLiteral("/getversion.php"), QStringLiteral("/getschool.php"),
                           QStringLiteral("/dudizuzaduz/index.htm"),
                           QStringLiteral("/tarnorz/players.htm"),
                           QStringLiteral("/dudizuzaduz/yhzx/dingwei_ziji.php")}));
    EXPECT_EQ(Pages.Log()[0], QStringLiteral("/getversion.php?rr=1234"));
    // The account goes out as percent-encoded UTF-8. Its ampersand must become %26, or the server
    // would read "1" as the start of another parameter and see a shorter account.
    EXPECT_EQ(Pages.Log()[4],
              QStringLiteral("/dudizuzaduz/yhzx/dingwei_ziji.php?a=%E5%B0%8F%E6%98%8E%261"));
    // The notice is plain text, trimmed.
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("<b>通知</b>"));
    EXPECT_TRUE(QDir(Folder() + QStringLiteral("system")).exists());
    EXPECT_TRUE(QDir(Folder() + QStringLiteral("gonggao")).exists());
    EXPECT_FALSE(form->isVisible());
}

// The connection itself succeeds, because the system completes it for a listening socket, so only
// the read timeout can end each request. The page must then keep its defaults: an empty notice,
// the first mirror checked and labels without a player count.
TEST_F(LoginPage, PeerThatNeverAnswersLeavesThePageAsItWas)
{
    loopback::TListener silent; // accepts into its backlog and never answers
    Settings.WebPort = silent.Port();
    TwoAccounts();
    auto options = Options();
    options.PageReadTimeout = 200;
    TForm2 form(options);
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.RadioButton2->text(), QStringLiteral("电信服务器二"));
    // No version came back, so no version file may be written.
    EXPECT_FALSE(QFile::exists(SystemFile(QStringLiteral("version.txt"))));
}

// A line without a kind counts as kind 1, shown with the [围棋] prefix. Creation writes the list
// back with the kind as an added field and the password in protected form.
TEST_F(LoginPage, ThreeFieldLinesAreShownAsGoAndRewrittenWithTheirKindSealed)
{
    TwoAccounts();
    auto form = MakeForm();
    ASSERT_EQ(form->ComboBox1->count(), 2);
    EXPECT_EQ(form->ComboBox1->itemText(0), QStringLiteral("[围棋] Amy"));
    EXPECT_EQ(form->ComboBox1->itemText(1), QStringLiteral("[围棋] 鲍勃"));
    const QStringList lines = ReadFile(QStringLiteral("system/newaccount.txt"));
    ASSERT_EQ(lines.size(), 2);
    const QString clear[] = {QStringLiteral("pwa"), QStringLiteral("pwb")};
    for (int i = 0; i < 2; ++i) {
        const TAccountEntry e = TAccountFile::ParseLine(lines[i]);
        EXPECT_EQ(e.Kind, QStringLiteral("1"));
        EXPECT_NE(e.Password, clear[i]);
    }
    // The protector has to use the same key file as the form, otherwise it could not open what the
    // form sealed. Getting pwb back shows that the rewrite lost nothing.
    TUserDataProtector protector(Options().KeyFile);
    QString plain;
    ASSERT_TRUE(protector.Unprotect(TAccountFile::ParseLine(lines[1]).Password, plain));
    EXPECT_EQ(plain, QStringLiteral("pwb"));
}

// The saved name is trimmed and matched against the account, not the shown name: "  bob " selects
// index 1, while the unknown "zed" falls back to index 0. Each temporary form reads the file
// afresh.
TEST_F(LoginPage, LastUserIsPreselectedOrElseTheFirst)
{
    TwoAccounts();
    WriteFile(QStringLiteral("system/lastuser.txt"), {QStringLiteral("  bob ")});
    EXPECT_EQ(MakeForm()->ComboBox1->currentIndex(), 1);
    WriteFile(QStringLiteral("system/lastuser.txt"), {QStringLiteral("zed")});
    EXPECT_EQ(MakeForm()->ComboBox1->currentIndex(), 0);
}

// The counts are picked by position: the first button shows the second field (80), the second
// button the fifth (10) and the fourth button the first (200). The recommendation is not simply
// the lowest number, since 80 wins over 10 here.
TEST_F(LoginPage, PlayerCountsRecommendAMirror)
{
    Pages.Set(QStringLiteral("/tarnorz/players.htm"), QStringLiteral("200|80|90|300|10"));
    auto form = MakeForm();
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_EQ(form->RadioButton1->text(), QStringLiteral("电信服务器一 80人 (推荐)"));
    EXPECT_EQ(form->RadioButton2->text(), QStringLiteral("电信服务器二 10人"));
    EXPECT_EQ(form->RadioButton4->text(), QStringLiteral("全网服务器 200人"));

    // With 200 against 150 the recommendation moves to the second button, which is also the one
    // checked.
    Pages.Set(QStringLiteral("/tarnorz/players.htm"), QStringLiteral("300|200|150|400|150"));
    form = MakeForm();
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_EQ(form->RadioButton2->text(), QStringLiteral("电信服务器二 150人 (推荐)"));
}

TEST_F(LoginPage, AccountsOwnMirrorWinsOverTheRecommendation)
{
    TwoAccounts();
    Pages.Set(QStringLiteral("/tarnorz/players.htm"), QStringLiteral("200|80|90|300|10"));
    // The reply is trimmed before use. Number 3 selects RadioButton4 although that button shows
    // the first player count, so do not derive one numbering from the other.
    Pages.Set(QStringLiteral("/dudizuzaduz/yhzx/dingwei_ziji.php"), QStringLiteral(" 3\r\n"));
    auto form = MakeForm();
    EXPECT_TRUE(form->RadioButton4->isChecked());
    // The account's own mirror changes only the checked button; the recommendation text stays on
    // the first one.
    EXPECT_TRUE(form->RadioButton1->text().endsWith(QStringLiteral("(推荐)")));
    // No last user is saved, so the request names the first account, amy.
    EXPECT_EQ(Pages.Log().last(), QStringLiteral("/dudizuzaduz/yhzx/dingwei_ziji.php?a=amy"));
}

TEST_F(LoginPage, DeletingAsksAndTheLastAccountTakesTheFileWithIt)
{
    TwoAccounts();
    auto form = MakeForm();
    form->ComboBox1->setCurrentIndex(0);
    // Answering no must leave the list untouched.
    MessageRecorder()->Answers = {mrNo};
    form->Image5Click();
    // The brackets are doubled because the question wraps the item text, which already begins with
    // a bracketed kind.
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("删除当前帐号 [[围棋] Amy] ，是否确认？")});
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_EQ(form->ComboBox1->count(), 2);

    MessageRecorder()->Answers = {mrYes};
    form->Image5Click();
    ASSERT_EQ(form->ComboBox1->count(), 1);
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("[围棋] 鲍勃"));
    // The file is rewritten at once, so a later start does not bring the deleted account back.
    const QStringList left = ReadFile(QStringLiteral("system/newaccount.txt"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(TAccountFile::ParseLine(left[0]).Account, QStringLiteral("bob"));

    MessageRecorder()->Answers = {mrYes};
    form->Image5Click();
    // An emptied list removes the file instead of leaving an empty one.
    EXPECT_FALSE(QFile::exists(SystemFile(QStringLiteral("newaccount.txt"))));
    EXPECT_EQ(form->ComboBox1->count(), 0);
    EXPECT_TRUE(form->ComboBox1->currentText().isEmpty());
}

// "amy" is a valid account, but the entries read "[围棋] Amy", so the typed text matches none of
// them. The click then does nothing and shows no message: the login page stays, no last user is
// saved and the pump is not started.
TEST_F(LoginPage, TypedNameThatIsNoEntryLogsNothingIn)
{
    TwoAccounts();
    auto form = MakeForm();
    form->ComboBox1->setEditText(QStringLiteral("amy"));
    form->Image2Click();
    ASSERT_NE(LastLobby, nullptr);
    EXPECT_TRUE(LastLobby->CallsOf(QStringLiteral("SetServerInfo")).isEmpty());
    EXPECT_FALSE(QFile::exists(SystemFile(QStringLiteral("lastuser.txt"))));
    EXPECT_FALSE(form->dengluLayout->isHidden());
    EXPECT_FALSE(form->Timer6.isActive());
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(LoginPage, LoginGivesTheLobbyTheMirrorAndTheAccount)
{
    TwoAccounts();
    Pages.Set(QStringLiteral("/tarnorz/players.htm"), QStringLiteral("1|1|1|1|1"));
    Settings.MirrorHosts[4] = QStringLiteral("localhost"); // server number 5: RadioButton2
    Settings.GamePort = 8123;
    auto form = MakeForm();
    form->ComboBox1->setCurrentIndex(1);
    // The explicit choice must come after creation, which checks a button by itself.
    form->RadioButton2->setChecked(true);
    form->Image2Click();
    ASSERT_NE(LastLobby, nullptr);
    // These three calls come first and in this order; the server and account follow later.
    EXPECT_EQ(LastLobby->Calls.mid(0, 3),
              (QStringList{QStringLiteral("Init"), QStringLiteral("resizeFrame"),
                           QStringLiteral("SetUserFile 1`1`1`0`")}));
    // The lobby receives the clear password, although creation has sealed it in the file, so the
    // login has to unseal it.
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("SetServerInfo")),
              QStringList{QStringLiteral("SetServerInfo localhost 8123 bob pwb")});
    EXPECT_EQ(ReadFile(QStringLiteral("system/lastuser.txt")), QStringList{QStringLiteral("bob")});
    EXPECT_EQ(form->ServerName, QStringLiteral("localhost"));
    EXPECT_TRUE(form->dengluLayout->isHidden());
    EXPECT_FALSE(form->Layout1->isHidden());
    // The directory page failed (none set): the pump runs, with no dispatch link.
    EXPECT_EQ(Pages.Paths().last(), QStringLiteral("/teacherAdmin/getDispatch.php"));
    EXPECT_TRUE(form->Timer6.isActive());
    EXPECT_EQ(form->Hall.theDispatchThread, nullptr);

    // The lobby's words reach the form.
    QString word = QStringLiteral("userinfo bob`鲍勃`1`9`77`3100`");
    LastLobby->OnSendOut(word);
    EXPECT_EQ(form->selfUsername, QStringLiteral("bob"));
    // The lobby's word carries no password; this one comes from the selected account.
    EXPECT_EQ(form->selfPassword, QStringLiteral("pwb"));
}

// The word null, with its line end, means there is no directory. The login still completes and the
// pump still runs, since the local link's frames are handled on its ticks.
TEST_F(LoginPage, DirectoryReplyNullStartsNoDispatchButThePumpOfTheLocalLink)
{
    TwoAccounts();
    Pages.Set(QStringLiteral("/teacherAdmin/getDispatch.php"), QStringLiteral("null\r\n"));
    auto form = MakeForm();
    form->Image2Click();
    EXPECT_FALSE(form->Layout1->isHidden());
    EXPECT_EQ(form->Hall.theDispatchThread, nullptr);
    EXPECT_TRUE(form->Timer6.isActive());
}

TEST_F(LoginPage, DirectoryEntriesStartOneDispatchLinkToARandomEntry)
{
    TwoAccounts();
    loopback::TListener first, second;
    // Each entry is an address and a port split by a blank, and a backquote ends the entry.
    Pages.Set(QStringLiteral("/teacherAdmin/getDispatch.php"),
              QStringLiteral("127.0.0.1 %1`127.0.0.1 %2`").arg(first.Port()).arg(second.Port()));
    auto form = MakeForm();
    // Set only after creation, which draws random numbers of its own and would use up this answer.
    // Index 1 picks the second entry.
    RandomAnswers = {1};
    form->Image2Click();
    ASSERT_NE(form->Hall.theDispatchThread, nullptr);
    EXPECT_EQ(form->Hall.theDispatchThread->ServerPort, second.Port());
    // The chosen entry is taken out of the list, so only the untried one remains.
    EXPECT_EQ(form->Hall.DispatchAddressList,
              QStringList{QStringLiteral("127.0.0.1 %1").arg(first.Port())});
    EXPECT_TRUE(second.Accept().Valid());
    EXPECT_FALSE(first.Accept(0).Valid());
    EXPECT_TRUE(form->Timer6.isActive());
}

} // namespace

namespace {

// Plays both servers in turn: the directory names the dispatch service, its challenge is answered,
// it names the hall, the hall's challenge is answered, and only then does the hall ask for the
// login. Each step needs the one before it.
TEST_F(LoginPage, LoginFindsTheHallThroughTheDispatchServiceAndLogsItIn)
{
    WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
    loopback::TListener dispatch, hall;
    Pages.Set(QStringLiteral("/teacherAdmin/getDispatch.php"),
              QStringLiteral("127.0.0.1 %1`").arg(dispatch.Port()));
    auto form = MakeForm();
    form->Image2Click();
    loopback::TPeer service = dispatch.Accept();
    ASSERT_TRUE(service.Valid());
    ASSERT_TRUE(service.Send("200001 3 4\r"));
    QByteArray answer;
    ASSERT_TRUE(loopback::WaitUntil([&] {
        // Reading one byte at a time stops exactly at the carriage return that ends the answer.
        answer += service.Receive(1, 5);
        return answer.endsWith('\r');
    }));
    const TDispatchAnswer want = BuildDispatchAnswer(3, 4, Settings);
    EXPECT_EQ(answer, QStringLiteral("300001 %1 %2\r").arg(want.X).arg(want.Y).toLatin1());
    // The notice memo shows what the service said.
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("200001 3 4")));

    // Here a backquote separates address and port, unlike the blank in the directory's entries.
    ASSERT_TRUE(service.Send(QStringLiteral("200002 127.0.0.1`%1\r").arg(hall.Port()).toLatin1()));
    ASSERT_TRUE(loopback::WaitUntil([&] { return form->Hall.FMainHallSocket != nullptr; }));
    loopback::TPeer peer = hall.Accept();
    ASSERT_TRUE(peer.Valid());
    ASSERT_TRUE(peer.Send("200001 CH\r"));
    // The answer must be taken off the stream before the login is read, or its remaining bytes
    // would be mistaken for the start of the login frame.
    ASSERT_EQ(peer.Receive(30).left(7), QByteArray("300001 "));
    // The explicit size is needed because the frame contains a zero byte, at which a plain C
    // string would end. It is a 16-bit length of 1, low byte first, and one request byte.
    ASSERT_TRUE(peer.Send(QByteArray("\x01\x00\x01", 3))); // the hall asks for the login
    QByteArray login;
    ASSERT_TRUE(loopback::WaitUntil([&] {
        // Asking only for the missing bytes keeps the result at ten at most.
        login += peer.Receive(10 - login.size(), 5);
        return login.size() >= 10;
    }));
    // Length 8, low byte first, then request 1, then each text behind its own length byte: 3 and
    // "amy", 2 and "pw". That is 1 + 1 + 3 + 1 + 2 = 8, and ten bytes with the length itself.
    EXPECT_EQ(login.toHex(), QByteArray("08000103616d79027077"));
}

} // namespace

namespace {

TEST_F(LoginPage, ThePageFillsItsWindowWithTheNotice)
{
    auto form = MakeForm();
    form->resize(1600, 1000);
    form->show();
    // The layout gets its final geometry through events, so they must be processed before anything
    // is measured.
    QCoreApplication::processEvents();
    // The notice takes the page's height; no band of the window is left empty below it.
    const QRect notice = form->Memo1->geometry();
    // The limit scales with the page: at a height of 900 the notice must reach below 810.
    EXPECT_GT(notice.bottom(), form->dengluLayout->height() * 9 / 10) << notice.bottom();
    EXPECT_GT(notice.width(), form->dengluLayout->width() / 2);
    EXPECT_GT(form->VersionText->geometry().top(), notice.bottom());
}

} // namespace
