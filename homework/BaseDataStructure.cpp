/*
 * Holds the homework data records and the widgets that show a chapter as a clickable tile. The
 * records copy themselves through AssignTo, which checks the target's class first, and the
 * containers own their children through unique_ptr and hand out borrowed pointers. A chapter tile
 * stacks a background picture, two labels and a status mark, all let mouse events through, so the
 * tile itself sees the click and reports it through its FOnSendOut callback. Every change of size,
 * title, background or mark ends in placeTitle, which works out the text layout again from the
 * current geometry.
 */
#include "homework/BaseDataStructure.h"

#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "common/myUtils.h"
#include "homework/CommonUtils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/pictureFit.h"

namespace homework {

namespace {
// Dest as a T, or the runtime's refusal naming both classes.
template <class T> T& AssignTarget(const TPersistent& Source, TPersistent& Dest)
{
    auto* target = dynamic_cast<T*>(&Dest);
    // The qualified call names the base version, so an overriding AssignTo is not entered again.
    // The dereference below relies on this refusal not returning.
    if (!target)
        Source.TPersistent::AssignTo(Dest);
    return *target;
}

// Guards the indexed accessors that throw. With a Count of 0 every index is refused, including 0.
void CheckRecordIndex(int32_t Index, int32_t Count)
{
    if (Index < 0 || Index >= Count)
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}
} // namespace

void TChapterSourceItem::AssignTo(TPersistent& Dest) const
{
    // Fields are copied one by one, here and in the other AssignTo methods, so a field added to a
    // class reaches its copies only when it is added to this list too.
    auto& d = AssignTarget<TChapterSourceItem>(*this, Dest);
    d.SourceName = SourceName;
    d.Size = Size;
    d.Uri = Uri;
    d.Version = Version;
    d.NeedUpdate = NeedUpdate;
}

// A negative count is taken as 0. The slots start as null pointers and stay so until
// SetChapterSource fills them.
TSingleChapterItem::TSingleChapterItem(int32_t srcCount) : FSrcCount(std::max(srcCount, 0))
{
    FSrcArray.resize(size_t(FSrcCount));
}

TSingleChapterItem::~TSingleChapterItem() = default;

// Makes a deep copy: the target gets its own source items, and its former ones are destroyed, so
// pointers taken earlier from its GetChapterSource become invalid.
void TSingleChapterItem::AssignTo(TPersistent& Dest) const
{
    auto& d = AssignTarget<TSingleChapterItem>(*this, Dest);
    // Without this test, copying a record onto itself would clear the very array that is about to
    // be read.
    if (&d == this)
        return;
    d.FSrcArray.clear();
    for (const auto& source : FSrcArray) {
        std::unique_ptr<TChapterSourceItem> copy;
        if (source) {
            copy = std::make_unique<TChapterSourceItem>();
            source->AssignTo(*copy);
        }
        // Empty slots are copied as null, which keeps each source at the same index in the copy.
        d.FSrcArray.push_back(std::move(copy));
    }
    d.FSrcCount = FSrcCount;
    d.ClassId = ClassId;
    d.ChapterId = ChapterId;
    d.ChapterName = ChapterName;
    d.ExerciseSrcName = ExerciseSrcName;
    d.PlayType = PlayType;
}

// The record keeps ownership of the result, which is null for a slot not yet filled. An index out
// of range throws.
TChapterSourceItem* TSingleChapterItem::GetChapterSource(int32_t index) const
{
    CheckRecordIndex(index, int32_t(FSrcArray.size()));
    return FSrcArray[size_t(index)].get();
}

void TSingleChapterItem::SetChapterSource(int32_t index, std::unique_ptr<TChapterSourceItem> item)
{
    CheckRecordIndex(index, int32_t(FSrcArray.size()));
    // The item held here before is destroyed, so pointers to it must no longer be used.
    FSrcArray[size_t(index)] = std::move(item);
}

void TClassIconItem::AssignTo(TPersistent& Dest) const
{
    auto& d = AssignTarget<TClassIconItem>(*this, Dest);
    d.IconName = IconName;
    d.DownloadUri = DownloadUri;
    d.UpdateTime = UpdateTime;
    d.ClassId = ClassId;
    d.ClassNameText = ClassNameText;
    d.ParentId = ParentId;
    d.ShowPosition = ShowPosition;
    d.ChildrenCount = ChildrenCount;
    d.AniCount = AniCount;
}

void TWorkSeries::AssignTo(TPersistent& Dest) const
{
    auto& d = AssignTarget<TWorkSeries>(*this, Dest);
    d.SeriesNumber = SeriesNumber;
    d.Title = Title;
    d.Grade = Grade;
    d.ClassRoomName = ClassRoomName;
    d.ClassRoomID = ClassRoomID;
    d.ArrangeDate = ArrangeDate;
    d.SchoolID = SchoolID;
    d.Score = Score;
    d.HasSubmit = HasSubmit;
    d.CreatorID = CreatorID;
    d.CreatorName = CreatorName;
}

THistoryWorkSeries::THistoryWorkSeries() = default;
THistoryWorkSeries::~THistoryWorkSeries() = default;

// Keeps one homework per WorkID, in order of first arrival. A second one with the same id takes
// the place of the first, which is destroyed, and the count stays unchanged. A null homework is
// ignored.
void THistoryWorkSeries::AddHomework(std::unique_ptr<TSingleHomeWork> homework)
{
    if (!homework)
        return;
    // The id is copied out because homework is moved from below. The stored key stays as it was at
    // this moment, even if WorkID changes later.
    const QString id = homework->WorkID;
    for (auto& entry : FHomeworkManager) {
        if (entry.first == id) {
            entry.second = std::move(homework);
            return;
        }
    }
    FHomeworkManager.emplace_back(id, std::move(homework));
    FHomeworkCount = int32_t(FHomeworkManager.size());
}

TSingleHomeWork* THistoryWorkSeries::GetHomework(const QString& id) const
{
    for (const auto& entry : FHomeworkManager)
        if (entry.first == id)
            return entry.second.get();
    return nullptr;
}

// Questions and answers are filled with empty strings up front, so the setters can write to any
// index below the count in any order.
TPlatHomework::TPlatHomework(int32_t workCount) : FWorkCount(std::max(workCount, 0))
{
    for (int32_t i = 0; i < FWorkCount; ++i) {
        FQuestionArray.append(QString());
        FAnswerArray.append(QString());
    }
}

// Reading out of range yields an empty string, whereas SetQuestion and SetAnswer throw for the
// same index.
QString TPlatHomework::GetQuestion(int32_t index) const
{
    return index >= 0 && index < FQuestionArray.size() ? FQuestionArray[index] : QString();
}

QString TPlatHomework::GetAnswer(int32_t index) const
{
    return index >= 0 && index < FAnswerArray.size() ? FAnswerArray[index] : QString();
}

void TPlatHomework::SetQuestion(int32_t index, const QString& text)
{
    CheckRecordIndex(index, int32_t(FQuestionArray.size()));
    FQuestionArray[index] = text;
}

void TPlatHomework::SetAnswer(int32_t index, const QString& text)
{
    CheckRecordIndex(index, int32_t(FAnswerArray.size()));
    FAnswerArray[index] = text;
}

TRootCatagory::TRootCatagory() = default;
TRootCatagory::~TRootCatagory() = default;

// A known key keeps its position and only its child is replaced, so indexes used with GetItem stay
// valid. A null child is stored too, so null from GetItem can mean either a missing entry or an
// empty one.
void TRootCatagory::AddItem(const QString& key, std::unique_ptr<TChildCatagory> child)
{
    for (auto& entry : FChildManager) {
        if (entry.first == key) {
            entry.second = std::move(child);
            return;
        }
    }
    FChildManager.emplace_back(key, std::move(child));
    FCatagoryCount = int32_t(FChildManager.size());
}

TChildCatagory* TRootCatagory::GetItem(int32_t index) const
{
    if (index < 0 || index >= int32_t(FChildManager.size()))
        return nullptr;
    return FChildManager[size_t(index)].second.get();
}

TChildCatagory* TRootCatagory::GetItem(const QString& key) const
{
    for (const auto& entry : FChildManager)
        if (entry.first == key)
            return entry.second.get();
    return nullptr;
}

// Derives the type from ID, a number from 1 to 8 that may have spaces around it: "3" picks
// Types[2], rcEatMethod. Any other text leaves FCatagoryType at its previous value. The order of
// the table is therefore part of the mapping.
TRootCatagoryEnum TRootCatagory::GetCatagoryType()
{
    static constexpr TRootCatagoryEnum Types[] = {
        TRootCatagoryEnum::rcGrade,           TRootCatagoryEnum::rcClassify,
        TRootCatagoryEnum::rcEatMethod,       TRootCatagoryEnum::rcKillMethod,
        TRootCatagoryEnum::rcKillType,        TRootCatagoryEnum::rcLiveMethod,
        TRootCatagoryEnum::rcNormalDieOrLive, TRootCatagoryEnum::rcNormalHand};
    bool ok = false;
    const int number = ID.trimmed().toInt(&ok);
    if (ok && number >= 1 && number <= 8)
        FCatagoryType = Types[number - 1];
    return FCatagoryType;
}

TSingleClassifyItem::TSingleClassifyItem(const QString& inStr)
{
    QString rest = inStr;
    // The order of these pointers decides which member each call fills. All thirteen calls work on
    // the same rest, so moving an entry changes which text its member receives.
    QString* fields[] = {&ExerciseID,
                         &ChapterID,
                         &FileName,
                         &PackageName,
                         &Grade,
                         &DetailGrade,
                         &Classify,
                         &EatChessBasicMethod,
                         &KillChessBasicMethod,
                         &KillChessBasicType,
                         &LiveChessBasicMethod,
                         &NormalDeadOrLiveShape,
                         &NormalHandType};
    for (QString* field : fields)
        GetHeadString(rest, u'`', *field);
}

void TSingleExerciseBranchItem::AssignTo(TPersistent& Dest) const
{
    auto& d = AssignTarget<TSingleExerciseBranchItem>(*this, Dest);
    d.ExerciseStartID = ExerciseStartID;
    d.ExerciseCount = ExerciseCount;
}

TStretchedPicture::TStretchedPicture(QWidget* Parent, TPictureFit Fit) : QWidget(Parent), FFit(Fit)
{
}

void TStretchedPicture::SetPicture(const QImage& Picture)
{
    FPicture = Picture;
    update();
}

void TStretchedPicture::paintEvent(QPaintEvent*)
{
    // With no picture nothing is painted, and whatever lies behind the widget shows through.
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    DrawPicture(painter, rect(), FPicture, FFit);
}

TSingleChapter::TSingleChapter(QWidget* AOwner, int32_t contentOffset, double titleScale,
                               const QColor& contentColor, const QColor& titleColor,
                               const QImage& backGroundBmp)
    : QWidget(AOwner), FContentOffset(contentOffset), FTitleScale(titleScale)
{
    setCursor(Qt::PointingHandCursor);
    // The children belong to the tile through their Qt parent. The background is created first
    // because later siblings are stacked above earlier ones.
    FBackRect = new TStretchedPicture(this, TPictureFit::Fill);
    FBackRect->SetPicture(backGroundBmp);
    FBackRect->setCursor(Qt::PointingHandCursor);
    // The tile takes the clicks the background receives.
    FBackRect->setAttribute(Qt::WA_TransparentForMouseEvents);

    FTitleTxt = new QLabel(this);
    FTitleTxt->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    FTitleTxt->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette titlePalette = FTitleTxt->palette();
    titlePalette.setColor(QPalette::WindowText, titleColor);
    FTitleTxt->setPalette(titlePalette);

    FContentTxt = new QLabel(this);
    FContentTxt->setWordWrap(true);
    FContentTxt->setAlignment(Qt::AlignCenter);
    FContentTxt->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont contentFont = FContentTxt->font();
    contentFont.setPointSizeF(25);
    FContentTxt->setFont(contentFont);
    QPalette contentPalette = FContentTxt->palette();
    contentPalette.setColor(QPalette::WindowText, contentColor);
    FContentTxt->setPalette(contentPalette);

    FDownloadStatusFlag = new TStretchedPicture(this);
    FDownloadStatusFlag->setAttribute(Qt::WA_TransparentForMouseEvents);
    FDownloadStatusFlag->hide();
    // Must come last, since the layout uses all four children.
    Resize();
}

TSingleChapter::~TSingleChapter() = default;

void TSingleChapter::SetTitle(const QString& Text)
{
    FTitle = Text;
    FTitleTxt->setText(Text);
    placeTitle();
}

void TSingleChapter::SetContent(const QString& Text)
{
    FContent = Text;
    FContentTxt->setText(Text);
}

// The first click on an unselected tile sends "select" with the tile as sender and then "open"
// with its data; further clicks send only "open". The data pointer is null when the tile holds
// none.
void TSingleChapter::Click()
{
    if (!FIsSelected) {
        FIsSelected = true;
        ZoomInControl(this);
        raise();
        QString select = QStringLiteral("select");
        if (FOnSendOut)
            FOnSendOut(this, select);
    }
    QString open = QStringLiteral("open");
    if (FOnSendOut)
        FOnSendOut(FData.get(), open);
}

// Does nothing on an unselected tile, so the zoom is undone only once per selection. Recovery has
// the same guard but goes through ResetZoom.
void TSingleChapter::DisSelected()
{
    if (!FIsSelected)
        return;
    ZoomOutControl(this);
    FIsSelected = false;
}

void TSingleChapter::Recovery()
{
    if (!FIsSelected)
        return;
    FIsSelected = false;
    ResetZoom(this);
}

void TSingleChapter::ClearAll()
{
    FIsUsing = false;
    FData.reset();
    DisSelected();
}

void TSingleChapter::SetDownloadStatus(TDownloadStatusEnum AStatus, const QImage& AStatusBmp)
{
    // deNone changes nothing, so a mark that is already shown stays.
    if (AStatus == TDownloadStatusEnum::deNone)
        return;
    FDownloadStatusFlag->SetPicture(AStatusBmp);
    FDownloadStatusFlag->show();
    FDownloadStatusFlag->raise();
    // The mark has to be shown before this call, because placeTitle makes room for it only when it
    // is not hidden.
    placeTitle();
}

void TSingleChapter::ModifyBackground(const QImage& bitmap, double titleHeightScale)
{
    if (bitmap.isNull())
        return;
    FBackRect->SetPicture(bitmap);
    FTitleScale = titleHeightScale;
    Resize();
}

void TSingleChapter::Resize()
{
    const double w = width();
    FBackRect->setGeometry(0, 0, width(), height());
    // The mark scales with the tile's width: at 260 it is 60 wide with a margin of 30, so it
    // starts at x = 170; at 520 all three values double.
    const double mark = w * 60 / 260;
    const double margin = w * 30 / 260;
    FDownloadStatusFlag->setGeometry(int(std::lround(w - mark - margin)), int(std::lround(margin)),
                                     int(std::lround(mark)), int(std::lround(mark)));
    placeTitle();
}

// Example for a tile of 260 by 200 with a title scale of 0.25: the band is 50 high and the content
// 150. A visible mark ends at y = 90, 40 below the band, so the content starts at 90 with height
// 70. Its centre stays at 125, as without the mark.
void TSingleChapter::placeTitle()
{
    const int band = int(std::lround(height() * FTitleScale));
    // The content below the band; where the mark reaches down into it, the content's room
    // shrinks by as much at its top and bottom, so the text keeps its place, centred, clear of
    // the mark.
    int contentTop = band;
    int contentHeight = int(std::lround(height() * (1 - FTitleScale)));
    // isHidden, unlike isVisible, already gives the right answer while the tile's window has not
    // been shown yet.
    if (!FDownloadStatusFlag->isHidden()) {
        // QRect::bottom() is the last row inside the rectangle, hence the + 1.
        const int below = FDownloadStatusFlag->geometry().bottom() + 1 - band;
        if (below > 0) {
            contentTop += below;
            contentHeight = std::max(1, contentHeight - 2 * below);
        }
    }
    FContentTxt->setGeometry(FContentOffset, contentTop,
                             int(std::lround(width() - 2.0 * FContentOffset)), contentHeight);
    // The mark stands in the band's right part: the title keeps left of it, a sixth of the
    // mark away from it and from the tile's edge.
    if (FDownloadStatusFlag->isHidden()) {
        FTitleTxt->setGeometry(0, 0, width(), band);
    } else {
        const int gap = FDownloadStatusFlag->width() / 6;
        FTitleTxt->setGeometry(gap, 0, std::max(1, FDownloadStatusFlag->x() - 2 * gap), band);
    }
    const double titleFont = height() * FTitleScale * (1 - FTitleScale) * 0.75;
    // A height of 0 or a scale of 0 or 1 ends here, as a point size must be positive. The geometry
    // above is already set by then.
    if (titleFont <= 0)
        return;
    QFont font = FTitleTxt->font();
    font.setPointSizeF(titleFont);
    const double room = FTitleTxt->width();
    // Shrinks by 5% a step until the title fits or reaches 1 point. Each call starts again from
    // the full size, so a shorter title or a wider tile gets its larger font back.
    while (font.pointSizeF() > 1 && QFontMetricsF(font).horizontalAdvance(FTitleTxt->text()) > room)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * 0.95));
    FTitleTxt->setFont(font);
}

