#pragma once
// The ranking view of the home: today's ranking of homes by praise in a column at the left and
// today's shared homes in a paged grid at the right, every one a small live home scene with its
// praise strip below. A click on a small home enlarges it to the whole view; its back button
// shrinks it again. The view's own back button hides it and tells the host "startThread#".
//
// Building is staged: the first share home loads alone, and only its "loadingok#1" starts
// every other home; paging reuses the homes and strips of the first page.

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "client/user/MyHome.h"
#include "client/user/homeServices.h"
#include "client/user/praiseTools.h"
#include "client/user/ssF.h"
#include "go/board/boardTimer.h"

// The fields of a ranking or share row ("^"-separated): account, display name, school text,
// level, flowers, date, home number. Missing fields are empty.
struct TRankRow {
    static constexpr int FieldCount = 7;
    QString Fields[FieldCount];
    // The row's home may be shown: a plain account name and a home number from 1 to the
    // home count.
    bool HasHome = false;
    int32_t HomeNo = 0;

    const QString& Account() const { return Fields[0]; }
    const QString& NickName() const { return Fields[1]; }
    // The strip's name label: school text, blank, display name, level in brackets.
    QString NameLabel() const;
};

// Cuts a reply at "~" into its trimmed pieces, piece after piece, until nothing but blanks
// remains.
QStringList CutRankRows(const QString& Reply);
// Cuts one row into its fields and checks its home against HomeCount.
TRankRow ReadRankRow(const QString& Row, int32_t HomeCount);
// The page count of a share header row (its second "`" field); false when it is no whole
// number from 1 to MaxSharePages.
bool ReadSharePageCount(const QString& Header, int32_t& Pages);
constexpr int32_t MaxSharePages = 1000;

class TRankFrame : public QWidget {
public:
    static constexpr int DesignWidth = 795;
    static constexpr int DesignHeight = 530;
    static constexpr float HomeWidth = 272; // a small home at scale 1
    static constexpr float HomeHeight = 153;
    static constexpr int StripHeight = 90;
    static constexpr int RowGap = 20;
    // Badge fills of the first three ranks.
    static inline const QColor Gold = QColor(0xFF, 0xFF, 0x37);
    static inline const QColor Silver = QColor(0xC0, 0xC0, 0xC0);
    static inline const QColor Bronze = QColor(0x84, 0x42, 0x00);

    TRankFrame(THomeShared& Shared, QWidget* AOwner = nullptr, THomeRequests Requests = {},
               THomeClock Clock = {});
    ~TRankFrame() override;

    TssFrame* ssFrame = nullptr;
    TSendBack OnSendBack;
    TMyHomeFrame1* MyHomeF = nullptr;
    TpraiseToolsFrame* MyHomeTools = nullptr;
    float TheLeftFrameWidth = HomeWidth, TheLeftFrameHeight = HomeHeight;
    float frameWidth = HomeWidth, frameHeight = HomeHeight;
    TMyHomeFrame1* FirstMyHomeFrame = nullptr;
    TpraiseToolsFrame* FirstpraiseToolsFrame = nullptr;
    QStringList TheRankList, TheShareList;
    // The homes and strips by row index (owned through their Qt parents).
    QMap<int, TMyHomeFrame1*> TheRankFrameList, TheShareFrameList;
    QMap<int, TpraiseToolsFrame*> TheRankFrameToolsList, TheSharerameToolsList;
    float ratio = 1;
    QString isHomeZoom;
    int32_t ShareNum = 1;
    bool isCreateFrame = true;
    int32_t previousSharePageNumber = 1;
    int32_t rightFrameIndex = 0;
    int32_t shareK = 0;
    int32_t PageCount = 0;    // the share pages the header announced
    int32_t HomeCount = 9999; // the homes a row may name, from the shared package
    // Set by the host.
    QString ServerLink, DownLoadServerIp, DownLoadServerDir;
    uint8_t ServerType = 1;
    QString selfUsername;
    float frameClientWidth = DesignWidth, frameClientHeight = DesignHeight;
    bool isLowPixel = false;
    QString ProgramFolder;

    void CreateRankFrame();
    void setRatio(float wid, float hei);
    void reloadShare();
    void cleanall();
    void getPraiseRank();
    QString getPraiseShare();
    void addFrame();
    void addLeftFrame();
    void addRightFrame() {}
    void RefreshShareFrames();
    void SetSSFText(const QString& text);
    void MsgCallBack(QString& Text);
    void BackClick();
    // A choice in a page combo box.
    void ComboBoxChange(int Index);
    void Timer1Timer();
    // The rows of the lists as read (cut and checked).
    TRankRow RankRow(int Index) const { return ReadRankRow(TheRankList.value(Index), HomeCount); }
    TRankRow ShareRow(int Index) const { return ReadRankRow(TheShareList.value(Index), HomeCount); }

    THomeRect* Background;
    QScrollArea* ScrollBox1; // holds an enlarged home
    QWidget* ZoomArea;
    QWidget* Layout2;
    QScrollArea* VertScrollBox1; // the ranking column
    QWidget* RankArea;
    QScrollArea* VertScrollBox2; // the share grid
    QWidget* ShareArea;
    QWidget* Layout3; // the paging bar
    QLabel* Text1;
    QLabel* Text2;
    QComboBox* ComboBox1;
    QWidget* ssLayout;
    THomeRect* Layout7;   // "正在努力加载中,请稍候..."
    THomePicture* Image5; // the back button
    go::TBoardTimer Timer1{1000};

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void sendToHost(const QString& Word);
    void readHomeCount();
    // A small home of Row inside Owner: Kind "rank" or "share", Index its row.
    TMyHomeFrame1* newHome(QWidget* Owner, const TRankRow& Row, int Index, const QString& Kind,
                           QRect Geometry);
    TpraiseToolsFrame* newStrip(QWidget* Owner, const TRankRow& Row, QRect Geometry, bool ShowRank);
    void fillStrip(TpraiseToolsFrame* Strip, const TRankRow& Row);
    void finishStagedLoading();
    // Lays the view's parts out in the frame.
    void layoutFrame();

    THomeShared& FShared;
    THomeServices FServices;
    THomeRequests FRequests;
    THomeClock FClock;
    bool FStaged = false; // the homes after the first one were made
};
