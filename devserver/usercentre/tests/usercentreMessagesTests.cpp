// The user centre's personal pages over loopback: the paged lists, deletions by their owner
// only, messages between users counted as new on the receiver's start-up page, the diary in
// the digit encoding, the notice texts, the rankings and the recent games.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include "common/localLine.h"
#include "common/myUtils.h"
#include "devserver/tests/scriptedPeer.h"
#include "platform/net/httpClient.h"

namespace {

// GoogleTest builds a new fixture object for each test, so Server is constructed anew and a test
// cannot lean on what another one sent or deleted.
class UsercentreMessages : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test asks a server that did not
    // start.
    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    // The page's reply; Query as written after the path.
    QString Page(const QString& Name, const QString& Query)
    {
        // The port goes in first, then name and query in one two-argument call. That form does not
        // search the inserted text for place markers, so percent escapes in Query stay as they
        // are.
        const THttpReply r = HttpGet(QStringLiteral("http://127.0.0.1:%1/dudizuzaduz/yhzx/%2?%3")
                                         .arg(Server.Port(QStringLiteral("web")))
                                         .arg(Name, Query),
                                     2000, 2000);
        EXPECT_EQ(r.Status, 200) << Name.toStdString();
        // The body is GBK bytes; it has to be decoded before it can be compared with the Unicode
        // literals of the tests.
        QStringDecoder gbk("GBK");
        return gbk(r.Body);
    }
    QStringList Lines(const QString& Name, const QString& Query)
    {
        // An empty reply gives a list of one empty string, not an empty list, so index 0 exists
        // even then.
        return Page(Name, Query).split(QStringLiteral("\r\n"));
    }
    // The new-message count of the account's start-up page.
    int NewMessages(const QString& Account, const QString& Password)
    {
        const QString info =
            Page(QStringLiteral("sy.htm"), QStringLiteral("myid=%1&myps=%2").arg(Account, Password))
                .section(QStringLiteral("\r\n"), 0, 0);
        // Fields are counted from 0 with "userinfo:" and the date as field 0, which makes the
        // count the fourteenth value. An empty reply, as for a wrong password, also reads as 0.
        return info.section(u'`', 13, 13).toInt();
    }

    devserver::test::TServerFixture Server;
};

} // namespace

TEST_F(UsercentreMessages, EachListComesFiveAPageNewestFirstWithItsPageLine)
{
    struct TCase {
        const char* Page;
        const char* RowKey;
        const char* PageKey;
        const char* Nothing;
        int Rows; // seeded for stu3300
    };
    // The row counts 12, 11 and 13 all make three pages of five, with 2, 1 and 3 rows on the last.
    // One run of checks therefore fits all three lists, and the short last page is covered in
    // three sizes.
    const TCase cases[] = {{"mymessage.php", "lylist:", "lypage:", "wumessage", 12},
                           {"xtmessage.php", "xtlylist:", "xtlypage:", "wuxtmessage", 11},
                           {"riji.php", "rijilist:", "rijipage:", "wuriji", 13}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        const QString page = QLatin1String(c.Page);
        const QStringList first = Lines(page, QStringLiteral("myid=stu3300&page=1"));
        // Five rows and the page line. The assertion is fatal because the indexes below would run
        // past a shorter list.
        ASSERT_EQ(first.size(), 6);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(first[i].startsWith(QLatin1String(c.RowKey))) << first[i].toStdString();
        EXPECT_EQ(first[5], QLatin1String(c.PageKey) + QStringLiteral("1`3"));
        // Newest first: ids fall down the page and on to the next.
        const auto id = [](const QString& Row) {
            // "lylist:102`..." is cut after the first colon to "102`...", then before the first
            // backtick to 102. Later colons in a row do no harm, as the first cut keeps all the
            // rest.
            return Row.section(u':', 1).section(u'`', 0, 0).toInt();
        };
        EXPECT_GT(id(first[0]), id(first[4]));
        const QStringList last = Lines(page, QStringLiteral("myid=stu3300&page=3"));
        // Two full pages take ten rows, and the page line adds one: 12 rows give 12 - 10 + 1 = 3
        // lines.
        EXPECT_EQ(last.size(), c.Rows - 10 + 1);
        EXPECT_LT(id(last[0]), id(first[4]));
        // A page beyond the list shows the last one; an account without entries the word.
        EXPECT_EQ(Lines(page, QStringLiteral("myid=stu3300&page=99")).last(),
                  QLatin1String(c.PageKey) + QStringLiteral("3`3"));
        EXPECT_EQ(Page(page, QStringLiteral("myid=stu3350&page=1")), QLatin1String(c.Nothing));
    }
    // Messages carry the sender's shown name and account; the others their content encoded.
    const QString message =
        Lines(QStringLiteral("mymessage.php"), QStringLiteral("myid=stu3300&page=3")).first();
    // Page 3 skips the ten newest rows, so its first row is the eleventh newest of the twelve
    // messages.
    EXPECT_EQ(message, QStringLiteral(
                           "lylist:102`王老师`teacher1`2026-12-02`你的作业完成得很好，继续加油。"));
    // The second row of page 3 is the twelfth newest of thirteen. value(1) gives an empty string
    // where the row is absent, so a short page fails the comparison instead of reading past the
    // list.
    const QString diary =
        Lines(QStringLiteral("riji.php"), QStringLiteral("myid=stu3300&page=3")).value(1);
    // The text has line breaks of its own. Sent plainly they could not be told from the breaks
    // between rows, so the row carries it encoded and the test decodes everything after the second
    // backtick.
    EXPECT_EQ(DecodeLocalLine(diary.section(u'`', 2)),
              QStringLiteral("学习了小目定式。\n老师说要多做死活题。\n明天继续加油！"));
}

