// The package reader's index: the input is the inflated index of a package whose members are
// valid, compressed and put in the package's trailer, so that the entries (count, entry
// lengths, sizes, Base64 names) are fuzzed past zlib's checksum. Every listed member is then
// read by name.
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <zlib.h>

#include "common/zipPackage.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace packageIndexFuzz {

namespace {

// The package's bytes before its compressed index: the members and the reserved block.
const QByteArray& MembersAndReserve()
{
    static const QByteArray bytes = [] {
        QList<TPackageMember> members;
        members.append({QStringLiteral("a\\b.png"), QByteArray(300, 'b')});
        members.append({QStringLiteral("b.png"), QByteArray("short member")});
        members.append({QStringLiteral("c\\d\\e.txt"), QByteArray(5000, 'e')});
        const QByteArray package = BuildPackage(members, 7);
        const int32_t indexLength =
            qFromLittleEndian<int32_t>(package.constData() + package.size() - 8);
        return package.left(package.size() - 8 - indexLength);
    }();
    return bytes;
}

} // namespace

RADIZ_FUZZ_TARGET(packageIndex)
{
    fuzz::StartHeadlessApplication();
    uLongf packedSize = compressBound(uLong(Size));
    QByteArray index(qsizetype(packedSize), Qt::Uninitialized);
    if (compress(reinterpret_cast<Bytef*>(index.data()), &packedSize, Data, uLong(Size)) != Z_OK)
        return 0;
    index.resize(qsizetype(packedSize));
    QByteArray package = MembersAndReserve() + index;
    char trailer[8];
    qToLittleEndian<int32_t>(int32_t(index.size()), trailer);
    qToLittleEndian<int32_t>(7, trailer + 4);
    package.append(trailer, 8);

    const QString file =
        fuzz::WriteScratchFile("package.dat", package.constData(), size_t(package.size()));
    if (file.isEmpty())
        return 0;
    std::unique_ptr<tZipRecord> main;
    UpPackage(file, main);
    fuzz::ReadEveryListedMember(*main, nullptr);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace packageIndexFuzz
