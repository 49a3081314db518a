// The chat tool's roster view and conversations: the tree built for a school of 2,000
// members; an online notice moving a member in a group of 500; opening a private conversation
// read from a store of 100,000 messages into the message view; and a page of 30 older group
// messages loaded above the view and repainted.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "chat/FrameChatShow.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/conversations.h"
#include "chat/userlist.h"

namespace {

using namespace chat;

const QDateTime Start = QDateTime(QDate(2024, 3, 15), QTime(9, 0));

void addMember(TChatState& State, int32_t Id, int16_t Score, uint8_t Online, uint8_t Role = 0)
{
    auto m = std::make_unique<TSelfUserObj>();
    m->Fid = Id;
    m->FName = QStringLiteral("成员%1").arg(Id);
    m->FScore = Score;
    m->fLevel = RankTextOfRating(Score);
    m->isOnLine = Online;
    m->RoleId = Role;
    m->FType = NodePerson;
    State.SchoolUserList.Add(QString::number(Id), std::move(m));
}

// A roster panel 280 × 600, own user 1.
struct TRosterBench {
    TChatState State;
    std::unique_ptr<TUserListPanel> Panel;
    TRosterBench()
    {
        State.SelfUser = std::make_unique<TSelfUserObj>();
        State.SelfUser->Fid = 1;
        Panel =
            std::make_unique<TUserListPanel>(State, nullptr, TClassDataConfig{}, nullptr, false);
        Panel->resize(280, 600);
        Panel->WorkListView->CollapseTrace() = TTraceFile(QString());
    }
};

void BM_BuildUserTree2000(benchmark::State& state)
{
    TRosterBench b;
    // 2,000 members over every band, one in twenty a teacher, a third online.
    for (int i = 0; i < 2'000; ++i)
        addMember(b.State, 100 + i, int16_t((i * 37) % 8800), i % 3 == 0, i % 20 == 0 ? 1 : 0);
    b.Panel->SortOnlineFirst();
    for (auto _ : state) {
        b.Panel->BuildUserTree();
        if (b.Panel->AllItemList.size() != 2'000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_BuildUserTree2000)->Unit(benchmark::kMillisecond);

void BM_MoveUserInGroup500(benchmark::State& state)
{
    TRosterBench b;
    // One group of 500, half online; the group expanded.
    for (int i = 0; i < 500; ++i)
        addMember(b.State, 100 + i, 3000, i % 2 == 0);
    b.Panel->SortOnlineFirst();
    b.Panel->BuildUserTree();
    b.Panel->LevelItemList.value("note3")->SetFCollapse(true);
    int i = 0;
    for (auto _ : state) {
        // A member from the far end of the group comes online or goes offline.
        TSelfUserObj& m = *FindSchoolMember(b.State, 100 + (i * 7) % 500);
        m.isOnLine = m.isOnLine ? 0 : 1;
        b.Panel->MoveUserInGroup(m, m.isOnLine);
        ++i;
    }
}
BENCHMARK(BM_MoveUserInGroup500)->Unit(benchmark::kMicrosecond);

// A store of 100,000 private messages of 200 conversations and 100,000 messages of class 12,
// with a shown message view and the conversations over them. Own user 1, school 3.
struct TConversationBench {
    QTemporaryDir Dir;
    std::unique_ptr<TChatStore> Store;
    TChatState State;
    std::unique_ptr<TChatFrame> View;
    std::unique_ptr<TConversations> Conv;
    TConversationBench()
    {
        WriteEmptyChatStore(Dir.filePath("chat.db"));
        Store = std::make_unique<TChatStore>(Dir.filePath("chat.db"), Dir.filePath("dbdb.txt"));
        State.SelfUser = std::make_unique<TSelfUserObj>();
        State.SelfUser->Fid = 1;
        State.SelfUser->FSchoolId = 3;
        for (int p = 2; p <= 201; ++p)
            addMember(State, p, 1000, 1);
        {
            TSqlTransaction transaction(Store->Database());
            for (int i = 0; i < 100'000; ++i) {
                const int partner = 2 + i % 200;
                const bool mine = (i / 200) % 2;
                Store->InsertMessage(
                    mine ? 1 : partner, mine ? partner : 1, Start.addSecs(i),
                    QStringLiteral("一条三十个字左右的消息，用来量一量打开会话的快慢"), 1, 1,
                    QStringLiteral("名字"), QStringLiteral("3"));
                Store->InsertGroupMessage(2 + i % 200, 1, Start.addSecs(i),
                                          QStringLiteral("班级里的一条消息，不长也不短"), 1, 1, 12,
                                          3, QStringLiteral("名字"), QStringLiteral("3"));
            }
            transaction.Commit();
        }
        View = std::make_unique<TChatFrame>();
        View->WrapTrace() = TTraceFile(QString());
        View->resize(618, 511);
        View->show();
        QCoreApplication::processEvents();
        Conv = std::make_unique<TConversations>(State, Store.get());
        Conv->ChatView = View.get();
    }
};

void BM_OpenConversation100000(benchmark::State& state)
{
    TConversationBench b;
    int partner = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing cached: every opening reads the newest page from the store.
        b.State.PrivateMsgList.Clear();
        partner = 2 + (partner + 37) % 200;
        state.ResumeTiming();
        b.Conv->OpenPrivateChat(partner);
        if (b.View->CurrentMsgID_Low < 0)
            state.SkipWithError("nothing shown");
    }
}
BENCHMARK(BM_OpenConversation100000)->Unit(benchmark::kMillisecond);

void BM_LoadMoreChatData30(benchmark::State& state)
{
    TConversationBench b;
    int pages = 0;
    for (auto _ : state) {
        if (pages % 10 == 0) {
            state.PauseTiming();
            // A fresh opening now and then, so the view stays at a real size.
            b.State.GroupMsgList.Clear();
            b.View->CurrentUserID = -1;
            b.Conv->OpenGroupChat(12);
            state.ResumeTiming();
        }
        b.Conv->LoadMoreGroup();
        b.View->ChatListView()->repaint();
        ++pages;
    }
}
BENCHMARK(BM_LoadMoreChatData30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
