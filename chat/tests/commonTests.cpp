/*
 * Checks the base that the chat tool's parts share: cutting fields, the member object, rank texts,
 * class membership, the owning list and the builders of outgoing frames. Many of the tests are
 * tables of inputs with exact results. The membership and builder tests each work on a TChatState
 * of their own: AddMember() fills its member list, and Queued() copies out the frames that the
 * builders left in its send queue. A builder's result tells whether it queued a frame, so the
 * tests look at both the result and the queue.
 */
#include <gtest/gtest.h>
#include <random>

#include "chat/chatState.h"
#include "chat/common.h"
#include "chat/tests/relayPeer.h"
#include "common/myUtils.h"

using namespace chat;
using chat::test::Hex;

namespace {
// A school member with the role and classes given.
TSelfUserObj& AddMember(TChatState& State, int32_t Id, const QString& Name, uint8_t Role,
                        std::vector<int16_t> Classes)
{
    auto member = std::make_unique<TSelfUserObj>();
    member->Fid = Id;
    member->fUsername = Name;
    member->RoleId = Role;
    member->FType = 1;
    member->classidArray = std::move(Classes);
    // The key is the id in decimal. The reference leads to the object in the list, so a test can
    // watch its class ids change. Adding an id twice gives two entries.
    return State.SchoolUserList.Add(QString::number(Id), std::move(member));
}

// Takes a copy under the queue's lock, so the frames can be compared after the lock is released.
QList<QByteArray> Queued(TChatState& State)
{
    std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
    return QList<QByteArray>(State.SendFrameList.begin(), State.SendFrameList.end());
}
} // namespace

// The field is what stands before the separator, trimmed; the rest keeps its spaces, so " a ` b "
// gives "a" and leaves " b ". The steps of a case run on one text, each starting from what the
// last one left.
TEST(ChatCutField, CutsTheTrimmedFieldAndKeepsTheRestAsItIs)
{
    struct Step {
        QString field;
        QString rest;
    };
    struct Case {
        QString text;
        std::vector<Step> steps;
    } cases[] = {
        {" a ` b ", {{"a", " b "}, {"b", ""}}},
        {"", {{"", ""}}},
        {"  ", {{"", ""}}},
        {"x``y", {{"x", "`y"}, {"", "y"}, {"y", ""}}},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        for (const Step& s : c.steps) {
            // The old value must be gone even when there is nothing to cut, so an empty text has
            // to set an empty field.
            QString field = "stale";
            CutField(text, u'`', field);
            EXPECT_EQ(field, s.field) << c.text.toStdString();
            EXPECT_EQ(text, s.rest) << c.text.toStdString();
        }
    }
}

TEST(ChatSelfUserObj, StartsEmptyWithHeadOneAndSexNine)
{
    const TSelfUserObj user;
    EXPECT_EQ(user.FHeadid, "1");
    EXPECT_EQ(user.FSex, 9);
    EXPECT_EQ(user.NodeType(), 0);
    EXPECT_EQ(user.FType, 0);
    EXPECT_TRUE(user.FName.isEmpty());
    EXPECT_TRUE(user.classidArray.empty());
    EXPECT_EQ(user.FPlsyRecordList.Count(), 0);
    // A new object has the present time as its birthday; five seconds leave room for a slow run.
    EXPECT_LE(qAbs(user.FBirthday.secsTo(QDateTime::currentDateTime())), 5);
}

TEST(ChatSelfUserObj, DeleteAClassIDRemovesTheFirstOccurrenceOnly)
{
    struct {
        std::vector<int16_t> before;
        int16_t id;
        std::vector<int16_t> after;
    } cases[] = {
        {{1, 2, 3, 4}, 2, {1, 3, 4}},
        {{1, 3}, 2, {1, 3}},
        {{2, 5, 2}, 2, {5, 2}},
        {{}, 2, {}},
        {{7}, 7, {}},
    };
    for (const auto& c : cases) {
        TSelfUserObj user;
        user.classidArray = c.before;
        user.DeleteAClassID(c.id);
        EXPECT_EQ(user.classidArray, c.after);
        // The answer must fit the list that is left: {2, 5, 2} loses only its first 2, so class 2
        // is still found.
        EXPECT_EQ(user.CheckClassID(c.id),
                  std::find(c.after.begin(), c.after.end(), c.id) != c.after.end());
    }
    // Adding does not look for the id first, so a caller who wants it once has to check before.
    TSelfUserObj user;
    user.AddAClassID(4);
    user.AddAClassID(4);
    EXPECT_EQ(user.classidArray, (std::vector<int16_t>{4, 4}));
}

