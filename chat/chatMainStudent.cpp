// The student information editor: the search of the school's students by name, the loading
// note while a chosen student's details are fetched, and the member editor, whose change the
// administration web host's page makes and, once confirmed, the member's record takes.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <exception>
#include <functional>

#include "chat/chatMain.h"
#include "chat/chatMainParts.h"
#include "chat/common.h"
#include "chat/userlist.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pictureFile.h"

namespace chat {

namespace {
// A result item: the head picture, the name and the rank inside a label that takes the click.
class TNameResultItem : public QLabel {
public:
    // Keeps only the address of Member, so the record must outlive the item; here it belongs to
    // State.SchoolUserList. The three child labels need no click handling of their own, because a
    // QLabel without text interaction ignores mouse events and Qt then hands them to the parent.
    TNameResultItem(TSelfUserObj& Member, std::function<void(TSelfUserObj*)> OnClick,
                    QWidget* Parent)
        : QLabel(Parent), FMember(&Member), FOnClick(std::move(OnClick))
    {
        setObjectName(QStringLiteral("SkinFMXLabel22"));
        setCursor(Qt::PointingHandCursor);
        SkinFMXImage5 = new QLabel(this);
        SkinFMXImage5->setGeometry(8, 6, 36, 36);
        SkinFMXLabel20 = new QLabel(this);
        // A QLabel guesses its format by default; with plain text fixed, a name such as <b>A is
        // shown as typed instead of being read as markup.
        SkinFMXLabel20->setTextFormat(Qt::PlainText);
        SkinFMXLabel20->setGeometry(54, 4, 200, 20);
        SkinFMXLabel23 = new QLabel(this);
        SkinFMXLabel23->setTextFormat(Qt::PlainText);
        SkinFMXLabel23->setGeometry(54, 26, 200, 18);
        try {
            // A member without a head id gets picture 1.
            const QString head = Member.FHeadid.isEmpty() ? QStringLiteral("1") : Member.FHeadid;
            const QString path =
                SafeJoin(ProgramFolder(), QStringLiteral("chat/touxiang/%1.png").arg(head));
            // An empty path gives a null picture, which the test below skips, so the item just
            // stays without a head.
            const QPixmap picture = path.isEmpty() ? QPixmap() : LoadPixmap(path);
            if (!picture.isNull())
                SkinFMXImage5->setPixmap(
                    picture.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            SkinFMXLabel20->setText(Member.FName);
            SkinFMXLabel23->setText(Member.fLevel);
        } catch (const std::exception&) {
            // A result drawn without its picture or texts is still a result.
        }
    }

    QLabel* SkinFMXImage5 = nullptr;
    QLabel* SkinFMXLabel20 = nullptr;
    QLabel* SkinFMXLabel23 = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        QLabel::mouseReleaseEvent(Event);
        // The press counts only if the button is let go inside the label, so dragging off it
        // cancels the click. The callback comes last because it hides the panel this item sits in.
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
            FOnClick)
            FOnClick(FMember);
    }

private:
    TSelfUserObj* FMember;
    std::function<void(TSelfUserObj*)> FOnClick;
};

QLabel* caption(QWidget* Parent, const QString& Text, int Y)
{
    auto* l = new QLabel(Text, Parent);
    l->setGeometry(30, Y, 60, 28);
    return l;
}

} // namespace

// The rank texts in the order of the box: 25级 at index 0 down to 1级 at 24, then 1段 at 25 up to 6段
// at 30. They have to be spelled as fLevel is, since the editor finds a member's rank by its text
// and writes the chosen text back into the record.
QStringList EditorRanks()
{
    QStringList ranks;
    for (int k = 25; k >= 1; --k)
        ranks << QString::number(k) + u'级';
    for (int d = 1; d <= 6; ++d)
        ranks << QString::number(d) + u'段';
    return ranks;
}

