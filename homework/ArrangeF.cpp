/*
 * Runs the homework arranging screen: a menu on the left, a work area of switchable layers on the
 * right, and overlays for the issue dialog, loading and notices. Issuing homework stores a series
 * and makes it current; the textbook, library and category trees then feed one shared preview
 * frame, whose messages add problems to that series. Menu actions set FOperateStatus and start
 * Timer1, and its handler fills the preview and picks the layer. Views, lists and stores hold
 * pointers into each other, so creation and teardown follow a fixed order.
 */
#include "homework/ArrangeF.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "homework/CustomedHttpThread.h"
#include "homework/DBHelperForArrangeHomework.h"
#include "homework/FrameTip.h"
#include "homework/HistoryWorkSeriesF.h"
#include "homework/LocalExercise.h"
#include "homework/LogUtils.h"
#include "homework/PlatformHomeWorkUnit.h"
#include "homework/frameHost.h"
#include "homework/historyboardF.h"
#include "homework/imageData.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDHttpPool.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/windowPlacement.h"

namespace homework {
namespace {

const QString ArrangeCaption = QStringLiteral("平台提示");
// This text is entry 0 of the class box, which shifts every class by one: class i of
// FClassroomList is entry i + 1.
const QString AllStudentsText = QStringLiteral("所有学生");

// The lines of a text member, the legacy code page unless a byte-order mark says otherwise.
QStringList MemberLines(const TMemoryStream& Stream)
{
    TStringList lines;
    lines.SetText(DecodeFileText(Stream.Bytes()));
    return lines.Lines();
}

// The tree icons: a dot for a leaf, a triangle pointing right (folded) or down (open).
QImage TreeIcon(int Kind)
{
    // Kind 6 is the dot and kind 4 the triangle pointing right; any other value, 5 in DrawRow,
    // gives the one pointing down. The ground stays transparent, so the row's own colour shows
    // through.
    QImage image(9, 9, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (Kind == 6) {
        p.drawEllipse(QRectF(2, 2, 5, 5));
    } else if (Kind == 4) {
        const QPointF t[3] = {{1, 0}, {8, 4.5}, {1, 9}};
        p.drawPolygon(t, 3);
    } else {
        const QPointF t[3] = {{0, 1}, {9, 1}, {4.5, 8}};
        p.drawPolygon(t, 3);
    }
    return image;
}

int IndexOfText(const QStringList& List, const QString& Text)
{
    return int(List.indexOf(Text));
}

// A linear search with an exact, case-sensitive comparison. It gives the first match, or -1 when
// the key is absent, and callers test for that before using Objects().
template <class T> int IndexOfKey(const TObjectStringList<T>& List, const QString& Key)
{
    for (int i = 0; i < List.Count(); ++i) {
        if (List.Strings(i) == Key)
            return i;
    }
    return -1;
}

} // namespace

// Now is a callable, so the date check, the serial numbers and the update times all follow
// whatever clock is put there. The steps run in order: the data folder must exist before the
// stores open files in it, and the categories are read before StartArranging builds rows from
// them.
TArrangeFrame::TArrangeFrame(THomeworkContext& Context, QWidget* AOwner)
    : TArrangeFrameBase(AOwner), Now([] { return QDateTime::currentDateTime(); }), FContext(Context)
{
    // 1. The program folder, the local packages and the library store.
    FPrjPath = Context.ProgramFolder;
    // File names are appended straight to this path, so DataFolder() has to end in a separator.
    const QString dataFolder = Context.DataFolder();
    EnsureDirectory(dataFolder);
    // The result is dropped on purpose; GetPackage later asks for the instance again with the same
    // path.
    TLocalExerciseManager::GetInstance(Context, dataFolder + QStringLiteral("homework.dat"));
    // A library system already in the slot is kept, but its address is refreshed in either case.
    if (!Context.LibrarySystemSlot)
        Context.LibrarySystemSlot = std::make_unique<TLibrarySystem>(dataFolder);
    Context.LibrarySystemSlot->LibraryUrl = Context.LibraryUrl;
    // 2. The outer package of the textbook tree.
    if (QFile::exists(dataFolder + QStringLiteral("homework.dat"))) {
        // A package that can't be unpacked leaves the record null. The screen still opens, and
        // FillTextbookView then shows the library nodes without the textbook tree.
        try {
            forzuoye::UpPackage(dataFolder + QStringLiteral("homework.dat"), FTotalZipRecord);
        } catch (const std::exception&) {
            FTotalZipRecord.reset();
        }
    }
    // 3. The two stores of the issues.
    try {
        // Both stores use the same database file. If opening fails, the message is shown and the
        // frame goes on without the store; the code below tests each pointer before it uses it.
        FWorkSeriesDB = &TWorkSeriesDBHelper::GetInstance(
            Context, dataFolder + QStringLiteral("homework_manage.db"));
        FHomeWorkDB = &THomeworkDBHelper::GetInstance(
            Context, dataFolder + QStringLiteral("homework_manage.db"));
    } catch (const std::exception& e) {
        ShowInfoBox(QStringLiteral("Error in TArrangeFrame.Create:") + QString::fromUtf8(e.what()),
                    ArrangeCaption);
    }
    // 5. The categories.
    if (QFile::exists(dataFolder + QStringLiteral("classify.dat"))) {
        // As with the textbooks, a failure leaves the record null, and ReadCategories returns at
        // once on a null record.
        try {
            forzuoye::UpPackage(dataFolder + QStringLiteral("classify.dat"), FClassifyRecord);
        } catch (const std::exception&) {
            FClassifyRecord.reset();
        }
        ReadCategories();
    }
    BuildRegions();
    // The timers are wired after BuildRegions because their handlers touch the widgets made there.
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
}

// Teardown goes from the outside in. The alive flag is cleared first so that a late library
// callback does nothing, then callbacks into this object are unhooked, then borrowed pointers and
// lists go, then the views, and last the stores and packages that all of these point into.
TArrangeFrame::~TArrangeFrame()
{
    *FAlive = false;
    // The prompt overlay may lie here or in the board editor: it is the program's, not ours.
    if (FContext.TipFrame)
        FContext.TipFrame->GiveBack(this);
    // The editor is not deleted here and so outlives this body; its callback captures this and has
    // to be cut now.
    if (historyBoardFrame)
        historyBoardFrame->OnSendOut = nullptr;
    // The timers stop before their handlers are cleared, so no tick reaches widgets that are being
    // torn down.
    Timer1.Stop();
    Timer2.Stop();
    Timer1.OnTimer = nullptr;
    Timer2.OnTimer = nullptr;
    if (FGetClassroomThread)
        FGetClassroomThread->Forget();
    if (FPreviewFrame) {
        FPreviewFrame->Host = nullptr;
        FPreviewFrame->OnSendOut = nullptr;
    }
    // These three callbacks capture this, and the library system lives on until the end of the
    // destructor.
    if (TLibrarySystem* lib = FContext.LibrarySystemSlot.get()) {
        lib->OnRequestComplete = nullptr;
        lib->OnGetDataError = nullptr;
        lib->OnTaskFinished = nullptr;
    }
    FHistoryWorkList.reset();
    FHistoryWorkStreamList.Clear();
    FSelectedClassifyStreamList.Clear();
    // This list holds bare pointers into FClassifyExerciseManager, so it is emptied before its
    // owner.
    FCurrentExerciseList.clear();
    FClassifyExerciseManager.Clear();
    FRootCatagoryManager.Clear();
    FClassroomList.Clear();
    // The record is borrowed from the exercise manager's cache: it is forgotten here, not deleted,
    // before the manager is released below.
    FCurrentZipRecord = nullptr;
    FTotalZipRecord.reset();
    FClassifyRecord.reset();
    // The views' rows go before the stores and packages they name.
    delete FPuView;
    delete FCatagoryView;
    FPuView = FCatagoryView = nullptr;
    TWorkSeriesDBHelper::ReleaseInstance(FContext);
    THomeworkDBHelper::ReleaseInstance(FContext);
    TLocalExerciseManager::ReleaseInstance(FContext);
    FContext.LibrarySystemSlot.reset();
}

// The pointer is borrowed from the context and is null when the slot is empty, so callers test it.
TLibrarySystem* TArrangeFrame::LibrarySystem() const
{
    return FContext.LibrarySystemSlot.get();
}

// ----- regions

void TArrangeFrame::BuildRegions()
{
    // A child widget paints its palette's window colour only with autofill on; without it the
    // colour set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x14, 0x45, 0x6C));
    setPalette(pal);
    // The overlays made below lie over FFrameArea, whatever its hosts bring to front.
    FFrameArea = new QWidget(this);
    FFrameArea->setObjectName(QStringLiteral("lyt_frame"));
    FMenuAndWork = new QWidget(FFrameArea);
    FMenuAndWork->setObjectName(QStringLiteral("lyt_menuAndWork"));
    // FMenuAndWork is the host's base, the normal screen; xitiLayout is a layer over it that holds
    // the board editor and covers the menu as well.
    FFrameHost = new TFrameHost(FFrameArea, {FMenuAndWork});
    xitiLayout = FFrameHost->AddLayer(QStringLiteral("xitiLayout"));
    lyt_classify = new QWidget(FMenuAndWork);
    lyt_classify->setObjectName(QStringLiteral("lyt_classify"));
    auto* menu = new QVBoxLayout(lyt_classify);
    // Each picture joins the vertical layout as it is made, so the order of the calls below is the
    // order in the menu from top to bottom.
    auto menuPicture = [&](const char* Name) {
        auto* picture = new TArrangeMenuPicture(lyt_classify);
        picture->setObjectName(QString::fromLatin1(Name));
        picture->setMinimumSize(120, 40);
        menu->addWidget(picture);
        return picture;
    };
    img_createHomework = menuPicture("img_createHomework");
    img_localArranged = menuPicture("img_localArranged");
    img_historyArranged = menuPicture("img_historyArranged");
    img_customedWork = menuPicture("img_customedWork");
    img_platformHomework = menuPicture("img_platformHomework");
    img_returnBack = menuPicture("img_returnBack");
    menu->addStretch();
    img_createHomework->OnClick = [this] { img_createHomeworkClick(); };
    img_localArranged->OnClick = [this] { img_localArrangedClick(); };
    img_historyArranged->OnClick = [this] { img_historyArrangedClick(); };
    img_customedWork->OnClick = [this] { img_customedWorkClick(); };
    img_returnBack->OnClick = [this] { img_returnBackClick(); };
    img_platformHomework->OnClick = [this] { img_platformHomeworkClick(); };
    {
        // The return button is drawn here because it gets no picture through SetMenuPicture,
        // unlike the other five. Its size matches the minimum size set in menuPicture.
        QImage back(120, 40, QImage::Format_ARGB32_Premultiplied);
        back.fill(QColor(0x2D, 0x8A, 0xBE));
        QPainter p(&back);
        p.setPen(Qt::white);
        p.drawText(back.rect(), Qt::AlignCenter, QStringLiteral("返回"));
        img_returnBack->SetPicture(back);
    }

    FWorkArea = new QWidget(FMenuAndWork);
    FWorkArea->setObjectName(QStringLiteral("lyt_work"));
    // A second host, nested in the first, switches the layers of the right-hand area while the
    // menu stays visible.
    FWorkHost = new TFrameHost(FWorkArea);
    lyt_preview = FWorkHost->AddLayer(QStringLiteral("lyt_preview"));
    sklbl_homework = new QLabel(lyt_preview);
    sklbl_homework->setStyleSheet(QStringLiteral("color: white;"));
    img_addHomework = new QPushButton(QStringLiteral("添加题目"), lyt_preview);
    img_checkArranged = new QPushButton(QStringLiteral("查看已选"), lyt_preview);
    img_back = new QPushButton(QStringLiteral("返回"), lyt_preview);
    connect(img_addHomework, &QPushButton::clicked, this, [this] { img_addHomeworkClick(); });
    connect(img_checkArranged, &QPushButton::clicked, this, [this] { img_checkArrangedClick(); });
    connect(img_back, &QPushButton::clicked, this, [this] { img_backClick(); });
    // Which of these buttons is shown depends on the issue: ShowIssueHeader and the click handlers
    // decide, so they start hidden.
    img_addHomework->hide();
    img_checkArranged->hide();
    img_back->hide();
    lyt_homeworkAdd = new QWidget(lyt_preview);
    TabControl1 = new QTabWidget(lyt_homeworkAdd);
    Panel1 = new QWidget();
    Panel2 = new QWidget();
    TabControl1->addTab(Panel1, QStringLiteral("按教材"));
    TabControl1->addTab(Panel2, QStringLiteral("按分类"));
    // The bars belong to the panels and exist before the tree views, which EnsureViews makes later
    // and connects to them.
    ScrollBar1 = new TScrollBar(Qt::Vertical, Panel1);
    ScrollBar2 = new TScrollBar(Qt::Horizontal, Panel1);
    ScrollBar3 = new TScrollBar(Qt::Vertical, Panel2);
    ScrollBar4 = new TScrollBar(Qt::Horizontal, Panel2);
    // The tab control gives its pages their size only once it is shown.
    Panel1->installEventFilter(this);
    Panel2->installEventFilter(this);
    // There is one preview frame for two places: this container beside the source tabs while an
    // issue is composed, and lyt_homeworkPreview at full width for viewing. ShowPreviewFrameIn
    // moves it between them.
    lyt_normalContainer = new QWidget(lyt_homeworkAdd);
    lyt_homeworkPreview = new QWidget(lyt_preview);
    lyt_homeworkAdd->hide();
    lyt_homeworkPreview->hide();

    lyt_showArranged = FWorkHost->AddLayer(QStringLiteral("lyt_showArranged"));
    lyt_historyArranged = FWorkHost->AddLayer(QStringLiteral("lyt_historyArranged"));
    lyt_HWStatus = FWorkHost->AddLayer(QStringLiteral("lyt_HWStatus"));
    lyt_platformWork = FWorkHost->AddLayer(QStringLiteral("lyt_platformWork"));
    lyt_showMessage = new QWidget(this);
    lyt_showMessage->setObjectName(QStringLiteral("lyt_showMessage"));
    lyt_showMessage->hide();

    // The issue dialog.
    lyt_arrangeConfig = new QWidget(this);
    lyt_arrangeConfig->setObjectName(QStringLiteral("lyt_arrangeConfig"));
    lyt_arrangeConfig->setAutoFillBackground(true);
    {
        // A panel of its own over the frame's colour.
        QPalette dialog = lyt_arrangeConfig->palette();
        dialog.setColor(QPalette::Window, QColor(0x2D, 0x6A, 0x9A));
        lyt_arrangeConfig->setPalette(dialog);
    }
    lyt_setDetail = new QWidget(lyt_arrangeConfig);
    auto* form = new QVBoxLayout(lyt_setDetail);
    sedit_workTitle = new QLineEdit(lyt_setDetail);
    sedit_workTitle->setPlaceholderText(QStringLiteral("输入标题"));
    form->addWidget(sedit_workTitle);
    auto* grades = new QHBoxLayout();
    comb_upLimit = new QComboBox(lyt_setDetail);
    comb_downLimit = new QComboBox(lyt_setDetail);
    grades->addWidget(comb_upLimit);
    grades->addWidget(new QLabel(QStringLiteral("-"), lyt_setDetail));
    grades->addWidget(comb_downLimit);
    form->addLayout(grades);
    de_arrangeDate = new QDateEdit(lyt_setDetail);
    de_arrangeDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addWidget(de_arrangeDate);
    comb_classRoom = new QComboBox(lyt_setDetail);
    form->addWidget(comb_classRoom);
    img_arrange = new QPushButton(QStringLiteral("布置"), lyt_setDetail);
    form->addWidget(img_arrange);
    form->addWidget(new QLabel(QStringLiteral("*该级别仅作参考，不做限制"), lyt_setDetail));
    img_closeDetail = new QPushButton(QStringLiteral("×"), lyt_arrangeConfig);
    // Shown as a sign of waiting from PrepareIssueDialog until the class names arrive or fail.
    AniIndicator2 = new QLabel(QStringLiteral("…"), lyt_arrangeConfig);
    AniIndicator2->hide();
    connect(img_arrange, &QPushButton::clicked, this, [this] { img_arrangeClick(); });
    connect(img_closeDetail, &QPushButton::clicked, this, [this] { img_closeDetailClick(); });
    lyt_arrangeConfig->hide();

    // The loading overlay and the notice strip.
    Image4 = new QWidget(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setAutoFillBackground(true);
    Text1 = new QLabel(QStringLiteral("正在加载中，请稍后..."), Image4);
    Text1->setAlignment(Qt::AlignCenter);
    Image4->hide();
    ssLayout = new QWidget(this);
    ssLayout->setObjectName(QStringLiteral("ssLayout"));
    tishiText = new QLabel(ssLayout);
    ssLayout->hide();
    // The dialog, the prompt overlay's holder, the loading overlay and the notice strip lie
    // over the frame on purpose.
    for (QWidget* overlay : {lyt_arrangeConfig, lyt_showMessage, Image4, ssLayout})
        MarkLayered(overlay);
    // Places everything once at the current size; later changes come through resizeEvent.
    LayoutRegions();
}

void TArrangeFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutRegions();
}

// Places every region by hand. At 1000 x 700 the work area is 860 wide from x = 140, its three
// buttons stand at x = 570, 665 and 760, and the area below the header is 860 x 660. The std::max
// calls keep sizes and positions from going negative in a very small window.
void TArrangeFrame::LayoutRegions()
{
    const int w = width(), h = height();
    const int menuW = 140;
    // The hosts give their layers and base these rectangles on the resizes that follow.
    FFrameArea->setGeometry(rect());
    FMenuAndWork->setGeometry(rect());
    xitiLayout->setGeometry(rect());
    lyt_classify->setGeometry(0, 0, menuW, h);
    const QRect work(menuW, 0, std::max(0, w - menuW), h);
    // The geometry of FWorkArea is in its parent's coordinates, while its layers are inside it and
    // so start at 0,0 with the same size.
    FWorkArea->setGeometry(work);
    for (QWidget* layer : FWorkHost->Layers())
        layer->setGeometry(QRect(QPoint(), work.size()));
    lyt_showMessage->setGeometry(rect());
    const int headerH = 40;
    sklbl_homework->setGeometry(10, 0, std::max(0, work.width() - 300), headerH);
    img_addHomework->setGeometry(std::max(0, work.width() - 290), 5, 90, 30);
    img_checkArranged->setGeometry(std::max(0, work.width() - 195), 5, 90, 30);
    img_back->setGeometry(std::max(0, work.width() - 100), 5, 90, 30);
    const QRect area(0, headerH, work.width(), std::max(0, h - headerH));
    // Both get the same rectangle because only one of them is shown at a time; see
    // ShowPreviewArea.
    lyt_homeworkAdd->setGeometry(area);
    lyt_homeworkPreview->setGeometry(area);
    // The source tabs take a third of the width, at most 260: an area of 860 gives 260, since a
    // third is 286, and an area of 600 gives 200.
    const int treeW = std::min(260, area.width() / 3);
    TabControl1->setGeometry(0, 0, treeW, area.height());
    lyt_normalContainer->setGeometry(treeW, 0, std::max(0, area.width() - treeW), area.height());
    LayoutPanels();
    // The preview frame may sit in either of its two places, so it fills whatever its parent is
    // now. It is null until EnsurePreviewFrame has run.
    if (FPreviewFrame && FPreviewFrame->parentWidget())
        FPreviewFrame->setGeometry(FPreviewFrame->parentWidget()->rect());
    lyt_arrangeConfig->setGeometry(std::max(0, (w - 360) / 2), std::max(0, (h - 300) / 2), 360,
                                   300);
    lyt_setDetail->setGeometry(10, 30, 340, 260);
    img_closeDetail->setGeometry(325, 2, 30, 26);
    AniIndicator2->setGeometry(160, 2, 40, 26);
    Image4->setGeometry(rect());
    Text1->setGeometry(Image4->rect());
    ssLayout->setGeometry(0, std::max(0, h - 40), w, 40);
    tishiText->setGeometry(ssLayout->rect());
}

// Lays out scroll bars and view in each tab. In a panel of 260 x 600 the vertical bar takes x =
// 250 to the edge, the horizontal bar is 250 wide and leaves the corner free, and the view is 248
// x 588 from 1,1, a margin of one pixel inside the bars.
void TArrangeFrame::LayoutPanels()
{
    for (QWidget* panel : {Panel1, Panel2}) {
        const QRect r = panel->rect();
        TScrollBar* v = panel == Panel1 ? ScrollBar1 : ScrollBar3;
        TScrollBar* hb = panel == Panel1 ? ScrollBar2 : ScrollBar4;
        v->setGeometry(std::max(0, r.width() - 10), 0, 10, r.height());
        hb->setGeometry(0, std::max(0, r.height() - 10), std::max(0, r.width() - 10), 10);
    }
    // Every row is as wide as its view.
    const auto fit = [](TSelfListView_qipu* View, const QWidget* Panel) {
        // The views don't exist before the first StartArranging, but the panels are resized
        // earlier.
        if (!View)
            return;
        View->setGeometry(Panel->rect().adjusted(1, 1, -11, -11));
        // Rows keep a width of their own, so it has to be set again whenever the view changes; at
        // least 1, as a view can still be without width.
        for (int32_t i = 0; i < View->Count(); ++i)
            View->Items(i)->SetFWidth(float(std::max(1, View->width())));
        View->update();
    };
    fit(FPuView, Panel1);
    fit(FCatagoryView, Panel2);
}

bool TArrangeFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if ((Watched == Panel1 || Watched == Panel2) && Event->type() == QEvent::Resize)
        LayoutPanels();
    // The resize is only observed, not swallowed: the panel still gets the event through the base
    // class's answer.
    return QWidget::eventFilter(Watched, Event);
}

// Without image data the picture stays as it was. In the calls here the even indexes 0 to 8 are
// the five buttons at rest; 1 and 3 mark the create and the local button while their function is
// open.
void TArrangeFrame::SetMenuPicture(TArrangeMenuPicture* Picture, int Index)
{
    if (FContext.ImageData)
        Picture->SetPicture(FContext.ImageData->imglst_baseSrc.Bitmap(Index));
}

void TArrangeFrame::Prepare()
{
    SetMenuPicture(img_createHomework, 0);
    SetMenuPicture(img_localArranged, 2);
    SetMenuPicture(img_historyArranged, 4);
    SetMenuPicture(img_customedWork, 6);
    SetMenuPicture(img_platformHomework, 8);
    // With a class already chosen the issue dialog opens at once, and that path asks for the class
    // names itself; otherwise only the names are fetched.
    if (!classId.isEmpty())
        img_createHomeworkClick();
    else
        RequestClassNames();
}

// The position matters only to the board editor. Before the editor exists the call does nothing,
// and img_customedWorkClick gives a new editor its position.
void TArrangeFrame::SetPos(int inLeft, int inTop)
{
    if (historyBoardFrame)
        historyBoardFrame->SetFormPos(inLeft, inTop);
}

// ----- the issue dialog

void TArrangeFrame::PrepareIssueDialog()
{
    SetMenuPicture(img_createHomework, 1);
    SetMenuPicture(img_localArranged, 2);
    SetMenuPicture(img_historyArranged, 4);
    // addItems appends, so without this flag each opening of the dialog would add the grades
    // again.
    if (!FGradesFilled) {
        QStringList grades;
        // The list runs from weakest to strongest: 25k is entry 0, 1k entry 24, 1d entry 25 and 5d
        // entry 29, 30 entries in all.
        for (int k = 25; k >= 1; --k)
            grades << QString::number(k) + QLatin1Char('k');
        for (int d = 1; d <= 5; ++d)
            grades << QString::number(d) + QLatin1Char('d');
        comb_upLimit->addItems(grades);
        comb_downLimit->addItems(grades);
        FGradesFilled = true;
    }
    comb_upLimit->setCurrentIndex(0);
    comb_downLimit->setCurrentIndex(0);
    sedit_workTitle->clear();
    de_arrangeDate->setDate(Now().date());
    RequestClassNames();
    // The form is locked until the class names are in; OnClassNamesReply unlocks it on success and
    // on failure alike.
    lyt_setDetail->setEnabled(false);
    AniIndicator2->show();
}

void TArrangeFrame::img_createHomeworkClick()
{
    if (LoadingShown())
        return;
    // OnClassNamesReply fills and unlocks the dialog only if it is already shown, so the reply to
    // the request made in here has to arrive after the show() below.
    PrepareIssueDialog();
    lyt_arrangeConfig->show();
    lyt_arrangeConfig->raise();
}

void TArrangeFrame::img_closeDetailClick()
{
    lyt_arrangeConfig->hide();
    SetMenuPicture(img_createHomework, 0);
}

// Reports whether a series with this number is stored. Without a store, or when the query fails,
// the number counts as free; answering true there would make every second look taken to the search
// for a free one.
bool TArrangeFrame::SerialTaken(const QString& Serial)
{
    if (!FWorkSeriesDB)
        return false;
    try {
        return FWorkSeriesDB->Search(
            QStringLiteral("select serial_number from homework_series where serial_number = :a"),
            {Serial});
    } catch (const std::exception&) {
        return false;
    }
}

// Turns the dialog into a new current issue: checks the input, resolves the class, picks a serial,
// stores the series and opens the problem sources. On bad input it returns before the dialog is
// hidden, so the user can correct the entry.
void TArrangeFrame::img_arrangeClick()
{
    SetMenuPicture(img_createHomework, 0);
    const QString title = sedit_workTitle->text();
    // Blanks alone count as no title, but an accepted title is stored as typed, untrimmed.
    if (title.trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("作业题目不能为空"), ArrangeCaption);
        return;
    }
    // The clock is read once, so the date check and the serial number rest on the same moment.
    const QDateTime now = Now();
    const QDate date = de_arrangeDate->date();
    // Only days are compared, so today is still allowed whatever the hour.
    if (date < now.date()) {
        ShowInfoBox(QStringLiteral("您只能布置今天及未来的作业"), ArrangeCaption);
        return;
    }
    lyt_arrangeConfig->hide();
    const QString grade =
        comb_upLimit->currentText() + QLatin1Char('-') + comb_downLimit->currentText();
    QString roomName, roomId;
    const int chosen = comb_classRoom->currentIndex();
    // Entry 0, all students, gets the ID -1, and the others are one ahead of the list: entry 3 is
    // FClassroomList.Objects(2). With nothing selected the index is -1, and name and ID both stay
    // empty.
    if (chosen >= 0) {
        roomName = comb_classRoom->currentText();
        if (chosen == 0)
            roomId = QStringLiteral("-1");
        else if (chosen - 1 < FClassroomList.Count())
            roomId = FClassroomList.Objects(chosen - 1)->ClassroomID;
    }
    ShowIssueHeader(title, grade, false, QLocale().toString(date, QLocale::ShortFormat), roomName);
    img_checkArranged->show();
    // A serial already in the store (a second issue within one second) takes the next free
    // second, so that no issue overwrites another.
    const QString serial =
        textbookTree::IssueSerialNumber(now, [this](const QString& s) { return SerialTaken(s); });
    auto series = std::make_unique<TWorkSeries>();
    series->SeriesNumber = serial;
    series->Title = title;
    series->Grade = grade;
    series->ClassRoomName = roomName;
    series->ClassRoomID = roomId;
    series->ArrangeDate = date;
    series->HasSubmit = false;
    series->CreatorID = FContext.CurrentUserName;
    // The row is written while series still owns the object; it is moved into
    // FCurrentWorkSeriesItem further down.
    if (FWorkSeriesDB)
        FWorkSeriesDB->InsertANewWorkSeries(*series);
    // Has to be set before ReloadIssueProblems, which searches the store by this number, and
    // before problems are added, which take it as their BelongTo.
    FCurrentWorkSeriesNumber = serial;
    FCurrentWorkSeriesItem = std::move(series);
    FOperateStatus = TOperateStatusType::osArrange;
    if (FPreviewFrame)
        FPreviewFrame->BackPress();
    // A fresh serial has no problems yet, so this replaces the previous issue's list with an empty
    // one.
    ReloadIssueProblems();
    StartArranging();
}

