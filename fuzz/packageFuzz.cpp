// The package reader: the input is a whole package file, read by both reader forms; every
// member it lists is then read by name.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/zipPackage.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace packageFuzz {

RADIZ_FUZZ_TARGET(package)
{
    fuzz::StartHeadlessApplication();
    const QString file =
        fuzz::WriteScratchFile("package.dat", reinterpret_cast<const char*>(Data), Size);
    if (file.isEmpty())
        return 0;
    std::unique_ptr<forzuoye::tZipRecord> homework;
    try {
        forzuoye::UpPackage(file, homework);
    } catch (const Exception&) {
        // A package that does not hold together.
    }
    std::unique_ptr<tZipRecord> main;
    UpPackage(file, main);
    fuzz::ReadEveryListedMember(*main, homework.get());
    fuzz::ForgetMessages();
    return 0;
}

} // namespace packageFuzz
