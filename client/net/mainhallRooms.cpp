// The lobby's game rooms: opening rooms for a game started by a challenge, a game rejoined
// after a reconnect and a game watched; the room lines of the game server; the rooms' own
// numbered lines (SendRoomLine); and closing rooms.
//
// A room asks for its own closing from inside its window's word. The lobby then takes the
// room out of LocalRooms and its tab out of the tab control at once, and frees window, tab
// and room by a queued call, after the word has returned.

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "client/bisai/bisaiRoomTabs.h"
#include "client/net/LinkSocketUnit.h"
#include "client/net/mainhall.h"
#include "common/myUtils.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

// Match types of a listed game.
constexpr int32_t MatchGame = 1, SchoolContest = 2, CapturePractice = 4, SmallBoard = 5;

// Cuts the first blank-separated field of Text (trimmed) as a number; raises when it is none.
int32_t cutInt(QString& Text)
{
    QString field;
    // The field is removed from Text itself, so repeated calls walk along the line: from "12 W
    // 600" the first call returns 12 and leaves "W 600". The order of the calls has to follow the
    // order of the fields.
    trimmed::CutFirstField(Text, u' ', field);
    bool ok = false;
    const int32_t value = field.toInt(&ok);
    // The exception reaches the catch in the handler that is reading the line, which then drops
    // the line.
    if (!ok)
        throw std::invalid_argument("not a number");
    return value;
}

// The same cut without a conversion, for fields that are text or are to be skipped.
QString cutText(QString& Text)
{
    QString field;
    trimmed::CutFirstField(Text, u' ', field);
    return field;
}

// Compares without regard to case. An empty A matches nothing, not even an empty B, so a missing
// player name cannot be taken for the user.
bool sameName(const QString& A, const QString& B)
{
    return !A.isEmpty() && A.compare(B, Qt::CaseInsensitive) == 0;
}

bool smallBoard(const TSingleMatch& Game)
{
    return bisai::BoardSizeOf(Game) == 13;
}

} // namespace

// --- Opening rooms ---

TLocalRoom* TmainhallFrame::freeRoom() const
{
    // A room is free when it has no game, is marked invisible and still has both window and tab.
    // An ended game clears the index but stays visible, so its board is not taken away from the
    // user; EXITOBS_EX clears both. The tab at position 0 is not reused.
    for (const auto& room : LocalRooms) {
        if (room->GameIndex() == -1 && !room->Visible() && room->SelfMatchWindow() &&
            room->TabItem() && TabControl1->indexOf(room->TabItem()) > 0)
            return room.get();
    }
    return nullptr;
}

// Returns a room for the game, either a free one put back into use or a new one, and makes its tab
// the current one. The caller still has to set board size, labels, clocks and buttons, because a
// reused window has just been cleared.
TLocalRoom* TmainhallFrame::OpenRoom(int32_t GameId, const QString& Caption, int32_t GameType)
{
    if (TLocalRoom* room = freeRoom()) {
        const int index = TabControl1->indexOf(room->TabItem());
        TabControl1->setTabText(index, Caption);
        TabControl1->setTabVisible(index, true);
        play::TMatchWindow* window = room->SelfMatchWindow();
        // Clearing comes first; the board style and the sound switch are set again after it, as
        // the reset would otherwise win.
        window->ClearAll();
        if (!BoardStyle.isEmpty())
            window->SetQiziandBoard(BoardStyle);
        // The reset switched the room's sounds on; the user's switch holds.
        window->changeCanPlayWav(SoundOn);
        // From here on FindRoom can find the room under this game and freeRoom passes it over. The
        // callbacks set when the room was created stay in place.
        room->SetGameIndex(GameId);
        room->SetVisible(true);
        room->gameType = GameType;
        TabControl1->setCurrentIndex(index);
        return room;
    }

    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    // addTab gives the tab widget ownership of the new page, and the match window lives inside
    // that page.
    const int index = TabControl1->addTab(tab, Caption);
    // A factory, when one is set, supplies the window in place of the standard lobby window.
    play::TMatchWindow* window =
        RoomWindowFactory ? RoomWindowFactory(tab)
                          : new play::TMatchWindow(tab, RoomShared, play::TRoomPolicy::Lobby());
    layout->addWidget(window);
    window->selfRoleID = selfRoleID;
    window->selfUserName = username;
    window->isBisai = false;
    window->StartShowBoard();
    if (!BoardStyle.isEmpty())
        window->SetQiziandBoard(BoardStyle);
    window->changeCanPlayWav(SoundOn);

    auto room = std::make_unique<TLocalRoom>(GameId);
    // The plain pointer is needed because room is moved into LocalRooms below. The object itself
    // does not move when that container grows, so the pointer captured by the callback stays good
    // for as long as the room exists.
    TLocalRoom* r = room.get();
    r->SetSelfMatchWindow(window);
    r->SetTabItem(tab);
    r->SetTabControl(TabControl1);
    // What the window sends goes through the room's TranslateRoomCommand, and what the room sends
    // goes on to SendRoomLine. Both links are needed for a button in the window to reach the
    // server.
    window->OnSendOut = [r](QString& Text) { r->TranslateRoomCommand(Text); };
    r->OnSendOut = [this](QString& Line) { SendRoomLine(Line); };
    r->SetVisible(true);
    r->gameType = GameType;
    LocalRooms.push_back(std::move(room));
    TabControl1->setCurrentIndex(index);
    return r;
}

