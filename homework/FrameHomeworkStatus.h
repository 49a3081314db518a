#pragma once
// The students' results of one submitted issue ("[本期作业]学生完成情况"): rank, score, time
// and rate of right answers a row. A student clicked hands that student's answers to the
// arranging frame, which previews the problems with the student's marks; a problem
// chosen there opens on the problem board in "学生模式" with the student's moves.

#include <QLabel>
#include <memory>

#include "homework/BaseDataStructure.h"
#include "homework/teacherListFrame.h"
#include "homework/teacherViews.h"
#include "homework/uStudentHomeworkList.h"

namespace homework {

class THomeworkContext;

enum class TLoadMode { lmNone, lmLoadFromStatusList };

class THomeworkStatusFrame : public TTeacherListFrame, public THomeworkStatusView {
public:
    THomeworkStatusFrame(THomeworkContext& Context, QWidget* AOwner);
    ~THomeworkStatusFrame() override;

    void LoadDataToFrame(const THistoryWorkSeries& workSeries) override;
    void LoadDataToChessBoard(int32_t Index, TMemoryStream& Stream) override;
    void ResetFrame();

    void StatusListItemClick(int32_t Index);
    void Text3Click(); // "查看题目"
    void lyt_ReturnPreClick();

    // The manager's events.
    void BeforeGetStatusList();
    void GetStatusListComplete();
    void GetStatusListError();

    THomeworkStatusManager& Manager() { return FManager; }
    TLoadMode LoadMode = TLoadMode::lmNone;
    int32_t CurrentClickHWIndex = -1;
    const THomeworkStatusItem* ClickedItem() const { return FClickedItem.get(); }
    TSkinListBox* StatusList() const { return ulbx_list; }

    QLabel* txt_statusList = nullptr;    // "暂无学生提交作业"
    QLabel* btn_checkProblems = nullptr; // "查看题目"

protected:
    void LayoutFrame() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    THomeworkContext& FContext;
    THomeworkStatusManager FManager;
    std::unique_ptr<TWorkSeries> FWork;
    // A copy of the student clicked: the list may be reloaded under it.
    std::unique_ptr<THomeworkStatusItem> FClickedItem;
};

} // namespace homework
