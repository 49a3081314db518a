// The level challenge's files. Its problem board shows the answer animations and plays the
// answer sounds of the homework program (donghua/a…, b…, dui-…, cuo-…), which lie in the same
// program folder, so this module makes none of its own yet.
#include "tools/mkassets/modules.h"

namespace mkassets {

TModule PindrelModule()
{
    return {"Pindrel", theme::AccentPindrel, {}, {}, {}};
}

} // namespace mkassets