void TmainhallFrame::setPlayerLabels(play::TMatchWindow& Window, const TSingleMatch& Game)
{
    bisai::SetPlayerLabels(Window, Game);
}

void TmainhallFrame::setClock(play::TMatchWindow& Window, bool White, const QString& Field,
                              int32_t FreeTime)
{
    bisai::SetClock(Window, White, Field, FreeTime);
}

// Shows and places the buttons for a player. Kind 3 is a capture game, which has no pass and no
// counting request. Rejoin tells a game taken up again from one that is just starting.
void TmainhallFrame::setPlayButtons(play::TMatchWindow& Window, int32_t Kind, bool Rejoin)
{
    const bool capture = Kind == 3;
    Window.Image10->setVisible(!capture); // pass
    Window.Image11->show();               // draw offer
    Window.Image12->setVisible(!capture); // counting request
    Window.Image13->show();               // resign
    // The resign button stands at 256 (160 in a capture game), kept inside its row: the row of
    // the game room is narrower than 256 and a button.
    const int rowEnd = Window.playLayout->width() - Window.Image13->width() - 2;
    // In a row 300 wide with a button 60 wide, rowEnd is 238: the place 256 is pulled back to 238,
    // while 160 stays.
    Window.Image13->move(std::min(capture ? 160 : 256, rowEnd), Window.Image13->y());
    // A capture game that is just starting leaves these two buttons as they are.
    if (!capture || Rejoin) {
        Window.Image14->hide(); // submit the counted result
        Window.Image15->hide();
    }
    if (!capture || Rejoin)
        Window.Image3->show(); // call a teacher
    else
        Window.Image3->hide();
    // On a rejoin this button keeps the state it has.
    if (!Rejoin)
        Window.Image4->setVisible(!capture); // call an administrator
}

// Writes the rules line of the window and, except in a watched capture game, the komi that goes
// with it. The match type decides first; handi is read as the capture target in type 4 and as the
// handicap in the last branch.
void TmainhallFrame::setGameDescription(play::TMatchWindow& Window, const TSingleMatch& Game,
                                        bool Watching)
{
    const int32_t type = int32_t(Game.MatchType);
    if (type == CapturePractice) {
        const QString target = QString::number(Game.handi);
        if (Watching) {
            Window.basicInfo->setText(bisai::CaptureInfo(target));
        } else {
            Window.basicInfo->setText(QStringLiteral("吃子练习,胜利条件：吃") + target +
                                      QStringLiteral("子"));
            // A player's capture game starts with no stones taken; a watched one keeps the
            // window's own counts.
            Window.blackd = Window.whited = 0;
            Window.komiStr = Game.komi;
        }
    } else if (type == SmallBoard) {
        Window.basicInfo->setText(QStringLiteral("13路棋盘对局：黑贴6.5目"));
        Window.komiStr = QStringLiteral("6.5");
    } else if (type == MatchGame || type == SchoolContest) {
        Window.basicInfo->setText(type == MatchGame ? QStringLiteral("比赛对局：黑贴7.5目")
                                                    : QStringLiteral("学校对抗赛：黑贴7.5目"));
        Window.komiStr = QStringLiteral("7.5");
    } else {
        Window.basicInfo->setText(bisai::HandicapInfo(
            Game.handi, Watching ? QStringLiteral("普通对局：黑贴") + QStringLiteral("7.5") +
                                       QStringLiteral("目")
                                 : QStringLiteral("分先：黑贴7.5目")));
        // An even game has a komi of 7.5, any handicap lowers it to 0.5.
        Window.komiStr = Game.handi == 0 ? QStringLiteral("7.5") : QStringLiteral("0.5");
    }
}

