// The homework program's preference file: the input is the file, read by the store (a
// byte-order mark decides, else the legacy code page); its entries written back and read
// again must give the same keys and values, and a change is written and read back.
#include <QHash>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/UserPreferneceManager.h"
#include "platform/rtl/encoding.h"

namespace preferenceFileFuzz {

using homework::TUserPreference;

RADIZ_FUZZ_TARGET(preferenceFile)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QStringList keys;
    QHash<QString, QString> values;
    TUserPreference::ReadEntries(DecodeFileText(bytes), keys, values);
    if (keys.size() != values.size() || keys.removeDuplicates() != 0)
        __builtin_trap();
    QStringList keysAgain;
    QHash<QString, QString> valuesAgain;
    TUserPreference::ReadEntries(TUserPreference::EntriesText(keys, values), keysAgain,
                                 valuesAgain);
    if (keysAgain != keys || valuesAgain != values)
        __builtin_trap();

    const QString file = fuzz::WriteScratchFile("preference.pre", bytes.constData(), Size);
    if (file.isEmpty())
        return 0;
    TUserPreference& store = TUserPreference::GetInstance(file);
    if (store.Keys() != keys)
        __builtin_trap();
    store.putString(QStringLiteral("CHESSLIBRARY_VERSION"), QStringLiteral("3"));
    TUserPreference::ReleaseInstance();
    if (TUserPreference::GetInstance(file).GetString(QStringLiteral("CHESSLIBRARY_VERSION"),
                                                     QString()) != QStringLiteral("3"))
        __builtin_trap();
    TUserPreference::ReleaseInstance();
    return 0;
}

} // namespace preferenceFileFuzz
