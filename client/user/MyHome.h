#pragma once
// The home scene frame: one home of one user scaled to the area its host gives it. It serves
// the signed-in user's own home, another user's home shown without editing, and the small
// homes of the ranking and share views. The scene, the shop panel and the home menu are
// sprite lists (THomeScene) painted by three paint boxes; the frame holds the home's files
// with their hooks bound, the gold bar, the owner's banner, the back button, the status strip,
// its 10 ms timer and the scene's drawing thread, and tells its host what happens through
// OnSendBack.

#include <QImage>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "client/user/DialogFrameUnit.h"
#include "client/user/homeDrawThread.h"
#include "client/user/homeFiles.h"
#include "client/user/homeScene.h"
#include "client/user/homeServices.h"
#include "client/user/ssF.h"
#include "go/board/boardTimer.h"
#include "platform/ui/paintBox.h"

class QLabel;
class TShareFrame;

// The words to the host; what the host writes back is ignored.
using TSendBack = std::function<void(QString& Word)>;

// A paint box that paints through OnPaint into its back buffer and shows the buffer.
class THomePaintBox : public TPaintBox {
public:
    explicit THomePaintBox(QWidget* AOwner = nullptr) : TPaintBox(AOwner) {}
    std::function<void(QPainter&)> OnPaint;
    // The pointer over the box, in the box's own pixels.
    std::function<void(TMouseButton Button, float X, float Y)> OnMouseDown;
    std::function<void(float X, float Y)> OnMouseMove;
    std::function<void(TMouseButton Button, float X, float Y)> OnMouseUp;
    std::function<void()> OnMouseLeave;
    // Paints into the back buffer now (what a repaint shows); false when it has no area.
    bool PaintNow();
    QImage Buffer() { return BackBuffer(); }

protected:
    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseLeave() override;
};

// A picture scaled into the control.
class THomePicture : public QWidget {
public:
    explicit THomePicture(QWidget* AOwner = nullptr);
    QImage Picture;
    void SetPicture(const QImage& Value);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// A filled or outlined rectangle; Radius rounds its corners, Pen 0 leaves no outline.
class THomeRect : public QWidget {
public:
    explicit THomeRect(QWidget* AOwner, QColor Fill, double Opacity = 1, double Radius = 0);
    QColor Fill;
    QColor Stroke = Qt::transparent;
    double Pen = 0;
    double Opacity = 1;
    double Radius = 0;
    QString Text;        // drawn centred in white
    double FontSize = 0; // of the text
    QString FontFamily;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

class TMyHomeFrame1 : public QWidget, public THomeScene {
public:
    static constexpr int DesignWidth = 753;
    static constexpr int DesignHeight = 536;

    // Shared is what every home frame of the program shares; Post and Get make the home's
    // requests and Clock drives the sprites (the platform's and the wall clock when not given).
    explicit TMyHomeFrame1(THomeShared& Shared, QWidget* AOwner = nullptr,
                           THomeServices::THttpPostForm Post = {}, THomeServices::THttpGet Get = {},
                           THomeClock Clock = {});
    ~TMyHomeFrame1() override;

    // Set by the host before the scene is built.
    QString selfUserName, viewUserName;
    QString SelfNickName, ViewNickName;
    QString SelfLevel, SelfSchoolId, SelfSchoolName;
    double SelfGold = 0;
    QString ServerLink;
    QString DownLoadServerDir = THomeFiles::DefaultDownLoadServerDir;
    float HomeFrameClientWidth = DesignWidth;
    float HomeFrameClientHeight = DesignHeight;
    bool isRankShow = false;
    int32_t rankingCount = 0;
    QString rankOrShareFrameName;
    bool isLowPixel = false;
    bool isLoading = false;
    bool isShare = false;
    QString tmpName;
    float rankingPosX = 0, rankingPosY = 0, rankingWidth = 0, rankingHeight = 0;
    QString viewUserId, selfUserid;
    QString ProgramFolder; // where the packages lie; the program's folder when empty
    TSendBack OnSendBack;

    void MyHomeFrameCreate(uint8_t tmpServerType, int32_t HomeId);
    void ReloadHome(int32_t homeID);
    void SetRatio(float wid, float hei);
    void SetGoldValue(double gold);
    void SetViewName();
    void HideViewName();
    void DrawBackButton();
    void SetDrawBackButton();
    void SetRectangleBorder(double borderWidth);
    void StratDrawThread();
    void StopDrawThread();
    void SaveBuyGoodsDate() { Files.SaveBuyGoodsDate(); }
    void cleanall() { Files.cleanall(); }
    void MyHomeFrameDestroy();
    void setPraise() {}

