/*
 * Lets load failures escape by rethrowing the current exception, so LoadFailed needs an active
 * handler.
 */
#include "chat/zipPackage.h"

namespace chat {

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

} // namespace chat
