#include "classroom/zipPackage.h"

namespace classroom {

void tZipRecord::LoadFailed()
{
    throw;
}

void UpPackage(const QString& FileName, std::unique_ptr<tZipRecord>& Rec)
{
    if (!Rec)
        Rec = std::make_unique<tZipRecord>();
    Rec->Load(FileName);
}

void DecodeUtf16BeText(const char* Bytes, int64_t Count, QString& Text)
{
    Text.clear();
    if (Count <= 0)
        return;
    Text.reserve(qsizetype(Count / 2));
    const auto* b = reinterpret_cast<const uint8_t*>(Bytes);
    for (int64_t i = 0; i + 1 < Count; i += 2) {
        const char16_t unit = char16_t(b[i] << 8 | b[i + 1]);
        if (unit == 13)
            break;
        Text += QChar(unit);
    }
}

} // namespace classroom
