#pragma once
// The tables of the files the programs load by name, one module per program, and the
// routines that make them. A module is a list of rows, each a file name and its maker (a
// painter for a picture, a synthesiser for a sound) with the size and the text the maker is
// given; a new file is a new row. The file's kind follows its name: ".png" and ".bmp" are
// pictures in those formats, ".jpg" a JPEG picture, ".wav" a WAV sound, and ".ogg" and ".mp3"
// (which the sound layer tells apart by content, not by name) a WAV sound under that name; a
// row with a data maker is written as the bytes it makes, whatever its name (an empty
// database, a text file).

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

#include "tools/mkassets/synth.h"
#include "tools/mkassets/theme.h"

namespace mkassets {

// What a maker is given for one file.
struct TCall {
    QSize Size;          // the picture's size
    QString Text;        // the row's text: a caption, or what the maker draws
    theme::TGlyph Glyph; // the row's glyph
    int32_t Number;      // the number of a numbered name, else the row's First
    QColor Accent;       // the program's accent
};

using TPainter = QImage (*)(const TCall& Call);
using TSynthesiser = synth::TSamples (*)(const TCall& Call);
using TDataMaker = QByteArray (*)(const TCall& Call);

// One file, or a numbered series of files.
struct TAssetRow {
    // The path under the program folder, "/" between folders. "%1" in it stands for each
    // number from First to Last; a name without it is made once, with the number First.
    const char* Name;
    int32_t First = 0;
    int32_t Last = 0;
    int32_t Width = 0; // a picture's size
    int32_t Height = 0;
    TPainter Paint = nullptr;     // a picture's painter, or
    TSynthesiser Sound = nullptr; // a sound's synthesiser
    const char* Text = "";        // handed to the maker (UTF-8)
    theme::TGlyph Glyph = theme::TGlyph::None;
    TDataMaker Data = nullptr; // or the bytes of a file of another kind
};

// A resource package file made of member rows (named without folders).
struct TPackageRow {
    const char* Name; // the package's path under the program folder
    int32_t Version;  // written in its trailer
    int Level;        // the deflate level of its members
    std::span<const TAssetRow> Members;
};

// A name the code forms that no file is made for, and why.
struct TNotMade {
    const char* Name;
    const char* Why;
};

// The files of one program folder, or of the local platform server's folder of download files.
struct TModule {
    const char* Program; // "radiz", "Sabrune", …: the folder under build/assets
    QRgb Accent;
    std::span<const TAssetRow> Files;
    std::span<const TPackageRow> Packages;
    std::span<const TNotMade> NotMade;
    // Files the local server serves rather than files of an install: made only when named,
    // into a folder of their own, never laid over an install folder.
    bool Server = false;
};

// Every module, in the order they are made.
std::span<const TModule> Modules();
// The module of Program; null when there is none.
const TModule* FindModule(const QString& Program);

// The names a row stands for: its name, or one name for each of its numbers.
QStringList ExpandedNames(const TAssetRow& Row);

// A file made in memory.
struct TMadeFile {
    QString Name;    // path under the program folder
    QByteArray Data; // the file's bytes
};

// Every file of Module (its rows and its packages), in table order. Raises Exception when a
// row cannot be made (no maker, a name of no known kind).
QList<TMadeFile> MakeModule(const TModule& Module);
// The bytes of one row's file for Number, by the kind its name gives.
QByteArray MakeFile(const TModule& Module, const TAssetRow& Row, int32_t Number);

// Writes Files under Folder, the folder emptied first so that nothing of an earlier table
// stays. Raises Exception when a folder or a file cannot be written.
void WriteFiles(const QString& Folder, const QList<TMadeFile>& Files);

// The picture as a 32-bit BMP file that keeps its transparency (a version-5 header with an
// alpha mask), the form the programs' BMP pictures take.
QByteArray BmpWithAlpha(const QImage& Picture);

} // namespace mkassets
