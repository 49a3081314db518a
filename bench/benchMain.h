#pragma once
// The main of a benchmark of windows: the application on the offscreen platform, a temporary
// program folder (where the windows' settings files go) and the message recorder, so that no
// run waits on a dialog.

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace bench {

inline int RunWindowBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    TMessageRecorder recorder;
    SetMessageService(&recorder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetMessageService(nullptr);
    return 0;
}

} // namespace bench
