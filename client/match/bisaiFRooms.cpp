// The school-match frame's rooms: opening the user's own, resumed and watched games and the
// finished tables' records, the lines the rooms hand the frame, the people and comments of a
// room, and the teachers' calls in the side list.

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <exception>
#include <initializer_list>

#include "client/match/bisaiF.h"
#include "common/myUtils.h"
#include "common/timeText.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace school {

using ::bisai::BoardSizeOf;
using ::bisai::CutInt;
using ::bisai::CutText;
using ::bisai::SetClock;
using ::bisai::SetPlayerLabels;

namespace frame_rooms {

// Two black and two white stones crossing on a two by two square, the opening position of a
// capture game. OpenSelfGameNew loads it through the same step reader as ordinary moves, so it
// must keep that notation, with a semicolon after each move.
const QString CaptureStart = QStringLiteral("B[GG];W[GH];B[HH];W[HG];");
const QColor CallColour = QColor::fromRgba(0xff6633ee);

QString userLabel(const TSingleUser& User)
{
    // An alias "Ann" with rank "3k" is shown as "Ann[3k]".
    return User.aliasname + u'[' + User.rank + u']';
}

QString tableCaption(const QString& Head, int32_t Number)
{
    // Head must already contain the opening bracket that this closes: " 对局室( 第 " with 5 gives "
    // 对局室( 第 5 台)".
    return Head + QString::number(Number) + QStringLiteral(" 台)");
}

// The play buttons of the user's game by its property: 1 and 2 play with pass, count request,
// resign and the teacher call; a capture game (3) only resigns. A resumed game of property 3
// also loses the counting's buttons; property 4 keeps what the room set.
void playButtons(play::TMatchWindow& W, int32_t Property, bool Resumed)
{
    if (Property == 1 || Property == 2) {
        for (QWidget* b : {W.Image10, W.Image12, W.Image13, W.Image3})
            b->show();
        for (QWidget* b : {W.Image11, W.Image14, W.Image15, W.Image4})
            b->hide();
    } else if (Property == 3) {
        for (QWidget* b : {W.Image10, W.Image11, W.Image12, W.Image3, W.Image4})
            b->hide();
        if (Resumed) {
            W.Image14->hide();
            W.Image15->hide();
        }
        W.Image13->show();
    }
}

// Runs Step; a failure shows "Error in " + Name.
template <class F> void guarded(const char* Name, F&& Step)
{
    // A plain return inside Step ends it quietly, which the openers use for unknown games and
    // players. Only an exception brings the message, and it undoes nothing: a room opened before
    // the failure stays open.
    try {
        Step();
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in ") + QLatin1String(Name), TMsgButtons::OK,
                   QStringLiteral("提示"));
    }
}

} // namespace frame_rooms

using namespace frame_rooms;

// ----- the rooms' lines

void TbisaiFrame::RoomLine(::bisai::TLocalRoom& Room, QString& Line)
{
    TreatRoomLine(Room, Line);
}

bool TbisaiFrame::TeacherOnline(int32_t SchoolId) const
{
    return Lists.IsSchoolTeacherOnline(SchoolId);
}

bool TbisaiFrame::ActivateRoomOf(int32_t GameId)
{
    ::bisai::TLocalRoom* room = RoomOfGame(GameId);
    // A game without a room and a room without a tab both end as -1, so false means there was
    // nothing to bring to the front.
    const int index = room ? room->TabIndex() : -1;
    if (index < 0)
        return false;
    TabControl1->setCurrentIndex(index);
    return true;
}

