// The floating panels of the main window: the parent view and its buttons, the challenge
// reminder, the announcement panel's text words, the registrations, the sign-in and the
// transient notice.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include "client/shell/announcementView.h"
#include "client/shell/mainPanels.h"
#include "client/shell/tests/pageDoubles.h"
#include "client/shell/tests/shellFixture.h"
#include "common/handshake.h"
#include "platform/net/httpClient.h"
#include "platform/os/browser.h"

namespace {

using namespace shelltest;

// Each call becomes one line of text, with the bool written as 0 or 1, so changeday(3, false) is
// noted as "changeday 3 0". The tests compare these strings word for word and in order, so a
// change of format here must be followed in the expected lists.
class TRecordingSignIn : public TRecordingPage<pages::TSignInFrame> {
public:
    using TRecordingPage::TRecordingPage;
    void init(int32_t D, bool S) override { Note(QStringLiteral("init %1 %2").arg(D).arg(S)); }
    void changeday(int32_t D, bool S) override
    {
        Note(QStringLiteral("changeday %1 %2").arg(D).arg(S));
    }
};

struct MainPanels : TShellFixture {
    // A raw pointer set by the factory in LoggedIn, while the form owns the frame. It stays null
    // until the frame is made, and it must not be used once the form is gone.
    TRecordingSignIn* SignIn = nullptr;
    // The school-match frames in the order in which they were made, owned by their form just as
    // SignIn is.
    QList<TRecordingSchoolMatch*> Matches;
    // Read when LoggedIn builds the options, so a test has to clear it before calling LoggedIn;
    // later changes have no effect on an existing form.
    bool WithSignIn = true;

