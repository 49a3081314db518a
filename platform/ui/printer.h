#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/ui/printCanvas.h"

class QPainter;
class QPrinter;

// A printer could not start, continue or finish a document.
class EPrinterError : public Exception {
public:
    using Exception::Exception;
};

// Which way the page lies.
enum class TPrinterOrientation { poPortrait, poLandscape };

// A printer and its canvas. Each BeginDoc … EndDoc is one print document (one print job, or
// one PDF file). Canvas units are 1/CanvasUnitsPerInch inch; the page is the printable area of the
// paper.
class TPrinter {
public:
    // The system's default printer.
    TPrinter();
    // A printer that writes PDF files: the first document to PdfFile, the n-th after it to
    // the same name with "_n" before the suffix ("out.pdf", "out_2.pdf", …).
    explicit TPrinter(const QString& PdfFile);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Which way the page lies; set it before BeginDoc.
    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation Value);
    // Width and height of the page in canvas units, for the current orientation.
    int32_t PageWidth() const;
    int32_t PageHeight() const;

    // Starts a document on a fresh page; raises EPrinterError when the printer or file
    // cannot be opened or a document is already open.
    void BeginDoc();
    // Ends the current page and starts the next one of the document.
    void NewPage();
    // Finishes the document and sends it (or closes its file).
    void EndDoc();
    // Whether a document is open.
    bool Printing() const { return Painter != nullptr; }

    // The canvas of the open document; its font, pen and brush carry over between documents.
    // Drawing while no document is open does nothing.
    TPrintCanvas& Canvas() { return PageCanvas; }
    // The PDF files of the documents finished so far (PDF printers only).
    QStringList PrintedFiles() const { return Files; }
    // How many documents were finished.
    int32_t DocumentCount() const { return Documents; }
    // Writes the next documents as PDF files named from PdfFile as above (empty: print on
    // the printer); the count of documents and files starts again.
    void SetOutputFile(const QString& PdfFile);

    // The Qt printer, for the print dialog.
    QPrinter& Device() { return *QtPrinter; }

private:
    // The file the next document is written to, for a printer with an output file.
    QString NextFileName() const;

    // The Qt printer.
    std::unique_ptr<QPrinter> QtPrinter;
    // The painter of the open document; null between documents.
    std::unique_ptr<QPainter> Painter;
    // The canvas over Painter.
    TPainterCanvas PageCanvas;
    // The output file as set at creation or by the dialog; empty for a real printer.
    QString OutputFile;
    // Documents finished.
    int32_t Documents = 0;
    // PDF files written.
    QStringList Files;
};

// The printer programs print on: the one installed with SetPrinter, else the system's
// default printer (made on first use).
TPrinter& Printer();
// Installs the printer Printer() answers; not owned. Null goes back to the default printer.
void SetPrinter(TPrinter* P);

// Runs the print dialog for a printer. Programs show the real dialog; tests install a
// recorder so nothing ever blocks.
class TPrintDialogService {
public:
    virtual ~TPrintDialogService() = default;
    // False when the user cancels; otherwise Copies is the number of copies chosen.
    virtual bool Execute(TPrinter& Printer, int32_t& Copies) = 0;
};

// One scripted answer of the print dialog.
struct TPrintDialogAnswer {
    // Whether the user pressed Print.
    bool Accepted = true;
    // The copies chosen.
    int32_t Copies = 1;
};

// Counts the dialogs asked for and answers from a queue, then with DefaultAnswer.
class TPrintDialogRecorder : public TPrintDialogService {
public:
    bool Execute(TPrinter& Printer, int32_t& Copies) override;

    // The answers still to give, first first.
    QList<TPrintDialogAnswer> Answers;
    // The answer once the queue is empty.
    TPrintDialogAnswer DefaultAnswer;
    // How many dialogs were asked for.
    int32_t Calls = 0;
    void Clear()
    {
        Answers.clear();
        Calls = 0;
    }
};

// The service in use; not owned. Null means the real dialog.
void SetPrintDialogService(TPrintDialogService* Service);
TPrintDialogService* PrintDialogService();
// The recorder in use, or null when the real dialog is in use.
TPrintDialogRecorder* PrintDialogRecorder();

// The modal print dialog: false when cancelled (print nothing); otherwise Copies is the
// number of copies to print, and the printer itself is left to print one of each document.
// Without a visible screen (no widget application, or the offscreen platform) no dialog can
// be answered, and it counts as cancelled.
bool ExecutePrintDialog(TPrinter& Printer, int32_t& Copies);
