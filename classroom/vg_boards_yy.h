#pragma once
// The voice-lesson board: the main client's lesson board for recorded classes and the
// in-class homework frame. It is the lesson board without the choice mode: the lettered points
// of a frame become no choices, no click sends "CHOOSE " and no answer is ringed, and a
// redraw shows the record's marks (a frame's marks are drawn by that frame's own redraw only).

#include "classroom/vg_boards_lesson.h"

namespace go::yy {

// What the voice-lesson board decides: the lesson board's policy without the choice mode.
class TBoardForm : public lesson::TBoardForm {
public:
    bool ChoiceMode() const override { return false; }

    // The voice-lesson board's form.
    static const TBoardForm& VoiceLesson();
};

// The voice-lesson board.
class TvgWQBoard : public lesson::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);

private:
    // The choice mode's state and operations are not part of this form.
    using lesson::TvgWQBoard::allchoose;
    using lesson::TvgWQBoard::checkchosen;
    using lesson::TvgWQBoard::CurrentGraphStr;
    using lesson::TvgWQBoard::ischoose;
    using lesson::TvgWQBoard::SelectedPosition;
    using lesson::TvgWQBoard::SetSelectPosition;
};

} // namespace go::yy
