// The ranking view, its praise strips and the share dialog: the rows as read from the server,
// the staged building, paging with reused homes, the layout at two widths, enlarging and
// shrinking a home, praising and sharing, against scripted pages and packages in a temporary
// program folder.
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "client/user/rank2.h"
#include "client/user/share.h"
#include "client/user/tests/homeTestKit.h"
#include "platform/ui/messageBox.h"
#include "updater/tests/updaterTestSupport.h"

namespace {

using hometest::myHomePackage;
using hometest::myHomePublic;
using hometest::TMyHomePages;
using updatertest::TProgramFolder;

// Texts recorded since the last Clear on the shared recorder, so a test expecting exactly one
// message relies on its setup, or on a Clear of its own between cases.
QStringList rankMessages()
{
    // The recorder is reached through a global function, not held by a fixture, so messages would
    // carry over from one test to the next without the clearing in SetUp and TearDown.
    return MessageRecorder()->Texts();
}

// A row as the pages send it.
QString rankRow(const QString& Account, int Flowers, int Home = 1)
{
    // Account fills two places, the account and the start of the display name: rankRow("me", 4)
    // gives "me^me名^学校^3级^4^2026-12-17 08:00^1". The last field is the home number.
    return QStringLiteral("%1^%1名^学校^3级^%2^2026-12-17 08:00^%3")
        .arg(Account)
        .arg(Flowers)
        .arg(Home);
}

// Count rows joined by '~' with none at the end. From shifts the account number but not the
// flowers, which start at 20 and drop by one: ("s", 7, 2) gives s2 with 20 down to s8 with 14.
QString rankRows(const QString& Stem, int Count, int From = 0)
{
    QStringList rows;
    for (int i = 0; i < Count; ++i)
        rows << rankRow(Stem + QString::number(From + i), 20 - i);
    return rows.join(u'~');
}

TEST(RankRows, RowsAndFieldsAreCutAndHomesChecked)
{
    // Rows are trimmed. An empty row between two others stays as an empty string, while the blank
    // piece after the last '~' is dropped, so four rows come out here and not five.
    EXPECT_EQ(
        CutRankRows(QStringLiteral(" a ~ b~~c ~  ")),
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    EXPECT_TRUE(CutRankRows(QStringLiteral("   ")).isEmpty());

    // The reader is told there are 3 homes, so 1 to 3 are accepted, and 0, 4, -1 and "x1" are
    // refused. An account with a slash or of two dots loses its home too, but the label is still
    // made from whatever fields the row has.
    const struct {
        const char* Row;
        bool HasHome;
        int Home;
        const char* Label;
    } cases[] = {
        {"stu1^小明^实验小学^3级^12^08:00^2", true, 2, "实验小学 小明[3级]"},
        {" stu1 ^ 小明 ^ 实验小学 ^3级^12^08:00^ 3 ", true, 3, "实验小学 小明[3级]"},
        {"bad/name^无名^学校^1级^1^08:00^1", false, 0, "学校 无名[1级]"},
        {"..^无名^学校^1级^1^08:00^1", false, 0, "学校 无名[1级]"},
        {"stu1^小明^学校^1级^1^08:00^0", false, 0, "学校 小明[1级]"},
        {"stu1^小明^学校^1级^1^08:00^4", false, 0, "学校 小明[1级]"},
        {"stu1^小明^学校^1级^1^08:00^x1", false, 0, "学校 小明[1级]"},
        {"stu1^小明^学校^1级^1^08:00^-1", false, 0, "学校 小明[1级]"},
        {"stu1^小明", false, 0, " 小明[]"},
        {"", false, 0, " []"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        const TRankRow r = ReadRankRow(QString::fromUtf8(c.Row), 3);
        // A refused home has both HasHome false and HomeNo 0, even when the row named an existing
        // home, as the "bad/name" row does with home 1.
        EXPECT_EQ(r.HasHome, c.HasHome);
        EXPECT_EQ(r.HomeNo, c.Home);
        EXPECT_EQ(r.NameLabel(), QString::fromUtf8(c.Label));
    }

    // The page count is the part after the backtick, blanks ignored. It must be a number of at
    // least 1; 1001 is refused, as is a header with no backtick.
    const struct {
        const char* Header;
        bool Ok;
        int Pages;
    } headers[] = {{"13`2", true, 2},  {"`5", true, 5},    {" 9 ` 1 ", true, 1},  {"13", false, 0},
                   {"13`0", false, 0}, {"13`x", false, 0}, {"13`1001", false, 0}, {"", false, 0}};
    for (const auto& h : headers) {
        SCOPED_TRACE(h.Header);
        // Starts at 0 because the refused headers are expected to give 0 pages, so a bad count
        // that leaked out would show here.
        int32_t pages = 0;
        EXPECT_EQ(ReadSharePageCount(QString::fromLatin1(h.Header), pages), h.Ok);
        EXPECT_EQ(pages, h.Pages);
    }
}

// Serves one ranking page and three share pages to a real TRankFrame. The pages are looked up when
// they are requested, so a test may replace an entry of SharePages after SetUp, as long as it does
// so before the view asks.
class RankView : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        // The public package is built for 3 homes, which makes 1 to 3 the valid home numbers in
        // the rows below; a row naming home 9 gets no home.
        for (int h = 1; h <= 2; ++h)
            Folder.Write(QStringLiteral("myhome/home%1.dat").arg(h), myHomePackage(3));
        Folder.Write(QStringLiteral("myhome/public.dat"), myHomePublic(3));
        // Five ranking rows, r0 to r4. The replacement that follows changes both the account and
        // the display name of r2, since the row holds the account twice.
        Pages.Replies[QStringLiteral("getTodayRank.php")] = rankRows(QStringLiteral("r"), 5);
        // Rank row 2 and share row 1 are the viewer's own homes.
        Pages.Replies[QStringLiteral("getTodayRank.php")].replace(QStringLiteral("r2"),
                                                                  QStringLiteral("me"));
        // Page 1 is a header announcing 2 pages, then nine rows: s0, me, s2 to s8. The number in
        // an account equals its row index, which the tests use to tell rows apart.
        SharePages[1] = QStringLiteral("13`2~") + rankRow(QStringLiteral("s0"), 5) + u'~' +
                        rankRow(QStringLiteral("me"), 4) + u'~' +
                        rankRows(QStringLiteral("s"), 7, 2);
        // Pages 2 and 3 carry no header. Their sizes matter: 4 rows is fewer than page 1's nine
        // and 12 is more, so paging meets both spare homes and too few homes.
        SharePages[2] = rankRows(QStringLiteral("t"), 4);
        SharePages[3] = rankRows(QStringLiteral("u"), 12);
        // Handles the share address, whose reply depends on the query; false for other addresses
        // leaves them to the fixed entries in Replies, such as the ranking.
        Pages.OnRequest = [this](const QString& Url, QString& Reply) {
            if (!Url.contains(QStringLiteral("getTodayShare.php")))
                return false;
            const QUrlQuery q(QUrl(Url).query());
            // A page number not in SharePages gives an empty reply.
            Reply = SharePages.value(q.queryItemValue(QStringLiteral("page")).toInt());
            // With isfitst=1 the page comes without its header: "13`2~s0...~me..." becomes
            // "s0...~me...". A page that doesn't start with "13`" is cut from section 0 and so
            // stays whole.
            if (q.queryItemValue(QStringLiteral("isfitst")) == u"1")
                Reply = Reply.section(u'~', Reply.startsWith(QStringLiteral("13`")) ? 1 : 0);
            return true;
        };
    }
    void TearDown() override { MessageRecorder()->Clear(); }

    std::unique_ptr<TRankFrame> Make()
    {
        // The frame belongs to the test body and is destroyed before the fixture, so Shared, the
        // scripted pages and Words outlive it and its callbacks.
        auto f = std::make_unique<TRankFrame>(Shared, nullptr, Pages.Requests());
        // With the timer in manual mode, ticks come from Advance alone, which lets a test look at
        // the state between picking a page and loading it.
        f->Timer1.SetManual();
        f->resize(1334, 888);
        f->ProgramFolder = Folder.Path();
        f->ServerLink = QStringLiteral("http://asset.host/Pellory/myhome/");
        f->selfUsername = QStringLiteral("me");
        f->frameClientWidth = 1334;
        f->frameClientHeight = 888;
        f->OnSendBack = [this](QString& Word) { Words << Word; };
        // The frame must be shown, because isVisible is false for a child whose parent is hidden
        // and the tests count visible homes and strips.
        f->show();
        return f;
    }
    // Builds the view and lets its first share home report.
    std::unique_ptr<TRankFrame> Built()
    {
        auto f = Make();
        f->CreateRankFrame();
        // Stands in for the report of share home 1, which releases the building of the other
        // homes. MsgCallBack takes a non-const reference, so the word needs a named variable.
        QString ready = QStringLiteral("loadingok#1");
        f->MsgCallBack(ready);
        return f;
    }
    static int Shown(const QMap<int, TMyHomeFrame1*>& List)
    {
        int n = 0;
        // An entry may be null for a row without a home, so the pointer is tested before its
        // visibility; each visible home adds 1.
        for (TMyHomeFrame1* h : List)
            n += h && h->isVisible();
        return n;
    }
    static int Shown(const QMap<int, TpraiseToolsFrame*>& List)
    {
        // No null test here, unlike for homes: a row without a home still has its strip.
        int n = 0;
        for (TpraiseToolsFrame* s : List)
            n += s->isVisible();
        return n;
    }

    TProgramFolder Folder;
    TMyHomePages Pages;
    QMap<int, QString> SharePages;
    THomeShared Shared;
    QStringList Words;
};

TEST_F(RankView, NobodySharingShowsTheMessageAndBuildsNothing)
{
    // The reply has no backtick and so no page count. The ranking page still has its five rows,
    // yet no ranking home may be built and the host gets no word.
    SharePages[1] = QStringLiteral("0");
    auto f = Make();
    f->CreateRankFrame();
    EXPECT_EQ(rankMessages(), QStringList{QStringLiteral("没有人分享")});
    EXPECT_TRUE(f->TheShareFrameList.isEmpty());
    EXPECT_TRUE(f->TheRankFrameList.isEmpty());
    EXPECT_FALSE(f->Layout7->isVisible());
    EXPECT_TRUE(Words.isEmpty());
}

TEST_F(RankView, OneShareHomeLoadsFirstAndTheOthersAfterIt)
{
    auto f = Make();
    f->CreateRankFrame();
    EXPECT_TRUE(rankMessages().isEmpty()) << rankMessages().join(u'|').toStdString();
    EXPECT_EQ(Words, QStringList{QStringLiteral("Rankloadingok#2")});
    EXPECT_TRUE(Pages.Urls.contains(QStringLiteral(
        "http://asset.host/Pellory/myhome/rank/getTodayShare.php?page=1&isfitst=0")));
    // The 2 comes from the header "13`2", not from the nine rows; the box gets one entry per page.
    EXPECT_EQ(f->Text2->text(), QStringLiteral("共2页"));
    EXPECT_EQ(f->ComboBox1->count(), 2);
    EXPECT_EQ(f->ComboBox1->itemText(1), QStringLiteral("第2页"));
    EXPECT_FALSE(f->isCreateFrame);
    // The rows of both lists are read in the first stage; what waits for the report is the
    // building of the homes.
    EXPECT_EQ(f->TheShareList.size(), 9);
    EXPECT_EQ(f->TheRankList.size(), 5);
    EXPECT_EQ(f->TheShareFrameList.size(), 1);
    EXPECT_TRUE(f->TheRankFrameList.isEmpty());
    ASSERT_NE(f->FirstMyHomeFrame, nullptr);
    // The first home is loaded hidden, with its strip, while Layout7 stays in view; the next stage
    // shows the homes and hides Layout7.
    EXPECT_FALSE(f->FirstMyHomeFrame->isVisible());
    EXPECT_FALSE(f->FirstpraiseToolsFrame->isVisible());
    EXPECT_TRUE(f->Layout7->isVisible());
    EXPECT_EQ(f->FirstMyHomeFrame->viewUserName, QStringLiteral("s0"));
    EXPECT_EQ(f->FirstMyHomeFrame->rankOrShareFrameName, QStringLiteral("share"));
    // A small home has no thread running; it gets one when it is enlarged and loses it again when
    // shrunk.
    EXPECT_EQ(f->FirstMyHomeFrame->theThread, nullptr);

    // Another home's report starts nothing; the first one's starts every other home.
    QString other = QStringLiteral("loadingok#3");
    f->MsgCallBack(other);
    EXPECT_EQ(f->TheShareFrameList.size(), 1);
    QString ready = QStringLiteral("loadingok#1");
    f->MsgCallBack(ready);
    EXPECT_EQ(f->TheShareFrameList.size(), 9);
    EXPECT_EQ(f->TheRankFrameList.size(), 5);
    EXPECT_EQ(Shown(f->TheShareFrameList), 9);
    EXPECT_EQ(Shown(f->TheSharerameToolsList), 9);
    EXPECT_FALSE(f->Layout7->isVisible());
    // The name carries the zero-based row index, whereas the number in the loadingok words counts
    // from 1.
    EXPECT_EQ(f->TheShareFrameList.value(4)->tmpName, QStringLiteral("Share4"));
    EXPECT_EQ(f->TheRankFrameList.value(0)->rankOrShareFrameName, QStringLiteral("rank"));

    // The viewer's own homes are named in red; the badges of the first three ranks.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TpraiseToolsFrame* s = f->TheRankFrameToolsList.value(i);
        EXPECT_EQ(s->nickNameLabel->palette().color(QPalette::WindowText),
                  i == 2 ? TpraiseToolsFrame::OwnNameColour : TpraiseToolsFrame::NameColour);
        // The rank shown is one-based: row 0 reads "1" and has the gold badge. Rows 3 and 4 have a
        // number but a transparent badge.
        EXPECT_EQ(s->Text1->text(), QString::number(i + 1));
        EXPECT_TRUE(s->Layout5->isVisible());
        const QColor badges[] = {TRankFrame::Gold, TRankFrame::Silver, TRankFrame::Bronze,
                                 Qt::transparent, Qt::transparent};
        EXPECT_EQ(s->BadgeFill(), badges[i]);
    }
    // Row 1 of page 1 was made by rankRow("me", 4), hence the 4 flowers, home 1 and the label "学校
    // me名[3级]".
    const TpraiseToolsFrame* mine = f->TheSharerameToolsList.value(1);
    EXPECT_EQ(mine->nickNameLabel->palette().color(QPalette::WindowText),
              TpraiseToolsFrame::OwnNameColour);
    EXPECT_EQ(mine->nickNameLabel->text(), QStringLiteral("学校 me名[3级]"));
    EXPECT_EQ(mine->Label1->text(), QStringLiteral("4"));
    EXPECT_EQ(mine->homeid, QStringLiteral("1"));
    EXPECT_EQ(mine->ViewUserId, QStringLiteral("me"));
    // Layout5, which holds the rank on ranking strips, stays hidden on share strips.
    EXPECT_FALSE(mine->Layout5->isVisible());
    EXPECT_TRUE(rankMessages().isEmpty()) << rankMessages().join(u'|').toStdString();
}

