/*
 * Lists the user's classes and the school, and passes what is done on an entry to the host. The
 * list box reports clicks through callbacks, and each handler first turns the item into its record
 * and stops if there is none. A right click remembers item and record in theSelectedItem and
 * theSelectedUser, which SendAnnouncement uses once the menu action fires; DeleteAClass therefore
 * resets them. Rows are filled from FState.GroupObjList at construction and afterwards follow the
 * calls that add, rename or delete a class.
 */
#include "chat/FrameGroupList.h"

#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QMouseEvent>

#include "chat/chatGroupItem.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/common.h"
#include "chat/conversations.h"

namespace chat {

namespace {
// Shown as the chat title for the school's entry, in place of the record's own name.
const QString SchoolTitle = QStringLiteral("所有师生");

// The add-class button: a label that answers a click.
class TAddClassPanel : public QLabel {
public:
    TAddClassPanel(QWidget* AOwner, std::function<void()> OnClick)
        : QLabel(QStringLiteral("添加新班级"), AOwner), FOnClick(std::move(OnClick))
    {
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
        // The style sheet needs separate channels, so the packed colour is split into red, green,
        // blue and alpha.
        const QColor fill = QColor::fromRgba(TGroupChatFrame::PanelFill);
        setStyleSheet(QStringLiteral("QLabel { color: white; font-size: 20px; border-radius: "
                                     "10px; background-color: rgba(%1, %2, %3, %4); }")
                          .arg(fill.red())
                          .arg(fill.green())
                          .arg(fill.blue())
                          .arg(fill.alpha()));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        QLabel::mouseReleaseEvent(Event);
        // Only a left button released inside the label counts, so dragging off the button before
        // letting go cancels the click. An empty callback is skipped because calling one would
        // throw.
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
            FOnClick)
            FOnClick();
    }

private:
    std::function<void()> FOnClick;
};
} // namespace

TGroupChatFrame::TGroupChatFrame(TChatState& State, TConversations& Conversations, TChatHost& Host,
                                 QWidget* AOwner)
    : QWidget(AOwner), FState(State), FConversations(Conversations), FHost(Host)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xF5, 0xF5, 0xF5)); // white smoke
    setPalette(palette);
    ListBox1 = new TChatGroupListBox(this);
    ListBox1->OnItemClick = [this](QListWidgetItem* Item) { ListBoxItemClick(Item); };
    ListBox1->OnItemRightClick = [this](QListWidgetItem* Item, QPoint Global) {
        ListBoxItemRightClick(Item, Global);
    };
    ListBox1->OnItemDoubleClick = [this](QListWidgetItem* Item) { ListBoxItemDoubleClick(Item); };
    SkinFMXPanel1 = new TAddClassPanel(this, [this] { FHost.AddANewClass(); });
    // Decided once, at construction: only an administrator sees the button, and without a
    // signed-in user it stays hidden.
    SkinFMXPanel1->setVisible(FState.SelfUser && FState.SelfUser->isadmin);
    GroupMenu = new QMenu(this);
    for (int i = 0; i < FState.GroupObjList.Count(); ++i)
        ListBox1->AddEntry(FState.GroupObjList[i]);
    resize(FrameWidth, FrameHeight);
    // Resizing a widget that is not shown yet delays its resize event until it is, so the parts
    // are placed directly here.
    layoutParts();
}

TGroupChatFrame::~TGroupChatFrame() = default;

void TGroupChatFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutParts();
}

void TGroupChatFrame::layoutParts()
{
    // isVisible() would be false while the frame itself is not shown; isVisibleTo reports the
    // panel's own state. When the panel is hidden the list starts at 0 and takes the full height.
    const int top = SkinFMXPanel1->isVisibleTo(this) ? PanelHeight : 0;
    SkinFMXPanel1->setGeometry(0, 0, width(), PanelHeight);
    ListBox1->setGeometry(0, top, width(), height() - top);
}

int TGroupChatFrame::classRow(int32_t ClassId) const
{
    return ListBox1->RowOf(NodeClass, ClassId);
}

void TGroupChatFrame::AddAClass(TSelfUserObj& inData)
{
    ListBox1->AddEntry(inData);
}

