// The match hall against scripted match servers: the login's exact bytes, the match list and
// the join, the tab of a match, the slots, the routing both ways, closing and the first
// layer's link words.
#include <QLabel>
#include <QProgressBar>

#include "common/myUtils.h"
#include "match/hall/tests/hallFixture.h"

namespace {

using namespace hall_test;

// Little-endian bytes of a 32-bit value.
QByteArray le32(int32_t Value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((Value >> (8 * i)) & 0xFF));
    return bytes;
}

class HallLogin : public HallTest {};

TEST_F(HallLogin, TheRoadFromTheServerToTheMatchTab)
{
    TScriptedServer server;
    Servers << &server;
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), 7);
    auto peer = Greet(server); // the text answer's bytes are checked there
    ASSERT_TRUE(peer);

    peer->Send(ServerFrame(50, Text16("  LOGIN7  ")) + ServerFrame(51) + ServerFrame(52));
    ASSERT_TRUE(Pump([&] { return peer->Frames().size() == 3; }));
    const QByteArray answer = BuildLoginAnswer(QStringLiteral("LOGIN7"), Settings).toLatin1();
    ASSERT_EQ(answer.size(), 20);
    EXPECT_EQ(peer->FrameBytes(),
              ServerFrame(3, char(20) + answer) + ServerFrame(4, "\2me") + ServerFrame(5, "\2pw"));
    peer->Forget();

    Hall->prepareLayout->show();
    peer->Send(ServerFrame(54));
    ASSERT_TRUE(Pump([&] { return peer->Frames().size() == 4; }));
    EXPECT_EQ(peer->FrameBytes(), QByteArray::fromHex("0200 01 00 0300 02 02 07 0100 4a 0100 46"));
    EXPECT_TRUE(Hall->prepareLayout->isHidden()) << "the login hides the waiting panel";
    peer->Forget();

    SendList(*peer, {ListRow(6, "S"), ListRow(7, "T")});
    ASSERT_TRUE(Pump([&] { return peer->FrameBytes().size() >= JoinBytes(7).size(); }));
    EXPECT_EQ(peer->FrameBytes(), JoinBytes(7));
    ASSERT_EQ(Hall->Slot(1).gameList.size(), 2u);
    EXPECT_EQ(Hall->TabControl1->count(), 0) << "the join opens nothing by itself";

    // The first line of the match opens its tab and reaches the new frame.
    peer->Line("7 520001 60");
    ASSERT_TRUE(Pump([&] { return Hall->FindRoom(7) != nullptr; }));
    EXPECT_EQ(TabText(7), QStringLiteral(" T(第1轮)"));
    match::bisai::TbisaiFrame* frame = FrameOf(7);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Label5->text(), QStringLiteral("00:01:00"));
    EXPECT_EQ(Hall->TabControl1->currentWidget(), Hall->FindRoom(7)->TabItem());
    EXPECT_EQ(Hall->TabControl1->tabBar()->tabTextColor(0), QColor(0x33, 0x33, 0xEE));
    EXPECT_EQ(Hall->TabControl1->tabBar()->font().family(), QStringLiteral("微软雅黑"));
    EXPECT_EQ(Hall->FindRoom(7)->gameType, 2);

    // A new round renames the tab.
    peer->Line("7 210009 2");
    ASSERT_TRUE(Pump([&] { return TabText(7) == QStringLiteral(" T(第2轮)"); }));
    EXPECT_EQ(Hall->GetMatchLunci(7, 1), 2);

    // The slot's log holds every line as received, and never the password.
    const QStringList& log = Hall->Slot(1).tttList;
    EXPECT_TRUE(log.contains(QStringLiteral("200001   LOGIN7  ")));
    EXPECT_TRUE(log.contains(QStringLiteral("7 520001 60")));
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("pw")));
}

