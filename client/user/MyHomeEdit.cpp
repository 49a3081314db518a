// Furnishing one's own home on the scene: selecting a goods, dragging it to its place, the four
// tools above it (enlarge, shrink, turn, delete with a refund), the card's answers, and the
// placing of a bought goods. In the ranking and share views a click asks the host to enlarge
// the small home instead.
#include <cmath>
#include <exception>

#include "client/user/MyHome.h"
#include "client/user/homeFailures.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"

namespace {

// The sides of the zones that open the shop panel and the home menu.
constexpr float ZoneSide = 50;
// The tools lie this far above a goods (or below it near the top).
constexpr float ToolsAbove = 40;
constexpr float ToolsBelow = 10;
constexpr double LightMarginBase = 25;
constexpr double ResizeStep = 1.1;

} // namespace

// Turns a mouse position on the widget into scene units by undoing the paint scale: at Ratio 0.5 a
// click at 100 lies at 200 on the scene. Ratio must not be 0, which is why the mouse handlers
// leave before calling this while it is.
THomePoint TMyHomeFrame1::scenePoint(float X, float Y) const
{
    return {float(X / Ratio), float(Y / Ratio)};
}

// The zone is a square against the right edge, centred vertically, borders included. On a scene
// 600 high it covers Y from 275 to 325.
bool TMyHomeFrame1::inShopZone(THomePoint P) const
{
    const float W = TheOriginalWidth;
    const float H = TheOriginalHeight;
    return W - ZoneSide <= P.X && P.X <= W && (H - ZoneSide) / 2 <= P.Y &&
           P.Y <= (H + ZoneSide) / 2;
}

// The same square laid against the bottom edge and centred horizontally. P is in scene units here
// too, so callers pass it through scenePoint first.
bool TMyHomeFrame1::inMenuZone(THomePoint P) const
{
    const float W = TheOriginalWidth;
    const float H = TheOriginalHeight;
    return H - ZoneSide <= P.Y && P.Y <= H && (W - ZoneSide) / 2 <= P.X &&
           P.X <= (W + ZoneSide) / 2;
}

// The sprite stays owned by the list: the pointer is good until the sprite is deleted from it. A
// missing key gives nullptr, which callers must test.
TImgLoader* TMyHomeFrame1::sceneSprite(const QString& Key) const
{
    const int at = theImgStreamList.IndexOf(Key);
    return at < 0 ? nullptr : theImgStreamList.Sprite(at);
}

// Drops pointers, flags and ids together, so that no handler can work on a sprite of an earlier
// scene. It changes no sprite: the light and the tools stay as visible as they were, and
// hideLightAndTools is the one to hide them.
void TMyHomeFrame1::forgetSelection()
{
    selectImg = nullptr;
    theMoveAttr = nullptr;
    preSelectImg = nullptr;
    isMouseDown = false;
    isSelectedImage = false;
    goodsIsMoving = false;
    goodsMovingData = false;
    Files.selectImgId = -1;
    CurrentImgId = -1;
    selectImgName.clear();
    LightMargin = LightMarginBase;
}

// Lays the light around the goods, reaching Margin beyond it on each side. A goods at 100 with
// width 80 and margin 25 gets a light at 75 with width 130, since the margin counts twice in the
// size.
void TMyHomeFrame1::showLight(const TImgLoader& Goods, double Margin)
{
    TImgLoader* light = sceneSprite(QStringLiteral("b3"));
    if (!light)
        return;
    LightMargin = Margin;
    light->ImgPositionX = float(Goods.ImgPositionX - Margin);
    light->ImgPositionY = float(Goods.ImgPositionY - Margin);
    light->ImgWidth = float(Goods.ImgWidth + 2 * Margin);
    light->ImgHeight = float(Goods.ImgHeight + 2 * Margin);
    light->ImgVisible = true;
}

void TMyHomeFrame1::hideLightAndTools()
{
    for (const char* key : {"b3", "t1", "t2", "t3", "t4"})
        if (TImgLoader* s = sceneSprite(QString::fromLatin1(key)))
            s->ImgVisible = false;
}

// Leaves the end of the list in the order goods, light, t4, t3, t2, t1. The loop must run in this
// order, as each move puts its sprite behind all those moved before.
void TMyHomeFrame1::raiseSelected(int32_t objId)
{
    const int32_t at = GetStringListIndex(objId);
    if (at >= 0)
        theImgStreamList.MoveLast(at);
    for (const char* key : {"b3", "t4", "t3", "t2", "t1"}) {
        // The index is looked up anew for each key because every move shifts the positions of the
        // others.
        const int k = theImgStreamList.IndexOf(QString::fromLatin1(key));
        if (k >= 0)
            theImgStreamList.MoveLast(k);
    }
}

