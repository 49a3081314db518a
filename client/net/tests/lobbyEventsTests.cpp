/*
 * Feeds an offline lobby the events that follow the lists: arrivals and departures, games that
 * start, change stage and end, private messages, notices and teacher requests. The checks read the
 * lists, the chat lines with their records, the frames sent, the sounds and the words to the main
 * form. Most tests start from Login, which loads a fixed set of users. The last one runs a long
 * pseudo-random sequence against the lobby and a simple array model side by side and compares both
 * after each step.
 */
#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "client/net/tests/lobbyTestSupport.h"

using namespace lobbytest;

namespace {

// The trailing 1 is the role. It makes the own user a teacher, on which the help request and the
// teacher's game below depend.
const TUserSpec Self{100, QStringLiteral("me"), 1500, 7, 1};

QString Base64Of(const QString& Text)
{
    return Base64EncodeText(Text).trimmed();
}

// The frame of a private message to UserId as the link builds it.
QByteArray PrivateFrame(int32_t UserId, const QString& Text)
{
    // Not trimmed, unlike the text of a fed line: whatever the encoder puts at the end is sent and
    // counted in the length.
    const QByteArray b64 = Base64EncodeText(Text).toLatin1();
    // The 7 added to the text covers the rest of the frame: one kind byte, four for the user id
    // and two for the length of the text.
    return TBytes().i16(int(b64.size()) + 7).u8(15).i32(UserId).b16(b64.constData()).bytes();
}

} // namespace

class LobbyEvents : public LobbyTest {
protected:
    // Starts with three listed users: the own one, "pal" with an alias and a place, and "foe"
    // without them. Frames sent during loading are dropped, so a later Sent() shows answers to the
    // test's own lines.
    void Login()
    {
        MakeOffline();
        TUserSpec partner{5, QStringLiteral("pal"), 2300, 9};
        partner.Alias = QStringLiteral("小明");
        partner.Where = QStringLiteral("杭州");
        LoadLists({Self, partner, {6, QStringLiteral("foe"), 2000, 9}});
        ForgetSent();
    }
};

TEST_F(LobbyEvents, UserWhoLeavesDuringAGameAndReturnsIsReattachedAndListedOnce)
{
    Login();
    Feed(QStringLiteral("240003 ") + GameRow(30, 5, 6));
    // The game stays although white has left. Its player pointer must become null, as the user is
    // removed, while name, alias and id are kept in the game so that he can be recognised.
    Feed(QStringLiteral("240002 5"));
    TSingleMatch* game = Lobby->FindGameById(30);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->whitePlayer, nullptr);
    EXPECT_EQ(game->wsbrokenUserName, QStringLiteral("pal"));
    EXPECT_EQ(game->wsbroken_aliasName, QStringLiteral("小明"));
    EXPECT_EQ(game->wsbroken_id, 5);
    EXPECT_EQ(Lobby->FindUserById(5), nullptr);
    // The entry is filed under the account name, not under the id or the alias.
    EXPECT_EQ(Lobby->BrokenUsers.count(QStringLiteral("pal")), 1u);

    TUserSpec back{5, QStringLiteral("pal"), 2300, 9};
    back.Alias = QStringLiteral("小明");
    Feed(QStringLiteral("240001 ") + UserRow(back));
    // The same arrival twice: the second must neither add a row nor disturb the seat just taken
    // back.
    Feed(QStringLiteral("240001 ") + UserRow(back));
    ASSERT_NE(Lobby->FindUserById(5), nullptr);
    // The seat must point to the newly listed object, since the earlier one went with the
    // departure.
    EXPECT_EQ(game->whitePlayer, Lobby->FindUserById(5));
    EXPECT_EQ(UserOrder().count(5), 1);
    EXPECT_TRUE(Lobby->BrokenUsers.empty());

    // A game whose player leaves and whose game then ends leaves nothing behind.
    Feed(QStringLiteral("240002 6"));
    // Black is away when the game ends, so ending it must cope with a seat that has no player. The
    // caption then counts 0 games.
    Feed(QStringLiteral("240004 30 黑中盘胜"));
    EXPECT_EQ(Lobby->FindGameById(30), nullptr);
    EXPECT_EQ(Lobby->Text5->text(), QStringLiteral("对局列表( 0 对局进行中)"));
}