TEST_F(HallLogin, TabsOfMatchesMissingFromTheListAndBeforeTheirRound)
{
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), DeadPort(), 7);
    Hall->TcpList.push_back({QStringLiteral("127.0.0.1"), 1, 8, 1});
    QString row = QString::fromLatin1(ListRow(7, "T", 2, 5));
    Hall->TreatMatchLine(1, row);
    // A "210009" line before the tab exists opens it with the round of the list.
    QString first = QStringLiteral("7 210009 3");
    Hall->TreatMatchLine(1, first);
    EXPECT_EQ(TabText(7), QStringLiteral(" T(第2轮)"));
    // A match the list does not hold: an empty text, one round, round 1.
    QString other = QStringLiteral("8 520001 5");
    Hall->TreatMatchLine(1, other);
    EXPECT_EQ(TabText(8), QString());
    EXPECT_EQ(Hall->GetMatchRounds(8, 1), 1);
    EXPECT_EQ(Hall->GetMatchLunci(8, 1), 1);
    EXPECT_EQ(Hall->GetMatchRounds(7, 1), 5);
    EXPECT_EQ(Hall->TabControl1->count(), 2);
}

class HallSlots : public HallTest {};

TEST_F(HallSlots, TwoMatchesOfOneServerShareItsSlotAndLink)
{
    TScriptedServer server;
    Servers << &server;
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), 7);
    auto peer = LogIn(server);
    ASSERT_TRUE(peer);
    SendList(*peer, {ListRow(7, "T"), ListRow(8, "U")});
    ASSERT_TRUE(Pump([&] { return peer->FrameBytes() == JoinBytes(7); }));
    peer->Forget();

    // The second match is joined at once over the same link.
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), 8);
    ASSERT_TRUE(Pump([&] { return peer->FrameBytes() == JoinBytes(8); }));
    ASSERT_EQ(Hall->TcpList.size(), 2u);
    EXPECT_EQ(Hall->TcpList[1].ServerIndex, 1);
    EXPECT_EQ(server.Peers.size(), 1);
    peer->Forget();

    // The same match again brings its tab to the front and sends nothing.
    peer->Line("7 520001 60");
    peer->Line("8 520001 60");
    ASSERT_TRUE(Pump([&] { return Hall->FindRoom(8) != nullptr; }));
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), 7);
    EXPECT_EQ(Hall->TabControl1->currentWidget(), Hall->FindRoom(7)->TabItem());
    PumpFor(10);
    EXPECT_TRUE(peer->FrameBytes().isEmpty());
    EXPECT_EQ(Hall->TcpList.size(), 2u);

    // The match list's end again, for the match whose tab is open: only the tab comes forward.
    Hall->TabControl1->setCurrentWidget(Hall->FindRoom(8)->TabItem());
    peer->Line("220004 --stop--");
    ASSERT_TRUE(
        Pump([&] { return Hall->TabControl1->currentWidget() == Hall->FindRoom(7)->TabItem(); }));
    PumpFor(10);
    EXPECT_TRUE(peer->FrameBytes().isEmpty());

    // A match the server's list does not hold: joined all the same, and the user is told once.
    EXPECT_TRUE(Messages.Texts().isEmpty());
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), 9);
    ASSERT_TRUE(Pump([&] { return peer->FrameBytes() == JoinBytes(9); }));
    EXPECT_EQ(Messages.Texts(),
              QStringList{QStringLiteral("比赛服务器上没有这场比赛，无法进入！")});
    EXPECT_TRUE(Hall->prepareLayout->isVisibleTo(Hall.get()));
    // Should the server answer after all, the tab opens and the panel goes.
    peer->Line("9 520001 60");
    ASSERT_TRUE(Pump([&] { return Hall->FindRoom(9) != nullptr; }));
    EXPECT_TRUE(Hall->prepareLayout->isHidden());
}

