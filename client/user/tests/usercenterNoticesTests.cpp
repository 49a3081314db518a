#include <algorithm>

#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "client/user/tests/usercenterTestUtil.h"
#include "platform/os/browser.h"
#include "platform/ui/messageBox.h"

using namespace usercenter_test;

namespace {

class UsercenterNotices : public TFrameFixture {
protected:
    void SetUp() override
    {
        TFrameFixture::SetUp();
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
        Frame->SetServerName(QStringLiteral("web.host"));
        Frame->SetUserInfo(QStringLiteral("amy"), QStringLiteral("艾米"), 0, 23,
                           QStringLiteral("pw"));
        // Replaces the frame's opener so that no browser starts during a test. It answers true, as
        // a successful opening would.
        Frame->OpenUrl = [this](const QString& Url) {
            Opened << Url;
            return true;
        };
    }

    // Platform notices of the given rows ("id`title`link`time`type`0"), read as the start-up
    // reply gives them.
    void Notices(const QStringList& Rows)
    {
        // Each row is sent twice, once for each box, so two rows make four lines and both boxes
        // hold the same notices in the same order.
        QStringList lines;
        for (const QString& r : Rows)
            lines << QStringLiteral("ptgglist:") + r << QStringLiteral("xxgglist:") + r;
        Frame->ParseHomeReply(lines.join(QStringLiteral("\r\n")));
    }
    // A click on the title of platform notice Row.
    void ClickTitle(int Row)
    {
        // The handler takes only an x. A share of 0.4 lies in the title column: with a panel 450
        // wide it is 180, between the edges near 32 and 360.
        Frame->NoticeItemMouseMove(0.4f * float(Frame->Panel3->width()));
        Frame->clickNoticeItem(Frame->ptGGItemList[size_t(Row)]);
    }
    // The picture platform (or school) row Row paints.
    QImage Paint(TSelfListItem* Row)
    {
        QImage image(int(Row->Width()), int(Row->Height()), QImage::Format_ARGB32);
        // Black cannot be taken for row colour or text: its blue is 0, so an unpainted spot does
        // not count as text in the searches below.
        image.fill(Qt::black);
        QPainter painter(&image);
        float needed = 0;
        Row->OnDrawItem(Row, painter, QRectF(0, 0, Row->Width(), Row->Height()), needed);
        return image;
    }
    // Whether the row's lowest text pixels form an underline: a run of text colour across
    // most of the title's first characters.
    static int LongestRun(const QImage& Image, int Left, int Right)
    {
        // The result is a length and not a yes or no: the longest unbroken run of text-coloured
        // pixels in any one pixel row from Left up to, but not including, Right. The callers
        // choose the limit that tells an underline from the strokes of a character.
        int best = 0;
        for (int y = 0; y < Image.height(); ++y) {
            int run = 0;
            for (int x = Left; x < Right; ++x) {
                const QColor c = Image.pixelColor(x, y);
                // Text is recognised by strong blue and weak red. White has red 255 and the grey
                // of odd rows has 230, so either background ends a run.
                run = c.blue() > 150 && c.red() < 120 ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    }

    QStringList Opened;
};

} // namespace

TEST(UsercenterNoticeRows, HeightsAndColumnsFollowTheShares)
{
    const float panel = 450;
    const qreal room = 0.7 * panel;
    struct THeight {
        qreal Width;
        float Height;
    };
    // The title has 0.7 of the panel, here 315. One line is 30 high, and reaching the room exactly
    // already counts as two lines and gives 40. 630 makes three lines and 60, and 3.2 rooms make
    // four and 80.
    const THeight heights[] = {
        {10, 30}, {room - 1, 30}, {room, 40}, {2 * room, 60}, {3.2 * room, 80}};
    for (const THeight& c : heights)
        EXPECT_EQ(NoticeRowHeight(c.Width, panel), c.Height) << c.Width;
    struct TColumn {
        float X;
        int32_t Column;
    };
    // The first column ends between 31 and 32 and the second between 359 and 361. Both outer
    // edges, 0 and 450, still belong to a column, while -1 and 451 give none.
    const TColumn columns[] = {{-1, -1}, {0, 0},   {31, 0},  {32, 1},
                               {359, 1}, {361, 2}, {450, 2}, {451, -1}};
    for (const TColumn& c : columns)
        EXPECT_EQ(NoticeColumnAt(c.X, panel), c.Column) << c.X;
}

TEST(UsercenterNoticeRows, OnlyAbsoluteWebAddressesMayBeOpened)
{
    // Letter case and surrounding blanks do not matter, but the scheme must be http or https and
    // be followed by two slashes. "http:/example.org" fails for its single slash, and the relative
    // and scheme-less links fail as well.
    const std::pair<const char*, bool> links[] = {
        {"http://example.org/a.htm", true}, {"HTTPS://example.org", true},
        {" http://example.org ", true},     {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},     {"mailto:a@b.c", false},
        {"gonggao/41.htm", false},          {"//example.org/x", false},
        {"http:/example.org", false},       {"", false}};
    for (const auto& [link, allowed] : links)
        EXPECT_EQ(NoticeLinkAllowed(QString::fromLatin1(link)), allowed) << link;
}

TEST(UsercenterNoticeRows, ACourseReferenceIsCutAtItsSigns)
{
    struct TCase {
        const char* Link;
        const char* Id;
        const char* Size;
        const char* Name;
    };
    // The values are taken by position, not by the names before the signs, so "a=1&b=2&c=x=y&z"
    // still gives 1 and 2. The name is everything after the third "=", so its own "=" and "&" stay
    // in it. Missing parts become empty strings.
    const TCase cases[] = {{"id=601&size=35&name=围棋入门", "601", "35", "围棋入门"},
                           {"a=1&b=2&c=x=y&z", "1", "2", "x=y&z"},
                           {"id=&size=3&name=n", "", "3", "n"},
                           {"id=7", "7", "", ""},
                           {"nothing", "", "", ""}};
    for (const TCase& c : cases) {
        const TCourseReference r = CourseReference(QString::fromUtf8(c.Link));
        EXPECT_EQ(r.Id, QString::fromUtf8(c.Id)) << c.Link;
        EXPECT_EQ(r.Size, QString::fromUtf8(c.Size)) << c.Link;
        EXPECT_EQ(r.Name, QString::fromUtf8(c.Name)) << c.Link;
    }
}

TEST_F(UsercenterNotices, RowsTakeTheirTitlesHeightInBothBoxes)
{
    const QFontMetricsF metrics(UserRowFont());
    const qreal room = 0.7 * Frame->Panel3->width();
    QString wide;
    while (metrics.horizontalAdvance(wide) < 2 * room)
        wide += u'告';
    // Keeps the title between two and three rooms wide, which is what makes the expected height
    // 60.
    ASSERT_LT(metrics.horizontalAdvance(wide), 3 * room);
    Notices({QStringLiteral("1`短`` 12-01`1`0"),
             QStringLiteral("2`") + wide + QStringLiteral("``12-02`4`0")});
    ASSERT_EQ(Frame->ptGGItemList.size(), 2u);
    EXPECT_EQ(Frame->ptGGItemList[0]->Height(), 30);
    EXPECT_EQ(Frame->ptGGItemList[1]->Height(), 60);
    EXPECT_EQ(Frame->ptGGItemList[1]->Width(), float(Frame->Panel3->width()));
    ASSERT_EQ(Frame->xxGGItemList.size(), 2u);
    EXPECT_EQ(Frame->xxGGItemList[1]->Height(), 60);
    // Arranging the boxes fills them again from the records.
    Frame->resizeAll();
    // The counts stay at 2 and do not grow to 4, so the old rows must be removed before the boxes
    // are filled again.
    EXPECT_EQ(Frame->ptGGListView->Count(), 2);
    EXPECT_EQ(Frame->xxGGListView->Count(), 2);
}

// The time is drawn whole inside the part of the row the list shows (the scroll bar takes the
// panel's right edge), in both boxes.
TEST_F(UsercenterNotices, TheTimeOfANoticeIsDrawnWholeWhereTheListShowsIt)
{
    const QString time = QStringLiteral("2026-12-10");
    const qreal advance = QFontMetricsF(UserRowFont()).horizontalAdvance(time);
    {
        Notices({QStringLiteral("1`寒假安排通知``") + time + QStringLiteral("`1`0")});
        for (TSelfListItem* row : {Frame->ptGGItemList[0], Frame->xxGGItemList[0]}) {
            const QImage image = Paint(row);
            // The row is painted as wide as the panel, but the list shows only its own, narrower
            // width. Ink beyond this limit would be hidden, so the limit and not the image's edge
            // is what counts.
            const int shown = Frame->ptGGListView->width();
            int first = image.width(), last = -1;
            // The search starts at three quarters of the shown width, left of the time column at
            // about 0.8 and normally right of a short title like this one. It keeps the leftmost
            // and rightmost text pixels; if there are none, last stays -1 and the second check
            // fails.
            for (int x = int(0.75 * shown); x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.blue() > 150 && c.red() < 120) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
                }
            EXPECT_LT(last, shown) << "the time runs under the scroll bar";
            // The ink spans last - first + 1 pixels and is a little narrower than the advance,
            // which includes the space beside the glyphs. The two margins together let it fall
            // short by up to 3 pixels.
            EXPECT_GE(last - first + 2, advance - 2) << "the time is cut";
        }
    }
}

TEST_F(UsercenterNotices, TitlesOfActingTypesAreUnderlinedAndOddRowsGrey)
{
    Notices({QStringLiteral("1`一二三四五六`x`12-01`1`0"),
             QStringLiteral("2`一二三四五六`x`12-01`4`0")});
    const QImage first = Paint(Frame->ptGGItemList[0]);
    const QImage second = Paint(Frame->ptGGItemList[1]);
    EXPECT_EQ(first.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(second.pixel(2, 2), QColor(0xFFE6E6E6).rgb());
    // The title column starts at 0.07 of the panel. The six characters are searched over 80
    // pixels: an underline runs through nearly all of them, while a single character's stroke
    // stays under 30.
    const int left = int(0.07 * Frame->Panel3->width());
    const int right = left + 80;
    EXPECT_GT(LongestRun(first, left, right), 50);
    EXPECT_LT(LongestRun(second, left, right), 30);
}

TEST_F(UsercenterNotices, AClickActsByTheNoticesType)
{
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/chakangonggao.htm")] =
        QStringLiteral("<b>冬令营</b>\r\n报名");
    // The tests below click by position, not by id: row 0 has id 5, rows 1 to 4 are the links, 5
    // and 6 the courses and 7 the plain notice.
    Notices({QStringLiteral("5`文字`` 12-01`1`0"),
             QStringLiteral("6`网页`http://example.org/n.htm`12-01`2`0"),
             QStringLiteral("7`本地`file:///etc/passwd`12-01`2`0"),
             QStringLiteral("8`脚本`javascript:alert(1)`12-01`2`0"),
             QStringLiteral("9`无链接``12-01`2`0"),
             QStringLiteral("10`课程`id=601&size=35&name=围棋入门第一课`12-01`3`0"),
             QStringLiteral("11`空课程`id= &size=35&name=x`12-01`3`0"),
             QStringLiteral("12`普通`http://example.org`12-01`4`0")});

    // Type 1: the notice's text as it came, shown as plain text.
    ClickTitle(0);
    EXPECT_TRUE(Pages.Asked.last().endsWith(QStringLiteral("chakangonggao.htm?id=5")));
    EXPECT_EQ(Frame->ggMemo->toPlainText(), QStringLiteral("<b>冬令营</b>\n报名"));
    EXPECT_FALSE(Frame->gonggaoLayout->isHidden());
    // Only a click on the title acts.
    Frame->gonggaoLayout->hide();
    // The share 0.9 lies in the time column. The click then finds column 2 stored and does
    // nothing, even though the notice is of an acting type.
    Frame->NoticeItemMouseMove(0.9f * float(Frame->Panel3->width()));
    EXPECT_EQ(Frame->CurptGGColumnSelect, 2);
    Frame->clickNoticeItem(Frame->ptGGItemList[0]);
    EXPECT_TRUE(Frame->gonggaoLayout->isHidden());

    // Type 2: only a web address is opened, once.
    const qsizetype asked = Pages.Asked.size();
    for (int row : {1, 2, 3, 4})
        ClickTitle(row);
    EXPECT_EQ(Opened, QStringList{QStringLiteral("http://example.org/n.htm")});

    // Type 3: the course into the download box; an empty id opens nothing.
    ClickTitle(6);
    EXPECT_TRUE(Frame->openjxLayout->isHidden());
    ClickTitle(5);
    EXPECT_EQ(Frame->CurJxId, QStringLiteral("601"));
    EXPECT_EQ(Frame->CurFileSize, QStringLiteral("35"));
    EXPECT_EQ(Frame->Text63->text(), QStringLiteral("围棋入门第一课"));
    EXPECT_EQ(Frame->Text65->text(), QStringLiteral("文件大小:  35 M"));
    EXPECT_FALSE(Frame->openjxLayout->isHidden());

    // Type 4: nothing.
    Frame->openjxLayout->hide();
    // This notice has a web address that type 2 would open, so the type decides and not the link.
    ClickTitle(7);
    EXPECT_EQ(Opened.size(), 1);
    EXPECT_TRUE(Frame->openjxLayout->isHidden());
    EXPECT_EQ(Pages.Asked.size(), asked);

    // A refused role opens no course; without a host no text is fetched.
    Frame->myRoleid = 6;
    ClickTitle(5);
    EXPECT_TRUE(Frame->openjxLayout->isHidden());
    Frame->ServerName.clear();
    ClickTitle(0);
    EXPECT_EQ(Pages.Asked.size(), asked);
}

TEST_F(UsercenterNotices, ThePointerShowsTheHandOverActingTitles)
{
    Notices({QStringLiteral("1`文字``12-01`1`0"), QStringLiteral("2`普通``12-01`4`0")});
    // The pointer over a row: the list finds it, the row's handler reads the column.
    const auto over = [this](int Row, float Share) {
        // The handler learns the row from the list and only the x from its argument, so the test
        // must set the row by hand, as no real pointer moves.
        Frame->ptGGListView->MouseInItem = Frame->ptGGItemList[size_t(Row)];
        Frame->NoticeItemMouseMove(Share * float(Frame->Panel3->width()));
    };
    over(0, 0.4f);
    EXPECT_EQ(Frame->ptGGListView->cursor().shape(), Qt::PointingHandCursor);
    over(0, 0.9f);
    EXPECT_EQ(Frame->ptGGListView->cursor().shape(), Qt::ArrowCursor);
    over(1, 0.4f);
    // The column is still stored for a plain notice; only the cursor depends on whether its title
    // acts.
    EXPECT_EQ(Frame->CurptGGColumnSelect, 1);
    EXPECT_EQ(Frame->ptGGListView->cursor().shape(), Qt::ArrowCursor);
    // The school notices take no pointer or click.
    EXPECT_FALSE(Frame->xxGGItemList[0]->OnMouseMove);
    EXPECT_FALSE(Frame->xxGGItemList[0]->OnMouseUp);
}

TEST_F(UsercenterNotices, RankingsAreFetchedOnceAndMarkTheUsersOwnRow)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/paihangbang.php");
    QStringList lines = {QStringLiteral("mydjpm:1`9")}; // before any row: marks nothing
    // The eleventh row repeats rank 3, so it reads "djpm:3`学生3`3段`9". Two pupils then share the
    // rank that the last line names as the user's own.
    for (int i = 1; i <= 11; ++i)
        lines << QStringLiteral("djpm:%1`学生%1`3段`%2").arg(i <= 10 ? i : 3).arg(20 - i);
    // The user's own line has blanks around its rank and comes after the rows it marks. Trimmed to
    // 3, it marks each row with that rank, which gives the positions 2 and 10 expected below.
    lines << QStringLiteral("zyph:1`小红`12`100%") << QStringLiteral("zyph:2`小明`11`92%")
          << QStringLiteral("other:1`2") << QStringLiteral("mydjpm: 3 `x");
    Pages.Replies[page] = lines.join(QStringLiteral("\r\n"));
    Frame->Image5Click();
    EXPECT_FALSE(Frame->paihangLayout->isHidden());
    ASSERT_EQ(Pages.Asked.size(), 1);
    EXPECT_TRUE(Pages.Asked[0].endsWith(QStringLiteral("paihangbang.php?myid=amy&schid=23")));
    ASSERT_EQ(Frame->djpaihangList.size(), 11u);
    ASSERT_EQ(Frame->zypaihangList.size(), 2u);
    std::vector<int> own;
    for (size_t i = 0; i < Frame->djpaihangList.size(); ++i) {
        if (Frame->djpaihangList[i]->isMyself)
            own.push_back(int(i));
    }
    EXPECT_EQ(own, (std::vector<int>{2, 10}));
    EXPECT_FALSE(Frame->djpaihangList[0]->isMyself);
    EXPECT_EQ(Frame->zypaihangList[1]->wanchenglv, QStringLiteral("92%"));
    EXPECT_EQ(Frame->djphListView->Count(), 11);
    EXPECT_EQ(Frame->zyphListView->Count(), 2);
    EXPECT_EQ(Frame->djphItemList[0]->Height(), 26);
    EXPECT_EQ(Frame->TabControl1->count(), 2);
    EXPECT_EQ(Frame->TabControl1->tabText(1), QStringLiteral("作业完成率排行榜"));

    // The homework tab, laid out only when it comes to the front, paints its rate column.
    Frame->show();
    Frame->TabControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    TSelfListItem* rate = Frame->zyphItemList[0];
    EXPECT_EQ(rate->Width(), float(Frame->zyphPanel->width()));
    const QImage rateRow = Paint(rate);
    // The rate column starts at 0.8 of the list's width. The window of 60 pixels is cut at the
    // image's edge so that no pixel outside it is read, and one text pixel is enough.
    const int column = int(0.8f * float(Frame->zyphListView->width()));
    EXPECT_GT(LongestRun(rateRow, column, std::min(rateRow.width(), column + 60)), 0)
        << "the rate \"100%\" is painted";

    // The own row in its colours; a second opening asks nothing.
    const QImage image = Paint(Frame->djphItemList[2]);
    EXPECT_EQ(image.pixel(2, 2), QColor(0xFFBBBB66).rgb());
    Frame->paihangLayout->hide();
    Frame->Image5Click();
    // The lists filled by the first opening are reused, so the count stays at 1.
    EXPECT_EQ(Pages.Asked.size(), 1);
    EXPECT_FALSE(Frame->paihangLayout->isHidden());
}

TEST_F(UsercenterNotices, RankingsWithoutAReplyShowTheirHints)
{
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/paihangbang.php")] = QString();
    Frame->ShowRankings();
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("暂无排名信息!!"));
    Pages.Fail = true;
    Frame->ShowRankings();
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("数据获取失败!请检查网络连接!!"));
    // An empty reply leaves the lists empty, so the second opening asks again; the failed request
    // is counted too.
    EXPECT_EQ(Pages.Asked.size(), 2);
    // Refused roles never open the rankings.
    Frame->myRoleid = 5;
    Frame->paihangLayout->hide();
    Frame->Image5Click();
    EXPECT_TRUE(Frame->paihangLayout->isHidden());
}

