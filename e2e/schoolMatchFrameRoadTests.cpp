// The school-match road: a student of the local platform server enters seeded match 1 through
// the shell's word "startgame"; the match's tab opens with its frame, which logs in on the
// school-match link, receives the users, games, countdown and pairing, confirms readiness and
// shows the notices of the server's control page; a silent server or a dropped link ends the
// match's tab.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "client/match/bisaiF.h"
#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "go/record/aliasQipu_forplay.h"
#include "client/shell/bisaiRoom.h"
#include "common/myUtilsItems.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/net/httpClient.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

class SchoolMatchFrameRoad : public testing::Test {
protected:
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;

    void SetUp() override { MessageRecorder()->Clear(); }
    void TearDown() override { MessageRecorder()->Clear(); }

    void Start(const QStringList& Accounts)
    {
        const QString data = devserver::test::SeedDir();
        ASSERT_TRUE(Install.AddAccounts(data, Accounts));
        ASSERT_TRUE(Server.Start(data, Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
    }

    // A client of Account logged in, its school-match tabs holding the real frame.
    std::unique_ptr<TClient> LogIn(const QString& Account)
    {
        auto client = std::make_unique<TClient>(
            Install.Path(), Server.Settings(), [](TForm2::TOptions& Options) {
                Options.Pages.SchoolMatch = [Settings = Options.Settings](QWidget* Parent) {
                    return school::MakeBisaiFrame(Parent, Settings);
                };
            });
        EXPECT_TRUE(client->Login(Account)) << Account.toStdString();
        TClient* c = client.get();
        EXPECT_TRUE(WaitPumping({c}, [c] { return c->Lobby() && c->Lobby()->selfUserId != 0; }))
            << Server.Log().constData();
        return client;
    }

    int32_t Port() const { return Server.Settings().SchoolMatchPort; }

    // The shell's word for seeded match 1, as the user centre's match box sends it.
    static void EnterMatch(TClient& Client, int32_t Port)
    {
        QString word = QStringLiteral("startgame 127.0.0.1`%1`1`校内围棋赛`1`").arg(Port);
        Client.Form().TreatFrameCommand(word);
    }

    // The frame of the client's tab of the match; null when the tab is gone.
    school::TbisaiFrame* FrameOf(TClient& Client) const
    {
        TbisaiRoom* room = Client.Form().FindSchoolMatchRoom(Port());
        return room ? dynamic_cast<school::TbisaiFrame*>(room->SelfMatchWindow()) : nullptr;
    }

    QJsonObject MatchState() const
    {
        const auto [status, body] = Server.Control(QStringLiteral("/_dev/schoolmatch/state"));
        return status == 200 ? QJsonDocument::fromJson(body).object() : QJsonObject();
    }

    // Every line User's school-match connections sent, oldest first.
    QStringList LinesOf(const QString& User) const
    {
        QStringList lines;
        for (const QJsonValue& c : MatchState().value(QStringLiteral("connections")).toArray()) {
            if (c[QStringLiteral("user")].toString() != User)
                continue;
            for (const QJsonValue& l : c[QStringLiteral("lines")].toArray())
                lines << l.toString();
        }
        return lines;
    }

    QJsonObject ServedMatch() const
    {
        return MatchState().value(QStringLiteral("matches")).toArray().at(0).toObject();
    }

    bool Control(const QString& PathAndQuery) const
    {
        return Server.Control(PathAndQuery).first == 200;
    }

    // The side list's texts of Frame.
    static QStringList SideList(const school::TbisaiFrame& Frame)
    {
        QStringList texts;
        for (QObject* child : Frame.InfoBox->children()) {
            if (const auto* item = dynamic_cast<TChatInfo*>(child))
                texts << item->info;
        }
        return texts;
    }

    // The client entered and the frame has the users, the games and the tables of the round.
    school::TbisaiFrame* EnterAndWaitForTables(TClient& Client)
    {
        EnterMatch(Client, Port());
        school::TbisaiFrame* frame = FrameOf(Client);
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return nullptr;
        EXPECT_TRUE(WaitPumping({&Client}, [frame] {
            return frame->Lists.AllUsers.Count() > 0 && frame->Lists.AllTables.size() == 4;
        })) << Server.Log().constData();
        return frame;
    }
};

TEST_F(SchoolMatchFrameRoad, AStudentEntersTheMatchConfirmsReadinessAndReadsANotice)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("stu3300")}));
    auto client = LogIn(QStringLiteral("stu3300"));
    client->Form().show();
    EnterMatch(*client, Port());
    TbisaiRoom* room = client->Form().FindSchoolMatchRoom(Port());
    ASSERT_NE(room, nullptr);
    school::TbisaiFrame* frame = FrameOf(*client);
    ASSERT_NE(frame, nullptr) << "the shell holds the placeholder, not the match frame";
    EXPECT_EQ(frame->Memo1->toPlainText(), QStringLiteral("校内围棋赛"));

    // The link logs in and the lists arrive; the countdown is set from "520001".
    ASSERT_TRUE(WaitPumping({client.get()}, [&] {
        return frame->Lists.AllTables.size() == 4 && frame->Panel8->isVisible();
    })) << Server.Log().constData();
    EXPECT_TRUE(LinesOf(QStringLiteral("stu3300")).contains(QStringLiteral("300003 ***")));
    EXPECT_NE(frame->Lists.AllUsers.Find(QStringLiteral("stu3350")), nullptr);
    EXPECT_TRUE(frame->Label5->text().startsWith(QStringLiteral("00:0"))) <<
        frame->Label5->text().toStdString();
    EXPECT_TRUE(frame->Panel9->isHidden()) << "a pairing row seating the user hides the countdown";
    EXPECT_EQ(frame->TableIndexOf(QStringLiteral("stu3300")), 0);
    EXPECT_EQ(frame->TableIndexOf(QStringLiteral("stu2500")), 2);
    const bisai::Ttable& bye = *frame->Lists.AllTables[2];
    EXPECT_TRUE(!bye.South_Player || !bye.North_player) << "the bye table has one seat";
    EXPECT_FALSE(frame->IsReadyAt(QStringLiteral("stu3300"), 0));

    // "准备就绪" sends "310006"; the server's "210006" marks the seat ready on the card.
    frame->Button2->click();
    EXPECT_TRUE(frame->Panel8->isHidden());
    ASSERT_TRUE(WaitPumping({client.get()},
                            [&] { return frame->IsReadyAt(QStringLiteral("stu3300"), 0); }))
        << LinesOf(QStringLiteral("stu3300")).join(u'|').toStdString();
    EXPECT_TRUE(LinesOf(QStringLiteral("stu3300")).contains(QStringLiteral("310006")));
    EXPECT_TRUE(ServedMatch()[QStringLiteral("tables")][0][QStringLiteral("firstReady")].toBool());

    // A notice of the control page reaches the side list.
    ASSERT_TRUE(Control(QStringLiteral("/_dev/schoolmatch?match=1&line=") +
                        EncodeQueryValue(QStringLiteral("260001 本轮比赛即将开始"))));
    EXPECT_TRUE(WaitPumping({client.get()}, [&] {
        return SideList(*frame).contains(QStringLiteral("[系统公告]：本轮比赛即将开始"));
    })) << SideList(*frame).join(u'|').toStdString();

    // The start, then the forfeit time: the idle players' table is forfeited by both.
    ASSERT_TRUE(Server.AdvanceClock(60000 + 301000));
    EXPECT_TRUE(WaitPumping({client.get()}, [&] {
        const bisai::Ttable& idle = *frame->Lists.AllTables[3];
        return idle.status == bisai::ttsWaiting && !idle.gameresult.isEmpty();
    })) << Server.Log().constData();
}