    MainPanels()
    {
        WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
    }
    // Builds a form, shows it, presses the login button and then hands over the user's word as if
    // the hall had sent it; no hall connection is needed. Role becomes the third field of that
    // word. The factories capture the fixture, so the returned form must not outlive it.
    std::unique_ptr<TForm2> LoggedIn(int Role = 0)
    {
        TForm2::TOptions o = Options();
        if (WithSignIn)
            o.Pages.SignIn = [this](QWidget* P) {
                auto frame = std::make_unique<TRecordingSignIn>(P);
                // The pointer is noted before the move, because the unique_ptr is empty
                // afterwards.
                SignIn = frame.get();
                return std::unique_ptr<pages::TSignInFrame>(std::move(frame));
            };
        o.Pages.SchoolMatch = [this](QWidget* P) {
            auto frame = std::make_unique<TRecordingSchoolMatch>(P);
            Matches << frame.get();
            return std::unique_ptr<pages::TSchoolMatchFrame>(std::move(frame));
        };
        auto form = std::make_unique<TForm2>(o);
        form->resize(1200, 800);
        // Qt reports a child as visible only while all its parents are visible, so without this
        // call the isVisible checks would fail even for a panel that was opened correctly.
        form->show();
        form->Image2Click();
        Word(*form, QStringLiteral("userinfo amy`艾米`%1`23`77`3100`").arg(Role));
        return form;
    }
    static void Word(TForm2& Form, const QString& Text)
    {
        // The handler gets a string of its own, so the caller's constant text cannot be altered
        // whatever the handler does with it.
        QString text = Text;
        Form.TreatHallCommand(text);
    }
    // The texts pile up over a whole test; later checks therefore compare the full list, its size
    // or its last entry.
    QStringList Shown() const { return MessageRecorder()->Texts(); }
};

// The lines are read one by one and build up a text, a height and up to two buttons. The heights
// follow from the number of buttons: 73 with none, 105 with one and 137 with two, thus 32 for
// each.
TEST(ParentViewLines, FollowTheStatusTable)
{
    const QString start = QStringLiteral("您的孩子目前:");
    // The fourth row has three places, 3, 5 and 2, but only the first two get a button. A "-1"
    // line changes the text without adding a button, whether it comes before a place (third row)
    // or after it (fifth row). The unknown code 7 and the empty line leave the starting text and
    // the height of 60 as they were.
    const struct {
        QStringList Lines;
        const char16_t* Text;
        int32_t Height;
        bool Shown;
        QStringList Captions;
    } rows[] = {
        {{QStringLiteral("-3")}, u"非法的家长账号", 73, false, {}},
        {{QStringLiteral("-2")}, u"您的孩子目前不在线", 73, true, {}},
        {{QStringLiteral("-1"), QStringLiteral("2`kid"),
          QStringLiteral("0`kid``10.0.0.1`8005`校赛`12`3")},
         u"您的孩子目前在语音教室听课",
         137,
         true,
         {QStringLiteral("电信服务器一"), QStringLiteral("校赛")}},
        {{QStringLiteral("3`kid"), QStringLiteral("5`kid"), QStringLiteral("2`kid")},
         u"您的孩子目前在:",
         137,
         true,
         {QStringLiteral("全网服务器"), QStringLiteral("电信服务器二")}},
        {{QStringLiteral("5`kid"), QStringLiteral("-1")},
         u"您的孩子目前在语音教室听课",
         105,
         true,
         {QStringLiteral("电信服务器二")}},
        {{QStringLiteral("7`kid"), QString()}, u"您的孩子目前:", 60, false, {}},
        // A match whose game id is no number ends the lines there.
        {{QStringLiteral("-2"), QStringLiteral("0`kid``h`1`赛`x`1"), QStringLiteral("2`kid")},
         u"您的孩子目前不在线",
         73,
         true,
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Lines.join(u'|').toStdString());
        // The start height is 60, a value that no known status gives, so a row that keeps 60
        // proves that the height was left alone.
        const TParentView view = ParentViewOfLines(row.Lines, start, 60);
        EXPECT_EQ(view.Text, QString::fromUtf16(row.Text));
        EXPECT_EQ(view.Height, row.Height);
        EXPECT_EQ(view.Shown, row.Shown);
        QStringList captions;
        for (const TclickInfo& c : view.Clicks)
            captions << c.clickname;
        EXPECT_EQ(captions, row.Captions);
    }
    // A match line is cut at the backquotes: code, child, a field not checked here, address, port,
    // caption, game id and lunci. The start height of 73 plays no part in these checks, which look
    // only at the button's data.
    const TParentView match =
        ParentViewOfLines({QStringLiteral("0`kid`x`10.0.0.1`8005`校赛`12`3")}, start, 73);
    // An assertion that ends the test, since reading the first element of an empty list below
    // would be undefined.
    ASSERT_EQ(match.Clicks.size(), 1u);
    const TclickInfo& c = match.Clicks[0];
    EXPECT_EQ(c.clicktype, 0);
    EXPECT_EQ(c.childuserid, QStringLiteral("kid"));
    EXPECT_EQ(c.ip, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(c.port, QStringLiteral("8005"));
    EXPECT_EQ(c.gameid, 12);
    EXPECT_EQ(c.lunci, 3);
}

// The first word picks the message and the button text, and the number after it picks the reason
// or carries the gold. "success many" still counts as a success, but without gold, because "many"
// is no number. An unlisted reason such as 7, or none, gives the general failure text, and an
// unknown first word leaves everything empty.
TEST(RegistrationReplies, GiveTheirMessagesButtonsAndGold)
{
    const struct {
        const char* Reply;
        const char16_t* Message;
        const char16_t* Button;
        bool HasGold;
        int32_t Gold;
    } rows[] = {
        {"success 80", u"报名成功！请准时参加比赛！", u"取消报名", true, 80},
        {"success many", u"报名成功！请准时参加比赛！", u"取消报名", false, 0},
        {"qxsuccess", u"取消报名成功！", u"我要报名", false, 0},
        {"fail 0", u"报名已截止，报名失败！", u"", false, 0},
        {"fail 1", u"你的勇气值低于100，报名失败！", u"", false, 0},
        {"fail 2", u"金币不足，报名失败！", u"", false, 0},
        {"fail 3", u"报名人数已满，报名失败！", u"", false, 0},
        {"fail 4", u"级别与比赛限制不符，报名失败！", u"", false, 0},
        {"fail 5", u"你已报名，无需重复报名！", u"", false, 0},
        {"fail 6", u"你不能参加本次比赛，报名失败！", u"", false, 0},
        {"fail 7", u"报名失败！", u"", false, 0},
        {"fail", u"报名失败！", u"", false, 0},
        {"other 1", u"", u"", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Reply);
        const TRegistrationReply reply = RegistrationReplyOf(QString::fromLatin1(row.Reply));
        EXPECT_EQ(reply.Message, QString::fromUtf16(row.Message));
        EXPECT_EQ(reply.ButtonText, QString::fromUtf16(row.Button));
        EXPECT_EQ(reply.HasGold, row.HasGold);
        // Gold is compared only when HasGold is set; without it the number has no meaning and
        // callers must not use it.
        if (row.HasGold) {
            EXPECT_EQ(reply.Gold, row.Gold);
        }
    }
}

// The word carries the match id and a status. Role 1 overrides the status: status 1 gives an
// enabled cancel button for role 0, but a disabled button with another text for role 1.
TEST_F(MainPanels, ShowMatchSetsTheButtonByRoleAndStatusAndFetchesTheDescription)
{
    // The blanks around the description are there on purpose: the memo must show it trimmed.
    Pages.Set(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"), QStringLiteral(" 春季赛 "));
    const struct {
        int Role;
        const char* Word;
        const char16_t* Button;
        bool Enabled;
    } rows[] = {
        {0, "showmatch 12 1", u"取消报名", true},
        {0, "showmatch 12 0", u"我要报名", true},
        {0, "showmatch 12 2", u"因级别或身份限制无法报名", false},
        {1, "showmatch 12 1", u"因身份限制无法报名", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Word);
        // Each row gets a new form, because a button disabled by one row would stay disabled in
        // the next.
        auto form = LoggedIn(row.Role);
        Word(*form, QString::fromLatin1(row.Word));
        EXPECT_TRUE(form->hotmatchLayout->isVisible());
        EXPECT_EQ(form->baomingGameId, 12);
        EXPECT_EQ(form->Button11->text(), QString::fromUtf16(row.Button));
        EXPECT_EQ(form->Button11->isEnabled(), row.Enabled);
        EXPECT_EQ(form->Memo3->toPlainText(), QStringLiteral("春季赛"));
    }
    EXPECT_TRUE(
        Pages.Log().contains(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php?id=12&t_id=1")));
    // The word never enables a disabled button.
    auto form = LoggedIn();
    Word(*form, QStringLiteral("showmatch 12 2"));
    // Status 0 gives an enabled button on a new form, as the second row shows. Here status 2 came
    // first, so the text may change but the button remains disabled.
    Word(*form, QStringLiteral("showmatch 13 0"));
    EXPECT_FALSE(form->Button11->isEnabled());
    // An empty description, then a failed request: the memo keeps its text.
    Pages.Set(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"), QStringLiteral("  "));
    form->ShowMatchInfo(13);
    EXPECT_EQ(form->Memo3->toPlainText(), QStringLiteral("本场比赛暂无详细介绍!"));
    // Pointing the form at another address makes the next request fail, while the page double
    // keeps its blank answer.
    form->ServerName = QStringLiteral("127.0.0.2");
    // Disabled by hand so that the check after the timer can show that Timer5Timer enables it
    // again.
    form->Layout1->setEnabled(false);
    form->ShowMatchInfo(13);
    EXPECT_EQ(form->Memo3->toPlainText(), QStringLiteral("本场比赛暂无详细介绍!"));
    EXPECT_TRUE(form->ssLayout->isVisible());
    EXPECT_EQ(form->tishiText->text(), QStringLiteral("数据获取失败!请检查网络连接!!"));
    EXPECT_TRUE(form->Timer5.isActive());
    EXPECT_EQ(form->Timer5.interval(), 2000);
    // The slot is called directly, which spares the test the two seconds of the interval. One call
    // must hide the notice, enable Layout1 and stop the timer.
    form->Timer5Timer();
    EXPECT_TRUE(form->ssLayout->isHidden());
    EXPECT_TRUE(form->Layout1->isEnabled());
    EXPECT_FALSE(form->Timer5.isActive());
}

// One button serves both requests, and its present state decides which page is asked. After
// "success 80" it offers to cancel and the gold becomes 80; after "qxsuccess" it offers to
// register again.
TEST_F(MainPanels, HotMatchRegistersAndCancels)
{
    Pages.Set(QStringLiteral("/dudizuzaduz/yhzx/baoming.php"), QStringLiteral("success 80"));
    Pages.Set(QStringLiteral("/dudizuzaduz/yhzx/quxiaobaoming.php"), QStringLiteral("qxsuccess"));
    auto form = LoggedIn();
    Word(*form, QStringLiteral("showmatch 12 0"));
    form->Button11->click();
    EXPECT_EQ(form->gold, 80);
    EXPECT_EQ(form->Button11->text(), QStringLiteral("取消报名"));
    form->Button11->click();
    EXPECT_EQ(form->Button11->text(), QStringLiteral("我要报名"));
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("报名成功！请准时参加比赛！"),
                                    QStringLiteral("取消报名成功！")}));
    const QStringList log = Pages.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("/dudizuzaduz/yhzx/baoming.php?mid=12&myid=amy")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("/dudizuzaduz/yhzx/quxiaobaoming.php?mid=12&myid=amy")));
    // An empty reply: the notice, no message.
    Pages.Set(QStringLiteral("/dudizuzaduz/yhzx/baoming.php"), QStringLiteral(" "));
    // The cancel above has put the button back to registering, so this click asks baoming.php once
    // more. The blank reply goes to the notice, and the number of messages stays at 2.
    form->Button11->click();
    EXPECT_EQ(form->tishiText->text(), QStringLiteral("服务器故障，请稍后再试！"));
    EXPECT_EQ(Shown().size(), 2);
}

// The flag chooses between two buttons that exclude each other: 1 shows Image49, which leads to
// the match, and 0 shows Image45, which registers. A successful registration switches from the
// second to the first without a new word from the hall.
TEST_F(MainPanels, CupPanelByFlagAndItsRegistration)
{
    auto form = LoggedIn();
    Word(*form, QStringLiteral("showbm 1"));
    EXPECT_TRUE(form->sccupLayout->isVisible());
    EXPECT_EQ(form->Text21->text(), QStringLiteral("比赛开始啦!快点去比赛吧"));
    EXPECT_TRUE(form->Image49->isVisible());
    EXPECT_TRUE(form->Image45->isHidden());
    Word(*form, QStringLiteral("showbm 0"));
    EXPECT_EQ(form->Text21->text(), QStringLiteral("大赛报名"));
    EXPECT_TRUE(form->Image49->isHidden());
    EXPECT_TRUE(form->Image45->isVisible());

    Pages.Set(QStringLiteral("/dudizuzaduz/match/matchbaoming.php"), QStringLiteral("0"));
    // The answer "0" must leave the registering button in place so that the user can try again,
    // which the test then does with "1".
    form->Image45->click();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("报名失败！！")});
    EXPECT_TRUE(form->Image45->isVisible());
    Pages.Set(QStringLiteral("/dudizuzaduz/match/matchbaoming.php"), QStringLiteral("1"));
    form->Image45->click();
    EXPECT_EQ(Shown().last(), QStringLiteral("报名成功！！"));
    EXPECT_TRUE(form->Image45->isHidden());
    EXPECT_TRUE(form->Image49->isVisible());
    EXPECT_TRUE(Pages.Log().contains(QStringLiteral("/dudizuzaduz/match/matchbaoming.php?a=amy")));
    form->Image49->click();
    EXPECT_TRUE(form->sccupLayout->isHidden());
    // Page 8 is the match centre, so the click both closes the panel and changes the page.
    EXPECT_EQ(form->CurYPos, 8);
}

