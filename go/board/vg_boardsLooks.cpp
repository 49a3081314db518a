// Looks that several forms of the board control share: branch letters, letter marks in their
// cell, the label boxes of a third of a step and the lesson-style move numbers. Each form
// picks one with a one-line override.
#include "go/board/vg_boards.h"

#include <QPainter>

#include "go/record/qipuText.h"

namespace go {

QList<const TStepNode*> BranchMoves(const TStepNode* Node)
{
    QList<const TStepNode*> moves;
    if (!Node || !Node->SubSteps || !Node->SubSteps->CurrentSub)
        return moves;
    if (Node->nextNode)
        moves.append(Node->nextNode);
    for (const TSteps* line = Node->SubSteps->Leftmost(); line; line = line->Right)
        if (line->HeadNode)
            moves.append(line->HeadNode);
    return moves;
}

QString TvgWQBoard::DrawBranchLetters(QPainter& P, const TBoardGeometry& G, const QFont& Font,
                                      const QColor& Colour, Qt::Alignment Align, bool OnWhite)
{
    const QList<const TStepNode*> moves = BranchMoves(pu ? pu->GetCurrentStep() : nullptr);
    if (moves.isEmpty())
        return {};
    QString keys;
    QChar letter = u'A';
    P.save();
    P.setOpacity(1);
    P.setFont(Font);
    P.setPen(Colour);
    for (const TStepNode* move : moves) {
        // The alphabet ends the labels.
        if (letter > u'Z')
            break;
        if (!G.OnBoard(move->x, move->y))
            continue;
        const QString key = PointLetters(move->x, move->y);
        // A point keeps its first label.
        bool labelled = false;
        for (qsizetype k = 0; k + 2 <= keys.size(); k += 2)
            labelled = labelled || QStringView(keys).sliced(k, 2) == key;
        if (labelled)
            continue;
        keys += key;
        const QRectF cell = G.Cell(move->x, move->y);
        if (OnWhite)
            P.fillRect(cell, Qt::white);
        P.drawText(cell, Align | Qt::TextDontClip, QString(letter));
        letter = QChar(letter.unicode() + 1);
    }
    P.restore();
    return keys;
}

QString TvgWQBoard::DrawLessonBranchLetters(QPainter& P, const TBoardGeometry& G)
{
    return DrawBranchLetters(P, G, MarkLetterFont(WidthScaled(30)), QColor::fromRgba(0xFF0000FF),
                             Qt::AlignHCenter | Qt::AlignBottom, true);
}

void TvgWQBoard::DrawCellLetter(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour, double PixelSize, Qt::Alignment Align,
                                double Wash)
{
    const double s = G.Step();
    const QRectF cell(Centre.x() - s / 2, Centre.y() - s / 2, s, s);
    if (Wash > 0) {
        P.save();
        P.setOpacity(Wash);
        P.fillRect(cell, Qt::white);
        P.restore();
    }
    P.setFont(MarkLetterFont(PixelSize));
    P.setPen(Colour);
    P.drawText(cell, Align | Qt::TextDontClip, QString(Letter));
}

QFont TvgWQBoard::MarkLetterFont(double PixelSize)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    font.setPixelSize(std::max(1, RoundHalfEven(PixelSize)));
    return font;
}

QRectF TvgWQBoard::ThirdStepColumnLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text)
{
    // A box lower than the text moves to the top edge and takes the text's height.
    const double s = G.Step(), side = s / 3;
    if (side < Text.height())
        return {k * s - s / 6, 0, side, Text.height()};
    return {k * s - s / 6, 2, side, side};
}

QRectF TvgWQBoard::ThirdStepRowLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text)
{
    const double s = G.Step(), side = s / 3;
    return {2, k * s - s / 6, std::max(side, Text.width()), std::max(side, Text.height())};
}

TNumberLook TvgWQBoard::LessonNumberLook(int32_t n, const TBoardGeometry& G, double BoxSide) const
{
    TNumberLook look;
    look.BoxSide = BoxSide * G.Step();
    // The family and style are the control's own.
    look.Font = font();
    const double size = n < 10 ? 22 : n < 100 ? 20 : 18;
    look.Font.setPixelSize(std::max(1, RoundHalfEven(WidthScaled(size) * 19.0 / G.Size())));
    look.OnBlack = QColor::fromRgba(0xFFFFFFFF);
    look.OnWhite = QColor::fromRgba(0xFF000000);
    return look;
}

} // namespace go
