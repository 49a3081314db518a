/*
 * Shows today's, reviewable and local classes on three pages and takes a class from the review
 * list through download to replay. Received streams are parsed into lists of TSingleRoom; FillPage
 * filters a list into pooled items, and RepaintPage refreshes the items shown. Clicks come back
 * with a class id and lead to a frame sent through OnOutData, a replay or the single running
 * transfer, which CurrentDownloading and theDownloadThread describe together. InitFrame has to run
 * before data arrives, since it clears the lists and reads the saved ones; FreeTheFrame records a
 * running transfer as paused.
 */
#include "client/learn/ClassroomListUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtEndian>
#include <algorithm>

#include "classroom/classRecord.h"
#include "classroom/localClasses.h"
#include "client/learn/ClassDataReplay.h"
#include "client/learn/ClassDownloadUnit.h"
#include "client/pages/pageHost.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace learn {

namespace {

const QString ClassDataFile = QStringLiteral("vexa/ClassData.dat");
const QString LocalStudyFile = QStringLiteral("vexa/LocalStudy.txt");
const QString AllChoice = QStringLiteral("全部");
constexpr int ItemWidth = 350;
constexpr int ItemHeight = 200;

// The operation button of a today item by status and Enterable (-1: either).
struct TTodayButton {
    int32_t Status;
    int32_t Enterable;
    int32_t Picture; // 0: the countdown as the caption
    int32_t Hover;
};
// PaintItem takes the first row that matches. Status 0 with Enterable 1 gives picture 0, so the
// button shows the countdown; status 1 with Enterable 1 gives picture 11, and 12 under the mouse.
// A status without a row, such as 5, hides the button.
const TTodayButton TodayButtons[] = {
    {0, 1, 0, 0}, {0, 0, 9, 0}, {1, 1, 11, 12}, {2, 1, 11, 12},
    {1, 0, 9, 0}, {2, 0, 8, 0}, {3, -1, 10, 0}, {4, -1, 6, 0},
};

// The operation button of a class review item by download type and state (-1: any state).
struct TReviewButton {
    int32_t DownloadType;
    int32_t State;
    int32_t Picture;
    int32_t Hover;
};
// Types 0 and 2 show picture 18 whatever the state. Type 1 follows the local state: 0 not held, 1
// loading, 2 complete, 3 waiting, 4 paused.
const TReviewButton ReviewButtons[] = {
    {0, -1, 18, 0}, {2, -1, 18, 0}, {1, 0, 19, 20}, {1, 1, 17, 0},
    {1, 2, 13, 15}, {1, 3, 21, 0},  {1, 4, 24, 0},
};

// A local item by state: the progress bar, the operation button's place and pictures, and
// the delete button.
struct TLocalButton {
    int32_t State;
    bool Progress;
    QRect Operation;
    int32_t Picture;
    int32_t Hover;
    bool Delete;
};
// In state 2 the two buttons touch: the operation button ends at 75 + 35 = 110, where
// DeleteButtonPlace begins. Picture 0 in the last row leaves the operation button hidden.
const TLocalButton LocalButtons[] = {
    {1, true, QRect(150, 80, 120, 40), 25, 26, false},
    {2, false, QRect(165, 75, 105, 35), 13, 15, true},
    {3, false, QRect(140, 90, 150, 50), 21, 0, false},
    {4, true, QRect(150, 80, 120, 40), 22, 23, false},
    // A failed class shows what it holds; it is resumed after the next start.
    {5, true, QRect(), 0, 0, false},
};
const QRect DeleteButtonPlace(165, 110, 105, 35);

int32_t typePicture(TClassRoomType Type)
{
    switch (Type) {
    case tcPublic:
        return 4;
    case tcPrivate:
        return 5;
    case tcSchool:
        return 7;
    }
    // A value outside the three named types takes the public picture, so the item still gets one.
    return 4;
}

QString startText(const TSingleRoom& R)
{
    return R.StartT.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString classPath(int32_t RID)
{
    return classroom::ClassFilePath(ProgramFolder(), QString::number(RID));
}

// Gives the part held as 0 to 1: 150 of 600 bytes is 0.25. An unknown size gives 0 instead of a
// division by zero, and more bytes than the size are capped at 1.
float share(int64_t Bytes, int32_t FileSize)
{
    if (FileSize <= 0)
        return 0;
    return float(std::min<double>(1.0, double(Bytes) / double(FileSize)));
}

} // namespace

// RID is the item's only link to its class; FillPage changes it when the item is reused. Study,
// Delete and Progress are made for a local item only, so code that handles items of every page
// tests those pointers first.
TClassItem::TClassItem(QWidget* Parent, int32_t ARID, bool Local) : QFrame(Parent), RID(ARID)
{
    // PlaceItems lays the items out in steps of exactly this size, so an item must not grow or
    // shrink with its texts.
    setFixedSize(ItemWidth, ItemHeight);
    setFrameShape(QFrame::StyledPanel);
    TypePicture = new QLabel(this);
    TypePicture->setGeometry(10, 10, 48, 48);
    Caption = new QLabel(this);
    Caption->setGeometry(68, 10, 270, 24);
    Detail1 = new QLabel(this);
    // The texts stand one under the other and end where a downloaded class's buttons begin.
    Detail1->setGeometry(68, 34, 270, 20);
    Detail2 = new QLabel(this);
    Detail2->setGeometry(68, 55, 270, 20);
    Lock = new QLabel(this);
    Lock->setGeometry(10, 64, 24, 24);
    Operation = new QPushButton(this);
    Operation->setGeometry(150, 80, 120, 40);
    Details = new QPushButton(QStringLiteral("详情"), this);
    Details->setGeometry(10, 130, 80, 30);
    if (!Local)
        return;
    Study = new QLabel(this);
    Study->setGeometry(10, 170, 140, 20);
    Delete = new QPushButton(this);
    Delete->setGeometry(DeleteButtonPlace);
    Delete->hide();
    Progress = new QProgressBar(this);
    // Beside the details button and below the operation button, its share as its text.
    Progress->setGeometry(100, 134, 240, 22);
    Progress->setAlignment(Qt::AlignCenter);
    Progress->setRange(0, 100);
    Progress->hide();
}

// Remembers both pictures by button so that eventFilter can swap them. A null Normal forgets them
// and gives back an ordinary button, which is what the countdown text needs.
void TClassItem::SetPictures(QPushButton* Button, const QPixmap& Normal, const QPixmap& Hover)
{
    if (Normal.isNull()) {
        FPictures.remove(Button);
        Button->removeEventFilter(this);
        Button->setIcon(QIcon());
        Button->setFlat(false);
        Button->setStyleSheet(QString());
        return;
    }
    FPictures.insert(Button, {Normal, Hover});
    // Qt moves a filter that is installed twice instead of doubling it, so calling this again for
    // the same button does no harm.
    Button->installEventFilter(this);
    Button->setFlat(true);
    Button->setStyleSheet(QStringLiteral(
        "QPushButton { border-image: none; border: none; padding: 0; background: transparent; }"));
    // The mouse may already be over the button when its pictures change, and no new enter event
    // comes then, so the choice is made here too.
    Button->setIcon(Button->underMouse() && !Hover.isNull() ? Hover : Normal);
    Button->setIconSize(Button->size());
}

// The cast serves only as a key for the lookup until the button is found among those with
// pictures. A button without a hover picture keeps Normal, and the event is passed on so that the
// button still reacts to it.
bool TClassItem::eventFilter(QObject* Watched, QEvent* Event)
{
    const auto pictures = FPictures.constFind(static_cast<QPushButton*>(Watched));
    if (pictures != FPictures.constEnd() &&
        (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave)) {
        const bool over = Event->type() == QEvent::Enter && !pictures->Hover.isNull();
        static_cast<QPushButton*>(Watched)->setIcon(over ? pictures->Hover : pictures->Normal);
    }
    return QFrame::eventFilter(Watched, Event);
}

TClassroomFrame::TClassroomFrame(QWidget* Parent, media::TMediaPlayerFactory Players)
    : QWidget(Parent), FPlayers(std::move(Players))
{
    auto* top = new QHBoxLayout;
    const QString names[3] = {QStringLiteral("今日课程"), QStringLiteral("课程回顾"),
                              QStringLiteral("本地课程")};
    for (int i = 0; i < 3; ++i) {
        PageButtons[i] = new QRadioButton(names[i], this);
        top->addWidget(PageButtons[i]);
        // Qt does not emit clicked for setChecked, so ShowPage and InitFrame can check a button
        // without being called back from here.
        connect(PageButtons[i], &QRadioButton::clicked, this, [this, i] { ShowPage(i + 1); });
    }
    PageButtons[0]->setChecked(true);
    top->addStretch();
    SearchEdit = new QLineEdit(this);
    top->addWidget(SearchEdit);
    SearchClear = new QPushButton(QStringLiteral("×"), this);
    SearchClear->hide();
    top->addWidget(SearchClear);
    auto* search = new QPushButton(QStringLiteral("搜索"), this);
    top->addWidget(search);
    FilterButton = new QPushButton(QStringLiteral("筛选"), this);
    top->addWidget(FilterButton);
    connect(search, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] { SearchClick(); });
    connect(SearchClear, &QPushButton::clicked, this, [this] { ClearSearchClick(); });
    connect(FilterButton, &QPushButton::clicked, this, [this] { FilterClick(); });

