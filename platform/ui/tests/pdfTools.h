#pragma once
// Reading printed PDF files back in tests, through the poppler command-line tools.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Whether the poppler tools are installed.
inline bool PdfToolsFound()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// What a poppler tool writes to standard output; empty when it fails.
inline QString PdfTool(const QString& Tool, const QStringList& Arguments)
{
    QProcess p;
    p.start(Tool, Arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF file, laid out as on the page.
inline QString PdfText(const QString& File)
{
    return PdfTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), File, QStringLiteral("-")});
}

// The fonts table of a PDF file.
inline QString PdfFonts(const QString& File)
{
    return PdfTool(QStringLiteral("pdffonts"), {File});
}

// The number of pages of a PDF file; -1 when it cannot be read.
inline int PdfPageCount(const QString& File)
{
    for (const QString& line : PdfTool(QStringLiteral("pdfinfo"), {File}).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Page Page (from 1) of a PDF file as a picture at Dpi dots an inch; null when it fails.
inline QImage PdfPage(const QString& File, int Page = 1, int Dpi = 96)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    const QString n = QString::number(Page);
    PdfTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi),
             QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-singlefile"), File,
             stem});
    return QImage(stem + QStringLiteral(".png"));
}