TEST_F(HallSlots, ServersTakeTheLowestFreeSlotAndAFourthIsRefused)
{
    TScriptedServer a, b, c, d;
    Servers << &a << &b << &c << &d;
    struct TCase {
        QString address;
        TScriptedServer* server;
        int32_t match;
        int32_t slot; // the slot the entry gets; 0 for none
    };
    // The same server written differently is another server.
    const TCase cases[] = {
        {QStringLiteral("127.0.0.1"), &a, 7, 1},
        {QStringLiteral("localhost"), &a, 8, 2},
        {QStringLiteral("127.0.0.1"), &b, 9, 3},
        {QStringLiteral("127.0.0.1"), &d, 10, 0},
    };
    for (const TCase& c0 : cases) {
        Hall->SetServerInfo(c0.address, c0.server->Port(), c0.match);
        if (c0.slot == 0)
            continue;
        ASSERT_EQ(Hall->TcpList.back().matchIndex, c0.match);
        EXPECT_EQ(Hall->TcpList.back().ServerIndex, c0.slot) << c0.match;
        EXPECT_EQ(Hall->FindMatchSlot(c0.match), c0.slot);
    }
    EXPECT_EQ(Hall->TcpList.size(), 3u);
    EXPECT_EQ(Hall->FindMatchSlot(10), -1);
    EXPECT_EQ(Hall->NowEnterMatch, 9) << "the refused request changes nothing";
    ASSERT_TRUE(Pump([&] { return a.Peers.size() == 2 && b.Peers.size() == 1; }));
    PumpFor(10);
    EXPECT_TRUE(d.Peers.isEmpty());

    // The join waiting on slot 3 is the one it was asked for.
    auto peer = LogIn(b);
    ASSERT_TRUE(peer);
    SendList(*peer, {ListRow(9, "V")});
    ASSERT_TRUE(Pump([&] { return peer->FrameBytes() == JoinBytes(9); }));
}

class HallRouting : public HallTest {
protected:
    // Two servers logged in; match 7 open on slot 1, match 20 on slot 2 (the active tab).
    void OpenTwo()
    {
        Servers << &A << &B;
        Hall->SetServerInfo(QStringLiteral("127.0.0.1"), A.Port(), 7);
        PeerA = LogIn(A);
        ASSERT_TRUE(PeerA);
        SendList(*PeerA, {ListRow(7, "T")});
        PeerA->Line("7 520001 60");
        ASSERT_TRUE(Pump([&] { return Hall->FindRoom(7) != nullptr; }));
        Hall->SetServerInfo(QStringLiteral("127.0.0.1"), B.Port(), 20);
        PeerB = LogIn(B);
        ASSERT_TRUE(PeerB);
        SendList(*PeerB, {ListRow(20, "W")});
        PeerB->Line("20 520001 60");
        ASSERT_TRUE(Pump([&] { return Hall->FindRoom(20) != nullptr; }));
        PumpFor(20);
        PeerA->Forget();
        PeerB->Forget();
    }

    TScriptedServer A, B;
    std::shared_ptr<TPeer> PeerA, PeerB;
};

TEST_F(HallRouting, ARoomLineGoesOutOnItsOwnSlotWhicheverTabIsActive)
{
    OpenTwo();
    ASSERT_EQ(Hall->TabControl1->currentWidget(), Hall->FindRoom(20)->TabItem());
    QString line = QStringLiteral("350005 3");
    FrameOf(7)->onSendout(line);
    ASSERT_TRUE(Pump([&] { return !PeerA->FrameBytes().isEmpty(); }));
    EXPECT_EQ(PeerA->FrameBytes(), ServerFrame(18, le32(7) + QByteArray::fromHex("0300")));
    PumpFor(10);
    EXPECT_TRUE(PeerB->FrameBytes().isEmpty());
}

TEST_F(HallRouting, LinesWithoutAKnownMatchIdOpenNoTab)
{
    OpenTwo();
    // Match 20 is slot 2's: on slot 1 its lines are strays too.
    for (const char* stray :
         {"251111 1|2|", "20 520001 5", "99 520001 5", "abc def", "-1 x", "220005 1", "  "})
        PeerA->Line(stray);
    PeerA->Line("7 520001 30");
    match::bisai::TbisaiFrame* seven = FrameOf(7);
    ASSERT_TRUE(Pump([&] { return seven->Label5->text() == QStringLiteral("00:00:30"); }));
    EXPECT_EQ(Hall->TabControl1->count(), 2);
    EXPECT_EQ(FrameOf(20)->Label5->text(), QStringLiteral("00:01:00"));
    EXPECT_TRUE(Hall->Slot(1).tttList.contains(QStringLiteral("99 520001 5")));
}

