// The class pane (the class's teachers and students as tiles, the buttons by the own rights),
// the school pane of an administrator, and class administration: the member editor, adding,
// renaming and deleting a class on the pages of the administration web host. The stores of
// members and groups change only once a page has confirmed, and the class list follows them.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <exception>
#include <vector>

#include "chat/FrameChatShow.h"
#include "chat/FrameGroupList.h"
#include "chat/chatMain.h"
#include "chat/chatMainParts.h"
#include "chat/common.h"
#include "chat/conversations.h"
#include "chat/userListchatFra.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pictureFile.h"

namespace chat {

namespace {
const QString CaptionStyle = QStringLiteral("background-color: #eef1f4;");

// Makes a list in icon mode that shows its items as tiles. Nothing can be selected in it, so the
// clicks reach the form through the item signals and the handlers read the member from the item
// itself.
QListWidget* tileList(QWidget* Parent, int X, int Y, int W, int H)
{
    auto* list = new QListWidget(Parent);
    list->setGeometry(X, Y, W, H);
    list->setViewMode(QListView::IconMode);
    // Static keeps the user from dragging tiles about, which icon mode would otherwise allow;
    // Adjust below lays the tiles out anew when the list changes its size.
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setWrapping(true);
    // The picture is smaller than the tile's size hint, by 17 across and 40 down, so that the
    // member's name has room beneath it.
    list->setIconSize(QSize(TForm2::TileWidth - 17, TForm2::TileHeight - 40));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

// The login names of a text of names each followed by "`".
QString joinedNames(const QStringList& Names)
{
    // The last name is closed by the mark as well: the names a and b give "a`b`", and an empty
    // list gives an empty text. The same text goes to the page and, once confirmed, to the stores.
    QString text;
    for (const QString& n : Names)
        text += n + u'`';
    return text;
}

// "确定要删除" + "\"" + name + "\"" + "吗？"
QString deleteQuestion(const QString& Name)
{
    return QStringLiteral("确定要删除") + u'"' + Name + u'"' + QStringLiteral("吗？");
}
} // namespace

// White space around the word is allowed, but nothing else is: "ok" with a line break after it
// confirms, while "OK", "ok1" and an empty reply count as refusals. The member editor, renaming
// and deleting all wait for this before they touch the stores.
bool ClassPageConfirmed(const QString& Reply)
{
    return Reply.trimmed() == u"ok";
}

bool StudentChangeConfirmed(const QString& Reply)
{
    return Reply.trimmed() == u"修改完成";
}

// Sorts the page's answer to a new class into exists, added with its id, or anything else, which
// the caller reports as an error. The first field of an added reply is not looked at: "x`57" gives
// Added with the id 57.
TAddClassReply ParseAddClassReply(const QString& Reply)
{
    const QString text = Reply.trimmed();
    if (text == u"yiyou")
        return {TAddClassReply::Exists, 0};
    if (text.isEmpty() || text == u"error")
        return {};
    const QStringList fields = text.split(u'`');
    // The id is the second field, so a reply without the separator cannot name a class.
    if (fields.size() < 2)
        return {};
    bool ok = false;
    const int id = fields[1].trimmed().toInt(&ok);
    // Class ids are passed on as 16-bit numbers. 32767 is still taken, while 32768 is refused
    // here, since the cast below would turn it into a negative id; zero and text that is not a
    // number are refused as well.
    if (!ok || id < 1 || id > INT16_MAX)
        return {};
    return {TAddClassReply::Added, int16_t(id)};
}

// Compares as sets, so neither order nor repetition matters: "a, b, a" equals "b, a". The member
// editor needs this because its right list changes order when members are moved out and back.
bool SameLoginNames(const QStringList& A, const QStringList& B)
{
    const QSet<QString> a(A.begin(), A.end());
    const QSet<QString> b(B.begin(), B.end());
    return a == b;
}

// The item holds a bare pointer and does not own the member. The record must outlive the item, so
// a list has to be refilled or cleared before a member it shows is freed.
void TForm2::setItemMember(QListWidgetItem* Item, TSelfUserObj* Member)
{
    Item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(Member)));
}

// Gives null for a null item and also for an item that never had a member set, such as the picture
// of an empty class. The cast must name the same type that setItemMember stored.
TSelfUserObj* TForm2::itemMember(const QListWidgetItem* Item)
{
    return Item ? static_cast<TSelfUserObj*>(Item->data(Qt::UserRole).value<void*>()) : nullptr;
}

// ----- the form's parts

