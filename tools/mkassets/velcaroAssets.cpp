// The homework program's files: none yet. Its picture lists are painted by the program itself;
// a picture file under images/ only replaces one of them when an install brings it.
#include "tools/mkassets/modules.h"

namespace mkassets {

namespace velcaro {
constexpr TNotMade NotMade[] = {
    {"images/%1/%2.png", "the picture lists are painted by the program; a file only replaces "
                         "a painted picture"},
};
} // namespace velcaro

TModule VelcaroModule()
{
    return {"Velcaro", theme::AccentVelcaro, {}, {}, velcaro::NotMade};
}

} // namespace mkassets