// Takes the top edge first and then the horizontal middle of the goods, the reverse of the usual
// order. It places the tool pictures, records their click areas and shows them, so it also brings
// back tools that were hidden.
void TMyHomeFrame1::SetToolsPos(float y, float x)
{
    HomeReported("SetToolsPos error", [&] {
        // The lefts are 35 apart and DrawTools makes the tools 30 wide, which leaves gaps of 5.
        // With the middle at 200 they start at 135, 170, 205 and 240.
        const float lefts[4] = {x - 65, x - 30, x + 5, x + 40};
        for (int k = 1; k <= 4; ++k) {
            TImgLoader* tool = sceneSprite(QStringLiteral("t%1").arg(k));
            if (!tool)
                throw Exception(QStringLiteral("t%1").arg(k));
            const float left = lefts[k - 1];
            tool->ImgPositionX = left;
            tool->ImgPositionY = y;
            // The click area must move with the picture, as CheckToolsObjectsIn is what decides
            // which tool was pressed.
            setToolsObjects(k, {left, y}, {left + tool->ImgWidth, y + tool->ImgHeight});
            tool->ImgVisible = true;
        }
    });
}

// Tries the targets in a fixed order: shop zone, menu zone, tools of the selected goods, then the
// goods themselves. The first that matches ends the press. A press on a goods selects it and also
// arms a drag, which PaintBox1MouseMove carries out and PaintBox1MouseUp ends.
void TMyHomeFrame1::PaintBox1MouseDown(TMouseButton, float X, float Y)
{
    HomeReported("PaintBox1MouseDown error", [&] {
        if (Ratio == 0 || isRankShow)
            return;
        const THomePoint p = scenePoint(X, Y);
        if (Editing() && inShopZone(p) && RightToolsIsShow) {
            ShowRightTools();
            return;
        }
        // Tested before the Editing check below, so the home menu opens in a home that can't be
        // edited as well.
        if (inMenuZone(p) && BottomToolsIsShow) {
            ShowBottomMenu();
            return;
        }
        if (!Editing())
            return;
        HideRightTools();
        if (Layout4->isVisibleTo(this))
            HideBottomMenu();
        if (PlacedObjects.isEmpty())
            return;
        // Tools come before goods because they can lie over another goods. The selection is
        // checked first since hiding the tools leaves their click areas recorded.
        if (isSelectedImage) {
            const int32_t id = Files.selectImgId;
            switch (CheckToolsObjectsIn(p)) {
            case 1:
                ResizeImage(id, true);
                return;
            case 2:
                ResizeImage(id, false);
                return;
            case 3:
                RevolveImg(id, selectImgName);
                return;
            case 4:
                toDeleteGoods(id);
                return;
            default:
                break;
            }
        }
        Files.selectImgId = CheckIfObjectIn(p);
        TImgLoader* hit = Files.selectImgId < 0 ? nullptr : GetImgObject(Files.selectImgId);
        // An id without a sprite counts as a miss too. The miss leaves selectImg and theMoveAttr
        // as they were; the cleared flags are what keep the move and release handlers from using
        // them.
        if (!hit) {
            Files.selectImgId = -1;
            isMouseDown = false;
            isSelectedImage = false;
            hideLightAndTools();
            PaintBox1->Repaint();
            return;
        }
        selectImg = hit;
        theMoveAttr = hit;
        isMouseDown = true;
        isSelectedImage = true;
        goodsIsMoving = true;
        // Stays false until the mouse really moves. Without it a plain click would count as a
        // drag, and the release would centre the goods on the pointer.
        goodsMovingData = false;
        selectImgName = hit->ImgName;
        CurrentImgId = Files.selectImgId;
        raiseSelected(Files.selectImgId);
        showLight(*hit, LightMarginBase);
        SetToolsPos(hit->ImgPositionY - ToolsAbove, hit->ImgPositionX + hit->ImgWidth / 2);
        PaintBox1->Repaint();
    });
}

