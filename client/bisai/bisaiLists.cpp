/*
 * Keeps the match's users, games and tables reachable by name, id, pair or player, scanning in
 * order where no hash index exists. The user list lays an id index of borrowed pointers over the
 * owning keyed list, so its Add, Take and Clear change both together. Lookups answer with a
 * pointer, an id or an index, and with null or -1 when nothing fits.
 */
#include "client/bisai/bisaiLists.h"

namespace bisai {

TSingleUser* TUserList::Add(std::unique_ptr<TSingleUser> User)
{
    // Name and id are copied out first, since User is empty once it has been moved into the list.
    const QString key = User->username;
    const int32_t id = User->ID;
    TSingleUser* user = TKeyedList<TSingleUser>::Add(key, std::move(User));
    // A later record with the same id is listed but not indexed, so ById keeps giving the earliest
    // one.
    if (!FById.contains(id))
        FById.insert(id, user);
    return user;
}

std::unique_ptr<TSingleUser> TUserList::Take(const QString& UserName)
{
    std::unique_ptr<TSingleUser> user = TKeyedList<TSingleUser>::Take(UserName);
    if (!user)
        return user;
    FById.remove(user->ID);
    // Another record may share the id: the earliest one left takes over the index entry, so ById
    // still finds it.
    for (int32_t i = 0; i < Count(); ++i) {
        if (At(i)->ID == user->ID) {
            FById.insert(user->ID, At(i));
            break;
        }
    }
    return user;
}

void TUserList::Clear()
{
    // The index holds bare pointers to the records, so it is emptied before they are freed.
    FById.clear();
    TKeyedList<TSingleUser>::Clear();
}

QList<TSingleUser*> TUserList::Records() const
{
    QList<TSingleUser*> records;
    records.reserve(Count());
    for (int32_t i = 0; i < Count(); ++i)
        records.append(At(i));
    return records;
}

void TMatchLists::Clear()
{
    // Games refer to user records: they go first.
    AllMatches.Clear();
    AllTables.clear();
    BrokenUsers.Clear();
    AllUsers.Clear();
}

TSingleMatch* TMatchLists::GameById(int32_t Id) const
{
    return AllMatches.Find(QString::number(Id));
}

TSingleMatch* TMatchLists::AddGame(std::unique_ptr<TSingleMatch> Game)
{
    const QString key = QString::number(Game->id);
    return AllMatches.Add(key, std::move(Game));
}

int32_t TMatchLists::TableOfPlayer(int32_t UserId) const
{
    if (UserId == -1)
        return -1;
    for (size_t i = 0; i < AllTables.size(); ++i) {
        const Ttable& table = *AllTables[i];
        if (table.qipuid == -1 && table.SeatOf(UserId))
            return int32_t(i);
    }
    return -1;
}

int32_t TMatchLists::TableOfPairId(int32_t PairId) const
{
    for (size_t i = 0; i < AllTables.size(); ++i) {
        if (AllTables[i]->pairid == PairId)
            return int32_t(i);
    }
    return -1;
}

int32_t BlackIdOf(const TSingleMatch& Game)
{
    return Game.blackPlayer ? Game.blackPlayer->ID : Game.bsbroken_id;
}

int32_t WhiteIdOf(const TSingleMatch& Game)
{
    return Game.whitePlayer ? Game.whitePlayer->ID : Game.wsbroken_id;
}

int32_t TMatchLists::FindGameOfPlayers(int32_t Id1, int32_t Id2) const
{
    for (int32_t i = 0; i < AllMatches.Count(); ++i) {
        const TSingleMatch& game = *AllMatches.At(i);
        const int32_t black = BlackIdOf(game), white = WhiteIdOf(game);
        // With black 7 and white 9, the pairs (7, 9) and (9, 7) both match.
        if ((black == Id1 && white == Id2) || (black == Id2 && white == Id1))
            return game.id;
    }
    return -1;
}

bool TMatchLists::IsSchoolTeacherOnline(int32_t SchoolId) const
{
    for (int32_t i = 0; i < AllUsers.Count(); ++i) {
        const TSingleUser& user = *AllUsers.At(i);
        if (user.roleid == 1 && user.groupid == SchoolId)
            return true;
    }
    return false;
}

} // namespace bisai
