#include "go/record/PrintBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "go/record/qipuText.h"

namespace go {

namespace {

// v rounded to the nearest integer, halves to even.
int32_t Nearest(double v)
{
    return int32_t(std::lrint(v));
}

// The handicap counter starts here; its first stone is -359.
constexpr int32_t HandicapBase = -360;

// The letter of a pass in a move token.
constexpr char16_t PassLetter = u'W';

// The 0-based table index of an upper-case board letter; -1 off the table.
int32_t TableIndex(QChar Letter)
{
    if (!Letter.isUpper())
        return -1;
    const int32_t n = GetCorNumber(Letter);
    return n >= 1 && n <= PrintBoardLines ? n - 1 : -1;
}

// Whether a move number is drawn as a black stone.
bool IsBlack(int32_t Hand)
{
    return std::abs(Hand) % 2 == 1;
}

// The colour of a stone's label and marks: white on black, black on white.
TAlphaColor ContrastColor(int32_t Hand)
{
    return IsBlack(Hand) ? TAlphaColors::White : TAlphaColors::Black;
}

// The star points of a board of Lines lines, as 1-based (column, row) pairs.
std::vector<std::pair<int32_t, int32_t>> StarPoints(int32_t Lines)
{
    switch (Lines) {
    case 9:
        return {{3, 3}, {3, 7}, {5, 5}, {7, 3}, {7, 7}};
    case 11:
        return {{3, 3}, {3, 9}, {6, 6}, {9, 3}, {9, 9}};
    case 13:
        return {{4, 4}, {4, 10}, {10, 4}, {10, 10}, {7, 7}};
    case 19: {
        std::vector<std::pair<int32_t, int32_t>> points;
        for (int32_t c : {4, 10, 16})
            for (int32_t d : {4, 10, 16})
                points.emplace_back(c, d);
        return points;
    }
    default:
        return {};
    }
}

// Where a board of Lines lines lies on the canvas.
struct TBoardGeometry {
    // Left and top edge and side of the board area.
    double X, Y, Width;
    // Lines drawn.
    int32_t Lines;
    // 1 when a cell of margin holds the coordinates, else 0.
    int32_t Margin;
    // The distance of two lines.
    double Step() const { return Width / (Lines + Margin); }
    // The crossing of line i from the left and line j from the top (both from 1).
    QPointF Crossing(int32_t i, int32_t j) const
    {
        return {X + Nearest(Step() * (Margin + i - 0.5)), Y + Nearest(Step() * (Margin + j - 0.5))};
    }
};

// A group of notes on one shown stone.
struct TJieGroup {
    // The number visible on the point.
    int32_t ShowHand = 0;
    // The hidden moves, ascending.
    std::vector<int32_t> Hidden;
};

// Puts back the font, pen and brush a drawing routine found.
class TStateKeeper {
public:
    explicit TStateKeeper(TPrintCanvas& Target) : Canvas(Target), Saved(Target.State()) {}
    ~TStateKeeper() { Canvas.SetState(Saved); }
    TStateKeeper(const TStateKeeper&) = delete;
    TStateKeeper& operator=(const TStateKeeper&) = delete;

private:
    TPrintCanvas& Canvas;
    TCanvasState Saved;
};

} // namespace

TPrintBoard::TPrintBoard(const QString& StepStr)
{
    int32_t hand = 1;
    int32_t handicap = HandicapBase;
    qsizetype start = 0;
    while (start < StepStr.size()) {
        const qsizetype end = StepStr.indexOf(u';', start);
        if (end < 0)
            break; // a tail without ";" is no token
        const QStringView token = QStringView(StepStr).mid(start, end - start + 1);
        start = end + 1;
        if (token.size() == 6) {
            PlaceHand(token[2], token[3], hand);
        } else if (token.size() > 6) {
            // Triples of colour, column and row after "B[", the leading "B" serving the
            // first; the list ends at "]".
            IsHandi = 1;
            QChar colour = token[0];
            for (qsizetype p = 2; p + 1 < token.size() && token[p] != u']';) {
                if (colour == u'B')
                    handicap += handicap % 2 == 0 ? 1 : 2;
                else
                    handicap += handicap % 2 == 0 ? 2 : 1;
                PlaceHand(token[p], token[p + 1], handicap);
                p += 2;
                if (p >= token.size() || token[p] == u']' || token[p] == u';')
                    break;
                colour = token[p++];
            }
        }
        ++hand;
    }
    JieCount = int32_t(JieList.size());
}

void TPrintBoard::PlaceHand(QChar Column, QChar Row, int32_t Hand)
{
    if (Column == PassLetter || Row == PassLetter) {
        JieList.push_back({Hand, 0});
        return;
    }
    const int32_t x = TableIndex(Column), y = TableIndex(Row);
    if (x < 0 || y < 0)
        return; // a point off the table, such as the "00" of an empty move
    int32_t& cell = Board[x][y];
    if (cell == 0)
        cell = Hand;
    else
        JieList.push_back({Hand, cell});
}

int32_t TPrintBoard::GetMaxHand() const
{
    int32_t most = 0;
    for (const auto& column : Board)
        for (int32_t h : column)
            most = std::max(most, h);
    for (const TEqualHand& e : JieList)
        most = std::max(most, e.HideHand);
    return most;
}

int32_t TPrintBoard::Label(int32_t Hand, const TPrintStyle& PStyle) const
{
    return Hand + PStyle.StartShowHand - PStyle.StartHand - IsHandi;
}

void TPrintBoard::DrawLabel(TPrintCanvas& InCanvas, const QRectF& Square, int32_t Hand,
                            const TPrintStyle& PStyle, TAlphaColor Color) const
{
    const int32_t label = Label(Hand, PStyle);
    TStateKeeper keep(InCanvas);
    InCanvas.Font.Size = label <= 9 ? 20 : label <= 99 ? 18 : 16;
    InCanvas.Fill = {Color, TBrushKind::Solid};
    QRectF r = Square;
    r.setTop(r.top() + PStyle.BoardWidth / 150);
    InCanvas.FillText(r, QString::number(label));
}

void TPrintBoard::Draw(TPrintCanvas& InCanvas, const TPrintStyle& PStyle)
{
    TStateKeeper keep(InCanvas);
    const int32_t S = BoardSize;
    const int32_t m = PStyle.ShowStat ? 1 : 0;
    const double X = PStyle.XPos, Y = PStyle.YPos, W = PStyle.BoardWidth;

    InCanvas.Fill = {PStyle.BoardColor, TBrushKind::Solid};
    InCanvas.FillRect(QRectF(X, Y, W, W));
    InCanvas.Stroke.Color = TAlphaColors::Black;
    if (PStyle.ShowSide)
        InCanvas.DrawRect(QRectF(QPointF(X + 1, Y + 1), QPointF(X + W - 1, Y + W - 1)));
    DrawnStyle = PStyle;
    Drawn = true;
    if (S < 1)
        return;
    const TBoardGeometry board{X, Y, W, S, m};
    const double step = board.Step();

    // Grid, with the pen the caller left.
    const double from = step * (m + 0.5), to = step * (m + S - 0.5);
    for (int32_t k = 1; k <= S; ++k) {
        const double off = step * (m + k - 0.5);
        InCanvas.DrawLine(QPointF(X + off, Y + from), QPointF(X + off, Y + to));
        InCanvas.DrawLine(QPointF(X + from, Y + off), QPointF(X + to, Y + off));
    }

    // Coordinates: row numbers from the top line down, column letters left to right.
    if (PStyle.ShowStat) {
        for (int32_t w = 1; w <= S; ++w)
            DrawNumberText(TAlphaColors::Black, InCanvas, QString::number(S + 1 - w),
                           float(X + step / 2), float(Y + step * (m + S - w) + step / 3), 9);
        for (int32_t k = 1; k <= S; ++k)
            DrawNumberText(TAlphaColors::Black, InCanvas, GetCorLetter(uint8_t(k)),
                           float(X + step * (m + k - 1) + step / 3), float(Y + step / 2), 9);
    }

    // Star points, only where they lie wholly inside the board area.
    const int32_t r = PStyle.BoardWidth / 150;
    InCanvas.Fill = {TAlphaColors::Black, TBrushKind::Solid};
    for (auto [c, d] : StarPoints(S)) {
        const QPointF p = board.Crossing(c, d);
        const double cx = p.x(), cy = p.y();
        if (cx - r > X && cy - r > Y && cx + r < X + W && cy + r < Y + W)
            InCanvas.FillEllipse(QRectF(cx - r, cy - r, 2 * r, 2 * r));
    }

    // The largest size at which "888" fits in a stone: grow while it fits, then step back
    // from the size that overshot.
    {
        const double half = Nearest(step * 0.95) / 2.0;
        const auto fits = [&](float Size) {
            InCanvas.Font.Size = Size;
            const double w = InCanvas.TextWidth(QStringLiteral("888")) / 2.0;
            const double h = InCanvas.TextHeight(QStringLiteral("888")) / 2.0;
            return std::hypot(w, h) < half;
        };
        const float savedSize = InCanvas.Font.Size;
        float size = 9;
        while (size < 9 + 2 * half && fits(size))
            size += 1;
        HandNumSize = size - 1;
        InCanvas.Font.Size = savedSize;
    }

    // Stones: column i left to right, row j top to bottom shows the table row S + 1 - j.
    // Black stones keep the caller's pen width, white ones are outlined 2 units wide.
    const TCanvasStroke blackOutline{TAlphaColors::Black, InCanvas.Stroke.Thickness};
    const int32_t radius = Nearest(step * 0.475);
    for (int32_t i = 1; i <= S; ++i) {
        for (int32_t j = 1; j <= S; ++j) {
            const int32_t col = i - 1, row = S - j;
            if (col >= PrintBoardLines || row >= PrintBoardLines)
                continue;
            const int32_t H = Board[col][row];
            if (H == 0 || (PStyle.ShowToHand != -1 && H > PStyle.ShowToHand))
                continue;
            const QPointF c = board.Crossing(i, j);
            const QRectF square(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
            if (IsBlack(H)) {
                InCanvas.Fill = {TAlphaColors::Black, TBrushKind::Solid};
                InCanvas.Stroke = blackOutline;
            } else {
                InCanvas.Fill = {TAlphaColors::White, TBrushKind::Solid};
                InCanvas.Stroke = {TAlphaColors::Black, 2};
            }
            InCanvas.FillEllipse(square);
            InCanvas.DrawEllipse(square);
            if (PStyle.ShowHandNum && H >= PStyle.StartHand)
                DrawLabel(InCanvas, square, H, PStyle, ContrastColor(H));
        }
    }
}

void TPrintBoard::DrawJie(TPrintCanvas& InCanvas, const TPrintStyle& PStyle)
{
    if (JieList.empty())
        return;
    TStateKeeper keep(InCanvas);
    std::stable_sort(JieList.begin(), JieList.end(), [](const TEqualHand& a, const TEqualHand& b) {
        return a.ShowHand != b.ShowHand ? a.ShowHand < b.ShowHand : a.HideHand < b.HideHand;
    });
    const double unit = PStyle.BoardWidth / (PStyle.ShowStat ? 20.0 : 19.0);
    const double X = PStyle.XPos, Y = PStyle.YPos, W = PStyle.BoardWidth;

    // The groups of the moves in range, laid out in lines no wider than the board.
    std::vector<TJieGroup> groups;
    for (const TEqualHand& e : JieList) {
        if (e.HideHand < 1 || e.HideHand < PStyle.StartHand || e.ShowHand == 0 ||
            (PStyle.ShowToHand >= 1 && e.HideHand > PStyle.ShowToHand))
            continue;
        if (groups.empty() || groups.back().ShowHand != e.ShowHand)
            groups.push_back({e.ShowHand, {}});
        groups.back().Hidden.push_back(e.HideHand);
    }
    // A group takes a cell for each hidden stone, for the "=" and for the shown stone, then
    // three blanks before the next group.
    const double blanks = InCanvas.TextWidth(QStringLiteral("   "));
    std::vector<std::vector<const TJieGroup*>> lines;
    double lineWidth = 0;
    for (const TJieGroup& g : groups) {
        const double width = unit * double(g.Hidden.size() + 2);
        if (lines.empty() || (lineWidth + width > W && !lines.back().empty())) {
            lines.emplace_back();
            lineWidth = 0;
        }
        lines.back().push_back(&g);
        lineWidth += width + blanks;
    }

    // The same mark in turn on a note stone and on the unnumbered board stone it stands for.
    // The board is where Draw last put it; before any Draw, it is taken to lie half a cell
    // above the notes.
    const int32_t S = BoardSize;
    const TBoardGeometry board =
        Drawn ? TBoardGeometry{double(DrawnStyle.XPos), double(DrawnStyle.YPos),
                               double(DrawnStyle.BoardWidth), S, DrawnStyle.ShowStat ? 1 : 0}
              : TBoardGeometry{X, Y - W - unit / 2, W, S, PStyle.ShowStat ? 1 : 0};
    int32_t markKind = 0;
    const auto noteStone = [&](double x, double y, int32_t v) {
        const int32_t d = Nearest(unit * 0.95);
        const QRectF square(x, y, d, d);
        InCanvas.Fill = {IsBlack(v) ? TAlphaColors::Black : TAlphaColors::White, TBrushKind::Solid};
        InCanvas.FillEllipse(square);
        InCanvas.Stroke = {TAlphaColors::Black, 2};
        InCanvas.DrawEllipse(square);
        if (v >= PStyle.StartHand) {
            DrawLabel(InCanvas, square, v, PStyle, ContrastColor(v));
            return;
        }
        const int32_t kind = markKind++;
        const QPointF c = square.center();
        DrawShapeMark(ContrastColor(v), InCanvas, kind, float(c.x()), float(c.y()), float(unit));
        for (int32_t col = 0; col < std::min(S, PrintBoardLines); ++col)
            for (int32_t row = 0; row < std::min(S, PrintBoardLines); ++row)
                if (Board[col][row] == v) {
                    const QPointF p = board.Crossing(col + 1, S - row);
                    DrawShapeMark(ContrastColor(v), InCanvas, kind, float(p.x()), float(p.y()),
                                  float(unit));
                }
    };

    for (size_t n = 0; n < lines.size(); ++n) {
        const double top = Y + double(n) * unit;
        InCanvas.Fill = {TAlphaColors::White, TBrushKind::Solid};
        InCanvas.FillRect(QRectF(QPointF(X, top), QPointF(X + W, top + unit)));
        double x = X;
        for (const TJieGroup* g : lines[n]) {
            for (int32_t h : g->Hidden) {
                noteStone(x, top, h);
                x += unit;
            }
            InCanvas.Fill = {TAlphaColors::Black, TBrushKind::Solid};
            InCanvas.FillText(QRectF(x, top, unit, unit), QStringLiteral("="));
            x = Nearest(x + unit);
            noteStone(x, top, g->ShowHand);
            x = Nearest(x + unit + blanks);
        }
    }
}

void DrawNumberText(TAlphaColor Color, TPrintCanvas& InCanvas, const QString& Text, float X,
                    float Y, float Size)
{
    const TCanvasFont saved = InCanvas.Font;
    InCanvas.Font.Family = QStringLiteral("Times New Roman");
    InCanvas.Font.Size = Size;
    InCanvas.Font.Bold = true;
    InCanvas.Fill.Color = Color;
    const QRectF r(X, Y, InCanvas.TextWidth(Text), InCanvas.TextHeight(Text));
    InCanvas.FillText(r, Text, 1);
    InCanvas.Font = saved;
}

void DrawShapeMark(TAlphaColor Color, TPrintCanvas& InCanvas, int32_t Kind, float X, float Y,
                   float Size)
{
    const TCanvasStroke savedStroke = InCanvas.Stroke;
    const TCanvasFill savedFill = InCanvas.Fill;
    const int32_t g = Nearest(Size * 0.35);
    const int32_t r = Nearest(g * 0.707);
    InCanvas.Stroke = {TAlphaColors::Black, 2};
    InCanvas.Fill = {Color, TBrushKind::Solid};
    // The outlined shapes are filled in the mark's colour under their black outline, so that
    // they show on stones of either colour.
    switch (Kind) {
    case 0: {
        const int32_t dx = Nearest(g * 0.866);
        const QPolygonF triangle(
            {QPointF(X, Y - g), QPointF(X - dx, Y + g / 2), QPointF(X + dx, Y + g / 2)});
        InCanvas.FillPolygon(triangle);
        InCanvas.DrawPolygon(triangle);
        break;
    }
    case 1: {
        const QRectF square(QPointF(X - r, Y - r), QPointF(X + r, Y + r));
        InCanvas.FillRect(square);
        InCanvas.DrawRect(square);
        break;
    }
    case 2: {
        const QRectF circle(X - g, Y - g, 2 * g, 2 * g);
        InCanvas.FillEllipse(circle);
        InCanvas.DrawEllipse(circle);
        break;
    }
    case 3:
        InCanvas.Stroke.Color = Color;
        InCanvas.DrawLine(QPointF(X, Y - g), QPointF(X, Y + g));
        InCanvas.DrawLine(QPointF(X - g, Y), QPointF(X + g, Y));
        break;
    case 4:
        InCanvas.Stroke.Color = Color;
        InCanvas.DrawLine(QPointF(X - r, Y - r), QPointF(X + r, Y + r));
        InCanvas.DrawLine(QPointF(X + r, Y - r), QPointF(X - r, Y + r));
        break;
    default:
        break;
    }
    InCanvas.Stroke = savedStroke;
    InCanvas.Fill = savedFill;
}

} // namespace go
