// The class screen's small frames and parts: the picture part, the prompt card, the praise
// animation, the picture sequence, and the classroom's chat line.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "classroom/FrameAnimation.h"
#include "classroom/Fsinglemoving.h"
#include "classroom/TishiUnit.h"
#include "classroom/myUtils_1.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace {

using namespace classroom;

// A picture of one colour.
QImage Solid(QColor Colour, int Side = 8)
{
    // The format has an alpha channel, so Shown can tell a real colour from the transparent it
    // returns for no picture.
    QImage image(Side, Side, QImage::Format_ARGB32);
    image.fill(Colour);
    return image;
}

// The colour at the middle of a picture part, or transparent when it has none.
QColor Shown(const TImagePart* Part)
{
    // The middle pixel is enough to tell the one-colour test pictures apart.
    const QImage p = Part->Picture();
    return p.isNull() ? QColor(Qt::transparent) : p.pixelColor(p.width() / 2, p.height() / 2);
}

// The box of the black pixels of Image.
QRect BlackBox(const QImage& Image)
{
    // The box starts empty and grows by one pixel at a time; uniting with an empty rectangle gives
    // the other one. The limit of 64 leaves out edge pixels that scaling has turned a lighter
    // grey. Without a dark pixel the result stays empty.
    QRect box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qGray(Image.pixel(x, y)) < 64)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(ClassPicturePart, DrawsItsPictureAtItsOwnProportions)
{
    // A white picture with a black square in its middle, in a part twice as wide as high.
    QImage picture(60, 60, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the white has to be filled in before the square is
    // drawn.
    picture.fill(Qt::white);
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    // Whole scales 60 to the height of 120, a factor of 2, and centres at x 100: the square begins
    // at 100 + 40 = 140 and is 40 wide. Fill scales 60 to the width of 320, a factor of 5.33, and
    // cuts 100 off the top: the square begins at x 107 and y 107 - 100 = 7 and is 107 wide.
    struct Case {
        TPictureFit Fit;
        QRect Square;
    };
    for (const Case& c : {Case{TPictureFit::Whole, QRect(140, 40, 40, 40)},
                          Case{TPictureFit::Fill, QRect(107, 7, 107, 107)}}) {
        SCOPED_TRACE(int(c.Fit));
        QWidget host;
        host.resize(320, 120);
        TImagePart part(&host, picture);
        part.Fit = c.Fit;
        part.setGeometry(host.rect());
        // The part is rendered straight into a picture, so no window has to be shown.
        const QImage drawn = part.grab().toImage();
        const QRect square = BlackBox(drawn);
        // Smooth scaling greys the square's edges.
        EXPECT_NEAR(square.width(), c.Square.width(), 4);
        EXPECT_NEAR(square.height(), c.Square.height(), 4);
        EXPECT_NEAR(square.center().x(), c.Square.center().x(), 2);
        EXPECT_NEAR(square.center().y(), c.Square.center().y(), 2);
    }
}

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    // The pictures and sounds lie in subfolders that a new temporary folder does not have yet.
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    // A failed assertion here ends only this helper; the calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

void WritePicture(const QString& Path, QColor Colour)
{
    QDir().mkpath(QFileInfo(Path).path());
    ASSERT_TRUE(Solid(Colour).save(Path, "PNG"));
}

// Silent MPEG-1 layer III frames: what an MP3 file begins with.
QByteArray Mp3Bytes()
{
    // The four header bytes recur every 417 bytes once the frame is repeated, and the rest of each
    // frame is zero.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame.repeated(4);
}

// ---- the prompt card ----

TEST(PromptCard, TypesPlaceTheConfirmAndCancelPictures)
{
    // The strip is 360 wide at this card size, and all positions below are relative to it.
    TtishiFrame card;
    card.resize(421, 283);
    ASSERT_EQ(card.Layout3->geometry(), QRect(30, 203, 360, 53));

    card.SetFType(2);
    // One picture is centred in the strip: (360 - 128) / 2 = 116.
    EXPECT_EQ(card.ConfirmImg->geometry(), QRect(116, 0, 128, 53));
    EXPECT_FALSE(card.ConfirmImg->isHidden());
    EXPECT_TRUE(card.CancelImg->isHidden());

    card.SetFType(1);
    // Two pictures are each centred in a half of 180: (180 - 128) / 2 = 26, and 180 + 26 = 206 for
    // the second.
    EXPECT_EQ(card.ConfirmImg->geometry(), QRect(26, 0, 128, 53));
    EXPECT_EQ(card.CancelImg->geometry(), QRect(206, 0, 128, 53));
    EXPECT_FALSE(card.CancelImg->isHidden());

    card.SetFType(3);
    EXPECT_TRUE(card.ConfirmImg->isHidden());
    EXPECT_TRUE(card.CancelImg->isHidden());
    // An unknown type is kept as given but shows neither picture.
    card.SetFType(9);
    EXPECT_EQ(card.FType(), 9);
    EXPECT_TRUE(card.ConfirmImg->isHidden());
}

TEST(PromptCard, NarrowStripShrinksThePicturesToItsWidth)
{
    TtishiFrame card;
    card.resize(210, 283);
    // The strip is about 180 wide: two pictures of 128 do not fit, so each takes half.
    card.SetFType(1);
    const int strip = card.Layout3->width();
    ASSERT_LT(strip, 2 * 128);
    // With a strip of 180 each picture is 90 wide and, keeping its proportions of 128 to 53, about
    // 37 high. The tolerance of 1 allows for rounding to whole pixels.
    EXPECT_NEAR(card.ConfirmImg->width(), strip / 2.0, 1);
    EXPECT_NEAR(card.ConfirmImg->height(), strip / 2.0 * 53 / 128, 1);
    card.SetFType(2);
    // A single picture of 128 still fits the strip, so it is not shrunk.
    EXPECT_EQ(card.ConfirmImg->width(), 128);
}

TEST(PromptCard, TextTakesAThirdOfItsBoxInSize)
{
    TtishiFrame card;
    card.resize(421, 283);
    card.SetFText(QStringLiteral("老师断线了,正在努力重连中,请等待..."));
    EXPECT_EQ(card.Text1->Text(), card.FText());
    // The expected size works out at 27.9 for this card size.
    EXPECT_NEAR(card.Text1->FontSize(), 124 / 3.0 * 0.9 * 0.75, 0.01);
}

// ---- the praise animation ----

class PraiseTest : public ::testing::Test {
protected:
    // The sound recorder is installed before the animation exists, so it hears whatever the
    // animation plays. The manual timer makes time pass only through Ticks.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // File names are appended directly to the folder, so it needs its closing slash.
        Folder = Dir.path() + u'/';
        SetSoundRecorder(&Sounds);
        Animation = std::make_unique<TAnimationF>(nullptr, Folder);
        Animation->Timer1.SetManual();
        Animation->OnSendOut = [this](QString Msg) { Words.append(Msg); };
    }
    void TearDown() override
    {
        // The animation goes first, while the recorder it may still report to is installed.
        Animation.reset();
        SetSoundRecorder(nullptr);
    }
    // One tick is 250 ms, so 15 ticks are 3.75 seconds.
    void Ticks(int n) { Animation->Timer1.Advance(250 * n); }
    void Sound(const char* Name, const QByteArray& Bytes)
    {
        WriteFile(Folder + QString::fromLatin1(Name), Bytes);
    }

    QTemporaryDir Dir;
    QString Folder;
    TSoundRecorder Sounds;
    std::unique_ptr<TAnimationF> Animation;
    QStringList Words;
};

