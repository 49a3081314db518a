#pragma once
// The homework program's main window: the launch record and its role, the mode chooser, the
// resource package update before the first page, the first page of each mode, and the take-over
// of a record a second start leaves in the marker file.

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "homework/homeworkContext.h"

namespace homework {

class THoverPicture;
class THttpThread;
class TDownloadPackageThread;
class TImageDataModule;
class TTipFrame;
class TFrameHost;

// The student start page as the main form sees it.
class TStartPageBase : public QWidget {
public:
    using QWidget::QWidget;
    // "close" leaves the page.
    TSendOut OnSendOut;
    // "1" for a student, "2" for a teacher on the student side.
    virtual void Prepare(const QString& AClassType) = 0;
};

// The teacher's arranging frame as the main form sees it.
class TArrangeFrameBase : public QWidget {
public:
    using QWidget::QWidget;
    // "pos" asks for the window position, "close" leaves the frame.
    TSendOut OnSendOut;
    QString classId;
    QString className;
    virtual void SetPos(int Left, int Top) = 0;
    virtual void Prepare() = 0;
};

class TForm1 : public QWidget {
public:
    static constexpr int DesignWidth = 960;
    static constexpr int DesignHeight = 680;
    static constexpr int MinimumWidth = 788;
    static constexpr int MinimumHeight = 565;

    struct TOptions {
        QString ProgramFolder; // ends in "/"
        QString LaunchRecord;  // the first command-line argument
        QString WebServiceUrl; // "http://host:port" of the web service host
        QString LibraryUrl;    // "http://host:port" of the problem-library host
        // Make the pages on first use, in their layer; none opens nothing.
        std::function<TStartPageBase*(THomeworkContext&, QWidget* Parent)> StartPageFactory;
        std::function<TArrangeFrameBase*(THomeworkContext&, QWidget* Parent)> TeacherFactory;
        // The makers of the frames the start page opens; each unset one opens nothing.
        TStudentFrameFactories StudentFrames;
        // The program-wide prompt overlay, lent to the frames.
        TTipFrame* TipFrame = nullptr;
        // Tests tick the timers by hand.
        bool ManualTimers = false;
        // Told when the update has ended and a page is due ("start" or "teacher"), whether or
        // not a factory makes it; OnPageOpened follows once it is open.
        std::function<void(const QString& Page)> OnPageDue;
        // Told after a page opened: "start" or "teacher".
        std::function<void(const QString& Page)> OnPageOpened;
    };

    explicit TForm1(TOptions Options);
    ~TForm1() override;

    THomeworkContext& Context() { return FContext; }
    const TOptions& Options() const { return FOptions; }

    // Form events and steps.
    void FormCreate();
    void FormShow();
    void img_studentClick();
    void img_teacherClick();
    void Layout1Resize();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void ParseLaunchArgument();
    void PrepareDataFolder();
    void ShowStatusText(const QString& Text);
    void OpenStudentStart();
    void OpenTeacherFrame();
    void OnChooseWorkSendOut(QString& Msg);
    void OnArrangeSendOut(QString& Msg);

    // The resource package update.
    void CheckPackageVersions();
    void OnVersionReply(QString& Msg);
    void BuildDownloadList(const QString& Reply);
    void StartPackageDownload(const QString& PackageStr);
    void OnDownloadEvent(QString& Msg);

    // The running download, or none.
    TDownloadPackageThread* DownloadThread() const { return FDownloadSrcThread.get(); }
    bool VersionRequestRunning() const { return FCheckSrcVersion != nullptr; }
    double Layout1Opacity() const;
    TStartPageBase* StartPage() const { return FChooseWorkFrame; }
    TArrangeFrameBase* TeacherFrame() const { return FArrangeFrame; }
    TImageDataModule* ImageData() const { return FImageData.get(); }

    QWidget* Layout1;
    QLabel* Image1;
    QLabel* Text1;
    QWidget* downloadLayout;
    QLabel* Text3;
    QProgressBar* ProgressBar1;
    QLabel* Text4;
    QWidget* ssLayout;
    QLabel* tishiText;
    QWidget* lyt_chooseMode;
    THoverPicture* img_teacher;
    THoverPicture* img_student;
    QWidget* lyt_chooseHomeWork;
    QWidget* lyt_arrange;
    // Places the three layers over the background Layout1.
    TFrameHost* FHost;
    go::TBoardTimer Timer1{1000};
    go::TBoardTimer Timer2{1000};
    go::TBoardTimer Timer3{2000};

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    // Maps CurrentRoleId to CurrentMode: "0" gives "1", "1" gives "2", others keep it.
    void mapRole();
    void stopDownload();
    void log(const QString& Text);

    TOptions FOptions;
    THomeworkContext FContext;
    std::unique_ptr<THttpThread> FCheckSrcVersion;
    std::unique_ptr<TDownloadPackageThread> FDownloadSrcThread;
    // Replaced downloads, asked to stop after their current package and no longer heard.
    std::vector<std::unique_ptr<TDownloadPackageThread>> FRetiredThreads;
    QHash<QString, int32_t> FExpectedVersions;
    TStartPageBase* FChooseWorkFrame = nullptr;
    TArrangeFrameBase* FArrangeFrame = nullptr;
    QString FClassID;
    QString FClassName;
    QString FSystemRunFile;
    std::unique_ptr<TImageDataModule> FImageData;
    bool FShown = false;
};

} // namespace homework
