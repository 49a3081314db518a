// The local link of the chat tool: the frame reader, the kinds and requests, the chat tool's
// sub-commands on a scripted hall connector, registration and the chat tool's end, the hall
// kinds forwarded to it, and the close request that waits for it. The scripted chat tool is a
// loopback peer of the form's link; the pump is called by hand.
#include "client/shell/tests/shellFixture.h"

#include <QDir>
#include <QPlainTextEdit>

#include "client/shell/localLinkServer.h"
#include "common/myUtils.h"

namespace {

using shelltest::TShellFixture;

// A whole frame: its 16-bit length and Payload.
QByteArray Frame(const QByteArray& Payload)
{
    QByteArray f;
    f.append(char(Payload.size() & 0xFF)).append(char((Payload.size() >> 8) & 0xFF));
    return f + Payload;
}

QByteArray Hex(const char* Text)
{
    return QByteArray::fromHex(Text);
}

struct LocalLink : TShellFixture {
    std::unique_ptr<TForm2> Form = MakeForm();
    loopback::TListener HallServer;
    loopback::TPeer HallPeer;

    // A hall connector on a scripted hall, past its challenge, so queued frames go out too.
    void ConnectHall()
    {
        Form->Hall.SetAccount(QStringLiteral("amy"), QStringLiteral("pw"));
        Form->Hall.HallIP = QStringLiteral("127.0.0.1");
        Form->Hall.HallPort = HallServer.Port();
        Form->Hall.ConnectHall();
        HallPeer = HallServer.Accept();
        ASSERT_TRUE(HallPeer.Valid());
        ASSERT_TRUE(HallPeer.Send("200001 C\r"));
        QByteArray answer;
        ASSERT_TRUE(loopback::WaitUntil([&] {
            answer += HallPeer.Receive(1, 5);
            return answer.endsWith('\r');
        }));
    }
    // A scripted client of the link, its hello read.
    loopback::TPeer Connect()
    {
        loopback::TPeer peer = loopback::ConnectTo(Form->LocalServer.Port());
        EXPECT_EQ(peer.Receive(3).toHex(), QByteArray("010001"));
        return peer;
    }
    // Bytes received from clients and not yet taken out.
    int Buffered()
    {
        std::lock_guard lock(Form->LocalServer.AllClientsLock);
        int n = 0;
        for (const auto& c : Form->LocalServer.AllClients) {
            std::lock_guard own(c->Lock);
            n += c->BufferLength();
        }
        return n;
    }
    // Sends Bytes and pumps until the link has taken every frame out.
    void SendAndTreat(const loopback::TPeer& Peer, const QByteArray& Bytes)
    {
        const int before = Buffered();
        ASSERT_TRUE(Peer.Send(Bytes));
        ASSERT_TRUE(loopback::WaitUntil([&] { return Buffered() >= before + Bytes.size(); }));
        ASSERT_TRUE(loopback::WaitUntil([&] {
            Form->Timer6Timer();
            return Buffered() == 0;
        }));
    }
    // Everything the hall gets within BoundMs, as hex.
    QByteArray HallGets(qsizetype Count, int BoundMs = 2000)
    {
        return HallPeer.Receive(Count, BoundMs).toHex();
    }
};

TEST(LocalLinkFrames, WholeFramesAreTakenOutOneAtATime)
{
    struct TCase {
        const char* Name;
        QList<QByteArray> Reads; // what arrives, read by read
        QList<QByteArray> Out;   // the frames taken, "broken" for a stream that ends
    };
    const QByteArray a = Frame(Hex("0401")), b = Frame(Hex("04090102"));
    QList<QByteArray> split;
    for (char c : b)
        split << QByteArray(1, c);
    const QList<TCase> cases = {
        {"two frames in one read", {a + b}, {a, b}},
        {"split byte by byte", split, {b}},
        {"length zero", {Hex("0000") + a}, {"broken"}},
        {"negative length", {Hex("ffff01")}, {"broken"}},
        {"no request byte", {Frame(Hex("04"))}, {Frame(Hex("04"))}},
        {"a frame not yet whole", {Hex("0500040a")}, {}},
        {"only a length", {Hex("05")}, {}},
    };
    for (const TCase& c : cases) {
        TSingleClient client;
        QList<QByteArray> out;
        QByteArray frame;
        for (const QByteArray& read : c.Reads) {
            ASSERT_TRUE(client.ReceiveData(read)) << c.Name;
            for (;;) {
                const TSingleClient::TCheck check = client.CheckData(frame);
                if (check == TSingleClient::TCheck::Broken)
                    out << QByteArray("broken");
                if (check != TSingleClient::TCheck::Frame)
                    break;
                out << frame;
            }
            if (!out.isEmpty() && out.back() == "broken")
                break;
        }
        EXPECT_EQ(out, c.Out) << c.Name;
    }
    // The buffer holds at most 1 MiB.
    TSingleClient full;
    EXPECT_TRUE(full.ReceiveData(QByteArray(TSingleClient::BufferLimit, 'x')));
    EXPECT_FALSE(full.ReceiveData(QByteArray(1, 'x')));
    EXPECT_EQ(full.BufferLength(), TSingleClient::BufferLimit);
}

TEST_F(LocalLink, AClientThatSendsNothingReceivesExactlyTheHello)
{
    ASSERT_TRUE(Form->LocalServer.Listening());
    loopback::TPeer peer = loopback::ConnectTo(Form->LocalServer.Port());
    EXPECT_EQ(peer.Receive(3).toHex(), QByteArray("010001"));
    // Nothing follows the hello.
    EXPECT_EQ(peer.Receive(1, 300), QByteArray());
    EXPECT_EQ(Form->LocalServer.ClientCount(), 1);
    EXPECT_EQ(Form->LocalServer.RefusedPeers(), 0);
}

TEST_F(LocalLink, TwoFramesOfOneReadAreTreatedOnTwoTicks)
{
    loopback::TPeer peer = Connect();
    const QByteArray ask = Frame(Hex("0101"));
    ASSERT_TRUE(peer.Send(ask + ask));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Buffered() == 2 * ask.size(); }));
    Form->Timer6Timer();
    EXPECT_EQ(peer.Receive(6, 300).toHex(), QByteArray("010002"));
    Form->Timer6Timer();
    EXPECT_EQ(peer.Receive(3).toHex(), QByteArray("010002"));
    // Byte by byte, the frame is treated once, when it is whole.
    for (qsizetype i = 0; i < ask.size(); ++i) {
        ASSERT_TRUE(peer.Send(ask.mid(i, 1)));
        ASSERT_TRUE(loopback::WaitUntil([&] { return Buffered() == i + 1; }));
        Form->Timer6Timer();
    }
    EXPECT_EQ(peer.Receive(6, 300).toHex(), QByteArray("010002"));
}

