#pragma once
// The classroom's form of the package reader, and the decoder of the big-endian UTF-16 texts
// that the classroom server sends.

#include <QString>
#include <cstdint>
#include <memory>

#include "common/zipPackage.h"

namespace classroom {

// A read by name copies only the first matching member and leaves the target at its start; a
// package that does not hold together raises to the caller (EPackageError, or EFOpenError for
// a file that cannot be read), and a read by name that fails leaves the target empty without
// a message.
class tZipRecord : public ::tZipRecord {
protected:
    bool TakesEveryMatch() const override { return false; }
    bool RewindsTarget() const override { return true; }
    void LoadFailed() override;
    void LoadFileFailed() override {}
};

// Reads the package FileName into Rec, making it when it is none and clearing it otherwise;
// every failure reaches the caller, with Rec left without members.
void UpPackage(const QString& FileName, std::unique_ptr<tZipRecord>& Rec);

// The text of Count bytes of big-endian UTF-16 code units, up to (not including) the first
// carriage return; a last odd byte is ignored.
void DecodeUtf16BeText(const char* Bytes, int64_t Count, QString& Text);

} // namespace classroom
