/*
 * Drives the user centre frame through its three paged lists (messages, system messages and diary)
 * and through the reminder that slides in for new ones. A test puts reply text into Pages.Replies
 * under a page's path, calls the frame as a click or a choice would, then checks the records, the
 * rows, the widgets and the requests kept in Pages.Asked. Questions and notices go to the message
 * recorder, which also supplies queued answers. The fixture's accessors map a list kind to the
 * frame's own members, so one test body can run over the table of lists. The remaining tests check
 * the free functions that turn text widths into row heights and pointer positions into columns.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>

#include "client/user/tests/usercenterTestUtil.h"
#include "common/localLine.h"
#include "platform/ui/messageBox.h"

using namespace usercenter_test;

namespace {

// What the tests need of each paged list.
struct TListCase {
    TPagedKind Kind;
    const char* Page;    // the page's path
    const char* Nothing; // its "nothing" word
    const char* RowKey;
    const char* PageKey;
};
// RowKey and PageKey stand without their colon, which is added where a reply line is built. The
// tests that loop over this table treat the three lists alike, so a list belongs here only if it
// has the same paging, the same "nothing" behaviour and the same row layout after its key.
const TListCase ListCases[3] = {
    {TPagedKind::Messages, "/dudizuzaduz/yhzx/mymessage.php", "wumessage", "lylist", "lypage"},
    {TPagedKind::SystemMessages, "/dudizuzaduz/yhzx/xtmessage.php", "wuxtmessage", "xtlylist",
     "xtlypage"},
    {TPagedKind::Diary, "/dudizuzaduz/yhzx/riji.php", "wuriji", "rijilist", "rijipage"},
};

class UsercenterMessages : public TFrameFixture {
protected:
    // The base set-up runs first because the lines after it use Frame. The recorder is reached
    // through a global function and not through the fixture, so it is cleared here to keep texts
    // from an earlier test out of this one. The user "amy" set here is the myid and uid1 that the
    // expected requests carry.
    void SetUp() override
    {
        TFrameFixture::SetUp();
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
        Frame->SetServerName(QStringLiteral("web.host"));
        Frame->SetUserInfo(QStringLiteral("amy"), QStringLiteral("艾米"), 0, 23,
                           QStringLiteral("pw"));
    }

    // The list's parts, by kind.
    std::vector<std::unique_ptr<TMessage>>& Records(TPagedKind Kind)
    {
        // The diary is the fall-through branch here and in the six accessors below. A fourth kind
        // would therefore quietly get the diary's parts until each of the seven is extended.
        return Kind == TPagedKind::Messages         ? Frame->MessageList
               : Kind == TPagedKind::SystemMessages ? Frame->xtMessageList
                                                    : Frame->rijiList;
    }
    TSelfListView* View(TPagedKind Kind)
    {
        return Kind == TPagedKind::Messages         ? Frame->MessageListView
               : Kind == TPagedKind::SystemMessages ? Frame->xtMessageListView
                                                    : Frame->rijiListView;
    }
    std::vector<TSelfListItem*>& Rows(TPagedKind Kind)
    {
        return Kind == TPagedKind::Messages         ? Frame->MessageItemList
               : Kind == TPagedKind::SystemMessages ? Frame->xtMessageItemList
                                                    : Frame->rijiItemList;
    }
    QLabel* PageLine(TPagedKind Kind)
    {
        return Kind == TPagedKind::Messages         ? Frame->Text20
               : Kind == TPagedKind::SystemMessages ? Frame->Text71
                                                    : Frame->Text25;
    }
    QComboBox* Chooser(TPagedKind Kind)
    {
        return Kind == TPagedKind::Messages         ? Frame->ComboBox5
               : Kind == TPagedKind::SystemMessages ? Frame->ComboBox11
                                                    : Frame->ComboBox6;
    }
    QWidget* ListLayer(TPagedKind Kind)
    {
        return Kind == TPagedKind::Messages         ? Frame->Layout55
               : Kind == TPagedKind::SystemMessages ? Frame->Layout176
                                                    : Frame->Layout77;
    }
    QWidget* NothingLayer(TPagedKind Kind)
    {
        return Kind == TPagedKind::Messages         ? Frame->Layout66
               : Kind == TPagedKind::SystemMessages ? Frame->Layout180
                                                    : Frame->Layout81;
    }
    // A row line of the list's kind: messages carry five fields, the others encoded content.
    static QString Row(const TListCase& C, int Id, const QString& Content)
    {
        // Id is also the last digit of the day, so it must stay between 1 and 9: Id 2 gives
        // "lylist:2`小红`stu3350`2026-12-02`" and then the content. The content is appended after
        // arg() has run, so a "%1" inside it would stay as it is.
        if (C.Kind == TPagedKind::Messages)
            return QStringLiteral("lylist:%1`小红`stu3350`2026-12-0%1`").arg(Id) + Content;
        return QLatin1String(C.RowKey) + QStringLiteral(":%1`2026-12-0%1`").arg(Id) +
               EncodeLocalLine(Content);
    }
    // The pointer at (X share of the control's width, Y below row Row's top), then a click.
    void Click(TPagedKind Kind, int Row, float Share, float Y)
    {
        // Row must be an index of an existing row, as nothing here checks it. The rows are looked
        // up again on each call, so a click after a refetch reaches the new row and not an old
        // pointer.
        TSelfListView* view = View(Kind);
        float top = 0;
        for (int i = 0; i < Row; ++i)
            top += Rows(Kind)[size_t(i)]->Height();
        // The columns share the width without a margin of 4 on each side. For a view 508 wide, the
        // answer share 0.775 gives 4 + 0.775 * 500 = 391.5 and the delete share 0.925 gives 466.5.
        const float x = 4 + Share * float(view->width() - 8);
        // The move must come before the click: clickPagedItem gets no position and acts on the
        // column that the move stored. The y passed counts from the top of the list, so with a
        // first row 60 high, Y 10 in row 1 becomes 70.
        Frame->PagedItemMouseMove(Kind, Rows(Kind)[size_t(Row)], x, top + Y);
        Frame->clickPagedItem(Kind, Rows(Kind)[size_t(Row)]);
    }
    // The x shares of the middles of the answer (or edit) and delete columns.
    static constexpr float AnswerColumn = 0.775f;
    static constexpr float DeleteColumn = 0.925f;

    QStringList Messages() const { return MessageRecorder()->Texts(); }
    // The "?" ends the path, and the path's own leading "/" keeps longer page names out: asking
    // for "/dudizuzaduz/yhzx/riji.php" does not count requests to xieriji.php or deleteriji.php.
    int Asked(const QString& Page) const { return int(Pages.Asked.filter(Page + u'?').size()); }
};

} // namespace

TEST_F(UsercenterMessages, EachListReadsItsRowsPageLineAndNothingWord)
{
    for (const TListCase& c : ListCases) {
        SCOPED_TRACE(c.Page);
        const QString page = QLatin1String(c.Page);
        // The line with the unknown key between the two rows must be skipped without ending the
        // reading, so two records are expected. The reply also calls itself page 2 although page 1
        // is asked for, which shows that the page line and the chooser follow the reply.
        Pages.Replies[page] = Row(c, 1, QStringLiteral("第一条")) +
                              QStringLiteral("\r\nother:x\r\n") +
                              Row(c, 2, QStringLiteral("第二条")) + QStringLiteral("\r\n") +
                              QLatin1String(c.PageKey) + QStringLiteral(":2`3");
        Frame->GetPagedList(c.Kind);
        // Exactly one request holds for the second and third list as well only because the loop's
        // last statement empties Pages.Asked.
        ASSERT_EQ(Pages.Asked.size(), 1);
        EXPECT_TRUE(Pages.Asked.last().endsWith(page + QStringLiteral("?myid=amy&page=1")))
            << Pages.Asked.last().toStdString();
        ASSERT_EQ(Records(c.Kind).size(), 2u);
        EXPECT_EQ(Records(c.Kind)[1]->content, QStringLiteral("第二条"));
        EXPECT_EQ(Records(c.Kind)[0]->messagedate, QStringLiteral("2026-12-01"));
        EXPECT_EQ(View(c.Kind)->Count(), 2);
        EXPECT_EQ(PageLine(c.Kind)->text(), QStringLiteral("当前第2页/共3页"));
        ASSERT_EQ(Chooser(c.Kind)->count(), 3);
        EXPECT_EQ(Chooser(c.Kind)->itemText(2), QStringLiteral("第3页"));
        // The chooser counts from 0 and pages count from 1, so page 2 is index 1.
        EXPECT_EQ(Chooser(c.Kind)->currentIndex(), 1);
        EXPECT_FALSE(ListLayer(c.Kind)->isHidden());
        EXPECT_TRUE(NothingLayer(c.Kind)->isHidden());

        // The "nothing" word, and an empty reply, show the nothing layer.
        for (const QString& nothing : {QString::fromLatin1(c.Nothing), QString()}) {
            Pages.Replies[page] = nothing;
            Frame->GetPagedList(c.Kind);
            EXPECT_TRUE(Records(c.Kind).empty());
            EXPECT_EQ(View(c.Kind)->Count(), 0);
            EXPECT_FALSE(NothingLayer(c.Kind)->isHidden());
            EXPECT_TRUE(ListLayer(c.Kind)->isHidden());
        }

        // Only a page line of no pages: an empty chooser on an empty list layer.
        Pages.Replies[page] = QLatin1String(c.PageKey) + QStringLiteral(":1`0");
        Frame->GetPagedList(c.Kind);
        EXPECT_EQ(Chooser(c.Kind)->count(), 0);
        EXPECT_EQ(View(c.Kind)->Count(), 0);
        EXPECT_FALSE(ListLayer(c.Kind)->isHidden());
        EXPECT_TRUE(NothingLayer(c.Kind)->isHidden());

        // A page total far too large fills the chooser with a thousand pages at most.
        Pages.Replies[page] = QLatin1String(c.PageKey) + QStringLiteral(":1`99999999");
        // Only the chooser is capped. The page line still shows the total as it came, which the
        // last check of this loop relies on.
        Frame->GetPagedList(c.Kind);
        EXPECT_EQ(Chooser(c.Kind)->count(), 1000);
        EXPECT_EQ(PageLine(c.Kind)->text(), QStringLiteral("当前第1页/共99999999页"));

        // A page line that is not two numbers ends the reading: the records before it stay,
        // no rows are made from them.
        Pages.Replies[page] = Row(c, 1, QStringLiteral("前")) + QStringLiteral("\r\n") +
                              QLatin1String(c.PageKey) + QStringLiteral(":2`x\r\n") +
                              Row(c, 2, QStringLiteral("后"));
        // The records are stored while the lines are read, but the rows are made only after the
        // whole reply has been read. The bad second line therefore leaves record "前" in the list,
        // an empty view, and "后" never read.
        Frame->GetPagedList(c.Kind);
        ASSERT_EQ(Records(c.Kind).size(), 1u);
        EXPECT_EQ(Records(c.Kind)[0]->content, QStringLiteral("前"));
        EXPECT_EQ(View(c.Kind)->Count(), 0);
        // This is the text left by the reply before, since a page line that cannot be read does
        // not touch the label. Changing the order of the replies above changes what must be
        // expected here.
        EXPECT_EQ(PageLine(c.Kind)->text(), QStringLiteral("当前第1页/共99999999页"));
        Pages.Asked.clear();
    }
}

TEST_F(UsercenterMessages, AFailedFetchShowsItsHintAndChangesNothing)
{
    // One good fetch comes first so that the failing one has a record and a row to lose; with an
    // empty list the last two checks would prove nothing.
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/mymessage.php")] =
        QStringLiteral("lylist:1`a`b`c`d\r\nlypage:1`1");
    Frame->GetMessageList();
    Pages.Fail = true;
    Frame->GetMessageList();
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("数据获取失败!请检查网络连接!!"));
    EXPECT_EQ(Frame->MessageList.size(), 1u);
    EXPECT_EQ(Frame->MessageListView->Count(), 1);
}

TEST_F(UsercenterMessages, ABoxFetchesWhileItsListIsEmptyAndAPageChoiceFetchesThatPage)
{
    for (const TListCase& c : ListCases) {
        SCOPED_TRACE(c.Page);
        const QString page = QLatin1String(c.Page);
        Pages.Replies[page] = Row(c, 1, QStringLiteral("一")) + QStringLiteral("\r\n") +
                              QLatin1String(c.PageKey) + QStringLiteral(":1`3");
        const auto open = [&] {
            if (c.Kind == TPagedKind::Messages)
                Frame->Image42Click();
            else if (c.Kind == TPagedKind::SystemMessages)
                Frame->Image106Click();
            else
                Frame->Image41Click();
        };
        // The first opening fills the list with one record, so the second finds it filled and
        // sends no request. The reply must hold a row for this: after a "nothing" reply the list
        // would still be empty.
        open();
        open();
        EXPECT_EQ(Asked(page), 1);
        // The page shown already fetches nothing; another page is fetched.
        Frame->PageChosen(c.Kind, 0);
        EXPECT_EQ(Asked(page), 1);
        // The index is turned into a page by adding one, so index 2 asks for page 3.
        Frame->PageChosen(c.Kind, 2);
        EXPECT_EQ(Asked(page), 2);
        EXPECT_TRUE(Pages.Asked.last().endsWith(QStringLiteral("&page=3")));
        // The chooser's own signal leads there too.
        emit Chooser(c.Kind)->activated(1);
        EXPECT_TRUE(Pages.Asked.last().endsWith(QStringLiteral("&page=2")));
    }
    // Every reply above names page 1, yet the pages kept are 2. They come from the last choice,
    // index 1, and not from the reply's page line.
    EXPECT_EQ(Frame->curMessagePage, 2);
    EXPECT_EQ(Frame->curXtMessagePage, 2);
    EXPECT_EQ(Frame->CurRijiPage, 2);
}

// The height follows the number of lines the text needs, which is the whole number of times the
// room fits into the width, plus one. One to four lines give 60, 80, 105 and 130, so the first
// step is 20 and the next two are 25.
TEST(UsercenterMessageRows, HeightsFollowTheContentsWidth)
{
    const float panel = 508;
    const float room = panel - 8;
    struct TCase {
        qreal Width;
        float Height;
    };
    // With a room of 500, width 499 is one line but exactly 500 already counts as two. 1000 gives
    // three lines and 105; 1750 is 3.5 rooms, so 3 + 1 = 4 lines and 130.
    const TCase cases[] = {{0, 60}, {room - 1, 60}, {room, 80}, {2 * room, 105}, {3.5 * room, 130}};
    for (const TCase& c : cases)
        EXPECT_EQ(MessageRowHeight(c.Width, panel), c.Height) << c.Width;

    const QFontMetricsF metrics(UserRowFont());
    EXPECT_EQ(DiaryRowHeight(QStringLiteral("短"), metrics, panel), 60);
    EXPECT_EQ(DiaryRowHeight(QStringLiteral("一\n二"), metrics, panel), 80);
    // "\r\n" counts as one break and a lone "\r" as one too, so this text has three lines and not
    // four.
    EXPECT_EQ(DiaryRowHeight(QStringLiteral("一\r\n二\r三"), metrics, panel), 105);
    // A line wider than the room counts once more for each whole room.
    QString wide;
    // The loop stops at the first width that reaches the room, so the text overshoots by less than
    // one character. That is one whole room, hence two lines and a height of 80.
    while (metrics.horizontalAdvance(wide) < room)
        wide += u'围';
    EXPECT_EQ(DiaryRowHeight(wide, metrics, panel), 80);
}

TEST_F(UsercenterMessages, RowsAreAsHighAsTheirContentAndShowTheRawFieldThatDoesNotDecode)
{
    const QFontMetricsF metrics(UserRowFont());
    // The same margin of 8 is taken from the real panel here, because the panel's width and the
    // font's metrics depend on the running frame and not on fixed numbers.
    const float room = float(Frame->MessagePanel->width() - 8);
    QString twice;
    while (metrics.horizontalAdvance(twice) < 2 * room)
        twice += u'棋';
    // Guards the height expected below: between two and three rooms means three lines and so 105.
    // If a very narrow panel let one character jump past three rooms, the test stops here and not
    // at a misleading height.
    ASSERT_LT(metrics.horizontalAdvance(twice), 3 * room);
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/mymessage.php")] =
        QStringLiteral("lylist:1`a`b`c`短\r\nlylist:2`a`b`c`") + twice;
    // The reply has no page line, and the rows are made all the same. Only a page line that is
    // present but unreadable keeps them from being made.
    Frame->GetMessageList();
    ASSERT_EQ(Frame->MessageItemList.size(), 2u);
    EXPECT_EQ(Frame->MessageItemList[0]->Height(), 60);
    EXPECT_EQ(Frame->MessageItemList[1]->Height(), 105);
    EXPECT_EQ(Frame->MessageItemList[1]->Width(), float(Frame->MessagePanel->width()));

    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/riji.php")] =
        QStringLiteral("rijilist:7`2026-12-01`") + EncodeLocalLine(QStringLiteral("一\n二\n三"));
    Frame->GetRijiList();
    EXPECT_EQ(Frame->rijiItemList[0]->Height(), 105);

    // The content field is normally encoded, but this one is plain words. When decoding fails, the
    // field is kept as it came, so the user still sees something and the record is not dropped.
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/xtmessage.php")] =
        QStringLiteral("xtlylist:3`2026-12-01`不是数字");
    Frame->GetXtMessageList();
    ASSERT_EQ(Frame->xtMessageList.size(), 1u);
    EXPECT_EQ(Frame->xtMessageList[0]->content, QStringLiteral("不是数字"));
}

TEST_F(UsercenterMessages, ThePainterDrawsTheBandAndTheContentBelowIt)
{
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/mymessage.php")] =
        QStringLiteral("lylist:1`小红`stu3350`2026-12-01`") + QString(40, u'棋');
    Frame->GetMessageList();
    TSelfListItem* row = Frame->MessageItemList[0];
    QImage image(int(row->Width()), int(row->Height()), QImage::Format_ARGB32);
    // Black is none of the colours checked below, so a spot the row's handler left unpainted fails
    // the white checks.
    image.fill(Qt::black);
    QPainter painter(&image);
    float needed = 0;
    row->OnDrawItem(row, painter, QRectF(0, 0, row->Width(), row->Height()), needed);
    painter.end();
    EXPECT_EQ(image.pixel(2, 10), qRgb(255, 255, 255));     // left of the band
    // The band starts at x 4 and covers y 2.5 to 27.5, the same area in which PagedColumnAt finds
    // columns. Pixel (6, 3) lies just inside its corner, while x 2 and y 29 lie just outside.
    EXPECT_EQ(image.pixel(6, 3), QColor(0xFF66BBCC).rgb()); // the band
    EXPECT_EQ(image.pixel(6, 29), qRgb(255, 255, 255));     // between band and content
    // The content is written from x 4 below the band.
    bool content = false;
    // A glyph leaves gaps between its strokes, so no single pixel is sure to be inked. One pixel
    // row at y 40 is searched from x 4 to 59 until something other than white turns up.
    for (int x = 4; x < 60 && !content; ++x)
        content = image.pixel(x, 40) != qRgb(255, 255, 255);
    EXPECT_TRUE(content);
}

TEST(UsercenterMessageRows, ColumnsCountOnlyInsideTheBand)
{
    const float width = 508; // 500 to share
    struct TCase {
        float X, Y;
        int32_t Column;
    };
    // The band runs from x 4 to 504, so 2 and 505 give -1. Its upper and lower edges belong to it:
    // 2.5 and 27.5 still give column 4, while 2 and 28 give -1. Column 3 is the answer or edit
    // column and column 4 is delete.
    const TCase cases[] = {{5, 10, 0},    {40, 10, 1},    {200, 10, 2},    {360, 10, 3},
                           {450, 10, 4},  {505, 10, -1},  {2, 10, -1},     {450, 2, -1},
                           {450, 28, -1}, {450, 2.5f, 4}, {450, 27.5f, 4}, {450, 40, -1}};
    for (const TCase& c : cases)
        EXPECT_EQ(PagedColumnAt(c.X, c.Y, width), c.Column) << c.X << "," << c.Y;
}

TEST_F(UsercenterMessages, AnswerAndDeleteAMessage)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/mymessage.php");
    Pages.Replies[page] = QStringLiteral("lylist:11`小红`stu3350`2026-12-01`一\r\n"
                                         "lylist:12`小华`stu3400`2026-12-02`二\r\nlypage:1`1");
    Frame->ShowMessages();
    // In the content area, below the band: nothing.
    Click(TPagedKind::Messages, 1, AnswerColumn, 40);
    EXPECT_EQ(Frame->CurMessageColumnSelect, -1);
    EXPECT_TRUE(Frame->sendMessageLayout->isHidden());
    // Row 1 is clicked and not row 0, so that the user and name checked below prove that the
    // clicked row's record is used and not simply the first one.
    Click(TPagedKind::Messages, 1, AnswerColumn, 10);
    EXPECT_EQ(Frame->CurMessageColumnSelect, 3);
    EXPECT_EQ(Frame->CurSendMessageUser, QStringLiteral("stu3400"));
    EXPECT_EQ(Frame->Text23->text(), QStringLiteral("小华"));
    EXPECT_FALSE(Frame->sendMessageLayout->isHidden());

    // Delete: No does nothing; Yes asks the page and, on success, fetches the page again.
    const QString del = QStringLiteral("/dudizuzaduz/yhzx/delmessage.php");
    Pages.Replies[del] = QStringLiteral("success");
    // The queued mrNo answers the next question only. After the Clear below nothing is queued, and
    // the deletion then goes ahead.
    MessageRecorder()->Answers = {mrNo};
    Click(TPagedKind::Messages, 0, DeleteColumn, 10);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("删除当前信息,是否继续?")});
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Asked(del), 0);
    MessageRecorder()->Clear();
    Click(TPagedKind::Messages, 0, DeleteColumn, 10);
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("删除当前信息,是否继续?"),
                                       QStringLiteral("消息删除成功！！")}));
    // value(0) yields an empty string when no request matches, so a missing request fails the
    // check instead of reading past the list. The 11 is the id of row 0, not its position.
    EXPECT_TRUE(Pages.Asked.filter(del).value(0).endsWith(QStringLiteral("?cid=11&myid=amy")));
    // One request came from opening the box and one from the successful delete.
    EXPECT_EQ(Asked(page), 2);

    // Another reply changes nothing; a failure shows its hint.
    MessageRecorder()->Clear();
    Pages.Replies[del] = QStringLiteral("fail");
    // The refetch brought the same reply again, so row 0 is back with id 11 and can be clicked
    // once more. The question is asked as before, but a reply other than "success" brings neither
    // the second message nor a new fetch.
    Click(TPagedKind::Messages, 0, DeleteColumn, 10);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("删除当前信息,是否继续?")});
    EXPECT_EQ(Asked(page), 2);
    Pages.Fail = true;
    Click(TPagedKind::Messages, 0, DeleteColumn, 10);
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("操作失败!请检查网络连接!!"));
}

TEST_F(UsercenterMessages, SystemMessagesAreDeletedByTheirOwnPageAndHaveNoAnswer)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/xtmessage.php");
    Pages.Replies[page] = QStringLiteral("xtlylist:21`2026-12-01`") +
                          EncodeLocalLine(QStringLiteral("欢迎")) +
                          QStringLiteral("\r\nxtlypage:1`1");
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/delxtmessage.php")] = QStringLiteral("success");
    Frame->ShowSystemMessages();
    EXPECT_EQ(Frame->xtMessageList[0]->content, QStringLiteral("欢迎"));
    // The same column that opens the answer box for a message must do nothing here: no question is
    // asked and the box stays hidden.
    Click(TPagedKind::SystemMessages, 0, AnswerColumn, 10);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(Frame->sendMessageLayout->isHidden());
    Click(TPagedKind::SystemMessages, 0, DeleteColumn, 10);
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("删除当前信息,是否继续?"),
                                       QStringLiteral("消息删除成功！！")}));
    EXPECT_TRUE(Pages.Asked.filter(QStringLiteral("delxtmessage.php?cid=21&myid=amy")).size() == 1);
    EXPECT_EQ(Asked(page), 2);
}

TEST_F(UsercenterMessages, SendingAMessageTrimsItsTextAndMaySendNone)
{
    const QString send = QStringLiteral("/dudizuzaduz/yhzx/rijiliuyan.php");
    Pages.Replies[send] = QStringLiteral("success");
    // The receiver is set by hand in place of a click on a row's answer column, which is what
    // normally stores it.
    Frame->CurSendMessageUser = QStringLiteral("stu3350");
    Frame->sendMessageLayout->show();
    Frame->Memo3->setPlainText(QStringLiteral("  你好  "));
    Frame->Button6->click();
    EXPECT_TRUE(Frame->sendMessageLayout->isHidden());
    EXPECT_TRUE(Pages.Asked.last().endsWith(
        QStringLiteral("rijiliuyan.php?uid1=amy&uid2=stu3350&content=") +
        EncodeQueryValue(QStringLiteral("你好"))));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("信息发送成功！！")});
    // Trimming applies to the text that is sent. The memo keeps its blanks and is not emptied
    // after a success, so the test clears it itself.
    EXPECT_EQ(Frame->Memo3->toPlainText(), QStringLiteral("  你好  "));
    Frame->Memo3->clear();
    Frame->Button6Click();
    // An empty message is still sent, unlike an empty diary entry, which is refused before any
    // request is made.
    EXPECT_TRUE(Pages.Asked.last().endsWith(QStringLiteral("&content=")));
    Pages.Fail = true;
    Frame->Button6Click();
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("留言发送失败!请检查网络连接!!"));
}

TEST_F(UsercenterMessages, DiaryEntriesAreWrittenEditedAndDeleted)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/riji.php");
    Pages.Replies[page] = QStringLiteral("rijilist:31`2026-12-05`") +
                          EncodeLocalLine(QStringLiteral("旧的")) +
                          QStringLiteral("\r\nrijipage:1`1");
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/xieriji.php")] = QStringLiteral("success");
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/xiugai_riji.php")] = QStringLiteral("success");
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/deleteriji.php")] = QStringLiteral("success");
    Frame->ShowDiary();

    // A new entry of blanks is refused and sends nothing; the box stays.
    Frame->CurModifyRijiId = QStringLiteral("31");
    Frame->Button10->click();
    EXPECT_TRUE(Frame->CurModifyRijiId.isEmpty());
    EXPECT_EQ(Frame->Button11->text(), QStringLiteral("提交日记"));
    EXPECT_TRUE(Frame->Text30->isHidden());
    Frame->Memo5->setPlainText(QStringLiteral("   \n "));
    const qsizetype asked = Pages.Asked.size();
    Frame->Button11Click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("请输入日记内容！！")});
    EXPECT_EQ(Pages.Asked.size(), asked);
    EXPECT_FALSE(Frame->writeRijiLayout->isHidden());

    MessageRecorder()->Clear();
    Frame->Memo5->setPlainText(QStringLiteral(" 新的 "));
    Frame->Button11Click();
    EXPECT_TRUE(Frame->writeRijiLayout->isHidden());
    EXPECT_TRUE(Pages.Asked.last().endsWith(page + QStringLiteral("?myid=amy&page=1")));
    // A successful save is followed by a refetch of the list, so the save is the last request but
    // one. The content travels through EncodeLocalLine, where a message uses EncodeQueryValue, and
    // the title is sent empty.
    EXPECT_TRUE(Pages.Asked.value(Pages.Asked.size() - 2)
                    .endsWith(QStringLiteral("xieriji.php?myid=amy&content=") +
                              EncodeLocalLine(QStringLiteral("新的")) + QStringLiteral("&title=")));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("日记发送成功！！")});

    // Edit: the entry's date, text and id; the save names the entry.
    Click(TPagedKind::Diary, 0, AnswerColumn, 10);
    EXPECT_EQ(Frame->Text30->text(), QStringLiteral("2026-12-05"));
    EXPECT_FALSE(Frame->Text30->isHidden());
    EXPECT_EQ(Frame->Memo5->toPlainText(), QStringLiteral("旧的"));
    EXPECT_EQ(Frame->CurModifyRijiId, QStringLiteral("31"));
    EXPECT_EQ(Frame->Button11->text(), QStringLiteral("修改日记"));
    EXPECT_FALSE(Frame->writeRijiLayout->isHidden());
    Frame->Memo5->setPlainText(QStringLiteral("改了"));
    Frame->Button11Click();
    EXPECT_EQ(Pages.Asked
                  .filter(QStringLiteral("xiugai_riji.php?myid=amy&id=31&content=") +
                          EncodeLocalLine(QStringLiteral("改了")) + QStringLiteral("&title="))
                  .size(),
              1);

    // Delete: its own question, and on success the page again without a message.
    MessageRecorder()->Clear();
    // The count so far is kept because opening the box and the saves have already asked for the
    // list; only the one additional request matters.
    const int before = Asked(page);
    Click(TPagedKind::Diary, 0, DeleteColumn, 10);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("删除当前日记,是否继续?")});
    EXPECT_EQ(Pages.Asked.filter(QStringLiteral("deleteriji.php?riji_id=31&myid=amy")).size(), 1);
    EXPECT_EQ(Asked(page), before + 1);

    // A failed save shows its hint.
    Pages.Fail = true;
    Frame->Memo5->setPlainText(QStringLiteral("x"));
    Frame->Button11Click();
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("发送失败!请检查网络连接!!"));
}

TEST_F(UsercenterMessages, TheReminderShowsTheLinesOfItsCountsAndSlidesIn)
{
    struct TCase {
        int32_t New, System;
        bool Shown, Line75, Line76;
        int Y75, Y76;
    };
    // A -1 marks a line that stays hidden, whose position is not checked. A single line sits at y
    // 48, and two lines sit 16 above and below it, at 32 and 64.
    const TCase cases[] = {{0, 0, false, false, false, -1, -1},
                           {0, 2, true, false, true, -1, 48},
                           {3, 0, true, true, false, 48, -1},
                           {1, 2, true, true, true, 32, 64}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.New << " " << c.System);
        // Each case starts from a newly made frame, so lines or positions left by the case before
        // cannot satisfy the checks.
        Make();
        // The two counts are the last of the fifteen fields, so a field added or dropped before
        // them would shift them.
        Frame->ParseHomeReply(
            UserInfo({QStringLiteral("2010-05-06"), QStringLiteral("0"), QStringLiteral("1"),
                      QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                      QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                      QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                      QStringLiteral("50"), QString::number(c.New), QString::number(c.System)}));
        EXPECT_EQ(!Frame->tixingLayout->isHidden(), c.Shown);
        if (!c.Shown)
            continue;
        EXPECT_EQ(Frame->tixingLayout->size(), QSize(287, 158));
        EXPECT_EQ(!Frame->Text75->isHidden(), c.Line75);
        EXPECT_EQ(!Frame->Text76->isHidden(), c.Line76);
        if (c.Line75) {
            EXPECT_EQ(Frame->Text75->y(), c.Y75);
            EXPECT_EQ(Frame->Text75->text(), QStringLiteral("你有%1条新的留言").arg(c.New));
        }
        if (c.Line76) {
            EXPECT_EQ(Frame->Text76->y(), c.Y76);
            EXPECT_EQ(Frame->Text76->text(), QStringLiteral("你有%1条新的系统信息").arg(c.System));
        }
        // From below the frame to 3 pixels above its bottom right corner in half a second.
        EXPECT_EQ(Frame->tixingLayout->pos(), QPoint(1000 - 287 - 3, 720));
        EXPECT_EQ(Frame->FloatAnimation2->duration(), 500);
        // Setting the time to the full duration puts the animation at its end value at once, with
        // no waiting and no event loop.
        Frame->FloatAnimation2->setCurrentTime(Frame->FloatAnimation2->duration());
        EXPECT_EQ(Frame->tixingLayout->pos(), QPoint(1000 - 287 - 3, 720 - 158 - 3));
    }

    // Goes on with the frame of the last case, so that case must be one that shows the reminder
    // with both lines.
    Frame->resize(1200, 800);
    Frame->resizeAll();
    // QRect's bottomRight is the last pixel inside, one less than left plus width. A gap of 3
    // therefore gives 1200 - 4 = 1196: the left edge is 910, and 910 + 287 - 1 = 1196.
    EXPECT_EQ(Frame->tixingLayout->geometry().bottomRight(), QPoint(1200 - 4, 800 - 4));
    // A click on a line opens its list; the close picture hides the reminder.
    Pages.Replies[QStringLiteral("/dudizuzaduz/yhzx/xtmessage.php")] =
        QStringLiteral("wuxtmessage");
    // The release alone counts as the click, with no press before it. The event goes straight to
    // the label, so its position is relative to that label and the frame need not be on screen.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame->Text76, &release);
    EXPECT_FALSE(Frame->xtMessageLayout->isHidden());
    QCoreApplication::sendEvent(Frame->Image107, &release);
    EXPECT_TRUE(Frame->tixingLayout->isHidden());
}