void TForm2::buildClassPane()
{
    // The sizes are read once, here, and the parts below get fixed places from them, so the right
    // area must have its size before this runs.
    const int w = RightLayout->width();
    const int h = RightLayout->height();
    ClassShowLayout = RightLayout->AddPane(new QWidget);
    // Builds one caption bar, 30 high, with its edit button at the right end. The button is handed
    // back through the reference, so the form's own field is set before the signals are connected
    // below.
    const auto caption = [this, w](int Y, const QString& Text, QPushButton*& Edit) {
        auto* bar = new QWidget(ClassShowLayout);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(CaptionStyle);
        bar->setGeometry(0, Y, w, 30);
        NewPlainLabel(bar, Text, 12, 0, 100, 30);
        Edit = NewButton(bar, QStringLiteral("编  辑"), w - 90, 3, 80, 24);
    };
    caption(0, QStringLiteral("老师"), SkinFMXButton1);
    ListView_Teacher = tileList(ClassShowLayout, 0, 30, w, TileHeight + 14);
    // The teachers' list ends at 30 + TileHeight + 14 = TileHeight + 44. The second caption starts
    // 4 below that and is 30 high, which puts the students' list at TileHeight + 78.
    caption(TileHeight + 48, QStringLiteral("学生"), SkinFMXButton2);
    const int studentTop = TileHeight + 78;
    const int barHeight = 44;
    // The students' list takes the height left between its caption and the button bar at the
    // bottom; a change to either constant above moves its lower edge with it.
    ListView_Student = tileList(ClassShowLayout, 0, studentTop, w, h - studentTop - barHeight);
    SkinFMXPanel3 = new QWidget(ClassShowLayout);
    SkinFMXPanel3->setGeometry(0, h - barHeight, w, barHeight);
    SkinFMXButton4 = NewButton(SkinFMXPanel3, QStringLiteral("修改名称"), 20, 7);
    SkinFMXButton5 = NewButton(SkinFMXPanel3, QStringLiteral("删除该班级"), 150, 7);
    SkinFMXButton14 = NewButton(SkinFMXPanel3, QStringLiteral("公告管理"), 280, 7);
    SkinFMXButton34 = NewButton(SkinFMXPanel3, QStringLiteral("历史对局"), 410, 7);
    connect(SkinFMXButton1, &QPushButton::clicked, this, [this] { SkinFMXButton1Click(); });
    connect(SkinFMXButton2, &QPushButton::clicked, this, [this] { SkinFMXButton2Click(); });
    connect(SkinFMXButton4, &QPushButton::clicked, this, [this] { SkinFMXButton4Click(); });
    connect(SkinFMXButton5, &QPushButton::clicked, this, [this] { SkinFMXButton5Click(); });
    connect(SkinFMXButton14, &QPushButton::clicked, this, [this] { SkinFMXButton14Click(); });
    connect(SkinFMXButton34, &QPushButton::clicked, this, [this] { SkinFMXButton34Click(); });
    // A single click is connected for students alone and leads to the person's details; a
    // teacher's tile answers to the double click below.
    connect(ListView_Student, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { ListView_StudentClickItem(itemMember(Item)); });
    // A double click on a tile, a teacher's or a student's: the conversation with the member.
    for (QListWidget* tiles : {ListView_Teacher, ListView_Student})
        connect(tiles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
            TSelfUserObj* member = itemMember(Item);
            // The own tile is passed over, so nobody opens a conversation with themselves. The
            // picture of an empty class has no member and stops here too.
            if (member && !(State.SelfUser && member->Fid == State.SelfUser->Fid))
                OpenChat(*member);
        });
}

void TForm2::buildSchoolPane()
{
    const int w = RightLayout->width();
    SchoolShowLayout = RightLayout->AddPane(new QWidget);
    RSchoolName = NewPlainLabel(SchoolShowLayout, QString(), 30, 24, w - 60, 30);
    // The buttons sit on a panel of their own so that they can be hidden and shown as one:
    // ShowRightLayout hides it for a user who is not an administrator, and ShowSchoolPane brings
    // it back.
    SkinFMXPanel5 = new QWidget(SchoolShowLayout);
    SkinFMXPanel5->setGeometry(30, 380, w - 60, 40);
    SkinFMXButton18 = NewButton(SkinFMXPanel5, QStringLiteral("学校公告管理"), 0, 5, 140);
    SkinFMXButton19 = NewButton(SkinFMXPanel5, QStringLiteral("添加班级"), 170, 5, 140);
    SkinFMXButton27 = NewButton(SkinFMXPanel5, QStringLiteral("修改学生信息"), 340, 5, 140);
    connect(SkinFMXButton18, &QPushButton::clicked, this, [this] { SkinFMXButton18Click(); });
    connect(SkinFMXButton19, &QPushButton::clicked, this, [this] { AddANewClass(); });
    connect(SkinFMXButton27, &QPushButton::clicked, this, [this] { SkinFMXButton27Click(); });
}

