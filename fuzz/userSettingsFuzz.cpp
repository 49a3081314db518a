// The per-user settings file: the input is the file's bytes. A file that reads is written
// again and must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "platform/os/userSettings.h"

namespace userSettingsFuzz {

RADIZ_FUZZ_TARGET(userSettings)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    TUserSettingsData data;
    QString error;
    if (!ParseUserSettings(bytes, data, error))
        return 0;
    const QByteArray written = SerializeUserSettings(data);
    TUserSettingsData again;
    if (!ParseUserSettings(written, again, error) || SerializeUserSettings(again) != written)
        std::abort();
    return 0;
}

} // namespace userSettingsFuzz
