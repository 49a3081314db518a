// The home frame's panels and overlays: the slides of the shop panel and the home menu, the
// gold bar with its icon menu and its share and ranking buttons, the owner's banner and the
// back button.
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <exception>

#include "client/user/MyHome.h"
#include "client/user/homeFailures.h"
#include "client/user/share.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace myhomepanels {

// Runs Body and turns a std::exception into a message box, so a slide that fails does not throw
// into the UI event that started it. Whatever Body changed before the throw stays changed. Text is
// read as Latin-1.
template <typename F> void reported(const char* Text, F&& Body)
{
    try {
        Body();
    } catch (const std::exception&) {
        ShowMessage(QString::fromLatin1(Text));
    }
}

// Gives a null image when Record is null, when the member cannot be loaded or when its bytes do
// not decode; callers get no other sign of failure.
QImage picture(tZipRecord* Record, const QString& Name)
{
    TMemoryStream stream;
    QImage image;
    if (Record && Record->LoadFileFromPackage(Name, stream))
        image.loadFromData(stream.Bytes());
    return image;
}

} // namespace myhomepanels

void TMyHomeFrame1::ShowRightTools()
{
    myhomepanels::reported("ShowRightTools error", [&] {
        // A true flag permits the slide. It is cleared below before the animation starts, so a
        // repeated call returns here and does not restart the slide.
        if (!RightToolsIsShow)
            return;
        const QRectF s = sceneRect();
        Layout3->setEnabled(false);
        Layout3->show();
        Layout3->raise();
        // A slide still running is stopped before its end points are replaced.
        FloatAnimation1->stop();
        // The panel starts just outside the right edge of the scene and moves left by its scaled
        // width: with rightWidth 200 and Ratio 0.5 it travels 100 pixels.
        FloatAnimation1->setStartValue(QPoint(qRound(s.right()), qRound(s.top())));
        FloatAnimation1->setEndValue(
            QPoint(qRound(s.right() - rightWidth * Ratio), qRound(s.top())));
        RightToolsIsShow = false;
        if (Layout4->isVisibleTo(this))
            HideBottomMenu();
        FloatAnimation1->start();
    });
}

void TMyHomeFrame1::HideRightTools()
{
    Layout3->hide();
}

void TMyHomeFrame1::ShowBottomMenu()
{
    myhomepanels::reported("ShowBottomMenu error", [&] {
        if (!BottomToolsIsShow)
            return;
        // The loop goes on after a match, so several sprites under this key are hidden together.
        // HideBottomMenu walks the list in the same way to bring them back.
        for (int i = 0; i < theImgStreamList.Count(); ++i)
            if (theImgStreamList.Key(i) == QLatin1String("bottomBtn"))
                theImgStreamList.Sprite(i)->ImgVisible = false;
        const QRectF s = sceneRect();
        Layout4->show();
        Layout4->raise();
        FloatAnimation2->stop();
        FloatAnimation2->setStartValue(QPoint(qRound(s.left()), qRound(s.bottom())));
        // The menu rises 118 scene units from the bottom edge, which is 59 pixels at Ratio 0.5.
        FloatAnimation2->setEndValue(
            QPoint(qRound(s.left()), qRound(s.bottom()) - qRound(118 * Ratio)));
        BottomToolsIsShow = false;
        // The two panels exclude each other: ShowRightTools closes this menu in the same way. The
        // hide methods open nothing, so the calls cannot go round in a circle.
        if (Layout3->isVisibleTo(this))
            HideRightTools();
        FloatAnimation2->start();
    });
}

void TMyHomeFrame1::HideBottomMenu()
{
    myhomepanels::reported("HideBottomMenu error", [&] {
        Layout4->hide();
        for (int i = 0; i < theImgStreamList.Count(); ++i)
            if (theImgStreamList.Key(i) == QLatin1String("bottomBtn"))
                theImgStreamList.Sprite(i)->ImgVisible = true;
    });
}

// Keeps the number beside the text on the label, because ShowGoldBar falls back on SelfGold when
// no balance can be read.
void TMyHomeFrame1::SetGoldValue(double gold)
{
    SelfGold = gold;
    GoldText->setText(WriteHomeNumber(gold));
}