TEST_F(UsercenterNotices, RecentGamesShowTheTextAfterTheFirstColonEveryTime)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/myduiju.php");
    struct TCase {
        const char* Reply;
        const char* Text; // null: the hint, the box stays closed
    };
    // Only the first colon separates the key, so the one in "12-02 负: 1" stays. A reply without a
    // colon still opens the box with no text, while an empty reply shows the hint and leaves the
    // box closed.
    const TCase cases[] = {
        {"myduiju:12-01 胜 <b>a</b>\r\n12-02 负: 1", "12-01 胜 <b>a</b>\n12-02 负: 1"},
        {"没有冒号", ""},
        {"", nullptr}};
    int asked = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reply);
        Frame->last20Layout->hide();
        // The old text makes the case without a colon meaningful: the box must be emptied and not
        // left as it was.
        Frame->last20Text->setPlainText(QStringLiteral("before"));
        Pages.Replies[page] = QString::fromUtf8(c.Reply);
        Frame->Image40Click();
        // Each opening sends one more request, unlike the rankings, which keep what they have.
        EXPECT_EQ(Pages.Asked.size(), ++asked);
        EXPECT_TRUE(Pages.Asked.last().endsWith(QStringLiteral("myduiju.php?myid=amy")));
        if (!c.Text) {
            EXPECT_EQ(Frame->ssText->text(), QStringLiteral("无最近的对局信息!!"));
            EXPECT_TRUE(Frame->last20Layout->isHidden());
            continue;
        }
        EXPECT_EQ(Frame->last20Text->toPlainText(), QString::fromUtf8(c.Text));
        EXPECT_FALSE(Frame->last20Layout->isHidden());
    }
}

TEST_F(UsercenterNotices, TheProgramOpensNoticeLinksInTheBrowser)
{
    // The frame's own opener is the default browser's, whose recorder lists the address.
    Make();
    TBrowserRecorder recorder;
    const TBrowserRecorderScope scope(recorder);
    // Stops the test if no opener is set, because calling an empty std::function throws.
    ASSERT_TRUE(Frame->OpenUrl);
    EXPECT_TRUE(Frame->OpenUrl(QStringLiteral("http://example.org/a")));
    EXPECT_EQ(recorder.Urls, QStringList{QStringLiteral("http://example.org/a")});
}
