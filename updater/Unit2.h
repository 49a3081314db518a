#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/os/settings.h"
#include "updater/DownloadUnit.h"
#include "updater/ScktUnit.h"
#include "updater/updateBook.h"

namespace updater {

// The updater's window and its run: applies the packages downloaded last time, starts the main
// client, asks the update service what is new, downloads it into temp/ one file after another
// over one download connection, writes the ready mark and ends. The window shows the progress.
class TForm2 : public QWidget {
public:
    // Client area of the window.
    static constexpr int ClientWidth = 343;
    static constexpr int ClientHeight = 96;

    // Program is the program folder. The window is made; FormCreate runs the start sequence.
    TForm2(const QString& Program, const TPlatformSettings& Settings, QWidget* Parent = nullptr);
    ~TForm2() override;

    // The start sequence: folders, ready mark deleted, installed list loaded, packages applied,
    // the main client started, the update service contacted.
    void FormCreate();

    // The update-service link's handler.
    void TreatUpdateLine(int32_t Leading, const QString& Line);
    // Decides which listed files are newer than the installed ones (MustUpgradeList).
    void CompareVersions();
    // Timer1: starts the next download.
    void Timer1Timer();
    // Timer2: hides the notice banner.
    void Timer2Timer();
    // Timer3: the idle animation of the progress bar.
    void Timer3Timer();
    // The download thread's handler.
    void OnDownloadMessage(int32_t Head, const QString& Msg);
    // The first line names the file being downloaded, in a size that lets it be read whole.
    void ShowDownloading(const QString& FileName);

    // The user name the greeting is answered with: system/lastuser.txt, else the first field
    // of system/newaccount.txt, else none.
    QString KnownUserName() const;

    // Raised once when the run ends, by the finish steps or without them (the start block
    // quits the application).
    std::function<void()> OnEndApplication;
    bool Ended() const { return FEnded; }

    // The bookkeeping files, with the installed list (CurrentVersionList) loaded at start.
    TUpdateBook Book;
    std::unique_ptr<TServerMessage> theconnector;
    std::unique_ptr<TDownloadThread> theDownloadThread;
    QStringList upgradeList;     // the files the service lists, each the rest of its line
    QStringList MustUpgradeList; // the files to download, in the service's order
    QStringList ServerList;      // download servers not yet tried, each "host port"
    QString NowTreatLine;        // the listed line of the file being downloaded
    QString NowOpeFile;          // its name
    QString NowFileName;         // its path under temp/
    QString theRomoteFileName;   // its name on the download server
    QString filepath;            // the program folder, ending in "/"
    QString dirpath;             // scratch path of the folders made at start
    QString NowDownServerIp;     // the download server that accepted the client
    int32_t NowDownServerPort = 3000;

    QWidget* Panel = nullptr;
    QLabel* Text1 = nullptr;
    QLabel* Text2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Text3 = nullptr;
    QWidget* ssLayout = nullptr; // the notice banner; no step shows it
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer3;

protected:
    // Starts the main client from the program folder with the launch word.
    virtual void StartMainClient();
    // Makes the update-service link and connects it.
    virtual void ConnectToService();

private:
    void BuildWindow();
    void FileListStep(const QString& Line);
    void ServerListStep(const QString& Line);
    // Asks the download thread for the current file.
    void RequestCurrentFile();
    // Resets the progress shown for a new file.
    void ResetProgress();
    // Connects the download thread (made when missing) to a server.
    void ConnectDownloadServer(const QString& Host, int32_t Port);
    // Takes a random untried server off ServerList into Host and Port.
    bool TakeRandomServer(QString& Host, int32_t& Port);
    // Gives the current file up after a refusal or a broken transfer.
    void GiveUpFile();
    void ForgetCurrentFile();
    // The finish steps: the last text, the ready mark, the end.
    void Finish();
    void EndApplication();

    TPlatformSettings FSettings;
    bool FEnded = false;
};

// The start block: refuses a second start from the same program folder with a message, else
// shows the window, runs the start sequence and the message loop. Answers the exit code.
int RunUpdater(const QString& Program);

} // namespace updater
