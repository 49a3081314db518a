// The school-match frame's dispatcher: the lines of the match link in the order they are
// tested, the lines held before the user list, users, games, registrations and notices.

#include <QComboBox>
#include <QDebug>
#include <QTabWidget>
#include <exception>
#include <array>
#include <set>

#include "client/match/bisaiF.h"
#include "common/myUtils.h"

namespace school {

namespace frame_dispatch {

// Line belongs to Code: it begins with the code and a blank. Rest: what follows.
// The code alone is the code with an empty rest (the link trims a line's final blank).
bool isCode(const QString& Line, QLatin1StringView Code, QString& Rest)
{
    // The length test comes first, so the character after the code is read only when there is one.
    // "210003 ann" and a bare "210003" match 210003, while "2100031 ann" does not, because a '1'
    // stands where the blank must be. On a mismatch Rest keeps its old value, so a chain of tests
    // can share one variable.
    if (!Line.startsWith(Code) || (Line.size() > Code.size() && Line[Code.size()] != u' '))
        return false;
    // For a bare "210003" this asks for position 7 of a 6-character line, which QString::mid
    // answers with an empty string.
    Rest = Line.mid(Code.size() + 1);
    return true;
}

// The next blank-separated field of Rest, trimmed.
QString cut(QString& Rest)
{
    QString field;
    // The field is taken off Rest, so repeated calls walk along the line and callers must make
    // them in the order of its fields.
    CutFirstField(Rest, u' ', field);
    return field.trimmed();
}

// The codes of the user's own games and of his resumed games, by property (1 to 4).
constexpr std::array<QLatin1StringView, 4> OwnGameCodes = {
    QLatin1StringView("230004"), QLatin1StringView("232004"), QLatin1StringView("231004"),
    QLatin1StringView("233004")};
// The place in the array is the property, and the codes are not in numeric order: 212005 is
// property 2 and 211005 is property 3. Sorting either array would open games with the wrong board
// and rules.
constexpr std::array<QLatin1StringView, 4> ResumedGameCodes = {
    QLatin1StringView("210005"), QLatin1StringView("212005"), QLatin1StringView("211005"),
    QLatin1StringView("213005")};

// The property of Line's code among Codes (1 to 4), 0 for none.
int32_t propertyOf(const QString& Line, const std::array<QLatin1StringView, 4>& Codes,
                   QString& Rest)
{
    // A line "231004 ..." matches OwnGameCodes at index 2 and gives 3. Zero is free to mean no
    // match because properties start at 1.
    for (size_t i = 0; i < Codes.size(); ++i) {
        if (isCode(Line, Codes[i], Rest))
            return int32_t(i) + 1;
    }
    return 0;
}

} // namespace frame_dispatch

using namespace frame_dispatch;

// Without a connector the line is dropped silently, and callers get no sign of it.
void TbisaiFrame::SendLine(const QString& Line)
{
    if (TcpConnector)
        TcpConnector->SendMsgToServer(Line, false);
}

// Takes one line through the link check, the holding before the user list and then the chain of
// codes, where the first match wins. ReplayHeldLines calls it again from inside a running call, so
// it must stay re-entrant. The caller's Line is left unchanged, since the work is done on trimmed
// copies.
void TbisaiFrame::TreatMatchCommand(QString& Line)
{
    // FBusy counts nested calls: it is 2 while a held line is replayed from within the list's stop
    // line. The local object's destructor lowers it again on every return and on an exception, so
    // no exit path needs its own decrement.
    ++FBusy;
    struct TLeave {
        int32_t& Count;
        ~TLeave() { --Count; }
    } leave{FBusy};
    const QString line = Line.trimmed();
    const QString upper = line.toUpper();
    // Every line except DISCONNECT, whatever its code, counts as a sign of life: it clears
    // checkCount and starts Timer3 again. This stands before the holding below, so held lines
    // count too.
    if (upper != u"DISCONNECT") {
        checkCount = 0;
        Timer3->Start();
    }
    if (upper == u"DISCONNECT" || upper == u"ERROR") {
        LinkLost();
        return;
    }
    if (!Received210003 && !line.contains(u"210003 ")) {
        // At the limit the oldest line makes room for the new one, so the queue never grows past
        // HeldLinesLimit here. FHeldLinesDropped keeps the warning from being repeated for each
        // further line.
        if (int32_t(NotTreated.size()) >= HeldLinesLimit) {
            if (!FHeldLinesDropped)
                qWarning("school match: more than %d lines before the user list; the oldest go",
                         HeldLinesLimit);
            FHeldLinesDropped = true;
            NotTreated.pop_front();
        }
        NotTreated.push_back(line);
        return;
    }
    // An exception from a handler ends only the line in hand. What the handler had already changed
    // stays changed.
    try {
        QString rest;
        // The codes in the order they are tested.
        if (isCode(line, QLatin1StringView("210003"), rest))
            UserListLine(rest);
        else if (isCode(line, QLatin1StringView("210004"), rest))
            GameListLine(rest);
        else if (isCode(line, QLatin1StringView("210005"), rest)) {
            Panel8->hide();
            OpenSelfBrokennew(rest, 1);
        } else if (isCode(line, QLatin1StringView("210006"), rest))
            ReadyLine(rest);
        else if (isCode(line, QLatin1StringView("510007"), rest))
            RegistrationLine(rest);
        else if (isCode(line, QLatin1StringView("520001"), rest)) {
            bool ok = false;
            const int32_t seconds = rest.trimmed().toInt(&ok);
            // Text that is not a number leaves the countdown as it was, instead of setting it to
            // the 0 that toInt gives on failure.
            if (ok)
                SetCountDown(seconds);
        } else if (isCode(line, QLatin1StringView("210007"), rest))
            PairingLine(rest);
        else if (isCode(line, QLatin1StringView("212008"), rest)) {
            bool ok = false;
            const int32_t seconds = rest.trimmed().toInt(&ok);
            if (ok)
                MaxBrokenTime = seconds;
        } else if (isCode(line, QLatin1StringView("210107"), rest))
            StatusRow(rest);
        else if (const int32_t resumed = propertyOf(line, ResumedGameCodes, rest); resumed > 0) {
            Panel8->hide();
            OpenSelfBrokennew(rest, resumed);
        } else if (isCode(line, QLatin1StringView("260001"), rest))
            PutNoticeLine(QStringLiteral("2:") + rest);
        else if (isCode(line, QLatin1StringView("230005"), rest)) {
            cut(rest);
            PutNoticeLine(QStringLiteral("1:") + rest);
        } else if (isCode(line, QLatin1StringView("230006"), rest)) {
            const QString sender = cut(rest);
            // The sender comes as a login and is replaced by his alias. A message from someone not
            // in the user list is not shown.
            if (const TSingleUser* user = Lists.AllUsers.Find(sender))
                PutNoticeLine(QStringLiteral("0:") + user->aliasname + u':' + rest);
        } else if (isCode(line, QLatin1StringView("230007"), rest))
            RoomKibitz(rest);
        else if (const int32_t own = propertyOf(line, OwnGameCodes, rest); own > 0) {
            Panel8->hide();
            OpenSelfGameNew(rest, own);
        } else if (isCode(line, QLatin1StringView("240001"), rest))
            UserArrives(rest);
        else if (isCode(line, QLatin1StringView("240002"), rest))
            UserLeaves(rest);
        else if (isCode(line, QLatin1StringView("240003"), rest))
            NewGame(rest, true);
        else if (isCode(line, QLatin1StringView("243003"), rest))
            NewGame(rest, false);
        else if (isCode(line, QLatin1StringView("241003"), rest) ||
                 isCode(line, QLatin1StringView("242003"), rest))
            NewGame(rest, true);
        else if (isCode(line, QLatin1StringView("240004"), rest))
            GameResult(rest);
        else if (isCode(line, QLatin1StringView("240005"), rest))
            GamePhase(rest);
        else if (isCode(line, QLatin1StringView("240006"), rest))
            PeopleLine(rest, true);
        else if (isCode(line, QLatin1StringView("240007"), rest))
            RoomUserOut(rest);
        else if (isCode(line, QLatin1StringView("250019"), rest) ||
                 isCode(line, QLatin1StringView("251019"), rest) ||
                 isCode(line, QLatin1StringView("252019"), rest))
            CreateObsWindow(rest);
        else if (isCode(line, QLatin1StringView("250102"), rest))
            ShowRoomWindow(rest);
        else if (isCode(line, QLatin1StringView("250005"), rest))
            RefreshTime(rest);
        else if (isCode(line, QLatin1StringView("250001"), rest))
            PutStepToWin(rest);
        else if (isCode(line, QLatin1StringView("250012"), rest))
            CountAnswer(rest);
        else if (isCode(line, QLatin1StringView("250010"), rest))
            PeaceOffer(rest);
        else if (isCode(line, QLatin1StringView("250011"), rest))
            PeaceAnswer(rest);
        else if (isCode(line, QLatin1StringView("250013"), rest))
            MoveDeadRelative(rest, 1);
        else if (isCode(line, QLatin1StringView("250014"), rest))
            ResultSubmit(rest);
        else if (isCode(line, QLatin1StringView("250021"), rest))
            StartBroken(rest);
        else if (isCode(line, QLatin1StringView("250024"), rest))
            PeopleLine(rest, false);
        else if (isCode(line, QLatin1StringView("250030"), rest))
            MoveDeadRelative(rest, 2);
        else if (isCode(line, QLatin1StringView("250031"), rest))
            MoveDeadRelative(rest, 0);
        else if (isCode(line, QLatin1StringView("240012"), rest))
            UserRemoved(rest);
        else if (isCode(line, QLatin1StringView("260008"), rest)) {
            NowCheckNet = false;
            checkCount = 0;
        } else if (isCode(line, QLatin1StringView("280001"), rest))
            TeacherCall(rest);
        else if (isCode(line, QLatin1StringView("280002"), rest))
            ContinueFromCalc(rest);
    } catch (const std::exception&) {
        // The line ends here; the link and the other lines go on.
    }
}

// ----- held lines and the user list

void TbisaiFrame::ReplayHeldLines()
{
    // The queue is emptied by the swap before the loop, so a nested call that touches NotTreated
    // cannot disturb the iteration. Received210003 must already be true, or each line would simply
    // be held again.
    std::deque<QString> held;
    held.swap(NotTreated);
    for (QString& line : held) {
        line = line.trimmed();
        // A held line with no blank after trimming is a code without fields and is skipped:
        // "240004" is dropped, "240004 12" is treated.
        if (!line.contains(u' '))
            continue;
        TreatMatchCommand(line);
    }
}

// Handles three kinds of line: the start mark, the stop mark and a user's row between them. From
// the start mark on, new lines are treated at once, but those already held wait for the stop mark,
// when the users they name have been listed.
void TbisaiFrame::UserListLine(const QString& Rest)
{
    if (Rest.contains(u"--start--")) {
        Received210003 = true;
        return;
    }
    if (Rest.contains(u"--stop--")) {
        // Held lines may arrive only now when the list ended without a start.
        Received210003 = true;
        // The replay comes before the look-up of the user himself, because a held line may add or
        // remove users. The role and school below are then read from the list as it stands after
        // those lines.
        ReplayHeldLines();
        const TSingleUser* self = Lists.AllUsers.Find(username);
        // A user missing from the list gets role 0 and school 0. TeacherCall ignores calls for
        // role 0.
        selfRoleID = self ? self->roleid : 0;
        selfSchoolId = self ? self->groupid : 0;
        ComboBox1->clear();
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
    if (!user->ReadFromString_old(Rest) || user->username.isEmpty())
        return;
    // A second row for the same login is discarded and the first record stays. Games hold plain
    // pointers to these records, so replacing one would leave them pointing at a deleted user.
    if (!Lists.AllUsers.Contains(user->username))
        Lists.AllUsers.Add(std::move(user));
}

// ----- games

TSingleMatch* TbisaiFrame::ReadGameRow(const QString& Row, bool& Added)
{
    // There are three outcomes: null for a rejected row, the listed record with Added false for a
    // known id, and a new record with Added true. A known game is not updated from the row.
    Added = false;
    auto game = std::make_unique<TSingleMatch>();
    if (!game->ReadFromString_old(Row, Lists.AllUsers.Records())) {
        // A game of a player who is not listed is listed all the same, without its players.
        if (game->id < 0 || (game->whitePlayer && game->blackPlayer))
            return nullptr;
    }
    if (TSingleMatch* listed = Lists.GameById(game->id))
        return listed;
    Added = true;
    return Lists.AddGame(std::move(game));
}

// Rows of the list mark their table even when the game was already listed, unlike NewGame, which
// stops at a known id.
void TbisaiFrame::GameListLine(const QString& Rest)
{
    if (Rest.contains(u"--start--"))
        return;
    if (Rest.contains(u"--stop--")) {
        TabControl1->setCurrentWidget(TabItem1);
        return;
    }
    bool added = false;
    if (TSingleMatch* game = ReadGameRow(Rest, added))
        MarkTableOfGame(*game);
}

void TbisaiFrame::NewGame(const QString& Rest, bool MarkTable)
{
    bool added = false;
    TSingleMatch* game = ReadGameRow(Rest, added);
    if (!game || !added)
        return;
    SetRoomMatchType(game->id, game->MatchType);
    if (MarkTable)
        MarkTableOfGame(*game);
}

void TbisaiFrame::RegistrationLine(const QString& Rest)
{
    const QString row = Rest.trimmed();
    if (row.contains(u"--stop--"))
        preparePanel->hide();
}

// ----- users arriving, leaving and removed

void TbisaiFrame::UserArrives(const QString& Rest)
{
    auto user = std::make_unique<TSingleUser>();
    if (!user->ReadFromString_old(Rest) || user->username.isEmpty())
        return;
    // The name is copied before the record is moved into the list, since the pointer is empty
    // afterwards and the seats still need the name.
    const QString name = user->username;
    if (!Lists.AllUsers.Contains(name))
        Lists.AllUsers.Add(std::move(user));
    SeatsOfUserArrive(name);
}

void TbisaiFrame::UserLeaves(const QString& Rest)
{
    QString rest = Rest;
    const QString name = cut(rest);
    const TSingleUser* user = Lists.AllUsers.Find(name);
    if (!user)
        return;
    // Whether he is playing is found by comparing record pointers, so it must be settled while the
    // record still exists. RemoveUser may delete it, and the pointer must not be used after that
    // call.
    bool playing = false;
    for (int32_t i = 0; i < Lists.AllMatches.Count() && !playing; ++i) {
        const TSingleMatch* game = Lists.AllMatches.At(i);
        playing = game->blackPlayer == user || game->whitePlayer == user;
    }
    SeatsOfUserLeave(name, playing);
    RemoveUser(name);
}

void TbisaiFrame::UserRemoved(const QString& Rest)
{
    QString rest = Rest;
    // The first field is dropped and the second is the login. No seats are changed here, unlike in
    // UserLeaves.
    cut(rest);
    const QString name = cut(rest);
    if (Lists.AllUsers.Contains(name))
        RemoveUser(name);
}

void TbisaiFrame::RemoveUser(const QString& UserName)
{
    // Take moves the record out of the list, so look-ups by login stop finding him at once. If no
    // game refers to it, the record is deleted when this function returns.
    std::unique_ptr<TSingleUser> user = Lists.AllUsers.Take(UserName);
    if (!user)
        return;
    for (int32_t i = 0; i < Lists.AllMatches.Count(); ++i) {
        const TSingleMatch* game = Lists.AllMatches.At(i);
        if (game->blackPlayer == user.get() || game->whitePlayer == user.get()) {
            // A listed game still shows his name: the record waits for the game to leave.
            Lists.BrokenUsers.Add(std::move(user));
            // The loop must end here: after the move the pointer is null, and a further pass would
            // match any game with a missing player.
            return;
        }
    }
}

// Deletes the records parked by RemoveUser that no listed game refers to any longer. It must run
// after the game has left AllMatches, or the game's players still count as named.
void TbisaiFrame::FreeRetiredUsers()
{
    if (Lists.BrokenUsers.Count() == 0)
        return;
    std::set<const TSingleUser*> named;
    for (int32_t i = 0; i < Lists.AllMatches.Count(); ++i) {
        named.insert(Lists.AllMatches.At(i)->blackPlayer);
        named.insert(Lists.AllMatches.At(i)->whitePlayer);
    }
    std::vector<std::unique_ptr<TSingleUser>> kept;
    // Taking the first entry until none is left avoids indexes that shift on removal. Records
    // still named wait in a separate vector, because putting them back at once would keep this
    // loop from ending.
    while (Lists.BrokenUsers.Count() > 0) {
        std::unique_ptr<TSingleUser> user = Lists.BrokenUsers.Take(Lists.BrokenUsers.KeyAt(0));
        if (named.count(user.get()))
            kept.push_back(std::move(user));
    }
    for (auto& user : kept)
        Lists.BrokenUsers.Add(std::move(user));
}

// ----- notices

void TbisaiFrame::PutNoticeLine(const QString& Text)
{
    QString rest = Text.trimmed();
    if (rest.isEmpty())
        return;
    // The number before the first colon is the kind: "2:text" gives kind 2 and "text". Without a
    // colon the whole text is taken as the kind, and a kind that is not a number drops the notice.
    const qsizetype colon = rest.indexOf(u':');
    const QString head = colon < 0 ? rest : rest.left(colon);
    rest = colon < 0 ? QString() : rest.mid(colon + 1);
    bool ok = false;
    const int32_t kind = head.trimmed().toInt(&ok);
    if (!ok)
        return;
    QString line;
    if (kind == 0) {
        // Only the first two colons after the kind divide fields, so later ones stay in the
        // message. "0:a1:Ann:at 9:30" gives info "a1", the shown name "Ann" and the text "at
        // 9:30".
        const auto cutColon = [&rest] {
            const qsizetype at = rest.indexOf(u':');
            QString field = at < 0 ? rest : rest.left(at);
            rest = at < 0 ? QString() : rest.mid(at + 1);
            return field;
        };
        const QString info = cutColon();
        const QString shown = cutColon();
        line = u'[' + shown + QStringLiteral("]对你说：") + rest;
        AddChatLine(line, QColor::fromRgba(0xff336dec), info, 1);
    } else if (kind == 1) {
        line = QStringLiteral("[学校公告]：") + rest;
        AddChatLine(line, QColor::fromRgba(0xff0000ff), QString(), 0);
    } else if (kind == 2) {
        line = QStringLiteral("[系统公告]：") + rest;
        AddChatLine(line, QColor::fromRgba(0xffff6666), QString(), 0);
    } else {
        // An unknown kind leaves before AddOutSpeaker, so it reaches neither the chat nor the
        // speaker.
        return;
    }
    AddOutSpeaker(line);
}

} // namespace school
