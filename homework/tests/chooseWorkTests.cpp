/*
 * Tests the page whose four tiles open a student's homework frames, and the covers that change on
 * its third tile. Factories in the context make recording frames instead of the real ones; Made
 * counts them and FrameCalls keeps, in order, what they were asked. The covers come from a package
 * that a test writes into its temporary folder before it builds the page. The animation runs on a
 * manual clock, so Advance decides when a cover changes. The last test opens the page inside the
 * main form.
 */
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "common/zipPackage.h"
#include "homework/ChooseHomeWork.h"
#include "homework/homeworkContext.h"
#include "homework/mainfrm.h"
#include "homework/tests/pictureBytes.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/windowFit.h"

namespace homework {
namespace {

// What the recording frames were asked, in order, across all of them.
QStringList FrameCalls;

// Notes the arguments as well, because the page has to pass on the server address and the user
// from the context.
class TRecordingZuoye : public TzuoyeFrameBase {
public:
    using TzuoyeFrameBase::TzuoyeFrameBase;
    void Init() override { FrameCalls << "zuoye Init"; }
    void SetServerName(const QString& AServerName) override
    {
        FrameCalls << "zuoye SetServerName " + AServerName;
    }
    // The context holds the role as text, "0", and it arrives here as a number. The user stu1 of
    // school 9 gives "zuoye SetMyUserInfo stu1 9 0".
    void SetMyUserInfo(const QString& AUserName, const QString& ASchoolId, int32_t ARoleId) override
    {
        FrameCalls << QStringLiteral("zuoye SetMyUserInfo %1 %2 %3")
                          .arg(AUserName, ASchoolId)
                          .arg(ARoleId);
    }
};

class TRecordingArranged : public TTEArrangedWorkFrameBase {
public:
    using TTEArrangedWorkFrameBase::TTEArrangedWorkFrameBase;
    void Prepare() override { FrameCalls << "arranged Prepare"; }
};

// Both calls go into the shared list, which shows that the local history is read before the
// lessons are added.
class TRecordingClassList : public TClassListFrameBase {
public:
    using TClassListFrameBase::TClassListFrameBase;
    void ReadLocalBookWorkHistory() override { FrameCalls << "list ReadLocalBookWorkHistory"; }
    void AddLessonToFrame(const QString& AClassType) override
    {
        FrameCalls << "list AddLessonToFrame " + AClassType;
    }
};

class TRecordingClassify : public TClassifyFrameBase {
public:
    using TClassifyFrameBase::TClassifyFrameBase;
    void Init() override { FrameCalls << "classify Init"; }
};

// The size of 15 by 20 is the mark by which coverColour tells a cover from the tile's design
// picture.
QByteArray coverPng(QColor Colour)
{
    return SolidPngBytes({15, 20}, Colour);
}

class ChooseWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is a global and would otherwise still hold the calls of the test before.
        FrameCalls.clear();
        MessageRecorder()->Clear();
        QDir(FDir.path()).mkpath("qmvr");
        FContext.ProgramFolder = FDir.path() + u'/';
        FContext.WebServiceUrl = "http://127.0.0.1:1";
        FContext.CurrentUserName = "stu1";
        FContext.CurrentSchoolId = "9";
        FContext.CurrentRoleId = "0";
        // Each factory hands back a plain pointer; the frame belongs to the widget given as its
        // parent. Made goes up with every frame, so a test can tell reuse from a second frame.
        FContext.StudentFrames.ZuoyeFrame = [this](THomeworkContext&, QWidget* Parent) {
            ++Made;
            return new TRecordingZuoye(Parent);
        };
        FContext.StudentFrames.TeacherArrangedFrame = [this](THomeworkContext&, QWidget* Parent) {
            ++Made;
            return new TRecordingArranged(Parent);
        };
        FContext.StudentFrames.ClassListFrame = [this](THomeworkContext&, QWidget* Parent) {
            ++Made;
            return new TRecordingClassList(Parent);
        };
        FContext.StudentFrames.ClassifyFrame = [this](THomeworkContext&, QWidget* Parent) {
            ++Made;
            return new TRecordingClassify(Parent);
        };
    }

