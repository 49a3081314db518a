#pragma once
// The skinned list of the homework program's lists: a scrolling column of rows of one fixed
// height, each drawing a background picture chosen by the row's index, a caption and up to
// five detail texts in labels the host places, and one button whose click reports the row.
// Each row is one widget that paints itself, so a list of hundreds of rows builds quickly.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <QVector>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

namespace homework {

// What one row shows and carries.
struct TSkinListItem {
    QString Caption;
    std::array<QString, 5> Detail; // detail, detail 1 to detail 4
    int32_t IconIndex = 0;         // the background picture
    void* Data = nullptr;          // the host's, not owned
};

// A label of every row: which text it shows and where, in the row's design coordinates.
struct TSkinListLabel {
    QString Name;       // "ulab_title", …
    int32_t Field = -1; // -1 the caption, 0 to 4 the details
    QRect Rect = QRect();
    QFont Font = QFont();
    QColor Colour = Qt::black;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
};

class TSkinListBox;

// One row: paints its background, labels and button; a release over the button reports it.
class TSkinListRow : public QWidget {
public:
    TSkinListRow(TSkinListBox& List, int32_t Index, QWidget* Parent);
    int32_t Index() const { return FIndex; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    TSkinListBox& FList;
    int32_t FIndex;
    bool FHovered = false;
};

class TSkinListBox : public QScrollArea {
public:
    explicit TSkinListBox(QWidget* Parent = nullptr);

    // The rows' height and the design width the labels and the button are placed in; a
    // wider or narrower row stretches their places across.
    int32_t ItemHeight = 60;
    int32_t DesignWidth = 800;
    QList<TSkinListLabel> Labels;
    QRect ButtonRect;
    QImage ButtonPicture;
    QImage ButtonHoverPicture;
    // Background pictures by index; an index without one draws none.
    QVector<QImage> Backgrounds;

    // The row whose button was clicked.
    std::function<void(int32_t Index, const TSkinListItem& Item)> OnButtonClick;
    // The row clicked outside its button.
    std::function<void(int32_t Index, const TSkinListItem& Item)> OnItemClick;

    int32_t Count() const { return int32_t(FItems.size()); }
    const TSkinListItem& Item(int32_t Index) const { return FItems[Index]; }
    // Adds a row at the end.
    void AddItem(const TSkinListItem& Item);
    // Adds many rows at once, laid out once.
    void AddItems(const QList<TSkinListItem>& Items);
    // Removes every row.
    void Clear();
    void ScrollToTop();
    // The text the label Name shows on row Index; empty for no such label or row.
    QString LabelText(int32_t Index, const QString& Name) const;
    // Clicks the button of row Index as a release over it does.
    void ClickButton(int32_t Index);
    // Clicks row Index outside its button.
    void ClickItem(int32_t Index);
    // The row widget of Index, null outside the rows.
    TSkinListRow* Row(int32_t Index) const;
    // A label's or the button's place on a row of Width.
    QRect Placed(const QRect& Design, int32_t Width) const;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void layoutRows();

    QWidget* FBody;
    QList<TSkinListItem> FItems;
    QList<TSkinListRow*> FRows;
};

} // namespace homework
