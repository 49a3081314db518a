// The lobby's user and game events, notices and private chat, and the chat panel's lines.

#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>

#include "client/net/LinkSocketUnit.h"
#include "client/net/mainhall.h"
#include "common/myUtils.h"
#include "common/myUtilsItems.h"
#include "common/selfListView.h"
#include "common/timeText.h"
#include "platform/media/sound.h"
#include "platform/ui/paintBox.h"

namespace {

// Gives the form "alias[rank]" used in chat lines and in the list of chat partners.
QString rankedName(const TSingleUser& User)
{
    return User.aliasname + u'[' + User.rank + u']';
}

// The kind-2 and kind-3 link of a game: black's and white's user names (kept ones for a
// player who left) and the game id, each followed by a backquote.
QString gameLink(const TSingleMatch& Match)
{
    const QString black = Match.blackPlayer ? Match.blackPlayer->username : Match.bsbrokenUserName;
    const QString white = Match.whitePlayer ? Match.whitePlayer->username : Match.wsbrokenUserName;
    return black + u'`' + white + u'`' + QString::number(Match.id) + u'`';
}

// A game's fields for one colour's player who has left.
struct TKeptPlayer {
    // The members refer directly to the game's own fields, so one function can fill either
    // colour's set; a TKeptPlayer must not outlive its game.
    QString& UserName;
    QString& AliasName;
    QString& Rank;
    int32_t& Score;
    int32_t& Roleid;
    int32_t& Id;
    int32_t& SchoolId;
};

// The game keeps User's fields for the colour whose player he was, and loses the player.
void keepPlayer(TSingleUser*& Player, const TSingleUser& User, TKeptPlayer Kept)
{
    Kept.UserName = ToShortString(User.username, 20);
    Kept.AliasName = User.aliasname;
    Kept.Rank = User.rank;
    Kept.Score = User.levelscore;
    Kept.Roleid = User.roleid;
    Kept.Id = User.ID;
    Kept.SchoolId = User.groupid;
    // Player refers to the game's own pointer, so this empties the seat. An empty seat together
    // with the kept id is what ReattachUser looks for later.
    Player = nullptr;
}

// Cuts the first blank-separated field of Text as a number; raises when it is none.
int32_t cutNumber(QString& Text)
{
    // The field is cut off before it is checked. The exception ends in TreatHallLine, which drops
    // the whole line, so handlers should read their numbers before they change anything.
    QString field;
    CutFirstField(Text, u' ', field);
    bool ok = false;
    const int32_t value = field.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("not a number");
    return value;
}

} // namespace

// Lines are placed by hand, one below the other, with FChatBottom as the next free y. A line at y
// 100 with height 20 moves it to 122, leaving a gap of 2, while the content is sized to end at
// 120.
void TmainhallFrame::AddChatInfo(const QString& Text, const QColor& Color, const QString& Link,
                                 int32_t Kind)
{
    const int32_t y = FChatBottom;
    // The lower bound of 1 keeps the width positive when the viewport is narrower than the margin
    // of 22, for instance before it is laid out.
    const int32_t width = std::max(1, VertScrollBox1->viewport()->width() - 22);
    const QString text = Text.trimmed();
    const int32_t height = int32_t(TChatInfo::LineHeight(text, width));

    auto* line = new TChatInfo(ChatContent);
    line->setGeometry(2, y, width, height);
    line->InfoType = Kind;
    line->SetGameInfo(Link);
    line->SetInfo(text, Color);
    line->onSendOut = [this](QString& Command) { ChatRowCommand(Command); };
    line->show();
    ChatInfoList.push_back(line);
    FChatBottom = y + height + 2;
    ChatContent->resize(width + 22, y + height);
}