TEST_F(LocalLink, BrokenLengthsAndAFullBufferCloseTheConnection)
{
    for (const QByteArray& bad : {Hex("0000"), Hex("00ff0401")}) {
        loopback::TPeer peer = Connect();
        SendAndTreat(peer, bad);
        EXPECT_TRUE(peer.SeesClose()) << bad.toHex().constData();
    }
    loopback::TPeer flood = Connect();
    // One frame announced whole but never ended: 1 MiB and one byte.
    QByteArray bytes = Hex("ff7f");
    bytes.append(QByteArray(TSingleClient::BufferLimit - 1, 'x'));
    flood.Send(bytes);
    EXPECT_TRUE(flood.SeesClose());
    ASSERT_TRUE(loopback::WaitUntil([&] { return Form->LocalServer.ClientCount() == 0; }));

    // A frame without its request byte is ignored, its kind byte too.
    loopback::TPeer quiet = Connect();
    SendAndTreat(quiet, Frame(Hex("04")));
    EXPECT_EQ(Form->LocalServer.ClientsOfKind(0), 1);
    EXPECT_EQ(quiet.Receive(1, 200), QByteArray());
    EXPECT_FALSE(quiet.SeesClose(100));
}

TEST_F(LocalLink, ChatToolRequestsBecomeHallFrames)
{
    ConnectHall();
    loopback::TPeer tool = Connect();
    struct TRow {
        const char* In;  // the client's payload, hex
        const char* Out; // what the hall receives, hex
    };
    const TRow rows[] = {
        {"04060a0b0c", "0400060a0b0c"},         // relayed without the kind byte
        {"0402", "010012"},                     // hall command 18
        {"0403", "010014"},                     // 20
        {"0404", "010015"},                     // 21
        {"040507", "05001607000000"},           // class id as one byte
        {"04052c010000", "0500162c010000"},     // and as four: above 255 it stays whole
        {"0409", "010019"},                     // 25
        {"040a01020304", "05001e01020304"},     // 30 with the id
        {"040e01020304", "05001f01020304"},     // 31
        {"041301020304", "05001301020304"},     // 19
        {"0417", "010017"},                     // 23
        {"042101020304", "05002101020304"},     // 33
        {"041f2a000000", "05001f2a000000"},     // relayed
        {"042d01000200ff", "06002d01000200ff"}, // relayed and logged
        {"042e05000600", "05002e05000600"},     // relayed and logged
        {"042e0300", ""},                       // too short for its two values
        {"040a010203", ""},                     // too short for its id
        {"04052c01", ""},                       // a class id of two bytes
        {"040b", ""},                           // an ignored sub-command
        {"0500", ""},                           // an unknown kind
    };
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(Folder());
    for (const TRow& r : rows) {
        SendAndTreat(tool, Frame(Hex(r.In)));
        const QByteArray want(r.Out);
        EXPECT_EQ(want.isEmpty() ? HallGets(1, 200) : HallGets(want.size() / 2), want) << r.In;
    }
    QDir::setCurrent(cwd);
    const QString log = ReadText(QStringLiteral("HallLog.txt"));
    EXPECT_TRUE(log.contains(QStringLiteral("::User Look On::1,2\r\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("::User leave a game::5,6\r\n")));

    // Without a connector no hall command is sent.
    Form->Hall.FMainHallSocket.reset();
    SendAndTreat(tool, Frame(Hex("0402")) + Frame(Hex("040a01020304")));
    EXPECT_EQ(Form->Hall.SendCount(), 0);
    EXPECT_EQ(HallGets(1, 200), QByteArray());
}

TEST_F(LocalLink, RegistrationCountsOnlyWithAConnectorAndTheChatToolsEndIsToldToTheHall)
{
    loopback::TPeer tool = Connect();
    const QByteArray self = Frame(Hex("03f501000000"));
    Form->Hall.SelfInfoData = self;
    SendAndTreat(tool, Frame(Hex("0401")));
    EXPECT_EQ(Form->LocalServer.ClientsOfKind(4), 1);
    EXPECT_FALSE(Form->ChatToolOnline);
    EXPECT_EQ(tool.Receive(1, 200), QByteArray());

    ConnectHall();
    SendAndTreat(tool, Frame(Hex("0401")));
    EXPECT_TRUE(Form->ChatToolOnline);
    EXPECT_EQ(tool.Receive(self.size()), self);
    // Before the hall's self information came, the answer is empty and writes nothing.
    Form->Hall.SelfInfoData.clear();
    SendAndTreat(tool, Frame(Hex("0401")));
    EXPECT_EQ(tool.Receive(1, 200), QByteArray());

    tool.Close();
    ASSERT_TRUE(loopback::WaitUntil([&] { return !Form->ChatToolOnline; }));
    EXPECT_EQ(HallGets(3), QByteArray("01002f"));
    // A second chat tool's end is told again, registered or not.
    loopback::TPeer second = Connect();
    SendAndTreat(second, Frame(Hex("0409")));
    EXPECT_EQ(HallGets(3), QByteArray("010019"));
    second.Close();
    EXPECT_EQ(HallGets(3), QByteArray("01002f"));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Form->LocalServer.ClientCount() == 0; }));
}