TEST_F(RankView, ARowWithoutAHomeKeepsItsStripOnly)
{
    // Three rows for three outcomes: an account refused for its slash, a home number above 3, and
    // a good row with the default home 1.
    SharePages[1] = QStringLiteral("3`1~") + rankRow(QStringLiteral("bad/name"), 3) + u'~' +
                    rankRow(QStringLiteral("s1"), 2, 9) + u'~' + rankRow(QStringLiteral("s2"), 1);
    auto f = Make();
    f->CreateRankFrame();
    // Nothing would report for the first row: the others start at once.
    EXPECT_EQ(f->TheSharerameToolsList.size(), 3);
    // QMap::value gives nullptr for a missing key as well, so these checks hold whether the map
    // has no entry for the row or a null one.
    EXPECT_EQ(f->TheShareFrameList.value(0), nullptr);
    EXPECT_EQ(f->TheShareFrameList.value(1), nullptr); // home 9 is not one of the three
    ASSERT_NE(f->TheShareFrameList.value(2), nullptr);
    EXPECT_EQ(Shown(f->TheSharerameToolsList), 3);
    EXPECT_FALSE(f->Layout7->isVisible());
}

TEST_F(RankView, PagingShowsTheStripAtOnceAndReusesTheFirstPagesHomes)
{
    auto f = Built();
    // A copy of the pointers taken before paging. Comparing the maps later shows that the same
    // widgets are still there, not new ones of equal number.
    const QMap<int, TMyHomeFrame1*> homes = f->TheShareFrameList;
    // Picking an entry only notes the page and shows the waiting strip; index 1 is page 2. Layout2
    // is disabled meanwhile, so no second page can be picked there until the rows arrive.
    f->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(f->ShareNum, 2);
    EXPECT_TRUE(f->ssLayout->isVisible());
    ASSERT_NE(f->ssFrame, nullptr);
    EXPECT_EQ(f->ssFrame->tishiText(), QStringLiteral("正在努力加载中..."));
    EXPECT_FALSE(f->Layout2->isEnabled());
    EXPECT_EQ(f->TheShareList.size(), 9); // the rows come on the next tick
    f->Timer1.Advance(1000);
    EXPECT_EQ(f->TheShareList.size(), 4);
    EXPECT_TRUE(Pages.Urls.contains(QStringLiteral(
        "http://asset.host/Pellory/myhome/rank/getTodayShare.php?page=2&isfitst=1")));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("当前第2页/"));
    EXPECT_FALSE(f->ssLayout->isVisible());
    EXPECT_TRUE(f->Layout2->isEnabled());
    // The map keeps its nine homes although four are visible. The spare ones are hidden, not
    // deleted, so a longer page can use them again.
    EXPECT_EQ(f->TheShareFrameList, homes);
    EXPECT_EQ(Shown(f->TheShareFrameList), 4);
    EXPECT_EQ(Shown(f->TheSharerameToolsList), 4);
    EXPECT_EQ(f->TheShareFrameList.value(3)->viewUserName, QStringLiteral("t3"));
    EXPECT_EQ(f->TheSharerameToolsList.value(3)->ViewUserId, QStringLiteral("t3"));

    // A page with more rows than the first shows only as many.
    f->ComboBox1->addItem(QStringLiteral("第3页"));
    // The header announced two pages, so an entry was added by hand to reach page 3 with its
    // twelve rows.
    f->ComboBox1->setCurrentIndex(2);
    f->Timer1.Advance(1000);
    // Twelve rows are read but there are nine homes from page 1, so rows 9 to 11 (u9 to u11) get
    // no home on the view.
    EXPECT_EQ(f->TheShareList.size(), 12);
    EXPECT_EQ(f->TheShareFrameList, homes);
    EXPECT_EQ(Shown(f->TheShareFrameList), 9);
    EXPECT_EQ(f->TheShareFrameList.value(8)->viewUserName, QStringLiteral("u8"));
    // A tick without a new page asks nothing.
    const qsizetype asked = Pages.Urls.size();
    f->Timer1.Advance(3000);
    EXPECT_EQ(Pages.Urls.size(), asked);
}