// Takes up a running game of the user again. The line holds the game id, the target if Kind is 3,
// the white clock, the black clock and then the moves. Everything else comes from the listed
// match, so a game that is not in the list is ignored.
void TmainhallFrame::RejoinGame(const QString& Rest, int32_t Kind)
{
    try {
        QString rest = Rest;
        const int32_t id = cutInt(rest);
        const TSingleMatch* game = FindGameById(id);
        if (!game)
            return;
        TLocalRoom* room = OpenRoom(id, QStringLiteral(" 对局 ") + QString::number(id) + u' ', 1);
        play::TMatchWindow* w = room->SelfMatchWindow();
        if (!w)
            return;
        // The board gets its size before the moves are loaded, since their coordinates belong to
        // that size.
        w->ResetSize(smallBoard(*game) ? 13 : 19);
        setPlayerLabels(*w, *game);
        setGameDescription(*w, *game, false);
        // Only the capture-practice line carries the target; the fields after it follow.
        const QString target = Kind == 3 ? cutText(rest) : QString();

        w->GameProperty = Kind;
        w->handi = game->handi;
        // The side is found by comparing names with the match, because the line itself does not
        // name the user's colour.
        if (game->whitePlayer && sameName(game->whitePlayer->username, username))
            w->Setboardtype(taBTSelfwhite);
        if (game->blackPlayer && sameName(game->blackPlayer->username, username))
            w->Setboardtype(taBTSelfblack);
        setClock(*w, true, cutText(rest), game->freeTime);
        setClock(*w, false, cutText(rest), game->freeTime);
        // The target sent in the line replaces the text and the handi taken from the match a few
        // steps earlier, so this has to come after setGameDescription.
        if (Kind == 3) {
            w->basicInfo->setText(bisai::CaptureInfo(target));
            w->handi = target.toInt();
        }
        w->isPlaying = true;
        w->isObserving = false;
        w->playLayout->show();
        w->NormalLayout->hide();
        w->studentLayout->show();
        w->teacherLayout->hide();
        setPlayButtons(*w, Kind, true);
        // By now all leading fields have been cut off, so what is left is the list of moves.
        w->LoadStepsBuffer(rest.trimmed(), 0);
        w->show();
        room->SetVisible(true);
        if (TcpConnector)
            TcpConnector->Send_350024(int16_t(id));
    } catch (...) {
    }
}

// Opens the room for a game that is just beginning. For Kind 1 a line such as "12 W 1800 0 3 30
// 501 502" means game 12, the user plays white, 1800 of time, no handicap, two skipped fields,
// white is user 501 and black user 502. Kind 3 lacks the two skipped fields.
void TmainhallFrame::StartChallengeGame(const QString& Rest, int32_t Kind)
{
    try {
        QString rest = Rest;
        const int32_t id = cutInt(rest);
        const QString colour = cutText(rest);
        const int32_t freeTime = cutInt(rest);
        const int32_t handi = cutInt(rest);
        if (Kind != 3) {
            cutText(rest); // byo-yomi count and time
            cutText(rest);
        }
        // Two separate statements fix the order, white before black. All fields are read and both
        // users looked up before OpenRoom, so a broken line or an unknown player opens no room.
        const TSingleUser* white = FindUserById(cutInt(rest));
        const TSingleUser* black = FindUserById(cutInt(rest));
        if (!white || !black)
            return;
        TLocalRoom* room = OpenRoom(id, QStringLiteral(" 对局室 ") + QString::number(id) + u' ', 1);
        play::TMatchWindow* w = room->SelfMatchWindow();
        if (!w)
            return;
        w->isObserving = false;
        // The names come from the user objects and not from a listed match, so the game need not
        // be in the match list yet.
        const auto label = [](const TSingleUser& U) { return U.aliasname + u'[' + U.rank + u']'; };
        const auto labels = [&] {
            w->wpName->setText(label(*white));
            w->whiteschool->setText(GetSchoolName(QString::number(white->groupid)));
            w->bpName->setText(label(*black));
            w->blackschool->setText(GetSchoolName(QString::number(black->groupid)));
        };
        // A capture game is played on 13 lines and starts from four crossed stones in the middle,
        // which are loaded as moves before the game starts. The size must be set first and the
        // labels follow it.
        if (Kind == 3) {
            w->ResetSize(13);
            w->GameProperty = 3;
            labels();
            w->LoadStepsBuffer(QStringLiteral("B[GG];W[GH];B[HH];W[HG];"), 0);
            w->blackd = w->whited = 0;
            w->basicInfo->setText(QStringLiteral("吃子练习，胜利条件：吃") +
                                  QString::number(handi) + QStringLiteral("子"));
            w->komiStr = QStringLiteral("0.0");
            w->handi = handi;
        } else {
            // Of the remaining kinds, 1 uses the 19-line board and any other the 13-line board
            // with a komi of 6.5 and no handicap.
            w->ResetSize(Kind == 1 ? 19 : 13);
            w->GameProperty = Kind;
            labels();
            if (Kind == 1) {
                w->basicInfo->setText(
                    bisai::HandicapInfo(handi, QStringLiteral("分先：黑贴7.5目")));
                w->komiStr = handi == 0 ? QStringLiteral("7.5") : QStringLiteral("0.5");
                if (handi != 0)
                    w->handi = handi;
            } else {
                w->basicInfo->setText(QStringLiteral("低级别对局：黑贴6.5目"));
                w->komiStr = QStringLiteral("6.5");
                w->handi = 0;
            }
        }
        w->isPlaying = true;
        w->isObserving = false;
        w->playLayout->show();
        w->NormalLayout->hide();
        // The bars get their full length, 0 to freeTime, before the clocks are set, so both start
        // full.
        w->wptime->setRange(0, freeTime);
        w->bptime->setRange(0, freeTime);
        w->SetwhiteTime(freeTime);
        w->SetblackTime(freeTime);
        // Any colour other than "W" makes the user black.
        w->Setboardtype(colour == QLatin1String("W") ? taBTSelfwhite : taBTSelfblack);
        // Comes after size, rules, clocks and side have been set, because the game begins with
        // them.
        w->StartSelfGame();
        w->Image19->hide();
        setPlayButtons(*w, Kind, false);
        w->teacherLayout->hide();
        w->studentLayout->show();
        w->show();
        room->SetVisible(true);
    } catch (...) {
    }
}

