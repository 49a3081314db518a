#pragma once
// The problem form of the game record: the record of the main client's history, homework and
// exercise boards. It adds the first answer colour; LoadFromString replaces the tree without
// converting legacy markers, the path units write a pass read from text as "[WW]", and Undo
// leaves the initial position alone.

#include "go/record/aliasQipu.h"

namespace go::fordead {

// The colour of the first answer move (the node after the head) of the first plain line at
// the top level of the lines that hold Lines' current line; 1 when there is none. Changes
// nothing.
int32_t GetFirstAnswerColor(const TSubSteps& Lines);

// The problem form's choices: passes read from text are row 254, Undo keeps the initial
// position's drawings and marks, and LoadFromString reads the text as it is, replacing the tree.
class TQipuForm : public TMainClientForm {
public:
    bool UndoClearsInitialPosition() const override { return false; }
    bool LoadConvertsLegacyMarkers() const override { return false; }
};

// The game record, problem form.
class TAliasQipu : public go::TAliasQipu {
public:
    TAliasQipu() : go::TAliasQipu(TheForm<TQipuForm>()) {}

    // GetFirstAnswerColor of the top-level lines.
    int32_t GetFirstAnswerColor() const;
};

} // namespace go::fordead
