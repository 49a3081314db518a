/*
 * Runs the game rooms of a match frame, each a tab with a board window in it. Words from a window
 * pass through TranslateMatchRoomCommand, which turns them into lines for the frame's RoomLine.
 * Incoming field strings go the other way: the game id at their front picks the room, and the
 * fields after it drive that room's window. OpenRoom either refits a hidden free room or builds a
 * new one and wires it up. The game index ties a room to its game, with -1 for none, so resetting
 * it cuts the room off from further lines of that game.
 */
#include "client/bisai/bisaiRoomTabs.h"

#include <QFile>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "common/myUtils.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace bisai {

// Cuts the first field off Fields and converts it: "12 7 D4" gives 12 and leaves "7 D4". A field
// that is no number makes StrToInt throw, so callers handling incoming lines need a try around it.
int32_t CutInt(QString& Fields)
{
    return StrToInt(CutText(Fields));
}

QString CutText(QString& Fields)
{
    QString field;
    trimmed::CutFirstField(Fields, u' ', field);
    return field;
}

// An even game (0) takes the caller's own text and 1 has a fixed wording; other values go into the
// stone count, so 3 gives "让3子：黑贴0.5目".
QString HandicapInfo(int32_t Handi, const QString& Even)
{
    if (Handi == 0)
        return Even;
    if (Handi == 1)
        return QStringLiteral("让先：黑贴0.5目");
    return QStringLiteral("让") + QString::number(Handi) + QStringLiteral("子：黑贴0.5目");
}

QString CaptureInfo(const QString& Target)
{
    return QStringLiteral("吃子练习：胜利条件，吃") + Target + QStringLiteral("子");
}

// ----- the room record

void TLocalRoom::SetTabItem(QTabWidget* Tabs, QWidget* Page)
{
    SetTabControl(Tabs);
    SetTabItem(Page);
}

// The base room has no words of its own. An override that returns true ends the translation there,
// and sends nothing if it leaves the line empty.
bool TLocalRoom::FormWord(const QString&, const QString&, QString&)
{
    return false;
}

namespace {

// How a word of the shared table becomes a line: Code, then the game id where Id is set,
// then the fixed Tail, then the word's rest where Rest is set.
struct TRoomWord {
    const char16_t* Word;
    const char16_t* Code;
    bool Id;
    const char16_t* Tail;
    bool Rest;
};

// The first row whose word matches is used, so a word belongs here once, while codes may repeat,
// as for ADMIN and SUBMIT. For game 42, "STEP D4" becomes "350001 42 D4" and "ASKCOUNT" becomes
// "350012 42 0".
constexpr TRoomWord RoomWords[] = {
    {u"KIBITZ", u"330007", true, u"", true},
    {u"SCHOOLB", u"330005", false, u"", true},
    {u"ALLB", u"360001", false, u"", true},
    {u"TELLOPP", u"TELLOPP", true, u"", true},
    {u"CHECK", u"350005", true, u"", false},
    {u"ADMIN", u"350022", true, u"", false},
    {u"CANCELCAL", u"400008", true, u"", false},
    {u"EXITOBS", u"EXITOBS", true, u"", false},
    {u"UNDO", u"350002", true, u"", false},
    {u"RESIGN", u"350007", true, u"", false},
    {u"STEP", u"350001", true, u"", true},
    {u"TIZI", u"800001", true, u"", true},
    {u"STONE", u"350013", true, u"", true},
    {u"UNDOR", u"350030", true, u"", true},
    {u"UNDOA", u"350031", true, u"", false},
    {u"AGREE", u"350015", true, u" 1", true},
    {u"SENDR", u"350014", true, u"", true},
    {u"SUBMIT", u"350022", true, u"", false},
    {u"PEACE", u"350010", true, u"", false},
    {u"AGREEPEACE", u"350011", true, u" 1", false},
    {u"AGREEUNDO", u"350102", true, u" 1", false},
    {u"DECLINEPEACE", u"350011", true, u" 0", false},
    {u"ASKCOUNT", u"350012", true, u" 0", false},
    {u"CONTINUEDUIJU", u"380002", true, u"", false},
    {u"AGREECOUNT", u"350012", true, u" 1", false},
    {u"NETCHECK", u"360008", false, u"", false},
    {u"PANMIAN", u"360003", true, u"", true},
    {u"BLACKWIN", u"360002", true, u" 0", false},
    {u"WHITEWIN", u"360002", true, u" 1", false},
    {u"MAKEPEACE", u"350011", true, u" 1", false},
    {u"ADDFRIEND", u"ADDFRIEND", true, u"", false},
    {u"ADDBLACK", u"ADDBLACK", true, u"", false},
    {u"ASKTEACHER", u"ASKTEACHER", true, u"", false},
};

} // namespace

