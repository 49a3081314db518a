// The settings file: the input is its text; what is read writes back and reads again alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/os/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TPlatformSettings s = TPlatformSettings::FromText(
        QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    const TPlatformSettings again = TPlatformSettings::FromText(s.ToText());
    if (!again.Problems.isEmpty() || !(again == s))
        std::abort();
    return 0;
}
