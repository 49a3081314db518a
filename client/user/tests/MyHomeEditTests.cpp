// Furnishing the home scene with the pointer: selection and deselection, the drag and its drop,
// the four tools (enlarge, shrink, turn, delete with a refund), the shop panel's pages and
// purchases through the card, the home menu, the share and ranking buttons, and the clicks of
// the ranking and share views; against scripted home pages, in a 1000 × 600 frame (Ratio 1).
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "client/user/MyHome.h"
#include "client/user/share.h"
#include "client/user/tests/myHomeFixture.h"
#include "common/homeText.h"
#include "platform/ui/messageBox.h"

namespace {

using hometest::TUse;

// A goods of the stored layout: its object id, goods id and rectangle.
struct TPlaced {
    int ObjId;
    int GoodsId;
    QRectF Rect;
};

// Store scripts the server's replies, Own builds the user's home from them, and the tests then
// call the pointer handlers directly with scene coordinates. Results are checked on two sides that
// have to agree: the drawn pictures through Rect and the saved table PlacedObjects through Record.
class MyHomeEdit : public hometest::TMyHomeTest {
protected:
    // The stored layout of User's homes holds Goods; the server confirms it.
    void Store(const QList<TPlaced>& Goods, const QString& User = QStringLiteral("stu3300"))
    {
        QStringList lines{
            EncodeHomeText(QStringLiteral("4~%1~%2").arg(Goods.size() + 1).arg(User))};
        // A goods line holds a running number from 1, the four edges, the object id, the goods id
        // and a closing 1, the variant that a turn changes to 2. QRectF::right() is left plus
        // width, so a goods at 100 with width 100 is written as 100 and 200.
        int seq = 0;
        for (const TPlaced& g : Goods)
            lines << EncodeHomeText(QStringLiteral("%1~%2~%3~%4~%5~%6~%7~1")
                                        .arg(++seq)
                                        .arg(g.Rect.left())
                                        .arg(g.Rect.top())
                                        .arg(g.Rect.right())
                                        .arg(g.Rect.bottom())
                                        .arg(g.ObjId)
                                        .arg(g.GoodsId));
        // The copies an earlier frame of the test saved go: the server's layout is read.
        QDirIterator saved(Folder.Path(), {QStringLiteral("item*.txt")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (saved.hasNext())
            QFile::remove(saved.next());
        // Replies are looked up by page name, so a test may replace or remove a single one later.
        // The first of these three is what makes the layout count as confirmed.
        Pages.Replies[QStringLiteral("getbuyversion.php")] = QStringLiteral("ok");
        Pages.Replies[QStringLiteral("downbuy.php")] = lines.join(QStringLiteral("\r\n"));
        Pages.Replies[QStringLiteral("updbuy.php")] = QStringLiteral("1");
    }
    // Count goods of 100 × 100 in a row at the top, from object id 20.
    static QList<TPlaced> Row(int Count)
    {
        // Steps of 90 with a width of 100 let neighbours overlap by 10. Eleven goods end at 10 ×
        // 90 + 100 = 1000, just inside the frame. Goods ids run from 1 to 12 and then start again,
        // while object ids stay unique.
        QList<TPlaced> goods;
        for (int i = 0; i < Count; ++i)
            goods << TPlaced{20 + i, 1 + i % 12, QRectF(i * 90, 0, 100, 100)};
        return goods;
    }
    std::unique_ptr<TMyHomeFrame1> Own(const QList<TPlaced>& Goods)
    {
        // The replies have to be in place before Make, because the frame takes its layout from
        // them.
        Store(Goods);
        auto f = Make(TUse::Own);
        f->StopDrawThread();
        return f;
    }
    static QRectF Rect(const TImgLoader* S)
    {
        // A missing picture gives an empty rectangle, so the comparison fails instead of the test
        // crashing.
        return S ? QRectF(S->ImgPositionX, S->ImgPositionY, S->ImgWidth, S->ImgHeight) : QRectF();
    }
    static QRectF Record(TMyHomeFrame1& F, int ObjId)
    {
        // Looks in the saved table, not in the drawn list. Values[0] is the object id, and an id
        // that is not in the table gives an empty rectangle.
        for (const THomeRecord& r : ReadHomeRecords(F.PlacedObjects, PlacedRecordSize))
            if (r.Values[0] == ObjId)
                return QRectF(QPointF(r.X1, r.Y1), QPointF(r.X2, r.Y2));
        return QRectF();
    }
    static int LastRecord(TMyHomeFrame1& F)
    {
        const auto records = ReadHomeRecords(F.PlacedObjects, PlacedRecordSize);
        // The last record is the topmost goods; an empty table gives -1, which is no object id of
        // these tests.
        return records.empty() ? -1 : records.back().Values[0];
    }
    // Presses the tool (1 to 4) where it shows.
    static void Tool(TMyHomeFrame1& F, int No)
    {
        // The tool is looked up at the time of the press, since it moves with the selected goods.
        const TImgLoader* t = Find(F.theImgStreamList, QStringLiteral("t%1").arg(No));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(t, nullptr);
        // The tools are 30 × 30, so 15 in from the corner is the middle.
        F.PaintBox1MouseDown(Qt::LeftButton, t->ImgPositionX + 15, t->ImgPositionY + 15);
        F.PaintBox1MouseUp(Qt::LeftButton, t->ImgPositionX + 15, t->ImgPositionY + 15);
    }
    static void Click(TMyHomeFrame1& F, float X, float Y)
    {
        F.PaintBox1MouseDown(Qt::LeftButton, X, Y);
        F.PaintBox1MouseUp(Qt::LeftButton, X, Y);
    }
    // True only when the highlight and all four tools show. ToolsHidden is not its opposite: with
    // some shown and some hidden both return false.
    static bool ToolsShown(TMyHomeFrame1& F)
    {
        for (const char* k : {"b3", "t1", "t2", "t3", "t4"})
            if (!Find(F.theImgStreamList, QString::fromLatin1(k))->ImgVisible)
                return false;
        return true;
    }
    static bool ToolsHidden(TMyHomeFrame1& F)
    {
        for (const char* k : {"b3", "t1", "t2", "t3", "t4"})
            if (Find(F.theImgStreamList, QString::fromLatin1(k))->ImgVisible)
                return false;
        return true;
    }
    // Counts the requests recorded since Pages.Urls was last cleared. The page name has to end the
    // URL, so one with a query after it is not counted.
    int Asked(const char* Page) const
    {
        int n = 0;
        for (const QString& u : Pages.Urls)
            n += u.endsWith(QLatin1String(Page)) ? 1 : 0;
        return n;
    }
    // The texts recorded since the last Clear, in order; a test that loops over cases clears them
    // for each case.
    QStringList Messages() const { return MessageRecorder()->Texts(); }
};

// Goods 10 and 11 share the square from 150 to 200, with 11 drawn over 10, and 12 stands apart. So
// (120, 120) hits only 10, (240, 240) only 11, and (175, 175) both.
const QList<TPlaced> Overlapping = {{10, 1, QRectF(100, 100, 100, 100)},
                                    {11, 2, QRectF(150, 150, 100, 100)},
                                    {12, 3, QRectF(500, 300, 100, 100)}};

TEST_F(MyHomeEdit, PressesSelectTheTopmostGoodsAndDeselectOnAnEmptyPlace)
{
    auto f = Own(Overlapping);
    ASSERT_EQ(f->PlacedCount(), 3);
    // Kept to show at the end that selecting and deselecting leave the saved table as it was, byte
    // for byte.
    const QByteArray stored = f->PlacedObjects;

    // The overlap goes to the one drawn on top; it moves to the end before the highlight and
    // the tools, the highlight 25 round it and the tools 40 above, centred.
    Click(*f, 175, 175);
    EXPECT_EQ(f->Files.selectImgId, 11);
    EXPECT_TRUE(f->isSelectedImage);
    EXPECT_EQ(f->selectImgName, QStringLiteral("2"));
    // The end of the list is drawn on top, so the selected goods has only its highlight and tools
    // after it.
    EXPECT_EQ(Keys(f->theImgStreamList).mid(f->theImgStreamList.Count() - 6),
              (QStringList{"11", "b3", "t4", "t3", "t2", "t1"}));
    EXPECT_EQ(Rect(Find(f->theImgStreamList, "b3")), QRectF(125, 125, 150, 150));
    // Goods 11 spans 150 to 250, so its centre is 200. Four tools of 30 with gaps of 5 take 135,
    // from 135 to 270, and their top is 150 - 40 = 110.
    const float lefts[4] = {200 - 65, 200 - 30, 200 + 5, 200 + 40};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Rect(Find(f->theImgStreamList, QStringLiteral("t%1").arg(k))),
                  QRectF(lefts[k - 1], 110, 30, 30));
    EXPECT_TRUE(ToolsShown(*f));
    // Pressed and released without a move: the table and its mark stay.
    EXPECT_EQ(f->PlacedObjects, stored);
    EXPECT_FALSE(f->isSetGoodsData);

    // Another goods, then an empty place: the highlight and the tools go.
    Click(*f, 550, 350);
    EXPECT_EQ(f->Files.selectImgId, 12);
    Click(*f, 800, 100);
    EXPECT_FALSE(f->isSelectedImage);
    EXPECT_EQ(f->Files.selectImgId, -1);
    EXPECT_TRUE(ToolsHidden(*f));
    // Where the hidden delete tool stood (centre 550, 260 above goods 12): nothing at all.
    Click(*f, 550 + 40 + 15, 260 + 15);
    EXPECT_TRUE(f->DialogLayout->isHidden());
    EXPECT_TRUE(ToolsHidden(*f));
    EXPECT_EQ(Asked("getGold.php"), 0);
    EXPECT_EQ(f->PlacedObjects, stored);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
}

TEST_F(MyHomeEdit, TheZonesOpenThePanelsAndOtherHomesAreNotFurnished)
{
    auto f = Own(Overlapping);
    // isVisible() needs the parents to be shown as well, so this test shows the frame. Tests that
    // leave it unshown ask isHidden(), which looks at the layer's own state.
    f->show();
    // The shop zone at the right edge's middle, the menu zone at the bottom's middle.
    f->PaintBox1MouseDown(Qt::LeftButton, 990, 300);
    EXPECT_TRUE(f->Layout3->isVisible());
    // Jumps to the end of the slide, so the pointer move that follows meets a finished panel
    // without waiting.
    f->FloatAnimation1->setCurrentTime(f->FloatAnimation1->duration());
    f->PaintBox1MouseMove(500, 590);
    // Moving into the bottom zone is enough to open the menu, and doing so hides the shop panel:
    // the two do not show together.
    EXPECT_TRUE(f->Layout4->isVisible());
    EXPECT_FALSE(f->Layout3->isVisible());
    // A press elsewhere hides the panels.
    f->FloatAnimation2->setCurrentTime(f->FloatAnimation2->duration());
    f->PaintBox1MouseDown(Qt::LeftButton, 800, 100);
    EXPECT_FALSE(f->Layout4->isVisible());

    // The layout now belongs to another user, so the same press that selects goods 11 at home must
    // select nothing.
    Store(Overlapping, QStringLiteral("stu3301"));
    auto other = Make(TUse::Other);
    // Makes sure the goods is there; otherwise an empty home would pass the check for no
    // selection.
    ASSERT_NE(Find(other->theImgStreamList, "11"), nullptr);
    Click(*other, 175, 175);
    EXPECT_FALSE(other->isSelectedImage);
    other->PaintBox1MouseMove(175, 175);
    EXPECT_EQ(Find(other->theImgStreamList, "11")->ImgOpacity, 0.5f) << "the kind's opacity";
}

TEST_F(MyHomeEdit, HoverHalvesTheGoodsUnderThePointerAndShowsTheHand)
{
    auto f = Own(Overlapping);
    TImgLoader* a = Find(f->theImgStreamList, "10");
    TImgLoader* c = Find(f->theImgStreamList, "12");
    // This point lies in goods 10 only, outside the square it shares with 11.
    f->PaintBox1MouseMove(120, 120);
    EXPECT_EQ(a->ImgOpacity, 0.5f);
    EXPECT_EQ(f->PaintBox1->cursor().shape(), Qt::PointingHandCursor);
    f->PaintBox1MouseMove(550, 350);
    // Moving straight from one goods to another has to restore the first one, not only halve the
    // second.
    EXPECT_EQ(a->ImgOpacity, 1.f);
    EXPECT_EQ(c->ImgOpacity, 0.5f);
    f->PaintBox1MouseMove(800, 100);
    EXPECT_EQ(c->ImgOpacity, 1.f);
    EXPECT_EQ(f->preSelectImg, nullptr);
    EXPECT_EQ(f->PaintBox1->cursor().shape(), Qt::ArrowCursor);
    // Over a tool of the selected goods the hand shows.
    Click(*f, 550, 350);
    // The first tool starts at 550 - 65 = 485, so this is (500, 275). It lies above the goods,
    // whose top is 300, so the hand can come only from the tool.
    f->PaintBox1MouseMove(550 - 65 + 15, 260 + 15);
    EXPECT_EQ(f->PaintBox1->cursor().shape(), Qt::PointingHandCursor);
}

// The drop puts the goods' centre on the pointer: (301, 201) less half of 100 gives (251, 151).
// The tools sit 40 above, at 111. In the last case the goods' top is 10 and the tools would land
// at -30, so they go 10 below its bottom edge instead, at 10 + 100 + 10 = 120.
TEST_F(MyHomeEdit, ADragDropsTheGoodsCentredOnThePointer)
{
    struct TCase {
        int Enlargements; // of the goods before the drag
        QPointF To;
        QRectF Record;
        float ToolsTop;
    };
    // A width of 121 halves to 60.5, rounded to the even 60: the record is 120 wide.
    const TCase cases[] = {
        {0, QPointF(301, 201), QRectF(251, 151, 100, 100), 111},
        {2, QPointF(300, 300), QRectF(240, 240, 120, 120), 200},
        {0, QPointF(400, 60), QRectF(350, 10, 100, 100), 10 + 100 + 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.To.x());
        auto f = Own(Overlapping);
        TImgLoader* g = Find(f->theImgStreamList, "12");
        // Selects the goods first, since the enlarge tool works on the selection. Two steps of 1.1
        // make 100 into 121.
        Click(*f, 550, 350);
        for (int i = 0; i < c.Enlargements; ++i)
            Tool(*f, 1);
        // Enlarging marks the layout as changed too, so the mark is cleared to show that the drag
        // sets it by itself.
        f->isSetGoodsData = false;
        // Still inside the goods after enlarging, because resizing keeps the top left corner at
        // (500, 300).
        f->PaintBox1MouseDown(Qt::LeftButton, 550, 350);
        f->PaintBox1MouseMove(float(c.To.x()), float(c.To.y()));
        // 0.7 is the opacity during the drag, and the release brings back 1. Both panel flags are
        // off for as long as the goods moves.
        EXPECT_EQ(g->ImgOpacity, 0.7f);
        EXPECT_FALSE(f->RightToolsIsShow);
        EXPECT_FALSE(f->BottomToolsIsShow);
        EXPECT_FLOAT_EQ(Find(f->theImgStreamList, "t1")->ImgPositionY, c.ToolsTop);
        EXPECT_FLOAT_EQ(Find(f->theImgStreamList, "t1")->ImgPositionX,
                        g->ImgPositionX + g->ImgWidth / 2 - 65);
        f->PaintBox1MouseUp(Qt::LeftButton, float(c.To.x()), float(c.To.y()));
        EXPECT_EQ(g->ImgOpacity, 1.f);
        EXPECT_EQ(QPointF(g->ImgPositionX, g->ImgPositionY), c.Record.topLeft());
        EXPECT_EQ(Record(*f, 12), c.Record);
        EXPECT_EQ(LastRecord(*f), 12) << "the moved record on top of the table";
        EXPECT_TRUE(f->isSetGoodsData);
        EXPECT_TRUE(f->RightToolsIsShow);
        EXPECT_FALSE(f->goodsIsMoving);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    }
}

TEST_F(MyHomeEdit, ResizingStepsByATenthWithinTwiceAndHalfTheNaturalWidth)
{
    auto f = Own(Overlapping);
    TImgLoader* g = Find(f->theImgStreamList, "12");
    Click(*f, 550, 350);
    // A step multiplies by 1.1 and is refused only once the width has passed twice the natural
    // 100. So 194.87 still grows to 214.36, and the ninth press changes nothing.
    const double up[] = {110, 121, 133.1, 146.41, 161.05, 177.16, 194.87, 214.36, 214.36};
    for (double w : up) {
        Tool(*f, 1);
        EXPECT_NEAR(g->ImgWidth, w, 0.01);
        EXPECT_NEAR(g->ImgHeight, w, 0.01);
    }
    EXPECT_EQ(QPointF(g->ImgPositionX, g->ImgPositionY), QPointF(500, 300));
    EXPECT_NEAR(Record(*f, 12).width(), 214.36, 0.01);
    // The highlight's margin is 25 times a single step, 27.5, however many steps were made. After
    // shrinking it is 25 / 1.1, about 22.7.
    EXPECT_NEAR(Rect(Find(f->theImgStreamList, "b3")).left(), 500 - 27.5, 0.01);
    EXPECT_TRUE(f->isSetGoodsData);
    // Eight steps down undo the eight that took effect, since the ninth press was refused.
    for (int i = 0; i < 8; ++i)
        Tool(*f, 2);
    EXPECT_NEAR(g->ImgWidth, 100, 0.01);
    // The lower limit works the same way: 51.32 is still above half of 100 and shrinks to 46.65,
    // and the next press is refused.
    const double down[] = {90.91, 82.64, 75.13, 68.30, 62.09, 56.45, 51.32, 46.65, 46.65};
    for (double w : down) {
        Tool(*f, 2);
        EXPECT_NEAR(g->ImgWidth, w, 0.01);
    }
    EXPECT_NEAR(Rect(Find(f->theImgStreamList, "b3")).left(), 500 - 25 / 1.1, 0.01);
    EXPECT_EQ(f->GoodsObj.goodsID, 3);
}

TEST_F(MyHomeEdit, TurningNeedsAStillGoodsAndItsTurnedPicture)
{
    // Goods 2 gets a turned picture and goods 3 is animated, while goods 1 has neither. So only
    // object 11, which is goods 2, can turn, and the other two must stay at variant 1 with their
    // picture unchanged.
    Turned = {2};
    Animated = {3};
    struct TCase {
        QPointF At;
        int ObjId;
        int Variant;
    };
    const TCase cases[] = {{{120, 120}, 10, 1}, {{240, 240}, 11, 2}, {{550, 350}, 12, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ObjId);
        auto f = Own(Overlapping);
        TImgLoader* g = Find(f->theImgStreamList, QString::number(c.ObjId));
        // Used only to compare addresses and not read through, since a turn replaces the picture
        // it points to.
        const QImage* before = g->CurrentDrawImage;
        Click(*f, float(c.At.x()), float(c.At.y()));
        ASSERT_EQ(f->Files.selectImgId, c.ObjId);
        Tool(*f, 3);
        EXPECT_EQ(f->GetGoodsISRevolve(c.ObjId), c.Variant);
        EXPECT_EQ(f->isSetGoodsData, c.Variant == 2);
        EXPECT_EQ(g->CurrentDrawImage != before, c.Variant == 2);
        if (c.Variant == 2) {
            // Green marks the fixture's turned picture, so this shows that the right picture came,
            // not just a different one.
            EXPECT_EQ(QColor(g->CurrentDrawImage->pixel(0, 0)), QColor(Qt::green));
            QStringList saved;
            for (const QString& line : f->Files.LayoutLines())
                saved << DecodeHomeText(line);
            // The decoded line has to end in object 11, goods 2, variant 2, so the turn reaches
            // the saved layout and not only the screen.
            EXPECT_TRUE(saved.filter(QRegularExpression(QStringLiteral("~11~2~2$"))).size() == 1)
                << saved.join(u'|').toStdString();
            Tool(*f, 3);
            EXPECT_EQ(f->GetGoodsISRevolve(c.ObjId), 1);
            // Turned a hundred times more, it still holds one picture.
            for (int turn = 0; turn < 100; ++turn)
                Tool(*f, 3);
            // A turn replaces the picture instead of adding one, so the list does not grow and its
            // single entry is the one drawn.
            EXPECT_EQ(g->theStream.size(), 1u);
            EXPECT_EQ(g->CurrentDrawImage, g->theStream[0].get());
        }
    }
}

TEST_F(MyHomeEdit, DeletingRefundsOnlyWhatTheServerGives)
{
    struct TCase {
        const char* Reply; // of addGold.php; none: the request fails
        bool Removed;
        QStringList Messages;
    };
    const QString down = QStringLiteral("网络中断，请重新连接。");
    // Only a whole number that is not the refusal -1 counts as the new gold. A failed request
    // gives two messages, the network one first and then the refund's own.
    const TCase cases[] = {
        {"169", true, {}},
        {"-1", false, {QStringLiteral("addGold error")}},
        {nullptr, false, {down, QStringLiteral("addGold error")}},
        {"12.5", false, {QStringLiteral("addGold error")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reply ? c.Reply : "failed");
        MessageRecorder()->Clear();
        Words.clear();
        // Replies stay from one case to the next, so the last one has to go; the case without a
        // reply depends on the page being absent.
        Pages.Replies.remove(QStringLiteral("addGold.php"));
        auto f = Own(Overlapping);
        // Cleared again after Own, so that words sent while the frame was built are not counted.
        Words.clear();
        Pages.Replies[QStringLiteral("getGold.php")] = QStringLiteral("55");
        if (c.Reply)
            Pages.Replies[QStringLiteral("addGold.php")] = QString::fromLatin1(c.Reply);
        Click(*f, 550, 350);
        Tool(*f, 4);
        EXPECT_FALSE(f->DialogLayout->isHidden());
        // While the card is open the scene below it takes no input; closing the card enables it
        // again, whatever the server answered.
        EXPECT_FALSE(f->Layout1->isEnabled());
        EXPECT_EQ(f->selfDialog->selfType, 2);
        EXPECT_EQ(f->selfDialog->Message(), QStringLiteral("删除将返还您49金币，是否确定?"));
        // Taken right before the confirmation, so the later check counts only the save that the
        // removal causes.
        const int saves = Asked("updbuy.php");
        f->selfDialog->ConfirmClick();
        EXPECT_TRUE(f->DialogLayout->isHidden());
        EXPECT_TRUE(f->Layout1->isEnabled());
        EXPECT_EQ(Messages(), c.Messages);
        // The table, the drawn list, the upload and the shown gold change together or not at all.
        // After a refusal the goods stays and the gold keeps the fixture's 1234.
        EXPECT_EQ(f->CheckPlacedObjects(12), !c.Removed);
        EXPECT_EQ(Find(f->theImgStreamList, "12") != nullptr, !c.Removed);
        EXPECT_EQ(Asked("updbuy.php"), saves + (c.Removed ? 1 : 0));
        EXPECT_EQ(Words, c.Removed ? QStringList{"money#169"} : QStringList{});
        EXPECT_EQ(f->GoldText->text(), c.Removed ? QStringLiteral("169") : QStringLiteral("1234"));
        if (c.Removed) {
            EXPECT_FALSE(f->isSelectedImage);
            EXPECT_TRUE(ToolsHidden(*f));
            EXPECT_EQ(f->PlacedCount(), 2);
        }
    }
}

TEST_F(MyHomeEdit, TheRefundOfferFollowsThePrice)
{
    struct TCase {
        const char* Price;
        QString Shown; // the card's text, or the message
    };
    // The offers match nine tenths of the price with the fraction dropped: 55 gives 49.5 and so
    // 49, and 12.5 gives 11.25 and so 11. A price that is no number offers 0, while the word
    // "error" brings a message and no card.
    const TCase cases[] = {
        {"55", QStringLiteral("删除将返还您49金币，是否确定?")},
        {"12.5", QStringLiteral("删除将返还您11金币，是否确定?")},
        {"free", QStringLiteral("删除将返还您0金币，是否确定?")},
        {"error", QStringLiteral("系统出错，请重新删除。")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Price);
        MessageRecorder()->Clear();
        Pages.Replies[QStringLiteral("getGold.php")] = QString::fromLatin1(c.Price);
        auto f = Own(Overlapping);
        Click(*f, 550, 350);
        Tool(*f, 4);
        const bool card = !f->DialogLayout->isHidden();
        EXPECT_EQ(card ? f->selfDialog->Message() : Messages().value(0), c.Shown);
        // Cancel: the card goes, nothing is asked.
        f->DialogMessage(QStringLiteral("Cancel"));
        EXPECT_TRUE(f->DialogLayout->isHidden());
        EXPECT_TRUE(f->Layout1->isEnabled());
        EXPECT_EQ(Asked("addGold.php"), 0);
    }
}

TEST_F(MyHomeEdit, BuyingPlacesTheGoodsOnlyAfterTheServerTookTheGold)
{
    struct TCase {
        const char* Reply;
        QString Message;
    };
    // A reply has two fields, and on success they are the new gold and 0. A -3 in the second
    // field, or -1 in both, is reported as too little gold; -1 in the second field beside a real
    // amount is a general error.
    const TCase cases[] = {{"-1~-1", QStringLiteral("金币不足")},
                           {"120~-3", QStringLiteral("金币不足")},
                           {"120~-1", QStringLiteral("buyGoods error")},
                           {"75~0", QString()}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reply);
        MessageRecorder()->Clear();
        Pages.Replies[QStringLiteral("getGold.php")] = QStringLiteral("30");
        Pages.Replies[QStringLiteral("buyGoods.php")] = QString::fromLatin1(c.Reply);
        auto f = Own(Overlapping);
        Words.clear();
        // A layout changed by a drag, so the purchase saves it first.
        f->PaintBox1MouseDown(Qt::LeftButton, 550, 350);
        f->PaintBox1MouseMove(700, 400);
        f->PaintBox1MouseUp(Qt::LeftButton, 700, 400);
        // Cleared after the drag, so the requests looked at below belong to the purchase alone.
        Pages.Posts.clear();
        Pages.Urls.clear();
        // The id the next goods will get. It is kept here because a purchase moves the counter on
        // by one.
        const int id = f->Files.CurrentID;
        const int count = f->theImgStreamList.Count();
        // The shop's second entry: 60 + 71 from the top.
        f->PaintBox2MouseUp(Qt::LeftButton, 40, 131 + 30);
        EXPECT_EQ(f->CurrentBuyGoodsId, 2);
        EXPECT_EQ(f->selfDialog->selfType, 1);
        EXPECT_EQ(f->selfDialog->Message(), QStringLiteral("您将花费30金币，是否购买?"));
        f->DialogMessage(QStringLiteral("Sure"));
        f->DialogMessage(QStringLiteral("Sure")); // the card is gone: nothing more
        EXPECT_EQ(Asked("buyGoods.php"), 1);
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(Messages(), QStringList{c.Message});
            // After a refusal the drawn list has its old length, the table still holds three
            // goods, and the host hears nothing.
            EXPECT_EQ(f->theImgStreamList.Count(), count);
            EXPECT_EQ(f->PlacedCount(), 3);
            EXPECT_TRUE(Words.isEmpty());
            continue;
        }
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
        // Saved before the new goods came: three goods in the upload.
        QString uploaded;
        // The upload is a form post whose field "d" holds the layout text.
        for (const auto& fields : Pages.Posts)
            for (const THttpFormField& field : fields)
                if (field.Name == u"d")
                    uploaded = field.Value;
        // Four lines are the header and three goods. A fourth goods here would mean that the save
        // came after the new one was placed.
        EXPECT_EQ(uploaded.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 4);
        EXPECT_EQ(Words, QStringList{"money#75"});
        EXPECT_EQ(f->GoldText->text(), QStringLiteral("75"));
        // Centred at its natural size, the next object id, selected.
        TImgLoader* g = Find(f->theImgStreamList, QString::number(id));
        ASSERT_NE(g, nullptr);
        // (1000 - 100) / 2 = 450 and (600 - 100) / 2 = 250. The tools' top checked below follows
        // from it: 250 - 40 = 210.
        EXPECT_EQ(Rect(g), QRectF(450, 250, 100, 100));
        EXPECT_EQ(g->ImgName, QStringLiteral("2"));
        EXPECT_EQ(f->Files.CurrentID, id + 1);
        EXPECT_EQ(Record(*f, id), QRectF(450, 250, 100, 100));
        EXPECT_EQ(f->GetGoodsISRevolve(id), 1);
        EXPECT_EQ(f->Files.selectImgId, id);
        EXPECT_EQ(f->selectImg, g);
        EXPECT_TRUE(f->isSelectedImage);
        EXPECT_TRUE(f->isSetGoodsData);
        EXPECT_TRUE(ToolsShown(*f));
        EXPECT_FLOAT_EQ(Find(f->theImgStreamList, "t1")->ImgPositionY, 210);
    }
}

TEST_F(MyHomeEdit, AnUnconfirmedLayoutNeitherBuysNorDeletesButStillMoves)
{
    // The server cannot be asked about the stored layout.
    Pages.Replies.remove(QStringLiteral("getbuyversion.php"));
    auto f = Make(TUse::Own);
    f->StopDrawThread();
    ASSERT_FALSE(f->Files.LayoutConfirmed);
    // Places a goods directly, without the purchase that is refused in this state. It lands
    // selected in the middle of the frame, which gives the delete tool and the drag below
    // something to work on.
    f->GoodsObj = *f->GoodsAttrList.Find(QStringLiteral("1"));
    f->PlaceBoughtGoods();
    MessageRecorder()->Clear();
    Pages.Urls.clear();
    const QString down = QStringLiteral("网络中断，请重新连接。");
    f->PaintBox2MouseUp(Qt::LeftButton, 40, 100);
    Tool(*f, 4);
    // One message for the shop entry and one for the delete tool. Both stop before asking for a
    // price, so no request goes out.
    EXPECT_EQ(Messages(), (QStringList{down, down}));
    EXPECT_TRUE(Pages.Urls.isEmpty());
    EXPECT_TRUE(f->DialogLayout->isHidden());
    // The drag moves it on screen; no save is sent.
    f->PaintBox1MouseDown(Qt::LeftButton, 500, 300);
    f->PaintBox1MouseMove(200, 200);
    f->PaintBox1MouseUp(Qt::LeftButton, 200, 200);
    // The centre lands on the pointer as in a confirmed home: 200 - 50 = 150.
    EXPECT_EQ(Rect(f->selectImg), QRectF(150, 150, 100, 100));
    // Called by hand after a real change, to show that the save itself holds back and not only the
    // buttons that lead to it.
    f->SaveBuyGoodsDate();
    EXPECT_TRUE(Pages.Urls.isEmpty());
}

TEST_F(MyHomeEdit, TheShopPanelPagesAndHighlightsItsEntries)
{
    auto f = Own(Overlapping);
    TImgLoader* light = Find(f->theRightListStream, "light");
    // The second entry's place below the first one's (the places overlap by 13).
    f->PaintBox2MouseMove(40, 131 + 20);
    EXPECT_TRUE(light->ImgVisible);
    // The highlight starts 5 above its entry, whose top is 60 + 71 = 131.
    EXPECT_FLOAT_EQ(light->ImgPositionY, 131 - 5);
    EXPECT_EQ(f->PaintBox2->cursor().shape(), Qt::PointingHandCursor);
    // The strip at the top belongs to paging and is no entry, so the highlight goes.
    f->PaintBox2MouseMove(40, 20);
    EXPECT_FALSE(light->ImgVisible);
    f->PaintBox2MouseMove(40, 100);
    f->PaintBox2MouseLeave();
    EXPECT_FALSE(light->ImgVisible);
    // The strips: the next page at the bottom, the previous one at the top.
    f->PaintBox2MouseUp(Qt::LeftButton, 40, 560);
    EXPECT_EQ(f->CurrentPage, 1);
    // Six entries a page and twelve goods make two pages. mid(4) passes over the four pictures
    // that stand before the entries.
    EXPECT_EQ(Keys(f->theRightListStream).mid(4), (QStringList{"7", "8", "9", "10", "11", "12"}));
    f->PaintBox2MouseUp(Qt::LeftButton, 40, 30);
    EXPECT_EQ(f->CurrentPage, 0);
    f->PaintBox2MouseUp(Qt::LeftButton, 40, 30);
    EXPECT_EQ(f->CurrentPage, 1) << "before the first, the last";
    // A price that is no number.
    Pages.Replies[QStringLiteral("getGold.php")] = QStringLiteral("n/a");
    // Still on the second page, but any entry would do: the price is checked before a card opens,
    // and the two bad replies bring different messages.
    f->PaintBox2MouseUp(Qt::LeftButton, 40, 100);
    Pages.Replies[QStringLiteral("getGold.php")] = QStringLiteral("error");
    f->PaintBox2MouseUp(Qt::LeftButton, 40, 100);
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("购买物品error"),
                                       QStringLiteral("系统出错，请重新购买。")}));
    EXPECT_TRUE(f->DialogLayout->isHidden());
}

