/*
 * Writes Go records into memory streams, hands them to a preview frame as a list and checks what
 * the frame shows: cards, page text, buttons, filter rows and the drawn board pictures. The
 * fixture builds a fresh frame for each test and gathers the messages the frame sends out, so a
 * click can be judged by the text it produces. A test fills the list first and then calls
 * AddPreviewToFrame, after which paging and clicks work on that list. The frame itself is never
 * shown, so hidden flags stand for what a user would see.
 */
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "go/record/aliasQipu_fordead_work.h"
#include "homework/StudentPreviewF.h"
#include "homework/skinList.h"

namespace homework {
namespace studentpreviewtest {

using studentpreview::TClassifyPreviewFrame;
using studentpreview::TSingleBoardPreview;

// A 19-line record of black stones at the points given (1-based).
std::unique_ptr<TMemoryStream> Problem(std::initializer_list<std::pair<uint8_t, uint8_t>> Stones,
                                       int32_t Size = 19)
{
    go::work::TAliasQipu r;
    r.BoardSize = Size;
    for (const auto& [x, y] : Stones)
        r.AddStep(x, y, 1);
    auto out = std::make_unique<TMemoryStream>();
    r.SaveToStream(*out);
    return out;
}

// How many pixels of Image are nearly black.
int DarkPixels(const QImage& Image)
{
    // Opacity is tested as well as grey, because a fully transparent pixel may hold the colour 0
    // and would otherwise count as black.
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += qGray(Image.pixel(x, y)) < 40 && qAlpha(Image.pixel(x, y)) > 200 ? 1 : 0;
    return n;
}

class StudentPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Frame = std::make_unique<TClassifyPreviewFrame>(nullptr);
        Frame->resize(TClassifyPreviewFrame::DesignWidth, TClassifyPreviewFrame::DesignHeight);
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
    }
    // Names count from 0 on each call, so the ninth problem is f8 and a second call on the same
    // list would repeat names.
    void Fill(int Count)
    {
        for (int i = 0; i < Count; ++i)
            Streams.AddObject(QStringLiteral("p`f%1").arg(i), Problem({{3, 3}, {5, 4}}));
    }
    int Shown() const
    {
        // Counts by isHidden, not isVisible: with the frame never shown, isVisible would be false
        // for every card.
        int n = 0;
        for (int i = 0; i < TClassifyPreviewFrame::PageSize; ++i)
            n += Frame->Card(i)->isHidden() ? 0 : 1;
        return n;
    }

    // Members are destroyed in reverse order, so this list, which the frame receives by address,
    // outlives the frame.
    TPuStreamList Streams;
    std::unique_ptr<TClassifyPreviewFrame> Frame;
    QStringList Words;
};

} // namespace studentpreviewtest

using studentpreview::TSingleBoardPreview;
using studentpreviewtest::DarkPixels;
using studentpreviewtest::Problem;
using studentpreviewtest::StudentPreviewTest;

TEST_F(StudentPreviewTest, NineProblemsGiveTwoPages)
{
    Fill(9);
    Frame->AddPreviewToFrame(&Streams);
    // A page takes 8 cards, so 9 problems need a second page holding a single card.
    EXPECT_EQ(Frame->TotalPage(), 2);
    EXPECT_EQ(Frame->txt_page->text(), "1/2");
    EXPECT_EQ(Shown(), 8);
    EXPECT_EQ(Frame->Card(7)->BoardSequence(), QStringLiteral("第 8 题"));
    const QPoint first = Frame->Card(0)->pos();
    Frame->NextPage();
    EXPECT_EQ(Frame->txt_page->text(), "2/2");
    EXPECT_EQ(Shown(), 1);
    // Pages reuse the same cards: the ninth problem lands in card 0 at the old position, while its
    // number runs on from the page before (8 + 0 + 1 = 9).
    EXPECT_EQ(Frame->Card(0)->pos(), first);
    EXPECT_EQ(Frame->Card(0)->FileName, "p`f8");
    EXPECT_EQ(Frame->Card(0)->BoardSequence(), QStringLiteral("第 9 题"));
    // At the last page next changes nothing; first, previous and last move as asked.
    Frame->NextPage();
    EXPECT_EQ(Frame->txt_page->text(), "2/2");
    Frame->FirstPage();
    EXPECT_EQ(Frame->txt_page->text(), "1/2");
    Frame->PreviousPage();
    // CurrentPage counts from 0, the page text from 1.
    EXPECT_EQ(Frame->CurrentPage(), 0);
    Frame->LastPage();
    EXPECT_EQ(Frame->txt_page->text(), "2/2");

    // A card's click asks for its problem.
    Frame->Card(0)->FBoardImg->OnClick();
    // The click comes from the second page, so card 0 must name the ninth problem and not the
    // first one of the list.
    EXPECT_EQ(Words, QStringList{"preview p`f8"});

    Frame->img_closeClick();
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(Words.last(), "close");
}