// Opens a room for watching. The line holds the game id, the white clock, the black clock, the
// target if CarriesTarget is set, and the moves. The target stands behind the clocks here, while
// RejoinGame finds it in front of them.
void TmainhallFrame::OpenWatchRoom(const QString& Rest, bool CarriesTarget)
{
    try {
        QString rest = Rest;
        const int32_t id = cutInt(rest);
        const TSingleMatch* game = FindGameById(id);
        if (!game)
            return;
        // A reused tab gets one more blank in its caption. The question has to be asked before
        // OpenRoom, which takes the free room.
        const QString caption = QStringLiteral(" 观战室 ") + QString::number(id) +
                                (freeRoom() ? QStringLiteral(" ") : QString());
        TLocalRoom* room = OpenRoom(id, caption, 2);
        play::TMatchWindow* w = room->SelfMatchWindow();
        if (!w)
            return;
        // The observer's board is the default; a game in its counting stage replaces it with the
        // counting board further down.
        w->Setboardtype(taBTObserve);
        w->ResetSize(smallBoard(*game) ? 13 : 19);
        w->playLayout->hide();
        w->NormalLayout->show();
        w->Image3->hide();
        w->Image4->hide();
        setPlayerLabels(*w, *game);
        setGameDescription(*w, *game, true);
        if (game->MatchStatus == tmCalc)
            w->Setboardtype(taBTCalc);
        setClock(*w, true, cutText(rest), game->freeTime);
        setClock(*w, false, cutText(rest), game->freeTime);
        // Only the capture-practice line carries the target; the moves follow it.
        if (CarriesTarget)
            w->basicInfo->setText(bisai::CaptureInfo(cutText(rest)));
        const QString moves = rest.trimmed();
        // A game without moves yet has nothing to load. The second argument is 1 for a watched
        // game and 0 for the user's own.
        if (!moves.isEmpty())
            w->LoadStepsBuffer(moves, 1);
        w->isPlaying = false;
        w->isObserving = true;
        // Roles 2 and 3 get the teacher's panel in every watched game, role 1 only when
        // nowAskTeacher is set.
        w->teacherLayout->setVisible(selfRoleID == 2 || selfRoleID == 3 ||
                                     (selfRoleID == 1 && nowAskTeacher));
        w->studentLayout->hide();
        w->show();
        room->SetVisible(true);
        // The game is interrupted, so the window's timer must not go on running.
        if (game->MatchStatus == tmBroken)
            w->Timer1->Stop();
        if (TcpConnector)
            TcpConnector->Send_350024(int16_t(id));
        // The flag counts for one opened room; without this a later game watched by role 1 would
        // show the panel too.
        nowAskTeacher = false;
    } catch (...) {
    }
}

// --- The server's room lines ---

TLocalRoom* TmainhallFrame::roomOfLine(QString& Rest)
{
    // Cuts the game id off the line and leaves the rest for the caller. The result is null when
    // there is no such room or it has no window. A line without a number raises, so callers need a
    // try around it.
    TLocalRoom* room = FindRoom(cutInt(Rest));
    return room && room->SelfMatchWindow() ? room : nullptr;
}

