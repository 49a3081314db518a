// The class window fits at its smallest size and at a large one, one page shown at a time and
// the notices over the board laid over it on purpose: before the room, in the room before the
// class, in interactive play, with the answer choice open, with the prompt shown, in the break,
// while the homework is set and while it is done.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "classTestUtil.h"
#include "classroom/MainUnit.h"
#include "classroom/XBoardFrame.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "platform/rtl/paths.h"
#include "platform/ui/testmain/testPaths.h"
#include "platform/ui/testmain/windowFit.h"

using namespace class_test;

namespace {

// A class window with the real class screen and the painted picture package.
struct TWindowRig : TFormRig {
    TWindowRig()
        : TFormRig(QString::fromUtf8(TestRecord), QString::fromLatin1(TestPassword), false,
                   [](classroom::TYYFormSetup& Setup) {
                       Setup.BoardFrameFactory = classroom::MakeWQBoardFrame;
                       QDir(ProgramFolder()).mkpath(QStringLiteral("vexa"));
                       QFile::copy(
                           testpaths::BuildPath(CLASS_ASSETS_DIR "/vexa/imagesource_student.dat"),
                           ProgramFolder() + QStringLiteral("/vexa/imagesource_student.dat"));
                   })
    {
    }
    classroom::TWQBoardFrame& Screen()
    {
        return *dynamic_cast<classroom::TWQBoardFrame*>(Form->Frame());
    }
};

// The fields of a type-23 frame: mode 3 and an empty record.
std::unique_ptr<TMemoryStream> PlayInfo()
{
    go::forkecheng::TAliasQipu pu;
    TMemoryStream record;
    pu.SaveToStream(record);
    auto s = std::make_unique<TMemoryStream>();
    s->WriteBuffer(QByteArray(1, char(3)) + char(0) + U32(uint32_t(record.Size())) +
                   record.Bytes());
    s->SetPosition(0);
    return s;
}

TEST(ClassWindow, FitsAtItsSmallestSizeAndAtALargeOne)
{
    TWindowRig rig;
    classroom::TYYForm& window = *rig.Form;
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    window.show();
    const auto fitsAtBothSizes = [&](const char* State) {
        for (QSize size : {window.minimumSize(), QSize(1600, 1000)}) {
            SCOPED_TRACE(testing::Message()
                         << State << " at " << size.width() << " x " << size.height());
            windowfit::Resize(window, size);
            EXPECT_TRUE(windowfit::Fits(window, {.Pages = true}));
        }
    };
    fitsAtBothSizes("start picture");
    // The start picture is a picture, not an empty window.
    const QImage start = window.grab().toImage();
    EXPECT_NE(start.pixel(start.width() / 2, 2),
              start.pixel(start.width() / 2, start.height() - 3));
    rig.EnterRoom();
    ASSERT_TRUE(window.Layout2->isVisible());
    fitsAtBothSizes("before the class");

    classroom::TWQBoardFrame& screen = rig.Screen();
    screen.SetCurrentStatus(QStringLiteral("1 1 0 1"));
    auto play = PlayInfo();
    screen.ReceivePuInfo(*play);
    ASSERT_TRUE(screen.Layout16->isVisible());
    fitsAtBothSizes("interactive play");

    screen.SetSelectPoint(1, {});
    ASSERT_TRUE(screen.SelectLayout->isVisible());
    fitsAtBothSizes("answer choice");

    screen.NoticetheTeacherComingOrLeave(2);
    ASSERT_TRUE(screen.Layout6->isVisible());
    fitsAtBothSizes("prompt");
    screen.NoticetheTeacherComingOrLeave(1);
    screen.SelectLayout->hide();

    screen.SetClassPause(1, 0);
    ASSERT_TRUE(screen.PauseLayout->isVisible());
    fitsAtBothSizes("break");
    screen.SetClassPause(0, 0);

    screen.SetClassWorkStatus(1);
    ASSERT_TRUE(screen.tishiLayout->isVisible());
    fitsAtBothSizes("homework being set");
    go::forkecheng::TAliasQipu work;
    work.BoardSize = 19;
    work.QipuType = go::TEditType(classroom::teSihuo1);
    TMemoryStream stream;
    work.SaveToStream(stream);
    stream.SetPosition(0);
    screen.ReadClassWorkFromStream(stream);
    ASSERT_TRUE(screen.Layout3->isVisible());
    fitsAtBothSizes("homework");
    screen.SetClassWorkStatus(0);
    EXPECT_TRUE(screen.qipanLayout->isVisible()) << "the board is back after the homework";
    EXPECT_TRUE(screen.InfoLayout->isVisible());
}

} // namespace
