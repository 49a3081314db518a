/*
 * Lets a teacher page through a list of students, move students between the school's list and
 * their own, and send one message to all. Requests go through get, which waits for the reply on
 * the calling thread; the parsed records are then owned by studentList or by the Rows of a chooser
 * side. List rows hold bare pointers to those records, so a list is cleared before its records are
 * replaced. Changes reach the server through manageStudents, and its success leads back to
 * GetData, which loads the current page again. Init comes before SetServername, since it clears
 * the server name.
 */
#include "client/history/studentF.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace history {

namespace {

constexpr float StudentRowHeight = 26;
constexpr char StudentRoot[] = "/dudizuzaduz/yhzx/";
// The name box's grey hint.
QString nameHint()
{
    // The hint is put into the box as ordinary text, so Passes and the focus handlers must compare
    // against it to know an unused box.
    return QStringLiteral("输入学生姓名查询");
}
const QStringList& levelTexts()
{
    // The 24 entries run from weakest to strongest, and their positions 0 to 23 are what
    // LevelIndexToScore and LevelBand take; inserting or reordering one shifts the score bands.
    static const QStringList Levels = {
        QStringLiteral("25k"), QStringLiteral("20k"), QStringLiteral("15k"),
        QStringLiteral("14k"), QStringLiteral("13k"), QStringLiteral("12k"),
        QStringLiteral("11k"), QStringLiteral("10k"), QStringLiteral("9k"),
        QStringLiteral("8k"),  QStringLiteral("7k"),  QStringLiteral("6k"),
        QStringLiteral("5k"),  QStringLiteral("4k"),  QStringLiteral("3k"),
        QStringLiteral("2k"),  QStringLiteral("1k"),  QStringLiteral("1d"),
        QStringLiteral("2d"),  QStringLiteral("3d"),  QStringLiteral("4d"),
        QStringLiteral("5d"),  QStringLiteral("6d"),  QStringLiteral("顶阶")};
    return Levels;
}

QFont studentFont(int Points, bool Underlined = false)
{
    QFont f;
    f.setPointSize(Points);
    f.setUnderline(Underlined);
    return f;
}

// Finds the row by address, walking the list for every painted row. A row that is not found counts
// as index 0, which only affects its stripe.
int32_t rowIndex(const TSelfListView* List, const TCustomSelfListItem* Row)
{
    for (int32_t i = 0; i < List->Count(); ++i)
        if (List->Items(i) == Row)
            return i;
    return 0;
}

} // namespace

// Turns a position in levelTexts into the middle score of that level. Positions 0 and 1 stand
// apart at 100 and 1100; from 2 on each step adds 200, so 2 gives 2100, 3 gives 2300 and 23 gives
// 6300. Negative values count as 0, values above 23 as 23.
int32_t LevelIndexToScore(int32_t Index)
{
    if (Index <= 0)
        return 100;
    if (Index == 1)
        return 1100;
    return 2100 + (std::min(Index, 23) - 2) * 200;
}

// The two choices may come in either order. For 4 and 2 the band runs from 2100 - 100 to 2500 +
// 99, that is 2000 to 2599, both ends included. Neighbouring bands from position 2 upwards meet
// without overlap: 2000 to 2199, then 2200 to 2399. The top level is open up to 10000.
std::pair<int32_t, int32_t> LevelBand(int32_t First, int32_t Second)
{
    const int32_t low = std::min(First, Second);
    const int32_t high = std::max(First, Second);
    return {LevelIndexToScore(low) - 100, high >= 23 ? 10000 : LevelIndexToScore(high) + 99};
}

// A score that is empty or not a whole number counts as 0, so such a student sorts first and falls
// into the lowest level's band of 0 to 199.
int32_t StudentScore(const Tstudent& Student)
{
    bool ok = false;
    const int32_t score = Student.score.trimmed().toInt(&ok);
    return ok ? score : 0;
}

// Orders by ascending score and leaves equal scores undecided; the callers use a stable sort, so
// ties keep their earlier order.
bool CompareByScore(const std::unique_ptr<Tstudent>& A, const std::unique_ptr<Tstudent>& B)
{
    return StudentScore(*A) < StudentScore(*B);
}