    FStack = new QStackedWidget(this);
    for (int i = 0; i < 3; ++i) {
        FScroll[i] = new QScrollArea(FStack);
        FScroll[i]->setWidgetResizable(true);
        // Made without a parent because setWidget below hands it to the scroll area, which then
        // owns it and the items in it.
        FHolder[i] = new QWidget;
        FHint[i] = new QLabel(FHolder[i]);
        FHint[i]->setAlignment(Qt::AlignCenter);
        FHint[i]->setGeometry(0, 0, 1000, 60);
        FHint[i]->hide();
        FScroll[i]->setWidget(FHolder[i]);
        // The resize events of the viewport reach eventFilter, which lays the items out again for
        // the new width.
        FScroll[i]->viewport()->installEventFilter(this);
        FStack->addWidget(FScroll[i]);
    }
    // Two layers: the lists, and the replay over the whole page in their place.
    FLayers = new pages::TPageHost(this);
    FListLayer = FLayers->AddPage(new QWidget);
    auto* all = new QVBoxLayout(FListLayer);
    // Putting the row and the stack into this layout moves their widgets from the frame to the
    // list layer, so they belong to that layer and not to the replay's.
    all->addLayout(top);
    all->addWidget(FStack);

    // It has no layout to size it, so DetailsClick and FilterClick give it the frame's rectangle
    // each time they show it.
    FBackdrop = new QWidget(this);
    FBackdrop->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 120);"));
    FBackdrop->hide();

    FPasswordPanel = new QFrame(this);
    FPasswordPanel->setAutoFillBackground(true);
    PasswordRoom = new QLabel(FPasswordPanel);
    PasswordEdit = new QLineEdit(FPasswordPanel);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordMessage = new QLabel(FPasswordPanel);
    auto* passOk = new QPushButton(QStringLiteral("确定"), FPasswordPanel);
    auto* passCancel = new QPushButton(QStringLiteral("取消"), FPasswordPanel);
    auto* passLayout = new QVBoxLayout(FPasswordPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{PasswordRoom, PasswordEdit, PasswordMessage,
                                                      passOk, passCancel})
        passLayout->addWidget(w);
    connect(passOk, &QPushButton::clicked, this, [this] { PasswordConfirm(); });
    connect(passCancel, &QPushButton::clicked, this, [this] { PasswordCancel(); });
    FPasswordPanel->setFixedSize(320, 200);
    FPasswordPanel->hide();

    FDetailsPanel = new QFrame(this);
    FDetailsPanel->setAutoFillBackground(true);
    // The class's name heads the box, its lines follow right below it and the button closes
    // it; the box is as tall as they are (see DetailsClick), so no blank band opens between.
    DetailsTitle = new QLabel(FDetailsPanel);
    DetailsTitle->setAlignment(Qt::AlignCenter);
    DetailsTitle->setWordWrap(true);
    {
        QFont font = DetailsTitle->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.25);
        DetailsTitle->setFont(font);
    }
    DetailsText = new QLabel(FDetailsPanel);
    DetailsText->setWordWrap(true);
    DetailsText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* known = new QPushButton(QStringLiteral("我知道了"), FDetailsPanel);
    auto* detailsLayout = new QVBoxLayout(FDetailsPanel);
    detailsLayout->setContentsMargins(16, 14, 16, 14);
    detailsLayout->setSpacing(10);
    detailsLayout->addWidget(DetailsTitle);
    detailsLayout->addWidget(DetailsText);
    detailsLayout->addWidget(known);
    connect(known, &QPushButton::clicked, this, [this] { DetailsClose(); });
    FDetailsPanel->setFixedWidth(400);
    FDetailsPanel->hide();

    FFilterPanel = new QFrame(this);
    FFilterPanel->setAutoFillBackground(true);
    SchoolBox = new QComboBox(FFilterPanel);
    TeacherBox = new QComboBox(FFilterPanel);
    StartDateBox = new QDateEdit(FFilterPanel);
    StopDateBox = new QDateEdit(FFilterPanel);
    for (QDateEdit* box : {StartDateBox, StopDateBox}) {
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
    }
    auto* filterOk = new QPushButton(QStringLiteral("确定"), FFilterPanel);
    auto* filterCancel = new QPushButton(QStringLiteral("取消"), FFilterPanel);
    auto* filterLayout = new QVBoxLayout(FFilterPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{SchoolBox, TeacherBox, StartDateBox,
                                                      StopDateBox, filterOk, filterCancel})
        filterLayout->addWidget(w);
    connect(filterOk, &QPushButton::clicked, this, [this] { FilterConfirm(); });
    connect(filterCancel, &QPushButton::clicked, this, [this] { FilterCancel(); });
    FFilterPanel->setFixedSize(320, 300);
    FFilterPanel->hide();

    // The dimming backdrop and the three boxes lie over the page on purpose.
    const std::pair<QWidget*, const char*> boxes[] = {{FBackdrop, "FBackdrop"},
                                                      {FPasswordPanel, "FPasswordPanel"},
                                                      {FDetailsPanel, "FDetailsPanel"},
                                                      {FFilterPanel, "FFilterPanel"}};
    for (const auto& [box, name] : boxes) {
        box->setObjectName(QString::fromLatin1(name));
        MarkLayered(box);
    }

    FReplayLayer = FLayers->AddPage(new QWidget);
    new QVBoxLayout(FReplayLayer);
    // The layer stays empty until OpenInReplay makes the replay frame; without margins that frame
    // fills it to the edges.
    FReplayLayer->layout()->setContentsMargins(0, 0, 0, 0);

    // One second is the unit of TimeDur, which Timer1Tick lowers by 1 a tick. The timer is started
    // once today's list has been received.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Tick(); });
    ColourFilterButton();
}

// Closing during a download goes through the same steps as a pause, so the saved list holds the
// class as paused with its share.
TClassroomFrame::~TClassroomFrame()
{
    FreeTheFrame();
}

