/*
 * Lets a student choose an exercise category on two levels, preview the problems filed under it
 * and open one for practice. FirstLoad reads two text members of classify.dat through the free
 * reader functions into lists the frame owns. Tiles and circles send "observe" messages that reach
 * ChooseRoot and ChooseSub; the latter filters the problems, loads their files as streams and
 * hands them to the preview, whose messages come back to HandlePreviewEvent. Tiles, circles and
 * filtered lists hold plain pointers into the owned lists, so those must not be reread while in
 * use. Going back saves the choice and reports it.
 */
#include "homework/ClassifyF.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "homework/CommonUtils.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/LocalExercise.h"
#include "homework/StudentPreviewF.h"
#include "homework/frameHost.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/spinIndicator.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/pictureFit.h"

namespace homework {
namespace classifyParts {

const QString LoadingText = QStringLiteral("正在加载中，请稍后...");
const QString TileFont = QStringLiteral("微软雅黑");
const QColor RootTextColour(0x56, 0x27, 0x0F);

// Consumes the field from Text, so the order in which callers cut is the field order of the line,
// and a field that is not wanted still has to be cut to reach the next.
QString CutField(QString& Text)
{
    QString field;
    GetHeadString(Text, u'`', field);
    return field;
}

// The lines of a package member's text, decoded as files are.
QStringList MemberLines(forzuoye::tZipRecord* Record, const QString& Name)
{
    // A package that did not open and a member that is not there both give an empty list, so the
    // readers then produce empty lists and the page simply has no tiles.
    if (!Record)
        return {};
    TMemoryStream stream;
    if (!Record->LoadFileFromPackage(Name, stream))
        return {};
    return DecodeFileText(stream.Bytes()).split(u'\n');
}

// The left triangle is the right one mirrored in the 80 wide picture: x 20 becomes 60 and x 65
// becomes 15. Grey stands for an arrow that leads nowhere.
QImage ArrowPicture(bool Right, bool Enabled)
{
    QImage image(80, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Enabled ? QColor(0xE0, 0x8A, 0x2A) : QColor(0xB0, 0xA8, 0xA0));
    const QPointF right[] = {{20, 15}, {65, 50}, {20, 85}};
    const QPointF left[] = {{60, 15}, {15, 50}, {60, 85}};
    p.drawPolygon(Right ? right : left, 3);
    return image;
}

QImage BackArrow()
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x74, 0x1A));
    p.drawEllipse(QRectF(2, 2, 56, 56));
    p.setBrush(Qt::white);
    const QPointF arrow[] = {{38, 16}, {20, 30}, {38, 44}};
    p.drawPolygon(arrow, 3);
    return image;
}

} // namespace classifyParts

// ---- the index readers

void ReadClassifyTypes(const QString& Text, TRootList& Roots)
{
    using classifyParts::CutField;
    // Destroys the categories read before, and with them whatever the Root and Child pointers of
    // the tiles point to; the tiles have to be laid out anew after a second reading.
    Roots.clear();
    for (const QString& raw : Text.split(u'\n')) {
        // Trimming also removes the carriage return that splitting on the line feed leaves behind.
        QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        CutField(line); // the serial
        auto child = std::make_unique<TChildCatagory>();
        child->ID = CutField(line);
        child->ParentID = CutField(line);
        child->Name = CutField(line);
        const QString rootName = CutField(line);
        // A root is created when its first child turns up, so Roots keeps the order of first
        // appearance. ChooseRoot takes the root with ID n from position n - 1, so the index has to
        // introduce the roots in the order 1, 2, 3. The root name of later lines is cut but not
        // used.
        TRootCatagory* root = nullptr;
        for (const auto& r : Roots) {
            if (r->ID == child->ParentID)
                root = r.get();
        }
        if (!root) {
            auto created = std::make_unique<TRootCatagory>();
            created->ID = child->ParentID;
            created->Name = rootName;
            created->GetCatagoryType();
            root = created.get();
            Roots.push_back(std::move(created));
        }
        // Copied first, because the same call moves child away and the order in which arguments
        // are evaluated is not fixed; reading child->ID inside the call could meet a null pointer.
        const QString key = child->ID;
        root->AddItem(key, std::move(child));
    }
}

void ReadClassifyProblems(const QString& Text, TClassifyItems& Items)
{
    // The filtered lists hold plain pointers to these items, so a list made from an earlier
    // reading must not be used after this.
    Items.clear();
    for (const QString& raw : Text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (!line.isEmpty())
            Items.push_back(std::make_unique<TSingleClassifyItem>(line));
    }
}

