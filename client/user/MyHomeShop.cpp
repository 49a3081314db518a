// The shop panel and the home menu of one's own home: the hover highlight and the pages of the
// shop's goods, a click asking to buy one for gold, and the home menu's pages and its entries,
// which switch to another room.
#include <exception>

#include "client/user/MyHome.h"
#include "client/user/homeFailures.h"
#include "platform/ui/messageBox.h"

namespace {

// The width of the home menu's arrow strips: the hand shows over 42, a click pages within 50.
constexpr float MenuArrowHover = 42;
constexpr float MenuArrowClick = 50;

// Returns the first sprite under Key, or null. The pointer still belongs to the list, so it must
// not be kept beyond a change of the list.
TImgLoader* listSprite(const TSpriteList& List, const QString& Key)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.Key(i) == Key)
            return List.Sprite(i);
    return nullptr;
}

} // namespace

void TMyHomeFrame1::PaintBox2MouseMove(float X, float Y)
{
    HomeReported("PaintBox2MouseMove error", [&] {
        if (Ratio == 0 || RightPlaceObjs.isEmpty())
            return;
        PaintBox2->setCursor(Qt::PointingHandCursor);
        TImgLoader* light = listSprite(theRightListStream, QStringLiteral("light"));
        if (!light)
            return;
        const int32_t id = CheckIfRightObjIn(scenePoint(X, Y));
        const TImgLoader* entry = nullptr;
        // An id of -1 skips the loop and leaves entry null, which puts the highlight out. Sprites
        // without a name are passed over, and of several matches the last one counts.
        for (int i = 0; id != -1 && i < theRightListStream.Count(); ++i) {
            const TImgLoader* s = theRightListStream.Sprite(i);
            if (s->ImgId == id && !s->ImgName.isEmpty())
                entry = s;
        }
        if (entry) {
            // The highlight starts 5 units above its entry: goods at 120 put it at 115.
            light->ImgPositionY = entry->ImgPositionY - 5;
            light->ImgVisible = true;
        } else {
            light->ImgVisible = false;
        }
        PaintBox2->Repaint();
    });
}

void TMyHomeFrame1::PaintBox2MouseLeave()
{
    if (TImgLoader* light = listSprite(theRightListStream, QStringLiteral("light"))) {
        light->ImgVisible = false;
        PaintBox2->Repaint();
    }
}

void TMyHomeFrame1::PaintBox2MouseUp(TMouseButton, float X, float Y)
{
    HomeReported("PaintBox2MouseUp error", [&] {
        if (Ratio == 0 || !Editing())
            return;
        const THomePoint p = scenePoint(X, Y);
        const float H = TheOriginalHeight;
        // The page strips are tested before the goods and return, so a click on a strip cannot buy
        // what lies under it. With a height of 600 the next page answers from 530 to 610 and the
        // previous one from 0 to 60.
        const bool inStrip = 0 <= p.X && p.X <= rightWidth;
        if (inStrip && H - 70 <= p.Y && p.Y <= H + 10) {
            // The old page's records are dropped before the new page is drawn, so they do not stay
            // beside the new ones.
            RightPlaceObjs.clear();
            ++CurrentPage;
            DrawRightHomeItems();
            return;
        }
        if (inStrip && 0 <= p.Y && p.Y <= 60) {
            RightPlaceObjs.clear();
            --CurrentPage;
            DrawRightHomeItems();
            return;
        }
        if (CheckIfRightObjIn(p) == -1)
            return;
        // The kind is looked up under CurrentBuyGoodsId; the id returned by the hit test just
        // tells whether goods were hit.
        const TSingleChange* kind = GetGoodsAttr(CurrentBuyGoodsId);
        if (!kind)
            return;
        // An unconfirmed layout is not the stored one: nothing is bought into it.
        if (!Files.CheckLayoutConfirmed())
            return;
        // A copy, so the goods being bought do not depend on the goods list, which ReadGoodsInfo
        // clears.
        GoodsObj = *kind;
        const QString price = Services.GetGoodsGold(GoodsObj.goodsName).trimmed();
        if (price == QLatin1String("error")) {
            ShowMessage(QStringLiteral("系统出错，请重新购买。"));
            return;
        }
        // The number serves as a check alone: a price that does not parse stops the purchase, and
        // BuyGoods receives the server's text.
        double value = 0;
        if (!ReadHomeNumber(price, value)) {
            ShowMessage(QStringLiteral("购买物品error"));
            return;
        }
        BuyGoods(price);
    });
}

void TMyHomeFrame1::PaintBox3MouseMove(float X, float Y)
{
    HomeReported("PaintBox3MouseMove error", [&] {
        if (Ratio == 0)
            return;
        const THomePoint p = scenePoint(X, Y);
        const int32_t home = CheckIfBottomObjIn(p);
        if (home != -1) {
            PaintBox3->setCursor(Qt::PointingHandCursor);
            magnifying(home);
        } else {
            // Called with -1 when the pointer is over no entry, in place of the id of a home.
            magnifying(-1);
            const float W = TheOriginalWidth;
            // With a width of 960 the hand shows above 0 up to 42 and from 918 to just below 960.
            const bool overArrow =
                (0 < p.X && p.X <= MenuArrowHover) || (W - MenuArrowHover <= p.X && p.X < W);
            PaintBox3->setCursor(overArrow ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        PaintBox3->Repaint();
    });
}

void TMyHomeFrame1::PaintBox3MouseUp(TMouseButton, float X, float Y)
{
    HomeReported("PaintBox3MouseUp error", [&] {
        // A home being loaded takes no clicks.
        if (Ratio == 0 || Files.loadFileState == -1)
            return;
        const THomePoint p = scenePoint(X, Y);
        const float W = TheOriginalWidth;
        // As in the shop, the page strips win over entries beneath them. With a width of 960 they
        // are 0 to 50 and 910 to 960.
        if (0 <= p.X && p.X <= MenuArrowClick) {
            BottomPlaceObjs.clear();
            --CurrentBottomPage;
            DrawBottomMenuItems();
            return;
        }
        if (W - MenuArrowClick <= p.X && p.X <= W) {
            BottomPlaceObjs.clear();
            ++CurrentBottomPage;
            DrawBottomMenuItems();
            return;
        }
        const int32_t home = CheckIfBottomObjIn(p);
        // A click on the home already shown does nothing and leaves the menu open. For another
        // home the menu is closed before the reload begins.
        if (home != -1 && home != currentHomeId) {
            HideBottomMenu();
            ReloadHome(home);
        }
    });
}
