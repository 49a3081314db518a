// The move strings a host replays onto the board (DrawOutThings, from the records of recorded
// lessons): the input is split at NUL bytes into strings shown one after another on one board,
// so the cache and the strings that extend the one shown are reached too.
#include <QApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "go/board/vg_boards.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {
// What every input shares, made once and kept for the run.
struct TEnvironment {
    int Argc = 1;
    char Name[8] = "fuzz";
    char* Argv[2] = {Name, nullptr};
    QApplication* App = nullptr;
    TMessageRecorder Messages;
    QTemporaryDir Folder;

    TEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        App = new QApplication(Argc, Argv);
        SetMessageService(&Messages);
        SetProgramFolder(Folder.path());
        // The fonts of the labels and the numbers are looked up once for the process, before any
        // input is read.
        go::TAliasQipu record;
        go::TvgWQBoard board;
        board.resize(120, 120);
        board.pu = &record;
        board.DrawOutThings(QStringLiteral("{B[CC];W[EE];}"));
    }
};

TEnvironment* env = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    env = new TEnvironment;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray in(reinterpret_cast<const char*>(Data), qsizetype(Size));
    go::TAliasQipu record;
    go::TvgWQBoard board;
    board.resize(120, 120);
    board.pu = &record;
    board.isPlaying = true;
    for (const QByteArray& text : in.split('\0')) {
        try {
            board.DrawOutThings(QString::fromUtf8(text));
        } catch (const Exception&) {
            // A numbered part whose count is no number is reported to the host.
        }
    }
    env->Messages.Clear();
    return 0;
}
