#pragma once
// The tests' assertion that a window fits at a size, by the rule of windowCheck.h.

#include <gtest/gtest.h>

#include "platform/ui/testmain/windowCheck.h"

namespace windowfit {

// Success when Problems is empty; else the problems, with the size of the window. With
// RADIZ_WINDOW_TREE set in the environment it also prints the window's Tree.
testing::AssertionResult Fits(const QWidget& Window);
// The same by Rules (with Pages: also no two pages shown over each other).
testing::AssertionResult Fits(const QWidget& Window, TRules Rules);

} // namespace windowfit