// Does three jobs: opens the panels when the pointer enters their zones, marks the goods under the
// pointer by cursor and opacity, and drags the pressed goods with its light and tools.
void TMyHomeFrame1::PaintBox1MouseMove(float X, float Y)
{
    HomeReported("PaintBox1MouseMove error", [&] {
        if (Ratio == 0 || isRankShow)
            return;
        const THomePoint p = scenePoint(X, Y);
        // The zones are ignored while the button is held on a goods, so that dragging to an edge
        // doesn't open a panel over it.
        if (!isMouseDown) {
            if (inMenuZone(p) && BottomToolsIsShow) {
                ShowBottomMenu();
                return;
            }
            if (Editing() && inShopZone(p) && RightToolsIsShow) {
                ShowRightTools();
                return;
            }
        }
        if (!Editing())
            return;
        const int32_t under = CheckIfObjectIn(p);
        TImgLoader* hovered = under < 0 ? nullptr : GetImgObject(under);
        if (!hovered) {
            // A tool can lie outside every goods, so the hand cursor needs this second test.
            const bool overTool = isSelectedImage && CheckToolsObjectsIn(p) != -1;
            PaintBox1->setCursor(overTool ? Qt::PointingHandCursor : Qt::ArrowCursor);
            // The pointer has left the goods that was dimmed: it gets its full opacity back before
            // it is forgotten.
            if (preSelectImg) {
                preSelectImg->ImgOpacity = 1;
                preSelectImg = nullptr;
            }
        } else {
            PaintBox1->setCursor(Qt::PointingHandCursor);
            // One goods is dimmed at a time, so the earlier one is restored before the new one is
            // remembered. Nothing new is dimmed during a drag, when the pointer passes over other
            // goods.
            if (!isMouseDown && hovered != preSelectImg) {
                if (preSelectImg)
                    preSelectImg->ImgOpacity = 1;
                hovered->ImgOpacity = 0.5f;
                preSelectImg = hovered;
            }
        }
        if (theMoveAttr && isMouseDown && goodsIsMoving) {
            // From here on the release treats this press as a drag and stores the new place.
            goodsMovingData = true;
            TImgLoader& g = *theMoveAttr;
            g.ImgPositionX = float(p.X - R(g.ImgWidth / 2));
            g.ImgPositionY = float(p.Y - R(g.ImgHeight / 2));
            g.ImgOpacity = 0.7f;
            // The light keeps the size it got at the press and is centred on the pointer, as the
            // goods is.
            if (TImgLoader* light = sceneSprite(QStringLiteral("b3"))) {
                light->ImgPositionX = p.X - light->ImgWidth / 2;
                light->ImgPositionY = p.Y - light->ImgHeight / 2;
            }
            // Both panels are barred during the drag. PaintBox1MouseUp sets the flags again.
            RightToolsIsShow = false;
            BottomToolsIsShow = false;
            const float middle = g.ImgPositionX + g.ImgWidth / 2;
            // Near the top the tools have no room above and go below. A goods at Y 100 has them at
            // 60; one at Y 30 with height 80 has them at 30 + 80 + 10 = 120.
            if (g.ImgPositionY >= ToolsAbove)
                SetToolsPos(g.ImgPositionY - ToolsAbove, middle);
            else
                SetToolsPos(g.ImgPositionY + g.ImgHeight + ToolsBelow, middle);
        }
        PaintBox1->Repaint();
    });
}

// In the ranking and share views it asks the host to enlarge the home; while editing it ends a
// drag and stores the place. The place is written here and not during the moves.
void TMyHomeFrame1::PaintBox1MouseUp(TMouseButton, float X, float Y)
{
    HomeReported("PaintBox1MouseUp error", [&] {
        if (Ratio == 0)
            return;
        if (isRankShow) {
            // The enlarged home (its back button showing) is not enlarged again.
            if (!Image2->isHidden())
                return;
            // Both data sets must have arrived before the host is asked; until then the user is
            // told to wait.
            if (Files.homeDatState && Files.PublicDatState)
                SendToHost(
                    QStringLiteral("ZoomUp#%1#%2").arg(rankingCount).arg(rankOrShareFrameName));
            else
                ShowMessage(QStringLiteral("正在努力加载中，请加载完在查看~"));
            return;
        }
        if (!Editing())
            return;
        // Set before the checks below, so a release that ends no drag also lets the panels open
        // again.
        RightToolsIsShow = true;
        BottomToolsIsShow = true;
        if (!isSelectedImage || !isMouseDown)
            return;
        isMouseDown = false;
        isFirstClick = true;
        // A press without a move ends here, and the goods and its stored place stay untouched.
        if (!goodsIsMoving || !goodsMovingData || !selectImg)
            return;
        // A failure in here gets its own message, and the scene is still repainted below.
        try {
            const THomePoint p = scenePoint(X, Y);
            TImgLoader& g = *selectImg;
            const double halfW = R(g.ImgWidth / 2);
            const double halfH = R(g.ImgHeight / 2);
            // The two corners are worked out from the release point, so the last place counts even
            // if no move event came just before it.
            const THomePoint left{float(p.X - halfW), float(p.Y - halfH)};
            const THomePoint right{float(p.X + halfW), float(p.Y + halfH)};
            g.ImgPositionX = left.X;
            g.ImgPositionY = left.Y;
            g.ImgOpacity = 1;
            goodsIsMoving = false;
            showLight(g, LightMarginBase);
            // The sprite's name is the goods number as text; a name that is not a number gives 0.
            const int32_t goodsId = g.ImgName.toInt();
            // An object already in the placed list has its corners replaced. Otherwise it is
            // entered anew, with the picture number RevolveImg last left in selectImgName2.
            if (CheckPlacedObjects(Files.selectImgId))
                setPlacedObjects(Files.selectImgId, goodsId, left, right);
            else
                addObjectIn(left, right, selectImgName2, goodsId, Files.selectImgId);
        } catch (const std::exception&) {
            ShowMessage(QStringLiteral("移动物品error"));
        }
        PaintBox1->Repaint();
    });
}