TEST(ChatSelfUserObj, NodeTypeWritesTheLabelsAndIgnoresThePresentValue)
{
    const char* labels[] = {"25k-20k", "19k-15k", "14k-10k", "9k-5k", "4k-1k", "1d以上", "老师"};
    for (uint8_t kind = 1; kind <= 7; ++kind) {
        TSelfUserObj node;
        // Any picture but "1" would do here; it makes the reset to "1" visible.
        node.FHeadid = "shi";
        node.SetNodeType(kind);
        EXPECT_EQ(node.NodeType(), kind);
        EXPECT_EQ(node.FName, QString::fromUtf8(labels[kind - 1]));
        EXPECT_EQ(node.FHeadid, "1");
        // The same value again changes nothing, not even the head picture.
        node.FName = "renamed";
        node.FHeadid = "banji";
        node.SetNodeType(kind);
        EXPECT_EQ(node.FName, "renamed");
        EXPECT_EQ(node.FHeadid, "banji");
    }
    TSelfUserObj other;
    other.FName = "kept";
    other.FHeadid = "shi";
    // 9 has no label, so the name is kept. The value is still a new one, so it is stored and the
    // picture is reset.
    other.SetNodeType(9);
    EXPECT_EQ(other.NodeType(), 9);
    EXPECT_EQ(other.FName, "kept");
    EXPECT_EQ(other.FHeadid, "1");
    TSelfUserObj zero;
    zero.FHeadid = "shi";
    // A new object already has 0, so this call changes nothing and the picture stays.
    zero.SetNodeType(0);
    EXPECT_EQ(zero.FHeadid, "shi");
}

TEST(ChatSelfUserObj, AssignToCopiesTheIdentityAndRefusesAnotherClass)
{
    TSelfUserObj from;
    from.Fid = 12;
    from.fUsername = "li";
    from.FName = "李";
    from.RoleId = 1;
    from.fLevel = "3段";
    from.classidArray = {5, 6};
    // This and the score are set to show that they are not copied: the target keeps its empty and
    // zero values.
    from.Fpassword = "secret";
    from.FScore = 5700;
    TSelfUserObj to;
    to.Assign(from);
    EXPECT_EQ(to.Fid, 12);
    EXPECT_EQ(to.fUsername, "li");
    EXPECT_EQ(to.FName, "李");
    EXPECT_EQ(to.RoleId, 1);
    EXPECT_EQ(to.fLevel, "3段");
    EXPECT_EQ(to.classidArray, (std::vector<int16_t>{5, 6}));
    EXPECT_TRUE(to.Fpassword.isEmpty());
    EXPECT_EQ(to.FScore, 0);
    // The target must have a list of its own, so a class added to the source later does not appear
    // in it.
    from.classidArray.push_back(7);
    EXPECT_EQ(to.classidArray.size(), 2u);

    // Another TPersistent with nothing but a class name. Copying must fail in both directions, and
    // the message names the source first and then the target.
    class TOther : public TPersistent {
    public:
        QString ClassName() const override { return "TOther"; }
    } other;
    try {
        from.AssignTo(other);
        FAIL() << "assigned to another class";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a TSelfUserObj to a TOther");
    }
    EXPECT_THROW(to.Assign(other), EConvertError);
}

TEST(ChatRanks, EveryRankTextScoresItsBandMiddleAndHasItsShortRank)
{
    QStringList texts;
    QStringList shorts;
    // The texts are listed from the lowest rank to the highest, 25 + 9 + 9 = 43 of them, so that
    // an index is also the number of a band.
    for (int i = 25; i >= 1; --i) {
        texts << QString::number(i) + "级";
        shorts << QString::number(i) + "k";
    }
    for (int i = 1; i <= 9; ++i) {
        texts << QString::number(i) + "段";
        shorts << QString::number(i) + "d";
    }
    const char* pro[] = {"初段", "二段", "三段", "四段", "五段", "六段", "七段", "八段", "九段"};
    for (int i = 0; i < 9; ++i) {
        texts << QString::fromUtf8(pro[i]);
        shorts << QString::number(i + 1) + "p";
    }
    ASSERT_EQ(texts.size(), 43);
    for (int k = 0; k < 43; ++k) {
        // Bands are 200 wide and the score is their middle: "25级" is k = 0 and gives 100, "1段" is
        // k = 25 and gives 5100, "九段" is k = 42 and gives 8500.
        EXPECT_EQ(RankTextToScore(texts[k]), 100 + 200 * k) << texts[k].toStdString();
        EXPECT_EQ(RankTextToShortRank(texts[k]), shorts[k]) << texts[k].toStdString();
        // The score is the middle of the band whose rank text it is.
        EXPECT_EQ(RatingToRankText(RankTextToScore(texts[k])), texts[k]);
    }
    // Written out as numbers to check the formula above. "六段" is k = 25 + 9 + 5 = 39, so 7900,
    // while "6段" with a digit is k = 30, so 6100.
    EXPECT_EQ(RankTextToScore("六段"), 7900);
    EXPECT_EQ(RankTextToScore("九段"), 8500);
    EXPECT_EQ(RankTextToShortRank("八段"), "8p");
    // An unknown text gives 0, which is the middle of no band, but its short rank "25k" is the
    // same as that of "25级". Even "1d" is unknown, as short ranks are not read back.
    for (const char* outside : {"26级", "0级", "10段", "", "1d"}) {
        EXPECT_EQ(RankTextToScore(QString::fromUtf8(outside)), 0) << outside;
        EXPECT_EQ(RankTextToShortRank(QString::fromUtf8(outside)), "25k") << outside;
    }
}