// Builds three panels on the common cover: the member editor, the new class and the new name. They
// are opened with showCovered and closed with hideCover; a panel added here must also be named in
// hideCover, or it would still be showing when the cover next opens.
void TForm2::buildClassPanels()
{
    // The member editor: the members outside the class at the left, those in it at the right.
    ClassMemberEditPanel = NewCoverPanel(CoverLayout, 620, 480, ClientWidth, ClientHeight);
    QWidget* e = ClassMemberEditPanel;
    ClassMemberEditTitle = NewPlainLabel(e, QString(), 20, 8, 300, 30);
    // The left column spans 20 to 260 and the right one 360 to 600; the move buttons, at 270 and
    // 80 wide, stand in the gap between them.
    const int listW = 240;
    SkinFMXLabel5 = NewPlainLabel(e, QString(), 20, 44, listW, 24);
    SkinFMXLabel6 = NewPlainLabel(e, QString(), 360, 44, listW, 24);
    SearchByNameEdit = new QLineEdit(e);
    SearchByNameEdit->setGeometry(20, 70, listW - 60, 26);
    // The search field ends at 20 + 180 = 200 and the button runs from 204 to 260, flush with the
    // right edge of the list below.
    SkinFMXButton23 = NewButton(e, QStringLiteral("搜索"), 20 + listW - 56, 70, 56, 26);
    searchByNameEdit2 = new QLineEdit(e);
    searchByNameEdit2->setGeometry(360, 70, listW - 60, 26);
    SkinFMXButton24 = NewButton(e, QStringLiteral("搜索"), 360 + listW - 56, 70, 56, 26);
    AllUserListBox = new QListWidget(e);
    AllUserListBox->setGeometry(20, 100, listW, 320);
    CurrentUserListBox = new QListWidget(e);
    CurrentUserListBox->setGeometry(360, 100, listW, 320);
    for (QListWidget* list : {AllUserListBox, CurrentUserListBox}) {
        // Members are picked by check marks, so that several can be moved at once; a selection
        // beside them would have no effect.
        list->setSelectionMode(QAbstractItemView::NoSelection);
        // One line each: the list lays out thousands of members without measuring each.
        list->setUniformItemSizes(true);
    }
    // The two move buttons change the lists and the members' marks on this side alone. Nothing
    // reaches the server before the submit button.
    SkinFMXButton8 = NewButton(e, QStringLiteral("移入>>"), 270, 200, 80);
    SkinFMXButton9 = NewButton(e, QStringLiteral("<<移出"), 270, 250, 80);
    SkinFMXButton10 = NewButton(e, QStringLiteral("提交"), 200, 434);
    SkinFMXButton11 = NewButton(e, QStringLiteral("取消"), 320, 434);
    connect(AllUserListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { AllUserListBoxClickItem(Item); });
    connect(CurrentUserListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { CurrentUserListBoxClickItem(Item); });
    connect(SkinFMXButton8, &QPushButton::clicked, this, [this] { SkinFMXButton8Click(); });
    connect(SkinFMXButton9, &QPushButton::clicked, this, [this] { SkinFMXButton9Click(); });
    connect(SkinFMXButton23, &QPushButton::clicked, this, [this] { SkinFMXButton23Click(); });
    connect(SkinFMXButton24, &QPushButton::clicked, this, [this] { SkinFMXButton24Click(); });
    connect(SkinFMXButton10, &QPushButton::clicked, this, [this] { SkinFMXButton10Click(); });
    connect(SkinFMXButton11, &QPushButton::clicked, this, [this] { SkinFMXButton11Click(); });

    AddClassPanel = NewCoverPanel(CoverLayout, 360, 150, ClientWidth, ClientHeight);
    ClassNameEdit = new QLineEdit(AddClassPanel);
    ClassNameEdit->setGeometry(30, 30, 300, 30);
    // This is a hint and the field itself takes longer text; the length is checked when the name
    // is submitted.
    ClassNameEdit->setPlaceholderText(QStringLiteral("班级名称(15字以内)"));
    SkinFMXButton12 = NewButton(AddClassPanel, QStringLiteral("提交"), 60, 90);
    SkinFMXButton13 = NewButton(AddClassPanel, QStringLiteral("取消"), 200, 90);
    connect(SkinFMXButton12, &QPushButton::clicked, this, [this] { SkinFMXButton12Click(); });
    connect(SkinFMXButton13, &QPushButton::clicked, this, [this] { SkinFMXButton13Click(); });

    ClassNameModifyPanel = NewCoverPanel(CoverLayout, 360, 180, ClientWidth, ClientHeight);
    oldNameLabel = NewPlainLabel(ClassNameModifyPanel, QString(), 30, 20, 300, 30);
    NewNameEdit = new QLineEdit(ClassNameModifyPanel);
    NewNameEdit->setGeometry(30, 64, 300, 30);
    SkinFMXButton6 = NewButton(ClassNameModifyPanel, QStringLiteral("确定"), 60, 120);
    SkinFMXButton7 = NewButton(ClassNameModifyPanel, QStringLiteral("取消"), 200, 120);
    connect(SkinFMXButton6, &QPushButton::clicked, this, [this] { SkinFMXButton6Click(); });
    connect(SkinFMXButton7, &QPushButton::clicked, this, [this] { SkinFMXButton7Click(); });
}

// The cover is raised before the panel so that the panel ends on top. Other panels are not closed
// here: one that is still open stays beneath until hideCover.
void TForm2::showCovered(QWidget* Panel)
{
    CoverLayout->show();
    CoverLayout->raise();
    Panel->show();
    Panel->raise();
}

