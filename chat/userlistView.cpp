// The roster view: the work list with its strength groups, the search list, the online notices
// that move a member inside its group, and the clicks and the member menu.

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <algorithm>
#include <exception>

#include "chat/userlist.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/scrollBar.h"

namespace chat {

namespace {
QString groupKey(uint8_t Group)
{
    return QStringLiteral("note") + QString::number(Group);
}

TSelfUserObj* rowRecord(TListObject* Sender)
{
    auto* row = dynamic_cast<TCustomSelfListItem*>(Sender);
    return row ? static_cast<TSelfUserObj*>(row->Data()) : nullptr;
}
} // namespace

uint8_t TUserListPanel::GroupOfMember(const TSelfUserObj& Member)
{
    if (Member.RoleId == 1)
        return TeacherGroup;
    // Ratings from 8600 on have the top rank's text, so they stay in the strongest group.
    static constexpr int16_t Bands[] = {1200, 2200, 3200, 4200, 5000};
    uint8_t group = 1;
    for (int16_t edge : Bands) {
        if (Member.FScore < edge)
            return group;
        ++group;
    }
    return group;
}

void TUserListPanel::buildViews()
{
    Scrollbar1 = new TScrollBar(Qt::Vertical, this);
    ScrollBar2 = new TScrollBar(Qt::Vertical, this);
    ScrollBar2->hide();

    WorkListView = new tree::TSelfListView(this);
    WorkListView->CollapseTrace() = TTraceFile(QStringLiteral("Logggg.txt"));
    WorkListView->SetFVScrollBar(Scrollbar1);
    WorkListView->OnChange = [this](TListObject*) { WorkListView->Repaint(); };
    WorkListView->OnSendOut = [](QString&) {};

    // The search list gets the second bar too, so that results past its bottom can be reached.
    SearchListView = new tree::TSelfListView(this);
    SearchListView->CollapseTrace() = TTraceFile(QString());
    SearchListView->SetFVScrollBar(ScrollBar2);
    SearchListView->OnChange = [this](TListObject*) { SearchListView->Repaint(); };
    SearchListView->hide();
    ScrollBar2->hide();

    NoteText = new QLabel(QStringLiteral("未找到任何记录"), SearchListView);
    NoteText->setFont(SizedFont(16));
    NoteText->setAlignment(Qt::AlignCenter);
    NoteText->hide();

    UserMenu = new QMenu(this);
    connect(UserMenu->addAction(QStringLiteral("历史对局")), &QAction::triggered, this,
            [this] { menuHistory(); });
    connect(UserMenu->addAction(QStringLiteral("查看七日对局数")), &QAction::triggered, this,
            [this] { menuDetail(); });

    layoutViews();
    drawGroupLevelList();
}

void TUserListPanel::fillHooks()
{
    Hooks.RebuildRoster = [this] { BuildUserTree(); };
    Hooks.MoveMember = [this](TSelfUserObj& Member, uint8_t State) {
        MoveUserInGroup(Member, State);
    };
    Hooks.MarkMemberRow = [this](TSelfUserObj& Member) { MarkUserRow(Member); };
    Hooks.RepaintRoster = [this] { WorkListView->Repaint(); };
    Hooks.PrivateMessageArrived = [this](int32_t Sender, int32_t Type, const QString& Text) {
        if (Conversations)
            Conversations->ReceivePrivateMessage(Sender, Type, Text);
    };
    Hooks.SchoolMessageArrived = [this](int32_t Sender, int32_t Type, const QString& Text) {
        if (Conversations)
            Conversations->ReceiveSchoolMessage(Sender, Type, Text);
    };
    Hooks.ClassMessageArrived = [this](int32_t Sender, int32_t Type, int32_t ClassId,
                                       const QString& Text) {
        if (Conversations)
            Conversations->ReceiveClassMessage(Sender, Type, ClassId, Text);
    };
    Hooks.OfflineMessageArrived = [this](const TOfflineMessage& Message) {
        if (Conversations)
            Conversations->StoreOfflineMessage(Message);
    };
    Hooks.OfflineMessagesDone = [this](uint8_t Type, int32_t SenderId, int32_t ClassId) {
        if (Conversations)
            Conversations->OfflineMessagesDone(Type, SenderId, ClassId);
    };
}

void TUserListPanel::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutViews();
}

