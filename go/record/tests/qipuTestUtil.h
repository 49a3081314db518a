#pragma once
// Helpers of the record tests: a record's tree as plain text that does not use the record's own
// writers, and a listener that keeps the change words.

#include <QString>
#include <QStringList>

#include "go/record/aliasQipu.h"
#include "go/record/qipuText.h"

namespace qipu_test {

inline void DumpNode(QString& Out, const go::TStepNode& n, const QString& Indent)
{
    Out +=
        Indent + QStringLiteral("%1,%2 c%3 #%4").arg(n.x).arg(n.y).arg(n.sColor).arg(n.StepCount);
    if (!n.Comment.isEmpty())
        Out += " C[" + n.Comment + "]";
    if (!n.GraphStr.isEmpty())
        Out += " T[" + n.GraphStr + "]";
    if (!n.ShapeStr.isEmpty())
        Out += " S[" + n.ShapeStr + "]";
    if (n.NodeEnd != go::tneNone)
        Out += QStringLiteral(" E%1").arg(int(n.NodeEnd));
    for (const go::TDrawPoint& d : n.DrawingData) {
        Out += QStringLiteral(" D%1(").arg(int(d.DrawMethod));
        for (const go::TRealPoint& p : d.Data)
            Out += QStringLiteral("%1 %2;").arg(p.x).arg(p.y);
        Out += ")";
    }
    Out += "\n";
}

// Every line of List from the leftmost, its kind, and every node with its attachments; the
// variations after a node follow it, indented.
inline void DumpList(QString& Out, const go::TSubSteps* List, const QString& Indent = {})
{
    for (const go::TSteps* line = List ? List->Leftmost() : nullptr; line; line = line->Right) {
        Out += Indent + QStringLiteral("line %1 (%2)\n").arg(int(line->selfType)).arg(line->Count);
        for (const go::TStepNode* n = line->HeadNode; n; n = n->nextNode) {
            DumpNode(Out, *n, Indent + "  ");
            if (n->SubSteps)
                DumpList(Out, n->SubSteps.get(), Indent + "    ");
        }
    }
}

inline QString Dump(const go::TAliasQipu& q)
{
    QString s;
    DumpList(s, q.GetContent());
    return s;
}

// A base record whose current move is visible to the tests, also at the initial position.
struct TRecord : go::TAliasQipu {
    using go::TAliasQipu::CurrentStep;
    using go::TAliasQipu::TAliasQipu;
};

// Keeps every change word the record raises.
struct TWords {
    QStringList Words;
    void Listen(go::TAliasQipu& q)
    {
        q.OnSendOut = [this](QString& w) { Words.append(w); };
    }
};

// Plays a move given by its two letters ("DQ"): column, row.
inline go::TStepNode* Play(go::TAliasQipu& q, const char* Point, uint8_t Color)
{
    return q.AddStep(go::GetCorNumber(QChar(Point[0])), go::GetCorNumber(QChar(Point[1])), Color);
}

// The point key of a node for CheckNode: column letter, decimal row.
inline QString Key(const go::TStepNode* n)
{
    return go::GetCorLetter(n->x) + QString::number(n->y);
}

} // namespace qipu_test