// Changes the size by one step with the top left corner fixed, then brings the light, the tools
// and the stored corners in line with it. At a limit the size stays, and the rest is set again
// from the unchanged goods.
void TMyHomeFrame1::ResizeImage(int32_t objId, bool enlarge)
{
    HomeReported("ResizeImage error", [&] {
        if (!isSelectedImage)
            return;
        TImgLoader* g = GetImgObject(objId);
        const TSingleChange* kind = GoodsAttrList.Find(selectImgName);
        if (!g || !kind)
            throw Exception(QStringLiteral("ResizeImage"));
        // GoodsObj is shared state: PlaceBoughtGoods builds its sprite from the same member.
        GoodsObj = *kind;
        const double natural = kind->goodsWidth;
        // The limit is tested before the step, so the result can pass it. From a natural width of
        // 100, seven steps give about 194.9, which is still below 200, and the eighth gives about
        // 214.4. Height takes the same factor, so the proportions hold.
        if (enlarge && g->ImgWidth < 2 * natural) {
            g->ImgWidth = float(g->ImgWidth * ResizeStep);
            g->ImgHeight = float(g->ImgHeight * ResizeStep);
            // Worked out from the base and not from the last margin, so it doesn't grow with
            // repeated steps: 27.5 after enlarging, about 22.7 after shrinking.
            LightMargin = LightMarginBase * ResizeStep;
        } else if (!enlarge && g->ImgWidth > natural / 2) {
            g->ImgWidth = float(g->ImgWidth / ResizeStep);
            g->ImgHeight = float(g->ImgHeight / ResizeStep);
            LightMargin = LightMarginBase / ResizeStep;
        }
        showLight(*g, LightMargin);
        SetToolsPos(g->ImgPositionY - ToolsAbove, g->ImgPositionX + g->ImgWidth / 2);
        try {
            setPlacedObjects(objId, kind->goodsID, {g->ImgPositionX, g->ImgPositionY},
                             {g->ImgPositionX + g->ImgWidth, g->ImgPositionY + g->ImgHeight});
        } catch (const std::exception&) {
            ShowMessage(QStringLiteral("物品改变大小error。"));
        }
        PaintBox1->Repaint();
    });
}

// Swaps the goods between its two pictures and records the choice. Every check comes before the
// first change, so an early return leaves sprite and stored variant in agreement. Animated goods
// are not turned, as their numbered pictures are frames.
void TMyHomeFrame1::RevolveImg(int32_t objId, const QString& goodsId)
{
    HomeReported("RevolveImg error", [&] {
        TImgLoader* g = GetImgObject(objId);
        if (!isSelectedImage || !g || g->ImgIsAnimation)
            return;
        const int32_t variant = GetGoodsISRevolve(objId);
        if (variant < 0)
            return;
        // Variant 2 goes back to 1 and any other goes to 2. Goods 12 showing variant 1 therefore
        // loads 12-2.png.
        const int32_t next = variant == 2 ? 1 : 2;
        const QString name = QStringLiteral("%1-%2.png").arg(goodsId.trimmed()).arg(next);
        QByteArray picture;
        try {
            picture = member(true, name);
        } catch (const Exception&) {
            return; // the package has no turned picture: the goods stays as it is
        }
        if (!g->SetImage(picture))
            return;
        selectImgName2 = next;
        setPlacedObjectsRevolve(objId, next);
        PaintBox1->Repaint();
    });
}

