// The field cutters every reply and record of the homework program goes through: the first
// byte picks the separator, the rest is the text (UTF-8). Every cut must shorten the text until
// it is empty, and a field is always a piece of the text it was cut from.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "common/myUtils.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/sysUtils.h"

namespace fieldCutterFuzz {

namespace {
const char16_t Separators[] = u"`|~:;-. \"";

// Cuts Text to its end with Cut, checking that it shrinks and that each field came from it.
template <class F> void CutToTheEnd(QString Text, QChar Separator, F Cut)
{
    qsizetype rounds = Text.size() + 2;
    while (!Text.isEmpty()) {
        const QString before = Trim(Text);
        QString field;
        Cut(Text, Separator, field);
        if (Text.size() >= before.size() && !before.isEmpty())
            __builtin_trap();
        if (!before.contains(field))
            __builtin_trap();
        if (--rounds < 0)
            __builtin_trap();
    }
}
} // namespace

RADIZ_FUZZ_TARGET(fieldCutter)
{
    if (Size == 0)
        return 0;
    const size_t choices = sizeof(Separators) / sizeof(Separators[0]) - 1;
    const QChar separator =
        Data[0] < choices * 16 ? QChar(Separators[Data[0] % choices]) : QChar(Data[0]);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    CutToTheEnd(text, separator, [](QString& T, QChar S, QString& F) { GetHeadString(T, S, F); });
    CutToTheEnd(text, separator, [](QString& T, QChar S, QString& F) { CutFirstField(T, S, F); });
    CutToTheEnd(text, separator,
                [](QString& T, QChar S, QString& F) { trimmed::CutFirstField(T, S, F); });
    return 0;
}

} // namespace fieldCutterFuzz
