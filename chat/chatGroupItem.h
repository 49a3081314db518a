#pragma once
// The entry of the chat list and of the group list: 60 high, the record as its data, its name,
// a head picture "chat/touxiang/<head id>.png" under the program folder when that file exists,
// and a badge with the unread count at the right. The list selects the entry under the
// pointer and clears the selection when the pointer leaves the entries. Each entry keeps its
// record's kind and id beside the record, so that entries are matched without reading a
// record that may be gone.

#include <QHash>
#include <QListWidget>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>

class QListWidgetItem;
class QMouseEvent;

namespace chat {

class TSelfUserObj;

class TChatGroupListBox : public QListWidget {
public:
    static constexpr int ItemHeight = 60;
    static constexpr int HeadSize = 40;

    explicit TChatGroupListBox(QWidget* AOwner = nullptr);
    ~TChatGroupListBox() override;

    // A new entry for Record, its badge shown exactly when UnreadNumber is not 0; appended,
    // or inserted at Row.
    QListWidgetItem* AddEntry(TSelfUserObj& Record, int Row = -1);
    // The entry's name, head picture and badge again from its record.
    void ApplyStyle(QListWidgetItem* Item);

    // The record of an entry; null for none.
    static TSelfUserObj* RecordOf(const QListWidgetItem* Item);
    static uint8_t KindOf(const QListWidgetItem* Item); // FType of the record when added
    static int32_t IdOf(const QListWidgetItem* Item);   // Fid of the record when added
    // The first entry of that kind and id, or -1.
    int RowOf(uint8_t Kind, int32_t Id) const;

    static QString NameText(const QListWidgetItem* Item);
    static void SetNameText(QListWidgetItem* Item, const QString& Name);
    static bool BadgeVisible(const QListWidgetItem* Item);
    static QString BadgeText(const QListWidgetItem* Item);
    static void SetBadge(QListWidgetItem* Item, bool Visible, const QString& Text);
    // The head picture file shown, empty when there is none.
    static QString HeadFile(const QListWidgetItem* Item);

    // The head picture of a file, read once.
    const QPixmap& Picture(const QString& File);

    // A click with the left button, and a mouse-up with the right one at a global point.
    std::function<void(QListWidgetItem* Item)> OnItemClick;
    std::function<void(QListWidgetItem* Item, QPoint Global)> OnItemRightClick;
    // A double click with the left button (after the click of its first press; the release
    // that ends it is no second click).
    std::function<void(QListWidgetItem* Item)> OnItemDoubleClick;

protected:
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    QHash<QString, QPixmap> FPictures;
    bool FEndsDoubleClick = false; // the next release ends a double click
};

} // namespace chat