// Four codes are handled here: CLOSE, TELLOPP, EXITOBS and ASKTEACHER. Every other line goes on to
// the server through the filter below. The cuts consume a copy, so that the whole trimmed line is
// still there to pass on.
void TbisaiFrame::TreatRoomLine(::bisai::TLocalRoom& Room, QString& Line)
{
    try {
        const QString line = Line.trimmed();
        QString rest = line;
        const QString code = CutText(rest);
        // A room whose game has ended speaks for game -1: the server never hears of it.
        const bool ended = Room.GameIndex() == -1;
        // The filter looks at the second field of the outgoing line. From an ended room "350020
        // -1" is held back, while a line whose second field is something else still goes out. It
        // works on a copy, so the line sent is complete.
        const auto send = [&](const QString& Out) {
            QString fields = Out;
            CutText(fields);
            if (ended && CutText(fields) == u"-1")
                return;
            SendLine(Out);
        };

        if (code == u"CLOSE") {
            const int32_t index = CutInt(rest);
            // An "EXITOBS" of this close may have released the room and its tab already.
            if (!Room.Released())
                CloseRoom(&Room);
            TabsAfterClose();
            SendLine(QString::number(index));
            return;
        }
        if (code == u"TELLOPP") {
            const TSingleMatch* game = Lists.GameById(CutInt(rest));
            // Both players must be known, since one is the user and the other's login is the
            // address. If the user is neither of them, nothing is sent.
            if (!game || !game->blackPlayer || !game->whitePlayer)
                return;
            const QString text = rest.trimmed();
            if (IsUser(game->blackPlayer))
                send(QStringLiteral("330006 ") + game->whitePlayer->username + u' ' + text);
            else if (IsUser(game->whitePlayer))
                send(QStringLiteral("330006 ") + game->blackPlayer->username + u' ' + text);
            return;
        }
        if (code == u"EXITOBS") {
            const int32_t id = CutInt(rest);
            // The server is told first, while the real game number is at hand. The room is then
            // set to -1 before it is closed, so any later line it hands over for game -1 is
            // stopped by the filter.
            send(QStringLiteral("350020 ") + QString::number(id));
            Room.SetGameIndex(-1);
            Room.gameType = -1;
            CloseRoom(&Room);
            // The tabs are put in order only after the room has been closed, as in the CLOSE
            // branch.
            TabsAfterClose();
            return;
        }
        if (code == u"ASKTEACHER") {
            const int32_t id = CutInt(rest);
            ::bisai::TLocalRoom* room = Lists.GameById(id) ? RoomOfGame(id) : nullptr;
            // The call needs a listed game with an open window. Otherwise there is nowhere to show
            // the answer, and the request is dropped.
            play::TMatchWindow* w = room ? room->SelfMatchWindow() : nullptr;
            if (!w)
                return;
            if (TeacherOnline(selfSchoolId)) {
                w->AddInformation(
                    QStringLiteral("已呼叫本校在线老师，请安心等待...在此过程中，请继续对局。"),
                    CallColour);
                SendLine(QStringLiteral("380001 ") + username + u' ' + QString::number(id));
            } else {
                w->AddInformation(QStringLiteral("无本校老师在线，请继续对局！"), CallColour);
                SendLine(QString::number(id));
            }
            return;
        }
        send(line);
    } catch (const std::exception&) {
    }
}

// ----- opening

int32_t TbisaiFrame::TableNumberOfGame(const TSingleMatch& Game) const
{
    // The number shown is the table index plus one, so index 4 is table 5. Black's seat is tried
    // first, and White's only when the game has no black player. A game with neither shows its own
    // id.
    if (Game.blackPlayer)
        return TableIndexOf(Game.blackPlayer->username) + 1;
    if (Game.whitePlayer)
        return TableIndexOf(Game.whitePlayer->username) + 1;
    return Game.id;
}

// Writes the rules line of the window and also sets the komi in the game record. Callers must run
// it before they copy game->komi to the window, or they would pass on the old value.
void TbisaiFrame::ApplyKind(play::TMatchWindow& Window, TSingleMatch& Game, bool Watched)
{
    QString komi;
    switch (Game.MatchType) {
    case tmtLowerClass:
        Window.basicInfo->setText(
            (Watched ? QStringLiteral("吃子练习：胜利条件，吃") : QStringLiteral("吃子练习,胜利条件：吃")) +
            QString::number(Game.handi) + QStringLiteral("子"));
        // A capture game leaves here, before the assignment at the end, so the komi in its record
        // is not touched.
        return;
    case tmtSBMatch:
        Window.basicInfo->setText(QStringLiteral("13路棋盘对局：黑贴6.5目"));
        komi = QStringLiteral("6.5");
        break;
    case tmtSchoolMatch:
        Window.basicInfo->setText(QStringLiteral("比赛对局：黑贴7.5目"));
        komi = QStringLiteral("7.5");
        break;
    case tmtTeamMatch:
        Window.basicInfo->setText(QStringLiteral("学校对抗赛：黑贴7.5目"));
        komi = QStringLiteral("7.5");
        break;
    default:
        Window.basicInfo->setText(
            ::bisai::HandicapInfo(Game.handi, QStringLiteral("分先：黑贴7.5目")));
        // An even game gets 7.5, and any handicap 0.5: handi 0 gives "7.5" and handi 3 gives
        // "0.5".
        komi = Game.handi == 0 ? QStringLiteral("7.5") : QStringLiteral("0.5");
        break;
    }
    Game.komi = komi;
}

