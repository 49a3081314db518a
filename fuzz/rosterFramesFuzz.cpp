// The roster panel's readers of the relayed hall frames: the first byte is the frame's type,
// the rest its body. The panel knows three members and one pending publish, so the readers
// reach their record paths; the message lines and offline pages go on to the conversations.
#include <cstddef>
#include <cstdint>

#include "chat/FrameChatShow.h"
#include "chat/chatState.h"
#include "chat/conversations.h"
#include "chat/userlist.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace rosterFramesFuzz {

RADIZ_FUZZ_TARGET(rosterFrames)
{
    if (Size < 1)
        return 0;
    fuzz::StartHeadlessApplication();
    chat::TChatState state;
    state.SelfUser = std::make_unique<chat::TSelfUserObj>();
    state.SelfUser->Fid = 7;
    for (int32_t id : {7, 20, 21}) {
        auto member = std::make_unique<chat::TSelfUserObj>();
        member->Fid = id;
        state.SchoolUserList.Add(QString::number(id), std::move(member));
    }
    auto announcement = std::make_unique<chat::TAnnouncement>();
    announcement->ggid = 1;
    state.AnnouncementList.Add(QString(), std::move(announcement));
    state.PendingPublishes = {1};
    chat::TUserListPanel panel(state, nullptr, {}, nullptr, false);
    // The message lines and the offline pages reach the conversations and the message view.
    chat::TChatFrame view;
    view.WrapTrace() = chat::TTraceFile(QString());
    chat::TConversations conversations(state, nullptr);
    conversations.ChatView = &view;
    panel.Conversations = &conversations;
    const QByteArray body(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    // Twice, so the paged readers see a page after a first one.
    panel.ReadFrame(Data[0], body);
    panel.ReadFrame(Data[0], body);
    for (const QString& line : panel.localCmdList) {
        if (!line.startsWith(QLatin1String("CON_Success"))) // it would reach the network
            panel.CheckMsgFromSocket(line);
    }
    return 0;
}

} // namespace rosterFramesFuzz
