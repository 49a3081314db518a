/*
 * Builds the lesson board on one shared form that switches the choice mode off.
 */
#include "classroom/vg_boards_yy.h"

namespace go::yy {

const TBoardForm& TBoardForm::VoiceLesson()
{
    static const TBoardForm form;
    return form;
}

TvgWQBoard::TvgWQBoard(QWidget* Owner) : lesson::TvgWQBoard(Owner, TBoardForm::VoiceLesson()) {}

} // namespace go::yy
