#pragma once
// The school's announcements: the list of titles on the left, the chosen announcement's title,
// date, link and text on the right. The first opening brings AnnouncementList and the store's
// gonggao rows in line with the server (request 35 for the ids and versions, frame 46, request
// 36 for the missing ones, their records in the chunks of frame 47); afterwards the server's
// notices of a new (41), changed (45) and deleted (43) announcement keep the list current.
// Every operation runs on the UI thread; requests go out through the relay link's builders.

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace chat {

class TChatHost;
class TChatState;
class TChatStore;
struct TAnnouncement;

class TGonggaoShowF : public QWidget {
public:
    static constexpr int FrameWidth = 830;
    static constexpr int FrameHeight = 558;
    static constexpr int ListWidth = 280;
    static constexpr int EntryHeight = 60;
    // The most ids one request 36 carries; more are asked for in several requests.
    static constexpr int MaxWantedPerRequest = 8000;
    // How long the loading waits for the server before the list is drawn from what is held.
    static constexpr int LoadTimeoutMs = 10000;
    // The collected chunks may not grow past this; they are then dropped.
    static constexpr qsizetype MaxAssembly = qsizetype(16) << 20;

    // Store may be null (nothing is stored or loaded).
    TGonggaoShowF(TChatState& State, TChatStore* Store, TChatHost& Host, QWidget* AOwner = nullptr);
    ~TGonggaoShowF() override;

    // Each opening: the list at once once it is current, otherwise request 35 and the loading
    // label.
    void AddGGList();
    // Frame 46: [u32 server id][i16 version] to the end.
    void ReceiveAllAnnouncementID(const QByteArray& Body);
    // Frame 47 (or another frame of the chunk layout, given by Type): [u16 index][u16 count]
    // and the chunk's bytes, the rest of Body.
    void SetInfoStream(const QByteArray& Body, uint8_t Type);
    // Frame 41: a newly published announcement.
    void ReadFromStream_New(const QByteArray& Body);
    // Frame 45: a changed announcement.
    void UpdateAnAnnouncement(const QByteArray& Body);
    // Frame 43: the announcement of server id MID was deleted.
    void DeleteAnAnnouncement(int32_t MID);
    // Fills the list box by DrawGGType.
    void drawGongGaoList();
    // A click on an entry's label.
    void SkinFMXLabel1Click(QListWidgetItem* Item);
    void LinkLabelClick();
    // The loading waited LoadTimeoutMs in vain; LoadTimer runs it, tests call it.
    void LoadTimerTimer();

    bool isLoadGG = false;
    QListWidgetItem* theCurItem = nullptr;
    uint8_t DrawGGType = 1; // 1 own classes and the school, 2 the school, 3 CurClassid
    int16_t CurClassid = 0;

    QWidget* LeftLayout = nullptr;
    QWidget* MainLayout = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* LinkLabel = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* ContentLabel = nullptr;
    QLabel* nodateImage = nullptr;
    QLabel* loadingLabel = nullptr;
    QTimer LoadTimer; // single shot, started with request 35 or 36

    // Opens an announcement's link; QDesktopServices::openUrl unless a test sets it.
    std::function<void(const QUrl&)> OpenUrl;

protected:
    // A press on LinkLabel is its click.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void LoadLocalAnnouncements();
    bool MarkAnnouncementCurrent(uint32_t ServerId, int16_t Version);
    void ParseAnnouncementData();
    void SaveGGLocalData();
    void SaveNewAnnouncement(TAnnouncement& Record);
    bool IsMyClass(int16_t ClassId) const;
    bool listed(const TAnnouncement& Record) const;
    int indexOfServerId(int32_t ServerId) const;
    TAnnouncement* recordOf(const QListWidgetItem* Item) const;
    void setChosenDesign(QListWidgetItem* Item, bool Chosen);
    void showRecord(const TAnnouncement& Record);
    // The end of a synchronisation: loading hidden, the window unlocked, the list drawn.
    void finishLoading();

    TChatState& FState;
    TChatStore* FStore;
    TChatHost& FHost;
};

} // namespace chat