void TArrangeFrame::ShowIssueHeader(const QString& Title, const QString& Grade, bool Submitted,
                                    const QString& Date, const QString& ClassName)
{
    // An empty value is shown as two dashes, so an issue without a class reads 班级：-- in the
    // header.
    auto part = [](const QString& Label, const QString& Value) {
        return Label + (Value.isEmpty() ? QStringLiteral("--") : Value);
    };
    sklbl_homework->setText(
        part(QStringLiteral("作业标题："), Title) + part(QStringLiteral("  级别："), Grade) +
        part(QStringLiteral(" 班级："), ClassName) + part(QStringLiteral("  作业时间："), Date));
    // A submitted issue takes no more problems, so its add button goes. Callers that want other
    // buttons shown or hidden set them after this call.
    img_addHomework->setVisible(!Submitted);
}

// ----- the class names

QString TArrangeFrame::ServiceUrl(const QString& Page, const QString& Query) const
{
    // The three parts are joined as they are, so each has to bring its own slashes and question
    // mark.
    return FContext.WebServiceUrl + Page + Query;
}

void TArrangeFrame::OnClassNamesReply(QString& Msg)
{
    // Works on a copy, so Msg stays as received. The first field, up to the space, is cut off and
    // not used; what follows is either the word error or the class list.
    QString body = Msg, kind;
    CutFirstField(body, QLatin1Char(' '), kind);
    body = body.trimmed();
    // isHidden tells whether the dialog itself was hidden, even when a parent is not on screen,
    // which isVisible would not.
    const bool dialogShown = !lyt_arrangeConfig->isHidden();
    auto enableDialog = [this] {
        lyt_setDetail->setEnabled(true);
        AniIndicator2->hide();
    };
    // A failure keeps the classes of an earlier reply. The dialog is unlocked all the same, and if
    // an earlier reply had filled the box, it goes back to all students.
    if (body == QLatin1String("error")) {
        ShowInfoBox(QStringLiteral("获取班级信息失败，请检查网络链接"), ArrangeCaption);
        if (dialogShown) {
            enableDialog();
            if (FClassesKnown && comb_classRoom->count() > 0)
                comb_classRoom->setCurrentIndex(0);
        }
        HideLoading();
        return;
    }
    FClassroomList.Clear();
    FClassesKnown = true;
    ParseClassRoomReply(body, FClassroomList);
    if (dialogShown) {
        comb_classRoom->clear();
        comb_classRoom->addItem(AllStudentsText);
        for (int i = 0; i < FClassroomList.Count(); ++i)
            comb_classRoom->addItem(FClassroomList.Objects(i)->ClassroomName);
        if (!classId.isEmpty()) {
            // The preset class is looked up by ID and moved up by one for the entry of all
            // students: position 2 in the list selects entry 3. If the ID isn't in the list, match
            // stays -1 and the box shows no selection.
            int match = -1;
            for (int i = 0; i < FClassroomList.Count(); ++i) {
                if (FClassroomList.Objects(i)->ClassroomID == classId)
                    match = i + 1;
            }
            comb_classRoom->setCurrentIndex(match);
        } else {
            comb_classRoom->setCurrentIndex(0);
        }
        enableDialog();
    }
    HideLoading();
}