    // qmvr/bookIcon.dat with red, green and blue covers (and Index as its index, when given).
    void writeCovers(const QByteArray& Index)
    {
        // blue.png holds text on purpose, as the member that does not decode; the real blue cover
        // is blue2.png.
        QList<TPackageMember> members = {{"red.png", coverPng(Qt::red)},
                                         {"green.png", coverPng(Qt::green)},
                                         {"blue.png", "not a picture"},
                                         {"blue2.png", coverPng(Qt::blue)}};
        // Null and empty differ here: QByteArray() leaves the index out, while QByteArray("") adds
        // an index with nothing in it.
        if (!Index.isNull())
            members.append({"index.txt", Index});
        WritePackage(FDir.filePath("qmvr/bookIcon.dat"), members, 1);
    }

    // Builds the page at its design size, where positions are not scaled, and puts the animation
    // on the manual clock. The page takes in the covers while it is built, so writeCovers has to
    // come before this.
    std::unique_ptr<TChooseWorkFrame> page()
    {
        auto p = std::make_unique<TChooseWorkFrame>(FContext, nullptr);
        p->playAnimation.SetManual();
        p->resize(TChooseWorkFrame::DesignWidth, TChooseWorkFrame::DesignHeight);
        return p;
    }

    static QColor coverColour(const TChooseWorkFrame& Page)
    {
        const QImage& shown = Page.Image3->Picture();
        // The covers have a single colour, so one pixel is enough. Any other size is not a cover
        // and gives an invalid colour, equal to QColor().
        return shown.size() == QSize(15, 20) ? shown.pixelColor(0, 0) : QColor();
    }

    QTemporaryDir FDir;
    THomeworkContext FContext;
    int Made = 0;
};

} // namespace

TEST_F(ChooseWorkTest, CoversCycleFromTheSecondNameOn)
{
    // The blank line in the index must not become a name.
    writeCovers(StringToAnsi("red.png\r\ngreen.png\r\n\r\nblue2.png\r\n"));
    auto p = page();
    EXPECT_TRUE(p->playAnimation.Enabled());
    EXPECT_EQ(p->FBookWorkIconList, QStringList({"red.png", "green.png", "blue2.png"}));
    EXPECT_EQ(coverColour(*p), QColor()) << "the design picture until the first tick";
    // The position starts at the first name and moves on before a cover is shown, so green comes
    // first. After blue it returns to red, and five ticks pass the end of the three names once.
    const QColor expected[] = {Qt::green, Qt::blue, Qt::red, Qt::green, Qt::blue};
    for (const QColor& c : expected) {
        p->playAnimation.Advance(300);
        EXPECT_EQ(coverColour(*p), c);
    }
    // One millisecond short of the sixth tick.
    p->playAnimation.Advance(299);
    EXPECT_EQ(coverColour(*p), QColor(Qt::blue)) << "not yet the next";
}

TEST_F(ChooseWorkTest, CoversThatDoNotLoadLeaveTheTilePicture)
{
    // A cover that does not decode or is missing shows nothing, and the cycle goes on.
    writeCovers(StringToAnsi("red.png\nblue.png\nnone.png\n"));
    auto p = page();
    p->playAnimation.Advance(300); // blue.png: not a picture
    EXPECT_EQ(coverColour(*p), QColor());
    p->playAnimation.Advance(300); // none.png: not a member
    EXPECT_EQ(coverColour(*p), QColor());
    // The third tick comes back to the first name: two covers that failed did not stop the cycle.
    p->playAnimation.Advance(300);
    EXPECT_EQ(coverColour(*p), QColor(Qt::red));
    p.reset();

    // No package, no index, an empty index or a package that does not read: no timer.
    for (int c = 0; c < 4; ++c) {
        // 0 has no package, 1 a package without an index, 2 an empty index and 3 a file that is no
        // package.
        SCOPED_TRACE(c);
        const QString path = FDir.filePath("qmvr/bookIcon.dat");
        QFile::remove(path);
        if (c == 1)
            writeCovers(QByteArray());
        if (c == 2)
            writeCovers(QByteArray(""));
        if (c == 3) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("broken");
        }
        auto q = page();
        EXPECT_FALSE(q->playAnimation.Enabled());
        const QImage design = q->Image3->Picture();
        // Called by hand although the timer is off: with no covers to show, the handler has to
        // leave the design picture in place.
        q->playAnimationTimer();
        EXPECT_EQ(q->Image3->Picture(), design);
    }
    // Covers are decoration, so none of these failures may open a message box.
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