void TClassroomFrame::InitFrame()
{
    InitCommonResources();
    // The folder is made first because the study counts and the review cache are later written
    // into it.
    QDir().mkpath(ProgramFolder() + QStringLiteral("vexa"));
    ClassRoomList_Today.clear();
    ClassRoomList_History.clear();
    ClassRoomList_Local.clear();
    LocalStudyInfo.Clear();
    const QString study = ProgramPath(LocalStudyFile);
    if (QFile::exists(study)) {
        try {
            LocalStudyInfo.LoadFromFile(study);
        } catch (const Exception&) {
            // A study file that cannot be read counts as empty, dropping whatever was read before
            // the failure; the classes themselves do not depend on it.
            LocalStudyInfo.Clear();
        }
    }
    // Has to follow the loading of the study counts, because ReadLocalList passes LocalStudyInfo
    // on to LoadLocalClasses.
    ClassRoomList_Local = ReadLocalList();
    CurrentPage = 1;
    FStack->setCurrentIndex(0);
    PageButtons[0]->setChecked(true);
    theClassDataList.Clear();
    // A cache that fails to load does not stop the start: ReceiveCanDownloadIDs asks for each
    // class that has no line in it.
    try {
        LoadEncodedList(theClassDataList, ProgramPath(ClassDataFile));
    } catch (const EReadError&) {
    }
    for (TPageState& p : FPages)
        p = TPageState();
    SearchEdit->clear();
    SearchClear->hide();
    ColourFilterButton();
    // Only today's page is filled here. The review page is filled when its ids arrive, and the
    // local page when it is first shown, which LocalDataShow records.
    FillPage(1);
}

std::vector<TSingleRoom>& TClassroomFrame::List(int32_t Page)
{
    if (Page == 2)
        return ClassRoomList_History;
    if (Page == 3)
        return ClassRoomList_Local;
    return ClassRoomList_Today;
}

// Gives the first match, or null when the id is not listed. The pointer leads into the vector, so
// it holds only until a room is added, erased or sorted; after such a step the class has to be
// looked up again.
TSingleRoom* TClassroomFrame::Find(std::vector<TSingleRoom>& Rooms, int32_t RID)
{
    for (TSingleRoom& r : Rooms)
        if (r.RID == RID)
            return &r;
    return nullptr;
}

// A frame is a two-byte length, low byte first, then the kind and the data. The length counts the
// kind byte too: kind 17 with a four-byte id starts 05 00 11 in hexadecimal. Data of up to 65534
// bytes fits the length field.
void TClassroomFrame::SendFrame(uint8_t Kind, const QByteArray& Data)
{
    QByteArray frame(3, '\0');
    qToLittleEndian(uint16_t(Data.size() + 1), frame.data());
    frame[2] = char(Kind);
    frame += Data;
    if (OnOutData)
        OnOutData(frame);
}

// The id goes as four bytes, low byte first, so 258 is sent as 02 01 00 00.
void TClassroomFrame::SendRid(uint8_t Kind, int32_t RID)
{
    QByteArray id(4, '\0');
    qToLittleEndian(uint32_t(RID), id.data());
    SendFrame(Kind, id);
}

// The six fields are joined by back quotes in this fixed order. An id that is not in today's list
// gives an empty string, never a partial one.
QString TClassroomFrame::GetRoomInfo(int32_t RoomId)
{
    const TSingleRoom* r = Find(ClassRoomList_Today, RoomId);
    if (!r)
        return {};
    return QStringList({r->ServerIP, QString::number(r->ServerPort), QString::number(r->RID),
                        r->RName, r->TeacherUserName, r->TeacherAliasName})
        .join(u'`');
}

// ----- today's list

void TClassroomFrame::ReadAllRoomForToday(TMemoryStream& Data)
{
    // Read into a list of its own first, so a damaged stream leaves the classes shown as they
    // were.
    std::vector<TSingleRoom> rooms;
    try {
        rooms = ReadLiveClassList(Data);
    } catch (const EReadError&) {
        return;
    }
    ClassRoomList_Today = std::move(rooms);
    SortToday();
    FillPage(1);
    // Starting an active timer would begin its second anew, so lists arriving in quick succession
    // could hold up the countdown.
    if (!Timer1.isActive())
        Timer1.start();
    SendFrame(11, QByteArray(1, '\1'));
    AskStartTimes();
}

// Packs the ids of enterable classes in status 0 into one request, four bytes each, so three such
// classes make 12 bytes. Nothing is sent when there are none. GetTheLastestTimeDur stores the
// times when they arrive.
void TClassroomFrame::AskStartTimes()
{
    QByteArray ids;
    for (const TSingleRoom& r : ClassRoomList_Today)
        if (r.Enterable && r.Status == 0) {
            QByteArray id(4, '\0');
            qToLittleEndian(uint32_t(r.RID), id.data());
            ids += id;
        }
    if (!ids.isEmpty())
        SendFrame(10, ids);
}

void TClassroomFrame::ReceiveANewClassRoomToday(TMemoryStream& Data)
{
    TSingleRoom room;
    Data.SetPosition(0);
    try {
        ReadLiveClass(Data, room);
    } catch (const EReadError&) {
        return;
    }
    room.ShowType = 1;
    ClassRoomList_Today.push_back(room);
    SortToday();
    FillPage(1);
    // The same condition as in AskStartTimes, applied to the one new class: only a class that
    // shows a countdown needs its time.
    if (room.Status == 0 && room.Enterable)
        SendRid(10, room.RID);
}

// Takes the class off today's list only; a review or local entry with the same id stays. An
// unknown id changes nothing.
void TClassroomFrame::DeleteAClassRoom(int32_t RoomId)
{
    const auto it = std::find_if(ClassRoomList_Today.begin(), ClassRoomList_Today.end(),
                                 [&](const TSingleRoom& r) { return r.RID == RoomId; });
    if (it == ClassRoomList_Today.end())
        return;
    ClassRoomList_Today.erase(it);
    FillPage(1);
}

void TClassroomFrame::ChangeClassStatus(const QString& Text)
{
    // The text is an id and a status, such as "1205 1". Extra blanks are skipped; a different
    // number of parts, or a part that is no whole number, leaves the list untouched.
    const QStringList parts = Text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return;
    bool ridOk = false, statusOk = false;
    const int32_t rid = parts[0].toInt(&ridOk);
    const int32_t status = parts[1].toInt(&statusOk);
    if (!ridOk || !statusOk)
        return;
    TSingleRoom* r = Find(ClassRoomList_Today, rid);
    if (!r)
        return;
    r->Status = status;
    // Sorting moves the rooms within the vector, so r must not be used after this call.
    SortToday();
    FillPage(1);
}

void TClassroomFrame::GetTheLastestTimeDur(TMemoryStream& Data)
{
    QList<QPair<int32_t, int32_t>> pairs;
    try {
        pairs = ReadStartTimes(Data);
    } catch (const EReadError&) {
        return;
    }
    for (const auto& p : pairs)
        if (TSingleRoom* r = Find(ClassRoomList_Today, p.first))
            r->TimeDur = p.second;
    // New times change neither the filter's result nor the places of the items, so a repaint is
    // enough; FillPage would also scroll the list back to the top.
    if (CurrentPage == 1)
        RepaintPage(1);
}

// Copies the byte count of the running transfer into its local entry and moves the countdowns on.
// The count is atomic, so it can be read here while the download thread raises it.
void TClassroomFrame::Timer1Tick()
{
    if (CurrentDownloading && theDownloadThread) {
        if (TSingleRoom* r = Find(ClassRoomList_Local, *CurrentDownloading)) {
            r->CurrentPercentage = share(theDownloadThread->CurrentWorkCount(), r->FileSize);
            if (CurrentPage == 3)
                RepaintPage(3);
        }
    }
    // A countdown goes 2, 1, 0 and then stays at 0 until a new time or a new status arrives.
    for (TSingleRoom& r : ClassRoomList_Today)
        if (r.Enterable && r.Status == 0 && r.TimeDur > 0)
            --r.TimeDur;
    if (CurrentPage == 1)
        RepaintPage(1);
}

// ----- the class review list

