/*
 * Tests the arranging side of the homework, from parsing rules up to whole frames. Fixtures build
 * real inputs: records saved by the record class, packages written to a temporary folder, and
 * scripted pages on the local machine. Frames are driven through their click methods, and replies
 * are either fetched from those pages or handed straight to the reply handlers. The arranging
 * frame's loading delay passes when a test advances Timer1, its time comes from the fixture's
 * Clock, and message boxes end in a shared recorder that has to be cleared between checks.
 */
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "common/zipPackage.h"
#include "go/record/aliasQipu_fordead.h"
#include "homework/ArrangeF.h"
#include "homework/DBHelperForArrangeHomework.h"
#include "homework/FrameTip.h"
#include "homework/HistoryWorkSeriesF.h"
#include "homework/LocalWorkSeriesF.h"
#include "homework/PlatformHomeWorkUnit.h"
#include "homework/PlatformHomeworkF.h"
#include "homework/PreviewF.h"
#include "homework/StudentFinishF.h"
#include "homework/boardFit.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/tests/scriptedPages.h"
#include "homework/textbookTree.h"
#include "homework/uChessLibaraySystemF.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace {

using TArrangeStone = std::array<uint8_t, 3>; // column, row (1-based), colour

QByteArray ArrangeRecord(std::initializer_list<TArrangeStone> Stones, int32_t Size = 19)
{
    // Goes through the real record class, so the frames parse what the program itself would have
    // saved. Stones become steps in the order given, which matters to tests that look at the first
    // move.
    go::fordead::TAliasQipu record;
    record.BoardSize = Size;
    for (const TArrangeStone& s : Stones)
        record.AddStep(s[0], s[1], s[2]);
    TMemoryStream out;
    record.SaveToStream(out);
    return out.Bytes();
}

std::unique_ptr<TMemoryStream> ArrangeRecordStream(std::initializer_list<TArrangeStone> Stones,
                                                   int32_t Size = 19)
{
    return std::make_unique<TMemoryStream>(ArrangeRecord(Stones, Size));
}

// ----- the textbook tree and the list rules

TEST(TextbookTree, TotalTreeReadsNodesInOrderAndSkipsEmptyObjects)
{
    // The second child of A is an empty object and must leave no node, so the count is 3: A, A1
    // and B. The escape in B's name reaches the parser undecoded, because the literal is a raw
    // string.
    std::vector<textbookTree::TTreeNode> nodes;
    const QByteArray text = R"({"children":[{"name":"A","value":"p.dat","children":[
        {"name":"A1","value":"l.txt","children":[]}, {}]}, {"name":"B\u4e00","value":"q"}]})";
    ASSERT_EQ(textbookTree::ParseTotalTree(text, nodes), textbookTree::TTreeParse::Ok);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].Name, "A");
    ASSERT_EQ(nodes[0].Children.size(), 1u);
    EXPECT_EQ(nodes[0].Children[0].Value, "l.txt");
    EXPECT_EQ(nodes[1].Name, QStringLiteral("B一"));
    EXPECT_EQ(textbookTree::CountNodes(nodes), 3);

    // Blank text has a result of its own, apart from text that is broken or whose top level is an
    // array. An object without children is still a valid tree.
    const struct {
        QByteArray Text;
        textbookTree::TTreeParse Result;
    } cases[] = {
        {"", textbookTree::TTreeParse::Empty},
        {"  \r\n", textbookTree::TTreeParse::Empty},
        {"{\"children\":[", textbookTree::TTreeParse::Invalid},
        {"[1,2]", textbookTree::TTreeParse::Invalid},
        {"{}", textbookTree::TTreeParse::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(textbookTree::ParseTotalTree(c.Text, nodes), c.Result);
    }
}

TEST(TextbookTree, ListMembersGiveTheirProblemNames)
{
    // The parts are separated by backquotes, and the closing one adds nothing to the selector.
    const textbookTree::TTextbookPath p = textbookTree::CutTextbookPath("p1.dat`list.txt`1-2`");
    EXPECT_EQ(p.Package, "p1.dat");
    EXPECT_EQ(p.Member, "list.txt");
    EXPECT_EQ(p.Selector, "1-2");
    EXPECT_EQ(textbookTree::ListKindOf("a.txt"), textbookTree::TListKind::Txt);
    EXPECT_EQ(textbookTree::ListKindOf("a.prj"), textbookTree::TListKind::Prj);
    EXPECT_EQ(textbookTree::ListKindOf("a.file"), textbookTree::TListKind::File);
    EXPECT_EQ(textbookTree::ListKindOf("a.lst"), textbookTree::TListKind::Other);

    // Two of the five lines are malformed for a selector: x-2-d.CTN does not begin with a number
    // and 1-2 has no third part. An empty selector passes them along with the rest; a selector
    // such as 1-2 drops them.
    const QStringList lines = {"1-2-a.CTN", "1-3-b.CTN", "5-2-c.CTN", "x-2-d.CTN", "1-2"};
    EXPECT_EQ(textbookTree::TxtProblemNames(lines, ""), lines);
    // Only the second numbers decide: x is read but not compared with the line's first.
    EXPECT_EQ(textbookTree::TxtProblemNames(lines, "1-2"), QStringList({"1-2-a.CTN", "5-2-c.CTN"}));
    EXPECT_EQ(textbookTree::TxtProblemNames(lines, "9-3"), QStringList({"1-3-b.CTN"}));
    // A selector that is no pair of numbers chooses nothing, unlike the empty one, which chooses
    // the whole list.
    EXPECT_TRUE(textbookTree::TxtProblemNames(lines, "oops").isEmpty());

    // The third field is taken wherever the line ends, so the d after c.CTN is ignored.
    EXPECT_EQ(textbookTree::ThirdFieldNames({"a`b`c.CTN`d", "x`y`z"}), QStringList({"c.CTN", "z"}));
    textbookTree::TTextbookPath f;
    // The selector gives the folder. Without a dash the file comes from Fourth; with one, as in
    // unit2-other.prj, the part after the dash is the file and Fourth, still list.prj here, is not
    // used.
    f.Selector = "unit";
    f.Fourth = "list.prj";
    EXPECT_EQ(textbookTree::FileListMember(f), "unit\\list.prj");
    f.Selector = "unit2-other.prj";
    EXPECT_EQ(textbookTree::FileListMember(f), "unit2\\other.prj");
    f.Selector.clear();
    EXPECT_EQ(textbookTree::FileListMember(f), "");
}

TEST(TextbookTree, CategoriesAndNames)
{
    textbookTree::TCategoryLine c;
    // The child comes before the root in both the ids and the names, and the first field is not
    // used. Swapping the pairs would turn the category tree upside down.
    ASSERT_TRUE(textbookTree::ParseCategoryLine("x`11`1`一级`级别", c));
    EXPECT_EQ(c.ChildId, "11");
    EXPECT_EQ(c.RootId, "1");
    EXPECT_EQ(c.ChildName, QStringLiteral("一级"));
    EXPECT_EQ(c.RootName, QStringLiteral("级别"));
    EXPECT_FALSE(textbookTree::ParseCategoryLine("x`11`1", c));

    // The thirteen values are distinct so that a shifted column shows at once. Root 1 reads the
    // fifth value and roots 2 to 8 read the seventh to the thirteenth; the sixth, dg, belongs to
    // no root.
    TSingleClassifyItem item("e`c`f`p`g`dg`cl`eat`kill`ktype`live`shape`hand");
    const char* expected[] = {"g", "cl", "eat", "kill", "ktype", "live", "shape", "hand"};
    for (int root = 1; root <= 8; ++root) {
        QString field;
        ASSERT_TRUE(textbookTree::CategoryField(item, QString::number(root), field));
        EXPECT_EQ(field, expected[root - 1]);
    }
    QString field;
    // The result tells an unknown root from a known one, whether the root is a number out of range
    // or no number at all.
    EXPECT_FALSE(textbookTree::CategoryField(item, "9", field));
    EXPECT_FALSE(textbookTree::CategoryField(item, "x", field));

    // Whole names only: "2.CTN" does not mark "12.CTN", a key not one that begins with it.
    EXPECT_TRUE(textbookTree::HasWholeName(" 2.CTN p`a", "2.CTN"));
    EXPECT_FALSE(textbookTree::HasWholeName(" 2.CTN", "12.CTN"));
    EXPECT_FALSE(textbookTree::HasWholeName(" p`a", "p`ab"));
    // An empty name must not match, or a cell without a name would count as added.
    EXPECT_FALSE(textbookTree::HasWholeName(" p`a", ""));
}

TEST(TextbookTree, TakenSerialsMoveToTheNextFreeSecond)
{
    // The last second of a day makes the step cross midnight. Counting the digits up as a number
    // would give 20261216235960; stepping the time gives 20261217000000, which is taken as well,
    // and then 20261217000001.
    const QDateTime t(QDate(2026, 12, 16), QTime(23, 59, 59));
    EXPECT_EQ(textbookTree::IssueSerialNumber(t, nullptr), "20261216235959");
    const QStringList taken = {"20261216235959", "20261217000000"};
    EXPECT_EQ(
        textbookTree::IssueSerialNumber(t, [&](const QString& s) { return taken.contains(s); }),
        "20261217000001");
}

TEST(BoardFit, TeacherPreviewRule)
{
    // Size 9 whole, whatever the stones; any board whole with ShowAll.
    boardFit::TBoardFit fit = boardFit::TeacherPreviewFit(9, {1, 1, 2, 2}, 100, false);
    EXPECT_FALSE(fit.Cropped);
    EXPECT_DOUBLE_EQ(fit.Side, 100);
    EXPECT_FALSE(boardFit::TeacherPreviewFit(19, {1, 1, 2, 2}, 100, true).Cropped);
    // A corner problem: lines 2 to 5 widened by 3 to 0..8, 8 units taking 18 of 20.
    fit = boardFit::TeacherPreviewFit(19, {2, 2, 5, 5}, 100, false);
    // Asserted before the numbers, since the edges mean something only for a cropped board.
    ASSERT_TRUE(fit.Cropped);
    EXPECT_EQ(fit.Left, 0);
    EXPECT_EQ(fit.Right, 8);
    // Eight units fill the 100 wide square, so one unit is 12.5 and the whole board 12.5 * 18 =
    // 225 wide.
    EXPECT_DOUBLE_EQ(fit.Side, 100.0 / 8 * 18);
    EXPECT_DOUBLE_EQ(fit.X, 0);
    // The lower right corner: the board's far edge meets the square's.
    fit = boardFit::TeacherPreviewFit(19, {15, 15, 18, 18}, 100, false);
    ASSERT_TRUE(fit.Cropped);
    // The board is placed relative to the square, so X is negative here: the part left of the crop
    // lies outside the square.
    EXPECT_DOUBLE_EQ(fit.X + fit.Side, 100);
    // Stones across the board: whole.
    EXPECT_FALSE(boardFit::TeacherPreviewFit(19, {1, 4, 19, 6}, 100, false).Cropped);
}

