#pragma once
// The lesson form of the game record: the record of the course and voice-lesson boards, the
// course lesson player and the in-class homework frame. It keeps the decoded text of the last
// stream of tag 3000 it read, knows the stream tags 2000 and 3000 only, LoadFromString adds a
// line without converting legacy markers, and Undo leaves the initial position alone.

#include "go/record/aliasQipu.h"

namespace go::forkecheng {

// The game record, lesson form.
class TAliasQipu : public go::TAliasQipu {
public:
    TAliasQipu() : go::TAliasQipu(TheForm<TMainClientForm>()) {}

    // Reads the text as it is into one more top-level line (a text with line blocks replaces
    // the lines); the legacy line text that SaveToString writes loads its header and moves.
    void LoadFromString(const QString& inStr) override;

protected:
    // Keeps the decoded text of a stream or file of tag 3000 in puStr.
    void DecodedStreamText(const QString& Text) override { puStr = Text; }
    // Tag 4000 is no record stream here: such a stream is read as legacy lines.
    TStreamRead StreamTagRead(int32_t Tag) const override;
    // The initial position keeps its drawings and marks.
    void UndoAtInitialPosition() override {}

    QString puStr; // the section text of the last stream or file of tag 3000 read; kept until
                   // the next one
};

} // namespace go::forkecheng
