#pragma once
// The move texts of a seeded game of random legal moves, mostly near the move before, so that
// it has fights and captures; the benchmarks of the boards replay it.
#include <QStringList>
#include <algorithm>
#include <random>

#include "go/record/New_aliasBoard.h"
#include "go/record/qipuText.h"

inline QStringList RandomGame(int Moves)
{
    QStringList moves;
    std::mt19937 random(3);
    go::work::TaliasRealBoard board(19);
    board.OnMessage = [](QString& Msg) {
        if (Msg == u"6")
            Msg.clear();
    };
    uint8_t colour = 1, lastX = 9, lastY = 9;
    while (moves.size() < Moves) {
        uint8_t x = random() % 19, y = random() % 19;
        if (random() % 4 != 0) {
            x = uint8_t(std::clamp(int(lastX) + int(random() % 5) - 2, 0, 18));
            y = uint8_t(std::clamp(int(lastY) + int(random() % 5) - 2, 0, 18));
        }
        if (board.inStep(x, y, colour, 0)) {
            moves.append(QString(colour == 1 ? "B[" : "W[") + go::GetCorLetter(x + 1) +
                         go::GetCorLetter(y + 1) + "]");
            colour = uint8_t(3 - colour);
            lastX = x;
            lastY = y;
        }
    }
    return moves;
}