// ----- the preview grid

class PreviewGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared by the whole test program, so texts left by an earlier test would
        // otherwise be counted in this one.
        MessageRecorder()->Clear();
        Frame = std::make_unique<TPreviewFrame>(nullptr);
        Frame->resize(900, 560);
        Frame->Host = &Host;
    }
    void TearDown() override { MessageRecorder()->Clear(); }

    // Stands in for the arranging frame and keeps the add messages, so the grid can be tested
    // without a store or packages behind it.
    struct TRecordingHost : TPreviewHost {
        QStringList Added;
        void AnalysisAddMsgFromPreview(const QString& AMsg) override { Added << AMsg; }
    };

    // Count named records "n<i>" with one stone each.
    std::unique_ptr<TObjectStringList<TMemoryStream>> Streams(int Count)
    {
        // Names count from 0 while the labels on the cells count from 1: the record n12 is shown
        // as problem 13. The key has the package part and the name part the grid expects,
        // separated by a backquote.
        auto list = std::make_unique<TObjectStringList<TMemoryStream>>();
        for (int i = 0; i < Count; ++i)
            list->AddObject(QStringLiteral("p`n%1").arg(i), ArrangeRecordStream({{4, 4, 1}}));
        return list;
    }

    // Declared before the frame, which holds a plain pointer to it; members are destroyed in
    // reverse order, so the frame goes first.
    TRecordingHost Host;
    std::unique_ptr<TPreviewFrame> Frame;
};

// Six cells make a page in this mode, so 13 problems split into 6, 6 and 1. The page box and the
// text count from 1, CurrentPage from 0: the text 2/3 goes with page 1. The arrows are hidden at
// the ends of the range, right on the last page and left on the first.
TEST_F(PreviewGrid, ThirteenProblemsInThreeByTwoGiveThreePages)
{
    auto list = Streams(13);
    Frame->AddPreviewToFrame(nullptr, list.get(), TPuLoadModeEnum::lmClassifyStream);
    EXPECT_EQ(Frame->Columns(), 3);
    EXPECT_EQ(Frame->TotalPage(), 3);
    EXPECT_EQ(Frame->UsedCells().size(), 6u);
    EXPECT_EQ(Frame->txt_page->text(), "1/3");
    EXPECT_TRUE(Frame->img_rightArrowNormal->isVisibleTo(Frame.get()));
    EXPECT_FALSE(Frame->img_leftArrowNormal->isVisibleTo(Frame.get()));
    // Blanks around the number are accepted, so this goes to page 3 without a message.
    Frame->edt_pageGo->setText(" 3 ");
    Frame->btn_goClick();
    EXPECT_EQ(Frame->txt_page->text(), "3/3");
    ASSERT_EQ(Frame->UsedCells().size(), 1u);
    EXPECT_EQ(Frame->UsedCells()[0]->BoardSequence(), QStringLiteral("第 13 题"));
    EXPECT_FALSE(Frame->img_rightArrowNormal->isVisibleTo(Frame.get()));
    Frame->img_leftArrowClick();
    EXPECT_EQ(Frame->txt_page->text(), "2/3");
    // Out of range: ignored; not a number: refused.
    Frame->edt_pageGo->setText("7");
    Frame->btn_goClick();
    EXPECT_EQ(Frame->CurrentPage(), 1);
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
    // Text that merely begins with a digit must be refused as a whole, not read as 2.
    Frame->edt_pageGo->setText("2a");
    Frame->btn_goClick();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QStringLiteral("请输入合法的数字！")}));
}

// The mode of the chosen list has four columns and its own save and submit buttons, which depend
// on the list having entries. Loading one problem into the same frame afterwards proves that the
// buttons are enabled again and not left in the state of the empty load.
TEST_F(PreviewGrid, AnEmptyChosenListHasNoPagesAndDisabledButtons)
{
    auto list = Streams(0);
    Frame->AddPreviewToFrame(list.get(), true);
    EXPECT_EQ(Frame->UseMode(), TPuLoadModeEnum::lmLocalExerciseStream);
    EXPECT_EQ(Frame->TotalPage(), 0);
    EXPECT_TRUE(Frame->UsedCells().empty());
    EXPECT_FALSE(Frame->img_save->isEnabled());
    EXPECT_FALSE(Frame->img_submit->isEnabled());
    auto one = Streams(1);
    Frame->AddPreviewToFrame(one.get(), true);
    EXPECT_TRUE(Frame->img_submit->isEnabled());
    EXPECT_EQ(Frame->Columns(), 4);
}

TEST_F(PreviewGrid, LibraryQuestionsWaitingForUploadCannotBeAdded)
{
    // One question stands for each case: a.CTN can be added, b.CTN is disabled by its NeedUpLoad
    // value of 0, and c.CTN is disabled because the issue holds it already.
    TCMSLibrary lib;
    for (const char* name : {"a.CTN", "b.CTN", "c.CTN"}) {
        TCMSQuestion* q = lib.PrjContent.AddItem(name);
        q->NeedUpLoad = QStringLiteral("1");
        q->ChessData = ArrangeRecordStream({{3, 3, 1}});
    }
    lib.PrjContent.Has("b.CTN")->NeedUpLoad = QStringLiteral("0");
    TObjectStringList<TSingleHomeWork> issue;
    auto added = std::make_unique<TSingleHomeWork>();
    added->FileSource = "2";
    added->FileName = "c.CTN";
    issue.AddObject("k`c.CTN", std::move(added));
    // The grid gets plain pointers in the library's order; the library keeps the questions and has
    // to live as long as they are used.
    std::vector<TCMSQuestion*> questions;
    for (const auto& q : lib.PrjContent)
        questions.push_back(q.get());
    Frame->AddPreviewToFrame(&issue, questions);
    const auto cells = Frame->UsedCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->PreviewType(), TPreviewTypeEnum::tpNormal);
    EXPECT_EQ(cells[1]->PreviewType(), TPreviewTypeEnum::tpDisable);
    EXPECT_EQ(cells[2]->PreviewType(), TPreviewTypeEnum::tpDisable);
    EXPECT_EQ(cells[0]->BoardSequence(), QStringLiteral("自定义题1"));
    // Calling the handler directly bypasses the widget's own enabled state, so it is the handler
    // that must ignore the disabled b.CTN. The message for a.CTN is its name, a blank and the
    // source digit, 2 for a library.
    cells[0]->OperateIcon()->OnClick();
    cells[1]->OperateIcon()->OnClick();
    EXPECT_EQ(Host.Added, QStringList({"a.CTN 2"}));
}

// The grid's keys carry extensions and the issue's ids do not, so p1.dat`2.CTN has to be matched
// with p1`2. The neighbours are picked to catch partial matches: 12.CTN ends in the same text and
// 2x.CTN begins with the same id.
TEST_F(PreviewGrid, CategoryKeysAreMatchedWhole)
{
    auto list = std::make_unique<TObjectStringList<TMemoryStream>>();
    list->AddObject("p1.dat`12.CTN", ArrangeRecordStream({{4, 4, 1}}));
    list->AddObject("p1.dat`2.CTN", ArrangeRecordStream({{4, 4, 1}}));
    list->AddObject("p1.dat`2x.CTN", ArrangeRecordStream({{4, 4, 1}}));
    TObjectStringList<TSingleHomeWork> issue;
    auto added = std::make_unique<TSingleHomeWork>();
    added->FileSource = "3";
    added->WorkID = "p1`2";
    issue.AddObject("p1`2", std::move(added));
    Frame->AddPreviewToFrame(&issue, list.get(), TPuLoadModeEnum::lmClassifyStream);
    const auto cells = Frame->UsedCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->PreviewType(), TPreviewTypeEnum::tpNormal);
    EXPECT_EQ(cells[1]->PreviewType(), TPreviewTypeEnum::tpDisable);
    EXPECT_EQ(cells[2]->PreviewType(), TPreviewTypeEnum::tpNormal);
}

TEST_F(PreviewGrid, MarkingAnAddedProblemGreysTheCellThatShowsIt)
{
    // Entry 7 has no record, so entries 8 and 9 move up a cell on the second page.
    auto list = Streams(12);
    // An emptied stream is skipped by the grid. The second page covers entries 6 to 11 and so
    // shows 6, 8, 9, 10 and 11 in five cells.
    list->Objects(7)->Clear();
    Frame->AddPreviewToFrame(nullptr, list.get(), TPuLoadModeEnum::lmClassifyStream);
    Frame->img_rightArrowClick();
    const auto cells = Frame->UsedCells();
    ASSERT_EQ(cells.size(), 5u);
    // The argument is an index into the list, not a cell number. Plain arithmetic, 9 - 6 = 3,
    // would grey the cell of entry 10; the entry is really in cell 2.
    Frame->DisableTheSpecialPreview(9);
    for (size_t k = 0; k < cells.size(); ++k) {
        SCOPED_TRACE(k);
        const bool showsNine = cells[k]->FileName == "p`n9";
        EXPECT_EQ(cells[k]->PreviewType() == TPreviewTypeEnum::tpDisable, showsNine);
    }
    EXPECT_EQ(cells[2]->FileName, "p`n9");
    EXPECT_TRUE(textbookTree::HasWholeName(Frame->AddedNames(), "p`n9"));
    // A problem of another page marks nothing.
    Frame->DisableTheSpecialPreview(1);
    EXPECT_FALSE(textbookTree::HasWholeName(Frame->AddedNames(), "p`n1"));
}