// The result is owned by FClassroomList and is valid only until the next successful reply clears
// the list. An unknown ID gives null.
TClassRoomItem* TArrangeFrame::GetClassroomNameByID(const QString& roomID) const
{
    const int i = IndexOfKey(FClassroomList, roomID);
    return i >= 0 ? FClassroomList.Objects(i) : nullptr;
}

// ----- the sources

TSelfListItem_qipu* TArrangeFrame::NewRow(TSelfListView_qipu* View, const QString& Caption,
                                          const QString& Value, const QString& Source)
{
    // Builds a row for either tree. The bare pointer returned is owned by the caller, and each
    // caller here wraps it in a unique_ptr before adding it to a view or a parent row.
    auto row = std::make_unique<TSelfListItem_qipu>();
    row->SetFWidth(float(std::max(1, View->width())));
    row->SetFHeight(30);
    row->SetFText(Caption);
    auto* content = new TMenuContent;
    content->ShowText = Caption;
    content->FileName = Value;
    // Source decides what a click does: 1 is a textbook list, 2 a library and 3 a category. The
    // fixed headings of the library tree leave it empty.
    content->Source = Source;
    row->SetData(content);
    row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
        DrawRow(Sender, Canvas, DST);
    };
    row->OnMouseUp = [this](TListObject* Sender, TMouseButton, TShiftState, float, float) {
        PuItemMouseUp(static_cast<TSelfListItem_qipu*>(Sender));
    };
    return row.release();
}

