#pragma once
// The chat tool's form of the package reader, through which the announcement editor reads its
// page template from chat/chat.dat.

#include <QString>
#include <memory>

#include "common/zipPackage.h"

namespace chat {

// A read by name appends every matching member and leaves the target at its start; a package
// that does not hold together raises to the caller (EPackageError, or EFOpenError for a file
// that cannot be read).
class tZipRecord : public ::tZipRecord {
protected:
    bool RewindsTarget() const override { return true; }
    void LoadFailed() override;
};

// Reads the package FileName into Rec, making it when it is none and clearing it otherwise;
// every failure reaches the caller, with Rec left without members.
void UpPackage(const QString& FileName, std::unique_ptr<tZipRecord>& Rec);

} // namespace chat