    void BuildHomeScene();
    void RebuildHomeScene();
    void DrawBj();
    void DrawTools();
    void DrawPlacedBj();
    void DrawRightBj();
    void DrawRightHomeItems();
    void DrawMenu();
    void DrawBottomMenu();
    void DrawBottomMenuItems();
    void magnifying(int32_t homeNo);
    void ShowRightTools();
    void HideRightTools();
    void ShowBottomMenu();
    void HideBottomMenu();
    void ShowGoldBar();
    void LayoutGoldBar();
    void SetSSFrameText(const QString& text);
    void HideSSFrame();
    void CreateFrame();
    void Timer1Timer();
    void SendToHost(const QString& Word);
    // The confirmation card's answer ("Cancel", "delete", "Sure"); taken once per showing.
    virtual void DialogMessage(const QString& Msg);

    // Furnishing one's own home; the points are in pixels of the boxes, scene units × Ratio.
    void PaintBox1MouseDown(TMouseButton Button, float X, float Y);
    void PaintBox1MouseMove(float X, float Y);
    void PaintBox1MouseUp(TMouseButton Button, float X, float Y);
    // The shop panel.
    void PaintBox2MouseMove(float X, float Y);
    void PaintBox2MouseUp(TMouseButton Button, float X, float Y);
    void PaintBox2MouseLeave();
    // The home menu.
    void PaintBox3MouseMove(float X, float Y);
    void PaintBox3MouseUp(TMouseButton Button, float X, float Y);
    // Shows the four tools with their tops at y, centred on x.
    void SetToolsPos(float y, float x);
    // Enlarges (or shrinks) the selected goods by 1.1, within twice and half its natural width.
    void ResizeImage(int32_t objId, bool enlarge);
    // Turns a still goods to its other picture, when its package has one.
    void RevolveImg(int32_t objId, const QString& goodsId);
    // Offers the refund for the goods on the card.
    void toDeleteGoods(int32_t objId);
    // Offers the shop's goods (GoodsObj) for Price on the card.
    void BuyGoods(const QString& Price);
    // Places the bought goods (GoodsObj) in the middle of the scene, selected.
    void PlaceBoughtGoods();
    // The icon menu's share and ranking buttons, and the back button.
    void Image3Click();
    void Image4Click();
    void Image2Click();
    // The share dialog's words ("shareok#", "sharecancel#", "startThread#").
    void ShareFrameMessage(QString& Word);
    // The placed goods of the shown home.
    int32_t PlacedCount() const;

    // The icon menu's hover rules.
    void IconMouseEnter();
    void MenuButtonEnter();
    void GoldBarMouseLeave();

    void PaintBox1Paint(QPainter& Canvas);
    void PaintBox2Paint(QPainter& Canvas);
    void PaintBox3Paint(QPainter& Canvas);

    // The frame's state.
    THomeShared& Shared;
    THomeServices Services;
    THomeFiles Files;
    uint8_t ServerType = 1;
    double Ratio = 1;
    float TheOriginalWidth = 0, TheOriginalHeight = 0;
    float bjImgWidth = 0, bjImgHeight = 0;
    float rightWidth = 90;
    int32_t currentHomeId = 1;
    int32_t HomeCount = 0;
    int32_t CurrentPage = 0;
    int32_t CurrentBottomPage = 0;
    int32_t previousMenuId = -1;
    int32_t selectImgName2 = 0;
    bool RightToolsIsShow = false;
    bool BottomToolsIsShow = false;
    bool StartLoading = false;
    int32_t loadingTime = 0;
    bool StartSwitch = false;
    int32_t toggleTime = 0;
    double BorderWidth = 0;
    std::unique_ptr<THomeDrawThread> theThread;
    TDialogFrame* selfDialog = nullptr;
    TssFrame* ssFrame = nullptr;
    bool OwnHome() const { return selfUserName == viewUserName; }
    // The user's own home outside the ranking and share views: the one that is furnished.
    bool Editing() const { return OwnHome() && !isRankShow; }

