#pragma once
// The looks of the seek bars, as a program's style book provides them: "newProgressbar" (the
// lesson players' bar, common/newprogressbar.h) and "customProgressbar_yy" (the class replay's
// bar, client/learn/progressbar_yy.h). The bars only size and place their parts; these styles
// give the parts their colours and pictures, and keep the track as wide as the bar (the lesson
// bar's along its bottom edge, under the room its bubble shows in).
//
// A program whose windows hold such a bar registers them once at start, before the bars are
// made; registering again replaces them.

void RegisterSeekBarStyles();
