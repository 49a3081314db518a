// The conversations: opening from the caches and the chat store, older pages until none are
// left, live messages for the open conversation and for others, offline pages stored in one
// transaction and shown at once, and the ids that live records take from the store.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "chat/FrameChatShow.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/conversations.h"
#include "chat/tests/chatEntriesSupport.h"
#include "chat/tests/rosterSupport.h"
#include "chat/userlist.h"
#include "common/dayTime.h"
#include "platform/rtl/paths.h"

namespace conversations_test {

using namespace chat;

QDateTime At(int Minute)
{
    return QDateTime(QDate(2024, 3, 15), QTime(9, 0)).addSecs(60 * Minute);
}

// A roster panel whose message hooks lead to the conversations.
struct TRosterLink {
    TUserListPanel Panel;
    TRosterLink(TChatState& State, TChatStore* Store, TConversations& Conv)
        : Panel(State, Store, TClassDataConfig{}, nullptr, false)
    {
        Panel.Conversations = &Conv;
    }
};

// Own user 7 (school 900) with members 5 and 6, teacher 8, the school group and class 12.
class Conversations : public ::testing::Test {
protected:
    Conversations()
    {
        store = test::OpenEmptyChatStore(dir);
        test::SetOwnUser(state);
        member(5, QStringLiteral("小明"));
        member(6, QStringLiteral("小红"));
        member(8, QStringLiteral("王老师"));
        group(QStringLiteral("ss900"), 900, NodeSchool);
        group(QStringLiteral("12"), 12, NodeClass);
        view = test::MakeChatView(metrics);
        conv = std::make_unique<TConversations>(state, store.get());
        conv->ChatView = view.get();
        conv->Now = [this] { return At(500 + ++ticks); };
        conv->AddChatList = [this](TSelfUserObj& Node) {
            chatList << QStringLiteral("%1:%2").arg(Node.Fid).arg(Node.UnreadNumber);
        };
    }
    ~Conversations() override { SetProgramFolder(QString()); }

    TSelfUserObj& member(int32_t Id, const QString& Name)
    {
        auto m = std::make_unique<TSelfUserObj>();
        m->Fid = Id;
        m->FName = Name;
        m->FHeadid = QString::number(Id);
        m->FType = NodePerson;
        return state.SchoolUserList.Add(QString::number(Id), std::move(m));
    }
    TSelfUserObj& group(const QString& Key, int32_t Id, uint8_t Type)
    {
        auto g = std::make_unique<TSelfUserObj>();
        g->Fid = Id;
        g->FType = Type;
        return state.GroupObjList.Add(Key, std::move(g));
    }
    // Stores N private messages: odd ones from the partner, even ones from the own user.
    void StorePrivate(int32_t Partner, int N, const QString& Prefix = "m")
    {
        for (int i = 1; i <= N; ++i) {
            const bool fromPartner = i % 2 == 1;
            ASSERT_GT(store->InsertMessage(fromPartner ? Partner : 7, fromPartner ? 7 : Partner,
                                           At(i), Prefix + QString::number(i), 1, 1, "x", "1"),
                      0);
        }
    }
    void StoreGroup(int32_t ClassId, int N)
    {
        for (int i = 1; i <= N; ++i)
            ASSERT_GT(store->InsertGroupMessage(i % 2 ? 5 : 6, 7, At(i), "g" + QString::number(i),
                                                1, 1, ClassId, 900, "x", "1"),
                      0);
    }
    // The messages the view shows, top to bottom, as side + text.
    QStringList Shown() const
    {
        QStringList out;
        chat::TSelfListView* list = view->ChatListView();
        for (int32_t i = 0; i < list->GetItemsCount(); ++i) {
            const chat::TSelfListItem* row = list->Row(i);
            if (row && !row->isFree && !row->AlwaysOnTop)
                out << QString::number(row->SendUserType) + row->MsgStr;
        }
        return out;
    }
    static QStringList Texts(const QString& Prefix, int From, int To)
    {
        QStringList out;
        for (int i = From; i <= To; ++i)
            out << QString(i % 2 ? "2" : "1") + Prefix + QString::number(i);
        return out;
    }
    int CachedOf(const TConversation& C) const
    {
        const auto& cache = C.IsPrivate() ? state.PrivateMsgList : state.GroupMsgList;
        int n = 0;
        for (int i = 0; i < cache.Count(); ++i)
            n += conv->Belongs(cache[i], C) ? 1 : 0;
        return n;
    }
    // Live records of member 5 in the private cache, as if received earlier.
    void CacheLive(int N, int32_t Id = 0)
    {
        for (int i = 0; i < N; ++i) {
            auto r = std::make_unique<TMessageObj>();
            r->fid = 5;
            r->FReceiveID = 7;
            r->MsgID = Id ? Id + i : 0;
            r->ftype = 1;
            r->FContent = "live" + QString::number(i);
            r->FTime = At(300 + i);
            state.PrivateMsgList.Add(QString(), std::move(r));
        }
    }

