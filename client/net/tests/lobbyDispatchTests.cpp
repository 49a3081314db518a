/*
 * Drives the lobby with server input and checks what it shows, sends and passes on. Some tests
 * connect it to a local listener and compare the answer frames byte by byte; the others make it
 * offline and feed text lines straight to the dispatcher. User and game lists come either as lines
 * or as a binary snapshot, and both must end in the same sorted state. Lines that arrive before
 * the user list closes are held back, so tests of later events load the lists first. Local helpers
 * build wire records, measure colour contrast and keep a question open during handling.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "client/net/UserListObtain_New.h"
#include "client/net/linkFrames.h"
#include "client/net/mirrors.h"
#include "client/net/tests/lobbyTestSupport.h"
#include "common/handshake.h"

using namespace lobbytest;

namespace {

// The own row for these tests: id 100, rating 1500, school 7. The expected orders and words
// further down are worked out from these numbers.
const TUserSpec Me{100, QStringLiteral("me"), 1500, 7};

QString B64(const QString& Text)
{
    // Trimmed so that whitespace at the ends of the encoded text does not become part of the fed
    // line.
    return Base64EncodeText(Text).trimmed();
}

} // namespace

class LobbyDispatch : public LobbyTest {};

TEST_F(LobbyDispatch, LoginHandshakeAnswersEachLineWithItsFrames)
{
    // Port 0 lets the system choose a free port, so parallel runs do not collide. The listener
    // must exist before SetServerInfo, which is given the port actually chosen.
    TAddressListener server("127.0.0.1", 0);
    Make();
    Lobby->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("me"),
                         QStringLiteral("secret"));
    const loopback::TPeer peer = server.Accept();
    ASSERT_TRUE(peer.Valid());
    ASSERT_TRUE(peer.Send("200001 LINKCH\r"));
    // 30 bytes are the whole answer: 7 for "300001 ", 20 for the computed answer and 3 for " 1"
    // with the carriage return. That is why mid(7, 20) cuts out the part to check.
    const QByteArray linkAnswer = Collect(peer, 30);
    ASSERT_TRUE(linkAnswer.startsWith("300001 ") && linkAnswer.endsWith(" 1\r"));
    EXPECT_TRUE(CheckLinkAnswer(QStringLiteral("LINKCH"),
                                QString::fromLatin1(linkAnswer.mid(7, 20)), Settings));

    // One exchange: the frame the server sends and the exact bytes the lobby must answer with.
    struct TStep {
        QByteArray In;
        QByteArray Out;
    };
    const QString loginAnswer = BuildLoginAnswer(QStringLiteral("LOGINCH"), Settings);
    // An answer starts with a 16-bit length, low byte first, that counts what follows it. For "me"
    // it is 4: the kind byte, the text's length byte and two characters. For the login answer it
    // is 22, hence 20 characters. The last step expects five frames in one go, so their order is
    // checked too.
    const TStep steps[] = {
        {Frame(50, TBytes().b16("LOGINCH").bytes()),
         TBytes().i16(22).u8(3).b8(loginAnswer.toLatin1().constData()).bytes()},
        {Frame(51), TBytes().i16(4).u8(4).b8("me").bytes()},
        {Frame(52), TBytes().i16(8).u8(5).b8("secret").bytes()},
        {Frame(54), QByteArray::fromHex("02000100"
                                        "0300020228"
                                        "02000801"
                                        "02000901"
                                        "01000A")},
    };
    for (const TStep& step : steps) {
        ASSERT_TRUE(peer.Send(step.In));
        // The number of bytes to read comes from the expected answer, and both sides are compared
        // as hex so that a failure shows readable bytes.
        EXPECT_EQ(Hex(Collect(peer, step.Out.size())), Hex(step.Out));
    }

    // The debug copy holds the lines received, never what was sent.
    ASSERT_TRUE(Lobby->saveDebugFile());
    QFile debug(Dir.filePath(QStringLiteral("debugfile_new.txt")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    const QByteArray trace = debug.readAll();
    EXPECT_TRUE(trace.contains("200003"));
    EXPECT_FALSE(trace.contains("secret"));

    // An address list starts the snapshot thread; one that cannot be reached falls back to the
    // game server's lists.
    const QByteArray address = "127.0.0.1 " + QByteArray::number(loopback::ClosedPort()) + '`';
    // ClosedPort supplies a port with no listener, so the snapshot connection fails. The entry is
    // host, space, port and a closing backquote.
    ASSERT_TRUE(peer.Send(Frame(1, TBytes().b16(address.constData()).bytes())));
    // The fallback is three frames of 4, 4 and 3 bytes, together the 11 collected here.
    EXPECT_EQ(Hex(Collect(peer, 11)), Hex(QByteArray::fromHex("02003701"
                                                              "02003801"
                                                              "01000A")));
    // After the fallback the lobby must be back in line mode with the snapshot connection gone, or
    // the game server's lists would meet a half-open snapshot.
    EXPECT_FALSE(Lobby->NowUseStreamData);
    EXPECT_TRUE(Lobby->TestTCP.isNull());
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("获取用户列表..."));
}

TEST_F(LobbyDispatch, LinesBeforeTheUserListAreActedOnAfterItsStopInOrder)
{
    MakeOffline();
    // Two announcements with an arrival between them: the chat texts prove that the order is kept,
    // and the arrival proves that other kinds of line are held as well.
    Feed(QStringLiteral("230005 5 ") + B64(QStringLiteral("第一")));
    Feed(QStringLiteral("240001 ") + UserRow({9, QStringLiteral("late")}));
    Feed(QStringLiteral("230005 5 ") + B64(QStringLiteral("第二")));
    EXPECT_TRUE(ChatTexts().isEmpty());
    // Held lines are counted as they came, one entry per line, with nothing merged or dropped.
    EXPECT_EQ(Lobby->NotTreated.size(), 3);

    // Loading the lists feeds the stop of the user list, which releases the held lines. User 9 is
    // therefore added to a list that already holds the own row.
    LoadLists({Me});
    EXPECT_EQ(ChatTexts(), (QStringList{QStringLiteral("[学校公告]：第一"),
                                        QStringLiteral("[学校公告]：第二")}));
    EXPECT_NE(Lobby->FindUserById(9), nullptr);
    EXPECT_TRUE(Lobby->NotTreated.isEmpty());
}

TEST_F(LobbyDispatch, ASecondDisconnectAndErrorsDuringAMirrorSwitchHaveNoEffect)
{
    MakeOffline();
    // The first disconnect starts the reconnect timer. The second is written in lower case, so it
    // also checks that case does not matter.
    Feed(QStringLiteral("DISCONNECT"));
    EXPECT_TRUE(Lobby->Timer13->isActive());
    // Counted, a second one would show the attempt on the running reconnect timer.
    Feed(QStringLiteral("disconnect"));
    EXPECT_TRUE(Lobby->label2->text().isEmpty());

    Lobby->Timer13->stop();
    // While the lobby moves to another mirror, losing the old connection is expected, so neither
    // word may start a reconnect.
    Lobby->nowChangeToOtherServer = true;
    Feed(QStringLiteral("ERROR"));
    Feed(QStringLiteral("FAILD"));
    EXPECT_FALSE(Lobby->Timer13->isActive());

    Lobby->nowChangeToOtherServer = false;
    Feed(QStringLiteral("FAILD"));
    EXPECT_TRUE(Lobby->Timer13->isActive());
    // With the timer already running, an ERROR reports the attempt in the label. The count in the
    // text is still 0 here.
    Feed(QStringLiteral("ERROR"));
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("连接大厅失败，第0次重新连接，请稍候..."));
}

TEST_F(LobbyDispatch, PopulationLineFillsTheMirrorLabelsWithZeroForMissingCounts)
{
    MakeOffline();
    LoadLists({Me});
    // The counts do not follow the label numbers: the first, 5, belongs to Label12 and the second,
    // 7, to Label11. The remaining three are absent from the line and must read 0 rather than keep
    // an old text.
    Feed(QStringLiteral("251111 5|7|"));
    EXPECT_EQ(Lobby->Label12->text(), QStringLiteral("联通服务器  (5人)"));
    EXPECT_EQ(Lobby->Label11->text(), QStringLiteral("电信服务器一(7人)"));
    EXPECT_EQ(Lobby->Label13->text(), QStringLiteral("全网服务器  (0人)"));
    EXPECT_EQ(Lobby->Label14->text(), QStringLiteral("移动服务器  (0人)"));
    EXPECT_EQ(Lobby->Label15->text(), QStringLiteral("电信服务器二(0人)"));
}

namespace {
// The contrast of two colours as readers judge it: 1 for equal ones, 21 for black on white.
double Contrast(const QColor& A, const QColor& B)
{
    // Relative luminance as the web accessibility guidelines define it. The three weights add up
    // to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor& C) {
        // Undoes the sRGB curve for one channel given as 0 to 1; the weights are valid only for
        // linear light.
        const auto linear = [](double V) {
            return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(C.redF()) + 0.7152 * linear(C.greenF()) + 0.0722 * linear(C.blueF());
    };
    const double a = luminance(A), b = luminance(B);
    // Taking the larger value first makes the order of the arguments irrelevant. For black and
    // white this is (1 + 0.05) / (0 + 0.05) = 21, and the added 0.05 also keeps the divisor above
    // zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
} // namespace

TEST_F(LobbyDispatch, TheMirrorLabelsReadOnTheBoxBehindThem)
{
    MakeOffline();
    LoadLists({Me});
    auto* box = Lobby->findChild<QGroupBox*>(QStringLiteral("mirrorBox"));
    ASSERT_NE(box, nullptr);
    // Shown before the grab so that the layout has placed the labels; their positions are used
    // below to find the pixel to sample.
    Lobby->show();
    const QImage drawn = box->grab().toImage();
    for (QLabel* label :
         {Lobby->Label11, Lobby->Label12, Lobby->Label13, Lobby->Label14, Lobby->Label15}) {
        // The box shows through just before the label's text (and after the current one's
        // marker).
        const QPoint behind(label->x() - 2, label->y() + label->height() / 2);
        const QColor ink = label->palette().color(QPalette::WindowText);
        // The grabbed image is in device pixels while label positions are in logical ones, hence
        // the multiplication by the ratio. 4.5 is the guidelines' minimum contrast for text of
        // normal size.
        EXPECT_GE(Contrast(ink, drawn.pixelColor(behind * drawn.devicePixelRatio())), 4.5)
            << label->text().toStdString() << " in " << ink.name().toStdString();
    }
}

TEST_F(LobbyDispatch, OwnCourageSetsTheChallengeLimit)
{
    // The pairs sit on both sides of the steps at 80, 100 and 200: courage 79 gives 3 and 80 gives
    // 5, 99 still gives 5 and 100 gives 6, 199 gives 8 and 200 gives 10.
    const std::pair<int, int> cases[] = {{79, 3},  {80, 5},  {99, 5},  {100, 6},
                                         {150, 8}, {199, 8}, {200, 10}};
    for (const auto& [brave, limit] : cases) {
        // A fresh lobby for each value, so that a limit left by the previous case cannot make this
        // one pass.
        MakeOffline();
        TUserSpec me = Me;
        me.Brave = brave;
        LoadLists({me});
        EXPECT_EQ(Lobby->tiaozhanLimit, limit) << "courage " << brave;
        EXPECT_EQ(Lobby->Label4->text(), QStringLiteral("我的勇气值：") + QString::number(brave));
    }
    // Without an own row: defaults, and no words for the main form.
    MakeOffline();
    // The cases above have already recorded words with an own row; they must go, or the last check
    // would find them.
    Words.clear();
    LoadLists({{5, QStringLiteral("other")}});
    EXPECT_EQ(Lobby->tiaozhanLimit, 5);
    EXPECT_EQ(Lobby->selfRoleID, 0);
    EXPECT_FALSE(Words.join(u'|').contains(QStringLiteral("userinfo")));
}

TEST_F(LobbyDispatch, RepeatedUserIdAndGameWithoutAPlayerAreDiscarded)
{
    MakeOffline();
    // User 5 comes twice and the first row stays. Game 2 names player 77, who is not listed, so it
    // is dropped. The third game repeats id 1 with the colours swapped.
    LoadLists({Me, {5, QStringLiteral("first")}, {5, QStringLiteral("second")}},
              {GameRow(1, 100, 5), GameRow(2, 100, 77), GameRow(1, 5, 100)});
    ASSERT_NE(Lobby->FindUserById(5), nullptr);
    EXPECT_EQ(Lobby->FindUserById(5)->username, QStringLiteral("first"));
    EXPECT_EQ(Lobby->AllUsers.size(), 2u);
    EXPECT_EQ(GameOrder(), QList<int32_t>{1});
    // White is still 100, which shows that the first row for game 1 was kept; the repeated one
    // would have put 5 there.
    EXPECT_EQ(Lobby->FindGameById(1)->whitePlayer->ID, 100);
}

TEST_F(LobbyDispatch, LinesOfNoEffectChangeNothing)
{
    MakeOffline();
    // The lists must be complete first. Otherwise the lines below would be put aside in NotTreated
    // instead of being dispatched.
    LoadLists({Me, {5, QStringLiteral("other")}}, {GameRow(1, 100, 5)});
    ForgetSent();
    Words.clear();
    // Collects what a line could visibly change. The held lines are part of it, so a line wrongly
    // kept for later counts as a change too.
    const auto state = [this] {
        return std::make_tuple(UserOrder(), GameOrder(), ChatTexts(), Lobby->label2->text(),
                               Lobby->Label11->text(), Lobby->NotTreated, Lobby->HallCaption());
    };
    const auto before = state();
    // The set mixes bare codes, codes with arguments and a plain word without a number. Each must
    // pass without a frame sent, a word to the main form or a change in the lists.
    for (const char* line :
         {"240012", "210012 1", "800001 x", "STARTUDP", "250023 1", "220001 5 hello", "999999 1"})
        Feed(QString::fromLatin1(line));
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_TRUE(Words.isEmpty());
}

TEST_F(LobbyDispatch, ListTransfersShowTheirProgressAndCaptionTheHallByMirror)
{
    // The caption is derived from the host the lobby was given, so each caption check needs a
    // lobby made for that host.
    MakeOffline(MirrorHost(*MirrorByIndex(1), Settings));
    Feed(QStringLiteral("210003 --start--"));
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("获取用户列表..."));
    EXPECT_FALSE(Lobby->prepareLayout->isHidden());
    EXPECT_EQ(Lobby->HallCaption(), QStringLiteral("对局室大厅(电信服务器一)"));
    Feed(QStringLiteral("210003 ") + UserRow(Me));
    Feed(QStringLiteral("210003 --stop--"));
    Feed(QStringLiteral("210004 --start--"));
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("获取对局列表..."));
    Feed(QStringLiteral("210004 --stop--"));
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("数据读取成功！"));
    // The progress panel stays open across both transfers and closes at the stop of the games,
    // when both timers must be running too.
    EXPECT_TRUE(Lobby->prepareLayout->isHidden());
    EXPECT_TRUE(Lobby->Timer8->isActive());
    EXPECT_TRUE(Lobby->Timer4->isActive());

    for (const TMirror& m : MirrorTable) {
        MakeOffline(MirrorHost(m, Settings));
        Feed(QStringLiteral("210003 --start--"));
        EXPECT_EQ(Lobby->HallCaption(), m.TabCaption.toString());
    }
    // This host is expected to match no mirror, and the caption then has no mirror name in
    // brackets.
    MakeOffline(QStringLiteral("127.0.0.9"));
    Feed(QStringLiteral("210003 --start--"));
    EXPECT_EQ(Lobby->HallCaption(), QStringLiteral("对局室大厅"));
}

TEST_F(LobbyDispatch, OwnRowNamesTheButtonsAndChatChannelsByRole)
{
    // What one role should see: the texts of two buttons and the chat channels in their order.
    struct TCase {
        int Role;
        const char16_t* Classmates;
        const char16_t* Teachers;
        QStringList Channels;
    };
    // Role 1 alone changes the button texts, and roles 2 and 3 get the announcement channel before
    // the school one. The 9 stands for a role without an entry of its own and must behave like 0.
    const TCase cases[] = {
        {0, u"我的同学", u"我的老师", {QStringLiteral("聊天")}},
        {1, u"本校师生", u"本校老师", {QStringLiteral("学校")}},
        {2, u"我的同学", u"我的老师", {QStringLiteral("公告"), QStringLiteral("学校")}},
        {3, u"我的同学", u"我的老师", {QStringLiteral("公告"), QStringLiteral("学校")}},
        {9, u"我的同学", u"我的老师", {QStringLiteral("聊天")}},
    };
    for (const TCase& c : cases) {
        MakeOffline();
        Words.clear();
        TUserSpec me = Me;
        me.Role = c.Role;
        LoadLists({me});
        EXPECT_EQ(Lobby->Button5->text(), QString::fromUtf16(c.Classmates)) << c.Role;
        EXPECT_EQ(Lobby->Button7->text(), QString::fromUtf16(c.Teachers)) << c.Role;
        QStringList channels;
        for (int i = 0; i < Lobby->ComboBox1->count(); ++i)
            channels.append(Lobby->ComboBox1->itemText(i));
        EXPECT_EQ(channels, c.Channels) << c.Role;
        // talkOppId runs parallel to the combo box: one entry per item, empty for a channel
        // because it has no partner id. If the sizes differed, the selected index would point to
        // the wrong partner.
        EXPECT_EQ(Lobby->talkOppId, QStringList(QList<QString>(c.Channels.size())));
        EXPECT_EQ(Lobby->ComboBox1->currentIndex(), 0);
        EXPECT_EQ(Lobby->selfRoleID, c.Role);
    }
    // The words of the own row, in their order.
    ASSERT_GE(Words.size(), 3);
    // Words is cleared in each pass, so these come from the last case: role 9, then school 7, id
    // 100 and rating 1500.
    EXPECT_EQ(Words[0], QStringLiteral("userinfo me`me`9`7`100`1500`"));
    EXPECT_EQ(Words[1],
              QStringLiteral("rankinfo ") + RatingToRankText(1500) + QStringLiteral("`1500`3`4`"));
    EXPECT_EQ(Words[2],
              QStringLiteral("rankinfo1 ") + RatingToRankCode(1500) + QStringLiteral("`1500`3`4`"));
}

TEST_F(LobbyDispatch, UsersSortOwnRowSchoolmatesRestAndGamesStrongestFirst)
{
    MakeOffline();
    LoadLists({{1, QStringLiteral("far"), 900, 3},
               {2, QStringLiteral("mate"), 2000, 7},
               Me,
               {4, QStringLiteral("low"), 300, 4},
               {5, QStringLiteral("weak"), 100, 7}},
              {GameRow(10, 1, 4), GameRow(11, 2, 5), GameRow(12, 100, 1)});
    // Own row first, then school 7 by rising rating (5 with 100, 2 with 2000), then the rest by
    // rising rating (4 with 300, 1 with 900).
    EXPECT_EQ(UserOrder(), (QList<int32_t>{100, 5, 2, 4, 1}));
    // Games go by the sum of both ratings, highest first: 12 has 1500 + 900 = 2400, 11 has 2000 +
    // 100 = 2100 and 10 has 900 + 300 = 1200.
    EXPECT_EQ(GameOrder(), (QList<int32_t>{12, 11, 10}));

    // Users entering later take their sorted places.
    Feed(QStringLiteral("240001 ") + UserRow({6, QStringLiteral("mid"), 1000, 7}));
    Feed(QStringLiteral("240001 ") + UserRow({8, QStringLiteral("top"), 5000, 2}));
    // User 6, a schoolmate with 1000, lands between 100 and 2000. User 8 has 5000 but another
    // school, so he goes to the very end.
    EXPECT_EQ(UserOrder(), (QList<int32_t>{100, 5, 6, 2, 4, 1, 8}));
}

TEST_F(LobbyDispatch, CloseStepsFetchThePagesInOrderAndRefuseChallengesWhenAsked)
{
    TPages pages;
    // Set before the lobby is made, so that its page requests go to the local server from the
    // start.
    Settings.WebPort = pages.Port();
    // The page holds two sections, each opened by a word and closed by the same word with "ok".
    // The lines between them are the names.
    pages.Reply(QStringLiteral("/dudizuzaduz/findE.htm"),
                QStringLiteral("friend\r\nfa\r\nfriendok\r\nblack\r\nba\r\nblackok\r\n"));
    pages.Reply(QStringLiteral("/dudizuzaduz/match/bisaistart.php"), QStringLiteral(" 12 "));
    pages.Reply(QStringLiteral("/dudizuzaduz/match/gonggaomatch.php"),
                QStringLiteral("gonggao 第1期"));
    pages.Reply(QStringLiteral("/dudizuzaduz/match/gonggaoqiandao.php"), QStringLiteral("qd 3 1"));
    MakeOffline();
    Lobby->CheckBox1->setChecked(true);
    Lobby->CheckBox4->setChecked(false);
    // Drops whatever was sent while the lobby was set up, so that the comparison below sees just
    // the frames of the list close.
    ForgetSent();
    LoadLists({Me});
    EXPECT_EQ(
        pages.Pages(),
        (QStringList{QStringLiteral("findE.htm"), QStringLiteral("bisaistart.php"),
                     QStringLiteral("gonggaomatch.php"), QStringLiteral("gonggaoqiandao.php")}));
    // With CheckBox1 ticked the close sends one frame: length 2, then the bytes 28 and 01. With
    // the box cleared, further down, nothing is sent.
    EXPECT_EQ(Hex(Sent()), Hex(QByteArray::fromHex("02002801")));
    EXPECT_EQ(Lobby->FriendList, QStringList{QStringLiteral("fa")});
    EXPECT_EQ(Lobby->BlackList, QStringList{QStringLiteral("ba")});
    EXPECT_TRUE(Words.contains(QStringLiteral("bisaistart 12")));
    // The page's first word is replaced by the main form's own: "gonggao" becomes "showgonggao"
    // and "qd" becomes "showqiandao", with the rest passed on unchanged.
    EXPECT_TRUE(Words.contains(QStringLiteral("showgonggao 第1期")));
    EXPECT_TRUE(Words.contains(QStringLiteral("showqiandao 3 1")));

    // The match notice is asked again only while no announcement has been shown.
    pages.Clear();
    Lobby->CheckBox1->setChecked(false);
    ForgetSent();
    // A second close in the same lobby. The friend page is not fetched again either, so its lists
    // are loaded once and the other pages are asked anew.
    Feed(QStringLiteral("210004 --stop--"));
    EXPECT_EQ(pages.Pages(), (QStringList{QStringLiteral("bisaistart.php"),
                                          QStringLiteral("gonggaoqiandao.php")}));
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(LobbyDispatch, RegisteredMatchIsOfferedOnceAndTheAnswerCarriesTheAccount)
{
    MakeOffline();
    // Must be set before the lists are loaded, because the offer is made while they close. The
    // recorder then answers with the scripted Yes instead of opening a box.
    Lobby->SetGameCanEnter(true);
    MessageRecorder()->Answers = {mrYes};
    LoadLists({Me});
    ASSERT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("你报名的比赛正在进行中,是否进入比赛?")});
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
    // After the login data come rating 1500, id 100 and, last, school 7, so the main form can
    // enter the match without asking the lobby again.
    EXPECT_TRUE(Words.contains(QStringLiteral("entermatch me`secret`1500`100`0`7`")));
    Feed(QStringLiteral("210004 --stop--"));
    // The count stays at 1: a repeated list close must not ask the same question twice.
    EXPECT_EQ(MessageRecorder()->Messages.size(), 1);
}

namespace {

// The wire records of the snapshot for a user and a game.
QByteArray UserWire(const THallUserRecord& U)
{
    // Order and widths make up the record, since no field is tagged. One wrong width would shift
    // the fields after it. The account name goes out as Latin-1, the alias and the place as wide
    // text because they hold Chinese.
    return TBytes()
        .i32(U.ID)
        .i16(U.levelscore)
        .i16(U.wins)
        .i16(U.lost)
        .i16(U.groupid)
        .u8(U.OnlineStatus)
        .i16(U.brave)
        .u8(U.roleid)
        .i16(U.picID)
        .u8(U.canDare)
        .u8(U.canPlay)
        .b8(U.username.toLatin1().constData())
        .w8(U.aliasname)
        .w8(U.where)
        .bytes();
}

// A game carries the ids of its players, not their names, so the user records have to come earlier
// in the snapshot.
QByteArray GameWire(const THallGameRecord& G)
{
    return TBytes()
        .i16(G.id)
        .u8(G.handi)
        .u8(G.MatchStatus)
        .i16(G.freeTime)
        .u8(G.MatchType)
        .i32(G.whiteId)
        .i32(G.blackId)
        .b8(G.komi.toLatin1().constData())
        .bytes();
}

// Score and School are narrowed to 16 bits, so values passed in must stay below 32768; the largest
// used here is 9000.
THallUserRecord SnapshotUser(int32_t Id, const char* Name, int Score, int School)
{
    THallUserRecord u;
    u.ID = Id;
    u.username = QString::fromLatin1(Name);
    u.aliasname = QStringLiteral("名") + QString::number(Id);
    u.where = QStringLiteral("上海");
    u.levelscore = int16_t(Score);
    u.groupid = int16_t(School);
    u.brave = 120;
    u.canDare = 1;
    u.canPlay = 1;
    u.wins = 2;
    u.lost = 1;
    return u;
}

// The match type is left at the record's default, so a type that differs later was derived by the
// lobby from the handicap.
THallGameRecord SnapshotGame(int16_t Id, int32_t White, int32_t Black, uint8_t Handi)
{
    THallGameRecord g;
    g.id = Id;
    g.whiteId = White;
    g.blackId = Black;
    g.handi = Handi;
    g.MatchStatus = 1;
    g.freeTime = 900;
    g.komi = QStringLiteral("7.5");
    return g;
}

} // namespace

TEST_F(LobbyDispatch, SnapshotAndLinePathsGiveTheSameUsersAndGamesInTheSameOrder)
{
    // The fifth row repeats id 2 with a low rating and the own school. If it were taken, both the
    // count and the order would change.
    const QList<THallUserRecord> users = {
        SnapshotUser(100, "me", 1500, 7), SnapshotUser(2, "strong", 9000, 3),
        SnapshotUser(3, "mate", 800, 7), SnapshotUser(4, "plain", 2400, 5),
        SnapshotUser(2, "again", 100, 7)};
    // Game 22 names player 99, who is not listed, and must be dropped on both paths. Game 20 has
    // the handicap 10 that gets special treatment.
    const QList<THallGameRecord> games = {SnapshotGame(20, 2, 4, 10), SnapshotGame(21, 3, 100, 2),
                                          SnapshotGame(22, 3, 99, 0)};

    MakeOffline();
    Feed(QStringLiteral("210003 --start--"));
    for (const THallUserRecord& u : users)
        Feed(QStringLiteral("210003 ") + UserRecordLine(u));
    Feed(QStringLiteral("210003 --stop--"));
    Feed(QStringLiteral("210004 --start--"));
    for (const THallGameRecord& g : games)
        Feed(QStringLiteral("210004 ") + GameRecordLine(g));
    Feed(QStringLiteral("210004 --stop--"));
    // Reads the current Lobby at each call, so the same lambda describes both lobbies. Users come
    // first, then games, each in list order, so comparing two pictures compares the order as well.
    const auto picture = [this] {
        QStringList rows;
        for (const THallUserEntry& e : Lobby->AllUsers)
            rows.append(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(e.User->ID)
                            .arg(e.User->username, e.User->aliasname)
                            .arg(e.User->levelscore)
                            .arg(e.User->rank));
        for (const THallGameEntry& e : Lobby->AllMatches)
            rows.append(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(e.Match->id)
                            .arg(e.Match->whitePlayer->ID)
                            .arg(e.Match->blackPlayer->ID)
                            .arg(e.Match->handi)
                            .arg(int(e.Match->MatchType)));
        return rows;
    };
    // Taken as plain text now, because the next MakeOffline sets up another lobby.
    const QStringList byLines = picture();

    MakeOffline();
    // Set by hand, since the stream is handed over directly instead of arriving through a snapshot
    // connection.
    Lobby->NowUseStreamData = true;
    TBytes snapshot;
    // Each record has a 16-bit field, left at 0 here, and a kind byte in front: 4 for a user and 5
    // for a game.
    for (const THallUserRecord& u : users)
        snapshot.i16(0).u8(4).raw(UserWire(u));
    for (const THallGameRecord& g : games)
        snapshot.i16(0).u8(5).raw(GameWire(g));
    TMemoryStream stream(snapshot.bytes());
    ForgetSent();
    Lobby->LoadHallSnapshot(stream);
    EXPECT_EQ(picture(), byLines);
    // Four users and two games: the repeated user and the game with the unlisted player are gone.
    EXPECT_EQ(byLines.size(), 6);
    // A top player keeps a rank of his band, and a handicap of 10 is the capture game.
    EXPECT_TRUE(byLines.contains(QStringLiteral("2 strong 名2 8599 九段")));
    // Read as game 20, white 2, black 4, handicap 0, type 4: the handicap of 10 has been turned
    // into a type and reset.
    EXPECT_TRUE(byLines.contains(QStringLiteral("20 2 4 0 4")));
    // The snapshot's list close asks the game server for the rest.
    EXPECT_EQ(Hex(Sent()), Hex(QByteArray::fromHex("01000A"
                                                   "010039")));
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("数据读取成功！"));
}

TEST_F(LobbyDispatch, EmptyOrFailedSnapshotFallsBackToTheGameServersLists)
{
    const QByteArray ask = QByteArray::fromHex("02003701"
                                               "02003801"
                                               "01000A");
    MakeOffline();
    Lobby->NowUseStreamData = true;
    ForgetSent();
    // Code 2 carries a count. With 3 there is something to load and nothing is sent; with 0 the
    // lobby asks the game server instead.
    Lobby->OnSnapshotProgress(2, QStringLiteral("3"));
    EXPECT_TRUE(Sent().isEmpty());
    Lobby->OnSnapshotProgress(2, QStringLiteral("0"));
    EXPECT_EQ(Hex(Sent()), Hex(ask));
    EXPECT_TRUE(Lobby->NowUseStreamData);
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("获取用户列表..."));

    Lobby->OnSnapshotProgress(4, QStringLiteral("Faild"));
    // Sent() returns what has gone out since its last call, so equality here means the lists were
    // asked for a second time. Unlike the empty snapshot, the failure also ends stream mode.
    EXPECT_EQ(Hex(Sent()), Hex(ask));
    EXPECT_FALSE(Lobby->NowUseStreamData);

    // Progress follows the bytes received and the panel closes at the total.
    Lobby->OnSnapshotProgress(3, QStringLiteral("100"));
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("正在获取用户数据，请等待..."));
    Lobby->OnSnapshotProgress(5, QStringLiteral("60"));
    EXPECT_FALSE(Lobby->prepareLayout->isHidden());
    Lobby->OnSnapshotProgress(5, QStringLiteral("100"));
    EXPECT_TRUE(Lobby->prepareLayout->isHidden());
}

namespace {

// A message service whose question runs the event loop while it is open, as a real modal box
// does, and looks at the lobby meanwhile.
class TNestedLoopQuestion : public TMessageService {
public:
    // Runs the hook before it returns, so the lobby is still inside its handling of the list
    // close. Answering No keeps the match entry out of the test.
    TModalResult Show(const TMessageRecord&) override
    {
        if (During)
            During();
        return mrNo;
    }
    std::function<void()> During;
};

} // namespace

TEST_F(LobbyDispatch, AQuestionHoldsTheHandlingAndNothingIsDecodedMeanwhile)
{
    TAddressListener server("127.0.0.1", 0);
    // Connected rather than offline, because the test is about frames that arrive through the
    // socket while a question is open.
    Make();
    Lobby->SetGameCanEnter(true);
    Lobby->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("me"),
                         QStringLiteral("secret"));
    const loopback::TPeer peer = server.Accept();
    ASSERT_TRUE(peer.Valid());
    ASSERT_TRUE(AnswerChallenge(peer));

    TNestedLoopQuestion question;
    bool askedWhileDecodingHeld = false;
    // Captures by reference, so peer and the flag must outlive the question. The result is stored
    // and checked after the wait instead of being asserted inside the nested call.
    question.During = [&] {
        // A user enters while the question is open; the frame arrives and waits.
        peer.Send(Frame(
            55, TBytes()
                    .b16(("240001 " + UserRow({9, QStringLiteral("late")}).toLatin1()).constData())
                    .bytes()));
        const bool arrived =
            loopback::WaitUntil([&] { return !Lobby->Decoder.SocketDataList.empty(); });
        // Called directly to stand for a timer tick during the question. The held frame must still
        // be in the queue afterwards and user 9 must not exist.
        Lobby->Timer1Timer();
        askedWhileDecodingHeld =
            arrived && !Lobby->FindUserById(9) && Lobby->Decoder.SocketDataList.size() == 1;
    };
    TMessageRecorder* recorder = MessageRecorder();
    SetMessageService(&question);
    const QByteArray lists =
        LineFrame("210003 --start--") + LineFrame(("210003 " + UserRow(Me)).toLatin1()) +
        LineFrame("210003 --stop--") + LineFrame("210004 --start--") + LineFrame("210004 --stop--");
    peer.Send(lists);
    const bool asked = loopback::WaitUntil([&] { return Lobby->HasShowGameCanEnter; });
    // Restored before the assertion, because a failing ASSERT leaves the test at once and the
    // service would still point to the local question.
    SetMessageService(recorder);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(askedWhileDecodingHeld);
    // Once the question is closed, decoding resumes and the waiting frame is handled, so it was
    // delayed and not lost.
    EXPECT_TRUE(loopback::WaitUntil([&] { return Lobby->FindUserById(9) != nullptr; }));
}
