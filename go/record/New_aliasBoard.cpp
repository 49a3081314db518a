#include "go/record/New_aliasBoard.h"

#include <algorithm>
#include <stdexcept>

#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace go {

namespace {

// Offsets of the neighbours in Cells, in the order the rules look at them: left, right, up,
// down.
constexpr int Neighbours[4] = {-1, 1, -TBoardPoints::Stride, TBoardPoints::Stride};

// Raises std::out_of_range for a board size the arrays cannot hold.
void CheckBoardSize(uint8_t Size)
{
    if (Size < 1 || Size > MaxBoardSize)
        throw std::out_of_range("board size " + std::to_string(Size) + " is not 1 to 21");
}

// The column letters of the point lists, from GetCorLetter: index 0 is column 1.
const std::array<QChar, MaxBoardSize>& ColumnLetters()
{
    static const auto Letters = [] {
        std::array<QChar, MaxBoardSize> l;
        for (int i = 0; i < MaxBoardSize; ++i)
            l[i] = GetCorLetter(uint8_t(i + 1)).at(0);
        return l;
    }();
    return Letters;
}

// Reads one point of a point list, its column letter and decimal row ("D16"), as 1-based
// column and row; false for anything else.
bool ReadPointKey(QStringView Key, int& x, int& y)
{
    if (Key.size() < 2 || Key.size() > 3)
        return false;
    x = GetCorNumber(Key[0]);
    y = 0;
    for (qsizetype i = 1; i < Key.size(); ++i) {
        if (!Key[i].isDigit())
            return false;
        y = y * 10 + Key[i].digitValue();
    }
    return x > 0 && y > 0;
}

// Calls Visit with the index in TBoardPoints::Cells of every point of a point list that
// lies on a board of Size lines; answers the number of points the list names (its ";").
template <class TVisit> int32_t ForEachListedPoint(QStringView List, int Size, TVisit Visit)
{
    int32_t Count = 0;
    for (qsizetype Start = 0, End; (End = List.indexOf(u';', Start)) >= 0; Start = End + 1) {
        ++Count;
        int x, y;
        if (ReadPointKey(List.mid(Start, End - Start), x, y) && x <= Size && y <= Size)
            Visit(y * TBoardPoints::Stride + x);
    }
    return Count;
}

// Copies the board part of framed Cells into sBoard, growing it to Size x Size if smaller.
void CopyCells(const TBoardPoints::TCells& Cells, int Size, TSqureBoard& sBoard)
{
    if (sBoard.size() < size_t(Size))
        sBoard.resize(Size);
    for (int y = 0; y < Size; ++y) {
        TSingleLine& Row = sBoard[y];
        if (Row.size() < size_t(Size))
            Row.resize(Size);
        std::copy_n(Cells.begin() + (y + 1) * TBoardPoints::Stride + 1, Size, Row.begin());
    }
}

// The handicap points A to H and K as the lines they stand on, column then row: 0 the
// fourth line from the top or left, 1 the middle line, 2 the fourth line from the far side.
constexpr uint8_t HandicapLines[9][2] = {{2, 2}, {0, 0}, {2, 0}, {0, 2}, {0, 1},
                                         {2, 1}, {1, 0}, {1, 2}, {1, 1}};
// The points of each handicap, 0 to 9 stones, as indexes into HandicapLines.
constexpr const char* HandicapPoints[10] = {"",      "0",      "01",      "012",      "0123",
                                            "01238", "012345", "0123458", "01234567", "012345678"};

} // namespace

// ---- TaliasRealBoard ----

TaliasRealBoard::TaliasRealBoard(uint8_t inSize)
{
    CheckBoardSize(inSize);
    BoardSize = inSize;
    Board.Cells.fill(TBoardPoints::Edge);
    clear();
}

void TaliasRealBoard::clear()
{
    for (int y = 0; y < BoardSize; ++y)
        std::fill_n(Board.Cells.begin() + Index(0, y), BoardSize, uint8_t(0));
    CurrentColor = 1;
    isCleared = true;
}

bool TaliasRealBoard::SetPoint(uint8_t x, uint8_t y, uint8_t Value)
{
    if (!OnBoard(x, y) || Value > 2)
        return false;
    Board.Cells[Index(x, y)] = Value;
    return true;
}

