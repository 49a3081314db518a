// Counting on the board control: the proposals of a counting click, the dead marks the host
// confirms, the prisoner counts kept in step with them, and the area count.
#include "go/board/vg_boards.h"

#include <QPainter>

#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go {

namespace {

// The point key ("D16") of a point given as two coordinate letters; empty when they name no
// point.
QString KeyOfLetters(const QString& Letters)
{
    // Both letters are needed: a pass, an empty step or a longer text gives an empty key, which
    // the callers treat as no point.
    if (Letters.size() != 2)
        return {};
    // GetCorNumber yields 0 for a character that stands for no line, so one bad letter is enough
    // to empty the key.
    const uint8_t c = GetCorNumber(Letters[0]), r = GetCorNumber(Letters[1]);
    return c && r ? PointKey(c, r) : QString();
}

// Column and row (1-based) of a point key; false when it is none.
bool ParseKey(const QString& Key, int32_t& Column, int32_t& Row)
{
    // Walks back over the trailing digits; for "D16" it stops at 1, so the letter is Key[0] and
    // the row text is "16".
    qsizetype digits = Key.size();
    while (digits > 0 && Key[digits - 1].isDigit())
        --digits;
    // Refuses a key of digits only, one without digits, and one with more than two digits. The
    // row's range is not checked here; RemoveDead leaves that to OnBoard.
    if (digits == 0 || digits == Key.size() || Key.size() - digits > 2)
        return false;
    Column = GetCorNumber(Key[digits - 1]);
    Row = Key.mid(digits).toInt();
    return Column > 0;
}

} // namespace

// Only proposes: it tells the host which point was clicked and whether a stone stands there, and
// changes no dead mark itself. The marks change in DoRemove.
void TvgWQBoard::CountingClick(float X, float Y)
{
    int32_t i = 0, j = 0;
    if (!Geometry().Locate(X, Y, i, j))
        return;
    CurX = i;
    CurY = j;
    if (!selfBoard->OnBoard(i - 1, j - 1))
        return;
    // Board is indexed row first and from 0, while i is the column and j the row, both from 1.
    const bool stone = selfBoard->Board[j - 1][i - 1] != 0;
    SendOut(QString(stone ? QStringLiteral("STONE ") : QStringLiteral("UNDOR ")) +
            PointLetters(i, j));
}

// Returns what StartRemove reports, in the coding DoRemove's adjust reads, or 0 when the key names
// no point of this board.
int32_t TvgWQBoard::RemoveDead(const QString& inStep)
{
    int32_t c = 0, r = 0;
    // Key coordinates count from 1 and the rules board from 0, so column 4, row 16 is tested as 3,
    // 15. The test comes before the casts to uint8_t, which would wrap a negative value.
    if (!ParseKey(Trim(inStep), c, r) || !selfBoard->OnBoard(c - 1, r - 1))
        return 0;
    CopyToDrawBoard();
    const int32_t count = selfBoard->StartRemove(uint8_t(c - 1), uint8_t(r - 1));
    if (count != 0)
        SelfDraw();
    return count;
}

int32_t TvgWQBoard::UndoRemove()
{
    CopyToDrawBoard();
    const int32_t count = selfBoard->UndoRemove();
    if (count != 0)
        SelfDraw();
    return count;
}

int32_t TvgWQBoard::UndoRemove(const QString& inStr)
{
    // The removal record ends every point key with ";": with it, D1 never matches D10.
    QString key = Trim(inStr);
    // Must come before the ";" is added: a lone ";" would otherwise be looked up, and every key of
    // the record ends with one.
    if (key.isEmpty())
        return 0;
    if (!key.endsWith(u';'))
        key += u';';
    CopyToDrawBoard();
    const int32_t count = selfBoard->UndoRemove(key);
    if (count != 0)
        SelfDraw();
    return count;
}

QString TvgWQBoard::UndoRemoveAll()
{
    CopyToDrawBoard();
    const QString counts = selfBoard->UndoRemoveAll();
    if (!counts.isEmpty())
        SelfDraw();
    return counts;
}

bool TvgWQBoard::CanUnRemove() const
{
    return !selfBoard->RemovedString.isEmpty();
}

// The squares are filled into a local board and dropped; the caller gets only the two totals.
void TvgWQBoard::CountArea(int32_t& BlackMu, int32_t& WhiteMu)
{
    TSqureBoard tmpSqure;
    selfBoard->OutAreaBoard(tmpSqure, BlackMu, WhiteMu);
}

void TvgWQBoard::DrawOutArea(int32_t& BlackMu, int32_t& WhiteMu)
{
    CountArea(BlackMu, WhiteMu);
    SelfDraw();
}