TEST_F(StudentPreviewTest, ThePageButtonsAreWoodenPlatesAndThePartsStandApart)
{
    QPushButton* buttons[] = {Frame->SkinFMXButton1, Frame->SkinFMXButton2, Frame->SkinFMXButton3,
                              Frame->SkinFMXButton4};
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = buttons[i];
        // Grabbing renders the button without a window on the screen, so the colour can be read
        // from the actual painting.
        const QImage shot = b->grab().toImage();
        // Beside the caption, half way down: the plate's wood, not a plain grey button.
        const QColor plate = shot.pixelColor(shot.width() / 8, shot.height() / 2);
        // A grey has nearly equal red and blue, so a gap above 60 can only come from a warm
        // colour.
        EXPECT_GT(plate.red() - plate.blue(), 60) << i;
        EXPECT_TRUE(Frame->Layout4->rect().contains(b->geometry())) << i;
        // The first button has no left neighbour to compare with.
        if (i > 0) {
            EXPECT_FALSE(b->geometry().intersects(buttons[i - 1]->geometry())) << i;
        }
    }
    EXPECT_FALSE(Frame->SkinFMXButton2->geometry().intersects(Frame->txt_page->geometry()));
    // The grid of cards begins under the close button.
    EXPECT_FALSE(Frame->Layout5->geometry().intersects(Frame->img_close->geometry()));
}

TEST_F(StudentPreviewTest, AnEmptyListShowsNoCard)
{
    Frame->AddPreviewToFrame(&Streams);
    EXPECT_EQ(Shown(), 0);
    // The text is the current page plus one over the page count, hence 1/0. Neither LastPage nor
    // NextPage may move off page 0 when there are no pages.
    EXPECT_EQ(Frame->txt_page->text(), "1/0");
    Frame->LastPage();
    Frame->NextPage();
    EXPECT_EQ(Frame->txt_page->text(), "1/0");
    // An empty stream leaves its card hidden.
    Streams.AddObject("empty", std::make_unique<TMemoryStream>());
    Fill(1);
    Frame->AddPreviewToFrame(&Streams);
    // The empty stream still occupies its place: the good problem stays in card 1 and does not
    // move up.
    EXPECT_TRUE(Frame->Card(0)->isHidden());
    EXPECT_FALSE(Frame->Card(1)->isHidden());
}