// Expects "kind:rest". Kind 0 carries sender and label before the text, as in
// "0:user:alias[rank]:text"; only the leading fields are cut, so colons inside the text survive.
// Kinds other than 0, 1 and 2 show nothing.
void TmainhallFrame::ShowTalkLine(const QString& Line)
{
    QString rest = Line.trimmed();
    if (rest.isEmpty())
        return;
    QString kind;
    CutFirstField(rest, u':', kind);
    QString shown;
    switch (kind.toInt()) {
    case 0: {
        QString sender, label;
        CutFirstField(rest, u':', sender);
        CutFirstField(rest, u':', label);
        shown = u'[' + label + QStringLiteral("]对你说：") + rest;
        // The sender's user name goes along as the link of a kind-1 line, while the visible text
        // has only the label.
        AddChatInfo(shown, QColor(0xFF336DEC), sender, 1);
        break;
    }
    case 1:
        shown = QStringLiteral("[学校公告]：") + rest;
        AddChatInfo(shown, QColor(0xFF0000FF), QString(), 0);
        break;
    case 2:
        shown = QStringLiteral("[系统公告]：") + rest;
        AddChatInfo(shown, QColor(0xFFFF6666), QString(), 0);
        break;
    default:
        return;
    }
    // Open rooms get the same text, but without colour or link.
    for (const auto& room : LocalRooms)
        room->AddOutSpeaker(shown);
}

void TmainhallFrame::announceGame(const TSingleMatch& Match, const QColor& Color)
{
    const TSingleUser* black = Match.blackPlayer;
    const TSingleUser* white = Match.whitePlayer;
    if (!black || !white)
        return;
    QString prefix;
    // The teacher test comes first, so a teacher's game between two strong players is announced as
    // a teaching game. Otherwise both need at least 5600: 5600 against 5599 yields no line.
    if (black->roleid == 1 || white->roleid == 1)
        prefix = QStringLiteral("**教师指导棋** 对局室[");
    else if (black->levelscore >= 5600 && white->levelscore >= 5600)
        prefix = QStringLiteral("**高手对局** 对局室[");
    else
        return;
    AddChatInfo(prefix + QString::number(Match.id) + QStringLiteral("]") + rankedName(*black) +
                    QStringLiteral(" vs ") + rankedName(*white) +
                    QStringLiteral("的对局正在进行中(") + ShortTimeAmPm() + u')',
                Color, gameLink(Match), 2);
}

void TmainhallFrame::on260001(QString& Rest)
{
    const QString text = Base64DecodeText(Rest.trimmed());
    const QString upper = text.toUpper();
    // The upper-cased copy serves only to recognise the prefix; positions and content come from
    // the original text, so its case is kept. "p[Abc]" thus sends "showgonggao Abc".
    if (upper.startsWith(QLatin1String("P[")) || upper.startsWith(QLatin1String("W["))) {
        const qsizetype open = text.indexOf(u'[');
        const qsizetype close = text.indexOf(u']', open + 1);
        // Without a closing bracket, all that follows the opening one is taken.
        const QString part = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
        sendWord(
            (upper.startsWith(u'P') ? QStringLiteral("showgonggao ") : QStringLiteral("wenzi ")) +
            part);
        return;
    }
    ShowTalkLine(QStringLiteral("2:") + text);
}

void TmainhallFrame::on230005(QString& Rest)
{
    QString sender;
    // The sender is cut off only to reach the encoded text and is not shown.
    CutFirstField(Rest, u' ', sender);
    ShowTalkLine(QStringLiteral("1:") + Base64DecodeText(Rest.trimmed()));
}

void TmainhallFrame::on230006(QString& Rest)
{
    const TSingleUser* sender = FindUserById(cutNumber(Rest));
    if (!sender)
        return;
    const QString text = Base64DecodeText(Rest.trimmed());
    const QString talk =
        QStringLiteral("0:") + sender->username + u':' + rankedName(*sender) + u':' + text;
    const QString refusal = QStringLiteral("拒绝密聊");
    // Refusals are shown before the blocking options are looked at. The automatic answer below
    // contains these words itself, so two users who both block private chat do not keep answering
    // each other.
    if (text.contains(refusal)) {
        ShowTalkLine(talk);
        return;
    }
    // CheckBox2 refuses everyone, CheckBox3 only the names in BlackList. The sender gets the
    // refusal and nothing is shown here.
    if (CheckBox2->isChecked() ||
        (CheckBox3->isChecked() && BlackList.contains(sender->username))) {
        if (TcpConnector)
            TcpConnector->Send_330006(sender->ID,
                                      Base64EncodeText(QStringLiteral("用户拒绝密聊！")));
        return;
    }
    ShowTalkLine(talk);
    const QString id = QString::number(sender->ID);
    const QString partner = rankedName(*sender) + u'(' + sender->where + u')';
    // Id and entry are added together to keep the two lists parallel. Only the very first entry is
    // selected; later partners leave the current choice alone, and a known one is not added twice.
    if (talkOppId.isEmpty()) {
        talkOppId.append(id);
        ComboBox1->addItem(partner);
        ComboBox1->setCurrentIndex(0);
    } else if (!talkOppId.contains(id)) {
        talkOppId.append(id);
        ComboBox1->addItem(partner);
    }
}

