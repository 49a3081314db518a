#pragma once
// The virtual home's host frame, placed by the main window in its home area. It chooses the
// home asset server, shows the loading screen while the user's home scene or the ranking view
// is being built, switches between these three layers, relays size changes, gold and clean-up
// from the shell, and passes its children's words on ("money#" + gold to the shell).

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "client/pages/pageFrames.h"
#include "client/pages/pageHost.h"
#include "client/user/MyHome.h"
#include "client/user/homeServices.h"
#include "go/board/boardTimer.h"
#include "platform/os/settings.h"

class TLoadingF1;
class TRankFrame;

class TMainFrame : public QWidget {
public:
    static constexpr int DesignWidth = 738;
    static constexpr int DesignHeight = 535;
    // The folder of the home assets on the download server.
    static inline const QString HomeDownloadDir =
        QStringLiteral("/var/www/html/qelvar/Pellory/myhome/");

    // Requests and Clock are handed to every frame the host makes (scripted in tests).
    explicit TMainFrame(const TPlatformSettings& Settings, QWidget* AOwner = nullptr,
                        THomeRequests Requests = {}, THomeClock Clock = {});
    ~TMainFrame() override;

    // The asset host of a server kind: 1 the mobile line's, 3 the telecom line's, any other
    // the main web server.
    static QString HomeHost(const TPlatformSettings& Settings, uint8_t ServerType);

    TMyHomeFrame1* MyHomeFrame = nullptr; // the home scene, made once
    TLoadingF1* loadingFrame = nullptr;   // the loading screen, made once
    TRankFrame* rankFrame = nullptr;      // the ranking view, made once
    bool FIsShowLoading = false;          // a view waits for the next tick
    uint8_t ServerType = 1;
    QString ServerLink;        // the chosen host's "/Pellory/myhome/", ending in "/"
    QString DownLoadServerDir; // the asset folder on the download server
    QString DownLoadServerIp;  // the chosen host, as the download server
    TSendBack OnSendBack;      // words to the shell
    QString isShare;           // the argument of the last "showRank"
    // Set by the shell before CreateMainFrame.
    QString selfUserid, viewUserid, selfUserName, viewUserName, SelfLevel, SelfSchoolId,
        SelfSchoolName;
    float formClientWidth = DesignWidth, formClientHeight = DesignHeight;
    QString ShowFrameType = QStringLiteral("MyHome");
    double SelfGold = 0;
    bool isLowPixel = false;
    QString ProgramFolder; // where the home's files lie; the program's folder when empty

    void CreateMainFrame(uint8_t tmpServerType);
    void setRatio(float wid, float hei);
    void SetGoldValue(double gold);
    void cleanall();
    void ReloadHome();

    void ShowLoading();
    void CreateHomeFrame();
    void ShowRankFrame();
    void ChildMessage(QString& Text);
    void Timer1Timer();

    THomeShared& Shared() { return FShared; }

    QWidget* Layout1; // the home scene
    QWidget* Layout2; // the ranking view
    QWidget* Layout3; // the loading screen
    go::TBoardTimer Timer1{1000};

private:
    void sendToHost(const QString& Word);
    // Hides the loading layer and brings Layer in front (the words "loadingok" and
    // "Rankloadingok").
    void showLayer(QWidget* Layer);

    pages::TPageHost* FLayers = nullptr; // places the three layers; owned by the frame
    THomeShared FShared;                 // the one of the program, before every frame that uses it
    TPlatformSettings FSettings;
    THomeRequests FRequests;
    THomeClock FClock;
};

// The host as the main window sees it; made in Parent.
std::unique_ptr<pages::THomePage> MakeHomeHost(QWidget* Parent, const TPlatformSettings& Settings,
                                               const QString& ProgramFolder);