// Splits off the first word and tries FormWord, then SHOUT and CLOSE, then the table; a word
// unknown to all of them sends nothing. Text itself stays unchanged, as the work is done on a
// trimmed copy.
void TLocalRoom::TranslateMatchRoomCommand(QString& Text)
{
    try {
        // What the word needs is read before anything is sent: a line may release the room.
        QString rest = Text.trimmed();
        QString word;
        CutFirstField(rest, u' ', word);
        const QString id = QString::number(GameIndex());

        QString line;
        // The room's own words are asked first, so a derived room can replace an entry of the
        // table.
        if (FormWord(word, rest, line)) {
            if (!line.isEmpty())
                passOn(line);
            return;
        }
        if (word == u"SHOUT") {
            passOn((QStringLiteral("320001 ") + rest).trimmed());
            return;
        }
        if (word == u"CLOSE") {
            const int tab = TabIndex();
            const int32_t kind = gameType;
            // QPointer turns null if the window is destroyed while "EXITOBS" is being handled,
            // which the test before Setboardtype relies on.
            QPointer<play::TMatchWindow> window = SelfMatchWindow();
            if (kind == 2)
                passOn(QStringLiteral("EXITOBS ") + id);
            // The game is dropped before "CLOSE" goes out, so RoomOfGame no longer finds this room
            // under it. For kind 2, game 42 and tab 3 the lines are "EXITOBS 42", then "CLOSE 3".
            SetGameIndex(-1);
            gameType = -1;
            if (window && !FReleased)
                window->Setboardtype(taBTLocal);
            passOn(QStringLiteral("CLOSE ") + QString::number(tab));
            return;
        }
        for (const TRoomWord& entry : RoomWords) {
            if (word != QStringView(entry.Word))
                continue;
            line = QString::fromUtf16(entry.Code);
            if (entry.Id)
                line += u' ' + id;
            // Tail brings its own leading space and stands between id and rest: "AGREE x" in game
            // 42 becomes "350015 42 1 x".
            line += QString::fromUtf16(entry.Tail);
            if (entry.Rest)
                line += u' ' + rest;
            passOn(line);
            return;
        }
    } catch (const std::exception&) {
    }
}

// ----- the frame's rooms

TRoomTabs::~TRoomTabs()
{
    // Rooms still open are handed to FClosed first, so that one Dispose deals with them and the
    // rooms closed earlier.
    FClosed.Take(FRooms);
    FClosed.Dispose();
}

TLocalRoom* TRoomTabs::RoomOfGame(int32_t Id) const
{
    for (const auto& room : FRooms) {
        if (room->GameIndex() == Id)
            return room.get();
    }
    return nullptr;
}

// A free room has no game, is hidden, still has its window and has a tab past index 0. OpenRoom
// depends on the window and tab checks, as it uses both without testing them again.
TLocalRoom* TRoomTabs::FreeRoom() const
{
    for (const auto& room : FRooms) {
        if (room->GameIndex() == -1 && !room->Visible() && room->SelfMatchWindow() &&
            room->TabIndex() > 0)
            return room.get();
    }
    return nullptr;
}

std::unique_ptr<TLocalRoom> TRoomTabs::NewLocalRoom(int32_t Id)
{
    return std::make_unique<TLocalRoom>(Id);
}

int TRoomTabs::TabIndexOf(const TLocalRoom& Room) const
{
    return Room.TabIndex();
}