void TClassroomFrame::ReceiveCanDownloadIDs(TMemoryStream& Data)
{
    QList<QPair<int32_t, int32_t>> pairs;
    try {
        pairs = ReadDownloadIds(Data);
    } catch (const EReadError&) {
        return;
    }
    theDownloadIDs.clear();
    bool cacheChanged = false;
    for (const auto& [rid, type] : pairs) {
        // Kept as a text such as "{12 1}{15 2}", where CheckDownloadType finds the type when the
        // details of a class arrive later.
        theDownloadIDs += QStringLiteral("{%1 %2}").arg(rid).arg(type);
        if (Find(ClassRoomList_History, rid))
            continue;
        // The back quote belongs to the key: without it id 12 would also match the cache line of
        // id 120.
        const QString head = QString::number(rid) + u'`';
        bool listed = false;
        for (int i = 0; i < theClassDataList.Count(); ++i) {
            if (!theClassDataList[i].startsWith(head))
                continue;
            TSingleRoom room;
            try {
                room.ReadFromString_Download(theClassDataList[i]);
            } catch (const Exception&) {
                // The line is asked from the hall again.
                theClassDataList.Delete(i);
                cacheChanged = true;
                // Leaving the loop with listed still false makes the code below request the class,
                // and stops the loop from going on with shifted indexes.
                break;
            }
            // The type comes from this message and the state from the local list, so neither
            // depends on how old the cached line is.
            room.DownloadType = type;
            room.ShowType = 2;
            room.DownloadStatus = LocalStatus(rid);
            ClassRoomList_History.push_back(room);
            listed = true;
            break;
        }
        if (!listed)
            SendRid(12, rid);
    }
    // Written once after the loop, however many lines were dropped.
    if (cacheChanged)
        SaveEncodedList(theClassDataList, ProgramPath(ClassDataFile));
    SortHistory();
    FillPage(2);
}

// The brace and the blank around the id keep 12 from matching "{112 1}" or "{120 1}". In "{12
// 1}{15 2}" id 15 gives the text up to the closing brace, 2. An id that is not found gives 0.
int32_t TClassroomFrame::CheckDownloadType(int32_t inID) const
{
    const QString head = u'{' + QString::number(inID) + u' ';
    const qsizetype at = theDownloadIDs.indexOf(head);
    if (at < 0)
        return 0;
    const qsizetype from = at + head.size();
    const qsizetype end = theDownloadIDs.indexOf(u'}', from);
    return end < 0 ? 0 : theDownloadIDs.mid(from, end - from).toInt();
}

void TClassroomFrame::ReceiveACanDownloadRoom(TMemoryStream& Data)
{
    TSingleRoom room;
    Data.SetPosition(0);
    try {
        ReadDownloadableClass(Data, room);
    } catch (const EReadError&) {
        return;
    }
    // The type is looked up among the ids received earlier. An id missing there gets type 0, for
    // which OperationClick does nothing.
    room.DownloadType = CheckDownloadType(room.RID);
    room.DownloadStatus = LocalStatus(room.RID);
    room.ShowType = 2;
    ClassRoomList_History.push_back(room);
    // The cached line lets ReceiveCanDownloadIDs list the class after a later start without
    // requesting it again.
    theClassDataList.Add(room.ReadASString_Download());
    SaveEncodedList(theClassDataList, ProgramPath(ClassDataFile));
    SortHistory();
    FillPage(2);
}

// Returns 0 for a class that is not held locally, the state in which the review page offers the
// download.
int32_t TClassroomFrame::LocalStatus(int32_t RID)
{
    const TSingleRoom* r = Find(ClassRoomList_Local, RID);
    return r ? r->DownloadStatus : 0;
}

// The review entry has its own copy of the state, so page 2 shows a local change only once it has
// been copied here and repainted. A class missing from the review list is passed over.
void TClassroomFrame::SetReviewStatus(int32_t RID, int32_t Status)
{
    if (TSingleRoom* r = Find(ClassRoomList_History, RID))
        r->DownloadStatus = Status;
}

// ----- downloads

void TClassroomFrame::UserDownloadAClass(TMemoryStream& Data)
{
    TDownloadAnswer answer;
    try {
        answer = ReadDownloadAnswer(Data);
    } catch (const EReadError&) {
        return;
    }
    if (answer.Answer == 0) {
        ShowMessage(QStringLiteral("请求服务器出错,请稍后再试"));
        return;
    }
    if (answer.Answer == 2) {
        ShowMessage(QStringLiteral("获取服务器数据失败,请稍后再试"));
        return;
    }
    // Answers 0 and 2 were told to the user above; a value other than those and 1 is dropped
    // without a message.
    if (answer.Answer != 1)
        return;
    TSingleRoom* review = Find(ClassRoomList_History, answer.RID);
    // A class already held locally changes nothing, its review entry included.
    if (!review || Find(ClassRoomList_Local, answer.RID))
        return;
    // The review entry's fields as its cache line holds them; copied whole, since a name
    // holding the line's separator would not read back from the line.
    TSingleRoom room = *review;
    room.DownloadType = 0;
    room.CurrentPercentage = 0;
    room.ShowType = 3;
    room.ServerPath = answer.ServerPath;
    room.HttpAddress = answer.HttpAddress;
    room.theLocalPath = classPath(room.RID);
    // One class is transferred at a time. While one is running the new class is listed as waiting
    // (3) for StartNextWaiting to take up; otherwise it starts at once (1).
    const bool busy = CurrentDownloading.has_value();
    room.DownloadStatus = busy ? 3 : 1;
    // The review entry lies in another vector, so adding to the local list below does not move it.
    review->DownloadStatus = room.DownloadStatus;
    ClassRoomList_Local.push_back(room);
    if (!busy) {
        // Set before the start, because a start that fails at once calls OnDownloadMessage, and
        // that ignores messages while no class is current.
        CurrentDownloading = room.RID;
        StartClassDownload(ClassRoomList_Local.back());
    }
    RepaintPage(2);
    SaveLocalList();
    if (LocalDataShow)
        FillPage(3);
}

// Expects CurrentDownloading to hold the id of Room already. The address is built up to "fstart=",
// and SetDownloadInfo adds the number of bytes already in the file, so a first start and a resumed
// one take the same path.
void TClassroomFrame::StartClassDownload(TSingleRoom& Room)
{
    Room.theLocalPath = classPath(Room.RID);
    // The callback keeps the id and not Room, because the list may move its rooms before an event
    // is delivered.
    const int32_t rid = Room.RID;
    // A start that fails ends like a failed transfer: OnDownloadMessage gets the size on disk,
    // sets state 5 and clears CurrentDownloading. QFileInfo gives 0 when the file does not exist.
    const auto fail = [&] {
        theDownloadThread.reset();
        OnDownloadMessage(QStringLiteral("Error ") +
                          QString::number(QFileInfo(Room.theLocalPath).size()));
    };
    // Only a plain http address from the hall is used.
    if (!Room.HttpAddress.startsWith(QStringLiteral("http://"))) {
        fail();
        return;
    }
    theDownloadThread = std::make_unique<TSingleDownload>(this, [this, rid](const QString& Msg) {
        // Drops an event that was queued for one class and is delivered when another, or none, is
        // current.
        if (CurrentDownloading == rid)
            OnDownloadMessage(Msg);
    });
    // The fields are filled before SetDownloadInfo, since that call opens FileSavePath and starts
    // the thread that reads the others.
    theDownloadThread->FileSavePath = Room.theLocalPath;
    theDownloadThread->FileSize = Room.FileSize;
    theDownloadThread->ReadTimeout = DownloadReadTimeout;
    const QString address = Room.HttpAddress + QStringLiteral("?fname=") +
                            EncodeQueryValue(Room.ServerPath) + QStringLiteral("&fstart=");
    if (!theDownloadThread->SetDownloadInfo(address))
        fail();
}

