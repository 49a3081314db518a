// The homework seed's readers (packages.txt, the folder texts, the textbook tree, the JSON
// seeds and the SGF problems): the first byte picks the reader, the rest is the file. A bad file
// must give EDataError, never anything worse.
#include <cstddef>
#include <cstdint>

#include "devserver/dataFolder.h"
#include "devserver/homework/homeworkData.h"
#include "devserver/homework/homeworkRecords.h"
#include "fuzz/fuzzTarget.h"
#include "fuzz/seedReaders.h"

namespace homeworkDataFuzz {

RADIZ_FUZZ_TARGET(homeworkData)
{
    namespace hw = devserver::homework;
    using TFile = const QString&;
    static const std::vector<fuzz::TSeedReader> readers = {
        [](const QByteArray& Bytes, TFile File) { hw::ParsePackageList(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ParseProblemList(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ParseCoverIndex(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ParseSkinConfig(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ParseClassifyTypes(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) {
            hw::ParseClassifyProblems(Bytes, File, {6, 3, 20, 2, 2, 2, 2, 2});
        },
        [](const QByteArray& Bytes, TFile File) { hw::ParsePlatformHomework(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ParseSchoolHomework(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ParseAnswers(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ReadProblemSgf(Bytes, File); },
        [](const QByteArray& Bytes, TFile File) { hw::ParseTextbookTree(Bytes, File); },
    };
    return fuzz::ReadPickedSeed(Data, Size, readers);
}

} // namespace homeworkDataFuzz
