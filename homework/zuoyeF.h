#pragma once
// The student's platform homework: the list of the homework the platform offers the user, with
// dates, state and stars; a homework opened fetches its problems, the practice frame solves
// them, and the number of right answers goes back to the platform as a score.
//
// The readers of the two pages are free functions, so they are tested and fuzzed alone.

#include <QLabel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/myUtils_2.h"
#include "go/board/boardTimer.h"
#include "homework/BaseDataStructure.h"
#include "homework/studentFrames.h"

namespace homework {

class THomeworkContext;
class TFrameHost;
class THoverPicture;
class THttpThread;
class TSkinListBox;
class TlylFrame;
struct TSkinListItem;

using TzuoyeRows = std::vector<std::unique_ptr<TzuoyeList>>;

// One line of the list page: "zuoyelist:" a row of kind 1, "laoshizuoyelist:" one of kind 2;
// null for a line of another kind or without ":".
std::unique_ptr<TzuoyeList> ReadHomeworkListLine(const QString& Line);
// The notice a list page gives instead of rows, or empty when its rows are to be shown
// (Rows then holds them in page order).
QString ReadHomeworkListReply(const QString& Reply, TzuoyeRows& Rows);
// The result column of a kind-1 score: stars when it begins with a digit, else the score.
QString StarsOfScore(const QString& Score);
// Right of Count as a whole percentage, halves to the even number; 0 without problems.
int32_t PlatformScore(int32_t Right, int32_t Count);

// The problem page read.
struct TPlatformHomeworkText {
    QString Title;
    QString IdText; // the id line, trimmed
    bool IdOk = false;
    int32_t Id = 0;
    QStringList Questions;   // at most MaxProblems
    QStringList Answers;     // one per question, empty when the page sent none
    int32_t Dropped = 0;     // question blocks beyond MaxProblems
    bool ShortBlock = false; // a kept block held fewer lines than its header
};
inline constexpr int32_t MaxPlatformProblems = 20;
TPlatformHomeworkText ReadPlatformHomework(const QString& Body);

class TzuoyeFrame : public TzuoyeFrameBase {
public:
    static constexpr int DesignWidth = 1100;
    static constexpr int DesignHeight = 817;

    TzuoyeFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TzuoyeFrame() override;

    void Init() override;
    void SetServerName(const QString& instr) override;
    void SetMyUserInfo(const QString& inUser, const QString& inSchool, int32_t inRoleId) override;

    // Timer2's work: fetches and shows the list.
    void LoadHomeworkList();
    void ShowHomeworkList();
    // The button of a row.
    void ubtn_doWorkClick(const TzuoyeList& Row);
    void RequestHomeworkProblems(const QString& User, const QString& ZuoyeId);
    // A request thread's result: its kind, a blank and the page.
    void HandleHttpReply(QString& Msg);
    // Reads a problem page into CurrentHomework; false (nothing replaced) when its id line is
    // no number.
    bool ParsePlatformHomework(const QString& Body);
    void OpenPracticeFrame();
    void HandlePracticeEvent(QString& Msg);
    // A notice shown for 2 seconds over the disabled frame.
    void ShowNotice(const QString& Text);
    // The loading strip, shown without disabling anything.
    void ShowLoading();
    void Timer1Timer();
    void Image22Click();

    // The web service host's address, "http://" put before a bare host.
    QString HostUrl() const;

    THomeworkContext& FContext;
    QString selfUserid;
    QString CurUserId;
    QString selfSchoolid;
    int32_t selfUserRoleid = 0;
    QString ServerName;
    TzuoyeRows zuoyeList;
    TzuoyeRows studentZuoyeList; // the class results a teacher's issue row asks for
    QString CurQishu;
    int32_t Curzuoyeid = 0;
    int32_t question_num = 0;
    QStringList questions; // the record texts of the open homework's problems
    QStringList answers;
    std::unique_ptr<TPlatHomework> CurrentHomework;
    TlylFrame* lylFrame = nullptr;
    THttpThread* FGetPlatformWorkThread = nullptr; // only remembered: the threads free themselves
    THttpThread* FSubmitHomeworkThread = nullptr;
    // The list page's time-outs (ms).
    int32_t ListConnectTimeout = 5000;
    int32_t ListReadTimeout = 5000;

    go::TBoardTimer Timer1{2000}; // the notice
    go::TBoardTimer Timer2{300};  // the list load

    // ----- controls
    QWidget* lyt_main;
    QWidget* lyt_head;
    THoverPicture* Image22;
    QWidget* lyt_body;
    QLabel* lbl_bonus;
    QLabel* lbl_legend;
    TSkinListBox* ulbx_platformWork;
    QWidget* lyt_lyl;
    // Places the practice layer over the list.
    TFrameHost* FHost;
    QWidget* ssLayout;
    QLabel* ssText;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void layoutFrame();
    void startRequest(int32_t Kind, const QString& Url, THttpThread*& Remember);
    // The teacher's issue row: the class results, kept aside.
    void LoadTeacherIssueResults();
};

} // namespace homework