TEST_F(SchoolMatchFrameRoad, ASilentServerIsProbedAndTheLostLinkClosesTheTab)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("stu3300")}));
    auto client = LogIn(QStringLiteral("stu3300"));
    school::TbisaiFrame* frame = EnterAndWaitForTables(*client);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?set=schoolmatch:silent@stu3300")));

    // Twenty silent seconds send the probe, which goes unanswered.
    const auto probes = [&] {
        return LinesOf(QStringLiteral("stu3300")).count(QStringLiteral("360008"));
    };
    const int before = int(probes());
    for (int i = 0; i < 20 && FrameOf(*client); ++i)
        frame->Timer3Timer();
    ASSERT_TRUE(WaitPumping({client.get()}, [&] { return probes() > before; }))
        << LinesOf(QStringLiteral("stu3300")).join(u'|').toStdString();
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());

    // Twenty more: the lost-link message, then "CLOSE", and the shell releases the tab.
    for (int i = 0; i < 25 && MessageRecorder()->Texts().isEmpty(); ++i)
        frame->Timer3Timer();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("和比赛大厅的连接已中断，请重新连接！")});
    EXPECT_TRUE(WaitPumping({client.get()}, [&] { return FrameOf(*client) == nullptr; }));
}

TEST_F(SchoolMatchFrameRoad, ADroppedLinkShowsItsMessageOnceAndClosesTheTab)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("stu3300")}));
    auto client = LogIn(QStringLiteral("stu3300"));
    school::TbisaiFrame* frame = EnterAndWaitForTables(*client);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Control(QStringLiteral("/_dev/drop?user=stu3300&link=schoolmatch")));
    EXPECT_TRUE(WaitPumping({client.get()}, [&] { return FrameOf(*client) == nullptr; }))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("和比赛平台的连接已中断，请重新连接")});
    // The lobby's own link is untouched, and the match can be entered again.
    EXPECT_NE(client->Lobby(), nullptr);
    EXPECT_NE(EnterAndWaitForTables(*client), nullptr);
}