TEST_F(HallRouting, ClosingATabGivesUpItsSlotOnlyWhenItServedThatMatchAlone)
{
    OpenTwo();
    // Slot 1 serves a second match: closing 7 keeps the slot.
    Hall->TcpList.push_back({QStringLiteral("127.0.0.1"), A.Port(), 8, 1});
    QString close = QStringLiteral("CLOSE");
    FrameOf(7)->onSendout(close);
    EXPECT_FALSE(Hall->FindRoom(7));
    ASSERT_TRUE(Pump([&] { return !PeerA->FrameBytes().isEmpty(); }));
    EXPECT_EQ(PeerA->FrameBytes(), ServerFrame(69, le32(7)));
    EXPECT_TRUE(Hall->Slot(1).TcpConnector);
    EXPECT_EQ(Hall->TabControl1->count(), 1);
    EXPECT_EQ(Hall->TabControl1->currentWidget(), Hall->FindRoom(20)->TabItem());

    // Slot 2 served 20 alone: after 7's tab reopens, closing 20 gives slot 2 up, without a
    // reconnection of everything.
    PeerA->Line("7 520001 60");
    ASSERT_TRUE(Pump([&] { return Hall->FindRoom(7) != nullptr; }));
    QString close20 = QStringLiteral("CLOSE");
    FrameOf(20)->onSendout(close20);
    EXPECT_FALSE(Hall->Slot(2).TcpConnector);
    EXPECT_FALSE(Hall->Slot(2).Timer->Enabled());
    EXPECT_TRUE(Hall->Slot(2).gameList.empty());
    ASSERT_TRUE(Pump([&] { return PeerB->Socket->state() != QAbstractSocket::ConnectedState; }));
    PumpFor(10);
    EXPECT_FALSE(Hall->Timer13->Enabled());
    EXPECT_EQ(Ended, 0);

    // The last tab's CLOSE ends the program, once.
    QString last = QStringLiteral("CLOSE");
    FrameOf(7)->onSendout(last);
    EXPECT_EQ(Ended, 1);
    EXPECT_EQ(Hall->TabControl1->count(), 0);
    Settle();
    QString again = QStringLiteral("7 CLOSE");
    Hall->SendRoomLine(again);
    EXPECT_EQ(Ended, 1);
}

class HallRoomLines : public HallTest {};

TEST_F(HallRoomLines, EveryLineBecomesItsRequestOnTheMatchSlot)
{
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), DeadPort(), 7);
    const QString b64 = Base64EncodeText(QStringLiteral("你好 a"));
    struct TCase {
        const char* line;
        QByteArray frame; // empty: nothing is sent
    };
    const QByteArray m = le32(7);
    const QByteArray g = QByteArray::fromHex("0c00"); // game 12
    const QByteArray t = Text16(b64.toLatin1());
    const TCase cases[] = {
        {"7 350023 12", ServerFrame(31, m + g)},
        {"7 350022 12", ServerFrame(30, m + g)},
        {"7 330006 55 你好 a", ServerFrame(15, m + le32(55) + t)},
        {"7 350020 12", ServerFrame(29, m + g)},
        {"7 350019 12", ServerFrame(28, m + g)},
        {"7 380001 12", ServerFrame(53, m + g + le32(1))},
        {"7 330007 12 你好 a", ServerFrame(16, m + g + t)},
        {"7 320001 你好 a", ServerFrame(51, m + t)},
        {"7 330005 你好 a", ServerFrame(14, m + t)},
        {"7 360001 你好 a", ServerFrame(33, m + t)},
        {"7 350005 12 extra", ServerFrame(18, m + g)},
        {"7 350007 12", ServerFrame(19, m + g)},
        {"7 350001 12  QD ", ServerFrame(17, m + g + Text16("QD"))},
        {"7 800001 12 3", ServerFrame(59, m + g + Text16("3"))},
        {"7 350013 12 ab", ServerFrame(23, m + g + Text16("ab"))},
        {"7 350030 12 ab", ServerFrame(24, m + g + Text16("ab"))},
        {"7 350031 12", ServerFrame(25, m + g)},
        {"7 350015 12 1 ab cd", ServerFrame(27, m + g + '\1' + Text16("ab cd"))},
        {"7 350014 12 ab", ServerFrame(26, m + g + Text16("ab"))},
        {"7 350010 12", ServerFrame(20, m + g)},
        {"7 350011 12 1", ServerFrame(21, m + g + '\1')},
        {"7 350012 12 0", ServerFrame(22, m + g + '\0')},
        {"7 380002 12", ServerFrame(67, m + g)},
        {"7 360008", ServerFrame(43, m)},
        {"7 360003 12 ab", ServerFrame(60, m + g + Text16("ab"))},
        {"7 420001", ServerFrame(62, m)},
        {"7 360002 12 1", ServerFrame(34, m + g + '\1')},
        {"7 350024 12", ServerFrame(32, m + g)},
        {"7 310006", ServerFrame(63, m)},
        {"7 320010", ServerFrame(75, m)},
        {"7 320011", ServerFrame(76, m)},
        // Fields that do not convert, lines without a request, unknown matches, "equals"
        // rows with more after them: nothing.
        {"7 350005 x", {}},
        {"7 350011 12 y", {}},
        {"7 330006 u hi", {}},
        {"x 350005 12", {}},
        {"8 350005 12", {}},
        {"7 350002 12", {}},
        {"7 350102 12 1", {}},
        {"7 400008 1", {}},
        {"7 zoom", {}},
        {"7 ADDFRIEND bob", {}},
        {"7 ADDBLACK bob", {}},
        {"7 310006 1", {}},
        {"7", {}},
    };
    match::TServerData& link = *Hall->Slot(1).TcpConnector;
    for (const TCase& c : cases) {
        const QByteArray before = link.QueuedBytes();
        QString line = QString::fromUtf8(c.line);
        Hall->SendRoomLine(line);
        EXPECT_EQ(link.QueuedBytes().mid(before.size()).toHex(' '), c.frame.toHex(' ')) << c.line;
    }
}

