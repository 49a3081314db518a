// The hall's side of the main window: dispatch lines, making and remaking the connector, the
// queues, and what each kind of hall frame does.
#include "client/shell/tests/shellFixture.h"

#include <QtEndian>
#include <future>

#include "client/shell/hallFrames.h"
#include "client/shell/tests/pageDoubles.h"
#include "common/handshake.h"
#include "common/myUtils.h"

namespace {

using shelltest::TRecordingClassroom;
using shelltest::TRecordingLobby;
using shelltest::TRecordingMatchCentre;
using shelltest::TShellFixture;

// Little-endian frame writing.
struct TFrame {
    // The content alone; length and kind are added by Of(), so one chain of calls describes just
    // what follows the kind.
    QByteArray Bytes;
    TFrame& U8(uint8_t V)
    {
        Bytes.append(char(V));
        return *this;
    }
    // Low byte first: 0x0105 goes out as 05 01.
    TFrame& I16(int32_t V)
    {
        U8(uint8_t(V & 0xFF));
        return U8(uint8_t((V >> 8) & 0xFF));
    }
    // Takes 64 bits so that I64 can pass its halves unchanged; just the low 32 are written, and -1
    // becomes four bytes of FF.
    TFrame& I32(int64_t V)
    {
        for (int s = 0; s < 32; s += 8)
            U8(uint8_t((V >> s) & 0xFF));
        return *this;
    }
    // The low half goes first, in line with the byte order within each half: 7 is written as 07
    // and seven zero bytes.
    TFrame& I64(int64_t V)
    {
        I32(V & 0xFFFFFFFF);
        return I32(V >> 32);
    }
    TFrame& Raw(const QByteArray& B)
    {
        Bytes.append(B);
        return *this;
    }
    // Big-endian UTF-16 after a one-byte byte count.
    TFrame& Utf16(const QString& Text)
    {
        // The count is in bytes, two for each UTF-16 unit, so a text may have at most 127 units.
        // "小明" becomes 04 5C 0F 66 0E, the one place where the high byte goes first.
        U8(uint8_t(Text.size() * 2));
        for (QChar c : Text)
            U8(uint8_t(c.unicode() >> 8)).U8(uint8_t(c.unicode() & 0xFF));
        return *this;
    }
    // The whole frame: its length, Kind and these bytes.
    QByteArray Of(uint8_t Kind) const
    {
        // The length counts the kind and the content but not its own two bytes:
        // TFrame().U8(1).Of(30) gives 02 00 1E 01. A second TFrame is filled, so the content
        // itself is left as it was.
        TFrame f;
        f.I16(int32_t(Bytes.size()) + 1).U8(Kind).Raw(Bytes);
        return f.Bytes;
    }
};

// A match-class record as the hall writes it.
QByteArray MatchRecord(int32_t Id, int32_t School, uint8_t Status, const QString& Name,
                       int32_t Users = 0)
{
    // Callers choose the id, school, status, name and number of users; the rest is fixed filler
    // that keeps the fields in place. Records carry no total length, so in a row of them the next
    // one starts where the address and port of the last one end. A name of one character makes a
    // record of 100 bytes.
    TFrame f;
    f.I32(Id).I64(0).I32(0).I32(0).I16(1).U8(0).Utf16(Name);
    for (int i = 0; i < 7; ++i)
        f.I32(0);
    f.U8(0).U8(0).I32(0).I32(0).I32(0).I32(School).I32(600).U8(Status).I32(0).U8(0).I32(Users);
    // 9 is the length of the address text that follows, and must change with it.
    f.U8(9).Raw("127.0.0.1").I32(8005);
    return f.Bytes;
}

// Builds a whole kind 3 frame. The checked numbers (501, 23, 3300, 120, 950, 42) differ from one
// another, so a reader that is off by a field is noticed. The end holds two class entries: 0x0105
// and 0x0207 are written low byte first, and the ids read from them are 5 and 7.
QByteArray SelfInformation(const QString& Name)
{
    TFrame f;
    f.I32(501).Utf16(Name).I32(23).I32(10).I32(4).I32(3300).U8(1).I32(120).I64(7).I64(8);
    f.I32(11).I32(12).U8(1).I32(14).I32(15).I32(16).I64(17).I32(950);
    for (int i = 19; i <= 24; ++i)
        f.I32(i);
    f.I32(42).U8(1).U8(0).I16(2).I16(0x0105).I16(0x0207);
    return f.Of(3);
}

// Runs THallFrames without a form: the hooks that the main window would supply are lambdas over
// the members here, and the hall is a loopback listener. The hooks read the members at the time of
// the call, so a test can bring a lobby, a page or the chat tool into being halfway through.
struct HallFrames : TShellFixture {
    // The clock handed to THallFrames. It is atomic so that a test may move it on while another
    // thread reads it.
    std::atomic<int64_t> Now{5000000};
    TRecordingLobby* Lobby = nullptr;
    QList<QByteArray> ToChatTool;
    bool ChatOnline = false;
    QStringList Notices;
    std::unique_ptr<THallFrames> Hall;
    loopback::TListener HallServer;
    loopback::TPeer HallPeer;
    // Declared before the two page doubles that are built on it, so it is destroyed after them.
    QWidget Parent;
    std::unique_ptr<TRecordingClassroom> Classroom;
    std::unique_ptr<TRecordingMatchCentre> Match;
    QList<QList<int32_t>> Entered;

