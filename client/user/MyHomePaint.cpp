// The home frame's painting and its sprite lists: the scene's background, buttons and tools,
// the shop panel's pages and the home menu's pages.
#include <QMetaObject>
#include <QPainter>
#include <cmath>
#include <exception>

#include "client/user/MyHome.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"

namespace myhomepaint {

// Pictures are loaded whole or not at all: an operation that fails shows its text and keeps
// what it made before.
template <typename F> bool drawn(const char* Text, F&& Body)
{
    // A caller that can't go on without the pictures tests the result and throws again with
    // raiseAgain. The others ignore it and show what was made.
    try {
        Body();
        return true;
    } catch (const std::exception&) {
        ShowMessage(QString::fromLatin1(Text));
        return false;
    }
}

// Count ÷ Per rounded half to even, at least 1.
int32_t perPage(double Space, double Per)
{
    // The lower bound also protects the callers, which divide by this value to count pages.
    return std::max(1, int32_t(R(Space / Per)));
}

// Page wrapped into 0 .. Pages - 1: at or past the end the first, below 0 the last.
int32_t wrapPage(int32_t Page, int32_t Pages)
{
    if (Page >= Pages)
        return 0;
    // With no pages at all, Pages - 1 would be -1; the bound makes it page 0.
    if (Page < 0)
        return std::max(0, Pages - 1);
    return Page;
}

// Serves two ends: inside a drawn body it reports a picture that could not be used, and after one
// it passes the failure on to the caller once the message has been shown.
void raiseAgain(const char* Text)
{
    throw Exception(QString::fromLatin1(Text));
}

} // namespace myhomepaint

void TMyHomeFrame1::paintList(QPainter& Canvas, const TSpriteList& List, bool Scene)
{
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, !isLowPixel);
    PaintSpriteList(Canvas, List, Ratio, Scene);
}

// Box is 0 for the scene, 1 for the shop panel and 2 for the home menu. Each reports its first
// failure and then keeps quiet, as a paint that fails is likely to fail at each repaint.
void TMyHomeFrame1::paintFailed(int Box, const QString& Text)
{
    if (FPaintReported[Box])
        return;
    FPaintReported[Box] = true;
    // A box inside a paint would paint again: it comes once the paint has returned.
    QMetaObject::invokeMethod(
        this, [Text] { ShowMessage(Text); }, Qt::QueuedConnection);
}

void TMyHomeFrame1::PaintBox1Paint(QPainter& Canvas)
{
    // Marks the time in which the scene is being painted. The catch below lets control reach the
    // reset after a failure as well.
    Shared.ScenePainting = true;
    try {
        paintList(Canvas, theImgStreamList, true);
    } catch (const std::exception&) {
        paintFailed(0, QStringLiteral("PaintBox1Paint error"));
    }
    Shared.ScenePainting = false;
}

void TMyHomeFrame1::PaintBox2Paint(QPainter& Canvas)
{
    try {
        paintList(Canvas, theRightListStream, false);
    } catch (const std::exception&) {
        paintFailed(1, QStringLiteral("PaintBox2Paint error"));
    }
}

void TMyHomeFrame1::PaintBox3Paint(QPainter& Canvas)
{
    try {
        paintList(Canvas, theBottomListStream, false);
    } catch (const std::exception&) {
        paintFailed(2, QStringLiteral("PaintBox3Paint error"));
    }
}

