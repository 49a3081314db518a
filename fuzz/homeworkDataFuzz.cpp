// The homework seed's readers (packages.txt, the folder texts, the textbook tree, the JSON
// seeds and the SGF problems): the first byte picks the reader, the rest is the file. A bad file
// must give EDataError, never anything worse.
#include <cstddef>
#include <cstdint>

#include "devserver/dataFolder.h"
#include "devserver/homework/homeworkData.h"
#include "devserver/homework/homeworkRecords.h"
#include "fuzz/fuzzTarget.h"

namespace homeworkDataFuzz {

RADIZ_FUZZ_TARGET(homeworkData)
{
    namespace hw = devserver::homework;
    if (Size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    const QString file = QStringLiteral("fuzz");
    try {
        switch (Data[0] % 11) {
        case 0:
            hw::ParsePackageList(bytes, file);
            break;
        case 1:
            hw::ParseProblemList(bytes, file);
            break;
        case 2:
            hw::ParseCoverIndex(bytes, file);
            break;
        case 3:
            hw::ParseSkinConfig(bytes, file);
            break;
        case 4:
            hw::ParseClassifyTypes(bytes, file);
            break;
        case 5:
            hw::ParseClassifyProblems(bytes, file, {6, 3, 20, 2, 2, 2, 2, 2});
            break;
        case 6:
            hw::ParsePlatformHomework(bytes, file);
            break;
        case 7:
            hw::ParseSchoolHomework(bytes, file);
            break;
        case 8:
            hw::ParseAnswers(bytes, file);
            break;
        case 10:
            hw::ParseTextbookTree(bytes, file);
            break;
        default:
            hw::ReadProblemSgf(bytes, file);
            break;
        }
    } catch (const devserver::EDataError&) {
        // Reported to the person who starts the server.
    }
    return 0;
}

} // namespace homeworkDataFuzz