// Closes whichever panel is open, including those built elsewhere, so all six must exist by the
// first call. Hiding tishiPanel also ends the wait for a person's details: ShowUserInfo and
// UserInfoTimerTimer test whether it is hidden before they go on with the member editor.
void TForm2::hideCover()
{
    for (QWidget* panel : {ClassMemberEditPanel, AddClassPanel, ClassNameModifyPanel,
                           SearchByNamePanel, userInfoPanel, tishiPanel})
        panel->hide();
    CoverLayout->hide();
}

// The callers pass each query value through EncodeQueryValue before they join it to the path; this
// adds the administration host.
QString TForm2::adminUrl(const QString& PathAndQuery) const
{
    return FSetup.Settings.WebUrl(ServerName, PathAndQuery);
}

// Sends the fields as a form and gives the reply as trimmed text, the counterpart of readPage. On
// failure Text keeps what it had, so a caller must test the result before reading it. True means
// that a page answered, not that it agreed.
bool TForm2::postPage(const QString& Url, const QList<THttpFormField>& Fields, QString& Text) const
{
    const THttpReply reply = FSetup.PostForm(Url, Fields);
    if (!reply.Ok)
        return false;
    Text = AnsiToString(reply.Body).trimmed();
    return true;
}

// ----- the panes

void TForm2::ShowSchoolPane()
{
    // Shown again each time, because the visit of a user without administrator rights may have
    // left the panel hidden.
    SkinFMXPanel5->show();
    showDetailPane(SchoolShowLayout);
}

// Shows a class and makes it the current one for the editor, renaming and deleting. Class must
// live in the group store: its address is kept in CurrentShowClass until another class is shown or
// forgetClass lets go of it.
void TForm2::ShowClassPane(TSelfUserObj& Class)
{
    // 1. The buttons by the own rights.
    const TSelfUserObj* self = State.SelfUser.get();
    const bool admin = self && self->isadmin;
    const bool teacher = self && self->RoleId == 1;
    SkinFMXButton1->setVisible(admin);
    SkinFMXButton2->setVisible(admin);
    SkinFMXButton4->setVisible(admin);
    SkinFMXButton5->setVisible(admin);
    SkinFMXButton14->setVisible(admin || teacher);
    SkinFMXButton34->setVisible(admin || teacher);
    // The bar is shown if at least one of its buttons is. A teacher without administrator rights
    // finds two there, for announcements and past games; renaming and deleting stay hidden.
    SkinFMXPanel3->setVisible(admin || teacher);
    // 2. The class pane in front.
    ListView_Student->scrollToTop();
    showDetailPane(ClassShowLayout);
    // 3. The class shown.
    CurrentShowClass = &Class;
    // The id must be set before the tiles are filled, since showClassMembers takes the class from
    // this field and not from a parameter.
    CurrentShowClassID = Class.Fid;
    Class.FCurrentClassid = Class.Fid;
    Class.FCurrenClassName = Class.FName;
    // 4. Its tiles.
    ShowClassTeachers();
    ShowClassStudents();
}

// Loads the pictures on the first call and keeps them, so that filling a class does not read the
// disk for every tile. An index out of range gives an empty icon, and the tile then shows the name
// alone.
QIcon TForm2::tileImage(int Index)
{
    if (!FTileImagesLoaded) {
        // Set before the loop, so the pictures are tried once: one that is missing stays an empty
        // icon and is not looked for again with each tile.
        FTileImagesLoaded = true;
        FTileImages.resize(TileImageCount);
        for (int i = 0; i < TileImageCount; ++i) {
            const QString path =
                SafeJoin(ProgramFolder(), QStringLiteral("chat/tiles/%1.png").arg(i));
            const QPixmap picture = path.isEmpty() ? QPixmap() : LoadPixmap(path);
            if (!picture.isNull())
                FTileImages[size_t(i)] = QIcon(picture);
        }
    }
    if (Index < 0 || Index >= TileImageCount)
        return QIcon();
    return FTileImages[size_t(Index)];
}

QPixmap TForm2::emptyListPicture()
{
    const QString path = SafeJoin(ProgramFolder(), QStringLiteral("chat/tiles/empty.png"));
    return path.isEmpty() ? QPixmap() : LoadPixmap(path);
}

