// The replay's seek bar: its time text, the value a pointer gives, and what a press, a drag,
// a release and a leave send.
#include <QApplication>
#include <QResizeEvent>
#include <gtest/gtest.h>
#include <memory>

#include "client/learn/progressbar_yy.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace progressbarYyTests {

const QString YyStyle = QStringLiteral("customProgressbar_yy");

class ReplaySeekBar : public ::testing::Test {
protected:
    ReplaySeekBar()
    {
        RegisterStyle(YyStyle, [](QWidget* Host) {
            new TStyleObject(QStringLiteral("Image1"), Host);
            new TStyleObject(QStringLiteral("proImage"), Host);
            new TStyleObject(QStringLiteral("image5"), Host);
        });
        Bar = std::make_unique<yy::TCustomProgressbar>();
        // The design size: one unit a pixel.
        Bar->resize(499, 57);
        QResizeEvent resized(Bar->size(), QSize());
        QApplication::sendEvent(Bar.get(), &resized);
        Bar->OnSendOut = [this](QString& Msg) { Sent << Msg; };
    }
    ~ReplaySeekBar() override
    {
        Bar.reset();
        UnregisterStyle(YyStyle);
    }

    TStyleObject* part(const char* Name)
    {
        return Bar->Content()->FindStyleResource(QString::fromLatin1(Name));
    }
    // The words sent, without the time texts.
    QStringList moves() const
    {
        QStringList out;
        for (const QString& s : Sent)
            if (!s.startsWith(u"time "))
                out << s;
        return out;
    }

    std::unique_ptr<yy::TCustomProgressbar> Bar;
    QStringList Sent;
};

TEST_F(ReplaySeekBar, TimeTextAndGeometry)
{
    Bar->Setmax(0);
    EXPECT_EQ(Bar->max(), 60);
    Sent.clear();
    Bar->Setmax(3600);
    Bar->Setvalue(75);
    EXPECT_EQ(Sent.last(), QStringLiteral("time 01:15/60:00"));
    Bar->Setvalue(75); // the same value: no redraw
    EXPECT_EQ(Sent.size(), 2);
    Bar->Setmax(6000);
    EXPECT_EQ(Sent.last(), QStringLiteral("time 01:15/100:00"));
    Bar->Setmax(100);
    Bar->Setvalue(50);
    EXPECT_EQ(part("proImage")->Bounds(), QRectF(20, 14, 229.5, 28));
    // The knob, taller than the track's design, is cut to the bar's height.
    EXPECT_EQ(part("image5")->Bounds(), QRectF(237.5, 0, 30, 57));
    Bar->Clear();
    EXPECT_EQ(Bar->max(), 1200);
    EXPECT_EQ(Bar->value(), 0);
}

TEST_F(ReplaySeekBar, PressesAndMoves)
{
    // One second a unit: halves go to the even second.
    Bar->Setmax(459);
    struct Case {
        float X;
        int32_t Value;
    } cases[] = {{600, 459}, {2, 0}, {15, 0}, {474, 459}, {15.5f, 0}, {16.5f, 2}, {17.4f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.X);
        Sent.clear();
        synthetic::MouseDown(part("Image1"), {c.X, 10});
        synthetic::MouseUp(part("Image1"), {c.X, 10});
        const QString v = QString::number(c.Value);
        EXPECT_EQ(moves(), QStringList({"down 1", "pos " + v, "up " + v}));
        EXPECT_EQ(Bar->value(), c.Value);
    }
    // Moving without a press sends nothing.
    Sent.clear();
    synthetic::MouseMove(part("Image1"), {100, 10});
    EXPECT_TRUE(Sent.isEmpty());
    // A drag that leaves the track ends with "pos" and "up".
    synthetic::MouseDown(part("Image1"), {15, 10});
    synthetic::MouseMove(part("Image1"), {65, 10});
    EXPECT_TRUE(Bar->Dragging());
    part("Image1")->OnMouseLeave();
    EXPECT_FALSE(Bar->Dragging());
    EXPECT_EQ(moves(), QStringList({"down 1", "pos 50", "pos 50", "up 50"}));
    Sent.clear();
    part("Image1")->OnMouseLeave();
    EXPECT_TRUE(Sent.isEmpty());
}

TEST_F(ReplaySeekBar, AStyleWithoutPartsIsSkipped)
{
    UnregisterStyle(YyStyle);
    RegisterStyle(YyStyle, [](QWidget*) {});
    yy::TCustomProgressbar bare;
    bare.resize(499, 57);
    bare.Setmax(10);
    bare.Setvalue(5);
    EXPECT_EQ(bare.value(), 5);
}

} // namespace progressbarYyTests