void TmainhallFrame::on250001(QString& Rest)
{
    try {
        TLocalRoom* room = roomOfLine(Rest);
        if (!room)
            return;
        // The white clock stands before the black one, and the step is what remains after both.
        const int32_t white = cutInt(Rest);
        const int32_t black = cutInt(Rest);
        // The step is passed on together with whether its room is the current tab and whether
        // sound is on.
        bisai::ReceiveStep(*room->SelfMatchWindow(), white, black, Rest.trimmed(),
                           room->TabItem() && TabControl1->currentWidget() == room->TabItem(),
                           SoundOn);
    } catch (...) {
    }
}

// The common frame of the short room lines: it finds the room, then hands Act the window and the
// rest of the line behind the id. Exceptions from Act, such as a missing number in cutInt, end
// here too, so the handlers need no try of their own.
void TmainhallFrame::roomEvent(QString& Rest,
                               const std::function<void(play::TMatchWindow&, QString&)>& Act)
{
    try {
        if (TLocalRoom* room = roomOfLine(Rest))
            Act(*room->SelfMatchWindow(), Rest);
    } catch (...) {
    }
}

void TmainhallFrame::on250005(QString& Rest)
{
    roomEvent(Rest, [](play::TMatchWindow& W, QString& R) {
        // Two statements, because each cut shortens the line: the first number is white's clock,
        // the second black's.
        W.SetwhiteTime(cutInt(R));
        W.SetblackTime(cutInt(R));
    });
}

void TmainhallFrame::on250010(QString& Rest)
{
    roomEvent(Rest, [](play::TMatchWindow& W, QString&) { bisai::ReceivePeaceOffer(W); });
}

void TmainhallFrame::on250011(QString& Rest)
{
    roomEvent(Rest,
              [](play::TMatchWindow& W, QString& R) { bisai::ReceivePeaceAnswer(W, cutInt(R)); });
}

void TmainhallFrame::on250012(QString& Rest)
{
    roomEvent(Rest,
              [](play::TMatchWindow& W, QString& R) { bisai::ReceiveCountAnswer(W, cutInt(R)); });
}

// The dead-stone marks: way 1 marks, 2 takes a mark back, 0 takes every mark back.
void TmainhallFrame::on250013(QString& Rest)
{
    roomEvent(Rest, [](play::TMatchWindow& W, QString& R) { W.ReceiveMove(R.trimmed(), 1); });
}

void TmainhallFrame::on250030(QString& Rest)
{
    roomEvent(Rest, [](play::TMatchWindow& W, QString& R) { W.ReceiveMove(R.trimmed(), 2); });
}

void TmainhallFrame::on250031(QString& Rest)
{
    roomEvent(Rest, [](play::TMatchWindow& W, QString& R) { W.ReceiveMove(R.trimmed(), 0); });
}

void TmainhallFrame::on250014(QString& Rest)
{
    roomEvent(Rest, [](play::TMatchWindow& W, QString& R) { W.ReceiveResult(R.trimmed()); });
}

// Marks the user's game as interrupted; ResumeOwnGame is the way back.
void TmainhallFrame::on250021(QString& Rest)
{
    roomEvent(Rest, [](play::TMatchWindow& W, QString&) { W.SelfGameStartBroken(); });
}

void TmainhallFrame::on250024(QString& Rest)
{
    // A user id enters the room; "--start--" and "--stop--" frame the list and change nothing.
    try {
        // The test works on a copy, so that Rest still holds game id and user id when
        // observerChange reads them.
        QString probe = Rest;
        cutInt(probe);
        bool ok = false;
        probe.trimmed().section(u' ', 0, 0).toInt(&ok);
        // "12 501" passes, while "12 --start--" fails the conversion and is dropped without an
        // exception.
        if (ok)
            observerChange(Rest, true);
    } catch (...) {
    }
}

// Adds a user to the room's observers, or removes one when In is false. The line holds the game id
// and the user id. A user missing from the lobby's list is ignored, as name, rank and role are
// taken from there.
void TmainhallFrame::observerChange(QString& Rest, bool In)
{
    try {
        TLocalRoom* room = roomOfLine(Rest);
        if (!room)
            return;
        const TSingleUser* user = FindUserById(cutInt(Rest));
        if (!user)
            return;
        // Four fields, id, name, rank and role, in the form that AddUserIn and AddUserOut are
        // given; both must get the same layout.
        const QString info = QString::number(user->ID) + u'`' + user->aliasname + u'`' +
                             user->rank + u'`' + QString::number(user->roleid);
        if (In)
            room->SelfMatchWindow()->AddUserIn(info);
        else
            room->SelfMatchWindow()->AddUserOut(info);
    } catch (...) {
    }
}