// Builds the fixed part of the scene: background, shop button, tools and light. A failure is
// thrown on, so the later steps don't run without the background, which DrawPlacedBj needs at
// index 0.
void TMyHomeFrame1::DrawBj()
{
    if (!myhomepaint::drawn("DrawBj error", [&] {
            auto bg = NewSprite();
            if (!bg->SetImage(member(true, QStringLiteral("bg.png"))))
                myhomepaint::raiseAgain("bg.png");
            bjImgWidth = float(bg->CurrentDrawImage->width());
            bjImgHeight = float(bg->CurrentDrawImage->height());
            bg->ImgWidth = bjImgWidth;
            bg->ImgHeight = bjImgHeight;
            bg->ImgOpacity = 1;
            bg->ImgVisible = true;
            bg->ImgId = Files.CurrentID++;
            theImgStreamList.Add(QStringLiteral("0"), std::move(bg));
            // Comes after the picture's size has been stored in bjImgWidth and bjImgHeight, which
            // are not known before the load.
            SetRatio(float(width()), float(height()));
            const float W = bjImgWidth;
            const float H = bjImgHeight;
            // The button opens the shop panel, so it is left out in other homes and in the ranking
            // view.
            if (OwnHome() && !isRankShow) {
                auto btn = NewSprite();
                for (int k = 1; k <= 2; ++k)
                    if (!btn->SetImages(member(false, QStringLiteral("left%1.png").arg(k))))
                        myhomepaint::raiseAgain("left");
                // The button is 61 wide, so its last 8 units lie beyond the right edge: on a
                // background 1000 wide it runs from 947 to 1008.
                btn->ImgPositionX = W - 53;
                btn->ImgPositionY = (H - 65) / 2;
                btn->ImgWidth = 61;
                btn->ImgHeight = 65;
                btn->ImgIsAnimation = true;
                btn->ImgIsLoop = true;
                btn->ImgAniInterval = 220;
                btn->ImgVisible = true;
                btn->ImgId = Files.CurrentID++;
                theImgStreamList.Add(QStringLiteral("rigthBtn"), std::move(btn));
            }
        }))
        myhomepaint::raiseAgain("DrawBj");
    DrawTools();
    DrawPlacedBj();
}

// Loads all four pictures before adding one, so a failure leaves the scene without a partial set.
// The tools start hidden at 0, 0; SetToolsPos places and shows them.
void TMyHomeFrame1::DrawTools()
{
    std::vector<std::unique_ptr<TImgLoader>> tools;
    if (!myhomepaint::drawn("DrawTools error", [&] {
            for (int k = 1; k <= 4; ++k)
                tools.push_back(
                    sprite(false, QStringLiteral("tools_%1.png").arg(k), 0, 0, 30, 30, false));
        }))
        myhomepaint::raiseAgain("DrawTools");
    // Cleared first so that drawing again leaves one click area for each tool, numbered 1 to 4 as
    // PaintBox1MouseDown expects.
    ToolsObjects.clear();
    for (int k = 1; k <= 4; ++k) {
        tools[size_t(k - 1)]->ImgId = Files.CurrentID++;
        theImgStreamList.Add(QStringLiteral("t%1").arg(k), std::move(tools[size_t(k - 1)]));
        addToolsObject({0, 0}, {30, 30}, k);
    }
}

void TMyHomeFrame1::DrawPlacedBj()
{
    std::unique_ptr<TImgLoader> light;
    if (!myhomepaint::drawn("DrawPlacedBj error", [&] {
            light = sprite(false, QStringLiteral("bg_light01.png"), 0, 0, 0, 0, false);
        }))
        myhomepaint::raiseAgain("DrawPlacedBj");
    // The sprite is made with size 0 and takes its picture's own size here. showLight replaces it
    // when a goods is selected.
    light->ImgWidth = float(light->CurrentDrawImage->width());
    light->ImgHeight = float(light->CurrentDrawImage->height());
    light->ImgId = Files.CurrentID++;
    // Index 1 is right after the background, so the light comes before the sprites that follow.
    // raiseSelected later moves it next to the selected goods.
    theImgStreamList.Insert(1, QStringLiteral("b3"), std::move(light));
}

void TMyHomeFrame1::DrawMenu()
{
    std::unique_ptr<TImgLoader> btn;
    if (!myhomepaint::drawn("DrawMenu error", [&] {
            btn = NewSprite();
            for (int k = 1; k <= 2; ++k)
                if (!btn->SetImages(member(false, QStringLiteral("up%1.png").arg(k))))
                    myhomepaint::raiseAgain("up");
        }))
        myhomepaint::raiseAgain("DrawMenu");
    // Centred by its own width of 61. It starts 55 above the bottom with a height of 65, so 10
    // units lie beyond the edge.
    btn->ImgPositionX = (TheOriginalWidth - 61) / 2;
    btn->ImgPositionY = TheOriginalHeight - 55;
    btn->ImgWidth = 61;
    btn->ImgHeight = 65;
    btn->ImgIsAnimation = true;
    btn->ImgIsLoop = true;
    btn->ImgAniInterval = 220;
    btn->ImgVisible = true;
    // This sprite has the fixed id 0 and takes none from Files.CurrentID.
    btn->ImgId = 0;
    theImgStreamList.Add(QStringLiteral("bottomBtn"), std::move(btn));
}