// Opens a room for a newly started game from the line alone, without needing the game in the list.
// The fields are id, colour, time and handicap, then two skipped fields unless the property is 3,
// then the white and the black login.
void TbisaiFrame::OpenSelfGameNew(const QString& Text, int32_t Property)
{
    guarded("OpenSelfGameNew", [&] {
        QString rest = Text;
        const int32_t id = CutInt(rest);
        if (Property == 4) {
            // No room is defined for this kind of game.
            qInfo("school match %d: own game %d of property 4 opens no room", CurgameId, id);
            return;
        }
        const QString colour = CutText(rest);
        const int32_t freeTime = CutInt(rest);
        const int32_t handi = CutInt(rest); // the capture target for property 3
        // A capture game's line lacks these two fields. Skipping them there as well would swallow
        // the two logins.
        if (Property != 3) {
            CutText(rest);
            CutText(rest);
        }
        const TSingleUser* white = Lists.AllUsers.Find(CutText(rest));
        const TSingleUser* black = Lists.AllUsers.Find(CutText(rest));
        // Both players must be listed, because labels, schools and the table number come from
        // their records. The check stands before OpenRoom, so a failed look-up leaves no empty
        // room behind.
        if (!white || !black)
            return;

        ::bisai::TLocalRoom* room = OpenRoom(
            id, tableCaption(QStringLiteral(" 对局室( 第 "), TableIndexOf(black->username) + 1), 1,
            true);
        play::TMatchWindow* w = room->SelfMatchWindow();
        // Property 1 is played on 19 lines, the others that get this far on 13. The size is set
        // before the capture position is loaded.
        w->ResetSize(Property == 1 ? 19 : 13);
        w->GameProperty = Property;
        w->wpName->setText(userLabel(*white));
        w->whiteschool->setText(GetSchoolName(QString::number(white->groupid)));
        w->bpName->setText(userLabel(*black));
        w->blackschool->setText(GetSchoolName(QString::number(black->groupid)));
        if (Property == 1) {
            w->basicInfo->setText(::bisai::HandicapInfo(handi, QStringLiteral("分先：黑贴7.5目")));
            w->komiStr = handi == 0 ? QStringLiteral("7.5") : QStringLiteral("0.5");
            if (handi != 0)
                w->handi = handi;
        } else if (Property == 2) {
            w->basicInfo->setText(QStringLiteral("低级别对局：黑贴6.5目"));
            w->komiStr = QStringLiteral("6.5");
            w->handi = 0;
        } else {
            // The four starting stones are loaded first, and both counters are then set to zero,
            // so the game begins with nothing counted for either side.
            w->LoadStepsBuffer(CaptureStart, 0);
            w->blackd = w->whited = 0;
            w->basicInfo->setText(QStringLiteral("吃子练习，胜利条件：吃") +
                                  QString::number(handi) + QStringLiteral("子"));
            w->komiStr = QStringLiteral("0.0");
            w->handi = handi;
        }
        ::bisai::StartOwnGame(*w, colour == u"W", freeTime);
        playButtons(*w, Property, false);
        // The capture game shows fewer buttons, so this one moves to x 151 instead of 226. It is
        // set in both cases because the position must not depend on the kind of game.
        w->Image13->move(Property == 3 ? 151 : 226, w->Image13->y());
        w->teacherLayout->hide();
        w->studentLayout->hide();
        w->show();
        room->SetVisible(true);
    });
}

