/*
 * Keeps a match as read from a space-separated row and writes it out again as a row, as a
 * "name=value;" text or as a list of moves. Reading looks both players up in the caller's user
 * list; a player not found leaves a null pointer and a shortened name, which the writers then show
 * instead. The observers of a match form a doubly linked chain that TObservers owns, with Current
 * as the one way into it.
 */
#include "common/matchlist.h"

#include "common/rowFields.h"

namespace {
constexpr int BrokenNameBytes = 20; // the most bytes of a broken player's id text
constexpr int KomiBytes = 3;        // the most bytes of the komi text

// The moves of Buffer as Black and White pairs, each written as Open + pair + Close.
QString steps(const QString& Buffer, const QString& Open, const QString& Close)
{
    QString out;
    // Two characters make a move and the colours alternate from Black, so i % 4 is 0 on Black's
    // moves. With "[" and "];", "aabbcc" gives "B[aa];W[bb];B[cc];". An odd last character is left
    // out.
    for (qsizetype i = 0; i + 1 < Buffer.size(); i += 2)
        out += (i % 4 == 0 ? u'B' : u'W') + Open + Buffer.mid(i, 2) + Close;
    return out;
}
} // namespace

TSingleObserver::~TSingleObserver()
{
    // Clears the pointers without freeing anything: the user is not the node's, and the neighbours
    // are relinked by TObservers::unlink.
    selfUser = nullptr;
    preNode = nullptr;
    nextNode = nullptr;
}

TObservers::~TObservers()
{
    // Current may stand anywhere in the chain, so walk back to the head first and delete forwards
    // from there. The next node is read before its predecessor is deleted.
    TSingleObserver* node = Current;
    while (node && node->preNode)
        node = node->preNode;
    while (node) {
        TSingleObserver* next = node->nextNode;
        delete node;
        node = next;
    }
}

void TObservers::AddItem(std::unique_ptr<TSingleObserver> inItem)
{
    // The item must not be null. It goes in right after Current and becomes Current itself: A, B,
    // C with B current and D added gives A, B, D, C with D current.
    TSingleObserver* item = inItem.release(); // owned by the chain from here on
    if (Current) {
        item->preNode = Current;
        item->nextNode = Current->nextNode;
        if (Current->nextNode)
            Current->nextNode->preNode = item;
        // Comes last of the links, because the lines above still need the old follower.
        Current->nextNode = item;
    } else {
        item->preNode = nullptr;
        item->nextNode = nullptr;
    }
    Current = item;
    ++FCount;
}

// Looks from Current back to the head, then from the node after Current to the tail, so each node
// is tested at most once. Backwards tells in which half the node was found, which unlink needs to
// choose the new Current; it is false when nothing is found.
template <class Pred> TSingleObserver* TObservers::find(Pred Is, bool& Backwards) const
{
    Backwards = true;
    for (TSingleObserver* n = Current; n; n = n->preNode) {
        if (Is(n))
            return n;
    }
    Backwards = false;
    for (TSingleObserver* n = Current ? static_cast<TSingleObserver*>(Current->nextNode) : nullptr;
         n; n = n->nextNode) {
        if (Is(n))
            return n;
    }
    return nullptr;
}

// Node must belong to this chain, as it is deleted and counted off here.
void TObservers::unlink(TSingleObserver* Node, bool Backwards)
{
    TSingleObserver* pre = Node->preNode;
    TSingleObserver* next = Node->nextNode;
    if (pre)
        pre->nextNode = next;
    if (next)
        next->preNode = pre;
    // Current moves beside the removed node even if another node was current. A node found
    // backwards prefers its predecessor, one found forwards its follower, and the other neighbour
    // serves when that is missing; an emptied chain leaves Current null.
    if (Backwards)
        Current = pre ? pre : next;
    else
        Current = next ? next : pre;
    delete Node;
    --FCount;
}

// Matches by address, so an item that is not in this chain is neither touched nor deleted.
void TObservers::DeleteItem(TSingleObserver* inItem)
{
    bool backwards;
    if (TSingleObserver* n = find([&](TSingleObserver* o) { return o == inItem; }, backwards))
        unlink(n, backwards);
}

void TObservers::AddUser(TSingleUser* inUser)
{
    bool backwards;
    // Keeps a user from being entered twice; AddItem itself makes no such test.
    if (find([&](TSingleObserver* o) { return o->selfUser == inUser; }, backwards))
        return;
    auto node = std::make_unique<TSingleObserver>();
    node->selfUser = inUser;
    AddItem(std::move(node));
}

