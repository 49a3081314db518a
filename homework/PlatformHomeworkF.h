#pragma once
// The platform's own homework issues for the teacher ("平台作业"): a row an issue with its
// number, name, dates and two counts of students; a row's button opens the issue's
// completion per student, "img_finishSituation" the school's completion ranking.

#include <functional>

#include "homework/PlatformHomeWorkUnit.h"
#include "homework/teacherListFrame.h"

namespace homework {

class THomeworkContext;
class TStudentFinishFrame;
class TCompleteRankFrame;
class TFrameHost;

class TPlatformHomeworkFrame : public TTeacherListFrame {
public:
    TPlatformHomeworkFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TPlatformHomeworkFrame() override;

    void LoadDataToFrame();
    void ubtn_observeClick(int32_t Index);
    void img_finishSituationClick();
    void lyt_ReturnPreClick();

    TPlatformHomeworkManager& Manager() { return FPlatformHomeWorkManager; }
    TStudentFinishFrame* FinishFrame() const { return FFinishFrame; }
    TCompleteRankFrame* RankFrame() const { return FRankFrame; }
    // Asks the arranging frame to show one homework's problems.
    std::function<void(const QString& AWorkID)> OnCheckHomework;

    QLabel* lbl_legend = nullptr;
    QLabel* img_finishSituation = nullptr;

protected:
    void LayoutFrame() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FillRows();

    THomeworkContext& FContext;
    TPlatformHomeworkManager FPlatformHomeWorkManager;
    TFrameHost* FHost = nullptr; // owned by the parent
    TStudentFinishFrame* FFinishFrame = nullptr;
    TCompleteRankFrame* FRankFrame = nullptr;
};

} // namespace homework