// Opens a room for game Id and brings its tab to the front. With ReuseFree a free room is refitted
// and keeps its window and callbacks; if none is free, or reuse is not asked for, a tab, a window
// and a room are built and joined. FRooms owns the room, so the pointer returned is only borrowed
// and must not be deleted.
TLocalRoom* TRoomTabs::OpenRoom(int32_t Id, const QString& Caption, int32_t GameType, bool IsBisai,
                                bool ReuseFree)
{
    if (TLocalRoom* room = ReuseFree ? FreeRoom() : nullptr) {
        const int index = room->TabIndex();
        TabControl1->setTabText(index, Caption);
        TabControl1->setTabVisible(index, true);
        // ClearAll comes before the new id is set, so lines of the new game cannot reach the
        // window until it has run.
        room->SelfMatchWindow()->ClearAll();
        room->SelfMatchWindow()->isBisai = IsBisai;
        renewAllowance(*room->SelfMatchWindow());
        room->SetGameIndex(Id);
        room->SetVisible(true);
        room->gameType = GameType;
        TabControl1->setCurrentIndex(index);
        return room;
    }

    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    const int index = TabControl1->addTab(tab, Caption);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    TabControl1->tabBar()->setFont(font);
    auto* window = new play::TMatchWindow(tab, RoomShared, RoomPolicy());
    layout->addWidget(window);
    // The hook runs before the role, user name and allowance are set below, so whatever it puts
    // into those is overwritten.
    if (OnNewRoomWindow)
        OnNewRoomWindow(*window);
    window->selfRoleID = selfRoleID;
    window->selfUserName = username;
    window->SetMaxBrokenTime(MaxBrokenTime);
    window->StartShowBoard();
    // Under a policy that does not keep the allowance, the value set before StartShowBoard is
    // given once more after it.
    renewAllowance(*window);
    window->isBisai = IsBisai;
    if (!qiziType.isEmpty())
        window->SetQiziandBoard(qiziType);

    std::unique_ptr<TLocalRoom> owned = NewLocalRoom(Id);
    // The bare pointer is taken before ownership moves to FRooms. The room lives on the heap and
    // stays put when the vector grows, so the callbacks below can hold on to it.
    TLocalRoom* room = owned.get();
    room->SetSelfMatchWindow(window);
    room->SetTabItem(TabControl1, tab);
    // The window's word goes to the room for translation, and the lines that come out reach the
    // frame through the room's OnSendOut.
    window->OnSendOut = [room](QString& Word) { room->TranslateMatchRoomCommand(Word); };
    room->OnSendOut = [this, room](QString& Line) {
        // A released room's close goes on: its "EXITOBS" may have released it.
        if (!room->Released() || Line.startsWith(QLatin1String("CLOSE ")))
            RoomLine(*room, Line);
    };
    room->SetVisible(true);
    room->gameType = GameType;
    FRooms.push_back(std::move(owned));
    TabControl1->setCurrentIndex(index);
    return room;
}

const play::TRoomPolicy& TRoomTabs::RoomPolicy() const
{
    return play::TRoomPolicy::Match();
}

void TRoomTabs::renewAllowance(play::TMatchWindow& Window) const
{
    // A room that does not keep the owner's allowance falls back to 300 s when it starts.
    if (!RoomPolicy().KeepsReconnectionAllowance)
        Window.SetMaxBrokenTime(MaxBrokenTime);
}

// Writes each player as alias[rank], such as "Li[3D]", with the school beside it. The user record
// is used while the seat is filled; with a null seat the values come from the game's broken
// fields. Each side is decided by itself.
void SetPlayerLabels(play::TMatchWindow& Window, const TSingleMatch& Game)
{
    const auto label = [](const QString& Alias, const QString& Rank) {
        return Alias + u'[' + Rank + u']';
    };
    if (const TSingleUser* w = Game.whitePlayer) {
        Window.wpName->setText(label(w->aliasname, w->rank));
        Window.whiteschool->setText(GetSchoolName(QString::number(w->groupid)));
    } else {
        Window.wpName->setText(label(Game.wsbroken_aliasName, Game.wsbroken_rank));
        Window.whiteschool->setText(GetSchoolName(QString::number(Game.wsbroken_schoolid)));
    }
    if (const TSingleUser* b = Game.blackPlayer) {
        Window.bpName->setText(label(b->aliasname, b->rank));
        Window.blackschool->setText(GetSchoolName(QString::number(b->groupid)));
    } else {
        Window.bpName->setText(label(Game.bsbroken_aliasName, Game.bsbroken_rank));
        Window.blackschool->setText(GetSchoolName(QString::number(Game.bsbroken_schoolid)));
    }
}