TEST_F(LobbyEvents, PrivateMessagesAreRefusedShownOrAnsweredByTheBoxes)
{
    Login();
    Lobby->CheckBox2->setChecked(true);
    Feed(QStringLiteral("230006 5 ") + Base64Of(QStringLiteral("你好")));
    EXPECT_TRUE(ChatTexts().isEmpty());
    // The refusal goes back to the sender, id 5, and nothing appears in the chat.
    EXPECT_EQ(Hex(Sent()), Hex(PrivateFrame(5, QStringLiteral("用户拒绝密聊！"))));

    // The other side's own refusal is shown and never answered.
    Feed(QStringLiteral("230006 5 ") + Base64Of(QStringLiteral("用户拒绝密聊！")));
    EXPECT_EQ(ChatTexts(), QStringList{QStringLiteral("[小明[") + RatingToRankText(2300) +
                                       QStringLiteral("]]对你说：用户拒绝密聊！")});
    EXPECT_TRUE(Sent().isEmpty());

    // Blocked senders are refused while the box for them is ticked.
    Lobby->CheckBox2->setChecked(false);
    Lobby->CheckBox3->setChecked(true);
    // Blocking goes by account name, while the message names its sender by id 6, so the lobby has
    // to look him up in the list first.
    Lobby->BlackList = {QStringLiteral("foe")};
    Feed(QStringLiteral("230006 6 ") + Base64Of(QStringLiteral("hi")));
    EXPECT_EQ(Hex(Sent()), Hex(PrivateFrame(6, QStringLiteral("用户拒绝密聊！"))));
    // Still the one line from before: a blocked message leaves no trace in the chat.
    EXPECT_EQ(ChatTexts().size(), 1);

    // An unlisted sender is ignored.
    Feed(QStringLiteral("230006 77 ") + Base64Of(QStringLiteral("hi")));
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(ChatTexts().size(), 1);
}

