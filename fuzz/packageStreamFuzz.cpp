// The package reader's stream loader: the input is a whole package held in memory; every
// member it lists is then read by name.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/zipPackage.h"
#include "fuzz/fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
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
