/*
 * Prints to PDF files in a temporary folder and reads them back with the poppler tools as text,
 * page counts, font tables and pixels. A document runs from BeginDoc through drawing on the
 * canvas, with NewPage where needed, to EndDoc, and the tests read a file only after that. Tests
 * that need the tools are skipped without them. The dialog service and the installed printer are
 * shared by the whole program, so the tests that set them to local objects put null back before
 * those objects go.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/ui/printer.h"
#include "platform/ui/tests/pdfTools.h"

namespace {

// A PDF printer writing into a fresh temporary folder.
struct TPdfPrinter {
    TPdfPrinter() : Printer(Dir.filePath(QStringLiteral("out.pdf"))) {}
    // Must stay ahead of Printer: members are built in this order, and the printer's path comes
    // from the folder. On the way out the printer goes first, then the folder with its files.
    QTemporaryDir Dir;
    TPrinter Printer;
};

} // namespace

TEST(Printer, LandscapeTurnsThePage)
{
    TPdfPrinter pdf;
    TPrinter& p = pdf.Printer;
    p.SetOrientation(TPrinterOrientation::poPortrait);
    // Measured in portrait, so that landscape can be checked as an exact swap of the two.
    const int32_t w = p.PageWidth(), h = p.PageHeight();
    EXPECT_GT(h, w);
    p.SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_EQ(p.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(p.PageWidth(), h);
    EXPECT_EQ(p.PageHeight(), w);
    // A page is between 7 and 17 inches either way.
    EXPECT_GT(p.PageWidth(), 7 * CanvasUnitsPerInch);
    EXPECT_LT(p.PageWidth(), 17 * CanvasUnitsPerInch);
}

TEST(Printer, EachDocumentIsAFileOfItsOwnWithItsPages)
{
    if (!PdfToolsFound())
        GTEST_SKIP() << "poppler-utils missing";
    TPdfPrinter pdf;
    TPrinter& p = pdf.Printer;
    p.SetOrientation(TPrinterOrientation::poLandscape);
    for (int doc = 1; doc <= 3; ++doc) {
        p.BeginDoc();
        EXPECT_TRUE(p.Printing());
        TPrintCanvas& c = p.Canvas();
        c.Font = {QStringLiteral("宋体"), 20, false};
        c.FillText(QRectF(0, 0, 300, 40), QStringLiteral("分谱") + QString::number(doc));
        // Only the second document gets a second page, hence the page counts 1, 2, 1. The canvas
        // reference taken before NewPage goes on to draw on the new page.
        if (doc == 2) {
            p.NewPage();
            c.FillText(QRectF(0, 0, 300, 40), QStringLiteral("second page"));
        }
        p.EndDoc();
    }
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(p.DocumentCount(), 3);
    const QStringList files = p.PrintedFiles();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), QStringLiteral("out.pdf"));
    // The first document takes the given name as it is; later ones add their number before the
    // extension.
    EXPECT_EQ(QFileInfo(files[1]).fileName(), QStringLiteral("out_2.pdf"));
    EXPECT_EQ(QFileInfo(files[2]).fileName(), QStringLiteral("out_3.pdf"));
    for (int doc = 1; doc <= 3; ++doc) {
        // Documents count from 1 and the list from 0, so document 2 is files[1], out_2.pdf.
        const QString text = PdfText(files[doc - 1]);
        EXPECT_TRUE(text.contains(QStringLiteral("分谱") + QString::number(doc))) << doc;
        EXPECT_EQ(PdfPageCount(files[doc - 1]), doc == 2 ? 2 : 1) << doc;
    }
    EXPECT_TRUE(PdfText(files[1]).contains(QStringLiteral("second page")));
}

TEST(Printer, PageFontsAreEmbeddedAsTheirInstalledFonts)
{
    if (!PdfToolsFound())
        GTEST_SKIP() << "poppler-utils missing";
    if (!PrintFontsConfig().endsWith(QLatin1String("platform/ui/fonts/fonts.conf")))
        GTEST_SKIP() << "FONTCONFIG_FILE was set by the user";
    TPdfPrinter pdf;
    TPrinter& p = pdf.Printer;
    p.BeginDoc();
    TPrintCanvas& c = p.Canvas();
    const char* families[] = {"宋体", "楷体_GB2312", "Times New Roman", "Tahoma"};
    for (int i = 0; i < 4; ++i) {
        c.Font = {QString::fromUtf8(families[i]), 14, false};
        // Rows start at 0, 40, 80 and 120 and are 30 high, so the four fonts do not overlap.
        c.FillText(QRectF(0, 40 * i, 300, 30), QStringLiteral("白方：  不详 123"));
    }
    p.EndDoc();
    // With no printed file, value(0) gives an empty name, and the test fails on the missing fonts
    // instead of reading past the list.
    const QString fonts = PdfFonts(p.PrintedFiles().value(0));
    // Only parts of names are searched for, since a PDF may put a subset prefix before a font's
    // name.
    for (const char* installed : {"UMing", "UKai", "LiberationSerif", "DejaVuSans"})
        EXPECT_TRUE(fonts.contains(QLatin1String(installed))) << installed << "\n"
                                                              << fonts.toStdString();
}

TEST(Printer, CanvasUnitsArePixelsOfTheNominalResolution)
{
    if (!PdfToolsFound())
        GTEST_SKIP() << "poppler-utils missing";
    TPdfPrinter pdf;
    TPrinter& p = pdf.Printer;
    p.SetOrientation(TPrinterOrientation::poLandscape);
    p.BeginDoc();
    TPrintCanvas& c = p.Canvas();
    c.Fill = {TAlphaColors::Black, TBrushKind::Solid};
    c.FillRect(QRectF(100, 100, 50, 20));
    p.EndDoc();
    // Rendered at as many dots an inch as the canvas has units, so one pixel is one unit.
    const QImage page = PdfPage(p.PrintedFiles().value(0), 1, CanvasUnitsPerInch);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    // The painted area sits at the page margin plus (100, 100), 50 by 20 pixels.
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    EXPECT_NEAR(ink.width(), 50, 1);
    EXPECT_NEAR(ink.height(), 20, 1);
    // The left side is twice the ink's centre. On the canvas the centre is 100 + 25 = 125, and
    // twice an even side margin is page width less printable width. With a page of 1100 and 1000
    // printable, the margin is 50, the ink covers 150 to 199, and 150 + 199 + 1 = 250 + 100.
    EXPECT_NEAR(ink.left() + ink.right() + 1, 2 * 125 + page.width() - p.PageWidth(), 3);
}

TEST(Printer, MisuseAndUnwritableFilesRaise)
{
    TPdfPrinter pdf;
    TPrinter& p = pdf.Printer;
    EXPECT_THROW(p.EndDoc(), EPrinterError);
    EXPECT_THROW(p.NewPage(), EPrinterError);
    // Drawing with no document open draws nothing and does not fail.
    p.Canvas().FillRect(QRectF(0, 0, 10, 10));
    p.BeginDoc();
    // The refused second start leaves the first document open, so the EndDoc below still succeeds.
    EXPECT_THROW(p.BeginDoc(), EPrinterError);
    p.EndDoc();

    // The folders do not exist and are not created. Constructing the printer is no error yet;
    // BeginDoc raises.
    TPrinter nowhere(pdf.Dir.filePath(QStringLiteral("missing/folder/out.pdf")));
    EXPECT_THROW(nowhere.BeginDoc(), EPrinterError);
    // A failed start leaves no document open and is not counted.
    EXPECT_FALSE(nowhere.Printing());
    EXPECT_EQ(nowhere.DocumentCount(), 0);
}

TEST(PrintDialog, RecorderAnswersInTurnAndCancelMeansNoPrinting)
{
    TPrintDialogRecorder recorder;
    SetPrintDialogService(&recorder);
    ASSERT_EQ(PrintDialogRecorder(), &recorder);
    // Each answer is whether the user accepts, then the number of copies.
    recorder.Answers = {{true, 2}, {false, 5}};
    TPdfPrinter pdf;
    int32_t copies = 0;
    EXPECT_TRUE(ExecutePrintDialog(pdf.Printer, copies));
    EXPECT_EQ(copies, 2);
    EXPECT_FALSE(ExecutePrintDialog(pdf.Printer, copies));
    // A cancelled dialog sets one copy; the 5 in its answer is not passed on.
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(ExecutePrintDialog(pdf.Printer, copies)); // the default answer
    EXPECT_EQ(copies, 1);
    // Cancelled dialogs count as well.
    EXPECT_EQ(recorder.Calls, 3);
    SetPrintDialogService(nullptr);
}

TEST(PrintDialog, WithoutAVisibleScreenTheDialogCountsAsCancelled)
{
    // Takes away any stored answers, so the call has to come back with false by itself.
    SetPrintDialogService(nullptr);
    TPdfPrinter pdf;
    int32_t copies = 0;
    EXPECT_FALSE(ExecutePrintDialog(pdf.Printer, copies));
}

TEST(Printer, ProgramsPrintOnTheInstalledPrinter)
{
    TPdfPrinter pdf;
    SetPrinter(&pdf.Printer);
    EXPECT_EQ(&Printer(), &pdf.Printer);
    // Null brings back another printer, and it must be set while pdf still exists, or the program
    // would keep a dangling pointer.
    SetPrinter(nullptr);
    EXPECT_NE(&Printer(), &pdf.Printer);
}