void TaliasRealBoard::NewGeneration()
{
    // A run holds at most five searches; the marks start over long before they wrap.
    if (FGeneration > UINT32_MAX - 8) {
        FMark.fill(0);
        FGeneration = 0;
    }
    FFirstGeneration = FGeneration + 1;
}

bool TaliasRealBoard::SearchGroup(int Start, bool StopAtLiberty)
{
    const uint8_t* Cells = Board.Cells.data();
    const uint8_t Colour = Cells[Start];
    const uint32_t Generation = ++FGeneration;
    FMark[Start] = Generation;
    FGroup[0] = int16_t(Start);
    FGroupCount = 1;
    FStack[0] = {int16_t(Start), 0};
    int Top = 0;
    // The group is listed in the order the search first reaches its stones.
    while (Top >= 0) {
        TFrame& Frame = FStack[Top];
        if (Frame.Next == 4) {
            --Top;
            continue;
        }
        const int n = Frame.Point + Neighbours[Frame.Next++];
        const uint8_t v = Cells[n];
        if (v == 0) {
            if (StopAtLiberty)
                return true;
        } else if (v == Colour && FMark[n] != Generation) {
            // A stone an earlier search of this run reached belongs to a group found alive.
            if (StopAtLiberty && FMark[n] >= FFirstGeneration)
                return true;
            FMark[n] = Generation;
            FGroup[FGroupCount++] = int16_t(n);
            FStack[++Top] = {int16_t(n), 0};
        }
    }
    return false;
}

void TaliasRealBoard::CapturePass(int Point, uint8_t Colour)
{
    // Colour 0 has no other colour: 3 is on no point.
    const uint8_t Other = uint8_t(3 - Colour);
    uint8_t* Cells = Board.Cells.data();
    FCapturedCount = 0;
    // A neighbour an earlier search reached belongs to a group found alive; a group taken
    // off is empty now.
    NewGeneration();
    for (int d : Neighbours) {
        const int n = Point + d;
        if (Cells[n] != Other || FMark[n] >= FFirstGeneration || SearchGroup(n, true))
            continue;
        for (int i = 0; i < FGroupCount; ++i) {
            Cells[FGroup[i]] = 0;
            FCaptured[FCapturedCount++] = FGroup[i];
        }
    }
}

void TaliasRealBoard::PutCapturesBack(uint8_t Colour)
{
    for (int i = 0; i < FCapturedCount; ++i)
        Board.Cells[FCaptured[i]] = Colour;
}

QString& TaliasRealBoard::StartMessage(QStringView Code)
{
    FMessage.resize(0);
    FMessage.append(Code);
    return FMessage;
}

void TaliasRealBoard::SendMessage()
{
    if (OnMessage)
        OnMessage(FMessage);
}

void TaliasRealBoard::Send(QStringView Code)
{
    StartMessage(Code);
    SendMessage();
}

bool TaliasRealBoard::AskPositionIsNew()
{
    if (!OnMessage)
        return true;
    StartMessage(u"6");
    OnMessage(FMessage);
    return FMessage.isEmpty();
}

void TaliasRealBoard::SendRefusal(QStringView Code)
{
    // FMessage holds the answer to "6"; with no blank in it the whole answer follows.
    const QString Tail = FMessage.mid(FMessage.indexOf(u' ') + 1);
    StartMessage(Code).append(Tail);
    SendMessage();
}

void TaliasRealBoard::ReportPrisoners(uint8_t Colour, int32_t Count)
{
    StartMessage(Colour == 1 ? u"22 B " : u"22 W ").append(QString::number(Count));
    SendMessage();
}

void TaliasRealBoard::AppendPointList(QString& Text, const int16_t* Points, int32_t Count)
{
    const auto& Letters = ColumnLetters();
    for (int32_t i = 0; i < Count; ++i) {
        const int Row = Points[i] / TBoardPoints::Stride;
        const int Column = Points[i] % TBoardPoints::Stride;
        Text += Letters[Column - 1];
        if (Row >= 10)
            Text += QChar(u'0' + Row / 10);
        Text += QChar(u'0' + Row % 10);
        Text += u';';
    }
}

QString TaliasRealBoard::CapturedList() const
{
    QString List;
    AppendPointList(List, FCaptured.data(), FCapturedCount);
    return List;
}

void TaliasRealBoard::ReportCaptures()
{
    if (!OnMessage)
        return;
    AppendPointList(StartMessage(u"23 "), FCaptured.data(), FCapturedCount);
    SendMessage();
}

