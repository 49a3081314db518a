// The message view: the wrapping with measured widths, the rows' heights, the bubbles by
// pixel colour and place, missing pictures, the hint texts, the paging request and a page of
// older messages inserted under a view that stays put.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "chat/FrameChatShow.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/scrollBar.h"

namespace {

using chat::TChatFrame;
using chat::TSelfListItem;

// Every character 10 wide, "W" 25; texts 17 high, so a line is 20.
class TFixedMetrics : public chat::TChatTextMetrics {
public:
    // Adds up UTF-16 units, so a character outside the basic plane counts as two and is 20 wide.
    // Twelve W fill 300 exactly, as do thirty other characters.
    float TextWidth(const QString& Text) const override
    {
        float w = 0;
        for (QChar c : Text)
            w += c == u'W' ? 25 : 10;
        return w;
    }
    float TextHeight(const QString&) const override { return 17; }
};

// The head and tail pictures are plain fills in colours that the view doesn't use itself, so a
// single pixel tells which element was drawn at a place.
const QRgb HeadColour = qRgb(0, 0, 255);
const QRgb TailColour = qRgb(255, 0, 255);
const QRgb OwnBubble = 0xFFA3D4ED;
const QRgb OtherBubble = 0xFFD5F4A0;
const QRgb Whitesmoke = qRgb(0xF5, 0xF5, 0xF5);

// Returns void because the ASSERT macros of gtest need that. The folders are made first, as
// QImage::save() doesn't create them.
void WritePicture(const QString& Path, QRgb Colour, int W, int H)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QImage picture(W, H, QImage::Format_ARGB32);
    picture.fill(Colour);
    ASSERT_TRUE(picture.save(Path));
}

// A date counted in days, in which a minute is 1/1440. Negative minutes give earlier times, which
// the test with older messages uses.
double Day(int Minute)
{
    return 46000.5 + Minute / 1440.0;
}

class ChatView : public ::testing::Test {
protected:
    // The pictures and the program folder are in place before the frame is created. The timers are
    // switched to manual, so time passes only when a test calls Advance() and no result depends on
    // the speed of the machine.
    ChatView()
    {
        WritePicture(dir.filePath("chat/touxiang/7.png"), HeadColour, 36, 36);
        WritePicture(dir.filePath("chat/liaotian/xiaosanjiao.png"), TailColour, 8, 11);
        WritePicture(dir.filePath("chat/liaotian/xiaosanjiao2.png"), TailColour, 8, 11);
        SetProgramFolder(dir.path());
        frame = std::make_unique<TChatFrame>();
        frame->SetTextMetrics(&metrics);
        frame->WrapTrace() = chat::TTraceFile(dir.filePath("cccc.txt"));
        frame->LoadTimer().SetManual();
        frame->ChatListView()->InertiaTimerControl().SetManual();
        frame->SetOnSendOut([this](int32_t Head, const QString& Msg) {
            asks.push_back(Head);
            EXPECT_TRUE(Msg.isEmpty());
        });
    }
    ~ChatView() override { SetProgramFolder(QString()); }