// Maps a root type to the problem field that holds the child ID chosen under that root. rcNone has
// no field and gives an empty string.
QString ClassifyFieldOf(const TSingleClassifyItem& Item, TRootCatagoryEnum Type)
{
    switch (Type) {
    case TRootCatagoryEnum::rcGrade:
        return Item.Grade;
    case TRootCatagoryEnum::rcClassify:
        return Item.Classify;
    case TRootCatagoryEnum::rcEatMethod:
        return Item.EatChessBasicMethod;
    case TRootCatagoryEnum::rcKillMethod:
        return Item.KillChessBasicMethod;
    case TRootCatagoryEnum::rcKillType:
        return Item.KillChessBasicType;
    case TRootCatagoryEnum::rcLiveMethod:
        return Item.LiveChessBasicMethod;
    case TRootCatagoryEnum::rcNormalDieOrLive:
        return Item.NormalDeadOrLiveShape;
    case TRootCatagoryEnum::rcNormalHand:
        return Item.NormalHandType;
    case TRootCatagoryEnum::rcNone:
        break;
    }
    return {};
}

// Starts a filter from the owned list by borrowing plain pointers; the result is valid only while
// Items keeps its elements. The overload below does the matching and can narrow its own result
// further.
std::vector<const TSingleClassifyItem*>
FilterClassify(const TClassifyItems& Items, TRootCatagoryEnum Type, const QString& ChildId)
{
    std::vector<const TSingleClassifyItem*> all;
    all.reserve(Items.size());
    for (const auto& item : Items)
        all.push_back(item.get());
    return FilterClassify(all, Type, ChildId);
}

std::vector<const TSingleClassifyItem*>
FilterClassify(const std::vector<const TSingleClassifyItem*>& Items, TRootCatagoryEnum Type,
               const QString& ChildId)
{
    std::vector<const TSingleClassifyItem*> out;
    // Needed because the field of rcNone is empty: without this return an empty ChildId would
    // match every problem.
    if (Type == TRootCatagoryEnum::rcNone)
        return out;
    for (const TSingleClassifyItem* item : Items) {
        if (ClassifyFieldOf(*item, Type) == ChildId)
            out.push_back(item);
    }
    return out;
}

// Finds the categories of the other kind that a set of problems touches: techniques when the
// problems were picked by grade, grades when they were picked by technique. The entries are fresh
// copies owned by the caller, so they do not depend on the lifetime of the index's children.
TChildList RelatedCategories(const TRootList& Roots, TRootCatagoryEnum RootType,
                             const std::vector<const TSingleClassifyItem*>& Problems)
{
    auto rootOf = [&](const QString& Id) -> TRootCatagory* {
        for (const auto& r : Roots) {
            if (r->ID == Id)
                return r.get();
        }
        return nullptr;
    };
    TChildList out;
    QSet<QString> names;
    auto add = [&](TRootCatagory* Root, const QString& Id) {
        if (!Root)
            return;
        const TChildCatagory* child = Root->GetItem(Id);
        // Names decide what counts as a duplicate, not IDs: when two roots have a child of the
        // same name, the first one met is listed and the other left out.
        if (!child || names.contains(child->Name))
            return;
        names.insert(child->Name);
        auto related = std::make_unique<TChildCatagory>();
        related->Name = child->Name;
        related->ID = child->ID;
        // The parent ID travels with the copy because a child ID is looked up within its root; a
        // "reload" message in HandlePreviewEvent names both.
        related->ParentID = Root->ID;
        out.push_back(std::move(related));
    };
    if (RootType == TRootCatagoryEnum::rcGrade) {
        // Slot t - 2 holds the root with ID t, so root 2 is in slot 0 and root 8 in slot 6. A root
        // absent from the index leaves a null slot, which add skips.
        TRootCatagory* techniques[7];
        for (int t = 2; t <= 8; ++t)
            techniques[t - 2] = rootOf(QString::number(t));
        for (const TSingleClassifyItem* p : Problems) {
            for (int t = 2; t <= 8; ++t) {
                // The same number t serves as root ID and as enum value, so the enum has to keep
                // the numbering of the index's roots.
                const QString value = ClassifyFieldOf(*p, TRootCatagoryEnum(t));
                // A field of "0" means the problem has no category of this kind.
                if (value != QLatin1String("0"))
                    add(techniques[t - 2], value);
            }
        }
        return out;
    }
    TRootCatagory* levels = rootOf(QStringLiteral("1"));
    for (const TSingleClassifyItem* p : Problems) {
        if (p->Grade != QLatin1String("0"))
            add(levels, p->Grade);
    }
    // Ids that are no numbers compare equal, so they keep their order.
    std::stable_sort(out.begin(), out.end(), [](const auto& A, const auto& B) {
        bool okA = false, okB = false;
        const int64_t a = A->ID.toLongLong(&okA), b = B->ID.toLongLong(&okB);
        return okA && okB && a < b;
    });
    return out;
}

// Reads back the line img_backClick writes: root ID, root name, sub ID, sub name, each closed by a
// backtick. From "2`Eat`15`Net`" it takes RootId 2, drops the name and takes SubId 15. Names are
// not restored.
void ReadClassifyHistory(const QString& Line, QString& RootId, QString& SubId)
{
    using classifyParts::CutField;
    QString rest = Line;
    RootId = CutField(rest);
    CutField(rest);
    SubId = CutField(rest);
}

// ---- the tiles

