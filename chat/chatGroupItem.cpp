/*
 * Draws a list of chat entries and turns mouse events into click callbacks. AddEntry stores the
 * record's address, kind and id in item data, and ApplyStyle derives the name, badge and picture
 * path from the record. The delegate paints from that item data alone, taking pictures from the
 * list's cache, so a changed record shows after ApplyStyle or the matching setter has run.
 * Hovering selects an entry, and a flag shared by the mouse handlers keeps the release of a double
 * click from counting as another click.
 */
#include "chat/chatGroupItem.h"

#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <utility>

#include "chat/common.h"
#include "platform/rtl/paths.h"
#include "platform/ui/pictureFile.h"

namespace chat {

namespace {
// What an entry keeps beside its name (Qt::DisplayRole).
enum TEntryRole {
    RecordRole = Qt::UserRole,
    KindRole,
    IdRole,
    BadgeVisibleRole,
    BadgeTextRole,
    HeadFileRole,
};

const QColor SelectedFill(0xD0, 0xD3, 0xD6);
const QColor EntryNameColour(0x33, 0x33, 0x33);
const QColor BadgeFill(0xF0, 0x3C, 0x3C);

// Groups show the class and the school pictures, people their own.
QString headIdOf(const TSelfUserObj& Record)
{
    if (Record.FType == 2)
        return QStringLiteral("banji");
    if (Record.FType == 3)
        return QStringLiteral("shisheng");
    return Record.FHeadid;
}

// Paints an entry: the head picture at the left, the name beside it, the badge at the right.
class TChatGroupDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's parent and owns it, so the reference stays valid for the
    // delegate's life.
    explicit TChatGroupDelegate(TChatGroupListBox& List) : QStyledItemDelegate(&List), FList(List)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override
    {
        return {Option.rect.width(), TChatGroupListBox::ItemHeight};
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        const QRect r = Option.rect;
        // The view uses the same painter for other entries, so the font, pen, brush and render
        // hint set below must not leak out.
        Painter->save();
        if (Option.state & QStyle::State_Selected)
            Painter->fillRect(r, SelectedFill);
        const int head = TChatGroupListBox::HeadSize;
        const QRect headArea(r.left() + 10, r.top() + (r.height() - head) / 2, head, head);
        const QString file = Index.data(HeadFileRole).toString();
        if (!file.isEmpty()) {
            // The reference points into the list's cache and is used before another picture is
            // asked for, since an insert could move it.
            const QPixmap& picture = FList.Picture(file);
            if (!picture.isNull())
                Painter->drawPixmap(headArea, picture);
        }
        const bool badge = Index.data(BadgeVisibleRole).toBool();
        const int badgeSize = 20;
        const QRect badgeArea(r.right() - 10 - badgeSize, r.top() + (r.height() - badgeSize) / 2,
                              badgeSize, badgeSize);
        // For an entry 200 wide at left 0, the head ends at 49 and the name starts at 59. With a
        // badge, whose left is 169, the name is 169 - 49 - 16 = 104 wide and stops 6 pixels short
        // of it; without one it is 199 - 49 - 16 = 134.
        const QRect nameArea(headArea.right() + 10, r.top(),
                             (badge ? badgeArea.left() : r.right()) - headArea.right() - 16,
                             r.height());
        QFont font = Option.font;
        font.setPixelSize(14);
        Painter->setFont(font);
        Painter->setPen(EntryNameColour);
        const QString name = Index.data(Qt::DisplayRole).toString();
        Painter->drawText(
            nameArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            Painter->fontMetrics().elidedText(name, Qt::ElideRight, nameArea.width()));
        if (badge) {
            Painter->setRenderHint(QPainter::Antialiasing);
            Painter->setPen(Qt::NoPen);
            Painter->setBrush(BadgeFill);
            Painter->drawEllipse(badgeArea);
            font.setPixelSize(11);
            Painter->setFont(font);
            Painter->setPen(Qt::white);
            Painter->drawText(badgeArea, Qt::AlignCenter, Index.data(BadgeTextRole).toString());
        }
        Painter->restore();
    }

private:
    TChatGroupListBox& FList;
};
} // namespace

TChatGroupListBox::TChatGroupListBox(QWidget* AOwner) : QListWidget(AOwner)
{
    setItemDelegate(new TChatGroupDelegate(*this));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the view measure one entry and use that size for the rest, which holds because all are
    // ItemHeight high.
    setUniformItemSizes(true);
    // Without tracking, itemEntered would come only while a button is held, and hovering would
    // select nothing.
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    connect(this, &QListWidget::itemEntered, this, [this](QListWidgetItem* Item) {
        setCurrentItem(Item, QItemSelectionModel::ClearAndSelect);
    });
}

TChatGroupListBox::~TChatGroupListBox() = default;

QListWidgetItem* TChatGroupListBox::AddEntry(TSelfUserObj& Record, int Row)
{
    auto* item = new QListWidgetItem();
    // Just the address is kept, with no ownership: the record must be alive whenever RecordOf's
    // result is used, ApplyStyle included.
    item->setData(RecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(&Record)));
    item->setData(KindRole, int(Record.FType));
    item->setData(IdRole, Record.Fid);
    item->setSizeHint(QSize(0, ItemHeight));
    // A negative Row, the default, or one past the end appends instead of failing.
    if (Row < 0 || Row > count())
        addItem(item);
    else
        insertItem(Row, item);
    ApplyStyle(item);
    return item;
}

