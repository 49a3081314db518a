#pragma once
// One platform issue's completion per student, fetched a page at a time: the first page when
// the frame opens, the next one each time the teacher pulls past the end of the list.

#include <functional>
#include <memory>

#include "homework/PlatformHomeWorkUnit.h"
#include "homework/teacherListFrame.h"

namespace homework {

class THomeworkContext;
class THttpThread;

// The rows a completion list shows for Rows (kind 3: number, name, rank, rating points,
// completion status and the stars of the score).
QList<TSkinListItem> StudentFinishItems(const TPlatformRows& Rows);

class TStudentFinishFrame : public TTeacherListFrame {
public:
    TStudentFinishFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TStudentFinishFrame() override;

    void LoadDataToFrame(const QString& AHomeName, const QString& AHomeID);
    // A pull past the end of the list: the next page is fetched on a worker; nothing while a
    // pull runs.
    void StartPull();
    // The pulled page's text (empty when the fetch failed), on the UI thread.
    void PullFinished(const QString& Text);
    bool Pulling() const { return FPullThread != nullptr; }
    int32_t CurrentPage() const { return FCurrentPage; }
    const QString& CurrentHomeID() const { return FCurrentHomeID; }

    void ubtn_observeClick(int32_t Index);
    void Text4Click(); // "查看题目": the current issue
    void lyt_ReturnPreClick();

    TStudentInfoManager& Manager() { return FManager; }
    // Asks the arranging frame to show one homework's problems.
    std::function<void(const QString& AWorkID)> OnCheckHomework;

    QLabel* btn_checkProblems = nullptr; // "查看题目"

protected:
    void LayoutFrame() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AfterGetData();
    void StopPull();

    THomeworkContext& FContext;
    TStudentInfoManager FManager;
    int32_t FCurrentPage = 1;
    QString FCurrentHomeID;
    QString FLastPulledText;
    TPlatformRows FPulledRows;
    // The pull's request, which frees itself; valid until its reply or until forgotten.
    THttpThread* FPullThread = nullptr;
};

} // namespace homework
