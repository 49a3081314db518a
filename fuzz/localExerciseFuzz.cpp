// The local problem packages: the input is a whole qmvr/homework.dat, read as the outer
// package; every member it lists is then asked for as an inner package (twice, the second
// from the cache) and every member of each inner package is read.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/LocalExercise.h"

namespace localExerciseFuzz {

RADIZ_FUZZ_TARGET(localExercise)
{
    fuzz::StartHeadlessApplication();
    const QString file =
        fuzz::WriteScratchFile("homework.dat", reinterpret_cast<const char*>(Data), Size);
    if (file.isEmpty())
        return 0;
    homework::TLocalExerciseManager manager(file);
    if (forzuoye::tZipRecord* outer = manager.TotalZipRecord()) {
        if (const std::unique_ptr<TStringList> list = outer->getFileList()) {
            for (const QString& line : list->Lines()) {
                QString rest = line, name;
                GetHeadString(rest, u'|', name);
                tZipRecord* inner = manager.GetZipRecord(name);
                if (manager.GetZipRecord(name) != inner)
                    __builtin_trap();
                fuzz::ReadEveryListedMember(*inner, nullptr);
            }
        }
    }
    manager.GetZipRecord(QStringLiteral("p1.dat"));
    fuzz::ForgetMessages();
    return 0;
}

} // namespace localExerciseFuzz