// With no sound file the pictures decide the end, on tick 15 exactly: nothing after 14, one word
// after the next. The 20 further ticks show that the stopped timer does not send it again.
TEST_F(PraiseTest, ApplauseWithoutItsSoundEndsAfterFifteenTicksWithOneBack)
{
    Animation->PlayAnimation(1, true);
    EXPECT_FALSE(Animation->NowPlaySound);
    Ticks(14);
    EXPECT_TRUE(Words.isEmpty());
    Ticks(1);
    EXPECT_EQ(Words, QStringList{"Back"});
    Ticks(20);
    EXPECT_EQ(Words, QStringList{"Back"});
    EXPECT_FALSE(Animation->Timer1.Enabled());
}

TEST_F(PraiseTest, ApplauseWithItsSoundRunsUntilTheSoundEnds)
{
    // The applause is an MP3 file and is opened as one.
    Sound("yyAnimation/gz.mp3", Mp3Bytes());
    Animation->PlayAnimation(1, true);
    ASSERT_EQ(Sounds.Open().size(), 1);
    EXPECT_TRUE(Sounds.FileOf(Sounds.Open()[0]).endsWith("yyAnimation/gz.mp3"));
    // 40 ticks are 10 seconds, far beyond the 15 at which the silent run ends, so it is the open
    // sound that holds the end back.
    Ticks(40);
    EXPECT_TRUE(Words.isEmpty());
    Sounds.EndSound(Sounds.Open()[0]);
    // The word comes with the end of the sound itself, with no further tick.
    EXPECT_EQ(Words, QStringList{"Back"});
    EXPECT_FALSE(Animation->Timer1.Enabled());
}

