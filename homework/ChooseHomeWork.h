#pragma once
// The student's start page: four picture tiles (platform homework, the school's arranged work,
// textbook homework, category practice), each opening its frame in a layer above the tiles,
// the back button of a teacher on the student side, and the book covers of qmvr/bookIcon.dat
// cycling on the textbook tile.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/zipPackage.h"
#include "go/board/boardTimer.h"
#include "homework/BaseDataStructure.h"
#include "homework/mainfrm.h"
#include "homework/studentFrames.h"
#include "platform/rtl/streams.h"

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace homework {

class THomeworkContext;
class TFrameHost;

// A picture button whose second picture fades in over 0.2 s while the pointer is over it.
class TFadingPictureButton : public QWidget {
public:
    TFadingPictureButton(const QImage& Normal, const QImage& Hover, QWidget* Parent);

    std::function<void()> OnClick;
    // Runs OnClick as a release over the button does.
    void Click();
    // Replaces the picture shown while the pointer is away.
    void SetPicture(const QImage& Picture);
    const QImage& Picture() const;
    // The hover picture's opacity: 0 away, 1 over the button once the fade has run.
    double HoverOpacity() const;
    QPropertyAnimation* HoverFade() const { return FFade; }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void fadeTo(double Opacity);

    TStretchedPicture* FNormal;
    TStretchedPicture* FHover;
    QGraphicsOpacityEffect* FHoverOpacity;
    QPropertyAnimation* FFade;
};

class TChooseWorkFrame : public TStartPageBase {
public:
    static constexpr int DesignWidth = 750;
    static constexpr int DesignHeight = 475;

    // The frame, then LoadBookIcons.
    TChooseWorkFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TChooseWorkFrame() override;

    // "1" a student, "2" a teacher on the student side (who sees the back button).
    void Prepare(const QString& AClassType) override;

    // Reads the covers of ProgramFolder + "qmvr/bookIcon.dat" and starts their cycle.
    void LoadBookIcons();
    // One step of the cover cycle.
    void playAnimationTimer();
    // The tiles.
    void Image1Click();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image6Click();
    // Places the tiles for the page's size.
    void Rectangle1Resize();

    // The frame's own field; OnSendOut is the base's.
    QString ServerName; // the web service host given to the platform homework frame
    QString UserName;
    QString roleid;
    QString schoolid;
    TzuoyeFrameBase* zuoyeFrame = nullptr;
    TTEArrangedWorkFrameBase* FTeacherArrangedFrame = nullptr;
    TClassifyFrameBase* FClassifyFrame = nullptr;
    std::unique_ptr<forzuoye::tZipRecord> FBookWorkRecord;
    QStringList FBookWorkIconList;
    TMemoryStream FRecordStream;
    int32_t FCurrentAniIndex = 0;
    QString FCurrentClassType;

    TStretchedPicture* Rectangle1;
    QWidget* Layout1;
    QWidget* Layout2;
    QWidget* Layout3;
    QWidget* Layout4;
    QWidget* Layout5;
    TFadingPictureButton* Image1;
    TFadingPictureButton* Image2;
    TFadingPictureButton* Image3;
    TFadingPictureButton* Image4;
    TFadingPictureButton* Image6;
    QWidget* zuoyeLayout;
    QWidget* lyt_teacherArranged;
    QWidget* lyt_classList;
    QWidget* lyt_classifyWork;
    go::TBoardTimer playAnimation{300};
    // Places the four layers over the tiles.
    TFrameHost* FHost;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The word of an opened frame: "close" closes Layer.
    void frameSaid(QWidget* Layer, const QString& Msg);

    THomeworkContext& FContext;
};

} // namespace homework