// Makes the panel's background, its two arrows and the hidden light. They are gathered in made and
// added together, so a failed load adds none of them.
void TMyHomeFrame1::DrawRightBj()
{
    const float rw = rightWidth;
    const float H = TheOriginalHeight;
    std::vector<std::pair<QString, std::unique_ptr<TImgLoader>>> made;
    if (!myhomepaint::drawn("DrawRightBj error", [&] {
            made.emplace_back(QStringLiteral("0"),
                              sprite(false, QStringLiteral("rightBj.png"), 0, 0, rw, H, true));
            made.emplace_back(QStringLiteral("up"), sprite(false, QStringLiteral("up.png"),
                                                           (rw - 44) / 2, 10, 44, 46, true));
            made.emplace_back(
                QStringLiteral("down.png"),
                sprite(false, QStringLiteral("down.png"), (rw - 46) / 2, H - 60, 46, 44, true));
            auto light =
                sprite(false, QStringLiteral("rightlight.png"), 7.5f, 0, rw - 15, rw - 15, false);
            light->ImgId = 9;
            made.emplace_back(QStringLiteral("light"), std::move(light));
        }))
        myhomepaint::raiseAgain("DrawRightBj");
    for (auto& [key, s] : made)
        theRightListStream.Add(key, std::move(s));
}

int32_t TMyHomeFrame1::RightPageSize() const
{
    // What the arrows and margins leave, divided by the room for one goods. With height 610 and
    // panel width 140 it is 390 / 120 = 3.25, so 3 goods to a page.
    return myhomepaint::perPage(TheOriginalHeight - rightWidth - 80, rightWidth - 20);
}

int32_t TMyHomeFrame1::BottomPageSize() const
{
    // With width 1000 it is 874 / 114, about 7.67, so 8 homes to a page. They are drawn 110 apart,
    // and the eighth ends at 922, before the right arrow at 958.
    return myhomepaint::perPage(TheOriginalWidth - 126, 114);
}

// Rebuilds the whole page from CurrentPage. Callers may step that value past either end, since it
// is wrapped here. Sprites and click areas are cleared together so that neither outlives the
// other.
void TMyHomeFrame1::DrawRightHomeItems()
{
    theRightListStream.Clear();
    RightPlaceObjs.clear();
    try {
        DrawRightBj();
    } catch (const std::exception&) {
        // DrawRightBj has already shown its message, so the panel just stays empty.
        return;
    }
    myhomepaint::drawn("DrawRightHomeItems error", [&] {
        const int32_t P = RightPageSize();
        const int32_t count = GoodsAttrList.Count();
        // Division rounded up: 10 goods at 4 to a page give 13 / 4 = 3 pages.
        const int32_t pages = (count + P - 1) / P;
        CurrentPage = myhomepaint::wrapPage(CurrentPage, pages);
        const float S = rightWidth - 24;
        for (int32_t i = 1; i <= P; ++i) {
            // Goods are counted from 1 and pages from 0: page 2 with 4 to a page begins at 9, and
            // with 10 goods the loop ends after the tenth.
            const int32_t id = CurrentPage * P + i;
            if (id > count)
                break;
            const TSingleChange* kind = GetGoodsAttr(id);
            if (!kind)
                continue; // its place stays empty
            bool ok = false;
            // The name must be a number, as it becomes the sprite's id. One that isn't is reported
            // and skipped, and the rest of the page is still drawn.
            const int32_t goodsId = kind->goodsName.trimmed().toInt(&ok);
            if (!ok) {
                ShowMessage(QStringLiteral("右边列表error"));
                continue;
            }
            // The first 60 units are left to the up arrow. With a panel width of 140, S is 116 and
            // the goods start at 60, 181 and 302.
            const float y = (S + 5) * float(i - 1) + 60;
            auto s = sprite(true, QStringLiteral("%1-1.png").arg(kind->goodsName),
                            (rightWidth - S) / 2, y, S, S, true);
            s->ImgId = goodsId;
            s->ImgName = kind->goodsName;
            theRightListStream.Add(kind->goodsName, std::move(s));
            // The click area starts at the panel's left edge and has a fixed size, whatever S is.
            addRightObjIn({0, y}, {143, y + 84}, goodsId, goodsId);
        }
    });
}

