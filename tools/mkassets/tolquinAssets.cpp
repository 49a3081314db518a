// The updater's files. Its window is drawn from its own colours and loads no file by name
// yet; the rows of the pictures it comes to load go here.
#include "tools/mkassets/modules.h"

namespace mkassets {

TModule TolquinModule()
{
    return {"Tolquin", theme::AccentTolquin, {}, {}, {}};
}

} // namespace mkassets