void TMyHomeFrame1::ShowGoldBar()
{
    IconFrames[0] = myhomepanels::picture(Files.PublicZipFile.get(), QStringLiteral("f1.png"));
    IconFrames[1] = myhomepanels::picture(Files.PublicZipFile.get(), QStringLiteral("f2.png"));
    GoldFrames[0] = myhomepanels::picture(Files.PublicZipFile.get(), QStringLiteral("gold1.png"));
    GoldFrames[1] = myhomepanels::picture(Files.PublicZipFile.get(), QStringLiteral("gold2.png"));
    IconFrame = 0;
    GoldFrame = 0;
    Image1->SetPicture(IconFrames[0]);
    GoldPicture->SetPicture(GoldFrames[0]);
    Layout6->show();
    Layout6->raise();
    // Mouse transparency goes with the menu: IconMouseEnter lifts it when Layout5 opens, and
    // GoldBarMouseLeave sets it again when the menu closes.
    Layout6->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    IconAnimation.start();
    // A balance that is no number leaves the last known amount in place. It still goes through
    // SetGoldValue, so the label is filled in both cases.
    double gold = 0;
    if (ReadHomeNumber(Services.getUserGold(), gold))
        SetGoldValue(gold);
    else
        SetGoldValue(SelfGold);
    Layout8->show();
    Layout8->raise();
    LayoutGoldBar();
    GoldAnimation.start();
}

// Places the bar from the scene's top left corner in scaled units. The order matters, since later
// rectangles are derived from earlier ones: Layout5 needs Image1, and Layout8 needs both Layout6
// and Image1. At Ratio 0.5 the bar is 75 wide and 233 high, as 232.5 rounds up.
void TMyHomeFrame1::LayoutGoldBar()
{
    const QRectF s = sceneRect();
    const auto u = [this](double v) { return qRound(v * Ratio); };
    Layout6->setGeometry(qRound(s.left()) + u(10), qRound(s.top()) + u(10), u(150), u(465));
    Image1->setGeometry(0, 0, u(102), u(99));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. At Ratio 1 the icon is
    // 99 high, its bottom is 98 and the menu starts at 101. The height is that of Image3 and
    // Image4 stacked.
    Layout5->setGeometry(0, Image1->geometry().bottom() + 1 + u(2), u(150), u(87 + 116));
    Image3->setGeometry(0, 0, u(113), u(87));
    Image4->setGeometry(0, u(87), u(110), u(116));
    Layout8->setGeometry(Layout6->x() + Image1->width() + u(10), Layout6->y(), u(117), u(99));
    GoldPicture->setGeometry(Layout8->rect());
    GoldText->setGeometry(Layout8->rect());
    QFont font = SizedFont(float(18 * Ratio));
    font.setBold(true);
    GoldText->setFont(font);
}

// Puts the menu back under the icon but keeps the size LayoutGoldBar gave it, so that method has
// to run first.
void TMyHomeFrame1::IconMouseEnter()
{
    Layout5->setGeometry(0, Image1->geometry().bottom() + 1 + qRound(2 * Ratio), Layout5->width(),
                         Layout5->height());
    Layout5->show();
    Layout6->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void TMyHomeFrame1::MenuButtonEnter()
{
    Layout5->show();
}

void TMyHomeFrame1::GoldBarMouseLeave()
{
    Layout5->hide();
    Layout6->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

// Turns the mouse events of the watched pictures into calls of the click and hover handlers. A
// click counts on release of the left button, and the cast is valid because the event type was
// tested before it.
bool TMyHomeFrame1::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == Image3)
            Image3Click();
        else if (Watched == Image4)
            Image4Click();
        else if (Watched == Image2)
            Image2Click();
    } else if (Event->type() == QEvent::Enter) {
        if (Watched == Image1)
            IconMouseEnter();
        else if (Watched == Image3 || Watched == Image4)
            MenuButtonEnter();
    } else if (Event->type() == QEvent::Leave && Watched == Layout6) {
        GoldBarMouseLeave();
    }
    // The event is passed on after its handler ran, so the watched widget still receives it.
    return QWidget::eventFilter(Watched, Event);
}

void TMyHomeFrame1::SetViewName()
{
    const int w = qRound(330 * Ratio);
    const int h = qRound(50 * Ratio);
    // Centres the banner in the client width: at Ratio 1 and a width of 960 it starts at (960 -
    // 330) / 2 = 315.
    Layout9->setGeometry(qRound((HomeFrameClientWidth - float(w)) / 2),
                         qRound(sceneRect().top() + 30 * Ratio), w, h);
    Layout9->Text = ViewNickName + QStringLiteral("的房间");
    Layout9->FontSize = 30 * Ratio;
    // A banner already on view gets its new text and place without being raised again, so it keeps
    // its position in the stacking order.
    if (!Layout9->isVisibleTo(this)) {
        Layout9->show();
        Layout9->raise();
    }
    Layout9->update();
}