// Account and password travel as one text and must come back unchanged. The second password has
// blanks, a comma and characters outside ASCII, so a split at the wrong comma or a wrong encoding
// would show; the empty one must come back empty and not count as an error.
TEST(CupLoginToken, RoundTripsAndHidesThePlainText)
{
    for (const char* password : {"pw", "密码 with blanks,and a comma", ""}) {
        const QString plain = QString::fromUtf8(password);
        const QString token = BuildCupLoginToken(QStringLiteral("amy"), plain);
        // The token must differ from the plain Base64 form of "amy,password", which could be read
        // back without the token's own decoder.
        EXPECT_NE(token, QString::fromLatin1((QStringLiteral("amy,") + plain).toUtf8().toBase64()));
        QString account, back;
        ASSERT_TRUE(DecodeCupLoginToken(token, account, back));
        EXPECT_EQ(account, QStringLiteral("amy"));
        EXPECT_EQ(back, plain);
    }
    QString account, password;
    // Text that is no token is refused with false, so callers have to check the result before
    // using the account and the password.
    EXPECT_FALSE(DecodeCupLoginToken(QStringLiteral("%%%"), account, password));
}

TEST_F(MainPanels, CupSiteLoginGoesThroughAOneUsePage)
{
    TBrowserRecorder browser;
    // While the scope lives, addresses go to the recorder and no browser is started. It is
    // declared before the form, and is therefore destroyed after it.
    TBrowserRecorderScope scope(browser);
    auto form = LoggedIn();
    form->selfPassword = QStringLiteral("s3cret-pw");
    const QString path = form->Image46Click();
    ASSERT_FALSE(path.isEmpty());
    // The browser is given only the page's path.
    ASSERT_EQ(browser.Urls.size(), 1);
    EXPECT_TRUE(browser.Urls[0].startsWith(QStringLiteral("file://")));
    EXPECT_FALSE(browser.Urls[0].contains(QStringLiteral("s3cret")));
    // Mode 0600: nothing for the group or others.
    EXPECT_EQ(int(QFileInfo(path).permissions() & 0x77), 0);
    EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::ReadOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(page.contains(QStringLiteral("s3cret-pw")));
    // The token is built a second time for the comparison, which works because equal input gives
    // an equal token. It is encoded for the query first and escaped for HTML second, the order in
    // which a browser undoes the two layers in reverse.
    EXPECT_TRUE(page.contains(
        EncodeQueryValue(BuildCupLoginToken(QStringLiteral("amy"), QStringLiteral("s3cret-pw")))
            .toHtmlEscaped()));
    EXPECT_TRUE(page.contains(QStringLiteral("/match/yhlogin.php?a=")));
    // Gone with the form.
    form.reset();
    EXPECT_FALSE(QFile::exists(path));
}