// Each tile makes its frame at the first click and uses it again later. The page listens to the
// frame's OnSendOut and hides the layer on the word "close".
TEST_F(ChooseWorkTest, TilesOpenTheirFramesInTheirLayers)
{
    auto p = page();
    p->show();
    p->Prepare("1");
    p->Image1->Click();
    // The second click shows what is repeated: Init ran once, while the server name and the user
    // are passed on at every opening.
    p->Image1->Click();
    EXPECT_EQ(FrameCalls,
              QStringList({"zuoye Init", "zuoye SetServerName http://127.0.0.1:1",
                           "zuoye SetMyUserInfo stu1 9 0", "zuoye SetServerName http://127.0.0.1:1",
                           "zuoye SetMyUserInfo stu1 9 0"}));
    EXPECT_TRUE(p->zuoyeLayout->isVisible());
    EXPECT_EQ(p->zuoyeLayout->geometry(), p->rect());
    EXPECT_EQ(p->zuoyeFrame->parentWidget(), p->zuoyeLayout);
    // The handler takes its word by reference, so it needs a variable and not a literal.
    QString close = "close";
    p->zuoyeFrame->OnSendOut(close);
    EXPECT_FALSE(p->zuoyeLayout->isVisible());
    QString other = "pos";
    p->zuoyeFrame->OnSendOut(other);
    EXPECT_FALSE(p->zuoyeLayout->isVisible());

    FrameCalls.clear();
    p->Image2->Click();
    p->Image3->Click();
    // The 1 is the value given to Prepare, kept by the page until the course list opens.
    EXPECT_EQ(FrameCalls, QStringList({"arranged Prepare", "list ReadLocalBookWorkHistory",
                                       "list AddLessonToFrame 1"}));
    EXPECT_TRUE(p->lyt_classList->isVisible());
    EXPECT_EQ(FContext.ClassListFrame->parentWidget(), p->lyt_classList);

    // Category practice: made once, then initialised again.
    FrameCalls.clear();
    p->Image4->Click();
    // The first opening makes the frame without a call to Init; the second, below, calls it.
    EXPECT_EQ(FrameCalls, QStringList());
    EXPECT_TRUE(p->lyt_classifyWork->isVisible());
    p->FClassifyFrame->OnSendOut(close);
    EXPECT_FALSE(p->lyt_classifyWork->isVisible());
    p->Image4->Click();
    EXPECT_EQ(FrameCalls, QStringList({"classify Init"}));
    EXPECT_TRUE(p->lyt_classifyWork->isVisible());
    EXPECT_EQ(Made, 4);

    // The course list is one for the program: a second page reuses it.
    TClassListFrameBase* list = FContext.ClassListFrame;
    auto second = page();
    second->Prepare("2");
    second->Image3->Click();
    EXPECT_EQ(FContext.ClassListFrame, list);
    // The one frame moves into the layer of the page that opens it, so the first page no longer
    // holds it.
    EXPECT_EQ(list->parentWidget(), second->lyt_classList);
    EXPECT_EQ(Made, 4);
    EXPECT_EQ(FrameCalls.last(), "list AddLessonToFrame 2");
}

TEST_F(ChooseWorkTest, EveryTileShowsAnIconOfItsOwn)
{
    auto p = page();
    QList<QImage> icons;
    for (TFadingPictureButton* tile : {p->Image1, p->Image2, p->Image3, p->Image4}) {
        // One fixed format makes the pixels comparable as plain numbers, whatever format the
        // picture was made in.
        const QImage picture = tile->Picture().convertToFormat(QImage::Format_ARGB32);
        // The icon stands on a plate in the card's upper part; some of it differs from the
        // plate's colour.
        const QRgb plate = picture.pixel(30, 126);
        // The plate's colour was taken at a point to the left of this box and below it. More than
        // a tenth of the box, 810 of its 8100 pixels, has to differ from it.
        const QRect box(40, 30, 90, 90);
        int drawn = 0;
        // bottom() and right() of a QRect are the last pixels inside it, hence <= in both loops.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                drawn += picture.pixel(x, y) != plate ? 1 : 0;
        EXPECT_GT(drawn, box.width() * box.height() / 10) << tile->objectName().toStdString();
        // Told apart by their shape, not only by their colour: where each is white.
        QImage white(box.size(), QImage::Format_Mono);
        // A new QImage has undefined contents, so every pixel is set, to 1 for opaque white and 0
        // otherwise. Two icons of one shape in different colours would give equal masks and fail
        // below.
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                white.setPixel(x, y,
                               picture.pixel(box.left() + x, box.top() + y) == qRgb(255, 255, 255));
        icons << white;
    }
    for (int i = 0; i < icons.size(); ++i)
        for (int j = i + 1; j < icons.size(); ++j)
            EXPECT_NE(icons[i], icons[j]) << i << " " << j;
}