// Two members share the id 7. This lookup gives the later one and Find() by key the earlier, so
// one cannot replace the other where ids repeat.
TEST(ChatMembers, FindSchoolMemberAnswersTheLastOfEqualIds)
{
    TChatState state;
    EXPECT_EQ(FindSchoolMember(state, 7), nullptr);
    TSelfUserObj& first = AddMember(state, 7, "a", 0, {});
    AddMember(state, 8, "b", 0, {});
    TSelfUserObj& second = AddMember(state, 7, "c", 0, {});
    EXPECT_EQ(FindSchoolMember(state, 7), &second);
    EXPECT_NE(FindSchoolMember(state, 7), &first);
    EXPECT_EQ(FindSchoolMember(state, 8)->fUsername, "b");
    EXPECT_EQ(FindSchoolMember(state, 9), nullptr);
    // The key lookup of the list answers the first under the key, as a string list does.
    EXPECT_EQ(state.SchoolUserList.Find("7"), &first);
}

TEST(ChatMembers, SetClassStudentsAndTeachersFollowTheListPerRole)
{
    TChatState state;
    // Class 9 is the one being changed; 3 is there to show that other classes are left alone.
    TSelfUserObj& inListed = AddMember(state, 1, "s1", 0, {3, 9});
    TSelfUserObj& outListed = AddMember(state, 2, "s2", 0, {9});
    TSelfUserObj& joins = AddMember(state, 3, "s3", 0, {});
    TSelfUserObj& teacher = AddMember(state, 4, "t1", 1, {9});
    TSelfUserObj& newTeacher = AddMember(state, 5, "t2", 1, {});

    // The list names all the students the class is to have. s1 stays and gets no second 9, s2 is
    // not named and drops out, and s3 comes in.
    SetClassStudents(state, 9, "s1`s3`t2");
    EXPECT_EQ(inListed.classidArray, (std::vector<int16_t>{3, 9}));
    EXPECT_TRUE(outListed.classidArray.empty());
    EXPECT_EQ(joins.classidArray, (std::vector<int16_t>{9}));
    // Teachers are not touched by the students' list, even when named in it.
    EXPECT_EQ(teacher.classidArray, (std::vector<int16_t>{9}));
    EXPECT_TRUE(newTeacher.classidArray.empty());

    // The spaces around t2 are trimmed and the blank field after the separator names nobody. t1 is
    // not in the list and loses the class, while the students keep it.
    SetClassTeachers(state, 9, " t2 ` ");
    EXPECT_TRUE(teacher.classidArray.empty());
    EXPECT_EQ(newTeacher.classidArray, (std::vector<int16_t>{9}));
    EXPECT_EQ(joins.classidArray, (std::vector<int16_t>{9}));

    // An empty list takes the class from everyone of the role.
    SetClassStudents(state, 9, "");
    EXPECT_EQ(inListed.classidArray, (std::vector<int16_t>{3}));
    EXPECT_TRUE(joins.classidArray.empty());
    EXPECT_EQ(newTeacher.classidArray, (std::vector<int16_t>{9}));

    // Unlike the two calls above, this one does not look at the role: class 9 is still with the
    // teacher t2 and class 3 with the student s1.
    RemoveClassFromMembers(state, 9);
    RemoveClassFromMembers(state, 3);
    for (int i = 0; i < state.SchoolUserList.Count(); ++i)
        EXPECT_TRUE(state.SchoolUserList[i].classidArray.empty());
}

