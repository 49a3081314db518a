// Where a test finds the tree it was built from. Compile lines name paths relative to the
// source or build folder only, so that a clone elsewhere compiles to the same objects (the
// compiler cache is shared between clones); the folders themselves are found at run time.
#pragma once

#include <QString>

namespace testpaths {

// The source folder: $RADIZ_SOURCE_DIR, else the one the build folder was configured from.
QString SourceDir();
// The build folder: $RADIZ_BUILD_DIR, else the nearest folder above the running executable
// that holds CMakeCache.txt.
QString BuildDir();
// SourceDir() + "/" + Relative.
QString SourcePath(const QString& Relative);
// BuildDir() + "/" + Relative.
QString BuildPath(const QString& Relative);

} // namespace testpaths