// Fills one tile list from the school's members and notes the login names in Names, in the same
// order. Those names are what the member editor opens with and what a submission is compared to,
// so tiles and names have to be rebuilt together.
void TForm2::showClassMembers(uint8_t Role, QListWidget* List, QStringList& Names)
{
    Names.clear();
    List->clear();
    const int16_t classId = int16_t(CurrentShowClassID);
    TOwnedList<TSelfUserObj>& members = State.SchoolUserList;
    int count = 0;
    // The comparison gives 0 or 1, so the sum is the number of matches. It is needed before the
    // filling, to choose between the tiles and the picture of an empty class.
    for (int i = 0; i < members.Count(); ++i)
        count += members[i].RoleId == Role && members[i].CheckClassID(classId);
    // The members' marks are left alone in this case; openClassEditor sets them itself when it
    // opens.
    if (count == 0) {
        // One item over the whole list: the picture of an empty class.
        auto* item = new QListWidgetItem(List);
        item->setFlags(Qt::NoItemFlags);
        // Slightly smaller than the visible area, so that the single item fits without scroll
        // bars.
        item->setSizeHint(List->viewport()->size() - QSize(2, 2));
        auto* picture = new QLabel(List);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(emptyListPicture());
        // The list owns the label from here on, and the clear at the next filling removes it with
        // its item.
        List->setItemWidget(item, picture);
        return;
    }
    Names.reserve(count);
    for (int i = 0; i < members.Count(); ++i) {
        TSelfUserObj& member = members[i];
        // Members of the other role are skipped before their mark is touched: both roles share
        // isRight, and filling the students must not disturb the teachers.
        if (member.RoleId != Role)
            continue;
        if (!member.CheckClassID(classId)) {
            member.isRight = false;
            continue;
        }
        // Teachers share one picture. A student's picture number counts from 1 and the icons from
        // 0: "5" gives index 4, while "0" or a text that is not a number gives -1 and with it an
        // empty icon.
        int image = TeacherTileImage;
        if (Role != 1) {
            bool number = false;
            const int head = member.FHeadid.toInt(&number);
            image = number ? head - 1 : -1;
        }
        auto* tile = new QListWidgetItem(tileImage(image), member.FName);
        tile->setSizeHint(QSize(TileWidth, TileHeight));
        tile->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The tile points into the member store, so a click works on the record itself and not on
        // a copy.
        setItemMember(tile, &member);
        List->addItem(tile);
        member.isRight = true;
        Names << member.fUsername;
    }
}

void TForm2::ShowClassTeachers()
{
    showClassMembers(1, ListView_Teacher, CurrentTeacherList);
}

void TForm2::ShowClassStudents()
{
    showClassMembers(0, ListView_Student, CurrentStudentList);
}

// ----- the member editor

void TForm2::addEditorItem(QListWidget* List, TSelfUserObj& Member)
{
    // Made whole before the list takes it: no change of an item in view to tell.
    auto* item = new QListWidgetItem(Member.FName + u'[' + Member.fLevel + u']');
    // The check mark follows the clicks on the item, not the box alone.
    item->setFlags(Qt::ItemIsEnabled);
    // An item without a check state shows no box at all, so the unchecked state has to be set
    // explicitly.
    item->setCheckState(Qt::Unchecked);
    setItemMember(item, &Member);
    List->addItem(item);
}

// Lists the members of the edited role on one side of the editor, narrowed to those whose name or
// level contains Text; case matters, and an empty Text lets everyone through. The side is read
// from isRight and not from the class, so moves not yet submitted survive a search. Check marks do
// not, as every item is made anew.
void TForm2::fillEditorList(QListWidget* List, bool Right, const QString& Text)
{
    List->clear();
    const uint8_t role = editorRole();
    TOwnedList<TSelfUserObj>& members = State.SchoolUserList;
    for (int i = 0; i < members.Count(); ++i) {
        TSelfUserObj& member = members[i];
        if (member.RoleId != role || member.isRight != Right)
            continue;
        if (!Text.isEmpty() && !member.FName.contains(Text) && !member.fLevel.contains(Text))
            continue;
        addEditorItem(List, member);
    }
}

namespace {
// The member editor's title and the captions of its two lists.
struct TEditorTexts {
    const char16_t* Title;
    const char16_t* All;
    const char16_t* Current;
};
// Kept as character literals so that the tables can be constants at compile time; the strings are
// made when the captions are set.
constexpr TEditorTexts TeacherEditor{u"编辑老师", u"所有老师", u"现有老师"};
constexpr TEditorTexts StudentEditor{u"编辑学生", u"所有学生", u"现有学生"};
} // namespace

void TForm2::SkinFMXButton1Click()
{
    openClassEditor(1);
}

void TForm2::SkinFMXButton2Click()
{
    // The editor's type is 1 for teachers and 2 for students and is not the RoleId, which
    // showClassMembers takes as 0 for students. The role to compare members with comes from
    // editorRole.
    openClassEditor(2);
}

// Opens the editor for one role and sets each member's side afresh. Moves made before a cancel are
// undone by this: whoever is outside the class is marked left, whoever has a tile is marked right.
void TForm2::openClassEditor(int32_t OpeType)
{
    // Stored first, because the role, the captions and later the submission all depend on it.
    CurrentOpeType = OpeType;
    const TEditorTexts& t = OpeType == 1 ? TeacherEditor : StudentEditor;
    const uint8_t role = editorRole();
    const QStringList& shown = OpeType == 1 ? CurrentTeacherList : CurrentStudentList;
    showCovered(ClassMemberEditPanel);
    ClassMemberEditTitle->setText(QString::fromUtf16(t.Title));
    SearchByNameEdit->clear();
    searchByNameEdit2->clear();
    // Those outside the class at the left, the tiles' members at the right.
    const int16_t classId = int16_t(CurrentShowClassID);
    // A set, because every member of the school is looked up in it and a search through the list
    // each time would be slow in a large school.
    const QSet<QString> current(shown.begin(), shown.end());
    AllUserListBox->clear();
    CurrentUserListBox->clear();
    TOwnedList<TSelfUserObj>& members = State.SchoolUserList;
    for (int i = 0; i < members.Count(); ++i) {
        TSelfUserObj& member = members[i];
        if (member.RoleId == role && !member.CheckClassID(classId)) {
            addEditorItem(AllUserListBox, member);
            member.isRight = false;
        }
    }
    for (int i = 0; i < members.Count(); ++i) {
        TSelfUserObj& member = members[i];
        if (member.RoleId == role && current.contains(member.fUsername)) {
            addEditorItem(CurrentUserListBox, member);
            member.isRight = true;
        }
    }
    ShowEditorCounts();
}

