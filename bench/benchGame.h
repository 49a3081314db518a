#pragma once
// The game the board benchmarks replay: moves chosen at random (seeded) and played by the
// rules board as a board control plays them, so it refuses what a board refuses: occupied
// points, suicide and every move that repeats a position of the game (simple ko included).
// The moves seek fights: a group in atari is taken when it can be, a group with two liberties
// is put in atari often, and other moves answer near the last one.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "go/record/New_aliasBoard.h"
#include "go/record/qipuText.h"

namespace bench {

// One move of the game: 0-based point and colour.
struct TMove {
    uint8_t x, y, Colour;
};

// A game and the stones it captures.
struct TGame {
    std::vector<TMove> Moves;
    int32_t Captured = 0;
    // Moves the game tried and the rules refused for repeating a position (ko recaptures).
    int32_t RefusedRepeats = 0;
    // Captured stones per move.
    double CapturesPerMove() const { return Moves.empty() ? 0 : double(Captured) / Moves.size(); }
};

namespace detail {

// The liberties of the group at (x, y) on a board of Size lines, each once.
inline std::vector<int> Liberties(const go::TaliasRealBoard& Board, int Size, int X, int Y)
{
    const uint8_t colour = Board.Board[Y][X];
    std::vector<uint8_t> seen(size_t(Size * Size), 0);
    std::vector<int> stack{Y * Size + X}, liberties;
    seen[size_t(Y * Size + X)] = 1;
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int px = p % Size, py = p / Size;
        const int next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= Size || n[1] >= Size)
                continue;
            const int q = n[1] * Size + n[0];
            if (seen[size_t(q)])
                continue;
            seen[size_t(q)] = 1;
            const uint8_t v = Board.Board[n[1]][n[0]];
            if (v == 0)
                liberties.push_back(q);
            else if (v == colour)
                stack.push_back(q);
        }
    }
    return liberties;
}

} // namespace detail

// A game of Count moves on a 19-line board, generated from Seed.
inline TGame RulesGame(int Count, uint32_t Seed)
{
    constexpr int Size = 19;
    TGame g;
    std::mt19937 random(Seed);
    go::work::TaliasRealBoard board(Size);
    // The positions after every move, as the board control's history holds them; "6" asks
    // whether the position with the trial stone repeats one of them.
    std::vector<QString> history;
    auto shape = [&board] {
        QString s;
        s.reserve(Size * Size);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                s += QChar(u'0' + board.Board[y][x]);
        return s;
    };
    board.OnMessage = [&](QString& Msg) {
        if (Msg == u"6") {
            const auto at = std::find(history.begin(), history.end(), shape());
            if (at == history.end()) {
                Msg.clear();
            } else {
                Msg = QStringLiteral("OK ") + QString::number(at - history.begin() + 1);
                ++g.RefusedRepeats;
            }
        } else if (Msg.startsWith(u"22 ")) {
            g.Captured += Msg.mid(5).toInt();
        }
    };
    uint8_t colour = 1;
    int lastX = 9, lastY = 9;
    int tries = 0;
    while (int(g.Moves.size()) < Count && tries < Count * 1000) {
        ++tries;
        // The groups of the side to be captured in atari, and those with two liberties.
        std::vector<int> captures, ataris;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if (board.Board[y][x] == 3 - colour) {
                    const std::vector<int> l = detail::Liberties(board, Size, x, y);
                    if (l.size() == 1)
                        captures.push_back(l[0]);
                    else if (l.size() == 2)
                        ataris.insert(ataris.end(), l.begin(), l.end());
                }
        int x, y;
        const uint32_t pick = random() % 10;
        if (!captures.empty() && pick < 9) {
            const int p = captures[random() % captures.size()];
            x = p % Size;
            y = p / Size;
        } else if (!ataris.empty() && pick < 7) {
            const int p = ataris[random() % ataris.size()];
            x = p % Size;
            y = p / Size;
        } else if (random() % 4 != 0) {
            x = std::clamp(lastX + int(random() % 5) - 2, 0, Size - 1);
            y = std::clamp(lastY + int(random() % 5) - 2, 0, Size - 1);
        } else {
            x = int(random() % Size);
            y = int(random() % Size);
        }
        if (!board.inStep(uint8_t(x), uint8_t(y), colour, 0))
            continue;
        g.Moves.push_back({uint8_t(x), uint8_t(y), colour});
        history.push_back(shape());
        colour = uint8_t(3 - colour);
        lastX = x;
        lastY = y;
    }
    return g;
}

// The game's moves as the move texts a board receives ("B[pd]").
inline QStringList MoveTexts(const TGame& Game)
{
    QStringList moves;
    for (const TMove& m : Game.Moves)
        moves.append(QString(m.Colour == 1 ? "B[" : "W[") + go::GetCorLetter(m.x + 1) +
                     go::GetCorLetter(m.y + 1) + "]");
    return moves;
}

// The record text of the first Main moves of the rules game of Seed, in which every Every-th
// move (the Every-th first) carries a variation of Length moves along the first line, Count
// variations in all, each column by turn.
inline QString GameWithVariations(int Main, uint32_t Seed, int Every, int Count, int Length)
{
    const QStringList moves = MoveTexts(RulesGame(Main, Seed));
    QString text;
    int variations = 0;
    for (qsizetype k = 0; k < moves.size(); ++k) {
        text += moves[k];
        if (k % Every == Every - 1 && variations < Count) {
            const QString col = go::GetCorLetter(uint8_t(variations % 19 + 1));
            text += QStringLiteral("<V ");
            for (int v = 0; v < Length; ++v)
                text += QString((k + v) % 2 == 0 ? "W[" : "B[") + col +
                        go::GetCorLetter(uint8_t(v + 1)) + QStringLiteral("];");
            text += QStringLiteral("/V>");
            ++variations;
        }
        text += u';';
    }
    return text;
}

} // namespace bench