void TChatGroupListBox::ApplyStyle(QListWidgetItem* Item)
{
    TSelfUserObj* record = RecordOf(Item);
    if (!record)
        return;
    SetNameText(Item, record->FName);
    // The text is set even for a count of 0; the visible flag alone decides whether it is painted.
    SetBadge(Item, record->UnreadNumber != 0, QString::number(record->UnreadNumber));
    // The head id comes from the server: the picture must stay inside the program folder.
    const QString file =
        SafeJoin(ProgramFolder(), QStringLiteral("chat/touxiang/%1.png").arg(headIdOf(*record)));
    // The file check happens here and not while painting. A picture that appears on disk later is
    // therefore shown only after another ApplyStyle.
    Item->setData(HeadFileRole, !file.isEmpty() && QFileInfo::exists(file) ? file : QString());
}

TSelfUserObj* TChatGroupListBox::RecordOf(const QListWidgetItem* Item)
{
    return Item ? reinterpret_cast<TSelfUserObj*>(Item->data(RecordRole).value<quintptr>())
                : nullptr;
}

uint8_t TChatGroupListBox::KindOf(const QListWidgetItem* Item)
{
    return Item ? uint8_t(Item->data(KindRole).toInt()) : 0;
}

int32_t TChatGroupListBox::IdOf(const QListWidgetItem* Item)
{
    return Item ? Item->data(IdRole).toInt() : 0;
}

int TChatGroupListBox::RowOf(uint8_t Kind, int32_t Id) const
{
    for (int i = 0; i < count(); ++i) {
        const QListWidgetItem* it = item(i);
        // Compares the copies stored in the item, never the record. Both must match, so a person
        // and a class with the same number stay apart.
        if (KindOf(it) == Kind && IdOf(it) == Id)
            return i;
    }
    return -1;
}

QString TChatGroupListBox::NameText(const QListWidgetItem* Item)
{
    return Item ? Item->data(Qt::DisplayRole).toString() : QString();
}

void TChatGroupListBox::SetNameText(QListWidgetItem* Item, const QString& Name)
{
    Item->setData(Qt::DisplayRole, Name);
}

bool TChatGroupListBox::BadgeVisible(const QListWidgetItem* Item)
{
    return Item && Item->data(BadgeVisibleRole).toBool();
}

QString TChatGroupListBox::BadgeText(const QListWidgetItem* Item)
{
    return Item ? Item->data(BadgeTextRole).toString() : QString();
}

void TChatGroupListBox::SetBadge(QListWidgetItem* Item, bool Visible, const QString& Text)
{
    Item->setData(BadgeVisibleRole, Visible);
    Item->setData(BadgeTextRole, Text);
}

QString TChatGroupListBox::HeadFile(const QListWidgetItem* Item)
{
    return Item ? Item->data(HeadFileRole).toString() : QString();
}

const QPixmap& TChatGroupListBox::Picture(const QString& File)
{
    // The result is kept whatever it is, so a file that gave no picture is not tried again, and
    // one replaced on disk keeps its old picture for the life of the list.
    auto at = FPictures.find(File);
    if (at == FPictures.end())
        at = FPictures.insert(File, LoadPixmap(File));
    return *at;
}

void TChatGroupListBox::mouseMoveEvent(QMouseEvent* Event)
{
    // The base class goes first because it emits itemEntered, which selects the entry; the check
    // after it handles a pointer over empty space.
    QListWidget::mouseMoveEvent(Event);
    if (!itemAt(Event->position().toPoint()))
        clearSelection();
}

void TChatGroupListBox::mousePressEvent(QMouseEvent* Event)
{
    // Qt sends a double click as press, release, double click, release, with no second press
    // event. A press thus starts a new gesture and clears a flag whose release never reached an
    // entry.
    FEndsDoubleClick = false;
    QListWidget::mousePressEvent(Event);
}

void TChatGroupListBox::mouseReleaseEvent(QMouseEvent* Event)
{
    QListWidgetItem* item = itemAt(Event->position().toPoint());
    QListWidget::mouseReleaseEvent(Event);
    // The exchange reads and resets the flag in one step, so exactly one release over an entry is
    // swallowed after a double click.
    if (!item || std::exchange(FEndsDoubleClick, false))
        return;
    if (Event->button() == Qt::RightButton) {
        if (OnItemRightClick)
            OnItemRightClick(item, Event->globalPosition().toPoint());
    } else if (Event->button() == Qt::LeftButton) {
        // The callback comes last, and item is not touched after it, so a handler may remove the
        // entry.
        if (OnItemClick)
            OnItemClick(item);
    }
}

void TChatGroupListBox::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QListWidgetItem* item = itemAt(Event->position().toPoint());
    QListWidget::mouseDoubleClickEvent(Event);
    if (item && Event->button() == Qt::LeftButton && OnItemDoubleClick) {
        // Set before the callback, so that a release arriving while the callback still runs, as
        // under a modal dialog, is already recognised.
        FEndsDoubleClick = true;
        OnItemDoubleClick(item);
    }
}

void TChatGroupListBox::leaveEvent(QEvent* Event)
{
    QListWidget::leaveEvent(Event);
    // Once the pointer is outside, no further move event comes to clear the hover selection.
    clearSelection();
}

} // namespace chat
