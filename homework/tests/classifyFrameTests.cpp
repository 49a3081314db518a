/*
 * Checks the choice of problems by category. The index readers and filters are tested as plain
 * functions; the frame is then taken from a root tile and a sub category through preview and
 * practice to leaving, where the choice is saved and reported. WriteIndex builds the packages on
 * disk and has to run before Open, which creates the frame and drives its timer by hand until the
 * index is loaded. Reports reach FReports from the server's handler, so FLock guards that list.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "common/zipPackage.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/ClassifyF.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/LocalExercise.h"
#include "homework/StudentPreviewF.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/lylf.h"
#include "homework/skinList.h"
#include "homework/tests/scriptedPages.h"
#include "platform/media/sound.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace classifytest {

// A problem line: id, package, file, then the level and the seven technique fields.
QString ProblemLine(const QString& Id, const QString& File, const QStringList& Categories)
{
    // With {"10", "2", "12"} for problem 1 in a.sgf the line has 13 fields: 1, 1000, a.sgf,
    // p1.dat, 10, x, 2, 12 and five zeros.
    QStringList f{Id, "1000", File, "p1.dat"};
    f << Categories.value(0, "0") << "x";
    // The level stands before the x and the techniques after it, so entry 0 is placed apart and
    // this loop starts at 1. An absent category is written as 0, which the filters treat as none.
    for (int i = 1; i < 8; ++i)
        f << Categories.value(i, "0");
    return f.join(u'`');
}

// Gives the bytes of a one-move record on a 19 by 19 board, in the stream form a package member
// holds. Different points make the members differ.
QByteArray Record(uint8_t X, uint8_t Y)
{
    go::work::TAliasQipu r;
    r.BoardSize = 19;
    r.AddStep(X, Y, 1);
    TMemoryStream out;
    r.SaveToStream(out);
    return out.Bytes();
}

// The index: root 1 the levels (10, 2 and 1 among them), root 2 a technique with 20 children,
// root 3 a technique with 14 children.
QString Types()
{
    QStringList lines;
    // Numbers the lines across the roots and is not an id: child ids start again at 1 under each
    // root.
    int serial = 0;
    auto add = [&](int Root, const QString& RootName, int Child, const QString& Name) {
        // Field order is serial, child id, root id, child name, root name, so the first line reads
        // 1, 1, 1, 1级, 级别.
        lines << QStringList{QString::number(++serial), QString::number(Child),
                             QString::number(Root), Name, RootName}
                     .join(u'`');
    };
    for (int c = 1; c <= 10; ++c)
        add(1, QStringLiteral("级别"), c, QStringLiteral("%1级").arg(c));
    for (int c = 1; c <= 20; ++c)
        add(2, QStringLiteral("分类"), c, QStringLiteral("分类%1").arg(c));
    for (int c = 1; c <= 14; ++c)
        add(3, QStringLiteral("吃子"), c, QStringLiteral("吃子%1").arg(c));
    add(3, QStringLiteral("吃子"), 12, QStringLiteral("征子")); // replaces 吃子12
    return lines.join("\r\n");
}

// Holds the folder, context, server and recorders for one test. The frame is not built in SetUp,
// so a test can first decide whether there is an index and what is in it.
class ClassifyFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        // The recorder is installed outside the fixture but lives in it, so TearDown has to take
        // it out again before Sounds is destroyed.
        SetSoundRecorder(&Sounds);
        QDir(FDir.path()).mkpath("qmvr");
        FContext.ProgramFolder = FDir.path() + u'/';
        FContext.CurrentUserName = "kid";
        FContext.ImageData = &FImages;
        // FTip is built by its member initializer, before SetUp runs, so the pointer is already
        // valid here.
        FContext.TipFrame = FTip.get();
        FContext.WebServiceUrl = Pages.Host();
        Pages.On("/dudizuzaduz/hezi/zuoye/tijiaocj.php", [this](const httplib::Request& R) {
            std::lock_guard<std::mutex> lock(FLock);
            FReports << QString::fromStdString(R.get_param_value("e") + "|" +
                                               R.get_param_value("f"));
            return QStringLiteral("ok");
        });
    }
    void TearDown() override
    {
        // The frame is destroyed first so that it starts no new threads; those still running get
        // up to 20 seconds before the runner is released.
        Frame.reset();
        EXPECT_TRUE(loopback::WaitUntil(
            [] {
                return !THttpThreadRunner::Exists() ||
                       THttpThreadRunner::GetInstance().ThreadCount() == 0;
            },
            20000));
        THttpThreadRunner::ReleaseInstance();
        SetSoundRecorder(nullptr);
    }
    void WriteIndex(const QStringList& Problems)
    {
        // The first package holds the index itself: the category tree from Types and the problem
        // lines the test passes in.
        WritePackage(FDir.filePath("qmvr/classify.dat"),
                     {{"alltype.txt", StringToAnsi(Types())},
                      {"AllTimu.txt", StringToAnsi(Problems.join("\r\n"))}},
                     1);
        // The second is a package within a package: member p1.dat is itself one, with records a, b
        // and c. Problem lines say a.sgf, and the member is found under a, without the extension.
        WritePackage(
            FDir.filePath("qmvr/homework.dat"),
            {{"p1.dat",
              BuildPackage({{"a", Record(3, 3)}, {"b", Record(4, 4)}, {"c", Record(5, 5)}}, 1)}},
            1);
    }
    void Open()
    {
        Frame = std::make_unique<TClassifyFrame>(FContext, nullptr);
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        // Timer1 belongs to the frame, so it can be taken over only after construction. Advancing
        // it by hand finishes the opening before Open returns, with no real waiting.
        Frame->Timer1.SetManual();
        Frame->Timer1.Advance(1000);
    }
    QStringList Reports()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FReports;
    }
    int VisibleRoots() const
    {
        // Asks isHidden rather than isVisible: several tests leave the frame unshown, where
        // isVisible would be false for every tile.
        int n = 0;
        for (auto* tile : Frame->FRootCatagoryContainerManager)
            n += tile->isHidden() ? 0 : 1;
        return n;
    }
    QStringList VisibleSubs() const
    {
        QStringList names;
        // Circles are reused from page to page, so those a short page leaves unused are hidden and
        // must be skipped.
        for (auto* circle : Frame->FSubCatagoryContainerManager) {
            if (!circle->isHidden())
                names << circle->FTitle;
        }
        return names;
    }
    // Each arrow has an enabled and a disabled picture, and the state is read from whether the
    // enabled one is hidden.
    bool LeftEnabled() const { return !Frame->img_leftArrow->isHidden(); }
    bool RightEnabled() const { return !Frame->img_rightArrow->isHidden(); }

    QTemporaryDir FDir;
    THomeworkContext FContext;
    TImageDataModule FImages;
    std::unique_ptr<TTipFrame> FTip = std::make_unique<TTipFrame>();
    TSoundRecorder Sounds;
    std::unique_ptr<TClassifyFrame> Frame;
    QStringList Words;
    std::mutex FLock;
    QStringList FReports;
    // Declared after FLock and FReports, which its handler uses, so it is destroyed before them.
    hwtest::TScriptedPages Pages;
};

} // namespace classifytest

using classifytest::ClassifyFrameTest;
using classifytest::ProblemLine;

TEST(ClassifyIndex, TypesProblemsFiltersAndRelatedCategories)
{
    TRootList roots;
    ReadClassifyTypes(classifytest::Types(), roots);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->Name, QStringLiteral("级别"));
    EXPECT_EQ(roots[0]->FCatagoryType, TRootCatagoryEnum::rcGrade);
    EXPECT_EQ(roots[1]->GetCatagoryCount(), 20);
    // A second line of child 12 replaced the first in its place.
    EXPECT_EQ(roots[2]->GetCatagoryCount(), 14);
    // GetItem takes a place or an id: place 11 and id "12" are the same child, since ids start at
    // 1.
    EXPECT_EQ(roots[2]->GetItem(11)->Name, QStringLiteral("征子"));
    EXPECT_EQ(roots[2]->GetItem(QStringLiteral("12"))->ParentID, "3");

    TClassifyItems items;
    // The lines end in CR LF or a bare LF, one is blank and the last has no ending; four problems
    // must still come out.
    ReadClassifyProblems(ProblemLine("1", "a.sgf", {"10", "2", "12"}) + "\r\n\r\n" +
                             ProblemLine("2", "b.sgf", {"2", "2"}) + "\n" +
                             ProblemLine("3", "c.sgf", {"1", "3", "12"}) + "\n" +
                             ProblemLine("4", "d.sgf", {"2", "5", "0"}),
                         items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->PackageName, "p1.dat");
    EXPECT_EQ(items[0]->EatChessBasicMethod, "12");

    // A level: the techniques met, each name once, in order of first appearance.
    const auto level2 = FilterClassify(items, TRootCatagoryEnum::rcGrade, "2");
    // Problems 2 and 4 have level 2, and they keep the order of the index.
    ASSERT_EQ(level2.size(), 2u);
    EXPECT_EQ(level2[1]->FileName, "d.sgf");
    TChildList related = RelatedCategories(roots, TRootCatagoryEnum::rcGrade, level2);
    QStringList names;
    for (const auto& c : related)
        names << c->Name + u'/' + c->ParentID + u'/' + c->ID;
    // Problem 2 brings technique 2 and problem 4 technique 5, both under root 2. Their zero fields
    // add no category.
    EXPECT_EQ(names, (QStringList{QStringLiteral("分类2/2/2"), QStringLiteral("分类5/2/5")}));

    // A technique: the levels met, ordered by their number.
    const auto eat12 = FilterClassify(items, TRootCatagoryEnum::rcEatMethod, "12");
    ASSERT_EQ(eat12.size(), 2u);
    related = RelatedCategories(roots, TRootCatagoryEnum::rcEatMethod, eat12);
    names.clear();
    for (const auto& c : related)
        names << c->Name + u'/' + c->ParentID;
    // Problem 1 has level 10 and problem 3 level 1. Order of first appearance would put 10级 first,
    // so this result comes from sorting.
    EXPECT_EQ(names, (QStringList{QStringLiteral("1级/1"), QStringLiteral("10级/1")}));
    // No root matches nothing, even with the value 0 that problem lines carry in their unused
    // fields.
    EXPECT_TRUE(FilterClassify(items, TRootCatagoryEnum::rcNone, "0").empty());

    QString root, sub;
    // The line holds root id, root name, child id and child name, each closed by a backquote; the
    // first and third are taken.
    ReadClassifyHistory(QStringLiteral("3`吃子`12`征子`"), root, sub);
    EXPECT_EQ(root, "3");
    EXPECT_EQ(sub, "12");
    // Both variables still hold 3 and 12 from the call above, so an empty line has to clear them.
    ReadClassifyHistory({}, root, sub);
    EXPECT_TRUE(root.isEmpty() && sub.isEmpty());
}

TEST_F(ClassifyFrameTest, WithoutTheIndexNoTileShows)
{
    // No package has been written at this point, and the opening must still run to its end.
    Open();
    EXPECT_TRUE(Frame->FIsInitialized);
    EXPECT_TRUE(Frame->Image5->isHidden());
    EXPECT_EQ(VisibleRoots(), 0);
    // Leaving without a choice writes and sends nothing.
    Frame->img_backClick();
    EXPECT_EQ(Words, QStringList{"close"});
    EXPECT_FALSE(QFile::exists(Frame->HistoryPath()));
}

TEST_F(ClassifyFrameTest, TwentySubCategoriesGiveThreePages)
{
    // The tree alone is enough for tiles and circles, so no problems are needed here.
    WriteIndex({});
    Open();
    EXPECT_EQ(VisibleRoots(), 3);
    EXPECT_FALSE(LeftEnabled());
    EXPECT_FALSE(RightEnabled());
    Frame->FRootCatagoryContainerManager[1]->Click();
    // Nine circles fit a page, so 20 children take 9 + 9 + 2.
    EXPECT_EQ(Frame->FSubTotalPage, 3);
    EXPECT_EQ(VisibleSubs().size(), 9);
    EXPECT_FALSE(LeftEnabled());
    EXPECT_TRUE(RightEnabled());
    Frame->RightArrowClick();
    EXPECT_TRUE(LeftEnabled());
    EXPECT_TRUE(RightEnabled());
    EXPECT_EQ(VisibleSubs().first(), QStringLiteral("分类10"));
    Frame->RightArrowClick();
    EXPECT_FALSE(RightEnabled());
    EXPECT_EQ(VisibleSubs(), (QStringList{QStringLiteral("分类19"), QStringLiteral("分类20")}));
    Frame->RightArrowClick();
    // Pages count from 0, so 2 is the last of three and one more click to the right changes
    // nothing.
    EXPECT_EQ(Frame->FSubCurrentPage, 2);
    Frame->LeftArrowClick();
    Frame->LeftArrowClick();
    EXPECT_FALSE(LeftEnabled());
    EXPECT_TRUE(RightEnabled());
    // A tile already chosen sends nothing; another resets the page.
    Frame->FRootCatagoryContainerManager[1]->Click();
    Frame->FRootCatagoryContainerManager[0]->Click();
    // Root 1 has 10 children, 9 + 1, hence two pages.
    EXPECT_EQ(Frame->FSubTotalPage, 2);
    EXPECT_TRUE(Frame->FRootCatagoryContainerManager[0]->FIsSelected);
    EXPECT_FALSE(Frame->FRootCatagoryContainerManager[1]->FIsSelected);
}

TEST_F(ClassifyFrameTest, ButtonsAndTilesTakeTheRoomTheFrameGivesThem)
{
    WriteIndex({});
    Open();
    // A frame narrower than its design, as in a small window.
    Frame->resize(960, 680);
    Frame->show();
    // The resize reaches the inner layouts later, so the geometry is read once Layout3 has the new
    // width.
    ASSERT_TRUE(loopback::WaitUntil([&] { return Frame->Layout3->width() == 960; }, 5000));
    // The back button is a square as high as the title bar, set 10 from the left, so its expected
    // size follows the laid-out height.
    const int title = Frame->Layout1->height();
    EXPECT_EQ(Frame->img_back->geometry(), QRect(10, 0, title, title));
    for (THoverPicture* b : {Frame->img_back, Frame->img_leftArrow, Frame->img_rightArrow,
                             Frame->img_leftArrowDisable, Frame->img_rightArrowDisable})
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << b->geometry().x();
    // QRect::right is left + width - 1, so a button flush with the edge of a 960 wide frame ends
    // at 959.
    EXPECT_EQ(Frame->img_rightArrowDisable->geometry().right(), Frame->width() - 1);

    // A tile's plate is stretched over it: its border shows on every side, not a repeat of the
    // plate's middle.
    TBigCatagoryContainer* tile = Frame->FRootCatagoryContainerManager[0];
    ASSERT_FALSE(tile->isHidden());
    const QImage shot = tile->grab().toImage();
    const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 3);
    // Taken two pixels from the edge at the same height as the middle sample, so the two differ in
    // horizontal place alone.
    const QColor right = shot.pixelColor(shot.width() - 2, shot.height() / 3);
    const QColor bottom = shot.pixelColor(shot.width() / 2, shot.height() - 2);
    // The border has to be more than 10 darker on a scale of 0 to 255; a repeat of the plate's
    // middle would come out about equal.
    EXPECT_LT(right.lightness(), middle.lightness() - 10);
    EXPECT_LT(bottom.lightness(), middle.lightness() - 10);
}

TEST_F(ClassifyFrameTest, AChoiceIsPreviewedPractisedSavedAndReported)
{
    WriteIndex({ProblemLine("1", "a.sgf", {"1", "0", "12"}),
                ProblemLine("2", "b.sgf", {"2", "0", "12"}),
                ProblemLine("3", "a.sgf", {"1", "0", "12"}),    // the same problem again
                ProblemLine("4", "gone.sgf", {"1", "0", "12"}), // no such member
                ProblemLine("5", "c.sgf", {"1", "0", "3"})});
    Open();
    Frame->FRootCatagoryContainerManager[2]->Click();
    Frame->RightArrowClick();
    // The second page holds children 10 to 14, so the circle at index 2 is child 12.
    ASSERT_EQ(VisibleSubs().size(), 5);
    EXPECT_EQ(VisibleSubs()[2], QStringLiteral("征子"));
    Frame->FSubCatagoryContainerManager[2]->Click();
    EXPECT_EQ(FContext.ClassifySubID, "12");
    EXPECT_FALSE(Frame->lyt_preview->isHidden());
    ASSERT_NE(Frame->FSelectedClassifyStreamList, nullptr);
    const TPuStreamList& streams = *Frame->FSelectedClassifyStreamList;
    ASSERT_EQ(streams.Count(), 2);
    EXPECT_EQ(streams.Strings(0), "p1.dat`a.sgf");
    EXPECT_EQ(streams.Strings(1), "p1.dat`b.sgf");
    EXPECT_EQ(Frame->FPreviewFrame->SkinFMXListBox1->Count(), 3); // all, 1级, 2级
    EXPECT_EQ(Frame->FPreviewFrame->SkinFMXListBox1->Item(0).Caption, QStringLiteral("征子(全部)"));

    // A filter narrows, "all" widens again.
    QString reload = QStringLiteral("reload 1 2");
    // The two numbers are a root and a child: root 1, child 2 is level 2, which b.sgf alone has.
    Frame->HandlePreviewEvent(reload);
    // Read through the frame's pointer again, since the streams reference is bound to the list of
    // the first choice.
    ASSERT_EQ(Frame->FSelectedClassifyStreamList->Count(), 1);
    EXPECT_EQ(Frame->FSelectedClassifyStreamList->Strings(0), "p1.dat`b.sgf");
    // A filter narrows the problems but not the filters on offer, so the way back to all of them
    // stays.
    EXPECT_EQ(Frame->FPreviewFrame->SkinFMXListBox1->Count(), 3);
    QString all = QStringLiteral("reload all");
    Frame->HandlePreviewEvent(all);
    EXPECT_EQ(Frame->FSelectedClassifyStreamList->Count(), 2);

    // A card opens its problem for practice.
    Frame->FPreviewFrame->Card(1)->FBoardImg->OnClick();
    // Cards count from 0, so card 1 is the second problem and practice opens at 2/2.
    ASSERT_NE(Frame->lylFrame, nullptr);
    EXPECT_FALSE(Frame->lyt_lyl->isHidden());
    EXPECT_TRUE(FContext.PracticeWorkMode);
    // Practice started from a preview has submitting switched off.
    EXPECT_FALSE(FContext.PracticeSubmitEnabled);
    EXPECT_EQ(Frame->lylFrame->ProblemCount(), 2);
    EXPECT_EQ(Frame->lylFrame->Text3->text(), "2/2");
    QString close = QStringLiteral("close");
    Frame->lylFrame->OnSendOut(close);
    EXPECT_TRUE(Frame->lyt_lyl->isHidden());

    // Leaving writes the choice and reports it.
    Frame->img_backClick();
    EXPECT_EQ(Words, QStringList{"close"});
    QFile file(Frame->HistoryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString line = QStringLiteral("3`吃子`12`征子`");
    EXPECT_EQ(DecodeFileText(file.readAll()), line);
    // The report goes out on a thread of its own, so it may arrive after img_backClick has
    // returned.
    ASSERT_TRUE(loopback::WaitUntil([&] { return !Reports().isEmpty(); }, 10000));
    EXPECT_EQ(Reports(), QStringList{line + "|3"});

    // Coming back: the marks on tile 3 and, on the page holding child 12, on its circle.
    Frame->Init();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame->FRootCatagoryContainerManager[i]->FMarkContainer->isHidden(), i != 2);
    // Child 12 is at index 11: 11 / 9 gives page 1 and the remainder 2 the circle, which is the
    // one marked below.
    EXPECT_EQ(Frame->FSubCurrentPage, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Frame->FSubCatagoryContainerManager[i]->FMarkContainer->isHidden(), i != 2);
    // Leaving again with the same choice sends nothing more.
    Frame->img_backClick();
    Frame->FRootCatagoryContainerManager[0]->Click();
    // The choice equals the one already reported, so the count stays at 1; choosing another root
    // tile alone reports nothing either.
    EXPECT_EQ(Reports().size(), 1);
}

} // namespace homework