bool TaliasRealBoard::PlaceHandicap(uint8_t Count, uint8_t Colour)
{
    const bool Odd = BoardSize % 2 == 1;
    if (BoardSize <= 9 || (Count >= 5 && Count <= 9 && !Odd)) {
        Send(u"1");
        return false;
    }
    if (Count <= 9) {
        for (const char* p = HandicapPoints[Count]; *p; ++p) {
            // The 1-based line numbers on this board.
            const int Lines[3] = {4, BoardSize / 2 + 1, BoardSize - 3};
            const auto& Point = HandicapLines[*p - '0'];
            Board.Cells[Index(Lines[Point[0]] - 1, Lines[Point[1]] - 1)] = Colour;
        }
    }
    isCleared = false;
    return true;
}

bool TaliasRealBoard::inStep(uint8_t x, uint8_t y, uint8_t inColor, uint8_t theWay)
{
    if (y == 251)
        return inColor <= 2 && PlaceHandicap(x, inColor);
    if (IsCode(y))
        return true;
    const int Point = MovePoint(x, y, inColor);
    if (Point < 0)
        return false;
    uint8_t& Cell = Board.Cells[Point];
    if (Cell != 0) {
        Send(u"1");
        return false;
    }
    Cell = inColor;
    CapturePass(Point, inColor);
    ReportCaptures();

    if (FCapturedCount > 0) {
        if (theWay == 1 || AskPositionIsNew()) {
            ReportPrisoners(uint8_t(3 - inColor), FCapturedCount);
            if (theWay != 1)
                isCleared = false;
            MoveSettled(true);
            return true;
        }
        PutCapturesBack(uint8_t(3 - inColor));
        Cell = 0;
        SendRefusal(u"8 ");
        MoveSettled(false);
        return false;
    }
    if (theWay == 1 && RuleType == 0) {
        MoveSettled(true);
        return true;
    }
    NewGeneration();
    if (SearchGroup(Point, true)) {
        if (theWay == 1 || AskPositionIsNew()) {
            if (theWay != 1)
                isCleared = false;
            MoveSettled(true);
            return true;
        }
        Cell = 0;
        SendRefusal(u"7 ");
        MoveSettled(false);
        return false;
    }
    if (FGroupCount == 1 || RuleType == 0) {
        Send(FGroupCount == 1 ? u"3" : u"1");
        Cell = 0;
        MoveSettled(false);
        return false;
    }
    return PlaySuicide(Point, inColor, theWay);
}

bool TaliasRealBoard::PlaySuicide(int Point, uint8_t Colour, uint8_t theWay)
{
    // The mover's own group is taken off like a capture: "4" before, "5" after. A refused
    // move puts the group back without the new stone.
    for (int i = 0; i < FGroupCount; ++i)
        FCaptured[i] = FGroup[i];
    FCapturedCount = FGroupCount;
    Send(u"4");
    PutCapturesBack(0);
    Send(u"5");
    if (theWay == 1 || AskPositionIsNew()) {
        ReportPrisoners(Colour, FCapturedCount);
        if (theWay != 1)
            isCleared = false;
        MoveSettled(true);
        return true;
    }
    PutCapturesBack(Colour);
    Board.Cells[Point] = 0;
    SendRefusal(u"7 ");
    MoveSettled(false);
    return false;
}

bool TaliasRealBoard::inStepCheck(uint8_t x, uint8_t y, uint8_t inColor, uint8_t theWay)
{
    (void)theWay;
    if (IsCode(y))
        return true;
    const int Point = MovePoint(x, y, inColor);
    if (Point < 0 || Board.Cells[Point] != 0)
        return false;
    uint8_t& Cell = Board.Cells[Point];
    Cell = inColor;
    CapturePass(Point, inColor);
    bool New;
    if (FCapturedCount > 0) {
        New = AskPositionIsNew();
        PutCapturesBack(uint8_t(3 - inColor));
    } else {
        NewGeneration();
        if (SearchGroup(Point, true))
            New = AskPositionIsNew();
        else
            New = FGroupCount > 1 && RuleType != 0 && AskPositionIsNew();
    }
    Cell = 0;
    return New;
}

