#pragma once
// The plain records the homework frames pass to each other and store (chapters and their
// packages, course icons, download jobs, problems and issues, classes, platform homework, the
// category tree, exercise branches) and the two tiles several frames show: the chapter tile and
// the category container.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "common/BasicClass.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/streams.h"
#include "platform/ui/pictureFit.h"

namespace homework {

enum class TPlayTypeEnum { tpVideo, tpSound, tpNone };
enum class TDownloadTypeEnum { dtUpdate, dtDownload };
enum class TDownloadStatusEnum { deNone, deUnDownload, deDownloaded };
enum class TRootCatagoryEnum {
    rcNone,
    rcGrade,
    rcClassify,
    rcEatMethod,
    rcKillMethod,
    rcKillType,
    rcLiveMethod,
    rcNormalDieOrLive,
    rcNormalHand
};

// The common base of everything a tile holds as its data or reports as an event's sender, so
// a tile can own any record.
class TDataObject {
public:
    TDataObject() = default;
    virtual ~TDataObject() = default;
    TDataObject(const TDataObject&) = default;
    TDataObject& operator=(const TDataObject&) = default;
};

// A tile's report: the sender (the tile's data, or the tile itself) and a word.
using TNotifyClick = std::function<void(TDataObject* Sender, QString& Msg)>;

// One resource package of a chapter.
class TChapterSourceItem : public TDataObject, public TPersistent {
public:
    QString ClassName() const override { return QStringLiteral("TChapterSourceItem"); }
    // Copies every field into a TChapterSourceItem; raises EConvertError for another class.
    void AssignTo(TPersistent& Dest) const override;

    QString SourceName; // package file name
    int32_t Size = 0;   // bytes
    QString Uri;
    QString Version;
    bool NeedUpdate = false;
};

// A course chapter and its packages.
class TSingleChapterItem : public TDataObject, public TPersistent {
public:
    // srcCount empty source slots (a negative count gives none).
    explicit TSingleChapterItem(int32_t srcCount = 0);
    ~TSingleChapterItem() override;

    QString ClassName() const override { return QStringLiteral("TSingleChapterItem"); }
    // Copies every field into a TSingleChapterItem, the destination getting fresh copies of
    // the sources; raises EConvertError for another class.
    void AssignTo(TPersistent& Dest) const override;

    // The source at index (none for an empty slot); an index outside the slots raises
    // ERangeError.
    TChapterSourceItem* GetChapterSource(int32_t index) const;
    // Puts item (owned from now on) into slot index, freeing what was there; an index outside
    // the slots raises ERangeError.
    void SetChapterSource(int32_t index, std::unique_ptr<TChapterSourceItem> item);

    std::vector<std::unique_ptr<TChapterSourceItem>> FSrcArray;
    int32_t FSrcCount = 0;
    QString ClassId;
    QString ChapterId;
    QString ChapterName;
    QString ExerciseSrcName; // the source that holds the chapter's exercises
    TPlayTypeEnum PlayType = TPlayTypeEnum::tpVideo;
};

// A course icon of the course list.
class TClassIconItem : public TDataObject, public TPersistent {
public:
    QString ClassName() const override { return QStringLiteral("TClassIconItem"); }
    void AssignTo(TPersistent& Dest) const override;