TEST_F(LobbyEvents, FirstPartnerIsAddedAndSelectedLaterOnesOnlyAdded)
{
    Login();
    // The combo box and talkOppId belong together by index, so they are emptied together. Without
    // the channels from the own row, the first partner becomes entry 0.
    Lobby->ComboBox1->clear();
    Lobby->talkOppId.clear();
    Feed(QStringLiteral("230006 5 ") + Base64Of(QStringLiteral("你好")));
    ASSERT_EQ(Lobby->ComboBox1->count(), 1);
    // The entry reads alias, rank in square brackets and place in round ones.
    EXPECT_EQ(Lobby->ComboBox1->itemText(0),
              QStringLiteral("小明[") + RatingToRankText(2300) + QStringLiteral("](杭州)"));
    EXPECT_EQ(Lobby->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Lobby->talkOppId, QStringList{QStringLiteral("5")});
    ASSERT_EQ(Lobby->ChatInfoList.size(), 1u);
    EXPECT_EQ(Lobby->ChatInfoList[0]->InfoType, 1);
    EXPECT_EQ(Lobby->ChatInfoList[0]->userid, QStringLiteral("pal"));
    EXPECT_EQ(Lobby->ChatInfoList[0]->color, QColor(0xFF336DEC));

    // A second message from the same partner must not add him again; only the new sender 6 gets an
    // entry.
    Feed(QStringLiteral("230006 5 ") + Base64Of(QStringLiteral("again")));
    Feed(QStringLiteral("230006 6 ") + Base64Of(QStringLiteral("hi")));
    EXPECT_EQ(Lobby->talkOppId, (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_EQ(Lobby->ComboBox1->count(), 2);
    // The selection stays on the first partner, so a message from someone else does not change
    // whom the user is writing to.
    EXPECT_EQ(Lobby->ComboBox1->currentIndex(), 0);
}

TEST_F(LobbyEvents, GameStageValuesSetTheStatus)
{
    Login();
    Feed(QStringLiteral("240003 ") + GameRow(30, 5, 6));
    // The edges are 49 to 50 and 149 to 150. The values 2000 and 3000 have meanings of their own,
    // and 2500 shows that 2000 is a single value and not the start of a range.
    const std::pair<int, TMatchStatus> cases[] = {{0, tmStart},    {49, tmStart},   {50, tmMiddle},
                                                  {149, tmMiddle}, {150, tmEnd},    {2500, tmEnd},
                                                  {2000, tmCalc},  {3000, tmBroken}};
    for (const auto& [value, status] : cases) {
        Feed(QStringLiteral("240005 30 ") + QString::number(value));
        EXPECT_EQ(Lobby->FindGameById(30)->MatchStatus, status) << value;
    }
}

TEST_F(LobbyEvents, TeacherHelpIsShownOnlyToTheAskersSchoolWithItsSound)
{
    Login();
    // The asker "kid" shares school 7 with the own user, while his opponent "away" is from school
    // 3. One game therefore serves both the shown and the ignored request.
    Feed(QStringLiteral("240001 ") + UserRow({8, QStringLiteral("kid"), 900, 7}));
    Feed(QStringLiteral("240001 ") + UserRow({9, QStringLiteral("away"), 900, 3}));
    Feed(QStringLiteral("240003 ") + GameRow(31, 8, 9));
    // Counted now, so that lines the arrivals and the new game may have caused do not matter.
    const qsizetype lines = ChatTexts().size();
    Feed(QStringLiteral("280001 9 31"));
    EXPECT_EQ(ChatTexts().size(), lines);
    EXPECT_TRUE(Sounds.Files.isEmpty());

    Feed(QStringLiteral("280001 8 31"));
    ASSERT_EQ(ChatTexts().size(), lines + 1);
    EXPECT_TRUE(
        ChatTexts().last().startsWith(QStringLiteral("kid[") + RatingToRankText(900) +
                                      QStringLiteral("] 在对局室31碰到麻烦，请求老师协助！")));
    // The record behind the chat line carries both players and the game number along with the
    // text.
    const TChatInfo* line = Lobby->ChatInfoList.back();
    EXPECT_EQ(line->InfoType, 3);
    EXPECT_EQ(line->blackplayer, QStringLiteral("away"));
    EXPECT_EQ(line->whiteplayer, QStringLiteral("kid"));
    EXPECT_EQ(line->gameid, 31);
    // Exactly one sound in all, so the ignored request above has played nothing.
    EXPECT_EQ(Sounds.Files, QStringList{QStringLiteral("wav/1012.wav")});

    // A student sees no request.
    Lobby->selfRoleID = 0;
    Feed(QStringLiteral("280001 8 31"));
    EXPECT_EQ(ChatTexts().size(), lines + 1);
}

TEST_F(LobbyEvents, NoticesGoToTheMainFormOrTheChatByTheirPrefix)
{
    Login();
    // An open room, used to check that a public notice is spoken there as well as in the lobby's
    // chat.
    TRecordingRoom& room = AddRoom(12, 1);
    // The letter before the bracket chooses the word for the main form: p gives showgonggao and W
    // gives wenzi. Only the text inside the brackets is passed on, so "rest" and "x" disappear.
    Feed(QStringLiteral("260001 ") + Base64Of(QStringLiteral("p[Match Notice]rest")));
    Feed(QStringLiteral("260001 ") + Base64Of(QStringLiteral("W[文字]x")));
    Feed(QStringLiteral("260001 ") + Base64Of(QStringLiteral("<b>大家好</b>")));
    EXPECT_TRUE(Words.contains(QStringLiteral("showgonggao Match Notice")));
    EXPECT_TRUE(Words.contains(QStringLiteral("wenzi 文字")));
    EXPECT_EQ(ChatTexts(), QStringList{QStringLiteral("[系统公告]：<b>大家好</b>")});
    // One entry: the two notices for the main form were not repeated in the room.
    EXPECT_EQ(room.Spoken, QStringList{QStringLiteral("[系统公告]：<b>大家好</b>")});
    Feed(QStringLiteral("230005 5 ") + Base64Of(QStringLiteral("放学")));
    EXPECT_EQ(ChatTexts().last(), QStringLiteral("[学校公告]：放学"));
    EXPECT_EQ(Lobby->ChatInfoList.back()->color, QColor(0xFF0000FF));
}

TEST_F(LobbyEvents, FriendsAreAnnouncedWhenTheyComeAndGo)
{
    Login();
    // Friends are listed by account name, while the announcement shows the alias, so the two
    // differ here on purpose.
    Lobby->FriendList = {QStringLiteral("buddy")};
    TUserSpec buddy{11, QStringLiteral("buddy"), 1000, 3};
    buddy.Alias = QStringLiteral("阿强");
    Feed(QStringLiteral("240001 ") + UserRow(buddy));
    Feed(QStringLiteral("240001 ") + UserRow({12, QStringLiteral("stranger")}));
    Feed(QStringLiteral("240002 11"));
    // The stranger comes and goes between the friend's events; exactly two chat lines prove that
    // he is not announced.
    Feed(QStringLiteral("240002 12"));
    const QString rank = RatingToRankText(1000);
    EXPECT_EQ(ChatTexts(),
              (QStringList{QStringLiteral("好友 阿强[") + rank + QStringLiteral("] 进入对局室大厅"),
                           QStringLiteral("好友 阿强[") + rank + QStringLiteral("] 下线了")}));
    EXPECT_EQ(Lobby->ChatInfoList[0]->color, QColor(0xFFD34D4C));
    EXPECT_EQ(Lobby->ChatInfoList[1]->color, QColor(0xFF686868));
}

TEST_F(LobbyEvents, NewGamesAreListedAnnouncedWhenNotableAndUserDataChanges)
{
    Login();
    Feed(QStringLiteral("240001 ") + UserRow({20, QStringLiteral("ace"), 5600, 3}));
    Feed(QStringLiteral("240001 ") + UserRow({21, QStringLiteral("pro"), 5800, 3}));
    Feed(QStringLiteral("241003 ") + GameRow(40, 20, 21));
    EXPECT_NE(Lobby->FindGameById(40), nullptr);
    EXPECT_TRUE(ChatTexts().isEmpty()); // only "240003" announces
    // Ratings of 5600 and 5800 make this a game of strong players. White is 21, yet the line
    // starts with "ace", so black is named first.
    Feed(QStringLiteral("240003 ") + GameRow(41, 21, 20));
    ASSERT_EQ(ChatTexts().size(), 1);
    EXPECT_TRUE(ChatTexts()[0].startsWith(QStringLiteral("**高手对局** 对局室[41]ace[")));
    EXPECT_EQ(Lobby->ChatInfoList[0]->color, QColor(0xFF3333EE));
    // A teacher's game is announced whatever the levels; the own game is listed too.
    Feed(QStringLiteral("240003 ") + GameRow(42, 100, 6));
    EXPECT_TRUE(ChatTexts().last().startsWith(QStringLiteral("**教师指导棋** 对局室[42]")));
    // Games 40 and 41 both add up to 11400, and the later one stands in front. Game 42 has 1500 +
    // 2000 = 3500 and comes last.
    EXPECT_EQ(GameOrder(), (QList<int32_t>{41, 40, 42})); // an equal key goes first
    EXPECT_EQ(Lobby->Text5->text(), QStringLiteral("对局列表( 3 对局进行中)"));

    // The second value is the new rating and the last one the courage. The rank must be worked out
    // again from 3100, as the line does not carry it.
    Feed(QStringLiteral("240008 6 3100 10 2 1 77"));
    const TSingleUser* foe = Lobby->FindUserById(6);
    EXPECT_EQ(foe->levelscore, 3100);
    EXPECT_EQ(foe->rank, RatingToRankText(3100));
    EXPECT_EQ(foe->brave, 77);
}

namespace {

// The lists as a plain array each would keep them, the reference for the lobby's own: entries
// in key order, a transfer's rows appended and then sorted (equal keys keeping their order), an
// arrival placed before the first entry whose key is not smaller, a departure's games keeping
// his seat, a return taking back the first kept seat in list order.
struct TListModel {
    // Smaller keys come first. The score is kept as well because a game's key is built from it.
    struct TUser {
        int64_t Key;
        int32_t Id, Score;
    };
    // An id stays in Seat when its player leaves and only Kept changes, so a seat can be matched
    // to him when he returns.
    struct TGame {
        int64_t Key;
        int32_t Id;
        int32_t Seat[2]; // white, black: the player's id, or the id kept for him
        bool Kept[2];
    };
    std::vector<TUser> Users;
    std::vector<TGame> Games;

    const TUser* user(int32_t Id) const
    {
        for (const TUser& u : Users)
            if (u.Id == Id)
                return &u;
        return nullptr;
    }
    TGame* game(int32_t Id)
    {
        for (TGame& g : Games)
            if (g.Id == Id)
                return &g;
        return nullptr;
    }
    // Needs a list that is already sorted. lower_bound finds the first key that is not smaller, so
    // a new entry goes before those with an equal key: 5 put into 3, 5, 8 lands in front of the
    // old 5.
    template <class T> static void place(std::vector<T>& List, T Entry)
    {
        const auto at = std::lower_bound(List.begin(), List.end(), Entry.Key,
                                         [](const T& e, int64_t k) { return e.Key < k; });
        List.insert(at, Entry);
    }
    // Used after a transfer. It must be stable, because rows with equal keys keep the order they
    // arrived in, the opposite of what place does.
    template <class T> static void sort(std::vector<T>& List)
    {
        std::stable_sort(List.begin(), List.end(),
                         [](const T& a, const T& b) { return a.Key < b.Key; });
    }
    // A user already listed gets no second row, but the seats are searched all the same. One
    // arrival takes back one seat, so someone who left two games regains the second by a repeated
    // arrival.
    void Enter(int32_t Id, int32_t Score, int64_t Key)
    {
        if (!user(Id))
            place(Users, TUser{Key, Id, Score});
        for (TGame& g : Games) {
            for (int side = 0; side < 2; ++side) {
                if (g.Kept[side] && g.Seat[side] == Id) {
                    g.Kept[side] = false;
                    return;
                }
            }
        }
    }
    // An unlisted user changes nothing. In each game at most one seat is marked as kept, and the
    // row is erased after that.
    void Leave(int32_t Id)
    {
        if (!user(Id))
            return;
        for (TGame& g : Games) {
            // Black first, as the lobby keeps the seats.
            for (int side : {1, 0}) {
                if (!g.Kept[side] && g.Seat[side] == Id) {
                    g.Kept[side] = true;
                    break;
                }
            }
        }
        std::erase_if(Users, [Id](const TUser& u) { return u.Id == Id; });
    }
    bool CanStart(int32_t Id, int32_t White, int32_t Black)
    {
        return user(White) && user(Black) && !game(Id);
    }
    // CanStart must have returned true, since both user pointers are used unchecked. The sum is
    // negated so that ascending order puts the strongest first: 1000 and 1200 give -2200.
    TGame NewGame(int32_t Id, int32_t White, int32_t Black)
    {
        return {-(int64_t(user(White)->Score) + user(Black)->Score), Id, {White, Black}, {}};
    }
};

} // namespace

TEST_F(LobbyEvents, ComingsGoingsAndTransfersOrderTheListsAsOneSortedArrayWould)
{
    MakeOffline();
    TListModel model;
    // A fixed seed repeats the same sequence in each run, so a failing step number can be looked
    // up again.
    std::mt19937 random(20261218);
    // A plain remainder instead of a standard distribution, whose results may differ between
    // libraries. Bound must not be 0.
    const auto pick = [&random](int Bound) { return int(random() % uint32_t(Bound)); };
    // Two scores and two schools (the own one 7), so that many keys are equal.
    const auto spec = [](int32_t Id) {
        return TUserSpec{Id, QStringLiteral("u%1").arg(Id), 1000 + 200 * (Id % 2),
                         Id % 3 == 0 ? 7 : 9};
    };
    // The offsets outweigh the ratings used here. The own row gets 1500 - 100000 - 50000 =
    // -148500, user 3 gets 1200 - 50000 = -48800 and user 1 keeps 1200.
    const auto keyOf = [](const TUserSpec& U) {
        return int64_t(U.Score) - (U.Name == QLatin1String("me") ? 100000 : 0) -
               (U.School == 7 ? 50000 : 0);
    };
    // Also run on lists that are not empty: ids already present are skipped and the rest are
    // appended and sorted in. A user who comes back this way does not take a kept seat, so the
    // model leaves the games alone.
    const auto transferUsers = [&](const QList<int32_t>& Ids) {
        Feed(QStringLiteral("210003 --start--"));
        for (int32_t id : Ids) {
            const TUserSpec u = id == 100 ? Self : spec(id);
            Feed(QStringLiteral("210003 ") + UserRow(u));
            if (!model.user(id))
                model.Users.push_back({keyOf(u), id, u.Score});
        }
        Feed(QStringLiteral("210003 --stop--"));
        TListModel::sort(model.Users);
    };
    // Expects the players to be known, so it is called after the users' transfer. Rows the model
    // refuses are fed anyway, and the lobby has to refuse them too.
    const auto transferGames = [&](const QList<std::array<int32_t, 3>>& Games) {
        Feed(QStringLiteral("210004 --start--"));
        for (const auto& [id, white, black] : Games) {
            Feed(QStringLiteral("210004 ") + GameRow(id, white, black));
            if (model.CanStart(id, white, black))
                model.Games.push_back(model.NewGame(id, white, black));
        }
        Feed(QStringLiteral("210004 --stop--"));
        TListModel::sort(model.Games);
    };
    const auto expectSame = [&](int Step) {
        QList<int32_t> users, games;
        for (const TListModel::TUser& u : model.Users)
            users.append(u.Id);
        for (const TListModel::TGame& g : model.Games)
            games.append(g.Id);
        // Order first: once the ids agree, each game of the model is known to exist in the lobby
        // and can be dereferenced below.
        ASSERT_EQ(UserOrder(), users) << "step " << Step;
        ASSERT_EQ(GameOrder(), games) << "step " << Step;
        for (const TListModel::TGame& g : model.Games) {
            const TSingleMatch& m = *Lobby->FindGameById(g.Id);
            const TSingleUser* seats[2] = {m.whitePlayer, m.blackPlayer};
            const int32_t kept[2] = {m.wsbroken_id, m.bsbroken_id};
            for (int side = 0; side < 2; ++side) {
                // A seat without a player must be one the model marks as kept, and the other way
                // round. The id is then read from the player or from the value the lobby stored
                // for him.
                ASSERT_EQ(seats[side] == nullptr, g.Kept[side]) << "step " << Step;
                ASSERT_EQ(seats[side] ? seats[side]->ID : kept[side], g.Seat[side])
                    << "step " << Step;
            }
        }
    };

    // Ids 1 to 30 are listed at the start while the steps draw from 1 to 40, so arrivals of new
    // users and departures of unknown ones both occur.
    QList<int32_t> first{100};
    for (int32_t id = 1; id <= 30; ++id)
        first.append(id);
    transferUsers(first);
    transferGames({{{500, 1, 2}}, {{501, 3, 4}}, {{502, 5, 6}}});
    expectSame(0);
    int32_t nextGame = 503;
    for (int step = 1; step <= 600; ++step) {
        const int32_t id = 1 + pick(40);
        // Arrivals, departures and new games have two chances in eight each, an ending one. The
        // last value is used for the rare transfers.
        switch (pick(8)) {
        case 0:
        case 1: {
            const TUserSpec u = spec(id);
            Feed(QStringLiteral("240001 ") + UserRow(u));
            model.Enter(id, u.Score, keyOf(u));
            break;
        }
        case 2:
        case 3:
            Feed(QStringLiteral("240002 ") + QString::number(id));
            model.Leave(id);
            break;
        case 4:
        case 5: {
            // The next id, with 40 wrapping round to 1, so a player is not paired with himself.
            const int32_t other = id % 40 + 1;
            Feed(QStringLiteral("240003 ") + GameRow(nextGame, id, other));
            if (model.CanStart(nextGame, id, other))
                TListModel::place(model.Games, model.NewGame(nextGame, id, other));
            // Advanced even when the game was refused, so a game number is not used again.
            ++nextGame;
            break;
        }
        case 6:
            // With no games left there is nothing to end, and pick(0) would divide by zero.
            if (!model.Games.empty()) {
                const int32_t game = model.Games[size_t(pick(int(model.Games.size())))].Id;
                Feed(QStringLiteral("240004 ") + QString::number(game) + QStringLiteral(" 0"));
                std::erase_if(model.Games, [game](const auto& g) { return g.Id == game; });
            }
            break;
        default:
            // Needs both this draw and a step divisible by 50, so at most 12 transfers happen.
            // Their ids go up to 60, beyond those the other steps use.
            if (step % 50 == 0) {
                transferUsers({id, 1 + pick(60), 1 + pick(60)});
                transferGames({{{nextGame, id, id % 40 + 1}}});
                ++nextGame;
            }
            break;
        }
        expectSame(step);
        // A failed ASSERT inside the lambda leaves just the lambda. Without this check the loop
        // would go on with two states that already differ and report the same fault again and
        // again.
        if (HasFatalFailure())
            return;
    }
}
