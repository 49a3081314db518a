/*
 * Answers lookups and builds listings of accounts, games, reviews and finished games, from the
 * data folder and the lists kept beside it. The constructor indexes the accounts by name and id;
 * the account finders check the indexed position and fall back to a scan, so a changed list costs
 * time but does not yield the wrong account. Pointers that the finders return lead into the lists
 * themselves and last only until the list concerned is changed.
 */
#include "devserver/serverState.h"

#include <algorithm>

#include <QJsonArray>
#include <QSet>

namespace devserver {

TServerState::TServerState(TDataFolder Data) : FData(std::move(Data))
{
    for (qsizetype i = 0; i < FData.Accounts.size(); ++i) {
        // The indexes hold positions rather than pointers, which would dangle once the list grew
        // and moved its elements.
        FByName.insert(FData.Accounts[i].Name, i);
        FById.insert(FData.Accounts[i].Id, i);
        if (!FData.Accounts[i].Students.isEmpty())
            FStudents.insert(FData.Accounts[i].Name, FData.Accounts[i].Students);
    }
}

TAccount* TServerState::FindAccount(const QString& Name)
{
    const qsizetype i = FByName.value(Name, -1);
    // The position counts only if it is still in range and the account there still has this name.
    if (i >= 0 && i < FData.Accounts.size() && FData.Accounts[i].Name == Name)
        return &FData.Accounts[i];
    // The list was changed after the state was made.
    for (TAccount& a : FData.Accounts) {
        if (a.Name == Name)
            return &a;
    }
    return nullptr;
}

const TAccount* TServerState::FindAccount(const QString& Name) const
{
    // The search itself alters no account, so both forms can share it; the result becomes const
    // again on return.
    return const_cast<TServerState*>(this)->FindAccount(Name);
}

challenge::TChallengeProgress* TServerState::FindChallengeProgress(const QString& Account)
{
    for (challenge::TChallengeProgress& p : ChallengeProgress) {
        if (p.Userid == Account)
            return &p;
    }
    return nullptr;
}

const challenge::TChallengeProgress*
TServerState::FindChallengeProgress(const QString& Account) const
{
    return const_cast<TServerState*>(this)->FindChallengeProgress(Account);
}

const TAccount* TServerState::FindAccount(int32_t Id) const
{
    const qsizetype i = FById.value(Id, -1);
    if (i >= 0 && i < FData.Accounts.size() && FData.Accounts[i].Id == Id)
        return &FData.Accounts[i];
    for (const TAccount& a : FData.Accounts) {
        if (a.Id == Id)
            return &a;
    }
    return nullptr;
}

QList<const TAccount*> TServerState::ListedUsers() const
{
    QList<const TAccount*> users;
    QSet<QString> online;
    for (const QString& name : FOnline) {
        // The online accounts come first. Their names are collected so that the second loop does
        // not list an account twice.
        online.insert(name);
        if (const TAccount* a = FindAccount(name))
            users << a;
    }
    for (const TAccount& a : FData.Accounts) {
        // Accounts of the other kinds are listed even when they are not online; an Active one has
        // to be online to appear.
        if (a.Kind != TAccountKind::Active && !online.contains(a.Name))
            users << &a;
    }
    return users;
}

QList<TGame> TServerState::ListedGames() const
{
    return FRunning + FData.Games;
}

int TServerState::OnlineStatus(const TAccount& Account) const
{
    // Walking pointers to the two lists avoids the joined copy that ListedGames makes. Being named
    // as White or Black in either list gives 5, otherwise the result is 1.
    for (const QList<TGame>* list : {&FRunning, &FData.Games}) {
        for (const TGame& g : *list) {
            if (g.White == Account.Name || g.Black == Account.Name)
                return 5;
        }
    }
    return 1;
}

bool TServerState::ChangeList(const QString& Name, bool Friends, bool Add, const QString& Other)
{
    TAccount* a = FindAccount(Name);
    // Both names must have accounts, and nobody can list themselves. Only Name's list changes, not
    // Other's. Adding a name already there or removing an absent one changes nothing and still
    // returns true.
    if (!a || !FindAccount(Other) || Name == Other)
        return false;
    QStringList& list = Friends ? a->Friends : a->Blocked;
    if (Add && !list.contains(Other))
        list.append(Other);
    if (!Add)
        list.removeAll(Other);
    return true;
}

QJsonObject TServerState::UsersJson() const
{
    QJsonObject users;
    for (const TAccount& a : FData.Accounts) {
        QJsonObject u;
        u["id"] = a.Id;
        u["shownName"] = a.ShownName;
        // Any kind besides Active and Idle is reported as "robot", so a new kind needs its own
        // case here.
        u["kind"] = a.Kind == TAccountKind::Active ? "active"
                    : a.Kind == TAccountKind::Idle ? "idle"
                                                   : "robot";
        u["role"] = a.Role;
        u["school"] = a.School;
        u["rating"] = a.Rating;
        u["lastServer"] = a.ServerNumber;
        u["gold"] = qint64(a.Gold);
        u["online"] = FOnline.contains(a.Name);
        u["friends"] = QJsonArray::fromStringList(a.Friends);
        u["blocked"] = QJsonArray::fromStringList(a.Blocked);
        users[a.Name] = u;
    }
    return users;
}

QJsonArray TServerState::GamesJson() const
{
    QJsonArray games;
    for (const TGame& g : ListedGames()) {
        QJsonObject o;
        o["id"] = g.Id;
        o["white"] = g.White;
        o["black"] = g.Black;
        o["type"] = g.Type;
        o["handicap"] = g.Handicap;
        o["komi"] = g.Komi;
        o["status"] = g.Status;
        o["freeTime"] = g.FreeTime;
        o["whiteClock"] = g.WhiteClock;
        o["blackClock"] = g.BlackClock;
        o["moves"] = g.Moves;
        games.append(o);
    }
    return games;
}

void TServerState::StoreReview(TReview Review)
{
    // One teacher keeps at most one review per game. Storing a second one drops the first and
    // takes a fresh id, so the old id no longer finds anything.
    FReviews.removeIf([&](const TReview& r) {
        return r.GameNumber == Review.GameNumber && r.Teacher == Review.Teacher;
    });
    Review.Id = FNextReview++;
    FReviews.append(std::move(Review));
}

const TReview* TServerState::FindReview(qint64 Id) const
{
    for (const TReview& r : FReviews)
        if (r.Id == Id)
            return &r;
    return nullptr;
}

const THistoryEntry* TServerState::FindHistory(qint64 Id) const
{
    for (const THistoryEntry& h : FHistory)
        if (h.Id == Id)
            return &h;
    return nullptr;
}

qint64 TServerState::AddFinishedGame(THistoryEntry Entry)
{
    // The new id is one above the highest in use, whatever the order of the list: ids 2 and 9 give
    // 10, and an empty history gives 1. An id already set in Entry is overwritten.
    qint64 next = 1;
    for (const THistoryEntry& h : FHistory)
        next = std::max(next, h.Id + 1);
    Entry.Id = next;
    FHistory.append(std::move(Entry));
    return next;
}

QJsonArray TServerState::ReviewsJson() const
{
    QJsonArray reviews;
    // Only the size of the record is given, not its content. A double holds whole numbers exactly
    // up to 2^53.
    for (const TReview& r : FReviews)
        reviews.append(QJsonObject{{"id", double(r.Id)},
                                   {"game", double(r.GameNumber)},
                                   {"teacher", r.Teacher},
                                   {"date", r.Date},
                                   {"bytes", double(r.Record.size())}});
    return reviews;
}

} // namespace devserver