// The first showing makes the frame, initialises it and connects its words before the day is set.
// Words are then sent as if the user had pressed something in the frame, and the page's answer
// decides: "0" gives a message and "5" becomes the new day.
TEST_F(MainPanels, SignInShowsTheDayAndSignsIn)
{
    auto form = LoggedIn();
    Word(*form, QStringLiteral("showqiandao 3 0"));
    ASSERT_NE(SignIn, nullptr);
    EXPECT_TRUE(form->qiandaoLayout->isVisible());
    EXPECT_EQ(SignIn->Calls,
              (QStringList{QStringLiteral("init 1 0"), QStringLiteral("SetOnSendOut"),
                           QStringLiteral("changeday 3 0")}));
    Pages.Set(QStringLiteral("/dudizuzaduz/match/qiandao.php"), QStringLiteral("0"));
    SignIn->Send(QStringLiteral("qiandao"));
    EXPECT_EQ(Shown(),
              QStringList{QStringLiteral("签到失败！请报名参加Virelle杯全国Qelvar欢乐赛！")});
    EXPECT_FALSE(form->Timer8.isActive());
    Pages.Set(QStringLiteral("/dudizuzaduz/match/qiandao.php"), QStringLiteral("5"));
    SignIn->Send(QStringLiteral("qiandao"));
    EXPECT_EQ(SignIn->Calls.last(), QStringLiteral("changeday 5 1"));
    EXPECT_TRUE(form->Timer8.isActive());
    EXPECT_EQ(form->Timer8.interval(), 3000);
    // After a successful sign-in the panel stays for the three seconds of Timer8, and one tick
    // closes it.
    form->Timer8Timer();
    EXPECT_TRUE(form->qiandaoLayout->isHidden());
    EXPECT_TRUE(Pages.Log().contains(QStringLiteral("/dudizuzaduz/match/qiandao.php?a=amy")));
    Word(*form, QStringLiteral("showqiandao 4 1"));
    SignIn->Send(QStringLiteral("close"));
    EXPECT_TRUE(form->qiandaoLayout->isHidden());
    // The second showing uses the same frame again: a second "init 1 0" would mean that it had
    // been made or reset anew.
    EXPECT_EQ(SignIn->Calls.count(QStringLiteral("init 1 0")), 1);
}