int32_t TaliasRealBoard::StartRemove(uint8_t x, uint8_t y)
{
    if (!OnBoard(x, y))
        return 0;
    const int Point = Index(x, y);
    const uint8_t Colour = Board.Cells[Point];
    if (Colour == 0)
        return 0;
    NewGeneration();
    SearchGroup(Point, false);
    for (int i = 0; i < FGroupCount; ++i)
        Board.Cells[FGroup[i]] = 0;
    AppendPointList(RemovedString, FGroup.data(), FGroupCount);
    RemovedString += Colour == 1 ? u"B|" : u"W|";
    return FGroupCount + (Colour == 1 ? 1000 : 0);
}

int32_t TaliasRealBoard::WritePointList(QStringView List, uint8_t Value)
{
    return ForEachListedPoint(List, BoardSize, [&](int Point) { Board.Cells[Point] = Value; });
}

int32_t TaliasRealBoard::RestoreEntry(QStringView Entry)
{
    if (Entry.endsWith(u'|'))
        Entry.chop(1);
    if (Entry.isEmpty())
        return 0;
    const bool Black = Entry.back() == u'B';
    Entry.chop(1);
    return WritePointList(Entry, Black ? 1 : 2) + (Black ? 1000 : 0);
}

int32_t TaliasRealBoard::UndoRemove()
{
    if (RemovedString.isEmpty())
        return 0;
    // The last entry runs from after the "|" before its own to the end.
    qsizetype End = RemovedString.size();
    if (RemovedString.endsWith(u'|'))
        --End;
    const qsizetype Start = End == 0 ? 0 : RemovedString.lastIndexOf(u'|', End - 1) + 1;
    const QString Entry = RemovedString.mid(Start);
    RemovedString.truncate(Start);
    return RestoreEntry(Entry);
}

std::pair<qsizetype, qsizetype> TaliasRealBoard::FindEntry(const QString& inStr) const
{
    // An empty text names no point.
    if (inStr.isEmpty())
        return {-1, 0};
    for (qsizetype Start = 0; Start < RemovedString.size();) {
        const qsizetype Bar = RemovedString.indexOf(u'|', Start);
        const qsizetype Length = (Bar < 0 ? RemovedString.size() - 1 : Bar) - Start + 1;
        if (QStringView(RemovedString).mid(Start, Length).contains(inStr))
            return {Start, Length};
        Start += Length;
    }
    return {-1, 0};
}

int32_t TaliasRealBoard::UndoRemove(const QString& inStr)
{
    const auto [Start, Length] = FindEntry(inStr);
    if (Start < 0)
        return 0;
    const QString Entry = RemovedString.mid(Start, Length);
    RemovedString.remove(Start, Length);
    return RestoreEntry(Entry);
}

int32_t TaliasRealBoard::CheckUndoRemove(const QString& inStr) const
{
    const auto [Start, Length] = FindEntry(inStr);
    if (Start < 0)
        return 0;
    QStringView Entry = QStringView(RemovedString).mid(Start, Length);
    if (Entry.endsWith(u'|'))
        Entry.chop(1);
    if (Entry.isEmpty())
        return 0;
    return int32_t(Entry.count(u';')) + (Entry.back() == u'B' ? 1000 : 0);
}

QString TaliasRealBoard::UndoRemoveAll()
{
    if (RemovedString.isEmpty())
        return {};
    int32_t Black = 0, White = 0;
    while (!RemovedString.isEmpty()) {
        const int32_t Count = UndoRemove();
        if (Count >= 1000)
            Black += Count - 1000;
        else
            White += Count;
    }
    return QString::number(Black) + u'$' + QString::number(White);
}

void TaliasRealBoard::CopyBoardOut(TSqureBoard& sBoard) const
{
    CopyCells(Board.Cells, BoardSize, sBoard);
}