    HallFrames()
    {
        // The hooks are filled in by position, so their order here must follow the order of the
        // members of THooks. Lobby, classroom list and match centre are null until a test sets
        // them, and the hooks then return null.
        Hall = std::make_unique<THallFrames>(
            Settings, Folder(),
            THallFrames::THooks{
                [this] { return static_cast<TLobbyFrame*>(Lobby); },
                [this](const QByteArray& F) { ToChatTool << F; },
                [this] { return ChatOnline; },
                [] { return int32_t(23); },
                [this](const QString& L) { Notices << L; },
                [this] { return static_cast<pages::TClassroomPage*>(Classroom.get()); },
                [this] { return static_cast<pages::TMatchCentrePage*>(Match.get()); },
                [this](int32_t R, int32_t A, int32_t D) {
                    Entered << QList<int32_t>{R, A, D};
                },
            },
            [](int) { return 0; }, [this] { return int64_t(Now); });
        Hall->SetAccount(QStringLiteral("ab"), QStringLiteral("xyz"));
    }
    // Sets the address directly and so skips the dispatch service. Accepting the connection here
    // gives the test HallPeer, the hall's end of the line, to read from and write to.
    void ConnectHall()
    {
        Hall->HallIP = QStringLiteral("127.0.0.1");
        Hall->HallPort = HallServer.Port();
        Hall->ConnectHall();
        HallPeer = HallServer.Accept();
        ASSERT_TRUE(HallPeer.Valid());
    }
};

TEST_F(HallFrames, ChallengeLineIsAnsweredAndBadNumbersAreNot)
{
    Hall->TreatDispatchLine(QStringLiteral("200001 12 34"));
    Hall->TreatDispatchLine(QStringLiteral("200001 12 x"));
    Hall->TreatDispatchLine(QStringLiteral("200001 12"));
    const TDispatchAnswer answer = BuildDispatchAnswer(12, 34, Settings);
    // Nothing is connected, so the answer stays in the list of lines to send. One entry shows that
    // "x" and a missing second number were not answered, though all three lines were passed on as
    // notices.
    EXPECT_EQ(Hall->DispatchSendLines(),
              QStringList{QStringLiteral("300001 %1 %2\r").arg(answer.X).arg(answer.Y)});
    EXPECT_EQ(Notices.size(), 3);
}

TEST_F(HallFrames, HallAddressConnectsTheHallAndANonNumericPortIsNotUsed)
{
    Hall->TreatDispatchLine(QStringLiteral("200002 127.0.0.1`%1").arg(HallServer.Port()));
    EXPECT_EQ(Hall->HallIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Hall->HallPort, HallServer.Port());
    ASSERT_NE(Hall->FMainHallSocket, nullptr);
    EXPECT_TRUE(HallServer.Accept().Valid());

    // Dropped first, so that a null connector at the end means the bad port made no new one. "80x"
    // is refused as a whole and not read as 80; address and port are both reset.
    Hall->FMainHallSocket.reset();
    Hall->TreatDispatchLine(QStringLiteral("200002 127.0.0.1`80x"));
    EXPECT_TRUE(Hall->HallIP.isEmpty());
    EXPECT_EQ(Hall->HallPort, -1);
    EXPECT_EQ(Hall->FMainHallSocket, nullptr);
}

// The whole way in: the service sends its challenge, gets the answer, and names the hall's
// address. That line makes the hall connector and also ends the dispatch connection, which the
// service sees as a close.
TEST_F(HallFrames, DispatchServiceLeadsToTheHall)
{
    loopback::TListener dispatch;
    EXPECT_TRUE(Hall->StartDispatch(QStringLiteral("127.0.0.1 %1`").arg(dispatch.Port())));
    loopback::TPeer service = dispatch.Accept();
    ASSERT_TRUE(service.Valid());
    ASSERT_TRUE(service.Send("200001 5 7\r"));
    const TDispatchAnswer answer = BuildDispatchAnswer(5, 7, Settings);
    const QByteArray want = QStringLiteral("300001 %1 %2\r").arg(answer.X).arg(answer.Y).toLatin1();
    QByteArray got;
    ASSERT_TRUE(loopback::WaitUntil([&] {
        // TCP may deliver the answer in pieces, so each try asks for just the bytes still lacking
        // and adds them to what has come.
        got += service.Receive(want.size() - got.size(), 10);
        return got.size() >= want.size();
    }));
    EXPECT_EQ(got, want);
    ASSERT_TRUE(
        service.Send(QStringLiteral("200002 127.0.0.1`%1\r").arg(HallServer.Port()).toLatin1()));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Hall->FMainHallSocket != nullptr; }));
    EXPECT_TRUE(HallServer.Accept().Valid());
    EXPECT_EQ(Hall->theDispatchThread, nullptr);
    EXPECT_TRUE(service.SeesClose());
}