// With no factory the panel still opens with a placeholder, and SignInFrame returns null. The word
// therefore goes straight to the form's handler, which must cope with the missing frame and still
// start the closing timer.
TEST_F(MainPanels, SignInWithoutItsFrameShowsThePlainPage)
{
    WithSignIn = false;
    auto form = LoggedIn();
    Word(*form, QStringLiteral("showqiandao 3 0"));
    EXPECT_TRUE(form->qiandaoLayout->isVisible());
    EXPECT_EQ(form->SignInFrame(), nullptr);
    Pages.Set(QStringLiteral("/dudizuzaduz/match/qiandao.php"), QStringLiteral("5"));
    QString word = QStringLiteral("qiandao");
    form->OnSignInWord(word);
    EXPECT_TRUE(form->Timer8.isActive());
}

TEST_F(MainPanels, AnnouncementTextWords)
{
    auto form = LoggedIn();
    // The pairs sit on both sides of each limit: 50, 100 and 200 characters are the first lengths
    // of the next height. Characters count, not bytes: 49 of these take 147 bytes in UTF-8 and
    // still give 150, the height of the shortest texts.
    const struct {
        int Length;
        int Height;
    } rows[] = {{49, 150}, {50, 200}, {99, 200}, {100, 300}, {199, 300}, {200, 400}};
    for (const auto& row : rows) {
        Word(*form, QStringLiteral("wenzi ") + QString(row.Length, u'字'));
        EXPECT_EQ(form->gonggaoLayout->height(), row.Height) << row.Length;
    }
    EXPECT_TRUE(form->gonggaoLayout->isVisible());
    EXPECT_TRUE(form->HtPanel1->isVisible());
    EXPECT_TRUE(form->Memo4->isHidden());
    // Server text shows as characters: no markup, no link.
    Word(*form, QStringLiteral("wenzi <b>x</b><a href='http://h'>y</a>"));
    EXPECT_EQ(form->HtPanel1->toPlainText().trimmed(),
              QStringLiteral("<b>x</b><a href='http://h'>y</a>"));
    Word(*form, QStringLiteral("gonggaomemo 今晚八点比赛"));
    EXPECT_TRUE(form->Memo4->isVisible());
    EXPECT_TRUE(form->HtPanel1->isHidden());
    // The memo puts an empty line before the text, and the two text widgets exclude each other, so
    // this word has also hidden the panel of the one before.
    EXPECT_EQ(form->Memo4->toPlainText(), QStringLiteral("\n今晚八点比赛"));
    form->Image36->click();
    EXPECT_TRUE(form->gonggaoLayout->isHidden());
}

