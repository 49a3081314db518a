#pragma once
// The student form of the game record: the record the student side of the homework program
// loads problems into and shows on its problem boards and previews. It is the base form but
// for Undo, which leaves the initial position alone.

#include "go/record/aliasQipu.h"

namespace go::forstudent {

// The student form's choice: Undo keeps the initial position's drawings and marks.
class TQipuForm : public go::TQipuForm {
public:
    bool UndoClearsInitialPosition() const override { return false; }
};

// The game record, student form.
class TAliasQipu : public go::TAliasQipu {
public:
    TAliasQipu() : go::TAliasQipu(TheForm<TQipuForm>()) {}
};

} // namespace go::forstudent
