#pragma once
// What a fuzz target that drives forms needs once per process: a headless application, a
// message recorder in place of the dialogs and an empty program folder.

#include <QApplication>
#include <QTemporaryDir>

#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

struct TQtFuzzEnvironment {
    int Argc = 1;
    char Name[8] = "fuzz";
    char* Argv[2] = {Name, nullptr};
    QApplication* App = nullptr;
    TMessageRecorder Recorder;
    QTemporaryDir Folder;

    TQtFuzzEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        App = new QApplication(Argc, Argv);
        SetMessageService(&Recorder);
        SetProgramFolder(Folder.path());
    }
};
