// The checks of the screen tour, each shown a window made with the fault on purpose and the
// same window without it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/selfListView.h"
#include "platform/rtl/missingFiles.h"
#include "platform/ui/windowPlacement.h"
#include "tools/screens/screenChecks.h"

namespace {

using namespace screens;

// A control that paints its caption itself into a box of its rectangle, as owner-drawn
// buttons do, clipped to the box.
class TCaptionBox : public QWidget {
public:
    TCaptionBox(const QString& Caption, QWidget* Parent) : QWidget(Parent), FCaption(Caption) {}

protected:
    // The caption has no getter, so a check can learn it only from this drawing call. Text wider
    // than the control is centred and loses both its ends.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawText(rect(), Qt::AlignCenter, FCaption);
    }

private:
    QString FCaption;
};

// A control that paints a picture of Source's size into Target, or tiles it.
class TPictureBox : public QWidget {
public:
    TPictureBox(QSize Source, QRect Target, bool Tiled, QWidget* Parent)
        : QWidget(Parent), FPicture(Source), FTarget(Target), FTiled(Tiled)
    {
        // A new pixmap's content is undefined until it is filled; the colour itself does not
        // matter, since the cases differ in sizes and in tiling.
        FPicture.fill(Qt::darkGreen);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Tiling repeats the picture at its own size, while drawPixmap stretches the whole of it
        // to FTarget, which is where proportions can be lost.
        if (FTiled)
            p.drawTiledPixmap(FTarget, FPicture);
        else
            p.drawPixmap(FTarget, FPicture);
    }

private:
    QPixmap FPicture;
    QRect FTarget;
    bool FTiled;
};

// A window of 300 × 200 holding what Build puts in it, shown.
struct TWindow {
    // Owns the window and, through Qt's parent links, every control Build creates with the window
    // as its parent.
    std::unique_ptr<QWidget> Window;
    explicit TWindow(const std::function<void(QWidget*)>& Build)
    {
        Window = std::make_unique<QWidget>();
        Window->setObjectName(QStringLiteral("window"));
        Window->resize(300, 200);
        // Created before Build runs, so it lies beneath the controls made there. It has no text
        // and no children, and must not count as a page itself.
        auto* backdrop = new QLabel(Window.get());
        backdrop->setGeometry(Window->rect());
        backdrop->setStyleSheet(QStringLiteral("background: #dfe8f0"));
        Build(Window.get());
        // Shown after Build, so that the children become visible along with the window; one added
        // later would need a show() of its own.
        Window->show();
    }
    // Draws the window anew on each call, runs all the checks and keeps the findings of one kind,
    // so a finding of another kind does not disturb a case.
    QList<TFinding> Findings(const QString& Kind) const
    {
        QList<TFinding> out;
        for (const TFinding& f : CheckWindow(*Window, Window->grab().toImage())) {
            if (f.Kind == Kind)
                out.append(f);
        }
        return out;
    }
};

// Returns the widget with its own type, so that creation, placing and further setup can be
// chained. The widget needs its parent beforehand: Geometry is relative to it, and the parent
// keeps ownership. Name becomes part of the path a finding reports.
template <typename T> T* Placed(T* Widget, QRect Geometry, const char* Name)
{
    Widget->setObjectName(QLatin1String(Name));
    Widget->setGeometry(Geometry);
    return Widget;
}

QString Lines(const QList<TFinding>& Findings)
{
    QStringList out;
    for (const TFinding& f : Findings)
        out << f.Text();
    return out.join(u'\n');
}

// Found says whether at least one finding of the kind under test is expected, not how many.
struct TCase {
    const char* Why;
    std::function<void(QWidget*)> Build;
    bool Found;
};

void CheckCases(const QString& Kind, const std::vector<TCase>& Cases)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Why);
        // Each case gets a fresh window, destroyed at the end of the turn, so no control or style
        // sheet reaches the next case.
        const TWindow w(c.Build);
        const QList<TFinding> found = w.Findings(Kind);
        // The findings are printed on failure: they show what was wrongly reported, and an empty
        // text means that an expected finding did not come.
        EXPECT_EQ(!found.isEmpty(), c.Found) << Lines(found).toStdString();
    }
}