void TArrangeFrame::DrawRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    // The cast holds because NewRow alone installs this handler, and it makes rows of this type.
    auto* row = static_cast<TSelfListItem_qipu*>(Sender);
    const bool chosen = row->Viewer && row->Viewer->Selected == row;
    if (chosen) {
        Canvas.fillRect(DST, QColor::fromRgba(0xFF2D8ABE));
    } else {
        Canvas.fillRect(DST, QColor::fromRgba(0xFF14456C));
        QPen pen(QColor::fromRgba(0xFF537E99), 1, Qt::DashDotLine);
        Canvas.setPen(pen);
        Canvas.drawLine(QPointF(DST.left(), DST.bottom() - 2),
                        QPointF(DST.right(), DST.bottom() - 2));
    }
    // A row without children gets the dot. For the others Collapse() picks the triangle: true
    // gives kind 5, pointing down, false gives kind 4, pointing right.
    const int kind = row->ChildrenCount() == 0 ? 6 : (row->Collapse() ? 5 : 4);
    const QImage icon = TreeIcon(kind);
    // The 9-pixel icon is centred: in a row 30 high it starts 10.5 below the top. The text begins
    // one row height from the left and so clears the icon.
    Canvas.drawImage(QPointF(DST.left() + 5, DST.top() + (DST.height() - 9) / 2), icon);
    QFont font(QStringLiteral("Courier"));
    font.setPixelSize(15);
    Canvas.setFont(font);
    Canvas.setPen(Qt::white);
    Canvas.drawText(
        QRectF(DST.left() + DST.height(), DST.top(), DST.width() - DST.height(), DST.height()),
        Qt::AlignLeft | Qt::AlignVCenter, row->text());
}