// The numbers are the rows the two lists hold at the moment of the call, so it has to follow the
// moving of items, not precede it.
void TForm2::ShowEditorCounts()
{
    const TEditorTexts& t = CurrentOpeType == 1 ? TeacherEditor : StudentEditor;
    SkinFMXLabel5->setText(QString::fromUtf16(t.All) + u'(' +
                           QString::number(AllUserListBox->count()) + u')');
    SkinFMXLabel6->setText(QString::fromUtf16(t.Current) + u'(' +
                           QString::number(CurrentUserListBox->count()) + u')');
}

namespace {
void toggle(QListWidgetItem* Item)
{
    if (Item)
        Item->setCheckState(Item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
} // namespace

void TForm2::AllUserListBoxClickItem(QListWidgetItem* Item)
{
    toggle(Item);
}

void TForm2::CurrentUserListBoxClickItem(QListWidgetItem* Item)
{
    toggle(Item);
}

// The item on the left has already been taken out by takeChecked. The mark matters as much as the
// new item: a search and the submission rebuild the list from it.
void TForm2::MoveToCurrent(TSelfUserObj& Member)
{
    addEditorItem(CurrentUserListBox, Member);
    Member.isRight = true;
}

void TForm2::MoveToAll(TSelfUserObj& Member)
{
    try {
        addEditorItem(AllUserListBox, Member);
        // Changed only after the item is in the list. If adding fails, the member is still marked
        // as in the class, so a submission keeps them and a search on the right shows them again.
        Member.isRight = false;
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("AddToLeft error "));
    }
}

namespace {
// The members of the checked items of List, in order; their items taken out.
std::vector<TSelfUserObj*> takeChecked(QListWidget* List)
{
    std::vector<TSelfUserObj*> taken;
    // The index moves on only past an item that stays. Taking row 0 out makes the old row 1 the
    // new row 0, and stepping on then would skip it.
    for (int i = 0; i < List->count();) {
        QListWidgetItem* item = List->item(i);
        auto* member = static_cast<TSelfUserObj*>(item->data(Qt::UserRole).value<void*>());
        if (item->checkState() == Qt::Checked && member) {
            taken.push_back(member);
            // takeItem hands the item to the caller, who must delete it. The member it pointed to
            // stays in the store.
            delete List->takeItem(i);
        } else {
            ++i;
        }
    }
    return taken;
}
} // namespace

void TForm2::SkinFMXButton8Click()
{
    // takeChecked finishes with the left list before the first member is added to the right one,
    // so no list is changed while it is being walked.
    for (TSelfUserObj* member : takeChecked(AllUserListBox))
        MoveToCurrent(*member);
    ShowEditorCounts();
}

void TForm2::SkinFMXButton9Click()
{
    for (TSelfUserObj* member : takeChecked(CurrentUserListBox))
        MoveToAll(*member);
    ShowEditorCounts();
}

void TForm2::SkinFMXButton23Click()
{
    AllUserListBox->scrollToTop();
    // Both searches keep to their own side: this one to members marked outside the class, the
    // right one to those marked inside.
    fillEditorList(AllUserListBox, false, SearchByNameEdit->text().trimmed());
}

void TForm2::SkinFMXButton24Click()
{
    CurrentUserListBox->scrollToTop();
    fillEditorList(CurrentUserListBox, true, searchByNameEdit2->text().trimmed());
}

// Submits the right side of the editor as the class's complete new membership, not as a list of
// changes. On any failure the panel stays open with the moves as they are, so the user can try
// again.
void TForm2::SkinFMXButton10Click()
{
    // 1. The right list with every member marked in the class.
    searchByNameEdit2->clear();
    // A search may have narrowed the list. Refilling it without a filter brings back every member
    // marked right; without this step those hidden by the search would be missing from the names
    // and so dropped from the class.
    SkinFMXButton24Click();
    // 2. Their login names.
    QStringList names;
    names.reserve(CurrentUserListBox->count());
    for (int i = 0; i < CurrentUserListBox->count(); ++i)
        if (const TSelfUserObj* member = itemMember(CurrentUserListBox->item(i)))
            names << member->fUsername;
    const QString text = joinedNames(names);
    const bool teachers = CurrentOpeType == 1;
    // 3. Nothing changed: nothing sent.
    if (SameLoginNames(names, teachers ? CurrentTeacherList : CurrentStudentList)) {
        ShowMessage(teachers ? QStringLiteral("您没有修改任何班级老师信息")
                             : QStringLiteral("您没有修改任何学生信息"));
        return;
    }
    // 4. The page.
    const QString school = QString::number(State.SelfUser ? State.SelfUser->FSchoolId : 0);
    const QString classId = QString::number(CurrentShowClassID);
    QString reply;
    bool reached = false;
    // Teachers go in the query of a page that is read, students as the fields of a form that is
    // posted. Both answers end in the same reply and are judged in the same way below.
    if (teachers) {
        const QString className = CurrentShowClass ? CurrentShowClass->FName : QString();
        reached = readPage(adminUrl(QStringLiteral("/banji/massAddTeacherNew.php?schid=") +
                                    EncodeQueryValue(school) + QStringLiteral("&teacherid=") +
                                    EncodeQueryValue(text) + QStringLiteral("&classid=") +
                                    EncodeQueryValue(classId) + QStringLiteral("&classname=") +
                                    EncodeQueryValue(className)),
                           reply);
    } else {
        const QString self = QString::number(State.SelfUser ? State.SelfUser->Fid : 0);
        reached = postPage(adminUrl(QStringLiteral("/banji/saveStudent.php")),
                           {{QStringLiteral("schid"), school},
                            {QStringLiteral("userid"), text},
                            {QStringLiteral("classid"), classId},
                            {QStringLiteral("laiyuan"), QStringLiteral("1")},
                            {QStringLiteral("selfid"), self}},
                           reply);
    }
    // 5. Not reached, or refused.
    if (!reached) {
        ShowMessage(QStringLiteral("提交服务器失败,请稍后再试"));
        return;
    }
    if (!ClassPageConfirmed(reply)) {
        ShowMessage(QStringLiteral("提交服务器失败"));
        return;
    }
    // 6. The stores follow, then the tiles.
    if (teachers) {
        ShowMessage(QStringLiteral("修改老师信息成功"));
        // The stores take the same joined text the page was sent, so both sides work from one list
        // of names.
        SetClassTeachers(State, int16_t(CurrentShowClassID), text);
    } else {
        ShowMessage(QStringLiteral("修改学生信息成功"));
        SetClassStudents(State, int16_t(CurrentShowClassID), text);
    }
    hideCover();
    // Drawing the tiles also renews the list of names, which the next submission is compared with.
    if (teachers)
        ShowClassTeachers();
    else
        ShowClassStudents();
}

void TForm2::SkinFMXButton11Click()
{
    // The marks need no resetting here, since openClassEditor sets them again for the role it
    // opens.
    hideCover();
}

// ----- adding, renaming and deleting a class

void TForm2::AddANewClass()
{
    ClassNameEdit->clear();
    showCovered(AddClassPanel);
}

// Checks the name, asks the page and, once the class is added, puts it into the group store and
// the class list. Until then every exit leaves the panel open with the typed name.
void TForm2::SkinFMXButton12Click()
{
    const QString name = ClassNameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("班级名称不能为空"));
        return;
    }
    // The size counts UTF-16 units: a common Chinese character counts as one, a rare one outside
    // the basic plane as two.
    if (name.size() > MaxClassName) {
        ShowMessage(QStringLiteral("班级名称过长"));
        return;
    }
    const QString school = QString::number(State.SelfUser ? State.SelfUser->FSchoolId : 0);
    QString reply;
    if (!readPage(adminUrl(QStringLiteral("/banji/addClass.php?schid=") + EncodeQueryValue(school) +
                           QStringLiteral("&classname=") + EncodeQueryValue(name)),
                  reply)) {
        ShowMessage(QStringLiteral("提交服务器失败"));
        return;
    }
    const TAddClassReply added = ParseAddClassReply(reply);
    if (added.Kind == TAddClassReply::Exists) {
        ShowMessage(QStringLiteral("该名称已经存在"));
        return;
    }
    if (added.Kind != TAddClassReply::Added) {
        ShowMessage(QStringLiteral("错误，请重试"));
        return;
    }
    // The group store is keyed by the id in decimal, so class 57 is found under "57". forgetClass
    // builds its key in the same way.
    const QString key = QString::number(added.ClassId);
    TSelfUserObj* node = State.GroupObjList.Find(key);
    // An entry already under this key is filled anew instead of adding a second one, which keeps
    // pointers to it valid. A new record belongs to the store.
    if (!node)
        node = &State.GroupObjList.Add(key, std::make_unique<TSelfUserObj>());
    node->Fid = added.ClassId;
    node->FName = name;
    node->FType = 2;
    node->fUsername = key;
    node->FHeadid = QStringLiteral("banji");
    // The list may not have been built yet; the class is in the store by then either way.
    if (GroupListFrame)
        GroupListFrame->AddAClass(*node);
    ShowMessage(QStringLiteral("添加成功"));
    hideCover();
}

