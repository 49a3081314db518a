/*
 * Gives the classroom its package reader, made on demand, and its text decoder.
 */
#include "classroom/zipPackage.h"

#include "common/myUtils.h"

namespace classroom {

void tZipRecord::LoadFailed()
{
    // Rethrows the exception being handled; called outside a catch handler, this would end the
    // program.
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
    Text = ::DecodeUtf16BeText(Bytes, Count);
}

} // namespace classroom
