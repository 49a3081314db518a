#pragma once
// The lesson form of the game record: the record of the course and voice-lesson boards, the
// course lesson player and the in-class homework frame. It keeps the decoded text of the last
// stream of tag 3000 it read, knows the stream tags 2000 and 3000 only, LoadFromString adds a
// line without converting legacy markers, and Undo leaves the initial position alone.

#include "go/record/aliasQipu.h"

namespace go::forkecheng {

// The lesson form's choices: passes read from text are row 254, LoadFromString adds a line,
// and tag 4000 is no record stream here (such a stream is read as legacy lines).
class TQipuForm : public TLineAddingForm<TMainClientForm> {
public:
    TStreamRead Tag4000Read() const override { return TStreamRead::LegacyLines; }
};

// The game record, lesson form.
class TAliasQipu : public go::TAliasQipu {
public:
    TAliasQipu() : go::TAliasQipu(TheForm<TQipuForm>()) {}

protected:
    // Keeps the decoded text of a stream or file of tag 3000 in puStr.
    void DecodedStreamText(const QString& Text) override { puStr = Text; }

    QString puStr; // the section text of the last stream or file of tag 3000 read; kept until
                   // the next one
};

} // namespace go::forkecheng