void TArrangeFrame::EnsureViews()
{
    // A view is made once and then reused. Later calls only empty it, which keeps its scroll bars
    // and its place in the panel.
    auto make = [](TSelfListView_qipu*& View, QWidget* Panel, TScrollBar* V, TScrollBar* H) {
        if (View) {
            View->ClearAll();
            return;
        }
        View = new TSelfListView_qipu(Panel);
        View->setGeometry(Panel->rect().adjusted(1, 1, -11, -11));
        View->SetFVScrollBar(V);
        View->SetFHScrollBar(H);
        TSelfListView_qipu* view = View;
        View->OnChange = [view](TListObject*) { view->update(); };
        View->show();
    };
    make(FPuView, Panel1, ScrollBar1, ScrollBar2);
    make(FCatagoryView, Panel2, ScrollBar3, ScrollBar4);
}

// Opens the problem sources for the current issue. Category rows are built at once from memory,
// while the textbook tree is filled by the library callbacks. Timer1Timer then shows the area
// according to FOperateStatus, so callers set that status to osArrange beforehand.
void TArrangeFrame::StartArranging()
{
    // Comes first because both the library callbacks and the loop below need the views.
    EnsureViews();
    GetLibFromNetWork();
    FListManager.clear();
    FCurrentWorkList.clear();
    for (int r = 0; r < FRootCatagoryManager.Count(); ++r) {
        const TRootCatagory* root = FRootCatagoryManager.Objects(r);
        TSelfListItem_qipu* top = FCatagoryView->Add(std::unique_ptr<TSelfListItem_qipu>(
            NewRow(FCatagoryView, root->Name, root->ID, QStringLiteral("3"))));
        for (int c = 0; c < root->GetCatagoryCount(); ++c) {
            const TChildCatagory* child = root->GetItem(c);
            if (child)
                top->AddItem(std::unique_ptr<TSelfListItem_qipu>(
                    NewRow(FCatagoryView, child->Name, child->ID, QStringLiteral("3"))));
        }
    }
    FCatagoryView->update();
    ShowLoading(QStringLiteral("正在加载棋谱库,请稍后..."));
    Timer1.Start();
}

void TArrangeFrame::GetLibFromNetWork()
{
    TLibrarySystem* lib = LibrarySystem();
    // Needs a library system and a user name. Without either it only logs, and the textbook tree
    // stays empty as EnsureViews left it.
    if (!lib || FContext.CurrentUserName.isEmpty()) {
        TLogger::GetInstance().d(QStringLiteral("ArrangeF"), this,
                                 QStringLiteral("Logic Error @GetLibFromNetWork in TArrangeFrame"));
        return;
    }
    // Callbacks test the flag twice: lock() fails once the frame's flag is gone, and the value is
    // false while the destructor is running. The handlers are set before the request so that an
    // early answer finds them.
    const std::weak_ptr<bool> alive = FAlive;
    lib->OnRequestComplete = [this, alive](const QString&) {
        if (alive.lock() && *alive.lock())
            FillTextbookView();
    };
    // When the request fails, the libraries last kept in the local database are used instead and
    // the tree is filled the same way. A cancelled request is no failure and changes nothing.
    lib->OnGetDataError = [this, alive, lib](const QString& Text) {
        if (!alive.lock() || !*alive.lock() || Text == CancelledRequestText)
            return;
        lib->LoadLibListFromDatabase();
        FillTextbookView();
    };
    lib->GetLibraryList(FContext.CurrentUserName);
}

// The three heading rows have empty values, so a click on them only folds or unfolds. Without a
// library system they are shown empty.
void TArrangeFrame::FillLibraryNodes()
{
    TSelfListItem_qipu* top = FPuView->Add(std::unique_ptr<TSelfListItem_qipu>(
        NewRow(FPuView, QStringLiteral("自定义棋谱"), QString(), QString())));
    TSelfListItem_qipu* mine = top->AddItem(std::unique_ptr<TSelfListItem_qipu>(
        NewRow(FPuView, QStringLiteral("我的习题库"), QString(), QString())));
    TSelfListItem_qipu* school = top->AddItem(std::unique_ptr<TSelfListItem_qipu>(
        NewRow(FPuView, QStringLiteral("学校习题库"), QString(), QString())));
    TLibrarySystem* lib = LibrarySystem();
    if (!lib)
        return;
    for (const auto& library : lib->Items) {
        // A library whose user name equals the current user's goes under their own node; the rest
        // go under the school's.
        TSelfListItem_qipu* holder = library->UserName == FContext.CurrentUserName ? mine : school;
        holder->AddItem(std::unique_ptr<TSelfListItem_qipu>(
            NewRow(FPuView, library->Name, library->ID, QStringLiteral("2"))));
    }
}

// Rebuilds the whole tree, the library nodes first and the textbooks after them. It can run
// several times, since each library answer leads here, so the old rows are cleared first.
void TArrangeFrame::FillTextbookView()
{
    if (!FPuView)
        return;
    FPuView->ClearAll();
    FillLibraryNodes();
    QByteArray text;
    if (FTotalZipRecord) {
        TMemoryStream member;
        // The member may be in the legacy code page; decoding it and encoding it again hands the
        // parser UTF-8 in either case.
        if (FTotalZipRecord->LoadFileFromPackage(QStringLiteral("total.txt"), member))
            text = DecodeFileText(member.Bytes()).toUtf8();
    }
    std::vector<textbookTree::TTreeNode> nodes;
    const textbookTree::TTreeParse parsed = textbookTree::ParseTotalTree(text, nodes);
    // The message appears only when a package is there but its tree is empty. Any other result
    // than Ok leaves just the library nodes, without a message.
    if (parsed == textbookTree::TTreeParse::Empty && FTotalZipRecord) {
        ShowInfoBox(QStringLiteral("数据不能为空"), ArrangeCaption);
    } else if (parsed == textbookTree::TTreeParse::Ok) {
        // Adds one level of nodes and calls itself for the children. AddItem hands back the row
        // now owned by the tree, so it can serve as the parent of the next level; a null parent
        // puts the row at the top level.
        std::function<void(TSelfListItem_qipu*, const std::vector<textbookTree::TTreeNode>&)> add =
            [&](TSelfListItem_qipu* Parent, const std::vector<textbookTree::TTreeNode>& Nodes) {
                for (const textbookTree::TTreeNode& node : Nodes) {
                    auto row = std::unique_ptr<TSelfListItem_qipu>(
                        NewRow(FPuView, node.Name, node.Value, QStringLiteral("1")));
                    TSelfListItem_qipu* added =
                        Parent ? Parent->AddItem(std::move(row)) : FPuView->Add(std::move(row));
                    add(added, node.Children);
                }
            };
        add(nullptr, nodes);
    }
    FPuView->update();
}