// Ends the current transfer in state 2 or 5. It is called from the queued events of the transfer
// and directly by StartClassDownload when a start fails, so it cannot rely on theDownloadThread
// being set.
void TClassroomFrame::OnDownloadMessage(const QString& Msg)
{
    if (!CurrentDownloading || Msg == QStringLiteral("Begin"))
        return;
    const int32_t rid = *CurrentDownloading;
    TSingleRoom* room = Find(ClassRoomList_Local, rid);
    if (Msg == QStringLiteral("Finish")) {
        // The transfer object may go while its own event is handled, because the queued call
        // carries a copy of the handler. The reset joins the thread, which has nothing left to do
        // after posting this event.
        theDownloadThread.reset();
        if (room) {
            room->DownloadStatus = 2;
            room->CurrentPercentage = 1;
        }
        SaveLocalList();
        SendRid(17, rid);
        CurrentDownloading.reset();
        StartNextWaiting();
        SetReviewStatus(rid, 2);
    } else if (Msg.startsWith(QStringLiteral("Error "))) {
        theDownloadThread.reset();
        if (room) {
            room->DownloadStatus = 5;
            // "Error " is 6 characters long, so "Error 4096" gives 4096, which for a class of 8192
            // bytes is a share of 0.5.
            room->CurrentPercentage = share(Msg.mid(6).toLongLong(), room->FileSize);
        }
        CurrentDownloading.reset();
        SaveLocalList();
    } else {
        return;
    }
    RepaintPage(2);
    if (LocalDataShow)
        RepaintPage(3);
}

// The order of the local list is the queue: the first class in state 3 is started. Without one,
// nothing happens.
void TClassroomFrame::StartNextWaiting()
{
    for (TSingleRoom& r : ClassRoomList_Local)
        if (r.DownloadStatus == 3) {
            r.DownloadStatus = 1;
            SetReviewStatus(r.RID, 1);
            CurrentDownloading = r.RID;
            StartClassDownload(r);
            // Leaving at once matters beyond starting just one class: a start that fails saves the
            // list, which may add rooms and so invalidate the loop's iterators.
            return;
        }
}

std::vector<TSingleRoom> TClassroomFrame::ReadLocalList() const
{
    // A damaged list keeps the lines read before the damage; the file is rewritten only at
    // the next save.
    TStringList local;
    try {
        LoadEncodedList(local, classroom::LocalListPath(ProgramFolder()));
    } catch (const EReadError&) {
    }
    return LoadLocalClasses(
        local.Lines(), [](int32_t RID) { return QFile::exists(classPath(RID)); },
        LocalStudyInfo.Lines());
}

// Adds only complete classes that memory does not hold yet; a class known here keeps its entry,
// whose state may be newer than the saved one. The result tells the caller whether page 3 needs
// filling. Adding may move the rooms, so pointers from Find are no longer good afterwards.
bool TClassroomFrame::TakeSavedClasses()
{
    bool added = false;
    for (const TSingleRoom& r : ReadLocalList())
        if (r.DownloadStatus == 2 && !Find(ClassRoomList_Local, r.RID)) {
            ClassRoomList_Local.push_back(r);
            added = true;
        }
    return added;
}

void TClassroomFrame::SaveLocalList()
{
    // What the classroom listed meanwhile is kept, not written over.
    if (TakeSavedClasses() && LocalDataShow)
        FillPage(3);
    // Built after the merge above, so the lines hold the classes from memory as well as those just
    // taken from the file.
    TStringList lines;
    for (const TSingleRoom& r : ClassRoomList_Local)
        lines.Add(classroom::LocalClassLine(r));
    SaveEncodedList(lines, classroom::LocalListPath(ProgramFolder()));
}

void TClassroomFrame::SaveStudy()
{
    LocalStudyInfo.SaveToFile(ProgramPath(LocalStudyFile));
}

void TClassroomFrame::FreeTheFrame()
{
    if (theDownloadThread && CurrentDownloading) {
        // Read before the reset below destroys the object that holds the count.
        const int64_t work = theDownloadThread->CurrentWorkCount();
        theDownloadThread->PauseTheDownload();
        theDownloadThread.reset();
        if (TSingleRoom* r = Find(ClassRoomList_Local, *CurrentDownloading)) {
            r->DownloadStatus = 4;
            r->CurrentPercentage = share(work, r->FileSize);
            SetReviewStatus(r->RID, 4);
        }
        // Cleared so that a second call, such as the one from the destructor, finds no transfer to
        // pause.
        CurrentDownloading.reset();
        SaveLocalList();
    }
    if (theReplayFrame)
        theReplayFrame->FreeTheFrame();
}

// Plays a local class and counts it as studied once more. An id that is not in the local list does
// nothing.
void TClassroomFrame::OpenInReplay(int32_t RID)
{
    TSingleRoom* room = Find(ClassRoomList_Local, RID);
    if (!room)
        return;
    // The replay frame is made at the first use and then kept; each later opening clears it and
    // uses it again.
    if (!theReplayFrame) {
        theReplayFrame = new TReplayFrame(FReplayLayer, FPlayers);
        FReplayLayer->layout()->addWidget(theReplayFrame);
        theReplayFrame->OnSendOut = [this](QString& Msg) { OnReplayMessage(Msg); };
        theReplayFrame->InitBoard();
    }
    theReplayFrame->ClearAll();
    FLayers->Show(FReplayLayer);
    // The count is raised twice on purpose: in the room for the item's text, and in LocalStudyInfo
    // for the file.
    ++room->LocalStudyCount;
    // The blank ends the key, so id 12 does not match the line "120 3". The line "12 3" becomes
    // "12 4"; a count that cannot be read is taken as 0 and becomes 1.
    const QString head = QString::number(RID) + u' ';
    bool counted = false;
    for (int i = 0; i < LocalStudyInfo.Count(); ++i)
        if (LocalStudyInfo[i].startsWith(head)) {
            const int32_t n = LocalStudyInfo[i].mid(head.size()).trimmed().toInt();
            LocalStudyInfo[i] = head + QString::number(n + 1);
            counted = true;
            break;
        }
    if (!counted)
        LocalStudyInfo.Add(head + u'1');
    SaveStudy();
    ReplayFilePath = classPath(RID);
    theReplayFrame->SetClassTitle(room->RName);
    theReplayFrame->SetTeacherTitle(room->TeacherAliasName);
    theReplayFrame->setclasslist(ClassRoomList_Local, 1);
    theReplayFrame->StartToPlay();
    if (LocalDataShow)
        RepaintPage(3);
}

// Takes "Back", which returns to the lists, and "change " with an id, which plays another local
// class in the open frame. A change does not raise the study count, unlike OpenInReplay. Other
// texts are ignored.
void TClassroomFrame::OnReplayMessage(const QString& Msg)
{
    if (!theReplayFrame)
        return;
    if (Msg == QStringLiteral("Back")) {
        FLayers->Show(FListLayer);
        theReplayFrame->StopPlay();
        return;
    }
    if (!Msg.startsWith(QStringLiteral("change ")))
        return;
    // Stopped before the id is checked, so an id that is not in the local list leaves the replay
    // stopped.
    theReplayFrame->StopPlay();
    bool ok = false;
    // "change " is 7 characters long, so "change 31" gives 31.
    const int32_t rid = Msg.mid(7).trimmed().toInt(&ok);
    const TSingleRoom* room = ok ? Find(ClassRoomList_Local, rid) : nullptr;
    if (!room)
        return;
    ReplayFilePath = classPath(rid);
    theReplayFrame->SetClassTitle(room->RName);
    theReplayFrame->SetTeacherTitle(room->TeacherAliasName);
    theReplayFrame->setclasslist(ClassRoomList_Local, 2);
    theReplayFrame->StartToPlay();
}

// ----- the controls