TEST_F(HallFrames, KindOneSendsTheLoginAndKindFiveTheHello)
{
    ConnectHall();
    Hall->TreatHallFrame(TFrame().Of(1));
    // Length 8, kind 1, then each text after its one-byte count: 02 "ab" and 03 "xyz", the account
    // given in the constructor.
    EXPECT_EQ(HallPeer.Receive(10).toHex(), QByteArray("0800010261620378797a"));
    // Moved on so that the time of the hello cannot be confused with the time of connecting.
    Now += 7000;
    Hall->TreatHallFrame(TFrame().I16(2).Raw("\xAA\xBB").Of(5));
    // The hello's bytes come back in a frame of kind 3: length 5, the kind, the count 2 and AA BB.
    EXPECT_EQ(HallPeer.Receive(7).toHex(), QByteArray("0500030200aabb"));
    EXPECT_EQ(Hall->FMainHallSocket->LastReceiveHelloTime(), Now);
    // A hello whose bytes are missing is dropped.
    Hall->TreatHallFrame(TFrame().I16(9).Raw("\xAA").Of(5));
    // Sent as a marker: 77 is 0x4D, and since its frame is the next thing the hall reads, nothing
    // was sent in answer to the broken hello. This avoids waiting for a silence.
    Hall->FMainHallSocket->SendToServerCMD(77);
    EXPECT_EQ(HallPeer.Receive(3).toHex(), QByteArray("01004d"));
}