    QTemporaryDir dir;
    test::TFlatMetrics metrics;
    std::unique_ptr<TChatStore> store;
    TChatState state;
    std::unique_ptr<TChatFrame> view;
    std::unique_ptr<TConversations> conv;
    QStringList chatList;
    int ticks = 0;
};

TEST_F(Conversations, OpeningReadsTheStoreByHowManyRecordsAreCached)
{
    // 45 stored messages with member 5 (ids 1 … 45); the cache holds the newest n of them.
    struct TCase {
        int Cached;
        QStringList Shown;
        bool NoMore;
        int CachedAfter;
    };
    const TCase cases[] = {
        {0, Texts("m", 26, 45), false, 20},  // nothing cached: the newest page of 20
        {5, Texts("m", 21, 45), false, 25},  // 1 to 9: a page below the lowest, with the five
        {12, Texts("m", 34, 45), false, 12}, // 10 or more: the store is not read
    };
    for (const TCase& c : cases) {
        state.PrivateMsgList.Clear();
        if (store->NewestMessages(7, 5).empty())
            StorePrivate(5, 45);
        const TConversation five = TConversation::Private(5);
        // Cache the newest c.Cached rows as an earlier reading would have.
        view->CurrentUserID = -1;
        if (c.Cached > 0) {
            for (const TStoredMessage& row : store->NewestMessages(7, 5)) {
                if (row.id > 45 - c.Cached) {
                    auto r = std::make_unique<TMessageObj>();
                    r->MsgID = int32_t(row.id);
                    r->fid = row.fuserid1;
                    r->FReceiveID = row.fuserid2;
                    r->FContent = row.fcontent;
                    r->FTime = row.ftime;
                    r->ftype = 1;
                    state.PrivateMsgList.Insert(0, QString(), std::move(r));
                }
            }
        }
        conv->OpenPrivateChat(5);
        EXPECT_EQ(Shown(), c.Shown) << c.Cached;
        EXPECT_EQ(view->NoMoreMessage(), c.NoMore) << c.Cached;
        EXPECT_EQ(CachedOf(five), c.CachedAfter) << c.Cached;
        EXPECT_EQ(view->CurrentChatType, ChatTypePrivate);
        EXPECT_EQ(view->CurrentUserID, 5);
        EXPECT_EQ(view->CurrentMsgID_Low, 45 - c.Shown.size() + 1) << c.Cached;
    }
}

TEST_F(Conversations, AnEmptyConversationIsMarkedAsHavingNoMore)
{
    conv->OpenPrivateChat(6);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(view->NoMoreMessage());
    EXPECT_EQ(view->Hint(), QStringLiteral("没有更多数据了~~"));
}

TEST_F(Conversations, OlderPagesComeInTwentiesForPrivateAndThirtiesForGroupsUntilNoneAreLeft)
{
    StorePrivate(5, 45);
    StoreGroup(12, 75);
    struct TCase {
        TConversation Conversation;
        std::vector<int> PageSizes; // shown after opening and after each older page
    };
    const TCase cases[] = {
        {TConversation::Private(5), {20, 20, 5, 0}},
        {TConversation::Group(12), {20, 30, 25, 0}},
    };
    for (const TCase& c : cases) {
        conv->Open(c.Conversation);
        int total = 0;
        for (size_t page = 0; page < c.PageSizes.size(); ++page) {
            if (page > 0) {
                view->NowLoading = true;
                if (c.Conversation.IsPrivate())
                    conv->LoadMorePrivate();
                else
                    conv->LoadMoreGroup();
                EXPECT_FALSE(view->NowLoading);
            }
            total += c.PageSizes[page];
            EXPECT_EQ(Shown().size(), total) << c.Conversation.Id << " page " << page;
            EXPECT_EQ(view->NoMoreMessage(), page + 1 == c.PageSizes.size()) << page;
        }
        // The whole history, oldest first.
        const QStringList shown = Shown();
        const QString prefix = c.Conversation.IsPrivate() ? "m" : "g";
        EXPECT_TRUE(shown.first().endsWith(prefix + "1")) << shown.first().toStdString();
        EXPECT_TRUE(shown.last().endsWith(prefix + QString::number(total)));
    }
    // A group page is not asked of the private operation, nor the other way round.
    view->NowLoading = true;
    conv->LoadMorePrivate();
    EXPECT_TRUE(view->NowLoading);
}

TEST_F(Conversations, PagingGoesOnPastARunOfSendersTheMemberStoreDoesNotKnow)
{
    // Class 12: ids 1 … 5 from member 5, 6 … 30 from a member who left, 31 … 40 from member 6.
    for (int i = 1; i <= 40; ++i) {
        const int32_t sender = i <= 5 ? 5 : i <= 30 ? 99 : 6;
        store->InsertGroupMessage(sender, 7, At(i), "g" + QString::number(i), 1, 1, 12, 900, "x",
                                  "1");
    }
    conv->OpenGroupChat(12);
    EXPECT_EQ(Shown().size(), 10);
    conv->LoadMoreGroup();
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 15);
    EXPECT_EQ(shown.first(), "2g1");
    EXPECT_EQ(shown[5], "2g31");
    conv->LoadMoreGroup();
    EXPECT_TRUE(view->NoMoreMessage());
}