TCatagoryTile::TCatagoryTile(QWidget* AOwner, const QImage& Normal, const QImage& Selected,
                             const QImage& Mark, const QColor& TextColour)
    : TBaseCatagoryContainer(AOwner)
{
    FBGBmp = Normal;
    FSelectedBGBmp = Selected;
    auto* mark = new TStretchedPicture(this);
    mark->SetPicture(Mark);
    // The mark lies over part of the tile; letting the mouse through means a click on it still
    // reaches the tile.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->hide();
    FMarkContainer = mark;
    FContentTxt->setWordWrap(true);
    FContentTxt->setAlignment(Qt::AlignCenter);
    QPalette pal = FContentTxt->palette();
    pal.setColor(QPalette::WindowText, TextColour);
    FContentTxt->setPalette(pal);
    setCursor(Qt::PointingHandCursor);
}

void TCatagoryTile::SetSelected()
{
    FIsSelected = true;
    update();
}

void TCatagoryTile::Recovery()
{
    FIsSelected = false;
    update();
}

void TCatagoryTile::mouseReleaseEvent(QMouseEvent* Event)
{
    // Qt sends the release to the widget that got the press, wherever the pointer is by then, so
    // the position test lets a student drag off the tile to cancel.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
}

TBigCatagoryContainer::TBigCatagoryContainer(QWidget* AOwner, const QImage& Normal,
                                             const QImage& Selected, const QImage& Mark)
    : TCatagoryTile(AOwner, Normal, Selected, Mark, classifyParts::RootTextColour)
{
}

// Sends "observe" and the root ID, which the frame's handler turns into ChooseRoot. Because a
// selected tile is silent, clicking it again does not throw the circles back to their first page;
// Recovery makes it clickable again.
void TBigCatagoryContainer::Click()
{
    // A tile already chosen sends nothing.
    if (FIsSelected || !Root)
        return;
    QString word = QStringLiteral("observe ") + Root->ID;
    Raise(FOnSendOut, word);
}

void TBigCatagoryContainer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage& picture = FIsSelected ? FSelectedBGBmp : FBGBmp;
    // The plate covers the whole tile, not repeated.
    if (!picture.isNull())
        DrawPicture(p, QRectF(rect()), picture, TPictureFit::Plate);
}

void TBigCatagoryContainer::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The title takes the bottom fifth, 10 pixels above the edge, and its font grows with it. A
    // tile 180 high has a band of 36 starting at y 134 and a 16 pixel font. The lower bound of 1
    // is there because Qt rejects a pixel size of zero.
    const int textHeight = height() / 5;
    FContentTxt->setGeometry(5, height() - textHeight - 10, std::max(0, width() - 10), textHeight);
    QFont font(classifyParts::TileFont);
    font.setBold(true);
    font.setPixelSize(std::max(1, int(16.0 * textHeight / 36)));
    FContentTxt->setFont(font);
}

TSubCatagoryContainer::TSubCatagoryContainer(QWidget* AOwner, const QImage& Normal,
                                             const QImage& Selected, const QImage& Mark)
    : TCatagoryTile(AOwner, Normal, Selected, Mark, Qt::white)
{
}

// A circle without a child, as resetSubs leaves it, is silent. Otherwise the child's ID goes out
// as "observe" and ends in ChooseSub, which loads the problems again even for the same circle.
void TSubCatagoryContainer::Click()
{
    // Every click sends, a chosen circle's too.
    if (!Child)
        return;
    QString word = QStringLiteral("observe ") + Child->ID;
    Raise(FOnSendOut, word);
}

void TSubCatagoryContainer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QImage& picture = FIsSelected ? FSelectedBGBmp : FBGBmp;
    // The largest centred circle that fits: in a 100 by 80 widget the side is 80 and the left edge
    // is at 10. The clip path cuts the corners off the square picture.
    const int side = std::min(width(), height());
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPainterPath path;
    path.addEllipse(circle);
    p.setClipPath(path);
    if (!picture.isNull())
        DrawPicture(p, circle, picture, TPictureFit::Fill);
}

void TSubCatagoryContainer::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FContentTxt->setGeometry(5, 0, std::max(0, width() - 10), height());
    QFont font(classifyParts::TileFont);
    font.setBold(true);
    // The font follows the label's width, which is the tile's less 10: a circle 110 wide gives 100
    // and an 18 pixel font, one 60 wide gives 50 and 9 pixels.
    font.setPixelSize(std::max(1, int(18.0 * FContentTxt->width() / 100)));
    FContentTxt->setFont(font);
}

// ---- TClassifyFrame