// Compares the title the view derives for each row, not the raw caption. The first match wins; no
// view or no match gives null.
TSelfListItem_qipu* TArrangeFrame::FindRow(TSelfListView_qipu* View, const QString& Title) const
{
    if (!View)
        return nullptr;
    for (int i = 0; i < View->Count(); ++i) {
        TSelfListItem_qipu* row = View->Items(i);
        if (View->getWorkTitleInf(row) == Title)
            return row;
    }
    return nullptr;
}

// Every click folds or unfolds the row; only a row without children and with a value goes on to
// load problems. What it loads depends on the Source set in NewRow.
void TArrangeFrame::PuItemMouseUp(TSelfListItem_qipu* Item)
{
    if (!Item)
        return;
    Item->SetFCollapse(!Item->Collapse());
    auto* content = dynamic_cast<TMenuContent*>(Item->Data());
    if (Item->ChildrenCount() > 0 || !content || content->FileName.trimmed().isEmpty())
        return;
    if (content->Source == QLatin1String("1")) {
        FCurrentChoosePath = FPuView->getWorkPathInf(Item);
        FCurrentChooseTitle = FPuView->getWorkTitleInf(Item);
        // Has to run before the preview is filled: it sets FCurrentZipRecord and FCurrentWorkList,
        // which are passed to it below. The path and title are kept because
        // AnalysisAddMsgFromPreview builds the stored problem from them.
        LoadTextbookList(FCurrentChoosePath);
        EnsurePreviewFrame();
        FPreviewFrame->AddPreviewToFrame(FCurrentZipRecord, FCurrentWorkList,
                                         FHistoryWorkList.get(), FCurrentChoosePath);
    } else if (content->Source == QLatin1String("2")) {
        TLibrarySystem* lib = LibrarySystem();
        if (!lib)
            return;
        // The ID is copied because the row and its content may be gone by the time the download
        // ends, if the tree is rebuilt meanwhile.
        const QString libId = content->FileName;
        FCurrentChooseTitle = content->ShowText;
        const std::weak_ptr<bool> alive = FAlive;
        lib->OnTaskFinished = [this, alive, lib, libId](const QString&) {
            if (!alive.lock() || !*alive.lock())
                return;
            // The library is looked up afresh by ID when the task ends, as the list may have
            // changed since the click. FCurrentLib becomes null if it is gone, and adding a
            // problem from it then does nothing.
            TCMSLibrary* chosen = lib->Items.Has(libId);
            FCurrentLib = chosen;
            if (!chosen)
                return;
            std::vector<TCMSQuestion*> questions;
            for (const auto& q : chosen->PrjContent) {
                // A question without data in memory is read from the local database before it goes
                // to the preview. The pointers collected here stay owned by the library.
                if (!q->ChessData || q->ChessData->Size() == 0)
                    lib->LoadChessDataFromDatabase(libId, q->FileName);
                questions.push_back(q.get());
            }
            EnsurePreviewFrame();
            FPreviewFrame->AddPreviewToFrame(FHistoryWorkList.get(), questions);
        };
        lib->GetAllChessDataOfALibrary(libId, FContext.CurrentUserName);
    } else if (content->Source == QLatin1String("3")) {
        ChooseCategory(FCatagoryView->getWorkPathInf(Item));
    }
}

::tZipRecord* TArrangeFrame::GetPackage(const QString& PackageName)
{
    // One cache of the inner packages serves the textbook tree and the categories.
    return TLocalExerciseManager::GetInstance(FContext, FContext.DataFolder() +
                                                            QStringLiteral("homework.dat"))
        .GetZipRecord(PackageName);
}

// Turns a textbook path into the names of its problems. The path is cut into package, member and
// selector; the member is a text list whose kind decides how the names are read from it.
void TArrangeFrame::LoadTextbookList(const QString& Path)
{
    const textbookTree::TTextbookPath p = textbookTree::CutTextbookPath(Path);
    FCurrentZipRecord = GetPackage(p.Package);
    if (p.Member.isEmpty() || !FCurrentZipRecord)
        return;
    TMemoryStream member;
    if (!FCurrentZipRecord->LoadFileFromPackage(p.Member, member))
        return;
    FListManager.clear();
    FCurrentWorkList.clear();
    FListManager = MemberLines(member);
    switch (textbookTree::ListKindOf(p.Member)) {
    case textbookTree::TListKind::Txt:
        FCurrentWorkList = textbookTree::TxtProblemNames(FListManager, p.Selector);
        break;
    case textbookTree::TListKind::Prj:
        FCurrentWorkList = textbookTree::ThirdFieldNames(FListManager);
        break;
    // This kind is only a pointer: the member leads to a second list in the same package, which is
    // then read like the Prj kind. If that list is missing, both lists end up empty.
    case textbookTree::TListKind::File: {
        const QString listMember = textbookTree::FileListMember(p);
        TMemoryStream inner;
        if (listMember.isEmpty() || !FCurrentZipRecord->LoadFileFromPackage(listMember, inner)) {
            FListManager.clear();
            break;
        }
        FListManager = MemberLines(inner);
        FCurrentWorkList = textbookTree::ThirdFieldNames(FListManager);
        break;
    }
    case textbookTree::TListKind::Other:
        break;
    }
}

// Builds two tables from the category package: the tree of root and child categories, and the flat
// list of problems that ChooseCategory filters.
void TArrangeFrame::ReadCategories()
{
    if (!FClassifyRecord)
        return;
    TMemoryStream types;
    if (FClassifyRecord->LoadFileFromPackage(QStringLiteral("alltype.txt"), types)) {
        for (const QString& line : MemberLines(types)) {
            textbookTree::TCategoryLine c;
            if (!textbookTree::ParseCategoryLine(line, c))
                continue;
            // Each line names a root and a child. The first line with a root ID creates the root
            // and later ones find it, so two lines with the same root give one root with two
            // children. The index taken after adding relies on AddObject appending at the end.
            int r = IndexOfKey(FRootCatagoryManager, c.RootId);
            if (r < 0) {
                auto root = std::make_unique<TRootCatagory>();
                root->Name = c.RootName;
                root->ID = c.RootId;
                FRootCatagoryManager.AddObject(c.RootId, std::move(root));
                r = FRootCatagoryManager.Count() - 1;
            }
            auto child = std::make_unique<TChildCatagory>();
            child->Name = c.ChildName;
            child->ID = c.ChildId;
            child->ParentID = c.RootId;
            FRootCatagoryManager.Objects(r)->AddItem(c.ChildId, std::move(child));
        }
    }
    TMemoryStream all;
    if (FClassifyRecord->LoadFileFromPackage(QStringLiteral("AllTimu.txt"), all)) {
        for (const QString& line : MemberLines(all)) {
            if (line.trimmed().isEmpty())
                continue;
            auto item = std::make_unique<TSingleClassifyItem>(line);
            // The key is copied out first: once item is moved into the call, reading ExerciseID
            // from it would go through a null pointer, and the order in which arguments are
            // evaluated is not fixed.
            const QString id = item->ExerciseID;
            FClassifyExerciseManager.AddObject(id, std::move(item));
        }
    }
}