// Builds the three panels over CoverLayout and connects their buttons. The search and editor
// methods use these widgets without a null check, so this has to run before any of them.
void TForm2::buildStudentPanels()
{
    SearchByNamePanel = NewCoverPanel(CoverLayout, 400, 480, ClientWidth, ClientHeight);
    QWidget* s = SearchByNamePanel;
    auto* title = new QLabel(QStringLiteral("学生信息修改"), s);
    title->setGeometry(20, 8, 200, 30);
    SkinFMXButton32 = NewButton(s, QStringLiteral("X"), 360, 8, 30, 30);
    PNameEdit = new QLineEdit(s);
    PNameEdit->setGeometry(20, 48, 260, 30);
    PNameEdit->setPlaceholderText(QStringLiteral("请输入学生姓名"));
    SkinFMXButton28 = NewButton(s, QStringLiteral("搜  索"), 290, 48, 90);
    ListBoxName = new QListWidget(s);
    ListBoxName->setGeometry(20, 90, 360, 370);
    // The labels inside the rows take the click, so the list needs no selection of its own.
    ListBoxName->setSelectionMode(QAbstractItemView::NoSelection);
    connect(SkinFMXButton32, &QPushButton::clicked, this, [this] { SkinFMXButton32Click(); });
    connect(SkinFMXButton28, &QPushButton::clicked, this, [this] { SkinFMXButton28Click(); });

    userInfoPanel = NewCoverPanel(CoverLayout, 360, 300, ClientWidth, ClientHeight);
    QWidget* u = userInfoPanel;
    caption(u, QStringLiteral("姓名："), 24);
    UNameEdit = new QLineEdit(u);
    UNameEdit->setGeometry(100, 24, 220, 28);
    caption(u, QStringLiteral("性别："), 68);
    Sex_ComboBox = new QComboBox(u);
    Sex_ComboBox->setGeometry(100, 68, 220, 28);
    // The index in this box is the value of FSex: 0 for 男 and 1 for 女. Another order would change
    // the meaning of the stored and sent numbers.
    Sex_ComboBox->addItems({QStringLiteral("男"), QStringLiteral("女")});
    caption(u, QStringLiteral("生日："), 112);
    Birthday_Edit = new QDateEdit(u);
    Birthday_Edit->setGeometry(100, 112, 220, 28);
    Birthday_Edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Birthday_Edit->setMinimumDate(QDate(1900, 1, 1));
    caption(u, QStringLiteral("级别："), 156);
    Level_ComboBox = new QComboBox(u);
    Level_ComboBox->setGeometry(100, 156, 220, 28);
    Level_ComboBox->addItems(EditorRanks());
    SkinFMXButton29 = NewButton(u, QStringLiteral("提交修改"), 60, 230);
    SkinFMXButton30 = NewButton(u, QStringLiteral("取消"), 200, 230);
    connect(SkinFMXButton29, &QPushButton::clicked, this, [this] { SkinFMXButton29Click(); });
    connect(SkinFMXButton30, &QPushButton::clicked, this, [this] { SkinFMXButton30Click(); });

    tishiPanel = NewCoverPanel(CoverLayout, 320, 90, ClientWidth, ClientHeight);
    AniIndicator1 = new QProgressBar(tishiPanel);
    AniIndicator1->setGeometry(20, 14, 280, 14);
    AniIndicator1->setTextVisible(false);
    auto* note = new QLabel(QStringLiteral("正在努力载入数据中,请稍候..."), tishiPanel);
    note->setGeometry(20, 40, 280, 30);
    note->setAlignment(Qt::AlignCenter);
}

// ----- the search

void TForm2::SkinFMXButton27Click()
{
    showCovered(SearchByNamePanel);
}

void TForm2::SkinFMXButton28Click()
{
    const QString text = PNameEdit->text();
    // An empty text or one of more than 5 UTF-16 units is passed over without a note, and the
    // results of the last search stay in the list.
    if (text.isEmpty() || text.size() > 5)
        return;
    ListBoxName->scrollToTop();
    ListBoxName->clear();
    FindStudentsByName(text);
}