void TForm2::SkinFMXButton13Click()
{
    hideCover();
}

void TForm2::SkinFMXButton4Click()
{
    if (!CurrentShowClass)
        return;
    oldNameLabel->setText(CurrentShowClass->FName);
    NewNameEdit->clear();
    showCovered(ClassNameModifyPanel);
}

// Renames the shown class, first on the server and then in its record, the class list and the
// heading. The class is checked again here, since the panel may have been open for a while.
void TForm2::SkinFMXButton6Click()
{
    if (!CurrentShowClass)
        return;
    const QString name = NewNameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("请输入新的班级名称"));
        return;
    }
    if (name.size() > MaxClassName) {
        ShowMessage(QStringLiteral("您输入的班级名称过长"));
        return;
    }
    const QString school = QString::number(State.SelfUser ? State.SelfUser->FSchoolId : 0);
    QString reply;
    if (!readPage(adminUrl(QStringLiteral("/banji/updClassName.php?schid=") +
                           EncodeQueryValue(school) + QStringLiteral("&classid=") +
                           EncodeQueryValue(QString::number(CurrentShowClassID)) +
                           QStringLiteral("&classname=") + EncodeQueryValue(name)),
                  reply)) {
        ShowMessage(QStringLiteral("修改班级名称失败"));
        return;
    }
    if (!ClassPageConfirmed(reply)) {
        ShowMessage(QStringLiteral("错误，请重试"));
        return;
    }
    // Both names are set because ShowClassPane copies the one into the other. They must be changed
    // before ModifyClassName is called, which is given just the id and no name.
    CurrentShowClass->FName = name;
    CurrentShowClass->FCurrenClassName = name;
    ShowMessage(QStringLiteral("修改成功"));
    hideCover();
    if (GroupListFrame)
        GroupListFrame->ModifyClassName(CurrentShowClassID);
    Text2->setText(name);
}