TEST_F(LocalLink, KindOneAsksForTheServerListAndKindThreeIsAMatchClient)
{
    loopback::TPeer client = Connect();
    SendAndTreat(client, Frame(Hex("0101")));
    EXPECT_EQ(client.Receive(3).toHex(), QByteArray("010002"));
    ConnectHall();
    Form->Hall.ServerListData = QByteArray("abc");
    SendAndTreat(client, Frame(Hex("0101")));
    EXPECT_EQ(client.Receive(6).toHex(), QByteArray("040002616263"));
    EXPECT_EQ(Form->LocalServer.ClientsOfKind(1), 1);
    // Kind 1 with another request takes that request as its kind.
    SendAndTreat(client, Frame(Hex("0107")));
    EXPECT_EQ(Form->LocalServer.ClientsOfKind(7), 1);

    loopback::TPeer match = Connect();
    SendAndTreat(match, Frame(Hex("0302")));
    EXPECT_EQ(Form->LocalServer.ClientsOfKind(3), 0);
    SendAndTreat(match, Frame(Hex("0301")));
    EXPECT_EQ(Form->LocalServer.ClientsOfKind(3), 1);
    EXPECT_EQ(Form->Memo2->toPlainText(), QStringLiteral("a match connect ok"));
    EXPECT_TRUE(Form->Memo2->isHidden());
}

