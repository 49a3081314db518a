#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "common/zipPackage.h"
#include "go/record/aliasQipu_fordead.h"
#include "homework/ArrangeF.h"
#include "homework/DBHelperForArrangeHomework.h"
#include "homework/PreviewF.h"
#include "homework/boardFit.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/textbookTree.h"
#include "homework/uChessLibaraySystemF.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace {

using TArrangeStone = std::array<uint8_t, 3>; // column, row (1-based), colour

QByteArray ArrangeRecord(std::initializer_list<TArrangeStone> Stones, int32_t Size = 19)
{
    go::fordead::TAliasQipu record;
    record.BoardSize = Size;
    for (const TArrangeStone& s : Stones)
        record.AddStep(s[0], s[1], s[2]);
    TMemoryStream out;
    record.SaveToStream(out);
    return out.Bytes();
}

std::unique_ptr<TMemoryStream> RecordStream(std::initializer_list<TArrangeStone> Stones,
                                            int32_t Size = 19)
{
    return std::make_unique<TMemoryStream>(ArrangeRecord(Stones, Size));
}

// ----- the textbook tree and the list rules

TEST(TextbookTree, TotalTreeReadsNodesInOrderAndSkipsEmptyObjects)
{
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
    const textbookTree::TTextbookPath p = textbookTree::CutTextbookPath("p1.dat`list.txt`1-2`");
    EXPECT_EQ(p.Package, "p1.dat");
    EXPECT_EQ(p.Member, "list.txt");
    EXPECT_EQ(p.Selector, "1-2");
    EXPECT_EQ(textbookTree::ListKindOf("a.txt"), textbookTree::TListKind::Txt);
    EXPECT_EQ(textbookTree::ListKindOf("a.prj"), textbookTree::TListKind::Prj);
    EXPECT_EQ(textbookTree::ListKindOf("a.file"), textbookTree::TListKind::File);
    EXPECT_EQ(textbookTree::ListKindOf("a.lst"), textbookTree::TListKind::Other);

    const QStringList lines = {"1-2-a.CTN", "1-3-b.CTN", "5-2-c.CTN", "x-2-d.CTN", "1-2"};
    EXPECT_EQ(textbookTree::TxtProblemNames(lines, ""), lines);
    // Only the second numbers decide: x is read but not compared with the line's first.
    EXPECT_EQ(textbookTree::TxtProblemNames(lines, "1-2"), QStringList({"1-2-a.CTN", "5-2-c.CTN"}));
    EXPECT_EQ(textbookTree::TxtProblemNames(lines, "9-3"), QStringList({"1-3-b.CTN"}));
    EXPECT_TRUE(textbookTree::TxtProblemNames(lines, "oops").isEmpty());

    EXPECT_EQ(textbookTree::ThirdFieldNames({"a`b`c.CTN`d", "x`y`z"}), QStringList({"c.CTN", "z"}));
    textbookTree::TTextbookPath f;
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
    ASSERT_TRUE(textbookTree::ParseCategoryLine("x`11`1`一级`级别", c));
    EXPECT_EQ(c.ChildId, "11");
    EXPECT_EQ(c.RootId, "1");
    EXPECT_EQ(c.ChildName, QStringLiteral("一级"));
    EXPECT_EQ(c.RootName, QStringLiteral("级别"));
    EXPECT_FALSE(textbookTree::ParseCategoryLine("x`11`1", c));

    TSingleClassifyItem item("e`c`f`p`g`dg`cl`eat`kill`ktype`live`shape`hand");
    const char* expected[] = {"g", "cl", "eat", "kill", "ktype", "live", "shape", "hand"};
    for (int root = 1; root <= 8; ++root) {
        QString field;
        ASSERT_TRUE(textbookTree::CategoryField(item, QString::number(root), field));
        EXPECT_EQ(field, expected[root - 1]);
    }
    QString field;
    EXPECT_FALSE(textbookTree::CategoryField(item, "9", field));
    EXPECT_FALSE(textbookTree::CategoryField(item, "x", field));

    // Whole names only: "2.CTN" does not mark "12.CTN", a key not one that begins with it.
    EXPECT_TRUE(textbookTree::HasWholeName(" 2.CTN p`a", "2.CTN"));
    EXPECT_FALSE(textbookTree::HasWholeName(" 2.CTN", "12.CTN"));
    EXPECT_FALSE(textbookTree::HasWholeName(" p`a", "p`ab"));
    EXPECT_FALSE(textbookTree::HasWholeName(" p`a", ""));
}

TEST(TextbookTree, TakenSerialsMoveToTheNextFreeSecond)
{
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
    ASSERT_TRUE(fit.Cropped);
    EXPECT_EQ(fit.Left, 0);
    EXPECT_EQ(fit.Right, 8);
    EXPECT_DOUBLE_EQ(fit.Side, 100.0 / 8 * 18);
    EXPECT_DOUBLE_EQ(fit.X, 0);
    // The lower right corner: the board's far edge meets the square's.
    fit = boardFit::TeacherPreviewFit(19, {15, 15, 18, 18}, 100, false);
    ASSERT_TRUE(fit.Cropped);
    EXPECT_DOUBLE_EQ(fit.X + fit.Side, 100);
    // Stones across the board: whole.
    EXPECT_FALSE(boardFit::TeacherPreviewFit(19, {1, 4, 19, 6}, 100, false).Cropped);
}