void TForm2::SkinFMXButton7Click()
{
    hideCover();
}

// Deletes the shown class after a question. Once the page has confirmed, the order matters: the
// class list lets go first, then the members' own class entries, and the record is freed last, by
// forgetClass.
void TForm2::SkinFMXButton5Click()
{
    if (!CurrentShowClass)
        return;
    if (MessageDlg(deleteQuestion(CurrentShowClass->FName), TMsgButtons::YesNo,
                   QStringLiteral("Dravik围棋")) != mrYes)
        return;
    const QString school = QString::number(State.SelfUser ? State.SelfUser->FSchoolId : 0);
    // Copied once, so that the request and every step after it mean the same class, whatever is
    // current by the time the messages are closed.
    const int32_t id = CurrentShowClassID;
    QString reply;
    if (!readPage(adminUrl(QStringLiteral("/banji/delClass.php?schid=") + EncodeQueryValue(school) +
                           QStringLiteral("&classid=") + EncodeQueryValue(QString::number(id))),
                  reply)) {
        ShowMessage(QStringLiteral("删除失败,请稍后再试"));
        return;
    }
    if (!ClassPageConfirmed(reply)) {
        ShowMessage(QStringLiteral("错误，请重试"));
        return;
    }
    ShowMessage(QStringLiteral("删除成功"));
    if (GroupListFrame)
        GroupListFrame->DeleteAClass(id);
    ClassShowLayout->hide();
    RemoveClassFromMembers(State, int16_t(id));
    forgetClass(id);
}

void TForm2::forgetClass(int32_t Id)
{
    // Everything that points at the record lets go of it before the group store frees it.
    if (ChatListFrame)
        ChatListFrame->RemoveEntry(NodeClass, Id);
    // The kind is compared along with the id, because a person in an open conversation could have
    // the same number as the class.
    if (ChatView && ChatView->CurrentChatType == ChatTypeClass && ChatView->CurrentUserID == Id) {
        ChatView->ClearAll();
        ChatView->CurrentUserID = -1;
        ChatLayout->hide();
    }
    // Renaming, deleting and opening the name panel test this pointer, so they do nothing until
    // another class is shown.
    CurrentShowClass = nullptr;
    const QString key = QString::number(Id);
    // Walked from the end, so a deletion does not shift the entries still to be visited.
    for (int i = State.GroupObjList.Count() - 1; i >= 0; --i) {
        if (State.GroupObjList.Key(i) != key)
            continue;
        // Compared by address while the record still exists. The announcement and history buttons
        // test ShownNode for null and stay without effect afterwards.
        if (State.ShownNode == &State.GroupObjList[i])
            State.ShownNode = nullptr;
        State.GroupObjList.Delete(i);
    }
}

// ----- announcements and the class's game history

void TForm2::Button6Click()
{
    // Serves the class pane and the school pane alike, since the node shown decides whose
    // announcements are opened.
    if (State.ShownNode)
        ManageAnnouncements(*State.ShownNode);
}

void TForm2::SkinFMXButton14Click()
{
    Button6Click();
}

void TForm2::SkinFMXButton18Click()
{
    Button6Click();
}

void TForm2::SkinFMXButton34Click()
{
    const TSelfUserObj* shown = State.ShownNode;
    if (!shown || !State.SelfUser)
        return;
    // The empty first argument stands where a single person's login name would go and the class id
    // comes last. SkinFMXButton22Click does the reverse: a login name, and -1 in place of the
    // class.
    OpenHistoryGameExe(QString(), QString::number(State.SelfUser->RoleId),
                       QString::number(State.SelfUser->FSchoolId), shown->FName, shown->fLevel,
                       QString::number(CurrentShowClassID));
}

} // namespace chat
