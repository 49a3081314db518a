// The replies of the lobby's social pages, on a lobby logged in without a peer whose user list
// holds the own account and two others, one of them playing. The first byte picks the reader:
// 0 the user search's reply (the searched name, a NUL byte, then the reply), 1 the friend
// page's reply. The search panel's buttons are then refreshed for every name the reply
// brought, and the found rows are painted.
#include <cstddef>
#include <cstdint>

#include "client/net/mainhall.h"
#include "common/myUtilsItems.h"
#include "common/selfListView.h"
#include "fuzz/fuzzTarget.h"
#include "fuzz/lobbySupport.h"

namespace lobbySocialRepliesFuzz {

using namespace fuzz::lobby;

RADIZ_FUZZ_TARGET(lobbySocialReplies)
{
    TPlace& place = Place();
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    {
        TmainhallFrame lobby(place.Settings);
        LogInWithLists(lobby, {QStringLiteral("12 2 3 0 6.5 1 600 0 1")});
        if (Data[0] % 2 == 0) {
            const qsizetype nul = in.indexOf('\0');
            const QString name = QString::fromUtf8(nul < 0 ? QByteArray() : in.left(nul));
            lobby.TreatSearchReply(name, QString::fromUtf8(nul < 0 ? in : in.mid(nul + 1)));
            for (const auto& found : lobby.AllSearch)
                lobby.UpdateSearchButtons(found->userid);
            lobby.searchListView->resize(400, 300);
            fuzz::Paint(*lobby.searchListView); // the rows painted with the reply's names
            lobby.SearchRoomClick();
        } else {
            lobby.TreatFriendReply(QString::fromUtf8(in));
            for (const QString& name : lobby.FriendList + lobby.BlackList)
                lobby.UpdateSearchButtons(name);
        }
        lobby.UpdateSearchButtons();
    }
    Forget();
    return 0;
}

} // namespace lobbySocialRepliesFuzz