    // Furnishing state; the selected goods' object id is Files.selectImgId. The sprites are
    // those of the scene list, none once it is cleared.
    bool isMouseDown = false;           // the button is down on a goods
    bool isSelectedImage = false;       // a goods is selected: its highlight and tools show
    TImgLoader* selectImg = nullptr;    // the selected goods
    TImgLoader* theMoveAttr = nullptr;  // the goods a drag moves
    TImgLoader* preSelectImg = nullptr; // the goods under the pointer, at half opacity
    int32_t CurrentImgId = -1;
    QString selectImgName;             // goods id text of the selected goods
    bool goodsIsMoving = false;        // a drag may move the selected goods
    bool goodsMovingData = false;      // the pointer moved since the button went down
    bool isFirstClick = false;         // set on release and on purchase
    bool imgIsRevolve = false;         // cleared on purchase
    TSingleChange GoodsObj;            // the goods kind to buy or to resize against
    double LightMargin = 25;           // the highlight frame's margin around the selected goods
    TShareFrame* shareFrame = nullptr; // the share dialog, made once
    // The shop goods and home entries a page holds.
    int32_t RightPageSize() const;
    int32_t BottomPageSize() const;

    // Controls.
    THomeRect* Background;
    QWidget* ScrollBox1;
    QWidget* Layout1; // the scene layer
    THomePaintBox* PaintBox1;
    THomeRect* Rectangle1; // the blue border
    QWidget* Layout3;
    THomePaintBox* PaintBox2;
    QPropertyAnimation* FloatAnimation1;
    QWidget* Layout4;
    THomePaintBox* PaintBox3;
    QPropertyAnimation* FloatAnimation2;
    THomeRect* Layout2; // the veil
    QWidget* DialogLayout;
    QWidget* ssLayout;
    QWidget* downloadLayout;
    QLabel* downloadText;
    QWidget* shareLayout;
    QWidget* Layout6;
    THomePicture* Image1;
    QWidget* Layout5;
    THomePicture* Image3;
    THomePicture* Image4;
    QWidget* Layout8;
    THomePicture* GoldPicture;
    QLabel* GoldText;
    THomeRect* Layout9;
    THomePicture* Image2;
    go::TBoardTimer Timer1{10};
    QTimer IconAnimation; // the treasure icon's two pictures, 1 s
    QTimer GoldAnimation; // the counter's two pictures, 1 s
    QImage IconFrames[2];
    QImage GoldFrames[2];
    int IconFrame = 0;
    int GoldFrame = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    THomeFileHooks fileHooks();
    // A member of the home package (Home) or the shared one; a missing one raises Exception.
    QByteArray member(bool Home, const QString& Name) const;
    // A sprite of Name's picture (Frames more pictures of the same stem for an animation).
    std::unique_ptr<TImgLoader> sprite(bool Home, const QString& Name, float X, float Y, float W,
                                       float H, bool Visible);
    void paintList(QPainter& Canvas, const TSpriteList& List, bool Scene);
    // Shows Text once, after the paint has returned.
    void paintFailed(int Box, const QString& Text);
    QRectF sceneRect() const;
    void layoutOverlays();
    // Forgets the selection and the sprites it names (the scene list is being cleared).
    void forgetSelection();
    // The point of a box's pixels in scene units.
    THomePoint scenePoint(float X, float Y) const;
    // Whether P lies in the shop button's or the home-menu button's zone.
    bool inShopZone(THomePoint P) const;
    bool inMenuZone(THomePoint P) const;
    TImgLoader* sceneSprite(const QString& Key) const;
    // The highlight frame around Goods with Margin, shown.
    void showLight(const TImgLoader& Goods, double Margin);
    // Hides the highlight frame and the tools.
    void hideLightAndTools();
    // Brings the selected goods up: it, then the highlight and the tools, last in the list.
    void raiseSelected(int32_t objId);
    // The card laid out and shown in front with Text; the scene layer disabled.
    void showCard(int32_t Type, const QString& Text);
    void hideCard();
    // The card's "delete": the goods goes only with the refund Reply gives.
    void takeRefund(const QString& Reply);
    // The card's "Sure": the goods is placed once the server took the gold.
    void purchase();
    // Removes the selected goods from the scene and the layout.
    void removeSelected();
    bool FCardAnswering = false; // a card answer is being handled

    bool FPaintReported[3] = {false, false, false};
};
