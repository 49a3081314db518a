// The match frame's line dispatcher: users, live games, rounds, pairings and tables, results
// history, notices and chat lines, and the lines it hands to the room tabs.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <exception>

#include "common/myUtils.h"
#include "match/frame/bisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace match::bisai {

using ::bisai::CutInt;
using ::bisai::CutText;
using ::bisai::Ttable;

namespace {

const QString DispatchTitle = QStringLiteral("提示");
constexpr int32_t MaxSeatName = 26; // user names have up to 26 characters

// One line code and its step; a code written with a trailing blank needs one after it.
struct TLineCode {
    // A view into a string literal, so the table below holds no text of its own. The code must sit
    // at the very start of the trimmed line, and its length is what gets cut off before the step
    // runs.
    QStringView Code;
    // A plain function pointer, which is why the steps are lambdas without captures; all they can
    // use is the frame and the rest of the line passed in.
    void (*Act)(TbisaiFrame& Frame, QString& Rest);
};

// An id field of a pairing row: "-" stands for -1.
int32_t pairingId(const QString& Field)
{
    // "-1" converts to the same value as "-", so a caller that must tell a missing player from a
    // written id looks at the text, as readPairing does for its Has flags.
    return Field == u"-" ? -1 : StrToInt(Field);
}

// The fields of a pairing or status row.
struct TPairingFields {
    int32_t Id1 = -1;
    QString Name1;
    int32_t Rating1 = 0;
    int32_t Id2 = -1;
    QString Name2;
    int32_t Rating2 = 0;
    int32_t TableCode = -1;
    QString ResultCode;
    int32_t PairId = -1;
    int32_t QipuId = -1;
    // Has1 and Has2 record whether the row names a player at all; seats are filled and looked up
    // by these flags, not by comparing the id with -1.
    bool Has1 = false;
    bool Has2 = false;