// The sign of the text picks the bar's range: "-25" gives 0 to 30, while "600" gives 0 to
// FreeTime. It is read from the text and not from the number, so "-0" also selects 30.
void SetClock(play::TMatchWindow& Window, bool White, const QString& Field, int32_t FreeTime)
{
    // Converted first, so a field that throws leaves the bar and the clock untouched.
    const int32_t value = StrToInt(Field);
    QProgressBar* bar = White ? Window.wptime : Window.bptime;
    bar->setRange(0, Field.startsWith(u'-') ? 30 : FreeTime);
    if (White)
        Window.SetwhiteTime(value);
    else
        Window.SetblackTime(value);
}

void ShowAsPlayer(play::TMatchWindow& Window)
{
    Window.isPlaying = true;
    Window.isObserving = false;
    Window.playLayout->show();
    Window.NormalLayout->hide();
}

// Changes only what is displayed: isPlaying and isObserving keep their values, unlike in
// ShowAsPlayer, so a caller that needs them changed sets them itself.
void ShowAsViewer(play::TMatchWindow& Window)
{
    Window.playLayout->hide();
    Window.NormalLayout->show();
    Window.Image3->hide();
    Window.Image4->hide();
}

// Both clocks start at the full FreeTime, and the board type is set for the user's colour before
// StartSelfGame runs.
void StartOwnGame(play::TMatchWindow& Window, bool White, int32_t FreeTime)
{
    ShowAsPlayer(Window);
    Window.wptime->setRange(0, FreeTime);
    Window.bptime->setRange(0, FreeTime);
    Window.SetwhiteTime(FreeTime);
    Window.SetblackTime(FreeTime);
    Window.Setboardtype(White ? taBTSelfwhite : taBTSelfblack);
    Window.StartSelfGame();
}

// Puts the window into a state that is neither playing nor observing, with clocks at 0 and Timer1
// stopped. Empty Moves skip the loading, so nothing is loaded over what the board holds.
void ShowRecord(play::TMatchWindow& Window, const QString& Moves)
{
    Window.wptime->setRange(0, 30);
    Window.bptime->setRange(0, 30);
    Window.SetwhiteTime(0);
    Window.SetblackTime(0);
    if (!Moves.isEmpty())
        Window.LoadStepsBuffer(Moves, 1);
    Window.isPlaying = false;
    Window.isObserving = false;
    Window.teacherLayout->hide();
    Window.studentLayout->hide();
    Window.show();
    Window.Timer1->Stop();
    Window.Layout8->hide();
    Window.Layout7->hide();
}

// Hands a move and both clocks to the window. Shown tells whether the room's tab is the one in
// front; it governs the move sound here and is stored in playeatsound before the move is passed
// on, so it already holds for that move.
void ReceiveStep(play::TMatchWindow& Window, int32_t White, int32_t Black, const QString& Move,
                 bool Shown, bool Sound)
{
    Window.SetwhiteTime(White);
    Window.SetblackTime(Black);
    Window.playeatsound = Shown;
    const QString sound = QStringLiteral("wav/dang.wav");
    // The sound needs the tab in front, the switch on, the file present, and a move with neither
    // "[WW]" nor a capital Z in it.
    if (Shown && !Move.contains(QLatin1String("[WW]")) && !Move.contains(u'Z') && Sound &&
        QFile::exists(ProgramPath(sound)))
        PlayWavFile(sound);
    Window.ReceiveStep(Move);
    Window.show();
}

// 0 passes on the opponent's wish to count, 2 the refusal, and 3 switches the board to taBTCalc.
// Any other answer, 1 included, only shows the window.
void ReceiveCountAnswer(play::TMatchWindow& Window, int32_t Answer)
{
    Window.show();
    if (Answer == 0)
        Window.OppWantCount();
    else if (Answer == 2)
        Window.OppDeclineCount();
    else if (Answer == 3)
        Window.Setboardtype(taBTCalc);
}

void ReceivePeaceOffer(play::TMatchWindow& Window)
{
    Window.show();
    Window.OppWantPeace();
}

// Only 0, the refusal, is passed to the window; other answers just show it.
void ReceivePeaceAnswer(play::TMatchWindow& Window, int32_t Answer)
{
    Window.show();
    if (Answer == 0)
        Window.OppDeclinePeace();
}

