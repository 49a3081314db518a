// A package file as the classroom reads it: the input is the file. Every member the reader
// lists is read back by name, and the input also goes through the big-endian text decoder.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "classroom/zipPackage.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/exceptions.h"

namespace classPackageFuzz {

RADIZ_FUZZ_TARGET(classPackage)
{
    static QTemporaryDir* folder = new QTemporaryDir;
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QString text;
    classroom::DecodeUtf16BeText(bytes.constData(), bytes.size(), text);

    const QString file = folder->filePath("p.dat");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(bytes);
    }
    std::unique_ptr<classroom::tZipRecord> record;
    try {
        classroom::UpPackage(file, record);
    } catch (const Exception&) {
        // A damaged package reaches the caller; the record is left without members.
    }
    if (const auto list = record->getFileList()) {
        for (const QString& line : list->Lines()) {
            QString rest = line;
            QString name;
            GetHeadString(rest, u'|', name);
            TMemoryStream member;
            record->LoadFileFromPackage(name, member);
        }
    }
    return 0;
}

} // namespace classPackageFuzz