// Two more kinds of load are covered: one student's answers, with a mark for right or wrong on
// each problem, and a platform issue, which has no icon to click.
TEST_F(PreviewGrid, StudentsAnswersAndPlatformHomeworkShowTheirMarks)
{
    auto list = Streams(3);
    TPreviewAnswers answers;
    // Both lists run parallel to the problems. The second entry has no moves to play, yet its
    // result of 0 must still give a mark.
    answers.FAnswerList = {"W[QQ];", "", "W[QD];"};
    answers.FResultList = {"1", "0", "1"};
    Frame->AddPreviewToFrame(list.get(), &answers);
    EXPECT_EQ(Frame->Columns(), 4);
    const auto cells = Frame->UsedCells();
    ASSERT_EQ(cells.size(), 3u);
    for (const auto* cell : cells)
        EXPECT_EQ(cell->PreviewType(), TPreviewTypeEnum::tpCheckHomework);
    // Right in green, wrong in red, on the disc above the glyph.
    const auto centre = [](const teacherpreview::TSingleBoardPreview* Cell) {
        // Sampled at the middle of the width and an eighth of the height, a point inside the disc
        // that the glyph does not cover.
        const QImage& icon = Cell->OperateIcon()->Picture();
        return QColor(icon.pixel(icon.width() / 2, icon.height() / 8));
    };
    EXPECT_GT(centre(cells[0]).green(), centre(cells[0]).red());
    EXPECT_GT(centre(cells[1]).red(), centre(cells[1]).green());
    // The student's answer is played after the record: its stone makes the board differ.
    EXPECT_NE(cells[0]->BoardPicture(), cells[1]->BoardPicture());

    // Question 1 is left unset and gets no cell. The second cell still names problem 2 and is
    // labelled 3, so a gap does not renumber the problems behind it.
    TPlatHomework work(3);
    work.SetQuestion(0, "B[DD];");
    work.SetQuestion(2, "B[PP];");
    Frame->AddPreviewToFrame(&work);
    const auto platform = Frame->UsedCells();
    ASSERT_EQ(platform.size(), 2u);
    EXPECT_EQ(platform[1]->FileName, "2");
    EXPECT_EQ(platform[1]->BoardSequence(), QStringLiteral("第 3 题"));
    EXPECT_TRUE(platform[1]->OperateIcon()->isHidden());
}

// Dark pixels whose neighbours are all dark too: the inside of black stones, not the lines.
int SolidDarkPixels(const QImage& Image, const QRect& Region)
{
    // The bounds check comes first, so a neighbour outside the picture counts as light and a pixel
    // on the picture's edge is not solid.
    auto dark = [&](int x, int y) {
        return Image.rect().contains(x, y) && QColor(Image.pixel(x, y)).lightness() < 60;
    };
    int n = 0;
    const QRect r = Region.intersected(Image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            bool solid = true;
            // A pixel counts when its whole 3 by 3 neighbourhood is dark. A line one or two pixels
            // wide holds no such block, so grid lines do not add to the count; the loops end at
            // the first light neighbour.
            for (int dy = -1; dy <= 1 && solid; ++dy)
                for (int dx = -1; dx <= 1 && solid; ++dx)
                    solid = dark(x + dx, y + dy);
            n += solid ? 1 : 0;
        }
    }
    return n;
}

TEST_F(PreviewGrid, SmallBoardsShowWholeAndCornerProblemsEnlarged)
{
    teacherpreview::TSingleBoardPreview* cell = Frame->Cell(0);
    // A fixed size keeps the pixel checks independent of the grid's layout.
    cell->setGeometry(0, 0, 169, 193);
    auto nine = ArrangeRecordStream({{5, 5, 1}}, 9);
    cell->loadPuFromStream(*nine, false);
    // A size 9 board is shown whole even though the flag asks for no full view, so its rectangle
    // starts at the holder's corner and is as wide as the holder.
    const QRect whole = cell->BoardRect();
    EXPECT_EQ(whole.topLeft(), QPoint(0, 0));
    EXPECT_EQ(whole.width(), cell->BoardImage()->parentWidget()->width());
    const QImage small = cell->BoardPicture();
    ASSERT_FALSE(small.isNull());
    // The stone of the centre point stands at the picture's centre.
    EXPECT_LT(QColor(small.pixel(small.width() / 2, small.height() / 2)).lightness(), 80);

    auto corner = ArrangeRecordStream({{3, 3, 1}, {4, 4, 1}});
    cell->loadPuFromStream(*corner, true);
    // The holder's square is what can be seen. The enlarged board reaches beyond it, so both
    // counts are taken inside the same region to compare like with like.
    const QRect square(QPoint(0, 0), cell->BoardImage()->parentWidget()->size());
    const int wholeDark = SolidDarkPixels(cell->BoardPicture(), square);
    // The same record with the flag off is cropped to its corner, which makes the board larger
    // than its holder while its upper left corner stays in place.
    cell->loadPuFromStream(*corner, false);
    EXPECT_GT(cell->BoardRect().width(), square.width());
    EXPECT_EQ(cell->BoardRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(cell->mostRight, 7);
    const int enlargedDark = SolidDarkPixels(cell->BoardPicture(), square);
    // The one stone of the first move, three times as wide: about nine times the area.
    EXPECT_GT(enlargedDark, 4 * std::max(wholeDark, 1));
}

// ----- the arranging frame

// A program folder with the school's textbook package (one inner package with a ".txt", a
// ".prj" and a ".file" list) and the category package, and the frame over it.
class ArrangeFrameTest : public ::testing::Test {
protected:
    // The order matters: the context's folder is set before the packages are written through it,
    // and the frame is made once both packages are on disk. The two timers are switched to manual
    // right after that, so time passes for them when a test says so.
    void SetUp() override
    {
        MessageRecorder()->Clear();
        // Questions are answered with OK without a window; a test that wants a refusal changes
        // this value.
        MessageRecorder()->DefaultAnswer = mrOk;
        QDir(FDir.path()).mkpath("qmvr");
        FContext.ProgramFolder = FDir.path() + u'/';
        FContext.CurrentUserName = "teacher1";
        // Nothing listens there: the requests fail at once and are never waited for.
        FContext.WebServiceUrl = "http://127.0.0.1:9";
        FContext.LibraryUrl = "http://127.0.0.1:9";
        FContext.ImageData = &FImages;
        // One entry for each of the three list kinds: the .txt list with a selector below it, the
        // .prj list opened directly, and the .file list whose child unit-sheet.prj leads to the
        // member unit\sheet.prj.
        const QByteArray total = R"({"children":[{"name":"一年级","value":"p1.dat","children":[
            {"name":"第一单元","value":"list.txt","children":[{"name":"第1课","value":"1-2"}]},
            {"name":"练习","value":"list.prj"},
            {"name":"复习","value":"list.file","children":[{"name":"卷一","value":"unit-sheet.prj"}]}
            ]}]})";
        // The selector 1-2 picks the first, third and fourth line; 1-3-b.CTN is there to be left
        // out.
        const QByteArray list = "1-2-a.CTN\r\n1-3-b.CTN\r\n5-2-c.CTN\r\n1-2-d.CTN\r\n";
        QList<TPackageMember> inner = {
            {"list.txt", list},
            {"list.prj", "x`y`b.CTN\r\nx`y`a.CTN\r\n"},
            {"list.file", "unit\r\n"},
            {"unit\\sheet.prj", "x`y`d.CTN\r\n"},
        };
        // The lists name problems with .CTN, while the package stores the records without it, so
        // the frame has to drop the extension when it looks a record up.
        for (const char* name : {"1-2-a", "1-3-b", "5-2-c", "1-2-d", "a", "b", "d"})
            inner.append({name, ArrangeRecord({{4, 4, 1}})});
        // The school's texts are in the legacy code page.
        WritePackage(FContext.DataFolder() + "homework.dat",
                     {{"total.txt", StringToAnsi(QString::fromUtf8(total))},
                      {"p1.dat", BuildPackage(inner, 1)}},
                     1);
        // The third category belongs to root 9, for which no category field exists.
        const QByteArray types = "x`11`1`一级`级别\r\nx`12`1`二级`级别\r\nx`91`9`其他`九\r\n";
        // The fifth value holds the category: 11 for a.CTN and d.CTN, 12 for b.CTN. d.CTN is
        // listed twice to test duplicates, and zz.CTN has no record in the package.
        const QByteArray timu = "e1`c`a.CTN`p1.dat`11`x`0`0`0`0`0`0`0\r\n"
                                "e2`c`b.CTN`p1.dat`12`x`0`0`0`0`0`0`0\r\n"
                                "e3`c`d.CTN`p1.dat`11`x`0`0`0`0`0`0`0\r\n"
                                "e4`c`d.CTN`p1.dat`11`x`0`0`0`0`0`0`0\r\n"
                                "e5`c`zz.CTN`p1.dat`91`x`0`0`0`0`0`0`0\r\n";
        WritePackage(
            FContext.DataFolder() + "classify.dat",
            {{"alltype.txt", StringToAnsi(QString::fromUtf8(types))}, {"AllTimu.txt", timu}}, 1);
        Frame = std::make_unique<TArrangeFrame>(FContext, nullptr);
        Frame->resize(960, 680);
        Frame->Timer1.SetManual();
        Frame->Timer2.SetManual();
        // Reads the member at call time, so a test that changes Clock moves the frame's time as
        // well.
        Frame->Now = [this] { return Clock; };
    }
    void TearDown() override
    {
        // The frame is destroyed while the context, the images and the folder it uses still exist.
        Frame.reset();
        MessageRecorder()->Clear();
        // Put back because the recorder outlives this fixture and other tests share it.
        MessageRecorder()->DefaultAnswer = mrNone;
    }

    // Opens the dialog, answers the class request with Classes and confirms.
    void CreateIssue(const QString& Title, const QString& Classes = "一班~7~二班~8",
                     int ClassEntry = 0, int DayOffset = 0)
    {
        // The steps follow the dialog: opening it, filling the class box by a reply, typing,
        // choosing, confirming. The reply has to come before the choice, since an index can be set
        // only on entries that exist.
        Frame->img_createHomeworkClick();
        // The leading 4 marks a reply to the class request; after the blank come pairs of name and
        // id.
        QString reply = "4 " + Classes;
        Frame->OnClassNamesReply(reply);
        Frame->sedit_workTitle->setText(Title);
        // Entry 0 stands for all students and the classes follow from 1, so 2 is the second class;
        // -1 leaves nothing chosen.
        Frame->comb_classRoom->setCurrentIndex(ClassEntry);
        // Counted from the frame's own day, so an offset of -1 is yesterday whatever the real date
        // is.
        Frame->de_arrangeDate->setDate(Clock.date().addDays(DayOffset));
        Frame->img_arrangeClick();
    }
    std::unique_ptr<TObjectStringList<TWorkSeries>> StoredIssues()
    {
        // Asks the store instead of the frame, so the checks show what was really kept.
        return TWorkSeriesDBHelper::GetInstance(FContext, {})
            .SearchWorkSeriesByDate("", "teacher1");
    }
    QStringList IssueProblems() const
    {
        QStringList ids;
        // The list is null while the frame has no issue to show; the loop then ends at once and
        // the result is empty.
        const auto* list = Frame->HistoryWorkList();
        for (int i = 0; list && i < list->Count(); ++i)
            ids << list->Objects(i)->WorkID;
        return ids;
    }
    void Click(TSelfListView_qipu* View, const QString& Title)
    {
        // Rows are found by their full path with -> between the levels. A failed assertion here
        // leaves this helper, not the calling test, which then goes on and fails at its next
        // check.
        TSelfListItem_qipu* row = Frame->FindRow(View, Title);
        ASSERT_NE(row, nullptr) << Title.toStdString();
        Frame->PuItemMouseUp(row);
    }

    // The first member is destroyed last, so the folder is removed after everything that works in
    // it.
    QTemporaryDir FDir;
    THomeworkContext FContext;
    TImageDataModule FImages;
    QDateTime Clock{QDate(2026, 12, 16), QTime(10, 0, 0)};
    std::unique_ptr<TArrangeFrame> Frame;
};

