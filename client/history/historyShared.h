#pragma once
// What the game-history browser and the student management do alike: their page requests
// (a GET on the UI thread, the reply decoded from the legacy code page), the tip panel that
// hides itself after 2000 ms, a list control with its scroll bar filling a panel, the row
// background of their lists, and the copy / paste / select-all menu of a text box.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "common/selfListView.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"

class QLineEdit;
class QPainter;

namespace history {

// The HTTP calls the frames make; tests answer them with a scripted page helper.
struct THistoryNet {
    // A GET of Url with its connect and read (silence) time-outs in ms.
    std::function<THttpReply(const QString& Url, int32_t Connect, int32_t Read)> Get;
    // A multipart POST of the text fields to Url.
    std::function<THttpReply(const QString& Url, const QList<THttpFormField>& Fields,
                             int32_t Connect, int32_t Read)>
        Post;
    // The unset calls become the real ones.
    void FillDefaults();
};

// One query key and its value, as written (the request encodes it).
using THistoryQuery = QList<std::pair<QString, QString>>;

// The pages of one web service host: "http://" + host + ":" + web port + path + query, every
// value percent-encoded from UTF-8.
class THistoryPages {
public:
    THistoryPages(const TPlatformSettings& Settings, THistoryNet Net);

    int32_t ConnectTimeout = 5000; // ms
    int32_t ReadTimeout = 5000;    // ms, every silence once connected

    QString Url(const QString& Host, const QString& Path, const THistoryQuery& Query) const;
    // The raw reply of a GET.
    THttpReply GetReply(const QString& Url) const;
    // The reply of a GET decoded from GBK, or nothing when the request failed.
    std::optional<QString> GetText(const QString& Host, const QString& Path,
                                   const THistoryQuery& Query) const;
    // The host used while the frame has been given none: the first mirror's.
    QString DefaultHost() const { return FSettings.MirrorHost(1); }
    const TPlatformSettings& Settings() const { return FSettings; }
    const THistoryNet& Net() const { return FNet; }

private:
    TPlatformSettings FSettings;
    THistoryNet FNet;
};

// Bytes from the legacy code page.
QString DecodeGbk(const QByteArray& Bytes);

// The tip panel ("提示信息"): shows a text in front of its frame and hides itself after
// 2000 ms. OnShow and OnHide let the frame lock and free its list area.
class TTipPanel : public QWidget {
public:
    explicit TTipPanel(QWidget* Parent);

    void ShowTip(const QString& Text);
    // The timer's end: hides the panel.
    void Expire();
    QString Text() const { return FText->text(); }

    QTimer Timer; // single shot, 2000 ms
    std::function<void()> OnShow;
    std::function<void()> OnHide;

private:
    QLabel* FText;
};

// A panel holding a list control and its vertical scroll bar; the list repaints on every
// change, painting anew only the rows whose hover or selection changed.
class TListPanel : public QWidget {
public:
    explicit TListPanel(QWidget* Parent, float HeaderHeight = 0);

    TSelfListView* List;
    TScrollBar* Bar;

private:
    void listChanged();
    // The rows last painted under the pointer and as selected; compared, never followed, until
    // they are found in the list again.
    TCustomSelfListItem* FLastHover = nullptr;
    TCustomSelfListItem* FLastSelected = nullptr;
};

// The background of a list row: Selected wins over the pointer, the pointer over the odd /
// even stripes (Index counts from 0).
QColor RowBackground(int32_t Index, bool Hover, bool Selected, QRgb HoverColour, QRgb Odd,
                     QRgb Even);
inline constexpr QRgb SelectedRowColour = 0xFFEFAB28;

// Text on one line in Cell, left-aligned or centred (Align), vertically centred; a text
// wider than the cell is cut at its edge. Quicker than the painter's laid-out text.
void DrawCellText(QPainter& Canvas, const QRectF& Cell, const QString& Text, Qt::Alignment Align);

// The text box's pop-up menu "复制", "粘贴", "全选"; copy and paste put the focus back.
void AddEditMenu(QLineEdit* Box);

// A picture of the program folder, or a null image when it is missing.
QImage ProgramPicture(const QString& Relative);

} // namespace history