// Adds a row for each member with RoleId 0 whose name holds Text anywhere, matching case. It only
// appends, so the caller clears the list first.
void TForm2::FindStudentsByName(const QString& Text)
{
    bool found = false;
    TOwnedList<TSelfUserObj>& members = State.SchoolUserList;
    for (int i = 0; i < members.Count(); ++i) {
        TSelfUserObj& member = members[i];
        if (member.RoleId != 0 || !member.FName.contains(Text, Qt::CaseSensitive))
            continue;
        auto* item = new QListWidgetItem(ListBoxName);
        // The item has no text to take a height from and the list does not ask the widget for one.
        // 48 is the 36 pixel picture with 6 above and 6 below.
        item->setSizeHint(QSize(ListBoxName->viewport()->width(), 48));
        setItemMember(item, &member);
        // The list takes over the widget, so clearing it for the next search frees the labels too.
        ListBoxName->setItemWidget(
            item, new TNameResultItem(
                      member, [this](TSelfUserObj* M) { SkinFMXLabel22Click(M); }, ListBoxName));
        found = true;
    }
    ListBoxName->update();
    if (!found)
        ShowMessage(QStringLiteral("没有找到该学生！"));
}

// Opens the editor for a clicked result, at once when the member's details were read before.
// Otherwise it shows the loading note, asks for the details and starts UserInfoTimer; the note
// stays up until OpenMemberEditor hides it.
void TForm2::SkinFMXLabel22Click(TSelfUserObj* Member)
{
    try {
        SearchByNamePanel->hide();
        if (!Member)
            return;
        // 2 stands for the way through the search and 3 for the way from the right pane. The
        // submit and cancel handlers read it to decide what to show once the editor closes.
        getUserInfoType = 2;
        CurentUser = Member;
        if (Member->isReadUserInfo) {
            OpenMemberEditor(*Member);
            return;
        }
        AniIndicator1->setRange(0, 0); // running
        tishiPanel->show();
        tishiPanel->raise();
        // Reset before the request is queued, so that a flag left by an earlier fetch cannot pass
        // for the answer to this one.
        isLoadUserInfo = false;
        SendCmdInt(State, 31, Member->Fid);
        UserInfoTimer.start();
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("SkinFMXLabel22Click error"));
    }
}

void TForm2::SkinFMXButton32Click()
{
    SearchByNamePanel->hide();
    CoverLayout->hide();
}

// ----- the member editor

void TForm2::SkinFMXButton33Click()
{
    // Opens the editor on the node of the right pane with the details it already holds; unlike the
    // search, this way sends no request.
    getUserInfoType = 3;
    if (!State.ShownNode)
        return;
    CurentUser = State.ShownNode;
    OpenMemberEditor(*State.ShownNode);
}

// Both ways into the editor end here. It fills the fields from the record but does not set
// CurentUser, which the caller must have done, because the submit handler changes that record.
void TForm2::OpenMemberEditor(TSelfUserObj& member)
{
    showCovered(userInfoPanel);
    AniIndicator1->setRange(0, 1); // stopped
    tishiPanel->hide();
    UNameEdit->setText(member.FName);
    // A value without an entry leaves the box blank: with two entries, FSex 2 gives index -1.
    Sex_ComboBox->setCurrentIndex(member.FSex < Sex_ComboBox->count() ? member.FSex : -1);
    Birthday_Edit->setDate(member.FBirthday.date());
    // findText answers -1 for a rank that is not in EditorRanks, which leaves no rank chosen.
    Level_ComboBox->setCurrentIndex(int(Level_ComboBox->findText(member.fLevel)));
}

// OldGroup is the member's group from before the change. If the group is now another one, the row
// belongs elsewhere and the whole tree is rebuilt; otherwise marking the row and repainting both
// lists is enough.
void TForm2::refreshRosterMember(TSelfUserObj& Member, uint8_t OldGroup)
{
    TUserListPanel* roster = theUserListView;
    if (!roster)
        return;
    if (TUserListPanel::GroupOfMember(Member) != OldGroup) {
        roster->BuildUserTree();
        return;
    }
    roster->MarkUserRow(Member);
    roster->WorkListView->Repaint();
    roster->SearchListView->Repaint();
}

