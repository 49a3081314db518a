// The updater's files: the skin of its progress bar, in its own accent. Its window is
// otherwise drawn from its own colours.
#include "tools/mkassets/modules.h"

namespace mkassets {

namespace tolquin {
QImage skinBar(const TCall& C)
{
    return theme::Bar(C.Size, C.Accent, C.Number == 1);
}

constexpr TAssetRow Files[] = {
    {.Name = "skin/Tolquin/progress.png", .Width = 24, .Height = 12, .Paint = skinBar},
    {.Name = "skin/Tolquin/progress-1.png",
     .First = 1,
     .Width = 24,
     .Height = 12,
     .Paint = skinBar},
};
} // namespace tolquin

TModule TolquinModule()
{
    return {"Tolquin", theme::AccentTolquin, tolquin::Files, {}, {}};
}

} // namespace mkassets
