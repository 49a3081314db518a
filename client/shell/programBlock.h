#pragma once
// The main client's program block: the single-instance lock "radiz" of the program folder
// before anything else, then the main form (whose creation makes the folders, reads the
// files and asks the start-up pages), and only then the launch word. Without the word the
// form has been made, the message is shown and the program ends.

#include <QString>
#include <QStringList>
#include <functional>

#include "client/shell/main.h"
#include "client/shell/mainhallLobby.h"

struct TProgramBlock {
    QString ProgramFolder;                          // the executable's folder, ending with "/"
    QStringList Arguments;                          // the command line after the program's own name
    TLobbyFactory LobbyFactory = MakeMainhallLobby; // the lobby of the game server's hall
    // Changes the form's options before the form is made (tests); none: as read.
    std::function<void(TForm2::TOptions&)> AdjustOptions;
    // Shows the form and runs the message loop; none: maximised, then the application's loop.
    std::function<int(TForm2&)> Run;
};

// Runs the block; answers the program's exit code.
int RunProgramBlock(const TProgramBlock& Block);