TEST_F(MyHomeEdit, TheHomeMenuSwitchesRoomsAndPages)
{
    Store(Overlapping);
    // Twelve goods as elsewhere, but ten homes, so that the menu needs a second page.
    auto f = Make(TUse::Own, 12, 10);
    f->StopDrawThread();
    // Eight entries a page: 10 homes, two pages.
    f->PaintBox3MouseMove(110 * 3 - 62 + 20, 50);
    // The pointer was at 110 × 3 - 62 + 20 = 288, inside the third entry; the same sum with 2
    // gives 178 for the second.
    EXPECT_EQ(f->previousMenuId, 3);
    EXPECT_EQ(f->PaintBox3->cursor().shape(), Qt::PointingHandCursor);
    f->PaintBox3MouseMove(500, 115);
    // -1 stands for no entry under the pointer, here because y 115 lies below them.
    EXPECT_EQ(f->previousMenuId, -1);
    EXPECT_EQ(f->PaintBox3->cursor().shape(), Qt::ArrowCursor);
    // The right end of the menu turns to the next page and the left end, at x 20, to the previous
    // one.
    f->PaintBox3MouseMove(980, 50);
    EXPECT_EQ(f->PaintBox3->cursor().shape(), Qt::PointingHandCursor);
    f->PaintBox3MouseUp(Qt::LeftButton, 980, 50);
    EXPECT_EQ(f->CurrentBottomPage, 1);
    f->PaintBox3MouseUp(Qt::LeftButton, 20, 50);
    EXPECT_EQ(f->CurrentBottomPage, 0);
    // A home being loaded takes no clicks; the shown home's entry does nothing.
    f->Files.loadFileState = -1;
    // The second entry would switch homes, so the unchanged home number shows that the load state
    // blocked it.
    f->PaintBox3MouseUp(Qt::LeftButton, 110 * 2 - 62 + 20, 50);
    EXPECT_EQ(f->currentHomeId, 1);
    f->Files.loadFileState = 1;
    f->PaintBox3MouseUp(Qt::LeftButton, 110 - 62 + 20, 50);
    EXPECT_EQ(f->currentHomeId, 1);
    // Another home's entry: the menu goes and that home is shown, the selection forgotten.
    Click(*f, 550, 350);
    f->PaintBox3MouseUp(Qt::LeftButton, 110 * 2 - 62 + 20, 50);
    EXPECT_EQ(f->currentHomeId, 2);
    // The pointer to the selected picture has to be cleared, since that picture belonged to the
    // home just left.
    EXPECT_EQ(f->selectImg, nullptr);
    EXPECT_FALSE(f->isSelectedImage);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
}