class HallLinkWords : public HallTest {};

TEST_F(HallLinkWords, DisconnectStartsOneWaitARunAndErrorsAlways)
{
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), DeadPort(), 7);
    Hall->Slot(1).TcpConnector->OnLineOut = nullptr; // the refusal stays out of this test
    const auto line = [this](const char* Text) {
        QString l = QString::fromLatin1(Text);
        Hall->TreatMatchLine(1, l);
    };
    line(" disconnect ");
    EXPECT_TRUE(Hall->Timer13->Enabled());
    Hall->AdvanceTimers(10000);
    EXPECT_EQ(Hall->ReconnectAttempt, 1);
    EXPECT_FALSE(Hall->Timer13->Enabled());
    EXPECT_EQ(Hall->label2->text(), QStringLiteral("正在尝试重新连接对局大厅，请稍候..."));
    EXPECT_FALSE(Hall->prepareLayout->isHidden());
    EXPECT_EQ(Hall->ProgressBar1->maximum(), 10);

    Hall->Slot(1).TcpConnector->OnLineOut = nullptr;
    line("DISCONNECT");
    EXPECT_FALSE(Hall->Timer13->Enabled()) << "a second DISCONNECT in the run";
    for (const char* word : {"error", "FAILD"}) {
        line(word);
        EXPECT_TRUE(Hall->Timer13->Enabled()) << word;
        Hall->Timer13->Stop();
    }
    // While a wait runs, a further failure shows the attempt.
    line("ERROR");
    line("ERROR");
    EXPECT_EQ(Hall->label2->text(), QStringLiteral("连接大厅失败，第1次重新连接，请稍候..."));
}

TEST_F(HallLinkWords, AFailedAttemptShowsItsNumberAndTriesAgain)
{
    // Two servers that refuse: each attempt fails on both links.
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), DeadPort(), 7);
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), DeadPort(), 8);
    ASSERT_TRUE(Pump([&] { return Hall->Timer13->Enabled(); }));
    Hall->AdvanceTimers(10000);
    ASSERT_EQ(Hall->ReconnectAttempt, 1);
    ASSERT_TRUE(Pump([&] {
        return Hall->label2->text() == QStringLiteral("连接大厅失败，第1次重新连接，请稍候...");
    }));
    EXPECT_TRUE(Hall->Timer13->Enabled());
    Hall->AdvanceTimers(10000);
    EXPECT_EQ(Hall->ReconnectAttempt, 2);
    EXPECT_TRUE(Pump([&] { return Hall->Timer13->Enabled(); }));
}