TEST_F(ChooseWorkTest, UnsetFactoriesLeaveTheTilesWithoutEffect)
{
    // Cleared before the page is built. A click then has no frame to make and must not show an
    // empty layer either.
    FContext.StudentFrames = {};
    auto p = page();
    p->show();
    for (TFadingPictureButton* tile : {p->Image1, p->Image2, p->Image3, p->Image4})
        tile->Click();
    for (QWidget* layer :
         {p->zuoyeLayout, p->lyt_teacherArranged, p->lyt_classList, p->lyt_classifyWork})
        EXPECT_FALSE(layer->isVisible()) << layer->objectName().toStdString();
    EXPECT_EQ(FrameCalls, QStringList());
}

// Widths follow the page's width and heights its height, each by its own factor, so the tiles
// stretch when the proportions change.
TEST_F(ChooseWorkTest, TilesFollowThePageSizeAndTheWindowFits)
{
    auto p = page();
    p->Prepare("2");
    p->show();
    const QSize sizes[] = {{750, 475}, {1500, 950}, {1600, 1000}, {375, 238}};
    for (const QSize& s : sizes) {
        windowfit::Resize(*p, s);
        // At 1600 by 1000 the factors are about 2.133 and 2.105. The second tile then stands at
        // left 198 * 2.133 = 422 and top 200, and measures 363 by 432.
        const double a = s.width() / 750.0, b = s.height() / 475.0;
        // The tiles are 170 wide with gaps of 14, so each starts 184 after the one before, and the
        // last ends 14 short of 750.
        const int lefts[] = {14, 198, 382, 566};
        QWidget* layouts[] = {p->Layout1, p->Layout2, p->Layout3, p->Layout4};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(layouts[i]->geometry(),
                      QRect(int(std::lround(lefts[i] * a)), int(std::lround(95 * b)),
                            int(std::lround(170 * a)), int(std::lround(205 * b))))
                << s.width() << " tile " << i;
        // Below the design width only the tiles' places are checked, not whether the contents fit.
        if (s.width() >= 750) {
            EXPECT_TRUE(windowfit::Fits(*p)) << s.width();
        }
    }
    // The tiles' pictures fade in on hover over 0.2 s.
    EXPECT_EQ(p->Image1->HoverFade()->duration(), 200);
    EXPECT_EQ(p->Image1->HoverOpacity(), 0);
}

TEST_F(ChooseWorkTest, BackButtonOnlyForATeacherAndCloseReachesTheMainForm)
{
    auto p = page();
    p->Prepare("1");
    // isHidden and not isVisible, because this page is never shown: isVisible would be false with
    // or without the button.
    EXPECT_TRUE(p->Image6->isHidden());
    p->Prepare("2");
    EXPECT_FALSE(p->Image6->isHidden());
    p.reset();

    // A teacher who chose the student side.
    TForm1::TOptions o;
    o.ProgramFolder = FDir.path();
    o.LaunchRecord = "t1`9`1";
    o.ManualTimers = true;
    // The main form gets its start page from this factory, so the real page runs inside it and the
    // cast below finds it.
    o.StartPageFactory = [](THomeworkContext& Context, QWidget* Parent) {
        return new TChooseWorkFrame(Context, Parent);
    };
    TForm1 form(std::move(o));
    form.show();
    form.OpenStudentStart();
    auto* start = dynamic_cast<TChooseWorkFrame*>(form.StartPage());
    ASSERT_NE(start, nullptr);
    // The test does not call Prepare here; opening the student side through the form has to leave
    // the button showing.
    EXPECT_FALSE(start->Image6->isHidden());
    EXPECT_TRUE(form.lyt_chooseHomeWork->isVisible());
    // The page only sends its word; the form has to hide the page and bring back the choice of
    // mode.
    start->Image6->Click();
    EXPECT_FALSE(form.lyt_chooseHomeWork->isVisible());
    EXPECT_TRUE(form.lyt_chooseMode->isVisible());
}

} // namespace homework