void TSingleChapter::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Resize();
}

void TSingleChapter::mouseReleaseEvent(QMouseEvent* Event)
{
    // Only a left button released inside the tile counts, so dragging off the tile before letting
    // go cancels the click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
}

TBaseCatagoryContainer::TBaseCatagoryContainer(QWidget* AOwner) : QWidget(AOwner)
{
    FContentTxt = new QLabel(this);
    FContentTxt->setAttribute(Qt::WA_TransparentForMouseEvents);
}

TBaseCatagoryContainer::~TBaseCatagoryContainer() = default;

void TBaseCatagoryContainer::SetTitle(const QString& text)
{
    FTitle = text;
    FContentTxt->setText(text);
}

void TBaseCatagoryContainer::InvisibleMark()
{
    // The constructor creates no mark container, so here and in SetMarkContainer it may be null.
    if (FMarkContainer)
        FMarkContainer->hide();
}

void TBaseCatagoryContainer::Recovery() {}

void TBaseCatagoryContainer::SetMarkContainer(int APosY, int APosX, int AHeight, int AWidth)
{
    if (!FMarkContainer)
        return;
    // The parameters come as Y, X, height, width, while setGeometry wants x, y, width, height:
    // (10, 20, 30, 40) gives x 20, y 10, width 40, height 30.
    FMarkContainer->setGeometry(APosX, APosY, AWidth, AHeight);
    FMarkContainer->show();
}

} // namespace homework