// Hands Word to the room window's owner as if the user had done it in the room.
void RoomWord(play::TMatchWindow& Window, const QString& Word)
{
    QString word = Word;
    ASSERT_TRUE(Window.OnSendOut);
    Window.OnSendOut(word);
}

TEST_F(SchoolMatchFrameRoad, TwoStudentsPlayTheirGameToItsResultWhileTheTeacherWatches)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("stu3300"), QStringLiteral("stu3350"),
                                   QStringLiteral("teacher1")}));
    auto black = LogIn(QStringLiteral("stu3300"));
    auto white = LogIn(QStringLiteral("stu3350"));
    auto teacher = LogIn(QStringLiteral("teacher1"));
    const std::vector<TClient*> all{black.get(), white.get(), teacher.get()};
    school::TbisaiFrame* b = EnterAndWaitForTables(*black);
    school::TbisaiFrame* w = EnterAndWaitForTables(*white);
    school::TbisaiFrame* t = EnterAndWaitForTables(*teacher);
    ASSERT_TRUE(b && w && t);
    b->Button2->click();
    w->Button2->click();
    ASSERT_TRUE(WaitPumping(all, [&] {
        return b->IsReadyAt(QStringLiteral("stu3350"), 0) &&
               w->IsReadyAt(QStringLiteral("stu3300"), 0);
    }));

    // The start: "230004" opens the game's room in both frames, with opposite seats.
    ASSERT_TRUE(Server.AdvanceClock(61000));
    ASSERT_TRUE(WaitPumping(all, [&] {
        return b->LocalRooms().size() == 1 && w->LocalRooms().size() == 1;
    })) << Server.Log().constData();
    bisai::TLocalRoom* br = b->LocalRooms()[0].get();
    bisai::TLocalRoom* wr = w->LocalRooms()[0].get();
    const int32_t id = br->GameIndex();
    EXPECT_EQ(wr->GameIndex(), id);
    EXPECT_EQ(b->TabControl1->tabText(br->TabIndex()), QStringLiteral(" 对局室( 第 1 台)"));
    EXPECT_EQ(w->TabControl1->tabText(wr->TabIndex()), QStringLiteral(" 对局室( 第 1 台)"));
    play::TMatchWindow& bw = *br->SelfMatchWindow();
    play::TMatchWindow& ww = *wr->SelfMatchWindow();
    EXPECT_EQ(bw.boardtype(), taBTSelfblack);
    EXPECT_EQ(ww.boardtype(), taBTSelfwhite);
    EXPECT_TRUE(bw.isBisai);

    // The teacher watches the running game from its card.
    ASSERT_TRUE(WaitPumping(all, [&] { return t->Lists.GameById(id) != nullptr; }));
    t->TableCardClick(*t->Lists.AllTables[0]);
    ASSERT_TRUE(WaitPumping(all, [&] { return t->RoomOfGame(id) != nullptr; }));
    bisai::TLocalRoom* tr = t->RoomOfGame(id);
    EXPECT_EQ(t->TabControl1->tabText(tr->TabIndex()), QStringLiteral(" 观战室( 第 1 台)"));
    EXPECT_FALSE(tr->SelfMatchWindow()->teacherLayout->isHidden());

    // Black's move shows on both boards only when the server's "250001" comes.
    ASSERT_NO_FATAL_FAILURE(RoomWord(bw, QStringLiteral("STEP QD")));
    EXPECT_EQ(bw.selfPu->Count(), 0);
    ASSERT_TRUE(WaitPumping(all, [&] {
        return bw.selfPu->Count() == 1 && ww.selfPu->Count() == 1 &&
               tr->SelfMatchWindow()->selfPu->Count() == 1;
    })) << LinesOf(QStringLiteral("stu3300")).join(u'|').toStdString();
    EXPECT_TRUE(LinesOf(QStringLiteral("stu3300")).contains(QStringLiteral("350001 %1 QD").arg(id)));

    // A student's teacher call reaches the teacher's side list; its click shows the room.
    ASSERT_NO_FATAL_FAILURE(RoomWord(ww, QStringLiteral("ASKTEACHER")));
    ASSERT_TRUE(WaitPumping(all, [&] { return !SideList(*t).isEmpty(); }));
    EXPECT_TRUE(SideList(*t).last().contains(QStringLiteral("碰到麻烦，请求老师协助！")));
    t->TabControl1->setCurrentIndex(0);
    QString call = QStringLiteral("askteacher stu3300`stu3350`%1`").arg(id);
    t->OnChatLineClick(call);
    EXPECT_EQ(t->TabControl1->currentIndex(), tr->TabIndex());

    // Both pass and count; a dead mark is echoed; both agree on the result.
    ASSERT_NO_FATAL_FAILURE(RoomWord(ww, QStringLiteral("STEP WW")));
    ASSERT_TRUE(WaitPumping(all, [&] { return bw.selfPu->Count() == 2; }));
    ASSERT_NO_FATAL_FAILURE(RoomWord(bw, QStringLiteral("STEP WW")));
    ASSERT_TRUE(WaitPumping(all, [&] { return ww.selfPu->Count() == 3; }));
    ASSERT_NO_FATAL_FAILURE(RoomWord(bw, QStringLiteral("AGREECOUNT")));
    ASSERT_NO_FATAL_FAILURE(RoomWord(ww, QStringLiteral("AGREECOUNT")));
    ASSERT_TRUE(WaitPumping(all, [&] {
        return bw.boardtype() == taBTCalc && ww.boardtype() == taBTCalc;
    })) << LinesOf(QStringLiteral("stu3350")).join(u'|').toStdString();
    ASSERT_TRUE(WaitPumping(
        all, [&] { return !bw.selfResultStr.isEmpty() && bw.selfResultStr == ww.selfResultStr; }))
        << bw.selfResultStr.toStdString() << " / " << ww.selfResultStr.toStdString();
    const QString unmarked = bw.selfResultStr;
    ASSERT_NO_FATAL_FAILURE(RoomWord(bw, QStringLiteral("STONE QD")));
    EXPECT_TRUE(WaitPumping(all, [&] {
        return LinesOf(QStringLiteral("stu3300")).contains(QStringLiteral("350013 %1 QD").arg(id));
    }));
    // Both boards count the confirmed mark; black submits its count, and white, counting the
    // same board, agrees to it ("AGREE").
    ASSERT_TRUE(WaitPumping(
        all, [&] { return bw.selfResultStr != unmarked && bw.selfResultStr == ww.selfResultStr; }))
        << bw.selfResultStr.toStdString() << " / " << ww.selfResultStr.toStdString();
    const QString counted = bw.selfResultStr;
    ASSERT_NO_FATAL_FAILURE(RoomWord(bw, QStringLiteral("SENDR ") + counted));
    ASSERT_TRUE(WaitPumping(all, [&] { return ww.oppSubmitString == counted; }));
    ww.Image7Click();
    ASSERT_TRUE(WaitPumping(all, [&] { return b->RoomOfGame(id) == nullptr; }))
        << LinesOf(QStringLiteral("stu3350")).join(u'|').toStdString();
    EXPECT_TRUE(LinesOf(QStringLiteral("stu3350"))
                    .contains(QStringLiteral("350015 %1 1 %2").arg(id).arg(counted)));
    EXPECT_TRUE(WaitPumping(all, [&] { return t->RoomOfGame(id) == nullptr; }));
    EXPECT_EQ(b->TabControl1->tabText(br->TabIndex()), QStringLiteral(" 对局已结束 "));
    // The card shows the result, in both frames alike once the result and the table's status
    // row have come.
    EXPECT_TRUE(WaitPumping(all, [&] {
        const QString& shown = b->Lists.AllTables[0]->gameresult;
        return !shown.isEmpty() && shown == w->Lists.AllTables[0]->gameresult &&
               shown == t->Lists.AllTables[0]->gameresult;
    })) << b->Lists.AllTables[0]->gameresult.toStdString() << " / "
        << w->Lists.AllTables[0]->gameresult.toStdString();
}

