#pragma once
// TstudentFrame: the teacher's page of his or her students. It shows the students a page at a
// time, lets the teacher pick pupils of the school for the list in a two-list chooser with
// filters by level band and by name and save the list, removes one student, and sends one
// message to all the students. The user centre creates it in its student box.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "client/history/historyShared.h"
#include "client/history/studentReply.h"
#include "common/myUtils_2.h"

namespace history {

// The rating of a level chooser position: 0 gives 100, 1 gives 1100, 2 gives 2100, then 200
// more a position up to 6300 at 23 ("顶阶").
int32_t LevelIndexToScore(int32_t Index);
// The ratings a band of two level positions passes, bounds included (either order): from the
// lower one's rating less 100 to the higher one's plus 99, or 10000 when the higher is 23.
std::pair<int32_t, int32_t> LevelBand(int32_t First, int32_t Second);
// A pupil's rating; a text that is no number counts as 0.
int32_t StudentScore(const Tstudent& Student);
// Ascending by rating.
bool CompareByScore(const std::unique_ptr<Tstudent>& A, const std::unique_ptr<Tstudent>& B);

// One side of the chooser: its list, its view and its filters.
struct TChooserSide {
    TStudentRows Rows;
    TListPanel* Panel = nullptr;
    QComboBox* Mode = nullptr; // "显示所有" / "级别范围"
    QComboBox* From = nullptr; // level positions
    QComboBox* To = nullptr;
    QLineEdit* Name = nullptr; // with its grey hint
    QPushButton* Go = nullptr;
    // Whether a row passes the side's filters.
    bool Passes(const Tstudent& Student) const;
};

class TstudentFrame : public QWidget {
public:
    TstudentFrame(QWidget* Parent, const TPlatformSettings& Settings, THistoryNet Net = {});
    ~TstudentFrame() override;

    void Init();
    void SetServername(const QString& instr);
    void SetUserInfo(const QString& Inuser, int32_t InSchool);
    // Loads page CurPage of the teacher's students.
    void GetData();

    // ----- actions
    void PageChosen(int32_t Index); // the page chooser
    void RemoveStudent(const Tstudent& Student);
    void OpenChooser();      // "点击进入学生管理" and the prompt
    void AddOne();           // "添加>>"
    void RemoveOne();        // "<<移除"
    void AddAll();           // "全部添加>>"
    void RemoveAll();        // "<<全部移除"
    void SaveChooser();      // "保存结果"
    void CancelChooser();    // "取消"
    void ShowMessagePanel(); // "给所有学生发消息"
    void SendMessageToAll(); // "发送消息"
    void CloseMessagePanel();
    void ShowTip(const QString& Text);
    // The view of one chooser side from its list and filters.
    void RebuildSide(TChooserSide& Side);
    // The name box's hint while the box is left empty.
    void NameBoxEntered(QLineEdit* Box);
    void NameBoxLeft(QLineEdit* Box);

    // ----- state
    QString filepath;
    QString myUsername;
    int32_t mySchoolid = 0;
    QString ServerName;
    TStudentRows studentList;
    int32_t CurStudentColumnSelect = 1;
    int32_t CurPage = 1;
    TChooserSide AllSide; // the school's pupils not on the list (left)
    TChooserSide MySide;  // the teacher's list being edited (right)

    // ----- controls
    QPushButton* manageButton;  // "点击进入学生管理"
    QPushButton* messageButton; // "给所有学生发消息"
    QLabel* pageText;
    QComboBox* pageChooser;
    TListPanel* studentPanel;
    TSelfListView* studentListView;
    QPushButton* promptButton; // "你还没有设置学生, 点击设置"
    QWidget* chooserPanel;
    QPushButton* addAllButton;
    QPushButton* addButton;
    QPushButton* removeButton;
    QPushButton* removeAllButton;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QWidget* messagePanel;
    QLineEdit* messageEdit;
    QPushButton* sendButton;
    QPushButton* messageCancel;
    QLabel* messageClose; // the close picture
    TTipPanel* tipPanel;

    const THistoryPages& Pages() const { return FPages; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void buildControls();
    void buildChooserSide(TChooserSide& Side, QWidget* Parent, QLayout* Into);
    void rebuildPage();
    void paintPageHead(QPainter& Canvas, const QRectF& DST);
    void paintStudent(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void paintChoice(TSelfListView* List, TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void moveSelected(TChooserSide& From, TChooserSide& To);
    void moveShown(TChooserSide& From, TChooserSide& To);
    std::optional<QString> get(const QString& Page, const THistoryQuery& Query);
    // The student list page's change (Kind "1" the chosen list saved, "2" one student removed)
    // of Ids: the lists read again on "success", FailText on "fail", the network's tip without a
    // reply.
    void manageStudents(const QString& Kind, const QString& Ids, const QString& FailText);

    THistoryPages FPages;
};

} // namespace history