TEST_F(StudentPreviewTest, TheCardsPictureHoldsTheStonesCropped)
{
    Streams.AddObject("a", Problem({{2, 1}, {8, 5}}));
    Streams.AddObject("b", Problem({{4, 4}, {17, 8}}));
    Streams.AddObject("c", Problem({{2, 2}}, 13));
    Frame->AddPreviewToFrame(&Streams);
    const TSingleBoardPreview& cropped = *Frame->Card(0);
    // The crop follows the outermost stones with a margin. The greatest coordinates are 8 and 5,
    // and the limits come out 3 higher, at 11 and 8.
    EXPECT_EQ(cropped.mostLeft, 0);
    EXPECT_EQ(cropped.mostRight, 11);
    EXPECT_EQ(cropped.mostBottom, 8);
    // The picture is larger than its area: only the stones' corner shows.
    EXPECT_GT(cropped.FBoardImg->width(), cropped.FRectCanvas->width());
    // With a stone out at 17 the board is not enlarged, so picture and area are equally wide.
    EXPECT_EQ(Frame->Card(1)->FBoardImg->width(), Frame->Card(1)->FRectCanvas->width());
    EXPECT_EQ(Frame->Card(2)->mostRight, 20);
    // Held by value, so it keeps the stones after card 0 is loaded with another record further
    // down.
    const QImage picture = cropped.FBoardImg->Picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), cropped.FBoardImg->size());
    EXPECT_GT(DarkPixels(picture), 20);

    // An empty board has no black stone.
    auto empty = std::make_unique<TMemoryStream>();
    // A record without steps is not an empty stream: it still holds the board size and can be
    // loaded and drawn.
    go::work::TAliasQipu none;
    none.BoardSize = 19;
    none.SaveToStream(*empty);
    TPuStreamList one;
    one.AddObject("e", std::move(empty));
    Frame->AddPreviewToFrame(&one);
    Frame->Card(0)->loadPuFromStream(*one.Objects(0), true);
    // Compared with the earlier picture and not with zero, so dark pixels that are not stones do
    // no harm.
    EXPECT_LT(DarkPixels(Frame->Card(0)->FBoardImg->Picture()), DarkPixels(picture));
}

TEST_F(StudentPreviewTest, TheFilterListNarrowsByCategory)
{
    Fill(2);
    TChildCatagory a, b;
    a.Name = QStringLiteral("吃子");
    a.ID = "3";
    a.ParentID = "2";
    b.Name = QStringLiteral("初级");
    b.ID = "1";
    b.ParentID = "1";
    Frame->AddPreviewToFrame(QStringLiteral("入门"), {&a, &b}, &Streams);
    // Two categories plus the leading row for all of them.
    ASSERT_EQ(Frame->SkinFMXListBox1->Count(), 3);
    EXPECT_EQ(Frame->SkinFMXListBox1->Item(0).Caption, QStringLiteral("入门(全部)"));
    // Icon 1 marks the chosen row and 0 the others; a click moves the mark.
    EXPECT_EQ(Frame->SkinFMXListBox1->Item(0).IconIndex, 1);
    EXPECT_EQ(Frame->SkinFMXListBox1->Item(1).Caption, QStringLiteral("吃子"));
    Frame->SkinFMXListBox1->ClickButton(1);
    EXPECT_EQ(Frame->SkinFMXListBox1->Item(1).IconIndex, 1);
    EXPECT_EQ(Frame->SkinFMXListBox1->Item(0).IconIndex, 0);
    Frame->SkinFMXListBox1->ClickButton(0);
    // The message carries ParentID before ID, so category a gives 2 3; the first row asks for
    // everything.
    EXPECT_EQ(Words, (QStringList{"reload 2 3", "reload all"}));
    // A new list for the same category keeps the filters.
    Frame->AddPreviewToFrame(&Streams);
    EXPECT_EQ(Frame->SkinFMXListBox1->Count(), 3);
    Frame->AddPreviewToFrame("x", {}, &Streams);
    // Without categories even the row for all disappears.
    EXPECT_EQ(Frame->SkinFMXListBox1->Count(), 0);
}

TEST_F(StudentPreviewTest, ACaptionThatFitsKeepsItsSize)
{
    Fill(1);
    Frame->AddPreviewToFrame(&Streams);
    TSingleBoardPreview& card = *Frame->Card(0);
    // The expected size follows from the label's height: a height of 20 would give 20 * 0.7 * 0.75
    // = 10.5 points.
    const double start = card.FSequenceTxt->height() * 0.7 * 0.75;
    EXPECT_NEAR(card.FSequenceTxt->font().pointSizeF(), start, 0.01);
    EXPECT_FALSE(card.FSequenceTxt->wordWrap());
    // Sixty wide characters overrun the line, and with word wrap off the font has to shrink.
    card.SetBoardSequence(QString(60, u'题'));
    EXPECT_LT(card.FSequenceTxt->font().pointSizeF(), start);
}

} // namespace homework
