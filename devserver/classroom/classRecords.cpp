/*
 * Turns SGF game records into the forms a class sends: the whole record as a stream, and the board
 * after any number of main-line moves. The constructor does all parsing and checking once, keeping
 * the moves, their marks and the serialized stream. FrameAfter then replays those moves on a fresh
 * board at each call, so it changes nothing in the record. TClassRecords loads records by name on
 * first use and keeps them for later calls.
 */
#include "devserver/classroom/classRecords.h"

#include <QFile>
#include <algorithm>

#include "devserver/dataFolder.h"
#include "go/record/New_aliasBoard.h"
#include "go/record/aliasQipu.h"
#include "go/record/qipuText.h"
#include "go/record/sgfImporter.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"

namespace devserver::classroom {

namespace {
// The record kind whose homework the student answers with black first.
constexpr uint8_t BlackFirstKind = 4;
// Row codes from here on name no point (passes, handicaps).
constexpr uint8_t FirstCode = 250;
} // namespace

std::shared_ptr<const TClassRecord> TClassRecord::Load(const QString& Path, const QString& Name)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(Name, 0, QStringLiteral("cannot be read"));
    return std::make_shared<const TClassRecord>(file.readAll(), Name);
}

TClassRecord::TClassRecord(const QByteArray& Sgf, const QString& Name)
{
    go::TAliasQipu qipu;
    try {
        TMemoryStream sgf(Sgf);
        QStringList header;
        QString markup;
        go::ConvertSgfToQipu(sgf, header, markup);
        bool ok = false;
        FBoardSize = header.value(0).toInt(&ok);
        // A missing or non-numeric size leaves ok false, so it is refused like one out of range.
        if (!ok || FBoardSize < 2 || FBoardSize > go::PackedLines)
            throw EDataError(Name, 0, QStringLiteral("the board must have 2 to 19 lines"));
        qipu.BoardSize = FBoardSize;
        qipu.LoadFromString(markup);
        qipu.WPlayer = header.value(5);
        qipu.BPlayer = header.value(6);
    } catch (const Exception& e) {
        throw EDataError(Name, 0, QStringLiteral("is not a game record: %1").arg(e.what()));
    }
    // This looks at the raw SGF bytes, not at the converted header or markup.
    if (Sgf.contains("PL[B]"))
        qipu.QipuType = go::TEditType(BlackFirstKind);

    qipu.SwitchToMain();
    FInitMarks = qipu.InitStep->GraphStr;
    const go::TSubSteps* top = qipu.GetContent();
    const go::TSteps* main = top ? top->CurrentSub : nullptr;
    go::TaliasRealBoard board{uint8_t(FBoardSize)};
    // A record without main-line steps is accepted and simply has no moves.
    for (const go::TStepNode* n = main ? main->HeadNode : nullptr; n; n = n->nextNode) {
        // Passes and handicaps are stored too, so they take up a move number although no stone is
        // played for them.
        FMoves.append({n->x, n->y, n->sColor, n->GraphStr});
        // Steps count points from 1 and the board from 0. Refusing a move that does not stand lets
        // FrameAfter replay without checking inStep's result.
        if (n->y < FirstCode && n->x >= 1 &&
            !board.inStep(uint8_t(n->x - 1), uint8_t(n->y - 1), n->sColor, 1))
            throw EDataError(
                Name, 0,
                QStringLiteral("move %1 of the main line does not stand").arg(FMoves.size()));
    }
    TMemoryStream stream;
    qipu.SaveToStream(stream);
    FStream = stream.Bytes();
}

go::TBoardFrame TClassRecord::FrameAfter(int N, uint32_t T) const
{
    // With 200 moves, N = -3 gives the starting position and N = 500 the final one.
    N = std::clamp(N, 0, Moves());
    const uint8_t size = uint8_t(FBoardSize);
    go::TaliasRealBoard board(size);
    go::TNewNumericBoard numbers(size);
    for (int k = 0; k < N; ++k) {
        const TRecordMove& m = FMoves[k];
        if (m.Y < FirstCode && m.X >= 1) {
            board.inStep(uint8_t(m.X - 1), uint8_t(m.Y - 1), m.Colour, 1);
            // The latest move on a point gives it its number.
            numbers.SetNumber(uint8_t(m.X - 1), uint8_t(m.Y - 1), k + 1);
        }
    }
    go::TBoardFrame frame;
    frame.TimeStamp = T;
    go::TSqureBoard points;
    board.CopyBoardOut(points);
    go::PackBoard(points, frame.Position);
    // After a pass or at the start, the last-move fields keep their defaults.
    if (N > 0 && FMoves[N - 1].Y < FirstCode) {
        frame.LastColumn = FMoves[N - 1].X;
        frame.LastRow = FMoves[N - 1].Y;
    }
    // Letter marks stand for themselves; a shape keeps its digit and the stone under it.
    const QString& marks = N > 0 ? FMoves[N - 1].Marks : FInitMarks;
    // Marks come in threes: code, column, row. An incomplete group at the end is ignored.
    for (qsizetype k = 0; k + 3 <= marks.size(); k += 3) {
        const QChar code = marks[k];
        const uint8_t c = go::GetCorNumber(marks[k + 1]), r = go::GetCorNumber(marks[k + 2]);
        if (!board.OnBoard(c - 1, r - 1))
            continue;
        // Digit 2 on a stone of colour 1 gives 2 | (1 << 4) = 18; on an empty point it stays 2.
        // Other codes are dropped.
        if (code >= u'a' && code <= u'z')
            frame.Marks.append({uint8_t(code.unicode()), c, r});
        else if (code >= u'0' && code <= u'9')
            frame.Marks.append(
                {uint8_t(code.digitValue() | (board.Board[r - 1][c - 1] << 4)), c, r});
    }
    frame.Numbers.Present = true;
    frame.Numbers.LastNumber = N;
    // Column by column, as the board control writes them; only stones carry a number.
    for (int c = 0; c < FBoardSize; ++c) {
        for (int r = 0; r < FBoardSize; ++r) {
            // A captured stone leaves its number behind in numbers, so the board must be checked
            // as well. These points are row first and from 0, unlike the marks, which are column
            // first and from 1.
            if (board.Board[r][c] != 0 && numbers.Board[r][c] != 0)
                frame.Numbers.Points.append({uint8_t(r), uint8_t(c), numbers.Board[r][c]});
        }
    }
    return frame;
}

QByteArray BoardFrameBytes(const go::TBoardFrame& Frame)
{
    TMemoryStream out;
    go::WriteBoardFrame(out, Frame);
    return out.Bytes();
}

// The reference stays valid while the map holds the record. A failed load throws before the
// insert, so the next call tries again.
const TClassRecord& TClassRecords::Get(const QString& Name)
{
    const auto it = FRecords.constFind(Name);
    if (it != FRecords.constEnd())
        return **it;
    const QString shown = FFolder + u'/' + Name;
    const QString path = SafeJoin(FFolder, Name);
    if (path.isEmpty())
        throw EDataError(shown, 0, QStringLiteral("the record must lie inside the classes folder"));
    auto record = TClassRecord::Load(path, shown);
    FRecords.insert(Name, record);
    return *record;
}

} // namespace devserver::classroom