int32_t BoardSizeOf(const TSingleMatch& Game)
{
    return Game.MatchType == tmtLowerClass || Game.MatchType == tmtSBMatch ? 13 : 19;
}

// Black is looked up first and white only if that fails, so one seated player is enough. The index
// counts from 0 and the number from 1: index 4 gives table 5. If neither is found, the game's id
// serves instead.
int32_t TRoomTabs::TableNumberOf(const TSingleMatch& Game) const
{
    int32_t table = Lists.TableOfPlayer(BlackIdOf(Game));
    if (table < 0)
        table = Lists.TableOfPlayer(WhiteIdOf(Game));
    return table >= 0 ? table + 1 : Game.id;
}

// A null user and an empty own name both give false, so an empty seat is not taken for the user.
// Names are compared without regard to case.
bool TRoomTabs::IsUser(const TSingleUser* User) const
{
    return User && !username.isEmpty() &&
           User->username.compare(username, Qt::CaseInsensitive) == 0;
}

bool TRoomTabs::UserPlays(const TSingleMatch& Game) const
{
    return IsUser(Game.blackPlayer) || IsUser(Game.whitePlayer);
}

// ----- closing

void TRoomTabs::CloseRoom(TLocalRoom* Room)
{
    // Marked before the closing starts: from here on the room's OnSendOut drops its lines, except
    // those beginning with "CLOSE ".
    Room->SetReleased();
    FClosed.Close(FRooms, Room, TabControl1, CallContext());
}

void TRoomTabs::CloseAllRooms()
{
    // Takes the front room afresh each time, because CloseRoom changes FRooms and would upset an
    // iterator. The loop ends only because each call takes its room out of the list.
    while (!FRooms.empty()) {
        TLocalRoom* room = FRooms.front().get();
        room->SetGameIndex(-1);
        room->gameType = -1;
        CloseRoom(room);
    }
}

void TRoomTabs::TabsAfterClose()
{
    if (!TabControl1)
        return;
    TabControl1->setCurrentIndex(TabControl1->count() - 1);
    // With a single tab left, the tab bar is shown again and put back at the top.
    if (TabControl1->count() == 1) {
        TabControl1->tabBar()->show();
        TabControl1->setTabPosition(QTabWidget::North);
    }
}

// ----- the lines for one room

TLocalRoom* TRoomTabs::roomOfLine(QString& Fields) const
{
    // Cuts the game id off Fields, leaving the rest for the handler. A room without a window
    // counts as none, so callers may use the window without a check.
    TLocalRoom* room = RoomOfGame(CutInt(Fields));
    return room && room->SelfMatchWindow() ? room : nullptr;
}

// Shared frame of most line handlers: finds the room, then gives Act the room, its window and the
// fields after the id. An unknown game does nothing. When a field throws, a message box names the
// handler, but only if Name is given and ReportsHandlerFaults() agrees; steps Act had already
// taken stay done.
template <class F> void TRoomTabs::withRoom(const char* Name, const QString& Fields, F&& Act)
{
    // A field that does not convert ends the handler.
    try {
        QString rest = Fields;
        if (TLocalRoom* room = roomOfLine(rest))
            Act(*room, *room->SelfMatchWindow(), rest);
    } catch (const std::exception&) {
        if (Name && ReportsHandlerFaults())
            MessageDlg(QStringLiteral("Error in ") + QLatin1String(Name), TMsgButtons::OK,
                       QStringLiteral("提示"));
    }
}

// Fields are game id, white's time, black's time and the move: "42 600 580 D4" sets 600 and 580 in
// game 42 and plays D4. The message box here does not depend on ReportsHandlerFaults().
void TRoomTabs::PutStepToWin(const QString& Fields)
{
    try {
        QString rest = Fields;
        TLocalRoom* room = roomOfLine(rest);
        if (!room)
            return;
        // Two separate statements keep the order, white before black. As arguments of one call the
        // two cuts could run in either order and swap the clocks.
        const int32_t white = CutInt(rest);
        const int32_t black = CutInt(rest);
        ReceiveStep(*room->SelfMatchWindow(), white, black, rest.trimmed(),
                    room->TabItem() && TabControl1->currentWidget() == room->TabItem(),
                    SoundSwitch());
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in PutStepToWin"), TMsgButtons::OK,
                   QStringLiteral("提示"));
    }
}