// Type 1 asks about a purchase and 2 about a deletion. The card is made at its first use. Layout1
// is disabled until hideCard enables it again, so the scene can't change while the question is
// open.
void TMyHomeFrame1::showCard(int32_t Type, const QString& Text)
{
    if (!selfDialog)
        CreateFrame();
    layoutOverlays();
    selfDialog->selfType = Type;
    selfDialog->SetInfo(Text);
    Layout1->setEnabled(false);
    DialogLayout->show();
    DialogLayout->raise();
}

void TMyHomeFrame1::hideCard()
{
    Layout1->setEnabled(true);
    DialogLayout->hide();
}

// Only asks: the goods is removed in takeRefund, after the user has agreed and the server has
// answered. The selection must therefore last until DialogMessage runs.
void TMyHomeFrame1::toDeleteGoods(int32_t objId)
{
    HomeReported("toDeleteGoods error", [&] {
        // An unconfirmed layout is not the stored one: the server would refund nothing.
        if (!Files.CheckLayoutConfirmed())
            return;
        const TImgLoader* g = GetImgObject(objId);
        if (!g)
            throw Exception(QStringLiteral("toDeleteGoods"));
        const QString price = Services.GetGoodsGold(g->ImgName);
        if (price == QLatin1String("error")) {
            ShowMessage(QStringLiteral("系统出错，请重新删除。"));
            return;
        }
        double value = 0;
        // Nine tenths of the price without the fraction: 125 gives 112.5 and the card shows 112. A
        // price that can't be read shows 0. This figure is for the card alone; the gold credited
        // comes from the server's reply.
        const double refund = ReadHomeNumber(price, value) ? std::trunc(value * 0.9) : 0;
        showCard(2, QStringLiteral("删除将返还您") + WriteHomeNumber(refund) +
                        QStringLiteral("金币，是否确定?"));
    });
}

// Price is used for the text alone. What gets bought is CurrentBuyGoodsId, which purchase sends to
// the server.
void TMyHomeFrame1::BuyGoods(const QString& Price)
{
    HomeReported("BuyGoods error", [&] {
        showCard(1, QStringLiteral("您将花费") + Price + QStringLiteral("金币，是否购买?"));
    });
}

// Takes the card's answer: "delete" requests the refund, "Sure" buys, and any other text just
// closes the card.
void TMyHomeFrame1::DialogMessage(const QString& Msg)
{
    // One answer per showing of the card: it is hidden at the first.
    if (FCardAnswering || DialogLayout->isHidden())
        return;
    // Bars a second answer while the first is still at work. It must be cleared at the end, or
    // each later card would be ignored.
    FCardAnswering = true;
    HomeReported("购买或删除error", [&] {
        hideCard();
        if (Msg == QLatin1String("delete"))
            takeRefund(Services.addUserGold(currentHomeId, selectImgName));
        else if (Msg == QLatin1String("Sure"))
            purchase();
    });
    FCardAnswering = false;
}

// Takes the goods out of the placed list and out of the scene, then clears what pointed to it.
// Both lists must lose it, since the one holds the layout and the other the picture.
void TMyHomeFrame1::removeSelected()
{
    const int32_t id = Files.selectImgId;
    DeletePlaceObject(id);
    const int32_t at = GetStringListIndex(id);
    if (at >= 0) {
        const TImgLoader* gone = theImgStreamList.Sprite(at);
        // Compared and cleared before the deletion, as the next mouse move would otherwise set the
        // opacity of a sprite that is gone.
        if (preSelectImg == gone)
            preSelectImg = nullptr;
        theImgStreamList.Delete(at);
    }
    selectImg = nullptr;
    theMoveAttr = nullptr;
    isSelectedImage = false;
    isMouseDown = false;
    Files.selectImgId = -1;
    CurrentImgId = -1;
    hideLightAndTools();
}

void TMyHomeFrame1::takeRefund(const QString& Reply)
{
    // Only a refund the server gave removes the goods: a failed request or a refusal leaves
    // the goods and the gold as they were.
    QString gold;
    if (!ReadRefundReply(Reply, gold)) {
        ShowMessage(QStringLiteral("addGold error"));
        return;
    }
    removeSelected();
    // Runs after the removal, so the save starts from a placed list without the goods.
    Files.SaveBuyGoodsDate();
    if (OnSendBack) {
        double value = 0;
        // If the amount is not a number the shown gold stays as it is, but the host still gets the
        // text.
        if (ReadHomeNumber(gold, value))
            SetGoldValue(value);
        SendToHost(QStringLiteral("money#") + gold);
    }
    PaintBox1->Repaint();
}