void TmainhallFrame::on240001(QString& Rest)
{
    auto user = std::make_unique<TSingleUser>();
    if (!user->ReadFromString(Rest))
        return;
    // Id, friend status and name are taken out first, because user is empty once it has been moved
    // into the list.
    const int32_t id = user->ID;
    const auto broken = BrokenUsers.find(user->username);
    // Someone who left in the middle of a game comes back without the friend notice. His entry is
    // erased even if he is already listed, so the next arrival counts as a normal one.
    if (broken != BrokenUsers.end()) {
        if (!FindUserById(broken->second.ID))
            insertUser(std::move(user));
        BrokenUsers.erase(broken);
    } else if (!FindUserById(id)) {
        const bool friendOf = FriendList.contains(user->username);
        const QString name = rankedName(*user);
        insertUser(std::move(user));
        if (friendOf)
            AddChatInfo(QStringLiteral("好友 ") + name + QStringLiteral(" 进入对局室大厅"),
                        QColor(0xFFD34D4C), QString(), 0);
    }
    // Runs for a user who was already listed as well, since a game may still be holding his seat.
    ReattachUser(id);
}

void TmainhallFrame::ReattachUser(int32_t Id)
{
    TSingleUser* user = FindUserById(Id);
    if (!user)
        return;
    // The first listed game that kept the user's place takes him back.
    for (TSingleMatch* game : listedGames(FKeptPlayers, Id)) {
        TSingleMatch& m = *game;
        TSingleUser** seat = nullptr;
        if (!m.whitePlayer && m.wsbroken_id == Id)
            seat = &m.whitePlayer;
        else if (!m.blackPlayer && m.bsbroken_id == Id)
            seat = &m.blackPlayer;
        else
            continue;
        *seat = user;
        // The same id may be kept for both colours of a game. The index entry is erased only when
        // no seat waits for him any more, so the second one can still be found.
        const bool stillKept =
            (!m.whitePlayer && m.wsbroken_id == Id) || (!m.blackPlayer && m.bsbroken_id == Id);
        if (!stillKept)
            FKeptPlayers.erase({Id, m.id});
        FGamesOfUser.insert({Id, m.id});
        return;
    }
}

void TmainhallFrame::on240002(QString& Rest)
{
    // The user's record is read up to the end of this handler, by the games, BrokenUsers and the
    // friend notice, so removeUser has to be the last step.
    TSingleUser* user = FindUserById(cutNumber(Rest));
    if (!user)
        return;
    // Every game of the user keeps his fields, so that no game points at the freed record.
    bool playing = false;
    for (TSingleMatch* game : listedGames(FGamesOfUser, user->ID)) {
        TSingleMatch& m = *game;
        if (m.blackPlayer == user)
            keepPlayer(m.blackPlayer, *user,
                       {m.bsbrokenUserName, m.bsbroken_aliasName, m.bsbroken_rank, m.bsbroken_score,
                        m.bsbroken_Roleid, m.bsbroken_id, m.bsbroken_schoolid});
        else if (m.whitePlayer == user)
            keepPlayer(m.whitePlayer, *user,
                       {m.wsbrokenUserName, m.wsbroken_aliasName, m.wsbroken_rank, m.wsbroken_score,
                        m.wsbroken_Roleid, m.wsbroken_id, m.wsbroken_schoolid});
        else
            continue;
        playing = true;
        FKeptPlayers.insert({user->ID, m.id});
        // Only one seat is emptied per game. If the user held both, the other still points at him
        // and the index entry has to stay.
        if (m.blackPlayer != user && m.whitePlayer != user)
            FGamesOfUser.erase({user->ID, m.id});
    }
    // Only users who were in a listed game are remembered; on240001 uses this to recognise their
    // return.
    if (playing)
        BrokenUsers[user->username] = TBrokenUser{user->username, user->ID};
    if (FriendList.contains(user->username))
        AddChatInfo(QStringLiteral("好友 ") + rankedName(*user) + QStringLiteral(" 下线了"),
                    QColor(0xFF686868), QString(), 0);
    removeUser(user);
}

