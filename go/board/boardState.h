#pragma once
// The parts of the board control's state that belong together, apart from the position it
// shows. The host's fields come in three groups (the tools with the drawing in progress, the
// pointer, the playback inputs): the board derives from them, so a host reaches each field by
// its name on the board. The parts the board keeps to itself (the host's indicator buttons,
// the words held during a replay, the positions DrawOutThings played) are members it owns.

#include <QAbstractButton>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

#include "go/board/boardFrame.h"
#include "go/record/qipuTypes.h"

namespace go {

class TStepNode;

// The mark tool chosen by the host.
enum TShapeClick : uint8_t {
    tSNothing,
    tSCircle,
    tSTrigle,
    tSCross,
    tSItalCross,
    tSRectangle,
    tSStar,
};

// The mark and drawing tools the host switches, and the drawing in progress.
struct TBoardTools {
    TDrawingType DrawingType = tdNothing; // drawing tool
    TShapeClick CurrentShape = tSNothing; // mark tool
    bool NowIsDrawing = false;            // drawing mode on
    bool addGraphAlpha = false;           // letter tool on
    bool addgraphShape = false;           // shape tool on
    uint8_t addStonetype = 0;             // colour forced on proposals; 0 alternate
    TRealPoint MouseRealPos;              // pointer while drawing, fractions of the width
    TRealPoint MouseDownPos;              // start of the drawing, fractions of the width
    QList<TRealPoint> FSegment;           // free stroke so far, fractions of the width

    // The drawing in progress as a board frame carries it.
    TFrameDrawing PendingDrawing() const
    {
        return {DrawingType, MouseDownPos, FSegment, MouseRealPos};
    }
    // Whether the drawing in progress is shown: drawing mode with a tool chosen.
    bool ShowsPendingDrawing() const { return NowIsDrawing && DrawingType != tdNothing; }
};

// The pointer over the board: the hovered point, the position last seen and the press.
struct TBoardPointer {
    bool CanClick = true;             // presses and releases are taken
    QString MousePos;                 // key of the point under the pointer ("D16")
    bool MouseIsDown = false;         // a press is in progress
    TRealPoint rememberPos;           // last hover position in pixels
    bool NowShowMoveIndicator = true; // the move indicator shows under the pointer
    bool NowShiftClicked = false;     // Shift or Ctrl held at the last indicator press
    int32_t CurX = -1;                // hovered column, 1-based; -1 before any hover
    int32_t CurY = -1;                // hovered row, 1-based; -1 before any hover
};

// The playback inputs: a host that replays a lesson sets them, and while isPlaying the board
// draws the marks and drawings from them instead of from the record.
struct TBoardPlayback {
    bool isPlaying = false; // marks and drawings come from the playback fields
    QString currentbs;      // playback position text; not drawn
    QString currentGs;      // playback marks
    QString currentCs;      // playback comment; not drawn
    QByteArray oldPoints;   // playback drawing records (playbackDrawing.h)
    TRealPoint DownedPoint; // playback start of the shape in progress
    int32_t LastStepX = 0;  // column of the last move played while isPlaying
    int32_t LastStepY = 0;  // row of the last move played while isPlaying

    // The 1-based point the last-move indicator marks for Node: the last move played while
    // isPlaying, else the node's own.
    QPoint LastMovePoint(const TStepNode& Node) const;
};

// The indicator buttons a host lends the board. The board places, shows and hides them, and
// never frees them.
struct TBoardIndicators {
    QPointer<QAbstractButton> selfIndicator; // move indicator
    QPointer<QWidget> selfActiveIndicator;   // last-move indicator
    QPointer<QWidget> selfActiveIndicator1;  // second last-move indicator
    bool isshowIndicator = true;             // the last-move indicator shows

    // Places a widget (rounded), touching it only when that changes its place.
    static void Place(QWidget* W, const QRectF& R);
    // Places W at R, brings it to the front and shows it when Shown, else hides it.
    static void ShowAt(QWidget* W, const QRectF& R, bool Shown);
    // Hides both last-move indicators.
    void HideLastMove();
};

// The words raised while a replay runs: they wait and go out in order once it is complete.
class THeldWords {
public:
    // Whether a replay runs.
    bool Holding() const { return FDepth > 0; }
    // A replay begins.
    void Hold() { ++FDepth; }
    // A replay ends; once none runs, answers the words that waited, oldest first. Drop
    // forgets them instead (a replay that failed).
    QStringList Release();
    void Drop();
    // Keeps a word until the replays end.
    void Keep(const QString& Word) { FWords.append(Word); }

private:
    int32_t FDepth = 0; // replays running
    QStringList FWords; // the words waiting
};

// One entry of the position cache: a move string and the position it leads to.
class TMemImageNode {
public:
    TMemImageNode() = default;

    // Stores the entry when it is empty (answers false); when it holds inStr, copies the stored
    // position into OutBoard (answers true); otherwise answers false and changes nothing.
    bool makeNode(const QString& inStr, int32_t BZ, TSqureBoard& OutBoard);
    // Board size of the stored position, 0 while empty.
    int32_t BoardSize() const { return selfBZ; }

    // The move string whose position is stored.
    QString puStr;
    // The stored position, selfBZ x selfBZ.
    TSqureBoard memImage;
    // The colour to play after the string.
    uint8_t NextColor = 1;

private:
    // Board size of the stored position, 0 while empty.
    int32_t selfBZ = 0;
};

// The position history: the position strings in the order they arose. Entries are appended
// at the end and only the newest is ever dropped, so the first place of each position can be
// kept in a hash beside the list; it is brought up to date only when asked (FirstIndexOf), so a
// history that is rebuilt on every replay and never asked costs nothing more than its list.
class TPositionHistory {
public:
    // The entries, oldest first.
    const QStringList& List() const { return FList; }
    qsizetype size() const { return FList.size(); }
    bool isEmpty() const { return FList.isEmpty(); }

    void append(const QString& Shape) { FList.append(Shape); }
    // Drops the newest entry (nothing for an empty history).
    void removeLast();
    void clear();
    // The 0-based place of the first entry equal to Shape, -1 when none is; found through the
    // hash, not by walking the list.
    qsizetype FirstIndexOf(const QString& Shape) const;

private:
    QStringList FList;
    // The first place of every position among the first FIndexed entries.
    mutable QHash<QString, qsizetype> FFirst;
    // How many entries, from the oldest, FFirst covers.
    mutable qsizetype FIndexed = 0;
};

// The positions DrawOutThings played, by move string and board size; the oldest go first.
class TPositionCache {
public:
    // The entry of Moves at board size Size, its position copied into Position; null when
    // there is none.
    const TMemImageNode* Find(const QString& Moves, int32_t Size, TSqureBoard& Position);
    // Stores Position (Size x Size) as the position of Moves, NextColor to play.
    void Store(const QString& Moves, int32_t Size, TSqureBoard Position, uint8_t NextColor);

private:
    std::deque<std::unique_ptr<TMemImageNode>> FEntries; // oldest first
};

} // namespace go