// A student must pass both filters. The score filter applies only while Mode is at its second
// entry, the name filter only when the box holds something other than the hint or blanks. The name
// is matched as a case-sensitive part of aliasname. Controls that do not exist filter nothing.
bool TChooserSide::Passes(const Tstudent& Student) const
{
    if (Mode && Mode->currentIndex() == 1 && From && To) {
        const auto [low, high] = LevelBand(From->currentIndex(), To->currentIndex());
        const int32_t score = StudentScore(Student);
        if (score < low || score > high)
            return false;
    }
    if (Name) {
        const QString text = Name->text();
        if (text != nameHint() && !text.trimmed().isEmpty() &&
            !Student.aliasname.contains(text.trimmed()))
            return false;
    }
    return true;
}

TstudentFrame::TstudentFrame(QWidget* Parent, const TPlatformSettings& Settings, THistoryNet Net)
    : QWidget(Parent), FPages(Settings, std::move(Net))
{
    buildControls();
}

// The lists are child widgets, which the QWidget base deletes only after this class's members, the
// records among them, are gone.
TstudentFrame::~TstudentFrame()
{
    // The rows point at the records: the rows go first.
    studentListView->ClearAll();
    AllSide.Panel->List->ClearAll();
    MySide.Panel->List->ClearAll();
}