TClassifyFrame::TClassifyFrame(THomeworkContext& Context, QWidget* AOwner)
    : TClassifyFrameBase(AOwner), FContext(Context)
{
    using namespace classifyParts;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xDC));
    setPalette(pal);
    // The result is not used here; the call obtains the shared manager early, and the destructor
    // hands it back through ReleaseInstance.
    localExercise();

    lyt_main = new QWidget(this);
    lyt_main->setObjectName(QStringLiteral("lyt_main"));
    Layout1 = new QWidget(lyt_main);
    img_back = new THoverPicture(BackArrow(), BackArrow(), Layout1);
    img_back->OnClick = [this] { img_backClick(); };
    Layout3 = new QWidget(lyt_main);
    Layout2 = new QWidget(lyt_main);
    img_leftArrow =
        new THoverPicture(ArrowPicture(false, true), ArrowPicture(false, true), Layout2);
    img_leftArrow->OnClick = [this] { LeftArrowClick(); };
    // Has no OnClick. It takes the place of the coloured arrow at the end of the pages, and
    // setArrows keeps one of the two visible.
    img_leftArrowDisable =
        new THoverPicture(ArrowPicture(false, false), ArrowPicture(false, false), Layout2);
    img_rightArrow = new THoverPicture(ArrowPicture(true, true), ArrowPicture(true, true), Layout2);
    img_rightArrow->OnClick = [this] { RightArrowClick(); };
    img_rightArrowDisable =
        new THoverPicture(ArrowPicture(true, false), ArrowPicture(true, false), Layout2);
    Layout6 = new QWidget(Layout2);

    const TImageDataModule* images = FContext.ImageData;
    // Without an image module the tiles get null pictures; their paint methods then draw no plate,
    // but titles and clicks still work.
    auto picture = [images](int Index) {
        return images ? images->base_imageList.Bitmap(Index) : QImage();
    };
    for (int i = 0; i < RootTiles; ++i) {
        auto* tile = new TBigCatagoryContainer(Layout3, picture(4), picture(6), picture(10));
        tile->hide();
        tile->FOnSendOut = [this](QString& Msg) {
            // Works on a copy because CutFirstField removes the word it cuts. "observe 3" leaves
            // "3" for ChooseRoot.
            QString rest = Msg, word;
            CutFirstField(rest, u' ', word);
            if (word == QLatin1String("observe"))
                ChooseRoot(rest.trimmed());
        };
        FRootCatagoryContainerManager << tile;
    }
    for (int i = 0; i < SubCircles; ++i) {
        auto* circle = new TSubCatagoryContainer(Layout6, picture(5), picture(7), picture(10));
        circle->hide();
        circle->FOnSendOut = [this](QString& Msg) {
            QString rest = Msg, word;
            CutFirstField(rest, u' ', word);
            if (word == QLatin1String("observe"))
                ChooseSub(rest.trimmed());
        };
        FSubCatagoryContainerManager << circle;
    }
    const QString index = FContext.DataFolder() + QStringLiteral("classify.dat");
    if (QFile::exists(index)) {
        try {
            forzuoye::UpPackage(index, FClassifyIndexRecord);
        } catch (const std::exception&) {
            // A package that fails to open is treated like one that is not there: the record stays
            // null and MemberLines returns nothing.
            FClassifyIndexRecord.reset();
        }
    }

    FHost = new TFrameHost(this, {lyt_main});
    lyt_preview = FHost->AddLayer(QStringLiteral("lyt_preview"));
    lyt_lyl = FHost->AddLayer(QStringLiteral("lyt_lyl"));
    Image5 = new QWidget(this);
    Image5->setAutoFillBackground(true);
    AniIndicator2 = new TSpinIndicator(Image5);
    Image5Text = new QLabel(LoadingText, Image5);
    Image5Text->setAlignment(Qt::AlignCenter);
    Image5->show();
    AniIndicator2->Start();
    setArrows(false, false);
    // Deferring the reading to the timer lets the constructor return and the loading notice be
    // painted before the index is read.
    Timer1.OnTimer = [this] { FirstLoad(); };
    Timer1.Start();
    resize(DesignWidth, DesignHeight);
    // Called directly because Qt holds back the resize event of a widget that is not yet shown, so
    // resize alone would leave the children unplaced for now.
    layoutFrame();
}

// The two frames are child widgets, which Qt would delete in the base class destructor, after the
// members of this class are gone. Deleting them here ends them while FSelectedClassifyStreamList
// still exists.
TClassifyFrame::~TClassifyFrame()
{
    // The practice frame and the preview borrow the streams.
    delete lylFrame;
    lylFrame = nullptr;
    delete FPreviewFrame;
    FPreviewFrame = nullptr;
    TLocalExerciseManager::ReleaseInstance(FContext);
}

TLocalExerciseManager& TClassifyFrame::localExercise()
{
    return TLocalExerciseManager::GetInstance(FContext, FContext.DataFolder() +
                                                            QStringLiteral("homework.dat"));
}

QString TClassifyFrame::HistoryPath() const
{
    return FContext.DataFolder() + QStringLiteral("classifyHistory.txt");
}

// Shows exactly one picture of each pair, so an arrow's place is never empty and a grey one cannot
// be clicked through to a page that does not exist.
void TClassifyFrame::setArrows(bool LeftEnabled, bool RightEnabled)
{
    img_leftArrow->setVisible(LeftEnabled);
    img_leftArrowDisable->setVisible(!LeftEnabled);
    img_rightArrow->setVisible(RightEnabled);
    img_rightArrowDisable->setVisible(!RightEnabled);
}

