// The roster's text input: the server-list page's reply, from which one line becomes the
// class-data thread's addresses, and the lines CheckMsgFromSocket acts on, one per input line.
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "chat/FrameChatShow.h"
#include "chat/UserDataObtainUnit.h"
#include "chat/chatState.h"
#include "chat/conversations.h"
#include "chat/userlist.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace rosterLinesFuzz {

RADIZ_FUZZ_TARGET(rosterLines)
{
    fuzz::StartHeadlessApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    {
        chat::TDataObtain obtain(true);
        obtain.SetConnectionInfo(chat::TUserListPanel::PickServerLine(text));
    }
    chat::TChatState state;
    state.SelfUser = std::make_unique<chat::TSelfUserObj>();
    state.SelfUser->FSchoolId = 900;
    for (int32_t id : {7, 20}) {
        auto member = std::make_unique<chat::TSelfUserObj>();
        member->Fid = id;
        state.SchoolUserList.Add(QString::number(id), std::move(member));
    }
    auto group = std::make_unique<chat::TSelfUserObj>();
    state.GroupObjList.Add(QStringLiteral("11"), std::move(group));
    chat::TUserListPanel panel(state, nullptr, {}, nullptr, false);
    // The message lines and the offline pages reach the conversations and the message view.
    chat::TChatFrame view;
    view.WrapTrace() = chat::TTraceFile(QString());
    chat::TConversations conversations(state, nullptr);
    conversations.ChatView = &view;
    panel.Conversations = &conversations;
    for (const QString& line : text.split(u'\n')) {
        QString keyword = line;
        QString first;
        chat::CutField(keyword, u'`', first);
        if (first != QLatin1String("CON_Success")) // it would reach the network
            panel.CheckMsgFromSocket(line);
    }
    return 0;
}

} // namespace rosterLinesFuzz
