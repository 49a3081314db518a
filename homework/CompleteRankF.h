#pragma once
// The school's completion ranking of the platform homework ("学生作业完成情况一览").

#include "homework/PlatformHomeWorkUnit.h"
#include "homework/teacherListFrame.h"

namespace homework {

class THomeworkContext;

// The rows a ranking shows for Rows: number, name, rank, total and completed issues and, for
// rows of kind 4, the completion rate.
QList<TSkinListItem> CompleteRankItems(const TPlatformRows& Rows);

class TCompleteRankFrame : public TTeacherListFrame {
public:
    TCompleteRankFrame(THomeworkContext& Context, QWidget* AOwner);

    void LoadDataToFrame();
    void lyt_ReturnPreClick();
    TWorkRankManager& Manager() { return FManager; }

private:
    THomeworkContext& FContext;
    TWorkRankManager FManager;
};

} // namespace homework