TEST_F(MyHomeEdit, SharingNeedsMoreThanTenGoods)
{
    // The two sides of the limit: ten goods are refused and eleven are enough.
    for (int count : {10, 11}) {
        SCOPED_TRACE(count);
        MessageRecorder()->Clear();
        auto f = Own(Row(count));
        f->SelfNickName = QStringLiteral("小明");
        f->SelfLevel = QStringLiteral("5级");
        f->Image3Click();
        if (count == 10) {
            EXPECT_EQ(Messages(),
                      QStringList{QStringLiteral("房间的物品数量要大于10件，才能分享发布。")});
            // The check comes before the dialog is built, so a refused share leaves none behind.
            EXPECT_EQ(f->shareFrame, nullptr);
            continue;
        }
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
        ASSERT_NE(f->shareFrame, nullptr);
        EXPECT_FALSE(f->shareLayout->isHidden());
        // The dialog keeps its design size and is centred with whole numbers: 589 / 2 gives 294
        // and 217 / 2 gives 108.
        EXPECT_EQ(f->shareLayout->geometry(), QRect((1000 - 411) / 2, (600 - 383) / 2, 411, 383));
        EXPECT_EQ(f->shareFrame->Userid, QStringLiteral("stu3300"));
        EXPECT_EQ(f->shareFrame->userName, QStringLiteral("小明"));
        EXPECT_EQ(f->shareFrame->SelfLevel, QStringLiteral("5级"));
        EXPECT_EQ(f->shareFrame->homeId, 1);
        TShareFrame* made = f->shareFrame;
        // The second click has to reuse the dialog, which keeps the rows the user selected.
        f->Image3Click();
        EXPECT_EQ(f->shareFrame, made) << "made once";
    }
}

