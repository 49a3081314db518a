// The daily sign-in calendar: the seven looks, ticks and the button's picture for each state
// (the days outside 1 to 7 included), the button's pictures under the mouse and a held key,
// the two words, the picture list and the scaling of the strip.
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "client/user/qiandao.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {

// A cell's look: 'S' signed (active, tick), 'T' today (active, no tick), 'D' dim.
char Look(const Tsingleday& Cell)
{
    const bool tick = Cell.Nike && !Cell.Nike->isHidden();
    if (Cell.ImageIndex() == 2 * Cell.Day - 2 && tick && Cell.isqiandao && Cell.isjihuo)
        return 'S';
    if (Cell.ImageIndex() == 2 * Cell.Day - 2 && !tick && !Cell.isqiandao && Cell.isjihuo)
        return 'T';
    if (Cell.ImageIndex() == 2 * Cell.Day - 1 && !tick && !Cell.isqiandao && !Cell.isjihuo)
        return 'D';
    return '?';
}

std::string Looks(const Tqiandaoframe& Frame)
{
    std::string looks;
    for (const Tsingleday* cell : Frame.allday)
        looks += Look(*cell);
    return looks;
}

class Qiandao : public ::testing::Test {
protected:
    void SetUp() override
    {
        Frame.SetOnSendOut([this](QString& Word) { Words << Word; });
        Frame.init(1, false);
    }
    void Key(QEvent::Type Type)
    {
        QKeyEvent e(Type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(Frame.SkinFMXImage1, &e);
    }

    Tqiandaoframe Frame{nullptr};
    QStringList Words;
};

} // namespace

TEST(QiandaoPictures, EighteenPicturesAtTheirSizes)
{
    const QList<QPixmap> list = QiandaoPictures();
    ASSERT_EQ(list.size(), 18);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(list[i].size(), QSize(96, 129)) << i;
    EXPECT_EQ(list[14].size(), QSize(49, 43));
    for (int i = 15; i < 18; ++i)
        EXPECT_EQ(list[i].size(), QSize(196, 86)) << i;
    // Active and inactive days differ, and so do the three button states.
    EXPECT_NE(list[0].toImage(), list[1].toImage());
    EXPECT_NE(list[15].toImage(), list[16].toImage());
    EXPECT_NE(list[16].toImage(), list[17].toImage());
}

TEST_F(Qiandao, EveryStateShowsSevenCellsWithTheirLooksAndTheButton)
{
    const struct {
        bool Init; // init rather than changeday
        int32_t Day;
        bool Signed;
        std::string Looks;
        int32_t Button;
    } cases[] = {
        {false, 3, false, "SSTDDDD", 15}, {false, 3, true, "SSSDDDD", 17},
        {false, 1, false, "TDDDDDD", 15}, {false, 7, true, "SSSSSSS", 17},
        {false, 7, false, "SSSSSST", 15}, {false, 8, false, "SSSSSSS", 15},
        {false, 8, true, "SSSSSSS", 17},  {false, 0, false, "DDDDDDD", 15},
        {false, 0, true, "DDDDDDD", 17},  {false, -4, false, "DDDDDDD", 15},
        {true, 0, false, "DDDDDDD", 15},  {true, 9, false, "SSSSSSS", 15},
        {true, 5, true, "SSSSSDD", 17},   {true, 4, false, "SSSTDDD", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.Init ? "init " : "changeday ") << c.Day << ' ' << c.Signed);
        if (c.Init)
            Frame.init(c.Day, c.Signed);
        else
            Frame.changeday(c.Day, c.Signed);
        EXPECT_EQ(Frame.today, c.Day);
        EXPECT_EQ(Frame.istoday, c.Signed);
        ASSERT_EQ(Frame.allday.size(), 7u);
        EXPECT_EQ(Frame.Layout2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 7);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(Frame.allday[i]->Day, int32_t(i + 1));
        EXPECT_EQ(Looks(Frame), c.Looks);
        EXPECT_EQ(Frame.SkinFMXImage1->ImageIndex(), c.Button);
    }
}

TEST_F(Qiandao, ATickIsMadeOnceAndHiddenAgainForALaterDay)
{
    Tsingleday& third = *Frame.allday[2];
    EXPECT_EQ(third.Nike, nullptr);
    Frame.changeday(3, true);
    ASSERT_NE(third.Nike, nullptr);
    TListPicture* tick = third.Nike;
    EXPECT_EQ(tick->ImageIndex(), 14);
    EXPECT_EQ(tick->geometry(), QRect(25, 60, 49, 43));
    Frame.changeday(2, true);
    EXPECT_EQ(third.Nike, tick);
    EXPECT_TRUE(tick->isHidden());
    Frame.changeday(5, false);
    EXPECT_EQ(third.Nike, tick);
    EXPECT_FALSE(tick->isHidden());
}

TEST_F(Qiandao, TheButtonSendsItsWordAndKeepsItsPressedPicture)
{
    Frame.changeday(3, false);
    Key(QEvent::KeyPress);
    EXPECT_EQ(Frame.SkinFMXImage1->ImageIndex(), 16);
    Key(QEvent::KeyRelease);
    EXPECT_EQ(Frame.SkinFMXImage1->ImageIndex(), 15);
    EXPECT_TRUE(Words.isEmpty());

    synthetic::Click(Frame.SkinFMXImage1, QPointF(20, 20));
    EXPECT_EQ(Words, QStringList{QStringLiteral("qiandao")});
    // The shell's sign-in failed: no changeday follows, the picture stays.
    EXPECT_EQ(Frame.SkinFMXImage1->ImageIndex(), 17);
    Key(QEvent::KeyPress);
    EXPECT_EQ(Frame.SkinFMXImage1->ImageIndex(), 16);
    Key(QEvent::KeyRelease);
    EXPECT_EQ(Frame.SkinFMXImage1->ImageIndex(), 17);
    // A release off the button is no click.
    synthetic::MouseUp(Frame.SkinFMXImage1, QPointF(-5, -5));
    EXPECT_EQ(Words.size(), 1);
    Frame.changeday(3, false);
    EXPECT_EQ(Frame.SkinFMXImage1->ImageIndex(), 15);

    synthetic::Click(Frame.Image29, QPointF(20, 20));
    EXPECT_EQ(Words, (QStringList{QStringLiteral("qiandao"), QStringLiteral("close")}));
}

TEST_F(Qiandao, ThePartsScaleWithTheFrame)
{
    EXPECT_EQ(Frame.size(), QSize(800, 494));
    // The strip holds the last cell whole (621 + 96 reaches past its 713).
    EXPECT_EQ(Frame.Layout2->geometry(), QRect(37, 144, 717, 169));
    EXPECT_EQ(Frame.SkinFMXImage1->geometry(), QRect(290, 328, 196, 86));
    EXPECT_EQ(Frame.Image29->geometry(), QRect(710, 48, 78, 77));
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(Frame.allday[size_t(d - 1)]->geometry(), QRect(d * 103 - 100, 20, 96, 129));
    Frame.show(); // a hidden widget's resize arrives when it is shown
    Frame.resize(1600, 988);
    EXPECT_EQ(Frame.Layout2->geometry(), QRect(74, 288, 1434, 338));
    EXPECT_EQ(Frame.allday[6]->geometry(), QRect(1242, 40, 192, 258));
    EXPECT_EQ(Frame.SkinFMXImage1->geometry(), QRect(580, 656, 392, 172));
}
