#pragma once
// The pages and frames of the homework program as the program binds them: the start page, the
// teacher's frame with the students' status and the board a problem opens on, and the frames
// the start page's tiles open. The program and the screen tour bind them alike.

#include "homework/mainfrm.h"

namespace homework {

// Sets the page factories and the student frames of Options.
void BindProgramFrames(TForm1::TOptions& Options);

} // namespace homework
