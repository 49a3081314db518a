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

// Makes the play-line form's nodes; LoadFromString adds a line, and tag 4000 is no record
// stream here (such a stream is read as legacy lines).
class TQipuForm : public TLineAddingForm<TNodeForm<TStepNode>> {
public:
    TStreamRead Tag4000Read() const override { return TStreamRead::LegacyLines; }
};

// The game record, play-line form.
class TAliasQipu : public go::TAliasQipu {
public:
    TAliasQipu() : go::TAliasQipu(TheForm<TQipuForm>()) {}
};

} // namespace go::forplay_work