TEST(ChatOwnedList, KeepsOrderAndFindsByKeyAfterChanges)
{
    TOwnedList<TMessageObj> list;
    // The keys run 0, 1, 0, 1, so each is there twice and a lookup has to give the first.
    for (int i = 0; i < 4; ++i) {
        auto m = std::make_unique<TMessageObj>();
        m->MsgID = i;
        list.Add(QString::number(i % 2), std::move(m));
    }
    EXPECT_EQ(list.IndexOf("1"), 1);
    auto front = std::make_unique<TMessageObj>();
    front->MsgID = 99;
    // The new entry moves the others up by one and becomes the first under "1", so "0" is now
    // found at 1.
    list.Insert(0, "1", std::move(front));
    EXPECT_EQ(list.IndexOf("1"), 0);
    EXPECT_EQ(list.IndexOf("0"), 1);
    // Message 99 goes, then message 0. That leaves 1, 2, 3 under the keys 1, 0, 1, so "0" is found
    // at 1 and leads to message 2.
    list.Delete(0);
    list.Delete(0);
    EXPECT_EQ(list.IndexOf("0"), 1);
    EXPECT_EQ(list[1].MsgID, 2);
    EXPECT_EQ(list.IndexOf("none"), -1);
    const std::unique_ptr<TMessageObj> taken = list.Take(0);
    EXPECT_EQ(taken->MsgID, 1);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.IndexOf("0"), -1);
}

TEST(ChatOwnedList, PlacingOneChangedRecordGivesTheOrderOfAStableSort)
{
    // Members in three states; after each change the list must stand as a stable sort of the
    // order before it would leave it, whether one member changed or several did.
    const auto higherFirst = [](const TSelfUserObj& A, const TSelfUserObj& B) {
        return A.isOnLine > B.isOnLine;
    };
    // The fixed seed gives the same changes on every run, so a failing step can be repeated.
    std::mt19937 random(7);
    TOwnedList<TSelfUserObj> list;
    std::vector<std::pair<int32_t, uint8_t>> expected; // (Fid, isOnLine) in order
    for (int id = 0; id < 40; ++id) {
        auto member = std::make_unique<TSelfUserObj>();
        member->Fid = id;
        // Three states among 40 members make many ties, and the order among equals is where a
        // stable sort differs from others.
        member->isOnLine = uint8_t(random() % 3);
        expected.push_back({id, member->isOnLine});
        list.Add(QString::number(id), std::move(member));
    }
    // The model to compare with. It is sorted from its present order and not from the ids, so ties
    // stay as the steps before left them.
    const auto sortExpected = [&expected] {
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& A, const auto& B) { return A.second > B.second; });
    };
    list.StableSort(higherFirst);
    sortExpected();
    for (int step = 0; step < 500; ++step) {
        // Every fifth step draws two members before the one call below, so a record other than the
        // placed one may be out of order too.
        const int changes = step % 5 == 0 ? 2 : 1;
        int32_t placed = -1;
        for (int c = 0; c < changes; ++c) {
            placed = int32_t(random() % 40);
            const auto state = uint8_t(random() % 3);
            list.Find(QString::number(placed))->isOnLine = state;
            for (auto& e : expected)
                if (e.first == placed)
                    e.second = state;
        }
        // Only the member changed last is handed over, yet the whole list must come out in order.
        ASSERT_TRUE(list.PlaceSorted(*list.Find(QString::number(placed)), higherFirst));
        sortExpected();
        for (int i = 0; i < list.Count(); ++i) {
            ASSERT_EQ(list[i].Fid, expected[size_t(i)].first) << "step " << step << " at " << i;
            // A move must also update the lookup by key. The ids differ here, so each key has to
            // lead back to its own place.
            ASSERT_EQ(list.IndexOf(list.Key(i)), i);
        }
    }
    // A record that is not in the list cannot be placed, and the call says so.
    const TSelfUserObj stranger;
    EXPECT_FALSE(list.PlaceSorted(stranger, higherFirst));
}

