#pragma once
// The play-line form of the game record: the record the study board shows and plays moves
// into. Its path unit without tags (GetCorStrWithColor_EX) carries the end mark, LoadFromString
// adds a line without converting legacy markers, a stream of tag 4000 is read as legacy lines,
// and Undo leaves the initial position alone.

#include "go/record/aliasQipu.h"

namespace go::forplay_work {

// A node of the play-line form.
class TStepNode : public go::TStepNode {
public:
    using go::TStepNode::TStepNode;

protected:
    const char* TagOrder(TUnitForm Form) const override;
};

// Makes the play-line form's nodes.
using TQipuForm = TNodeForm<TStepNode>;

// The game record, play-line form.
class TAliasQipu : public go::TAliasQipu {
public:
    TAliasQipu() : go::TAliasQipu(TheForm<TQipuForm>()) {}

    // Reads the text as it is into one more top-level line (a text with line blocks replaces
    // the lines); the legacy line text that SaveToString writes loads its header and moves.
    void LoadFromString(const QString& inStr) override;

protected:
    // Tag 4000 is no record stream here: such a stream is read as legacy lines.
    TStreamRead StreamTagRead(int32_t Tag) const override;
    // The initial position keeps its drawings and marks.
    void UndoAtInitialPosition() override {}
};

} // namespace go::forplay_work