TEST_F(RankView, TheLayoutScalesWithTheWidth)
{
    auto f = Built();
    for (const double r : {1.0, 2.0}) {
        SCOPED_TRACE(r);
        f->Layout2->resize(qRound(1153 * r), qRound(400 * r));
        // The same arguments are passed in both rounds while the ratio goes from 1 to 2, so the
        // ratio follows the size of Layout2, 1153 wide at ratio 1, and not these values.
        f->setRatio(1334, 888);
        EXPECT_FLOAT_EQ(f->ratio, float(r));
        // The 15 is not scaled: the width is 297 at ratio 1 and 579 at ratio 2. The second box
        // starts 10 scaled units to the right, at 307 and 599.
        EXPECT_EQ(f->VertScrollBox1->width(), qRound(272 * r + 15 + 10 * r));
        EXPECT_EQ(f->VertScrollBox2->x(), qRound(f->VertScrollBox1->width() + 10 * r));
        EXPECT_EQ(f->VertScrollBox2->height(), qRound(400 * r) - 30);
        const auto line = [&](int l) { return qRound((153 * r + 110) * l); };
        // Share home 4: column 1, line 1; its strip below it, the strips' gap unscaled.
        EXPECT_EQ(f->TheShareFrameList.value(4)->geometry(),
                  QRect(qRound(282 * r), line(1), qRound(272 * r), qRound(153 * r)));
        // At ratio 2 the home starts at x 564 but its strip at 554, since the strip's gap stays
        // 10. The strip's top is 416 + 306 = 722, right under the home.
        EXPECT_EQ(
            f->TheSharerameToolsList.value(4)->geometry(),
            QRect(qRound(272 * r + 10), qRound((153 * r + 110) + 153 * r), qRound(272 * r), 90));
        EXPECT_EQ(f->TheShareFrameList.value(8)->geometry().topLeft(),
                  QPoint(qRound(282 * r * 2), line(2)));
        // Ranking home 2 and its strip.
        EXPECT_EQ(f->TheRankFrameList.value(2)->geometry(),
                  QRect(0, line(2), qRound(272 * r), qRound(153 * r)));
        EXPECT_EQ(f->TheRankFrameToolsList.value(2)->geometry(),
                  QRect(0, qRound((153 * r + 110) * 2 + 153 * r), qRound(272 * r), 90));
        EXPECT_EQ(f->TheRankFrameList.value(2)->HomeFrameClientWidth, float(272 * r));
    }
}

