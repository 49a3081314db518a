// The match program's road: its window in this process over a program folder of its own
// against the local platform server's first match server, its timers run by the road. The
// seeded student stu3300 enters the seeded match and a second student (whose window is not
// drawn) joins it: the entry and the match tab with its countdown; a game between the two
// that the server's control page starts, through counting to the result; the first round
// with its tables, the ready panel and the game against the robot entrant; the results and
// rankings pages after the round; and the quit question.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTabWidget>

#include "client/play/gameboard.h"
#include "common/selfListView.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "e2e/support/matchClient.h"
#include "match/frame/bisaiF.h"
#include "platform/ui/messageBox.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"

namespace screens {

namespace {

const QString MatchIssue = QStringLiteral("U-03");
constexpr int32_t TourMatch = 101;

struct TMatchRoad {
    TTour& Tour;
    e2e::TServerProcess& Server;
    e2e::TMatchClient A, B;
    int32_t Game = 0;

    QJsonObject MatchState() const
    {
        return QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/match/state")).second)
            .object();
    }
    int MatchPort() const
    {
        return MatchState()["servers"].toArray()[0].toObject()["port"].toInt();
    }
    // Starts S as Name over a folder holding the install's files. The program's folder stays
    // A's, whose window the tour draws.
    bool Launch(e2e::TMatchClient& S, const QString& Name)
    {
        if (!e2e::LayAssets(S.Folder())) {
            Tour.Fault(QStringLiteral("no files for the program's folder"));
            return false;
        }
        S.Start(Server.Settings(), e2e::MatchLaunchRecord(Name, MatchPort(), TourMatch),
                e2e::SeededPassword(Name));
        Tour.SetProgramFolder(A.Folder());
        return true;
    }
    // Runs both windows' timers until Condition holds; a fault of the road (Why) when it
    // does not.
    bool Reach(const QString& Why, const std::function<bool()>& Condition)
    {
        return Tour.Reach(Why, [&] {
            A.Step();
            B.Step();
            return Condition();
        });
    }
    // Moves the server's clock by Ms, and the windows' countdowns with it.
    bool Clock(int64_t Ms)
    {
        if (!Server.AdvanceClock(Ms)) {
            Tour.Fault(QStringLiteral("the server's clock does not move"));
            return false;
        }
        for (const e2e::TMatchClient* s : {&A, &B}) {
            if (match::bisai::TbisaiFrame* frame = s->Frame(TourMatch))
                frame->Timer4->Advance(int32_t(Ms));
        }
        return true;
    }
    // Draws A's window. The notice strip a line of the match puts up goes after its second, as
    // the user sees the window once it has gone.
    void Step(const QString& Name)
    {
        if (match::bisai::TbisaiFrame* frame = A.Frame(TourMatch))
            frame->Timer2->Advance(1000);
        Tour.Step(Name, MatchIssue, {A.Form.get()});
    }
    match::bisai::TbisaiFrame& Frame() const { return *A.Frame(TourMatch); }
    play::TMatchWindow* RoomOf(const e2e::TMatchClient& S) const
    {
        const match::bisai::TbisaiFrame* frame = S.Frame(TourMatch);
        ::bisai::TLocalRoom* room = frame ? frame->RoomOfGame(Game) : nullptr;
        return room ? room->SelfMatchWindow() : nullptr;
    }
    // Whether both halls have read a line of the game beginning with Code.
    bool BothRead(const QString& Code) const
    {
        const QString line = QStringLiteral("101 %1 %2").arg(Code).arg(Game);
        return !A.Hall().Slot(1).tttList.filter(line).isEmpty() &&
               !B.Hall().Slot(1).tttList.filter(line).isEmpty();
    }
    // Shows the room of the game in A's match tab. The room picks the players' pictures by
    // lot; the road gives both the first, so that every run draws the same room.
    void ShowRoom() const
    {
        ::bisai::TLocalRoom* room = Frame().RoomOfGame(Game);
        if (room && room->TabItem())
            Frame().TabControl1->setCurrentWidget(room->TabItem());
        if (play::TMatchWindow* window = RoomOf(A)) {
            for (play::TRoomPicture* picture : {window->bpImage, window->wpImage})
                picture->LoadPicture(window->filepath, QStringLiteral("radiz/touxiang1.png"));
        }
    }

