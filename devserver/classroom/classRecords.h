#pragma once

// The game records the class scripts name (SGF files of the data folder's classes/), read
// once: the board frames of their positions, and their record streams for homework boards
// and interactive games.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

#include "go/board/boardFrame.h"

namespace devserver::classroom {

class TClassRecord {
public:
    // Reads the SGF text Sgf and plays its main line on the rules board; raises EDataError
    // (naming Name) when it is no game record or a move does not stand.
    TClassRecord(const QByteArray& Sgf, const QString& Name);
    // The same of the file Path.
    static std::shared_ptr<const TClassRecord> Load(const QString& Path, const QString& Name);

    // Nodes of the main line (a pass counts as a move).
    int Moves() const { return int(FMoves.size()); }
    int BoardSize() const { return FBoardSize; }
    // The frame of the position after the first N moves, stamped T: the last move's marker,
    // the move numbers of the stones on the board and the marks of that position (a letter
    // mark is a choice of choice mode).
    go::TBoardFrame FrameAfter(int N, uint32_t T) const;
    // The record stream (TAliasQipu::SaveToStream) of the whole record.
    const QByteArray& Stream() const { return FStream; }

private:
    struct TRecordMove {
        uint8_t X = 0; // 1-based column
        uint8_t Y = 0; // 1-based row, or a pass code of 250 or more
        uint8_t Colour = 0;
        QString Marks; // the node's marks: code, column letter, row letter
    };

    int FBoardSize = 19;
    QString FInitMarks;
    QList<TRecordMove> FMoves;
    QByteArray FStream;
};

// The bytes of a frame as WriteBoardFrame writes them (its time stamp first).
QByteArray BoardFrameBytes(const go::TBoardFrame& Frame);

// The records of one folder by their names there, read on first use.
class TClassRecords {
public:
    explicit TClassRecords(QString Folder) : FFolder(std::move(Folder)) {}

    // The record named Name (a path inside the folder); raises EDataError when the name leaves
    // the folder or the file does not read.
    const TClassRecord& Get(const QString& Name);

private:
    QString FFolder;
    QHash<QString, std::shared_ptr<const TClassRecord>> FRecords;
};

} // namespace devserver::classroom