TEST(ScreenChecks, CutTextIsATextWiderOrTallerThanItsRoom)
{
    // The lambdas hold this by reference, which is sound because CheckCases runs them all before
    // it returns.
    const QString caption = QStringLiteral("确定并保存设置");
    CheckCases(kind::CutText,
               {
                   {"a button whose caption fits",
                    [&](QWidget* W) {
                        Placed(new QPushButton(caption, W), {10, 10, 160, 30}, "b");
                    },
                    false},
                   {"a button too narrow for its caption",
                    [&](QWidget* W) {
                        // Seven characters in 40 pixels leave less than 6 for each, even before
                        // the button's own margins.
                        Placed(new QPushButton(caption, W), {10, 10, 40, 30}, "b");
                    },
                    true},
                   {"a label too low for its text",
                    [&](QWidget* W) {
                        // The width of 200 is ample, so the height of 6 is what has to be found.
                        Placed(new QLabel(caption, W), {10, 10, 200, 6}, "l");
                    },
                    true},
                   {"an owner-drawn caption in too small a box",
                    [&](QWidget* W) {
                        Placed(new TCaptionBox(caption, W), {10, 10, 30, 30}, "c");
                    },
                    true},
                   {"an owner-drawn caption with room",
                    [&](QWidget* W) {
                        Placed(new TCaptionBox(caption, W), {10, 10, 200, 30}, "c");
                    },
                    false},
                   {"a line edit scrolls its text",
                    [&](QWidget* W) {
                        // Fourteen characters in 40 pixels surely overflow; nothing is found
                        // because a line edit is not judged, not because the text fits.
                        Placed(new QLineEdit(caption + caption, W), {10, 10, 40, 30}, "e");
                    },
                    false},
                   {"a combo box eliding its text without a tool tip",
                    [&](QWidget* W) {
                        auto* combo = Placed(new QComboBox(W), {10, 10, 70, 30}, "c");
                        // The first item added to an empty combo box becomes the current one, so
                        // this text is drawn without selecting it.
                        combo->addItem(caption + caption);
                    },
                    true},
                   {"a combo box eliding its text with the whole in its tool tip",
                    [&](QWidget* W) {
                        auto* combo = Placed(new QComboBox(W), {10, 10, 70, 30}, "c");
                        combo->addItem(caption + caption);
                        // The tool tip must hold the whole text, not the elided one, to excuse the
                        // cut.
                        combo->setToolTip(caption + caption);
                    },
                    false},
               });
}

TEST(ScreenChecks, CutTextOfAListsRowIsFoundThroughThePicturesTheListKeeps)
{
    // The list paints each row into a picture of its own and copies the pictures on: the row's
    // text is still judged against the list's rectangle.
    int record = 0; // what the row shows; a row without a record is not drawn
    // The row is 300 wide and its text starts at 160. In a list of 90 that is 70 pixels beyond the
    // right edge, yet it counts as cut; in a list of 400 the whole row shows.
    for (const int listWidth : {90, 400}) {
        SCOPED_TRACE(listWidth);
        const TWindow w([&](QWidget* W) {
            auto* list = Placed(new TSelfListView(W), {10, 10, listWidth, 100}, "list");
            auto row = std::make_unique<TSelfListItem>();
            row->SetFWidth(300);
            row->SetFHeight(30);
            // The row is given the address of record, which is why record is declared outside the
            // loop and outlives each window.
            row->SetData(&record);
            row->OnDrawItem = [](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
                Canvas.drawText(DST.adjusted(160, 0, 0, 0), Qt::AlignVCenter,
                                QStringLiteral("2026-12-10"));
            };
            // The list takes the row over here, so its size, record and drawing callback are set
            // before.
            list->Add(std::move(row));
        });
        // Exactly one finding is expected: the text painted into the row's picture and then copied
        // on must not be reported twice. The 250 merely separates the two widths.
        EXPECT_EQ(w.Findings(kind::CutText).size(), listWidth < 250 ? 1 : 0)
            << Lines(w.Findings(kind::CutText)).toStdString();
    }
}