    QString IconName;
    QString DownloadUri;
    QString UpdateTime;
    QString ClassId;
    // The course's name (ClassName() is the runtime's class name).
    QString ClassNameText;
    QString ParentId;
    int32_t ShowPosition = 0;
    int32_t ChildrenCount = 0;
    int32_t AniCount = 0;
};

// One package download of a chapter.
class TSingleDownloadItem : public TDataObject {
public:
    QString ParentID;
    QString ParentName;
    QString SourceName;
    int64_t StartPos = 0; // resume position
    int32_t Size = 0;
    QString Uri;
    QString SavePath;
    TMemoryStream* FileStream = nullptr; // borrowed from the download
    TDownloadTypeEnum DownloadType = TDownloadTypeEnum::dtUpdate;
};

class TPrepareLesson : public TDataObject {
public:
    QString Title;
    QString PackageName;
    QString FileName;
    QString ClassID;
    QString ChapterID;
    QString FileSource;
    QDateTime UpdateTime;
};

// A problem of a homework issue.
class TSingleHomeWork : public TDataObject {
public:
    QString Title;
    QString WorkID;
    QString PackageName;
    QString FileName;
    QString FileSource;
    QString BelongTo; // serial number of its issue
    QString NeedResponse;
    QString BlackFirst;
    QDateTime UpdateTime;
};

class TLocalPuItem : public TDataObject {
public:
    QString Title;
    QString FileName;
    std::unique_ptr<TMemoryStream> Content; // the record's bytes
    QDateTime UpdateTime;
};

// A homework issue.
class TWorkSeries : public TDataObject, public TPersistent {
public:
    QString ClassName() const override { return QStringLiteral("TWorkSeries"); }
    // Copies every field into a TWorkSeries (a THistoryWorkSeries included); raises
    // EConvertError for another class.
    void AssignTo(TPersistent& Dest) const override;

    QString SeriesNumber;
    QString Title;
    QString Grade;
    QString ClassRoomName;
    QString ClassRoomID;
    QDate ArrangeDate;
    QString SchoolID;
    QString Score;
    bool HasSubmit = false;
    QString CreatorID;
    QString CreatorName;
};

// An issue with its problems, by work id.
class THistoryWorkSeries : public TWorkSeries {
public:
    THistoryWorkSeries();
    ~THistoryWorkSeries() override;

    QString ClassName() const override { return QStringLiteral("THistoryWorkSeries"); }
    // Keeps homework under its WorkID; one with a known id replaces the old one, which is
    // freed. None: nothing.
    void AddHomework(std::unique_ptr<TSingleHomeWork> homework);
    // The homework of work id id, or none.
    TSingleHomeWork* GetHomework(const QString& id) const;

    std::vector<std::pair<QString, std::unique_ptr<TSingleHomeWork>>> FHomeworkManager;
    int32_t FHomeworkCount = 0;
    QString FDateFormat = QStringLiteral("yyyy-MM-dd");
};

class TClassRoomItem : public TDataObject {
public:
    QString ClassroomName;
    QString ClassroomID;
};

// A platform homework: its questions and the answers given.
class TPlatHomework : public TDataObject {
public:
    // workCount empty questions and answers (a negative count gives none).
    explicit TPlatHomework(int32_t workCount = 0);

    // The text at index; an empty text outside the arrays.
    QString GetQuestion(int32_t index) const;
    QString GetAnswer(int32_t index) const;
    // An index outside the workCount slots raises ERangeError.
    void SetQuestion(int32_t index, const QString& text);
    void SetAnswer(int32_t index, const QString& text);

    QStringList FQuestionArray;
    QStringList FAnswerArray;
    QString FTitle;
    QString FID;
    int32_t FWorkCount = 0;
};

class TBaseCatagory : public TDataObject {
public:
    QString Name;
    QString ID;
};

class TChildCatagory : public TBaseCatagory {
public:
    QString ParentID;
};

// A category of category practice with its children by key, in the order they came.
class TRootCatagory : public TBaseCatagory {
public:
    TRootCatagory();
    ~TRootCatagory() override;

    // A new key is appended; a known key gets child and its old child is freed.
    void AddItem(const QString& key, std::unique_ptr<TChildCatagory> child);
    // The child at index, or none (-1 and any index outside included).
    TChildCatagory* GetItem(int32_t index) const;
    // The child under key, or none.
    TChildCatagory* GetItem(const QString& key) const;
    int32_t GetCatagoryCount() const { return FCatagoryCount; }
    // ID as a number 1 to 8 sets the type (rcGrade to rcNormalHand); any other ID leaves it.
    TRootCatagoryEnum GetCatagoryType();

    std::vector<std::pair<QString, std::unique_ptr<TChildCatagory>>> FChildManager;
    TRootCatagoryEnum FCatagoryType = TRootCatagoryEnum::rcNone;
    int32_t FCatagoryCount = 0;
};

// One problem of the category table.
class TSingleClassifyItem : public TDataObject {
public:
    TSingleClassifyItem() = default;
    // Cuts the thirteen fields, in order, from a backquote-separated line.
    explicit TSingleClassifyItem(const QString& inStr);