// Checks the input, asks the page for the change and touches the record only after the reply
// confirms it, so a refused or failed request leaves the local data as it was.
void TForm2::SkinFMXButton29Click()
{
    TSelfUserObj* member = CurentUser;
    if (!member)
        return;
    // 1. The name, trimmed: what is checked is what is sent and kept.
    const QString name = UNameEdit->text().trimmed();
    if (name.size() < MinMemberName) {
        ShowMessage(QStringLiteral("您输入的名字不合法"));
        return;
    }
    if (name.size() > MaxMemberName) {
        ShowMessage(QStringLiteral("您输入的名字过长"));
        return;
    }
    // 2. Something changed.
    const int sex = Sex_ComboBox->currentIndex();
    const QDate birthday = Birthday_Edit->date();
    const QString rank =
        Level_ComboBox->currentIndex() < 0 ? QString() : Level_ComboBox->currentText();
    if (name == member->FName && sex == member->FSex && birthday == member->FBirthday.date() &&
        rank == member->fLevel) {
        ShowMessage(QStringLiteral("您还没有修改任何信息"));
        return;
    }
    // No rank chosen (the member's was none of the editor's): nothing is sent or changed.
    if (rank.isEmpty())
        return;
    // 3. The page.
    const uint16_t score = RankTextToScore(rank);
    const QString teacher = State.SelfUser ? State.SelfUser->fUsername : QString();
    // Names, rank and ids are encoded because they may hold characters with a meaning in a query.
    // Sex, score and birthday consist of digits and hyphens and go in as they are.
    const QString query =
        QStringLiteral("/modinfo_phone.php?fusername=") + EncodeQueryValue(name) +
        QStringLiteral("&fsex=") + QString::number(sex) + QStringLiteral("&flevel=") +
        EncodeQueryValue(RankTextToShortRank(rank)) + QStringLiteral("&fscore=") +
        QString::number(score) + QStringLiteral("&fbir=") +
        birthday.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("&fuserid=") +
        EncodeQueryValue(member->fUsername) + QStringLiteral("&schid=") +
        EncodeQueryValue(QString::number(member->FSchoolId)) + QStringLiteral("&teachername=") +
        EncodeQueryValue(teacher) + QStringLiteral("&delit=0");
    QString reply;
    // Without a reply the editor stays open with its input, so the user can submit again.
    if (!readPage(adminUrl(query), reply))
        return;
    // 4. Confirmed: the record takes the change, and the window closes the editor.
    if (StudentChangeConfirmed(reply)) {
        // Taken before the fields below change; afterwards the old group could no longer be worked
        // out from the record.
        const uint8_t group = TUserListPanel::GroupOfMember(*member);
        member->FName = name;
        member->fLevel = rank;
        member->FScore = int16_t(score);
        member->FSex = uint8_t(sex);
        // The editor knows only the date, so the time of day in the record is carried over.
        member->FBirthday = QDateTime(birthday, member->FBirthday.time());
        refreshRosterMember(*member, group);
        // The right pane still shows the old values of this member and is drawn anew.
        if (getUserInfoType == 3) {
            hideCover();
            ShowRightLayout(*member);
        } else {
            // From the search: the editor, the search and the cover close together.
            hideCover();
        }
    }
    // 5. Every reply is told.
    ShowMessage(reply);
}

// Leaves the record alone and goes back to where the editor was opened: to the search with its
// results still listed, or to the main window without the cover.
void TForm2::SkinFMXButton30Click()
{
    userInfoPanel->hide();
    if (getUserInfoType == 3)
        CoverLayout->hide();
    else if (getUserInfoType == 2)
        SearchByNamePanel->show();
}

} // namespace chat