    void Walk();
    void Play();
    void Round();
};

void TMatchRoad::Walk()
{
    if (!Launch(A, QStringLiteral("stu3300")))
        return;
    A.Form->resize(TTour::DrawWidth, TTour::DrawHeight);
    A.Form->show();
    // Until the hall's timers run, the entry's waiting panel is up.
    Step(QStringLiteral("entering"));
    const QString tab = QStringLiteral(" 春季校际联赛(第1轮)");
    if (!Reach(QStringLiteral("the match tab"), [&] { return A.TabText(TourMatch) == tab; }))
        return;
    if (!Launch(B, QStringLiteral("stu3350")))
        return;
    const auto joined = [](const e2e::TMatchClient& S) {
        return !S.Hall().Slot(1).tttList.filter(QStringLiteral("101 220018 ")).isEmpty();
    };
    if (!Reach(QStringLiteral("both students in the match"),
               [&] { return joined(A) && joined(B) && B.TabText(TourMatch) == tab; }))
        return;
    // The first of a pairing sits in the north, rather than by lot, in every run.
    for (const e2e::TMatchClient* s : {&A, &B})
        s->Frame(TourMatch)->RandomDigit = [] { return 0; };
    Step(QStringLiteral("match-tab"));
    Tour.Sizes(*A.Form, MatchIssue, QSize(1000, 700));
    Play();
    if (!Tour.Going())
        return;
    Round();
    if (!Tour.Going())
        return;

    // The match's pages after the round: its results and its rankings.
    Frame().TabControl1->setCurrentIndex(0);
    const auto listed = [&](QWidget* Panel) {
        const auto* list = Panel->findChild<TSelfListView*>();
        return list && list->Count() > 0;
    };
    Frame().Button4Click();
    if (!Reach(QStringLiteral("the round's results"), [&] { return listed(Frame().Panel2); }))
        return;
    Step(QStringLiteral("results"));
    Frame().Image36Click();
    Frame().Button5Click();
    if (!Reach(QStringLiteral("the rankings"), [&] { return listed(Frame().Panel3); }))
        return;
    Step(QStringLiteral("rankings"));
    Frame().Image36Click();

    // Closing the window asks whether to leave the match; the answer is no.
    if (TMessageRecorder* messages = MessageRecorder())
        messages->Answers.append(mrNo);
    A.Form->close();
    Step(QStringLiteral("quit-question"));
}

// The first round: the server's clock reaches it and pairs the entrants; A, at table 1 against
// the robot entrant, is shown the ready panel, gets ready, and resigns the game that starts; the
// tables no one sat at are lost by forfeit once the wait for readiness has passed, and the
// round ends.
void TMatchRoad::Round()
{
    Frame().TabControl1->setCurrentIndex(0);
    if (!Clock(60000))
        return;
    // The whole pairing list, and the tables made of it.
    const auto paired = [](const e2e::TMatchClient& S) {
        return S.Hall().Slot(1).tttList.contains(QStringLiteral("101 210007 --stop--")) &&
               !S.Frame(TourMatch)->Lists.AllTables.empty();
    };
    if (!Reach(QStringLiteral("the round's pairing"), [&] { return paired(A) && paired(B); }))
        return;
    // The tables, with the ready panel the pairing puts up over them.
    Step(QStringLiteral("round-tables"));
    Frame().Button2->click();
    if (!Reach(QStringLiteral("the game against the robot"), [&] {
            return A.RoomTabs(TourMatch).contains(QStringLiteral("对局室( 第 1 台)")) &&
                   A.Hall().CheckIfPlayingGame();
        }))
        return;
    for (const QJsonValue& t :
         MatchState()["matches"].toArray()[0].toObject()["tables"].toArray()) {
        if (t["pair"].toInt() == 1)
            Game = t["game"].toInt();
    }
    play::TMatchWindow* room = RoomOf(A);
    if (!room)
        return Tour.Fault(QStringLiteral("no room of the game at table 1"));
    ShowRoom();
    Step(QStringLiteral("round-game"));
    // The question is answered yes.
    room->Image13Click();
    const QString result = QStringLiteral("101 240004 %1 ").arg(Game);
    if (!Reach(QStringLiteral("the resigned game's result"),
               [&] { return !A.Hall().Slot(1).tttList.filter(result).isEmpty(); }))
        return;
    const auto stage = [&] {
        return MatchState()["matches"].toArray()[0].toObject()["stage"].toString();
    };
    for (int i = 0; i < 20 && stage() == u"round"; ++i) {
        if (!Clock(15000))
            return;
    }
    const QString round2 = QStringLiteral(" 春季校际联赛(第2轮)");
    Reach(QStringLiteral("the round's end"), [&] { return A.TabText(TourMatch) == round2; });
}

// A game between the two from its start to the agreed count.
void TMatchRoad::Play()
{
    const auto started =
        Server.Control(QStringLiteral("/_dev/match/start?match=101&black=stu3300&white=stu3350"));
    if (started.first != 200)
        return Tour.Fault(QStringLiteral("the server starts no game: ") +
                          QString::fromUtf8(started.second));
    Game = QJsonDocument::fromJson(started.second)["game"].toInt();
    if (!Reach(QStringLiteral("the game's rooms"), [&] {
            return RoomOf(A) && RoomOf(B) && A.Hall().CheckIfPlayingGame() &&
                   B.Hall().CheckIfPlayingGame();
        }))
        return;
    ShowRoom();
    Step(QStringLiteral("game-room"));
    // A move each, then two passes to counting.
    QString black = QStringLiteral("STEP QD");
    RoomOf(A)->BoardMessageHandler(black);
    if (!Reach(QStringLiteral("black's move in both rooms"),
               [&] { return BothRead(QStringLiteral("250001")); }))
        return;
    QString white = QStringLiteral("STEP DD");
    RoomOf(B)->BoardMessageHandler(white);
    if (!Reach(QStringLiteral("white's move in both rooms"), [&] {
            return A.Hall().Slot(1).tttList.filter(QStringLiteral("101 250001 ")).size() >= 2;
        }))
        return;
    Step(QStringLiteral("game-under-way"));
    Tour.MarkDocs();
    RoomOf(A)->Image10Click();
    if (!Reach(QStringLiteral("black's pass"), [&] { return RoomOf(B)->HavePassed == 1; }))
        return;
    RoomOf(B)->Image10Click();
    const QString counting = QStringLiteral("101 250012 %1 3").arg(Game);
    if (!Reach(QStringLiteral("counting in both rooms"), [&] {
            return A.Hall().Slot(1).tttList.contains(counting) &&
                   B.Hall().Slot(1).tttList.contains(counting);
        }))
        return;
    // White marks its stone dead: both rooms show the count.
    QString dead = QStringLiteral("STONE DD");
    RoomOf(B)->BoardMessageHandler(dead);
    // Black's room counts again once the mark has come: until then it holds the count from
    // before it, which it would submit.
    if (!Reach(QStringLiteral("the count with the dead stone in black's room"), [&] {
            return BothRead(QStringLiteral("250013")) && !RoomOf(A)->selfResultStr.isEmpty() &&
                   RoomOf(A)->selfResultStr == RoomOf(B)->selfResultStr;
        }))
        return;
    Step(QStringLiteral("counting"));
    RoomOf(A)->Image14Click();
    if (!Reach(QStringLiteral("black's count in white's room"),
               [&] { return !RoomOf(B)->oppSubmitString.isEmpty(); }))
        return;
    RoomOf(B)->Image7Click();
    if (!Reach(QStringLiteral("the result in both rooms"),
               [&] { return BothRead(QStringLiteral("240004")); }))
        return;
    Step(QStringLiteral("result"));
}

} // namespace

void MarveskRoad(TTour& Tour)
{
    e2e::TInstall install;
    e2e::TServerProcess server;
    if (!server.Start(devserver::test::SeedDir(), install.SettingsFile(),
                      install.File(QStringLiteral("devserver.log")))) {
        Tour.Fault(QStringLiteral("no server: ") + server.StartFault());
        return;
    }
    TMatchRoad road{Tour, server, {}, {}};
    road.Walk();
    // Each window's folder is the program's folder while it lives.
    road.A.Form.reset();
    road.B.Form.reset();
    TTour::Settle();
}

} // namespace screens