TEST_F(ArrangeFrameTest, TheDialogRefusesBadInputAndStoresWhatIsTyped)
{
    // Each refused input is tried on the same frame. The dialog must stay open, with one message
    // and nothing stored, so that the teacher can correct the entry.
    const struct {
        QString Title;
        int DayOffset;
        QString Message;
    } refused[] = {
        {"   ", 0, QStringLiteral("作业题目不能为空")},
        {QStringLiteral("昨天"), -1, QStringLiteral("您只能布置今天及未来的作业")},
    };
    for (const auto& r : refused) {
        MessageRecorder()->Clear();
        CreateIssue(r.Title, "一班~7", 0, r.DayOffset);
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList({r.Message}));
        EXPECT_FALSE(Frame->lyt_arrangeConfig->isHidden());
        EXPECT_EQ(StoredIssues()->Count(), 0);
    }
    // The blanks count in the emptiness check but are kept in a valid title: what is stored and
    // shown is the text as typed.
    CreateIssue(QStringLiteral("  第一期 "), "一班~7~二班~8", 0, 0);
    EXPECT_TRUE(Frame->lyt_arrangeConfig->isHidden());
    auto issues = StoredIssues();
    ASSERT_EQ(issues->Count(), 1);
    const TWorkSeries* s = issues->Objects(0);
    EXPECT_EQ(s->Title, QStringLiteral("  第一期 "));
    // The serial is the clock's 2026-12-16 10:00:00 written without separators.
    EXPECT_EQ(s->SeriesNumber, "20261216100000");
    EXPECT_EQ(s->Grade, "25k-25k");
    EXPECT_EQ(s->ClassRoomName, QStringLiteral("所有学生"));
    // All students are stored as the id -1, which differs from the empty id of an issue with no
    // class.
    EXPECT_EQ(s->ClassRoomID, "-1");
    EXPECT_EQ(Frame->OperateStatus(), TOperateStatusType::osArrange);
    EXPECT_TRUE(Frame->sklbl_homework->text().startsWith(QStringLiteral("作业标题：  第一期 ")));
    EXPECT_TRUE(Frame->sklbl_homework->text().contains(QStringLiteral(" 班级：所有学生")));
    // The box runs through 25 kyu grades and 5 dan grades, from 25k up. Entry 24 is 1k, entry 25
    // starts the dan grades and entry 29 is 5d.
    ASSERT_EQ(Frame->comb_upLimit->count(), 30);
    EXPECT_EQ(Frame->comb_upLimit->itemText(24), "1k");
    EXPECT_EQ(Frame->comb_upLimit->itemText(29), "5d");
}

TEST_F(ArrangeFrameTest, IssuesOfOneSecondGetTwoSerialsAndClassesTheirIds)
{
    // The clock stands still between the two dialogs, so both issues ask for the serial ending in
    // 100000 and the second has to move on to 100001.
    CreateIssue("A", "一班~7~二班~8", 2);
    CreateIssue("B", "", -1);
    auto issues = StoredIssues();
    ASSERT_EQ(issues->Count(), 2);
    // Looked up by serial, so the test does not depend on the order in which the store returns the
    // issues.
    QMap<QString, const TWorkSeries*> bySerial;
    for (int i = 0; i < issues->Count(); ++i)
        bySerial[issues->Objects(i)->SeriesNumber] = issues->Objects(i);
    ASSERT_TRUE(bySerial.contains("20261216100000"));
    ASSERT_TRUE(bySerial.contains("20261216100001"));
    EXPECT_EQ(bySerial["20261216100000"]->Title, "A");
    EXPECT_EQ(bySerial["20261216100000"]->ClassRoomName, QStringLiteral("二班"));
    EXPECT_EQ(bySerial["20261216100000"]->ClassRoomID, "8");
    // No class chosen: empty name and id.
    EXPECT_EQ(bySerial["20261216100001"]->Title, "B");
    EXPECT_EQ(bySerial["20261216100001"]->ClassRoomName, "");
    EXPECT_EQ(bySerial["20261216100001"]->ClassRoomID, "");
    // The second dialog's reply carried no classes and replaced the first one's, so id 7 is
    // unknown again.
    EXPECT_EQ(Frame->GetClassroomNameByID("7"), nullptr);
}

TEST_F(ArrangeFrameTest, TextbookProblemsAreAddedWithTheirTitlesInOrder)
{
    CreateIssue("T");
    // Creating an issue shows the loading overlay; it goes when Timer1 fires.
    Frame->Timer1.Advance(2000);
    EXPECT_FALSE(Frame->LoadingShown());
    Frame->FillTextbookView();
    ASSERT_NE(Frame->FindRow(Frame->PuView(), QStringLiteral("自定义棋谱->我的习题库")), nullptr);
    Click(Frame->PuView(), QStringLiteral("一年级->第一单元->第1课"));
    EXPECT_EQ(Frame->CurrentWorkList(), QStringList({"1-2-a.CTN", "5-2-c.CTN", "1-2-d.CTN"}));
    TPreviewFrame* preview = Frame->PreviewFrame();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->UsedCells().size(), 3u);

    // The message is the problem's name and its source, 1 for the textbook. The frame has to find
    // the rest from the lesson chosen last, which is why the click comes first.
    Frame->AnalysisAddMsgFromPreview("1-2-d.CTN 1");
    ASSERT_NE(Frame->HistoryWorkList(), nullptr);
    ASSERT_EQ(Frame->HistoryWorkList()->Count(), 1);
    const TSingleHomeWork* work = Frame->HistoryWorkList()->Objects(0);
    // The number is the place in the lesson's filtered list: 1-2-d.CTN is the fourth line of the
    // file but the third problem of the lesson.
    EXPECT_EQ(work->Title, QStringLiteral("一年级->第一单元->第1课->第3题"));
    // Package and name without their extensions; this id identifies the problem in the issue, in
    // the store and in the submission.
    EXPECT_EQ(work->WorkID, "p1`1-2-d");
    EXPECT_EQ(work->PackageName, "p1.dat");
    EXPECT_EQ(work->FileSource, "1");
    EXPECT_EQ(preview->UsedCells()[2]->PreviewType(), TPreviewTypeEnum::tpDisable);
    EXPECT_EQ(preview->UsedCells()[0]->PreviewType(), TPreviewTypeEnum::tpNormal);

    // Added again later: one row, now the last.
    Clock = Clock.addSecs(5);
    // The clock moves between the additions because their times decide the order: 1-2-d went in at
    // 10:00:00, 1-2-a at 10:00:05, and 1-2-d again at 10:00:10, which puts it behind 1-2-a.
    Frame->AnalysisAddMsgFromPreview("1-2-a.CTN 1");
    Clock = Clock.addSecs(5);
    Frame->AnalysisAddMsgFromPreview("1-2-d.CTN 1");
    EXPECT_EQ(IssueProblems(), QStringList({"p1`1-2-a", "p1`1-2-d"}));

    // The other two list kinds.
    Click(Frame->PuView(), QStringLiteral("一年级->练习"));
    // A .prj list has no selector. Its third fields are taken in file order, so b.CTN stays before
    // a.CTN.
    EXPECT_EQ(Frame->CurrentWorkList(), QStringList({"b.CTN", "a.CTN"}));
    Click(Frame->PuView(), QStringLiteral("一年级->复习->卷一"));
    EXPECT_EQ(Frame->CurrentWorkList(), QStringList({"d.CTN"}));
}

TEST_F(ArrangeFrameTest, CategoriesKeepTheirOrderAndUnknownRootsShowNothing)
{
    CreateIssue("C");
    // b.CTN is missing from the result because its value is 12, the other child of the same root.
    Click(Frame->CatagoryView(), QStringLiteral("级别->一级"));
    EXPECT_EQ(Frame->CurrentChooseTitle(), QStringLiteral("级别(一级)"));
    // d.CTN is listed twice: it keeps its place and the first stays first.
    const auto& streams = Frame->SelectedClassifyStreamList();
    ASSERT_EQ(streams.Count(), 2);
    EXPECT_EQ(streams.Strings(0), "p1.dat`a.CTN");
    EXPECT_EQ(streams.Strings(1), "p1.dat`d.CTN");
    // For a category problem, source 3, the message carries the whole key with its package, as no
    // single package is chosen in this view.
    Frame->AnalysisAddMsgFromPreview("p1.dat`d.CTN 3");
    EXPECT_EQ(IssueProblems(), QStringList({"p1`d"}));
    EXPECT_EQ(Frame->HistoryWorkList()->Objects(0)->Title, QStringLiteral("级别(一级)"));
    EXPECT_EQ(Frame->PreviewFrame()->UsedCells()[1]->PreviewType(), TPreviewTypeEnum::tpDisable);

    // zz.CTN carries the value 91 and still does not appear, because root 9 has no field to
    // compare. The empty result must also clear the cells left from the category before.
    Click(Frame->CatagoryView(), QStringLiteral("九->其他"));
    EXPECT_EQ(Frame->SelectedClassifyStreamList().Count(), 0);
    EXPECT_TRUE(Frame->PreviewFrame()->UsedCells().empty());
}

