#pragma once
// The local list of classes kept under a program folder, which the classroom and the main
// client share: "vexa/localData.dat", one line a class (the 16 fields of a local class, then
// its path, state, share downloaded, size and download address and file), beside the class
// files "vexa/Source_" + id + ".dat". The main client lists the classes it downloaded there,
// and the classroom the class it saved at its end, so the list shows both.

#include <QString>

#include "common/common.h"

namespace classroom {

// "vexa/localData.dat" under Folder.
QString LocalListPath(const QString& Folder);

// The 22 fields of a local class's line, joined by "`"; the share downloaded is written with
// a "." whatever the locale.
QString LocalClassLine(const TSingleRoom& Room);

// Lists the class this classroom saved as the class file of Room.RID under Folder: a
// downloaded class (state 2, all of it) of that file and its size, whose line takes the place
// of any line of the same id. False when the file is not there or the list cannot be read.
bool ListSavedClass(const QString& Folder, TSingleRoom Room);

} // namespace classroom