TEST_F(RankView, AClickedHomeFillsTheViewAndItsBackButtonReturnsIt)
{
    auto f = Built();
    f->Layout2->resize(1153, 400);
    f->setRatio(1334, 888);
    TMyHomeFrame1* home = f->TheShareFrameList.value(2);
    // Taken after setRatio has laid the homes out, in the coordinates of ShareArea; the shrunk
    // home must come back to exactly this rectangle.
    const QRect place = home->geometry();
    // The word holds the action, the row index and the list, so this one enlarges entry 2 of
    // TheShareFrameList.
    QString up = QStringLiteral("ZoomUp#2#share");
    f->MsgCallBack(up);
    EXPECT_EQ(f->isHomeZoom, QStringLiteral("up"));
    // The home itself moves to another parent, no copy is made; that is why shrinking has to
    // restore parent, geometry, border and thread.
    EXPECT_EQ(home->parentWidget(), f->ZoomArea);
    EXPECT_EQ(home->geometry(), f->rect());
    EXPECT_EQ(home->BorderWidth, 0);
    EXPECT_TRUE(home->Layout9->isVisible());
    EXPECT_NE(home->theThread, nullptr);
    EXPECT_TRUE(f->ScrollBox1->isVisible());
    // A size change resizes the enlarged home only.
    f->setRatio(1000, 700);
    EXPECT_EQ(home->HomeFrameClientWidth, 1000);

    QString out = QStringLiteral("ZoomOut#2#share");
    f->MsgCallBack(out);
    EXPECT_EQ(f->isHomeZoom, QStringLiteral("out"));
    EXPECT_EQ(home->parentWidget(), f->ShareArea);
    EXPECT_EQ(home->geometry(), place);
    EXPECT_EQ(home->BorderWidth, 2);
    EXPECT_FALSE(home->Layout9->isVisible());
    EXPECT_EQ(home->theThread, nullptr);
    EXPECT_FALSE(f->ScrollBox1->isVisible());

    // Words for no home, and other words, change nothing.
    for (const char* w : {"ZoomUp#99#share", "ZoomUp#x#rank", "loadShare", "what#1#share"}) {
        // Row 99 is beyond the list, "x" is no number, "loadShare" has no row and "what" is no
        // known action. None of them may change the zoom state or raise a message.
        QString word = QString::fromLatin1(w);
        f->MsgCallBack(word);
    }
    EXPECT_EQ(f->isHomeZoom, QStringLiteral("out"));
    EXPECT_TRUE(rankMessages().isEmpty()) << rankMessages().join(u'|').toStdString();

    // Leaving hides the view and tells the host, but the homes live on until cleanall, which also
    // resets FirstMyHomeFrame so that it does not point to a deleted home.
    f->BackClick();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Words.last(), QStringLiteral("startThread#"));
    f->cleanall();
    EXPECT_TRUE(f->TheShareFrameList.isEmpty());
    EXPECT_EQ(f->FirstMyHomeFrame, nullptr);
}