TEST_F(HallFrames, SelfInformationIsStoredKeptWholeAndAcknowledged)
{
    ConnectHall();
    const QByteArray frame = SelfInformation(QStringLiteral("小明"));
    Hall->TreatHallFrame(frame);
    const THallSelfInfo& i = Hall->SelfInfo;
    EXPECT_EQ(i.UserId, 501);
    EXPECT_EQ(i.ShownName, QStringLiteral("小明"));
    EXPECT_EQ(i.SchoolId, 23);
    EXPECT_EQ(i.Score, 3300);
    EXPECT_EQ(i.RoleId, 1);
    EXPECT_EQ(i.Courage, 120);
    EXPECT_EQ(i.Gold, 950);
    EXPECT_EQ(i.HeadPicture, 42);
    EXPECT_EQ(i.ClassIds, (QList<uint8_t>{5, 7}));
    EXPECT_EQ(Hall->SelfInfoData, frame);
    EXPECT_EQ(Hall->CurrentYuyinShowType, 1);
    // The acknowledgement is a frame of kind 4 without content.
    EXPECT_EQ(HallPeer.Receive(3).toHex(), QByteArray("010004"));

    // A frame that ends early changes nothing.
    QByteArray cut = SelfInformation(QStringLiteral("别人")).left(40);
    // The length byte is corrected to 38, so the frame is consistent in itself and just its
    // content is too short. The cut falls inside the first 64-bit field, after id and name could
    // already be read; these must not be stored either.
    cut[0] = char(cut.size() - 2);
    Hall->TreatHallFrame(cut);
    EXPECT_EQ(Hall->SelfInfo.ShownName, QStringLiteral("小明"));
    EXPECT_EQ(Hall->SelfInfoData, frame);
}

TEST_F(HallFrames, LostConnectorIsDroppedWithTheQueuesAndRemade200TicksLater)
{
    ConnectHall();
    // The size is given because the bytes contain a zero, at which a plain string literal would
    // end.
    TMemoryStream in(QByteArray("\x01\x00\x02", 3));
    Hall->OnHallFrameReceived(in);
    Hall->QueueFrameToHall(QByteArray("\x01\x00\x2F", 3));
    HallPeer.Close();
    // The connector notices the close some time later, and ServeReconnect acts on a connector that
    // already counts as disconnected.
    ASSERT_TRUE(loopback::WaitUntil([&] { return Hall->FMainHallSocket->NowDisconnected(); }));
    Hall->ServeReconnect();
    EXPECT_EQ(Hall->FMainHallSocket, nullptr);
    EXPECT_TRUE(Hall->NowNeedRecon);
    EXPECT_EQ(Hall->ReceivedCount(), 0);
    EXPECT_EQ(Hall->SendCount(), 0);
    // The pass above dropped the connector and emptied both queues. These are 199 passes without a
    // new one; the next call is the 200th and remakes it.
    for (int tick = 1; tick < 200; ++tick)
        Hall->ServeReconnect();
    EXPECT_EQ(Hall->FMainHallSocket, nullptr);
    Hall->ServeReconnect();
    ASSERT_NE(Hall->FMainHallSocket, nullptr);
    EXPECT_FALSE(Hall->NowNeedRecon);
    EXPECT_TRUE(HallServer.Accept().Valid());
}

TEST_F(HallFrames, ConnectorTakesQueuedFramesOneAPass)
{
    ConnectHall();
    // The hall speaks first. The 30 bytes sent in answer are read off here, or they would be taken
    // for the start of the queued frames below.
    ASSERT_TRUE(HallPeer.Send("200001 C\r"));
    ASSERT_EQ(HallPeer.Receive(30).size(), 30);
    Hall->QueueFrameToHall(QByteArray("\x01\x00\x2F", 3));
    Hall->SendClassroomFrameToHall(QByteArray("\x02\x00\x10\x01", 4));
    // Both ways of queueing feed the same line, and the frames arrive in the order they were
    // queued.
    EXPECT_EQ(HallPeer.Receive(7).toHex(), QByteArray("01002f02001001"));
    // Two frames in one send: the connector has to split them by their lengths to reach a count of
    // 2.
    ASSERT_TRUE(HallPeer.Send(QByteArray("\x01\x00\x02\x01\x00\x06", 6)));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Hall->ReceivedCount() == 2; }));
    Hall->TreatOneQueuedFrame();
    EXPECT_EQ(Hall->ReceivedCount(), 1);
}