void TmainhallFrame::on240003(QString& Rest)
{
    newGame(Rest, true);
}

void TmainhallFrame::on241003(QString& Rest)
{
    newGame(Rest, false);
}

// Serves three codes; only 240003 sets Announced, which adds the room's match type and the chat
// line. Games with an unknown player or an id already listed are ignored.
void TmainhallFrame::newGame(QString& Rest, bool Announced)
{
    auto match = std::make_unique<TSingleMatch>();
    if (!match->ReadFromString(Rest, playersOf(Rest)))
        return;
    if (!match->whitePlayer || !match->blackPlayer || FindGameById(match->id))
        return;
    // Taken before the move, which empties match; the object itself lives on in the list, so game
    // stays valid below.
    TSingleMatch& game = *match;
    if (Announced)
        SetRoomMatchType(game.id, game.MatchType);
    insertGame(std::move(match));
    RebuildGameList();
    if (Announced)
        announceGame(game, QColor(0xFF3333EE));
    // A game of the own user, whichever colour he plays, ends the automatic challenge.
    if (game.whitePlayer->username == username || game.blackPlayer->username == username)
        CloseAutoChallenge();
}

void TmainhallFrame::on240004(QString& Rest)
{
    const int32_t id = cutNumber(Rest);
    TSingleMatch* game = FindGameById(id);
    if (!game)
        return;
    // A seat may be empty after its player has left, hence the null test. The check has to come
    // before removeGame, which frees the game.
    const auto own = [this](const TSingleUser* p) { return p && p->username == username; };
    if (own(game->blackPlayer) || own(game->whitePlayer)) {
        ifHaveCallAdmin = false;
        NowCallAdminGameId = -1;
    }
    removeGame(game);
    RebuildGameList();
    Panel2->update();
    // Puts the id back in front of the remaining text, using the local copy because the game no
    // longer exists.
    EndRoomGame(QString::number(id) + u' ' + Rest.trimmed());
}

void TmainhallFrame::on240005(QString& Rest)
{
    const int32_t id = cutNumber(Rest);
    TSingleMatch* game = FindGameById(id);
    if (!game)
        return;
    const int32_t value = cutNumber(Rest);
    // The two exact values must be tested before the ranges, or both would end up as tmEnd. Of the
    // rest, 49 is still tmStart, 50 to 149 is tmMiddle and 150 upwards is tmEnd.
    if (value == 3000)
        game->MatchStatus = tmBroken;
    else if (value == 2000)
        game->MatchStatus = tmCalc;
    else if (value < 50)
        game->MatchStatus = tmStart;
    else if (value < 150)
        game->MatchStatus = tmMiddle;
    else
        game->MatchStatus = tmEnd;
    if (game->MatchStatus != tmBroken)
        ResumeOwnGame(id);
}

void TmainhallFrame::on240008(QString& Rest)
{
    // The id has been cut off by the time ChangeData reads the rest. The user's place in the list
    // is not recomputed here.
    if (TSingleUser* user = FindUserById(cutNumber(Rest)))
        user->ChangeData(Rest);
}

void TmainhallFrame::on280001(QString& Rest)
{
    const TSingleUser* asking = FindUserById(cutNumber(Rest));
    // The role test is needed besides the school: without an own row both are 0, and an asking
    // user whose groupid is 0 would otherwise pass as a schoolmate.
    if (!asking || selfRoleID == 0 || asking->groupid != selfSchoolId)
        return;
    const int32_t id = cutNumber(Rest);
    const TSingleMatch* game = FindGameById(id);
    if (!game)
        return;
    AddChatInfo(rankedName(*asking) + QStringLiteral(" 在对局室") + QString::number(id) +
                    QStringLiteral("碰到麻烦，请求老师协助！请热心的老师帮忙裁判一下吧!(") +
                    ShortTimeAmPm() + u')',
                QColor(0xFF3333EE), gameLink(*game), 3);
    PlayWavFile(QStringLiteral("wav\\1012.wav"));
}