TEST_F(ArrangeFrameTest, LibrariesOfOtherAccountsAreTheSchools)
{
    CreateIssue("L");
    TLibrarySystem* lib = Frame->LibrarySystem();
    ASSERT_NE(lib, nullptr);
    // Libraries are put into the system by hand in place of a download. The account of the fixture
    // is teacher1, so the creator's name decides which of the two branches a library is listed
    // under.
    TCMSLibrary* own = lib->Items.AddItem("5");
    own->Name = QStringLiteral("我的库");
    own->UserName = "teacher1";
    TCMSLibrary* other = lib->Items.AddItem("6");
    other->Name = QStringLiteral("别人的库");
    other->UserName = "teacher2";
    Frame->FillTextbookView();
    EXPECT_NE(Frame->FindRow(Frame->PuView(), QStringLiteral("自定义棋谱->我的习题库->我的库")),
              nullptr);
    EXPECT_NE(Frame->FindRow(Frame->PuView(), QStringLiteral("自定义棋谱->学校习题库->别人的库")),
              nullptr);
    // The textbook tree follows the libraries.
    EXPECT_NE(Frame->FindRow(Frame->PuView(), QStringLiteral("一年级")), nullptr);

    // A chosen library's question added: its title and work id.
    TCMSQuestion* q = other->PrjContent.AddItem("q1.CTN");
    q->ChessData = ArrangeRecordStream({{4, 4, 1}});
    q->NeedUpLoad = "1";
    Click(Frame->PuView(), QStringLiteral("自定义棋谱->学校习题库->别人的库"));
    // Choosing a library starts a task and leaves a callback for its end. The test calls it
    // itself, so the cells can be checked without a library service.
    ASSERT_TRUE(bool(lib->OnTaskFinished));
    lib->OnTaskFinished("OK");
    ASSERT_EQ(Frame->PreviewFrame()->UsedCells().size(), 1u);
    Frame->AnalysisAddMsgFromPreview("q1.CTN 2");
    // A library problem's id keeps the extension, unlike a textbook problem's, and starts with the
    // library's id; the library's name takes the place of the package.
    ASSERT_EQ(IssueProblems(), QStringList({"6`q1.CTN"}));
    EXPECT_EQ(Frame->HistoryWorkList()->Objects(0)->Title, QStringLiteral("自定义题1"));
    EXPECT_EQ(Frame->HistoryWorkList()->Objects(0)->PackageName, QStringLiteral("别人的库"));
}

TEST_F(ArrangeFrameTest, AnEmptyTextbookTreeIsReported)
{
    // The fixture's frame goes before its package is rewritten, and the new frame then works with
    // the package whose tree is blank.
    Frame.reset();
    WritePackage(FContext.DataFolder() + "homework.dat", {{"total.txt", ""}}, 1);
    Frame = std::make_unique<TArrangeFrame>(FContext, nullptr);
    Frame->Timer1.SetManual();
    // The frame's clock is the test's, as in the fixture: the issue is dated the test's day.
    Frame->Now = [this] { return Clock; };
    CreateIssue("E");
    // Cleared after the dialog, so the one expected text comes from filling the tree.
    MessageRecorder()->Clear();
    Frame->FillTextbookView();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QStringLiteral("数据不能为空")}));
    // The branch for libraries does not depend on the textbook and must be there in spite of the
    // error.
    EXPECT_NE(Frame->FindRow(Frame->PuView(), QStringLiteral("自定义棋谱")), nullptr);
}

// ----- viewing, removing and submitting

// Adds the textbook lesson's three problems in the order A (1-2-a), B (5-2-c), C (1-2-d).
class ArrangeViewTest : public ArrangeFrameTest {
protected:
    // Needs an issue to add to, so CreateIssue has to run first. The clock moves a second before
    // each problem; with equal times the order A, B, C would not be fixed.
    void AddThree()
    {
        Frame->FillTextbookView();
        Click(Frame->PuView(), QStringLiteral("一年级->第一单元->第1课"));
        for (const char* name : {"1-2-a.CTN 1", "5-2-c.CTN 1", "1-2-d.CTN 1"}) {
            Clock = Clock.addSecs(1);
            Frame->AnalysisAddMsgFromPreview(name);
        }
    }
    QStringList ViewedNames() const
    {
        // The names in viewing order, which is the order the grid shows and from which the delete
        // messages are built.
        QStringList names;
        const auto& list = Frame->HistoryWorkStreamList();
        for (int i = 0; i < list.Count(); ++i)
            names << list.Strings(i);
        return names;
    }
    // Waits until a reply of the pages was handled and the loading overlay went.
    bool Settled(int Answered)
    {
        // Answered counts from the start of the test, so Answered has to include replies of
        // earlier steps. The overlay is checked as well because a reply can be sent before the
        // frame has handled it; the wait ends after 10 seconds at the latest.
        return loopback::WaitUntil(
            [&] { return FPages.Answered() >= Answered && !Frame->LoadingShown(); }, 10000);
    }

    hwtest::TScriptedPages FPages;
};

TEST_F(ArrangeViewTest, ChosenProblemsAreViewedAndSentInTheirOrder)
{
    CreateIssue("T");
    AddThree();
    // B again, later: it moves to the end.
    Clock = Clock.addSecs(1);
    Frame->AnalysisAddMsgFromPreview("5-2-c.CTN 1");
    // Problems are joined by a bar, each as source and id with a backquote between. 5-2-c is last
    // although it was added second, because its time was renewed.
    EXPECT_EQ(Frame->BuildIssueContent(), "1`p1`1-2-a|1`p1`1-2-d|1`p1`5-2-c");

    Frame->img_checkArrangedClick();
    EXPECT_EQ(Frame->OperateStatus(), TOperateStatusType::osCheckLocalArrangedWork);
    EXPECT_TRUE(Frame->LoadingShown());
    Frame->Timer1.Advance(2000);
    EXPECT_FALSE(Frame->LoadingShown());
    // A viewed textbook name is the source, a bar, the title and the id. The titles keep the
    // lesson's numbers 1, 3 and 2; they are not counted again in viewing order.
    const QString lesson = QStringLiteral("1|一年级->第一单元->第1课->");
    EXPECT_EQ(ViewedNames(), QStringList({lesson + QStringLiteral("第1题`p1`1-2-a"),
                                          lesson + QStringLiteral("第3题`p1`1-2-d"),
                                          lesson + QStringLiteral("第2题`p1`5-2-c")}));
    EXPECT_EQ(Frame->PreviewFrame()->UsedCells().size(), 3u);

    // Removing the middle one: from the view and the store; the others keep their order.
    const QString middle = ViewedNames()[1].mid(2);
    Frame->AnalysisDeleteMsgFromPreview(middle + "|1");
    EXPECT_EQ(IssueProblems(), QStringList({"p1`1-2-a", "p1`5-2-c"}));
    EXPECT_EQ(ViewedNames().size(), 2);
    EXPECT_EQ(Frame->PreviewFrame()->UsedCells().size(), 2u);
    // Gone already, or never there: nothing changes.
    Frame->AnalysisDeleteMsgFromPreview(middle + "|1");
    Frame->AnalysisDeleteMsgFromPreview("nothing");
    EXPECT_EQ(IssueProblems(), QStringList({"p1`1-2-a", "p1`5-2-c"}));

    // A library problem is named by its library.
    TSingleHomeWork lib;
    // The title is set and must still not appear: a library problem's name uses the library and
    // the id.
    lib.FileSource = "2";
    lib.Title = QStringLiteral("自定义题1");
    lib.PackageName = QStringLiteral("库");
    lib.WorkID = "6`q1.CTN";
    EXPECT_EQ(TArrangeFrame::ViewedStreamName(lib), QStringLiteral("2|库`6`q1.CTN"));
    // With source 3 and no title the id follows the bar directly, and the library name left in the
    // object is not used.
    lib.FileSource = "3";
    lib.Title.clear();
    EXPECT_EQ(TArrangeFrame::ViewedStreamName(lib), "3|6`q1.CTN");
}

TEST_F(ArrangeViewTest, TheOverlayShowsEachChangeAndOutlivesTheFrame)
{
    // The overlay is the program's: made before the frame and freed after it, as the program's
    // start block does, once the frame has borrowed it for an addition or a removal.
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "added");
        // Each round has a new overlay and a new frame, so the addition and the removal are tested
        // separately from a clean start.
        auto tip = std::make_unique<TTipFrame>();
        tip->Timer1.SetManual();
        FContext.TipFrame = tip.get();
        // The stores are the frame's while it lives: the old frame goes before the new one.
        Frame.reset();
        Frame = std::make_unique<TArrangeFrame>(FContext, nullptr);
        Frame->resize(960, 680);
        Frame->Timer1.SetManual();
        Frame->Now = [this] { return Clock; };
        // Visibility is checked below, and a widget counts as visible only when its parents are
        // shown.
        Frame->show();
        CreateIssue("T");
        AddThree();
        if (remove) {
            Frame->img_checkArrangedClick();
            Frame->Timer1.Advance(2000);
            // A removal needs viewed names, hence the change to the viewing state and the timer
            // step before it.
            Frame->AnalysisDeleteMsgFromPreview(ViewedNames()[0].mid(2) + "|1");
        }
        // The prompt is seen over the frame; a toast lets clicks through to the grid beneath.
        EXPECT_TRUE(tip->lyt_showTip->isVisible());
        EXPECT_EQ(tip->Text1->text(),
                  remove ? QStringLiteral("删除成功！") : QStringLiteral("添加成功！"));
        // The overlay's geometry is relative to its parent, so equality with the frame's rectangle
        // means that it covers the whole frame.
        EXPECT_EQ(tip->geometry(), Frame->rect());
        EXPECT_TRUE(Frame->lyt_showMessage->testAttribute(Qt::WA_TransparentForMouseEvents));
        tip->Timer1.Advance(2000);
        EXPECT_TRUE(Frame->lyt_showMessage->isHidden());

        // A QPointer turns null when its object is deleted. It shows whether destroying the frame
        // took the borrowed overlay along, which would happen if it were still a child widget.
        const QPointer<TTipFrame> alive(tip.get());
        Frame.reset();
        EXPECT_FALSE(alive.isNull());
        // In that failing case the pointer is released without a delete, so the test reports a
        // failure instead of freeing the overlay twice.
        if (alive.isNull()) {
            (void)tip.release(); // gone with the frame already
            continue;
        }
        // No parent means that the frame gave the overlay back, and it can be freed by its owner.
        EXPECT_EQ(tip->parentWidget(), nullptr);
        tip.reset();
    }
    // The context keeps a plain pointer, and the overlay of the last round is gone by now.
    FContext.TipFrame = nullptr;
}

