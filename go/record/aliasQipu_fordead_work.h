#pragma once
// The work form of the game record: the record the work board shows and the homework screens
// load problems into for answering. Every node carries a chosen-point answer (the points a
// student must pick, "<G" tag) and a choice list (the answers of a multiple-choice question,
// "<P" tag). Undo leaves the initial position alone, and a stream of tag 4000 loads nothing.

#include "go/record/aliasQipu.h"

namespace go::work {

class TAliasQipu;

// A node of the work form.
class TStepNode : public go::TStepNode {
public:
    using go::TStepNode::TStepNode;

    // The chosen-point answer: two-letter points (column, row) back to back.
    QString getchosenPoint() const { return chosenPointStr; }

    bool ReadsTag(QChar Letter) const override;
    void SetTag(QChar Letter, const QString& Value) override;
    // The initial position carries a chosen-point answer, never a choice list.
    bool ReadsInitTag(QChar Letter) const override { return Letter == u'G'; }

protected:
    const char* TagOrder(TUnitForm Form) const override;
    void WriteTag(QString& Out, char Letter, TUnitForm Form, bool AskDrawing) const override;

private:
    friend class TAliasQipu;
    QString xuanzeStr;      // choice list: fields joined by "`", kept as read
    QString chosenPointStr; // chosen-point answer
};

// Makes the work form's nodes; Undo keeps the initial position's drawings and marks, and a
// stream of tag 4000 is refused.
class TQipuForm : public TNodeForm<TStepNode> {
public:
    bool UndoClearsInitialPosition() const override { return false; }
    TStreamRead Tag4000Read() const override { return TStreamRead::Nothing; }
};

// The colour of the second node of the top-level line that holds the current line, after
// rewinding that line to its head (GotoTopest); -1 without a current line or a second node.
int32_t GetFirstColor(TSubSteps& Lines);

// The game record, work form.
class TAliasQipu : public go::TAliasQipu {
public:
    TAliasQipu() : go::TAliasQipu(TheForm<TQipuForm>()) {}

    // The chosen-point answer of the initial position while the record stands there, else of
    // the current move; empty without either.
    QString getChosenPoint() const;
    // The choice list of the current move (also while the record reports its initial
    // position, so a problem just loaded opens as the question its node holds); empty without
    // a current move.
    QString GetCurrentXuanze() const;
    // GetFirstColor of the top-level lines.
    int32_t GetFirstColor();
};

} // namespace go::work