void TClassifyFrame::FirstLoad()
{
    // Makes the timer fire once. A second run would replace the category list under the pointers
    // the tiles and the current selection hold.
    Timer1.Stop();
    using classifyParts::MemberLines;
    ReadClassifyTypes(
        MemberLines(FClassifyIndexRecord.get(), QStringLiteral("alltype.txt")).join(u'\n'),
        FRootCatagoryManager);
    ReadClassifyProblems(
        MemberLines(FClassifyIndexRecord.get(), QStringLiteral("AllTimu.txt")).join(u'\n'),
        FExerciseList);
    if (!FPreviewFrame) {
        FPreviewFrame = new studentpreview::TClassifyPreviewFrame(lyt_preview);
        TFrameHost::Fill(lyt_preview, FPreviewFrame);
        FPreviewFrame->OnSendOut = [this](QString& Msg) { HandlePreviewEvent(Msg); };
    }
    Image5->hide();
    AniIndicator2->Stop();
    for (auto* tile : FRootCatagoryContainerManager)
        tile->hide();
    for (auto* circle : FSubCatagoryContainerManager)
        circle->hide();
    // LayoutRoots and LayoutSubs return at once until this is set, so it has to come before
    // LayoutRoots below. ReadHistory also goes first, since the layout places the history mark.
    FIsInitialized = true;
    ReadHistory();
    LayoutRoots();
}

// Brings the page back to a fresh look for another visit without reading the index again: the
// history is reread, selection and marks are cleared, then the marks are placed anew. The root
// chosen last is kept, so its circles appear again although no root tile is highlighted.
void TClassifyFrame::Init()
{
    ReadHistory();
    for (auto* tile : FRootCatagoryContainerManager) {
        tile->Recovery();
        tile->InvisibleMark();
    }
    LayoutRoots();
    resetSubs();
    LayoutSubs();
}

void TClassifyFrame::ReadHistory()
{
    QFile file(HistoryPath());
    if (file.open(QIODevice::ReadOnly)) {
        // Takes the first line only; value(0) gives an empty string when there is none, and both
        // IDs then come out without a match.
        const QString line = DecodeFileText(file.readAll()).split(u'\n').value(0).trimmed();
        ReadClassifyHistory(line, FHistoryRootCatagoryID, FHistorySubCatagoryID);
    } else {
        FHistoryRootCatagoryID.clear();
        FHistorySubCatagoryID.clear();
    }
    // The context starts out equal to the history, which is how img_backClick can tell that
    // nothing new was chosen.
    FContext.ClassifyRootID = FHistoryRootCatagoryID;
    FContext.ClassifySubID = FHistorySubCatagoryID;
}

void TClassifyFrame::LayoutRoots()
{
    if (!FIsInitialized)
        return;
    // Positions are measured on a 1280 by 570 area, four tiles to a row. At that size the tile
    // with i = 5 is in column 1 of the second row: x is 1 * (26 + 150) + 304 = 480 and y is 300.
    const double sx = Layout3->width() / 1280.0, sy = Layout3->height() / 570.0;
    const double x0 = 304 * sx;
    const int tileW = int(std::floor(150 * sx)), tileH = int(std::floor(180 * sy));
    const double gap = 26 * sx;
    // Kept in a field because LayoutSubs sizes its mark by it, so LayoutRoots has to run first.
    FMarkWidth = 40 * std::max(sx, sy);
    const int count = std::min<int>(RootTiles, int(FRootCatagoryManager.size()));
    for (int i = 0; i < count; ++i) {
        TBigCatagoryContainer* tile = FRootCatagoryContainerManager[i];
        // Tile i shows the root at position i, the same pairing ChooseRoot relies on. Roots beyond
        // the number of tiles are not shown.
        TRootCatagory* root = FRootCatagoryManager[size_t(i)].get();
        tile->Root = root;
        tile->SetTitle(root->Name);
        tile->setGeometry(int((i % 4) * (gap + tileW) + x0), int((i / 4 == 0 ? 30 : 300) * sy),
                          tileW, tileH);
        tile->show();
        // The test for an empty history keeps a root whose ID is empty from being marked when
        // there is no history.
        if (root->ID == FHistoryRootCatagoryID && !FHistoryRootCatagoryID.isEmpty()) {
            const int m = int(FMarkWidth);
            tile->SetMarkContainer(-m / 3, -m / 3, m, m);
            tile->FMarkContainer->raise();
        } else {
            tile->InvisibleMark();
        }
    }
}

// Has to run before LayoutSubs on a change of page or root, because that method touches just the
// circles it fills; a short last page would otherwise keep circles of the page before.
// FSelectedSubCatagory is left alone, so the preview can still reload its problems.
void TClassifyFrame::resetSubs()
{
    for (auto* circle : FSubCatagoryContainerManager) {
        circle->hide();
        circle->Recovery();
        circle->InvisibleMark();
        circle->Child = nullptr;
    }
    FSelectedSubCatagoryContainer = nullptr;
}