TEST(PraiseStrip, APraiseShowsTheAnswerAndTheNewCount)
{
    // A positive answer is the new flower count. Zero or less means the viewer has praised before,
    // and the old 5 stays. Text, an empty answer and a failed request leave the count alone
    // without a message.
    const struct {
        const char* Reply; // nullptr: the request fails
        const char* Message;
        const char* Count;
    } cases[] = {{"6", "献花成功", "6"}, {" 0 ", "你已经献过花", "5"}, {"-1", "你已经献过花", "5"},
                 {"abc", nullptr, "5"},  {"", nullptr, "5"},           {nullptr, nullptr, "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply ? c.Reply : "failed");
        MessageRecorder()->Clear();
        TMyHomePages pages;
        // With no entry in Replies the request fails, which is a different case from an empty
        // answer.
        if (c.Reply)
            pages.Replies[QStringLiteral("praiseRecord.php")] = QString::fromLatin1(c.Reply);
        TpraiseToolsFrame strip(nullptr, pages.Requests().Post);
        strip.ServerLink = QStringLiteral("http://asset.host/Pellory/myhome/");
        strip.UserName = QStringLiteral("me");
        strip.homeid = QStringLiteral("2");
        strip.ViewUserId = QStringLiteral("s1");
        strip.setPraiseNumber(QStringLiteral("5"));
        strip.praiseRecord();
        EXPECT_EQ(rankMessages(),
                  c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList());
        EXPECT_EQ(strip.Label1->text(), QString::fromLatin1(c.Count));
        ASSERT_EQ(pages.Urls, QStringList{QStringLiteral(
                                  "http://asset.host/Pellory/myhome/rank/praiseRecord.php")});
        ASSERT_EQ(pages.Posts.size(), 1);
        const QList<THttpFormField>& f = pages.Posts[0];
        ASSERT_EQ(f.size(), 3);
        // Names and values run together in order: a=me (the viewer), b=2 (the home), c=s1 (the
        // home's owner) read as "ameb2cs1".
        EXPECT_EQ(f[0].Name + f[0].Value + f[1].Name + f[1].Value + f[2].Name + f[2].Value,
                  QStringLiteral("ameb2cs1"));
    }
    // This test has no fixture to clean up after it, so it empties the shared recorder itself.
    MessageRecorder()->Clear();
}

TEST(PraiseStrip, TheTextsScaleWithTheWidth)
{
    TpraiseToolsFrame strip;
    // Shown first, because a hidden widget gets its resize event only when it is shown and the
    // scaling would not follow the widths below.
    strip.show();
    for (const auto& [width, k] :
         {std::pair{272, 1.0}, {544, 2.0}, {180, 180 / 272.0}, {179, 179 / 200.0}, {100, 0.5}}) {
        SCOPED_TRACE(width);
        strip.resize(width, 90);
        // The scale is width / 272 from 180 up and width / 200 below, so it jumps at the border:
        // the name is about 9 pixels high at width 180 and about 13 at 179. One pixel of tolerance
        // is left for the font.
        EXPECT_NEAR(strip.nickNameLabel->font().pixelSize(), qRound(14 * k), 1);
        EXPECT_NEAR(strip.Text1->font().pixelSize(), qRound(26 * k), 1);
        EXPECT_EQ(strip.Layout5->size(), QSize(qRound(40 * k), qRound(90 * k)));
    }
}

// Runs the share dialog against scripted replies; the words to the host and the last requested
// address are what the tests compare.
class ShareDialog : public ::testing::Test {
protected:
    void SetUp() override { MessageRecorder()->Clear(); }
    void TearDown() override { MessageRecorder()->Clear(); }
    std::unique_ptr<TShareFrame> Make()
    {
        auto f = std::make_unique<TShareFrame>(nullptr, Pages.Requests().Get);
        f->ServerLink = QStringLiteral("http://asset.host/Pellory/myhome/");
        f->Userid = QStringLiteral("stu3300");
        f->userName = QStringLiteral(" 小明 ");
        f->SelfLevel = QStringLiteral("3级");
        f->SelfSchoolId = QStringLiteral("12");
        f->SelfSchoolName = QStringLiteral("实验小学");
        f->homeId = 2;
        f->OnSendBack = [this](QString& Word) { Words << Word; };
        return f;
    }
    QUrlQuery LastQuery() const
    {
        // The empty query for no request keeps last() from being called on an empty list.
        return Pages.Urls.isEmpty() ? QUrlQuery() : QUrlQuery(QUrl(Pages.Urls.last()).query());
    }
    TMyHomePages Pages;
    QStringList Words;
};

TEST_F(ShareDialog, TheSelectedRowsGiveTheScopeCode)
{
    Pages.Replies[QStringLiteral("shareMyHome_new.php")] = QStringLiteral("ok");
    // The codes are a table, not a sum of bits: friends 1, school 2 and everyone 0 alone, but
    // friends with school is 5 and all three are 6. The -1 marks the case where no request is
    // sent.
    const struct {
        bool Friends, School, Everyone;
        int Code; // -1: none selected
    } cases[] = {{true, false, false, 1}, {false, true, false, 2},  {false, false, true, 0},
                 {true, true, false, 5},  {true, false, true, 3},   {false, true, true, 4},
                 {true, true, true, 6},   {false, false, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        MessageRecorder()->Clear();
        Pages.Urls.clear();
        Words.clear();
        // A new dialog per case, because the selection starts with everyone and the toggles of the
        // previous case would otherwise carry over.
        auto f = Make();
        // Everyone is selected at creation.
        EXPECT_TRUE(f->RowSelected(3));
        EXPECT_FALSE(f->RowSelected(1) || f->RowSelected(2));
        // Rows 1 to 3 in order. Only rows that differ from the wanted state are toggled: for
        // friends alone, row 1 goes on and row 3 goes off.
        const bool want[] = {c.Friends, c.School, c.Everyone};
        for (int row = 1; row <= 3; ++row)
            if (f->RowSelected(row) != want[row - 1])
                f->ToggleRow(row);
        f->ShareClick();
        // With nothing selected the click ends in the message; there is no address to read a code
        // from, so the case stops here.
        if (c.Code < 0) {
            EXPECT_EQ(rankMessages(), QStringList{QStringLiteral("请选择你要分享的范围。")});
            EXPECT_TRUE(Pages.Urls.isEmpty());
            EXPECT_TRUE(Words.isEmpty());
            continue;
        }
        EXPECT_EQ(LastQuery().queryItemValue(QStringLiteral("g")), QString::number(c.Code));
        EXPECT_EQ(Words, QStringList{QStringLiteral("shareok#")});
    }
}

TEST_F(ShareDialog, TheRepliesAndTheAddressWithEveryValueEncoded)
{
    // "repeat" counts as shared just like "ok". An empty reply is a share error, while a failed
    // request gets the network message, so the dialog must keep the two apart.
    const struct {
        const char* Reply; // nullptr: the request fails
        const char* Message;
        bool Shared;
    } cases[] = {{"ok", nullptr, true},       {"repeat", nullptr, true},
                 {"buzu", "金币不足", false}, {"no", "分享错误", false},
                 {"", "分享错误", false},     {nullptr, "下载失败，请检查网络", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply ? c.Reply : "failed");
        MessageRecorder()->Clear();
        Words.clear();
        // Without this the last case would still find the empty reply of the case before it and
        // would not fail.
        Pages.Replies.remove(QStringLiteral("shareMyHome_new.php"));
        if (c.Reply)
            Pages.Replies[QStringLiteral("shareMyHome_new.php")] = QString::fromLatin1(c.Reply);
        auto f = Make();
        f->ShareClick();
        EXPECT_EQ(rankMessages(),
                  c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList());
        EXPECT_EQ(Words, c.Shared ? QStringList{QStringLiteral("shareok#")} : QStringList());
    }

    // The reply was removed by the last case, so this share fails as well; the address is recorded
    // all the same, and that is what is checked from here on.
    auto f = Make();
    // Put into the address unencoded, this name would end at "a" and add a second g field with the
    // value 0; the '+' could be read as a blank.
    f->userName = QStringLiteral("a&g=0+b");
    f->SelfSchoolName = QStringLiteral(" 实验 小学 ");
    f->ToggleRow(1); // friends and everyone
    f->ShareClick();
    const QString url = Pages.Urls.last();
    EXPECT_TRUE(url.startsWith(
        QStringLiteral("http://asset.host/Pellory/myhome//rank/shareMyHome_new.php?a=stu3300&b=")))
        << url.toStdString();
    const QUrlQuery q = LastQuery();
    // FullyDecoded gives the name back as typed. The school name loses its outer blanks but keeps
    // the one in the middle.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("b"), QUrl::FullyDecoded), QStringLiteral("a&g=0+b"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("e"), QUrl::FullyDecoded),
              QStringLiteral("实验 小学"));
    // Exactly one g with the value 3, friends and everyone, shows that the name's own "g=0" did
    // not become a field.
    EXPECT_EQ(q.allQueryItemValues(QStringLiteral("g")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(q.queryItemValue(QStringLiteral("f")), QStringLiteral("2"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("c"), QUrl::FullyDecoded), QStringLiteral("3级"));

    f->CancelClick();
    EXPECT_EQ(Words.last(), QStringLiteral("sharecancel#"));
    f->DialogLayout->show();
    f->CloseShareFrame();
    EXPECT_FALSE(f->DialogLayout->isVisible());
}

} // namespace