// Builds the page view inside the outer layout and then three panels that lie over it without
// belonging to that layout; OpenChooser, ShowMessagePanel and the tip panel place themselves by
// hand. buildChooserSide must have run for both sides before anything reads their controls.
void TstudentFrame::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    manageButton = new QPushButton(QStringLiteral("点击进入学生管理"), this);
    messageButton = new QPushButton(QStringLiteral("给所有学生发消息"), this);
    top->addWidget(manageButton);
    top->addWidget(messageButton);
    top->addStretch(1);
    pageText = new QLabel(QStringLiteral("当前第1页/共3页"), this);
    top->addWidget(pageText);
    top->addWidget(new QLabel(QStringLiteral("跳转到:"), this));
    pageChooser = new QComboBox(this);
    top->addWidget(pageChooser);
    outer->addLayout(top);
    studentPanel = new TListPanel(this, StudentRowHeight);
    studentListView = studentPanel->List;
    studentListView->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                            float&) { paintPageHead(Canvas, DST); };
    outer->addWidget(studentPanel, 1);
    promptButton = new QPushButton(QStringLiteral("你还没有设置学生, 点击设置"), this);
    outer->addWidget(promptButton, 1);
    // Until GetData brings students, the prompt button stands in the list's place.
    studentPanel->hide();
    connect(manageButton, &QPushButton::clicked, this, [this] { OpenChooser(); });
    connect(promptButton, &QPushButton::clicked, this, [this] { OpenChooser(); });
    connect(messageButton, &QPushButton::clicked, this, [this] { ShowMessagePanel(); });
    // The activated signal comes from the user's choice alone, so GetData can refill the box
    // without asking for a page again.
    connect(pageChooser, &QComboBox::activated, this, [this](int Index) { PageChosen(Index); });

    // The chooser.
    chooserPanel = new QWidget(this);
    chooserPanel->setAutoFillBackground(true);
    auto* cp = new QVBoxLayout(chooserPanel);
    auto* sides = new QHBoxLayout;
    buildChooserSide(AllSide, chooserPanel, sides);
    auto* middle = new QVBoxLayout;
    addAllButton = new QPushButton(QStringLiteral("全部添加>>"), chooserPanel);
    addButton = new QPushButton(QStringLiteral("添加>>"), chooserPanel);
    removeButton = new QPushButton(QStringLiteral("<<移除"), chooserPanel);
    removeAllButton = new QPushButton(QStringLiteral("<<全部移除"), chooserPanel);
    middle->addStretch(1);
    for (QPushButton* b : {addAllButton, addButton, removeButton, removeAllButton})
        middle->addWidget(b);
    middle->addStretch(1);
    sides->addLayout(middle);
    buildChooserSide(MySide, chooserPanel, sides);
    cp->addLayout(sides, 1);
    auto* bottom = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("保存结果"), chooserPanel);
    cancelButton = new QPushButton(QStringLiteral("取消"), chooserPanel);
    bottom->addStretch(1);
    bottom->addWidget(saveButton);
    bottom->addWidget(cancelButton);
    bottom->addStretch(1);
    cp->addLayout(bottom);
    connect(addAllButton, &QPushButton::clicked, this, [this] { AddAll(); });
    connect(addButton, &QPushButton::clicked, this, [this] { AddOne(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { RemoveOne(); });
    connect(removeAllButton, &QPushButton::clicked, this, [this] { RemoveAll(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveChooser(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { CancelChooser(); });
    chooserPanel->hide();

    // The message to all students.
    messagePanel = new QWidget(this);
    messagePanel->setAutoFillBackground(true);
    messagePanel->resize(420, 220);
    auto* mp = new QVBoxLayout(messagePanel);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("群发信息"), messagePanel), 1);
    messageClose = new QLabel(messagePanel);
    messageClose->setFixedSize(16, 16);
    // A label has no click signal; eventFilter supplies the hover pictures and closes the panel on
    // release.
    messageClose->installEventFilter(this);
    head->addWidget(messageClose);
    mp->addLayout(head);
    mp->addWidget(new QLabel(QStringLiteral("所有学生"), messagePanel));
    messageEdit = new QLineEdit(messagePanel);
    AddEditMenu(messageEdit);
    mp->addWidget(messageEdit);
    auto* mb = new QHBoxLayout;
    sendButton = new QPushButton(QStringLiteral("发送消息"), messagePanel);
    messageCancel = new QPushButton(QStringLiteral("取消"), messagePanel);
    mb->addWidget(sendButton);
    mb->addWidget(messageCancel);
    mp->addLayout(mb);
    connect(sendButton, &QPushButton::clicked, this, [this] { SendMessageToAll(); });
    connect(messageCancel, &QPushButton::clicked, this, [this] { CloseMessagePanel(); });
    messagePanel->hide();

    tipPanel = new TTipPanel(this);
}

// Into must be a box layout, as it is cast to one unchecked. Side is kept by address in the
// connections, so it has to be a member of the frame and never a temporary.
void TstudentFrame::buildChooserSide(TChooserSide& Side, QWidget* Parent, QLayout* Into)
{
    auto* box = new QVBoxLayout;
    auto* filters = new QHBoxLayout;
    Side.Mode = new QComboBox(Parent);
    Side.Mode->addItems({QStringLiteral("显示所有"), QStringLiteral("级别范围")});
    Side.From = new QComboBox(Parent);
    Side.To = new QComboBox(Parent);
    Side.From->addItems(levelTexts());
    Side.To->addItems(levelTexts());
    // With From at the first entry and To at the last, the range starts out as 0 to 10000. It is
    // set before the signals are connected, so no rebuild runs on a half-built side.
    Side.To->setCurrentIndex(int(levelTexts().size()) - 1);
    Side.From->hide();
    Side.To->hide();
    Side.Name = new QLineEdit(nameHint(), Parent);
    Side.Name->setStyleSheet(QStringLiteral("color: #808080"));
    // The filter reports focus changes, on which the hint is taken out and put back.
    Side.Name->installEventFilter(this);
    Side.Go = new QPushButton(QStringLiteral("Go"), Parent);
    filters->addWidget(Side.Mode);
    filters->addWidget(Side.From);
    filters->addWidget(new QLabel(QStringLiteral("-"), Parent));
    filters->addWidget(Side.To);
    filters->addWidget(Side.Name, 1);
    filters->addWidget(Side.Go);
    box->addLayout(filters);
    Side.Panel = new TListPanel(Parent);
    box->addWidget(Side.Panel, 1);
    static_cast<QBoxLayout*>(Into)->addLayout(box, 1);
    TChooserSide* side = &Side;
    const auto rebuild = [this, side] { RebuildSide(*side); };
    // The two level boxes are visible only in range mode, and every change of mode rebuilds the
    // list.
    connect(Side.Mode, &QComboBox::currentIndexChanged, this, [side, rebuild](int Index) {
        side->From->setVisible(Index == 1);
        side->To->setVisible(Index == 1);
        rebuild();
    });
    connect(Side.From, &QComboBox::currentIndexChanged, this, rebuild);
    connect(Side.To, &QComboBox::currentIndexChanged, this, rebuild);
    // Typing a name does not filter by itself; the text counts at the next rebuild, which this
    // button starts.
    connect(Side.Go, &QPushButton::clicked, this, rebuild);
}

void TstudentFrame::Init()
{
    CurStudentColumnSelect = 1;
    CurPage = 1;
    // An empty name makes the requests go to the default host until SetServername gives another.
    ServerName.clear();
    filepath = ProgramFolder();
    // Either kind of slash counts as an ending, so the folder never gets a second separator.
    if (!filepath.endsWith(u'/') && !filepath.endsWith(u'\\'))
        filepath += u'/';
}

void TstudentFrame::SetServername(const QString& instr)
{
    ServerName = instr;
}

void TstudentFrame::SetUserInfo(const QString& Inuser, int32_t InSchool)
{
    myUsername = Inuser;
    mySchoolid = InSchool;
}

// Prefixes the page name with StudentRoot and passes on an empty result when the request failed.
// The frame does not respond while it waits.
std::optional<QString> TstudentFrame::get(const QString& Page, const THistoryQuery& Query)
{
    return FPages.GetText(ServerName, QLatin1String(StudentRoot) + Page, Query);
}

// Loads page CurPage of the teacher's students. A failed request leaves the current list standing
// and shows a tip; a reply without students swaps the list for the prompt button.
void TstudentFrame::GetData()
{
    const std::optional<QString> reply =
        get(QStringLiteral("myxuesheng.php"), {{QStringLiteral("myid"), myUsername},
                                               {QStringLiteral("page"), QString::number(CurPage)}});
    if (!reply) {
        ShowTip(QStringLiteral("数据获取失败!请检查网络连接!!"));
        return;
    }
    TStudentPageReply page = ReadStudentPage(*reply);
    if (page.None) {
        studentPanel->hide();
        promptButton->show();
        return;
    }
    // The rows point into studentList, and the assignment below destroys the old records, so the
    // rows have to go first.
    studentListView->ClearAll();
    studentList = std::move(page.Rows);
    if (page.HasPage) {
        pageText->setText(QStringLiteral("当前第%1页/共%2页")
                              .arg(QString::number(page.Current), QString::number(page.Count)));
        // Keeps the box silent while it is emptied and filled; the blocker ends with this block.
        const QSignalBlocker quiet(pageChooser);
        pageChooser->clear();
        // The count comes from the server, so the box is limited to 1000 entries.
        for (int32_t p = 1; p <= std::min(page.Count, 1000); ++p)
            pageChooser->addItem(QStringLiteral("第%1页").arg(p));
        // Pages count from 1, entries from 0: page 3 is entry 2.
        pageChooser->setCurrentIndex(page.Current - 1);
    }
    promptButton->hide();
    // The panel is shown before rebuildPage, which takes the row width from the list.
    studentPanel->show();
    rebuildPage();
}

// Choosing the page already shown sends no request, and neither does an index of -1 from an empty
// box.
void TstudentFrame::PageChosen(int32_t Index)
{
    if (Index < 0 || Index + 1 == CurPage)
        return;
    CurPage = Index + 1;
    GetData();
}

// Makes one row per record in the order the server sent them. A row borrows its record from
// studentList and is valid only as long as that list is unchanged.
void TstudentFrame::rebuildPage()
{
    try {
        studentListView->ClearAll();
        // At least 1, since a list that has not been laid out may be narrower than the 2 pixels
        // taken off.
        const float width = float(std::max(1, studentListView->width() - 2));
        for (const auto& s : studentList) {
            auto row = std::make_unique<TSelfListItem>();
            row->SetFWidth(width);
            row->SetFHeight(StudentRowHeight);
            row->SetData(s.get());
            row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                     float&) { paintStudent(Sender, Canvas, DST); };
            const Tstudent* student = s.get();
            row->OnMouseMove = [this](TListObject*, TShiftState, float X, float) {
                // The last 13 percent of the width act as the remove link: in a list 1000 wide,
                // from X = 870 on. The same 0.87 stands in the click handler below and in
                // paintStudent, and the three must change together.
                const float w = float(studentListView->width());
                studentListView->setCursor(X >= w * 0.87f ? Qt::PointingHandCursor
                                                          : Qt::ArrowCursor);
            };
            row->OnMouseUp = [this, student](TListObject*, TMouseButton, TShiftState, float X,
                                             float) {
                if (X >= float(studentListView->width()) * 0.87f)
                    RemoveStudent(*student);
            };
            studentListView->Add(std::move(row));
        }
        studentListView->Repaint();
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in AddAllUserToListView_student "));
    }
}

// The five shares add up to 0.67. At a width of 1000 the columns start at 0, 70, 270, 370 and 520
// and end at 670; the rest is left without a heading. paintStudent repeats the shares, and the
// headings only line up while both tables agree.
void TstudentFrame::paintPageHead(QPainter& Canvas, const QRectF& DST)
{
    Canvas.fillRect(DST, QColor::fromRgba(0xFFDADBDD));
    Canvas.setFont(studentFont(14));
    Canvas.setPen(QColor::fromRgba(0xFFEE6688));
    const float w = float(studentListView->width());
    const float shares[] = {0.07f, 0.20f, 0.10f, 0.15f, 0.15f};
    const QString heads[] = {QString(), QStringLiteral("姓名"), QStringLiteral("级别"),
                             QStringLiteral("等级分"), QStringLiteral("胜负")};
    float x = DST.left();
    for (int i = 0; i < 5; ++i) {
        Canvas.drawText(QRectF(x, DST.top(), w * shares[i], DST.height()), Qt::AlignCenter,
                        heads[i]);
        x += w * shares[i];
    }
}

// Paints one row from the record it points to; a row without a record is left unpainted. The cast
// relies on rebuildPage adding nothing but TSelfListItem rows.
void TstudentFrame::paintStudent(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* s = static_cast<const Tstudent*>(row->Data());
        if (!s)
            return;
        const int32_t index = rowIndex(studentListView, row);
        // Hover is passed as false, so rows on this page show their stripe or the selection and
        // the hover colour is never used.
        Canvas.fillRect(DST, RowBackground(index, false, studentListView->Selected == row,
                                           0xFFFFFFFF, 0xFFE6E6E6, 0xFFFFFFFF));
        Canvas.setFont(studentFont(14));
        Canvas.setPen(QColor::fromRgba(0xFF3333CC));
        const float w = float(studentListView->width());
        const float shares[] = {0.07f, 0.20f, 0.10f, 0.15f, 0.15f};
        const QString texts[] = {QString(), s->aliasname, s->rank, s->score,
                                 s->wins + QStringLiteral("胜/") + s->losts + QStringLiteral("败")};
        float x = DST.left();
        for (int i = 0; i < 5; ++i) {
            Canvas.drawText(QRectF(x, DST.top(), w * shares[i], DST.height()), Qt::AlignCenter,
                            texts[i]);
            x += w * shares[i];
        }
        // The underline marks the cell as clickable; its rectangle starts at the same 0.87 that
        // the mouse handlers test.
        Canvas.setFont(studentFont(14, true));
        Canvas.drawText(QRectF(DST.left() + w * 0.87f, DST.top(), w * 0.13f, DST.height()),
                        Qt::AlignCenter, QStringLiteral("移除"));
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

// Asks first, then sends kind "2" with a single login name. On success GetData replaces the
// records, so Student must not be used after manageStudents returns.
void TstudentFrame::RemoveStudent(const Tstudent& Student)
{
    // Copied, so that the request does not depend on a record that may be replaced.
    const QString login = Student.username;
    if (MessageDlg(QStringLiteral("将 [") + Student.aliasname +
                       QStringLiteral("] 从学生名单中删除,是否继续?"),
                   TMsgButtons::YesNo) != mrYes)
        return;
    manageStudents(QStringLiteral("2"), login, QStringLiteral("删除学生失败!请检查网络连接!!"));
}

// ----- the chooser

void TstudentFrame::OpenChooser()
{
    chooserPanel->setGeometry(rect());
    chooserPanel->show();
    chooserPanel->raise();
    // Once either side holds records they are kept, and reopening shows them as they were left,
    // without a request.
    if (!AllSide.Rows.empty() || !MySide.Rows.empty())
        return;
    const std::optional<QString> reply =
        get(QStringLiteral("xuesheng.php"), {{QStringLiteral("myid"), myUsername}});
    if (!reply) {
        ShowTip(QStringLiteral("数据获取失败!请检查网络连接!!"));
        return;
    }
    TStudentChooserReply choice = ReadStudentChooser(*reply);
    if (choice.None) {
        MessageDlg(QStringLiteral("学校暂无学生!"));
        return;
    }
    // Both lists are emptied before the assignments below destroy the records their rows point to.
    AllSide.Panel->List->ClearAll();
    MySide.Panel->List->ClearAll();
    AllSide.Rows = std::move(choice.All);
    MySide.Rows = std::move(choice.Mine);
    if (!AllSide.Rows.empty() && !MySide.Rows.empty()) {
        // Students already chosen are taken out of the full list. The brackets make the search
        // match whole names: with "[anna][bo]" the name "[an]" is not found, while a bare "an"
        // would be.
        QString mine;
        for (const auto& s : MySide.Rows)
            mine += u'[' + s->username + u']';
        std::erase_if(AllSide.Rows, [&](const std::unique_ptr<Tstudent>& S) {
            return mine.contains(u'[' + S->username + u']');
        });
    }
    std::stable_sort(AllSide.Rows.begin(), AllSide.Rows.end(), CompareByScore);
    std::stable_sort(MySide.Rows.begin(), MySide.Rows.end(), CompareByScore);
    RebuildSide(AllSide);
    RebuildSide(MySide);
}

// Shows the records of one side that pass its filter, in the order of Rows. Filtering never
// changes Rows, so hidden students still belong to the side and are saved with it.
void TstudentFrame::RebuildSide(TChooserSide& Side)
{
    TSelfListView* list = Side.Panel->List;
    try {
        list->ClearAll();
        const float width = float(std::max(1, list->width() - 2));
        for (const auto& s : Side.Rows) {
            if (!Side.Passes(*s))
                continue;
            auto row = std::make_unique<TSelfListItem>();
            row->SetFWidth(width);
            row->SetFHeight(StudentRowHeight);
            row->SetData(s.get());
            // The list is captured as well, because both sides share paintChoice and the row's
            // index, hover and selection belong to its own list.
            row->OnDrawItem = [this, list](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                           float&) { paintChoice(list, Sender, Canvas, DST); };
            list->Add(std::move(row));
        }
        list->Repaint();
    } catch (const std::exception&) {
        MessageDlg(&Side == &AllSide ? QStringLiteral("Error in AddAllUserToListView_allStudent ")
                                     : QStringLiteral("Error in AddAllUserToListView_MyStudent "));
    }
}

void TstudentFrame::paintChoice(TSelfListView* List, TListObject* Sender, QPainter& Canvas,
                                const QRectF& DST)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* s = static_cast<const Tstudent*>(row->Data());
        if (!s)
            return;
        // Unlike the page's rows, these react to the pointer. The hover colour has an alpha of
        // 0x88, so it is blended over what is already on the canvas.
        Canvas.fillRect(DST,
                        RowBackground(rowIndex(List, row), List->MouseInItem == row,
                                      List->Selected == row, 0x88DD8866, 0xFFE6E6E6, 0xFFFFFFFF));
        Canvas.setFont(studentFont(15));
        Canvas.setPen(QColor::fromRgba(0xFF3333CC));
        Canvas.drawText(DST.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, s->aliasname);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

// Moves the selected student's record from one side to the other and rebuilds both lists.
// Ownership passes with the unique_ptr, so the record keeps its address and only its owner
// changes.
void TstudentFrame::moveSelected(TChooserSide& From, TChooserSide& To)
{
    TCustomSelfListItem* selected = From.Panel->List->Selected;
    if (!selected || !selected->Data()) {
        MessageDlg(QStringLiteral("请先选中一个学生"));
        return;
    }
    // The name is copied before the rows are cleared, since the selected row does not outlive
    // that.
    const QString login = static_cast<const Tstudent*>(selected->Data())->username;
    auto it =
        std::find_if(From.Rows.begin(), From.Rows.end(),
                     [&](const std::unique_ptr<Tstudent>& S) { return S->username == login; });
    if (it == From.Rows.end())
        return;
    // From here on the selected pointer is dead. The iterator stays valid, because clearing the
    // list does not touch Rows, and the push goes into the other side's vector.
    From.Panel->List->ClearAll();
    To.Rows.push_back(std::move(*it));
    From.Rows.erase(it);
    std::stable_sort(From.Rows.begin(), From.Rows.end(), CompareByScore);
    std::stable_sort(To.Rows.begin(), To.Rows.end(), CompareByScore);
    RebuildSide(AllSide);
    RebuildSide(MySide);
}

// Moves every record that passes From's filter and keeps the rest, asking Passes again with the
// controls as they stand now. With nothing listed it does nothing.
void TstudentFrame::moveShown(TChooserSide& From, TChooserSide& To)
{
    if (From.Panel->List->Count() == 0)
        return;
    From.Panel->List->ClearAll();
    To.Panel->List->ClearAll();
    // The remaining records are collected in their old order, so From needs no sorting afterwards;
    // To does, as the new ones were appended.
    TStudentRows kept;
    for (auto& s : From.Rows) {
        if (From.Passes(*s))
            To.Rows.push_back(std::move(s));
        else
            kept.push_back(std::move(s));
    }
    From.Rows = std::move(kept);
    std::stable_sort(To.Rows.begin(), To.Rows.end(), CompareByScore);
    RebuildSide(AllSide);
    RebuildSide(MySide);
}

void TstudentFrame::AddOne()
{
    moveSelected(AllSide, MySide);
}

void TstudentFrame::RemoveOne()
{
    moveSelected(MySide, AllSide);
}

void TstudentFrame::AddAll()
{
    moveShown(AllSide, MySide);
}

void TstudentFrame::RemoveAll()
{
    moveShown(MySide, AllSide);
}

void TstudentFrame::SaveChooser()
{
    chooserPanel->hide();
    QString ids;
    // Takes the whole chosen side, filtered out or not. Students "an" and "bo" give "an`bo`", with
    // the mark after the last name too.
    for (const auto& s : MySide.Rows)
        ids += s->username + u'`';
    // An empty choice is sent as the word "no", so the parameter is never blank.
    if (ids.isEmpty())
        ids = QStringLiteral("no");
    manageStudents(QStringLiteral("1"), ids, QStringLiteral("操作失败!请检查网络连接!!"));
}

// Kind tells the page what to do with Ids: "1" carries the full list from SaveChooser, "2" the one
// student from RemoveStudent. FailText is for a page that answers "fail"; a request that got no
// reply has its own text.
void TstudentFrame::manageStudents(const QString& Kind, const QString& Ids, const QString& FailText)
{
    const std::optional<QString> reply =
        get(QStringLiteral("glxuesheng.php"), {{QStringLiteral("myid"), myUsername},
                                               {QStringLiteral("ft"), Kind},
                                               {QStringLiteral("stid"), Ids}});
    if (!reply) {
        ShowTip(QStringLiteral("操作失败!请检查网络连接!!"));
        return;
    }
    // Trimmed, since a line break around the word would defeat the comparison.
    const QString text = reply->trimmed();
    if (text == u"success")
        GetData();
    else if (text == u"fail")
        ShowTip(FailText);
}

void TstudentFrame::CancelChooser()
{
    // Only hides the panel; both sides keep their records and any moves made.
    chooserPanel->hide();
}

// ----- the message to all students

void TstudentFrame::ShowMessagePanel()
{
    // Looks at the records of the page loaded last, not at the chooser's sides.
    if (studentList.empty()) {
        MessageDlg(QStringLiteral("请先添加学生!!"));
        return;
    }
    const QImage close = ProgramPicture(QStringLiteral("tb/3.png"));
    // If the picture is missing, a plain sign takes its place, so the label can still be seen and
    // clicked.
    if (!close.isNull())
        messageClose->setPixmap(QPixmap::fromImage(close));
    else
        messageClose->setText(QStringLiteral("×"));
    messagePanel->move((width() - messagePanel->width()) / 2,
                       (height() - messagePanel->height()) / 2);
    messagePanel->show();
    messagePanel->raise();
}

void TstudentFrame::CloseMessagePanel()
{
    messagePanel->hide();
}

// The message travels in the query of a GET like the other requests, encoded by
// THistoryPages::Url. The panel closes before the request, so a tip about a failure is not covered
// by it.
void TstudentFrame::SendMessageToAll()
{
    messagePanel->hide();
    const std::optional<QString> reply =
        get(QStringLiteral("rijiliuyan.php"),
            {{QStringLiteral("uid1"), myUsername},
             {QStringLiteral("uid2"), QStringLiteral("all")},
             {QStringLiteral("content"), messageEdit->text().trimmed()}});
    if (!reply) {
        ShowTip(QStringLiteral("留言发送失败!请检查网络连接!!"));
        return;
    }
    if (reply->trimmed() == u"success")
        MessageDlg(QStringLiteral("信息发送成功！！"));
}

void TstudentFrame::ShowTip(const QString& Text)
{
    tipPanel->ShowTip(Text);
}

// Removes the hint but leaves a real search text alone, and switches to the colour for typed text
// in both cases.
void TstudentFrame::NameBoxEntered(QLineEdit* Box)
{
    if (Box->text() == nameHint())
        Box->clear();
    Box->setStyleSheet(QStringLiteral("color: #0000FF"));
}

// Only a truly empty box gets the hint back. One holding blanks keeps them, and Passes treats it
// as no filter.
void TstudentFrame::NameBoxLeft(QLineEdit* Box)
{
    if (Box->text().isEmpty()) {
        Box->setText(nameHint());
        Box->setStyleSheet(QStringLiteral("color: #808080"));
    }
}

// Serves the close label and the two name boxes. It watches without consuming: the base's answer
// is returned, so the widgets still get their events and a name box keeps its normal focus
// handling.
bool TstudentFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == messageClose) {
        const auto swap = [this](const QString& Name) {
            const QImage picture = ProgramPicture(Name);
            // Without the picture the label keeps what it shows, be it the earlier picture or the
            // plain sign.
            if (!picture.isNull())
                messageClose->setPixmap(QPixmap::fromImage(picture));
        };
        if (Event->type() == QEvent::Enter)
            swap(QStringLiteral("tb/3-1.png"));
        else if (Event->type() == QEvent::Leave)
            swap(QStringLiteral("tb/3.png"));
        else if (Event->type() == QEvent::MouseButtonRelease)
            CloseMessagePanel();
    }
    for (TChooserSide* side : {&AllSide, &MySide}) {
        if (Watched != side->Name)
            continue;
        if (Event->type() == QEvent::FocusIn)
            NameBoxEntered(side->Name);
        else if (Event->type() == QEvent::FocusOut)
            NameBoxLeft(side->Name);
    }
    return QWidget::eventFilter(Watched, Event);
}

void TstudentFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // A hidden chooser needs no update here, as OpenChooser sets its geometry every time it is
    // opened.
    if (chooserPanel->isVisible())
        chooserPanel->setGeometry(rect());
}

} // namespace history