void TClassroomFrame::OperationClick(int32_t RID)
{
    // The same button acts by the page shown: it enters a class on page 1, requests or replays one
    // on page 2, and pauses, resumes or replays one on page 3.
    if (CurrentPage == 1) {
        const TSingleRoom* room = Find(ClassRoomList_Today, RID);
        if (room && room->Enterable)
            EnterRoom(*room);
        return;
    }
    if (CurrentPage == 2) {
        const TSingleRoom* room = Find(ClassRoomList_History, RID);
        // Only type 1 acts here. State 0 sends the request and state 2 opens the replay; loading,
        // waiting and paused classes are handled on page 3.
        if (!room || room->DownloadType != 1)
            return;
        if (room->DownloadStatus == 0)
            SendRid(13, RID);
        else if (room->DownloadStatus == 2)
            OpenInReplay(RID);
        return;
    }
    TSingleRoom* room = Find(ClassRoomList_Local, RID);
    if (!room)
        return;
    switch (room->DownloadStatus) {
    case 1:
        room->DownloadStatus = 4;
        if (theDownloadThread && CurrentDownloading == RID) {
            Timer1.stop();
            // The last share is taken while the transfer object still exists, so the paused item
            // shows how far it came.
            room->CurrentPercentage = share(theDownloadThread->CurrentWorkCount(), room->FileSize);
            theDownloadThread->PauseTheDownload();
            theDownloadThread.reset();
            CurrentDownloading.reset();
            SaveLocalList();
            Timer1.start();
        }
        break;
    case 2:
        OpenInReplay(RID);
        return;
    case 4:
        // While another class is loading, a paused one only joins the queue as state 3; the
        // running transfer is not disturbed.
        if (CurrentDownloading) {
            room->DownloadStatus = 3;
        } else {
            room->DownloadStatus = 1;
            CurrentDownloading = RID;
            StartClassDownload(*room);
        }
        break;
    // A waiting or failed class does not react to the button, and an early return leaves the pages
    // as they are.
    default:
        return;
    }
    // Looked up again because saving the list, or a start that failed at once, may have added
    // rooms and moved this one. Its state may also have become 5 meanwhile.
    if (const TSingleRoom* r = Find(ClassRoomList_Local, RID))
        SetReviewStatus(RID, r->DownloadStatus);
    RepaintPage(2);
    RepaintPage(3);
}

void TClassroomFrame::EnterRoom(const TSingleRoom& Room)
{
    // A class without a password is requested at once; otherwise the box opens and PasswordConfirm
    // carries on.
    if (Room.EnterPassWord.isEmpty()) {
        SendRid(14, Room.RID);
        return;
    }
    // The stack owns the effect and deletes it when PasswordCancel sets a null one, so the blur is
    // made anew each time.
    FStack->setGraphicsEffect(new QGraphicsBlurEffect);
    PasswordEdit->clear();
    PasswordRoom->setText(Room.RName);
    // The id is kept and not the room, since today's list may be replaced or sorted while the box
    // is open.
    WaitingForEnterRoom = Room.RID;
    FPasswordPanel->move((width() - FPasswordPanel->width()) / 2,
                         (height() - FPasswordPanel->height()) / 2);
    FPasswordPanel->show();
    FPasswordPanel->raise();
}

void TClassroomFrame::PasswordConfirm()
{
    const TSingleRoom* room = Find(ClassRoomList_Today, WaitingForEnterRoom);
    // The class may have been taken off today's list while the box was open; then the box just
    // closes and nothing is sent.
    if (!room) {
        PasswordCancel();
        return;
    }
    // Blanks around the typed text and the case of letters do not count: " ab12 " matches "AB12".
    if (PasswordEdit->text().trimmed().toUpper() == room->EnterPassWord.toUpper()) {
        // PasswordCancel only closes the box, clears the field and removes the blur, so it ends a
        // successful entry as well.
        PasswordCancel();
        SendRid(14, room->RID);
        return;
    }
    ShowMessage(QStringLiteral("您输入的密码有误,请重新输入"));
}

void TClassroomFrame::PasswordCancel()
{
    FPasswordPanel->hide();
    PasswordEdit->clear();
    FStack->setGraphicsEffect(nullptr);
}

void TClassroomFrame::DeleteClick(int32_t RID)
{
    const auto it = std::find_if(ClassRoomList_Local.begin(), ClassRoomList_Local.end(),
                                 [&](const TSingleRoom& r) { return r.RID == RID; });
    // Only a complete class can be deleted, which keeps out the one whose file the download thread
    // has open.
    if (it == ClassRoomList_Local.end() || it->DownloadStatus != 2)
        return;
    if (MessageDlg(QStringLiteral("确定要删除该课程"), TMsgButtons::YesNo) != mrYes)
        return;
    ClassRoomList_Local.erase(it);
    // Removed before SaveLocalList below, which reads the saved list once more while that still
    // names this class; the file test in ReadLocalList is what can show that the class is gone.
    QFile::remove(classPath(RID));
    // State 0 makes the review page offer the class for download again.
    SetReviewStatus(RID, 0);
    const QString head = QString::number(RID) + u' ';
    // Runs from the end so that a deletion does not shift the lines still to be checked.
    for (int i = LocalStudyInfo.Count() - 1; i >= 0; --i)
        if (LocalStudyInfo[i].startsWith(head))
            LocalStudyInfo.Delete(i);
    SaveStudy();
    SaveLocalList();
    FillPage(3);
    RepaintPage(2);
}

void TClassroomFrame::DetailsClick(int32_t RID)
{
    const TSingleRoom* r = Find(List(CurrentPage), RID);
    if (!r)
        return;
    DetailsTitle->setText(r->RName);
    DetailsText->setText(
        QStringList(
            {QStringLiteral("上课老师: ") + r->TeacherAliasName,
             QStringLiteral("上课时间: ") + startText(*r),
             QStringLiteral("人数限制: ") + QString::number(r->User_Max) + u'人',
             QStringLiteral("级别限制: ") + r->Level_Low + QStringLiteral(" - ") + r->Level_High,
             QStringLiteral("课程简介: ") +
                 (r->NoteStr.isEmpty() ? QStringLiteral("无") : r->NoteStr)})
            .join(u'\n'));
    FBackdrop->setGeometry(rect());
    FBackdrop->show();
    FBackdrop->raise();
    // As tall as its content, within the page.
    const int fit = FDetailsPanel->layout()->totalHeightForWidth(FDetailsPanel->width());
    FDetailsPanel->setFixedHeight(std::max(1, std::min(fit, height())));
    // Centred in the page: a box 340 high in a page 600 high starts at (600 - 340) / 2 = 130.
    FDetailsPanel->move((width() - FDetailsPanel->width()) / 2,
                        std::max(0, (height() - FDetailsPanel->height()) / 2));
    FDetailsPanel->show();
    FDetailsPanel->raise();
}

void TClassroomFrame::DetailsClose()
{
    FDetailsPanel->hide();
    FBackdrop->hide();
}

void TClassroomFrame::SearchClick()
{
    const QString text = SearchEdit->text().trimmed();
    SearchClear->setVisible(!text.isEmpty());
    TPageState& page = State(CurrentPage);
    // Every page keeps its own search text. An unchanged one is not applied again, so the list
    // keeps its scroll position.
    if (text == page.Search)
        return;
    page.Search = text;
    FillPage(CurrentPage);
}

void TClassroomFrame::ClearSearchClick()
{
    State(CurrentPage).Search.clear();
    FillPage(CurrentPage);
    SearchEdit->clear();
    SearchClear->hide();
}