TEST(ScreenChecks, ARowScrolledPartlyPastTheListsBottomIsJudgedAgainstItsOwnRow)
{
    // Four rows of 30 in a list 100 high: the last shows its top 10 pixels only, and its text,
    // centred in the row, lies below the list's edge. Out of view is not cut; a text too tall
    // for the row it is drawn in is, though the row stands there.
    int record = 0;
    // The last row spans 90 to 120, so its centred text has its middle at 105, 5 pixels below the
    // list's edge at 100. A text of 15 fits the row's height of 30, one of 44 does not.
    for (const int lastSize : {15, 44}) {
        SCOPED_TRACE(lastSize);
        const TWindow w([&](QWidget* W) {
            auto* list = Placed(new TSelfListView(W), {0, 10, 300, 100}, "list");
            for (int i = 0; i < 4; ++i) {
                auto row = std::make_unique<TSelfListItem>();
                row->SetFWidth(300);
                row->SetFHeight(30);
                row->SetData(&record);
                // The first three rows keep a text that fits, so the size of the last row's text
                // is the one thing that changes between the two turns.
                const int size = i == 3 ? lastSize : 15;
                // Captured by value, since the callback runs when the window is drawn, after this
                // turn of the loop has ended.
                row->OnDrawItem = [size](TListObject*, QPainter& Canvas, const QRectF& DST,
                                         float&) {
                    // A painter's font cannot be changed in place, so a copy is altered and set
                    // back. A size in pixels keeps the comparison with the row's height
                    // independent of the screen's resolution.
                    QFont font = Canvas.font();
                    font.setPixelSize(size);
                    Canvas.setFont(font);
                    Canvas.drawText(DST, Qt::AlignVCenter, QStringLiteral("刘洋【7级】"));
                };
                list->Add(std::move(row));
            }
        });
        const QList<TFinding> found = w.Findings(kind::CutText);
        EXPECT_EQ(!found.isEmpty(), lastSize > 30) << Lines(found).toStdString();
    }
}

TEST(ScreenChecks, SqueezedPictureIsOneDrawnOutOfItsProportions)
{
    // Must live until CheckCases returns, as the style sheet below loads the picture from this
    // folder by its path.
    QTemporaryDir folder;
    const QString skin = folder.filePath(QStringLiteral("progress.png"));
    QImage border(14, 14, QImage::Format_ARGB32);
    border.fill(Qt::darkBlue);
    ASSERT_TRUE(border.save(skin));
    CheckCases(kind::SqueezedPicture,
               {
                   {"drawn at its own proportions, larger",
                    [](QWidget* W) {
                        // The ratio is 5 on both sides, 100:20 and 200:40, so enlarging alone is
                        // no finding. The control is larger than the target, which keeps clipping
                        // out of the case.
                        Placed(new TPictureBox({100, 20}, {0, 0, 200, 40}, false, W),
                               {10, 10, 250, 50}, "p");
                    },
                    false},
                   {"a caption picture squeezed to a third of its width",
                    [](QWidget* W) {
                        // The ratio falls from 90:30 = 3 to 30:30 = 1, far more than the tenth
                        // allowed.
                        Placed(new TPictureBox({90, 30}, {0, 0, 30, 30}, false, W),
                               {10, 10, 100, 50}, "p");
                    },
                    true},
                   {"a label stretching its picture over its box",
                    [](QWidget* W) {
                        auto* label = Placed(new QLabel(W), {10, 10, 40, 40}, "l");
                        QPixmap picture(100, 20);
                        picture.fill(Qt::red);
                        label->setPixmap(picture);
                        // This setting makes the label stretch the picture, here from 100 x 20 to
                        // 40 x 40; otherwise it would be drawn at its own size.
                        label->setScaledContents(true);
                    },
                    true},
                   {"a background tiled over its box",
                    [](QWidget* W) {
                        Placed(new TPictureBox({16, 16}, {0, 0, 200, 40}, true, W),
                               {10, 10, 250, 50}, "p");
                    },
                    false},
                   {"a progress bar skinned with a border picture cut in nine",
                    [&](QWidget* W) {
                        auto* bar = Placed(new QProgressBar(W), {10, 10, 250, 20}, "p");
                        bar->setValue(50);
                        // Borders of 5 leave a middle of 14 - 10 = 4 pixels each way, which is
                        // stretched to 240 x 10 in a bar of 250 x 20. The slices do lose their
                        // proportions and must still not be reported.
                        bar->setStyleSheet(
                            QStringLiteral("QProgressBar { border-image: url(\"%1\") 5 5 5 5 "
                                           "stretch stretch; border-width: 5px; }")
                                .arg(skin));
                    },
                    false},
                   {"a strip of one pixel stretched",
                    [](QWidget* W) {
                        // From 1:30 to 200:30 the ratio changes 200 times over, but a source one
                        // pixel wide is exempt.
                        Placed(new TPictureBox({1, 30}, {0, 0, 200, 30}, false, W),
                               {10, 10, 250, 50}, "p");
                    },
                    false},
               });
}