void TObservers::DeleteUser(TSingleUser* inUser)
{
    bool backwards;
    if (TSingleObserver* n =
            find([&](TSingleObserver* o) { return o->selfUser == inUser; }, backwards))
        unlink(n, backwards);
}

void TObservers::SayToEveryBody(const QString&) {}

QString TObservers::createlist(int32_t) const
{
    return {};
}

// Both clocks start at the same moment. Members are initialised in the order of their declaration,
// so blackTicker has to be declared before whiteTicker, which copies it.
TSingleMatch::TSingleMatch()
    : ObsArray(std::make_unique<TObservers>()), blackTicker(QDateTime::currentDateTime()),
      whiteTicker(blackTicker)
{
}

// Takes id as a decimal number; text that is not one finds nobody. Null entries of the list are
// skipped.
TSingleUser* TSingleMatch::GetTheUserbyId(const QString& id, const QList<TSingleUser*>& AllUsers)
{
    int32_t v;
    if (!TryStrToInt(id, v))
        return nullptr;
    for (TSingleUser* u : AllUsers) {
        if (u && u->ID == v)
            return u;
    }
    return nullptr;
}

// Compares the user name exactly, including case.
TSingleUser* TSingleMatch::GetTheUser(const QString& id, const QList<TSingleUser*>& AllUsers)
{
    for (TSingleUser* u : AllUsers) {
        if (u && u->username == id)
            return u;
    }
    return nullptr;
}

// Reads id, white, black, handicap, komi, status and free time, then optionally the match type and
// the bet index. Fields are stored as they are read, so a false return leaves those before the
// failure changed and the later ones as they were.
bool TSingleMatch::readRow(const QString& inStr, const QList<TSingleUser*>& Users, TFindUser Find)
{
    TRowFields row(inStr, u' ', false);
    if (!row.NextInt(id))
        return false;
    const QString white = row.Next();
    // An unknown white player ends the reading before black is looked at, so only one shortened
    // name is set by a call.
    whitePlayer = Find(white, Users);
    if (!whitePlayer) {
        wsbrokenUserName = ToShortString(white, BrokenNameBytes);
        return false;
    }
    const QString black = row.Next();
    blackPlayer = Find(black, Users);
    if (!blackPlayer) {
        bsbrokenUserName = ToShortString(black, BrokenNameBytes);
        return false;
    }
    int32_t v;
    if (!row.NextInt(v))
        return false;
    handi = uint8_t(v);
    komi = ToShortString(row.Next(), KomiBytes);
    if (!row.NextInt(v))
        return false;
    // The row's number becomes the enum value directly, and ReadAsString writes it back the same
    // way, so the numbering of TMatchStatus and TMatchType is part of the row format.
    MatchStatus = TMatchStatus(uint8_t(v));
    if (!row.NextInt(freeTime))
        return false;
    if (!row.AtEnd()) {
        if (!row.NextInt(v))
            return false;
        MatchType = TMatchType(uint8_t(v));
        if (!row.AtEnd() && !row.NextInt(betIndex))
            return false;
    }
    // A handicap of 10 marks a lower-class match rather than stones: it is stored as 0 and
    // overrides a match type read from the row.
    if (handi == 10) {
        handi = 0;
        MatchType = tmtLowerClass;
    }
    return true;
}

// The row names its players by numeric id here; ReadFromString_old expects user names in the same
// places.
bool TSingleMatch::ReadFromString(const QString& inStr, const QList<TSingleUser*>& Users)
{
    return readRow(inStr, Users, &GetTheUserbyId);
}

bool TSingleMatch::ReadFromString_old(const QString& inStr, const QList<TSingleUser*>& Users)
{
    return readRow(inStr, Users, &GetTheUser);
}