// The reminder is suppressed on the lobby and on the match centre, and appears on the user centre.
// The ticks are made by calling the timer slots, so the test does not depend on real time.
TEST_F(MainPanels, ReminderOnlyOverOtherPagesCountsDownAndBlinks)
{
    auto form = LoggedIn();
    // The lobby in front: nothing.
    Word(*form, QStringLiteral("bringtofront"));
    EXPECT_TRUE(form->tixingLayout->isHidden());
    form->Image23Click();
    Word(*form, QStringLiteral("bringtofront"));
    EXPECT_TRUE(form->tixingLayout->isHidden());

    form->Image12Click();
    // The second round proves that the end of the first restored the count; a counter left at 0
    // would break the next reminder.
    for (int round = 0; round < 2; ++round) {
        Word(*form, QStringLiteral("bringtofront"));
        ASSERT_TRUE(form->tixingLayout->isVisible());
        EXPECT_EQ(form->tixingLayout->x(),
                  form->workLayout->width() - form->tixingLayout->width() - 50);
        EXPECT_EQ(form->tixingLayout->y(), 50);
        EXPECT_TRUE(form->Timer3.isActive());
        EXPECT_TRUE(form->Timer4.isActive());
        // The count starts at 10, so nine ticks leave 1 with the panel still open, and the tenth
        // closes it, stops both timers and sets count and bar back to 10.
        for (int tick = 0; tick < 9; ++tick)
            form->Timer3Timer();
        EXPECT_EQ(form->ProgressBar1->value(), 1);
        EXPECT_TRUE(form->tixingLayout->isVisible());
        form->Timer3Timer();
        EXPECT_TRUE(form->tixingLayout->isHidden());
        EXPECT_FALSE(form->Timer3.isActive());
        EXPECT_FALSE(form->Timer4.isActive());
        EXPECT_EQ(form->tixingCount, 10);
        EXPECT_EQ(form->ProgressBar1->value(), 10);
    }
    // The blink alternates, the flag kept between reminders.
    QList<QRgb> colours;
    // Three ticks give grey, pink and grey again. Closing a reminder does not reset the flag
    // behind this, so where the next one starts depends on how many ticks came before.
    for (int tick = 0; tick < 3; ++tick) {
        form->Timer4Timer();
        colours << form->tixingLayout->palette().color(QPalette::Window).rgba();
    }
    EXPECT_EQ(colours, (QList<QRgb>{0xFFB0B0B0, 0xFFF3D9D9, 0xFFB0B0B0}));
    // The link takes the user to the lobby; "不再提醒" stops the reminders.
    Word(*form, QStringLiteral("bringtofront"));
    form->TixingLink->click();
    EXPECT_TRUE(form->tixingLayout->isHidden());
    EXPECT_EQ(form->CurYPos, 7);
    form->Image12Click();
    // The user centre is in front again, where the reminder appeared before, so the check box
    // alone can be what keeps it hidden.
    form->CheckBox3->setChecked(true);
    Word(*form, QStringLiteral("bringtofront"));
    EXPECT_TRUE(form->tixingLayout->isHidden());
}

