#pragma once
// The play form of the game record: the record the main client keeps for an online game. Each
// line remembers which colour moves after the last move the game appended to it, appending a
// move leaves the current move where the viewer put it, LoadFromString adds a line without
// converting legacy markers, and Undo leaves the initial position alone.

#include "go/record/aliasQipu.h"

namespace go::forplay {

// A line of the play form.
class TSteps : public go::TSteps {
public:
    int32_t LastColor = 1; // the colour to move after the last move AddToLast appended: 1, 2

    // Appends as the base line does and, when a node was made, LastColor := the other colour.
    go::TStepNode* AddToLast(const QString& inStr) override;
    // Frees the last node as the base line does; LastColor := the colour to move after the
    // node that is now last, so a game taken back reports the right side.
    void DropLast() override;
};

// Makes the play form's lines; passes read from text are coded 254, and LoadFromString adds a
// line.
class TQipuForm : public TLineAddingForm<TMainClientForm> {
public:
    std::unique_ptr<go::TSteps> NewLine() const override { return std::make_unique<TSteps>(); }
};

// The game record, play form.
class TAliasQipu : public go::TAliasQipu {
public:
    TAliasQipu() : go::TAliasQipu(TheForm<TQipuForm>()) {}

    // LastColor of the current top-level line; 1 while the record has no line.
    int32_t GetLastColor() const;
    // Appends to the end of the current top-level line and says "1"; the new move becomes
    // current only when there is no current move, and isOnInit stays as it was.
    go::TStepNode* AddToLast(const QString& inStr) override;
};

} // namespace go::forplay