void TaliasRealBoard::OutAreaBoard(TSqureBoard& sBoard, int32_t& BlackMu, int32_t& WhiteMu)
{
    // Regions are filled on a framed copy; a point being filled holds Filling meanwhile.
    constexpr uint8_t Filling = 0xFE;
    std::array<uint8_t, TBoardPoints::Stride* TBoardPoints::Stride> Area = Board.Cells;
    BlackMu = 0;
    WhiteMu = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const int Start = Index(x, y);
            if (Area[Start] != 0)
                continue;
            // FGroup serves as the region's list and as its queue.
            uint8_t Borders = 0;
            FGroup[0] = int16_t(Start);
            Area[Start] = Filling;
            int32_t Count = 1;
            for (int32_t i = 0; i < Count; ++i) {
                for (int d : Neighbours) {
                    const int n = FGroup[i] + d;
                    const uint8_t v = Area[n];
                    if (v == 0) {
                        Area[n] = Filling;
                        FGroup[Count++] = int16_t(n);
                    } else if (v == 1 || v == 2) {
                        Borders |= v;
                    }
                }
            }
            const uint8_t Mark = Borders == 1 ? 10 : Borders == 2 ? 20 : 30;
            for (int32_t i = 0; i < Count; ++i)
                Area[FGroup[i]] = Mark;
            if (Mark == 10)
                BlackMu += Count;
            else if (Mark == 20)
                WhiteMu += Count;
        }
    }
    // Dead stones add 60 (black) or 120 (white) to the area they lie in.
    QStringView Removed(RemovedString);
    for (qsizetype Start = 0, Bar; (Bar = Removed.indexOf(u'|', Start)) >= 0; Start = Bar + 1) {
        const QStringView Entry = Removed.mid(Start, Bar - Start);
        if (Entry.isEmpty())
            continue;
        const uint8_t Add = Entry.back() == u'B' ? 60 : 120;
        ForEachListedPoint(Entry.chopped(1), BoardSize, [&](int Point) { Area[Point] += Add; });
    }
    CopyCells(Area, BoardSize, sBoard);
}

// ---- TNewNumericBoard ----

TNewNumericBoard::TNewNumericBoard(uint8_t inSize)
{
    CheckBoardSize(inSize);
    BoardSize = inSize;
}

void TNewNumericBoard::ResetSteps(uint8_t inSize, int32_t& Step)
{
    Step = 111;
    CheckBoardSize(inSize);
    BoardSize = inSize;
    Step = 222;
    EqualString.clear();
    lastNumber = 0;
    // The rows are fixed; only the numbers need clearing.
    Step = 333;
    Step = 444;
    for (auto& Row : Board.Rows)
        Row.fill(0);
}

void TNewNumericBoard::Reset(uint8_t inSize)
{
    int32_t Step = 0;
    ResetSteps(inSize, Step);
}

void TNewNumericBoard::Clear()
{
    for (auto& Row : Board.Rows)
        Row.fill(0);
    EqualString.clear();
}

bool TNewNumericBoard::SetNumber(uint8_t x, uint8_t y, int32_t Number)
{
    if (x >= BoardSize || y >= BoardSize)
        return false;
    Board.Rows[y][x] = Number;
    return true;
}

bool TNewNumericBoard::NumberPoint(int32_t Number, int x, int y)
{
    if (x < 1 || y < 1 || x > BoardSize || y > BoardSize)
        return false;
    int32_t& Cell = Board.Rows[y - 1][x - 1];
    if (Cell != 0)
        EqualString += QString::number(Number) + u'=' + QString::number(Cell) + u';';
    Cell = Number;
    return true;
}

void TNewNumericBoard::EndLine(int32_t k, bool Numbered)
{
    if (Numbered)
        lastNumber = k;
    else
        lastNumber = k > 1 ? k - 1 : NumberBeforeLine();
}

void TNewNumericBoard::writeFromString(const QString& inStr)
{
    Clear();
    int32_t k = 0;
    QString Rest = inStr;
    while (!Rest.isEmpty()) {
        const QString Unit = CutNextStep(Rest);
        if (Unit.isEmpty())
            return;
        // Passes, handicap placements and the legacy marker units use no number; the colour
        // letter is not read.
        const TMoveUnit Move = ReadMoveUnit(Unit, {250, MaxBoardSize, true, true});
        if (Move.Kind != TMoveKind::Point)
            continue;
        // A point beyond this board keeps its number but is not written.
        NumberPoint(++k, Move.Column, Move.Row);
    }
    lastNumber = k;
}

namespace work {

void TNewNumericBoard::Reset(uint8_t inSize)
{
    int32_t Step = 0;
    try {
        ResetSteps(inSize, Step);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("error in TNewNumericboard.Reset ::: ") + QString::number(Step));
    }
}

} // namespace work

void forkecheng::TNewNumericBoard::Clear()
{
    try {
        go::TNewNumericBoard::Clear();
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("error in TNewNumericBoard.Clear"));
    }
}

} // namespace go
