#pragma once
// The student form of the game record: the record the student side of the homework program
// loads problems into and shows on its problem boards and previews. It is the base form but
// for Undo, which leaves the initial position alone.

#include "go/record/aliasQipu.h"

namespace go::forstudent {

// The game record, student form.
class TAliasQipu : public go::TAliasQipu {
protected:
    // The initial position keeps its drawings and marks.
    void UndoAtInitialPosition() override {}
};

} // namespace go::forstudent