void TClassifyFrame::LayoutSubs()
{
    if (!FIsInitialized || !FSelectedRootCatagory)
        return;
    const double stripW = Layout6->width();
    // Circle width follows the strip: 100 at a width of 1080, 50 at 540. The gap is a tenth of
    // what the circles leave over, and one gap comes before the first circle.
    const double sw = 100 * stripW / 1080;
    const double d = (stripW - SubCircles * sw) / 10;
    const int children = FSelectedRootCatagory->GetCatagoryCount();
    // The last page may hold fewer children than there are circles; a result of zero or less
    // leaves the loop without a turn.
    const int n = std::min(SubCircles, children - SubCircles * FSubCurrentPage);
    // Sub IDs are looked up within their root, so the same ID under another root must not get the
    // mark.
    const bool historyRoot = FSelectedRootCatagory->ID == FHistoryRootCatagoryID;
    for (int i = 0; i < n; ++i) {
        TSubCatagoryContainer* circle = FSubCatagoryContainerManager[i];
        // Looks the child up by its position across the pages; ChooseSub uses the overload that
        // takes an ID.
        TChildCatagory* child = FSelectedRootCatagory->GetItem(SubCircles * FSubCurrentPage + i);
        if (!child)
            continue;
        circle->Child = child;
        circle->SetTitle(child->Name);
        circle->setGeometry(int((i + 1) * d + i * sw), 0, int(sw), Layout6->height());
        circle->show();
        if (historyRoot && child->ID == FHistorySubCatagoryID) {
            const int m = int(FMarkWidth);
            circle->SetMarkContainer(0, -m / 6, m, m);
            circle->FMarkContainer->raise();
        }
    }
}

// Selects a root by its ID, which is also its position counted from 1: "3" picks tile 2 and the
// third root. An ID that is no number or out of range changes nothing.
void TClassifyFrame::ChooseRoot(const QString& Id)
{
    bool ok = false;
    const int index = Id.toInt(&ok) - 1;
    if (!ok || index < 0 || index >= std::min<int>(RootTiles, int(FRootCatagoryManager.size())))
        return;
    TBigCatagoryContainer* tile = FRootCatagoryContainerManager[index];
    if (FSelectedRootCatagoryContainer && FSelectedRootCatagoryContainer != tile)
        FSelectedRootCatagoryContainer->Recovery();
    tile->SetSelected();
    FSelectedRootCatagoryContainer = tile;
    FSelectedRootCatagory = FRootCatagoryManager[size_t(index)].get();
    // From here until a circle is chosen there is no sub category: the context's sub fields are
    // emptied too, and going back now would save the root alone.
    FSelectedSubCatagory = nullptr;
    FContext.ClassifyRootID = FSelectedRootCatagory->ID;
    FContext.ClassifyRootName = FSelectedRootCatagory->Name;
    FContext.ClassifySubID.clear();
    FContext.ClassifySubName.clear();
    resetSubs();
    // Must be reset before LayoutSubs, or the new root would open at the page number of the old
    // one.
    FSubCurrentPage = 0;
    // Division rounded up: one child more than SubCircles makes two pages. A root without children
    // has zero pages, and both arrows are grey.
    FSubTotalPage = (FSelectedRootCatagory->GetCatagoryCount() + SubCircles - 1) / SubCircles;
    setArrows(false, FSubTotalPage >= 2);
    LayoutSubs();
}

void TClassifyFrame::ChooseSub(const QString& Id)
{
    bool ok = false;
    const int number = Id.toInt(&ok);
    if (!ok || number < 1 || !FSelectedRootCatagory)
        return;
    // Finds the circle by number: the first child of the second page has ID SubCircles + 1 and
    // sits on circle 0. This holds as long as a root's children are numbered 1, 2, 3 in index
    // order, since LayoutSubs places them by position.
    TSubCatagoryContainer* circle = FSubCatagoryContainerManager[(number - 1) % SubCircles];
    if (FSelectedSubCatagoryContainer && FSelectedSubCatagoryContainer != circle)
        FSelectedSubCatagoryContainer->Recovery();
    circle->SetSelected();
    FSelectedSubCatagoryContainer = circle;
    // A sub id that names no child selects nothing.
    TChildCatagory* child = FSelectedRootCatagory->GetItem(Id);
    if (!child)
        return;
    FSelectedSubCatagory = child;
    FContext.ClassifySubID = child->ID;
    FContext.ClassifySubName = child->Name;
    const TRootCatagoryEnum type = FSelectedRootCatagory->GetCatagoryType();
    // Filters the full list, so each choice starts afresh. The result stays in a field as the base
    // that later "reload" messages narrow.
    FCurrentExerciseList = FilterClassify(FExerciseList, type, child->ID);
    FCurrentClassifyTypeList = RelatedCategories(FRootCatagoryManager, type, FCurrentExerciseList);
    std::unique_ptr<TPuStreamList> streams = makeStreams(FCurrentExerciseList);
    // Borrowed pointers; FCurrentClassifyTypeList keeps the categories until the next sub category
    // is chosen.
    QList<TChildCatagory*> names;
    for (const auto& c : FCurrentClassifyTypeList)
        names << c.get();
    if (FPreviewFrame)
        FPreviewFrame->AddPreviewToFrame(child->Name, names, streams.get());
    FSelectedClassifyStreamList = std::move(streams);
    showPreview();
}

