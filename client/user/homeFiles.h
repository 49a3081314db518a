#pragma once
// The files of a home: the two picture packages beside the program (a home's room and goods,
// and the shared package of the frame's buttons and menus), their check against the home asset
// server and their download from a download server, with failover to another; the goods list
// of the home package; the layout file of one user's home, its loading, checking, saving and
// uploading; and the clean-up of downloaded layouts.
//
// The home frame holds a THomeFiles and binds its hooks; everything runs on the UI thread, the
// download thread's reports included.

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/user/goods.h"
#include "client/user/homeScene.h"
#include "client/user/homeServices.h"
#include "common/zipPackage.h"
#include "updater/DownloadUnit.h"

// What the home files ask of the frame.
struct THomeFileHooks {
    std::function<void()> BuildHomeScene;           // the first build of the scene
    std::function<void()> RebuildHomeScene;         // the scene of another home
    std::function<void()> MyHomeFrameCreate;        // the first opening starts over
    std::function<void()> ReloadHome;               // a switch of home starts over
    std::function<void(const QString&)> ShowStatus; // the status strip with a text
    std::function<void()> HideStatus;
    // The download bar shown in front and laid out, with the bytes held of the total and the
    // percentage text.
    std::function<void(int64_t Held, int64_t Total, const QString& Percent)> ShowDownloadBar;
    // The bar hidden after its text showed Percent ("100%").
    std::function<void(const QString& Percent)> HideDownloadBar;
};

// Where the download bar lies in a frame and the size of its texts.
struct TDownloadBarLayout {
    QRect Geometry;
    double FontSize = 16;
};

// Whether Name may name a layout file: a plain account name (not empty, at most 64
// characters, no "/", "\\", "..", no control character).
bool IsPlainAccountName(const QString& Name);
// Reads a goods list ("new1.txt") into List, kind after kind; false at the first line that
// does not read, the kinds before it staying.
bool ReadGoodsList(const QByteArray& Text, TGoodsAttrList& List);

// The download threads a home frame has let go. A thread may be let go from inside its own
// report, so each is freed only once the event loop turns again.
class THomeRetiredDownloads {
public:
    // Closes Thread's connection and takes it over; Thread becomes none. None: nothing.
    void Retire(std::unique_ptr<updater::TDownloadThread>& Thread);
    // Frees every thread taken over now.
    void Clear() { FThreads.clear(); }

private:
    QObject FContext; // the queued frees die with the list
    std::vector<std::unique_ptr<updater::TDownloadThread>> FThreads;
};

class THomeFiles {
public:
    // The folder on the download server that holds the home's packages.
    static inline const QString DefaultDownLoadServerDir =
        QStringLiteral("/var/www/html/qelvar/Pellory/myhome/");

    THomeFiles(THomeScene& Scene, THomeServices& Services, THomeFileHooks Hooks = {});
    ~THomeFiles();
    THomeFiles(const THomeFiles&) = delete;
    THomeFiles& operator=(const THomeFiles&) = delete;

    QString DownLoadServerDir = DefaultDownLoadServerDir;
    int32_t ServerType = 1;        // the download server the host chose, from 1
    bool isRankShow = false;       // a frame of the ranking and share views
    bool isCreateHomeFrame = true; // the scene was not built yet
    QString filepath;              // the program folder, ending in "/"
    QString dirpath;               // the layout files' folder, ending in "/"

    bool homeDatState = false;                 // the home package is present and current
    bool PublicDatState = false;               // the shared package is present and current
    int32_t loadFileState = 0;                 // -1 while a home is being reloaded, 1 once checked
    std::unique_ptr<tZipRecord> testZipFile;   // the opened home package
    std::unique_ptr<tZipRecord> PublicZipFile; // the opened shared package
    std::unique_ptr<updater::TDownloadThread> TestDThread; // the running download
    QString TheRomoteName;                                 // what the download fetches
    QString TheLocalName;                                  // where it goes
    int32_t CurrentID = 0;                                 // the next object id
    int32_t selectImgId = -1;                              // the selected goods, -1 for none
    // The server confirmed the shown layout; until then nothing is bought, deleted or saved.
    bool LayoutConfirmed = false;
    // Draws an index from 0 to Count - 1 for the next download server.
    std::function<int32_t(int32_t Count)> RandomIndex;

    // Sets filepath (the program folder when empty) and dirpath by isRankShow, creating the
    // folders; a failure to create them is ignored.
    void SetFolders(const QString& ProgramFolder = QString());
    QString HomePackagePath(int32_t HomeNo) const;
    QString PublicPackagePath() const;
    // The layout file of HomeNo for the shown user; empty when the user's name is no plain
    // account name.
    QString LayoutFilePath(int32_t HomeNo) const;

    // The package check: 1 when both packages are current and the scene was built, 255 when a
    // download was started, 0 when a package could not be had.
    int32_t LoadFile(int32_t HomeNo);
    void downLoadDatFile(const QString& RemoteName, const QString& LocalName);
    void DownloadThreadMessage(int32_t Head, const QString& Rest);
    static TDownloadBarLayout LayoutDownloadBar(QSize Frame);

    void ReadGoodsInfo();
    void LoadLocalGoodsData(int32_t HomeNo);
    QString CheckAlreadyPurchaseVersion(int32_t HomeNo, const QString& Header, int32_t LineCount);
    void ReloadDownloadBuyData(int32_t HomeNo);
    // The layout's lines as saved: the header, then one line per placed goods, each scrambled.
    QStringList LayoutLines() const;
    void SaveGoodsData(int32_t HomeNo);
    void SaveBuyGoodsDate();
    // False, after "网络中断，请重新连接。", while the shown layout is unconfirmed.
    bool CheckLayoutConfirmed() const;
    // Ends the download and, in a ranking or share frame, deletes the layout files downloaded
    // into its folder.
    void cleanall();

private:
    enum class TPackageCheck { Current, Download, Failed };
    enum class TLayoutRead { Done, Bad, Unconfirmed };

    TPackageCheck checkPackage(const QString& Path, int32_t VersionHome,
                               std::unique_ptr<tZipRecord>& Record, bool& State, bool Fetched);
    void endSequence();
    void retireThread();
    void startOver();
    // Reads the file's lines into the scene; Bad when the copy must be discarded.
    TLayoutRead readLayoutLines(int32_t HomeNo, const QStringList& Lines);
    TLayoutRead checkHeader(int32_t HomeNo, const QString& Header, int32_t LineCount);
    // The load's one download of the layout; false when it was made already.
    bool downloadLayout(int32_t HomeNo, const QString& File);
    void readLayout(int32_t HomeNo, const QString& File);
    // The layout load; Downloaded when the layout was just fetched.
    void loadGoods(int32_t HomeNo, bool Downloaded);
    QByteArray packageMember(const QString& Name) const;

    THomeScene& FScene;
    THomeServices& FServices;
    THomeFileHooks FHooks;
    QObject FContext; // the queued calls die with the home
    THomeRetiredDownloads FRetired;
    int32_t FSequenceHome = -1;     // the home of the running check sequence
    bool FHomeFetched = false;      // a download of the home package finished in it
    bool FPublicFetched = false;    // a download of the shared package finished in it
    bool FLayoutDownloaded = false; // the layout load made its one download
    int64_t FDownloadTotal = 0;     // the size the download server announced
    QString FRequestedLocal;        // where the file being received goes
};