TEST_F(ArrangeViewTest, SubmissionsKeepTheIssueUntilTheServiceTakesIt)
{
    FContext.WebServiceUrl = FPages.Host();
    // The page handler runs on the server's thread while the checks run here, so the received
    // values are guarded.
    std::mutex lock;
    std::map<std::string, std::string> sent;
    QString answer = "fail";
    FPages.On("/dudizuzaduz/hezi/zuoye/sczuoye.php", [&](const httplib::Request& Req) {
        std::lock_guard<std::mutex> guard(lock);
        // Emptied for each request, so a parameter missing from the second submission cannot be
        // covered by the first one's value.
        sent.clear();
        for (const auto& [key, value] : Req.params)
            sent[key] = value;
        return answer;
    });
    FPages.On("/dudizuzaduz/hezi/zuoye/getzuoyelist.php", [](const httplib::Request&) {
        return QStringLiteral("T~25k-25k~2026-12-16~1`p1`1-2-a~20261216100000~-1~9~");
    });
    FPages.On("/dudizuzaduz/hezi/teachclass/getclassname.php",
              [](const httplib::Request&) { return QStringLiteral("一班~7~二班~8"); });
    // The ampersand, the blank and the equals sign would split or change the query if the title
    // were not encoded; it has to arrive exactly as typed.
    const QString title = QStringLiteral("a&b c=第一期");
    CreateIssue(title);
    // The dialog's own class request, and the submitted list it opens.
    ASSERT_TRUE(Settled(2));
    // Drops what the dialog recorded, so the refusal below is the one text in the list.
    MessageRecorder()->Clear();
    // Nothing chosen yet: refused before any request.
    Frame->SubmitArrangedHomework();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList({QStringLiteral("您尚未添加任何作业，请添加后提交！")}));
    AddThree();

    // Refused by the page, then answered: the issue stays until the service takes it.
    for (const QString& reply : {QStringLiteral("fail"), QStringLiteral("ok")}) {
        SCOPED_TRACE(reply.toStdString());
        answer = reply;
        MessageRecorder()->Clear();
        // Taken before the submission; a count one higher afterwards proves that the page was
        // really asked.
        const int answered = FPages.Answered();
        Frame->SubmitArrangedHomework();
        // Waits for both the message and the end of the overlay: either one alone could come while
        // the reply is still being handled.
        ASSERT_TRUE(loopback::WaitUntil(
            [&] { return !MessageRecorder()->Texts().isEmpty() && !Frame->LoadingShown(); },
            10000));
        ASSERT_GE(FPages.Answered(), answered + 1);
        std::lock_guard<std::mutex> guard(lock);
        // The same values are expected in both rounds. That the second round can send them at all
        // shows that the refusal left the issue and its problems in place.
        EXPECT_EQ(QString::fromStdString(sent["a"]), title);
        EXPECT_EQ(sent["b"], "25k-25k");
        EXPECT_EQ(sent["c"], "2026-12-16");
        EXPECT_EQ(sent["d"], "1`p1`1-2-a|1`p1`5-2-c|1`p1`1-2-d");
        EXPECT_EQ(sent["f"], "teacher1");
        // The class id of all students, passed on as it is stored.
        EXPECT_EQ(sent["h"], "-1");
    }
    // The last one was taken: gone from the store, the submitted list shown.
    EXPECT_EQ(StoredIssues()->Count(), 0);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QStringLiteral("作业布置成功")}));
    ASSERT_NE(Frame->HistoryFrame(), nullptr);
    ASSERT_TRUE(loopback::WaitUntil([&] { return Frame->HistoryFrame()->Count() == 1; }, 10000));
    EXPECT_FALSE(Frame->lyt_historyArranged->isHidden());
}

TEST_F(ArrangeViewTest, RefusedAndFailedSubmissionsKeepTheIssue)
{
    // An issue with no class is sent with 0; the answers that are not a submission.
    CreateIssue("N", "", -1);
    AddThree();
    ASSERT_EQ(StoredIssues()->Count(), 1);
    // An empty class id cannot be sent as such and becomes 0, which keeps it apart from the -1 for
    // all students.
    EXPECT_TRUE(Frame->SubmitUrl("c").endsWith("&h=0"));
    // The first character is the kind, 3 for a submission. The third text has extra blanks around
    // the word and must be read as the same refusal.
    for (const char* reply : {"3 error", "3 fail", "3  fail "}) {
        SCOPED_TRACE(reply);
        MessageRecorder()->Clear();
        QString msg = reply;
        Frame->OnArrangeReply(msg);
        EXPECT_EQ(MessageRecorder()->Texts(),
                  QStringList({QStringLiteral("提交作业失败，请检查网络链接")}));
        EXPECT_EQ(StoredIssues()->Count(), 1);
    }
    // A reply of an unknown kind does nothing.
    MessageRecorder()->Clear();
    // The word ok alone must not count: without a known kind there is no request it could belong
    // to.
    QString odd = "x ok";
    Frame->OnArrangeReply(odd);
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
}

TEST_F(ArrangeViewTest, TheClassBoxSelectsTheLastMatchOrNothing)
{
    // Entry 0 is all students, so id 8 selects entry 2. An unknown id leaves nothing selected,
    // while an empty one falls back to entry 0.
    const struct {
        QString ClassId;
        int Selected;
    } cases[] = {{"8", 2}, {"9", -1}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ClassId.toStdString());
        // Set before the dialog opens, because the reply that fills the box also makes the
        // selection.
        Frame->classId = c.ClassId;
        Frame->img_createHomeworkClick();
        QString reply = QStringLiteral("4 一班~7~二班~8");
        Frame->OnClassNamesReply(reply);
        // Still three entries in the later rounds: a reply replaces the classes of the one before.
        ASSERT_EQ(Frame->comb_classRoom->count(), 3);
        EXPECT_EQ(Frame->comb_classRoom->itemText(0), QStringLiteral("所有学生"));
        EXPECT_EQ(Frame->comb_classRoom->currentIndex(), c.Selected);
        Frame->img_closeDetailClick();
    }
}

// ----- the lists of issues

TEST(HistoryWorkSeries, SevenFieldsPerIssueAndTheProblemsOfEach)
{
    // Seven fields make an issue: title, grade, date, problems, serial, class and school. The
    // first issue has blanks around its title and around a problem, which are removed; the second
    // has an empty problem field.
    std::vector<std::unique_ptr<THistoryWorkSeries>> list;
    ASSERT_TRUE(ParseHistoryWorkSeries(
        QStringLiteral(" 第一期 ~25k-1d~2026-12-16~1`p1`a.CTN| 2`6`q.CTN |3`p2`b~S1~7~9~"
                       "B~1k-1k~2026-12-17~~S2~-1~9~"),
        list));
    ASSERT_EQ(list.size(), 2u);
    const THistoryWorkSeries& a = *list[0];
    EXPECT_EQ(a.Title, QStringLiteral("第一期"));
    EXPECT_EQ(a.Grade, "25k-1d");
    EXPECT_EQ(a.ArrangeDate, QDate(2026, 12, 16));
    EXPECT_EQ(a.SeriesNumber, "S1");
    EXPECT_EQ(a.ClassRoomID, "7");
    EXPECT_EQ(a.SchoolID, "9");
    ASSERT_EQ(a.FHomeworkManager.size(), 3u);
    // The id is the package and the name. For a problem of 6 and q.CTN the package name gets its
    // .dat, and BelongTo carries the serial of the issue.
    const TSingleHomeWork* q = a.GetHomework("6`q.CTN");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->FileSource, "2");
    EXPECT_EQ(q->PackageName, "6.dat");
    EXPECT_EQ(q->FileName, "q.CTN");
    EXPECT_EQ(q->BelongTo, "S1");
    // An empty field means no problems, not one problem without a name.
    EXPECT_TRUE(list[1]->FHomeworkManager.empty());

    // A bad date stops the reading; what was read before it stays.
    list.clear();
    // The second date is in another format. The result reports the failure although one complete
    // issue was read, so a caller has to look at both.
    EXPECT_FALSE(ParseHistoryWorkSeries("A~g~2026-12-16~~S1~7~9~B~g~16.12.2026~~S2~7~9~", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->SeriesNumber, "S1");
    list.clear();
    // Blank text is an empty list and no error: a teacher may have submitted nothing so far.
    EXPECT_TRUE(ParseHistoryWorkSeries("  ", list));
    EXPECT_TRUE(list.empty());
}