// A page: a frame holding a control of its own.
QWidget* Page(QWidget* Parent, QRect Geometry, const char* Name)
{
    // Geometry has to be at least 45 x 25, or the caption would reach outside the page and add a
    // layers finding of its own.
    QWidget* page = Placed(new QWidget(Parent), Geometry, Name);
    Placed(new QLabel(QStringLiteral("页"), page), {5, 5, 40, 20}, "caption");
    return page;
}

TEST(ScreenChecks, LayersArePagesShownOverEachOtherAndControlsOutsideTheirParent)
{
    CheckCases(kind::Layers,
               {
                   {"a page beside another",
                    [](QWidget* W) {
                        Page(W, {0, 0, 150, 200}, "a");
                        // The first page covers x 0 to 149 and this one starts at 150, so they
                        // touch without sharing a pixel.
                        Page(W, {150, 0, 150, 200}, "b");
                    },
                    false},
                   {"a page shown while the page before it stays under it",
                    [](QWidget* W) {
                        Page(W, {0, 0, 300, 200}, "before");
                        Page(W, {0, 0, 300, 200}, "after");
                    },
                    true},
                   {"the same, the one in front marked as an overlay",
                    [](QWidget* W) {
                        Page(W, {0, 0, 300, 200}, "before");
                        // The mark goes on the page in front, the one created last, which lies
                        // wholly over the page before it.
                        MarkLayered(Page(W, {50, 50, 100, 100}, "panel"));
                    },
                    false},
                   {"a page over a plain backdrop",
                    [](QWidget* W) {
                        Page(W, {20, 20, 200, 100}, "page");
                    },
                    false},
                   {"a control reaching outside its parent",
                    [](QWidget* W) {
                        QWidget* page = Page(W, {0, 0, 150, 100}, "page");
                        // The label ends at 120 + 60 = 180 in a page 150 wide, so 30 pixels of it
                        // are outside.
                        Placed(new QLabel(QStringLiteral("外"), page), {120, 10, 60, 20}, "out");
                    },
                    true},
               });
}

TEST(ScreenChecks, BlankWindowIsADrawingOfOneColour)
{
    // Not a TWindow, whose backdrop would cover the window in another colour than the #ffffff
    // expected below.
    QWidget white;
    white.setObjectName(QStringLiteral("white"));
    white.resize(200, 100);
    white.setStyleSheet(QStringLiteral("background: white"));
    white.show();
    const QList<TFinding> found = CheckWindow(white, white.grab().toImage());
    // CheckWindow is called unfiltered here, so the blank window must give no finding of any other
    // kind either.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].Text(), QStringLiteral("blank window: white: the whole window is #ffffff"));

    // A child added to a visible window stays hidden until shown. The style sheet gives the label
    // a white background too, so its glyphs are what brings in a second colour.
    Placed(new QLabel(QStringLiteral("内容"), &white), {10, 10, 80, 20}, "text")->show();
    EXPECT_TRUE(CheckWindow(white, white.grab().toImage()).isEmpty());
}