// The file exists but cannot be played, which must count as having no sound; waiting for the end
// of a sound that never began would keep the animation from ending.
TEST_F(PraiseTest, SoundFileThatHoldsNoSoundLeavesThePicturesToEnd)
{
    Sound("yyAnimation/gz.mp3", QByteArray("not a sound at all"));
    Animation->PlayAnimation(1, true);
    EXPECT_FALSE(Animation->NowPlaySound);
    Ticks(15);
    EXPECT_EQ(Words, QStringList{"Back"});
}

// Here the pictures decide the end even while the sound is open, unlike the applause. The late end
// of the sound then finds the animation over and must not send a second word.
TEST_F(PraiseTest, ThumbsUpWhoseSoundOutlastsThePicturesSendsBackOnce)
{
    Sound("yyAnimation/dz.ogg", QByteArray("OggS") + QByteArray(60, 'v'));
    Animation->PlayAnimation(2, true);
    ASSERT_EQ(Sounds.Open().size(), 1);
    Ticks(15); // 3.75 s
    EXPECT_EQ(Words, QStringList{"Back"});
    // The sound ends at 5 s: the animation is over already.
    Sounds.EndSound(Sounds.Open()[0]);
    EXPECT_EQ(Words, QStringList{"Back"});
}

// The interrupted animation closes its sound and stops the timer without a word. Number 7 starts
// nothing of its own here, so the 40 ticks that follow stay silent too.
TEST_F(PraiseTest, NewAnimationCutsTheRunningOneShortWithoutBack)
{
    Sound("yyAnimation/dt.ogg", QByteArray("OggS") + QByteArray(60, 'v'));
    Animation->PlayAnimation(3, true);
    // value(0) gives 0 for an empty list instead of failing, and the next line catches that.
    const TSoundId nod = Sounds.Open().value(0);
    ASSERT_NE(nod, 0);
    Ticks(5);
    Animation->PlayAnimation(7, true);
    EXPECT_EQ(Sounds.Closed, QList<TSoundId>{nod});
    EXPECT_FALSE(Animation->Timer1.Enabled());
    Ticks(40);
    EXPECT_TRUE(Words.isEmpty());
}

TEST_F(PraiseTest, PicturesCycleAndAMissingOneLeavesThePrevious)
{
    // Only three of the four pictures in the cycle are written. The index still steps onto the
    // fourth, where the third stays on screen, and returns to 1 on the tick after it.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int n = 1; n <= 3; ++n)
        WritePicture(Folder + QStringLiteral("yyAnimation/dianzan-%1.png").arg(n), colours[n - 1]);
    Animation->PlayAnimation(2, false);
    EXPECT_EQ(Shown(Animation->Image1), QColor(Qt::red));
    Ticks(1);
    EXPECT_EQ(Shown(Animation->Image1), QColor(Qt::green));
    Ticks(1);
    EXPECT_EQ(Shown(Animation->Image1), QColor(Qt::blue));
    Ticks(1); // picture 4 is missing
    EXPECT_EQ(Shown(Animation->Image1), QColor(Qt::blue));
    Ticks(1);
    // Four ticks from picture 1 lead through 2, 3 and 4 back to 1.
    EXPECT_EQ(Animation->CurrentFrameIndex, 1);
    EXPECT_EQ(Shown(Animation->Image1), QColor(Qt::red));
}

