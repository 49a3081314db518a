/*
 * Prints documents through the Qt printer each TPrinter holds, and runs the dialog that sets it
 * up. BeginDoc opens a painter and hands it to the canvas, NewPage adds pages while it is open,
 * and EndDoc closes it and counts the document. A non-null Painter is what marks a document as
 * open, and the count decides the next PDF file name. The global printer and dialog service are
 * replaceable pointers with the real ones as fallback.
 */
#include "platform/ui/printer.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/dialogCaptions.h"
#include "platform/ui/messageBox.h"

namespace {

TPrinter*& installedPrinter()
{
    static TPrinter* printer = nullptr;
    return printer;
}

TPrintDialogService*& currentDialogService()
{
    static TPrintDialogService* service = nullptr;
    return service;
}

std::unique_ptr<QPrinter> NewQtPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    // One device pixel becomes one canvas unit, so drawing and page sizes need no scaling.
    printer->setResolution(CanvasUnitsPerInch);
    return printer;
}

bool ShowRealDialog(TPrinter& Printer, int32_t& Copies)
{
    if (!ScreenVisible())
        return false;
    InstallSystemCaptions();
    QPrintDialog dialog(&Printer.Device());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The copies are printed by the caller, one document after another; the printer itself
    // must not repeat each one as well.
    Copies = std::max(1, Printer.Device().copyCount());
    Printer.Device().setCopyCount(1);
    const QString file = Printer.Device().outputFormat() == QPrinter::PdfFormat
                             ? Printer.Device().outputFileName()
                             : QString();
    // This also restarts the document count and the file list, so a job confirmed in the dialog
    // begins with the plain file name.
    Printer.SetOutputFile(file);
    return true;
}

} // namespace

TPrinter::TPrinter() : QtPrinter(NewQtPrinter()) {}

TPrinter::TPrinter(const QString& PdfFile) : QtPrinter(NewQtPrinter())
{
    SetOutputFile(PdfFile);
}

TPrinter::~TPrinter()
{
    if (Painter)
        Painter->end();
}

void TPrinter::SetOutputFile(const QString& PdfFile)
{
    OutputFile = PdfFile;
    Documents = 0;
    Files.clear();
    if (!PdfFile.isEmpty())
        QtPrinter->setOutputFormat(QPrinter::PdfFormat);
    // A change of output format brings its own resolution.
    QtPrinter->setResolution(CanvasUnitsPerInch);
}

TPrinterOrientation TPrinter::Orientation() const
{
    return QtPrinter->pageLayout().orientation() == QPageLayout::Landscape
               ? TPrinterOrientation::poLandscape
               : TPrinterOrientation::poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    QtPrinter->setPageOrientation(
        Value == TPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int32_t TPrinter::PageWidth() const
{
    return QtPrinter->pageLayout().paintRectPixels(QtPrinter->resolution()).width();
}

int32_t TPrinter::PageHeight() const
{
    return QtPrinter->pageLayout().paintRectPixels(QtPrinter->resolution()).height();
}

// The suffix is what follows the last dot, so with one document finished "out.pdf" splits into
// "out" and ".pdf" and gives "out_2.pdf"; a name without a suffix, "out", gives "out_2".
QString TPrinter::NextFileName() const
{
    if (Documents == 0)
        return OutputFile;
    const QFileInfo info(OutputFile);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString base = OutputFile.left(OutputFile.size() - suffix.size());
    return base + u'_' + QString::number(Documents + 1) + suffix;
}

void TPrinter::BeginDoc()
{
    if (Painter)
        throw EPrinterError(QStringLiteral("Printing already in progress"));
    if (!OutputFile.isEmpty())
        QtPrinter->setOutputFileName(NextFileName());
    // The painter stays local until it has begun, so a failure leaves Painter null and BeginDoc
    // can be tried again.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(QtPrinter.get())) {
        const QString target =
            OutputFile.isEmpty() ? QtPrinter->printerName() : QtPrinter->outputFileName();
        throw EPrinterError(QStringLiteral("Cannot start printing on ") + target);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    Painter = std::move(painter);
    PageCanvas.SetPainter(Painter.get());
}

void TPrinter::NewPage()
{
    if (!Painter)
        throw EPrinterError(QStringLiteral("Printer is not printing"));
    if (!QtPrinter->newPage())
        throw EPrinterError(QStringLiteral("Cannot start a new page"));
}

void TPrinter::EndDoc()
{
    if (!Painter)
        throw EPrinterError(QStringLiteral("Printer is not printing"));
    // The canvas lets go first, because it holds a bare pointer to the painter destroyed below.
    PageCanvas.SetPainter(nullptr);
    const bool ended = Painter->end();
    // Released before the result is checked: after a failed end no document is open, and as it is
    // not counted the next one takes the same file name.
    Painter.reset();
    if (!ended)
        throw EPrinterError(QStringLiteral("Cannot finish the printed document"));
    if (!OutputFile.isEmpty())
        Files.append(QtPrinter->outputFileName());
    ++Documents;
}

TPrinter& Printer()
{
    if (TPrinter* printer = installedPrinter())
        return *printer;
    static std::unique_ptr<TPrinter> standard = std::make_unique<TPrinter>();
    return *standard;
}

void SetPrinter(TPrinter* P)
{
    installedPrinter() = P;
}

// With one queued answer of 3 copies, the first call sets Copies to 3 and the next one uses
// DefaultAnswer; a refusal leaves Copies alone.
bool TPrintDialogRecorder::Execute(TPrinter&, int32_t& Copies)
{
    ++Calls;
    const TPrintDialogAnswer answer = Answers.isEmpty() ? DefaultAnswer : Answers.takeFirst();
    if (answer.Accepted)
        Copies = answer.Copies;
    return answer.Accepted;
}

void SetPrintDialogService(TPrintDialogService* Service)
{
    currentDialogService() = Service;
}

TPrintDialogService* PrintDialogService()
{
    return currentDialogService();
}

TPrintDialogRecorder* PrintDialogRecorder()
{
    return dynamic_cast<TPrintDialogRecorder*>(currentDialogService());
}

bool ExecutePrintDialog(TPrinter& Printer, int32_t& Copies)
{
    // Set first so that a cancelled dialog still leaves a defined count.
    Copies = 1;
    if (TPrintDialogService* service = currentDialogService())
        return service->Execute(Printer, Copies);
    return ShowRealDialog(Printer, Copies);
}