TEST_F(Conversations, OpeningTheConversationShownChangesNothing)
{
    StorePrivate(5, 3);
    conv->OpenPrivateChat(5);
    ASSERT_EQ(Shown().size(), 3);
    StorePrivate(5, 2, "n");
    conv->OpenPrivateChat(5);
    EXPECT_EQ(Shown().size(), 3);
    conv->OpenGroupChat(0);
    EXPECT_EQ(view->CurrentChatType, ChatTypeSchool);
    EXPECT_EQ(view->CurrentUserID, 0);
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(Conversations, MessagesFromSendersOutsideTheMemberStoreLeaveNoTrace)
{
    conv->ReceivePrivateMessage(99, 1, "a");
    conv->ReceiveSchoolMessage(99, 1, "b");
    conv->ReceiveClassMessage(99, 1, 12, "c");
    EXPECT_EQ(state.PrivateMsgList.Count() + state.GroupMsgList.Count(), 0);
    EXPECT_TRUE(store->NewestMessages(7, 99).empty());
    EXPECT_TRUE(store->NewestGroupMessages(0, 900).empty());
    EXPECT_TRUE(store->NewestGroupMessages(12, 900).empty());
    EXPECT_TRUE(chatList.isEmpty());
    // Nor does anything arrive without a view.
    conv->ChatView = nullptr;
    conv->ReceivePrivateMessage(5, 1, "d");
    EXPECT_EQ(state.PrivateMsgList.Count(), 0);
}

TEST_F(Conversations, LiveMessagesShowInTheOpenConversationAndCountAsUnreadElsewhere)
{
    conv->OpenPrivateChat(5);
    conv->ReceivePrivateMessage(5, 1, QStringLiteral("你好"));
    conv->ReceivePrivateMessage(6, 1, "hi");
    conv->ReceivePrivateMessage(6, 1, "again");
    conv->ReceiveSchoolMessage(6, 1, "all");
    conv->ReceiveClassMessage(8, 1, 12, "class");
    conv->ReceiveClassMessage(8, 1, 13, "unknown class");
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("2你好")});
    EXPECT_EQ(chatList, (QStringList{"6:1", "6:2", "900:1", "12:1"}));
    EXPECT_EQ(FindSchoolMember(state, 5)->UnreadNumber, 0);
    // Each is stored with its sender's name and head and the time it came.
    const auto six = store->NewestMessages(7, 6);
    ASSERT_EQ(six.size(), 2u);
    EXPECT_EQ(six[0].fcontent, "again");
    EXPECT_EQ(six[0].realname, QStringLiteral("小红"));
    EXPECT_EQ(six[0].headid, "6");
    EXPECT_EQ(six[0].fuserid2, 7);
    EXPECT_EQ(six[0].ftime, At(503));
    EXPECT_EQ(store->NewestGroupMessages(0, 900).size(), 1u);
    EXPECT_EQ(store->NewestGroupMessages(13, 900).size(), 1u);
    // The school message is not cached; the private and class ones are, with their rows' ids.
    EXPECT_EQ(state.PrivateMsgList.Count(), 3);
    EXPECT_EQ(state.GroupMsgList.Count(), 2);
    EXPECT_EQ(state.PrivateMsgList[2].MsgID, int32_t(six[0].id));
    // The school group open: the school message shows, a class message counts.
    conv->OpenGroupChat(0);
    conv->ReceiveSchoolMessage(8, 1, "school");
    conv->ReceiveClassMessage(8, 1, 12, "class2");
    EXPECT_EQ(Shown().last(), "2school");
    EXPECT_EQ(chatList.last(), "12:2");
    // Badges stop at 255.
    FindSchoolMember(state, 6)->UnreadNumber = 255;
    conv->ReceivePrivateMessage(6, 1, "more");
    EXPECT_EQ(FindSchoolMember(state, 6)->UnreadNumber, 255);
}

