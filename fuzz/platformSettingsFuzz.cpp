// The settings file: the input is its text; what is read writes back and reads again alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "platform/os/settings.h"

namespace platformSettingsFuzz {

RADIZ_FUZZ_TARGET(platformSettings)
{
    const TPlatformSettings s = TPlatformSettings::FromText(
        QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    const TPlatformSettings again = TPlatformSettings::FromText(s.ToText());
    if (!again.Problems.isEmpty() || !(again == s))
        std::abort();
    return 0;
}

} // namespace platformSettingsFuzz
