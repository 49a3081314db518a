#pragma once
// The modules of the asset tool, one per program folder it fills. A program that loads files
// of its own adds its module here and to Modules().

#include <QStringList>

#include "tools/mkassets/assetTable.h"

namespace mkassets {

// The main client's pictures and sounds (and those the shared board and lists load).
TModule RadizModule();
// The updater's.
TModule TolquinModule();
// The voice classroom's: its resource package, the praise animation, the mode sounds.
TModule SabruneModule();
// The chat tool's: its empty chat store.
TModule OstelinModule();
// The homework program's: the answer effects and sounds, and the pictures it may replace.
TModule VelcaroModule();
// The level challenge's: the problem board's animations and sounds.
TModule PindrelModule();
// The local platform server's: the virtual home's picture packages its home module serves.
TModule HomeAssetsModule();
// The names of the members of those packages, which the home frames read from the packages
// they downloaded.
QStringList HomePackageMemberNames();

} // namespace mkassets
