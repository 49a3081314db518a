#pragma once
// The main of a benchmark program: the application it needs, and what it sets up around the
// runs (a temporary folder, the message and sound recorders, so that no run waits on a dialog
// or plays a sound).

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace bench {

// Which application object the benchmarks run under.
enum class TBenchApp { Core, Gui, Widgets };

// What a benchmark program sets up before its runs and ends after them.
struct TBenchSetup {
    TBenchApp App = TBenchApp::Widgets;
    // A gui or widgets application on the offscreen platform (false: the environment's).
    bool Offscreen = true;
    // SDL on its dummy audio driver.
    bool DummyAudio = false;
    // A temporary folder, handed to Prepare.
    bool Folder = false;
    // The temporary folder is also the program folder (makes Folder true).
    bool ProgramFolder = false;
    // The message recorder answers every message box.
    bool Messages = false;
    // The sound recorder takes every sound.
    bool Sounds = false;
    // Runs before the benchmarks, with the temporary folder's path (empty without one).
    std::function<void(const QString& Folder)> Prepare = nullptr;
    // Runs after the benchmarks.
    std::function<void()> Finish = nullptr;
};

inline int RunBenchmarks(int argc, char** argv, const TBenchSetup& Setup = {})
{
    if (Setup.App != TBenchApp::Core && Setup.Offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (Setup.DummyAudio)
        qputenv("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<QCoreApplication> app;
    switch (Setup.App) {
    case TBenchApp::Core:
        app = std::make_unique<QCoreApplication>(argc, argv);
        break;
    case TBenchApp::Gui:
        app = std::make_unique<QGuiApplication>(argc, argv);
        break;
    case TBenchApp::Widgets:
        app = std::make_unique<QApplication>(argc, argv);
        break;
    }
    std::optional<QTemporaryDir> folder;
    if (Setup.Folder || Setup.ProgramFolder)
        folder.emplace();
    if (Setup.ProgramFolder)
        SetProgramFolder(folder->path());
    if (Setup.Prepare)
        Setup.Prepare(folder ? folder->path() : QString());
    TMessageRecorder messages;
    if (Setup.Messages)
        SetMessageService(&messages);
    TSoundRecorder sounds;
    if (Setup.Sounds)
        SetSoundRecorder(&sounds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Setup.Finish)
        Setup.Finish();
    if (Setup.Sounds)
        SetSoundRecorder(nullptr);
    if (Setup.Messages)
        SetMessageService(nullptr);
    return 0;
}

// The main of a benchmark of windows: a widgets application on the offscreen platform, a
// temporary program folder (where the windows' settings files go) and the message recorder.
inline int RunWindowBenchmarks(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, {.ProgramFolder = true, .Messages = true});
}

} // namespace bench