TEST_F(HallFrames, MatchFramesKeepTheKeyedList)
{
    Hall->TreatHallFrame(TFrame().Raw(MatchRecord(1, 23, 1, QStringLiteral("周赛"))).Of(37));
    Hall->TreatHallFrame(TFrame().Raw(MatchRecord(2, 23, 1, QStringLiteral("Virelle杯"))).Of(37));
    Hall->TreatHallFrame(TFrame().Raw(MatchRecord(3, 8, 0, QStringLiteral("外校"))).Of(37));
    Hall->TreatHallFrame(TFrame().Raw(MatchRecord(4, 8, 1, QStringLiteral("Virelle"))).Of(37));
    // A match already listed changes nothing.
    Hall->TreatHallFrame(TFrame().Raw(MatchRecord(1, 8, 0, QStringLiteral("改"))).Of(37));
    const TMatchClassKeyedList& list = Hall->MatchClassList;
    ASSERT_EQ(list.Count(), 4);
    const QString keys[] = {QStringLiteral("105000"), QStringLiteral("110000"), QStringLiteral("0"),
                            QStringLiteral("10000")};
    // The list keeps the order of arrival and is not sorted by key. The keys fit a sum: 100000 for
    // school 23, 5000 for status 1 and another 5000 for the name shared by the second and fourth
    // match. So the first gives 105000 and the third 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[i].Key, keys[i]) << i;
    EXPECT_EQ(list.FindMatchClass(1)->MatchName, QStringLiteral("周赛"));

    // Read as pairs of id and time: match 1 gets 90, 99 is not in the list and is passed over,
    // match 3 gets 5. The last id, 4, has no time after it.
    Hall->TreatHallFrame(TFrame().I32(1).I32(90).I32(99).I32(1).I32(3).I32(5).I32(4).Of(48));
    EXPECT_EQ(list.FindMatchClass(1)->TimeToStart, 90);
    EXPECT_EQ(list.FindMatchClass(3)->TimeToStart, 5);
    Hall->TreatHallFrame(TFrame().I32(2).U8(40).Of(60));
    EXPECT_EQ(list.FindMatchClass(2)->MatchTotalStatus, 40);
    Hall->TreatHallFrame(TFrame().I32(3).I32(17).Of(62));
    EXPECT_EQ(list.FindMatchClass(3)->CurrentUserNum, 17);
    // The id stands before the record as well as in it. Unlike kind 37, this kind overwrites a
    // match that is already listed.
    Hall->TreatHallFrame(
        TFrame().I32(4).Raw(MatchRecord(4, 8, 1, QStringLiteral("新名"), 33)).Of(61));
    EXPECT_EQ(list.FindMatchClass(4)->MatchName, QStringLiteral("新名"));
    EXPECT_EQ(list.FindMatchClass(4)->CurrentUserNum, 33);
    // The match centre's own kinds leave the list alone until it exists.
    Hall->TreatHallFrame(TFrame().I32(1).Of(38));
    EXPECT_EQ(list.Count(), 4);
}

