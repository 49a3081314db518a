#pragma once

#include <QString>
#include <QStringList>

#include "platform/rtl/encoding.h"

// A list of text lines with file load and save.
// Loading: a byte-order mark decides the encoding, without one the legacy code page; lines
// end at CR LF, LF or CR. Saving: lines are each ended by CR LF, in the list's encoding
// (the one the file was loaded with, Ansi unless set), with its byte-order mark.
class TStringList {
public:
    int Count() const { return int(FLines.size()); }
    const QString& operator[](int Index) const { return FLines[Index]; }
    QString& operator[](int Index) { return FLines[Index]; }
    const QStringList& Lines() const { return FLines; }

    void Add(const QString& Line) { FLines.append(Line); }
    void Insert(int Index, const QString& Line) { FLines.insert(Index, Line); }
    void Delete(int Index) { FLines.removeAt(Index); }
    void Clear() { FLines.clear(); }
    int IndexOf(const QString& Line) const { return int(FLines.indexOf(Line)); }

    // All lines, each followed by CR LF.
    QString Text() const;
    // Replaces the lines with those of Value.
    void SetText(const QString& Value);

    // Raises EFOpenError when the file cannot be read.
    void LoadFromFile(const QString& FileName);
    // Raises EFOpenError when the file cannot be written.
    void SaveToFile(const QString& FileName) const;
    void SaveToFile(const QString& FileName, TEncoding Encoding) const;

    TEncoding Encoding = TEncoding::Ansi;
    // Write a byte-order mark when saving in an encoding that has one.
    bool WriteBOM = true;

private:
    QStringList FLines;
};
