// The chat tool's chat list and sending: the 500 entries of the last run restored from the
// chat store into an empty list; one message sent from the chat pane (cached, shown, queued on
// the relay link and stored); and AddChatList on a list of 500 entries, for the last entry
// (the longest lookup) and for a new one.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <mutex>

#include "bench/benchMain.h"
#include "chat/FrameChatShow.h"
#include "chat/chatGroupItem.h"
#include "chat/chatHost.h"
#include "chat/chatPane.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/conversations.h"
#include "chat/userListchatFra.h"
#include "platform/rtl/paths.h"

namespace {

using namespace chat;

// Every call to the host ends in an empty body, so the timed runs hold the work of the list and
// the pane and none of a surrounding window.
class TQuietHost : public TChatHost {
public:
    void SetChatTitle(const QString&) override {}
    void ShowChatArea() override {}
    void ShowRightLayout(TSelfUserObj&) override {}
    void HideAnnouncementArea() override {}
    void HideLoadingLayout() override {}
    void ManageAnnouncements(TSelfUserObj&) override {}
    void AddANewClass() override {}
};

// Own user 7 of school 900 with 1,000 members (ids 1000 on) and 300 classes (ids 1 on), on a
// temporary chat store.
struct TChatListBench {
    // Members are destroyed in reverse order, so the folder goes last, after the store whose
    // chat.db lies in it. List is built from State, Store, Conversations and Host and therefore
    // comes after them.
    QTemporaryDir Dir;
    TChatState State;
    std::unique_ptr<TChatStore> Store;
    std::unique_ptr<TChatFrame> View;
    std::unique_ptr<TConversations> Conversations;
    TQuietHost Host;
    std::unique_ptr<TchatListFrame> List;

    TChatListBench()
    {
        SetProgramFolder(Dir.path());
        WriteEmptyChatStore(Dir.filePath("chat.db"));
        Store = std::make_unique<TChatStore>(Dir.filePath("chat.db"), QString());
        State.SelfUser = std::make_unique<TSelfUserObj>();
        State.SelfUser->Fid = 7;
        State.SelfUser->FSchoolId = 900;
        State.SelfUser->FName = QStringLiteral("我");
        // Position i holds id 1000 + i, which the benchmarks rely on: SchoolUserList[499] is
        // member 1499.
        for (int i = 0; i < 1'000; ++i) {
            const int32_t id = 1'000 + i;
            auto m = std::make_unique<TSelfUserObj>();
            m->Fid = id;
            m->FName = QStringLiteral("成员%1").arg(m->Fid);
            m->FType = NodePerson;
            State.SchoolUserList.Add(QString::number(id), std::move(m));
        }
        for (int i = 1; i <= 300; ++i) {
            auto g = std::make_unique<TSelfUserObj>();
            g->Fid = i;
            g->FName = QStringLiteral("班级%1").arg(i);
            g->FType = NodeClass;
            g->FHeadid = QStringLiteral("banji");
            State.GroupObjList.Add(QString::number(i), std::move(g));
        }
        View = std::make_unique<TChatFrame>();
        View->resize(618, 511);
        View->WrapTrace() = TTraceFile(QString());
        Conversations = std::make_unique<TConversations>(State, Store.get());
        // A plain pointer: View stays owned here and, declared before Conversations, outlives it.
        Conversations->ChatView = View.get();
        NewList();
    }
    ~TChatListBench()
    {
        // The list goes first, while the program folder is still set and the objects it was built
        // from are alive.
        List.reset();
        SetProgramFolder(QString());
    }
    void NewList()
    {
        // Without this reset the assignment below would build the new list while the old one still
        // existed.
        List.reset();
        List = std::make_unique<TchatListFrame>(State, Store.get(), *Conversations, Host);
    }
};

void BM_RestoreChatList500(benchmark::State& state)
{
    TChatListBench b;
    // 250 class entries and 250 private ones, as the shutdown saved them.
    std::vector<TChatEntryCount> entries;
    for (int i = 1; i <= 250; ++i)
        entries.push_back({i, uint8_t(i % 3), NodeClass});
    // The ids run from 1000 to 1747 in steps of 3, all within the 1,000 members, so each saved
    // entry has a user to be found.
    for (int i = 0; i < 250; ++i)
        entries.push_back({1'000 + 3 * i, uint8_t(i % 4), NodePerson});
    if (!b.Store->SaveChatEntries(7, entries))
        state.SkipWithError("entries not saved");
    for (auto _ : state) {
        state.PauseTiming();
        // Each run needs an empty list, or the second would meet the 500 entries of the first;
        // building it stays outside the timing.
        b.NewList();
        state.ResumeTiming();
        b.List->GetLocalDBGroupChatList();
        if (b.List->ListBox1->count() != 500)
            state.SkipWithError("entries missing");
    }
}
BENCHMARK(BM_RestoreChatList500)->Unit(benchmark::kMillisecond);

void BM_SendPrivateMessage(benchmark::State& state)
{
    TChatListBench b;
    TChatPane pane(b.State, b.Store.get(), *b.Conversations);
    pane.ChatList = b.List.get();
    // Members 1000 to 1499 get entries, so the receiver chosen below, 1250, already has one
    // halfway down the list.
    for (int i = 0; i < 500; ++i)
        b.List->AddChatList(b.State.SchoolUserList[i]);
    b.View->CurrentChatType = ChatTypePrivate;
    b.View->CurrentUserID = 1'250;
    const QString text = QStringLiteral("今天的作业做完了吗？我们下午一起复盘昨天那盘棋吧。");
    int sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing before sends 200, 400 and so on keeps the view and the message cache at 200
        // messages or fewer, so the time of a send does not grow with the number of runs. The rows
        // in the store stay.
        if (++sent % 200 == 0) {
            b.View->ClearAll();
            b.State.PrivateMsgList.Clear();
        }
        {
            // Nothing here takes frames off the queue, so it is emptied by hand. The inner block
            // frees the lock before the click, which queues a frame itself.
            std::lock_guard lock(b.State.FrameListLock);
            b.State.SendFrameList.clear();
        }
        pane.InputMemo->setPlainText(text);
        state.ResumeTiming();
        pane.Image5Click();
    }
}
BENCHMARK(BM_SendPrivateMessage)->Unit(benchmark::kMicrosecond);

void BM_AddChatList500(benchmark::State& state)
{
    const bool fresh = state.range(0) != 0;
    TChatListBench b;
    for (int i = 0; i < 500; ++i)
        b.List->AddChatList(b.State.SchoolUserList[i]);
    // Member 1499 is the last one added above; member 1700 has no entry yet.
    TSelfUserObj& last = b.State.SchoolUserList[499];
    TSelfUserObj& other = b.State.SchoolUserList[700];
    for (auto _ : state) {
        if (fresh) {
            b.List->AddChatList(other);
            state.PauseTiming();
            // With 500 entries present the new one makes 501 rows, the last being row 500.
            // Deleting it untimed brings the list back to 500, so each run adds to a list of the
            // same length.
            b.List->theSelectedItem = b.List->ListBox1->item(500);
            b.List->DeleteChat();
            state.ResumeTiming();
        } else {
            ++last.UnreadNumber;
            b.List->AddChatList(last);
        }
    }
}
// Argument 0 times the entry already listed, 1 the new one.
BENCHMARK(BM_AddChatList500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The default setup gives the offscreen widgets application the frames need; the program
    // folder is set by each TChatListBench.
    return bench::RunBenchmarks(argc, argv);
}