TEST_F(HallLinkWords, AFetchFallsBackToTheDirectRequestsWithTheMatchJoined)
{
    TScriptedServer server;
    Servers << &server;
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), 7);
    auto peer = LogIn(server);
    ASSERT_TRUE(peer);
    SendList(*peer, {ListRow(7, "T")});
    ASSERT_TRUE(Pump([&] { return peer->FrameBytes() == JoinBytes(7); }));
    peer->Forget();
    const QByteArray direct = ServerFrame(55) + ServerFrame(56) + ServerFrame(10, le32(7));

    // "4 Faild" (no list server answers): the direct requests, the fetch kept.
    peer->Send(ServerFrame(1, Text16("127.0.0.1 " + QByteArray::number(DeadPort()) + "`")));
    ASSERT_TRUE(Pump([&] { return peer->FrameBytes() == direct; }, 5000));
    EXPECT_TRUE(Hall->Slot(1).TestTCP);
    EXPECT_EQ(Hall->label2->text(), QStringLiteral("获取用户列表..."));
    EXPECT_FALSE(Hall->prepareLayout->isHidden());
    EXPECT_TRUE(Hall->Timer5->Enabled());
    peer->Forget();

    // "2 0": the fetch stopped, the same requests.
    match::TObtainSocket_New* fetch = Hall->Slot(1).TestTCP;
    Hall->OnObtainData(1, fetch, 2, QStringLiteral("0"));
    EXPECT_FALSE(Hall->Slot(1).TestTCP);
    ASSERT_TRUE(Pump([&] { return peer->FrameBytes() == direct; }));
    // A report of a fetch the slot no longer runs is ignored.
    peer->Forget();
    Hall->OnObtainData(1, fetch, 2, QStringLiteral("0"));
    PumpFor(10);
    EXPECT_TRUE(peer->FrameBytes().isEmpty());
}

TEST_F(HallLinkWords, AFinishedFetchHandsItsLinesToTheMatchJoined)
{
    Hall->SetServerInfo(QStringLiteral("127.0.0.1"), DeadPort(), 7);
    match::newbisai::TMatchSlot& slot = Hall->Slot(1);
    slot.TcpConnector->OnLineOut = nullptr;
    slot.JoinedMatch = 7;
    // A fetch that never reaches anyone: its reports come from the test.
    QString start = QStringLiteral("211103 nowhere`");
    Hall->TreatMatchLine(1, start);
    match::TObtainSocket_New* fetch = slot.TestTCP;
    ASSERT_TRUE(fetch);
    Hall->OnObtainData(1, fetch, 3, QStringLiteral("200"));
    EXPECT_EQ(Hall->label2->text(), QStringLiteral("正在获取用户数据，请等待..."));
    EXPECT_EQ(Hall->ProgressBar1->maximum(), 200);
    EXPECT_FALSE(Hall->prepareLayout->isHidden());
    Hall->OnObtainData(1, fetch, 5, QStringLiteral("120"));
    EXPECT_EQ(Hall->ProgressBar1->value(), 120);
    Hall->OnObtainData(1, fetch, 5, QStringLiteral("200"));
    EXPECT_TRUE(Hall->prepareLayout->isHidden());

    fetch->TCPRealdata =
        QStringLiteral("210003 --start--\r\n210003 5 bob 鲍勃 3300 1 2 23 北京 1_0 0_1 1 0 1\r\n"
                       "210003 --stop--\r\n210004 --start--\r\n210004 --stop--\r\n");
    Hall->OnObtainData(1, fetch, 6, QStringLiteral("Finish"));
    EXPECT_FALSE(slot.TestTCP);
    match::bisai::TbisaiFrame* frame = FrameOf(7);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->Lists.AllUsers.ById(5));
    EXPECT_EQ(frame->Lists.AllUsers.ById(5)->username, QStringLiteral("bob"));
    EXPECT_TRUE(slot.tttList.contains(QStringLiteral("7 210003 --stop--")));
}

} // namespace
