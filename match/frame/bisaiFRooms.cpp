// The match frame's room tabs: its room record, the lines of its rooms, the four openers and
// the room lines that are the match client's own (users in and out, kibitz).

#include <QByteArray>
#include <QLabel>
#include <QProgressBar>
#include <QStringDecoder>
#include <QTabBar>
#include <QTabWidget>
#include <exception>

#include "client/play/roomControls.h"
#include "common/myUtils.h"
#include "match/frame/bisaiF.h"
#include "platform/rtl/sysUtils.h"

namespace match::bisai {

using ::bisai::BoardSizeOf;
using ::bisai::CutInt;
using ::bisai::CutText;
using ::bisai::SetClock;
using ::bisai::SetPlayerLabels;

namespace {

// Turns incoming match lines into room tabs, and lines from the rooms into replies or tab changes.
// The openers for live games cut their line field by field, look the game or its players up in
// Lists, get a room from OpenRoom, fill its match window and show it near the end, so a failed
// lookup leaves no tab behind. In the other direction RoomLine notes the sending room in
// FLineFrom, and MsgFromLocalRoom acts on the line, passes it to SendOut, or does both. The user
// and kibitz lines find their window by game id. A std::exception while a line is handled ends the
// work on that line and goes no further.
const QString CaptureStart = QStringLiteral("B[GG];W[GH];B[HH];W[HG];");

QString userLabel(const TSingleUser& User)
{
    return User.aliasname + u'[' + User.rank + u']';
}

// The play bar of an own game: kinds 1 and 2 show pass, count request, resign and the teacher
// call and hide the draw offer; a capture game (3) shows only resign, and a resumed one also
// hides the counting's submit and recount. Kind 4 leaves the bar as the room set it.
void ownGamePlayBar(play::TMatchWindow& W, int32_t Kind, bool Resumed)
{
    // Both branches set the visibility of the same buttons in opposite ways, so a button added to
    // one usually needs its counterpart in the other.
    if (Kind == 1 || Kind == 2) {
        for (QWidget* button :
             std::initializer_list<QWidget*>{W.Image10, W.Image12, W.Image13, W.Image3})
            button->show();
        W.Image11->hide();
    } else if (Kind == 3) {
        for (QWidget* button :
             std::initializer_list<QWidget*>{W.Image10, W.Image11, W.Image12, W.Image3, W.Image4})
            button->hide();
        // A new capture game leaves these two as they are; a resumed one may stand at the
        // counting, which a capture game does not use.
        if (Resumed) {
            W.Image14->hide();
            W.Image15->hide();
        }
        W.Image13->show();
    }
}

} // namespace

// Accepts text that may or may not be Base64 and returns it unchanged unless every test passes.
// "5L2g" is valid Base64 and valid UTF-8, so it becomes 你. "abcd" is valid Base64 too, but its
// bytes 69 B7 1D are not UTF-8, so it stays "abcd". A short plain word whose bytes happen to pass
// both tests is decoded as well.
QString DecodeLinkText(const QString& Text)
{
    QByteArray bytes;
    for (const QChar c : Text) {
        // Base64 uses ASCII alone, so one character above 127 proves plain text. The test also
        // keeps the narrowing to char below from losing bits.
        if (c.unicode() > 127)
            return Text;
        // Line breaks are dropped because the strict decoding below would reject them, and
        // encoders may wrap long text.
        if (c != u'\r' && c != u'\n')
            bytes += char(c.unicode());
    }
    // Without this option Qt skips characters outside the alphabet, and ordinary sentences with
    // spaces would count as Base64.
    const auto decoded =
        QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    // Empty input decodes without an error, so it needs its own test.
    if (bytes.isEmpty() || !decoded)
        return Text;
    // The strict decoder serves as a test; the returned value comes from Base64DecodeText on the
    // original text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*decoded);
    return utf8.hasError() ? Text : Base64DecodeText(Text);
}

// Gives each new room the FShared of this frame; the caller owns the room.
std::unique_ptr<::bisai::TLocalRoom> TbisaiFrame::NewLocalRoom(int32_t Id)
{
    return std::make_unique<TLocalRoom>(Id, FShared);
}

// Handles a line with its sender known, which lets "CLOSE " act on the room itself instead of
// searching by tab index. The previous sender is put back afterwards, so a line handled while
// another is in progress does not leave the outer one with the wrong room. MsgFromLocalRoom
// catches std::exception itself, so the restore is reached after such a failure too.
void TbisaiFrame::RoomLine(::bisai::TLocalRoom& Room, QString& Line)
{
    ::bisai::TLocalRoom* before = FLineFrom;
    FLineFrom = &Room;
    MsgFromLocalRoom(Line);
    FLineFrom = before;
}

// Tests the line against each known beginning in turn. A line that matches none of them is passed
// to SendOut unchanged, so a new local command must be tested before the "ASKTEACHER " check, or
// it goes out as it stands.
void TbisaiFrame::MsgFromLocalRoom(QString& Line)
{
    try {
        // The whole line is kept for the tests and for forwarding, while rest is consumed field by
        // field.
        const QString line = Line;
        QString rest = line;
        const auto starts = [&line](QStringView Beginning) { return line.startsWith(Beginning); };

        if (starts(u"zoom")) {
            // The tab strip standing at the top is hidden; otherwise it goes back to the top.
            QTabBar* bar = TabControl1->tabBar();
            if (!bar->isHidden() && TabControl1->tabPosition() == QTabWidget::North) {
                bar->hide();
            } else {
                TabControl1->setTabPosition(QTabWidget::North);
                bar->show();
            }
            SendOut(line);
            return;
        }
        if (starts(u"CLOSE ")) {
            // Drops the command word, so that the next cut yields the number. The other commands
            // begin the same way.
            CutText(rest);
            const int32_t index = CutInt(rest);
            if (FLineFrom) {
                // The room that asked; an "EXITOBS" just before may have released it already.
                if (!FLineFrom->Released())
                    CloseRoom(FLineFrom);
            } else {
                for (const auto& room : LocalRooms()) {
                    // Index 0 is not accepted as a room's tab, so a missing or zero number closes
                    // nothing.
                    if (room->TabIndex() == index && index > 0) {
                        CloseRoom(room.get());
                        // Leaving the loop at once matters, since closing a room may change the
                        // list being walked.
                        break;
                    }
                }
            }
            TabsAfterClose();
            return;
        }
        // The field is a game id and the remainder is the message. It goes to the other player's
        // ID: if the user has black, white receives it. A user who plays neither side sends
        // nothing.
        if (starts(u"TELLOPP ")) {
            CutText(rest);
            const TSingleMatch* game = Lists.GameById(CutInt(rest));
            if (!game || !game->blackPlayer || !game->whitePlayer)
                return;
            const QString text = rest.trimmed();
            if (IsUser(game->blackPlayer))
                SendOut(QStringLiteral("330006 ") + QString::number(game->whitePlayer->ID) + u' ' +
                        text);
            else if (IsUser(game->whitePlayer))
                SendOut(QStringLiteral("330006 ") + QString::number(game->blackPlayer->ID) + u' ' +
                        text);
            return;
        }
        if (starts(u"ADMINONLINE ")) {
            CutText(rest);
            const int32_t id = CutInt(rest);
            // The notice needs an open window, but the call for an administrator is sent either
            // way.
            if (::bisai::TLocalRoom* room = RoomOfGame(id); room && room->SelfMatchWindow())
                room->SelfMatchWindow()->AddInformation(
                    QStringLiteral("已通知在线网管，请安心等待..."), QColor(0xffee6633));
            SendOut(QStringLiteral("350023 ") + QString::number(id));
            return;
        }
        if (starts(u"EXITOBS ")) {
            CutText(rest);
            const int32_t id = CutInt(rest);
            // The id is sent even when no room is open for the game.
            SendOut(QStringLiteral("350020 ") + QString::number(id));
            if (::bisai::TLocalRoom* room = RoomOfGame(id)) {
                // The room is detached from its game before it closes, so a lookup by this game id
                // should no longer lead to it. A "CLOSE " that follows from the same room is then
                // caught by the Released test above.
                room->SetGameIndex(-1);
                room->gameType = -1;
                CloseRoom(room);
                TabsAfterClose();
            }
            return;
        }
        if (!starts(u"ASKTEACHER ")) {
            SendOut(line);
            return;
        }
        // Unlike the administrator call, this needs both a listed game and an open window; without
        // them nothing is sent or shown.
        CutText(rest);
        const int32_t id = CutInt(rest);
        ::bisai::TLocalRoom* room = Lists.GameById(id) ? RoomOfGame(id) : nullptr;
        if (!room || !room->SelfMatchWindow())
            return;
        // The request goes out if a teacher of the user's own school is online; otherwise the
        // player just gets a notice and play goes on.
        if (Lists.IsSchoolTeacherOnline(selfSchoolId)) {
            room->SelfMatchWindow()->AddInformation(
                QStringLiteral("已呼叫本校在线老师，请安心等待...在此过程中，请继续对局。"),
                QColor(0xff6633ee));
            SendOut(QStringLiteral("380001 ") + QString::number(id));
        } else {
            room->SelfMatchWindow()->AddInformation(QStringLiteral("无本校老师在线，请继续对局！"),
                                                    QColor(0xff6633ee));
        }
    } catch (const std::exception&) {
    }
}

// TableOfPlayer counts from zero and the caption from one: a result of 4 reads as table 5.
QString TbisaiFrame::OwnGameCaption(int32_t BlackId) const
{
    return QStringLiteral(" 对局室( 第 ") + QString::number(Lists.TableOfPlayer(BlackId) + 1) +
           QStringLiteral(" 台)");
}

// Sets the information text and, outside capture games, the komi from the listed game. For a
// capture game komiStr is left alone and the text uses Game.handi as the target; both callers then
// replace that text with the target from their own line.
void TbisaiFrame::ApplyKind(play::TMatchWindow& Window, const TSingleMatch& Game)
{
    switch (Game.MatchType) {
    case tmtLowerClass:
        Window.basicInfo->setText(::bisai::CaptureInfo(QString::number(Game.handi)));
        return;
    case tmtSBMatch:
        Window.basicInfo->setText(QStringLiteral("13路棋盘对局：黑贴6.5目"));
        Window.komiStr = QStringLiteral("6.5");
        return;
    case tmtSchoolMatch:
        Window.basicInfo->setText(QStringLiteral("比赛对局：黑贴7.5目"));
        Window.komiStr = QStringLiteral("7.5");
        return;
    case tmtTeamMatch:
        Window.basicInfo->setText(QStringLiteral("学校对抗赛：黑贴7.5目"));
        Window.komiStr = QStringLiteral("7.5");
        return;
    default:
        Window.basicInfo->setText(
            ::bisai::HandicapInfo(Game.handi, QStringLiteral("普通对局：黑贴7.5目")));
        // Even games give 7.5; any handicap gives 0.5.
        Window.komiStr = Game.handi == 0 ? QStringLiteral("7.5") : QStringLiteral("0.5");
        return;
    }
}

// Opens a newly started game of the user. The fields are game id, colour, time, handicap or
// target, two unused fields except in kind 3, then the white and black ids. For kind 3, "812 W 20
// 5 31 44" means game 812, time 20, target 5, white 31 and black 44.
void TbisaiFrame::OpenSelfGameNew(const QString& Fields, int32_t Kind)
{
    try {
        QString rest = Fields;
        const int32_t id = CutInt(rest);
        // This test comes before the other fields are cut, so the layout of a kind 4 line does not
        // matter beyond its id.
        if (Kind == 4) {
            // No room layout is defined for this kind: the line is only logged.
            Panel8->hide();
            qInfo("match %d: start line of kind 4 for game %d opens no room", CurgameId, id);
            return;
        }
        // Later compared with "W" alone; any other value counts as the other colour.
        const QString colour = CutText(rest);
        const int32_t freeTime = CutInt(rest);
        const int32_t handi = CutInt(rest); // the capture target for kind 3
        // The two fields must be cut although they are unused, or the player ids would be read
        // from the wrong places.
        if (Kind != 3) {
            CutText(rest);
            CutText(rest);
        }
        const int32_t whiteId = CutInt(rest);
        const int32_t blackId = CutInt(rest);
        const TSingleUser* white = Lists.AllUsers.ById(whiteId);
        const TSingleUser* black = Lists.AllUsers.ById(blackId);
        // Both names and schools are needed for the labels, so an unknown player stops the work
        // before a room is opened.
        if (!white || !black)
            return;

        ::bisai::TLocalRoom* room = OpenRoom(id, OwnGameCaption(blackId), 1, true);
        play::TMatchWindow* w = room->SelfMatchWindow();
        if (Kind == 1) {
            w->ResetSize(19);
            w->basicInfo->setText(::bisai::HandicapInfo(handi, QStringLiteral("分先：黑贴7.5目")));
            w->komiStr = handi == 0 ? QStringLiteral("7.5") : QStringLiteral("0.5");
            if (handi != 0)
                w->handi = handi;
        } else if (Kind == 2) {
            w->ResetSize(13);
            w->basicInfo->setText(QStringLiteral("低级别对局：黑贴6.5目"));
            w->komiStr = QStringLiteral("6.5");
            w->handi = 0;
        } else {
            // The board gets its size first, and the crossed stones of the starting position, two
            // black and two white, are then loaded on it.
            w->ResetSize(13);
            w->LoadStepsBuffer(CaptureStart, 0);
            w->basicInfo->setText(QStringLiteral("吃子练习，胜利条件：吃") +
                                  QString::number(handi) + QStringLiteral("子"));
            w->komiStr = QStringLiteral("0.0");
            w->handi = handi;
        }
        w->wpName->setText(userLabel(*white));
        w->whiteschool->setText(GetSchoolName(QString::number(white->groupid)));
        w->bpName->setText(userLabel(*black));
        w->blackschool->setText(GetSchoolName(QString::number(black->groupid)));

        w->GameProperty = Kind;
        ::bisai::StartOwnGame(*w, colour == u"W", freeTime);

        ownGamePlayBar(*w, Kind, false);
        // In a capture game resign stands without its neighbours, so it takes another x; the
        // height stays as laid out.
        w->Image13->move(Kind == 3 ? 151 : 226, w->Image13->y());
        w->teacherLayout->hide();
        w->studentLayout->hide();
        w->show();
        room->SetVisible(true);
    } catch (const std::exception&) {
    }
}

// Reopens an own game that was interrupted. The fields are game id, the target if it is a capture
// game, white's clock, black's clock, then the moves. CreateObsWindow takes the target after the
// clocks, so the two layouts cannot share one parser as they stand.
void TbisaiFrame::OpenSelfBrokennew(const QString& Fields, int32_t Kind)
{
    try {
        QString rest = Fields;
        const int32_t id = CutInt(rest);
        const TSingleMatch* game = Lists.GameById(id);
        if (!game)
            return;
        // Whether the line has a target field depends on the listed game, so the game must be
        // found before the cutting goes on.
        const bool capture = game->MatchType == tmtLowerClass;
        const QString target = capture ? CutText(rest) : QString();
        const QString whiteClock = CutText(rest);
        const QString blackClock = CutText(rest);
        const QString moves = rest.trimmed();

        ::bisai::TLocalRoom* room =
            OpenRoom(id, OwnGameCaption(::bisai::BlackIdOf(*game)), 1, true);
        play::TMatchWindow* w = room->SelfMatchWindow();
        w->ResetSize(BoardSizeOf(*game));
        SetPlayerLabels(*w, *game);
        ApplyKind(*w, *game);
        if (capture) {
            // Replaces the text ApplyKind has just set, so this block has to stay after that call.
            w->basicInfo->setText(::bisai::CaptureInfo(target));
            w->handi = StrToInt(target);
            w->komiStr = game->komi;
        } else {
            w->handi = game->handi;
        }
        w->GameProperty = Kind;
        // The user's side comes from the listed game, as the line carries no colour.
        if (IsUser(game->whitePlayer))
            w->Setboardtype(taBTSelfwhite);
        if (IsUser(game->blackPlayer))
            w->Setboardtype(taBTSelfblack);
        SetClock(*w, true, whiteClock, game->freeTime);
        SetClock(*w, false, blackClock, game->freeTime);
        ::bisai::ShowAsPlayer(*w);
        w->Image8->show();
        w->teacherLayout->hide();
        w->studentLayout->hide();
        ownGamePlayBar(*w, Kind, true);
        // The moves are loaded once the board size and side are set.
        w->LoadStepsBuffer(moves, 0);
        w->show();
        room->SetVisible(true);
    } catch (const std::exception&) {
    }
}

// Opens a game for watching. The fields are game id, white's clock, black's clock, the target if
// it is a capture game, then the moves.
void TbisaiFrame::CreateObsWindow(const QString& Fields)
{
    try {
        QString rest = Fields;
        const int32_t id = CutInt(rest);
        const TSingleMatch* game = Lists.GameById(id);
        if (!game)
            return;
        const bool capture = game->MatchType == tmtLowerClass;
        const QString whiteClock = CutText(rest);
        const QString blackClock = CutText(rest);
        const QString target = capture ? CutText(rest) : QString();
        const QString moves = rest.trimmed();

        const QString caption = QStringLiteral(" 观战室( 第 ") +
                                QString::number(TableNumberOf(*game)) + QStringLiteral(" 台)");
        ::bisai::TLocalRoom* room = OpenRoom(id, caption, 2, true);
        play::TMatchWindow* w = room->SelfMatchWindow();
        w->Setboardtype(taBTObserve);
        w->ResetSize(BoardSizeOf(*game));
        SetPlayerLabels(*w, *game);
        ApplyKind(*w, *game);
        ::bisai::ShowAsViewer(*w);
        // Counting replaces the observer board type set above, so this must follow that first
        // call.
        if (game->MatchStatus == tmCalc)
            w->Setboardtype(taBTCalc);
        SetClock(*w, true, whiteClock, game->freeTime);
        SetClock(*w, false, blackClock, game->freeTime);
        if (capture)
            w->basicInfo->setText(::bisai::CaptureInfo(target));
        if (!moves.isEmpty())
            w->LoadStepsBuffer(moves, 1);
        w->isPlaying = false;
        w->isObserving = true;
        // A side without a user record falls back to the school id kept in the game, so the
        // teacher test below still works.
        const int32_t blackSchool =
            game->blackPlayer ? game->blackPlayer->groupid : game->bsbroken_schoolid;
        const int32_t whiteSchool =
            game->whitePlayer ? game->whitePlayer->groupid : game->wsbroken_schoolid;
        // Roles 2 and 3 see the teacher's controls in every watched game, role 1 when a player
        // belongs to their school. With own school 7, a game of schools 7 and 9 shows them and one
        // of 8 and 9 does not.
        w->teacherLayout->setVisible(
            selfRoleID == 2 || selfRoleID == 3 ||
            (selfRoleID == 1 && (blackSchool == selfSchoolId || whiteSchool == selfSchoolId)));
        w->studentLayout->hide();
        w->show();
        room->SetVisible(true);
        // The clocks of an interrupted game must not run on, so the timer is stopped after
        // everything that fills the window.
        if (game->MatchStatus == tmBroken)
            w->Timer1->Stop();
        // Sent last, so a failure while the window is being filled skips it.
        SendOut(QStringLiteral("350024 ") + QString::number(id));
    } catch (const std::exception&) {
    }
}

// Shows a stored game from a reply whose fields are separated by backquotes. A game that still has
// a room reuses its window; otherwise a new room is opened.
void TbisaiFrame::ShowGameRecordWindow(const QString& Reply)
{
    try {
        QString rest = Reply;
        // Each call removes one field from rest, so the calls below must keep the order of the
        // reply, and fields that are not needed must still be cut.
        const auto next = [&rest] {
            QString field;
            trimmed::CutFirstField(rest, u'`', field);
            return field;
        };
        const QString recordText = next();
        if (recordText.isEmpty())
            return;
        const int32_t recordId = StrToInt(recordText);
        const QString size = next();
        const QString handicap = next();
        next();
        const QString information = next();
        StrToInt(next());
        const QString blackName = next();
        const QString blackSchool = next();
        StrToInt(next());
        const QString whiteName = next();
        const QString whiteSchool = next();
        // Everything after the eleventh field is the move text, taken whole.
        const QString moves = rest.trimmed();
        const int32_t boardSize = StrToInt(size);

        int32_t table = -1;
        for (size_t i = 0; i < Lists.AllTables.size(); ++i) {
            // A table that holds this record gives its number to the caption, counted from one:
            // index 4 reads as table 5. Otherwise the record number is shown.
            if (Lists.AllTables[i]->qipuid == recordId) {
                table = int32_t(i);
                break;
            }
        }
        const QString caption = table >= 0 ? QStringLiteral(" 比赛结束 ( 第 ") +
                                                 QString::number(table + 1) + QStringLiteral(" 台)")
                                           : QStringLiteral(" 对局编号:") + recordText;

        ::bisai::TLocalRoom* room = RoomOfGame(recordId);
        const bool fresh = !room || !room->SelfMatchWindow();
        play::TMatchWindow* w = nullptr;
        if (fresh) {
            room = OpenRoom(recordId, caption, -1, false, false);
            w = room->SelfMatchWindow();
            w->Setboardtype(taBTLocal);
        } else {
            const int index = room->TabIndex();
            TabControl1->setTabText(index, caption);
            TabControl1->setCurrentIndex(index);
            w = room->SelfMatchWindow();
            // The old position is cleared before the record is loaded into the reused window.
            w->ClearAll();
            w->Setboardtype(taBTObserve);
        }
        // Marks the room as no longer showing a live game, as "EXITOBS " does.
        room->gameType = -1;
        w->ResetSize(boardSize);
        ::bisai::ShowAsViewer(*w);
        w->wpName->setText(whiteName);
        w->whiteschool->setText(GetSchoolName(whiteSchool));
        w->bpName->setText(blackName);
        w->blackschool->setText(GetSchoolName(blackSchool));

        bool numeric = false;
        const int32_t handi = handicap.toInt(&numeric);
        QString info;
        // The order decides the meaning. "5" on a 13 board is a capture target of five, while "5"
        // on a 19 board falls through to five handicap stones. "1" on 19 reaches the last branch.
        if (numeric && handi > 0 && size == u"13")
            info = QStringLiteral("先吃") + handicap + QStringLiteral("子获胜");
        else if (handicap == u"0" && size == u"13")
            info = QStringLiteral("分先:黑贴6目半");
        else if (handicap == u"0" && size == u"19")
            info = QStringLiteral("分先:黑贴7目半");
        else if (handicap != u"1")
            info = QStringLiteral("让") + handicap + QStringLiteral("子 黑贴半目");
        else
            info = QStringLiteral("让先:黑贴半目");
        w->basicInfo->setText(info);
        ::bisai::ShowRecord(*w, moves);
        room->SetVisible(true);
        // A reused window skips the record number and the stored information.
        if (fresh) {
            w->AddInformation(QStringLiteral("对局编号：") + recordText, QColor(0xffdd4444));
            w->receiveInformation(information);
        }
    } catch (const std::exception&) {
    }
}

// The game id comes first and the user id second. The window receives id, name, rank and role
// joined by backquotes.
void TbisaiFrame::RoomUserIn(const QString& Fields)
{
    try {
        QString rest = Fields;
        ::bisai::TLocalRoom* room = RoomOfGame(CutInt(rest));
        const TSingleUser* user = Lists.AllUsers.ById(CutInt(rest));
        if (!room || !room->SelfMatchWindow() || !user)
            return;
        room->SelfMatchWindow()->AddUserIn(QString::number(user->ID) + u'`' + user->aliasname +
                                           u'`' + user->rank + u'`' +
                                           QString::number(user->roleid));
    } catch (const std::exception&) {
    }
}

// The text after the game id is passed on without a lookup, so this works for a user who has
// already left AllUsers.
void TbisaiFrame::RoomUserOut(const QString& Fields)
{
    try {
        QString rest = Fields;
        if (::bisai::TLocalRoom* room = RoomOfGame(CutInt(rest)); room && room->SelfMatchWindow())
            room->SelfMatchWindow()->AddUserOut(rest.trimmed());
    } catch (const std::exception&) {
    }
}

// Here the user id comes before the game id, the reverse of RoomUserIn. Keep the two cuts as
// separate statements in this order.
void TbisaiFrame::RoomKibitz(const QString& Fields)
{
    try {
        QString rest = Fields;
        const TSingleUser* user = Lists.AllUsers.ById(CutInt(rest));
        ::bisai::TLocalRoom* room = RoomOfGame(CutInt(rest));
        if (!user || !room || !room->SelfMatchWindow())
            return;
        room->SelfMatchWindow()->AddKibitz(user->aliasname + u' ' + DecodeLinkText(rest.trimmed()));
    } catch (const std::exception&) {
    }
}

} // namespace match::bisai