TEST_F(ArrangeViewTest, SubmittedIssuesAreListedOpenedAndDeleted)
{
    FContext.WebServiceUrl = FPages.Host();
    // The page deletes S1 and refuses the rest, so row 0 and row 1 of the list give the two
    // outcomes.
    FPages.On("/dudizuzaduz/hezi/zuoye/delzuoye.php", [](const httplib::Request& Req) {
        return Req.get_param_value("a") == "S1" ? "ok" : "fail";
    });
    FPages.On("/dudizuzaduz/hezi/zuoye/getzuoyelist.php", [](const httplib::Request&) {
        // Textbook and library problems alternate, so that a load which simply appended the
        // fetched records at the end would show in the order.
        return QStringLiteral("A~25k-1d~2026-12-16~1`p1`1-2-a|2`6`q.CTN|2`6`gone.CTN|1`p1`1-2-d"
                              "~S1~7~9~B~1k-1k~2026-12-17~~S2~-1~9~");
    });
    // The library host answers one record and nothing for the other.
    FContext.LibraryUrl = FPages.Host();
    // gone.CTN gets an empty answer and stands for a record that the library no longer has.
    FPages.On("/wxqipuku/student_getqipu.php", [](const httplib::Request& Req) {
        return Req.get_param_value("a") == "q.CTN" ? QStringLiteral("(;SZ[19])") : QString();
    });
    // The classes are given before the list is opened, so that id 7 can be shown by name. The
    // other issue has the id -1, shown as all.
    QString classes = QStringLiteral("4 一班~7");
    Frame->OnClassNamesReply(classes);
    Frame->img_historyArrangedClick();
    THistoryWorkSeriesFrame* list = Frame->HistoryFrame();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Settled(1));
    ASSERT_EQ(list->ulbox_historyArranged->Count(), 2);
    EXPECT_EQ(list->ulbox_historyArranged->LabelText(0, "ulab_classroom"), QStringLiteral("一班"));
    EXPECT_EQ(list->ulbox_historyArranged->LabelText(1, "ulab_classroom"), QStringLiteral("全部"));
    EXPECT_EQ(list->ulbox_historyArranged->LabelText(1, "ulab_date"), "2026-12-17");

    // Opened without a status view: its problems straight away, the textbook's read at once,
    // the library's fetched as one batch, shown in the issue's order when all are in.
    list->ulbox_historyArranged->ClickButton(0);
    EXPECT_EQ(Frame->OperateStatus(), TOperateStatusType::osCheckHistoryArrangedWork);
    EXPECT_TRUE(Frame->FetchingRecords());
    EXPECT_TRUE(Frame->LoadingShown());
    // The timer starts when the last record has arrived, so its being enabled marks the end of the
    // batch; the overlay then stays until the timer fires.
    ASSERT_TRUE(loopback::WaitUntil([&] { return Frame->Timer1.Enabled(); }, 10000));
    EXPECT_FALSE(Frame->FetchingRecords());
    Frame->Timer1.Advance(2000);
    EXPECT_FALSE(Frame->LoadingShown());
    QStringList names;
    for (int i = 0; i < Frame->HistoryWorkStreamList().Count(); ++i)
        names << Frame->HistoryWorkStreamList().Strings(i);
    // The problem without a record is left out and the others keep the issue's order. The names
    // have no titles, since a submitted issue does not carry them.
    EXPECT_EQ(names, QStringList({"1|p1`1-2-a", "2|6.dat`6`q.CTN", "1|p1`1-2-d"}));
    EXPECT_FALSE(Frame->img_back->isHidden());
    Frame->img_backClick();
    EXPECT_TRUE(Frame->lyt_preview->isHidden());

    // Cancelled, refused, then done; the last row gone shows the empty text.
    MessageRecorder()->DefaultAnswer = mrCancel;
    // A cancelled question must send nothing, so the count of answered requests stays the same.
    const int answered = FPages.Answered();
    list->SkinFMXButton1Click(1);
    EXPECT_EQ(FPages.Answered(), answered);
    MessageRecorder()->DefaultAnswer = mrOk;
    MessageRecorder()->Clear();
    list->SkinFMXButton1Click(1);
    // Two texts are expected, the question and the failure notice; waiting for the answer alone
    // would look before the notice is there.
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return FPages.Answered() > answered && MessageRecorder()->Texts().size() >= 2; },
        10000))
        << FPages.Requests().join(" ").toStdString()
        << MessageRecorder()->Texts().join(" ").toStdString();
    // The refused row stays: a row goes when the service has confirmed the deletion, not at the
    // click.
    EXPECT_EQ(list->ulbox_historyArranged->Count(), 2);
    EXPECT_TRUE(
        MessageRecorder()->Texts().contains(QStringLiteral("历史作业删除失败，请检查网络链接")));
    list->SkinFMXButton1Click(0);
    ASSERT_TRUE(
        loopback::WaitUntil([&] { return list->ulbox_historyArranged->Count() == 1; }, 10000));
    EXPECT_EQ(list->ulbox_historyArranged->Item(0).Caption, "B");
    // The page refuses the remaining issue S2, so the accepting reply, kind 2, is handed to the
    // frame directly.
    QString done = "2 ok";
    list->SkinFMXButton1Click(0);
    Frame->OnArrangeReply(done);
    EXPECT_TRUE(list->ulbox_historyArranged->isHidden());
    EXPECT_FALSE(list->txt_historyArranged->isHidden());
    EXPECT_EQ(list->txt_historyArranged->text(), QStringLiteral("暂无布置历史作业"));

    // A malformed list is a failed request; the issues read before the fault stay.
    MessageRecorder()->Clear();
    // The second issue has x for its date. The failure is reported, and the list that was empty
    // and hidden gets the one issue read before it.
    QString bad = "1 A~g~2026-12-16~~S1~7~9~B~g~x~~S2~7~9~";
    Frame->OnArrangeReply(bad);
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList({QStringLiteral("历史作业获取失败，请检查网络链接")}));
    EXPECT_EQ(list->ulbox_historyArranged->Count(), 1);
}

TEST_F(ArrangeViewTest, LocalIssuesAreTheAccountsAndThoseWithoutCreator)
{
    // The issues go straight into the store, since the dialog would put the current account on
    // them.
    auto& store = TWorkSeriesDBHelper::GetInstance(FContext, {});
    const struct {
        const char* Serial;
        const char* Creator;
    } issues[] = {{"S1", "teacher1"}, {"S2", "teacher2"}, {"S3", nullptr}};
    for (const auto& i : issues) {
        TWorkSeries s;
        s.SeriesNumber = i.Serial;
        s.Title = i.Serial;
        s.ArrangeDate = QDate(2026, 12, 16);
        s.ClassRoomID = "-1";
        // The null entry becomes a null string, which makes an issue without a creator; S2 belongs
        // to another account and must not be listed.
        s.CreatorID = i.Creator ? QString::fromLatin1(i.Creator) : QString();
        ASSERT_TRUE(store.InsertANewWorkSeries(s));
    }
    Frame->img_localArrangedClick();
    Frame->Timer1.Advance(2000);
    TLocalWorkSeriesFrame* list = Frame->LocalFrame();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ulbx_showArranged->Count(), 2);
    // S3 comes before S1, the reverse of the order in which they were inserted.
    EXPECT_EQ(list->ulbx_showArranged->Item(0).Caption, "S3");
    EXPECT_EQ(list->ulbx_showArranged->Item(1).Caption, "S1");
    EXPECT_EQ(list->ulbx_showArranged->LabelText(0, "ulab_lArrangedClassroom"),
              QStringLiteral("全部"));
    // Row 0 twice: after the first removal the next issue moves up into its place. The
    // confirmation is answered by the recorder's default, OK.
    list->SkinFMXButton1Click(0);
    list->SkinFMXButton1Click(0);
    EXPECT_TRUE(list->ulbx_showArranged->isHidden());
    EXPECT_EQ(list->txt_showArranged->text(), QStringLiteral("暂无已选题目"));
    EXPECT_EQ(StoredIssues()->Count(), 0);
}

// Status and board views that record what they are given.
struct TViewRecord {
    // The record lies outside the views because the frame owns what its factories return. Modes
    // holds the enum values as numbers, and Loaded is shared: serials from the status view,
    // question and answer from the board.
    QList<int> Modes;
    QStringList Loaded;
    QList<int> Boards;
    QList<qint64> Streams;
};
class TRecordingStatus : public THomeworkStatusView {
public:
    explicit TRecordingStatus(TViewRecord& R) : FR(R) {}
    void LoadDataToFrame(const THistoryWorkSeries& workSeries) override
    {
        FR.Loaded << workSeries.SeriesNumber;
    }
    // The index alone is kept, as it shows which problem the frame passed on.
    void LoadDataToChessBoard(int32_t Index, TMemoryStream&) override { FR.Boards << Index; }

private:
    TViewRecord& FR;
};
class TRecordingBoard : public THomeworkBoardView {
public:
    explicit TRecordingBoard(TViewRecord& R) : FR(R) {}
    void LoadDataToFrame(TMemoryStream& Stream, const QString&) override
    {
        // The stream is borrowed for the call, so its size is noted instead of a pointer to it.
        FR.Streams << Stream.Size();
    }
    void SetChessBoardLoadMode(TChessBoardLoadMode Mode) override { FR.Modes << int(Mode); }
    void LoadPlatformProblem(const QString& AQuestion, const QString& AAnswer) override
    {
        FR.Loaded << AQuestion + u'|' + AAnswer;
    }

private:
    TViewRecord& FR;
};

TEST_F(ArrangeViewTest, ASubmittedIssueOpensThroughItsStatusAndBoards)
{
    TViewRecord seen;
    // Set before the frame needs a view, because the views are made when first used. The return
    // value converts to a pointer to the interface, and the frame becomes the owner.
    Frame->StatusViewFactory = [&](QWidget*) { return std::make_unique<TRecordingStatus>(seen); };
    Frame->BoardViewFactory = [&](QWidget*) { return std::make_unique<TRecordingBoard>(seen); };
    Frame->img_historyArrangedClick();
    QString reply = QStringLiteral("1 A~25k-1d~2026-12-16~1`p1`1-2-a|1`p1`1-2-d~S1~7~9~");
    Frame->OnArrangeReply(reply);
    ASSERT_EQ(Frame->HistoryFrame()->ulbox_historyArranged->Count(), 1);
    // Opening the issue loads the status view, and its problems are not shown yet; they are asked
    // for through the callback below.
    Frame->HistoryFrame()->SkinFMXButton2Click(0);
    EXPECT_EQ(seen.Loaded, QStringList({"S1"}));
    ASSERT_NE(Frame->StatusView(), nullptr);
    // Called as the view itself would do it; the frame has set the callback when it made the view.
    Frame->StatusView()->OnCallPreview();
    Frame->Timer1.Advance(2000);
    ASSERT_EQ(Frame->HistoryWorkStreamList().Count(), 2);

    // A board of the status view, and the previewed record's own board.
    Frame->AnalysisShowBoardMsgFromPreview(Frame->HistoryWorkStreamList().Strings(1));
    Frame->AnalysisShowBoardMsgFromPreview("absent");
    // The name is translated into its place in the issue, 1 for the second problem. The unknown
    // name before this line added nothing.
    EXPECT_EQ(seen.Boards, QList<int>({1}));
    // A null stream must be ignored, so one size is recorded for the two calls.
    Frame->AnalysisPreviewMsgFromPreview(nullptr);
    Frame->AnalysisPreviewMsgFromPreview(Frame->HistoryWorkStreamList().Objects(0));
    ASSERT_EQ(seen.Streams.size(), 1);
    EXPECT_GT(seen.Streams[0], 0);

    // One student's answers: the problems with their marks.
    TPreviewAnswers answers;
    // Two empty answers with different results: the marks come from the results and do not need
    // any moves.
    answers.FAnswerList = QStringList({"", ""});
    answers.FResultList = QStringList({"1", "0"});
    // Without answers there is nothing to show, and the frame has to stay in the state it was in.
    Frame->AnalysisSingleHomeworkStatus(nullptr);
    EXPECT_NE(Frame->OperateStatus(), TOperateStatusType::osCheckHomeworkStatus);
    Frame->AnalysisSingleHomeworkStatus(&answers);
    EXPECT_EQ(Frame->OperateStatus(), TOperateStatusType::osCheckHomeworkStatus);
    EXPECT_TRUE(Frame->LoadingShown());
    Frame->Timer1.Advance(2000);
    EXPECT_EQ(Frame->PreviewFrame()->UseMode(), TPuLoadModeEnum::lmLoadHomeworkStatus);
    // The menu is locked while a student's answers are shown and is released by the return, which
    // is checked below.
    EXPECT_FALSE(Frame->lyt_classify->isEnabled());

    // Back: the menu again and the status view reloaded.
    Frame->img_backClick();
    EXPECT_TRUE(Frame->lyt_classify->isEnabled());
    // Loaded a second time on the way back, so the status is brought up to date and not just
    // uncovered.
    EXPECT_EQ(seen.Loaded, QStringList({"S1", "S1"}));
}