// Reopens a game from its listed record. Players, board size and komi come from the record, while
// the line brings the id, the target of a capture game, two clock values and the moves. An
// unlisted game opens nothing.
void TbisaiFrame::OpenSelfBrokennew(const QString& Text, int32_t Property)
{
    guarded("OpenSelfBrokennew", [&] {
        QString rest = Text;
        const int32_t id = CutInt(rest);
        TSingleMatch* game = Lists.GameById(id);
        if (!game)
            return;
        ::bisai::TLocalRoom* room = OpenRoom(
            id, tableCaption(QStringLiteral(" 对局室( 第 "), TableNumberOfGame(*game)), 1, true);
        play::TMatchWindow* w = room->SelfMatchWindow();
        w->ResetSize(BoardSizeOf(*game));
        SetPlayerLabels(*w, *game);
        ApplyKind(*w, *game, false);
        const bool capture = game->MatchType == tmtLowerClass;
        if (capture)
            w->blackd = w->whited = 0;
        // In this line the target comes before the clocks, while CreateObsWindow finds it after
        // them. Each cut takes the next field, so moving this one would shift the clock values.
        const QString target = capture ? CutText(rest) : QString();
        w->GameProperty = Property;
        w->komiStr = game->komi;
        w->handi = game->handi;
        if (IsUser(game->whitePlayer))
            w->Setboardtype(taBTSelfwhite);
        else if (IsUser(game->blackPlayer))
            w->Setboardtype(taBTSelfblack);
        SetClock(*w, true, CutText(rest), game->freeTime);
        SetClock(*w, false, CutText(rest), game->freeTime);
        if (capture) {
            w->basicInfo->setText(::bisai::CaptureInfo(target));
            // The target from the line replaces the record's handicap set above, and the text
            // before it replaces the one written by ApplyKind.
            w->handi = StrToInt(target);
        }
        ::bisai::ShowAsPlayer(*w);
        w->Image8->show();
        w->teacherLayout->hide();
        w->studentLayout->hide();
        playButtons(*w, Property, true);
        // The moves are whatever is left after the cuts above, so this must follow all of them.
        w->LoadStepsBuffer(rest.trimmed(), 0);
        w->show();
        room->SetVisible(true);
    });
}

// Opens a game to be watched. It follows the same path as a resumed game but sets the board type
// for a viewer and adds the teacher's controls according to the user's role and school.
void TbisaiFrame::CreateObsWindow(const QString& Text)
{
    guarded("CreateObsWindow", [&] {
        QString rest = Text;
        const int32_t id = CutInt(rest);
        TSingleMatch* game = Lists.GameById(id);
        if (!game)
            return;
        ::bisai::TLocalRoom* room = OpenRoom(
            id, tableCaption(QStringLiteral(" 观战室( 第 "), TableNumberOfGame(*game)), 2, true);
        play::TMatchWindow* w = room->SelfMatchWindow();
        w->Setboardtype(taBTObserve);
        w->ResetSize(BoardSizeOf(*game));
        ::bisai::ShowAsViewer(*w);
        SetPlayerLabels(*w, *game);
        ApplyKind(*w, *game, true);
        const bool capture = game->MatchType == tmtLowerClass;
        if (!capture)
            w->komiStr = game->komi;
        // Replaces the observer type set above when the game has already reached counting.
        if (game->MatchStatus == tmCalc)
            w->Setboardtype(taBTCalc);
        SetClock(*w, true, CutText(rest), game->freeTime);
        SetClock(*w, false, CutText(rest), game->freeTime);
        // Here the target is the third field after the id, behind both clocks, and it is cut only
        // for capture games. For other kinds the next text already belongs to the moves.
        if (capture)
            w->basicInfo->setText(::bisai::CaptureInfo(CutText(rest)));
        const QString moves = rest.trimmed();
        if (!moves.isEmpty())
            w->LoadStepsBuffer(moves, 1);
        w->isPlaying = false;
        w->isObserving = true;
        // When a player's record is missing, the school number kept in the game stands in, so the
        // school test below still works.
        const int32_t blackSchool =
            game->blackPlayer ? game->blackPlayer->groupid : game->bsbroken_schoolid;
        const int32_t whiteSchool =
            game->whitePlayer ? game->whitePlayer->groupid : game->wsbroken_schoolid;
        // Roles 2 and 3 get the teacher's controls in any game. Role 1 gets them only if both
        // players belong to his own school: with school 5, a game of schools 5 and 5 qualifies and
        // one of 5 and 6 does not.
        if (selfRoleID == 2 || selfRoleID == 3)
            w->teacherLayout->show();
        else if (selfRoleID == 1) {
            if (blackSchool == selfSchoolId && whiteSchool == selfSchoolId)
                w->teacherLayout->show();
        } else
            w->teacherLayout->hide();
        w->studentLayout->hide();
        w->show();
        room->SetVisible(true);
        if (game->MatchStatus == tmBroken)
            w->Timer1->Stop();
        SendLine(QStringLiteral("350024 ") + QString::number(id));
    });
}