void TmainhallFrame::on230007(QString& Rest)
{
    try {
        // In this line the user id stands before the game id, the reverse of the other room lines,
        // so the user has to be cut first. Both are read before either is checked.
        const TSingleUser* user = FindUserById(cutInt(Rest));
        TLocalRoom* room = roomOfLine(Rest);
        if (!user || !room)
            return;
        // The spoken text travels as Base64, which keeps blanks and non-Latin characters in one
        // field.
        const QString text = Base64DecodeText(Rest.trimmed());
        room->SelfMatchWindow()->AddKibitz(user->aliasname + u' ' + text);
    } catch (...) {
    }
}

void TmainhallFrame::on260008(QString&)
{
    // An echo is shown only when SendRoomLine has sent a check from a room before; others are
    // ignored. The flag is cleared first, so one check accepts one echo, even if the current tab
    // is no room by then.
    if (!RoomNetCheckPending)
        return;
    RoomNetCheckPending = false;
    for (const auto& room : LocalRooms) {
        if (room->TabItem() && room->TabItem() == TabControl1->currentWidget() &&
            room->SelfMatchWindow()) {
            room->SelfMatchWindow()->ShowNetOk();
            return;
        }
    }
}

void TmainhallFrame::SetRoomMatchType(int32_t GameId, int32_t MatchType)
{
    if (TLocalRoom* room = FindRoom(GameId); room && room->SelfMatchWindow())
        room->SelfMatchWindow()->SetMatchType(TMatchType(uint8_t(MatchType)));
}

// Ends the game but leaves the room open. The index -1 detaches it from the game's later lines,
// and gameType -1 allows the user to send challenges again. The room stays visible, so freeRoom
// does not take it and the final board can still be looked at.
void TmainhallFrame::EndRoomGame(const QString& Text)
{
    try {
        QString rest = Text;
        TLocalRoom* room = roomOfLine(rest);
        if (!room)
            return;
        play::TMatchWindow* w = room->SelfMatchWindow();
        // The closing information is handed over while the window still has its playing state; the
        // board becomes a local one afterwards.
        w->receiveInformation(rest.trimmed());
        w->Setboardtype(taBTLocal);
        room->SetGameIndex(-1);
        room->gameType = -1;
        const int index = TabControl1->indexOf(room->TabItem());
        if (index > 0)
            TabControl1->setTabText(index, QStringLiteral(" 对局已结束 "));
    } catch (...) {
    }
}

void TmainhallFrame::ResumeOwnGame(int32_t GameId)
{
    TLocalRoom* room = FindRoom(GameId);
    const TSingleMatch* game = FindGameById(GameId);
    // Needs the room as well as the listed match, since the match tells who is playing.
    if (!room || !room->SelfMatchWindow() || !game)
        return;
    // A watched game fails this test, so the window is told to go on only when the user is one of
    // the two players.
    const bool own = (game->whitePlayer && sameName(game->whitePlayer->username, username)) ||
                     (game->blackPlayer && sameName(game->blackPlayer->username, username));
    if (own)
        room->SelfMatchWindow()->SelfGameBrokenBack();
}

// --- Closing rooms ---

void TmainhallFrame::tabFinish()
{
    // Runs after a tab has been closed: the last tab becomes the current one, and when just one
    // tab is left zoomout is called.
    TabControl1->setCurrentIndex(TabControl1->count() - 1);
    if (TabControl1->count() == 1)
        zoomout();
}

// After this call Room is no longer in LocalRooms, so a loop over that container must stop and the
// pointer must not be used again.
void TmainhallFrame::closeRoom(TLocalRoom* Room)
{
    FClosedRooms.Close(LocalRooms, Room, TabControl1, this);
}

// --- The rooms' numbered lines ---