// Shows the problems of one category. The path is cut at the backquotes, so a path 12`7 means root
// 12 and child 7.
void TArrangeFrame::ChooseCategory(const QString& Path)
{
    QString rest = Path, rootId, childId;
    trimmed::CutFirstField(rest, QLatin1Char('`'), rootId);
    trimmed::CutFirstField(rest, QLatin1Char('`'), childId);
    const int r = IndexOfKey(FRootCatagoryManager, rootId);
    if (r >= 0) {
        const TRootCatagory* root = FRootCatagoryManager.Objects(r);
        const TChildCatagory* child = root->GetItem(childId);
        FCurrentChooseTitle =
            root->Name + QLatin1Char('(') + (child ? child->Name : QString()) + QLatin1Char(')');
    } else {
        FCurrentChooseTitle = QStringLiteral("分类题");
    }
    FCurrentExerciseList.clear();
    for (int i = 0; i < FClassifyExerciseManager.Count(); ++i) {
        TSingleClassifyItem* item = FClassifyExerciseManager.Objects(i);
        QString field;
        // CategoryField fetches the problem's value for this root; the problem belongs here when
        // the value equals the child's ID.
        if (textbookTree::CategoryField(*item, rootId, field) && field == childId)
            FCurrentExerciseList.push_back(item);
    }
    FSelectedClassifyStreamList.Clear();
    for (TSingleClassifyItem* item : FCurrentExerciseList) {
        // Package and file are joined by a backquote as the key. AnalysisAddMsgFromPreview splits
        // the same key again, so both places have to keep this form.
        const QString name = item->PackageName + QLatin1Char('`') + item->FileName;
        // A problem listed twice keeps its first place; the order stays the list's.
        if (IndexOfKey(FSelectedClassifyStreamList, name) >= 0)
            continue;
        ::tZipRecord* package = GetPackage(item->PackageName);
        auto stream = std::make_unique<TMemoryStream>();
        // A problem whose package is missing, whose member can't be read or whose data is empty is
        // left out, so each stream in the list has content.
        if (!package || !package->LoadFileFromPackage(GetFileMainName(item->FileName), *stream) ||
            stream->Size() == 0)
            continue;
        FSelectedClassifyStreamList.AddObject(name, std::move(stream));
    }
    EnsurePreviewFrame();
    FPreviewFrame->AddPreviewToFrame(FHistoryWorkList.get(), &FSelectedClassifyStreamList,
                                     TPuLoadModeEnum::lmClassifyStream);
}

// ----- adding a problem

void TArrangeFrame::AnalysisAddMsgFromPreview(const QString& AMsg)
{
    // The message is the name, a space and the source number, the same 1, 2 or 3 as in the rows:
    // a.sgf 1 means the textbook problem a.sgf. Each branch finds the problem's place in its list
    // and its title, package, file and ID; an unknown source adds nothing.
    QString source = AMsg, fileName;
    CutFirstField(source, QLatin1Char(' '), fileName);
    source = source.trimmed();
    int position = -1;
    QString title, package, file, workId;
    if (source == QLatin1String("1")) {
        position = IndexOfText(FCurrentWorkList, fileName);
        // Positions count from 0 and titles from 1, so the third name of the list becomes 第3题.
        title = FCurrentChooseTitle + QStringLiteral("->第") + QString::number(position + 1) +
                QStringLiteral("题");
        QString path = FCurrentChoosePath;
        trimmed::CutFirstField(path, QLatin1Char('`'), package);
        file = fileName;
        // Textbook and category problems form the ID the same way, from the main names of package
        // and file, so the same file in the same package gets one ID whichever tree it came from.
        workId = GetFileMainName(package) + QLatin1Char('`') + GetFileMainName(fileName);
    } else if (source == QLatin1String("3")) {
        position = IndexOfKey(FSelectedClassifyStreamList, fileName);
        title = FCurrentChooseTitle;
        const int tick = fileName.indexOf(QLatin1Char('`'));
        package = tick >= 0 ? fileName.left(tick) : fileName;
        // The key made in ChooseCategory is split at its backquote: p.zip`q.sgf gives the package
        // p.zip and the file q.sgf. Without a backquote the whole name is the package and the file
        // is empty.
        file = tick >= 0 ? fileName.mid(tick + 1).trimmed() : QString();
        workId = GetFileMainName(package) + QLatin1Char('`') + GetFileMainName(file);
    } else if (source == QLatin1String("2")) {
        if (!FCurrentLib)
            return;
        TCMSQuestion* q = FCurrentLib->PrjContent.Has(fileName);
        if (!q)
            return;
        for (int i = 0; i < FCurrentLib->PrjContent.Count(); ++i) {
            if (FCurrentLib->PrjContent.Items(i) == q)
                position = i;
        }
        title = QStringLiteral("自定义题") + QString::number(position + 1);
        package = FCurrentLib->Name;
        file = q->FileName;
        // The ID uses the library's ID, while the package field holds its name for display.
        workId = FCurrentLib->ID + QLatin1Char('`') + q->FileName;
    } else {
        return;
    }
    TSingleHomeWork work;
    work.Title = title;
    work.WorkID = workId;
    work.PackageName = package;
    work.FileName = file;
    work.FileSource = source;
    work.BelongTo = FCurrentWorkSeriesNumber;
    work.UpdateTime = Now();
    if (FContext.TipFrame) {
        // The prompt overlay is shared by the whole program and only placed here; the destructor
        // hands it back.
        FContext.TipFrame->PlaceIn(lyt_showMessage);
        FContext.TipFrame->ShowTip(QStringLiteral("添加成功！"), 2000);
    }
    if (FHomeWorkDB)
        FHomeWorkDB->InsertANewHomework(work);
    // The list is read again from the store, so it holds what was stored and in the right order,
    // before the preview is told which entry has been used.
    ReloadIssueProblems();
    if (FPreviewFrame)
        FPreviewFrame->DisableTheSpecialPreview(position);
}

void TArrangeFrame::ReloadIssueProblems()
{
    // Afterwards FHistoryWorkList is not null: a missing store, a failed search or a null result
    // gives an empty list, so it can be passed to the preview without a test.
    FHistoryWorkList.reset();
    if (FHomeWorkDB) {
        try {
            FHistoryWorkList = FHomeWorkDB->SearchHomework(FCurrentWorkSeriesNumber);
        } catch (const std::exception& e) {
            ShowInfoBox(QStringLiteral("Error in ReloadIssueProblems:") +
                            QString::fromUtf8(e.what()),
                        ArrangeCaption);
        }
    }
    if (!FHistoryWorkList) {
        FHistoryWorkList = std::make_unique<TObjectStringList<TSingleHomeWork>>();
        return;
    }
    // Oldest first: the order they were added in, a renewed problem at the end.
    std::vector<std::pair<QString, std::unique_ptr<TSingleHomeWork>>> items;
    // The objects are moved out, sorted and put back, since the list itself owns them. The loop
    // relies on ExtractObject leaving the emptied entry in place; otherwise the indexes would
    // shift.
    for (int i = 0; i < FHistoryWorkList->Count(); ++i)
        items.emplace_back(FHistoryWorkList->Strings(i), FHistoryWorkList->ExtractObject(i));
    // The sort is stable, so problems with the same update time keep the order the store gave
    // them.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.second->UpdateTime < b.second->UpdateTime;
    });
    FHistoryWorkList->Clear();
    for (auto& item : items)
        FHistoryWorkList->AddObject(item.first, std::move(item.second));
}

// ----- the work area

void TArrangeFrame::EnsurePreviewFrame()
{
    // The frame is made at first need and then kept, whichever area shows it. Host and OnSendOut
    // lead back to this object, which is why the destructor clears both.
    if (FPreviewFrame)
        return;
    FPreviewFrame = new TPreviewFrame(lyt_normalContainer);
    FPreviewFrame->setGeometry(lyt_normalContainer->rect());
    FPreviewFrame->Host = this;
    FPreviewFrame->OnSendOut = [this](QString& Msg) {
        if (Msg == QLatin1String("submit"))
            SubmitArrangedHomework();
    };
    FPreviewFrame->show();
}

void TArrangeFrame::ShowPreviewFrameIn(QWidget* Layer)
{
    if (!FPreviewFrame)
        return;
    if (FPreviewFrame->parentWidget() != Layer)
        FPreviewFrame->setParent(Layer);
    // A change of parent hides a widget in Qt and leaves it at its old geometry, so it is fitted
    // and shown again each time.
    FPreviewFrame->setGeometry(Layer->rect());
    FPreviewFrame->show();
}