void TGroupChatFrame::ModifyClassName(int32_t _ClassID)
{
    // The new name is read from the record, so the record must be changed before this call. An id
    // without a row is ignored.
    const int row = classRow(_ClassID);
    if (row < 0)
        return;
    QListWidgetItem* item = ListBox1->item(row);
    if (const TSelfUserObj* record = TChatGroupListBox::RecordOf(item))
        TChatGroupListBox::SetNameText(item, record->FName);
}

void TGroupChatFrame::DeleteAClass(int32_t _ClassID)
{
    ListBox1->clearSelection();
    const int row = classRow(_ClassID);
    if (row < 0)
        return;
    // takeItem gives the item to the caller, so it has to be deleted here. The remembered
    // selection is reset first, or a later SendAnnouncement would work on the removed class.
    QListWidgetItem* item = ListBox1->takeItem(row);
    if (item == theSelectedItem) {
        theSelectedItem = nullptr;
        theSelectedUser = nullptr;
    }
    delete item;
    // Taking the current entry makes its neighbour current and selected.
    ListBox1->clearSelection();
}

void TGroupChatFrame::ShowChatInfo(int32_t _ClassId)
{
    FConversations.OpenGroupChat(_ClassId);
}

void TGroupChatFrame::LoadMoreChatData()
{
    FConversations.LoadMoreGroup();
}

void TGroupChatFrame::ListBoxItemClick(QListWidgetItem* Item)
{
    TSelfUserObj* group = TChatGroupListBox::RecordOf(Item);
    if (!group)
        return;
    // Opening the entry turns its badge off but passes the existing text back, so the text is
    // kept.
    TChatGroupListBox::SetBadge(Item, false, TChatGroupListBox::BadgeText(Item));
    FHost.SetChatTitle(group->FType == NodeSchool ? SchoolTitle : group->FName);
    FHost.ShowRightLayout(*group);
    FHost.HideAnnouncementArea();
}

void TGroupChatFrame::ListBoxItemDoubleClick(QListWidgetItem* Item)
{
    if (TSelfUserObj* group = TChatGroupListBox::RecordOf(Item))
        FHost.OpenChat(*group);
}

// An empty result means no menu. An administrator gets an item on class and school entries; a user
// with RoleId 1 gets one only on classes that pass CheckClassID, and never on the school.
QString TGroupChatFrame::AnnouncementItem(const TSelfUserObj& Group) const
{
    const TSelfUserObj* self = FState.SelfUser.get();
    if (!self)
        return {};
    if (Group.FType == NodeClass &&
        (self->isadmin || (self->RoleId == 1 && self->CheckClassID(int16_t(Group.Fid)))))
        return QStringLiteral("发送班级公告");
    if (Group.FType == NodeSchool && self->isadmin)
        return QStringLiteral("发送学校公告");
    return {};
}

void TGroupChatFrame::ListBoxItemRightClick(QListWidgetItem* Item, QPoint Global)
{
    TSelfUserObj* group = TChatGroupListBox::RecordOf(Item);
    if (!group)
        return;
    // Remembered before the menu opens, since the action fires later and carries no argument.
    theSelectedItem = Item;
    theSelectedUser = group;
    // Clearing deletes the menu's previous action together with its connection, so one choice
    // never triggers several calls.
    GroupMenu->clear();
    const QString text = AnnouncementItem(*group);
    if (text.isEmpty())
        return;
    connect(GroupMenu->addAction(text), &QAction::triggered, this, [this] { SendAnnouncement(); });
    // A callback set in PopupMenu takes over the showing; otherwise popup() opens the menu and
    // returns without waiting for a choice.
    if (PopupMenu)
        PopupMenu(*GroupMenu, Global);
    else
        GroupMenu->popup(Global);
}

void TGroupChatFrame::SendAnnouncement()
{
    // Null before the first right click and after the remembered class was deleted; nothing is
    // sent then.
    TSelfUserObj* group = theSelectedUser;
    if (!group)
        return;
    // Set before the host is called, so its functions already find the new node in the shared
    // state.
    FState.ShownNode = group;
    FHost.ShowRightLayout(*group);
    FHost.ManageAnnouncements(*group);
}

} // namespace chat