TEST(ScreenChecks, ForeignTextIsAnEnglishCaptionOfAButtonTabOrMessageBox)
{
    // A single letter is not a word, and one Chinese character outweighs the Latin letters in
    // "SGF文件". The exception for "Go" holds for the whole caption, so "Go on" is English. The "&"
    // of a shortcut changes nothing.
    const struct {
        const char* Caption;
        bool English;
    } captions[] = {
        {"OK", true},   {"&Cancel", true},  {"确定", false},      {"19路", false}, {"A", false},
        {"1.5", false}, {"SGF文件", false}, {"Yes to all", true}, {"Go", false},   {"Go on", true},
    };
    for (const auto& c : captions)
        EXPECT_EQ(IsEnglish(QString::fromUtf8(c.Caption)), c.English) << c.Caption;

    CheckCases(kind::ForeignText,
               {
                   {"a button captioned in Chinese",
                    [](QWidget* W) {
                        Placed(new QPushButton(QStringLiteral("取消"), W), {10, 10, 80, 30}, "b");
                    },
                    false},
                   {"a button captioned in English",
                    [](QWidget* W) {
                        Placed(new QPushButton(QStringLiteral("Cancel"), W), {10, 10, 80, 30}, "b");
                    },
                    true},
                   {"a tab captioned in English",
                    [](QWidget* W) {
                        auto* tabs = Placed(new QTabBar(W), {10, 10, 200, 30}, "t");
                        tabs->addTab(QStringLiteral("大厅"));
                        // The first tab added is the current one, so this finding comes from a tab
                        // that is not selected.
                        tabs->addTab(QStringLiteral("Room"));
                    },
                    true},
               });

    // One record is judged twice with different button captions; no box is shown, as the captions
    // come from the function passed in.
    const QList<TMessageRecord> asked{
        {PlatformTitle, QStringLiteral("确实要退出吗？"), TMsgButtons::YesNo}};
    const QList<TFinding> english = CheckMessages(asked, [](TMsgButtons) {
        return QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
    });
    // Both captions are English, yet there is one finding for the box, not one for each button.
    ASSERT_EQ(english.size(), 1);
    EXPECT_EQ(
        english[0].Text(),
        QStringLiteral("foreign text: message box: \"确实要退出吗？\" offers \"Yes\" \"No\""));
    EXPECT_TRUE(CheckMessages(asked, [](TMsgButtons) {
                    return QStringList{QStringLiteral("是"), QStringLiteral("否")};
                }).isEmpty());
}

TEST(ScreenChecks, MissingPicturesAreEveryFileReportedOnceUntilTaken)
{
    // The reports are shared by the whole process, so what earlier tests left behind is taken away
    // first.
    TakeMissingFiles();
    ReportMissingFile(QStringLiteral("tb/b6.png"));
    ReportMissingFile(QStringLiteral("wav/move.wav"));
    ReportMissingFile(QStringLiteral("tb/b6.png"));
    // Three reports with one name repeated give two files, and taking them empties the store, as
    // the last check confirms.
    const QList<TFinding> found = CheckMissing(TakeMissingFiles());
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].Text(),
              QStringLiteral("missing picture: tb/b6.png: asked for and not found"));
    EXPECT_EQ(found[1].Where, QStringLiteral("wav/move.wav"));
    EXPECT_TRUE(TakeMissingFiles().isEmpty());
}

TEST(ScreenChecks, AFindingIsOneLineWhateverItsDetailHolds)
{
    // The known list holds one finding a line, so a line break kept from a message's text would
    // split the finding when the list is read back.
    const TFinding f{kind::ForeignText, QStringLiteral("message box"),
                     QStringLiteral("\"第一行\n第二行\" offers \"OK\"")};
    EXPECT_EQ(f.Text(),
              QStringLiteral("foreign text: message box: \"第一行 第二行\" offers \"OK\""));
}

} // namespace
