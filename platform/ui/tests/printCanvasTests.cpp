/*
 * Checks the two canvases behind the one drawing interface: one paints through a QPainter, the
 * other stores its calls. Callers set Stroke, Fill and Font on the canvas, and the draw calls that
 * follow use them. The painting tests draw on a small white picture and read its pixels back, the
 * recorder test reads the stored calls, and text measuring is compared between both. The last test
 * checks which installed fonts the page font names lead to.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <functional>

#include "platform/ui/printCanvas.h"

namespace {

// A white picture at the printer's resolution, so one canvas unit is one pixel.
struct TPicture {
    TPicture() : Image(120, 80, QImage::Format_ARGB32)
    {
        // QImage takes its resolution in dots per metre, and an inch is 0.0254 m.
        const int dotsPerMeter = qRound(CanvasUnitsPerInch / 0.0254);
        Image.setDotsPerMeterX(dotsPerMeter);
        Image.setDotsPerMeterY(dotsPerMeter);
        // A new QImage has undefined pixels; both the blank checks and Inked() need white to start
        // from.
        Image.fill(Qt::white);
    }
    // Paints with Draw on a fresh canvas and ends the painter.
    void Paint(const std::function<void(TPrintCanvas&)>& Draw)
    {
        // The painter is declared first, so it outlives the canvas and ends before anyone reads
        // the picture.
        QPainter painter(&Image);
        TPainterCanvas canvas(&painter);
        Draw(canvas);
    }
    // Drops the alpha byte, so results compare with plain 0xRRGGBB values.
    QRgb At(int x, int y) const { return Image.pixel(x, y) & 0xFFFFFF; }
    // Bounds of the pixels that are not white.
    QRect Inked() const
    {
        // Starts as a null rectangle and grows by one pixel at a time; it stays empty when nothing
        // was painted.
        QRect r;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (At(x, y) != 0xFFFFFF)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    QImage Image;
};

} // namespace

TEST(PainterCanvas, ShapesPaintWithFillAndStroke)
{
    struct TCase {
        const char* Name;
        std::function<void(TPrintCanvas&)> Draw;
        QPoint Inked; // a pixel the shape covers
        QPoint Blank; // a pixel it leaves white
    };
    // Spans 20 to 60 both ways. The point (22, 22) lies in it but about 25 from the centre (40,
    // 40), so an ellipse of radius 20 leaves it white.
    const QRectF box(20, 20, 40, 40);
    const TCase cases[] = {
        {"filled rectangle", [&](TPrintCanvas& c) { c.FillRect(box); }, {40, 40}, {15, 40}},
        {"outlined rectangle", [&](TPrintCanvas& c) { c.DrawRect(box); }, {20, 40}, {40, 40}},
        {"filled ellipse", [&](TPrintCanvas& c) { c.FillEllipse(box); }, {40, 40}, {22, 22}},
        {"outlined ellipse", [&](TPrintCanvas& c) { c.DrawEllipse(box); }, {40, 20}, {40, 40}},
        {"filled polygon",
         [](TPrintCanvas& c) {
             // At y = 25 this triangle reaches only from x = 37.5 to 42.5, which leaves (22, 25)
             // white.
             c.FillPolygon(QPolygonF({{20, 60}, {60, 60}, {40, 20}}));
         },
         {40, 50},
         {22, 25}},
        {"outlined polygon",
         [](TPrintCanvas& c) {
             c.DrawPolygon(QPolygonF({{20, 60}, {60, 60}, {40, 20}}));
         },
         {40, 60},
         {40, 50}},
        {"line",
         [](TPrintCanvas& c) {
             c.DrawLine({10, 70}, {110, 70});
         },
         {60, 70},
         {60, 60}},
    };
    for (const TCase& t : cases) {
        TPicture picture;
        picture.Paint([&](TPrintCanvas& c) {
            // Each shape gets both a blue stroke and a red fill, so one that uses the wrong one
            // shows the wrong colour.
            c.Stroke = {0xFF0000FF, 3};
            c.Fill = {0xFFFF0000, TBrushKind::Solid};
            t.Draw(c);
        });
        // The first word of the name picks the expected colour, so a new case that fills must have
        // a name starting with "filled".
        const bool filled = QString::fromLatin1(t.Name).startsWith(QLatin1String("filled"));
        EXPECT_EQ(picture.At(t.Inked.x(), t.Inked.y()), filled ? 0xFF0000u : 0x0000FFu) << t.Name;
        EXPECT_EQ(picture.At(t.Blank.x(), t.Blank.y()), 0xFFFFFFu) << t.Name;
    }
}

TEST(PainterCanvas, FillKindNoneAndOpacityChangeWhatShows)
{
    TPicture picture;
    picture.Paint([](TPrintCanvas& c) {
        // The colour is opaque black, so only the kind None keeps the first rectangle from
        // showing.
        c.Fill = {TAlphaColors::Black, TBrushKind::None};
        c.FillRect(QRectF(0, 0, 40, 40));
        c.Fill.Kind = TBrushKind::Solid;
        c.FillRect(QRectF(60, 0, 40, 40), 0.5f);
    });
    EXPECT_EQ(picture.At(20, 20), 0xFFFFFFu);
    // Black at half opacity over white gives 255 * 0.5, about 128.
    EXPECT_NEAR(qRed(picture.Image.pixel(80, 20)), 128, 2);
}

TEST(PainterCanvas, TextIsCentredInItsRectangleInTheFillColour)
{
    TPicture picture;
    const QRectF box(10, 10, 100, 60);
    picture.Paint([&](TPrintCanvas& c) {
        c.Font = {QStringLiteral("Times New Roman"), 30, true};
        c.Fill.Color = 0xFFFF0000;
        c.FillText(box, QStringLiteral("88"));
    });
    const QRect ink = picture.Inked();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), box.center().x(), 2);
    EXPECT_NEAR(ink.center().y(), box.center().y(), 3);
    // 30 * 0.66 is 19.8, so heights from 15.8 to 23.8 pass.
    EXPECT_NEAR(ink.height(), 30 * 0.66, 4); // the digits' height in a 30-unit font
    // The middle may fall between the two digits. White and red both have a full red channel, so
    // either passes while black ink fails.
    const QRgb mid = picture.Image.pixel(ink.center());
    EXPECT_GT(qRed(mid), 200);
}

TEST(PainterCanvas, TextMeasuresInCanvasUnitsOnAnyDevice)
{
    // The same font measures the same at the printer's resolution and at 300 dpi.
    QImage fine(10, 10, QImage::Format_ARGB32);
    // 300 / 0.0254 rounds to 11811 dots a metre. It is set before the painter starts on the image.
    fine.setDotsPerMeterX(qRound(300 / 0.0254));
    fine.setDotsPerMeterY(qRound(300 / 0.0254));
    QPainter painter(&fine);
    TPainterCanvas canvas(&painter);
    TCanvasRecorder recorder;
    for (TPrintCanvas* c :
         {static_cast<TPrintCanvas*>(&canvas), static_cast<TPrintCanvas*>(&recorder)})
        c->Font = {QStringLiteral("Times New Roman"), 20, true};
    EXPECT_NEAR(canvas.TextWidth("888"), recorder.TextWidth("888"), 0.5);
    EXPECT_NEAR(canvas.TextHeight("888"), recorder.TextHeight("888"), 0.5);
    // Bold digits of Times are half the font size wide.
    EXPECT_NEAR(recorder.TextWidth("888"), 30, 1);
    // Measuring follows the current font: three digits of half the size give 3 * 10 = 30 at size
    // 20 and 3 * 20 = 60 at size 40.
    recorder.Font.Size = 40;
    EXPECT_NEAR(recorder.TextWidth("888"), 60, 2);
}

TEST(CanvasRecorder, StoresEachCallWithTheStateItWasDrawnIn)
{
    TCanvasRecorder recorder;
    TPrintCanvas& c = recorder;
    c.Stroke = {TAlphaColors::Black, 2};
    c.DrawLine({1, 2}, {5, 2});
    c.Fill.Color = TAlphaColors::White;
    c.Font = {QStringLiteral("宋体"), 17, false};
    // The two spaces inside the text must come back unchanged.
    c.FillText(QRectF(0, 0, 10, 10), QStringLiteral("总  谱"), 0.5f);
    ASSERT_EQ(recorder.Calls.size(), 2);
    const TCanvasCall& line = recorder.Calls[0];
    EXPECT_EQ(line.Op, TCanvasOp::DrawLine);
    EXPECT_EQ(line.Points, QPolygonF(QList<QPointF>{{1, 2}, {5, 2}}));
    EXPECT_EQ(line.State.Stroke.Thickness, 2);
    const TCanvasCall& text = recorder.Calls[1];
    EXPECT_EQ(text.Text, QStringLiteral("总  谱"));
    EXPECT_EQ(text.Opacity, 0.5f);
    EXPECT_EQ(text.State.Font.Family, QStringLiteral("宋体"));
    EXPECT_EQ(text.State.Fill.Color, TAlphaColors::White);
    EXPECT_EQ(recorder.Texts(), QStringList{QStringLiteral("总  谱")});
    EXPECT_EQ(recorder.Of(TCanvasOp::DrawLine).size(), 1);
}

TEST(PrintFonts, PageFontNamesMapToInstalledFonts)
{
    // The expected names hold only under the project's own font configuration, so with another one
    // the test is skipped.
    if (!PrintFontsConfig().endsWith(QLatin1String("platform/ui/fonts/fonts.conf")))
        GTEST_SKIP() << "FONTCONFIG_FILE was set by the user: " << PrintFontsConfig().toStdString();
    const std::pair<const char*, const char*> names[] = {
        {"宋体", "AR PL UMing CN"},
        {"楷体_GB2312", "AR PL UKai CN"},
        {"Times New Roman", "Liberation Serif"},
        {"Tahoma", "DejaVu Sans"},
    };
    // QFontInfo tells the family really used; QFont would just repeat the name asked for.
    for (auto [asked, installed] : names)
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(asked))).family(), QString::fromUtf8(installed))
            << asked;
}
