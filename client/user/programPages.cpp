/*
 * Connects the main window's page factories and the user centre's view factories to the concrete
 * frames. Three small adapters let the user centre drive the student, exercise and lesson frames
 * through its own view interfaces, each passing its calls straight to the frame it owns.
 * BindProgramPages builds no page itself: it stores functions that build one when called with a
 * parent. It has to run after the settings and program folder in Options are final and before the
 * first page is made.
 */
#include "client/user/programPages.h"

#include <memory>

#include "client/history/historyF.h"
#include "client/history/studentF.h"
#include "client/learn/ClassroomListUnit.h"
#include "client/learn/playkecheng.h"
#include "client/learn/xitiF.h"
#include "client/learn/zuoyeF.h"
#include "client/match/bisaiF.h"
#include "client/match/uMatchListUnit.h"
#include "client/user/HomeMainFrame.h"
#include "client/user/usercenterF.h"
#include "common/seekBarStyles.h"

namespace {

// The student management in the user centre's student box.
class TStudentFrameView : public TStudentView {
public:
    // The view owns the frame through FFrame. If the frame takes Parent as its Qt parent, the view
    // must be destroyed before Parent, or the frame would be deleted twice.
    TStudentFrameView(QWidget* Parent, const TPlatformSettings& Settings)
        : FFrame(std::make_unique<history::TstudentFrame>(Parent, Settings))
    {
    }
    // The pointer is lent: it is valid as long as this view lives, and the caller must not delete
    // it.
    QWidget* Widget() override { return FFrame.get(); }
    void Init() override { FFrame->Init(); }
    void SetServername(const QString& Host) override { FFrame->SetServername(Host); }
    void SetUserInfo(const QString& UserName, int32_t SchoolId) override
    {
        FFrame->SetUserInfo(UserName, SchoolId);
    }
    void GetData() override { FFrame->GetData(); }

private:
    std::unique_ptr<history::TstudentFrame> FFrame;
};

// The school's exercise sets in the user centre's exercise box.
class TXitiFrameView : public TXitiView {
public:
    TXitiFrameView(QWidget* Parent, const TPlatformSettings& Settings)
        : FFrame(std::make_unique<learn::TxitiFrame>(Parent, Settings))
    {
    }
    QWidget* Widget() override { return FFrame.get(); }
    // Replaces the frame's earlier handler; Handler is moved, not copied.
    void SetOnSendOut(TSendOut Handler) override { FFrame->OnSendOut = std::move(Handler); }
    void Init() override { FFrame->Init(); }
    void SetServerName(const QString& Host) override { FFrame->SetServerName(Host); }
    void SetUserid(const QString& UserName) override { FFrame->SetUserid(UserName); }
    void SetSchoolid(int32_t SchoolId) override { FFrame->SetSchoolid(SchoolId); }
    void setRoleid(int32_t RoleId) override { FFrame->setRoleid(RoleId); }
    void StartGetData() override { FFrame->StartGetData(); }
    void resizeAll() override { FFrame->resizeAll(); }

private:
    std::unique_ptr<learn::TxitiFrame> FFrame;
};

// The course lesson player in the user centre's lesson box.
class TKechengFrameView : public TKechengView {
public:
    TKechengFrameView(QWidget* Parent, const TPlatformSettings& Settings)
        : FFrame(std::make_unique<learn::TkechengFrame>(Parent, Settings))
    {
    }
    QWidget* Widget() override { return FFrame.get(); }
    // The frame holds one handler, so a second call drops the first.
    void SetOnSendOut(TSendOut Handler) override { FFrame->OnSendOut = std::move(Handler); }
    void Init() override { FFrame->Init(); }
    void DownloadKecheng(const QString& Id) override { FFrame->DownloadKecheng(Id); }
    void CheckStatus() override { FFrame->CheckStatus(); }
    void OperateStatus(int32_t Status) override { FFrame->OperateStatus(Status); }

private:
    std::unique_ptr<learn::TkechengFrame> FFrame;
};

} // namespace

void BindProgramPages(TForm2::TOptions& Options)
{
    // Done before any factory can run, so the styles are known when a page with a seek bar is
    // built.
    RegisterSeekBarStyles();
    // Settings and Folder are captured by value, so the factory can outlive Options, and a later
    // change to Options does not reach it.
    Options.Pages.UserCentre = [Settings = Options.Settings,
                                Folder = Options.ProgramFolder](QWidget* Parent) {
        return MakeUsercenterFrame(Parent, Settings, Folder);
    };
    // The user centre's factories are static members, not part of Options: they serve every user
    // centre in the process, and a second bind replaces them.
    TusercenterFrame::MakeStudentView = [Settings = Options.Settings](QWidget* Parent) {
        return std::make_unique<TStudentFrameView>(Parent, Settings);
    };
    TusercenterFrame::MakeXitiView = [Settings = Options.Settings](QWidget* Parent) {
        return std::make_unique<TXitiFrameView>(Parent, Settings);
    };
    TusercenterFrame::MakeKechengView = [Settings = Options.Settings](QWidget* Parent) {
        return std::make_unique<TKechengFrameView>(Parent, Settings);
    };
    Options.Pages.History = [Settings = Options.Settings](QWidget* Parent) {
        return history::MakeHistoryFrame(Parent, Settings);
    };
    Options.Pages.Homework = [Settings = Options.Settings](QWidget* Parent) {
        return learn::MakeZuoyeFrame(Parent, Settings);
    };
    // These two factories need no settings, so the functions are stored directly.
    Options.Pages.Classroom = learn::MakeClassroomFrame;
    Options.Pages.MatchCentre = matchcentre::MakeMatchCentreFrame;
    Options.Pages.SchoolMatch = [Settings = Options.Settings](QWidget* Parent) {
        return school::MakeBisaiFrame(Parent, Settings);
    };
    Options.Pages.Home = [Settings = Options.Settings, Folder = Options.ProgramFolder](
                             QWidget* Parent) { return MakeHomeHost(Parent, Settings, Folder); };
}