void TUserListPanel::layoutViews()
{
    const int w = std::max(0, width() - BarWidth);
    const int h = height();
    Scrollbar1->setGeometry(w, 0, BarWidth, h);
    ScrollBar2->setGeometry(w, 0, BarWidth, h);
    WorkListView->setGeometry(0, 0, w, h);
    SearchListView->setGeometry(0, 0, w, h);
    NoteText->setGeometry(0, 0, w, 50);
}

tree::TSelfListItem* TUserListPanel::groupRow(uint8_t Group) const
{
    return LevelItemList.value(groupKey(Group), nullptr);
}

TSelfUserObj* TUserListPanel::groupRecord(uint8_t Group) const
{
    return levelList.Find(groupKey(Group));
}

std::unique_ptr<tree::TSelfListItem> TUserListPanel::newRow(TRowKind Kind, float Width,
                                                            float Height, TSelfUserObj* Record)
{
    auto row = std::make_unique<tree::TSelfListItem>();
    row->SetFWidth(Width);
    row->SetFHeight(Height);
    row->SetData(Record);
    if (Kind == TRowKind::Search) {
        row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                 float& nw) { DrawSearchItem(Sender, Canvas, DST, nw); };
    } else {
        row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                 float& nw) { DrawMethodOfItem(Sender, Canvas, DST, nw); };
    }
    if (Kind == TRowKind::Group) {
        row->OnMouseUp = [this](TListObject* Sender, TMouseButton Button, TShiftState Shift,
                                float X, float Y) { ItemMouseUp(Sender, Button, Shift, X, Y); };
    } else {
        row->OnMouseUp = [this](TListObject* Sender, TMouseButton Button, TShiftState Shift,
                                float X, float Y) { clickUserItem(Sender, Button, Shift, X, Y); };
    }
    if (Kind != TRowKind::Group)
        row->OnDblClick = [this](TListObject* Sender) { DbCLickUserItem(Sender); };
    row->OnMouseMove = [this](TListObject* Sender, TShiftState Shift, float X, float Y) {
        MouseMoveUserItem(Sender, Shift, X, Y);
    };
    return row;
}

void TUserListPanel::drawGroupLevelList()
{
    try {
        if (levelList.Empty()) {
            for (uint8_t type = 1; type <= GroupCount; ++type) {
                auto record = std::make_unique<TSelfUserObj>();
                record->SetNodeType(type);
                record->isOnLine = 1;
                levelList.Add(groupKey(type), std::move(record));
            }
        } else {
            for (int i = 0; i < levelList.Count(); ++i) {
                levelList[i].ChildrenTotalCount = 0;
                levelList[i].ChildrenOnlieCount = 0;
            }
        }
        for (int i = 0; i < levelList.Count(); ++i) {
            auto row = newRow(TRowKind::Group, GroupRowWidth, GroupRowHeight, &levelList[i]);
            LevelItemList.insert(levelList.Key(i), WorkListView->Add(std::move(row)));
        }
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("drawGroupLevelList error"));
    }
}

void TUserListPanel::BuildUserTree()
{
    const TOwnedList<TSelfUserObj>& members = FState.SchoolUserList;
    if (members.Empty())
        return;
    WorkListView->ClearAll();
    AllItemList.clear();
    LevelItemList.clear();
    drawGroupLevelList();
    const int32_t own = FState.SelfUser ? FState.SelfUser->Fid : -1;
    const float rowWidth = float(width());
    AllItemList.reserve(members.Count());
    for (int i = 0; i < members.Count(); ++i) {
        TSelfUserObj& member = members[i];
        if (member.Fid == own || (member.RoleId != 0 && member.RoleId != 1))
            continue;
        auto row = newRow(TRowKind::Member, rowWidth, MemberRowHeight, &member);
        const uint8_t group = GroupOfMember(member);
        TSelfUserObj* record = groupRecord(group);
        tree::TSelfListItem* parent = groupRow(group);
        if (!record || !parent)
            continue;
        ++record->ChildrenTotalCount;
        if (member.isOnLine == 1)
            ++record->ChildrenOnlieCount;
        AllItemList.insert(QString::number(member.Fid), parent->AddItem(std::move(row)));
    }
    WorkListView->Repaint();
}