TEST(ChatBuilders, QueueTheExactFrames)
{
    TChatState state;
    // A frame starts with a 16-bit length, low byte first, that counts the bytes after it. The
    // private message has 2 leading bytes, 4 of the number, 1 more, 2 of text length and 4
    // characters: 2 + 4 + 1 + 2 + 4 = 13 = 0x0D, and 15 bytes with the length itself.
    struct {
        const char* name;
        std::function<bool()> build;
        // The announcement builders encode their texts themselves, so "a" goes out as YQ==. The
        // message builders put the text in as it is given.
        QByteArray frame;
    } cases[] = {
        {"SendCmd 4", [&] { return SendCmd(state, 4); }, Hex("0200 04 04")},
        {"SendCmdInt 5 class 12", [&] { return SendCmdInt(state, 5, 12); },
         Hex("0600 04 05 0C000000")},
        {"SendCmdInt 33 negative", [&] { return SendCmdInt(state, 33, -2); },
         Hex("0600 04 21 FEFFFFFF")},
        {"private message of 4 characters: 15 bytes",
         [&] { return SendCmdIntText(state, 6, 1, 0x01020304, "5L2g"); },
         Hex("0D00 04 06 04030201 01 0400") + "5L2g"},
        {"school message", [&] { return SendCmdText(state, 7, 1, "YQ=="); },
         Hex("0900 04 07 01 0400") + "YQ=="},
        {"class message", [&] { return SendCmdWordText(state, 8, 1, 12, "YQ=="); },
         Hex("0B00 04 08 0C00 01 0400") + "YQ=="},
        {"empty text", [&] { return SendCmdText(state, 7, 1, ""); }, Hex("0500 04 07 01 0000")},
        {"publish with an empty link",
         [&] { return SendGonggaoNew(state, 32, 4, 1, 0xFFFF, "a", "b", ""); },
         Hex("1300 04 20 FFFF 01 0400") + "YQ==" + Hex("0400") + "Yg==" + Hex("0000")},
        {"edit", [&] { return SendGonggaoEdit(state, 34, 4, 1, 77, "a", "", "c"); },
         Hex("1500 04 22 4D000000 01 0400") + "YQ==" + Hex("0000 0400") + "Yw=="},
        {"registration", [&] { return SendRegistration(state); }, Hex("0200 04 01")},
        {"announcements wanted",
         [&] {
             // No count is sent: two ids of four bytes after the 2 leading ones make the length
             // 10, which is enough to tell how many there are.
             return SendAnnouncementsWanted(state, {5, 0x01000000});
         },
         Hex("0A00 04 24 05000000 00000001")},
        {"start watching", [&] { return SendWatchGame(state, 45, 3, 0x0102); },
         Hex("0600 04 2D 0300 0201")},
        {"stop watching", [&] { return SendWatchGame(state, 46, 3, 9); },
         Hex("0600 04 2E 0300 0900")},
    };
    // The cases share one state, so the newest frame is at the back. The count after the loop
    // shows that no case queued more than one.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.build()) << c.name;
        const QList<QByteArray> queued = Queued(state);
        ASSERT_FALSE(queued.isEmpty()) << c.name;
        EXPECT_EQ(queued.back().toHex(' '), c.frame.toHex(' ')) << c.name;
    }
    EXPECT_EQ(Queued(state).size(), int(std::size(cases)));
}

TEST(ChatBuilders, RefuseAFrameTooLongAndQueueNothing)
{
    TChatState state;
    // c + 5 payload bytes: 32762 characters is the longest school message.
    EXPECT_TRUE(SendCmdText(state, 7, 1, QString(32762, u'A')));
    ASSERT_EQ(Queued(state).size(), 1);
    // 32762 + 5 = 32767, the largest length allowed, and 2 more bytes for the length itself. 32767
    // is 0x7FFF, low byte first FF 7F.
    EXPECT_EQ(Queued(state)[0].size(), 32769);
    EXPECT_EQ(Queued(state)[0].left(2), Hex("FF7F"));
    EXPECT_FALSE(SendCmdText(state, 7, 1, QString(32763, u'A')));
    EXPECT_FALSE(SendCmdIntText(state, 6, 1, 5, QString(70000, u'A')));
    // The class id takes two bytes more than the school message: 32761 + 7 = 32768, one too many.
    EXPECT_FALSE(SendCmdWordText(state, 8, 1, 5, QString(32761, u'A')));
    // An announcement whose Base64 texts together pass the limit.
    EXPECT_FALSE(
        SendGonggaoNew(state, 32, 4, 1, 3, QString(12000, u'x'), QString(12000, u'y'), QString()));
    // A text field holds one byte a character.
    EXPECT_FALSE(SendCmdText(state, 7, 1, QString::fromUtf8("中")));
    // 2 + 4 * 8192 = 32770 is over the limit, while 2 + 4 * 8191 = 32766 still fits.
    EXPECT_FALSE(SendAnnouncementsWanted(state, QList<uint32_t>(8192, 1)));
    EXPECT_TRUE(SendAnnouncementsWanted(state, QList<uint32_t>(8191, 1)));
    // Only the two calls that returned true left a frame; a refused one must leave no part of
    // itself in the queue.
    EXPECT_EQ(Queued(state).size(), 2);
}
