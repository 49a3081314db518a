/*
 * Finds the seat a user holds by comparing ids, passing over empty seats; the table keeps owning
 * the returned record.
 */
#include "client/bisai/bisaiTable.h"

namespace bisai {

TSingleUser* Ttable::SeatOf(int32_t UserId) const
{
    if (South_Player && South_Player->ID == UserId)
        return South_Player.get();
    if (North_player && North_player->ID == UserId)
        return North_player.get();
    return nullptr;
}

} // namespace bisai