TEST_F(LocalLink, ChatToolKindsReachARegisteredChatToolOnly)
{
    ConnectHall();
    loopback::TPeer other = Connect();
    loopback::TPeer tool = Connect();
    SendAndTreat(tool, Frame(Hex("0409")));
    (void)HallGets(3);
    // Kind 30 reaches every kind-4 client; 23 waits for the registration.
    Form->Hall.TreatHallFrame(Frame(Hex("1e01")));
    Form->Hall.TreatHallFrame(Frame(Hex("1701")));
    Form->Timer6Timer();
    Form->Timer6Timer();
    EXPECT_EQ(tool.Receive(4).toHex(), QByteArray("02001e01"));
    EXPECT_EQ(tool.Receive(1, 200), QByteArray());

    SendAndTreat(tool, Frame(Hex("0401")));
    ASSERT_TRUE(Form->ChatToolOnline);
    for (const char* kind : {"17", "18", "20", "21", "22", "1f"})
        Form->Hall.TreatHallFrame(Frame(Hex(kind) + "x"));
    for (int tick = 0; tick < 6; ++tick)
        Form->Timer6Timer();
    EXPECT_EQ(tool.Receive(24).toHex(), QByteArray("02001778020018780200207802002178020022780200"
                                                   "1f78"));
    EXPECT_EQ(other.Receive(1, 200), QByteArray());
    EXPECT_TRUE(Form->ChatDataList.empty());

    // Without a chat tool the queue is emptied one frame a tick.
    tool.Close();
    ASSERT_TRUE(loopback::WaitUntil([&] { return !Form->ChatToolOnline; }));
    Form->Hall.TreatHallFrame(Frame(Hex("1e02")));
    Form->Timer6Timer();
    EXPECT_TRUE(Form->ChatDataList.empty());
}

TEST_F(LocalLink, CloseWaitsForTheChatToolToGoAndFiveSecondsAtMost)
{
    ConnectHall();
    loopback::TPeer tool = Connect();
    SendAndTreat(tool, Frame(Hex("0401")));
    ASSERT_TRUE(Form->ChatToolOnline);
    Form->FormCloseQuery();
    Form->Timer6Timer();
    EXPECT_EQ(tool.Receive(3).toHex(), QByteArray("010063"));
    Form->Timer7Timer();
    EXPECT_EQ(Terminated, 0);
    tool.Close();
    ASSERT_TRUE(loopback::WaitUntil([&] { return !Form->ChatToolOnline; }));
    Form->Timer7Timer();
    EXPECT_EQ(Terminated, 1);

    // A chat tool that stays is given 5 s of the 30 ms timer.
    loopback::TPeer stays = Connect();
    SendAndTreat(stays, Frame(Hex("0401")));
    Form->FormCloseQuery();
    for (int tick = 0; tick < TForm2::ChatToolExitTicks; ++tick)
        Form->Timer7Timer();
    EXPECT_EQ(Terminated, 1);
    EXPECT_TRUE(Form->Timer7.isActive());
    Form->Timer7Timer();
    EXPECT_EQ(Terminated, 2);
    EXPECT_GE(TForm2::ChatToolExitTicks * Form->Timer7.interval(), 5000);
}

TEST_F(LocalLink, ATakenPortMovesTheLinkToAFreeOneThatTheChatToolReads)
{
    // The first form holds the port the second one's settings name.
    const int32_t taken = Form->LocalServer.Port();
    Settings.LocalPort = taken;
    ASSERT_TRUE(TPlatformSettings::SaveValue(TPlatformSettings::FilePath(Folder()),
                                             QStringLiteral("game_port"), QStringLiteral("8123")));
    auto second = MakeForm();
    ASSERT_TRUE(second->LocalServer.Listening());
    EXPECT_NE(second->LocalServer.Port(), taken);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    // The settings file of the program folder names it now, its other lines kept.
    const TPlatformSettings read = TPlatformSettings::Load(Folder());
    EXPECT_EQ(read.LocalPort, second->LocalServer.Port());
    EXPECT_EQ(read.GamePort, 8123);
    // A chat tool that reads it meets the second form's link, not the first's.
    loopback::TPeer peer = loopback::ConnectTo(read.LocalPort);
    EXPECT_EQ(peer.Receive(3).toHex(), QByteArray("010001"));
    EXPECT_TRUE(loopback::WaitUntil([&] { return second->LocalServer.ClientCount() == 1; }));
    EXPECT_EQ(Form->LocalServer.ClientCount(), 0);
}

TEST_F(LocalLink, ALinkThatCannotListenAtAllIsToldToTheUser)
{
    Settings.LocalPort = 5000;
    QList<int32_t> tried;
    TForm2::TOptions options = Options();
    options.ListenLocalLink = [&tried](TLocalLinkServer&, int32_t Port, QString* Error) {
        tried << Port;
        *Error = QStringLiteral("no socket");
        return false;
    };
    TForm2 form(options);
    EXPECT_EQ(tried, (QList<int32_t>{5000, 0}));
    EXPECT_FALSE(form.LocalServer.Listening());
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QString::fromUtf16(LocalLinkFailedText)});
    // Nothing was written for the chat tool to read.
    EXPECT_FALSE(QFile::exists(TPlatformSettings::FilePath(Folder())));
    form.QueueFrameForChatTool(Frame(Hex("1e01")));
    form.Timer6Timer();
    EXPECT_TRUE(form.ChatDataList.empty());
}

} // namespace