    ::bisai::TPairingNames Names(bool Pairing) const { return {Name1, Name2, Has1, Has2, Pairing}; }
};

// Reads the ten fields; raises EConvertError when a number does not read. The rating of a
// missing player is not read.
TPairingFields readPairing(QString& Rest)
{
    // Each cut takes one field off the front of Rest, so the order of these statements is the
    // order of the fields in the line and cannot be changed. Both callers read the whole row
    // before they touch a table, so a number that fails to convert leaves the tables as they were.
    TPairingFields f;
    const QString id1 = CutText(Rest);
    f.Has1 = id1 != u"-";
    f.Id1 = pairingId(id1);
    f.Name1 = CutText(Rest);
    const QString rating1 = CutText(Rest);
    // For a missing player whatever stands in the rating field is accepted and becomes 0 if it is
    // no number; for a present player the same text would raise and end the line.
    f.Rating1 = f.Has1 ? StrToInt(rating1) : StrToIntDef(rating1, 0);
    const QString id2 = CutText(Rest);
    // The second player also counts as missing when his id is written "-1", not just "-".
    f.Has2 = id2 != u"-" && id2 != u"-1";
    f.Id2 = pairingId(id2);
    f.Name2 = CutText(Rest);
    const QString rating2 = CutText(Rest);
    f.Rating2 = f.Has2 ? StrToInt(rating2) : StrToIntDef(rating2, 0);
    f.TableCode = CutInt(Rest);
    f.ResultCode = CutText(Rest);
    f.PairId = CutInt(Rest);
    // The last field is what remains of the line, so it is trimmed and converted rather than cut.
    f.QipuId = StrToInt(Rest.trimmed());
    return f;
}

// Sets Seat to the player (a new record when it is empty).
void seatPlayer(std::unique_ptr<TSingleUser>& Seat, int32_t Id, const QString& Name, int32_t Rating)
{
    // An existing record is reused and just its id, names, score and rank are overwritten, so the
    // OnlineStatus and Broken marks set by earlier lines stay with the seat.
    if (!Seat)
        Seat = std::make_unique<TSingleUser>();
    Seat->ID = Id;
    Seat->username = Name.left(MaxSeatName);
    Seat->aliasname = Seat->username;
    Seat->levelscore = Rating;
    // The rank text is derived from the rating, so the two must be set together.
    Seat->rank = RatingToRankText(Rating);
}

// An empty seat holds nobody, so the -1 of a missing player does not match an empty seat.
bool seatHolds(const std::unique_ptr<TSingleUser>& Seat, int32_t Id)
{
    return Seat && Seat->ID == Id;
}

// The seat of Table holding Id, for a present player only.
TSingleUser* seatOfPlayer(const Ttable& Table, bool Present, int32_t Id)
{
    // Without the Present test the id -1 of a missing player would be looked up as if it were a
    // real one; a null result means there is no seat to mark.
    return Present ? Table.SeatOf(Id) : nullptr;
}

// Chooses the table codes for which PairingRow puts Panel8 in front of the user when the row is
// his own; with other codes the row is stored without asking.
bool asksReadiness(int32_t TableCode)
{
    return TableCode == 0 || TableCode == 1 || TableCode == 2 || TableCode == 11 ||
           TableCode == 12 || TableCode == 13;
}

// A player who has left has a null pointer in the game, so the name comes from the copy
// KeepAbsentPlayer made when he went.
QString blackUserName(const TSingleMatch& Game)
{
    return Game.blackPlayer ? Game.blackPlayer->username : Game.bsbrokenUserName;
}

QString whiteUserName(const TSingleMatch& Game)
{
    return Game.whitePlayer ? Game.whitePlayer->username : Game.wsbrokenUserName;
}

// "h:mm" of the 12-hour clock followed by the morning or afternoon marker.
QString shortTimeAmPm(const QTime& Time)
{
    // Hours 0 and 12 both leave remainder 0 and are shown as 12: 0:05 gives 12:05 with the morning
    // marker, 12:05 the same digits with the afternoon marker, and 13:07 gives 1:07.
    const int hour = Time.hour() % 12 == 0 ? 12 : Time.hour() % 12;
    return QString::number(hour) + u':' +
           QStringLiteral("%1").arg(Time.minute(), 2, 10, QChar(u'0')) +
           (Time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午"));
}

// The table rows of a game in the two forms of the lines that name it.
template <class TAct>
void forSeatsOf(const std::vector<std::unique_ptr<Ttable>>& Tables, int32_t UserId, TAct Act)
{
    // The seats own TSingleUser records of their own, apart from those in AllUsers, so a change of
    // a user's state has to be written here too. Every row where he sits is visited, not just the
    // first; rows whose qipuid is no longer -1 keep the state they had.
    for (const auto& table : Tables) {
        if (table->qipuid != -1)
            continue;
        for (TSingleUser* seat : {table->South_Player.get(), table->North_player.get()}) {
            if (seat && seat->ID == UserId)
                Act(*seat);
        }
    }
}

} // namespace

void TbisaiFrame::GetCmdFromHall(const QString& instr)
{
    TreatMatchCommand(instr);
}

void TbisaiFrame::TreatMatchCommand(const QString& Line)
{
    // Lines with these codes are thrown away before the table is searched. A code found in neither
    // table runs through the loop without effect, so an unknown line does no harm either.
    static constexpr QStringView Dropped[] = {u"220001 ", u"260012 ", u"230008 ", u"250002 ",
                                              u"210012 ", u"231002 ", u"232002 ", u"230002 ",
                                              u"240008 ", u"410008 "};
    using F = TbisaiFrame;
    // The first entry that matches wins and the search ends there. The line has been trimmed, so
    // an entry with a trailing blank matches just when something follows the code; entries such as
    // 210009 or 220011 have no blank because their line may consist of the code alone.
    static constexpr TLineCode Codes[] = {
        {u"210003 ", [](F& f, QString& r) { f.UserListLine(r); }},
        {u"210004 ", [](F& f, QString& r) { f.GameListLine(r); }},
        {u"210005 ", [](F& f, QString& r) { f.OwnGameState(r, 1, true); }},
        {u"210006 ", [](F& f, QString& r) { f.ReadyLine(r); }},
        {u"210009", [](F& f, QString& r) { f.EndOfRound(r); }},
        {u"510007 ", [](F& f, QString& r) { f.RegistrationLine(r); }},
        {u"520001 ", [](F& f, QString& r) { f.SetCountDown(CutInt(r)); }},
        {u"210007 ", [](F& f, QString& r) { f.PairingLine(r); }},
        {u"212008 ", [](F& f, QString& r) { f.MaxBrokenTime = CutInt(r); }},
        {u"210107 ", [](F& f, QString& r) { f.TableStatusRow(r); }},
        {u"211005 ", [](F& f, QString& r) { f.OwnGameState(r, 3, true); }},
        {u"212005 ", [](F& f, QString& r) { f.OwnGameState(r, 2, true); }},
        {u"213005 ", [](F& f, QString& r) { f.OwnGameState(r, 4, false); }},
        {u"260001 ",
         [](F& f, QString& r) { f.ShowChatLine(QStringLiteral("2:") + DecodeLinkText(r.trimmed())); }},
        {u"230005 ",
         [](F& f, QString& r) {
             // The first field is not shown, but it has to be cut off or it would appear in front
             // of the notice text.
             CutText(r);
             f.ShowChatLine(QStringLiteral("1:") + DecodeLinkText(r.trimmed()));
         }},
        {u"230006 ",
         [](F& f, QString& r) {
             // The sender arrives as an id and is turned into his alias; a message from someone
             // not among the users present is dropped. The text is not decoded here because
             // ShowChatLine decodes it for kind 0, while kinds 1 and 2 are decoded before they are
             // passed on.
             if (const TSingleUser* user = f.Lists.AllUsers.ById(CutInt(r)))
                 f.ShowChatLine(QStringLiteral("0:") + user->aliasname + u':' + r.trimmed());
         }},
        {u"230007 ", [](F& f, QString& r) { f.RoomKibitz(r); }},
        {u"230004 ", [](F& f, QString& r) { f.OwnGameStart(r, 1); }},
        {u"231004 ", [](F& f, QString& r) { f.OwnGameStart(r, 3); }},
        {u"232004 ", [](F& f, QString& r) { f.OwnGameStart(r, 2); }},
        {u"233004 ", [](F& f, QString& r) { f.OwnGameStart(r, 4); }},
        {u"240001 ", [](F& f, QString& r) { f.UserEnters(r); }},
        {u"240002 ", [](F& f, QString& r) { f.UserLeaves(r); }},
        {u"240003 ", [](F& f, QString& r) { f.GameStarts(r, true); }},
        {u"241003 ", [](F& f, QString& r) { f.GameStarts(r, true); }},
        {u"242003 ", [](F& f, QString& r) { f.GameStarts(r, true); }},
        {u"243003 ", [](F& f, QString& r) { f.GameStarts(r, false); }},
        {u"240004 ", [](F& f, QString& r) { f.GameEnds(r); }},
        {u"240005 ", [](F& f, QString& r) { f.GameStage(r); }},
        {u"240006 ", [](F& f, QString& r) { f.RoomUserIn(r); }},
        {u"240007 ", [](F& f, QString& r) { f.RoomUserOut(r); }},
        {u"250019 ", [](F& f, QString& r) { f.CreateObsWindow(r); }},
        {u"251019 ", [](F& f, QString& r) { f.CreateObsWindow(r); }},
        {u"252019 ", [](F& f, QString& r) { f.CreateObsWindow(r); }},
        {u"250102 ", [](F& f, QString& r) { f.ShowRoomWindow(r); }},
        {u"250005 ", [](F& f, QString& r) { f.RefreshTime(r); }},
        {u"250001 ", [](F& f, QString& r) { f.PutStepToWin(r); }},
        {u"250012 ", [](F& f, QString& r) { f.CountAnswer(r); }},
        {u"250010 ", [](F& f, QString& r) { f.PeaceOffer(r); }},
        {u"250011 ", [](F& f, QString& r) { f.PeaceAnswer(r); }},
        {u"250013 ", [](F& f, QString& r) { f.MoveDeadRelative(r, 1); }},
        {u"250030 ", [](F& f, QString& r) { f.MoveDeadRelative(r, 2); }},
        {u"250031 ", [](F& f, QString& r) { f.MoveDeadRelative(r, 0); }},
        {u"250014 ", [](F& f, QString& r) { f.ResultSubmit(r); }},
        {u"250021 ", [](F& f, QString& r) { f.StartBroken(r); }},
        {u"250024 ",
         [](F& f, QString& r) {
             if (!r.contains(u"--start--") && !r.contains(u"--stop--"))
                 f.RoomUserIn(r);
         }},
        {u"240012 ", [](F& f, QString& r) { f.UserRemoved(r); }},
        {u"260008", [](F& f, QString&) { f.NetCheckAnswered(); }},
        {u"360008", [](F& f, QString&) { f.NetCheckAnswered(); }},
        {u"280001 ", [](F& f, QString& r) { f.TeacherCall(r); }},
        {u"280002 ", [](F& f, QString& r) { f.ContinueFromCalc(r); }},
        {u"220010 ", [](F& f, QString& r) { f.HistoryLine(r); }},
        {u"220011",
         [](F& f, QString&) {
             // The waiting panel stays up until a later line hides it: the end of the registration
             // list, or "pairend" among the pairing lines.
             f.Text2->setText(QStringLiteral("正在等待对手,请稍侯..."));
             f.ShowInFront(f.preparePanel);
         }},
        {u"220012", [](F& f, QString&) { f.Inform(QStringLiteral("比赛已经全部结束!!")); }},
        {u"220014 ", [](F& f, QString& r) { f.DailyGames(r); }},
        {u"220016",
         [](F& f, QString&) { f.Inform(QStringLiteral("你已完成今天的所有对局数!!")); }},
        {u"220017 ",
         [](F& f, QString& r) {
             const int32_t pair = CutInt(r);
             const int32_t record = CutInt(r);
             const int32_t index = f.Lists.TableOfPairId(pair);
             // Once qipuid is no longer -1, TableOfGame, GameEnds and forSeatsOf pass this row
             // over, so later lines about the same players leave it alone.
             if (index >= 0)
                 f.Lists.AllTables[size_t(index)]->qipuid = record;
         }},
        {u"220018 ",
         [](F& f, QString& r) {
             const QString points = CutText(r);
             const QString total = CutText(r);
             f.Label3->setText(QStringLiteral("当前抽奖积分: ") + points +
                               QStringLiteral("分(累计获得: ") + total + QStringLiteral("分)"));
             f.ShowNotice(f.Label3->text(), true);
         }},
    };

    try {
        // Trimming comes first, since both tables are compared with the start of the line.
        const QString line = Line.trimmed();
        for (QStringView code : Dropped) {
            if (line.startsWith(code))
                return;
        }
        for (const TLineCode& entry : Codes) {
            if (!line.startsWith(entry.Code))
                continue;
            // For a code written without a trailing blank the blank is still in front of the rest:
            // "210009 4" leaves " 4", so such a step has to trim it.
            QString rest = line.mid(entry.Code.size());
            entry.Act(*this, rest);
            return;
        }
    } catch (const std::exception&) {
        // A field that does not convert ends the line; what it changed so far stays.
    }
}

void TbisaiFrame::Inform(const QString& Text)
{
    // Not waited for: the lines after the one that tells it (the next round's pairing, its
    // games) are handled while the box is open.
    ShowMessageWithoutWaiting(Text, DispatchTitle);
}

void TbisaiFrame::RestartNoticeHiding()
{
    // Starts the timer just while the notice area is on screen; the user list and the pairings
    // call this for each of their lines.
    if (ssLayout->isVisible())
        Timer2->Start();
}

// ----- users and live games

void TbisaiFrame::UserListLine(QString& Rest)
{
    RestartNoticeHiding();
    if (Rest.contains(u"--start--"))
        return;
    if (Rest.contains(u"--stop--")) {
        ComboBox1->clear();
        // Roles 2 and 3 get the panel with the announcement entry. For the others the box stays
        // empty, and Qt then keeps its index at -1 in spite of the call below.
        if (selfRoleID == 2 || selfRoleID == 3) {
            Panel5->show();
            ComboBox1->addItem(QStringLiteral("公告"));
        } else {
            Panel5->hide();
        }
        ComboBox1->setCurrentIndex(0);
        return;
    }
    auto user = std::make_unique<TSingleUser>();
    // Users are told apart by user name, so a name sent twice keeps the first record, to which
    // games may already point.
    if (!user->ReadFromString(Rest.trimmed()) || Lists.AllUsers.Contains(user->username))
        return;
    Lists.AllUsers.Add(std::move(user));
}

Ttable* TbisaiFrame::TableOfGame(int32_t Id1, int32_t Id2) const
{
    for (const auto& table : Lists.AllTables) {
        // Both seats must be filled, and the ids are compared in both orders because PairingRow
        // draws the sides at random, so South need not be Black. Null means that no open row
        // belongs to this pair.
        if (table->qipuid != -1 || !table->South_Player || !table->North_player)
            continue;
        const int32_t south = table->South_Player->ID, north = table->North_player->ID;
        if ((south == Id1 && north == Id2) || (south == Id2 && north == Id1))
            return table.get();
    }
    return nullptr;
}

void TbisaiFrame::GameListLine(QString& Rest)
{
    if (Rest.contains(u"--start--"))
        return;
    if (Rest.contains(u"--stop--")) {
        // The end marker of the game list also brings the first tab page to the front.
        Timer3->Start();
        TabControl1->setCurrentWidget(TabItem1);
        return;
    }
    // A game of a player not present is listed too (its seat empty); a row whose id does not
    // read is not.
    auto game = std::make_unique<TSingleMatch>();
    // The game is linked to the user records present at this moment, so the user list has to come
    // before the game list for its players to be found.
    game->ReadFromString(Rest.trimmed(), Lists.AllUsers.Records());
    if (game->id < 0 || Lists.GameById(game->id))
        return;
    const TSingleMatch* added = Lists.AddGame(std::move(game));
    // The ids come from BlackIdOf and WhiteIdOf rather than from the player pointers, because
    // either player may be absent and his pointer null.
    if (Ttable* table = TableOfGame(::bisai::BlackIdOf(*added), ::bisai::WhiteIdOf(*added))) {
        table->South_Player->OnlineStatus = tsIdle;
        table->North_player->OnlineStatus = tsIdle;
        table->status = ::bisai::ttsPlaying;
    }
    RefreshTables();
}

void TbisaiFrame::UserEnters(QString& Rest)
{
    auto user = std::make_unique<TSingleUser>();
    if (!user->ReadFromString(Rest.trimmed()))
        return;
    // The id is taken now because the record may be moved into the list below, after which the
    // local pointer is null.
    const int32_t id = user->ID;
    if (std::unique_ptr<TSingleUser> back = Lists.BrokenUsers.Take(user->username)) {
        // The returning player's own record goes back among the users present, so that his
        // seats and his next lines find him.
        back->Broken = false;
        if (!Lists.AllUsers.Contains(back->username))
            Lists.AllUsers.Add(std::move(back));
    } else if (!Lists.AllUsers.Contains(user->username)) {
        Lists.AllUsers.Add(std::move(user));
    }
    // This must follow the block above: the game is linked again through AllUsers.ById, which
    // finds the player only once his record is back in the list.
    RelinkReturningPlayer(id);
    bool changed = false;
    forSeatsOf(Lists.AllTables, id, [&changed](TSingleUser& Seat) {
        Seat.Broken = false;
        Seat.OnlineStatus = tsIdle;
        changed = true;
    });
    if (changed)
        RefreshTables();
}

void TbisaiFrame::RelinkReturningPlayer(int32_t UserId)
{
    for (int32_t i = 0; i < Lists.AllMatches.Count(); ++i) {
        TSingleMatch& game = *Lists.AllMatches.At(i);
        // An empty side that kept this id is the mark KeepAbsentPlayer left. The search stops at
        // the first such side, so one call restores one game.
        if (!game.whitePlayer && game.wsbroken_id == UserId) {
            game.whitePlayer = Lists.AllUsers.ById(UserId);
            return;
        }
        if (!game.blackPlayer && game.bsbroken_id == UserId) {
            game.blackPlayer = Lists.AllUsers.ById(UserId);
            return;
        }
    }
}

void TbisaiFrame::KeepAbsentPlayer(TSingleMatch& Game, const TSingleUser& User)
{
    // The whole user name is kept, so that the names compared later match.
    if (Game.blackPlayer == &User) {
        // The id kept here is what RelinkReturningPlayer compares when the user comes back, and
        // the other fields stand in for the record while he is away. They must all be copied
        // before the pointer is cleared and before the caller frees the record.
        Game.bsbroken_id = User.ID;
        Game.bsbroken_schoolid = User.groupid;
        Game.bsbroken_Roleid = User.roleid;
        Game.bsbrokenUserName = User.username.left(MaxSeatName);
        Game.bsbroken_aliasName = User.aliasname;
        Game.bsbroken_rank = User.rank;
        Game.bsbroken_score = User.levelscore;
        Game.blackPlayer = nullptr;
    }
    // Tested separately from the black side, not as an alternative, so no pointer to the user
    // remains if he holds both.
    if (Game.whitePlayer == &User) {
        Game.wsbroken_id = User.ID;
        Game.wsbroken_schoolid = User.groupid;
        Game.wsbroken_Roleid = User.roleid;
        Game.wsbrokenUserName = User.username.left(MaxSeatName);
        Game.wsbroken_aliasName = User.aliasname;
        Game.wsbroken_rank = User.rank;
        Game.wsbroken_score = User.levelscore;
        Game.whitePlayer = nullptr;
    }
}

void TbisaiFrame::UserLeaves(QString& Rest)
{
    const int32_t id = CutInt(Rest);
    TSingleUser* user = Lists.AllUsers.ById(id);
    if (!user)
        return;
    // The games are gone through before the record leaves AllUsers. A user found in a game is
    // moved to BrokenUsers, where UserEnters picks him up again; one without a game is dropped and
    // his seats are shown as not on line.
    bool playing = false;
    for (int32_t i = 0; i < Lists.AllMatches.Count(); ++i) {
        TSingleMatch& game = *Lists.AllMatches.At(i);
        if (game.blackPlayer == user || game.whitePlayer == user) {
            KeepAbsentPlayer(game, *user);
            playing = true;
        }
    }
    // Take hands over ownership, so from here on the record lives in this local and is freed at
    // the end of the method unless it is moved to BrokenUsers.
    std::unique_ptr<TSingleUser> record = Lists.AllUsers.Take(user->username);
    if (playing) {
        record->Broken = true;
        Lists.BrokenUsers.Add(std::move(record));
        forSeatsOf(Lists.AllTables, id, [](TSingleUser& Seat) { Seat.Broken = true; });
    } else {
        forSeatsOf(Lists.AllTables, id, [](TSingleUser& Seat) { Seat.OnlineStatus = tsNotOn; });
    }
}

void TbisaiFrame::UserRemoved(QString& Rest)
{
    // The first field is skipped; the id of the user to remove is the second.
    CutText(Rest);
    TSingleUser* user = Lists.AllUsers.ById(CutInt(Rest));
    if (!user)
        return;
    // A live game must not keep pointing at the freed record.
    for (int32_t i = 0; i < Lists.AllMatches.Count(); ++i)
        KeepAbsentPlayer(*Lists.AllMatches.At(i), *user);
    // The returned record is not kept, so it is freed here; unlike in UserLeaves it does not go to
    // BrokenUsers, and a later entry of this user starts with a new record.
    Lists.AllUsers.Take(user->username);
}

void TbisaiFrame::GameStarts(QString& Rest, bool MarkTable)
{
    auto game = std::make_unique<TSingleMatch>();
    game->ReadFromString(Rest.trimmed(), Lists.AllUsers.Records());
    // A start counts just when both players are present and the game is not yet listed; that is
    // why their ids can be read directly further down.
    if (Lists.GameById(game->id) || !game->blackPlayer || !game->whitePlayer)
        return;
    const TSingleMatch* added = Lists.AddGame(std::move(game));
    SetRoomMatchType(added->id, added->MatchType);
    // With code 243003 the game is added and its room told the type, but no table row is marked as
    // playing.
    if (!MarkTable)
        return;
    if (Ttable* table = TableOfGame(added->blackPlayer->ID, added->whitePlayer->ID)) {
        table->South_Player->OnlineStatus = tsIdle;
        table->North_player->OnlineStatus = tsIdle;
        table->status = ::bisai::ttsPlaying;
    }
}

void TbisaiFrame::GameEnds(QString& Rest)
{
    const int32_t id = CutInt(Rest);
    const QString result = CutText(Rest);
    TSingleMatch* game = Lists.GameById(id);
    if (!game)
        return;
    // When the user played in this game himself, the hall is told so before anything is cleaned
    // up.
    if (IsUser(game->blackPlayer) || IsUser(game->whitePlayer))
        SendOut(QStringLiteral("320011"));
    // The names and ids are read while the game still exists; an absent player's come from the
    // copies kept at his departure.
    const QString black =
        game->blackPlayer ? game->blackPlayer->aliasname : game->bsbroken_aliasName;
    const QString white =
        game->whitePlayer ? game->whitePlayer->aliasname : game->wsbroken_aliasName;
    const int32_t blackId = ::bisai::BlackIdOf(*game), whiteId = ::bisai::WhiteIdOf(*game);
    const QString text = ::bisai::GameResultText(result, black, white);
    // Sets one seat and the table together. For a full table it runs twice, and the second run
    // writes the same table values again.
    const auto finish = [&text](Ttable& Table, TSingleUser& Seat) {
        Seat.OnlineStatus = tsIdle;
        Seat.Broken = false;
        Table.gamestatus = tmFinished;
        Table.status = ::bisai::ttsWaiting;
        Table.SetgameResult(text);
    };
    for (const auto& table : Lists.AllTables) {
        if (table->qipuid != -1)
            continue;
        TSingleUser* south = table->South_Player.get();
        TSingleUser* north = table->North_player.get();
        if (south && north) {
            // A full table must hold both players, in either order, and ends the search. A table
            // with one seat taken needs just one of the two ids, and the search goes on after it.
            if ((south->ID == blackId && north->ID == whiteId) ||
                (south->ID == whiteId && north->ID == blackId)) {
                finish(*table, *south);
                finish(*table, *north);
                break;
            }
            continue;
        }
        TSingleUser* seat = south ? south : north;
        if (seat && (seat->ID == blackId || seat->ID == whiteId))
            finish(*table, *seat);
    }
    // The room windows get the result before the game is taken from AllMatches, which frees it;
    // game must not be used after the next statement.
    PutEndInformationToWin(QString::number(id) + u' ' + result);
    Lists.AllMatches.Take(QString::number(id));
    RefreshTables();
}

void TbisaiFrame::GameStage(QString& Rest)
{
    const int32_t id = CutInt(Rest);
    const int32_t moves = CutInt(Rest);
    TSingleMatch* game = Lists.GameById(id);
    if (!game)
        return;
    // The second field is a move count or one of two special values, which have to be tested first
    // because both exceed 149. Otherwise 0 to 49 is the start, 50 to 149 the middle and 150
    // upwards the end: 49 gives tmStart, 149 tmMiddle, 150 tmEnd.
    if (moves == 3000)
        game->MatchStatus = tmBroken;
    else if (moves == 2000)
        game->MatchStatus = tmCalc;
    else if (moves > 149)
        game->MatchStatus = tmEnd;
    else if (moves >= 50)
        game->MatchStatus = tmMiddle;
    else
        game->MatchStatus = tmStart;
    // Any stage but a broken one means that the game is going on, which matters when it is the
    // user's own.
    if (game->MatchStatus != tmBroken)
        checkIfselfGameContinue(id);
    if (Ttable* table = TableOfGame(::bisai::BlackIdOf(*game), ::bisai::WhiteIdOf(*game)))
        table->gamestatus = game->MatchStatus;
    RefreshTables();
}

// ----- the user's own game, readiness and the round

void TbisaiFrame::OwnGameState(QString& Rest, int32_t Kind, bool ResetSeat)
{
    // Panel8 is the panel PairingRow shows to ask for readiness; once the user's game is there the
    // question is settled.
    Panel8->hide();
    OpenSelfBrokennew(Rest, Kind);
    if (ResetSeat)
        OwnSeatReset();
}

void TbisaiFrame::OwnGameStart(QString& Rest, int32_t Kind)
{
    Panel8->hide();
    OpenSelfGameNew(Rest, Kind);
}

void TbisaiFrame::OwnSeatReset()
{
    bool changed = false;
    forSeatsOf(Lists.AllTables, selfuserId, [&changed](TSingleUser& Seat) {
        Seat.Broken = false;
        Seat.OnlineStatus = tsIdle;
        changed = true;
    });
    if (changed)
        RefreshTables();
}

void TbisaiFrame::ReadyLine(QString& Rest)
{
    const int32_t id = CutInt(Rest);
    // tsAgree is the state IsSeatReady looks for, so after this line a repeated pairing row no
    // longer brings up Panel8 for that player.
    forSeatsOf(Lists.AllTables, id, [](TSingleUser& Seat) { Seat.OnlineStatus = tsAgree; });
    RefreshTables();
}

void TbisaiFrame::EndOfRound(QString& Rest)
{
    const QString round = Rest.trimmed();
    // A line without a number keeps the current round. A number that does not read raises before
    // the tables are cleared, so such a line changes nothing.
    if (!round.isEmpty())
        gameLunci = StrToInt(round);
    // This frees all the seats as well, so pointers and indexes into the tables must not be kept
    // across the end of a round.
    Lists.AllTables.clear();
    RefreshTables();
    Inform(QStringLiteral("本轮比赛结束,正在准备进入下一轮,请稍等..."));
}

void TbisaiFrame::RegistrationLine(QString& Rest)
{
    const QString row = Rest.trimmed();
    if (row.contains(u"--start--"))
        return;
    if (row.contains(u"--stop--")) {
        preparePanel->hide();
        return;
    }
    // Whole rows are compared, so a row sent again is not listed twice.
    if (!baomingUser.contains(row))
        baomingUser.append(row);
}

void TbisaiFrame::DailyGames(QString& Rest)
{
    const int32_t done = CutInt(Rest);
    const int32_t allowed = CutInt(Rest);
    IplayGame = true;
    Layout10->show();
    // The button works while games are left for today: 3 of 5 enables it, 5 of 5 disables it.
    Button6->setEnabled(done < allowed);
    Label2->setText(QStringLiteral("今天已完成") + QString::number(done) +
                    QStringLiteral("局(总共可以下") + QString::number(allowed) +
                    QStringLiteral("局)"));
}

// ----- pairings and tables

int32_t TbisaiFrame::FindTableOfPairing(int32_t Id1, int32_t Id2, int32_t PairId) const
{
    // A row that names neither player matches no table, whatever its pair id.
    if (Id1 == -1 && Id2 == -1)
        return -1;
    for (size_t i = 0; i < Lists.AllTables.size(); ++i) {
        const Ttable& table = *Lists.AllTables[i];
        // The pair id has to agree as well as the players. A full table matches the two ids in
        // either order; a table with one seat taken matches just when the row's other id is -1, so
        // a row of 15 and -1 finds the table where 15 sits alone.
        if (table.pairid != PairId)
            continue;
        const TSingleUser* south = table.South_Player.get();
        const TSingleUser* north = table.North_player.get();
        if (south && north) {
            if ((south->ID == Id1 && north->ID == Id2) || (south->ID == Id2 && north->ID == Id1))
                return int32_t(i);
            continue;
        }
        const TSingleUser* seat = south ? south : north;
        if (seat && ((seat->ID == Id1 && Id2 == -1) || (seat->ID == Id2 && Id1 == -1)))
            return int32_t(i);
    }
    return -1;
}

bool TbisaiFrame::IsSeatReady(int32_t UserId, int32_t Index) const
{
    // The index may be the -1 of a failed search, which counts as not ready, as does a user who
    // does not sit at the table.
    if (Index < 0 || size_t(Index) >= Lists.AllTables.size())
        return false;
    const Ttable& table = *Lists.AllTables[size_t(Index)];
    if (table.North_player && table.North_player->ID == UserId)
        return table.North_player->OnlineStatus == tsAgree;
    if (table.South_Player && table.South_Player->ID == UserId)
        return table.South_Player->OnlineStatus == tsAgree;
    return false;
}

void TbisaiFrame::PairingLine(QString& Rest)
{
    RestartNoticeHiding();
    if (Rest.contains(u"--start--"))
        return;
    // The markers are tested before the row is read, because a marker line does not have the ten
    // fields and would fail to convert.
    if (Rest.contains(u"NextRound")) {
        SendOut(QStringLiteral("420001"));
        return;
    }
    if (Rest.contains(u"PAIRNO"))
        return;
    if (Rest.contains(u"--stop--")) {
        RefreshTables();
        Timer5->Start();
        // The list index starts at 0 and the caption at 1, so index 2 is shown as table 3. This is
        // worked out when all pairings are in, as the user's place in the list depends on the rows
        // before his.
        const QString caption = QStringLiteral(" 对局室( 第 ") +
                                QString::number(Lists.TableOfPlayer(selfuserId) + 1) +
                                QStringLiteral(" 台)");
        for (const auto& room : LocalRooms()) {
            const TSingleMatch* game = Lists.GameById(room->GameIndex());
            const int index = room->TabIndex();
            // Just rooms of a game the user plays himself are renamed; a room with GameIndex -1
            // has no game, and tab 0 is left as it is.
            if (room->GameIndex() != -1 && game && UserPlays(*game) && index > 0)
                TabControl1->setTabText(index, caption);
        }
        return;
    }
    if (Rest.contains(u"pairend")) {
        preparePanel->hide();
        RefreshTables();
        return;
    }
    PairingRow(Rest);
}

void TbisaiFrame::PairingRow(QString& Rest)
{
    const TPairingFields f = readPairing(Rest);
    // The Has flags keep the -1 of a missing player from being taken for the user's own id.
    const bool mine = (f.Has1 && f.Id1 == selfuserId) || (f.Has2 && f.Id2 == selfuserId);
    const int32_t index = FindTableOfPairing(f.Id1, f.Id2, f.PairId);
    if (index < 0) {
        auto table = std::make_unique<Ttable>();
        bool firstSouth = false;
        if (f.Has1) {
            // Ten digits split evenly: 0 to 4 put the first player North, 5 to 9 South.
            // RandomDigit, when set, replaces the generator, so the side can be fixed from
            // outside.
            const int32_t digit =
                RandomDigit ? RandomDigit() : QRandomGenerator::global()->bounded(10);
            firstSouth = digit >= 5;
            seatPlayer(firstSouth ? table->South_Player : table->North_player, f.Id1, f.Name1,
                       f.Rating1);
        }
        if (f.Has2) {
            // The second player takes the seat left over: with digit 7 the first sits South and
            // the second North. A second player without a first goes South, and no digit is drawn.
            const bool secondSouth = !f.Has1 || !firstSouth;
            seatPlayer(secondSouth ? table->South_Player : table->North_player, f.Id2, f.Name2,
                       f.Rating2);
        }
        ::bisai::ApplyTableCode(*table, f.TableCode, f.ResultCode,
                                seatOfPlayer(*table, f.Has1, f.Id1),
                                seatOfPlayer(*table, f.Has2, f.Id2), f.Names(true));
        table->pairid = f.PairId;
        table->qipuid = f.QipuId;
        // The table is complete before it is moved into the list; the local pointer is null
        // afterwards.
        Lists.AllTables.push_back(std::move(table));
        if (asksReadiness(f.TableCode) && mine) {
            Panel9->hide();
            ShowInFront(Panel8);
        }
        return;
    }
    // The reference and the index stay valid to the end of the method, since nothing below adds or
    // removes a table.
    Ttable& table = *Lists.AllTables[size_t(index)];
    // A missing player takes no seat.
    if (seatHolds(table.South_Player, f.Id1)) {
        if (f.Has2)
            seatPlayer(table.North_player, f.Id2, f.Name2, f.Rating2);
    } else if (seatHolds(table.South_Player, f.Id2)) {
        if (f.Has1)
            seatPlayer(table.North_player, f.Id1, f.Name1, f.Rating1);
    } else if (seatHolds(table.North_player, f.Id1)) {
        if (f.Has2)
            seatPlayer(table.South_Player, f.Id2, f.Name2, f.Rating2);
    } else if (seatHolds(table.North_player, f.Id2)) {
        if (f.Has1)
            seatPlayer(table.South_Player, f.Id1, f.Name1, f.Rating1);
    }
    ::bisai::ApplyTableCode(table, f.TableCode, f.ResultCode, seatOfPlayer(table, f.Has1, f.Id1),
                            seatOfPlayer(table, f.Has2, f.Id2), f.Names(true));
    if (asksReadiness(f.TableCode) && mine) {
        Panel9->hide();
        // A user who has already agreed is not asked again, though Panel9 is hidden either way.
        if (!IsSeatReady(selfuserId, index))
            ShowInFront(Panel8);
    }
    table.pairid = f.PairId;
    table.qipuid = f.QipuId;
}

void TbisaiFrame::TableStatusRow(QString& Rest)
{
    const TPairingFields f = readPairing(Rest);
    // Status rows are matched by pair id alone and never create a table; a row for an unknown pair
    // is ignored.
    const int32_t index = Lists.TableOfPairId(f.PairId);
    if (index < 0)
        return;
    Ttable& table = *Lists.AllTables[size_t(index)];
    ::bisai::ApplyTableCode(table, f.TableCode, f.ResultCode, seatOfPlayer(table, f.Has1, f.Id1),
                            seatOfPlayer(table, f.Has2, f.Id2), f.Names(false));
    // These tests find out whether the user is the one who wins because the other gave up. Code 5
    // with result "0" or code 8 means the second player, code 5 with "1" or code 9 the first; with
    // "0" the first player gets no message.
    const bool opponentOf2 = f.Has2 && f.Id2 == selfuserId &&
                             ((f.TableCode == 5 && f.ResultCode == u"0") || f.TableCode == 8);
    const bool opponentOf1 = f.Has1 && f.Id1 == selfuserId &&
                             ((f.TableCode == 5 && f.ResultCode == u"1") || f.TableCode == 9);
    RefreshTables();
    if (opponentOf1 || opponentOf2)
        Inform(QStringLiteral("对方放弃比赛，本方获得胜利！"));
}

// ----- teacher calls, chat lines and notices

void TbisaiFrame::TeacherCall(QString& Rest)
{
    // Role 0 gets no calls, and the others just those of callers from their own school about a
    // game that is still listed.
    if (selfRoleID == 0)
        return;
    const int32_t userId = CutInt(Rest);
    const int32_t gameId = CutInt(Rest);
    const TSingleUser* caller = Lists.AllUsers.ById(userId);
    const TSingleMatch* game = Lists.GameById(gameId);
    if (!caller || caller->groupid != selfSchoolId || !game)
        return;
    const QString id = QString::number(gameId);
    // The entry carries both user names and the game id, each closed by a back quote, as
    // "name1`name2`17`"; these are user names, while the visible text uses the alias.
    const QString info = blackUserName(*game) + u'`' + whiteUserName(*game) + u'`' + id + u'`';
    // CurrentTime, when set, replaces the system clock.
    const QTime now = CurrentTime ? CurrentTime() : QTime::currentTime();
    AddInfoItem(caller->aliasname + u'[' + caller->rank + QStringLiteral("] 在对局室") + id +
                    QStringLiteral("碰到麻烦，请求老师协助！(") + shortTimeAmPm(now) +
                    QStringLiteral(" 点击进入对局室)"),
                QColor::fromRgba(0xff3333ee), info, 3);
    if (FShared->SoundOn && QFile::exists(filepath + QStringLiteral("wav/1012.wav")))
        PlayWavFile(QStringLiteral("wav/1012.wav"));
    LayoutInfoItems();
}

void TbisaiFrame::ShowChatLine(const QString& Line)
{
    QString rest = Line;
    QString kind;
    // The part before the first colon is the kind, put there by the dispatcher. "0:Li:hello" gives
    // kind 0, then name Li and text hello; for kinds 1 and 2 the rest is shown as it is, later
    // colons included.
    CutFirstField(rest, u':', kind);
    if (rest.trimmed().isEmpty())
        return;
    if (kind == u"0") {
        QString name;
        CutFirstField(rest, u':', name);
        AddOutSpeaker(u'[' + name + QStringLiteral("]对你说：") + DecodeLinkText(rest.trimmed()));
        return;
    }
    if (kind == u"1") {
        const QString text = QStringLiteral("[学校公告]：") + rest;
        AddInfoItem(text, QColor::fromRgba(0xff0000ff), QString(), 0);
        AddOutSpeaker(text);
        return;
    }
    if (kind == u"2") {
        const QString text = QStringLiteral("[系统公告]：") + rest;
        AddInfoItem(text, QColor::fromRgba(0xffff6666), QString(), 0);
        AddOutSpeaker(text);
    }
}

// ----- results history

void TbisaiFrame::HistoryLine(QString& Rest)
{
    if (Rest.contains(u"--start--")) {
        historyItemList.clear();
        paimingItemList.clear();
        // The views may not exist yet while rows already arrive. The test of one view stands for
        // both, so they have to be created together.
        if (historyListView) {
            historyListView->ClearAll();
            paimingListView->ClearAll();
        }
        historyList.Clear();
        paimingList.Clear();
        return;
    }
    if (Rest.contains(u"--stop--")) {
        // The latest round comes first, and rows of the same round keep the order in which they
        // arrived: rounds 1, 3, 2, 3 become 3, 3, 2, 1.
        historyList.StableSort(
            [](const Thistory& A, const Thistory& B) { return A.lunci > B.lunci; });
        // The ranking is built from the complete history, so this waits for the end marker and
        // must come before FillRankingList.
        BuildRanking();
        FillResultList();
        FillRankingList();
        return;
    }
    auto row = std::make_unique<Thistory>();
    // A row that SetValue refuses is left out, and the rest of the list goes on.
    if (!row->SetValue(Rest.trimmed()))
        return;
    // The key is read before the row is moved; as arguments of one call the two could be evaluated
    // in either order, and the row might already be empty.
    const QString key = QString::number(row->lunci);
    historyList.Add(key, std::move(row));
}

} // namespace match::bisai