TEST_F(MyHomeEdit, ShareAnswersAndTheRankingButton)
{
    auto f = Own(Row(11));
    Words.clear();
    f->Image4Click();
    // The ranking button by itself sends 1; the Yes that follows a share sends 0, so the host can
    // tell the two ways apart.
    EXPECT_EQ(Words, QStringList{"showRank#1"});
    f->Image3Click();
    // The share dialog's share: the question, whose Yes acts as the ranking button.
    MessageRecorder()->Answers = {mrNo, mrYes};
    // The first round answers No and sends nothing, the second answers Yes. In both rounds the
    // share counts as done and the dialog's layer closes.
    for (int i = 0; i < 2; ++i) {
        Words.clear();
        // Shown again for the second round, because the first answer hid it.
        f->shareLayout->show();
        QString ok = QStringLiteral("shareok#");
        f->ShareFrameMessage(ok);
        EXPECT_TRUE(f->isShare);
        EXPECT_TRUE(f->shareLayout->isHidden());
        EXPECT_EQ(Words, i == 0 ? QStringList{} : QStringList{"showRank#0"});
    }
    // One question per round, so neither round asked twice or stayed silent.
    ASSERT_EQ(MessageRecorder()->Messages.size(), 2);
    EXPECT_EQ(MessageRecorder()->Messages[0].Text, QStringLiteral("分享成功,是否切换到分享中心？"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
    f->shareLayout->show();
    QString cancel = QStringLiteral("sharecancel#");
    f->ShareFrameMessage(cancel);
    EXPECT_FALSE(f->isShare);
    EXPECT_TRUE(f->shareLayout->isHidden());
    QString start = QStringLiteral("startThread#");
    f->ShareFrameMessage(start);
    // Own stopped the thread, so a thread here can only come from this word.
    EXPECT_NE(f->theThread, nullptr);
}

TEST_F(MyHomeEdit, TheViewsAskTheHostToEnlargeAndShrinkTheirHomes)
{
    for (TUse use : {TUse::Rank, TUse::Share}) {
        const QString kind = use == TUse::Rank ? QStringLiteral("rank") : QStringLiteral("share");
        SCOPED_TRACE(kind.toStdString());
        MessageRecorder()->Clear();
        Store(Overlapping);
        auto f = Make(use);
        // The row index that the home sends back in its words, so the host knows which small home
        // to enlarge: "ZoomUp#3#rank".
        f->rankingCount = 3;
        Words.clear();
        // No selection in the views: a click asks for the home enlarged.
        Click(*f, 120, 120);
        EXPECT_FALSE(f->isSelectedImage);
        EXPECT_EQ(Words, QStringList{QStringLiteral("ZoomUp#3#") + kind});
        // Enlarged, its back button shows: clicks on it ask nothing more; the button shrinks it.
        f->DrawBackButton();
        Click(*f, 120, 120);
        // Still the one ZoomUp word: while the back button shows, the home is already enlarged and
        // a click must not ask again.
        EXPECT_EQ(Words.size(), 1);
        f->Image2Click();
        EXPECT_TRUE(f->Image2->isHidden());
        EXPECT_EQ(Words.last(), QStringLiteral("ZoomOut#3#") + kind);
        // Its packages still downloading.
        f->Files.homeDatState = false;
        Click(*f, 120, 120);
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("正在努力加载中，请加载完在查看~")});
        // ZoomUp and ZoomOut from before; a click during the download adds a message but no word.
        EXPECT_EQ(Words.size(), 2);
    }
    auto own = Own(Overlapping);
    // A widget that was never shown counts as hidden, so without this line the last check would
    // pass by itself. In the user's own home the back button hides the whole frame instead of
    // asking the host to shrink it.
    own->show();
    own->DrawBackButton();
    own->Image2Click();
    EXPECT_TRUE(own->isHidden());
}

} // namespace