QString TSingleMatch::ReadAsFormatString2(const QString& isSelf) const
{
    // Upper case on both sides makes the comparison with the players' names ignore case.
    const QString self = isSelf.toUpper();
    const auto side = [&](const TSingleUser* player, const QString& broken, QString& text,
                          QString& user) {
        // Fills the shown text and the user name and returns the score. An unknown player counts
        // as 10k with 1200 points, so two of them give "score=-2400".
        if (player) {
            text = player->aliasname + u'[' + player->rank + u']';
            user = player->username;
            return int64_t(player->levelscore);
        }
        text = broken + QStringLiteral("[10k]");
        user = broken;
        return int64_t(1200);
    };
    QString blackText, blackUser, whiteText, whiteUser;
    int64_t score = side(blackPlayer, bsbrokenUserName, blackText, blackUser);
    score += side(whitePlayer, wsbrokenUserName, whiteText, whiteUser);
    // Only a player that was found can make it the user's own game; a matching shortened name does
    // not count. Own games get link=0, others link=1.
    const bool isSelfGame = (blackPlayer && self == blackUser.toUpper()) ||
                            (whitePlayer && self == whiteUser.toUpper());
    // Stays 1 for a status without a case below.
    QChar status = u'1';
    switch (MatchStatus) {
    case tmStart:
        status = u'3';
        break;
    case tmMiddle:
        status = u'4';
        break;
    case tmEnd:
        status = u'5';
        break;
    case tmCalc:
        status = u'2';
        break;
    default:
        break;
    }
    // Free time is divided by 60 in whole numbers, so 150 gives 2. The names and komi are escaped
    // because they are free text inside a "name=value;" list.
    return QStringLiteral("gameno=") + QString::number(id) + QStringLiteral(";whiteplayer=") +
           EscapeFormatValue(whiteText) + QStringLiteral(";blackPlayer=") +
           EscapeFormatValue(blackText) + QStringLiteral(";handi=") + QString::number(handi) +
           QStringLiteral(";komi=") + EscapeFormatValue(komi) + QStringLiteral(";status=") +
           status + QStringLiteral(";freetime=") + QString::number(freeTime / 60) +
           QStringLiteral(";score=-") + QString::number(score) +
           (isSelfGame ? QStringLiteral(";link=0") : QStringLiteral(";link=1")) +
           QStringLiteral(";wp=") + EscapeFormatValue(whiteUser) + QStringLiteral(";bp=") +
           EscapeFormatValue(blackUser) + QStringLiteral(";matchstatus=") +
           QString::number(MatchType) + u';';
}

// Follows readRow's field order but leaves the bet index out. It writes user names, not ids, so
// ReadFromString_old is the reader that fits. One missing player is replaced by the shortened
// name; the result is empty only when both are missing.
QString TSingleMatch::ReadAsString() const
{
    if (!blackPlayer && !whitePlayer)
        return {};
    return QStringList({QString::number(id), whitePlayer ? whitePlayer->username : wsbrokenUserName,
                        blackPlayer ? blackPlayer->username : bsbrokenUserName,
                        QString::number(handi), komi, QString::number(MatchStatus),
                        QString::number(freeTime), QString::number(MatchType)})
        .join(u' ');
}

QString TSingleMatch::ReadStepsBuffer() const
{
    return steps(StepsBuffer, QStringLiteral("["), QStringLiteral("];"));
}

// The same moves without brackets or separators: "aabb" gives "BaaWbb".
QString TSingleMatch::ReadStepsBufferToo() const
{
    return steps(StepsBuffer, QString(), QString());
}

// Replaces the whole move text; nothing is appended or checked.
void TSingleMatch::SetStepsBuffer(const QString& inBuf)
{
    StepsBuffer = inBuf;
}

void TSingleMatch::SetCurrentColor(bool inColor)
{
    CurrentColor = inColor;
}

QString TSingleMatch::ReturnObserverList() const
{
    return ObsArray->createlist(id);
}

bool TSingleMatch::kib(const QString&)
{
    return true;
}
bool TSingleMatch::StepIn(TSingleUser*, const QString&)
{
    return true;
}
bool TSingleMatch::EndTheMatch(uint8_t)
{
    return true;
}
bool TSingleMatch::EndMatchWithFullBroken()
{
    return true;
}
bool TSingleMatch::CheckTime()
{
    return true;
}
bool TSingleMatch::Resign(TSingleUser*)
{
    return true;
}
bool TSingleMatch::SendToAll(const QString&)
{
    return true;
}
bool TSingleMatch::CheckObserveAndExit(TSingleUser*)
{
    return true;
}
bool TSingleMatch::SaveToDataBase(uint8_t, TSingleUser*)
{
    return true;
}
bool TSingleMatch::SaveTmpToDataBase(bool)
{
    return true;
}
bool TSingleMatch::SendToOpp(TSingleUser*, const QString&)
{
    return false;
}
bool TSingleMatch::GameResultSubmitted(TSingleUser*, const QString&)
{
    return false;
}
void TSingleMatch::DeleteTmpFromDataBase() {}

// From here on ReadAsFormatString2 reports status 2.
bool TSingleMatch::StartToCalc()
{
    MatchStatus = tmCalc;
    return true;
}