    QString ExerciseID;
    QString ChapterID;
    QString FileName;
    QString PackageName;
    QString Grade;
    QString DetailGrade;
    QString Classify;
    QString EatChessBasicMethod;
    QString KillChessBasicMethod;
    QString KillChessBasicType;
    QString LiveChessBasicMethod;
    QString NormalDeadOrLiveShape;
    QString NormalHandType;
};

class TSingleExerciseBranchItem : public TDataObject, public TPersistent {
public:
    QString ClassName() const override { return QStringLiteral("TSingleExerciseBranchItem"); }
    void AssignTo(TPersistent& Dest) const override;

    int32_t ExerciseStartID = 0;
    int32_t ExerciseCount = 0;
};

// A picture painted over the widget at its own proportions: whole and centred, or, for a
// backdrop, filling the widget with its middle part.
class TStretchedPicture : public QWidget {
public:
    explicit TStretchedPicture(QWidget* Parent, TPictureFit Fit = TPictureFit::Whole);
    void SetPicture(const QImage& Picture);
    const QImage& Picture() const { return FPicture; }
    TPictureFit Fit() const { return FFit; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FPicture;
    TPictureFit FFit;
};

// The chapter tile: a background picture, a title band at the top, a content text and a
// status mark at the top right. A click selects the tile (it grows and comes to the front) and
// opens its data.
class TSingleChapter : public QWidget, public TDataObject {
public:
    TSingleChapter(QWidget* AOwner, int32_t contentOffset, double titleScale,
                   const QColor& contentColor, const QColor& titleColor,
                   const QImage& backGroundBmp);
    ~TSingleChapter() override;

    void SetTitle(const QString& Text);
    void SetContent(const QString& Text);
    // Not selected: becomes selected, grows, comes to the front and reports (the tile,
    // "select"); then, every time, reports (FData, "open").
    void Click();
    // A selected tile shrinks back and is no longer selected.
    void DisSelected();
    // A selected tile is unselected, its geometry set back at once.
    void Recovery();
    // Not in use, the data freed, then DisSelected.
    void ClearAll();
    // deUnDownload and deDownloaded show AStatusBmp as the status mark; deNone changes nothing.
    void SetDownloadStatus(TDownloadStatusEnum AStatus, const QImage& AStatusBmp);
    // A null bitmap: nothing; otherwise the new background and title share, laid out again.
    void ModifyBackground(const QImage& bitmap, double titleHeightScale);
    // Lays the parts out for the tile's size. With the status mark shown the title stands
    // left of it, its font made smaller where the text would not fit there.
    void Resize();

    TStretchedPicture* FBackRect;
    TStretchedPicture* FDownloadStatusFlag;
    QLabel* FTitleTxt;
    QLabel* FContentTxt;
    bool FIsSelected = false;
    TNotifyClick FOnSendOut;
    QString FTitle;
    QString FContent;
    std::unique_ptr<TDataObject> FData; // the host's record, owned by the tile
    bool FIsUsing = false;
    int32_t FContentOffset = 0; // left and right margin of the content
    double FTitleScale = 0;     // share of the height taken by the title band

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void placeTitle();
};

// The base of the category tiles: two backgrounds, a content text, an optional mark.
class TBaseCatagoryContainer : public QWidget, public TDataObject {
public:
    explicit TBaseCatagoryContainer(QWidget* AOwner);
    ~TBaseCatagoryContainer() override;

    // Stores the title and shows it in the content text.
    void SetTitle(const QString& text);
    // Hides the mark image.
    void InvisibleMark();
    // Restores the unselected look (subclasses); nothing here.
    virtual void Recovery();
    // Sizes, places and shows the mark image; nothing without one.
    virtual void SetMarkContainer(int APosY, int APosX, int AHeight, int AWidth);

    QImage FBGBmp;
    QImage FSelectedBGBmp;
    QLabel* FContentTxt;
    QWidget* FMarkContainer = nullptr; // given by a subclass
    QString FTitle;
    bool FIsSelected = false;
    TSendOut FOnSendOut;
    std::unique_ptr<TDataObject> FData;
};

} // namespace homework
