#pragma once
// The page frames of the main client as the program binds them: each page factory of the main
// window's options, and the views the user centre hosts (student management, exercise sets,
// course lessons). The program and the screen tour bind them alike.

#include "client/shell/main.h"

// Sets every page factory of Options (over its settings and program folder) and the user
// centre's view factories, and registers the looks of the pages' seek bars.
void BindProgramPages(TForm2::TOptions& Options);