// Loads the problem files of Items, one stream per distinct file. Items whose package or member is
// missing or empty are passed over, so a position in the result need not match the position in
// Items; the key is what ties the two together.
std::unique_ptr<TPuStreamList>
TClassifyFrame::makeStreams(const std::vector<const TSingleClassifyItem*>& Items)
{
    auto streams = std::make_unique<TPuStreamList>();
    QSet<QString> keys;
    for (const TSingleClassifyItem* item : Items) {
        // The preview names a problem by this same string, and HandlePreviewEvent compares it
        // exactly, so the form must not change in one place alone.
        const QString key = item->PackageName + u'`' + item->FileName;
        if (keys.contains(key))
            continue;
        // Names from the index are looked up inside the packages only.
        tZipRecord* package = localExercise().GetZipRecord(item->PackageName);
        if (!package)
            continue;
        auto stream = std::make_unique<TMemoryStream>();
        if (!package->LoadFileFromPackage(GetFileMainName(item->FileName), *stream) ||
            stream->Size() == 0)
            continue;
        // Rewound so that whoever reads the stream starts at its first byte.
        stream->SetPosition(0);
        // Recorded only after a successful load, so a failed item does not block a later one with
        // the same key.
        keys.insert(key);
        streams->AddObject(key, std::move(stream));
    }
    return streams;
}

void TClassifyFrame::previewStreams(const std::vector<const TSingleClassifyItem*>& Items)
{
    std::unique_ptr<TPuStreamList> streams = makeStreams(Items);
    // The preview takes the new list before the old one goes.
    if (FPreviewFrame)
        FPreviewFrame->AddPreviewToFrame(streams.get());
    FSelectedClassifyStreamList = std::move(streams);
}

void TClassifyFrame::showPreview()
{
    // A reload arrives while the preview is already open, and it is then not shown a second time.
    if (!FHost->IsOpen(lyt_preview))
        FHost->Show(lyt_preview);
}

// Understands "close", "preview" with a stream key, "reload all" and "reload" with a root ID and a
// child ID; other words are ignored.
void TClassifyFrame::HandlePreviewEvent(QString& Msg)
{
    QString rest = Msg, word;
    CutFirstField(rest, u' ', word);
    if (word == QLatin1String("close")) {
        FHost->Close(lyt_preview);
    } else if (word == QLatin1String("preview")) {
        const QString key = rest.trimmed();
        TPuStreamList* streams = FSelectedClassifyStreamList.get();
        int k = -1;
        for (int i = 0; streams && i < streams->Count(); ++i) {
            if (streams->Strings(i) == key) {
                k = i;
                break;
            }
        }
        // A key that is not in the current streams opens nothing, and the practice mode is not
        // switched on.
        if (k < 0)
            return;
        FContext.PracticeWorkMode = true;
        // Made on first use and then reused; its "close" hides the layer and leaves the frame
        // alive for the next problem.
        if (!lylFrame) {
            lylFrame = new TlylFrame(FContext, lyt_lyl);
            lylFrame->OnSendOut = [this](QString& Said) {
                if (Said.trimmed() == QLatin1String("close"))
                    FHost->Close(lyt_lyl);
            };
            TFrameHost::Fill(lyt_lyl, lylFrame);
        }
        FHost->Show(lyt_lyl);
        lylFrame->SetClassTitle(FContext.ClassifyRootName + u':' + FContext.ClassifySubName);
        lylFrame->prepare();
        // The frame gets the whole list plus a number counted from 1, so the third stream, k = 2,
        // is passed as 3. The list stays owned here.
        lylFrame->LoadTeacherExercise(streams, true, k + 1);
    } else if (word == QLatin1String("reload")) {
        if (rest.trimmed() == QLatin1String("all")) {
            // After a new root is chosen there is no sub category; the list of the last choice is
            // then shown as it is.
            if (FSelectedRootCatagory && FSelectedSubCatagory)
                FCurrentExerciseList =
                    FilterClassify(FExerciseList, FSelectedRootCatagory->GetCatagoryType(),
                                   FSelectedSubCatagory->ID);
            previewStreams(FCurrentExerciseList);
        } else {
            QString parent, id;
            CutFirstField(rest, u' ', parent);
            CutFirstField(rest, u' ', id);
            // A parent that matches no root leaves rcNone, for which FilterClassify returns an
            // empty list.
            TRootCatagoryEnum type = TRootCatagoryEnum::rcNone;
            for (const auto& r : FRootCatagoryManager) {
                if (r->ID == parent)
                    type = r->GetCatagoryType();
            }
            // Narrows the list of the chosen sub category, not the result of the previous reload,
            // so picking one related category after another does not add up the conditions.
            FSubExerciseList = FilterClassify(FCurrentExerciseList, type, id);
            previewStreams(FSubExerciseList);
        }
        showPreview();
    }
}