    // Format_RGB32 reports every pixel with alpha 0xFF, which the colour constants above also
    // carry. Without the conversion an equal colour could compare as different.
    QImage Shot() { return frame->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Row 0 is the hint row that stays at the top, so messages start at 1.
    TSelfListItem* Row(int i) { return frame->ChatListView()->Row(i); }

    QTemporaryDir dir;
    // The frame holds a pointer to metrics. Members are destroyed in reverse order, so metrics has
    // to be declared before frame.
    TFixedMetrics metrics;
    std::unique_ptr<TChatFrame> frame;
    std::vector<int32_t> asks;
};

TEST_F(ChatView, WrapsParagraphsAtCarriageReturnsAndBreaksBeforeTheCharacterThatOverflows)
{
    struct TCase {
        QString Text;
        QStringList Lines;
        float Width;
    };
    const QString thirty(30, u'a');
    // A paragraph loses the blanks at both ends, and one that is then empty gives no line. A line
    // of exactly 300 still fits, and the next character starts a new one. Surrogates, paired or
    // alone, come through unchanged.
    const TCase cases[] = {
        {"abc", {"abc"}, 30},
        {"  ab \r\r\t\r  cd  \r", {"ab", "cd"}, 20},
        {"\r\n \r", {}, 0},
        {thirty, {thirty}, 300},
        {thirty + "b", {thirty, "b"}, 300},
        {"WWWWWWWWWWWW" + thirty, {"WWWWWWWWWWWW", thirty}, 300},
        {"ab\r\ncd", {"ab", "cd"}, 20}, // the line feed is a blank at the paragraph's start
        {QString(u8"我\U0001F600"), {QString(u8"我\U0001F600")}, 30},
        {QString(2, QChar(0xD800)) + "x", {QString(2, QChar(0xD800)) + "x"}, 30},
    };
    for (const TCase& c : cases) {
        TSelfListItem row;
        // Leftovers of an earlier use, which the wrapping has to replace: an appended line or a
        // maximum taken against 77 would show up in the checks.
        row.ContentWidth = 77;
        row.theTextList << "old";
        frame->WrapChatText(&row, c.Text, 300);
        EXPECT_EQ(row.theTextList, c.Lines) << c.Text.toStdString();
        EXPECT_FLOAT_EQ(row.ContentWidth, c.Width) << c.Text.toStdString();
        EXPECT_FLOAT_EQ(row.HeightOfLine, 20);
        EXPECT_FLOAT_EQ(row.ContentHeight, 20.0f * float(c.Lines.size()));
    }
}

// Lines of several characters 60 wider than their characters together, as shaping may make
// them: the breaks are still those of measuring the line after every character.
class TShapedMetrics : public TFixedMetrics {
public:
    float TextWidth(const QString& Text) const override
    {
        return TFixedMetrics::TextWidth(Text) + (Text.size() > 1 ? 60 : 0);
    }
};

TEST_F(ChatView, BreaksStayWhereTheLineMeasuresTooWideWhenCharactersMislead)
{
    TShapedMetrics shaped;
    frame->SetTextMetrics(&shaped);
    TSelfListItem row;
    frame->WrapChatText(&row, QString(30, u'a') + "\r" + QString(10, u'b'), 300);
    // 24 characters measure 240 + 60 = 300 and still fit, while a 25th makes 310. Adding up single
    // characters would have put all 30 on one line, as 30 times 10 is also 300.
    EXPECT_EQ(row.theTextList,
              QStringList({QString(24, u'a'), QString(6, u'a'), QString(10, u'b')}));
    EXPECT_FLOAT_EQ(row.ContentWidth, 300);
}

TEST_F(ChatView, TheWrappingTraceIsEmptiedOnceAndAppendedToOwnerOnly)
{
    TSelfListItem row;
    frame->WrapChatText(&row, "ab\rcd", 300);
    frame->WrapChatText(&row, QString(31, u'x'), 300);
    QFile file(dir.filePath("cccc.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The trace repeats the text with its carriage return, then the lines. "@1," marks a line cut
    // off for its width and "@2," the last line of a paragraph. Two blocks in one file show that
    // the second call appended.
    const QString expected = "--start--\nab\rcd\n@2,ab\n@2,cd\nContentWidth::20\n--stop--\n"
                             "--start--\n" +
                             QString(31, u'x') + "\n@1," + QString(30, u'x') +
                             "\n@2,x\nContentWidth::300\n--stop--\n";
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(ChatView, RowHeightsFollowTheTextAndOtherKindsGetAnEmptyBubble)
{
    frame->ReceiveAMsg("abc\rdef", "me", "7", 1, 1, Day(0));
    // A text row is 40 plus 20 per line: 80 for two lines, 60 for one. With the hint row's 40 that
    // makes 40 + 80 + 60 = 180. Kind 3 is measured like kind 1.
    EXPECT_FLOAT_EQ(Row(1)->Height(), 80);
    frame->ReceiveAMsg("ghi", "me", "7", 3, 1, Day(1));
    EXPECT_FLOAT_EQ(Row(2)->Height(), 60);
    EXPECT_FLOAT_EQ(frame->ChatListView()->VirtualHeight, 180);
    frame->ClearAll();
    // The pooled row that held two lines shows nothing of them as a message of another kind.
    frame->ReceiveAMsg("picture", "you", "7", 2, 2, Day(2));
    EXPECT_EQ(Row(1)->MsgType, 2);
    // A row of another kind has a fixed height of 50, which gives 90 with the hint row.
    EXPECT_FLOAT_EQ(Row(1)->Height(), 50);
    EXPECT_FLOAT_EQ(Row(1)->ContentWidth, 0);
    EXPECT_FLOAT_EQ(Row(1)->ContentHeight, 0);
    EXPECT_TRUE(Row(1)->theTextList.isEmpty());
    EXPECT_FLOAT_EQ(frame->ChatListView()->VirtualHeight, 90);
}

TEST_F(ChatView, OwnBubblesStandRightAndOthersLeftAtEveryWidth)
{
    frame->ReceiveAMsg("abc", "me", "7", 1, 1, Day(0));  // row 40..100
    frame->ReceiveAMsg("abc", "you", "7", 1, 2, Day(1)); // row 100..160
    frame->ReceiveAMsg("abc", "who", "7", 1, 9, Day(2)); // any other side is the own one
    // The rows exist before the view is resized, so their places must be worked out from the
    // current width and not stored when a message arrives.
    for (int width : {618, 900}) {
        frame->resize(width, 511);
        const QImage shot = Shot();
        const int W = width - 4; // the row's picture less its outer pixel
        // Own: head at (W - 40, 5), bubble from W - 87 (30 of text), tail at W - 48.
        EXPECT_EQ(shot.pixel(W - 22, 40 + 22), HeadColour) << width;
        EXPECT_EQ(shot.pixel(W - 84, 40 + 38), OwnBubble) << width;
        EXPECT_EQ(shot.pixel(W - 45, 40 + 35), TailColour) << width;
        // Three pixels left of the bubble's edge at W - 87 the background has to show, so the
        // bubble is no wider than its text needs.
        EXPECT_EQ(shot.pixel(W - 90, 40 + 38), Whitesmoke) << width;
        // Others: head at 5, bubble from 47, tail at 40.
        EXPECT_EQ(shot.pixel(22, 100 + 22), HeadColour) << width;
        EXPECT_EQ(shot.pixel(84, 100 + 38), OtherBubble) << width;
        EXPECT_EQ(shot.pixel(43, 100 + 35), TailColour) << width;
        EXPECT_EQ(shot.pixel(W - 84, 100 + 38), Whitesmoke) << width;
        EXPECT_EQ(shot.pixel(W - 84, 160 + 38), OwnBubble) << width;
        EXPECT_EQ(Row(3)->SendUserType, 1);
    }
}

TEST_F(ChatView, AMissingPictureDrawsNothingAndOpensNoBox)
{
    QFile::remove(dir.filePath("chat/touxiang/7.png"));
    QFile::remove(dir.filePath("chat/liaotian/xiaosanjiao2.png"));
    // The recorder may be absent, in which case the comparison at the end is skipped. Comparing
    // with the count from before keeps boxes of earlier tests out of it.
    const int boxes = MessageRecorder() ? int(MessageRecorder()->Messages.size()) : 0;
    frame->ReceiveAMsg("abc", "you", "7", 1, 2, Day(1));
    frame->ReceiveAMsg("abc", "you", "../../etc/x", 1, 2, Day(1)); // stays inside the folder
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixel(22, 40 + 22), Whitesmoke);
    EXPECT_EQ(shot.pixel(43, 40 + 35), Whitesmoke);
    // The bubble doesn't depend on the pictures and is drawn although both its head and tail are
    // missing.
    EXPECT_EQ(shot.pixel(84, 40 + 38), OtherBubble);
    if (MessageRecorder()) {
        EXPECT_EQ(MessageRecorder()->Messages.size(), boxes);
    }
}

TEST_F(ChatView, HintTexts)
{
    EXPECT_EQ(frame->Hint(), "");
    frame->SetNoMoreMessage(true);
    EXPECT_EQ(frame->Hint(), "没有更多数据了~~");
    frame->ClearAll();
    EXPECT_EQ(frame->Hint(), "");
    EXPECT_FALSE(frame->NoMoreMessage());
    // Clearing returns the message rows to the pool but must keep the hint row, since the hint has
    // to be available for the next conversation.
    EXPECT_TRUE(Row(0)->AlwaysOnTop);
    EXPECT_FALSE(Row(0)->isFree);
    // The flag is already false here, yet setting it changes the text. The setter has to update
    // the hint even when the value stays the same.
    frame->SetNoMoreMessage(false);
    EXPECT_EQ(frame->Hint(), "数据载入中...");
    frame->SetNoMoreMessage(true);
    EXPECT_EQ(frame->Hint(), "没有更多数据了~~");
}

TEST_F(ChatView, ReachingTheTopAsksOnceUntilTheHostHasLoaded)
{
    for (int i = 0; i < 30; ++i)
        frame->ReceiveAMsg("abc", "me", "7", 1, 1, Day(i));
    TScrollBar* bar = frame->ScrollBar();
    EXPECT_GT(bar->Value(), 20);
    // While the first messages still fitted, the view stood at the top and asked once.
    frame->LoadTimer().Advance(2000);
    EXPECT_EQ(asks, std::vector<int32_t>{1});
    asks.clear();
    // The frame sets NowLoading itself, but the host has to clear it once the page is there. Until
    // then reaching the top asks for nothing more.
    frame->NowLoading = false;
    bar->SetValue(bar->Value() - 1);
    frame->LoadTimer().Advance(2000);
    EXPECT_TRUE(asks.empty());

    // 25 is still too far from the top and 19 is near enough. The request then waits for 1000 ms
    // of the timer, which the steps of 999 and 1 pin down.
    bar->SetValue(25);
    EXPECT_FALSE(frame->NowLoading);
    bar->SetValue(19);
    EXPECT_TRUE(frame->NowLoading);
    frame->LoadTimer().Advance(999);
    EXPECT_TRUE(asks.empty());
    frame->LoadTimer().Advance(1);
    EXPECT_EQ(asks, std::vector<int32_t>{1});
    bar->SetValue(0);
    frame->LoadTimer().Advance(3000);
    EXPECT_EQ(asks.size(), 1u);

    frame->NowLoading = false;
    bar->SetValue(5);
    frame->LoadTimer().Advance(1000);
    EXPECT_EQ(asks.size(), 2u);

    frame->NowLoading = false;
    // With nothing more to load, the top neither sends a request nor sets NowLoading, which would
    // otherwise stay set with no host to clear it.
    frame->SetNoMoreMessage(true);
    bar->SetValue(1);
    frame->LoadTimer().Advance(3000);
    EXPECT_EQ(asks.size(), 2u);
    EXPECT_FALSE(frame->NowLoading);
}

TEST_F(ChatView, APageOfOlderMessagesKeepsTheMessagesInView)
{
    const QString texts[] = {"ab", QString(45, u'c'), "WWW\rdd", "e"};
    for (int i = 0; i < 40; ++i)
        frame->ReceiveAMsg(texts[i % 4], "n", "7", 1, 1 + i % 2, Day(i));
    TScrollBar* bar = frame->ScrollBar();
    // Moves away from the bottom, so the view stands in the middle and can't look unchanged merely
    // because it sticks to an end.
    bar->SetValue(bar->Value() - 300);
    const QImage before = Shot();
    const double value = bar->Value();
    for (int i = 0; i < 30; ++i)
        frame->InsertAMsg(texts[i % 3], "old", "7", 1, 2 - i % 2, Day(-i));
    // Called once after the whole page. The scroll value then grows by the height added above,
    // which is why it rises while the picture stays the same.
    frame->RepainTheView();
    EXPECT_GT(bar->Value(), value);
    const QImage after = Shot();
    // Samples every third line at five columns, which cross the heads on both sides and the
    // bubbles between them. A shift of a few pixels would change some of them.
    for (int y = 0; y < 511; y += 3) {
        for (int x : {22, 60, 300, 560, 596})
            ASSERT_EQ(before.pixel(x, y), after.pixel(x, y)) << x << "," << y;
    }
    // The older messages stand above, newest of them right above the others.
    EXPECT_EQ(Row(1)->SendUserName, "old");
    // InsertAMsg puts each message directly below the hint row, so the last one inserted, with i =
    // 29, ends up on top. The host therefore has to pass a page from newest to oldest.
    EXPECT_DOUBLE_EQ(Row(1)->MsgDateTime, Day(-29));
}

} // namespace