// ---- the picture sequence ----

TEST(PictureSequence, ShowsTheFirstTwiceThenRunsToTheLastAndStays)
{
    QTemporaryDir dir;
    Tsinglemoving sequence;
    // The closing slash is needed because the picture's path is appended to this folder.
    sequence.BaseFolder = dir.path() + u'/';
    sequence.Timer1.SetManual();
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // The file numbers run from 3 to 5, so n - 3 picks the colour.
    for (int n = 3; n <= 5; ++n)
        WritePicture(dir.filePath(QStringLiteral("vexa/dh/%1.png").arg(n)), colours[n - 3]);
    sequence.init(3, 5);
    // The list starts with what init shows before any tick, so five ticks give six entries:
    // picture 3 twice, then 4, then 5 for the rest.
    QList<QColor> shown{Shown(sequence.Image1)};
    for (int tick = 0; tick < 5; ++tick) {
        sequence.Timer1.Advance(500);
        shown.append(Shown(sequence.Image1));
    }
    EXPECT_EQ(shown, (QList<QColor>{Qt::red, Qt::red, Qt::green, Qt::blue, Qt::blue, Qt::blue}));
}

// ---- the classroom's chat line ----

TEST(ClassChatLine, DrawsOnItsBackgroundColour)
{
    classroom::TChatInfo line;
    line.resize(200, 24);
    line.SetBackColor(QColor(0xFF, 0xFF, 0x00));
    line.SetInfo(QStringLiteral("老师: 请看棋盘"), QColor(0, 0x80, 0));
    // The point lies in the lower right corner of the 200 by 24 line, away from the text, so it
    // shows the bare background.
    EXPECT_EQ(line.Buffer().pixelColor(198, 22), QColor(0xFF, 0xFF, 0x00));
    classroom::TChatInfo plain;
    plain.resize(200, 24);
    plain.SetInfo(QStringLiteral("x"), Qt::black);
    // A line whose colour was never set stays white.
    EXPECT_EQ(plain.Buffer().pixelColor(198, 22), QColor(Qt::white));
}

TEST(ClassChatLine, MuteMenuSendsTheUserNameAndMinutes)
{
    classroom::TChatInfo line;
    QStringList words;
    line.onSendOut = [&words](QString& Msg) { words.append(Msg); };
    EXPECT_EQ(line.thePopupMenu, nullptr);
    line.SetHitTest(true);
    ASSERT_NE(line.thePopupMenu, nullptr);
    EXPECT_EQ(line.thePopupMenu->actions().size(), 3);
    EXPECT_EQ(line.pItem1->text(), QStringLiteral("禁言10分钟"));
    // Triggered before a user name is set, so the word carries "null". The later items use the
    // name set after the menu was made, which shows that it is read at the click.
    line.pItem1->trigger();
    line.UserName = QStringLiteral("stu2");
    line.pItem2->trigger();
    line.pItem3->trigger();
    EXPECT_EQ(words, (QStringList{"Forbiden null 10", "Forbiden stu2 20", "Forbiden stu2 30"}));
    // A second call makes no second menu.
    QMenu* menu = line.thePopupMenu;
    line.SetHitTest(true);
    EXPECT_EQ(line.thePopupMenu, menu);
}

TEST(ClassChatLine, HeightGrowsByOneLineForEveryFullWidthOfText)
{
    const QString text = QStringLiteral("围棋课堂里的一句话");
    // The text is measured with the line's own font, so the cases hold whatever fonts the machine
    // has.
    const double width = QFontMetricsF(::TChatInfo::LineFont()).horizontalAdvance(text);
    const struct {
        double Usable;
        double Height;
    } cases[] = {
        {width * 2, 24}, {width + 1, 24}, {width, 48}, {width / 2.5, 72}, {0, 24},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classroom::TChatInfo::LineHeight(text, c.Usable), c.Height) << c.Usable;
}

} // namespace