void TClassifyFrame::RightArrowClick()
{
    if (FSubCurrentPage >= FSubTotalPage - 1)
        return;
    ++FSubCurrentPage;
    // After the step there is a page to the left in every case. With three pages, going from 0 to
    // 1 keeps the right arrow on, going from 1 to 2 turns it grey.
    setArrows(true, FSubCurrentPage < FSubTotalPage - 1);
    resetSubs();
    LayoutSubs();
}

void TClassifyFrame::LeftArrowClick()
{
    if (FSubCurrentPage <= 0)
        return;
    --FSubCurrentPage;
    setArrows(FSubCurrentPage > 0, FSubCurrentPage < FSubTotalPage - 1);
    resetSubs();
    LayoutSubs();
}

void TClassifyFrame::img_backClick()
{
    const QString rootId = FContext.ClassifyRootID;
    // Saves and reports only when a root is chosen and the pair of IDs differs from the history,
    // so leaving without a new choice writes and sends nothing.
    if (!rootId.isEmpty() &&
        (rootId != FHistoryRootCatagoryID || FContext.ClassifySubID != FHistorySubCatagoryID)) {
        // The trailing backtick closes the last field too. The order has to stay as
        // ReadClassifyHistory cuts it.
        const QString line = rootId + u'`' + FContext.ClassifyRootName + u'`' +
                             FContext.ClassifySubID + u'`' + FContext.ClassifySubName + u'`';
        // Written whole or not at all.
        QSaveFile file(HistoryPath());
        if (file.open(QIODevice::WriteOnly)) {
            file.write(EncodeText(line, TEncoding::Ansi));
            file.commit();
        }
        // Brings the fields in step with the choice, so going back again with the same one does
        // not send it twice.
        FHistoryRootCatagoryID = rootId;
        FHistorySubCatagoryID = FContext.ClassifySubID;
        QString host = FContext.WebServiceUrl;
        // The path added below begins with a slash, so one at the end of the host would be
        // doubled.
        if (host.endsWith(u'/'))
            host.chop(1);
        if (!host.startsWith(QLatin1String("http://")) &&
            !host.startsWith(QLatin1String("https://")))
            host.prepend(QStringLiteral("http://"));
        auto thread = std::make_unique<THttpThread>(
            2, host + QStringLiteral("/dudizuzaduz/hezi/zuoye/tijiaocj.php?a=") +
                   EncodeQueryValue(FContext.CurrentUserName) + QStringLiteral("&b=&c=&d=&e=") +
                   EncodeQueryValue(line) + QStringLiteral("&f=3&g=1"));
        // Its reply is not read.
        FSubmitHomeworkResult = THttpThread::StartFreeing(std::move(thread));
    }
    // A selected tile ignores clicks, so without this the student could not choose the same root
    // on the next visit.
    if (FSelectedRootCatagoryContainer)
        FSelectedRootCatagoryContainer->Recovery();
    FSelectedRootCatagoryContainer = nullptr;
    QString word = QStringLiteral("close");
    Raise(OnSendOut, word);
}

void TClassifyFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutFrame();
}

// Bars scale with the height and arrows with the width: at the design size the title is 50 high,
// the arrow strip 100 and each arrow 80 wide. The root area takes the height left between the
// bars.
void TClassifyFrame::layoutFrame()
{
    const double sy = height() / double(DesignHeight);
    const int title = int(50 * sy), strip = int(100 * sy);
    Layout1->setGeometry(0, 0, width(), title);
    img_back->setGeometry(10, 0, title, title);
    Layout2->setGeometry(0, height() - strip, width(), strip);
    const int arrow = int(80.0 * width() / DesignWidth);
    img_leftArrow->setGeometry(0, 0, arrow, strip);
    img_leftArrowDisable->setGeometry(0, 0, arrow, strip);
    img_rightArrow->setGeometry(width() - arrow, 0, arrow, strip);
    img_rightArrowDisable->setGeometry(width() - arrow, 0, arrow, strip);
    Layout6->setGeometry(arrow, 0, std::max(0, width() - 2 * arrow), strip);
    Layout3->setGeometry(0, title, width(), std::max(0, height() - title - strip));
    Image5->setGeometry(0, (height() - 80) / 2, width(), 80);
    AniIndicator2->setGeometry(width() / 2 - 160, 20, 40, 40);
    Image5Text->setGeometry(width() / 2 - 110, 0, 300, 80);
    // Comes after the containers are placed, because both layouts read the sizes of Layout3 and
    // Layout6. Before FirstLoad the two return at once. The circles are reset on the way, so a
    // resize drops the highlight of the chosen one.
    LayoutRoots();
    resetSubs();
    LayoutSubs();
}

} // namespace homework