void TClassroomFrame::FilterClick()
{
    // FilterConfirm applies the choice to the page the box was opened on, even if CurrentPage has
    // changed by then.
    FFilterPage = CurrentPage;
    const std::vector<TSingleRoom>& rooms = List(CurrentPage);
    CurrentSchoolList.clear();
    CurrentTeacherList.clear();
    QDate from, to;
    for (const TSingleRoom& r : rooms) {
        // FilterConfirm reads the id back from behind the last blank, so the id has to stay at the
        // end of the entry.
        const QString school = r.SchoolName + u' ' + QString::number(r.SchoolID);
        if (!CurrentSchoolList.contains(school))
            CurrentSchoolList << school;
        const QString teacher = r.TeacherAliasName + u' ' + r.TeacherUserName;
        if (!CurrentTeacherList.contains(teacher))
            CurrentTeacherList << teacher;
        const QDate day = r.StartT.date();
        if (!from.isValid() || day < from)
            from = day;
        if (!to.isValid() || day > to)
            to = day;
    }
    // On today's page both dates are the day of the first class; they are read-only there and take
    // no part in the filter.
    if (CurrentPage == 1 && !rooms.empty())
        from = to = rooms.front().StartT.date();
    if (!from.isValid())
        from = to = QDate::currentDate();
    // The full span is kept so that FilterConfirm can tell whether the user moved a date.
    CurrentStartDate = from;
    CurrentStopDate = to;
    const TPageState& page = State(CurrentPage);
    SchoolBox->clear();
    SchoolBox->addItem(AllChoice);
    SchoolBox->addItems(CurrentSchoolList);
    TeacherBox->clear();
    TeacherBox->addItem(AllChoice);
    TeacherBox->addItems(CurrentTeacherList);
    SchoolBox->setCurrentIndex(0);
    TeacherBox->setCurrentIndex(0);
    // Selects the page's present choice again. The blank before the id keeps 2 from matching an
    // entry ending in " 12", and i + 1 skips the entry for all schools at index 0.
    for (int i = 0; i < CurrentSchoolList.size(); ++i)
        if (page.SchoolID != 0 &&
            CurrentSchoolList[i].endsWith(u' ' + QString::number(page.SchoolID)))
            SchoolBox->setCurrentIndex(i + 1);
    for (int i = 0; i < CurrentTeacherList.size(); ++i)
        if (!page.TeacherName.isEmpty() && CurrentTeacherList[i].endsWith(u' ' + page.TeacherName))
            TeacherBox->setCurrentIndex(i + 1);
    StartDateBox->setDate(from);
    StopDateBox->setDate(to);
    StartDateBox->setReadOnly(CurrentPage == 1);
    StopDateBox->setReadOnly(CurrentPage == 1);
    FBackdrop->setGeometry(rect());
    FBackdrop->show();
    FBackdrop->raise();
    FFilterPanel->move((width() - FFilterPanel->width()) / 2,
                       (height() - FFilterPanel->height()) / 2);
    FFilterPanel->show();
    FFilterPanel->raise();
}

void TClassroomFrame::FilterConfirm()
{
    // Only hides the box and the backdrop; the controls keep their values, which are read below.
    FilterCancel();
    TPageState& page = State(FFilterPage);
    const QString school = SchoolBox->currentText();
    page.SchoolID = 0;
    if (school != AllChoice) {
        bool ok = false;
        // "North School 12" gives 12: the text after the last blank is taken, so blanks within the
        // name do not matter.
        const int32_t id = school.mid(school.lastIndexOf(u' ') + 1).toInt(&ok);
        page.SchoolID = ok ? id : 0;
    }
    const QString teacher = TeacherBox->currentText();
    page.TeacherName =
        teacher == AllChoice ? QString() : teacher.mid(teacher.lastIndexOf(u' ') + 1);
    page.StartDate = StartDateBox->date();
    page.StopDate = StopDateBox->date();
    // Selected turns on the date filter in FillPage, the button's colour and the hint for an empty
    // result. Choosing all schools and all teachers with untouched dates makes it false, which
    // switches the filter off.
    page.Selected = page.SchoolID != 0 || !page.TeacherName.isEmpty() ||
                    (FFilterPage != 1 &&
                     (page.StartDate != CurrentStartDate || page.StopDate != CurrentStopDate));
    FillPage(FFilterPage);
    ColourFilterButton();
}

void TClassroomFrame::FilterCancel()
{
    FFilterPanel->hide();
    FBackdrop->hide();
}

void TClassroomFrame::ColourFilterButton()
{
    // The button itself takes the colour, its caption white over it whatever the skin.
    FilterButton->setStyleSheet(
        QStringLiteral("QPushButton { border-image: none; border: none; border-radius: 4px;"
                       " padding: 3px 8px; color: white; font-weight: bold; background: %1; }")
            .arg(State(CurrentPage).Selected ? QStringLiteral("#FF0000")
                                             : QStringLiteral("#2E8B57")));
}

void TClassroomFrame::ShowPage(int32_t Page)
{
    if (Page < 1 || Page > 3)
        return;
    // Set even when the page is already the current one, so a call from code leaves the right
    // button checked.
    PageButtons[Page - 1]->setChecked(true);
    if (Page == CurrentPage)
        return;
    CurrentPage = Page;
    FStack->setCurrentIndex(Page - 1);
    const QString search = State(Page).Search;
    SearchEdit->setText(search);
    SearchClear->setVisible(!search.isEmpty());
    ColourFilterButton();
    // The local page also shows what the classroom saved since the list was read.
    if (Page == 3 && (TakeSavedClasses() || !LocalDataShow))
        FillPage(3);
}

// ----- the pages' items

std::vector<TClassItem*> TClassroomFrame::Items(int32_t Page) const
{
    return FItems[Page - 1];
}

QString TClassroomFrame::Hint(int32_t Page) const
{
    const QLabel* hint = FHint[Page - 1];
    // isHidden tells whether the label itself was hidden, even while its page is not on screen;
    // isVisible would be false then. The Shown methods below test their boxes the same way.
    return hint->isHidden() ? QString() : hint->text();
}

bool TClassroomFrame::PasswordShown() const
{
    return !FPasswordPanel->isHidden();
}

bool TClassroomFrame::DetailsShown() const
{
    return !FDetailsPanel->isHidden();
}

bool TClassroomFrame::FilterShown() const
{
    return !FFilterPanel->isHidden();
}

bool TClassroomFrame::ReplayShown() const
{
    return FLayers->Current() == FReplayLayer;
}

void TClassroomFrame::ShowHint(int32_t Page, const QString& Text)
{
    FHint[Page - 1]->setText(Text);
    FHint[Page - 1]->setVisible(!Text.isEmpty());
}

// Rebuilds a page from its list: filters the classes, paints them into items, hides the surplus
// items, places the rest and sets the hint. It is needed whenever classes are added, removed,
// sorted or filtered.
void TClassroomFrame::FillPage(int32_t Page)
{
    const int i = Page - 1;
    FScroll[i]->verticalScrollBar()->setValue(0);
    const TPageState& state = State(Page);
    TPageFilter filter;
    filter.Search = state.Search;
    filter.SchoolID = state.SchoolID;
    filter.TeacherName = state.TeacherName;
    // Today's page is never filtered by date. The others are once a filter has been confirmed,
    // since the dates hold no choice before that.
    filter.UseDates = Page != 1 && state.Selected;
    filter.StartDate = state.StartDate;
    filter.StopDate = state.StopDate;
    const std::vector<TSingleRoom>& rooms = List(Page);
    size_t used = 0;
    for (const TSingleRoom& r : rooms) {
        if (!ClassListed(r, filter))
            continue;
        // Items are reused in order and kept for later: with 5 in the pool, 3 classes paint the
        // first three and leave two to be hidden, while a sixth class makes a new item.
        TClassItem* item = used < FPool[i].size() ? FPool[i][used] : NewItem(Page);
        item->RID = r.RID;
        PaintItem(*item, r, Page);
        ++used;
    }
    for (size_t k = used; k < FPool[i].size(); ++k)
        FPool[i][k]->hide();
    // FItems is the front part of the pool, exactly the items in use and in list order; PlaceItems
    // and RepaintPage rely on that.
    FItems[i].assign(FPool[i].begin(), FPool[i].begin() + qsizetype(used));
    if (Page == 3)
        LocalDataShow = true;
    PlaceItems(Page);
    // A search comes before a filter in explaining an empty page; the hint for an empty list is
    // used only when neither is set.
    if (FItems[i].empty() && !state.Search.isEmpty()) {
        ShowHint(Page, QStringLiteral("暂无您要搜索的结果.."));
        return;
    }
    if (FItems[i].empty() && state.Selected) {
        ShowHint(Page, QStringLiteral("暂无您筛选的结果"));
        return;
    }
    const QString empty[3] = {QStringLiteral("暂无今日课程"), QStringLiteral("暂无课程回顾数据"),
                              QStringLiteral("暂无本地数据")};
    ShowHint(Page, rooms.empty() ? empty[i] : QString());
}

