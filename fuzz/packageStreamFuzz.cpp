// The package reader's stream loader: the input is a whole package held in memory; every
// member it lists is then read by name.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/zipPackage.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace packageStreamFuzz {

RADIZ_FUZZ_TARGET(packageStream)
{
    fuzz::StartHeadlessApplication();
    TMemoryStream source(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    std::unique_ptr<forzuoye::tZipRecord> rec;
    try {
        forzuoye::UpPackageFromStream(source, rec);
    } catch (const Exception&) {
        // A package that does not hold together.
    }
    fuzz::ReadEveryListedMember(*rec, nullptr);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace packageStreamFuzz