void TUserListPanel::MoveUserInGroup(TSelfUserObj& Member, uint8_t State)
{
    tree::TSelfListItem* row = AllItemList.value(QString::number(Member.Fid), nullptr);
    const uint8_t group = GroupOfMember(Member);
    tree::TSelfListItem* parent = groupRow(group);
    TSelfUserObj* record = groupRecord(group);
    if (!row || !parent || !record || row->parent != parent)
        return;
    if (State == 1)
        ++record->ChildrenOnlieCount;
    else
        record->ChildrenOnlieCount = std::max(0, record->ChildrenOnlieCount - 1);
    parent->Invalidate();
    const int32_t k = parent->IndexOfChild(row);
    int32_t j = -1;
    for (int32_t i = 0; i < parent->ChildrenCount(); ++i) {
        const auto* other = static_cast<const TSelfUserObj*>(parent->Child(i)->Data());
        if (i != k && other && other->isOnLine == 1)
            j = i;
    }
    // Right behind the last other online member: without the row, that is j + 1 when the
    // member stood below it and j when it stood above.
    parent->MoveChild(k, j < k ? j + 1 : j);
    row->Invalidate();
    WorkListView->Repaint();
}

void TUserListPanel::MarkUserRow(const TSelfUserObj& Member)
{
    if (tree::TSelfListItem* row = AllItemList.value(QString::number(Member.Fid), nullptr))
        row->Invalidate();
}

void TUserListPanel::SearchAUser(const QString& inStr)
{
    if (inStr.isEmpty()) {
        SearchListView->hide();
        ScrollBar2->hide();
        WorkListView->show();
        Scrollbar1->setVisible(float(WorkListView->height()) < WorkListView->VirtualHeight);
        return;
    }
    SearchListView->ClearAll();
    SearchListView->show();
    ScrollBar2->show();
    WorkListView->hide();
    Scrollbar1->hide();
    const float rowWidth = float(width() - BarWidth);
    bool found = false;
    const TOwnedList<TSelfUserObj>& members = FState.SchoolUserList;
    for (int i = 0; i < members.Count(); ++i) {
        TSelfUserObj& member = members[i];
        if (!member.FName.contains(inStr, Qt::CaseSensitive))
            continue;
        found = true;
        auto row = newRow(TRowKind::Search, rowWidth, SearchRowHeight, &member);
        SearchListView->Add(std::move(row));
    }
    NoteText->setVisible(!found);
    SearchListView->Repaint();
}

void TUserListPanel::clickUserItem(TListObject* Sender, TMouseButton Button, TShiftState, float,
                                   float)
{
    TSelfUserObj* member = rowRecord(Sender);
    if (!member)
        return;
    if (Button == Qt::RightButton) {
        theSelectedUserItem = member;
        if (PopupMenu)
            PopupMenu(*UserMenu);
        else
            UserMenu->popup(QCursor::pos());
        return;
    }
    if (Hooks.ShowRightLayout)
        Hooks.ShowRightLayout(*member);
}

void TUserListPanel::DbCLickUserItem(TListObject* Sender)
{
    TSelfUserObj* member = rowRecord(Sender);
    if (!member || member->FType != NodePerson ||
        (FState.SelfUser && member->Fid == FState.SelfUser->Fid))
        return;
    if (Hooks.OpenChat)
        Hooks.OpenChat(*member);
}

void TUserListPanel::menuHistory()
{
    const TSelfUserObj* member = theSelectedUserItem;
    if (!member || !Hooks.OpenHistoryGameExe)
        return;
    const TSelfUserObj* self = FState.SelfUser.get();
    Hooks.OpenHistoryGameExe(member->fUsername, QString::number(self ? self->RoleId : 0),
                             QString::number(self ? self->FSchoolId : 0), member->FName,
                             member->fLevel, QStringLiteral("-1"));
}

void TUserListPanel::menuDetail()
{
    if (theSelectedUserItem && Hooks.ShowRightLayout)
        Hooks.ShowRightLayout(*theSelectedUserItem);
}

void TUserListPanel::ItemMouseUp(TListObject* Sender, TMouseButton, TShiftState, float, float)
{
    auto* row = dynamic_cast<tree::TSelfListItem*>(Sender);
    const TSelfUserObj* record = rowRecord(Sender);
    if (!row || !record || record->NodeType() < 1 || record->NodeType() > GroupCount)
        return;
    row->SetFCollapse(!row->Collapse());
    row->Invalidate();
}

void TUserListPanel::OpenPrivateChat(TSelfUserObj& Member)
{
    if (Conversations)
        Conversations->OpenPrivateChat(Member.Fid);
}

void TUserListPanel::LoadMoreChatData()
{
    if (Conversations)
        Conversations->LoadMorePrivate();
}

} // namespace chat