TEST_F(SchoolMatchFrameRoad, APlayerWhoLosesHisLinkComesBackToHisGame)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("stu3300"), QStringLiteral("stu3350")}));
    auto black = LogIn(QStringLiteral("stu3300"));
    auto white = LogIn(QStringLiteral("stu3350"));
    school::TbisaiFrame* b = EnterAndWaitForTables(*black);
    school::TbisaiFrame* w = EnterAndWaitForTables(*white);
    ASSERT_TRUE(b && w);
    b->Button2->click();
    w->Button2->click();
    ASSERT_TRUE(WaitPumping({black.get(), white.get()}, [&] {
        return b->IsReadyAt(QStringLiteral("stu3350"), 0) &&
               w->IsReadyAt(QStringLiteral("stu3300"), 0);
    }));
    ASSERT_TRUE(Server.AdvanceClock(61000));
    ASSERT_TRUE(WaitPumping({black.get(), white.get()}, [&] {
        return b->LocalRooms().size() == 1 && w->LocalRooms().size() == 1;
    }));
    play::TMatchWindow& bw = *b->LocalRooms()[0]->SelfMatchWindow();
    const int32_t id = b->LocalRooms()[0]->GameIndex();
    EXPECT_EQ(bw.MaxBrokenTime, 120) << "the match's allowance, not the lobby's 300 s";

    // White's link goes: black's room waits the match's allowance.
    ASSERT_TRUE(Control(QStringLiteral("/_dev/drop?user=stu3350&link=schoolmatch")));
    ASSERT_TRUE(WaitPumping({black.get(), white.get()},
                            [&] { return !bw.brokenLayout->isHidden(); }))
        << LinesOf(QStringLiteral("stu3300")).join(u'|').toStdString();
    EXPECT_EQ(bw.MaxBrokenTime, 120);
    ASSERT_TRUE(WaitPumping({white.get()}, [&] { return FrameOf(*white) == nullptr; }));

    // He enters the match again and gets his game back.
    MessageRecorder()->Clear();
    EnterMatch(*white, Port());
    school::TbisaiFrame* again = FrameOf(*white);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(WaitPumping({black.get(), white.get()},
                            [&] { return again->RoomOfGame(id) != nullptr; }))
        << Server.Log().constData();
    bisai::TLocalRoom* room = again->RoomOfGame(id);
    EXPECT_EQ(again->TabControl1->tabText(room->TabIndex()), QStringLiteral(" 对局室( 第 1 台)"));
    EXPECT_EQ(room->SelfMatchWindow()->boardtype(), taBTSelfwhite);
}

} // namespace