// Shows a finished game from a record of fields parted by backquotes. Black's login, name and
// school are fields 5 to 7, White's are 8 to 10, and the moves start at 11. A record with fewer
// than 12 fields is ignored.
void TbisaiFrame::ShowTableRecord(const QString& Record)
{
    guarded("CreateObsWindow", [&] {
        QStringList f = Record.split(u'`');
        if (f.size() < 12)
            return;
        for (int i = 0; i < 11; ++i)
            f[i] = f[i].trimmed();
        // Everything from field 11 on is joined again, so a backquote inside the moves does not
        // cut them short.
        const QString moves = f.mid(11).join(u'`').trimmed();
        const int32_t recordId = StrToInt(f[0]);
        const int32_t boardSize = StrToInt(f[1]);
        int32_t table = TableIndexOf(f[5]);
        // Black's seat is looked up first, then White's. If neither sits at a table, the index
        // stays negative, and -1 shows as table 0 in the caption.
        if (table < 0)
            table = TableIndexOf(f[8]);
        const QString caption = tableCaption(QStringLiteral(" 比赛结束 ( 第 "), table + 1);

        ::bisai::TLocalRoom* room = RoomOfGame(recordId);
        // A room that still has its window is used again with a new caption and a cleared board,
        // so opening the same record twice does not add a second tab.
        const bool fresh = !room || !room->SelfMatchWindow();
        play::TMatchWindow* w = nullptr;
        if (fresh) {
            room = OpenRoom(recordId, caption, -1, false, false);
            w = room->SelfMatchWindow();
        } else {
            const int index = room->TabIndex();
            TabControl1->setTabText(index, caption);
            TabControl1->setTabVisible(index, true);
            w = room->SelfMatchWindow();
            w->ClearAll();
            room->SetVisible(true);
            room->gameType = -1;
            TabControl1->setCurrentIndex(index);
        }
        // A record is only replayed here: closing it tells the server nothing.
        w->Setboardtype(taBTLocal);
        w->ResetSize(boardSize);
        ::bisai::ShowAsViewer(*w);
        w->wpName->setText(f[9]);
        w->whiteschool->setText(GetSchoolName(f[10]));
        w->bpName->setText(f[6]);
        w->blackschool->setText(GetSchoolName(f[7]));
        const QString& handicap = f[2];
        QString info;
        // The handicap field is text. One containing 吃 is a capture target, "0" an even game and
        // "1" a game with half a point. Any other value is taken as a number of stones, so "3"
        // reads 让3子 黑贴半目.
        if (handicap.contains(u'吃'))
            info = QStringLiteral("先") + handicap + QStringLiteral("获胜");
        else if (handicap == u"0")
            info = QStringLiteral("分先:黑贴7目半");
        else if (handicap == u"1")
            info = QStringLiteral("让先:黑贴半目");
        else
            info = QStringLiteral("让") + handicap + QStringLiteral("子 黑贴半目");
        w->basicInfo->setText(info);
        ::bisai::ShowRecord(*w, moves);
        room->SetVisible(true);
        // The game number and the text of field 4 are added only to a new room, not each time the
        // record is opened again.
        if (fresh) {
            w->AddInformation(QStringLiteral("对局编号：") + f[0], QColor::fromRgba(0xffdd4444));
            w->receiveInformation(f[4]);
        }
    });
}

// ----- people and comments of a room

void TbisaiFrame::RoomUserIn(const QString& Login, const QString& GameId)
{
    // The game number comes as text. If it is not a number, the game has no open window or the
    // login is not listed, the entry is dropped without a message.
    bool ok = false;
    const int32_t id = GameId.toInt(&ok);
    ::bisai::TLocalRoom* room = ok ? RoomOfGame(id) : nullptr;
    const TSingleUser* user = Lists.AllUsers.Find(Login);
    if (!room || !room->SelfMatchWindow() || !user)
        return;
    // The window receives login, alias, rank and role joined by backquotes, for example
    // ann`Ann`3k`1.
    room->SelfMatchWindow()->AddUserIn(user->username + u'`' + user->aliasname + u'`' +
                                       user->rank + u'`' + QString::number(user->roleid));
}