TClassItem* TClassroomFrame::NewItem(int32_t Page)
{
    // The item has no class yet; FillPage sets its RID right after. The slots below read that RID
    // at the time of the click, so a reused item acts on the class it shows then.
    auto* item = new TClassItem(FHolder[Page - 1], 0, Page == 3);
    item->Lock->setPixmap(Picture(3));
    item->Lock->setScaledContents(true);
    connect(item->Operation, &QPushButton::clicked, this,
            [this, item] { OperationClick(item->RID); });
    if (item->Delete)
        connect(item->Delete, &QPushButton::clicked, this,
                [this, item] { DeleteClick(item->RID); });
    connect(item->Details, &QPushButton::clicked, this, [this, item] { DetailsClick(item->RID); });
    FPool[Page - 1].push_back(item);
    return item;
}

void TClassroomFrame::PlaceItems(int32_t Page)
{
    const int i = Page - 1;
    // At least one column, so a narrow window does not lead to a division by zero. A viewport 1100
    // wide has 1100 / 350 = 3 columns, and the item with index 4 goes to column 1 of row 1, at
    // (350, 200).
    const int columns = std::max(1, FScroll[i]->viewport()->width() / ItemWidth);
    const std::vector<TClassItem*>& items = FItems[i];
    for (size_t k = 0; k < items.size(); ++k) {
        items[k]->move(int(k) % columns * ItemWidth, int(k) / columns * ItemHeight);
        items[k]->show();
    }
    // Rounds up: 7 items in 3 columns need (7 + 2) / 3 = 3 rows, 600 high. The minimum of 60 below
    // leaves room for the hint on an empty page.
    const int rows = (int(items.size()) + columns - 1) / columns;
    FHolder[i]->setMinimumSize(columns * ItemWidth, std::max(rows * ItemHeight, 60));
    FHint[i]->setGeometry(0, 0, std::max(FScroll[i]->viewport()->width(), ItemWidth), 60);
}

bool TClassroomFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize)
        for (int page = 1; page <= 3; ++page)
            if (Watched == FScroll[page - 1]->viewport())
                PlaceItems(page);
    return QWidget::eventFilter(Watched, Event);
}

// Refreshes the items shown without filtering, sorting or scrolling, so it suits changed fields
// only. An item whose class has left the list keeps its last look until FillPage runs.
void TClassroomFrame::RepaintPage(int32_t Page)
{
    const std::vector<TSingleRoom>& rooms = List(Page);
    for (TClassItem* item : FItems[Page - 1])
        for (const TSingleRoom& r : rooms)
            if (r.RID == item->RID) {
                PaintItem(*item, r, Page);
                break;
            }
}

void TClassroomFrame::PaintItem(TClassItem& Item, const TSingleRoom& R, int32_t Page)
{
    Item.Caption->setText(R.RName);
    Item.Detail1->setText(startText(R));
    Item.Detail2->setText(R.TeacherAliasName + QStringLiteral(" [") + R.SchoolName + u']');
    // Repaints may come every second, so a picture is set only when its number changes.
    if (Item.ShownType != typePicture(R.ClassType)) {
        Item.ShownType = typePicture(R.ClassType);
        Item.TypePicture->setPixmap(Picture(Item.ShownType));
    }
    Item.Lock->setVisible(Page == 1 && !R.EnterPassWord.isEmpty());
    if (Item.Study)
        Item.Study->setText(R.LocalStudyCount > 0
                                ? QStringLiteral("已听课") + QString::number(R.LocalStudyCount) +
                                      QStringLiteral("次")
                                : QString());
    // -1 hides the operation button, 0 shows it with the caption, and a higher value is the number
    // of its picture.
    int32_t picture = -1, hover = 0;
    QString caption;
    // A reused item still looks like the class it showed before, so these parts are reset before
    // the tables decide.
    if (Item.Progress) {
        Item.Progress->hide();
        Item.Delete->hide();
    }
    Item.Operation->setGeometry(150, 80, 120, 40);
    if (Page == 1) {
        for (const TTodayButton& b : TodayButtons)
            if (b.Status == R.Status && (b.Enterable < 0 || b.Enterable == int32_t(R.Enterable))) {
                picture = b.Picture;
                hover = b.Hover;
                break;
            }
        if (picture == 0)
            caption = R.GetTimeDurStr();
    } else if (Page == 2) {
        for (const TReviewButton& b : ReviewButtons)
            if (b.DownloadType == R.DownloadType && (b.State < 0 || b.State == R.DownloadStatus)) {
                picture = b.Picture;
                hover = b.Hover;
                break;
            }
    } else if (Item.Progress) {
        for (const TLocalButton& b : LocalButtons)
            if (b.State == R.DownloadStatus) {
                Item.Progress->setVisible(b.Progress);
                // Cut, not rounded: a share of 0.256 shows 25, and 100 appears only at the full
                // share.
                Item.Progress->setValue(int(R.CurrentPercentage * 100));
                Item.Delete->setVisible(b.Delete);
                if (b.Delete)
                    Item.SetPictures(Item.Delete, Picture(16), Picture(14));
                if (b.Picture > 0) {
                    Item.Operation->setGeometry(b.Operation);
                    picture = b.Picture;
                    hover = b.Hover;
                }
                break;
            }
    }
    Item.OperationPicture = std::max(0, picture);
    Item.OperationHover = hover;
    Item.Operation->setVisible(picture >= 0);
    Item.Operation->setText(caption);
    // Within the tables a picture number has just one hover picture, so comparing the number alone
    // is enough to leave out needless changes of icon and style.
    if (Item.ShownOperation != picture) {
        Item.ShownOperation = picture;
        Item.SetPictures(Item.Operation, picture > 0 ? Picture(picture) : QPixmap(),
                         hover > 0 ? Picture(hover) : QPixmap());
    }
    // Stands outside the test because the geometry is set at each paint, while SetPictures runs
    // only when the picture changes.
    Item.Operation->setIconSize(Item.Operation->size());
}

// Loads a picture once and keeps it by number. A missing file is kept as a null pixmap, so it is
// not looked for again, and SetPictures then gives a plain button.
QPixmap TClassroomFrame::Picture(int32_t Number) const
{
    const auto known = FPictures.constFind(Number);
    if (known != FPictures.constEnd())
        return *known;
    const QString file = ProgramPath(QStringLiteral("vexa/classroom/%1.png").arg(Number));
    QPixmap pixmap;
    if (AskedFileExists(file))
        pixmap.load(file);
    return FPictures[Number] = pixmap;
}

// The returned pointer owns the frame although Parent is its Qt parent too, so the frame must be
// destroyed before Parent, which would otherwise delete it as well.
std::unique_ptr<pages::TClassroomPage> MakeClassroomFrame(QWidget* Parent)
{
    return std::make_unique<TClassroomFrame>(Parent);
}

} // namespace learn
