// The home's confirmation card and status strip: their answers, their texts and the sizes
// they draw at.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "client/user/DialogFrameUnit.h"
#include "client/user/ssF.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {

// The bounding box of the red pixels of an image.
QRect RedBox(const QImage& Image)
{
    // The box starts null, and uniting a null rectangle with a pixel gives that pixel. An image
    // without red therefore returns an invalid box, which the tests use to tell drawn text from
    // none.
    QRect box;
    for (int y = 0; y < Image.height(); ++y) {
        for (int x = 0; x < Image.width(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QImage Grab(QWidget& W)
{
    QImage image(W.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so stray values could otherwise pass for red or for
    // text.
    image.fill(Qt::white);
    W.render(&image);
    return image;
}

TEST(HomeDialogCard, AnswersByItsTypeAndOnlyToAHandler)
{
    TDialogFrame card;
    // These two clicks must leave no trace: the list below has five answers for the five clicks
    // made after the handler is set.
    card.CancelClick();
    card.ConfirmClick(); // no handler: nothing
    QStringList answers;
    card.SetOnSendOut([&answers](QString Msg) { answers << Msg; });
    // Type 1 answers "Sure" and type 2 "delete". Types 0 and 7 still call the handler, but with an
    // empty string.
    for (int type : {1, 2, 0, 7}) {
        card.selfType = type;
        card.ConfirmClick();
    }
    card.CancelClick();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("Sure"), QStringLiteral("delete"), QString(),
                                    QString(), QStringLiteral("Cancel")}));
}

TEST(HomeDialogCard, ClicksOnTheButtonPicturesAnswer)
{
    TDialogFrame card;
    card.resize(900, 640);
    card.selfType = 2;
    QStringList answers;
    card.SetOnSendOut([&answers](QString Msg) { answers << Msg; });
    EXPECT_EQ(card.ConfirmButton(), QRectF(534, 482, 206, 88));
    // x 600 lies within 534 to 740 and y 500 within 482 to 570, so this press confirms. The next
    // one, at x 200, lands on the cancel picture.
    synthetic::MouseDown(&card, QPointF(600, 500));
    synthetic::MouseDown(&card, QPointF(200, 500));
    synthetic::MouseDown(&card, QPointF(450, 100)); // the message: no button
    EXPECT_EQ(answers, (QStringList{QStringLiteral("delete"), QStringLiteral("Cancel")}));
}

TEST(HomeDialogCard, SetInfoShowsTheTrimmedTextAndBlanksOnlyClearIt)
{
    TDialogFrame card;
    EXPECT_FALSE(card.AnimationRunning());
    card.SetInfo(QStringLiteral("   "));
    EXPECT_FALSE(card.AnimationRunning()) << "blanks leave the animation as it was";
    card.SetInfo(QStringLiteral("  确定要购买吗？ "));
    EXPECT_EQ(card.Message(), QStringLiteral("确定要购买吗？"));
    EXPECT_TRUE(card.AnimationRunning());
    const QRect drawn = RedBox(Grab(card));
    ASSERT_TRUE(drawn.isValid()) << "the message is drawn in red";
    EXPECT_TRUE(card.TextBox().contains(QRectF(drawn)));
    card.SetInfo(QStringLiteral(" \t"));
    EXPECT_EQ(card.Message(), QString());
    EXPECT_TRUE(card.AnimationRunning()) << "blanks leave the animation as it was";
    EXPECT_FALSE(RedBox(Grab(card)).isValid());
    const int frame = card.AnimationFrame();
    card.StepAnimation();
    EXPECT_NE(card.AnimationFrame(), frame);
}

TEST(HomeDialogCard, TheMessageSizeFollowsTheTextBox)
{
    TDialogFrame card;
    EXPECT_NEAR(card.MessageFontSize(), 25.6, 0.01) << "123.73 / 145 × 30 at the design size";
    // Half the size seen in the check above, so the font halves too, from 25.6 to 12.8.
    card.resize(225, 160);
    EXPECT_NEAR(card.MessageFontSize(), 12.8, 0.01);
}

TEST(HomeStatusStrip, ShowsItsTextWhiteAtTheWidthsScale)
{
    TssFrame strip;
    EXPECT_EQ(strip.tishiText(), QStringLiteral("正在检测网络,请稍候..."));
    EXPECT_DOUBLE_EQ(strip.TextFontSize(), 18);
    strip.resize(862, 116);
    // At a width of 862 the font is twice the 18 of the untouched strip.
    EXPECT_DOUBLE_EQ(strip.TextFontSize(), 36);
    strip.SetText(QStringLiteral("正在努力保存中，请稍后..."));
    EXPECT_EQ(strip.tishiText(), QStringLiteral("正在努力保存中，请稍后..."));
    const QImage image = Grab(strip);
    int white = 0;
    // One row through the middle is enough, since the text crosses it.
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, image.height() / 2).lightness() > 240)
            ++white;
    }
    EXPECT_GT(white, 0) << "white text on the dark plate";
    // Grab fills with white first, so a dark pixel near the left edge proves that the plate itself
    // was painted.
    EXPECT_LT(image.pixelColor(4, image.height() / 2).lightness(), 120) << "the plate";
}

} // namespace