// Role 6 is a parent account. The hall's word holds one line for each status, and the places found
// become Button8 and Button9 in that order, with their targets kept in clickList at the same
// positions.
TEST_F(MainPanels, ParentViewButtonsTakeTheParentToTheChild)
{
    auto form = LoggedIn(6);
    // The "-1" line gives the text only, so "2`kid" is the first button and the match the second,
    // and the height becomes 73 + 2 * 32 = 137.
    Word(*form, QStringLiteral("jiazhang -1\r\n2`kid\r\n0`kid``10.0.0.1`8005`校赛`12`3"));
    EXPECT_TRUE(form->jiazhangLayout->isVisible());
    EXPECT_EQ(form->Text16->text(), QStringLiteral("您的孩子目前在语音教室听课"));
    EXPECT_EQ(form->Button8->text(), QStringLiteral("电信服务器一"));
    EXPECT_EQ(form->Button9->text(), QStringLiteral("校赛"));
    EXPECT_TRUE(form->Button9->isVisible());
    EXPECT_EQ(form->jiazhangLayout->height(), 137);
    // The lobby is in front: only the mirror changes.
    form->Button8->click();
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("MirrorClick")),
              QStringList{QStringLiteral("MirrorClick 1")});
    EXPECT_TRUE(LastLobby->CallsOf(QStringLiteral("zoomout")).isEmpty());
    // The match: its school-match tab.
    form->Button9->click();
    ASSERT_EQ(Matches.size(), 1);
    EXPECT_TRUE(Matches[0]->Calls.contains(QStringLiteral("SetGameid 12")));
    EXPECT_TRUE(form->bisaiLayout->isVisible());
    // From another page the lobby comes back first.
    form->Image12Click();
    form->Button8->click();
    EXPECT_EQ(form->CurYPos, 7);
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("zoomout")).size(), 1);

    // One location: Button9 does nothing.
    Word(*form, QStringLiteral("jiazhang 5`kid"));
    EXPECT_EQ(form->clickList.size(), 1u);
    EXPECT_TRUE(form->Button9->isHidden());
    const qsizetype calls = LastLobby->Calls.size();
    // The handler is called directly because the button is hidden. With a single entry in
    // clickList there is no second one to read, so the handler must check the size first.
    form->Button9Click();
    EXPECT_EQ(LastLobby->Calls.size(), calls);
    EXPECT_EQ(form->jiazhangLayout->height(), 105);

    Word(*form, QStringLiteral("jiazhang -3"));
    EXPECT_EQ(form->Text16->text(), QStringLiteral("非法的家长账号"));
    // The height went from 137 to 105 and now to 73: each word sets it afresh, so it neither adds
    // up nor keeps the space of buttons that are gone.
    EXPECT_EQ(form->jiazhangLayout->height(), 73);
    EXPECT_TRUE(form->Button8->isHidden());
}

} // namespace