// Carries out what a menu action asked for. The action only sets FOperateStatus, puts up the
// loading overlay and starts the timer, so the overlay can be painted before the loading done
// here. The timer is stopped first because one start stands for one run.
void TArrangeFrame::Timer1Timer()
{
    Timer1.Stop();
    EnsurePreviewFrame();
    switch (FOperateStatus) {
    case TOperateStatusType::osArrange:
        ShowPreviewArea();
        break;
    case TOperateStatusType::osCheckLocalArrangedWork:
    case TOperateStatusType::osCheckLocalSubmitedWork:
        // The stored issue's records, with delete buttons while it is not submitted.
        LoadLocalStreams();
        FPreviewFrame->AddPreviewToFrame(&FHistoryWorkStreamList,
                                         FOperateStatus ==
                                             TOperateStatusType::osCheckLocalArrangedWork);
        ShowPreviewArea();
        break;
    case TOperateStatusType::osCheckHistoryArrangedWork:
        FPreviewFrame->AddPreviewToFrame(&FHistoryWorkStreamList, false);
        ShowPreviewArea();
        break;
    case TOperateStatusType::osCheckHomeworkStatus:
        // The problems with the student's answers and marks.
        FPreviewFrame->AddPreviewToFrame(&FHistoryWorkStreamList, FCurrentHomeworkStatus.get());
        ShowPreviewArea();
        break;
    case TOperateStatusType::osCheckLocalArrangedSeries:
        ShowLocalWorkSeries();
        ShowWorkAlone(lyt_showArranged);
        break;
    case TOperateStatusType::osCheckPlatformHomework:
        // The platform homework's problems, four by two.
        if (FPlatformWorkManager)
            FPreviewFrame->AddPreviewToFrame(FPlatformWorkManager->PlatformHomework.get());
        ShowPreviewArea();
        FWorkHost->Close(lyt_platformWork);
        break;
    case TOperateStatusType::osNone:
        break;
    }
    // Runs for every status, osNone included, so the overlay doesn't stay up after a tick that had
    // nothing to load.
    ssLayout->hide();
    HideLoading();
}

void TArrangeFrame::ShowWorkAlone(QWidget* Layer)
{
    for (QWidget* layer : FWorkHost->Layers()) {
        if (layer != Layer)
            FWorkHost->Close(layer);
    }
    FWorkHost->Show(Layer);
}

void TArrangeFrame::ShowPreviewArea()
{
    // An issue being composed or a stored one starts afresh; a submitted issue's problems and
    // a platform homework's lie over the status or platform frame that the return goes back to.
    switch (FOperateStatus) {
    case TOperateStatusType::osArrange:
    case TOperateStatusType::osCheckLocalArrangedWork:
    case TOperateStatusType::osCheckLocalSubmitedWork:
        ShowWorkAlone(lyt_preview);
        break;
    default:
        FWorkHost->Show(lyt_preview);
        break;
    }
    // These two states have no use for the preview frame, so only the layer is switched.
    if (FOperateStatus == TOperateStatusType::osNone ||
        FOperateStatus == TOperateStatusType::osCheckLocalArrangedSeries)
        return;
    // While composing, the preview shares the area with the source tabs; for viewing it gets the
    // full width. The two containers have the same rectangle, so one is hidden when the other is
    // shown.
    if (FOperateStatus == TOperateStatusType::osArrange) {
        lyt_homeworkAdd->show();
        lyt_homeworkAdd->raise();
        lyt_homeworkPreview->hide();
        ShowPreviewFrameIn(lyt_normalContainer);
    } else {
        lyt_homeworkPreview->show();
        lyt_homeworkPreview->raise();
        lyt_homeworkAdd->hide();
        ShowPreviewFrameIn(lyt_homeworkPreview);
    }
}

void TArrangeFrame::img_addHomeworkClick()
{
    // The status is set before StartArranging because the timer started there reads it.
    FOperateStatus = TOperateStatusType::osArrange;
    if (FPreviewFrame)
        FPreviewFrame->BackPress();
    StartArranging();
    if (FCurrentWorkSeriesItem) {
        const TWorkSeries& s = *FCurrentWorkSeriesItem;
        ShowIssueHeader(s.Title, s.Grade, s.HasSubmit,
                        QLocale().toString(s.ArrangeDate, QLocale::ShortFormat), s.ClassRoomName);
    }
    // Comes after ShowIssueHeader, which shows the add button for any issue not yet submitted;
    // here the user is already adding.
    img_addHomework->hide();
    img_back->hide();
    img_checkArranged->show();
}

void TArrangeFrame::img_localArrangedClick()
{
    if (LoadingShown())
        return;
    SetMenuPicture(img_localArranged, 3);
    SetMenuPicture(img_historyArranged, 4);
    ShowLoading(QStringLiteral("正在加载已选题目,请稍后..."));
    Timer1.Start();
    // Setting the status after the start relies on the timer not firing inside Start(), but only
    // once control is back in the event loop.
    FOperateStatus = TOperateStatusType::osCheckLocalArrangedSeries;
}

void TArrangeFrame::OpenOneLocalWorkSeries(const TWorkSeries& workSeries)
{
    SetMenuPicture(img_localArranged, 2);
    FWorkHost->Close(lyt_showArranged);
    FCurrentWorkSeriesNumber = workSeries.SeriesNumber;
    // The issue is copied, so the current one doesn't depend on how long the list keeps its item.
    FCurrentWorkSeriesItem = std::make_unique<TWorkSeries>();
    workSeries.AssignTo(*FCurrentWorkSeriesItem);
    img_checkArrangedClick();
}

// Returns true only if the user agreed and the series itself was deleted; callers can keep their
// row on false.
bool TArrangeFrame::DeleteOneLocalWorkSeries(const TWorkSeries& AWorkSeries)
{
    if (MessageDlg(QStringLiteral("确定从本地删除该期作业吗？"), TMsgButtons::OKCancel,
                   ArrangeCaption) != mrOk)
        return false;
    if (!FHomeWorkDB || !FWorkSeriesDB)
        return false;
    // The problems go before their issue. If the second step fails, the issue is still listed and
    // can be deleted again, whereas the other order could leave problems that belong to no issue.
    FHomeWorkDB->DeleteHomeworkByBelongTo(AWorkSeries.SeriesNumber);
    return FWorkSeriesDB->DeleteWorkSeriesBySerialNumber(AWorkSeries.SeriesNumber);
}

void TArrangeFrame::img_customedWorkClick()
{
    if (LoadingShown())
        return;
    // The editor covers the whole frame, the menu too.
    FFrameHost->Show(xitiLayout);
    // The editor is created on first use and kept, but its board is set up anew on every opening.
    if (!historyBoardFrame) {
        historyBoardFrame = new ThistoryboardFrame(FContext, xitiLayout);
        historyBoardFrame->OnSendOut = [this](QString& Msg) { OnBoardEditorWord(Msg); };
    }
    TFrameHost::Fill(xitiLayout, historyBoardFrame);
    historyBoardFrame->InitBoard();
    historyBoardFrame->SetFormPos(x(), y());
}

void TArrangeFrame::OnBoardEditorWord(QString& Msg)
{
    if (Msg == u"back") {
        FFrameHost->Close(xitiLayout);
        // The libraries may have changed: the problem sources are read again.
        if (!lyt_homeworkAdd->isHidden())
            img_addHomeworkClick();
    } else if (Msg == u"pos") {
        // The word is passed on to the owner in a fresh string, since OnSendOut takes it by
        // reference and could change it.
        QString word = QStringLiteral("pos");
        if (OnSendOut)
            OnSendOut(word);
    }
}

void TArrangeFrame::img_returnBackClick()
{
    // The frame doesn't close itself; it sends the word close and leaves the rest to its owner.
    QString msg = QStringLiteral("close");
    if (OnSendOut)
        OnSendOut(msg);
}

void TArrangeFrame::Timer2Timer()
{
    // Stopping the timer makes it a single shot, so one start hides the notice once.
    Timer2.Stop();
    ssLayout->hide();
}

void TArrangeFrame::ShowLoading(const QString& Text)
{
    Text1->setText(Text);
    Image4->show();
    // Raised each time, as another overlay may have been brought to the front since.
    Image4->raise();
}

void TArrangeFrame::HideLoading()
{
    if (!Image4->isHidden())
        Image4->hide();
}

void TArrangeFrame::ShowNotice(const QString& Text, bool AutoHide)
{
    tishiText->setText(Text);
    ssLayout->show();
    ssLayout->raise();
    ssLayout->update();
    // Without AutoHide the strip stays until something else hides it, as Timer1Timer does at its
    // end.
    if (AutoHide)
        Timer2.Start();
}

} // namespace homework