void TRoomTabs::RefreshTime(const QString& Fields)
{
    withRoom("RefreshTime", Fields, [](TLocalRoom&, play::TMatchWindow& W, QString& Rest) {
        // Both numbers are read before either clock is set, so a bad second field changes neither.
        const int32_t white = CutInt(Rest);
        const int32_t black = CutInt(Rest);
        W.SetwhiteTime(white);
        W.SetblackTime(black);
    });
}

void TRoomTabs::CountAnswer(const QString& Fields)
{
    withRoom(nullptr, Fields, [](TLocalRoom&, play::TMatchWindow& W, QString& Rest) {
        ReceiveCountAnswer(W, CutInt(Rest));
    });
}

void TRoomTabs::PeaceOffer(const QString& Fields)
{
    withRoom(nullptr, Fields,
             [](TLocalRoom&, play::TMatchWindow& W, QString&) { ReceivePeaceOffer(W); });
}

void TRoomTabs::PeaceAnswer(const QString& Fields)
{
    withRoom(nullptr, Fields, [](TLocalRoom&, play::TMatchWindow& W, QString& Rest) {
        ReceivePeaceAnswer(W, CutInt(Rest));
    });
}

void TRoomTabs::MoveDeadRelative(const QString& Fields, int32_t Way)
{
    withRoom("MoveDeadRelative", Fields, [Way](TLocalRoom&, play::TMatchWindow& W, QString& Rest) {
        W.ReceiveMove(Rest.trimmed(), Way);
    });
}

void TRoomTabs::ResultSubmit(const QString& Fields)
{
    withRoom("ResultSubmit", Fields, [](TLocalRoom&, play::TMatchWindow& W, QString& Rest) {
        W.ReceiveResult(Rest.trimmed());
    });
}

void TRoomTabs::StartBroken(const QString& Fields)
{
    withRoom(nullptr, Fields,
             [](TLocalRoom&, play::TMatchWindow& W, QString&) { W.SelfGameStartBroken(); });
}

void TRoomTabs::ShowRoomWindow(const QString& Fields)
{
    withRoom(nullptr, Fields, [](TLocalRoom&, play::TMatchWindow& W, QString&) { W.show(); });
}

void TRoomTabs::ContinueFromCalc(const QString& Fields)
{
    withRoom("PutEndInformationToWin", Fields,
             [](TLocalRoom&, play::TMatchWindow& W, QString&) { W.GameContinueFromCalc(); });
}

// Shows the result and releases the room from its game, leaving tab and window open for the user
// to look at. FreeRoom passes the room over until it is hidden as well.
void TRoomTabs::PutEndInformationToWin(const QString& Fields)
{
    withRoom("PutEndInformationToWin", Fields,
             [this](TLocalRoom& Room, play::TMatchWindow& W, QString& Rest) {
                 W.receiveInformation(Rest.trimmed());
                 W.Setboardtype(taBTLocal);
                 // From here RoomOfGame no longer finds the room by its old id, so later lines for
                 // that game leave this window alone.
                 Room.SetGameIndex(-1);
                 Room.gameType = -1;
                 const int index = Room.TabIndex();
                 if (index > 0)
                     TabControl1->setTabText(index, QStringLiteral(" 对局已结束 "));
             });
}

// Acts only if the game has a room with a window, is still listed and has the user in one of its
// seats; a room where the user merely watches is left as it is.
void TRoomTabs::checkIfselfGameContinue(int32_t GameId)
{
    TLocalRoom* room = RoomOfGame(GameId);
    const TSingleMatch* game = Lists.GameById(GameId);
    if (room && room->SelfMatchWindow() && game && UserPlays(*game))
        room->SelfMatchWindow()->SelfGameBrokenBack();
}

void TRoomTabs::SetRoomMatchType(int32_t GameId, TMatchType Kind)
{
    if (TLocalRoom* room = RoomOfGame(GameId); room && room->SelfMatchWindow())
        room->SelfMatchWindow()->SetMatchType(Kind);
}

// Goes to each room that has a window, whatever game it holds, and also to rooms without a game.
void TRoomTabs::AddOutSpeaker(const QString& Text)
{
    for (const auto& room : FRooms) {
        if (play::TMatchWindow* w = room->SelfMatchWindow())
            w->AddOutSpeaker(Text);
    }
}

} // namespace bisai