TEST_F(Conversations, ALiveMessageShowsOnlyInAConversationOfItsOwnKind)
{
    // Member 12 and class 12 share a number: each one's messages stay in its own conversation.
    member(12, QStringLiteral("十二"));
    conv->OpenGroupChat(12);
    conv->ReceivePrivateMessage(12, 1, "private");
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(FindSchoolMember(state, 12)->UnreadNumber, 1);
    conv->OpenPrivateChat(12);
    EXPECT_EQ(Shown(), QStringList{"2private"});
    conv->ReceiveClassMessage(5, 1, 12, "class");
    EXPECT_EQ(Shown(), QStringList{"2private"});
    EXPECT_EQ(state.GroupObjList.Find("12")->UnreadNumber, 1);
}

TEST_F(Conversations, LiveRecordsTakeTheirStoredIdsSoTheHistoryBelowThemStillShows)
{
    StorePrivate(5, 30);
    // Five messages arrive live before the conversation is first opened.
    for (int i = 0; i < 5; ++i)
        conv->ReceivePrivateMessage(5, 1, "live" + QString::number(i));
    conv->OpenPrivateChat(5);
    // The five and the 20 stored below them; ten more on the next page.
    ASSERT_EQ(Shown().size(), 25);
    EXPECT_EQ(Shown().first(), "2m11");
    EXPECT_EQ(Shown().last(), "2live4");
    EXPECT_FALSE(view->NoMoreMessage());
    conv->LoadMorePrivate();
    EXPECT_EQ(Shown().size(), 35);
    EXPECT_EQ(Shown().first(), "2m1");
    // A message the user sent and stored is cached under its row's id as well.
    const int64_t id = store->InsertMessage(7, 6, At(900), "sent", 1, 1, "我", "3");
    conv->CacheSentMessage(TConversation::Private(6), 1, "sent", At(900), id);
    EXPECT_EQ(state.PrivateMsgList[state.PrivateMsgList.Count() - 1].MsgID, int32_t(id));
    conv->OpenPrivateChat(6);
    EXPECT_EQ(Shown(), QStringList{"1sent"});
}