// The server is asked first, and nothing local changes unless it accepts. Then come the layout,
// the gold and last the new sprite.
void TMyHomeFrame1::purchase()
{
    const QString reply = Services.NetOfGold(currentHomeId, QString::number(CurrentBuyGoodsId));
    const TPurchaseReply bought = ReadPurchaseReply(reply);
    if (bought.Kind == TPurchaseReply::NotEnoughGold) {
        ShowMessage(QStringLiteral("金币不足"));
        return;
    }
    if (bought.Kind == TPurchaseReply::Failed) {
        ShowMessage(QStringLiteral("buyGoods error"));
        return;
    }
    // The stored layout first, without the new goods; it is saved with the next save.
    Files.SaveGoodsData(currentHomeId);
    if (OnSendBack) {
        SetGoldValue(bought.Gold);
        // The host gets the part of the reply before the first "~": a reply beginning "500~" is
        // sent on as "money#500".
        SendToHost(QStringLiteral("money#") + reply.section(u'~', 0, 0).trimmed());
    }
    PlaceBoughtGoods();
}

// Builds the sprite of the bought goods from GoodsObj, puts it in the middle of the scene, enters
// it in the placed list and leaves it selected. The pictures are loaded before anything is added,
// so a failed load leaves both lists and the next id unchanged.
void TMyHomeFrame1::PlaceBoughtGoods()
{
    HomeReported("确定购买error", [&] {
        const TSingleChange& kind = GoodsObj;
        const float W = TheOriginalWidth;
        const float H = TheOriginalHeight;
        auto s = NewSprite();
        s->ImgName = kind.goodsName;
        s->ImgWidth = kind.goodsWidth;
        s->ImgHeight = kind.goodsHeight;
        // Centred: on a scene 1000 wide a goods of width 200 starts at 400.
        s->ImgPositionX = (W - s->ImgWidth) / 2;
        s->ImgPositionY = (H - s->ImgHeight) / 2;
        s->ImgVisible = true;
        s->ImgOpacity = 1;
        s->ImgIsMovingObj = kind.goodsIsMoving;
        // An animation needs at least two pictures. A goods marked as animated with fewer is
        // loaded as a still one from its first picture.
        s->ImgIsAnimation = kind.goodsIsAnimation && kind.goodsImgNum >= 2;
        s->ImgAniInterval = kind.goodsAniInterval;
        s->ImgIsLoop = kind.goodsIsLoop;
        s->ImgIsPaused = true;
        s->ImgId = Files.CurrentID;
        if (s->ImgIsAnimation) {
            for (int32_t k = 1; k <= kind.goodsImgNum; ++k)
                if (!s->SetImages(
                        member(true, QStringLiteral("%1-%2.png").arg(kind.goodsName).arg(k))))
                    throw Exception(kind.goodsName);
        } else if (!s->SetImage(member(true, QStringLiteral("%1-1.png").arg(kind.goodsName)))) {
            throw Exception(kind.goodsName);
        }
        // The same id serves as ImgId, as list key and in the placed list; that is how a hit on
        // the scene finds its sprite. It is counted up after the sprite is in the list.
        const int32_t id = Files.CurrentID;
        // The list takes ownership and s is empty from here on, so the code below goes through g.
        TImgLoader* g = theImgStreamList.Add(QString::number(id), std::move(s));
        ++Files.CurrentID;
        showLight(*g, LightMarginBase);
        SetToolsPos(g->ImgPositionY - ToolsAbove, g->ImgPositionX + g->ImgWidth / 2);
        addObjectIn({g->ImgPositionX, g->ImgPositionY},
                    {g->ImgPositionX + g->ImgWidth, g->ImgPositionY + g->ImgHeight}, 1,
                    kind.goodsID, id);
        // The new goods counts as selected, so its tools work at once, but not as pressed: a drag
        // needs a press of its own.
        isSelectedImage = true;
        isMouseDown = false;
        selectImg = g;
        selectImgName = g->ImgName;
        Files.selectImgId = id;
        CurrentImgId = id;
        isFirstClick = true;
        imgIsRevolve = false;
        isSetGoodsData = true;
        PaintBox1->Repaint();
    });
}