// Both arrows are loaded before either is added, so the menu never gets just one of them.
void TMyHomeFrame1::DrawBottomMenu()
{
    std::unique_ptr<TImgLoader> left;
    std::unique_ptr<TImgLoader> right;
    if (!myhomepaint::drawn("DrawBottomMenu error", [&] {
            left = sprite(false, QStringLiteral("footer_left.png"), 0, 30, 42, 48, true);
            right = sprite(false, QStringLiteral("footer_right.png"), TheOriginalWidth - 42, 30, 42,
                           48, true);
        }))
        myhomepaint::raiseAgain("DrawBottomMenu");
    theBottomListStream.Add(QStringLiteral("0"), std::move(left));
    theBottomListStream.Add(QStringLiteral("up"), std::move(right));
}

// Rebuilds the menu page in the way DrawRightHomeItems rebuilds the panel: clear, arrows, wrap the
// page, then the homes that fall on it.
void TMyHomeFrame1::DrawBottomMenuItems()
{
    theBottomListStream.Clear();
    BottomPlaceObjs.clear();
    // The new sprites have their normal size. An old number here would make magnifying shrink a
    // home that was never enlarged.
    previousMenuId = -1;
    const int32_t P = BottomPageSize();
    try {
        // The arrows are drawn when the homes don't all fit on one page.
        if (P < HomeCount)
            DrawBottomMenu();
    } catch (const std::exception&) {
        return;
    }
    myhomepaint::drawn("DrawBottomMenuItems error", [&] {
        const int32_t pages = (HomeCount + P - 1) / P;
        CurrentBottomPage = myhomepaint::wrapPage(CurrentBottomPage, pages);
        for (int32_t j = 1; j <= P; ++j) {
            const int32_t n = CurrentBottomPage * P + j;
            if (n > HomeCount)
                break;
            // The first home starts at 48, clear of the left arrow that ends at 42, and the next
            // at 158.
            const float x = 110.0f * float(j) - 62;
            // The current home has a picture of its own: home 3 uses b3-1.png when it is the
            // current one and b3.png otherwise.
            const QString name = n == currentHomeId ? QStringLiteral("b%1-1.png").arg(n)
                                                    : QStringLiteral("b%1.png").arg(n);
            auto s = sprite(false, name, x, 10, 104, 98, true);
            s->ImgId = n;
            s->ImgName = QString::number(n);
            // The key is the home number plus 2, so home 3 is "f5". magnifying builds the same
            // key, and the two must stay alike.
            theBottomListStream.Add(QStringLiteral("f%1").arg(n + 2), std::move(s));
            addBottomObjIn({x, 10}, {x + 104, 108}, n);
        }
    });
}

// Enlarges the home under the pointer by 10 and takes the same 10 back from the one before. The
// corner stays fixed, so the picture grows to the right and down. A negative number enlarges none
// and just restores the last.
void TMyHomeFrame1::magnifying(int32_t homeNo)
{
    myhomepaint::drawn("magnifying error", [&] {
        if (homeNo == previousMenuId)
            return;
        const auto entry = [this](int32_t n) -> TImgLoader* {
            if (n < 0)
                return nullptr;
            const QString key = QStringLiteral("f%1").arg(n + 2);
            for (int i = 0; i < theBottomListStream.Count(); ++i)
                if (theBottomListStream.Key(i) == key)
                    return theBottomListStream.Sprite(i);
            return nullptr;
        };
        // A home that isn't on the drawn page has no sprite and is passed over.
        if (TImgLoader* old = entry(previousMenuId)) {
            old->ImgWidth -= 10;
            old->ImgHeight -= 10;
        }
        if (TImgLoader* now = entry(homeNo)) {
            now->ImgWidth += 10;
            now->ImgHeight += 10;
        }
        // Remembered even when no sprite was found, so the next call knows which home to restore.
        previousMenuId = homeNo;
    });
}
