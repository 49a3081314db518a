// The local class list and the class cache: the input is a whole "vexa/localData.dat" read
// with LoadEncodedList (a file that ends inside a record raises EReadError, keeping the lines
// before it); its lines, and the input itself cut into lines, are read as local lines by the
// load rules and as cache lines with ReadFromString_Download.
#include <cstddef>
#include <cstdint>

#include "classroom/localClasses.h"
#include "client/learn/classListRecords.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/stringList.h"

namespace localClassListFuzz {

RADIZ_FUZZ_TARGET(localClassList)
{
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    const QString file = fuzz::WriteScratchFile("localData.dat", bytes.constData(), Size);
    if (!file.isEmpty()) {
        TStringList list;
        try {
            LoadEncodedList(list, file);
        } catch (const EReadError&) {
        }
        lines += list.Lines();
    }
    const auto rooms = learn::LoadLocalClasses(
        lines, [](int32_t RID) { return RID % 2 == 0; }, lines);
    for (const TSingleRoom& room : rooms) {
        TSingleRoom again;
        try {
            again.ReadFromString_Local(classroom::LocalClassLine(room));
        } catch (const Exception&) {
        }
    }
    for (const QString& line : lines) {
        TSingleRoom room;
        try {
            room.ReadFromString_Download(line);
        } catch (const Exception&) {
        }
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace localClassListFuzz