// A status view that is a frame of its own and shows itself when it loads, as the real one.
class TStatusFrame : public QWidget, public TRecordingStatus {
public:
    TStatusFrame(TViewRecord& R, QWidget* Parent) : QWidget(Parent), TRecordingStatus(R) {}
    void LoadDataToFrame(const THistoryWorkSeries& workSeries) override
    {
        // Recorded first, then shown: a view that shows itself is the harder case, since the frame
        // must hide its layer later all the same.
        TRecordingStatus::LoadDataToFrame(workSeries);
        show();
        raise();
    }
};

TEST_F(ArrangeViewTest, EachFrameOfTheWorkAreaFillsItAndHidesTheOneBefore)
{
    TViewRecord seen;
    // A plain pointer for looking at the view; the frame holds it through the pointer the factory
    // returns.
    TStatusFrame* status = nullptr;
    Frame->StatusViewFactory = [&](QWidget* Layer) {
        auto view = std::make_unique<TStatusFrame>(seen, Layer);
        status = view.get();
        return view;
    };
    Frame->show();
    // A table of the layers that share the work area, with short names so that a failure says
    // which ones were visible.
    const std::pair<const char*, QWidget*> layers[] = {
        {"preview", Frame->lyt_preview},         {"local", Frame->lyt_showArranged},
        {"history", Frame->lyt_historyArranged}, {"status", Frame->lyt_HWStatus},
        {"platform", Frame->lyt_platformWork},
    };
    // The area to the right of the menu, over the full height of the frame.
    const QRect work(Frame->lyt_classify->width(), 0, Frame->width() - Frame->lyt_classify->width(),
                     Frame->height());
    // The names of the layers shown, each of which must fill the work area.
    auto shown = [&] {
        std::string names;
        for (const auto& [name, layer] : layers) {
            if (!layer->isVisible())
                continue;
            // Names are joined by blanks, so two layers visible at once give a text such as
            // history status, which fails the comparison with a single name.
            names += names.empty() ? name : std::string(" ") + name;
            EXPECT_EQ(QRect(layer->mapTo(Frame.get(), QPoint()), layer->size()), work) << name;
        }
        return names;
    };
    // Lists one issue through a direct reply and opens it, checking the layers on the way. It is
    // used twice, the second time after other layers were shown.
    auto openIssue = [&] {
        Frame->img_historyArrangedClick();
        QString reply = QStringLiteral("1 A~25k-1d~2026-12-16~1`p1`1-2-a~S1~7~9~");
        Frame->OnArrangeReply(reply);
        EXPECT_EQ(shown(), "history");
        Frame->HistoryFrame()->SkinFMXButton2Click(0);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(shown(), "status");
        EXPECT_TRUE(status->isVisible());
    };

    // The results of a submitted issue, then a new issue: its sources alone.
    openIssue();
    CreateIssue("T");
    // The sources arrive while the loading message shows.
    Frame->FillTextbookView();
    // The tree was filled while the overlay was up; the layers are checked once the timer has
    // taken the overlay away.
    Frame->Timer1.Advance(2000);
    EXPECT_EQ(shown(), "preview");
    EXPECT_FALSE(status->isVisible());
    // The sources' tree fills its tab page, each row, made before the page had its size, as
    // wide as the tree.
    TSelfListView_qipu* sources = Frame->PuView();
    // The tree lies 1 inside the panel at the left and top and 11 inside at the right and bottom.
    EXPECT_EQ(sources->geometry(), Frame->Panel1->rect().adjusted(1, 1, -11, -11));
    ASSERT_GT(sources->Count(), 0);
    for (int32_t i = 0; i < sources->Count(); ++i)
        EXPECT_EQ(sources->Items(i)->Width(), sources->width()) << i;
    // Submitted, the list of submitted issues alone.
    AddThree();
    // An accepted submission, kind 3, handed over directly; the layer of the submitted list has to
    // replace the problems.
    QString taken = QStringLiteral("3 ok");
    Frame->OnArrangeReply(taken);
    EXPECT_EQ(shown(), "history");

    // The issue's problems lie over its results, which the return brings back.
    openIssue();
    Frame->StatusView()->OnCallPreview();
    Frame->Timer1.Advance(2000);
    EXPECT_EQ(shown(), "preview");
    // The return must bring back the layer the problems were opened from, here the results and not
    // the list.
    Frame->img_backClick();
    EXPECT_EQ(shown(), "status");
    EXPECT_TRUE(status->isVisible());

    // The stored issues and the platform homework, each alone.
    Frame->img_localArrangedClick();
    Frame->Timer1.Advance(2000);
    EXPECT_EQ(shown(), "local");
    // Follows the stored issues without a return in between, so switching has to hide the earlier
    // layer by itself.
    Frame->img_platformHomeworkClick();
    EXPECT_EQ(shown(), "platform");
}

// A platform issue's reply: title, id, then a question and an answer block a problem.
QString PlatformWorkReply(int Problems)
{
    // One problem makes 2 + 10 + 1 + 11 + 1 = 25 lines: title and id, the filler and line of the
    // question, the filler and line of the answer.
    QStringList lines = {QStringLiteral("第5期"), QStringLiteral("88")};
    for (int b = 0; b < Problems; ++b) {
        for (const char* kind : {"Q", "A"}) {
            // The first question has one filler line less than the other blocks. The parser has to
            // find the blocks by these counts, so they must not be changed on one side alone.
            const int header = (b == 0 && *kind == 'Q') ? 10 : 11;
            for (int i = 0; i < header; ++i)
                lines << QStringLiteral("h");
            // What follows the bar is cut off by the reader: problem 1 comes out as Q1 and A1.
            lines << QStringLiteral("%1%2|end").arg(QLatin1String(kind)).arg(b);
        }
    }
    return QStringLiteral("1 ") + lines.join(u'\n');
}

TEST_F(ArrangeViewTest, APlatformHomeworkOpensFromItsCompletionOnTheBoard)
{
    TViewRecord seen;
    Frame->BoardViewFactory = [&](QWidget*) { return std::make_unique<TRecordingBoard>(seen); };
    // Chosen twice: one frame, each issue once.
    Frame->img_platformHomeworkClick();
    Frame->img_platformHomeworkClick();
    TPlatformHomeworkFrame* platform = Frame->PlatformFrame();
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(Frame->lyt_platformWork->isHidden());
    // The reply is handed to the manager once, although the button was clicked twice; a second
    // frame or a doubled row would show in the count.
    platform->Manager().HandleReply(
        QStringLiteral("1 laoshizuoyelist:1`第5期`2026-01-01`2026-01-08`3`2`88``"));
    ASSERT_EQ(platform->ulbx_list->Count(), 1);

    // The completion's "查看题目" loads the issue's problems for the preview.
    platform->ubtn_observeClick(0);
    // The completion frame exists once a row's button was clicked, so it is asserted before use.
    ASSERT_NE(platform->FinishFrame(), nullptr);
    platform->FinishFrame()->Text4Click();
    TPlatformWorkManager* work = Frame->PlatformWorkManager();
    ASSERT_NE(work, nullptr);
    // The user comes from the context and the id 88 from the row that was opened.
    EXPECT_TRUE(
        work->LastUrl().endsWith("/dudizuzaduz/getalltimu_test.php?user_name=teacher1&zuoyeid=88"))
        << work->LastUrl().toStdString();
    EXPECT_EQ(Frame->OperateStatus(), TOperateStatusType::osCheckPlatformHomework);
    EXPECT_TRUE(Frame->LoadingShown());

    // A failure: the notice, the loading overlay gone.
    work->HandleReply(QStringLiteral("1 error"));
    // Nothing will load after a failure, so the overlay has to go at once instead of waiting for
    // the timer.
    EXPECT_FALSE(Frame->LoadingShown());
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("获取当期平台作业失败，请检查网络连接!"));

    // The next reply succeeds without a new click, so the failure must not have dropped the state
    // of the request.
    work->HandleReply(PlatformWorkReply(3));
    EXPECT_FALSE(Frame->lyt_classify->isEnabled());
    EXPECT_FALSE(Frame->img_back->isHidden());
    // The problems are read, but the preview appears when the timer fires; advancing a timer that
    // was not started would prove nothing.
    ASSERT_TRUE(Frame->Timer1.Enabled());
    Frame->Timer1.Advance(2000);
    EXPECT_EQ(Frame->PreviewFrame()->UseMode(), TPuLoadModeEnum::lmLoadPlatformHomework);
    EXPECT_TRUE(Frame->lyt_platformWork->isHidden());

    // A problem of the preview on the board, as a platform problem.
    Frame->AnalysisHomeworkBoardMsgFromPreview(1);
    Frame->AnalysisHomeworkBoardMsgFromPreview(3); // beyond the issue: nothing
    // Index 1 is the second problem, counted from 0; the three problems end at index 2, so 3 opens
    // nothing and one entry is recorded.
    EXPECT_EQ(seen.Loaded, QStringList({"Q1|A1"}));
    // The mode tells the board that this is a platform problem; it was set once, for the problem
    // that was opened.
    EXPECT_EQ(seen.Modes, QList<int>({int(TChessBoardLoadMode::cblmFromPlatformHomework)}));

    // Back: the platform list again.
    Frame->img_backClick();
    // The return unlocks the menu and leads to the platform list, the layer the preview was opened
    // over.
    EXPECT_TRUE(Frame->lyt_classify->isEnabled());
    EXPECT_FALSE(Frame->lyt_platformWork->isHidden());
}

} // namespace
} // namespace homework
