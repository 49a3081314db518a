/*
 * Keeps one game's position on a rules board and turns points to and from the rooms' letters.
 * ReadPoint makes the point that Play takes, or RandomLegal picks one, and Text writes it back.
 * The rules board reports through a callback set in the constructor, which settles ko by comparing
 * positions and adds up the captured stones. The position it compares with changes only after a
 * move succeeds.
 */
#include "devserver/game/gameBoard.h"

#include <QList>
#include <algorithm>

#include "go/record/qipuText.h"

namespace devserver::game {

QString TPoint::Text() const
{
    switch (Type) {
    case TType::Pass:
        return QStringLiteral("WW");
    case TType::Handicap:
        return u'Z' + QString::number(Count);
    case TType::Stone:
        break;
    }
    // The letters count from 1: X 15 and Y 3 give "QD".
    return go::GetCorLetter(uint8_t(X + 1)) + go::GetCorLetter(uint8_t(Y + 1));
}

std::optional<TPoint> ReadPoint(QStringView Text, int Size)
{
    TPoint p;
    if (Text == u"WW") {
        p.Type = TPoint::TType::Pass;
        return p;
    }
    if (Text.size() >= 2 && Text.size() <= 3 && Text[0] == u'Z') {
        bool ok = false;
        p.Count = Text.mid(1).toInt(&ok);
        // "Z3" gives 3; "Z1", "Z10" and "ZZ" name no point.
        if (!ok || p.Count < 2 || p.Count > 9)
            return std::nullopt;
        p.Type = TPoint::TType::Handicap;
        return p;
    }
    if (Text.size() != 2)
        return std::nullopt;
    const int x = go::GetCorNumber(Text[0]);
    const int y = go::GetCorNumber(Text[1]);
    if (x < 1 || y < 1 || x > Size || y > Size)
        return std::nullopt;
    p.X = uint8_t(x - 1);
    p.Y = uint8_t(y - 1);
    return p;
}

TGameBoard::TGameBoard(uint8_t Size) : FBoard(Size)
{
    FBoard.OnMessage = [this](QString& Message) {
        if (Message == u"6") {
            // The trial stone stands: a position seen just before the last move is a ko.
            const bool ko = FHasBeforeLast && Position() == FBeforeLast;
            Message = ko ? QStringLiteral("6 ko") : QString();
        } else if (Message.startsWith(u"22 ") && Message.size() > 5) {
            FLost[Message[3] == u'B' ? 0 : 1] += Message.mid(5).toInt();
        }
    };
}

TGameBoard::TPosition TGameBoard::Position() const
{
    TPosition p{};
    const int n = FBoard.GetBoardSize();
    // Each row starts at a multiple of MaxBoardSize and cells off a smaller board stay 0, so whole
    // arrays can be compared.
    for (int y = 0; y < n; ++y)
        std::copy_n(FBoard.Board[y], n, p.begin() + y * go::MaxBoardSize);
    return p;
}

bool TGameBoard::Play(uint8_t Colour, const TPoint& Point)
{
    const TPosition before = Position();
    bool ok = true;
    switch (Point.Type) {
    case TPoint::TType::Pass:
        break;
    case TPoint::TType::Handicap:
        ok = FBoard.inStep(uint8_t(Point.Count), 251, Colour, 0);
        break;
    case TPoint::TType::Stone:
        ok = FBoard.inStep(Point.X, Point.Y, Colour, 0);
        break;
    }
    if (ok) {
        // Set after inStep, because the callback compares with the old value while inStep runs. A
        // pass stores the unchanged position, which lifts the ko.
        FBeforeLast = before;
        FHasBeforeLast = true;
    }
    return ok;
}

std::optional<TPoint> TGameBoard::RandomLegal(uint8_t Colour, QRandomGenerator& Random)
{
    const int n = FBoard.GetBoardSize();
    QList<TPoint> empty;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (FBoard.Board[y][x] == 0) {
                TPoint p;
                p.X = uint8_t(x);
                p.Y = uint8_t(y);
                empty << p;
            }
        }
    }
    // Tried in a random order, so the first legal one is a random choice among them.
    for (qsizetype i = empty.size(); i > 0; --i) {
        const qsizetype k = qsizetype(Random.bounded(quint32(i)));
        // Moving the drawn point to the end takes it out of the next draw's range, so none is
        // tried twice.
        std::swap(empty[k], empty[i - 1]);
        if (FBoard.inStepCheck(empty[i - 1].X, empty[i - 1].Y, Colour, 0))
            return empty[i - 1];
    }
    return std::nullopt;
}

} // namespace devserver::game