// ----- the preview grid

class PreviewGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        Frame = std::make_unique<TPreviewFrame>(nullptr);
        Frame->resize(900, 560);
        Frame->Host = &Host;
    }
    void TearDown() override { MessageRecorder()->Clear(); }

    struct TRecordingHost : TPreviewHost {
        QStringList Added;
        void AnalysisAddMsgFromPreview(const QString& AMsg) override { Added << AMsg; }
    };

    // Count named records "n<i>" with one stone each.
    std::unique_ptr<TObjectStringList<TMemoryStream>> Streams(int Count)
    {
        auto list = std::make_unique<TObjectStringList<TMemoryStream>>();
        for (int i = 0; i < Count; ++i)
            list->AddObject(QStringLiteral("p`n%1").arg(i), RecordStream({{4, 4, 1}}));
        return list;
    }

    TRecordingHost Host;
    std::unique_ptr<TPreviewFrame> Frame;
};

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
    Frame->edt_pageGo->setText("2a");
    Frame->btn_goClick();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QStringLiteral("请输入合法的数字！")}));
}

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
    TCMSLibrary lib;
    for (const char* name : {"a.CTN", "b.CTN", "c.CTN"}) {
        TCMSQuestion* q = lib.PrjContent.AddItem(name);
        q->NeedUpLoad = QStringLiteral("1");
        q->ChessData = RecordStream({{3, 3, 1}});
    }
    lib.PrjContent.Has("b.CTN")->NeedUpLoad = QStringLiteral("0");
    TObjectStringList<TSingleHomeWork> issue;
    auto added = std::make_unique<TSingleHomeWork>();
    added->FileSource = "2";
    added->FileName = "c.CTN";
    issue.AddObject("k`c.CTN", std::move(added));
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
    cells[0]->OperateIcon()->OnClick();
    cells[1]->OperateIcon()->OnClick();
    EXPECT_EQ(Host.Added, QStringList({"a.CTN 2"}));
}

TEST_F(PreviewGrid, CategoryKeysAreMatchedWhole)
{
    auto list = std::make_unique<TObjectStringList<TMemoryStream>>();
    list->AddObject("p1.dat`12.CTN", RecordStream({{4, 4, 1}}));
    list->AddObject("p1.dat`2.CTN", RecordStream({{4, 4, 1}}));
    list->AddObject("p1.dat`2x.CTN", RecordStream({{4, 4, 1}}));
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
    list->Objects(7)->Clear();
    Frame->AddPreviewToFrame(nullptr, list.get(), TPuLoadModeEnum::lmClassifyStream);
    Frame->img_rightArrowClick();
    const auto cells = Frame->UsedCells();
    ASSERT_EQ(cells.size(), 5u);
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

// Dark pixels whose neighbours are all dark too: the inside of black stones, not the lines.
int SolidDarkPixels(const QImage& Image, const QRect& Region)
{
    auto dark = [&](int x, int y) {
        return Image.rect().contains(x, y) && QColor(Image.pixel(x, y)).lightness() < 60;
    };
    int n = 0;
    const QRect r = Region.intersected(Image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            bool solid = true;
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
    cell->setGeometry(0, 0, 169, 193);
    auto nine = RecordStream({{5, 5, 1}}, 9);
    cell->loadPuFromStream(*nine, false);
    const QRect whole = cell->BoardRect();
    EXPECT_EQ(whole.topLeft(), QPoint(0, 0));
    EXPECT_EQ(whole.width(), cell->BoardImage()->parentWidget()->width());
    const QImage small = cell->BoardPicture();
    ASSERT_FALSE(small.isNull());
    // The stone of the centre point stands at the picture's centre.
    EXPECT_LT(QColor(small.pixel(small.width() / 2, small.height() / 2)).lightness(), 80);

    auto corner = RecordStream({{3, 3, 1}, {4, 4, 1}});
    cell->loadPuFromStream(*corner, true);
    const QRect square(QPoint(0, 0), cell->BoardImage()->parentWidget()->size());
    const int wholeDark = SolidDarkPixels(cell->BoardPicture(), square);
    cell->loadPuFromStream(*corner, false);
    EXPECT_GT(cell->BoardRect().width(), square.width());
    EXPECT_EQ(cell->BoardRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(cell->mostRight, 7);
    const int enlargedDark = SolidDarkPixels(cell->BoardPicture(), square);
    // The one stone of the first move, three times as wide: about nine times the area.
    EXPECT_GT(enlargedDark, 4 * std::max(wholeDark, 1));
}

} // namespace
} // namespace homework
