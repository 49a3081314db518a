#pragma once

// The problems of the homework pages: SGF files of the data folder's homework/problems/, each
// read whole at start into the game record the homework program loads, in its two forms.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

namespace devserver::homework {

// One problem as the homework program receives it.
//
// The SGF file holds one game tree: the first node the position (SZ, at least one stone of
// AB or AW, its comment C), every later node one move (B or W) with its comment. Every
// variation is kept: the first line after a node continues it, the others become its
// variations. A move may end its line as right (TE) or wrong (BM). Two properties of our
// own, which other SGF readers pass over: XD[xy]... the points a chosen-point problem asks
// for, XZ[n`choice 1`...`choice n`right] the choices of a multiple-choice question.
struct TProblemRecord {
    int BoardSize = 19;
    bool Variations = false; // a node has more than one line after it
    // The record's markup on one line: the position, then the answer tree as the main
    // solution line ("<M" block), the text a record's LoadFromString reads.
    QString Text;
    // The record stream of the same record (the work form's SaveToStream).
    QByteArray Stream;
};

// Reads one problem; a file that is not one raises EDataError naming File and the line.
TProblemRecord ReadProblemSgf(const QByteArray& Sgf, const QString& File);

// The problems of one folder by file name, each read on first use.
class TProblemRecords {
public:
    // Folder: the folder itself; Shown: how faults name it ("homework/problems").
    TProblemRecords(QString Folder, QString Shown);

    // The problem Name (a file name inside the folder), named at line Line of File: a name
    // that leaves the folder or names no file raises EDataError there, a file that does not
    // read as a problem raises it naming the file.
    const TProblemRecord& Get(const QString& Name, const QString& File, int Line);
    // Whether Name has been read.
    bool Has(const QString& Name) const { return FRecords.contains(Name); }

private:
    QString FFolder;
    QString FShown;
    QHash<QString, std::shared_ptr<const TProblemRecord>> FRecords;
};

} // namespace devserver::homework