void TMyHomeFrame1::HideViewName()
{
    Layout9->hide();
}

void TMyHomeFrame1::DrawBackButton()
{
    SetDrawBackButton();
    Image2->show();
    Image2->raise();
}

// Sets the place and size without showing the button, so it can also follow a change of Ratio
// while the button is hidden.
void TMyHomeFrame1::SetDrawBackButton()
{
    const QRectF s = sceneRect();
    Image2->setGeometry(qRound(s.left() + 20 * Ratio), qRound(s.top() + 10 * Ratio),
                        qRound(128 * Ratio), qRound(105 * Ratio));
}

int32_t TMyHomeFrame1::PlacedCount() const
{
    return int32_t(ReadHomeRecords(PlacedObjects, PlacedRecordSize).size());
}

void TMyHomeFrame1::Image3Click()
{
    HomeReported("Image3Click error", [&] {
        // Exactly 10 goods are still refused; 11 is the first count that passes.
        if (PlacedCount() <= 10) {
            ShowMessage(QStringLiteral("房间的物品数量要大于10件，才能分享发布。"));
            return;
        }
        // The layout is saved before the share frame opens. SaveGoodsData returns quietly when
        // there is nothing it may save.
        Files.SaveBuyGoodsDate();
        // The frame is made at the first click and reused after that, while the fields below are
        // filled at each click, since the home, the user or the size may have changed. The
        // callback holds this frame's pointer and must not fire once the frame is gone.
        if (!shareFrame) {
            shareFrame = new TShareFrame(shareLayout, Services.GetFunction());
            shareFrame->OnSendBack = [this](QString& Word) { ShareFrameMessage(Word); };
        }
        shareFrame->homeId = currentHomeId;
        shareFrame->Userid = selfUserName;
        shareFrame->userName = SelfNickName;
        shareFrame->SelfSchoolId = SelfSchoolId;
        shareFrame->SelfSchoolName = SelfSchoolName;
        shareFrame->SelfLevel = SelfLevel;
        shareFrame->ServerLink = ServerLink;
        shareFrame->frameWidth = HomeFrameClientWidth;
        shareFrame->frameHeight = HomeFrameClientHeight;
        const int w = qRound(TShareFrame::DesignWidth * Ratio);
        const int h = qRound(TShareFrame::DesignHeight * Ratio);
        shareLayout->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
        shareFrame->setGeometry(shareLayout->rect());
        shareFrame->show();
        shareLayout->show();
        shareLayout->raise();
    });
}

void TMyHomeFrame1::ShareFrameMessage(QString& Word)
{
    HomeReported("ShareFrameMessage error", [&] {
        // The command is the part before the first '#', so "shareok#7" and "shareok" act alike.
        // Words not named below are ignored.
        const QString word = Word.section(u'#', 0, 0);
        if (word == QLatin1String("shareok")) {
            shareLayout->hide();
            // Set before the question, because Image4Click reads it to choose between "showRank#0"
            // after a share and "showRank#1" otherwise.
            isShare = true;
            if (MessageDlg(QStringLiteral("分享成功,是否切换到分享中心？"), TMsgButtons::YesNo,
                           PlatformTitle) == mrYes)
                Image4Click();
        } else if (word == QLatin1String("sharecancel")) {
            shareLayout->hide();
            isShare = false;
        } else if (word == QLatin1String("startThread")) {
            StratDrawThread();
        }
    });
}

void TMyHomeFrame1::Image4Click()
{
    HomeReported("Image4Click error", [&] {
        Layout5->hide();
        Files.SaveBuyGoodsDate();
        SendToHost(QStringLiteral("showRank#") + QLatin1String(isShare ? "0" : "1"));
    });
}

void TMyHomeFrame1::Image2Click()
{
    HomeReported("Image2Click error", [&] {
        Image2->hide();
        // From the ranking the host is told to zoom out: with rankingCount 3 and the name "rank"
        // the message is "ZoomOut#3#rank". In the other case the frame hides itself.
        if (isRankShow)
            SendToHost(QStringLiteral("ZoomOut#%1#%2").arg(rankingCount).arg(rankOrShareFrameName));
        else
            hide();
    });
}