TEST_F(Conversations, OfflinePagesAreStoredInOneTransactionWithTheirTimesAndOpened)
{
    TRosterLink link(state, store.get(), *conv);
    // Frame 24: two messages of member 5 in two pages; frame 26: the school, one from an
    // unknown sender; frame 27: class 12.
    test::TBody p24;
    p24.U32(5).Time(At(1)).U8(1).Text(QStringLiteral("早上好")).Time(At(2)).U8(1).Text("bye");
    const QByteArray body24 = p24;
    const QByteArray half1 = body24.left(9), half2 = body24.mid(9);
    link.Panel.ReadPageInfoStream(test::TBody().U16(1).U16(2).Raw(half1), 24);
    EXPECT_EQ(store->NewestMessages(7, 5).size(), 0u);
    link.Panel.ReadPageInfoStream(test::TBody().U16(2).U16(2).Raw(half2), 24);
    const auto rows = store->NewestMessages(7, 5);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].ftime, At(1));
    EXPECT_EQ(rows[0].ftime, At(2));
    EXPECT_EQ(rows[1].realname, QStringLiteral("小明"));
    EXPECT_EQ(view->CurrentUserID, 5);
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("2早上好"), "2bye"}));

    test::TBody p26;
    p26.U32(6).Time(At(3)).U8(1).Text("s1").U32(99).Time(At(4)).U8(1).Text("lost");
    p26.U32(8).Time(At(5)).U8(1).Text("s2");
    link.Panel.ReadPageInfoStream(test::TBody().U16(1).U16(1).Raw(p26), 26);
    EXPECT_EQ(view->CurrentChatType, ChatTypeSchool);
    EXPECT_EQ(Shown(), (QStringList{"2s1", "2s2"}));
    EXPECT_EQ(store->NewestGroupMessages(0, 900).size(), 2u);

    test::TBody p27;
    p27.U16(12).U32(5).Time(At(6)).U8(1).Text("c1");
    link.Panel.ReadPageInfoStream(test::TBody().U16(1).U16(1).Raw(p27), 27);
    EXPECT_EQ(view->CurrentChatType, ChatTypeClass);
    EXPECT_EQ(view->CurrentUserID, 12);
    EXPECT_EQ(Shown(), QStringList{"2c1"});
    const auto classRows = store->NewestGroupMessages(12, 900);
    ASSERT_EQ(classRows.size(), 1u);
    EXPECT_EQ(classRows[0].ftime, At(6));

    // An unknown sender's private set is not stored and opens nothing.
    link.Panel.ReadPageInfoStream(test::TBody().U16(1).U16(1).U32(99).Time(At(7)).U8(1).Text("x"),
                                  24);
    EXPECT_EQ(view->CurrentUserID, 12);
    EXPECT_TRUE(store->NewestMessages(7, 99).empty());
}

TEST_F(Conversations, OfflineMessagesForTheShownConversationAppearAtOnce)
{
    TRosterLink link(state, store.get(), *conv);
    StorePrivate(5, 3);
    conv->OpenPrivateChat(5);
    ASSERT_EQ(Shown().size(), 3);
    link.Panel.ReadPageInfoStream(
        test::TBody().U16(1).U16(1).U32(5).Time(At(8)).U8(1).Text("offline"), 24);
    EXPECT_EQ(Shown().size(), 4);
    EXPECT_EQ(Shown().last(), "2offline");
}

TEST_F(Conversations, AFailedOfflineSetIsRolledBackWhole)
{
    TRosterLink link(state, store.get(), *conv);
    StorePrivate(5, 2);
    // The group table gone: the school's set fails, the private rows stored before stay.
    store->Database().Exec("drop table groupmessage");
    link.Panel.ReadPageInfoStream(test::TBody().U16(1).U16(1).U32(6).Time(At(3)).U8(1).Text("s1"),
                                  26);
    EXPECT_EQ(store->NewestMessages(7, 5).size(), 2u);
    EXPECT_EQ(state.GroupMsgList.Count(), 0);
    EXPECT_EQ(view->CurrentChatType, ChatTypeSchool);
}

TEST_F(Conversations, AHistoryAndNewMessagesArriveThroughTheRosterLines)
{
    TRosterLink link(state, store.get(), *conv);
    StorePrivate(5, 4);
    conv->OpenPrivateChat(5);
    link.Panel.CheckMsgFromSocket(QStringLiteral("onlineMsg`5`1`新消息"));
    link.Panel.CheckMsgFromSocket(QStringLiteral("classOnlineMsg`6`1`12`班级"));
    EXPECT_EQ(Shown(), (QStringList{"2m1", "1m2", "2m3", "1m4", QStringLiteral("2新消息")}));
    EXPECT_EQ(state.GroupObjList.Find("12")->UnreadNumber, 1);
    // The roster panel's own operations reach the same conversations.
    link.Panel.OpenPrivateChat(*FindSchoolMember(state, 6));
    EXPECT_EQ(view->CurrentUserID, 6);
    link.Panel.LoadMoreChatData();
    EXPECT_TRUE(view->NoMoreMessage());
}

} // namespace conversations_test