TEST_F(UsercentreMessages, OnlyTheOwnerDeletesAnEntry)
{
    struct TCase {
        const char* Page;
        const char* Key;
        const char* Id;
        const char* List;
    };
    // The diary page takes the id under "riji_id", the two message pages under "cid", so the key
    // belongs to the case.
    const TCase cases[] = {{"delmessage.php", "cid", "112", "mymessage.php"},
                           {"delxtmessage.php", "cid", "211", "xtmessage.php"},
                           {"deleteriji.php", "riji_id", "313", "riji.php"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        const QString del = QLatin1String(c.Page);
        const QString id = QLatin1String(c.Key) + u'=' + QLatin1String(c.Id);
        // The order matters. The stranger's try and the malformed id come first, and the owner's
        // success after them proves that they left the entry in place. The repeated deletion fails
        // because the entry is gone by then.
        EXPECT_EQ(Page(del, id + QStringLiteral("&myid=stu3350")), QStringLiteral("fail"));
        EXPECT_EQ(Page(del, QLatin1String(c.Key) + QStringLiteral("=x&myid=stu3300")),
                  QStringLiteral("fail"));
        EXPECT_EQ(Page(del, id + QStringLiteral("&myid=stu3300")), QStringLiteral("success"));
        EXPECT_EQ(Page(del, id + QStringLiteral("&myid=stu3300")), QStringLiteral("fail"));
        const QStringList first =
            Lines(QLatin1String(c.List), QStringLiteral("myid=stu3300&page=1"));
        // The backtick after the id ties the match to a whole field end, so 112 is not found in a
        // longer number such as 1125.
        EXPECT_FALSE(first[0].contains(QLatin1String(c.Id) + u'`')) << first[0].toStdString();
    }
}

TEST_F(UsercentreMessages, AMessageIsNewForTheReceiverUntilListed)
{
    // The zero is the base for the count of 2 below.
    EXPECT_EQ(NewMessages(QStringLiteral("stu3350"), QStringLiteral("pass3350")), 0);
    EXPECT_EQ(Page(QStringLiteral("rijiliuyan.php"),
                   QStringLiteral("uid1=stu3300&uid2=stu3350&content=") +
                       EncodeQueryValue(QStringLiteral("周六见"))),
              QStringLiteral("success"));
    // An empty text is accepted and counts as a message, whereas the unknown sender after it is
    // refused. Of the three requests two are stored, which is the 2 expected below.
    EXPECT_EQ(Page(QStringLiteral("rijiliuyan.php"),
                   QStringLiteral("uid1=stu3300&uid2=stu3350&content=")),
              QStringLiteral("success"));
    EXPECT_EQ(Page(QStringLiteral("rijiliuyan.php"),
                   QStringLiteral("uid1=nobody&uid2=stu3350&content=x")),
              QStringLiteral("fail"));
    EXPECT_EQ(NewMessages(QStringLiteral("stu3350"), QStringLiteral("pass3350")), 2);
    // Sending does not raise the sender's own count.
    EXPECT_EQ(NewMessages(QStringLiteral("stu3300"), QStringLiteral("pass3300")), 0);
    const QStringList list =
        Lines(QStringLiteral("mymessage.php"), QStringLiteral("myid=stu3350&page=1"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[0].startsWith(QStringLiteral("lylist:")));
    // The date depends on the day of the run, so it is taken from the row itself. What remains
    // fixed is the sender's name and account before it and the empty text after it: the row ends
    // in a backtick. This message was sent last and so stands first.
    EXPECT_TRUE(
        list[0].endsWith(QStringLiteral("`小明`stu3300`") + list[0].section(u'`', 3, 3) + u'`'));
    EXPECT_TRUE(list[1].endsWith(QStringLiteral("`周六见")));
    EXPECT_EQ(list[2], QStringLiteral("lypage:1`1"));
    // Nothing but the listing above lies between the count of 2 and this 0.
    EXPECT_EQ(NewMessages(QStringLiteral("stu3350"), QStringLiteral("pass3350")), 0);
    // A message to all students comes from a teacher alone, and reaches each of his students.
    EXPECT_EQ(
        Page(QStringLiteral("rijiliuyan.php"), QStringLiteral("uid1=stu3300&uid2=all&content=x")),
        QStringLiteral("fail"));
    EXPECT_EQ(Page(QStringLiteral("rijiliuyan.php"),
                   QStringLiteral("uid1=teacher1&uid2=all&content=") +
                       EncodeQueryValue(QStringLiteral("明天上课"))),
              QStringLiteral("success"));
    // Rows come newest first, so the teacher's message is row 0 for both students, although
    // stu3350 already has two older ones.
    for (const char* student : {"stu3300", "stu3350"}) {
        const QStringList got = Lines(QStringLiteral("mymessage.php"),
                                      QStringLiteral("myid=%1&page=1").arg(QLatin1String(student)));
        EXPECT_TRUE(got[0].contains(QStringLiteral("`王老师`teacher1`")) &&
                    got[0].endsWith(QStringLiteral("`明天上课")))
            << student << " " << got.join(u'|').toStdString();
    }
    // An account the message to "all" does not reach keeps its count of 0.
    EXPECT_EQ(NewMessages(QStringLiteral("stu2500"), QStringLiteral("pass2500")), 0);
}

TEST_F(UsercentreMessages, TheDiaryKeepsItsEncodedTextAndTheReadOnlyPagesAnswer)
{
    const QString text = EncodeLocalLine(QStringLiteral("今天赢了"));
    EXPECT_EQ(Page(QStringLiteral("xieriji.php"),
                   QStringLiteral("myid=stu3350&content=%1&title=").arg(text)),
              QStringLiteral("success"));
    // The refused content stores nothing: the list below has two lines, the one accepted entry and
    // the page line.
    EXPECT_EQ(Page(QStringLiteral("xieriji.php"), QStringLiteral("myid=stu3350&content=9&title=")),
              QStringLiteral("fail"));
    QStringList list = Lines(QStringLiteral("riji.php"), QStringLiteral("myid=stu3350&page=1"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].section(u'`', 2), text);
    // The server gives the new entry its id, so the test reads it back from the row before it can
    // change the entry.
    const QString id = list[0].section(u':', 1).section(u'`', 0, 0);
    const QString changed = EncodeLocalLine(QStringLiteral("改过了"));
    // The same id and text fail for another account and succeed for the owner, so the account
    // alone decides.
    EXPECT_EQ(Page(QStringLiteral("xiugai_riji.php"),
                   QStringLiteral("myid=stu3300&id=%1&content=%2&title=").arg(id, changed)),
              QStringLiteral("fail"));
    EXPECT_EQ(Page(QStringLiteral("xiugai_riji.php"),
                   QStringLiteral("myid=stu3350&id=%1&content=%2&title=").arg(id, changed)),
              QStringLiteral("success"));
    list = Lines(QStringLiteral("riji.php"), QStringLiteral("myid=stu3350&page=1"));
    EXPECT_EQ(list[0].section(u'`', 2), changed);

    EXPECT_TRUE(Page(QStringLiteral("chakangonggao.htm"), QStringLiteral("id=43"))
                    .startsWith(QStringLiteral("寒假围棋冬令营")));
    EXPECT_EQ(Page(QStringLiteral("chakangonggao.htm"), QStringLiteral("id=999")), QString());

    // Ten places of the school, the student's own row, the homework places, its place.
    const QStringList ranks =
        Lines(QStringLiteral("paihangbang.php"), QStringLiteral("myid=stu3350&schid=101"));
    // Ten places, the own row, at least one homework place and the own homework place make 13. By
    // index, 0 to 9 are the school's places, 10 the own row, 11 the first homework place; the last
    // line is found with last() because the number of homework places may vary.
    ASSERT_GE(ranks.size(), 13);
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(ranks[i].startsWith(QStringLiteral("djpm:"))) << i;
    EXPECT_TRUE(ranks[0].startsWith(QStringLiteral("djpm:1`小明`")));
    EXPECT_TRUE(ranks[0].endsWith(QStringLiteral("`17")));
    EXPECT_TRUE(ranks[10].startsWith(QStringLiteral("djpm:2`小红`")));
    EXPECT_EQ(ranks[11], QStringLiteral("zyph:1`小红`12`100%"));
    EXPECT_EQ(ranks.last(), QStringLiteral("mydjpm:2`6"));
    EXPECT_EQ(Page(QStringLiteral("paihangbang.php"), QStringLiteral("myid=nobody&schid=101")),
              QString());

    const QString games = Page(QStringLiteral("myduiju.php"), QStringLiteral("myid=stu3300"));
    ASSERT_TRUE(games.startsWith(QStringLiteral("myduiju:"))) << games.toStdString();
    // 19 breaks allow for 20 lines at most.
    EXPECT_LE(games.count(QStringLiteral("\r\n")), 19);
    EXPECT_TRUE(games.contains(QStringLiteral("对手: 小红")));
    EXPECT_EQ(Page(QStringLiteral("myduiju.php"), QStringLiteral("myid=nobody")), QString());
}

TEST_F(UsercentreMessages, TheTeachingZoneListsTheSeededCoursesOneWithoutAnId)
{
    const QStringList courses =
        Lines(QStringLiteral("jiaoxuequ.php"), QStringLiteral("myid=stu3300"));
    ASSERT_EQ(courses.size(), 3);
    EXPECT_EQ(courses[0], QStringLiteral("jxq:601`35`围棋入门第一课`王老师`2026-12-15"));
    // Nothing stands between the colon and the first backtick: a course without an id keeps its
    // row and leaves the field empty, so the later fields do not move.
    EXPECT_TRUE(courses[2].startsWith(QStringLiteral("jxq:`"))) << courses[2].toStdString();
    EXPECT_EQ(Page(QStringLiteral("jiaoxuequ.php"), QStringLiteral("myid=nobody")), QString());
}

// A seeded system message that names the level an account rose to names the level its rating
// gives.
TEST(UsercentreSeed, LevelMessagesAgreeWithTheAccounts)
{
    // The seed files are read straight from the folder, without a server. Text that is not JSON
    // gives an empty object, hence no messages, and the count at the end then fails the test.
    const auto read = [](const char* Name) {
        QFile f(devserver::test::SeedDir() + u'/' + QLatin1String(Name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name;
        return QJsonDocument::fromJson(f.readAll()).object();
    };
    QHash<QString, int> ratings;
    for (const QJsonValue& a : read("accounts.json")[QStringLiteral("accounts")].toArray())
        ratings.insert(a[QStringLiteral("name")].toString(), a[QStringLiteral("rating")].toInt());
    // The group takes the number with its unit, so "升级为3段" captures "3段", the form compared with
    // RatingToRankText below.
    static const QRegularExpression level(QStringLiteral("升级为(\\d+[级段])"));
    int named = 0;
    for (const QJsonValue& m :
         read("usercentre.json")[QStringLiteral("systemMessages")].toArray()) {
        const QRegularExpressionMatch match = level.match(m[QStringLiteral("content")].toString());
        if (!match.hasMatch())
            continue;
        ++named;
        const QString account = m[QStringLiteral("account")].toString();
        // value() would give 0 for an account that is not there, and the comparison would then
        // blame the level instead of the missing account.
        ASSERT_TRUE(ratings.contains(account)) << account.toStdString();
        EXPECT_EQ(match.captured(1), RatingToRankText(ratings.value(account)))
            << account.toStdString();
    }
    // Without this the test would pass with no message matching the pattern, for instance after a
    // change of wording in the seed.
    EXPECT_GT(named, 0);
}