TEST_F(HallFrames, MultiPartDataRestartsAtTheFirstPart)
{
    // Part number, number of parts, content. Parts are numbered from 1.
    const auto part = [](int P, int T, const char* Content) {
        return TFrame().I16(P).I16(T).Raw(Content).Of(8);
    };
    Hall->TreatHallFrame(part(1, 3, "aa"));
    Hall->TreatHallFrame(part(2, 3, "bb"));
    Hall->TreatHallFrame(part(1, 2, "cc")); // a new first part drops the unfinished one
    EXPECT_TRUE(Hall->ServerListData.isEmpty());
    Hall->TreatHallFrame(part(2, 2, "dd"));
    EXPECT_EQ(Hall->ServerListData, QByteArray("ccdd"));
    QFile saved(Folder() + QStringLiteral("serverList.Data"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("ccdd"));
    // Part 0 of 0 is complete in itself and replaces the data at once.
    Hall->TreatHallFrame(part(0, 0, "ee"));
    EXPECT_EQ(Hall->ServerListData, QByteArray("ee"));

    // The match list comes in parts of kind 9.
    const QByteArray both =
        MatchRecord(7, 23, 0, QStringLiteral("甲")) + MatchRecord(8, 23, 1, QStringLiteral("乙"));
    // The cut at byte 30 lies within the first record, which is 100 bytes long, so no match can be
    // read until the parts are joined.
    Hall->TreatHallFrame(TFrame().I16(1).I16(2).Raw(both.left(30)).Of(9));
    EXPECT_EQ(Hall->MatchClassList.Count(), 0);
    Hall->TreatHallFrame(TFrame().I16(2).I16(2).Raw(both.mid(30)).Of(9));
    ASSERT_EQ(Hall->MatchClassList.Count(), 2);
    EXPECT_EQ(Hall->MatchClassList[1].Key, QStringLiteral("105000"));
}

TEST_F(HallFrames, ChatToolKindsAreForwardedOrDroppedWhileItIsAway)
{
    const QByteArray k30 = TFrame().U8(1).Of(30), k31 = TFrame().U8(2).Of(31);
    Hall->TreatHallFrame(k30);
    Hall->TreatHallFrame(k31);
    // Kind 30 is passed on even while the chat tool is away; kind 31 is dropped then and not kept
    // for later, as the second k31 below is the one that arrives.
    EXPECT_EQ(ToChatTool, QList<QByteArray>{k30});
    ChatOnline = true;
    Hall->TreatHallFrame(k31);
    EXPECT_EQ(ToChatTool, (QList<QByteArray>{k30, k31}));
}

TEST_F(HallFrames, LobbyGetsTheGameEntryAndTheAnnouncement)
{
    TRecordingLobby lobby(nullptr);
    Lobby = &lobby;
    Hall->TreatHallFrame(TFrame().U8(0).Of(64));
    Hall->TreatHallFrame(TFrame().U8(1).I32(3).U8(0).Of(64));
    const QByteArray text = Base64EncodeText(QStringLiteral("明天停机")).toLatin1();
    Hall->TreatHallFrame(TFrame().I16(int32_t(text.size())).Raw(text).Of(65));
    EXPECT_EQ(lobby.Calls, (QStringList{QStringLiteral("SetGameCanEnter 1"),
                                        QStringLiteral("SetGonggao 明天停机")}));
    // The lobby was made without a parent, so nothing else deletes its widget. The pointer is
    // cleared after that because the hook would otherwise hand out a local object that is about to
    // go.
    delete lobby.Widget();
    Lobby = nullptr;
}

TEST_F(HallFrames, EmptyAndShortFramesAreIgnored)
{
    // In turn: no bytes at all, a length of 0, a length of 5 with just the kind present, a kind 4
    // without its number of parts, and a length of 65535 on a kind 37 without content.
    for (const QByteArray& f :
         {QByteArray(), QByteArray("\x00\x00", 2), QByteArray("\x05\x00\x03", 3),
          TFrame().I16(1).Of(4), QByteArray("\xFF\xFF\x25", 3)})
        Hall->TreatHallFrame(f);
    EXPECT_EQ(Hall->MatchClassList.Count(), 0);
    EXPECT_TRUE(Hall->RoomData.isEmpty());
}

} // namespace