// theway 0 takes back every removal, 1 removes the group at the point, 2 restores it. Other values
// leave the marks alone, but the area count is still sent.
void TvgWQBoard::DoRemove(uint8_t theway, const QString& inStep)
{
    const QString step = Trim(inStep);
    // A group's size comes plus 1000 when its stones are black.
    auto adjust = [this](int32_t Count, int32_t Sign) {
        // With Sign -1, a Count of 1005 lowers the black dead by 5 and a Count of 7 lowers the
        // white dead by 7. A Count of 0 changes neither total.
        if (Count > 1000)
            SetBlackDead(FBlackDead + Sign * (Count - 1000));
        else
            SetWhiteDead(FWhiteDead + Sign * Count);
    };
    if (theway == 0) {
        const QString counts = UndoRemoveAll();
        // The text holds black before the "$" and white after it: "3$5" takes 3 off the black dead
        // and 5 off the white.
        const qsizetype dollar = counts.indexOf(u'$');
        if (dollar >= 0) {
            SetBlackDead(FBlackDead - StrToInt(Trim(counts.left(dollar))));
            SetWhiteDead(FWhiteDead - StrToInt(Trim(counts.mid(dollar + 1))));
        } else if (!FForm.ShowsEveryRemove()) {
            return;
        }
    } else if (theway == 1) {
        adjust(RemoveDead(KeyOfLetters(step)), 1);
    } else if (theway == 2) {
        const QString key = KeyOfLetters(step);
        adjust(key.isEmpty() ? 0 : UndoRemove(key), -1);
    }
    int32_t black = 0, white = 0;
    if (FForm.ShowsEveryRemove())
        DrawOutArea(black, white);
    else
        CountArea(black, white);
    SendOut(QStringLiteral("CALCCH ") + QString::number(black) + u' ' + QString::number(white));
}

QString TvgWQBoard::setDeadString(const QString& instr, int32_t method) const
{
    // The nested calls pass 1 or 2, so the recursion ends after one level. The black codes precede
    // the white ones in the result.
    if (method != 1 && method != 2)
        return FForm.DeadStringsOfBothColours() ? setDeadString(instr, 1) + setDeadString(instr, 2)
                                                : QString();
    if (instr.size() < 2)
        return {};
    QString list;
    // An odd letter at the end is dropped.
    for (qsizetype k = 0; k + 2 <= instr.size(); k += 2) {
        const int32_t c = GetCorNumber(instr[k]), r = GetCorNumber(instr[k + 1]);
        if (selfBoard->OnBoard(c - 1, r - 1) && selfBoard->Board[r - 1][c - 1] == method)
            list += instr.mid(k, 2);
    }
    return PickGroupPoints(list);
}

// Reduces a list of points to one code per connected group, by flood fill over the list itself:
// "DDDEQQ" gives "DD;QQ;", because DE adjoins DD.
QString PickGroupPoints(const QString& List)
{
    if (List.size() < 2)
        return {};
    // The pool of codes not reached yet, upper case.
    QStringList pool;
    for (qsizetype k = 0; k + 2 <= List.size(); k += 2)
        pool.append(List.mid(k, 2).toUpper());
    QString answer;
    while (!pool.isEmpty()) {
        const QString head = pool.takeFirst();
        answer += head + u';';
        // Every code reached from the head through neighbouring codes of the pool leaves it.
        QStringList frontier{head};
        while (!frontier.isEmpty()) {
            const QString p = frontier.takeFirst();
            const int32_t c = GetCorNumber(p[0]), r = GetCorNumber(p[1]);
            const QPoint steps[] = {{c + 1, r}, {c, r + 1}, {c - 1, r}, {c, r - 1}};
            for (const QPoint& n : steps) {
                // The limit is 19 on every board size; a smaller board is still handled right,
                // since only codes present in the pool are followed.
                if (n.x() < 1 || n.x() > 19 || n.y() < 1 || n.y() > 19)
                    continue;
                const qsizetype at = pool.indexOf(PointLetters(n.x(), n.y()));
                if (at >= 0)
                    frontier.append(pool.takeAt(at));
            }
        }
    }
    return answer;
}

void TvgWQBoard::DrawAreaSquares(QPainter& P, const TBoardGeometry& G)
{
    TSqureBoard area;
    int32_t black = 0, white = 0;
    selfBoard->OutAreaBoard(area, black, white);
    const QColor owner[] = {QColor::fromRgba(0xFF000000), QColor::fromRgba(0xFFFFFFFF),
                            QColor::fromRgba(0xFFFF0000)};
    // Half the side of a square, which therefore covers half a step each way around the point.
    const double q = G.Step() / 4;
    const int32_t n = std::min<int32_t>(G.Size(), int32_t(area.size()));
    P.save();
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            const int32_t v = area[r][c];
            // 10, 20, 30: black, white and neutral area; 60 and 120 more for a dead black or
            // white stone lying there.
            const uint8_t stone = v >= 120 ? 2 : v >= 60 ? 1 : 0;
            // 80 is a dead black stone in white area: 80 - 60 leaves 20, so a white square lies on
            // a black stone.
            const int32_t region = v - (stone == 2 ? 120 : stone == 1 ? 60 : 0);
            // Also keeps the index region / 10 - 1 below within 0 to 2.
            if (region != 10 && region != 20 && region != 30)
                continue;
            // Neutral area is marked only where a dead stone lies on it.
            if (stone == 0 && region == 30)
                continue;
            if (stone != 0) {
                // The square of an earlier point left the opacity at 0.8, so it is set back before
                // each stone.
                P.setOpacity(1);
                DrawStoneAt(P, G, c + 1, r + 1, stone);
            }
            const QPointF centre = G.Centre(c + 1, r + 1);
            P.setOpacity(0.8);
            P.fillRect(QRectF(centre.x() - q, centre.y() - q, 2 * q, 2 * q),
                       owner[region / 10 - 1]);
        }
    }
    P.restore();
}

} // namespace go
