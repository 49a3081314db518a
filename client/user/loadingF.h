#pragma once
// The home's loading screen, shown while the home scene or the ranking view is built: the
// loading text, and once the package loading.dat is at hand its background and a two-picture
// animation. The package is checked against the home asset server and fetched again from the
// download server when the server holds a newer one; the download panel shows while it comes.

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "client/user/MyHome.h"
#include "client/user/homeDrawThread.h"
#include "client/user/homeFiles.h"
#include "client/user/homeScene.h"
#include "client/user/homeServices.h"
#include "client/user/imageLoader.h"
#include "common/zipPackage.h"
#include "go/board/boardTimer.h"
#include "platform/os/settings.h"
#include "updater/DownloadUnit.h"

class TLoadingF1 : public QWidget {
public:
    static constexpr int DesignWidth = 570;
    static constexpr int DesignHeight = 429;
    static constexpr int AnimationWidth = 253;
    static constexpr int AnimationHeight = 195;
    static constexpr int32_t RepaintPeriod = 10; // milliseconds

    // Settings give the download port and key; Shared is the program's home state.
    TLoadingF1(const TPlatformSettings& Settings, THomeShared& Shared, QWidget* AOwner = nullptr,
               THomeRequests Requests = {}, THomeClock Clock = {});
    ~TLoadingF1() override;

    std::unique_ptr<updater::TDownloadThread> TestDThread; // the running package download
    std::unique_ptr<THomeDrawThread> theThread;            // the repaint thread, or none
    TImgLoader* theImgAttr = nullptr;                      // the animated sprite
    TSpriteList theImgStreamList;                          // "0" the background, "2" the animation
    std::unique_ptr<tZipRecord> testZipFile;               // the package read from loading.dat
    float Ratio = 1;
    QString filepath; // the program folder, ending in "/"
    QString dirpath;  // filepath + "myhome/"
    TSendBack OnSendBack;
    // Set by the host.
    QString ServerLink, DownLoadServerIp, DownLoadServerDir;
    QString ProgramFolder; // the program's folder when empty

    void LoadFile();
    void FrameClose();
    void StratDrawThread();
    void StopDrawThread();
    QString GetHomeFileVersion(int32_t a, int32_t b);
    // "ok" when the download was started, "error" otherwise.
    QString downLoadDatFile(const QString& RemoteName, const QString& LocalName);
    void DownloadThreadMessage(int32_t Head, const QString& Text);
    void DrawBj();
    void PaintBox1Paint(QPainter& Canvas);
    void Timer1Timer();
    // Whether a sprite list exists to draw.
    bool Drawn() const { return theImgStreamList.Count() > 0; }

    QWidget* Layout1;
    THomePaintBox* PaintBox1;
    QLabel* Text1;
    QWidget* downloadLayout;
    QLabel* downloadCaption;
    QProgressBar* ProgressBar1;
    QLabel* downloadPercent;
    go::TBoardTimer Timer1{RepaintPeriod};

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void layoutDownloadPanel();
    // The package's picture Name, or a null picture.
    QByteArray member(const QString& Name) const;

    TPlatformSettings FSettings;
    THomeShared& FShared;
    THomeServices FServices;
    THomeClock FClock;
    QObject FContext; // the queued calls die with the screen
    THomeRetiredDownloads FRetired;
    bool FFetched = false; // a download finished since the last package check
    bool FPaintReported = false;
    QString FRemoteName; // what the download fetches, and where it goes
    QString FLocalName;
};