void TmainhallFrame::SendRoomLine(QString& Line)
{
    try {
        // Takes the lines that the rooms send. Word commands are tried first by their beginning,
        // then numbered codes, which go to the server as frames. line stays whole for the
        // comparisons while rest is cut down field by field.
        const QString line = Line;
        const auto starts = [&line](QStringView Beginning) { return line.startsWith(Beginning); };
        QString rest = line;
        // Null without a connection. The local part of a command, such as closing a tab, still
        // works then, so each branch tests link just before sending.
        TServerData* link = TcpConnector.get();

        if (starts(u"zoom")) {
            // Works as a switch: a hidden tab bar leads to zoomout, a visible one is hidden.
            if (TabControl1->tabBar()->isHidden()) {
                zoomout();
            } else {
                TabControl1->tabBar()->hide();
            }
            return;
        }
        // Both lines call an administrator to a game. They differ in what happens when none is
        // online, in the handling of ifHaveCallAdmin and in the colour of the notice.
        if (starts(u"ADMINONLINE ") || starts(u"ADMINOFFLINE ")) {
            const bool offline = starts(u"ADMINOFFLINE ");
            cutText(rest);
            const int32_t id = cutInt(rest);
            TLocalRoom* room = FindRoom(id);
            if (!room)
                return;
            if (!AdminOnline()) {
                // With nobody online, the OFFLINE form clears the mark and sends 350022 for the
                // game, while the ONLINE form just tells the player to go on.
                if (offline) {
                    ifHaveCallAdmin = false;
                    if (link)
                        link->Send_350022(int16_t(id));
                } else {
                    room->AddInformation(QStringLiteral("当前无网管在线，请继续对局"),
                                         QColor(0xFF3355DD));
                }
                return;
            }
            // A second OFFLINE call while the mark is set sends nothing. It remembers the game and
            // brings adminLayout to the front instead.
            if (offline && ifHaveCallAdmin) {
                NowCallAdminGameId = id;
                showInFront(adminLayout);
                return;
            }
            if (offline)
                ifHaveCallAdmin = true;
            room->AddInformation(QStringLiteral("已通知在线网管，请安心等待..."),
                                 QColor(offline ? 0xFFEE3366 : 0xFFEE6633));
            if (link)
                link->Send_350023(int16_t(id));
            return;
        }
        if (starts(u"BUG"))
            return;
        if (starts(u"TELLOPP ")) {
            cutText(rest);
            const TSingleMatch* game = FindGameById(cutInt(rest));
            // Both players must be present, because the message is addressed by the opponent's
            // user ID.
            if (!game || !game->blackPlayer || !game->whitePlayer || !link)
                return;
            // Whichever side the user plays, the other side receives the text. For a user who is
            // neither, nothing is sent.
            if (sameName(game->blackPlayer->username, username))
                link->Send_330006(game->whitePlayer->ID, Base64EncodeText(rest));
            else if (sameName(game->whitePlayer->username, username))
                link->Send_330006(game->blackPlayer->ID, Base64EncodeText(rest));
            return;
        }
        if (starts(u"CLOSE ")) {
            cutText(rest);
            // This number is a position in the tab control and not a game id.
            const int32_t position = cutInt(rest);
            for (const auto& room : LocalRooms) {
                if (room->TabItem() && TabControl1->indexOf(room->TabItem()) == position) {
                    // closeRoom changes the container this loop runs over, so the return has to
                    // follow without another step of the loop.
                    closeRoom(room.get());
                    tabFinish();
                    return;
                }
            }
            // A tab that belongs to no room is closed here. Position 0 is excluded, so the first
            // tab stays.
            if (position > 0 && position < TabControl1->count()) {
                QWidget* tab = TabControl1->widget(position);
                TabControl1->removeTab(position);
                // removeTab does not delete the page. deleteLater frees it once control is back in
                // the event loop, as the command may come from a widget inside that page.
                tab->deleteLater();
            }
            tabFinish();
            return;
        }
        if (starts(u"EXITOBS ") || starts(u"EXITOBS_EX ")) {
            // The longer form keeps the tab for later use, the shorter one closes it.
            const bool keep = starts(u"EXITOBS_EX ");
            cutText(rest);
            const int32_t id = cutInt(rest);
            // The server is told even when the room is already gone.
            if (link)
                link->Send_350020(int16_t(id));
            TLocalRoom* room = FindRoom(id);
            if (!room)
                return;
            // Together with SetVisible(false) below this meets the conditions of freeRoom, so the
            // next game can take over the kept tab.
            room->SetGameIndex(-1);
            room->gameType = -1;
            if (keep) {
                // The tab stays; the hidden window marks the room free for the next game.
                room->SetVisible(false);
                return;
            }
            closeRoom(room);
            tabFinish();
            return;
        }
        if (starts(u"ADDFRIEND ") || starts(u"ADDBLACK ")) {
            // List 1 is the friends, list 2 the blocked users.
            const int32_t list = starts(u"ADDFRIEND ") ? 1 : 2;
            cutText(rest);
            const TSingleMatch* game = FindGameById(cutInt(rest));
            if (!game)
                return;
            // For a player who has left, the name stored in the match is used, so an opponent can
            // still be added after going offline.
            const QString black =
                game->blackPlayer ? game->blackPlayer->username : game->bsbrokenUserName;
            const QString white =
                game->whitePlayer ? game->whitePlayer->username : game->wsbrokenUserName;
            QString opponent;
            if (sameName(black, username))
                opponent = white;
            else if (sameName(white, username))
                opponent = black;
            SendFriendRequest(opponent, 1, list);
            return;
        }
        if (starts(u"ASKTEACHER ")) {
            cutText(rest);
            const int32_t id = cutInt(rest);
            // The game must still be listed and have a room here; otherwise there is no place for
            // the answer.
            TLocalRoom* room = FindGameById(id) ? FindRoom(id) : nullptr;
            if (!room)
                return;
            // A call goes out only when a teacher of the user's school is online. Otherwise the
            // notice alone appears and no frame is sent.
            if (SchoolTeacherOnline(selfSchoolId)) {
                room->AddInformation(
                    QStringLiteral("已呼叫本校在线老师，请安心等待...在此过程中，请继续对局。"
                                   "如30秒内没有老师进入房间，请再次呼叫老师或将对局提交网管！"),
                    QColor(0xFFEE3366));
                if (link)
                    link->Send_380001(selfUserId, int16_t(id));
            } else {
                room->AddInformation(
                    QStringLiteral("无本校老师在线，请继续对局，或将对局提交网管！"),
                    QColor(0xFFEE3366));
            }
            return;
        }

        // The lines that become frames: the code, the game id where it has one, the rest.
        if (starts(u"360008")) {
            // Only a room's connection check sends it; its echo is shown in the active room.
            RoomNetCheckPending = true;
            if (link)
                link->Send_360008();
            return;
        }
        const QString code = cutText(rest);
        // Everything below only sends frames, so without a connection there is nothing left to do.
        if (!link)
            return;
        // This code and the two after it carry no game id. They must be handled before the id is
        // cut, or their text would fail the conversion and the line would be lost.
        if (code == QLatin1String("390001")) {
            link->Send_390001(Base64EncodeText(rest));
            return;
        }
        if (code == QLatin1String("330005")) {
            link->Send_330005(rest);
            return;
        }
        if (code == QLatin1String("360001")) {
            link->Send_360001(rest);
            return;
        }
        const int16_t id = int16_t(cutInt(rest));
        using TGameText = void (TServerData::*)(int16_t, const QString&);
        using TGameOnly = void (TServerData::*)(int16_t);
        using TGameStatus = void (TServerData::*)(int16_t, uint8_t);
        // The three tables sort the codes by what follows the game id: a text, nothing, or one
        // status number. A new code of one of these shapes needs just an entry; other shapes have
        // their own branch.
        static const std::pair<QStringView, TGameText> GameTexts[] = {
            {u"350001", &TServerData::Send_350001}, {u"800001", &TServerData::Send_800001},
            {u"350013", &TServerData::Send_350013}, {u"350030", &TServerData::Send_350030},
            {u"350014", &TServerData::Send_350014}, {u"360003", &TServerData::Send_360003}};
        static const std::pair<QStringView, TGameOnly> GameOnly[] = {
            {u"350005", &TServerData::Send_350005},
            {u"350007", &TServerData::Send_350007},
            {u"350031", &TServerData::Send_350031},
            {u"350022", &TServerData::Send_350022},
            {u"350010", &TServerData::Send_350010}};
        static const std::pair<QStringView, TGameStatus> GameStatus[] = {
            {u"350011", &TServerData::Send_350011},
            {u"350012", &TServerData::Send_350012},
            {u"360002", &TServerData::Send_360002}};
        // Kept out of the text table because its text is sent as it stands, without trimming the
        // ends.
        if (code == QLatin1String("330007")) {
            link->Send_330007(id, rest);
            return;
        }
        for (const auto& [c, send] : GameTexts) {
            if (code == c) {
                (link->*send)(id, rest.trimmed());
                return;
            }
        }
        for (const auto& [c, send] : GameOnly) {
            if (code == c) {
                (link->*send)(id);
                return;
            }
        }
        for (const auto& [c, send] : GameStatus) {
            if (code == c) {
                (link->*send)(id, uint8_t(cutInt(rest)));
                return;
            }
        }
        if (code == QLatin1String("350025")) {
            // The two counts are cut in separate statements, because C++ does not fix the order in
            // which call arguments are evaluated; inside the call they could be swapped.
            const int32_t blackKilled = cutInt(rest);
            const int32_t whiteKilled = cutInt(rest);
            link->Send_350025(id, uint8_t(blackKilled), uint8_t(whiteKilled));
            return;
        }
        if (code == QLatin1String("350015")) {
            // For the same reason the status is cut first: the text sent with it is what remains
            // of rest afterwards.
            const int32_t status = cutInt(rest);
            link->Send_350015(id, uint8_t(status), rest.trimmed());
        }
    } catch (...) {
        // A line whose number does not convert has no effect.
    }
}
