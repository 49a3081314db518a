// The readers of server and web-service rows: the input, in UTF-8, is given to every row
// reader (users, games with those users, rooms, the web-service records, the observer and chat
// items), and its bytes to the match-class message reader.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/common.h"
#include "common/matchlist.h"
#include "common/myUtilsItems.h"
#include "common/myUtils_2.h"
#include "common/userlist.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/exceptions.h"

namespace serverRowsFuzz {

namespace {

// Runs Read, a reader that may refuse a field with an exception.
template <class F> void Guard(F&& Read)
{
    // Only Exception counts as a refusal; anything else thrown goes on out of the target. A throw
    // also skips whatever follows it inside Read, so each Guard block is one unit.
    try {
        Read();
    } catch (const Exception&) {
        // A field that does not convert.
    }
}

} // namespace

RADIZ_FUZZ_TARGET(serverRows)
{
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    // Bytes that are not valid UTF-8 become replacement characters here, so malformed input still
    // reaches the row readers as text.
    const QString row = QString::fromUtf8(bytes);

    // Owns the users that the list below holds as bare pointers; it has to outlive both matches
    // that are given the list.
    std::vector<std::unique_ptr<TSingleUser>> owned;
    QList<TSingleUser*> users;
    for (int layout = 0; layout < 3; ++layout) {
        auto user = std::make_unique<TSingleUser>();
        Guard([&] {
            const bool read = layout == 0   ? user->ReadFromString(row)
                              : layout == 1 ? user->ReadFromString_old(row)
                                            : user->ReadFromString_IOS(row);
            // Runs whatever the reader returned, so a user left half filled by a refused row is
            // updated and formatted too.
            user->ChangeData(row);
            user->ReadAsFormatString2(QStringLiteral("1"));
            user->ReadAsFormatString();
            user->ReadAsString();
            // A user joins only if its reader returned true and nothing above threw, so the list
            // holds from none to three.
            if (read)
                users.append(user.get());
        });
        // Outside the Guard, so a user is kept even after a throw. Moving the pointer leaves the
        // object in place, and its address in the list stays good.
        owned.push_back(std::move(user));
    }
    Guard([&] {
        TSingleMatch match;
        match.ReadFromString(row, users);
        match.ReadAsFormatString2(QStringLiteral("0"));
        match.ReadAsString();
        match.ReadStepsBuffer();
        match.ReadStepsBufferToo();
    });
    // A new match under its own Guard: a refusal in the block above neither skips this layout nor
    // leaves fields behind.
    Guard([&] {
        TSingleMatch match;
        match.ReadFromString_old(row, users);
        match.ReadAsString();
    });
    Guard([&] {
        TSingleRoom room;
        room.ReadFromString(row);
        room.ReadASString();
        room.GetTimeDurStr();
    });
    Guard([&] { TSingleRoom().ReadFromString_Local(row); });
    Guard([&] { TSingleRoom().ReadFromString_Download(row); });
    {
        TMemoryStream message(bytes);
        TMatchClass match;
        // Empty input never enters the loop. It ends only if each read that returns true also
        // moves the position on.
        while (message.Position() < message.Size() && match.ReadFromStream(message)) {
        }
    }

    Guard([&] { THistoryGame().SetValue(row); });
    Guard([&] { THistoryGame().SetValue_EX(row); });
    Guard([&] { THistoryGame().SetValue_EX2(row); });
    Guard([&] { TnameList().SetValue(row); });
    Guard([&] { TzuoyeList().SetValue(row, 1); });
    Guard([&] { TxitiInfo().SetValue(row, 1); });
    Guard([&] { Tgame().SetValue(row); });
    Guard([&] { Tgonggao().SetValue(row); });
    Guard([&] { Tpaihang().SetValue(row); });
    Guard([&] { Tpaihang().setValue_EX(row); });
    Guard([&] { TMessage().SetValue(row); });
    Guard([&] { TMessage().SetValue_EX(row); });
    Guard([&] { Tfriend().SetValue(row); });
    Guard([&] { Tstudent().SetValue(row); });
    Guard([&] { Tstudent().SetValue_EX(row); });
    Guard([&] { Tjiaoxue().SetValue(row); });

    Guard([&] {
        Tobserver observer;
        observer.resize(200, 24);
        observer.SetInfo(row);
    });
    Guard([&] {
        TChatInfo chat;
        chat.resize(200, 24);
        // Both calls share one item, so the second meets what the first set, and is skipped if the
        // first throws.
        chat.SetGameInfo(row);
        chat.SetInfo(row, Qt::black);
    });
    fuzz::ForgetMessages();
    return 0;
}

} // namespace serverRowsFuzz
