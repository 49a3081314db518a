#pragma once
// What several fuzz targets share: a headless application made once, a recorder in place of
// the message boxes (emptied after every input), a scratch file for readers of files, and the
// reading of every member a package lists.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "common/zipPackage.h"
#include "platform/ui/messageBox.h"

namespace fuzz {

// Brings up the offscreen application and the message recorder on the first call.
inline void StartHeadlessApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static TMessageRecorder* recorder = nullptr;
    if (recorder)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    recorder = new TMessageRecorder;
    SetMessageService(recorder);
}

// Forgets the messages an input raised.
inline void ForgetMessages()
{
    if (TMessageRecorder* recorder = MessageRecorder())
        recorder->Clear();
}

// Writes the bytes to the target's scratch file named Name and answers its path; empty when
// it cannot be written.
inline QString WriteScratchFile(const char* Name, const char* Data, size_t Size)
{
    static QTemporaryDir* folder = new QTemporaryDir;
    const QString path = folder->filePath(QString::fromLatin1(Name));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(Data, qint64(Size)) != qint64(Size))
        return {};
    return path;
}

// Reads every member Main lists by name, from Main and, when given, from Other too.
inline void ReadEveryListedMember(tZipRecord& Main, tZipRecord* Other)
{
    const std::unique_ptr<TStringList> list = Main.getFileList();
    if (!list)
        return;
    TMemoryStream member;
    for (const QString& line : list->Lines()) {
        QString rest = line, name;
        GetHeadString(rest, u'|', name);
        Main.LoadFileFromPackage(name, member);
        if (Other)
            Other->LoadFileFromPackage(name, member);
    }
}

} // namespace fuzz
