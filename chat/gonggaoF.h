#pragma once
// The announcement editor of one class or of the whole school: a page from the template
// gonggao.htm of chat/chat.dat whose element "tcontent" holds the table of the announcements
// with their state and the links "编辑", "重发" and "删除", and a compose panel for a new or an
// edited announcement. The page is held as text and shown in a browser that follows no link:
// a click hands the link's href and tid to the editor, which acts on them 200 ms later.

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/rtl/streams.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QResizeEvent;
class QLabel;

namespace chat {

class TChatHost;
class TChatState;
class TChatStore;
class tZipRecord;
struct TAnnouncement;

class TgonggaoFrame : public QWidget {
public:
    static constexpr int FrameWidth = 578;
    static constexpr int FrameHeight = 500;
    // The longest compose fields: together they fit one relay frame.
    static constexpr int MaxTitle = 100;
    static constexpr int MaxLink = 500;
    static constexpr int MaxContent = 5000;

    // Store may be null (nothing is stored or loaded). The package is read from
    // ProgramFolder() + "chat/chat.dat" unless PackageFile is set.
    TgonggaoFrame(TChatState& State, TChatStore* Store, TChatHost& Host, QWidget* AOwner = nullptr);
    ~TgonggaoFrame() override;

    // Reads the package again, shows the template and the table.
    void init();
    // Rebuilds the table of theCurClassId's announcements.
    void DrawGGList();
    void Button1Click(); // "确  定"
    void Button2Click(); // "取  消"
    void Button3Click(); // "关闭"
    // A link of the page was clicked: kept, and handled when Timer1 fires.
    void HtPanel1UrlClick(const QUrl& Link);
    void Timer1Timer();

    // The table DrawGGList built last, and the page as held (the template with the table).
    const QString& TableText() const { return FTable; }
    const QString& PageText() const { return FPage; }
    // The page as handed to the browser: each link carries its tid in its address.
    QString DisplayText() const;

    QTextBrowser* HtPanel1 = nullptr;
    QPushButton* Button3 = nullptr;
    QWidget* fagongaoLayout = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer Timer1;

    bool isUpd = false;
    uint8_t CurGGStatus = 0; // 1 publish, 2 save an edit
    int32_t theSelectId = 0;
    int32_t gversion = 0;
    int32_t theCurClassId = -1; // -1 the school
    QString PackageFile;

protected:
    // The page and the compose panel fill the frame, whatever area its owner gives it.
    void resizeEvent(QResizeEvent* Event) override;

private:
    void LoadTemplatePackage();
    void ShowTemplate(const QString& Member);
    void LoadGGList();
    TAnnouncement* FindGG(const QString& tid) const;
    void HandleLink(const QString& Href, const QString& Tid);
    void NewGG();
    void EditGG(const QString& tid);
    void DeleteGG(const QString& tid);
    void SubmitGG(int Type);
    bool InsertGGRow(TAnnouncement& Record);
    void UpdateGGRow(const TAnnouncement& Record, const QString& Title, const QString& Content,
                     const QString& Link);
    bool SendGG(int Type, const TAnnouncement& Record, const QString& Title, const QString& Content,
                const QString& Link);
    void showCompose();
    void redisplay();

    TChatState& FState;
    TChatStore* FStore;
    TChatHost& FHost;
    TMemoryStream thetmpStream;
    std::unique_ptr<tZipRecord> HTMLSourcePackage;
    QString FPage;
    QString FTable;
    QLabel* FHeading = nullptr; // "发布公告", across the compose panel
    int FTableRows = 0; // the records FTable lists
    QString FClickHref; // the link last clicked
    QString FClickTid;
};

} // namespace chat