namespace {

// The classroom list's and the match centre's kinds reach them only once they exist.
TEST_F(HallFrames, PageKindsReachTheClassroomListAndTheMatchCentreOnceTheyExist)
{
    // The same frames are sent twice, first without the pages and then with them. Their order
    // matters: match 5 must be added by kind 37 before the kinds that change it, and kind 38
    // removes it after those.
    const QList<QByteArray> frames = {
        TFrame().I16(1).I16(1).Raw("\xAA").Of(4),
        TFrame().Raw("\x01\x02").Of(13),
        TFrame().Raw("\x03").Of(14),
        TFrame().Raw("\x04").Of(15),
        TFrame().Raw("\x05").Of(16),
        TFrame().Raw("\x06").Of(18),
        TFrame().I32(7).Of(19),
        TFrame().I32(7).U8(2).Of(20),
        TFrame().I32(7).I32(1).I32(3).Of(17),
        TFrame().Raw(MatchRecord(5, 23, 0, QStringLiteral("周赛"))).Of(37),
        TFrame().I32(5).U8(1).U8(0).I32(900).Of(35),
        TFrame().I32(5).U8(40).Of(60),
        TFrame().I32(5).U8(36).Of(60),
        TFrame().I32(5).Raw(MatchRecord(5, 23, 1, QStringLiteral("周赛"))).Of(61),
        TFrame().I32(5).I32(12).Of(62),
        TFrame().I16(1).I16(2).Raw("\xBB\xCC").Of(63),
        TFrame().I32(5).Of(38),
        TFrame().I16(1).I16(1).Raw(MatchRecord(6, 8, 0, QStringLiteral("外"))).Of(9),
    };
    for (const QByteArray& f : frames)
        Hall->TreatHallFrame(f);
    // Kind 17 goes on without the list; the others are read and dropped.
    EXPECT_EQ(Entered, (QList<QList<int32_t>>{{7, 1, 3}}));

    Classroom = std::make_unique<TRecordingClassroom>(&Parent);
    Match = std::make_unique<TRecordingMatchCentre>(&Parent);
    // The first round may have left matches in the list. Kind 37 ignores a match already listed,
    // so without this the match centre might not be told of match 5.
    Hall->MatchClassList.Clear();
    for (const QByteArray& f : frames)
        Hall->TreatHallFrame(f);
    EXPECT_EQ(Classroom->Calls, (QStringList{QStringLiteral("ReadAllRoomForToday aa"),
                                             QStringLiteral("GetTheLastestTimeDur 0102"),
                                             QStringLiteral("ReceiveCanDownloadIDs 03"),
                                             QStringLiteral("ReceiveACanDownloadRoom 04"),
                                             QStringLiteral("UserDownloadAClass 05"),
                                             QStringLiteral("ReceiveANewClassRoomToday 06"),
                                             QStringLiteral("DeleteAClassRoom 7"),
                                             QStringLiteral("ChangeClassStatus 7 2")}));
    // The two frames of kind 60 and those of kinds 61 and 62 account for the four
    // MatchStatusChanges; MatchTotalStatusChange comes once, so not every status leads to it. Kind
    // 63 reaches the page as a single part, 1 of 2 with 2 bytes, without waiting for the other,
    // whereas FillAllMatch follows a complete list of kind 9.
    EXPECT_EQ(
        Match->Calls,
        (QStringList{
            QStringLiteral("AddANewMatch 5"), QStringLiteral("ReceiveBaomingInfo 5 1 0 900"),
            QStringLiteral("MatchTotalStatusChange 5"), QStringLiteral("MatchStatusChanges 5"),
            QStringLiteral("MatchStatusChanges 5"), QStringLiteral("MatchStatusChanges 5"),
            QStringLiteral("MatchStatusChanges 5"), QStringLiteral("ReadPaireData 1 2 2 bbcc"),
            QStringLiteral("DeleteAMatch 5"), QStringLiteral("FillAllMatch")}));
}

} // namespace