// Two codes carry the same pair in opposite order: 240006 sends "ann 12" and 250024 sends "12
// ann". LoginFirst tells which one it is. The start and stop marks of a list are passed over.
void TbisaiFrame::PeopleLine(const QString& Rest, bool LoginFirst)
{
    QString rest = Rest;
    const QString first = CutText(rest).trimmed();
    const QString second = CutText(rest).trimmed();
    if (first.contains(u"--start--") || first.contains(u"--stop--"))
        return;
    if (LoginFirst)
        RoomUserIn(first, second);
    else
        RoomUserIn(second, first);
}

// The login goes to the window without a look-up in the user list, so somebody already removed
// from that list can still be taken out of the room.
void TbisaiFrame::RoomUserOut(const QString& Rest)
{
    QString rest = Rest;
    const QString login = CutText(rest).trimmed();
    if (::bisai::TLocalRoom* room = RoomOfGame(CutInt(rest)); room && room->SelfMatchWindow())
        room->SelfMatchWindow()->AddUserOut(login);
}

void TbisaiFrame::RoomKibitz(const QString& Rest)
{
    QString rest = Rest;
    // The fields are the speaker's login, the game number and the comment, which may contain
    // blanks because only the first two are cut. The comment is shown under his alias, and one
    // from an unlisted login is dropped.
    const TSingleUser* user = Lists.AllUsers.Find(CutText(rest).trimmed());
    ::bisai::TLocalRoom* room = RoomOfGame(CutInt(rest));
    if (user && room && room->SelfMatchWindow())
        room->SelfMatchWindow()->AddKibitz(user->aliasname + u' ' + rest.trimmed());
}

// ----- teacher calls

void TbisaiFrame::TeacherCall(const QString& Rest)
{
    QString rest = Rest;
    const TSingleUser* caller = Lists.AllUsers.Find(CutText(rest).trimmed());
    // A call is shown only to a user with a role other than 0 who belongs to the caller's school.
    if (!caller || selfRoleID == 0 || caller->groupid != selfSchoolId)
        return;
    const int32_t id = CutInt(rest);
    const TSingleMatch* game = Lists.GameById(id);
    if (!game || !game->blackPlayer || !game->whitePlayer)
        return;
    // This is the text OnChatLineClick takes apart: black login, white login and game number, as
    // in ann`bob`12`. Any change of order or separator must be made in both places.
    const QString info = game->blackPlayer->username + u'`' + game->whitePlayer->username + u'`' +
                         QString::number(id) + u'`';
    const QString text = userLabel(*caller) + QStringLiteral(" 在对局室") + QString::number(id) +
                         QStringLiteral("碰到麻烦，请求老师协助！(") + ShortTimeAmPm() +
                         QStringLiteral(" 点击进入对局室)");
    AddChatLine(text, QColor::fromRgba(0xff3333ee), info, 3);
    const QString sound = QStringLiteral("wav/1012.wav");
    if (QFile::exists(ProgramPath(sound)))
        PlayWavFile(sound);
}

// Answers a click on a teacher call. It tries the open room first, then asks to watch the game,
// and otherwise tells the user that the game is over. A word other than "askteacher" before the
// first blank is ignored.
void TbisaiFrame::OnChatLineClick(QString& Word)
{
    try {
        QString rest = Word;
        QString word;
        CutFirstField(rest, u' ', word);
        if (word != u"askteacher")
            return;
        QString black, white, idText;
        trimmed::CutFirstField(rest, u'`', black);
        trimmed::CutFirstField(rest, u'`', white);
        trimmed::CutFirstField(rest, u'`', idText);
        const int32_t id = StrToInt(idText);
        // A room that is already open is brought to the front, and the server is not asked again.
        if (ActivateRoomOf(id))
            return;
        const TSingleMatch* game = Lists.GameById(id);
        // The call names the game's two players: another game is not watched on its word.
        if (game && game->blackPlayer && game->whitePlayer &&
            game->blackPlayer->username == black && game->whitePlayer->username == white) {
            SendLine(QStringLiteral("350019 ") + QString::number(id));
            return;
        }
        // Reached when the game is no longer listed, lacks a player, or has other players than the
        // call named.
        MessageDlg(QStringLiteral("您要观看的对局已结束！"), TMsgButtons::OK,
                   QStringLiteral("平台提示"));
    } catch (const std::exception&) {
    }
}

} // namespace school
