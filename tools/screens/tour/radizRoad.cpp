// The main client's road: its window in this process over a private install, logged in to the
// local platform server as the seeded student 小明; the login page, the lobby, every page of
// the navigation bar and the settings panel, each as the program binds its pages. Then a game
// from the lobby: 小明 challenges a second student, logged in from a second form, from the
// lobby's panel; the room during the game, a third student watching it, counting, the result
// agreed, and the game replayed from its start.
#include "client/history/historyF.h"
#include "client/learn/ClassroomListUnit.h"
#include "client/match/uMatchListUnit.h"
#include "client/net/LinkSocketUnit.h"
#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "client/shell/main.h"
#include "client/user/HomeMainFrame.h"
#include "client/user/MyHome.h"
#include "client/user/programPages.h"
#include "client/user/usercenterF.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "platform/ui/messageBox.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"

namespace screens {

namespace {

// The main client's shell, lobby, game room, history and settings.
const QString Shell = QStringLiteral("U-01");
// The main client's pages.
const QString Pages = QStringLiteral("U-02");

// The seeded students' ids: 小明 (stu3300) and the one he challenges (stu3350).
constexpr int32_t SelfId = 1001;
constexpr int32_t OpponentId = 1002;

// The moves of the game, black's and white's in turn, column and row as the room's words name
// them.
const char* const GameMoves[] = {"QD", "DD", "QP", "DP", "DC", "PC",
                                 "CQ", "PQ", "JD", "CJ", "JP", "QJ"};

// The colour on Window's board at Point ("QD": column, then row, A to T without I): 0 none,
// 1 black, 2 white.
int StoneAt(play::TMatchWindow& Window, const char* Point)
{
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNOPQRST");
    go::TSqureBoard points;
    Window.selfBoard->RulesBoard().CopyBoardOut(points);
    return int(
        points[letters.indexOf(QLatin1Char(Point[1]))][letters.indexOf(QLatin1Char(Point[0]))]);
}

// The results and the rules of the seeded finished match, each drawn and closed again.
bool MatchPanels(TTour& Tour, matchcentre::TMatchF& Centre)
{
    TCustomSelfListItem* finished = nullptr;
    for (TCustomSelfListItem* row : Centre.GameItems()) {
        if (const TMatchClass* m = Centre.MatchOf(row); m && m->MatchIndexNumber == 807)
            finished = row;
    }
    if (!finished) {
        Tour.Fault(QStringLiteral("the match centre does not list the finished match 807"));
        return false;
    }
    // The status column, then the name column, as a user clicks them.
    Centre.CurGameColumnSelect = 3;
    Centre.HandleMatchClick(finished);
    Tour.Step(QStringLiteral("match-results"), Pages);
    Centre.ResultsPanel()->hide();
    Centre.CurGameColumnSelect = 1;
    Centre.HandleMatchClick(finished);
    Tour.Step(QStringLiteral("match-rules"), Pages);
    Centre.RulesPanel()->hide();
    return Tour.Going();
}

// The pages behind the user centre's buttons, each a box drawn over the main page and closed
// again as its close picture closes it.
void UserCentreDialogs(TTour& Tour, TusercenterFrame& Centre)
{
    const struct {
        const char* Step;
        void (TusercenterFrame::*Open)();
        TUserDialog TusercenterFrame::*Box;
    } pages[] = {
        {"messages", &TusercenterFrame::Image42Click, &TusercenterFrame::Message},
        {"system-messages", &TusercenterFrame::Image106Click, &TusercenterFrame::xtMessage},
        {"diary", &TusercenterFrame::Image41Click, &TusercenterFrame::riji},
        {"rankings", &TusercenterFrame::Image5Click, &TusercenterFrame::paihang},
        {"recent-games", &TusercenterFrame::Image40Click, &TusercenterFrame::last20},
        {"teaching-zone", &TusercenterFrame::Image8Click, &TusercenterFrame::jiaoxue},
        {"exercises", &TusercenterFrame::Image7Click, &TusercenterFrame::xiti},
        {"exchange", &TusercenterFrame::Image9Click, &TusercenterFrame::goldDialog},
    };
    for (const auto& p : pages) {
        (Centre.*p.Open)();
        Tour.Step(QLatin1String(p.Step), Pages);
        (Centre.*p.Box).Box->hide();
    }
    // A notice of the platform's box opened with its text.
    for (size_t i = 0; i < Centre.ptGGList.size(); ++i) {
        if (Centre.ptGGList[i]->gonggaoid == 43) {
            Centre.NoticeItemMouseMove(0.4f * float(Centre.Panel3->width()));
            Centre.clickNoticeItem(Centre.ptGGItemList[i]);
            Tour.Step(QStringLiteral("notice"), Pages);
            Centre.gonggao.Box->hide();
        }
    }
}

// The game from the challenge to its replay, 小明 in Self's form.
void WalkAGame(TTour& Tour, const e2e::TInstall& Install, const e2e::TServerProcess& Server,
               e2e::TClient& Self)
{
    e2e::TClient other(Install.Path(), Server.Settings());
    e2e::TClient watcher(Install.Path(), Server.Settings());
    if (!other.Login(QStringLiteral("stu3350")) || !watcher.Login(QStringLiteral("stu2500")))
        return Tour.Fault(QStringLiteral("the login page does not offer stu3350 and stu2500"));
    const auto reach = [&](const QString& Why, const std::function<bool()>& Condition) {
        return Tour.Reach(Why, [&] {
            Self.Pump();
            other.Pump();
            watcher.Pump();
            return Condition();
        });
    };
    TmainhallFrame* la = Self.Lobby();
    TmainhallFrame* lb = nullptr;
    TmainhallFrame* lc = nullptr;
    if (!reach(QStringLiteral("the three students in each other's lobbies"), [&] {
            lb = other.Lobby();
            lc = watcher.Lobby();
            return la && lb && lc && lb->selfUserId == OpponentId && la->FindUserById(OpponentId) &&
                   lb->FindUserById(SelfId) && lc->selfUserId != 0 && lc->TcpConnector;
        }))
        return;

    // A normal game, 小明 playing black.
    la->ChallengeUser(OpponentId);
    la->ComboBox14->setCurrentIndex(1);
    la->ComboBox15->setCurrentIndex(0);
    Tour.Step(QStringLiteral("challenge-panel"), Shell);
    la->Image3Click();
    if (!reach(QStringLiteral("the challenge's answer panel"),
               [&] { return !lb->btzNormalLayout->isHidden(); }))
        return;
    lb->Image13Click();
    if (!reach(QStringLiteral("both game rooms"),
               [&] { return la->LocalRooms.size() == 1 && lb->LocalRooms.size() == 1; }))
        return;
    play::TMatchWindow* black = la->LocalRooms[0]->SelfMatchWindow();
    play::TMatchWindow* white = lb->LocalRooms[0]->SelfMatchWindow();
    if (!black || !white)
        return Tour.Fault(QStringLiteral("a game room without its window"));
    const int32_t game = la->LocalRooms[0]->GameIndex();
    // The third student watches the game from the lobby from its first move on.
    if (!reach(QStringLiteral("the game in the watcher's lobby"),
               [&] { return lc->FindGameById(game) != nullptr; }))
        return;
    lc->TcpConnector->Send_350019(int16_t(game));
    if (!reach(QStringLiteral("the watcher's room"), [&] { return lc->LocalRooms.size() == 1; }))
        return;
    play::TMatchWindow* watched = lc->LocalRooms[0]->SelfMatchWindow();
    if (!watched)
        return Tour.Fault(QStringLiteral("the watcher's room without its window"));
    bool blackToMove = true;
    for (const char* point : GameMoves) {
        play::TMatchWindow* seat = blackToMove ? black : white;
        blackToMove = !blackToMove;
        QString step = QStringLiteral("STEP ") + QLatin1String(point);
        seat->OnSendOut(step);
        if (!reach(QStringLiteral("the move ") + QLatin1String(point) +
                       QStringLiteral(" in both rooms"),
                   [&] {
                       return black->TheLastStep.contains(QLatin1String(point)) &&
                              white->TheLastStep.contains(QLatin1String(point));
                   }))
            return;
    }
    Tour.Step(QStringLiteral("game-room"), Shell);

    // The watcher's window, drawn alone once the last move is on its board.
    if (!reach(QStringLiteral("the watched game with its moves"),
               [&] { return StoneAt(*watched, std::end(GameMoves)[-1]) == 2; }))
        return;
    watcher.Form().resize(TTour::DrawWidth, TTour::DrawHeight);
    watcher.Form().show();
    Tour.Step(QStringLiteral("watched-game"), Shell, {&watcher.Form()});
    watcher.Form().hide();

    // Two passes bring both rooms into counting.
    black->Image10Click();
    if (!reach(QStringLiteral("black's pass"), [&] { return white->HavePassed == 1; }))
        return;
    white->Image10Click();
    if (!reach(QStringLiteral("counting"), [&] {
            return black->boardtype() == taBTCalc && white->boardtype() == taBTCalc &&
                   !black->blackMu->text().isEmpty();
        }))
        return;
    Tour.Step(QStringLiteral("counting"), Shell);
    // Black submits the count (the question's first answer confirms it), white agrees.
    black->Image14Click();
    if (!reach(QStringLiteral("the count offered to white"),
               [&] { return !white->oppSubmitString.isEmpty(); }))
        return;
    white->Image7Click();
    if (!reach(QStringLiteral("the game's end in both rooms"), [&] {
            return !black->NormalLayout->isHidden() && !white->NormalLayout->isHidden();
        }))
        return;
    Tour.Step(QStringLiteral("result"), Shell);
    // The replay: back to the start, then three moves on.
    black->ReplayButtonUp(-4);
    for (int i = 0; i < 3; ++i)
        black->ReplayButtonUp(-3);
    Tour.Step(QStringLiteral("replay"), Shell);
}

} // namespace

void RadizRoad(TTour& Tour)
{
    e2e::TInstall install;
    e2e::TServerProcess server;
    const QString data = devserver::test::SeedDir();
    if (!install.AddAssets() ||
        !install.AddAccounts(data, {QStringLiteral("stu3300"), QStringLiteral("stu3350"),
                                    QStringLiteral("stu2500")}) ||
        !server.Start(data, install.SettingsFile(),
                      install.File(QStringLiteral("devserver.log")))) {
        Tour.Fault(QStringLiteral("no install or server: ") + server.StartFault());
        return;
    }
    Tour.SetProgramFolder(install.Path());
    e2e::TClient client(install.Path(), server.Settings(), BindProgramPages);
    TForm2& form = client.Form();
    form.resize(TTour::DrawWidth, TTour::DrawHeight);
    form.show();
    Tour.Step(QStringLiteral("login"), Shell);
    Tour.Sizes(form, Shell);

    if (!client.Login(QStringLiteral("stu3300"))) {
        Tour.Fault(QStringLiteral("the login page does not offer stu3300"));
        return;
    }
    const auto pumped = [&](const std::function<bool()>& Condition) {
        return [&client, Condition] {
            client.Pump();
            return Condition();
        };
    };
    if (!Tour.Reach(QStringLiteral("the lobby"), pumped([&] {
                        return client.Lobby() && client.Lobby()->selfUserId != 0 &&
                               form.Hall.SelfInfo.UserId != 0;
                    })))
        return;
    Tour.Step(QStringLiteral("lobby"), Shell);
    Tour.MarkDocs();
    Tour.Sizes(form, Shell);

    form.Image23Click();
    // The match centre drawn with its list, the voice classrooms with today's classes and
    // then the class review list, as a user meets them.
    auto* matches = dynamic_cast<matchcentre::TMatchF*>(form.MatchCentrePage());
    // The seeded announcement the login opens over the pages is closed, as a user closes it.
    if (!Tour.Reach(QStringLiteral("the match centre's list and the announcement"), pumped([&] {
                        return matches && !matches->GameItems().empty() &&
                               form.gonggaoLayout->isVisible();
                    })))
        return;
    Tour.Step(QStringLiteral("announcement"), Shell);
    form.Image36->click();
    Tour.Step(QStringLiteral("match-centre"), Pages);
    // A finished match's results and its rules, each panel closed again.
    if (!MatchPanels(Tour, *matches))
        return;
    form.Image8Click();
    auto* browser = dynamic_cast<history::ThistoryFrame*>(form.HistoryPage());
    if (!Tour.Reach(QStringLiteral("the game-history list"),
                    pumped([&] { return browser && !browser->historyGameList.empty(); })))
        return;
    Tour.Step(QStringLiteral("history"), Shell);
    // The first game of the list opened in a tab of its own.
    browser->clickUserItem(*browser->historyGameList.front(), 7);
    if (browser->LocalRooms.size() != 1)
        return Tour.Fault(QStringLiteral("the listed game does not open"));
    Tour.Step(QStringLiteral("history-game"), Shell);
    form.Image12Click();
    auto* centre = dynamic_cast<TusercenterFrame*>(form.UserCentrePage());
    if (!centre)
        return Tour.Fault(QStringLiteral("no user centre"));
    // The start-up load and the end of its notice, each on a timer of its own.
    centre->Timer1Timer();
    centre->Timer2Timer();
    Tour.Step(QStringLiteral("user-centre"), Pages);
    UserCentreDialogs(Tour, *centre);
    // "小屋": the virtual home (the seeded one is bare), then the shop's second goods offered
    // for furnishing.
    centre->Image16Click();
    auto* home = form.HomePage() ? dynamic_cast<TMainFrame*>(form.HomePage()->Widget()) : nullptr;
    if (!Tour.Reach(QStringLiteral("the own home drawn"), pumped([&] {
                        return home && home->MyHomeFrame && home->Layout1->isVisible() &&
                               home->MyHomeFrame->Files.LayoutConfirmed;
                    })))
        return;
    Tour.Step(QStringLiteral("virtual-home"), Pages);
    TMyHomeFrame1& rooms = *home->MyHomeFrame;
    rooms.PaintBox2MouseUp(Qt::LeftButton, float(40 * rooms.Ratio),
                           float((rooms.rightWidth - 24 + 5 + 60 + 20) * rooms.Ratio));
    Tour.Step(QStringLiteral("furnishing"), Pages);
    form.Image9Click();
    auto* classes = dynamic_cast<learn::TClassroomFrame*>(form.ClassroomPage());
    if (!Tour.Reach(QStringLiteral("today's classes and the class review list"), pumped([&] {
                        return classes && !classes->Today().empty() && !classes->History().empty();
                    })))
        return;
    Tour.Step(QStringLiteral("voice-classrooms"), Pages);
    // A class's details, closed as a user closes them.
    classes->DetailsClick(classes->Today().front().RID);
    Tour.Step(QStringLiteral("class-details"), Pages);
    classes->DetailsClose();
    classes->ShowPage(2);
    Tour.Step(QStringLiteral("class-review"), Pages);
    // The past class downloaded (its question answered yes), then replayed from the local
    // page.
    const int32_t past = classes->History().front().RID;
    classes->OperationClick(past);
    const auto downloaded = [&] {
        for (const auto& r : classes->Local()) {
            if (r.RID == past)
                return r.DownloadStatus == 2;
        }
        return false;
    };
    if (!Tour.Reach(QStringLiteral("the past class downloaded"), pumped(downloaded)))
        return;
    classes->ShowPage(3);
    Tour.Step(QStringLiteral("local-classes"), Pages);
    classes->OperationClick(past);
    if (!classes->ReplayShown())
        return Tour.Fault(QStringLiteral("the downloaded class does not replay"));
    Tour.Step(QStringLiteral("class-replay"), Pages);
    classes->OnReplayMessage(QStringLiteral("Back"));
    classes->ShowPage(1);
    form.Image22Click();
    Tour.Step(QStringLiteral("back-to-lobby"), Shell);
    form.Image11Click();
    Tour.Step(QStringLiteral("settings"), Shell);
    // The panel closed as a user closes it, before the game.
    form.CancelSettingsButton->click();
    form.Image22Click();
    WalkAGame(Tour, install, server, client);
    // "退出": the question, declined.
    if (TMessageRecorder* answers = MessageRecorder())
        answers->Answers.append(mrNo);
    form.Image6Click();
    Tour.Step(QStringLiteral("quit-question"), Shell);
}

} // namespace screens
